// The ARCHIVE.CIF job of the built program: the CIF output vernadin.cif opens with the author
// section of the deposition and holds the SQUEEZE result file of the folder, unless the command
// line says NO_SQZ.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path Archive = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data" / "gemmi_rutile.cif";

class ArchiveSqueeze : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder_;
    void SetUp() override {
        unsetenv("VERNADIN");
        setenv("HOME", folder_.path().c_str(), 1);  // no settings file of the user
        fs::copy_file(Archive, "archive.cif");
        Calculator_Test::Write_File("platon.sqf", "# title of the result file\nloop_\n  _platon_squeeze_void_nr\n  1\n");
    }
    static std::vector<std::string> Run(const std::vector<std::string>& args) {
        EXPECT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, args), 0);
        return Calculator_Test::Read_Lines("vernadin.cif");
    }
    static bool Has(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }
};

TEST_F(ArchiveSqueeze, TheCifOutputHoldsTheAuthorSectionAndTheSqueezeLines) {
    const std::vector<std::string> lines = Run({"ARCHIVE.CIF"});
    EXPECT_TRUE(Has(lines, "data_global"));
    EXPECT_TRUE(Has(lines, "_publ_contact_author_address"));
    EXPECT_TRUE(Has(lines, "#                   SQUEEZE RESULTS                                          #"));
    EXPECT_TRUE(Has(lines, "  _platon_squeeze_void_nr"));
    EXPECT_FALSE(Has(lines, "# title of the result file"));
}

TEST_F(ArchiveSqueeze, NoSqzLeavesTheResultFileOut) {
    const std::vector<std::string> lines = Run({"ARCHIVE.CIF", "NO_SQZ"});
    EXPECT_TRUE(Has(lines, "data_global"));
    EXPECT_FALSE(Has(lines, "  _platon_squeeze_void_nr"));
}

}  // namespace
