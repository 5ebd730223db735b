// End-to-end figures of libacqlink.so against the node-opcua test server,
// beside node-opcua's own client on the same items. See README.md.
//   acqlink_bench changes <tags> <seconds> [peer]
//   acqlink_bench idle <seconds>
//   acqlink_bench writes <count>
//   acqlink_bench connect <tags>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "acqlib.h"
#include "drv_fixture.h"
#include "test_server.h"

// Handed to posix_spawnp so that the peer starts with this process's environment.
extern char** environ;

namespace
{

// Wall-clock milliseconds, because OnValues subtracts record times that count from the same epoch;
// 12 s and 345678901 ns give 12345.
int64_t RealMs()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// The monotonic clock serves the intervals, since a step of the wall clock during a run would
// distort the rates.
double MonoSec()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Snapshot of the thread ids of this process. Run::Start compares two of them to find the driver's
// worker; if the directory cannot be opened, the set is empty.
std::set<int> Tasks()
{
    std::set<int> out;
    DIR* d = opendir("/proc/self/task");
    while (dirent* e = d ? readdir(d) : nullptr)
        if (e->d_name[0] != '.')
            out.insert(atoi(e->d_name));
    if (d)
        closedir(d);
    return out;
}

// utime + stime of one thread, in seconds.
double ThreadCpu(int tid)
{
    char path[64];
    snprintf(path, sizeof(path), "/proc/self/task/%d/stat", tid);
    FILE* f = fopen(path, "r");
    if (!f)
        return 0;
    char buf[1024];
    size_t n = fread(buf, 1, sizeof(buf) - 1, f);
    fclose(f);
    buf[n] = 0;
    // The thread name stands in parentheses and may itself hold spaces or parentheses, so parsing
    // starts behind the last one; p + 2 skips it and the space after it.
    const char* p = strrchr(buf, ')');
    unsigned long ut = 0, st = 0;
    // fields after the name: state(3) ... utime(14) stime(15)
    sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &ut, &st);
    // Clock ticks to seconds: 250 ticks at 100 per second are 2.5.
    return double(ut + st) / sysconf(_SC_CLK_TCK);
}

// Figures shared between the driver's callbacks, which fill them, and the main thread, which opens
// the measuring window and prints; m guards them while callbacks can still arrive.
struct Stats
{
    std::mutex m;
    bool counting = false;
    long changes = 0;
    // The bounds start crossed, so the first value sets both, and maxv below minv still means that
    // nothing was counted.
    int32_t minv = INT32_MAX, maxv = INT32_MIN;
    std::vector<int64_t> lat;
    long writes = 0;
    // connect: session open to the last tag's first value
    double sessionAt = 0;
    double lastFirstValue = 0;
    std::set<std::string> seen;
};
Stats g;

int OnValues(rec_tagval* r, int, void*)
{
    std::lock_guard<std::mutex> lock(g.m);
    // insert() reports true just for a name not seen before, so lastFirstValue ends as the moment
    // the last tag delivered its first value. This runs before the counting check because the
    // connect mode never sets counting.
    if (g.seen.insert(r->name).second)
        g.lastFirstValue = MonoSec();
    if (!g.counting)
        return 0;
    ++g.changes;
    g.minv = std::min(g.minv, r->val.value.i32);
    g.maxv = std::max(g.maxv, r->val.value.i32);
    // Record times are in tenths of a second, hence the factor 100: time 12345 is 1234500 ms, and
    // a clock at 1234560 gives a latency of 60.
    g.lat.push_back(RealMs() - r->val.time * 100);
    return 0;
}

int OnLog(const char* name, int level, const char* text, bool flag, void* user)
{
    CRecorder::OnLog(name, level, text, flag, user);
    // The renewal message contains the same phrase and must not pass for a new session.
    if (strstr(text, "A session with the server is open") && !strstr(text, "renewed"))
    {
        std::lock_guard<std::mutex> lock(g.m);
        // Keeps the first opening, so a later reconnect does not shorten the connect figure.
        if (g.sessionAt == 0)
            g.sessionAt = MonoSec();
    }
    // Completed writes are counted from the driver's log text, so this prefix of 21 characters
    // must stay in step with the driver's message.
    if (strncmp(text, "Write opcua value tag", 21) == 0 && strstr(text, "success"))
    {
        std::lock_guard<std::mutex> lock(g.m);
        ++g.writes;
    }
    return 0;
}

