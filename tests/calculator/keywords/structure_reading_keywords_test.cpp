// The structure-file reading keywords: names as typed (folder and case) with their default
// extensions, the existence test, and the PYMOL, Q_PEAKS and BROWSE options.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/keywords/keyword_reading_fixture.hpp"

namespace {

using Calculator::Keyword_Flags;
using Calculator::Shared_State;

// Each test works on a small set of files written by SetUp, reads structure-file keywords and
// checks the file name and flag kept in KEYWORD_FLAGS, the PYMOL setting in SETTINGS_DATA and the
// text printed. A name is kept and its flag raised when the file exists; otherwise the name is
// blanked and a message built by Missing is expected. Rows are run in loops over shared state, so
// most loops call SetUp again for each row.
class Structure_Reading : public Calculator_Test::Keyword_Reading {
  protected:
    void SetUp() override {
        // The base set-up comes first because the names below are relative and go into whatever
        // folder is current after it.
        Keyword_Reading::SetUp();
        // The folders must exist before files are written into them. The dot in "sub.dir" is there
        // on purpose: "Data/sub.dir/y" must still get its extension, as the dot belongs to the
        // folder and not to the file name.
        std::filesystem::create_directories("Data/sub.dir");
        // The case of the extensions matters to the rows: the file is "Test.cif", and typing
        // "Test" must find it as "Test.CIF". The existence test therefore has to pass when only
        // the case differs, while the name kept is the one built from the typed text.
        for (const char* name : {"Test.cif", "Data/x.CIF", "Data/sub.dir/y.CIF", "my.data.cif", "cell.cel",
                                 "job.ins", "absorb.ins", "crystal.INS", "stidy.out", "Model.rcf", "TEST.DAT.RCF",
                                 "Other.tidy"})
            Calculator_Test::Write_File(name, "x\n");
    }
    static std::string Missing(const std::string& name) { return Framed(" >>> " + name + " does not exist !"); }
};

TEST_F(Structure_Reading, FileNamesAreTakenAsTypedWithTheirDefaultExtension) {
    using F = Keyword_Flags;
    struct Case {
        std::string line;
        // Pointers to members let a row say which name and which flag its keyword fills, so one
        // loop serves all the file kinds.
        std::string Keyword_Flags::*name;
        bool Keyword_Flags::*flag;
        std::string expected;  // the name kept; blank when the file is missing
        std::string output;
    };
    // READ_FACES and READ_TIDY_OUT without a name fall back to "absorb.ins" and "stidy.out".
    // READ_TIDY_OUT adds no extension, so "Other" is missing although "Other.tidy" exists. For RCF
    // files "TEST.DAT" becomes "TEST.DAT.RCF", whereas "job.res" for READ_INS is left as typed.
    const std::vector<Case> cases = {
        {"READ_CIF Test.cif", &F::CIF_FILE_NAME, &F::KEYWORD_READ_CIF, "Test.cif", ""},
        {"READ_CIF_FILE Test", &F::CIF_FILE_NAME, &F::KEYWORD_READ_CIF, "Test.CIF", ""},
        {"CIF_FILE Data/x.CIF", &F::CIF_FILE_NAME, &F::KEYWORD_READ_CIF, "Data/x.CIF", ""},
        {"READ_CIF Data/sub.dir/y", &F::CIF_FILE_NAME, &F::KEYWORD_READ_CIF, "Data/sub.dir/y.CIF", ""},
        {"READ_CIF my.data.cif", &F::CIF_FILE_NAME, &F::KEYWORD_READ_CIF, "my.data.cif", ""},
        {"READ_CIF Absent.cif", &F::CIF_FILE_NAME, &F::KEYWORD_READ_CIF, "", Missing("Absent.cif")},
        {"READ_CIF Data/sub.dir", &F::CIF_FILE_NAME, &F::KEYWORD_READ_CIF, "", Missing("Data/sub.dir")},  // a folder
        {"READ_CEL cell", &F::CEL_FILE_NAME, &F::KEYWORD_READ_CEL, "cell.CEL", ""},
        {"READ_CEL_FILE cell.cel", &F::CEL_FILE_NAME, &F::KEYWORD_READ_CEL, "cell.cel", ""},
        {"READ_POWDERCELL none", &F::CEL_FILE_NAME, &F::KEYWORD_READ_CEL, "", Missing("none.CEL")},
        {"READ_INS job", &F::INS_FILE_NAME, &F::KEYWORD_READ_INS, "job.INS", ""},
        {"INS_FILE job.ins", &F::INS_FILE_NAME, &F::KEYWORD_READ_INS, "job.ins", ""},
        {"READ_INS_FILE job.res", &F::INS_FILE_NAME, &F::KEYWORD_READ_INS, "", Missing("job.res")},
        {"READ_RCF Model.rcf", &F::RCF_FILE_NAME, &F::KEYWORD_READ_RCF, "Model.rcf", ""},
        {"READ_RCF_FILE Model", &F::RCF_FILE_NAME, &F::KEYWORD_READ_RCF, "Model.RCF", ""},
        {"RCF_FILE TEST.DAT", &F::RCF_FILE_NAME, &F::KEYWORD_READ_RCF, "TEST.DAT.RCF", ""},
        {"READ_FACES", &F::FACES_FILE_NAME, &F::KEYWORD_READ_FACES, "absorb.ins", ""},
        {"FACES crystal", &F::FACES_FILE_NAME, &F::KEYWORD_READ_FACES, "crystal.INS", ""},
        {"READ_FACES none.ins", &F::FACES_FILE_NAME, &F::KEYWORD_READ_FACES, "", Missing("none.ins")},
        {"READ_TIDY_OUT", &F::TIDY_OUT_FILE_NAME, &F::KEYWORD_READ_TIDY_OUT, "stidy.out", ""},
        {"READ_TIDY_OUT Other.tidy", &F::TIDY_OUT_FILE_NAME, &F::KEYWORD_READ_TIDY_OUT, "Other.tidy", ""},
        {"READ_TIDY_OUT Other", &F::TIDY_OUT_FILE_NAME, &F::KEYWORD_READ_TIDY_OUT, "", Missing("Other")},
    };
    for (const Case& c : cases) {
        SetUp();
        // An older name is in place beforehand, so a missing file has to blank it actively;
        // leaving it untouched would fail the row.
        Shared_State().KEYWORD_FLAGS.*c.name = "earlier";
        EXPECT_EQ(Read(c.line), c.output) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.*c.name, c.expected) << c.line;
        // Name and flag go together: the flag is up exactly when a name was kept.
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.*c.flag, !c.expected.empty()) << c.line;
    }
}

