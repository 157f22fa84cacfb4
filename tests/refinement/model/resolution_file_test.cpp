/*
 * Tests the reading of instrument resolution files into the global pattern records, for
 * constant-wavelength, tabulated and time-of-flight kinds, and the counting of items on a line.
 * Most tests fill a pattern's type, unit and file name, call Read_Resolution_File, and look at the
 * record, at Job_Error with its message, and at whether the file unit was released. The records,
 * the job error and the single file unit are shared state, so loops over cases run SetUp again
 * before each case. A file can stay open from one pattern to the next, so tests with several
 * patterns describe the later ones before the first reading.
 */
#include "refinement/model/resolution_file.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/model/control_file_harness.hpp"
#include "tests/refinement/model/rcf_head_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using rcf_test::Pattern;

std::string Fixture(const std::string& name) { return std::string(REFINORA_TEST_DATA) + "/irf/" + name; }

// Starts each test from a cleared model with one pattern, one phase and no resolution file open.
// Closing again in TearDown keeps a file that a test leaves held open from reaching the next test.
class ResolutionFile : public ::testing::Test {
protected:
    // The framework runs this once per test, and the case loops call it again by hand. It
    // therefore also puts back the counts that tests raise to 2 or 3, and drops a file held from
    // the case before.
    void SetUp() override {
        rcf_test::Clear_Model();
        Close_Resolution_File(Process_Job);
        Job.NPATT = 1;
        Job.Nph = 1;
    }
    void TearDown() override {
        Close_Resolution_File(Process_Job);
    }
    // Reads pattern p of the given kind from the named file.
    static void Read(int p, int res, int uni, const std::string& file, int job = 0) {
        // Only the four fields that steer the reading are set. Others, such as Zero_i or Npr, keep
        // what the test put there, which lets a test see whether the file changed them. Job is
        // overwritten even when the argument is left out, and is then 0.
        Pattern_Record& r = Pattern(p);
        r.Res = res;
        r.Uni = uni;
        r.Job = job;
        r.Resolution_File_Name = file;
        Read_Resolution_File(Process_Job, p);
    }
};

// A file written in a scratch directory (the current directory while the object lives).
class Scratch_File {
public:
    Scratch_File(const std::string& name, const std::string& text) : dir_("irf_" + name, true) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a test reads it. Binary mode keeps the line ends exactly as written in the
        // test.
        std::ofstream(dir_.path() / "res.irf", std::ios::binary) << text;
    }
    std::string name() const { return (dir_.path() / "res.irf").string(); }

private:
    test_support::Scratch_Directory dir_;
};

