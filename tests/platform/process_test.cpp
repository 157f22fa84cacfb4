// Outside programs started with an argument list, their exit status checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/process.hpp"
#include "tests/support/files.hpp"

namespace {

TEST(Process, arguments_reach_the_program_as_they_are_and_its_status_is_checked) {
    test_support::Scratch_Directory dir("process");
    const std::string out = (dir.path() / "out.txt").string();
    const std::string marker = (dir.path() / "INJECTED").string();
    // A shell would run the second command; an argument list hands the text over whole.
    EXPECT_EQ(runtime::Run_Program_To_File({"echo", "a b;touch " + marker}, out), "");
    EXPECT_EQ(test_support::Read_File(out), "a b;touch " + marker + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    struct Row {
        std::vector<std::string> arguments;
        std::string starts;
    };
    const Row rows[] = {{{"false"}, "false ended with exit status 1"},
                        {{"sh", "-c", "exit 3"}, "sh ended with exit status 3"},
                        {{"sh", "-c", "kill -9 $$"}, "sh was stopped by signal 9"},
                        {{"refinora-no-such-program"}, "refinora-no-such-program cannot be started"},
                        {{}, "no program was named"}};
    for (const Row& row : rows) {
        const std::string message = runtime::Run_Program_To_File(row.arguments, out);
        EXPECT_EQ(message.rfind(row.starts, 0), 0u) << message;
    }
    EXPECT_EQ(runtime::Run_Program_To_File({"echo"}, (dir.path() / "no-dir" / "out").string()).rfind("its output", 0), 0u);
}

// With the start replaced, both routines hand the argument list to the replacement and return
// its answer: nothing runs, and no output file is made.
TEST(Process, a_replaced_start_runs_nothing) {
    test_support::Scratch_Directory dir("process_replaced");
    const std::string out = (dir.path() / "out.txt").string();
    const std::string marker = (dir.path() / "RAN").string();
    static std::vector<std::vector<std::string>> asked;
    asked.clear();
    runtime::Replaced_Program_Start = [](const std::vector<std::string>& arguments) -> std::string {
        asked.push_back(arguments);
        return "not started";
    };
    EXPECT_EQ(runtime::Run_Program_To_File({"touch", marker}, out), "not started");
    EXPECT_EQ(runtime::Run_Program({"touch", marker}), "not started");
    runtime::Replaced_Program_Start = nullptr;
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(asked, (std::vector<std::vector<std::string>>{{"touch", marker}, {"touch", marker}}));
}

TEST(Process, a_program_run_in_the_foreground_gets_its_arguments_whole_and_its_status_is_reported) {
    test_support::Scratch_Directory dir("process_run");
    // A script started directly (its "#!" line names the interpreter) that writes each of its
    // arguments after the first, bracketed, into the file its first argument names.
    const std::filesystem::path script = dir.path() / "write_arguments";
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nout=$1\nshift\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out\"\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string listed = (dir.path() / "arguments.txt").string();
    EXPECT_EQ(runtime::Run_Program({script.string(), listed, "my report.html", "a \"quoted\" 'word'", "$HOME;x"}), "");
    EXPECT_EQ(test_support::Read_File(listed), "[my report.html]\n[a \"quoted\" 'word']\n[$HOME;x]\n");

    EXPECT_EQ(runtime::Run_Program({"true"}), "");
    EXPECT_EQ(runtime::Run_Program({"false"}), "false ended with exit status 1");
    EXPECT_EQ(runtime::Run_Program({"refinora-no-such-program"}).rfind("refinora-no-such-program cannot be started (", 0), 0u);
    EXPECT_EQ(runtime::Run_Program({}), "no program was named");
    EXPECT_EQ(runtime::Run_Program({""}), "no program was named");
}

}  // namespace
