// The keyword file: each keyword into its field (case, columns, the last line winning), the
// refusals that end the program, and values that cannot be read.
#include "tests/tools/extincto/extincto_test_support.hpp"

#include "tools/extincto/keyword_file.hpp"

namespace {

using namespace Extincto_Test;
using Extincto::Conditions;

class ExtinctoKeywordFile : public Extincto_Folder {
protected:
    // The state outlives a single call, so the error flag is cleared here and a true value
    // afterwards comes from this read. The conditions are not reset: a test that reads several
    // files must do that itself between them.
    void Read(const std::string& text) {
        Write("job.lmk", text);
        Extincto::State().keyword_file = "job.lmk";
        Extincto::State().input_error = false;
        Extincto::Read_Keyword_File();
    }
};

TEST_F(ExtinctoKeywordFile, TheExampleFillsEveryField) {
    // The comma after "DFWH 2" ends the number, and the "\r" after the sixth cell value must not
    // spoil it; Write uses binary mode, so that line end reaches the reader unaltered.
    Read("TITL Zeolite test data\n"
         "FILE zeo.hkl\n"
         "HKL_ 1\n"
         "SYST O\n"
         "CENT N\n"
         "THRE 2.5\n"
         "NSIG 4.0\n"
         "CELL 13.5 13.6 7.5 90 90 90\r\n"  // either line end
         "WAVE 0.71073\n"
         "ANGM 55\n"
         "DFWH 2,\n");
    EXPECT_FALSE(Extincto::State().input_error);
    EXPECT_EQ(Conditions().title, "Zeolite test data");
    EXPECT_EQ(Conditions().hkl_file, "zeo.hkl");
    EXPECT_EQ(Conditions().hkl_kind, 1);
    EXPECT_EQ(Conditions().crystal_system, 'O');
    EXPECT_EQ(Conditions().centred_answer, 'N');
    // An answer of N switches the centring check off; without a CENT line it stays on, as the
    // table in the next test shows.
    EXPECT_FALSE(Conditions().check_centred);
    EXPECT_FLOAT_EQ(Conditions().threshold, 2.5f);
    EXPECT_FLOAT_EQ(Conditions().n_sigma, 4.0f);
    // Arrays are compared exactly, not within a tolerance, so 13.6 has to be read to the very
    // float that the literal 13.6f gives.
    EXPECT_EQ(Conditions().cell_lengths, (std::array<float, 3>{13.5f, 13.6f, 7.5f}));
    EXPECT_EQ(Conditions().cell_angles, (std::array<float, 3>{90.0f, 90.0f, 90.0f}));
    EXPECT_FLOAT_EQ(Conditions().wavelength, 0.71073f);
    EXPECT_FLOAT_EQ(Conditions().max_angle, 55.0f);
    EXPECT_FLOAT_EQ(Conditions().fwhm_distance, 2.0f);
    EXPECT_FALSE(Conditions().powder);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
}

TEST_F(ExtinctoKeywordFile, LinesByTheirKeyword) {
    struct Case {
        const char* text;
        char system;
        char centred;
        bool check_centred;
        const char* hkl_file;
    };
    // M, Y, true and an empty name are the starting values, so a row showing them proves its line
    // changed nothing. "CENT maybe" and a bare "cent" are passed over without an error. Both slash
    // kinds end a folder part, leaving "zeo.hkl". The POWD row must stay last, because the check
    // after the loop depends on it.
    const Case cases[] = {
        {"! no system line keeps M\n", 'M', 'Y', true, ""},
        {"syst t\n", 'T', 'Y', true, ""},               // keyword and letter in any case
        {"SYST   hexagonal\n", 'H', 'Y', true, ""},    // first letter of the value
        {" SYST C\n", 'M', 'Y', true, ""},             // indented: not a keyword
        {"SYST C\nSYST R\n", 'R', 'Y', true, ""},      // the last line wins
        {"CENT no\n", 'M', 'N', false, ""},
        {"CENT maybe\n", 'M', 'Y', true, ""},
        {"cent\n", 'M', 'Y', true, ""},
        {"FILE C:\\data\\zeo.hkl\n", 'M', 'Y', true, "zeo.hkl"},  // looked for here
        {"FILE /data/zeo.hkl\n", 'M', 'Y', true, "zeo.hkl"},
        {"POWD\n", 'M', 'Y', true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this the system or file name set by one row would carry into the next, and rows
        // that expect the starting values would fail.
        Extincto::Set_Starting_Conditions();
        LTMD_Messages::Reset_Headless_Messages();
        Read(c.text);
        EXPECT_FALSE(Extincto::State().input_error);
        EXPECT_EQ(Conditions().crystal_system, c.system);
        EXPECT_EQ(Conditions().centred_answer, c.centred);
        EXPECT_EQ(Conditions().check_centred, c.check_centred);
        EXPECT_EQ(Conditions().hkl_file, c.hkl_file);
    }
    // Conditions are reset before each row, so the flag seen here can only come from the final
    // one.
    EXPECT_TRUE(Conditions().powder);
}

TEST_F(ExtinctoKeywordFile, RefusedFilesEndTheProgram) {
    struct Case {
        const char* text;  // nullptr: no file
        LTMD_Messages::Box_Kind kind;
        const char* message;
    };
    // A file that cannot be opened gives an Error box, a bad system an Alert. The letter is raised
    // to upper case before it is judged, hence "SYST a" is reported as A. Unlike a bare CENT, a
    // bare SYST is refused.
    const Case cases[] = {
        {nullptr, LTMD_Messages::Box_Kind::Error, "Error opening the file: job.lmk"},
        {"SYST\n", LTMD_Messages::Box_Kind::Alert, "Crystallographic system was undefined!"},
        {"SYST X\n", LTMD_Messages::Box_Kind::Alert, "Illegal crystal system: X"},
        {"SYST a\n", LTMD_Messages::Box_Kind::Alert, "Illegal crystal system: A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Extincto::Set_Starting_Conditions();
        LTMD_Messages::Reset_Headless_Messages();
        // On the first pass there is nothing to delete, which std::filesystem::remove reports by
        // returning false, not by throwing. Deleting each time lets the row without a file stand
        // anywhere in the table.
        fs::remove("job.lmk");
        if (c.text) {
            Read(c.text);
        } else {
            // Repeats the steps of Read without writing, since Read would create the file that has
            // to be absent.
            Extincto::State().keyword_file = "job.lmk";
            Extincto::State().input_error = false;
            Extincto::Read_Keyword_File();
        }
        EXPECT_TRUE(Extincto::State().input_error);
        // Must be an ASSERT: the next lines index the first box, which would be out of range if
        // none was recorded.
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, c.kind);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text, c.message);
    }
}

TEST_F(ExtinctoKeywordFile, AValueThatIsNoNumberKeepsTheOldOneAndIsTold) {
    // Six of the eight lines are refused: THRE abc, the five-number CELL, the bare NSIG, HKL_
    // 2.5x, WAVE 1e39 and the last CELL. Each gives one warning, in file order, and the program
    // carries on.
    Read("THRE 2.5\n"
         "THRE abc\n"
         "CELL 5.4 5.4 5.4 90 90\n"
         "NSIG\n"
         "HKL_ 2.5x\n"
         "LAMB 1.54\n"
         "WAVE 1e39\n"   // beyond single precision: would be infinite
         "CELL 5.4 5.4 5.4 90 90 1e39\n");
    EXPECT_FALSE(Extincto::State().input_error);
    EXPECT_FLOAT_EQ(Conditions().threshold, 2.5f);
    // A cell is taken whole or not at all: both CELL lines begin with a good 5.4, yet no length is
    // stored because the sixth number is absent or too large.
    EXPECT_EQ(Conditions().cell_lengths, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Conditions().n_sigma, 3.0f);
    EXPECT_EQ(Conditions().hkl_kind, 0);
    // LAMB fills the same field as WAVE. The later WAVE 1e39 exceeds the largest float, about
    // 3.4e38, so 1.54 stays.
    EXPECT_FLOAT_EQ(Conditions().wavelength, 1.54f);
    const std::vector<std::string> warnings = Boxes(LTMD_Messages::Box_Kind::Warning);
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_EQ(warnings[0], "Unreadable value in the keyword file, line ignored: THRE abc");
    EXPECT_EQ(warnings[1], "Unreadable value in the keyword file, line ignored: CELL 5.4 5.4 5.4 90 90");
    EXPECT_EQ(warnings[4], "Unreadable value in the keyword file, line ignored: WAVE 1e39");
    EXPECT_EQ(warnings[5], "Unreadable value in the keyword file, line ignored: CELL 5.4 5.4 5.4 90 90 1e39");
}

TEST_F(ExtinctoKeywordFile, LongLinesAreCutAt132Characters) {
    // Two limits are at work. The title line has only 105 characters, so its cut to 80 belongs to
    // the title field. In the other line "FILE " takes 5 and the letters 126, leaving room for one
    // more character, the "t" of "tail.hkl".
    Read("TITL " + std::string(100, 'x') + "\nFILE " + std::string(126, 'a') + "tail.hkl\n");
    EXPECT_EQ(Conditions().title, std::string(80, 'x'));
    EXPECT_EQ(Conditions().hkl_file, std::string(126, 'a') + "t");
}

}  // namespace