TEST_F(ResolutionFile, EachKindOfFileReads) {
    // Each case carries its own check, because each type fills different fields of the record. The
    // job given here is the one held before the reading, which the file may keep or change.
    struct Case {
        const char* file;
        int res, uni, job;
        std::function<void(const Pattern_Record&)> check;
    } cases[] = {
        {"cw_type2.irf", 2, 0, 2,
         [](const Pattern_Record& r) {
             const Instrument_Resolution_Record& s = r.Resolution;
             EXPECT_EQ(s.Title, "Laboratory diffractometer, Cu K-alpha doublet");
             EXPECT_EQ(r.Job, 2);  // "xrays" keeps a job of 2
             EXPECT_FLOAT_EQ(r.Lambda1, 1.54056f);
             EXPECT_FLOAT_EQ(r.Lambda2, 1.54439f);
             EXPECT_FLOAT_EQ(r.Ratio, 0.5f);
             EXPECT_FLOAT_EQ(r.Lambda1_Weight, 1.0f);
             EXPECT_TRUE(r.Resolution_Gave_Wavelength);
             EXPECT_FLOAT_EQ(r.Thmin, 5.0f);
             EXPECT_FLOAT_EQ(r.Step, 0.02f);
             EXPECT_FLOAT_EQ(r.Thmax, 120.0f);
             EXPECT_TRUE(s.Gave_Scan_Range);
             EXPECT_FLOAT_EQ(r.Cthm, 0.7998f);
             EXPECT_TRUE(r.Resolution_Gave_Monochromator);
             EXPECT_EQ(r.Ilo, 0);
             EXPECT_TRUE(s.Gave_Asymmetry);
             EXPECT_EQ(s.List_Count, 1);
             EXPECT_FLOAT_EQ(s.S_L[0], 0.0210f);
             EXPECT_FLOAT_EQ(s.D_L[0], 0.0180f);
             EXPECT_FLOAT_EQ(s.U_inst[0], 0.0042f);
             EXPECT_FLOAT_EQ(s.V_inst[0], -0.0031f);
             EXPECT_FLOAT_EQ(s.Y_inst[0], 0.035f);
             // The second set differs slightly from the first (0.0043 against 0.0042), which shows
             // that it came from its own line and is not a copy.
             EXPECT_FLOAT_EQ(s.U_inst[1], 0.0043f);
             EXPECT_FLOAT_EQ(s.W_inst[1], 0.0026f);
             EXPECT_FLOAT_EQ(s.Y_inst[1], 0.036f);
         }},
        {"cw_pseudo_voigt.irf", -1, 0, 0,
         [](const Pattern_Record& r) {
             const Instrument_Resolution_Record& s = r.Resolution;
             // The case starts with a job of 0, so the 2 has to come from the file.
             EXPECT_EQ(r.Job, 2);
             EXPECT_EQ(r.Ilo, 3);
             EXPECT_TRUE(r.Job_Ilo_Switch);
             EXPECT_FLOAT_EQ(r.Rpolarz, 0.95f);
             EXPECT_TRUE(r.Resolution_Gave_Polarisation);
             EXPECT_FLOAT_EQ(s.X_inst[0], 0.30f);  // Eta0
             EXPECT_FLOAT_EQ(s.Y_inst[0], 0.004f);  // Eta1
             // The file ends after one parameter line: both wavelengths take it.
             EXPECT_EQ(s.U_inst[1], s.U_inst[0]);
             EXPECT_EQ(s.Y_inst[1], s.Y_inst[0]);
         }},
        {"table_type4_energy.irf", 4, 2, 2,
         [](const Pattern_Record& r) {
             const Instrument_Resolution_Record& s = r.Resolution;
             EXPECT_FLOAT_EQ(r.Dtt1_i, 0.0125f);
             EXPECT_FLOAT_EQ(r.Dtt2_i, -0.0000021f);
             EXPECT_FLOAT_EQ(s.Zero_i, 0.0150f);
             // An ASSERT inside a lambda ends only the lambda: with a wrong count the entries
             // below are not compared, and the loop goes on to the next file.
             ASSERT_EQ(s.List_Count, 3);  // the comment line after the count is skipped
             EXPECT_FLOAT_EQ(s.List_Position[2], 60.0f);
             EXPECT_FLOAT_EQ(s.List_Gaussian[2], 0.50f);
             EXPECT_FLOAT_EQ(s.List_Lorentzian[2], 0.25f);
         }},
        {"table_type8.irf", 8, 0, 0,
         [](const Pattern_Record& r) {
             const Instrument_Resolution_Record& s = r.Resolution;
             EXPECT_FLOAT_EQ(r.Lambda1, 0.7293f);
             ASSERT_EQ(s.List_Count, 4);  // entries run on over lines
             EXPECT_FLOAT_EQ(s.List_Position[2], 15.0f);
             EXPECT_FLOAT_EQ(s.D_L[2], 0.010f);
             EXPECT_FLOAT_EQ(s.S_L[3], 0.016f);
             EXPECT_FLOAT_EQ(s.List_Lorentzian[3], 0.005f);
         }},
        {"tof_type5_lists.irf", 5, 1, -1,
         [](const Pattern_Record& r) {
             const Instrument_Resolution_Record& s = r.Resolution;
             EXPECT_EQ(r.Npr, 9);
             EXPECT_FLOAT_EQ(r.Dtt1_i, 7480.0f);
             EXPECT_FLOAT_EQ(r.Dtt2_i, -2.5f);
             EXPECT_FLOAT_EQ(s.Zero_i, 1.2f);  // three values on the D2TOF line
             EXPECT_FLOAT_EQ(r.TwoThetaBank, 145.0f);
             EXPECT_FLOAT_EQ(r.Thmin, 1000.0f);
             EXPECT_FLOAT_EQ(r.Thmax, 19000.0f);
             // The time range is kept in two places, as the pattern's scan limits and in
             // TOF_Range, and both have to agree.
             EXPECT_FLOAT_EQ(s.TOF_Range[0], 1000.0f);
             EXPECT_FLOAT_EQ(s.TOF_Range[1], 19000.0f);
             EXPECT_FLOAT_EQ(s.Sig1_i, 30.0f);
             EXPECT_FLOAT_EQ(s.Gamma1_i, 1.5f);
             EXPECT_FLOAT_EQ(s.Alpha1_i, 0.35f);
             // The list keyword of this file has columns for widths, rise and decay, and shift, so
             // one list sets all three flags. They share one List_Count and one set of d-spacings.
             EXPECT_TRUE(s.Sigma_Gamma_List && s.Alpha_Beta_List && s.Shift_List);
             ASSERT_EQ(s.List_Count, 3);
             EXPECT_FLOAT_EQ(s.List_Gaussian[1], 40.0f);
             EXPECT_FLOAT_EQ(s.List_Beta[2], 0.020f);
             EXPECT_FLOAT_EQ(s.List_Shift[1], 1.5f);
         }},
        {"tof_type6.irf", 6, 1, -1,
         [](const Pattern_Record& r) {
             const Instrument_Resolution_Record& s = r.Resolution;
             EXPECT_EQ(r.Npr, 10);
             EXPECT_FLOAT_EQ(s.Zero_i, -3.2f);
             EXPECT_FLOAT_EQ(r.Dtt1_i, 3100.0f);
             // Exactly zero, not merely small: type 6 does not use a second coefficient here, as
             // TimeOfFlightConversionByType shows with a file that offers -3.0.
             EXPECT_EQ(r.Dtt2_i, 0.0f);
             EXPECT_FLOAT_EQ(s.Zerot_i, 1.5f);
             EXPECT_FLOAT_EQ(r.Dtt1t_i, 3150.0f);
             EXPECT_FLOAT_EQ(r.Dtt2t_i, -0.8f);
             EXPECT_FLOAT_EQ(s.xcross_i, 2.1f);
             EXPECT_FLOAT_EQ(s.wcross_i, 0.05f);
             EXPECT_FLOAT_EQ(s.Alpha0t_i, 0.1f);
             EXPECT_FLOAT_EQ(s.Beta1t_i, 0.01f);
             EXPECT_FLOAT_EQ(r.TwoThetaBank, 30.0f);
             EXPECT_FALSE(s.Sigma_Gamma_List || s.Alpha_Beta_List || s.Shift_List || s.Gave_Scan_Range);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        Read(1, c.res, c.uni, Fixture(c.file), c.job);
        ASSERT_FALSE(Job_Error) << c.file << ": " << Job_Error_Message;
        // With a single pattern in the job there is no next pattern to keep the file for, so the
        // unit has to be free after each reading.
        EXPECT_FALSE(Resolution_File_Held_Open) << c.file;
        EXPECT_FALSE(runtime::Is_Connected(Resolution_File_Unit)) << c.file;
        SCOPED_TRACE(c.file);
        c.check(Pattern(1));
    }
}

// One keyword line before a parameter line, and what it leaves in the pattern.
TEST_F(ResolutionFile, ConstantWavelengthKeywords) {
    // The job before the reading matters because some JOBT words keep a job that already fits:
    // NEUT leaves 3 alone but turns 0 into 1, and TOF leaves -3 alone but turns 0 into -1. XR, in
    // contrast, turns 1 into 0.
    struct Case {
        const char* line;
        int job_before;
        std::function<void(const Pattern_Record&)> check;
    } cases[] = {
        {"JOBT NEUT", 3, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, 3); }},
        {"JOBT neut", 3, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, 3); }},
        {"JOBT neutrons", 0, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, 1); }},
        {"JOBT NEUC", 1, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, 3); }},
        {"JOBT XRC", 0, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, 2); }},
        {"JOBT XR", 1, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, 0); }},
        {"JOBT tof", 0, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, -1); }},
        {"JOBT TOF", -3, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, -3); }},
        {"JOBT tofc", 0, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, -3); }},
        {"JOBT Neut", 2, [](const Pattern_Record& r) { EXPECT_EQ(r.Job, 2); }},  // mixed case is no word
        {"GEOM SYNC 0.95", 0,
         [](const Pattern_Record& r) {
             EXPECT_EQ(r.Ilo, 3);
             EXPECT_FLOAT_EQ(r.Rpolarz, 0.95f);
             EXPECT_TRUE(r.Resolution_Gave_Polarisation);
         }},
        {"GEOM sync", 0,
         [](const Pattern_Record& r) {
             EXPECT_EQ(r.Ilo, 3);
             // The number after the word is optional. Without it the geometry still becomes 3, but
             // the flag stays false, so no polarisation value is claimed.
             EXPECT_FALSE(r.Resolution_Gave_Polarisation);
         }},
        {"GEOM TRMF 12.5", 0,
         [](const Pattern_Record& r) {
             EXPECT_EQ(r.Ilo, 4);
             // TRMF and PSD both store their number in PSD; only Ilo tells the two geometries
             // apart.
             EXPECT_FLOAT_EQ(r.PSD, 12.5f);
         }},
        {"GEOM psd 30", 0,
         [](const Pattern_Record& r) {
             EXPECT_EQ(r.Ilo, 1);
             EXPECT_FLOAT_EQ(r.PSD, 30.0f);
         }},
        {"GEOM DEBY", 2,
         [](const Pattern_Record& r) {
             EXPECT_EQ(r.Ilo, -2);
             EXPECT_TRUE(r.Job_Ilo_Switch);
         }},
        {"GEOM trmb", 0, [](const Pattern_Record& r) { EXPECT_EQ(r.Ilo, 2); }},
        {"PROF 7 0.5 0.1 0.2", 0,
         [](const Pattern_Record& r) {
             EXPECT_EQ(r.Npr, 7);
             // Profile 7 is taken as the number of the profile, but slot 17 (index 16) stays zero:
             // the three values behind it are not copied as they are for profile 5 below.
             EXPECT_EQ(r.Phase[0].Profile_Value[16], 0.0f);
         }},
        {"PROF 5 0.5 0.1 0.2", 0,
         [](const Pattern_Record& r) {
             EXPECT_EQ(r.Npr, 5);
             // Both phases get the values, since the loop below sets Nph to 2. The order in the
             // file is not the order of the slots: 0.5, 0.1 and 0.2 go to indices 16, 14 and 15.
             for (int k = 0; k < 2; ++k) {
                 EXPECT_FLOAT_EQ(r.Phase[std::size_t(k)].Profile_Value[16], 0.5f);  // Shape1
                 EXPECT_FLOAT_EQ(r.Phase[std::size_t(k)].Profile_Value[14], 0.1f);  // X
                 EXPECT_FLOAT_EQ(r.Phase[std::size_t(k)].Profile_Value[15], 0.2f);  // Y
             }
             EXPECT_EQ(r.Phase[2].Profile_Value[16], 0.0f);  // beyond Nph
         }},
        {"RKK 0.8", 0,
         [](const Pattern_Record& r) {
             EXPECT_FLOAT_EQ(r.Rpolarz, 0.8f);
             EXPECT_TRUE(r.Resolution_Gave_Polarisation);
         }},
        {"RKK abc", 0,
         [](const Pattern_Record& r) {
             // A number that cannot be read is passed over without a job error, and neither the
             // value nor the flag is touched.
             EXPECT_EQ(r.Rpolarz, 0.0f);
             EXPECT_FALSE(r.Resolution_Gave_Polarisation);
         }},
        {"WAVE 1.5 1.6", 0,
         [](const Pattern_Record& r) {
             // Two numbers are too few: the WAVE line that sets wavelengths in the control file
             // test has three. The short line is ignored as a whole, so not even the first
             // wavelength is taken.
             EXPECT_EQ(r.Lambda1, 0.0f);
             EXPECT_FALSE(r.Resolution_Gave_Wavelength);
         }},
        {"CTHM 0.8", 1,  // neutrons: no monochromator correction, whatever the file says
         [](const Pattern_Record& r) {
             EXPECT_EQ(r.Cthm, 0.0f);
             // The flag is set although the value was forced to zero, so it tells that the file
             // had the keyword and not that Cthm is in use.
             EXPECT_TRUE(r.Resolution_Gave_Monochromator);
         }},
        {"CTHM 0.8", 0, [](const Pattern_Record& r) { EXPECT_FLOAT_EQ(r.Cthm, 0.8f); }},
        {"ENRG 10 0.01 80", 0,
         [](const Pattern_Record& r) {
             // The third number on the line is the upper limit: 80 becomes Thmax.
             EXPECT_FLOAT_EQ(r.Thmax, 80.0f);
             EXPECT_TRUE(r.Resolution.Gave_Scan_Range);
         }},
        {"TWOTH 9.5", 0, [](const Pattern_Record& r) { EXPECT_FLOAT_EQ(r.TwoThetaBank, 9.5f); }},
        {"S2ENRG 0.1 0.2 0.3", 0,
         [](const Pattern_Record& r) {
             // Here the zero comes last on the line, after the two coefficients; on a ZD2TOF line
             // it comes first.
             EXPECT_FLOAT_EQ(r.Dtt1_i, 0.1f);
             EXPECT_FLOAT_EQ(r.Dtt2_i, 0.2f);
             EXPECT_FLOAT_EQ(r.Resolution.Zero_i, 0.3f);
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        // Two phases let the PROF 5 case tell filled phases from the untouched third slot.
        Job.Nph = 2;
        // The keyword is indented on purpose, so leading blanks have to be accepted. The numbers 1
        // to 12 are all different, so a shifted or swapped parameter would show.
        Scratch_File f("keyword", "title\n   " + std::string(c.line) + "\n1 2 3 4 5 6\n7 8 9 10 11 12\n");
        Read(1, 1, 0, f.name(), c.job_before);
        ASSERT_FALSE(Job_Error) << c.line << ": " << Job_Error_Message;
        SCOPED_TRACE(c.line);
        c.check(Pattern(1));
        // The first number of the first line and the last of the second are checked, which pins
        // both ends of the two sets: U_inst[0] is 1 and Z_inst[1] is 12.
        EXPECT_FLOAT_EQ(Pattern(1).Resolution.U_inst[0], 1.0f);  // reading went on to the parameters
        EXPECT_FLOAT_EQ(Pattern(1).Resolution.Z_inst[1], 12.0f);
    }
}

