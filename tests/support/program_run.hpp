// A built program run as a process by a test.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

// Starts `program` with the arguments in the current directory, standard input read from the
// file `in` and standard output written to the file `out`, without waiting for it. Returns its
// process number, or -1 when it could not start.
inline pid_t Start_Program(const std::string& program, const std::vector<std::string>& args,
                           const std::string& in = "/dev/null", const std::string& out = "stdout.txt") {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

// Runs the program as Run_Program does, but so that file permissions count: the user root (as
// which the tests run in CI) reads and writes any file, so as root the program runs as the
// user nobody, through setpriv. The current folder must then let every user read and write
// (the caller opens it with Open_To_All).
inline int Run_Program_Unprivileged(const std::string& program, const std::vector<std::string>& args,
                                    const std::string& input = "", const std::string& out = "stdout.txt") {
    if (::geteuid() != 0) return Run_Program(program, args, input, out);
    std::vector<std::string> all{"--reuid=65534", "--regid=65534", "--clear-groups", "--", program};
    all.insert(all.end(), args.begin(), args.end());
    return Run_Program("/usr/bin/setpriv", all, input, out);
}

// Lets every user read, write and search the folder (and read the files a test makes in it).
inline void Open_To_All(const std::string& folder) {
    std::filesystem::permissions(folder, std::filesystem::perms::all);
}

}  // namespace test_support
