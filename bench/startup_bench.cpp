// Start-up as a user sees it: the real program started on a real X display
// (the benchmark script starts a virtual one when there is none), timed from
// exec to its main window mapped and to its ready line, side by side with a
// floor program (a main window with one editor component and nothing else).
// The two are started in turn, so both see the same load on the machine.
//
// After the window is mapped the main thread is pinged through the window
// system every few milliseconds (_NET_WM_PING, which the toolkit answers on
// its main thread): a start that hides its work after the ready line shows
// up there as a late "settled" time and a long stall.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kPingInterval = 0.010;  // seconds between pings
constexpr double kSlowAnswer = 0.050;    // a ping answered later than this is a stall
constexpr double kWatchAfterReady = 1.5; // how long the main thread is watched after the ready line
constexpr double kGiveUp = 30.0;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

struct Program
{
    std::string name;
    std::string exe;
    std::string title;     // caption of the window to watch
    std::string readyLine; // printed once the window takes input
    bool programFolder;    // started in a fresh program folder of its own
};

struct Run
{
    double mapped = -1;  // exec to the window mapped
    double ready = -1;   // exec to the ready line
    double settled = -1; // exec to the last slow ping answer (or the ready line)
    double stall = 0;    // longest ping answer after the ready line
    int maps = 0;        // times a window with the caption was mapped; more than one is a flash
};

// A fresh program folder as on a first day of use after the welcome window
// was switched off: the switch file says "No " and the shipped files lie
// beside the program.
class ProgramFolder
{
public:
    ProgramFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tagsmith-start-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
        std::ofstream(m_path / "Donotshow.tsd", std::ios::binary) << "No \r\n";
        for (const char *shipped : {"Tagsmith Reference.html", "QVTR.txt", "TIPOFDAY.TXT"})
            fs::copy_file(fs::path(TAGSMITH_RESOURCES_DIR) / shipped, m_path / shipped);
    }
    ~ProgramFolder() { fs::remove_all(m_path); }
    const fs::path &path() const { return m_path; }

private:
    fs::path m_path;
};

int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0; // a window that went away between its map and the look at its caption
}

class XWatcher
{
public:
    XWatcher()
    {
        m_display = XOpenDisplay(nullptr);
        if (!m_display)
            return;
        XSetErrorHandler(ignoreXErrors);
        m_root = DefaultRootWindow(m_display);
        // Top-level windows are children of the root window when no window
        // manager runs; the toolkit sends its ping answers to the root.
        XSelectInput(m_display, m_root, SubstructureNotifyMask | StructureNotifyMask);
        m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
        m_ping = XInternAtom(m_display, "_NET_WM_PING", False);
        m_netName = XInternAtom(m_display, "_NET_WM_NAME", False);
        XSync(m_display, False);
    }
    ~XWatcher()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool ok() const { return m_display != nullptr; }
    int fd() const { return ConnectionNumber(m_display); }
    std::string screenSize() const
    {
        const Screen *s = DefaultScreenOfDisplay(m_display);
        return std::to_string(WidthOfScreen(s)) + "x" + std::to_string(HeightOfScreen(s)) + "x"
               + std::to_string(DefaultDepthOfScreen(s));
    }

    Run run(const Program &program);

private:
    std::string caption(Window w);
    void ping(Window w, long id);

    Display *m_display = nullptr;
    Window m_root = 0;
    Atom m_protocols = 0, m_ping = 0, m_netName = 0;
    long m_nextPingId = 1;
};

std::string XWatcher::caption(Window w)
{
    for (Atom property : {m_netName, static_cast<Atom>(XA_WM_NAME)}) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, w, property, 0, 256, False, AnyPropertyType, &type, &format, &items,
                               &after, &data)
                == Success
            && data) {
            std::string text(reinterpret_cast<char *>(data), items);
            XFree(data);
            if (!text.empty())
                return text;
        }
    }
    return {};
}

void XWatcher::ping(Window w, long id)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = m_protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(m_ping);
    e.xclient.data.l[1] = id; // the "timestamp", echoed in the answer
    e.xclient.data.l[2] = static_cast<long>(w);
    XSendEvent(m_display, w, False, NoEventMask, &e);
    XFlush(m_display);
}

std::vector<std::string> environmentFor(const Program &program, const fs::path &folder)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("TAGSMITH_", 0) != 0)
            env.push_back(entry);
    }
    if (program.programFolder) {
        env.push_back("TAGSMITH_PROGRAM_FOLDER=" + folder.string());
        env.push_back("TAGSMITH_REPORT_READY=1");
    }
    if (geteuid() == 0)
        env.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
    return env;
}