// Patterns 1 and 2 name the same file, so the second reading goes on where the first stopped.
// Patterns 2 and 3 are described before the first Read because the reader looks at the next
// pattern's type and file name to decide whether to keep the file open.
TEST_F(ResolutionFile, PatternsSharingAFileReadConsecutiveSections) {
    Job.NPATT = 3;
    const std::string shared = Fixture("shared_two_patterns.irf");
    Pattern(2).Res = 1;
    Pattern(2).Resolution_File_Name = shared;
    Pattern(3).Res = 2;
    Pattern(3).Resolution_File_Name = Fixture("cw_type2.irf");
    Read(1, 1, 0, shared);
    ASSERT_FALSE(Job_Error) << Job_Error_Message;
    EXPECT_TRUE(Resolution_File_Held_Open);
    // The comment line after the parameter line was the failed second set.
    EXPECT_FLOAT_EQ(Pattern(1).Resolution.W_inst[1], 0.02f);
    // The polarisation belongs to the section of pattern 2. A flag set here would mean that the
    // reading of pattern 1 had run on into that section.
    EXPECT_FALSE(Pattern(1).Resolution_Gave_Polarisation);

    // Changing the shared title makes a second reading of the title line visible: pattern 2 has to
    // show this text and not the first line of the file.
    Resolution_File_Title = "changed";  // the title is not read again for pattern 2
    Read(2, 1, 0, shared);
    ASSERT_FALSE(Job_Error) << Job_Error_Message;
    // Pattern 3 names another file, so nothing is kept open after pattern 2.
    EXPECT_FALSE(Resolution_File_Held_Open);
    EXPECT_EQ(Pattern(2).Resolution.Title, "changed");
    EXPECT_FLOAT_EQ(Pattern(2).Rpolarz, 0.95f);
    EXPECT_FLOAT_EQ(Pattern(2).Resolution.U_inst[0], 0.03f);
    EXPECT_FLOAT_EQ(Pattern(2).Resolution.U_inst[1], 0.05f);

    Read(3, 2, 0, Fixture("cw_type2.irf"), 2);
    ASSERT_FALSE(Job_Error) << Job_Error_Message;
    EXPECT_EQ(Pattern(3).Resolution.Title, "Laboratory diffractometer, Cu K-alpha doublet");
    // The title of pattern 1 outlasts both the change above and the reading of another file, so
    // each record holds its own text.
    EXPECT_EQ(Pattern(1).Resolution.Title, "One instrument file for two patterns");
}

