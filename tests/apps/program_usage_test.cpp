// Every program of the suite answers -h, --help and --version: exit status 0, its usage text or
// its version on standard output, and no file made in the folder it runs in or in the home
// folder; the window programs answer without a display. An option a program does not know ends
// it at once, with status 2, one line and no file.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>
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
Program_Run Run_In(const std::string& program, const std::vector<std::string>& arguments, const fs::path& folder,
                   const fs::path& home, const fs::path& output) {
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
    std::vector<std::string> words = arguments;
    std::vector<char*> argv{path.data()};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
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
            const Program_Run run = Run_In(program, {flag}, folder, home, output);
            EXPECT_EQ(run.status, 0) << run.output;
            if (std::string(flag) == "--version") {
                EXPECT_EQ(run.output, std::string(program) + " (" + runtime::Suite_Version() + ")\n");
            } else {
                EXPECT_EQ(run.output.rfind(std::string(program) + ": ", 0), 0u) << run.output;
                EXPECT_NE(run.output.find("\nUsage:\n  " + std::string(program)), std::string::npos) << run.output;
                EXPECT_NE(run.output.find("\nFiles:\n"), std::string::npos) << run.output;
                // The user pages are named by the rendered pages the build made: the program's
                // section of the programs' page, then the first job's walk.
                const std::size_t document = run.output.find("\nDocument:\n  ");
                ASSERT_NE(document, std::string::npos) << run.output;
                std::istringstream pages(run.output.substr(document + 11));
                std::string section, walk;
                std::getline(pages, section);
                std::getline(pages, walk);
                const std::string anchor = "/docs/programs.html#" + std::string(program);
                ASSERT_GT(section.size(), anchor.size() + 2) << run.output;
                EXPECT_EQ(section.substr(section.size() - anchor.size()), anchor) << run.output;
                EXPECT_TRUE(fs::is_regular_file(section.substr(2, section.size() - 2 - std::strlen(program) - 1))) << section;
                EXPECT_TRUE(fs::is_regular_file(walk.substr(2))) << walk;
                EXPECT_NE(walk.find("/docs/getting-started.html"), std::string::npos) << run.output;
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

struct Option_Case {
    std::vector<std::string> arguments;
    std::string unknown;  // the option named in the message
};

TEST(Program_Usage, EveryProgramRefusesAnUnknownOptionAtOnceAndMakesNoFile) {
    test_support::Scratch_Directory scratch("program_usage_options");
    const fs::path folder = scratch.path() / "work", home = scratch.path() / "home", output = scratch.path() / "output.txt";
    std::vector<std::pair<std::string, Option_Case>> cases;
    for (const char* program : Programs) cases.push_back({program, {{"--no-such-option"}, "--no-such-option"}});
    // After a job's name, after an option the program knows (and its value), and with a value.
    cases.push_back({"refx", {{"job", "data.dat", "--no-such-option"}, "--no-such-option"}});
    cases.push_back({"refx", {{"--threads", "2", "job", "--threds=2"}, "--threds=2"}});
    cases.push_back({"refx", {{"--threads=2", "--verbose"}, "--verbose"}});
    cases.push_back({"wrefx", {{"job.rcf", "--threads", "2"}, "--threads"}});
    cases.push_back({"numfetch", {{"-ins", "d1b", "--dir", "x"}, "--dir"}});
    cases.push_back({"tabex", {{"-platform", "offscreen", "--no-such-option"}, "--no-such-option"}});
    for (const auto& [program, c] : cases) {
        SCOPED_TRACE(program + " " + c.arguments.front());
        fs::create_directories(folder);
        fs::create_directories(home);
        const Program_Run run = Run_In(program, c.arguments, folder, home, output);
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_EQ(run.output, "unknown option " + c.unknown + "; see --help\n");
        EXPECT_TRUE(Empty_Folder(folder)) << "a file was left in the folder";
        EXPECT_TRUE(Empty_Folder(home)) << "a file was left in the home folder";
        fs::remove_all(folder);
        fs::remove_all(home);
    }
}

// The calculator's keyboard mode whose input ends before any keyword makes no keyword file.
TEST(Program_Usage, VernadinWithNoInputWritesNoKeywordFile) {
    test_support::Scratch_Directory scratch("program_usage_vernadin");
    const fs::path folder = scratch.path() / "work", home = scratch.path() / "home", output = scratch.path() / "output.txt";
    fs::create_directories(folder);
    fs::create_directories(home);
    const Program_Run run = Run_In("vernadin", {}, folder, home, output);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(folder / "vernadin.lmk")) << run.output;
}

}  // namespace
