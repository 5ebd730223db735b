// hxdapi.dll: the client functions, one connection thread per client, the
// call journal and the test hooks.
#include "hxdapi.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "simdb.h"

namespace
{

using Clock = std::chrono::steady_clock;

// DllMain sets this on load. ConfigPath needs it because a null module handle would make
// GetModuleFileNameA return the path of the executable instead of the DLL's.
HMODULE g_module = nullptr;

// ---------------------------------------------------------------------------
// The database, shared by every client of the process.

std::mutex g_dbLock;
// Guarded by g_dbLock together with the two values below. ZB_Create replaces it as a whole, so a
// pointer returned by g_db.Find must not be kept after the lock is released.
SimConfig g_db;
int64_t g_fixedClock = 0; // 0: the system clock
uint32_t g_nextAutokey = 1;

// Call with g_dbLock held, because a test may change g_fixedClock at any time. The result is in
// tenths of a second since 1970, the unit used for the stamps of samples and SOE records.
int64_t NowStamp()
{
    if (g_fixedClock)
        return g_fixedClock;
    // FILETIME counts from 1601, so the offset to 1970 is subtracted before scaling. A count of
    // 116444736010000000 leaves 10000000 units of 100 ns, which gives 10 tenths, one second after
    // the start of 1970.
    FILETIME ft;
    ::GetSystemTimeAsFileTime(&ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // 100 ns units since 1601 to tenths of a second since 1970.
    return static_cast<int64_t>((u.QuadPart - 116444736000000000ull) / 1000000ull);
}

// The environment variable wins over the file next to the DLL. For a DLL at C:\sim\hxdapi.dll the
// last separator is at index 6, so the first 7 characters are kept and the result is
// C:\sim\hxdapi.cfg.
std::string ConfigPath()
{
    char buf[MAX_PATH];
    // The call returns 0 for a missing variable and the size it needs when the buffer is too
    // small. The test of n therefore rejects both and falls through to the module path.
    DWORD n = ::GetEnvironmentVariableA("HXDAPI_CONFIG", buf, sizeof buf);
    if (n > 0 && n < sizeof buf)
        return buf;
    n = ::GetModuleFileNameA(g_module, buf, sizeof buf);
    // A truncated path comes back with n equal to the buffer size. It is refused, and the bare
    // file name is then resolved against the current directory.
    if (n == 0 || n >= sizeof buf)
        return "hxdapi.cfg";
    std::string path(buf, n);
    size_t slash = path.find_last_of("\\/");
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "hxdapi.cfg";
}

// ---------------------------------------------------------------------------
// Journal and call accounting.

struct CallInfo
{
    int count = 0;
    // Pointer arguments are kept as addresses made by A, not as copies of what they point to.
    std::vector<int64_t> lastArgs;
    // 0 means no injected failure, so a function cannot be forced to return 0 this way.
    int failCode = 0;
    bool blocked = false;
};

std::mutex g_callLock;
// One condition variable serves the holds of every function. Each waiter therefore rechecks its
// own name when it wakes.
std::condition_variable g_unblocked;
// Keyed by exported function name and guarded by g_callLock. A hold or failure set for a function
// that was never called also creates an entry, so the presence of a name does not prove a call.
std::map<std::string, CallInfo> g_calls;
FILE* g_journal = nullptr;
// Set before the first attempt to open the journal. The environment is read once per process, and
// a failed open is not retried on every call.
bool g_journalTried = false;

// Call with g_callLock held. It guards the open-once state and keeps the text and its newline
// together when several threads write.
void JournalLine(const std::string& line)
{
    if (!g_journalTried)
    {
        g_journalTried = true;
        char path[MAX_PATH];
        DWORD n = ::GetEnvironmentVariableA("HXDAPI_JOURNAL", path, sizeof path);
        if (n > 0 && n < sizeof path)
            g_journal = fopen(path, "ab");
    }
    if (!g_journal)
        return;
    fputs(line.c_str(), g_journal);
    fputc('\n', g_journal);
    // Flushed after each line, so a reader sees a call as soon as it is logged, and the lines
    // survive if the process ends abruptly.
    fflush(g_journal);
}

// Turns a pointer into a journal number. Null becomes 0, and in a 32-bit build an address above
// 0x7FFFFFFF comes out negative because intptr_t is signed.
template <class T> int64_t A(T* p)
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(p));
}

// Runs one exported function: counts it, applies an injected failure,
// journals its arguments and result, and keeps exceptions inside the DLL.
template <class F> int Run(const char* fn, std::initializer_list<int64_t> args, F&& body)
{
    int fail = 0;
    std::string line = fn;
    {
        // The lock covers only the accounting and the hold. It must be released before body runs,
        // because bodies call Note, which takes the same non-recursive mutex.
        std::unique_lock<std::mutex> g(g_callLock);
        CallInfo& info = g_calls[fn];
        // Count and arguments are recorded before the hold, so a test can see through
        // HxdTest_CallCount that a call has arrived while it is still blocked.
        ++info.count;
        info.lastArgs.assign(args.begin(), args.end());
        // A blocked function holds its caller until the hook lets it go.
        if (info.blocked)
            JournalLine(std::string("# ") + fn + " held");
        // The entry is looked up by name again instead of through info, because HxdTest_Reset may
        // clear the map during the wait and leave that reference dangling. A recreated entry is
        // not blocked.
        g_unblocked.wait(g, [&] { return !g_calls[fn].blocked; });
        // Read after the wait, so a failure code set while the call was held still applies to it.
        // Body is then skipped altogether and has no side effects.
        fail = g_calls[fn].failCode;
    }
    int rc = 1;
    if (fail)
        rc = fail;
    else
    {
        try
        {
            rc = body();
        }
        catch (...)
        {
            rc = 1;
        }
    }
    char num[32];
    // The line is written once the result is known, so the journal lists calls by completion, and
    // the notes made inside body come before it. A subscription on handle 1 reads
    // "SOE_subscription(1, 3) = 0"; with an injected 31 it ends in "= 31 (injected)".
    line += "(";
    bool first = true;
    for (int64_t a : args)
    {
        snprintf(num, sizeof num, first ? "%lld" : ", %lld", static_cast<long long>(a));
        line += num;
        first = false;
    }
    snprintf(num, sizeof num, ") = %d", rc);
    line += num;
    if (fail)
        line += " (injected)";
    std::lock_guard<std::mutex> g(g_callLock);
    JournalLine(line);
    return rc;
}

