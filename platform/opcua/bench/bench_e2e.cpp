// End to end against the node-opcua test server: N Int32 variables changing
// every 500 ms, monitored by this client and then, on the same server in the
// same run, by node-opcua's own client (tests/opcua/peer.js).
//   opcua_bench_e2e [seconds [N ...]]   (default: 10 s, N = 1000 and 10000)
#include "bench_clock.h"
#include "test_server.h"
#include "ua_client.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>
#include <time.h>

namespace
{

// Global because the items are created with a null context; RunOurs resets it before the measured
// period.
unsigned long g_count = 0;

void OnChange(UA_Client*, UA_UInt32, void*, UA_UInt32, void*, UA_DataValue*)
{
    g_count++;
}

// One client's figures for one size. ok stays false on an early return, which main prints as
// FAILED.
struct Result
{
    double createMs = 0, createCpuMs = 0, perSecond = 0, cpuUsPerNotification = 0;
    bool ok = false;
};

// Creates n items, lets the initial values drain, then counts callbacks for the given number of
// seconds. CPU time is that of the calling thread, on which the client's callbacks run.
Result RunOurs(const std::string& url, int n, int seconds)
{
    Result r;
    UA_ClientConfig cfg = UA_ClientConfig_default;
    cfg.logger = nullptr;
    cfg.timeout = 10000;
    UA_Client* c = UA_Client_new(cfg);
    if (UA_Client_connect(c, url.c_str()) != UA_STATUSCODE_GOOD)
    {
        UA_Client_delete(c);
        return r;
    }
    UA_CreateSubscriptionResponse sr =
        UA_Client_Subscriptions_create(c, UA_CreateSubscriptionRequest_default(), nullptr, nullptr, nullptr);
    double t0 = Now(), c0 = Cpu();
    int made = 0;
    // One create call per item, so createMs grows with n calls rather than showing a batched
    // create.
    for (int i = 0; i < n; i++)
    {
        // The node id points into this string without copying it, so the string has to live until
        // the create call returns.
        std::string id = "Bank." + std::to_string(i);
        UA_MonitoredItemCreateResult res = UA_Client_MonitoredItems_createDataChange(
            c, sr.subscriptionId, UA_TIMESTAMPSTORETURN_BOTH,
            UA_MonitoredItemCreateRequest_default(UA_NODEID_STRING(1, &id[0])), nullptr, OnChange, nullptr);
        made += res.statusCode == UA_STATUSCODE_GOOD;
    }
    r.createMs = (Now() - t0) * 1e3;
    r.createCpuMs = (Cpu() - c0) * 1e3;
    // Let the initial values pass, then count.
    double settle = Now() + 2;
    // The client has to be run during the wait, since values are received and delivered only
    // inside its calls.
    while (Now() < settle)
        UA_Client_runAsync(c, 10);
    // Drops whatever was counted during creation and settling.
    g_count = 0;
    double t1 = Now(), c1 = Cpu();
    while (Now() - t1 < seconds)
        if (UA_Client_runAsync(c, 10) != UA_STATUSCODE_GOOD)
            break;
    // Measured rather than assumed to equal seconds: the loop can overshoot by one iteration or
    // stop early on an error.
    double wall = Now() - t1, cpu = Cpu() - c1;
    r.perSecond = (double)g_count / wall;
    // Seconds to microseconds per notification: 0.5 s of CPU over 20,000 notifications is 25.
    r.cpuUsPerNotification = g_count ? cpu * 1e6 / (double)g_count : 0;
    r.ok = made == n && UA_Client_getState(c) == UA_CLIENTSTATE_SESSION;
    UA_Client_delete(c);
    return r;
}

// Runs the other client as a child process and takes its figures from one JSON line on its
// standard output. A failed start or a missing or incomplete line leaves ok false.
Result RunPeer(const std::string& url, int n, int seconds)
{
    Result r;
    std::string cmd = "node " OPCUA_PEER_JS " " + url + " " + std::to_string(n) + " " + std::to_string(seconds) +
                      " " OPCUA_TEST_PKI "/peer";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    // node-opcua prints its own notices on standard output too.
    char line[1024] = {};
    bool got = false;
    // Compares the 11 characters of {"createMs" to pick the result line out of the notices.
    while (!got && fgets(line, sizeof(line), p))
        got = strncmp(line, "{\"createMs\"", 11) == 0;
    // Reads into the second half of the buffer, so a result line of up to 511 characters in the
    // first half survives. Reading to the end lets the child finish writing before pclose waits
    // for it.
    while (fgets(line + 512, 512, p)) // drain to the end
    {
    }
    pclose(p);
    double createMs = 0, createCpu = 0, count = 0, wall = 0, cpuMs = 0;
    // All five numbers have to convert, in this order; text after the last one is ignored.
    if (got && sscanf(line, "{\"createMs\":%lf,\"createCpuMs\":%lf,\"notifications\":%lf,\"wall\":%lf,\"cpuMs\":%lf",
                      &createMs, &createCpu, &count, &wall, &cpuMs) == 5)
    {
        r.createMs = createMs;
        r.createCpuMs = createCpu;
        r.perSecond = count / wall;
        // Milliseconds to microseconds: 300 ms over 20,000 notifications is 15.
        r.cpuUsPerNotification = count ? cpuMs * 1e3 / count : 0;
        r.ok = true;
    }
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    // Line buffering shows each row as soon as it is printed, even when the output goes to a pipe
    // or file.
    setvbuf(stdout, nullptr, _IOLBF, 0);
    int seconds = argc > 1 ? atoi(argv[1]) : 10;
    std::vector<int> sizes;
    // Sizes start at the second argument, so they can be given only after the seconds.
    for (int i = 2; i < argc; i++)
        sizes.push_back(atoi(argv[i]));
    if (sizes.empty())
        sizes = {1000, 10000};
    int rc = 0;
    printf("opcua_bench_e2e: %d s per run; the server changes every variable every 500 ms\n", seconds);
    printf("%6s %-8s %12s %12s %14s %16s\n", "N", "client", "create ms", "create cpu", "notif/s", "cpu us/notif");
    for (int n : sizes)
    {
        CTestServer server;
        // A server per size, with exactly n variables. At one change every 500 ms, 1,000 variables
        // make 2,000 changes per second.
        if (!server.Start({"--bank", std::to_string(n), "--bank-change-ms", "500"}))
        {
            printf("server did not start\n");
            return 1;
        }
        Result ours = RunOurs(server.Url(), n, seconds);
        Result peer = RunPeer(server.Url(), n, seconds);
        printf("%6d %-8s %12.0f %12.0f %14.0f %16.2f%s\n", n, "ours", ours.createMs, ours.createCpuMs, ours.perSecond,
               ours.cpuUsPerNotification, ours.ok ? "" : "  (FAILED)");
        printf("%6d %-8s %12.0f %12.0f %14.0f %16.2f%s\n", n, "peer", peer.createMs, peer.createCpuMs, peer.perSecond,
               peer.cpuUsPerNotification, peer.ok ? "" : "  (FAILED)");
        // Needs two good runs and non-zero divisors. Throughput is ours/peer but the costs are
        // peer/ours, so above 1 favours this client in all three.
        if (ours.ok && peer.ok && peer.perSecond > 0 && ours.cpuUsPerNotification > 0)
            printf("%6d ratio    throughput ours/peer %.2f, cpu per notification peer/ours %.1f, create time "
                   "peer/ours %.2f\n",
                   n, ours.perSecond / peer.perSecond, peer.cpuUsPerNotification / ours.cpuUsPerNotification,
                   peer.createMs / ours.createMs);
        // A failed run is remembered for the exit code while the remaining sizes still run.
        if (!ours.ok || !peer.ok)
            rc = 1;
    }
    return rc;
}
