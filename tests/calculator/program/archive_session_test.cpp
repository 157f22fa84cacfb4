// The ARCHIVE.CIF command-line job as a whole run: the archive is read as a structure CIF, the
// keywords run, and the completed archive is written beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
const fs::path Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";

class ArchiveSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        unsetenv("WINGXDIR");
    }
};

TEST_F(ArchiveSession, TheCompletedArchiveIsWritten) {
    // A structure CIF gemmi wrote stands for the refinement's archive, under the name typed.
    fs::copy_file(Data / "gemmi_molecule.cif", "archive.cif");
    ASSERT_EQ(Run({"archive.cif"}), 0);
    ASSERT_TRUE(fs::exists("archive_vernadin.cif")) << screen_;
    const std::string written = Calculator_Test::Read_File("archive_vernadin.cif");
    // The block is named after the sample of the folder's name ("vernadin_test_XXXXXX"), the
    // date is the text after its last "_".
    EXPECT_NE(written.find("\ndata_VERNADIN\n"), std::string::npos) << written;
    const std::string folder = fs::current_path().filename().string();
    EXPECT_NE(written.find("#  Date of diffraction experiment : " + folder.substr(folder.rfind('_') + 1) + " "),
              std::string::npos);
    EXPECT_NE(written.find("#===END OF CIF FILE FOR VERNADIN"), std::string::npos);
    EXPECT_EQ(Calculator::Shared_State().CIF_PARAMETER.sample_ID, "vernadin");
    // The archive itself is left as it was.
    EXPECT_EQ(Calculator_Test::Read_File("archive.cif"), Calculator_Test::Read_File(Data / "gemmi_molecule.cif"));
}

// A second run of the job in the same process starts again from the program's start-up state,
// whatever the first one left in the record and in the libraries' per-thread data: it writes
// the same archive and the same log, byte for byte.
TEST_F(ArchiveSession, AJobRunAgainWritesTheSameFiles) {
    fs::copy_file(Data / "gemmi_molecule.cif", "archive.cif");
    ASSERT_EQ(Run({"archive.cif"}), 0);
    const std::string first_archive = Calculator_Test::Read_File("archive_vernadin.cif");
    const std::string first_log = log_;
    fs::remove("archive_vernadin.cif");
    ASSERT_EQ(Run({"archive.cif"}), 0);
    EXPECT_NE(first_archive.find("21/c"), std::string::npos) << first_archive;
    EXPECT_EQ(Calculator_Test::Read_File("archive_vernadin.cif"), first_archive);
    EXPECT_EQ(log_, first_log);
}

}  // namespace