// Writes a journal line starting with "# ", which sets it apart from call lines. It takes
// g_callLock, so it must not be called with that lock or g_dbLock held: HxdTest_Reset takes
// g_callLock first and g_dbLock second, and the opposite order could deadlock.
void Note(const std::string& text)
{
    std::lock_guard<std::mutex> g(g_callLock);
    JournalLine("# " + text);
}

// ---------------------------------------------------------------------------
// Clients. Each has one thread that connects, reconnects and delivers the
// SOE records; the callbacks run on it, never under a lock of ours.

struct Delayed
{
    Clock::time_point due;
    t_soeevent rec;
};

// The lock guards the connection, subscription and callback state. A thread holding it may go on
// to take g_callLock or g_dbLock, but no thread may take it while holding either of those, since
// Loop locks in the first order. The handle is fixed before the thread starts.
struct Client
{
    int handle = 0;
    std::mutex lock;
    std::condition_variable wake;
    std::thread thread;
    bool quit = false;

    ZB_MessageNotifyFn notify = nullptr;
    void* notifyUser = nullptr;
    SOE_RecordsFn soe = nullptr;
    void* soeUser = nullptr;

    std::string mainHost, slaveHost;
    int mainPort = 0, slavePort = 0;
    bool slaveSet = false;
    bool connecting = false;
    // The time from which Loop may make the next attempt. It has a meaning only while connecting
    // is set.
    Clock::time_point attemptAt;
    bool connected = false;
    std::string host; // the server of the current connection
    int port = 0;
    bool blocked = false;     // the drop hook holds the connection down
    int pendingNotify = 0;    // a code to report from the thread
    // Filled by API calls and hooks as well as by Loop, but reported only from Loop, so callbacks
    // do not run on the thread that caused the change.
    std::vector<int> notices; // codes to report, in order
    bool subscribed = false;
    // Each inner vector becomes one call of the SOE callback. Batches wait here while the client
    // is not connected and subscribed.
    std::vector<std::vector<t_soeevent>> batches;
    std::vector<Delayed> delayed;
    // Starts at the clock's epoch, as nextNotify does, so a periodic action is due the first time
    // it is checked.
    Clock::time_point nextGenerated;
    Clock::time_point nextNotify;

    // Destroying a std::thread that is still joinable ends the process through std::terminate, and
    // a thread cannot join itself, so detaching is the way out that works on any thread.
    ~Client()
    {
        // The last reference may be the client's own thread's.
        if (thread.joinable())
            thread.detach();
    }
    void Loop();
    bool Attempt(); // under lock
};

std::mutex g_clientsLock;
std::map<int, std::shared_ptr<Client>> g_clients;
int g_nextHandle = 1;

// Returns a shared reference, so the client outlives a ZB_Destory made by another thread in the
// meantime. An unknown handle gives null.
std::shared_ptr<Client> FindClient(int h)
{
    std::lock_guard<std::mutex> g(g_clientsLock);
    auto it = g_clients.find(h);
    return it == g_clients.end() ? nullptr : it->second;
}

// Takes a snapshot, so callers can lock the clients one after another without holding
// g_clientsLock.
std::vector<std::shared_ptr<Client>> AllClients()
{
    std::lock_guard<std::mutex> g(g_clientsLock);
    std::vector<std::shared_ptr<Client>> out;
    for (auto& kv : g_clients)
        out.push_back(kv.second);
    return out;
}

// Call with g_dbLock held: it reads the configuration and advances the shared autokey, which must
// be different for each record. The texts are cut to their fields and always terminated.
t_soeevent MakeEvent(int64_t stamp)
{
    t_soeevent e;
    memset(&e, 0, sizeof e);
    e.time = stamp;
    e.autokey = g_nextAutokey++;
    e.type = 1;
    e.argtype = -1;
    e.level = g_db.soeLevel;
    snprintf(e.src, sizeof e.src, "%s", g_db.soeSource.c_str());
    snprintf(e.des, sizeof e.des, "%s", g_db.soeText.c_str());
    return e;
}

// Chooses a server for one attempt, the main one first and the slave only if the main one is down.
// It sets host and port but leaves the connected flag to Loop. Since Loop calls it only while
// connecting, a client on the slave stays there until that connection ends.
bool Client::Attempt()
{
    std::lock_guard<std::mutex> g(g_dbLock);
    if (blocked)
        return false;
    if (!g_db.IsDown(mainHost.c_str()))
    {
        host = mainHost;
        port = mainPort;
        return true;
    }
    if (slaveSet && !g_db.IsDown(slaveHost.c_str()))
    {
        host = slaveHost;
        port = slavePort;
        return true;
    }
    return false;
}

