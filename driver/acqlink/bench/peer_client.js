// Benchmark peer: node-opcua's client subscribing the same bank items with
// the driver's parameters (sampling 250 ms, queue 1, publishing 500 ms).
// Prints one JSON summary line after the measuring window.
//   node peer_client.js --url opc.tcp://127.0.0.1:P/ua --tags N --warmup S --seconds S [--mode changes|connect]
// With --mode connect it prints the seconds from its session's opening to
// the first value of its last item, and ends.
"use strict";
// Node 18 has Web Crypto only behind a flag; node-opcua expects the global.
if (!globalThis.crypto) globalThis.crypto = require("crypto").webcrypto;
const path = require("path");
const opcua = require(path.join(__dirname, "../../../tests/opcua/node_modules/node-opcua"));
const { OPCUAClient, AttributeIds, TimestampsToReturn, MessageSecurityMode, SecurityPolicy } = opcua;

const a = { url: "", tags: 0, warmup: 5, seconds: 10, mode: "changes" };
const v = process.argv.slice(2);
for (let i = 0; i < v.length; i += 2) a[v[i].replace(/^--/, "")] = v[i + 1];
a.tags = Number(a.tags); a.warmup = Number(a.warmup); a.seconds = Number(a.seconds);

async function main() {
    const client = OPCUAClient.create({ endpointMustExist: false, securityMode: MessageSecurityMode.None,
                                        securityPolicy: SecurityPolicy.None, connectionStrategy: { maxRetry: 3 } });
    await client.connect(a.url);
    const session = await client.createSession();
    const opened = process.hrtime.bigint();
    const firsts = new Set();
    let lastFirst = opened;
    const sub = await session.createSubscription2({ requestedPublishingInterval: 500, requestedLifetimeCount: 10000,
                                                    requestedMaxKeepAliveCount: 10, maxNotificationsPerPublish: 0,
                                                    publishingEnabled: true, priority: 0 });
    const items = [];
    for (let i = 0; i < a.tags; i++)
        items.push({ nodeId: "ns=1;s=Bank." + i, attributeId: AttributeIds.Value });
    let counting = false, count = 0;
    const lat = [];
    const group = await sub.monitorItems(items, { samplingInterval: 250, queueSize: 1, discardOldest: true },
                                         TimestampsToReturn.Both);
    let done = null;
    const allSeen = new Promise((r) => (done = r));
    group.on("changed", (item, dv) => {
        const key = item.itemToMonitor.nodeId.toString();
        if (!firsts.has(key)) {
            firsts.add(key);
            lastFirst = process.hrtime.bigint();
            if (firsts.size >= a.tags) done();
        }
        if (!counting) return;
        count++;
        if (dv.sourceTimestamp) lat.push(Date.now() - dv.sourceTimestamp.getTime());
    });
    if (a.mode === "connect") {
        await allSeen;
        process.stdout.write(JSON.stringify({ peer: true, values: firsts.size,
            connect_s: Number(lastFirst - opened) / 1e9 }) + "\n");
        await session.close();
        await client.disconnect();
        process.exit(0);
    }
    process.stdout.write("PEER_READY\n");
    await new Promise((r) => setTimeout(r, a.warmup * 1000));
    const cpu0 = process.cpuUsage();
    const t0 = Date.now();
    counting = true;
    await new Promise((r) => setTimeout(r, a.seconds * 1000));
    counting = false;
    const cpu = process.cpuUsage(cpu0);
    const secs = (Date.now() - t0) / 1000;
    lat.sort((x, y) => x - y);
    const q = (p) => (lat.length ? lat[Math.min(lat.length - 1, Math.floor(p * lat.length))] : -1);
    process.stdout.write(JSON.stringify({ peer: true, changes: count, perSecond: count / secs,
        cpuPercent: (cpu.user + cpu.system) / 1e4 / secs, p50: q(0.5), p99: q(0.99), max: q(1) }) + "\n");
    await session.close();
    await client.disconnect();
    process.exit(0);
}
main().catch((e) => { process.stderr.write(String(e && e.stack) + "\n"); process.exit(1); });
