// A private virtual X display for the tests that need an X server (a real OpenGL context, a
// window program on a screen): starts Xvfb as a child with a screen of 1280 x 1024 pixels and
// stops it when the object goes.
//
// The server picks a free display number itself and writes it to a pipe once it takes
// connections (-displayfd): a test never connects before the server listens, and two tests
// starting side by side never take the same number.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

class Xvfb_Display {
public:
    // seconds: how long the server may take to start (a loaded machine starts it slowly).
    explicit Xvfb_Display(double seconds = 120) {
        const std::string program = Find_Program("Xvfb");
        if (program.empty()) {
            problem_ = "Xvfb is not installed";
            return;
        }
        Start(program, seconds);
    }
    ~Xvfb_Display() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    Xvfb_Display(const Xvfb_Display&) = delete;
    Xvfb_Display& operator=(const Xvfb_Display&) = delete;

    bool Running() const { return pid_ > 0; }
    // ":N" for DISPLAY; empty when not running.
    const std::string& Name() const { return name_; }
    const std::string& Problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    std::string name_, problem_;

    static std::string Find_Program(const std::string& name) {
        const char* path = std::getenv("PATH");
        std::stringstream folders(path ? path : "/usr/bin:/bin");
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::string candidate = folder + "/" + name;
            if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        return {};
    }

    void Start(const std::string& program, double seconds) {
        int ready[2] = {-1, -1};
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            problem_ = "no pipe for Xvfb";
            return;
        }
        // The server's end of the pipe becomes its descriptor 3.
        // -noreset: the server would otherwise reset whenever its last client leaves and refuse
        // connections meanwhile, so a program started just then could not reach it.
        std::vector<std::string> arguments = {program, "-displayfd", "3", "-screen", "0", "1280x1024x24",
                                              "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        if (failed != 0) {
            ::close(ready[0]);
            problem_ = "Xvfb could not be started";
            return;
        }
        // The display number, then a newline, once the server listens; nothing when it ends.
        std::string number;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
        while (number.find('\n') == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd wait{ready[0], POLLIN, 0};
            if (::poll(&wait, 1, int(left.count())) <= 0) continue;
            char buffer[16];
            const ssize_t n = ::read(ready[0], buffer, sizeof buffer);
            if (n <= 0) break;
            number.append(buffer, std::size_t(n));
        }
        ::close(ready[0]);
        if (number.find('\n') == std::string::npos || number.find_first_not_of("0123456789\n") != std::string::npos) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
            problem_ = "Xvfb did not start a display in " + std::to_string(int(seconds)) + " s";
            return;
        }
        number.pop_back();
        pid_ = pid;
        name_ = ":" + number;
    }
};

}  // namespace test_support
