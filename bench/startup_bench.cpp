// Time from the start of the program's process to a main window that takes
// input, with the welcome window switched off: the start a user sees every
// day. The real program is started as a child process each time.
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
namespace fs = std::filesystem;

struct TemporaryProgramFolder
{
    fs::path path;
    TemporaryProgramFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tagsmith-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        std::ofstream(path / "Donotshow.tsd", std::ios::binary) << "No \r\n";
        fs::copy_file(fs::path(TAGSMITH_RESOURCES_DIR) / "Tagsmith Reference.html",
                      path / "Tagsmith Reference.html");
    }
    ~TemporaryProgramFolder() { fs::remove_all(path); }
};

std::vector<std::string> childEnvironment(const fs::path &folder)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("TAGSMITH_", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("TAGSMITH_PROGRAM_FOLDER=" + folder.string());
    env.push_back("TAGSMITH_REPORT_READY=1");
    if (geteuid() == 0)
        env.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
    return env;
}

// Starts the program in a process group of its own, waits for its ready
// line, then ends the whole group (browser helpers included). Returns the
// seconds until the line came, or a negative number on failure.
double startOnce(const fs::path &folder)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);

    const std::vector<std::string> env = childEnvironment(folder);
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(TAGSMITH_EXE), nullptr};

    const auto started = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, TAGSMITH_EXE, &files, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }

    double seconds = -1;
    std::string seen;
    pollfd waiting{out[0], POLLIN, 0};
    while (poll(&waiting, 1, 20000) > 0) {
        char buffer[256];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, static_cast<size_t>(n));
        if (seen.find("tagsmith: ready\n") != std::string::npos) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            break;
        }
    }
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(out[0]);
    return seconds;
}

void BM_StartToEnabledMainWindow(benchmark::State &state)
{
    TemporaryProgramFolder folder;
    startOnce(folder.path); // the first start also fills the disk caches
    for (auto _ : state) {
        const double seconds = startOnce(folder.path);
        if (seconds < 0) {
            state.SkipWithError("the program did not report a ready main window");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
} // namespace

BENCHMARK(BM_StartToEnabledMainWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
