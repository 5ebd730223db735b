// Benchmark peer: node-opcua's own client doing the subscription the layer
// does (one item per call, 250 ms sampling, queue 1, both time stamps, 500 ms
// publishing, each item created and answered before the next), counting notifications for a while and reporting its CPU.
//   node peer.js URL N SECONDS PKI-DIR
"use strict";
// Node 18 has Web Crypto only behind a flag; node-opcua expects the global.
if (!globalThis.crypto) globalThis.crypto = require("crypto").webcrypto;
const { OPCUAClient, AttributeIds, TimestampsToReturn, MessageSecurityMode, SecurityPolicy,
        ClientSubscription, ClientMonitoredItem, OPCUACertificateManager } = require("node-opcua");

async function main() {
    const [url, nText, secText, pki] = process.argv.slice(2);
    const n = Number(nText), seconds = Number(secText);
    // its own certificate store in the build tree, not in $HOME
    const clientCertificateManager = new OPCUACertificateManager({ rootFolder: pki,
        automaticallyAcceptUnknownCertificate: true });
    const client = OPCUAClient.create({ securityMode: MessageSecurityMode.None, securityPolicy: SecurityPolicy.None,
                                        clientCertificateManager,
                                        endpointMustExist: false, connectionStrategy: { maxRetry: 0 } });
    await client.connect(url);
    const session = await client.createSession();
    const sub = ClientSubscription.create(session, { requestedPublishingInterval: 500, requestedLifetimeCount: 10000,
        requestedMaxKeepAliveCount: 10, maxNotificationsPerPublish: 0, publishingEnabled: true, priority: 0 });
    await new Promise((res) => sub.on("started", res));
    let count = 0;
    const cpu0 = process.cpuUsage();
    const t0 = Date.now();
    for (let i = 0; i < n; i++) {
        const item = await ClientMonitoredItem.create(sub, { nodeId: "ns=1;s=Bank." + i, attributeId: AttributeIds.Value },
            { samplingInterval: 250, discardOldest: true, queueSize: 1 }, TimestampsToReturn.Both);
        item.on("changed", () => count++);
        // one round trip per item, as the driver makes them
        await new Promise((res) => { item.once("initialized", res); item.once("err", res); });
    }
    const createMs = Date.now() - t0;
    const cpuCreate = process.cpuUsage(cpu0);
    count = 0;
    const cpu1 = process.cpuUsage();
    const t1 = Date.now();
    await new Promise((res) => setTimeout(res, seconds * 1000));
    const cpu = process.cpuUsage(cpu1);
    const wall = (Date.now() - t1) / 1000;
    process.stdout.write(JSON.stringify({ createMs, createCpuMs: (cpuCreate.user + cpuCreate.system) / 1000,
        notifications: count, wall, cpuMs: (cpu.user + cpu.system) / 1000 }) + "\n");
    await sub.terminate();
    await session.close();
    await client.disconnect();
}
main().catch((e) => { process.stderr.write(String(e && e.stack) + "\n"); process.exit(1); });
