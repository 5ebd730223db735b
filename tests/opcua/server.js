// OPC UA test server for platform/opcua (and later acqlink): node-opcua on
// 127.0.0.1, controlled by JSON lines on standard input. Prints "READY <port>"
// once listening; replies and events are JSON lines on standard output.
//
//   node server.js --port P --pki DIR [--path /ua] [--anonymous 0|1]
//                  [--user op --pass secret] [--user-policy unsecure|encrypted|both]
//                  [--token-lifetime ms] [--bank N] [--bank-change-ms ms] [--slow-ms ms]
"use strict";
// Node 18 has Web Crypto only behind a flag; node-opcua expects the global.
if (!globalThis.crypto) globalThis.crypto = require("crypto").webcrypto;
const path = require("path");
const readline = require("readline");
const opcua = require("node-opcua");
const { OPCUAServer, Variant, DataType, VariantArrayType, StatusCodes, MessageSecurityMode, SecurityPolicy,
        OPCUACertificateManager, UserTokenType, UserTokenPolicy, nodesets } = opcua;

function args() {
    const a = { port: 0, pki: "", path: "/ua", anonymous: 1, user: "", pass: "", userPolicy: "unsecure",
                tokenLifetime: 0, bank: 0, bankChangeMs: 0, slowMs: 5000 };
    const v = process.argv.slice(2);
    for (let i = 0; i < v.length; i += 2) {
        const k = v[i], x = v[i + 1];
        if (k === "--port") a.port = Number(x);
        else if (k === "--pki") a.pki = x;
        else if (k === "--path") a.path = x;
        else if (k === "--anonymous") a.anonymous = Number(x);
        else if (k === "--user") a.user = x;
        else if (k === "--pass") a.pass = x;
        else if (k === "--user-policy") a.userPolicy = x;
        else if (k === "--token-lifetime") a.tokenLifetime = Number(x);
        else if (k === "--bank") a.bank = Number(x);
        else if (k === "--bank-change-ms") a.bankChangeMs = Number(x);
        else if (k === "--slow-ms") a.slowMs = Number(x);
        else throw new Error("unknown option " + k);
    }
    return a;
}
const opt = args();
function out(obj) { process.stdout.write(JSON.stringify(obj) + "\n"); }

const kScalars = ["Boolean", "SByte", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Int64", "UInt64",
                  "Float", "Double", "String", "ByteString", "DateTime"];

// JSON <-> node-opcua values. 64-bit integers travel as decimal strings,
// byte strings as hex, dates as ISO text.
function toOpc(type, value) {
    switch (type) {
    case "Int64": case "UInt64": {
        let b = BigInt(value);
        if (b < 0n) b += 1n << 64n;
        return [Number(b >> 32n), Number(b & 0xffffffffn)];
    }
    case "ByteString": return Buffer.from(String(value), "hex");
    case "DateTime": return new Date(value);
    case "LocalizedText": return { text: String(value) };
    default: return value;
    }
}
function fromOpc(type, value) {
    if (value === null || value === undefined) return null;
    switch (type) {
    case "Int64": case "UInt64": {
        let b = (BigInt(value[0] >>> 0) << 32n) | BigInt(value[1] >>> 0);
        if (type === "Int64" && b >= (1n << 63n)) b -= 1n << 64n;
        return b.toString();
    }
    case "ByteString": return Buffer.from(value).toString("hex");
    case "DateTime": return value.toISOString();
    case "LocalizedText": return value.text;
    case "Float": case "Double":
        return Number.isFinite(value) ? value : String(value);
    default: return value;
    }
}
function variantOf(type, value) {
    if (Array.isArray(value) && type !== "Int64" && type !== "UInt64")
        return new Variant({ dataType: DataType[type], arrayType: VariantArrayType.Array, value });
    return new Variant({ dataType: DataType[type], arrayType: VariantArrayType.Scalar, value: toOpc(type, value) });
}

const kDefaults = { Boolean: false, SByte: 0, Byte: 0, Int16: 0, UInt16: 0, Int32: 0, UInt32: 0, Int64: "0",
                    UInt64: "0", Float: 0, Double: 0, String: "", ByteString: "", DateTime: "2000-01-01T00:00:00.000Z",
                    LocalizedText: "" };

