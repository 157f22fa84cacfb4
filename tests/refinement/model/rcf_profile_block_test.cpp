/*
 * Feeds hand-written control-file lines to RCF_Reader::Read_Phase_Profile_Block and checks where
 * the numbers land. A test sets the switches of phase 1 through the shared fixture, hands its
 * lines to Open_Lines, runs the reader, and then looks at the error code, the messages and the
 * value and code slots. Most inputs are edited copies of one cubic block, so the positions of its
 * lines matter throughout. Where a test expects NEXT as the next line, it proves that the reader
 * took exactly the lines of the block, neither leaving one behind nor running over its end.
 */
#include "refinement/model/rcf_reader.hpp"

#include <cmath>
#include <fstream>

#include "rcf_profile_block_test_support.hpp"

namespace {

using namespace profile_test;

// The block of a constant-wavelength pattern with Npr 7 and a cubic phase, as the
// control-file writer lays it out.
const std::vector<std::string> Cubic_Block = {
    "!-------> Profile Parameters for Pattern #  1",
    "!  Scale        Shape1      Bov      Str1      Str2      Str3   Strain-Model",
    "  0.12E-02   0.3000   0.1500   0.0000   0.0000   0.0000       0",
    "    11.00000     12.00     21.00     0.00     0.00     0.00",
    "!       U         V          W           X           Y        GauSiz   LorSiz Size-Model",
    "   0.0141  -0.0119   0.0036   0.0000   0.0820   0.0000   0.0000    0",
    "    31.00     41.00     51.00      0.00     61.00      0.00      0.00",
    "!     a          b         c        alpha      beta       gamma      #Cell Info",
    "   4.000000   4.100000   4.200000  90.000000  90.000000  90.000000   #cubic remark",
    "    71.00000   0.00000   0.00000   0.00000   0.00000   0.00000",
    "!  Pref1    Pref2      Asy1     Asy2     Asy3     Asy4      S_L      D_L",
    "  -0.30000  0.00000  0.05000  0.01000  0.00000  0.00000  0.02000  0.03000",
    "   0.00      0.00      81.00      0.00      0.00      0.00     91.00    0.00",
};

// The line number as FindFMT writes it at the end of its messages.
std::string Line_Field(int line) {
    // The number is right-aligned in seven characters: 13 gives five blanks, then "13 !". It must
    // have at most seven digits, because the subtraction is unsigned and would wrap for a longer
    // one.
    std::string n = std::to_string(line);
    return std::string(7 - n.size(), ' ') + n + " !";
}

// Fixture that adds to the base set-up what the cubic block depends on. Tests that need another
// symmetry, axis count or peak shape override these values after SetUp and before reading.
class ProfileBlock : public Profile_Reader_Test {
protected:
    void SetUp() override {
        Profile_Reader_Test::SetUp();
        // With 14 the first cell length serves for all three axes, so the 4.1 and 4.2 in the block
        // are ignored. Tests that need independent lengths or angles switch to 1 or 3.
        Phase[0].Laue = 14;
        Per_Pattern_Block[0].Nor = 1;
        // Slots, Value and Code count phase and pattern from 1, whereas Phase and
        // Per_Pattern_Block are indexed from 0: Slots(1, 3) belongs with Per_Pattern_Block[2]. The
        // axis 0 0 1 makes the expected squared length simply that of c*.
        Slots(1, 1).PO_Axis_Direction[0] = {0, 0, 1};
    }
};

TEST_F(ProfileBlock, CubicPhaseReadsToTheMetricCoefficients) {
    Open_Lines(Cubic_Block);
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    // ASSERT leaves the test at once, so later checks don't run on half-read data. The streamed
    // message is evaluated only on failure, so an empty message list does no harm on success.
    ASSERT_EQ(Error_Code(), 0) << Messages()[0];
    EXPECT_EQ(Next_Line(), "NEXT");
    // Equals the number of lines in the block, comment lines included.
    EXPECT_EQ(Line_Number(), 13);

    // Slot numbers don't follow column order: Bov, the third number of the scale line, goes to
    // slot 2, while Shape1, the second, goes to slot 17. The code line is spread over the slots in
    // the same way.
    EXPECT_FLOAT_EQ(Value(1, 1, 1), 0.0012f);
    EXPECT_FLOAT_EQ(Value(1, 1, 2), 0.15f);
    EXPECT_EQ(Value(1, 1, 17), 0.0f) << "Npr 7 has no Shape1";
    EXPECT_EQ(Code(1, 1, 17), 12.0f) << "but its code stays as read";
    EXPECT_FLOAT_EQ(Value(1, 1, 3), 0.0141f);
    // The fifth number of the half-width line; its code 61 stands fifth on the line below.
    EXPECT_FLOAT_EQ(Value(1, 1, 16), 0.082f);
    EXPECT_EQ(Code(1, 1, 16), 61.0f);
    EXPECT_EQ(Value(1, 1, 12), 1.0f) << "March-Dollase Pref1 below 0.00001 becomes 1";
    EXPECT_FLOAT_EQ(Value(1, 1, 14), 0.05f);
    EXPECT_FLOAT_EQ(Value(1, 1, 41), 0.02f);
    EXPECT_EQ(Code(1, 1, 41), 91.0f);
    EXPECT_EQ(Phase[0].Cell_Info, "#cubic remark");

    // For a = 4 with right angles the diagonal terms are 1/4^2 = 0.0625 and the cross terms
    // vanish. Slots 6 to 11 hold these coefficients, while Direct_Cell keeps the lengths and
    // angles. The block gives code 71 to the first length alone, yet all three equal lengths must
    // end up with it, so that they are refined as one.
    const float metric[6] = {0.0625f, 0.0625f, 0.0625f, 0, 0, 0};
    const float direct[6] = {4, 4, 4, 90, 90, 90};
    const float codes[6] = {71, 71, 71, 0, 0, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(Value(1, 1, 6 + i), metric[i], 1e-7) << "metric slot " << 6 + i;
        EXPECT_FLOAT_EQ(Slots(1, 1).Direct_Cell[std::size_t(i)], direct[i]);
        EXPECT_EQ(Code(1, 1, 6 + i), codes[i]);
    }
    // For the axis 0 0 1 this is c*^2, again 1/16, so it depends on the cell having been read
    // first.
    EXPECT_NEAR(Slots(1, 1).PO_Axis_Length2[0], 0.0625f, 1e-7);
    EXPECT_FLOAT_EQ(Phase[0].Cell.Lengths[0], 4.0f);
}

// With no contribution even the comment lines of the block must not be expected: the input has
// none, and NEXT has to be still unread.
TEST_F(ProfileBlock, NonContributingPhaseReadsNothing) {
    Slots(1, 1).Contribution = 0;
    Open_Lines({});
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Error_Code(), 0);
    EXPECT_EQ(Next_Line(), "NEXT");
}