// Each pass makes a due attempt, queues periodic reports and records, moves due delayed records
// into a batch, and then either runs the callbacks or sleeps. Once quit is seen, whatever is still
// queued is dropped.
void Client::Loop()
{
    std::unique_lock<std::mutex> g(lock);
    while (!quit)
    {
        Clock::time_point now = Clock::now();
        if (connecting && now >= attemptAt)
        {
            if (Attempt())
            {
                connecting = false;
                connected = true;
                notices.push_back(ZB_NOTIFY_CONNECTED);
                Note("client " + std::to_string(handle) + " connected to " + host + ":" + std::to_string(port));
            }
            else
            {
                std::lock_guard<std::mutex> d(g_dbLock);
                // The client stays in the connecting state, so attempts repeat every retryMs until
                // one succeeds or ZB_DisConnnect clears the flag.
                attemptAt = now + std::chrono::milliseconds(g_db.retryMs);
            }
        }
        // The periods are copied out under g_dbLock because the sleep calculation below needs them
        // after that lock is gone. Reading them on each pass lets a configuration loaded by a
        // later ZB_Create take effect on running clients.
        int period = 0;
        int notifyPeriod = 0;
        {
            std::lock_guard<std::mutex> d(g_dbLock);
            period = g_db.soePeriodMs;
            notifyPeriod = g_db.notifyPeriodMs;
            // The repeated state report: the state as it is.
            if (notifyPeriod > 0 && now >= nextNotify)
            {
                notices.push_back(connected ? ZB_NOTIFY_CONNECTED : ZB_NOTIFY_DISCONNECTED);
                // Counted from now and not from the previous due time, so a late pass produces one
                // report instead of a burst to catch up.
                nextNotify = now + std::chrono::milliseconds(notifyPeriod);
            }
            if (connected && subscribed && period > 0 && now >= nextGenerated)
            {
                batches.push_back({MakeEvent(NowStamp())});
                nextGenerated = now + std::chrono::milliseconds(period);
            }
        }
        // All records due in one pass form a single batch, so two records with the same due time
        // arrive in one callback with a count of 2. Records that fall due while the client is
        // disconnected or unsubscribed are removed and lost.
        std::vector<t_soeevent> due;
        for (auto it = delayed.begin(); it != delayed.end();)
            if (it->due <= now)
            {
                due.push_back(it->rec);
                it = delayed.erase(it);
            }
            else
                ++it;
        if (!due.empty() && connected && subscribed)
            batches.push_back(due);

        // Report state changes and records without holding our lock: the
        // callbacks may call back into the library.
        std::vector<int> codes;
        // Swapping empties the queue under the lock, so a code is reported once, and codes added
        // during the callbacks wait for the next pass. Codes taken here are gone even if no notify
        // function is set.
        codes.swap(notices);
        std::vector<std::vector<t_soeevent>> out;
        if (connected && subscribed)
            out.swap(batches);
        // Copied under the lock so that function and user pointer belong together. A setter called
        // during the callbacks takes effect from the next pass.
        ZB_MessageNotifyFn nfn = notify;
        void* nuser = notifyUser;
        SOE_RecordsFn sfn = soe;
        void* suser = soeUser;
        if (!codes.empty() || !out.empty())
        {
            g.unlock();
            const std::string client = "client " + std::to_string(handle);
            // State codes go out before records, so in one pass a subscriber hears of the
            // connection before it receives data over it.
            for (int code : codes)
                if (nfn)
                {
                    Note(client + " notify " + std::to_string(code));
                    nfn(code, 0, nuser);
                }
            for (auto& b : out)
                if (sfn && !b.empty())
                {
                    Note(client + " soe " + std::to_string(b.size()));
                    // The records live in the local vector and are freed after the pass. A
                    // callback that needs them later has to copy them.
                    sfn(b.data(), static_cast<int>(b.size()), suser);
                }
            g.lock();
            // Anything may have changed while the lock was free, and a wake sent in that time is
            // not remembered. Starting over rechecks quit, the queues and the clock before
            // sleeping.
            continue;
        }

        // Sleeps until the nearest due time but at most 500 ms. The cap also bounds how long a
        // changed period can go unnoticed, because loading a configuration wakes no client. For
        // example, with a retry due in 200 ms and a report due in 350 ms, the thread wakes after
        // 200 ms.
        Clock::time_point next = now + std::chrono::milliseconds(500);
        if (connecting)
            next = std::min(next, attemptAt);
        if (connected && subscribed && period > 0)
            next = std::min(next, nextGenerated);
        if (notifyPeriod > 0)
            next = std::min(next, nextNotify);
        for (const Delayed& d : delayed)
            next = std::min(next, d.due);
        wake.wait_until(g, next);
    }
}

// Runs body on a client under its lock; 1 for an unknown handle.
template <class F> int Locked(int h, F&& body)
{
    std::shared_ptr<Client> c = FindClient(h);
    if (!c)
        return 1;
    std::lock_guard<std::mutex> g(c->lock);
    return body(*c);
}

// Runs a data function of a connected client.
template <class F> int Connected(int h, F&& body)
{
    std::shared_ptr<Client> c = FindClient(h);
    if (!c)
        return 1;
    {
        std::lock_guard<std::mutex> g(c->lock);
        if (!c->connected)
            return 31;
    }
    std::lock_guard<std::mutex> d(g_dbLock);
    return body(*c);
}

// Copies the records to each client that is connected and subscribed at this moment, so the
// caller's buffer is free on return. Without a delay they form one batch. With a delay they wait
// one by one under a common due time. The caller must not hold g_dbLock.
void Deliver(const t_soeevent* recs, int count, int delayMs)
{
    Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs);
    for (auto& c : AllClients())
    {
        std::lock_guard<std::mutex> g(c->lock);
        if (!c->connected || !c->subscribed)
            continue;
        if (delayMs > 0)
            for (int i = 0; i < count; ++i)
                c->delayed.push_back({due, recs[i]});
        else
            c->batches.emplace_back(recs, recs + count);
        c->wake.notify_all();
    }
}

// Shared by the synchronous and asynchronous connect; the attempt itself is made by the client's
// thread. A result of 31 does not cancel anything: connecting stays set and the thread goes on
// retrying.
int StartConnect(int h, const char* host, int port, bool wait)
{
    std::shared_ptr<Client> c = FindClient(h);
    if (!c || !host)
        return 1;
    std::unique_lock<std::mutex> g(c->lock);
    c->mainHost = host;
    c->mainPort = port;
    // An existing connection is kept as it is. The new main server is already stored and is used
    // by the next reconnect.
    if (c->connected)
        return 0;
    int delay;
    {
        std::lock_guard<std::mutex> d(g_dbLock);
        delay = g_db.connectDelayMs;
    }
    c->connecting = true;
    // Only the asynchronous form applies connectDelayMs. With 200 the first attempt comes about
    // 200 ms after the call, while the synchronous form makes it due at once.
    c->attemptAt = Clock::now() + std::chrono::milliseconds(wait ? 0 : delay);
    c->wake.notify_all();
    if (!wait)
        return 0;
    // The synchronous form waits for the first attempt.
    c->wake.wait_for(g, std::chrono::seconds(5), [&] { return c->connected || c->attemptAt > Clock::now(); });
    return c->connected ? 0 : 31;
}

// Ignores the handle and all arguments, so even an unknown handle gets 255. As it goes through
// Run, the call is still counted and journaled and can be held or made to fail.
int NotImplemented()
{
    return 255;
}