TEST_F(Structure_Reading, ALongPathIsKeptWhole) {
    // The folder name alone has 65 characters, and with "/Struct.CIF" the path kept has 76. A cut
    // at any point would fail the comparison below.
    const std::string folder = "a_folder_whose_name_is_long_enough_to_pass_the_width_of_one_field";
    std::filesystem::create_directories(folder);
    Calculator_Test::Write_File(folder + "/Struct.cif", "x\n");
    EXPECT_EQ(Read("READ_CIF " + folder + "/Struct"), "");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CIF_FILE_NAME, folder + "/Struct.CIF");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_READ_CIF);
}

TEST_F(Structure_Reading, NamesAreMandatoryWhereTheFileIsNamed) {
    for (const char* form : {"READ_CEL", "READ_CIF", "READ_INS", "READ_RCF"}) {
        SetUp();
        // The PYMOL setting lives outside KEYWORD_FLAGS, so the comparison of the flags would not
        // notice a change to it. It is turned on here because a line without PYMOL would normally
        // turn it off.
        Shared_State().SETTINGS_DATA.create_CIF_PYMOL = true;
        const Keyword_Flags before = Shared_State().KEYWORD_FLAGS;
        EXPECT_EQ(Read(form), Framed("  Warning: Argument(s) is(are) mandatory for " + std::string(form) + " keyword ..."));
        // The line is refused before anything is stored: no name is blanked and no switch is
        // moved.
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == before) << form;
        EXPECT_TRUE(Shared_State().SETTINGS_DATA.create_CIF_PYMOL) << form;
    }
}