// The peer client as a child; its summary line is read at the end.
struct Peer
{
    pid_t pid = -1;
    FILE* out = nullptr;
    bool Start(const std::string& url, int tags, int warmup, int seconds, const char* mode = "changes")
    {
        int p[2];
        // Close-on-exec keeps both pipe ends out of the child; the copy that adddup2 places on
        // descriptor 1 does not carry the flag and becomes the peer's stdout.
        if (pipe2(p, O_CLOEXEC))
            return false;
        std::string js = std::string(ACQLINK_BENCH_DIR) + "/peer_client.js";
        std::vector<std::string> args = {"node",      js,
                                         "--url",     url,
                                         "--tags",    std::to_string(tags),
                                         "--warmup",  std::to_string(warmup),
                                         "--seconds", std::to_string(seconds),
                                         "--mode",    mode};
        // The pointers lead into the strings of args, which must stay unchanged until the spawn
        // has returned.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, p[1], 1);
        int rc = posix_spawnp(&pid, "node", &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        // The parent has to give up its write end, or fgets would never see end of file after the
        // peer exits.
        close(p[1]);
        out = fdopen(p[0], "r");
        return rc == 0;
    }
    // Blocks until a line with the needle arrives or the peer closes its output, then returns an
    // empty string in the latter case. Lines passed on the way are lost, so calls must follow the
    // order in which the peer prints.
    std::string Line(const char* needle)
    {
        char buf[1024];
        while (out && fgets(buf, sizeof(buf), out))
            if (strstr(buf, needle))
                return buf;
        return "";
    }
    ~Peer()
    {
        // The check matters: kill() with pid -1 would signal every process it may reach.
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out)
            fclose(out);
    }
};

// One server, one instance on the given rows, started and monitoring; the
// worker's thread id for its CPU figures.
struct Run
{
    CTestServer server;
    CTempDir dir;
    CRecorder rec;
    CAcqLib lib;
    int handle = -1;
    int worker = 0;
    double connect = 0;

    bool Start(const std::vector<std::string>& options, const std::vector<std::string>& rows)
    {
        if (!server.Port() && !server.Start(options)) // the caller may have started it
            return fprintf(stderr, "server did not start\n"), false;
        std::string ini = dir.Config(server.Port(), rows);
        if (!lib.Load(ACQLINK_SO))
            return fprintf(stderr, "%s\n", dlerror()), false;
        handle = lib.create("bench", ini.c_str(), OnLog, &rec, OnValues, nullptr, nullptr, nullptr, 0, 0);
        // Taken after create and right before start, so that the thread which appears in between
        // can be taken for the worker.
        std::set<int> before = Tasks();
        double t0 = MonoSec();
        lib.start(handle);
        // Must match the summary that monitortags logs, for three rows "monitor 3 tags success".
        // One refused tag lowers the number, and the wait then runs into its 300 s limit.
        std::string done = "monitor " + std::to_string(rows.size()) + " tags success";
        if (!rec.Wait([&] { return rec.CountLogs(done) > 0; }, std::chrono::seconds(300)))
            return fprintf(stderr, "not monitoring\n"), false;
        connect = MonoSec() - t0;
        for (int t : Tasks())
            if (!before.count(t))
                worker = t;
        return true;
    }
    // The body runs before the members are destroyed, so the instance goes while the library and
    // the recorder its callbacks use still exist.
    ~Run()
    {
        if (handle > 0)
            lib.destroy(handle);
    }
};