// A file kept open for the next pattern serves only that pattern: a pattern in between
// without a resolution file, or a new reading, starts the named file from its title.
TEST_F(ResolutionFile, AFileHeldOpenServesOnlyTheNextPattern) {
    const std::string shared = Fixture("shared_two_patterns.irf");
    Job.NPATT = 3;
    Pattern(2).Res = 0;  // not read, though its name is the same
    Pattern(2).Resolution_File_Name = shared;
    Read(1, 1, 0, shared);
    ASSERT_FALSE(Job_Error);
    // The equal name alone is not enough to hold the file: pattern 2 has type 0 and will not be
    // read.
    EXPECT_FALSE(Resolution_File_Held_Open);

    Pattern(2).Res = 1;
    // Pattern 2 now has a type and the same name, so this reading leaves the file held for it. The
    // next call asks for pattern 3 instead, with the unit still occupied.
    Read(1, 1, 0, shared);
    ASSERT_TRUE(Resolution_File_Held_Open);
    Read(3, 2, 0, Fixture("cw_type2.irf"), 2);  // not the pattern the file was kept for
    ASSERT_FALSE(Job_Error) << Job_Error_Message;
    // 0.0042 is the first parameter of cw_type2.irf, which shows that the held file was given up
    // and the named one opened from its start.
    EXPECT_FLOAT_EQ(Pattern(3).Resolution.U_inst[0], 0.0042f);
    EXPECT_FALSE(Resolution_File_Held_Open);
}