// Propagation vectors belong to the phase and not to a pattern, so they are read although its
// pattern contributes nothing. The words after the three components must not disturb the reading.
TEST_F(ProfileBlock, PhaseWithoutPatternsReadsOnlyItsVectors) {
    Slots(1, 1).Contribution = 0;
    Phase[0].Nvk = 1;
    Phase[0].Jbt = 0;
    Open_Lines({"! Propagation vectors: ", "0.0 0.0 0.5  Propagation Vector  1", "0 0 0"});
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Error_Code(), 0);
    EXPECT_EQ(Next_Line(), "NEXT");
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[0][2], 0.5f);
}

// Every group of a pattern's block in file order: shape pair, shift lines, Lorentzian
// strain, further parameters, special reflections, and the vectors after the last pattern.
TEST_F(ProfileBlock, WholeBlockInFileOrder) {
    // These switches decide which groups the reader expects. One set without its lines below, or
    // the reverse, would shift the reading of all that follows.
    Slots(1, 1).Npr = 8;
    Slots(1, 1).Nsp_Ref = 1;
    Phase[0].Sol = 1;
    Phase[0].Str = 5;
    Phase[0].Jbt = 4;
    Phase[0].Furth = 1;
    Phase[0].Nvk = 1;
    std::vector<std::string> lines = Cubic_Block;
    // Differs from the cubic block only in the last number, the strain model, which goes from 0 to
    // 2.
    lines[2] = "  0.12E-02   0.3000   0.1500   0.0000   0.0000   0.0000       2";
    // Two layouts are mixed here. The shape, strain, further-parameter and special-reflection
    // lines put a code right after its value, so "0.1 11 0.2 21" gives slot 42 the code 21. The
    // shift group has its values on one line and its codes on the next, so the third shift 0.03
    // has code 51.
    for (const char* l : {"!Additional shape parameters", "0.1 11 0.2 21", "!   Shift1    Shift2    Shift3    ModS",
                          "0.01 0.02 0.03 0", "31 41 51", "!  Lorentzian strain coeff.+ code ", "0.4 61",
                          "! TLS parameters: ", "T11 0.5 71", "! Special reflections: ",
                          "   1   1   1    0   0.1 81 0.2 91 0.3 101 0.4 111 0.5 121",
                          "! Propagation vectors: ", "0.5 0 0", "0 0 0"})
        lines.push_back(l);
    Open_Lines(lines);
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    ASSERT_EQ(Error_Code(), 0) << Messages()[0];
    EXPECT_EQ(Next_Line(), "NEXT");
    EXPECT_EQ(Code(1, 1, 42), 21.0f);
    EXPECT_FLOAT_EQ(Value(1, 1, 40), 0.03f);
    EXPECT_EQ(Code(1, 1, 40), 51.0f);
    EXPECT_FLOAT_EQ(Value(1, 1, 33), 0.4f);
    // The single further parameter takes slot 98. The five value and code pairs of the special
    // reflection then fill slots 99 to 103, so their place depends on how many further parameters
    // came before.
    EXPECT_EQ(Code(1, 1, 98), 71.0f);
    EXPECT_EQ(Code(1, 1, 99), 81.0f) << "the special reflection follows the further parameter";
    EXPECT_EQ(Code(1, 1, 103), 121.0f);
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[0][0], 0.5f);
}