Run XWatcher::run(const Program &program)
{
    Run result;
    ProgramFolder folder;
    int out[2];
    if (pipe(out) != 0)
        return result;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const std::vector<std::string> env = environmentFor(program, folder.path());
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(program.exe.c_str()), nullptr};

    const Clock::time_point started = Clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.exe.c_str(), &files, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }

    Window window = 0;
    std::map<long, double> sent; // ping id -> seconds since exec
    double lastSlowAnswer = -1;
    std::string printed;
    Clock::time_point nextPing = started;
    bool pipeOpen = true;
    for (;;) {
        const double now = seconds(started, Clock::now());
        if (now > kGiveUp || (result.ready >= 0 && now > result.ready + kWatchAfterReady))
            break;
        int timeoutMs = 20;
        if (window)
            timeoutMs = std::max(0, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         nextPing - Clock::now())
                                                         .count()));
        pollfd fds[2] = {{fd(), POLLIN, 0}, {out[0], static_cast<short>(pipeOpen ? POLLIN : 0), 0}};
        poll(fds, 2, timeoutMs);

        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
            const double at = seconds(started, Clock::now());
            if (e.type == MapNotify && !e.xmap.override_redirect && caption(e.xmap.window) == program.title) {
                // A window that the toolkit makes anew (to change how it is
                // drawn) is mapped again: the first map is what the user
                // saw first, the last one is the window that answers.
                if (++result.maps == 1)
                    result.mapped = at;
                if (window != e.xmap.window) {
                    window = e.xmap.window;
                    sent.clear(); // the old window will not answer any more
                    nextPing = Clock::now();
                }
            } else if (e.type == ClientMessage && e.xclient.message_type == m_protocols
                       && static_cast<Atom>(e.xclient.data.l[0]) == m_ping) {
                const auto it = sent.find(e.xclient.data.l[1]);
                if (it == sent.end())
                    continue; // an answer from an earlier run
                const double latency = at - it->second;
                if (latency > kSlowAnswer)
                    lastSlowAnswer = at;
                if (result.ready >= 0 && it->second >= result.ready)
                    result.stall = std::max(result.stall, latency);
                sent.erase(it);
            }
        }
        if (pipeOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buffer[256];
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n <= 0) {
                pipeOpen = false;
            } else {
                printed.append(buffer, static_cast<size_t>(n));
                if (result.ready < 0 && printed.find(program.readyLine) != std::string::npos)
                    result.ready = seconds(started, Clock::now());
            }
        }
        if (window && Clock::now() >= nextPing) {
            const long id = m_nextPingId++;
            sent[id] = seconds(started, Clock::now());
            ping(window, id);
            nextPing += std::chrono::microseconds(static_cast<long>(kPingInterval * 1e6));
        }
        if (!pipeOpen && waitpid(child, nullptr, WNOHANG) == child) {
            child = 0;
            break;
        }
    }
    // A ping still waiting for its answer is a stall that has not ended.
    const double end = seconds(started, Clock::now());
    for (const auto &[id, at] : sent) {
        if (result.ready >= 0 && at >= result.ready)
            result.stall = std::max(result.stall, end - at);
        if (end - at > kSlowAnswer)
            lastSlowAnswer = end;
    }
    if (result.ready >= 0)
        result.settled = std::max(result.ready, lastSlowAnswer);

    if (child) {
        kill(-child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(out[0]);
    // Let the server take the windows of the ended program away before the
    // next one starts.
    XSync(m_display, False);
    usleep(200 * 1000);
    while (XPending(m_display)) {
        XEvent e;
        XNextEvent(m_display, &e);
    }
    return result;
}

double median(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series
{
    std::vector<double> mapped, ready, settled, stall;
    void add(const Run &r)
    {
        mapped.push_back(r.mapped);
        ready.push_back(r.ready);
        settled.push_back(r.settled);
        stall.push_back(r.stall);
    }
};

void printRun(const char *name, int n, const Run &r)
{
    std::printf("  %-12s run %d: mapped %.3f s, ready %.3f s, settled %.3f s, longest stall after ready %3.0f ms%s\n",
                name, n, r.mapped, r.ready, r.settled, r.stall * 1000,
                r.maps > 1 ? (", mapped " + std::to_string(r.maps) + " times").c_str() : "");
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    int runs = 7;
    // --also NAME=PATH puts another build of the program into the rotation,
    // to compare a change with what came before it.
    std::vector<std::pair<std::string, std::string>> also;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--also") == 0 && i + 1 < argc) {
            const std::string arg = argv[++i];
            const size_t eq = arg.find('=');
            if (eq != std::string::npos)
                also.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        }
    }
    XWatcher watcher;
    if (!watcher.ok()) {
        std::fprintf(stderr, "startup_bench: no X display (run it through scripts/run-benchmarks)\n");
        return 1;
    }
    std::vector<Program> programs = {
        {"floor", STARTUP_FLOOR_EXE, "Start-up floor", "floor: ready\n", false},
        {"floor+engine", STARTUP_FLOOR_ENGINE_EXE, "Start-up floor", "floor: ready\n", false},
        {"tagsmith", TAGSMITH_EXE, "Tagsmith Standard Edition 1.00", "tagsmith: ready\n", true},
    };
    for (const auto &[name, path] : also)
        programs.push_back({name, path, "Tagsmith Standard Edition 1.00", "tagsmith: ready\n", true});
    std::printf("Start-up on display %s (%s), %d runs each, the programs in turn\n", std::getenv("DISPLAY"),
                watcher.screenSize().c_str(), runs);
    // The first start of each fills the disk caches; it is not counted.
    for (const Program &p : programs)
        watcher.run(p);
    std::vector<Series> series(programs.size());
    for (int n = 1; n <= runs; ++n) {
        for (size_t i = 0; i < programs.size(); ++i) {
            const Run r = watcher.run(programs[i]);
            printRun(programs[i].name.c_str(), n, r);
            series[i].add(r);
        }
    }
    std::printf("\n%-13s %11s %11s %12s %20s\n", "median", "mapped (s)", "ready (s)", "settled (s)", "stall after ready");
    for (size_t i = 0; i < programs.size(); ++i) {
        const Series &s = series[i];
        std::printf("%-13s %11.3f %11.3f %12.3f %17.0f ms\n", programs[i].name.c_str(), median(s.mapped),
                    median(s.ready), median(s.settled), median(s.stall) * 1000);
    }
    const Series &f = series[0], &e = series[1], &t = series[2];
    std::printf("tagsmith / floor:        mapped %.2f, ready %.2f (target: ready at most 1.10)\n",
                median(t.mapped) / median(f.mapped), median(t.ready) / median(f.ready));
    std::printf("tagsmith / floor+engine: mapped %.2f, ready %.2f\n", median(t.mapped) / median(e.mapped),
                median(t.ready) / median(e.ready));
    return 0;
}