TEST_F(ResolutionFile, TimeOfFlightSectionsEndAtEnd) {
    Scratch_File f("tof_end",
                   "two banks\n"
                   "D2TOF 5000.0 -1.0\n"      // two values: Zero_i stays
                   "WAVE 1.0 1.0 0.0\n"       // not a time-of-flight keyword: ignored
                   "SIGMA 1 2 3\n"
                   "END of bank 1\n"
                   "SIGMA 4 5 6\n"
                   "LISTSIGGAM 2\n 1.0 10.0 1.0\n 2.0 x 2.0\n"  // unreadable: nothing, no message
                   "LIST_SHIFT 2\n! d-spacing and shift\n 1.0 0.5 2.0 1.0\n");
    Job.NPATT = 3;
    // All three patterns are described before any is read, so that the file stays open from each
    // to the next.
    for (int p = 1; p <= 3; ++p) {
        Pattern(p).Res = 5;
        Pattern(p).Uni = 1;
        Pattern(p).Resolution_File_Name = f.name();
        // Marker values that tell an untouched field from one that was read: 9.0 stands nowhere in
        // the file, and no SIGMA line holds -1.0.
        Pattern(p).Resolution.Zero_i = 9.0f;
        Pattern(p).Resolution.Sig2_i = -1.0f;
    }
    // The order matters: each call takes up the file where the previous one left it, after an END
    // line for pattern 2 and at the end of the file for pattern 3.
    for (int p = 1; p <= 3; ++p) {
        Read_Resolution_File(Process_Job, p);
        ASSERT_FALSE(Job_Error) << p << ": " << Job_Error_Message;
    }
    EXPECT_FLOAT_EQ(Pattern(1).Dtt1_i, 5000.0f);
    EXPECT_FLOAT_EQ(Pattern(1).Dtt2_i, -1.0f);
    EXPECT_FLOAT_EQ(Pattern(1).Resolution.Zero_i, 9.0f);
    EXPECT_EQ(Pattern(1).Lambda1, 0.0f);
    // The first number after SIGMA goes to Sig2_i. It is 1 here and 4 for pattern 2, so the first
    // section stopped at its END line and did not take the later SIGMA.
    EXPECT_FLOAT_EQ(Pattern(1).Resolution.Sig2_i, 1.0f);
    const Instrument_Resolution_Record& two = Pattern(2).Resolution;
    EXPECT_FLOAT_EQ(two.Sig2_i, 4.0f);
    // The x in the second entry spoils this list, yet reading goes on to the list after it. This
    // differs from the line-per-entry lists, where an unreadable entry stops the program.
    EXPECT_FALSE(two.Sigma_Gamma_List);
    EXPECT_TRUE(two.Shift_List);
    // The count comes from LIST_SHIFT alone. Its two entries stand on one line as pairs of
    // d-spacing and shift, (1.0, 0.5) and (2.0, 1.0), so index 1 holds 2.0 and 1.0.
    ASSERT_EQ(two.List_Count, 2);
    EXPECT_FLOAT_EQ(two.List_Position[1], 2.0f);
    EXPECT_FLOAT_EQ(two.List_Shift[1], 1.0f);
    // The section of pattern 2 ran to the end of the file: pattern 3 finds nothing.
    EXPECT_FLOAT_EQ(Pattern(3).Resolution.Sig2_i, -1.0f);
    EXPECT_FALSE(Resolution_File_Held_Open);
}

// The conversion keywords by time-of-flight type: ZD2TOF and D2TOF act for types 5 and 6 only,
// each in its own way; type 7 keeps what the control file gave.
// A table line is read whole: four entries on one line of 135 columns, the last number
// standing across column 132.
TEST_F(ResolutionFile, TableLinesPastColumn132AreReadWhole) {
    const std::string entries = "       10.0000     0.0812     0.0412    60.0000     0.0900     0.0450"
                                "   110.0000     0.1000     0.0500   160.0000     0.1100     0.0550";
    // Pins the layout the test depends on. The last number, 0.0550, fills columns 130 to 135; cut
    // after column 132 it would read as 0.0, a valid number that raises no error. Only the
    // comparison with 0.055 at the end would show the loss, so the spacing must not be changed
    // lightly.
    ASSERT_EQ(entries.size(), 135u);
    const Scratch_File f("long_line", "Table, four entries on one line\n4\n" + entries + "\n");
    Read(1, 4, 0, f.name());
    ASSERT_FALSE(Job_Error) << Job_Error_Message;
    const Instrument_Resolution_Record& s = Pattern(1).Resolution;
    ASSERT_EQ(s.List_Count, 4);
    EXPECT_FLOAT_EQ(s.List_Position[3], 160.0f);
    EXPECT_FLOAT_EQ(s.List_Gaussian[3], 0.11f);
    EXPECT_FLOAT_EQ(s.List_Lorentzian[3], 0.055f);
}

// The look-up lists of a time-of-flight section share their d-spacings: a second list at the
// same d-spacings adds its columns; one at other d-spacings is refused, not placed at the
// first list's.
TEST_F(ResolutionFile, TimeOfFlightListsKeepTheirOwnDSpacings) {
    {
        const Scratch_File f("same_d", "tof\nLISTSIGGAM 3\n 1 100 10\n 2 200 20\n 3 300 30\n"
                                       "LISTALFBET 3\n 1 0.1 0.01\n 2 0.2 0.02\n 3 0.3 0.03\nEND\n");
        Read(1, 5, 1, f.name());
        ASSERT_FALSE(Job_Error) << Job_Error_Message;
        const Instrument_Resolution_Record& s = Pattern(1).Resolution;
        // Both lists give the d-spacings 1, 2 and 3, so the count stays at 3: the second list adds
        // columns to the same entries and no new entries.
        ASSERT_EQ(s.List_Count, 3);
        EXPECT_TRUE(s.Sigma_Gamma_List);
        EXPECT_TRUE(s.Alpha_Beta_List);
        EXPECT_FLOAT_EQ(s.List_Gaussian[2], 300.0f);
        EXPECT_FLOAT_EQ(s.List_Beta[2], 0.03f);
    }
    // Three ways to disagree: another count with other d-spacings; the same count with one value
    // off (3 against 2); and a longer list whose first two d-spacings do match, so comparing only
    // the common part would not be enough.
    const char* const other[] = {
        "tof\nLISTSIGGAM 3\n 1 100 10\n 2 200 20\n 3 300 30\nLISTALFBET 2\n 1.5 0.15 0.015\n 2.5 0.25 0.025\nEND\n",
        "tof\nLISTSIGGAM 2\n 1 100 10\n 2 200 20\nLIST_SHIFT 2\n 1 0.5\n 3 1.0\nEND\n",
        "tof\nLISTALFBET 2\n 1 0.1 0.01\n 2 0.2 0.02\nLIST_SIG_GAM_ALF_BET 3\n 1 1 1 1 1\n 2 2 2 2 2\n 3 3 3 3 3\nEND\n",
    };
    for (const char* text : other) {
        SCOPED_TRACE(text);
        SetUp();
        const Scratch_File f("other_d", text);
        Read(1, 5, 1, f.name());
        // The refusal is an ordinary job error that the caller can look at, not a stop of the
        // program.
        EXPECT_TRUE(Job_Error);
        EXPECT_NE(Job_Error_Message.find("does not give the d-spacings of the list before it"), std::string::npos)
            << Job_Error_Message;
    }
}