TEST_F(ProfileBlock, TriclinicMetricSlotsFollowTheReciprocalCell) {
    // D = 2 b* c* cos(alpha*), E = 2 a* c* cos(beta*), F = 2 a* b* cos(gamma*), from the
    // reciprocal cell computed here with the textbook formulae (Giacovazzo, ch. 2).
    Phase[0].Laue = 1;
    std::vector<std::string> lines = Cubic_Block;
    // No angle is 90 degrees, so none of the three cross terms is zero and a swapped pair of
    // angles would show.
    lines[8] = "  5.1 6.2 7.3 81 95 102";
    Open_Lines(lines);
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    ASSERT_EQ(Error_Code(), 0);
    const double d2r = 3.14159265358979323846 / 180.0;
    const double a = 5.1, b = 6.2, c = 7.3, al = 81 * d2r, be = 95 * d2r, ga = 102 * d2r;
    // Cell volume from lengths and angles; the reciprocal lengths below divide by it.
    const double v = a * b * c *
                     std::sqrt(1 - std::cos(al) * std::cos(al) - std::cos(be) * std::cos(be) -
                               std::cos(ga) * std::cos(ga) + 2 * std::cos(al) * std::cos(be) * std::cos(ga));
    const double as = b * c * std::sin(al) / v, bs = a * c * std::sin(be) / v, cs = a * b * std::sin(ga) / v;
    const double cas = (std::cos(be) * std::cos(ga) - std::cos(al)) / (std::sin(be) * std::sin(ga));
    const double cbs = (std::cos(al) * std::cos(ga) - std::cos(be)) / (std::sin(al) * std::sin(ga));
    const double cgs = (std::cos(al) * std::cos(be) - std::cos(ga)) / (std::sin(al) * std::sin(be));
    const double expect[6] = {as * as, bs * bs, cs * cs, 2 * bs * cs * cas, 2 * as * cs * cbs, 2 * as * bs * cgs};
    // The tolerance grows with the term and has a small fixed floor: a*^2 is about 0.04 here,
    // which allows about 5e-8.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(Value(1, 1, 6 + i), expect[i], 1e-6 * std::fabs(expect[i]) + 1e-8) << "slot " << 6 + i;
}