// Call with g_dbLock held and a record that is not null. The value goes into an override beside
// the tag's own data, so clearing the flag is enough to undo it. Unknown names give 48, string and
// blob tags 65.
int WriteValue(const rec_tagval* rec)
{
    SimTag* tag = g_db.Find(rec->name);
    if (!tag)
        return 48;
    if (tag->type == TT_STRING || tag->type == TT_BLOB)
        return 65;
    tag->overridden = true;
    tag->overrideValue = ValueAsDouble(rec->val);
    tag->overrideQuality = rec->val.quality;
    return 0;
}

// Counterpart of WriteValue for string and blob tags; other types give 65. Unlike an override, the
// new text replaces the old one and survives HxdTest_Reset.
int WriteText(const char* name, const void* data, int length)
{
    SimTag* tag = g_db.Find(name);
    if (!tag)
        return 48;
    if (tag->type != TT_STRING && tag->type != TT_BLOB)
        return 65;
    // Lengths from 0 to 999 are accepted. Data may be null only for length 0, which empties the
    // text.
    if (length < 0 || length > 999 || (length > 0 && !data))
        return 1;
    // Copies by length and not up to a terminator, so zero bytes inside a blob are kept.
    tag->text.assign(static_cast<const char*>(data), static_cast<size_t>(length));
    return 0;
}