TEST_F(ResolutionFile, TimeOfFlightConversionByType) {
    // Both keywords stand in one section, and the later one wins where they overlap: D2TOF
    // replaces 7000 by 7100. It has only two numbers here, so the zero of 1.5 from ZD2TOF remains.
    Scratch_File f("tof_types", "bank\nZD2TOF 1.5 7000.0 -2.0\nD2TOF 7100.0 -3.0\nEND\n");
    struct Case {
        int res;
        float zero, dtt1, dtt2;
        int npr;
    } cases[] = {{5, 1.5f, 7100.0f, -3.0f, 9}, {6, 1.5f, 7100.0f, 0.0f, 10}, {7, 9.0f, 8.0f, 7.0f, 9}};
    for (const Case& c : cases) {
        SetUp();
        // The presets 9, 8 and 7 differ from every number in the file. Type 7 has to give all
        // three back, while types 5 and 6 have to replace them.
        Pattern(1).Resolution.Zero_i = 9.0f;
        Pattern(1).Dtt1_i = 8.0f;
        Pattern(1).Dtt2_i = 7.0f;
        Pattern(1).Npr = 9;
        Read(1, c.res, 1, f.name(), -1);
        ASSERT_FALSE(Job_Error) << c.res << ": " << Job_Error_Message;
        SCOPED_TRACE(c.res);
        EXPECT_FLOAT_EQ(Pattern(1).Resolution.Zero_i, c.zero);
        EXPECT_FLOAT_EQ(Pattern(1).Dtt1_i, c.dtt1);
        EXPECT_FLOAT_EQ(Pattern(1).Dtt2_i, c.dtt2);
        // Npr starts at 9, so the 10 expected for type 6 is a change made by the reading, and type
        // 7 leaves the 9 as it was.
        EXPECT_EQ(Pattern(1).Npr, c.npr);
    }
}

// With the control file's debug listing open, the line-per-entry lists are copied to it.
TEST_F(ResolutionFile, LineListsGoToTheDebugListing) {
    // The report file takes unit 112 before the reader is told to write there; a unit of 0
    // switches the copy off again.
    test_support::Report_File debug(112, "irf_debug_listing");
    RCF_Reader::Debug_Listing_Unit = 112;
    Read(1, 5, 1, Fixture("tof_type5_lists.irf"), -1);
    // Switched off before the first assertion, because a failing ASSERT leaves the test at once
    // and the setting is global: later tests would go on writing to this unit.
    RCF_Reader::Debug_Listing_Unit = 0;
    ASSERT_FALSE(Job_Error) << Job_Error_Message;
    // The keyword line comes first, then the entries numbered from 1. The number of decimals is
    // fixed by column and not by the text of the file: one for d-spacing, two for alpha and three
    // for beta, for example.
    EXPECT_EQ(debug.Output(),
              "LIST_SIG_GAM_ALF_BET_SHIFT 3\n"
              "       1   0.5   10.0  1.0  0.30  0.040  0.0\n"
              "       2   1.0   40.0  2.0  0.20  0.030  1.5\n"
              "       3   2.0  160.0  4.0  0.10  0.020  3.0\n");
}

// A broken list of this kind ends in a Refinement_Stop exception and not in a job error, with one
// message that goes both to the screen and to the listing on unit 7.
TEST_F(ResolutionFile, AnUnreadableLineListStopsTheProgram) {
    struct Case {
        const char* keyword;
        const char* message;
    } cases[] = {
        {"LIST_SIG_GAM_ALF_BET 2",
         " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha & beta"},
        {"LIST_SIG_GAM_ALF_BET_SHIFT 2",
         " => Error reading the LOOKUP table with items: d-spacing, sigma^2, gamma, alpha, beta & Shift"},
    };
    for (const Case& c : cases) {
        SetUp();
        // The first entry has six numbers, enough for either keyword; the second has three, too
        // few for both. The failure thus comes after one good entry, and the three numbers are not
        // completed from the next line.
        Scratch_File f("tof_list", "bank\n" + std::string(c.keyword) + "\n0.5 1 2 3 4 5\n1.0 1 2\nEND\n");
        // Screen and listing are both captured before the call, since the message is written
        // before the exception leaves it.
        Screen_Message_Capture screen;
        test_support::Report_File listing(7, "irf_list_listing");
        EXPECT_THROW(Read(1, 5, 1, f.name(), -1), Refinement_Model::Refinement_Stop) << c.keyword;
        EXPECT_EQ(listing.Output(), std::string(c.message) + "\n");
        ASSERT_EQ(screen.Lines().size(), 1u);
        EXPECT_EQ(screen.Lines()[0], c.message);
        // The good first entry does not count: the flag stays false, so no half-filled list is
        // taken for a usable one.
        EXPECT_FALSE(Pattern(1).Resolution.Sigma_Gamma_List);
        // Leaving by an exception has to release the unit as well.
        EXPECT_FALSE(runtime::Is_Connected(Resolution_File_Unit));
    }
}