// The phase's scale line by peak shape: Shape1 and the strain codes.
TEST_F(ProfileBlock, ScaleLineByPeakShape) {
    // Expected results for one peak shape. For 5 a zero Shape1 is raised to 0.00001, while 0.4
    // stays. For 2 the value and both codes are cleared. For 7 the value is cleared but its code
    // 12 remains.
    struct Case {
        int npr;
        const char* scale;
        float shape1, shape1_code, str1_code;
    } cases[] = {
        {5, "0.001 0.0 0 0.5 0 0 0", 0.00001f, 12, 13},
        {5, "0.001 0.4 0 0.5 0 0 0", 0.4f, 12, 13},
        {2, "0.001 0.4 0 0.5 0 0 0", 0.0f, 0, 0},
        {7, "0.001 0.4 0 0.5 0 0 0", 0.0f, 12, 13},
        {6, "0.001 0.4 0 0.5 0 0 0", 0.4f, 12, 13},
    };
    for (const Case& c : cases) {
        // The framework calls SetUp once per test, not once per row, so it is repeated here to
        // start the row from the fixture's state instead of what the row before left. It must come
        // before the row's own switches, which it would otherwise overwrite.
        SetUp();
        Slots(1, 1).Npr = c.npr;
        std::vector<std::string> lines = Cubic_Block;
        lines[2] = c.scale;
        // The second and fourth codes, 12 and 13, are the ones expected in slots 17 and 18.
        lines[3] = "11 12 21 13 14 15";
        Open_Lines(lines);
        RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
        ASSERT_EQ(Error_Code(), 0) << c.npr;
        EXPECT_FLOAT_EQ(Value(1, 1, 17), c.shape1) << c.npr;
        EXPECT_EQ(Code(1, 1, 17), c.shape1_code) << c.npr;
        EXPECT_EQ(Code(1, 1, 18), c.str1_code) << c.npr;
        // The strain value is kept for all these shapes, even where its code is cleared.
        EXPECT_FLOAT_EQ(Value(1, 1, 18), 0.5f) << c.npr;
    }
}

// All-zero widths are an error only when Res is 0; a positive or a negative Res lets them through.
TEST_F(ProfileBlock, ZeroHalfWidthsNeedAResolutionFile) {
    struct Case {
        int res;
        bool error;
    } cases[] = {{0, true}, {1, false}, {-1, false}};
    for (const Case& c : cases) {
        SetUp();
        Per_Pattern_Block[0].Res = c.res;
        std::vector<std::string> lines = Cubic_Block;
        lines[5] = "  0 0 0 0 0 0 0 0";
        Open_Lines(lines);
        RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
        if (!c.error) {
            EXPECT_EQ(Error_Code(), 0) << c.res;
            continue;
        }
        EXPECT_EQ(Error_Code(), 100);
        // Checked with ASSERT because the lines below index both messages.
        ASSERT_EQ(Messages().size(), 2u);
        EXPECT_EQ(Messages()[0], " Zero half-width parameters for phase 1 and NO resolution-file provided!");
        EXPECT_EQ(Messages()[1],
                  " Please provide a resolution file (Res/=0) or give appropriate values for U,V,W,X,Y ..");
    }
}

