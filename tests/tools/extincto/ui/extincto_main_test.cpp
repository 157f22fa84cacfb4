// The whole program under the scripted person: started on a keyword file in another folder,
// Run and Exit pressed; the report of the check lands beside the keyword file and nothing is
// started. (Its own test program: the root window is closed for good at the end.)
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/format.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"
#include "tools/extincto/extincto_state.hpp"
#include "tools/extincto/ui/extincto_program.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ExtinctoMain, RunsTheCheckOfAKeywordFileToExit) {
    Gui_Test::Start_Headless();
    test_support::Scratch_Directory root("extincto_main");
    fs::create_directories(root.path() / "data");
    // A P 1 21/c 1 crystal: h0l with l odd and 0k0 with k odd absent.
    std::ofstream hkl(root.path() / "data" / "p21c.hkl");
    for (int h = 0; h <= 3; ++h)
        for (int k = 0; k <= 3; ++k)
            for (int l = -3; l <= 3; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                const bool absent = (k == 0 && l % 2 != 0) || (h == 0 && l == 0 && k % 2 != 0);
                hkl << runtime::Format("(3I4,2F8.2)", h, k, l, absent ? 0.0f : 300.0f + float(10 * h + k), 2.0f) << "\n";
            }
    hkl.close();
    std::ofstream(root.path() / "data" / "p21c.lmk") << "TITL synthetic P 21/c\nFILE p21c.hkl\nSYST M\nCELL 5 6 7 90 100 90\n";

    const fs::path start = fs::current_path();
    Gui::Install_Script({Gui::Message{Gui::Message_Kind::Button, 0, Extincto::Check_Dialog, Extincto::Field::Run},
                         Gui::Message{Gui::Message_Kind::Button, 0, Extincto::Check_Dialog, Extincto::Field::Exit}});
    std::string name = "extincto", argument = (root.path() / "data" / "p21c").string();
    char* argv[] = {name.data(), argument.data(), nullptr};
    Extincto::Extincto_Record record;
    EXPECT_EQ(Extincto::Extincto_Main(2, argv, record), 0);

    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Extincto::Check_Dialog});
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(record.Conditions.code, "p21c");
    const std::vector<std::string> report = test_support::Read_Lines(root.path() / "data" / "p21c.spg");
    ASSERT_GT(report.size(), 40u);
    EXPECT_EQ(report[14], " => Title of the hkl file: synthetic P 21/c");
    // The first line of the table: P 1 21/c 1 with the most confirmed absences.
    const auto rule = std::find(report.rbegin(), report.rend(), "     " + std::string(69, '-'));
    ASSERT_NE(rule, report.rend());
    const std::string first = *(rule - 1);
    EXPECT_EQ(first.substr(0, 41), "        14                   P 1 21/c 1  ") << first;
    Gui::Remove_Script();
    fs::current_path(start);
}

// The report code.spg is never written over a file the run reads: a reflection file run.spg
// of the code run, or the keyword file job.spg named on the command line (code job). Run says
// so in its box and the file stays as it was.
TEST(ExtinctoMain, TheReportReplacesNoInputOfItsName) {
    Gui_Test::Start_Headless();
    test_support::Scratch_Directory root("extincto_main_inputs");
    std::string reflections;
    for (int l = 1; l <= 8; ++l) reflections += runtime::Format("(3I4,2F8.2)", 1, 1, l, 500.0f, 2.0f) + "\n";
    struct Case {
        const char* what;
        const char* argument;
        const char* keywords;
        const char* input;
    };
    const Case cases[] = {
        {"the reflection file", "run.lmk", "SYST M\nFILE run.spg\nCELL 5 6 7 90 100 90\n", "run.spg"},
        {"the keyword file", "job.spg", "SYST M\nFILE job.hkl\nCELL 5 6 7 90 100 90\n", "job.spg"},
    };
    const fs::path start = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = root.path() / c.argument;
        fs::create_directories(folder);
        test_support::Write_File(folder / c.argument, c.keywords);
        for (const char* name : {"run.spg", "job.hkl"}) test_support::Write_File(folder / name, reflections);
        const std::string before = test_support::Read_File(folder / c.input);
        Gui::Install_Script({Gui::Message{Gui::Message_Kind::Button, 0, Extincto::Check_Dialog, Extincto::Field::Run},
                             Gui::Message{Gui::Message_Kind::Button, 0, Extincto::Check_Dialog, Extincto::Field::Exit}});
        std::string name = "extincto", argument = (folder / c.argument).string();
        char* argv[] = {name.data(), argument.data(), nullptr};
        Extincto::Extincto_Record record;
        EXPECT_EQ(Extincto::Extincto_Main(2, argv, record), 0);
        std::vector<std::string> errors;
        for (const auto& box : Gui::Recorded().boxes)
            if (box.title == "Error Message") errors.push_back(box.text);
        EXPECT_EQ(errors, std::vector<std::string>{"Error opening the file: " + std::string(c.input) + " (the output " +
                                                   c.input + " is the input file " + c.input + ": it is not written over)"});
        EXPECT_EQ(test_support::Read_File(folder / c.input), before);
        EXPECT_TRUE(test_support::No_Temporary_Files((folder / c.input).string()));
        Gui::Remove_Script();
        fs::current_path(start);
    }
}

}  // namespace