// Broken files: each gives the job error with a line that names the fault, closes the file
// and leaves the lists unset.
// Tables written from the high angle down are read in increasing order, each entry with its
// own widths (and asymmetry for type 8).
TEST_F(ResolutionFile, TablesInDecreasingOrderAreSorted) {
    // The second case is in no order at all: merely reversing its positions 60, 10, 160, 110 would
    // give 110, 160, 10, 60, so only a real sort passes. The type 8 case adds two asymmetry
    // columns that must move along with their entry.
    struct Case {
        int res;
        const char* text;
    } cases[] = {
        {4, "title\n4\n 160 0.18 0.09\n 110 0.13 0.065\n 60 0.09 0.045\n 10 0.06 0.03\n"},
        {4, "title\n4\n 60 0.09 0.045\n 10 0.06 0.03\n 160 0.18 0.09\n 110 0.13 0.065\n"},
        {8, "title\n4\n 160 0.18 0.09 0.4 0.8\n 110 0.13 0.065 0.3 0.7\n 60 0.09 0.045 0.2 0.6\n"
            " 10 0.06 0.03 0.1 0.5\n"},
    };
    // Expected columns after sorting. In the type 8 text the entry at 160 ends in 0.4 and 0.8, so
    // these belong at index 3 of S_L and D_L, beside the widths 0.18 and 0.09.
    const float position[] = {10, 60, 110, 160}, gauss[] = {0.06f, 0.09f, 0.13f, 0.18f},
                lorentz[] = {0.03f, 0.045f, 0.065f, 0.09f}, sl[] = {0.1f, 0.2f, 0.3f, 0.4f}, dl[] = {0.5f, 0.6f, 0.7f, 0.8f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        const Scratch_File f("order", c.text);
        Read(1, c.res, 0, f.name());
        ASSERT_FALSE(Job_Error) << Job_Error_Message;
        const Instrument_Resolution_Record& s = Pattern(1).Resolution;
        ASSERT_EQ(s.List_Count, 4);
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(s.List_Position[j], position[j]) << j;
            EXPECT_FLOAT_EQ(s.List_Gaussian[j], gauss[j]) << j;
            EXPECT_FLOAT_EQ(s.List_Lorentzian[j], lorentz[j]) << j;
            // Only type 8 entries have the S_L and D_L columns; a type 4 entry ends after the
            // Lorentzian width.
            if (c.res == 8) {
                EXPECT_FLOAT_EQ(s.S_L[j], sl[j]) << j;
                EXPECT_FLOAT_EQ(s.D_L[j], dl[j]) << j;
            }
        }
    }
}

TEST_F(ResolutionFile, MalformedFilesAreRefused) {
    struct Case {
        const char* what;
        const char* text;  // nullptr: no file
        int res, uni;
        const char* message;
    } cases[] = {
        {"missing", nullptr, 1, 0, "Error opening Instrumental Resolution File: "},
        {"empty", "", 1, 0, " is empty"},
        {"empty table", "title\n", 4, 0, " ends before the resolution table of pattern#1"},
        {"truncated table", "title\n3\n20 0.1 0.05\n40 0.3\n", 4, 0, " ends inside the resolution table of pattern#1"},
        {"oversized table", "title\n401\n", 4, 0, "Number of entries (401) of the resolution table of pattern#1 outside 1 to 400 at line 2"},
        {"table of no entries", "title\n0\n", 8, 0, "Number of entries (0) of the resolution table"},
        {"junk count", "title\nabc\n", 4, 0, "Error reading the number of entries of the resolution table of pattern#1 at line 2"},
        {"junk entry", "title\n2\n20 0.1 0.05\n40 x 0.1\n", 4, 0, "Error reading the resolution table of pattern#1 at line 4"},
        {"S2ENRG in a type 8 table", "title\nS2ENRG 1 2 3\n1\n1 2 3 4 5\n", 8, 0, "Error reading the number of entries"},
        {"junk parameters", "title\nU V W X Y Z\n", 1, 0, "Error reading the six resolution parameters of pattern#1 at line 2"},
        // numbers a real cannot hold, and NaN, are no values of the file
        {"parameter beyond single precision", "title\n0.1 1e39 0.05 0 0 0\n", 1, 0,
         "Error reading the six resolution parameters of pattern#1 at line 2"},
        {"NaN parameter", "title\nnan 0 0 0 0 0\n", 1, 0, "Error reading the six resolution parameters"},
        {"infinite table entry", "title\n2\n20 0.1 0.05\n40 1e40 0.1\n", 4, 0,
         "Error reading the resolution table of pattern#1 at line 4"},
        {"NaN table entry", "title\n2\n20 0.1 0.05\n40 NaN 0.1\n", 4, 0, "Error reading the resolution table"},
        {"five parameters", "title\n! U V W X Y\n1 2 3 4 5\n", 3, 0, "six resolution parameters of pattern#1 at line 3"},
        {"time-of-flight keyword as parameters", "title\nSIGMA 1 2 3\n", 1, 0, "six resolution parameters"},
        {"no parameters", "title\nWAVE 1.5 1.5 0\n! nothing more\n", 1, 0, " ends before the resolution parameters of pattern#1"},
        {"oversized list", "title\nLISTSIGGAM 500\n", 5, 1, "Number of entries (500) of the look-up list of pattern#1 outside 1 to 400"},
        {"oversized line list", "title\nLIST_SIG_GAM_ALF_BET 401\n", 5, 1, "Number of entries (401) of the look-up list"},
    };
    for (const Case& c : cases) {
        SetUp();
        std::string name = "nothere.irf";
        std::unique_ptr<Scratch_File> f;
        // A null text writes no file, and the name then points to nothing; the empty text is not
        // null and does write a file, of no length. The pointer is declared outside the branch so
        // that the scratch directory lasts until after the reading.
        if (c.text) {
            f = std::make_unique<Scratch_File>("bad", c.text);
            name = f->name();
        }
        Read(1, c.res, c.uni, name);
        EXPECT_TRUE(Job_Error) << c.what;
        EXPECT_NE(Job_Error_Message.find(c.message), std::string::npos) << c.what << ": " << Job_Error_Message;
        // Holds also where good entries came before the fault, as in the truncated table, whose
        // first entry is complete: the count is not left at the number read so far.
        EXPECT_EQ(Pattern(1).Resolution.List_Count, 0) << c.what;
        EXPECT_FALSE(Resolution_File_Held_Open) << c.what;
        EXPECT_FALSE(runtime::Is_Connected(Resolution_File_Unit)) << c.what;
    }
    SetUp();
    // Pattern 81 is one beyond the limit. The reader is called directly because the helper Read
    // would first write to the record of that pattern.
    Read_Resolution_File(Process_Job, 81);
    EXPECT_TRUE(Job_Error);
    EXPECT_EQ(Job_Error_Message, "The external instrumental function can be given only for  80 patterns!");
}