// Integrated intensities: the scale factors in pairs of six, the extinction line, the cell
// codes cleared and the x-Lambda/2 line.
TEST_F(ProfileBlock, IntegratedIntensityScaleFactors) {
    // The first line carries six factors and the total count; further lines bring six more at a
    // time. A count of 14 leaves 8, hence two more lines, and 19 leaves 13, hence three. A count
    // of 30 also reads just three, although the count itself is kept as 30. The third line skips
    // slot 35.
    struct Case {
        int count;
        std::vector<int> further;  // slots of the further scale lines
    } cases[] = {
        {6, {}},
        {14, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
        {19, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38}},
        {30, {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38}},
    };
    for (const Case& c : cases) {
        SetUp();
        Slots(1, 1).Irf = 4;
        // Set to nonzero values beforehand, so that the zeros expected after reading show that the
        // reader cleared them.
        Phase[0].Strain_Model = 3;
        Phase[0].Size_Model = 2;
        std::vector<std::string> lines = {"1 2 3 4 5 12 " + std::to_string(c.count), "-1 -2 -3 -4 -5 -12"};
        // Builds a comment, a value and a code line for six slots at a time, with the slot number
        // as value and its negative as code. The inner loop relies on the slot list having a
        // multiple of six entries.
        for (std::size_t i = 0; i < c.further.size(); i += 6) {
            std::string v, k;
            for (std::size_t j = i; j < i + 6; ++j) {
                v += " " + std::to_string(c.further[j]);
                k += " -" + std::to_string(c.further[j]);
            }
            lines.push_back("! Sc");
            lines.push_back(v);
            lines.push_back(k);
        }
        for (const char* l : {"13 14 15 16 17 18 19 0", "5 0 0 0 0 0 0", "4 5 6 90 90 90", "1 1 1 1 1 1",
                              "35 36 37 38 39", "-35 -36 -37 -38 -39"})
            lines.push_back(l);
        Open_Lines(lines);
        RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
        ASSERT_EQ(Error_Code(), 0) << c.count << " " << Messages()[0];
        EXPECT_EQ(Next_Line(), "NEXT") << c.count;
        std::vector<int> filled = {1, 2, 3, 4, 5, 12};
        filled.insert(filled.end(), c.further.begin(), c.further.end());
        for (int s : filled) {
            EXPECT_EQ(Value(1, 1, s), float(s)) << c.count << " slot " << s;
            EXPECT_EQ(Code(1, 1, s), -float(s)) << c.count << " slot " << s;
        }
        EXPECT_EQ(Slots(1, 1).Num_ScaleFact, c.count);
        EXPECT_EQ(Phase[0].Ext_Model, 1) << "a refined Ext1 switches the extinction model on";
        EXPECT_EQ(Phase[0].Strain_Model, 0);
        EXPECT_EQ(Phase[0].Size_Model, 0);
        // The six cell codes were all given as 1 in the input, so zeros here show that they were
        // cleared after reading.
        for (int s = 6; s <= 11; ++s) EXPECT_EQ(Code(1, 1, s), 0.0f);
        EXPECT_EQ(Value(1, 1, 39), 39.0f);
    }
}

TEST_F(ProfileBlock, TimeOfFlightPseudoVoigtDropsTheAsymmetrySlots) {
    Per_Pattern_Block[0].Uni = 1;
    Phase[0].Jbt = 2;
    std::vector<std::string> lines = Cubic_Block;
    // The two right-side width lines go in before the cell's comment line. This moves the
    // preferred-orientation values from index 11 to 13 and their codes from 12 to 14, which the
    // next two assignments count on.
    lines.insert(lines.begin() + 7, {"46 47 48 49 50", "-46 -47 -48 -49 -50"});
    lines[13] = "12 13 14 35 36 37 41 42";
    lines[14] = "-12 -13 -14 -35 -36 -37 -41 -42";
    Open_Lines(lines);
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    ASSERT_EQ(Error_Code(), 0) << Messages()[0];
    EXPECT_EQ(Next_Line(), "NEXT");
    // These slots were given nonzero numbers and must lose both value and code. Slot 17 is
    // included: with Uni 1 the code of Shape1 is cleared as well, unlike in the cubic test, where
    // it stays. Slot 13, from the same line, survives.
    for (int s : {14, 35, 36, 37, 41, 42, 17}) {
        EXPECT_EQ(Value(1, 1, s), 0.0f) << s;
        EXPECT_EQ(Code(1, 1, s), 0.0f) << s;
    }
    EXPECT_EQ(Value(1, 1, 13), 13.0f);
    for (int s = 46; s <= 50; ++s) EXPECT_EQ(Code(1, 1, s), -float(s));
}