async function main() {
    const pki = opt.pki || path.join(process.cwd(), "opcua-pki");
    const serverCertificateManager = new OPCUACertificateManager({
        rootFolder: path.join(pki, "server"), automaticallyAcceptUnknownCertificate: true });
    const userCertificateManager = new OPCUACertificateManager({
        rootFolder: path.join(pki, "user"), automaticallyAcceptUnknownCertificate: true });
    const encrypted = opt.userPolicy === "encrypted" || opt.userPolicy === "both";
    const options = {
        port: opt.port,
        hostname: "127.0.0.1",
        resourcePath: opt.path,
        securityPolicies: encrypted ? [SecurityPolicy.None, SecurityPolicy.Basic256Sha256] : [SecurityPolicy.None],
        securityModes: encrypted ? [MessageSecurityMode.None, MessageSecurityMode.SignAndEncrypt]
                                 : [MessageSecurityMode.None],
        allowAnonymous: !!opt.anonymous,
        serverCertificateManager,
        userCertificateManager,
        nodeset_filename: [nodesets.standard],
        maxConnectionsPerEndpoint: 20,
        serverInfo: { applicationUri: "urn:quenor:test-server", productUri: "urn:quenor:test-server" },
    };
    if (opt.tokenLifetime) options.defaultSecureTokenLifetime = opt.tokenLifetime;
    if (opt.user) {
        options.userManager = {
            isValidUser(user, pass) {
                const ok = user === opt.user && pass === opt.pass;
                out({ ev: "login", user, ok }); // never the password
                return ok;
            },
        };
    }
    const server = new OPCUAServer(options);
    await server.initialize();

    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const folder = ns.addFolder(addressSpace.rootFolder.objects, { browseName: "Quenor" });
    const vars = new Map();
    let fromControl = true; // no write events for the initial values

    function addVar(nodeId, type, initial, extra) {
        const v = ns.addVariable(Object.assign({
            componentOf: folder, browseName: nodeId.replace(/^[si]=/, "V"), nodeId: "ns=1;" + nodeId,
            dataType: type, accessLevel: "CurrentRead | CurrentWrite", userAccessLevel: "CurrentRead | CurrentWrite",
            minimumSamplingInterval: 50,
        }, extra || {}));
        v.setValueFromSource(initial instanceof Variant ? initial : variantOf(type, initial), StatusCodes.Good);
        v.on("value_changed", (dv) => {
            if (fromControl) return;
            const t = DataType[dv.value.dataType];
            out({ ev: "write", node: nodeId, dataType: t, value: fromOpc(t, dv.value.value) });
        });
        vars.set(nodeId, { v, type });
        return v;
    }
    for (const t of kScalars) addVar("s=" + t, t, kDefaults[t]);
    addVar("i=1001", "Int32", 1001);
    addVar("s=LocalizedText", "LocalizedText", "text");
    addVar("s=Int32Array", "Int32", [1, 2, 3], { valueRank: 1, arrayDimensions: [3] });
    addVar("s=BadStatus", "Int32", 7);
    vars.get("s=BadStatus").v.setValueFromSource(variantOf("Int32", 7), StatusCodes.BadSensorFailure);
    addVar("s=String998", "String", "x".repeat(998));
    addVar("s=String999", "String", "x".repeat(999));
    // Nodes whose writes fail as an offline device behind a gateway answers,
    // and one that answers only after slowMs. Every attempt is reported.
    function addFaulty(nodeId, answer, type) {
        type = type || "Int32";
        let last = variantOf(type, kDefaults[type]);
        ns.addVariable({
            componentOf: folder, browseName: nodeId.replace(/^s=/, "V"), nodeId: "ns=1;" + nodeId, dataType: type,
            accessLevel: "CurrentRead | CurrentWrite", userAccessLevel: "CurrentRead | CurrentWrite",
            minimumSamplingInterval: 50,
            value: {
                get: () => last,
                set: (variant, callback) => {
                    out({ ev: "attempt", node: nodeId, value: variant.value });
                    answer(variant, (status) => {
                        if (status === StatusCodes.Good) last = variant;
                        callback(null, status);
                    });
                },
            },
        });
    }
    addFaulty("s=FailTimeout", (v, done) => done(StatusCodes.BadTimeout));
    addFaulty("s=FailComm", (v, done) => done(StatusCodes.BadCommunicationError));
    addFaulty("s=Slow", (v, done) => setTimeout(() => done(StatusCodes.Good), opt.slowMs));
    addFaulty("s=FailTimeoutText", (v, done) => done(StatusCodes.BadTimeout), "String");
    const bank = [];
    for (let i = 0; i < opt.bank; i++) bank.push(addVar("s=Bank." + i, "Int32", 0));
    if (opt.bankChangeMs > 0 && bank.length) {
        let n = 0;
        setInterval(() => {
            n++;
            fromControl = true;
            for (const v of bank) v.setValueFromSource(new Variant({ dataType: DataType.Int32, value: n }));
            fromControl = false;
        }, opt.bankChangeMs);
    }

    await server.start();
    fromControl = false;

    if (opt.user && opt.userPolicy !== "encrypted") {
        // This node-opcua release ignores allowUnsecurePassword: offer the
        // clear user-name policy on the None endpoint by hand.
        for (const ep of server.endpoints)
            for (const ed of ep.endpointDescriptions())
                if (ed.securityMode === MessageSecurityMode.None)
                    ed.userIdentityTokens.unshift(new UserTokenPolicy({
                        policyId: "username_unsecure", tokenType: UserTokenType.UserName, securityPolicyUri: null }));
    }
    if (opt.user && opt.userPolicy === "unsecure") {
        // Only the clear policy: drop the encrypted one node-opcua adds.
        for (const ep of server.endpoints)
            for (const ed of ep.endpointDescriptions())
                if (ed.securityMode === MessageSecurityMode.None)
                    ed.userIdentityTokens = ed.userIdentityTokens.filter(
                        (p) => p.tokenType !== UserTokenType.UserName || p.policyId === "username_unsecure");
    }

    function sessions() {
        const s = server.engine._sessions;
        if (!s) return [];
        return s instanceof Map ? [...s.values()] : Object.values(s);
    }
    function stats() {
        let subscriptions = 0, items = 0;
        for (const s of sessions()) {
            const subs = s.publishEngine ? s.publishEngine.subscriptions : [];
            subscriptions += subs.length;
            for (const sub of subs) items += sub.monitoredItemCount;
        }
        return { re: "stats", sessions: sessions().length, subscriptions, items };
    }

    const rl = readline.createInterface({ input: process.stdin });
    rl.on("line", async (line) => {
        if (!line.trim()) return;
        let m;
        try { m = JSON.parse(line); } catch (e) { return out({ re: "error", error: "bad json" }); }
        try {
            if (m.cmd === "set") {
                const e = vars.get(m.node);
                if (!e) return out({ re: "error", error: "no node " + m.node });
                const status = m.status ? StatusCodes[m.status] : StatusCodes.Good;
                fromControl = true;
                e.v.setValueFromSource(variantOf(m.type || e.type, m.value), status,
                                       m.sourceTimestamp ? new Date(m.sourceTimestamp) : new Date());
                fromControl = false;
                out({ re: "set", node: m.node });
            } else if (m.cmd === "get") {
                const e = vars.get(m.node);
                if (!e) return out({ re: "error", error: "no node " + m.node });
                const dv = e.v.readValue();
                const t = DataType[dv.value.dataType];
                out({ re: "get", node: m.node, dataType: t, value: fromOpc(t, dv.value.value) });
            } else if (m.cmd === "kick") {
                const list = sessions();
                for (const s of list) server.engine.closeSession(s.authenticationToken, true, "Forcing");
                out({ re: "kick", sessions: list.length });
            } else if (m.cmd === "stats") {
                out(stats());
            } else if (m.cmd === "quit") {
                await server.shutdown(0);
                out({ re: "quit" });
                process.exit(0);
            } else {
                out({ re: "error", error: "unknown command" });
            }
        } catch (e) {
            fromControl = false;
            out({ re: "error", error: String(e && e.message) });
        }
    });
    rl.on("close", () => process.exit(0)); // the harness went away
    out({ ev: "ready", port: opt.port });
    process.stdout.write("READY " + opt.port + "\n");
}

main().catch((e) => {
    process.stderr.write("server failed: " + (e && e.stack) + "\n");
    process.exit(1);
});
