// Pattern blocks of the control file: time-of-flight, energy and constant-wavelength
// patterns with their background forms, scattering factors and instrument lines, and the
// single-crystal and Laue information, against lines gfortran wrote with the same formats
// (data/rcf_writer/pattern_lines.f90).
#include "refinement/output/rcf_pattern_blocks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Output::RCF_Lines;

// Unit number shared by the report file that is opened on it and the RCF_Lines writer that prints
// to it, so both must use this one constant.
constexpr int Unit = 41;

// The reference lines are used by position as x[0] to x[21], so a line added or removed in the
// middle of the text file shifts the meaning of each index after it.
std::vector<std::string> Expected() {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "rcf_writer" / "pattern_lines.txt");
}

// The tests work on the global model, so each setup starts here to drop what an earlier one left.
// Every pattern record goes back to its defaults, but of Job just the fields below are set, and
// Laue_File_Names is not touched, which is why the Laue cases clear it themselves. NCY 5 and Eps
// 0.1 give the expected "  5  0.10  1.00 ..." line, and the 7 gives the refined-parameter count.
void Reset_Model(int npatt, int cry) {
    for (Pattern_Record& r : Per_Pattern_Block) r = Pattern_Record{};
    Job.NPATT = npatt;
    Job.Cry = cry;
    Job.NCY = 5;
    Job.Eps = 0.1f;
    Job.R_at = Job.R_an = Job.R_pr = Job.R_gl = 1.0f;
    Job.N_Refined_Parameters = 7;
}

// Pattern numbers count from 1 as in the written headers, so P(2) is element 1, and i must be at
// least 1. The result refers to the global record itself, so changes made by the writer are
// visible through it afterwards.
Pattern_Record& P(int i) { return Per_Pattern_Block[std::size_t(i - 1)]; }
// k is the one-based parameter number: Set(r, 9, v) fills Pattern_Value[8] and Pattern_Code[8].
// Leaving out the code stores 0 and so also clears a code set earlier.
void Set(Pattern_Record& r, int k, float value, float code = 0.0f) {
    r.Pattern_Value[std::size_t(k - 1)] = value;
    r.Pattern_Code[std::size_t(k - 1)] = code;
}

// Runs one writer function on the current global model and returns its output as lines. The
// function is a parameter so that the Laue block can be written alone through the same path; by
// default all pattern blocks are written. The model has to be filled before the call, and the call
// may change it.
std::vector<std::string> Write_Blocks(bool classic, void (*blocks)(Refinement_Model::Refinement_Job&, RCF_Lines&, bool) = Refinement_Output::Write_RCF_Pattern_Blocks) {
    // The file has to be open on the unit before the writer prints its first line, and it stays in
    // scope until its output has been read back.
    test_support::Report_File file(Unit, "rcf_pattern_blocks");
    EXPECT_TRUE(file.opened());
    RCF_Lines out{Unit, true};
    blocks(Process_Job, out, classic);
    EXPECT_TRUE(out.ok);
    return test_support::Split_Lines(file.Output());
}

// Checks that the expected lines occur in this order, with any other lines allowed in between.
// Each call searches from the top of the output again, so the order between two calls is not
// checked. A missing line ends this helper at once, but the calling test goes on.
void Expect_In_Order(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const auto& e : expected) {
        auto it = std::find(lines.begin() + std::ptrdiff_t(at), lines.end(), e);
        ASSERT_NE(it, lines.end()) << "missing line after line " << at << ": [" << e << "]";
        // The next search starts behind the line just found, so an expected line listed twice
        // needs two written lines; one cannot match both.
        at = std::size_t(it - lines.begin()) + 1;
    }
}

