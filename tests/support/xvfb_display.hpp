// A private virtual X display for tests that need a real OpenGL context: starts Xvfb as a
// child on a free display number and stops it when the object goes.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test_support {

class Xvfb_Display {
public:
    Xvfb_Display() {
        const std::string program = Find_Program("Xvfb");
        if (program.empty()) {
            problem_ = "Xvfb is not installed";
            return;
        }
        // Another test may take the same number at the same moment: try the next on failure.
        for (int number = 90 + ::getpid() % 50; number < 400 && pid_ <= 0; number += 7) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            Start(program, number);
        }
        if (pid_ <= 0 && problem_.empty()) problem_ = "Xvfb did not start on any free display";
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

    static pid_t Lock_Owner(const std::string& lock) {
        std::ifstream in(lock);
        long owner = -1;
        in >> owner;
        return in ? static_cast<pid_t>(owner) : -1;
    }

    void Start(const std::string& program, int number) {
        const std::string display = ":" + std::to_string(number);
        // -noreset: the server would otherwise reset whenever its last client leaves and refuse
        // connections meanwhile, so a program started just then could not reach it.
        std::vector<std::string> arguments = {program, display, "-screen", "0", "1280x1024x24",
                                              "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) return;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        for (int wait = 0; wait < 100; ++wait) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) return;  // ended: display taken
            // The server is ours only when its lock file names our child: another test may
            // have taken the number a moment earlier.
            if (std::filesystem::exists(socket) && Lock_Owner(lock) == pid) {
                pid_ = pid;
                name_ = display;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
};

}  // namespace test_support
