// A built program run as a process by a test.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace test_support {

// Runs `program` with the arguments in the current directory, standard input read from the
// file `in` and standard output written to the file `out`. Returns the exit status, or -1 when
// the program could not start or did not end normally.
inline int Run_Program_With_Input_File(const std::string& program, const std::vector<std::string>& args,
                                       const std::string& in, const std::string& out) {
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
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The same with standard input read from the text (through the file stdin.txt).
inline int Run_Program(const std::string& program, const std::vector<std::string>& args,
                       const std::string& input = "", const std::string& out = "stdout.txt") {
    std::ofstream("stdin.txt", std::ios::binary) << input;
    return Run_Program_With_Input_File(program, args, "stdin.txt", out);
}

}  // namespace test_support