// Lines that only some switches bring: values are slot numbers, codes their negatives.
TEST_F(ProfileBlock, OptionalLinesBySwitch) {
    // One switch setting with the lines it adds at two places: after the half widths and after the
    // asymmetry codes. Some groups have values and codes on separate lines, others alternate them
    // on one, as in "41 -41 42 -42".
    struct Case {
        const char* what;
        int npr, uni, ph_shift, lambda2;
        std::vector<std::string> after_half_width, after_asymmetry;
        std::vector<int> filled;
    } cases[] = {
        {"Npr 11 right-side widths and shape pairs", 11, 0, 0, 0,
         {"46 47 48 49 50", "-46 -47 -48 -49 -50"}, {"41 -41 42 -42"}, {46, 47, 48, 49, 50, 41, 42}},
        {"phase zero shift", 5, 0, 1, 0, {}, {"95 96 97", "-95 -96 -97"}, {95, 96, 97}},
        {"second wavelength", 5, 0, 0, 1, {}, {"43 44 45", "-43 -44 -45"}, {43, 44, 45}},
        {"TOF Npr 10", 10, 1, 0, 0, {"46 47 48 49 50", "-46 -47 -48 -49 -50"},
         {"60 61 62 63 0 0", "-60 -61 -62 -63", "41 -41 42 -42"}, {46, 47, 48, 49, 50, 60, 61, 62, 63, 41, 42}},
        {"Npr 4 shape pair", 4, 0, 0, 0, {}, {"41 -41 42 -42"}, {41, 42}},
    };
    for (const Case& c : cases) {
        SetUp();
        Slots(1, 1).Npr = c.npr;
        Slots(1, 1).Ph_Shift = c.ph_shift;
        Per_Pattern_Block[0].Uni = c.uni;
        Per_Pattern_Block[0].Lambda2_UVW = c.lambda2;
        std::vector<std::string> lines = Cubic_Block;
        // These indices count from the unchanged block, so both replacements must be made before
        // the lines are inserted at index 7.
        lines[11] = "1 0 0 0 0 0";  // no asymmetry values to be confused with
        lines[12] = "0 0 0 0 0 0";
        lines.insert(lines.end(), c.after_asymmetry.begin(), c.after_asymmetry.end());
        lines.insert(lines.begin() + 7, c.after_half_width.begin(), c.after_half_width.end());
        Open_Lines(lines);
        RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
        ASSERT_EQ(Error_Code(), 0) << c.what << ": " << Messages()[0];
        EXPECT_EQ(Next_Line(), "NEXT") << c.what;
        for (int s : c.filled) {
            EXPECT_EQ(Value(1, 1, s), float(s)) << c.what << " slot " << s;
            EXPECT_EQ(Code(1, 1, s), -float(s)) << c.what << " slot " << s;
        }
    }
}

// An axis line holds three indices, r, its code, the fraction and its code. Two slots per axis
// start at 85, so axis 2 uses 87 and 88. The step count 0 on the "2 0" line becomes 20.
TEST_F(ProfileBlock, MultiAxialPreferredOrientation) {
    Phase[0].Laue = 3;
    Per_Pattern_Block[0].Nor = 3;
    std::vector<std::string> lines = Cubic_Block;
    lines[8] = "4 5 6 90 90 90";
    for (const char* l : {"!  March-Dollase-Wright multi-axial model for preferred orientation (naxes, N_Int_steps)",
                          "2 0", "1 0 0   0.0 11.0   0.5 21.0", "0 1 0   1.2 31.0   0.5 41.0"})
        lines.push_back(l);
    Open_Lines(lines);
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    ASSERT_EQ(Error_Code(), 0) << Messages()[0];
    EXPECT_EQ(Next_Line(), "NEXT");
    const auto& s = Slots(1, 1);
    EXPECT_EQ(s.naxes, 2);
    EXPECT_EQ(s.N_Int_steps, 20);
    EXPECT_EQ(Value(1, 1, 85), 1.0f) << "MD-r of 0 becomes 1";
    EXPECT_EQ(Code(1, 1, 85), 11.0f);
    EXPECT_FLOAT_EQ(Value(1, 1, 86), 0.5f);
    EXPECT_EQ(Code(1, 1, 86), 21.0f);
    EXPECT_FLOAT_EQ(Value(1, 1, 87), 1.2f);
    // The input gives this fraction the code 41, which must be dropped.
    EXPECT_EQ(Code(1, 1, 88), 0.0f) << "the last fraction is fixed";
    EXPECT_EQ(s.PO_Axis_Direction[0], (Real3{1, 0, 0})) << "axis 1 replaces Pr1, Pr2, Pr3";
    // With right angles the axis 1 0 0 gives a*^2 = 1/4^2 and 0 1 0 gives b*^2 = 1/5^2.
    EXPECT_NEAR(s.PO_Axis_Length2[0], 1.0f / 16, 1e-7);
    EXPECT_NEAR(s.PO_Axis_Length2[1], 1.0f / 25, 1e-7);
}