int Changes(int tags, int seconds, bool withPeer)
{
    const int warmup = 5;
    std::vector<std::string> rows;
    for (int i = 0; i < tags; ++i)
        rows.push_back("b" + std::to_string(i) + ",1,s=Bank." + std::to_string(i) + ",int32,r");
    Run run;
    Peer peer;
    // Started ahead of Run::Start because the peer needs the URL; Run::Start then sees a port and
    // leaves the server alone.
    if (!run.server.Start({"--bank", std::to_string(tags), "--bank-change-ms", "500"}))
        return 1;
    if (withPeer && (!peer.Start(run.server.Url(), tags, warmup, seconds) || peer.Line("PEER_READY").empty()))
        return fprintf(stderr, "peer did not start\n"), 1;
    if (!run.Start({"--bank", std::to_string(tags), "--bank-change-ms", "500"}, rows))
        return 1;
    // Lets the first values of all items pass before the window opens; the peer is given the same
    // warm-up.
    std::this_thread::sleep_for(std::chrono::seconds(warmup));
    double cpu0 = ThreadCpu(run.worker), w0 = MonoSec();
    {
        std::lock_guard<std::mutex> lock(g.m);
        g.counting = true;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    {
        std::lock_guard<std::mutex> lock(g.m);
        g.counting = false;
    }
    double secs = MonoSec() - w0, cpu = ThreadCpu(run.worker) - cpu0;
    std::string peerLine = withPeer ? peer.Line("\"peer\"") : "";
    // Counting was cleared under the lock, so OnValues no longer appends to the vector being
    // sorted.
    std::sort(g.lat.begin(), g.lat.end());
    // With 200 samples, 0.99 picks index 198, and 1 would pick 200 and is held at 199. Without
    // samples the result is -1.
    auto q = [](double p) { return g.lat.empty() ? -1 : g.lat[std::min(g.lat.size() - 1, size_t(p * g.lat.size()))]; };
    // Takes the span of values seen as the number of steps each tag made: 10 to 69 are 60 steps,
    // with 100 tags 6000 expected changes, and 5700 delivered give a ratio of 0.95.
    long ticks = g.maxv >= g.minv ? long(g.maxv) - g.minv + 1 : 0;
    printf("{\"tags\":%d,\"connect_s\":%.2f,\"changes\":%ld,\"perSecond\":%.1f,\"sampled\":%ld,"
           "\"delivered_ratio\":%.4f,\"workerCpuPercent\":%.2f,\"p50\":%lld,\"p99\":%lld,\"max\":%lld}\n",
           tags, run.connect, g.changes, g.changes / secs, ticks * tags, ticks ? double(g.changes) / (ticks * tags) : 0,
           100 * cpu / secs, (long long)q(0.5), (long long)q(0.99), (long long)q(1));
    if (withPeer)
        printf("%s", peerLine.c_str());
    run.rec.Locked([&] {
        // Leaves out the lines about single refused tags, while the summary, which has a number
        // after "monitor", is still printed.
        for (const auto& l : run.rec.logs)
            if (l.text.find("monitor tag") == std::string::npos)
                fprintf(stderr, "log: %s\n", l.text.c_str());
        return 0;
    });
    return 0;
}

int Idle(int seconds)
{
    Run run;
    if (!run.Start({}, {"t,1,s=Int32,int32,rw"}))
        return 1;
    double cpu0 = ThreadCpu(run.worker), w0 = MonoSec();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    double secs = MonoSec() - w0, cpu = ThreadCpu(run.worker) - cpu0;
    printf("{\"idle_s\":%.1f,\"workerCpuPercent\":%.3f}\n", secs, 100 * cpu / secs);
    return 0;
}

int Writes(int count)
{
    Run run;
    if (!run.Start({}, {"t,1,s=Int32,int32,rw"}))
        return 1;
    CAcqLib& lib = run.lib;
    int h = run.handle;
    double t0 = MonoSec();
    long queued = 0;
    for (int i = 0; i < count; ++i)
    {
        rec_tagval r = ValRec("t", TT_INT32);
        r.val.value.i32 = i;
        // Result 1 is DAC_FAILED, the full queue; the same record is offered again until it is
        // taken.
        while (lib.devicewriteval(h, &r) == 1) // queue full: let the worker drain
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++queued;
    }
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(g.m);
            // Ends when OnLog has counted a success for each queued write, or after 120 s, so that
            // a failed write cannot hang the run.
            if (g.writes >= queued || MonoSec() - t0 > 120)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double secs = MonoSec() - t0;
    printf("{\"writes\":%ld,\"seconds\":%.2f,\"perSecond\":%.0f}\n", g.writes, secs, g.writes / secs);
    return 0;
}

// Driver and peer connect to one server at the same moment and monitor the
// same items; each is timed from its session's opening to the first value
// of its last item.
int Connect(int tags)
{
    std::vector<std::string> rows;
    for (int i = 0; i < tags; ++i)
        rows.push_back("b" + std::to_string(i) + ",1,s=Bank." + std::to_string(i) + ",int32,r");
    Run run;
    Peer peer;
    if (!run.server.Start({"--bank", std::to_string(tags)}))
        return 1;
    // No wait for a ready line here: that would give the peer a head start.
    if (!peer.Start(run.server.Url(), tags, 0, 0, "connect"))
        return fprintf(stderr, "peer did not start\n"), 1;
    // The options can be empty since the server is already running.
    if (!run.Start({}, rows))
        return 1;
    for (double t0 = MonoSec(); MonoSec() - t0 < 300;)
    {
        {
            std::lock_guard<std::mutex> lock(g.m);
            if (g.seen.size() >= size_t(tags))
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string peerLine = peer.Line("\"peer\"");
    std::lock_guard<std::mutex> lock(g.m);
    // When the 300 s ran out, values is below tags and shows that the time covers just part of the
    // items.
    printf("{\"tags\":%d,\"values\":%zu,\"connect_s\":%.3f}\n", tags, g.seen.size(), g.lastFirstValue - g.sessionAt);
    printf("%s", peerLine.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // A write to a closed connection then fails with an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "changes" && argc >= 4)
        return Changes(atoi(argv[2]), atoi(argv[3]), argc > 4 && std::string(argv[4]) == "peer");
    if (mode == "idle" && argc >= 3)
        return Idle(atoi(argv[2]));
    if (mode == "writes" && argc >= 3)
        return Writes(atoi(argv[2]));
    if (mode == "connect" && argc >= 3)
        return Connect(atoi(argv[2]));
    fprintf(
        stderr,
        "usage: acqlink_bench changes <tags> <seconds> [peer] | idle <seconds> | writes <count> | connect <tags>\n");
    return 2;
}
