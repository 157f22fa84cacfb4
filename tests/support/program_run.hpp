// A built program run as a process by a test: to its end, or left running (a window program)
// while the test looks at it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {

// Starts `program` with the arguments in the current directory, standard input read from the
// file `in` and standard output written to the file `out` (standard error too with
// `with_errors`), without waiting for it. Returns its process number, or -1 when it could not
// start.
inline pid_t Start_Program(const std::string& program, const std::vector<std::string>& args,
                           const std::string& in = "/dev/null", const std::string& out = "stdout.txt",
                           bool with_errors = false) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (with_errors) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

// Runs `program` with the arguments in the current directory, standard input read from the
// text (through the file stdin.txt) and standard output written to the file `out`. Returns the
// exit status, or -1 when the program could not start or did not end normally.
inline int Run_Program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& input = "", const std::string& out = "stdout.txt") {
    std::ofstream("stdin.txt", std::ios::binary) << input;
    const pid_t pid = Start_Program(program, args, "stdin.txt", out);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// setpriv's arguments that run the program with the arguments as the user nobody.
inline std::vector<std::string> Unprivileged_Arguments(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> all{"--reuid=65534", "--regid=65534", "--clear-groups", "--", program};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// Runs the program as Run_Program does, but so that file permissions count: the user root (as
// which the tests run in CI) reads and writes any file, so as root the program runs as the
// user nobody, through setpriv. The current folder must then let every user read and write
// (the caller opens it with Open_To_All).
inline int Run_Program_Unprivileged(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& input = "", const std::string& out = "stdout.txt") {
    if (::geteuid() != 0) return Run_Program(program, args, input, out);
    return Run_Program("/usr/bin/setpriv", Unprivileged_Arguments(program, args), input, out);
}

// Why Run_Program_Unprivileged cannot run the program here, or an empty text when it can: as
// root, the user nobody must reach the program and the shared libraries it loads, which a
// build tree inside a folder closed to other users (a clone in a folder of mode 0700) does not
// let them. The program is asked for --version as nobody; its loader's or setpriv's words say
// why it did not start. A test that needs the unprivileged run skips with that text.
inline std::string Unprivileged_Run_Problem(const std::string& program) {
    if (::geteuid() != 0) return {};
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("refinora_unprivileged_probe_" + std::to_string(::getpid()) + ".txt")).string();
    const pid_t pid = Start_Program("/usr/bin/setpriv", Unprivileged_Arguments(program, {"--version"}), "/dev/null", out, true);
    int status = 0;
    const bool ran = pid > 0 && ::waitpid(pid, &status, 0) == pid;
    std::string said;
    {
        std::ifstream in(out, std::ios::binary);
        std::getline(in, said);
    }
    std::filesystem::remove(out);
    if (ran && WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    return "the user nobody cannot run " + program + " here (" + (said.empty() ? std::string("it did not start") : said) +
           "): the build tree or its libraries are in a folder closed to other users";
}

// Lets every user read, write and search the folder (and read the files a test makes in it).
inline void Open_To_All(const std::string& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
}

// The environment of this process with some variables set (a value) or removed (nothing).
inline std::vector<std::string> Environment_With(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (changes.count(name) == 0) result.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) result.push_back(name + "=" + *value);
    return result;
}

// The built program started in the current directory with its own environment, standard
// output to stdout.txt and standard error to stderr.txt; stopped when the object goes.
class Running_Program {
public:
    Running_Program(const std::string& program, const std::vector<std::string>& args,
                    std::vector<std::string> environment) {
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Running_Program() { Stop(); }
    Running_Program(const Running_Program&) = delete;
    Running_Program& operator=(const Running_Program&) = delete;

    bool Started() const { return pid_ > 0; }

    // Whether the program still runs (false once it has ended or was stopped).
    bool Running() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            ended_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return pid_ > 0;
    }

    // Waits until the file exists or the program has ended; true when the file is there.
    bool Wait_For_File(const std::filesystem::path& path, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (std::filesystem::exists(path)) return true;
            if (!Running()) return std::filesystem::exists(path);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::filesystem::exists(path);
    }

    // The exit status once the program has ended by itself; -1 when it had to be stopped or
    // ended by a signal.
    int Wait_For_End(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (Running() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (Running()) {
            Stop();
            return -1;
        }
        return ended_;
    }

    // A window program runs until its user leaves: the test ends it.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int ended_ = -1;
};

// How a program run by Run_Bounded ended: its exit status (-1 when it was stopped at the time
// limit or ended by a signal), the seconds it took and the most memory it held, in megabytes.
struct Bounded_Run {
    int status = -1;
    double seconds = 0.0;
    double peak_megabytes = 0.0;
};

// Starts the program as Start_Program does, its address space limited to `bytes` (setrlimit
// RLIMIT_AS in the child before the program is loaded), so that a program that would take
// more memory fails its allocation instead of holding the machine's. Under AddressSanitizer,
// whose shadow memory alone passes any such limit, the program starts without one.
inline pid_t Start_Program_Within(const std::string& program, const std::vector<std::string>& args, const std::string& in,
                                  const std::string& out, std::uint64_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
    (void)bytes;
    return Start_Program(program, args, in, out);
#else
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int in_fd = ::open(in.c_str(), O_RDONLY | O_CLOEXEC);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_t pid = -1;
    if (in_fd >= 0 && out_fd >= 0) pid = ::fork();
    if (pid == 0) {
        // only calls safe after a fork: descriptors, the limit, then the program
        const rlimit limit{bytes, bytes};
        if (::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    if (in_fd >= 0) ::close(in_fd);
    if (out_fd >= 0) ::close(out_fd);
    return pid;
#endif
}

// Runs the program as Start_Program does (standard input from the file `in`), stopped when it
// has not ended after `limit`; what wait4 says of its end and its memory. With `address_space`
// the program runs within that many bytes (Start_Program_Within).
inline Bounded_Run Run_Bounded(const std::string& program, const std::vector<std::string>& args, const std::string& in,
                               std::chrono::seconds limit, const std::string& out = "stdout.txt",
                               std::uint64_t address_space = 0) {
    Bounded_Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = address_space > 0 ? Start_Program_Within(program, args, in, out, address_space)
                                        : Start_Program(program, args, in, out);
    if (pid < 0) return run;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t ended = ::wait4(pid, &status, WNOHANG, &usage);
        if (ended == pid) break;
        if (ended < 0) return run;
        if (std::chrono::steady_clock::now() - start > limit) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.peak_megabytes = double(usage.ru_maxrss) / 1024.0;
            return run;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_megabytes = double(usage.ru_maxrss) / 1024.0;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Size of the largest file in the folder and its subfolders, the files named in `skip` aside.
inline std::uintmax_t Largest_File(const std::filesystem::path& folder, const std::vector<std::string>& skip = {}) {
    std::uintmax_t largest = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        bool skipped = false;
        for (const std::string& name : skip) skipped = skipped || entry.path().filename() == name;
        if (!skipped) largest = std::max(largest, entry.file_size());
    }
    return largest;
}

}  // namespace test_support