// No axis lines follow the 6, so the refusal must come from the count itself, before any axis is
// read.
TEST_F(ProfileBlock, MoreThanFivePreferredOrientationAxesRefused) {
    Per_Pattern_Block[0].Nor = 2;
    std::vector<std::string> lines = Cubic_Block;
    lines.push_back("6");
    Open_Lines(lines);
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Error_Code(), -2);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "  Maximum 5 preferred orientation directions");
}

// A phase whose reflections come from a file takes that file's cell when it differs by
// more than 4 (lengths and angles summed).
TEST_F(ProfileBlock, ReflectionFileCell) {
    // The cell must stand on the second line after "CELL:" with all six numbers. The first row
    // differs by 0.2 three times, 0.6 in all, and is ignored; three angles of 92 add up to 6 and
    // replace the cell. Three numbers alone, a missing keyword or a cell on the first line leave
    // 4.0, 4.1, 4.2. In the last row the trailing remark does no harm.
    struct Case {
        std::vector<std::string> file;
        std::array<float, 3> expect_lengths;
        float expect_alpha;
    } cases[] = {
        {{"P m -3 m", "Space group: P m -3 m ; CELL: 4.2 4.3 4.4 90 90 90"}, {4.0f, 4.1f, 4.2f}, 90},
        {{"P m -3 m", "CELL: 4 4.1 4.2 92 92 92"}, {4.0f, 4.1f, 4.2f}, 92},
        {{"P m -3 m", "CELL: 9 9 9"}, {4.0f, 4.1f, 4.2f}, 90},
        {{"P m -3 m", "no cell on this line 9 9 9 120 120 120"}, {4.0f, 4.1f, 4.2f}, 90},
        {{"CELL: 9 9 9 90 90 90"}, {4.0f, 4.1f, 4.2f}, 90},
        {{"P m -3 m", "CELL:  8 8 8 60 60 60 and a remark"}, {8, 8, 8}, 60},
    };
    for (const Case& c : cases) {
        SetUp();
        Phase[0].Laue = 1;
        Phase[0].Jbt = 3;
        const std::string path = (dir.path() / "phase.hkl").string();
        // The unnamed stream is closed at the end of this statement, so the file is complete on
        // disk before the reader opens it.
        std::ofstream(path) << Joined(c.file);
        Slots(1, 1).Reflection_File = path;
        Open_Lines(Cubic_Block);
        RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
        ASSERT_EQ(Error_Code(), 0) << c.file.back();
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(Slots(1, 1).Direct_Cell[std::size_t(i)], c.expect_lengths[std::size_t(i)]) << c.file.back();
        EXPECT_FLOAT_EQ(Slots(1, 1).Direct_Cell[3], c.expect_alpha) << c.file.back();
    }
}

TEST_F(ProfileBlock, MissingReflectionFileIsAReadingError) {
    Phase[0].Jbt = 3;
    Slots(1, 1).Reflection_File = (dir.path() / "absent.hkl").string();
    Open_Lines(Cubic_Block);
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Error_Code(), 100);
    ASSERT_EQ(Messages().size(), 2u);
    // The path depends on the temporary directory and may be long, so both sides are cut to the
    // same 132 characters.
    EXPECT_EQ(Messages()[0].substr(0, 132),
              (" => Error opening the file " + Slots(1, 1).Reflection_File + ": not found when checking cell parameters")
                  .substr(0, 132));
    EXPECT_EQ(Messages()[1], " => Please check your input file at line: 9 !");
}

