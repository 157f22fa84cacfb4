// Every program of the suite answers -h, --help and --version: exit status 0, its usage text or
// its version on standard output, and no file made in the folder it runs in or in the home
// folder; the window programs answer without a display.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/program_usage.hpp"
#include "tests/support/files.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const Programs[] = {"curvello", "densmap",  "extincto",  "halbus",   "hklmerge", "hklmergew",
                                "kvescan",  "magconvert", "modalis", "nexalogui", "numfetch", "refx",
                                "scenexa",  "symtabler", "tabex",    "tesseron",  "vernadin", "wrefx"};

struct Program_Run {
    int status = -1;
    std::string output;
};

// The program run in `folder` with `home` as HOME and no display of any kind; standard input
// from /dev/null, standard output and error into a file outside both folders.
Program_Run Run_In(const std::string& program, const std::string& flag, const fs::path& folder, const fs::path& home,
           const fs::path& output) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "HOME") continue;
        environment.push_back(text);
    }
    environment.push_back("HOME=" + home.string());
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = (fs::path(REFINORA_APPS) / program).string();
    std::string argument = flag;
    char* argv[] = {path.data(), argument.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Program_Run run;
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.output = test_support::Read_File(output);
    return run;
}

bool Empty_Folder(const fs::path& folder) { return fs::is_empty(folder); }

TEST(Program_Usage, EveryProgramAnswersEachFlagWithStatusZeroAndMakesNoFile) {
    test_support::Scratch_Directory scratch("program_usage");
    const fs::path folder = scratch.path() / "work", home = scratch.path() / "home", output = scratch.path() / "output.txt";
    fs::create_directories(folder);
    fs::create_directories(home);
    for (const char* program : Programs) {
        for (const char* flag : {"-h", "--help", "--version"}) {
            SCOPED_TRACE(std::string(program) + " " + flag);
            const Program_Run run = Run_In(program, flag, folder, home, output);
            EXPECT_EQ(run.status, 0) << run.output;
            if (std::string(flag) == "--version") {
                EXPECT_EQ(run.output, std::string(program) + " (" + runtime::Suite_Version() + ")\n");
            } else {
                EXPECT_EQ(run.output.rfind(std::string(program) + ": ", 0), 0u) << run.output;
                EXPECT_NE(run.output.find("\nUsage:\n  " + std::string(program)), std::string::npos) << run.output;
                EXPECT_NE(run.output.find("\nFiles:\n"), std::string::npos) << run.output;
                // The document is named by its rendered page, which the build made.
                const std::size_t document = run.output.find("\nDocument:\n  ");
                ASSERT_NE(document, std::string::npos) << run.output;
                const std::string page = run.output.substr(document + 13, run.output.find('\n', document + 13) - document - 13);
                EXPECT_TRUE(fs::is_regular_file(page)) << page;
            }
            EXPECT_TRUE(Empty_Folder(folder)) << "a file was left in the folder";
            EXPECT_TRUE(Empty_Folder(home)) << "a file was left in the home folder";
            fs::remove_all(folder);
            fs::remove_all(home);
            fs::create_directories(folder);
            fs::create_directories(home);
        }
    }
}

}  // namespace