// The control-file reader reads the file of every pattern that has one and stops at the
// first that fails, leaving the job error to its caller.
TEST_F(ResolutionFile, TheControlFileReaderStopsAtAFailedFile) {
    // The table declares three entries and has one, so the file of pattern 2 fails after that of
    // pattern 1 has been read in full.
    Scratch_File bad("reader", "title\n3\n20 0.1 0.05\n");
    Job.NPATT = 3;
    Pattern(1).Res = 2;
    Pattern(1).Job = 2;
    Pattern(1).Resolution_File_Name = Fixture("cw_type2.irf");
    Pattern(2).Res = 4;
    Pattern(2).Resolution_File_Name = bad.name();
    Pattern(3).Res = 1;
    Pattern(3).Resolution_File_Name = Fixture("shared_two_patterns.irf");
    EXPECT_FALSE(RCF_Reader::Check_Pattern_Limits(Process_Job));
    EXPECT_TRUE(Job_Error);
    EXPECT_NE(Job_Error_Message.find("ends inside the resolution table of pattern#2"), std::string::npos)
        << Job_Error_Message;
    // What was read before the failure stays in the model; it is not rolled back.
    EXPECT_FLOAT_EQ(Pattern(1).Resolution.U_inst[0], 0.0042f);
    // The empty title shows that pattern 3 was not reached, although its file can be read.
    EXPECT_EQ(Pattern(3).Resolution.Title, "");
}

// The one-phase X-ray control file with a resolution file of type 2: the file's wavelengths
// and monochromator win over the instrument line, and the reading goes on to its end.
TEST_F(ResolutionFile, AControlFileReadsThroughItsResolutionFile) {
    namespace fs = std::filesystem;
    std::istringstream in(test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.rcf"));
    std::string text;
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        ++n;
        if (n == 5) {
            l[47] = '2';  // Res
            ASSERT_EQ(l.substr(44, 4), "   2");
            l += "\n! resolution file\nlab.irf";
        }
        // getline strips the line end, so it is put back for every line, the inserted ones
        // included.
        text += l + "\n";
    }
    // The resolution file is handed over together with the control text, under the same name that
    // the inserted line gives.
    const rcf_harness::Reading reading = rcf_harness::Read_Control_Text(
        rcf_harness::Fixture("xray_one_phase.rcf"), text,
        {{"lab.irf", "Laboratory instrument\nWAVE 1.6 1.7 0.4\nCTHM 0.9\n"
                     "0.004 -0.003 0.0025 0.0 0.035 0.0\n"}});
    ASSERT_EQ(reading.code, 0) << reading.Message_Text();
    ASSERT_FALSE(Job_Error) << Job_Error_Message;
    const Pattern_Record& r = Pattern(1);
    EXPECT_EQ(r.Res, 2);
    EXPECT_FLOAT_EQ(r.Lambda1, 1.6f);
    EXPECT_FLOAT_EQ(r.Lambda2, 1.7f);
    EXPECT_FLOAT_EQ(r.Ratio, 0.4f);
    EXPECT_FLOAT_EQ(r.Cthm, 0.9f);
    // The file has one parameter line, so index 1 takes the same set as index 0: W is its third
    // number, 0.0025.
    EXPECT_FLOAT_EQ(r.Resolution.W_inst[1], 0.0025f);
    EXPECT_EQ(r.Resolution.Title, "Laboratory instrument");
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Phase[0].Nat, 3) << "the phase block was read";
}

// These cases need no model, so they run without the fixture. Runs of blanks count as one gap, and
// an empty place between two separators is no item: "a,,b" gives 2.
TEST(CountLineItems, BlanksAndSeparators) {
    struct Case {
        const char* text;
        std::optional<char> separator;
        // With 0 the whole text is counted as if a blank followed it. Another value cuts the text
        // at that length: "a b c" cut to 3 leaves "a b", which is 2 items.
        std::size_t declared;
        int items;
    } cases[] = {
        {"", std::nullopt, 0, 0},
        {"        ", std::nullopt, 0, 0},
        {"7480.0", std::nullopt, 0, 1},
        {"x", std::nullopt, 0, 1},
        {"   7480.0     -2.5      1.2", std::nullopt, 0, 3},
        {"   7480.0     -2.5      1.2   ", std::nullopt, 0, 3},
        {"1.0,2.0,3.0", std::nullopt, 0, 1},  // commas separate only when asked
        {"1.0,2.0,3.0", ',', 0, 3},
        {"a,,b", ',', 0, 2},
        {"a,", ',', 0, 2},  // as if a blank followed
        {"a,", ',', 2, 1},  // at its declared length the last place is not examined
        {"a b c", std::nullopt, 3, 2},  // only what fits the declared length
    };
    for (const Case& c : cases)
        EXPECT_EQ(Count_Line_Items(c.text, c.separator, c.declared), c.items) << '"' << c.text << '"';
}

}  // namespace