// The negative b makes the product of the lengths negative, so there is no positive volume. Laue 1
// is needed because with the fixture's 14 the second length would be taken from the first and the
// cell would be valid.
TEST_F(ProfileBlock, CellThatSpansNoVolumeIsRefused) {
    Phase[0].Laue = 1;
    std::vector<std::string> lines = Cubic_Block;
    lines[8] = "4 -4 4 90 90 90";
    Open_Lines(lines);
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Error_Code(), 100);
    ASSERT_GE(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("The cell of phase 1 in pattern 1"), std::string::npos) << Messages()[0];
}

// Two patterns: the remark is taken from pattern 1 only, per-phase switches come from the
// last contributing pattern.
TEST_F(ProfileBlock, TwoPatternsReadInTurn) {
    // Patterns 1 and 3 contribute, and the input holds just two blocks, so pattern 2 has to be
    // passed over without taking a line.
    Job.NPATT = 3;
    Slots(1, 3).Contribution = 1;
    Slots(1, 3).Npr = 5;
    Slots(1, 3).PO_Axis_Direction[0] = {0, 0, 1};
    Per_Pattern_Block[2].Nor = 1;
    std::vector<std::string> lines = Cubic_Block;
    std::vector<std::string> second = Cubic_Block;
    second[8] = "   5.0 5.0 5.0 90 90 90   #second remark";
    // The last number sets the size model to 3 against 0 in the first block, which shows that the
    // later pattern wins.
    second[5] = "   0.02 0 0 0 0 0 0 3";
    lines.insert(lines.end(), second.begin(), second.end());
    Open_Lines(lines);
    RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
    ASSERT_EQ(Error_Code(), 0) << Messages()[0];
    EXPECT_EQ(Next_Line(), "NEXT");
    EXPECT_EQ(Phase[0].Cell_Info, "#cubic remark");
    EXPECT_EQ(Phase[0].Size_Model, 3);
    EXPECT_FLOAT_EQ(Slots(1, 3).Direct_Cell[0], 5.0f);
    EXPECT_FLOAT_EQ(Value(1, 3, 3), 0.02f);
    EXPECT_FLOAT_EQ(Phase[0].Cell.Lengths[0], 4.0f) << "the phase's cell is that of its first pattern";
}

// Broken copies of the cubic block: cut before each line of numbers, or with a bad number
// on it. The reading stops with FindFMT's error naming the line, never past it.
TEST_F(ProfileBlock, BrokenCopiesStopAtTheLine) {
    for (std::size_t cut = 0; cut < Cubic_Block.size(); ++cut) {
        // Comment lines are left out; the test concerns the lines that must hold numbers.
        if (Cubic_Block[cut][0] == '!') continue;
        SetUp();
        // Keeps the lines before index cut: with cut 2 the input ends after two comment lines,
        // just where the scale values are due. Running out of input gives -1, while an unreadable
        // number gives a positive code.
        Open_Lines(std::vector<std::string>(Cubic_Block.begin(), Cubic_Block.begin() + long(cut)), false);
        RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Error_Code(), -1) << "cut before line " << cut + 1;

        SetUp();
        std::vector<std::string> bad = Cubic_Block;
        bad[cut] = "  1.0  2..5  3.0";
        Open_Lines(bad);
        RCF_Reader::Read_Phase_Profile_Block(Refinement_Model::Process_Job, 1);
        EXPECT_GT(Error_Code(), 0) << "bad number on line " << cut + 1;
        ASSERT_FALSE(Messages().empty());
        const std::string where = Messages().back();
        const std::string lead = " => Please check your input file at line:";
        // Must hold before the next check, because taking the rest of a message shorter than the
        // lead would throw.
        ASSERT_EQ(where.substr(0, lead.size()), lead) << where;
        EXPECT_EQ(where.substr(lead.size()), Line_Field(int(cut + 1))) << where;
    }
}

}  // namespace
