// Whole runs of the structural report: the command-line forms, and REPORT keywords at the
// prompt, each starting from its own arguments; a missing archive is said at the prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;

const std::string Archive = "data_quartz\n_chemical_formula_sum 'O2 Si'\n_cell_length_a 4.9134(2)\n";

class ReportSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        Calculator_Test::Write_File("archive.cif", Archive);
        Calculator_Test::Write_File("my_structure.cif", Archive);
    }
};

TEST_F(ReportSession, CommandLineFormsWriteOneFormEach) {
    struct Case {
        std::vector<std::string> args;
        const char* written;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {{"REPORT"}, "archive_structural_report.HTML", {"archive_structural_report.TXT", "archive_structural_report.LTX"}},
        {{"REPORT_TEX"}, "archive_structural_report.TXT", {"archive_structural_report.HTML", "archive_structural_report.LTX"}},
        {{"REPORT_LATEX"}, "archive_structural_report.LTX", {"archive_structural_report.HTML", "archive_structural_report.TXT"}},
        {{"REPORT_LONG", "my_structure.cif"}, "my_structure_structural_report.HTML", {"archive_structural_report.HTML"}},
    };
    for (const Case& c : cases) {
        for (const char* name : {"archive_structural_report.HTML", "archive_structural_report.TXT",
                                 "archive_structural_report.LTX", "my_structure_structural_report.HTML"})
            fs::remove(name);
        EXPECT_EQ(Run(c.args), 0) << c.args[0];
        EXPECT_TRUE(fs::exists(c.written)) << c.args[0];
        for (const char* name : c.absent) EXPECT_FALSE(fs::exists(name)) << c.args[0] << " " << name;
    }
}

TEST_F(ReportSession, PromptReportsStartFromTheirOwnArguments) {
    ASSERT_EQ(Run_Prompt("REPORT absent.cif\nREPORT TXT\nREPORT my_structure.cif\n"), 0);
    // The missing archive is said and the prompt goes on.
    Expect_Line(" >>> absent.cif does not exist !");
    EXPECT_TRUE(fs::exists("archive_structural_report.TXT"));
    EXPECT_FALSE(fs::exists("archive_structural_report.HTML"));
    // The third report takes nothing of the second's switches: a bare report is HTML only.
    EXPECT_TRUE(fs::exists("my_structure_structural_report.HTML"));
    EXPECT_FALSE(fs::exists("my_structure_structural_report.TXT"));
    EXPECT_NE(Read_File("my_structure_structural_report.HTML").find("<i>quartz</i>: Crystal structure report"),
              std::string::npos);
}

}  // namespace