// The lookup and the type check come first, so on 48 or 65 the caller's record is unchanged. The
// stamp is passed in so that several records read in one call can share it.
int ReadText(rec_tagobj* rec, int64_t stamp)
{
    SimTag* tag = g_db.Find(rec->name);
    if (!tag)
        return 48;
    if (tag->type != TT_STRING && tag->type != TT_BLOB)
        return 65;
    // Clears the whole value first, so no bytes of an earlier, longer text remain behind the new
    // one.
    memset(&rec->val, 0, sizeof rec->val);
    rec->val.time = stamp;
    rec->val.type = tag->type;
    rec->val.quality = tag->quality;
    rec->val.length = static_cast<uint16_t>(tag->text.size());
    memcpy(rec->val.data, tag->text.data(), tag->text.size());
    return 0;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

extern "C"
{

    int HXDAPI_CALL ZB_Create()
    {
        return Run("ZB_Create", {}, [] {
            std::vector<int> errors;
            // Each call reloads the configuration and replaces the database for all clients, not
            // only the new one. Overrides and texts written earlier are lost with the old tags.
            SimConfig cfg = LoadSimConfig(ConfigPath(), &errors);
            for (int line : errors)
                Note("configuration line " + std::to_string(line) + " not understood");
            {
                std::lock_guard<std::mutex> d(g_dbLock);
                g_db = cfg;
            }
            // These holds act on later calls, since the running ZB_Create has already passed its
            // own check. They last until HxdTest_BlockFunction or HxdTest_Reset lifts them.
            if (!cfg.held.empty())
            {
                std::lock_guard<std::mutex> g(g_callLock);
                for (const std::string& name : cfg.held)
                    g_calls[name].blocked = true;
            }
            auto c = std::make_shared<Client>();
            {
                std::lock_guard<std::mutex> g(g_clientsLock);
                // The handle is set before the thread starts, so Loop can read it without further
                // care. Numbering starts at 1, and a destroyed client's handle is not used again.
                c->handle = g_nextHandle++;
                g_clients[c->handle] = c;
            }
            // The thread keeps its client alive for as long as it runs.
            c->thread = std::thread([c] {
                // An exception leaving a thread function would end the process, and one thrown by
                // a user callback would get this far. Catching it ends only this client's thread.
                try
                {
                    c->Loop();
                }
                catch (...)
                {
                }
            });
            return c->handle;
        });
    }

    int HXDAPI_CALL ZB_setslavedb(int h, const char* host, int port, const char* user, const char* password)
    {
        // User and password are journaled as addresses; their text is not read.
        return Run("ZB_setslavedb", {h, A(host), port, A(user), A(password)}, [&] {
            if (!host)
                return 1;
            return Locked(h, [&](Client& c) {
                // Used by the next attempt that finds the main server down. A current connection
                // is not affected.
                c.slaveHost = host;
                c.slavePort = port;
                c.slaveSet = true;
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_setmessagenotify(int h, ZB_MessageNotifyFn fn, void* user)
    {
        return Run("ZB_setmessagenotify", {h, A(reinterpret_cast<void*>(fn)), A(user)}, [&] {
            return Locked(h, [&](Client& c) {
                // Both are set under one lock, so the thread cannot pair a new function with an
                // old user pointer. A null function turns the reports off.
                c.notify = fn;
                c.notifyUser = user;
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_Destory(int h)
    {
        return Run("ZB_Destory", {h}, [&] {
            std::shared_ptr<Client> c;
            {
                std::lock_guard<std::mutex> g(g_clientsLock);
                auto it = g_clients.find(h);
                if (it == g_clients.end())
                    return 1;
                c = it->second;
                // Removed from the map first, so later calls with this handle get 1, and of two
                // competing destroys only one goes on. The local reference keeps the client alive
                // until the end.
                g_clients.erase(it);
            }
            {
                std::lock_guard<std::mutex> g(c->lock);
                c->quit = true;
                c->wake.notify_all();
            }
            // A destroy from inside one of this client's callbacks cannot wait
            // for its own thread.
            if (c->thread.get_id() == std::this_thread::get_id())
                c->thread.detach();
            else if (c->thread.joinable())
                c->thread.join();
            return 0;
        });
    }

    int HXDAPI_CALL ZB_Connect(int h, const char* host, int port, const char* user, const char* password)
    {
        return Run("ZB_Connect", {h, A(host), port, A(user), A(password)},
                   [&] { return StartConnect(h, host, port, true); });
    }

    int HXDAPI_CALL ZB_ConnectAsyn(int h, const char* host, int port, const char* user, const char* password)
    {
        return Run("ZB_ConnectAsyn", {h, A(host), port, A(user), A(password)},
                   [&] { return StartConnect(h, host, port, false); });
    }

    int HXDAPI_CALL ZB_DisConnnect(int h)
    {
        return Run("ZB_DisConnnect", {h}, [&] {
            return Locked(h, [&](Client& c) {
                // Stops pending attempts as well, so a client that was only trying to connect goes
                // quiet without a notice. Disconnecting twice returns 0 and reports nothing the
                // second time.
                c.connecting = false;
                c.subscribed = false;
                if (c.connected)
                {
                    c.connected = false;
                    c.notices.push_back(ZB_NOTIFY_DISCONNECTED);
                    c.wake.notify_all();
                }
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_IsConnnect(int h, int* connected)
    {
        return Run("ZB_IsConnnect", {h, A(connected)}, [&] {
            // The state goes to the out parameter; the return value says only whether the question
            // could be answered.
            if (!connected)
                return 1;
            return Locked(h, [&](Client& c) {
                *connected = c.connected ? 1 : 0;
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_OptAddAct(int h, void* rec)
    {
        return Run("ZB_OptAddAct", {h, A(rec)}, NotImplemented);
    }
    int HXDAPI_CALL ZB_OptAddOpt(int h, void* rec)
    {
        return Run("ZB_OptAddOpt", {h, A(rec)}, NotImplemented);
    }
    int HXDAPI_CALL ZB_OptDelAct(int h, void* rec)
    {
        return Run("ZB_OptDelAct", {h, A(rec)}, NotImplemented);
    }
    int HXDAPI_CALL ZB_OptDelOpt(int h, void* rec)
    {
        return Run("ZB_OptDelOpt", {h, A(rec)}, NotImplemented);
    }
    int HXDAPI_CALL ZB_OptModPass(int h, void* rec)
    {
        return Run("ZB_OptModPass", {h, A(rec)}, NotImplemented);
    }
    int HXDAPI_CALL ZB_OptGetActors(int h, void* out, int capacity, int* count)
    {
        return Run("ZB_OptGetActors", {h, A(out), capacity, A(count)}, NotImplemented);
    }
    int HXDAPI_CALL ZB_OptGetOperators(int h, void* out, int capacity, int* count)
    {
        return Run("ZB_OptGetOperators", {h, A(out), capacity, A(count)}, NotImplemented);
    }
    int HXDAPI_CALL ZB_TagInport(int h, void* recs, int count)
    {
        return Run("ZB_TagInport", {h, A(recs), count}, NotImplemented);
    }

    int HXDAPI_CALL ZB_TagGetAttr(int h, t_zeltag* rec)
    {
        return Run("ZB_TagGetAttr", {h, A(rec)}, [&] {
            return Connected(h, [&](Client&) {
                if (!rec)
                    return 1;
                SimTag* tag = g_db.Find(rec->name);
                if (!tag)
                    return 48;
                // The name to look up comes in through the same record, so the lookup has to
                // finish before the record is cleared.
                memset(rec, 0, sizeof *rec);
                rec->type = tag->type;
                snprintf(rec->name, sizeof rec->name, "%s", tag->name.c_str());
                snprintf(rec->description, sizeof rec->description, "%s", tag->description.c_str());
                snprintf(rec->unit, sizeof rec->unit, "%s", tag->unit.c_str());
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_TagQuery(int h, const char* prefix, int first, t_zeltag* out, int capacity, int* count,
                                int reserved)
    {
        return Run("ZB_TagQuery", {h, A(prefix), first, A(out), capacity, A(count), reserved}, [&] {
            return Connected(h, [&](Client&) {
                if (!count || (capacity > 0 && !out) || first < 0)
                    return 1;
                // A null or empty prefix matches every tag. The comparison is case-sensitive, and
                // a name shorter than the prefix does not match.
                size_t plen = prefix ? strlen(prefix) : 0;
                int seen = 0, n = 0;
                for (const SimTag& tag : g_db.tags)
                {
                    if (plen && tag.name.compare(0, plen, prefix) != 0)
                        continue;
                    // Pages through the matches. With 5 matches, first 2 and capacity 2, the first
                    // two are skipped, the third and fourth are stored, and the fifth ends the
                    // loop. The count is then 2, the number stored and not the total.
                    if (seen++ < first)
                        continue;
                    if (n >= capacity)
                        break;
                    t_zeltag& r = out[n++];
                    memset(&r, 0, sizeof r);
                    r.type = tag.type;
                    snprintf(r.name, sizeof r.name, "%s", tag.name.c_str());
                    snprintf(r.description, sizeof r.description, "%s", tag.description.c_str());
                    snprintf(r.unit, sizeof r.unit, "%s", tag.unit.c_str());
                }
                *count = n;
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_TagDel(int h, const char* name)
    {
        return Run("ZB_TagDel", {h, A(name)}, NotImplemented);
    }

    int HXDAPI_CALL ZB_WriteReal(int h, const rec_tagval* recs, int count)
    {
        return Run("ZB_WriteReal", {h, A(recs), count}, [&] {
            return Connected(h, [&](Client&) {
                if (count < 0 || (count > 0 && !recs))
                    return 1;
                int rc = 0;
                for (int i = 0; i < count; ++i)
                {
                    // Every record is tried even after an error, and the first error is returned.
                    // Results of 0, 48 and 65 give 48, with the first value written.
                    int r = WriteValue(&recs[i]);
                    if (r && !rc)
                        rc = r;
                }
                return rc;
            });
        });
    }

    int HXDAPI_CALL ZB_WriteHis(int h, const rec_tagval* recs, int count)
    {
        return Run("ZB_WriteHis", {h, A(recs), count}, NotImplemented);
    }

    int HXDAPI_CALL ZB_WriteRealVar(int h, const char* name, int type, uint32_t word, int64_t time, int quality,
                                    const void* data, int length)
    {
        // Name, data and length are what reach the tag. Type, word, time and quality appear only
        // in the journal and in the recorded arguments.
        return Run("ZB_WriteRealVar", {h, A(name), type, word, time, quality, A(data), length},
                   [&] { return Connected(h, [&](Client&) { return WriteText(name, data, length); }); });
    }

    int HXDAPI_CALL ZB_WriteHisVar(int h, const rec_tagobj* recs, int count)
    {
        return Run("ZB_WriteHisVar", {h, A(recs), count}, NotImplemented);
    }

    int HXDAPI_CALL ZB_ReadReal(int h, rec_tagval* recs, int count)
    {
        return Run("ZB_ReadReal", {h, A(recs), count}, [&] {
            return Connected(h, [&](Client&) {
                if (count < 0 || (count > 0 && !recs))
                    return 1;
                // One stamp is taken for the whole call, so all values read together carry the
                // same time. Records with an unknown name are left as they came in, and the call
                // still returns 0.
                int64_t now = NowStamp();
                for (int i = 0; i < count; ++i)
                    if (SimTag* tag = g_db.Find(recs[i].name))
                        tag->Fill(recs[i].val, now, false);
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_ReadRealVar(int h, rec_tagobj* rec, int reserved)
    {
        return Run("ZB_ReadRealVar", {h, A(rec), reserved},
                   [&] { return Connected(h, [&](Client&) { return rec ? ReadText(rec, NowStamp()) : 1; }); });
    }

    int HXDAPI_CALL ZB_ReadRealVars(int h, rec_tagobj* recs, int count)
    {
        return Run("ZB_ReadRealVars", {h, A(recs), count}, [&] {
            return Connected(h, [&](Client&) {
                if (count < 0 || (count > 0 && !recs))
                    return 1;
                int64_t now = NowStamp();
                // Results for single records are not reported: an unknown or non-text tag leaves
                // its record unchanged and the call returns 0. Callers can tell only by looking at
                // the record.
                for (int i = 0; i < count; ++i)
                    ReadText(&recs[i], now);
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_ReadHis(int h, const char* name, int64_t start, int64_t end, int64_t step, int mode,
                               CBaseVal* buffer, int capacity, int* count, int* flag)
    {
        return Run("ZB_ReadHis", {h, A(name), start, end, step, mode, A(buffer), capacity, A(count), A(flag)}, [&] {
            return Connected(h, [&](Client&) {
                if (!count || capacity < 0 || (capacity > 0 && !buffer))
                    return 1;
                *count = 0;
                if (flag)
                    *flag = 0;
                SimTag* tag = g_db.Find(name);
                if (!tag)
                    return 48;
                // A step of 0 or less would keep the loop below from moving forward. Count and
                // flag are already 0 here, so a caller that ignores the error sees no samples.
                if (step <= 0 || end < start)
                    return 64;
                // The database holds nothing of the future: the samples end
                // at the library's clock.
                const int64_t now = NowStamp();
                const int64_t last = end < now ? end : now;
                int n = 0;
                int64_t t = start;
                // From 100 to 130 with step 10 and capacity 2, the samples at 100 and 110 are
                // stored and t stops at 120, so the flag becomes 1. With capacity 4 all samples
                // fit, t ends at 140 and the flag stays 0. A start in the future gives 0 samples
                // and no error.
                for (; t <= last && n < capacity; t += step)
                    tag->Fill(buffer[n++], t, true);
                *count = n;
                if (flag)
                    *flag = t <= last ? 1 : 0; // more samples than the buffer holds
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_ReadHis_EX(int h, rec_tagval* recs, int64_t time, int count)
    {
        return Run("ZB_ReadHis_EX", {h, A(recs), time, count}, [&] {
            return Connected(h, [&](Client&) {
                if (count < 0 || (count > 0 && !recs))
                    return 1;
                // All records are read for the same given time. As in ZB_ReadReal, an unknown name
                // leaves its record unchanged without an error.
                for (int i = 0; i < count; ++i)
                    if (SimTag* tag = g_db.Find(recs[i].name))
                        tag->Fill(recs[i].val, time, true);
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_ReadHisVar(int h, void* rec, int64_t time, int a, int b)
    {
        return Run("ZB_ReadHisVar", {h, A(rec), time, a, b}, NotImplemented);
    }
    int HXDAPI_CALL ZB_GetHisSum(int h, void* rec, int64_t start, int64_t end, int a, int b, int c, int d, int e)
    {
        return Run("ZB_GetHisSum", {h, A(rec), start, end, a, b, c, d, e}, NotImplemented);
    }
    int HXDAPI_CALL ZB_GetHisSumExp(int h, void* rec, int a, int64_t start, int64_t end, int b, int c, int d, int e,
                                    int f)
    {
        return Run("ZB_GetHisSumExp", {h, A(rec), a, start, end, b, c, d, e, f}, NotImplemented);
    }
    int HXDAPI_CALL ZB_GetHisSum_EX(int h, void* rec, int64_t start, int64_t end, int64_t step, int a, int b, int c)
    {
        return Run("ZB_GetHisSum_EX", {h, A(rec), start, end, step, a, b, c}, NotImplemented);
    }
    int HXDAPI_CALL ZB_ReadOrigHis(int h, void* rec, int64_t time, int a, int b)
    {
        return Run("ZB_ReadOrigHis", {h, A(rec), time, a, b}, NotImplemented);
    }
    int HXDAPI_CALL ZB_QueryHisExp(int h, void* rec, int a, int64_t start, int64_t end, int64_t step, int b, int c,
                                   int d, int e, int f)
    {
        return Run("ZB_QueryHisExp", {h, A(rec), a, start, end, step, b, c, d, e, f}, NotImplemented);
    }
    int HXDAPI_CALL ZB_CountHisExp(int h, void* rec, int a, int64_t start, int64_t end, int b, int c)
    {
        return Run("ZB_CountHisExp", {h, A(rec), a, start, end, b, c}, NotImplemented);
    }
    int HXDAPI_CALL ZB_CountKstAct(int h, void* rec, int64_t start, int64_t end, int a, int b, int c, int d)
    {
        return Run("ZB_CountKstAct", {h, A(rec), start, end, a, b, c, d}, NotImplemented);
    }

    int HXDAPI_CALL ZB_writedeviceval(int h, const rec_tagval* rec)
    {
        // Sets the same override as ZB_WriteReal does for one record, so ZB_manual_del undoes it
        // too.
        return Run("ZB_writedeviceval", {h, A(rec)},
                   [&] { return Connected(h, [&](Client&) { return rec ? WriteValue(rec) : 1; }); });
    }

    int HXDAPI_CALL ZB_writedeviceobj(int h, const rec_tagobj* rec)
    {
        return Run("ZB_writedeviceobj", {h, A(rec)}, [&] {
            // The length is cut to 999 before WriteText checks it, so a record claiming 1200 bytes
            // stores the first 999 instead of failing.
            return Connected(h, [&](Client&) {
                return rec ? WriteText(rec->name, rec->val.data, std::min<int>(rec->val.length, 999)) : 1;
            });
        });
    }

    int HXDAPI_CALL SOE_Write(int h, const t_soeevent* rec)
    {
        return Run("SOE_Write", {h, A(rec)}, [&] {
            // A copy is completed because the caller's record is const. It is filled only when
            // Connected returns 0, and only then is it used.
            t_soeevent e;
            int rc = Connected(h, [&](Client&) {
                if (!rec)
                    return 1;
                e = *rec;
                if (e.time == 0)
                    e.time = NowStamp();
                if (e.autokey == 0)
                    e.autokey = g_nextAutokey++;
                return 0;
            });
            // Delivered after Connected has returned, because Deliver takes client locks and
            // g_dbLock must be free by then. Every subscribed client receives the record,
            // including the writer.
            if (rc == 0)
                Deliver(&e, 1, 0);
            return rc;
        });
    }

    int HXDAPI_CALL SOE_UpdateWrite(int h, const t_soeevent* rec)
    {
        return Run("SOE_UpdateWrite", {h, A(rec)}, [&] {
            // The bytes as given, so a test sees exactly what was written back.
            if (rec)
            {
                static const char kHex[] = "0123456789ABCDEF";
                const uint8_t* p = reinterpret_cast<const uint8_t*>(rec);
                std::string hex;
                // Two digits per byte, high half first: a byte of 63 becomes 3F. The note is
                // written before the connection is checked, so the record is journaled even when
                // the call then returns 31.
                for (size_t i = 0; i < sizeof(t_soeevent); ++i)
                {
                    hex += kHex[p[i] >> 4];
                    hex += kHex[p[i] & 15];
                }
                Note("SOE_UpdateWrite record " + hex);
            }
            // Copied out under g_dbLock for use after it is released. A delay of 0 or less becomes
            // 1 ms, so the record still takes the delayed path and not the immediate one.
            int delay = 0;
            int rc = Connected(h, [&](Client&) {
                delay = g_db.ackDelayMs;
                return rec ? 0 : 1;
            });
            // The acknowledged record comes back to the subscribers a little later.
            if (rc == 0 && rec->ack)
                Deliver(rec, 1, delay > 0 ? delay : 1);
            return rc;
        });
    }

    int HXDAPI_CALL SOE_subscription(int h, int mode)
    {
        return Run("SOE_subscription", {h, mode}, [&] {
            return Locked(h, [&](Client& c) {
                // Works on the client's own fields, so it uses Locked and checks the connection
                // itself. A drop or disconnect clears the subscription and a reconnect does not
                // bring it back, so the client has to subscribe again.
                if (!c.connected)
                    return 31;
                if (mode != 0 && mode != 3)
                    return 131;
                c.subscribed = mode == 3;
                // Makes the first generated record due at once, when soePeriodMs is set, instead
                // of one period later.
                c.nextGenerated = Clock::now();
                c.wake.notify_all();
                return 0;
            });
        });
    }

    int HXDAPI_CALL SOE_subscription_setfun(int h, SOE_RecordsFn fn, void* user)
    {
        return Run("SOE_subscription_setfun", {h, A(reinterpret_cast<void*>(fn)), A(user)}, [&] {
            return Locked(h, [&](Client& c) {
                // Set this before subscribing: batches that come up while the function is null are
                // taken from the queue and discarded.
                c.soe = fn;
                c.soeUser = user;
                return 0;
            });
        });
    }

    int HXDAPI_CALL ZB_manual_set(int h, const rec_tagval* rec)
    {
        return Run("ZB_manual_set", {h, A(rec)},
                   [&] { return Connected(h, [&](Client&) { return rec ? WriteValue(rec) : 1; }); });
    }

    int HXDAPI_CALL ZB_manual_del(int h, const char* name)
    {
        return Run("ZB_manual_del", {h, A(name)}, [&] {
            return Connected(h, [&](Client&) {
                SimTag* tag = g_db.Find(name);
                if (!tag)
                    return 48;
                // Only the flag is cleared; the stored override value stays but no longer counts.
                // A tag without an override also gives 0.
                tag->overridden = false;
                return 0;
            });
        });
    }

    int HXDAPI_CALL Heart_TestConnect(int h)
    {
        // The empty body leaves just the checks of Connected: 0 when connected, 31 when not, 1 for
        // an unknown handle.
        return Run("Heart_TestConnect", {h}, [&] { return Connected(h, [](Client&) { return 0; }); });
    }

    // ---------------------------------------------------------------------------
    // Test hooks.

    void HXDAPI_CALL HxdTest_Reset()
    {
        try
        {
            // Lifts counts, holds, injected failures, the fixed clock and overrides. Clients,
            // connections and written texts stay as they are. This is the place that fixes the
            // order of g_callLock before g_dbLock for the rest of the code.
            std::lock_guard<std::mutex> g(g_callLock);
            g_calls.clear();
            std::lock_guard<std::mutex> d(g_dbLock);
            g_fixedClock = 0;
            for (SimTag& t : g_db.tags)
                t.overridden = false;
        }
        catch (...)
        {
        }
    }

    void HXDAPI_CALL HxdTest_SetClock(int64_t stamp)
    {
        std::lock_guard<std::mutex> d(g_dbLock);
        // Tenths of a second since 1970, so 10 is one second past its start; 0 returns to the
        // system clock. Retries, delays and periods run on the steady clock and are not affected.
        g_fixedClock = stamp;
    }

    void HXDAPI_CALL HxdTest_DropConnection(int code)
    {
        try
        {
            // Any code other than ZB_NOTIFY_DISCONNECTED2 is reported as ZB_NOTIFY_DISCONNECTED.
            if (code != ZB_NOTIFY_DISCONNECTED2)
                code = ZB_NOTIFY_DISCONNECTED;
            Note("drop connection " + std::to_string(code));
            for (auto& c : AllClients())
            {
                std::lock_guard<std::mutex> g(c->lock);
                // Set even on clients that are not connected, so they cannot connect either.
                // Clients created later are not blocked, and only HxdTest_RestoreConnection lifts
                // it.
                c->blocked = true;
                if (!c->connected)
                    continue;
                c->connected = false;
                c->subscribed = false;
                // The client goes straight into reconnecting. Its attempts fail while blocked is
                // set and repeat every retryMs.
                c->connecting = true;
                c->attemptAt = Clock::now();
                c->notices.push_back(code);
                c->wake.notify_all();
            }
        }
        catch (...)
        {
        }
    }

    void HXDAPI_CALL HxdTest_RestoreConnection()
    {
        try
        {
            Note("restore connection");
            for (auto& c : AllClients())
            {
                std::lock_guard<std::mutex> g(c->lock);
                c->blocked = false;
                // Brings the next attempt forward, so the reconnect does not wait out the rest of
                // a retry interval. Clients that were not trying to connect are only unblocked.
                if (c->connecting)
                    c->attemptAt = Clock::now();
                c->wake.notify_all();
            }
        }
        catch (...)
        {
        }
    }

    int HXDAPI_CALL HxdTest_InjectSoe(const t_soeevent* recs, int count)
    {
        try
        {
            if (!recs || count <= 0)
                return 0;
            int n = 0;
            for (auto& c : AllClients())
            {
                std::lock_guard<std::mutex> g(c->lock);
                if (!c->connected || !c->subscribed)
                    continue;
                // Queues the records unchanged as one batch per client and returns without waiting
                // for the callbacks. The result is the number of clients reached, not the number
                // of records.
                c->batches.emplace_back(recs, recs + count);
                c->wake.notify_all();
                ++n;
            }
            return n;
        }
        catch (...)
        {
            return 0;
        }
    }

    int HXDAPI_CALL HxdTest_GenerateSoe(int count)
    {
        try
        {
            std::vector<t_soeevent> recs;
            {
                // Records are built under g_dbLock, which is released before HxdTest_InjectSoe
                // takes client locks. They share one stamp but each has its own autokey. A count
                // of 0 or less gives 0.
                std::lock_guard<std::mutex> d(g_dbLock);
                int64_t now = NowStamp();
                for (int i = 0; i < count; ++i)
                    recs.push_back(MakeEvent(now));
            }
            return recs.empty() ? 0 : HxdTest_InjectSoe(recs.data(), static_cast<int>(recs.size()));
        }
        catch (...)
        {
            return 0;
        }
    }

    int HXDAPI_CALL HxdTest_SetValue(const char* name, double value, int quality)
    {
        try
        {
            // Works directly on the database, so it needs no client and no connection. The
            // override is the same one that ZB_WriteReal sets and ZB_manual_del clears.
            std::lock_guard<std::mutex> d(g_dbLock);
            SimTag* tag = g_db.Find(name);
            if (!tag)
                return 48;
            tag->overridden = true;
            tag->overrideValue = value;
            tag->overrideQuality = static_cast<int8_t>(quality);
            return 0;
        }
        catch (...)
        {
            return 1;
        }
    }

    void HXDAPI_CALL HxdTest_FailFunction(const char* function, int code)
    {
        try
        {
            if (!function)
                return;
            std::lock_guard<std::mutex> g(g_callLock);
            // Applies to every later call of that function until it is set to 0 or HxdTest_Reset
            // is called. The name is not checked, so a misspelled one has no effect.
            g_calls[function].failCode = code;
        }
        catch (...)
        {
        }
    }

    void HXDAPI_CALL HxdTest_BlockFunction(const char* function, int blocked)
    {
        try
        {
            if (!function)
                return;
            std::lock_guard<std::mutex> g(g_callLock);
            // Calls that are already past the check in Run go on undisturbed. On release all
            // waiters wake, and those whose own function is still blocked go back to waiting.
            g_calls[function].blocked = blocked != 0;
            g_unblocked.notify_all();
        }
        catch (...)
        {
        }
    }

    int HXDAPI_CALL HxdTest_CallCount(const char* function)
    {
        try
        {
            std::lock_guard<std::mutex> g(g_callLock);
            // Uses find so that asking about a function does not create an entry for it. A null
            // name counts as not called.
            auto it = function ? g_calls.find(function) : g_calls.end();
            return it == g_calls.end() ? 0 : it->second.count;
        }
        catch (...)
        {
            return 0;
        }
    }

    int HXDAPI_CALL HxdTest_LastArgs(const char* function, int64_t* args, int capacity)
    {
        try
        {
            std::lock_guard<std::mutex> g(g_callLock);
            auto it = function ? g_calls.find(function) : g_calls.end();
            // An entry made only by a hold or an injected failure has no arguments yet, so it
            // gives -1 like an unknown name. A call without arguments gives 0 instead.
            if (it == g_calls.end() || it->second.count == 0)
                return -1;
            const std::vector<int64_t>& v = it->second.lastArgs;
            // Copies at most capacity values but returns the full number. For ZB_ReadHis with
            // capacity 4, the first 4 of 10 arguments are stored and 10 is returned.
            for (int i = 0; i < capacity && i < static_cast<int>(v.size()); ++i)
                args[i] = v[i];
            return static_cast<int>(v.size());
        }
        catch (...)
        {
            return -1;
        }
    }

    int HXDAPI_CALL HxdTest_ConnectedHost(int h, char* host, int size)
    {
        try
        {
            std::shared_ptr<Client> c = FindClient(h);
            if (!c || !host || size <= 0)
                return -1;
            std::lock_guard<std::mutex> g(c->lock);
            // Shows whether the main or the slave server was taken. Without a connection the
            // buffer gets an empty string and the result is -1, while a bad argument or unknown
            // handle leaves the buffer unchanged.
            snprintf(host, static_cast<size_t>(size), "%s", c->connected ? c->host.c_str() : "");
            return c->connected ? c->port : -1;
        }
        catch (...)
        {
            return -1;
        }
    }

    int HXDAPI_CALL HxdTest_PendingSoe()
    {
        try
        {
            int n = 0;
            for (auto& c : AllClients())
            {
                std::lock_guard<std::mutex> g(c->lock);
                // Counts records, not batches, and adds the delayed ones. Records that Loop has
                // already taken out for delivery are not included, so 0 does not prove that the
                // callbacks have returned.
                for (auto& b : c->batches)
                    n += static_cast<int>(b.size());
                n += static_cast<int>(c->delayed.size());
            }
            return n;
        }
        catch (...)
        {
            return 0;
        }
    }

} // extern "C"