TEST_F(Structure_Reading, PymolAndQPeaksOptions) {
    struct Case {
        std::string line;
        bool pymol;    // the setting was on before each line
        bool q_peaks;  // Q_PEAKS was on before each line
        bool flag;
    };
    // The keywords differ in when they act. READ_CIF with a missing file leaves the setting alone,
    // but READ_INS has already set PYMOL and cleared Q_PEAKS by then. They also differ in
    // matching: PYMOLX is accepted by READ_CEL, while PYMOLS and Q_PEAKSX are not by READ_INS.
    const std::vector<Case> cases = {
        {"READ_CIF Test.cif", false, true, true},          // a line without PYMOL turns it off
        {"READ_CIF Test.cif pymol", true, true, true},
        {"READ_CEL cell PYMOLX", true, true, true},        // first five characters
        {"READ_CEL cell.cel", false, true, true},
        {"READ_CIF Absent.cif PYMOL", true, true, false},  // missing file: the setting stays
        {"READ_INS job Q_PEAKS", false, true, true},
        {"READ_INS job Q_PEAKSX PYMOLS", false, false, true},  // exact words only
        {"READ_INS job pymol q_peaks", true, true, true},
        {"READ_INS Absent PYMOL", true, false, false},     // switches set before the file test
        {"READ_RCF Model.rcf PYMOL", true, true, true},    // no option: the setting is kept
    };
    for (const Case& c : cases) {
        SetUp();
        // Both switches start on, so a line that lacks the option shows whether it clears the
        // switch or leaves it.
        Shared_State().SETTINGS_DATA.create_CIF_PYMOL = true;
        Shared_State().KEYWORD_FLAGS.READ_Q_PEAKS = true;
        Read(c.line);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.create_CIF_PYMOL, c.pymol) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.READ_Q_PEAKS, c.q_peaks) << c.line;
        // One test covers the four kinds of file, whichever keyword the row uses. This relies on
        // the SetUp at the top of the loop, since a flag left by an earlier row would hide a
        // missing file.
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_READ_CIF || Shared_State().KEYWORD_FLAGS.KEYWORD_READ_CEL || Shared_State().KEYWORD_FLAGS.KEYWORD_READ_INS ||
                      Shared_State().KEYWORD_FLAGS.KEYWORD_READ_RCF,
                  c.flag)
            << c.line;
    }
    // READ_INS also makes the cell known; a missing file leaves it unknown.
    SetUp();
    // The missing file is tried first, while the cell is still unknown; after a successful
    // READ_INS the check for false could not be made.
    Read("READ_INS Absent");
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
    Read("READ_INS job");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_CELL);
}

TEST_F(Structure_Reading, NreportBrowseOption) {
    struct Case {
        std::string line;
        bool browse;
    };
    // The option must begin with BROWSE, so BROWSER counts and BROWS does not, and it is looked
    // for in the first field only: "PRINT BROWSE" leaves it off.
    const std::vector<Case> cases = {
        {"READ_NREPORT", false},          {"READ_NREPORT BROWSER", true},
        {"READ_NREPORT_HTML browse", true}, {"READ_HTMLREPORT BROWS", false},
        {"READ_NREPORT PRINT BROWSE", false},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_READ_NREPORT = false;
        // Starting from the opposite value forces the line to set or clear the option itself, as
        // there is no SetUp between these rows.
        Shared_State().KEYWORD_FLAGS.NREPORT_BROWSE = !c.browse;
        EXPECT_EQ(Read(c.line), "") << c.line;  // nreport.html is looked for when it is read
        EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_READ_NREPORT) << c.line;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.NREPORT_BROWSE, c.browse) << c.line;
    }
}

}  // namespace