// Counts whole lines that are exactly equal, blanks included. It covers what the ordered check
// cannot see: lines that must be absent, and lines written too often.
long Count(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// Five patterns: time of flight (Res 5, Npr 10, Nba -6), constant wavelength with coded
// background points, scattering factors and MORE 3, constant wavelength with the Fourier
// window and a table factor of Job 1, energy with polynomial background and a table factor
// of Job 0, and an integrated-intensity pattern that gets none of the powder lines.
TEST(Rcf_Pattern_Blocks, PowderPatterns) {
    const auto x = Expected();
    // Has to stop the test, since the checks below index the reference lines up to x[21].
    ASSERT_EQ(x.size(), 22u);
    Reset_Model(5, 0);
    Pattern_Record& tof = P(1);
    tof.Uni = 1;
    tof.Res = 5;
    tof.Npr = 10;
    tof.Bkpos = 5000.0f;
    tof.Wdt = 4.0f;
    tof.Vary_Flag = true;
    // The trailing blanks must not reach the output: the line expected below is "VARY zero".
    tof.Vary_Line = "VARY zero   ";
    Set(tof, 1, -7.5f, 11.0f);
    Set(tof, 2, 6350.2f, 21.0f);
    Set(tof, 3, -2.25f);
    Set(tof, 9, 0.9f);  // 2 sin(theta) as the cycles hold it
    // During writing, 145 replaces the 0.9 held in parameter 9. The last check of the test reads
    // it back through tof, which refers to the global record.
    tof.TwoThetaBank = 145.0f;
    tof.Resolution.Zero_i = 1.5f;
    tof.Dtt1_i = 6000.0f;
    tof.Dtt2_i = -1.0f;
    const float npr10[5] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, npr10_codes[5] = {31.0f, 0, 0, 41.0f, 0};
    // The five values go to parameters 4 to 8, with codes 31 on the first and 41 on the fourth, so
    // that a value paired with the wrong code shows up in x[3] or x[4].
    for (int k = 0; k < 5; ++k) Set(tof, 4 + k, npr10[k], npr10_codes[k]);
    tof.Nba = -6;
    for (int j = 1; j <= 6; ++j) {
        tof.Background_Position[std::size_t(j - 1)] = 10.0f * float(j);
        // Background values start at parameter 14: point j = 1 goes to 14 and point 6 to 19, while
        // the positions are kept apart in Background_Position.
        Set(tof, 13 + j, 100.5f, 51.0f);
    }
    tof.Nex = 1;
    tof.LowT[0] = 0.0f;
    tof.HighT[0] = 5.5f;

    Pattern_Record& cw = P(2);
    cw.Job = 1;
    // Same six positions, values and codes as in pattern 1, but with Nba 6 instead of -6.
    // Different reference lines, x[5] and x[6], are expected for the two patterns.
    cw.Nba = 6;
    for (int j = 1; j <= 6; ++j) {
        cw.Background_Position[std::size_t(j - 1)] = 10.0f * float(j);
        Set(cw, 13 + j, 100.5f, 51.0f);
    }
    // A positive Nsc announces sets with coefficients, here two; the negative values used further
    // down announce tabulated sets.
    cw.Nsc = 2;
    cw.Scattering_Factor[0].Name = "Fe3+";
    cw.Scattering_Factor[0].Dfp = -1.2f;
    cw.Scattering_Factor[0].Dfpp = 3.4f;
    cw.Scattering_Factor[0].Kind = 1;
    // Nine different values, 0.5 to 4.5 in steps of 0.5, so that a swapped or dropped coefficient
    // changes the line.
    for (int k = 0; k < 9; ++k) cw.Scattering_Factor[0].Coefficients[std::size_t(k)] = 0.5f * float(k + 1);
    cw.Scattering_Factor[1].Name = "o";
    cw.Scattering_Factor[1].Kind = 0;  // Job 1: no coefficient line
    Set(cw, 1, 0.0123f, 11.0f);
    Set(cw, 3, -0.0012f, 21.0f);
    Set(cw, 9, 1.5406f);
    // With MORE 3, parameters 10 to 12 are expected under the microabsorption heading of this
    // pattern.
    cw.MORE = 3;
    Set(cw, 10, 0.9f);
    Set(cw, 11, 0.1f, 31.0f);
    Set(cw, 12, 0.2f);
    cw.N_Background_Profiles = 2;
    Set(cw, 291, 1.25f, 61.0f);
    Set(cw, 292, 0.5f);
    // The blanks behind this name are cut before the names are joined: the expected line has just
    // two blanks after each name.
    cw.Background_Profile_Codes[0] = "prof_a   ";
    cw.Background_Profile_Codes[1] = "prof_b";

    Pattern_Record& window = P(3);
    window.Job = 1;
    window.Nba = -2;
    window.Background_Filter_Window = 300.0f;
    window.Nsc = -1;
    window.Scattering_Factor[0].Name = "h";
    window.Scattering_Factor[0].N_Points = 1;
    window.Scattering_Factor[0].Point_X[0] = 0.1f;
    window.Scattering_Factor[0].Point_Y[0] = 25.3f;

    Pattern_Record& energy = P(4);
    energy.Uni = 2;
    energy.Nba = 0;
    const float back[6] = {100.0f, -2.5f, 0.125f, 0, 0, 7.0f}, back_codes[6] = {71.0f, 81.0f, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k) Set(energy, 14 + k, back[k], back_codes[k]);
    Set(energy, 1, 0.01f);
    Set(energy, 2, 1.2f, 11.0f);
    // without a resolution file the reader holds the file's bank angle as Detector_2Theta
    energy.Detector_2Theta = 90.0f;
    energy.Nsc = -1;
    // The same set as in pattern 3, where Job is 1. Here Job keeps its default, and the table with
    // its end line is expected for this pattern alone, so the pair shows that Job decides.
    energy.Scattering_Factor[0] = window.Scattering_Factor[0];

    P(5).Int = true;
    P(5).Nba = 0;

    const auto lines = Write_Blocks(false);
    // instrument information of the first loop, then the cycle block
    Expect_In_Order(lines, {"!  Bkpos        Wdt    Iabscor for Pattern#  1", x[0], "!", "VARY zero",
                            "! Lambda1  Lambda2    Ratio    Bkpos    Wdt    Cthm     muR   AsyLim   Rpolarz  2nd-muR -> Patt# 2",
                            "!  Bkpos        Wdt    Iabscor for Pattern#  4", "!NCY  Eps  R_at  R_an  R_pr  R_gl",
                            "  5  0.10  1.00  1.00  1.00  1.00",
                            "!    TOF-min      <Step>       TOF-max  -> Patt#: 1",
                            "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 2",
                            "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 3",
                            "!      Emin      <Step>       Emax    -> Patt#: 4", "!"});
    EXPECT_EQ(Count(lines, "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 5"), 0);
    // background points and excluded regions
    Expect_In_Order(lines, {"!2Theta/TOF/E(Kev)   Background  for Pattern#  1", x[5], "! ",
                            "! Excluded regions (LowT  HighT) for Pattern#  1", x[7], "! ",
                            "!2Theta/TOF/E(Kev)   Background  for Pattern#  2", x[6]});
    // Equal points were given to patterns 1 and 2, so finding this line once shows that the form
    // of pattern 1 was not used for pattern 2 as well.
    EXPECT_EQ(Count(lines, x[5]), 1);
    // scattering factors: kind 0 of a Job 1 pattern has no coefficients and no terminator
    Expect_In_Order(lines, {"! Additional scattering factors for Pattern#  2", x[8], x[9],
                            "o       0.00000    0.00000   0", "! Additional scattering factors for Pattern#  3",
                            // A neutron set of kind 0 has no table: the reader reads none.
                            "h       0.00000    0.00000   0", "! Additional scattering factors for Pattern#  4",
                            "h       0.00000    0.00000   0", x[10], "  -100.0", "!",
                            "       7    !Number of refined parameters"});
    // Patterns 3 and 4 share one tabulated set. A single end mark proves that pattern 3 wrote no
    // table, which the ordered check would have skipped over.
    EXPECT_EQ(Count(lines, "  -100.0"), 1);
    EXPECT_EQ(Count(lines, x[9]), 1);
    EXPECT_EQ(Count(lines, x[10]), 1);
    // instrument blocks
    Expect_In_Order(lines, {"!    Zero_i+SHF    Dtt1_i+SHF    Dtt2_i+SHF    TwoThetaBank (Only shifts are refined)", x[2],
                            "!    Zero    Code      Dtt1    Code      Dtt2    Code   2ThetaBank  -> Patt# 1", x[1],
                            "!   Zerot/Code    Dtt1t/Code    Dtt2t/Code    x-cross/Code   Width/Code", x[3], x[4],
                            "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 2", x[11],
                            "! Microabsorption coefficients for Pattern#  2", x[12],
                            "! Number and coefficients of profiles contributing to background of Pattern#  2", x[13],
                            x[14], "! Codes of files containing additional background profiles", "    prof_a  prof_b  ",
                            x[15],
                            "!    Zero    Code      StE1    Code      StE2    Code    2ThetaBank  -> Patt# 4", x[21],
                            "!   Background coefficients/codes  for Pattern#  4  (Polynomial of 6th degree)", x[16],
                            x[17]});
    EXPECT_EQ(Count(lines, "!  Zero    Code    SyCos    Code   SySin    Code  Lambda     Code MORE ->Patt# 5"), 0);
    // the bank angle went into parameter 9 for the writing
    EXPECT_FLOAT_EQ(tof.Pattern_Value[8], 145.0f);
}

// Background forms by Nba: which groups of six are written.
TEST(Rcf_Pattern_Blocks, BackgroundCoefficientGroups) {
    const struct {
        int nba;
        std::vector<int> groups;  // first coefficient of each group written
        const char* head;
    } cases[] = {
        {-1, {1, 13, 19}, "  (Debye-like + Polynomial of 6th degree)"},
        {-3, {1, 7}, "  (Polynomial of 9th degree + terms 1/T, 1/T^2, and 1/T^3)"},
        {-4, {1, 7, 13}, "  (Fourier cosine series, up to 18 coefficients)"},
        {-5, {1, 7, 13, 19}, "  (Chebychev polynomials, up to 24 coefficients)"},
    };
    for (const auto& c : cases) {
        Reset_Model(1, 0);
        P(1).Nba = c.nba;
        // Coefficient k gets the value k, so each group of six has a line of its own: the group
        // starting at 7 prints 7.000 to 12.000. The codes are all zero, so each written group is
        // followed by the same code line.
        for (int k = 1; k <= 24; ++k) Set(P(1), 13 + k, float(k), 0.0f);
        const auto lines = Write_Blocks(false);
        std::vector<std::string> expected{std::string("!   Background coefficients/codes  for Pattern#  1") + c.head};
        int written = 0;
        for (int first = 1; first <= 19; first += 6) {
            char values[80];
            // Six fields of width 12 make 72 characters, which fit the buffer together with the
            // end mark.
            std::snprintf(values, sizeof values, "%12.3f%12.3f%12.3f%12.3f%12.3f%12.3f", double(first),
                          double(first + 1), double(first + 2), double(first + 3), double(first + 4), double(first + 5));
            // For Nba -1 the groups starting at 1, 13 and 19 are wanted, and the line for 7 must
            // not appear at all.
            const bool wanted = std::find(c.groups.begin(), c.groups.end(), first) != c.groups.end();
            if (wanted) {
                expected.push_back(values);
                ++written;
            } else {
                EXPECT_EQ(Count(lines, values), 0) << c.nba << " group " << first;
            }
        }
        Expect_In_Order(lines, expected);
        // The code lines have two decimals and the value lines three, so they cannot be confused.
        // Their number must equal that of the wanted groups: 3 for Nba -1, 2 for -3, 3 for -4 and
        // 4 for -5.
        EXPECT_EQ(Count(lines, "        0.00        0.00        0.00        0.00        0.00        0.00"), written)
            << c.nba;
    }
}

// Cry 1: no wavelength, points, regions or instrument lines; the cycle block, scattering
// factors and the number of refined parameters are still there. Classic layout with Uni 10:
// the NCY line without ranges.
TEST(Rcf_Pattern_Blocks, SingleCrystalRunAndClassicLaueCycleLine) {
    Reset_Model(1, 1);
    // Background points and an excluded region are asked for on purpose; the exact comparison
    // below fails if the single-crystal run writes either of them.
    P(1).Nba = 6;
    P(1).Nex = 1;
    P(1).Nsc = 1;
    P(1).Scattering_Factor[0].Name = "Fe3+";
    P(1).Scattering_Factor[0].Kind = 2;
    auto lines = Write_Blocks(false);
    const std::vector<std::string> expected{"!NCY  Eps  R_at  R_an  R_pr  R_gl", "  5  0.10  1.00  1.00  1.00  1.00",
                                            "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1",
                                            "     0.0000   0.000000     0.0000   0.000   0.000", "!",
                                            "! Additional scattering factors for Pattern#  1",
                                            "Fe3+    0.00000    0.00000   2", "!", "       7    !Number of refined parameters"};
    // The whole output is compared here, so an extra line fails as well as a missing one. The
    // range line is all zeros because the reset record keeps its defaults.
    EXPECT_EQ(lines, expected);

    // Tabulated factors: the f', f'' set (kind 2) has no table and no end line; the next set's
    // table follows its own line, as the reader takes them.
    Reset_Model(1, 1);
    P(1).Nsc = -2;
    P(1).Scattering_Factor[0].Name = "Fe3+";
    P(1).Scattering_Factor[0].Kind = 2;
    P(1).Scattering_Factor[1].Name = "o";
    P(1).Scattering_Factor[1].Kind = 1;
    P(1).Scattering_Factor[1].N_Points = 1;
    P(1).Scattering_Factor[1].Point_X[0] = 0.1f;
    P(1).Scattering_Factor[1].Point_Y[0] = 7.5f;
    lines = Write_Blocks(false);
    Expect_In_Order(lines, {"! Additional scattering factors for Pattern#  1", "Fe3+    0.00000    0.00000   2",
                            "o       0.00000    0.00000   1", "   0.100      7.50000", "  -100.0", "!"});
    EXPECT_EQ(Count(lines, "  -100.0"), 1);

    Reset_Model(1, 0);
    P(1).Uni = 10;
    P(1).Int = true;
    // The file names are kept outside the pattern records, so the reset above does not clear them.
    // With an empty table the list heading is still expected.
    Laue_File_Names = Laue_File_Name_Table{};
    lines = Write_Blocks(true);
    Expect_In_Order(lines, {"!   Information about Monochromatic multiphasic single crystals", "!   List of Intensity files:",
                            "!NCY  Eps  R_at  R_an  R_pr  R_gl", "  5  0.10  1.00  1.00  1.00  1.00", "!"});
}

// The reader reads a range line for every pattern without integrated intensities and, in the
// classic layout, the NCY line for every pattern kind: a Laue pattern of a multi-pattern
// powder job and a pattern of another kind (Uni 3) get the constant-wavelength range.
TEST(Rcf_Pattern_Blocks, RangeLineForEveryPatternKind) {
    const struct {
        bool classic;
        int uni;
        std::vector<std::string> expected;
    } cases[] = {
        {false, 10, {"!NCY  Eps  R_at  R_an  R_pr  R_gl", "  5  0.10  1.00  1.00  1.00  1.00",
                     "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1"}},
        {false, 3, {"!NCY  Eps  R_at  R_an  R_pr  R_gl", "  5  0.10  1.00  1.00  1.00  1.00",
                    "!     Thmin       Step       Thmax    PSD    Sent0  -> Patt#: 1"}},
        {true, 3, {"!NCY  Eps  R_at  R_an  R_pr  R_gl     Thmin       Step       Thmax    PSD    Sent0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.uni) + (c.classic ? " classic" : " multi-pattern"));
        Reset_Model(1, 0);
        Pattern_Record& r = P(1);
        r.Uni = c.uni;
        r.Thmin = 0.05f;
        r.Step = 0.0125f;
        r.Thmax = 0.8f;
        r.PSD = 1.5f;
        r.Sent0 = 2.25f;
        Laue_File_Names = Laue_File_Name_Table{};
        const auto lines = Write_Blocks(c.classic);
        char range[128];
        // In the classic layout the cycle values and the range share one line under one heading;
        // otherwise the range has its own line. The field widths are the same in both, for example
        // 0.0125 in %11.6f gives "   0.012500".
        if (c.classic)
            std::snprintf(range, sizeof range, "%3d %5.2f %5.2f %5.2f %5.2f %5.2f %11.4f%11.6f%11.4f%8.3f%8.3f", 5, 0.1,
                          1.0, 1.0, 1.0, 1.0, 0.05, 0.0125, 0.8, 1.5, 2.25);
        else
            std::snprintf(range, sizeof range, "%11.4f%11.6f%11.4f%8.3f%8.3f", 0.05, 0.0125, 0.8, 1.5, 2.25);
        std::vector<std::string> expected = c.expected;
        expected.push_back(range);
        Expect_In_Order(lines, expected);
    }
}

// Gives the Laue writer the signature that Write_Blocks calls. The classic flag is ignored and the
// pattern is fixed at 1.
void Laue_Only(Refinement_Job& job, RCF_Lines& out, bool) { Refinement_Output::Write_RCF_Laue_Block(job, out, 1); }

// Laue information: header by the models, intensity files, VARY and FIX lines, Chebyshev or
// histogram spectrum, absorption and detector efficiency.
TEST(Rcf_Pattern_Blocks, LaueInformation) {
    const auto x = Expected();
    Reset_Model(1, 0);
    Pattern_Record& r = P(1);
    r.Uni = 10;
    r.Job = 1;
    r.Laue_Sets = 2;
    r.Inc_Spect = 1;
    r.Abs_Model = 1;
    r.Det_Eff = 1;
    r.Thmin = 0.05f;
    r.Thmax = 0.8f;
    r.Delta_SinT_Lamb = 0.001f;
    r.Lambda_min = 0.5f;
    r.Lambda_max = 3.0f;
    r.Lambda_norm = 1.0f;
    r.Vary_Flag = r.Fix_Flag = true;
    r.Vary_Line = "VARY flux_2";
    r.Fix_Line = "FIX eff_1";
    Laue_File_Names = Laue_File_Name_Table{};
    Laue_File_Names.Rows = 2;
    // The table needs its size before At is used: two rows for each possible pattern. Rows agrees
    // with the Laue_Sets value of 2 set above.
    Laue_File_Names.Name.assign(2 * Max_Patterns, std::string());
    Laue_File_Names.At(1, 1) = "set_a.int  ";
    Laue_File_Names.At(2, 1) = "set_b.int";
    auto lines = Write_Blocks(false, Laue_Only);
    Expect_In_Order(lines, {"!   Information about Laue patterns",
                            "! Laue_Sets   Inc_Spect. Abs_Model  Det_Eff  SinTheta/L(min)   SinTheta/L(max)    Delta(SinT/Lamb)",
                            x[18], "!   List of Intensity files:", "     set_a.int", "     set_b.int", "!", "VARY flux_2",
                            "FIX eff_1", "!", "!   Lambda_min     Lambda_max    Lambda_norm", x[20], "!",
                            "! Coefficients for modelling the absorption correction",
                            "! Absorption Chebychev coefficients for vertical variable ", "!",
                            "! Detector Efficiency correction coefficients ... (codes hidden, use VARY eff_n)"});
    // The reset left all coefficients zero, so the rows of the different blocks look alike and can
    // only be checked as a total of 16.
    EXPECT_EQ(Count(lines, "     0.00000     0.00000     0.00000     0.00000     0.00000     0.00000"), 10 + 4 + 2);
    // Absent with Job 1; the next setting, with Job 0, expects this heading.
    EXPECT_EQ(Count(lines, "! The First coefficient is the synchrotron polarisation: rho "), 0);

    // a five-point histogram, pseudo-spherical absorption, Job 0
    r.Job = 0;
    // The model is not reset between the settings, so everything not changed here carries over
    // from the one before. The 5 serves as the number of histogram points.
    r.Inc_Spect = 5;
    r.Abs_Model = 2;
    r.Vary_Flag = r.Fix_Flag = false;
    // Fluxes and codes go to parameters 41 to 45. All five points are equal, so x[19] is expected
    // five times in order, and the count below rules out a sixth.
    for (int k = 1; k <= 5; ++k) Set(r, 40 + k, 1.0f, 91.0f);
    for (int k = 1; k <= 5; ++k) r.Background_Position[std::size_t(k - 1)] = 0.8f;
    lines = Write_Blocks(false, Laue_Only);
    Expect_In_Order(lines, {"!    Wavelength         Flux             Code", x[19], x[19], x[19], x[19], x[19],
                            "! Absorption Coefficients for pseudo-spherical correction ",
                            "! The First coefficient is the synchrotron polarisation: rho "});
    EXPECT_EQ(Count(lines, x[19]), 5);

    // the fixed spectrum
    r.Inc_Spect = 2;
    // The blank at the end of the name must not appear in the W_HISTOGRAM line.
    r.Histogram_File_Name = "  spectrum.his ";
    lines = Write_Blocks(false, Laue_Only);
    Expect_In_Order(lines, {"! The incident spectrum is fixed and stored in the file below", "W_HISTOGRAM  spectrum.his", "!"});
    // Clears the global table so that the two file names do not reach a test that runs later in
    // the same process.
    Laue_File_Names = Laue_File_Name_Table{};
}

}  // namespace
