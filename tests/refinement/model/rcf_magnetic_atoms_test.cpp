/*
 * Feeds short atom entries to RCF_Reader::Read_Atom_Block and checks in which slot each number
 * lands, which phase flags are raised and which error comes back. A test first sets Jbt of the
 * phase, and mostly Nvk, because the expected line layout depends on them; it then wraps the text
 * in a Snippet and reads it. The model is global state shared by the tests, so it is cleared
 * before each test and again wherever one test reads several entries. Several entries are followed
 * by a MARK line, and getting it back from Next_Line shows that exactly the lines of the entry
 * were consumed.
 */
#include <gtest/gtest.h>

#include "tests/refinement/model/rcf_atom_block_support.hpp"

namespace {

using namespace Refinement_Model;
using rcf_test::Error_Code;
using rcf_test::Error_Text;
using rcf_test::Next_Line;
using rcf_test::Snippet;

class MagneticAtoms : public ::testing::Test {
protected:
    void SetUp() override { rcf_test::Clear_Model(); }
};

// Value lines alternate with code lines. The second value line is not stored in sequence: its
// first three numbers go to Param[8] to Param[10], the next three to Param[12] to Param[14], and
// the last, 0.25, goes back to Param[11].
const std::string General_Entry =
    "Mn1  MN3  1  2  0.1 0.2 0.3 0.4 0.9 15.0 2.5 -3.5 # moment\n"
    " 11 21 31 41 51 61 71 81\n"
    " 4.0 5.0 6.0 0.01 0.02 0.03 0.25\n"
    " 91 101 111 131 141 151 121\n"
    "MARK\n";

TEST_F(MagneticAtoms, GeneralFormSlotsAndMomentVector) {
    Phase[0].Jbt = 1;
    Phase[0].Nvk = 2;
    // A stale 7 is planted so that the later check for 1 proves the reader sets N_t itself in this
    // form, whose lines do not carry it.
    Atom[0].N_t = 7;
    Screen_Message_Capture capture;
    Snippet s("mag_general", General_Entry);
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    const Atom_Record& a = Atom[0];
    EXPECT_EQ(a.Atom, "Mn1");
    EXPECT_EQ(a.Typ, "MN3");
    EXPECT_EQ(a.Mag, 1);
    EXPECT_EQ(a.Vek, 2);
    EXPECT_EQ(a.N_t, 1);
    EXPECT_EQ(a.Atom_Comment, "# moment");
    EXPECT_FLOAT_EQ(a.Param[5], 15.0f);   // Rx
    EXPECT_FLOAT_EQ(a.Param[7], -3.5f);   // Rz
    EXPECT_FLOAT_EQ(a.Param[8], 4.0f);    // Ix
    EXPECT_FLOAT_EQ(a.Param[12], 0.01f);  // beta11
    EXPECT_FLOAT_EQ(a.Param[14], 0.03f);  // beta33
    EXPECT_FLOAT_EQ(a.Param[11], 0.25f);  // MagPh, last on its line
    EXPECT_FLOAT_EQ(a.Code[7], 81.0f);
    // Codes take the same detour as their values: the fourth code, 131, belongs to slot 12 and the
    // seventh, 121, to slot 11.
    EXPECT_FLOAT_EQ(a.Code[12], 131.0f);
    EXPECT_FLOAT_EQ(a.Code[11], 121.0f);
    EXPECT_TRUE(Phase[0].Moment_Kvec_Used[2]);
    EXPECT_FALSE(Phase[0].Moment_Kvec_Used[1]);
    // Of the six moment components only 15.0 is beyond 14, and a single message is expected for
    // the atom.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], " =>  Warning!!, Some magnetic moment component of atom Mn1    exceeds 14 muB!");
    EXPECT_EQ(Next_Line(), "MARK");
}

// The same entry with its 15.0 component must stay silent for these two Jbt values. Its vector
// index 2 is also dropped to 0 because Nvk is 0, and the flag raised is then that of vector 1.
TEST_F(MagneticAtoms, MomentWarningOnlyForCartesianComponentsAndVectorWithoutNvk) {
    for (int jbt : {-1, 5}) {
        rcf_test::Clear_Model();
        Phase[0].Jbt = jbt;
        Phase[0].Nvk = 0;
        Screen_Message_Capture capture;
        Snippet s("mag_general_signs", General_Entry);
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
        ASSERT_EQ(Error_Code(), 0) << Error_Text();
        EXPECT_TRUE(capture.Lines().empty()) << jbt;
        EXPECT_EQ(Atom[0].Vek, 0) << jbt;  // no propagation vectors: Vek reads as 0
        EXPECT_TRUE(Phase[0].Moment_Kvec_Used[1]) << jbt;
    }
}

const std::string Form_Pair = " 1 2 3 4 5 6 7\n 0 0 0 0 0 0 0\n";

// The number and meaning of the lines after the first pair depend on N_t, and for N_t = 4 also on
// the atom type. Each case supplies exactly the lines its kind needs, so a wrong line count shows
// up as a missing MARK or as a reading error.
TEST_F(MagneticAtoms, CombinedFormLinesByKind) {
    const std::string moments = " 1.5 0 0 0 0 0 0.1\n 61 0 0 0 0 0 0\n";
    const std::string betas = " 0.001 0.002 0.003 0 0 0\n 131 0 0 0 0 0 999\n";
    std::string five_pairs;
    for (int p = 0; p < 5; ++p) five_pairs += " 1 2 3 4 5 6 " + std::to_string(p + 1) + "\n 0 0 0 0 0 0 0\n";
    struct Case {
        const char* typ;
        int nt;
        std::string extra;
        // These names count from 1: slot6 is compared with Param[5] and slot13 with Param[12].
        float slot6, slot13;
        // Form-factor values start at Param[18], seven to a pair of lines: two pairs end at 18 +
        // 14 - 1 = 31, three at 38 and five at 52.
        int last_form_slot;  // 0-based slot holding the last form-factor value, or -1
    } cases[] = {
        {"MN3", 0, "", 0, 0, -1},
        {"MN3", 1, moments, 1.5f, 0, -1},
        {"MN3", 3, moments + betas, 1.5f, 0.001f, -1},
        {"MN3", 2, betas, 0, 0.001f, -1},
        {"MN3", -5, Form_Pair + Form_Pair, 0, 0, 31},
        {"MN3", 5, Form_Pair + Form_Pair + " 0.001 0 0 0 0 0\n 0 0 0 0 0 0\n", 0, 0.001f, 31},
        {"MULT", 4, five_pairs + " 1 2 3 4 5 6\n 30 0 0 0\n", 0, 0, 52},
        {"HXAP", 4, Form_Pair + Form_Pair + Form_Pair + " 1 2 3 4 5 6\n 0 1 0 0\n", 0, 0, 38},
        {"DIPO", 4, Form_Pair + Form_Pair + " 1 2 3 4 5 6\n 2 3 O1 O2 O3 O4\n", 0, 0, 31},
    };
    for (const Case& c : cases) {
        rcf_test::Clear_Model();
        Phase[0].Jbt = 10;
        Phase[0].Nvk = 1;
        Snippet s("mag_combined", std::string("Co1 ") + c.typ + " 1 0 0 0 0 0.3 1 " + std::to_string(c.nt) +
                                      " 3\n 0 0 0 0 0\n" + c.extra + "MARK\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
        ASSERT_EQ(Error_Code(), 0) << c.typ << c.nt << Error_Text();
        EXPECT_EQ(Next_Line(), "MARK") << c.typ << c.nt;
        const Atom_Record& a = Atom[0];
        EXPECT_FLOAT_EQ(a.Param[5], c.slot6) << c.typ << c.nt;
        EXPECT_FLOAT_EQ(a.Param[12], c.slot13) << c.typ << c.nt;
        if (c.nt == 3 || c.nt == 2) {
            EXPECT_FLOAT_EQ(a.Code[12], 131.0f);
        }
        if (c.last_form_slot >= 0) {
            EXPECT_GT(a.Param[std::size_t(c.last_form_slot)], 0.0f) << c.typ;
        }
        // The slot after the last form-factor value must still be 0, so nothing spilled over. For
        // -1 this looks at Param[0], the x coordinate, which is 0 in the entry.
        EXPECT_FLOAT_EQ(a.Param[std::size_t(c.last_form_slot + 1)], 0.0f) << c.typ;
        EXPECT_TRUE(Phase[0].Moment_Kvec_Used[1]);
    }
    // The orbital records of the last three cases, numbered over the whole reading.
    rcf_test::Clear_Model();
    // Both atoms are read in one call, so the frame records must be numbered 1 and 2 across atoms.
    // Clearing first is needed because the cases above have already added records.
    Phase[0].Jbt = -10;
    Phase[0].Nat = 0;
    Snippet s("mag_orbital", "A1 MULT 0 0 0 0 0 0.3 1 4 0\n 0 0 0 0 0\n" + five_pairs +
                                 " 1 2 3 4 5 6\n 30 0 0 0\n"
                                 "A2 DIPO 0 0 0 0 0 0.3 1 4 0\n 0 0 0 0 0\n" + Form_Pair + Form_Pair +
                                 " 1 2 3 4 5 6\n 2 3 O1 O2 O3 O4\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 2);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    EXPECT_EQ(Job.Orbital_Frame_Count, 2);
    EXPECT_EQ(Atom[0].Spc, 1);
    EXPECT_EQ(Atom[1].Spc, 2);
    // The two frame line forms are told apart here: "30 0 0 0" is an angle with an axis, while "2
    // 3 O1 O2 O3 O4" is kept as text for a frame defined by atoms. In both, the axis ends up as 0
    // 0 1.
    const auto& f1 = Job.Orbital_Frame[0];
    EXPECT_EQ(f1.Radial_Exponents, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(f1.Local_Frame_By_Atoms);
    EXPECT_FLOAT_EQ(f1.Local_Frame_Angle, 30.0f);
    EXPECT_EQ(f1.Local_Frame_Axis, (Real3{0, 0, 1}));  // null axis
    const auto& f2 = Job.Orbital_Frame[1];
    EXPECT_TRUE(f2.Local_Frame_By_Atoms);
    EXPECT_EQ(f2.Local_Frame_Atoms_Line, "2 3 O1 O2 O3 O4");
    EXPECT_EQ(f2.Local_Frame_Axis, (Real3{0, 0, 1}));
}

// Each displacement wave takes seven parameters from Param[18] on, so the second starts at 18 + 7
// = 25. The two integers closing a wave's value line go to Dep and Dvek.
TEST_F(MagneticAtoms, ModulatedFormWithDisplacementWaves) {
    Phase[0].Jbt = 15;
    Phase[0].Nvk = 0;
    Snippet s("mag_modulated",
              "Fe1 FE3 1 3 0 0 0 0.5 1 1 2\n 0 0 0 0 0\n"
              " 3 0 0 0 0 0 0\n 61 0 0 0 0 0 0\n"
              " 0.01 0 0 0 0 0 0.5 1 2\n 191 0 0 0 0 0 0\n"
              " 0.02 0 0 0 0 0 0.7 0 5\n 261 0 0 0 0 0 0\n"
              "MARK\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    const Atom_Record& a = Atom[0];
    EXPECT_EQ(a.Vek, 3);  // kept as read in this form
    EXPECT_EQ(a.Nki, 2);
    EXPECT_FLOAT_EQ(a.Param[5], 3.0f);
    EXPECT_FLOAT_EQ(a.Param[18], 0.01f);
    EXPECT_FLOAT_EQ(a.Param[24], 0.5f);
    EXPECT_FLOAT_EQ(a.Param[25], 0.02f);
    EXPECT_FLOAT_EQ(a.Code[25], 261.0f);
    EXPECT_EQ(a.Dep[0], 1);
    EXPECT_EQ(a.Dvek[1], 5);
    const auto& ph = Phase[0];
    EXPECT_TRUE(ph.Moment_Kvec_Used[3]);
    // Entry 0 is expected to be raised although the waves name only vectors 2 and 5.
    EXPECT_TRUE(ph.Displacement_Kvec_Used[0]);
    EXPECT_TRUE(ph.Displacement_Kvec_Used[2]);
    EXPECT_FALSE(ph.Displacement_Kvec_Used[5]);  // Dep 0 leaves its vector unflagged
    EXPECT_EQ(Next_Line(), "MARK");
}

// Each case breaks one rule and expects both the error code and a characteristic part of the
// message. The limit of 6 waves follows from the slots: six end at Param[59], whereas a seventh
// would need Param[66], past the 64 slots.
TEST_F(MagneticAtoms, RefusedAndBrokenEntries) {
    struct Case {
        const char* name;
        int jbt;
        int orbital_count;
        std::string text;
        int code;
        const char* message;
    } cases[] = {
        {"vector index past the flags", 1, 0, "Mn1 MN3 1 400 0 0 0 0 1\n 0\n 0\n 0\n", 100,
         "Propagation vector index out of range: 400"},
        {"displacement waves past slot 64", 15, 0, "Fe1 FE3 0 0 0 0 0 0 1 0 7\n", 100,
         "Too many displacement waves (Nki) for atom Fe1: 7, maximum 6"},
        {"displacement vector index", 15, 0, "Fe1 FE3 0 0 0 0 0 0 1 0 1\n 0 0 0 0 0\n 0 0 0 0 0 0 0 1 999\n 0\n", 100,
         "Displacement propagation vector index out of range: 999"},
        {"orbital records", 10, 50, "A1 DIPO 0 0 0 0 0 0 1 4 0\n 0 0 0 0 0\n" + Form_Pair + Form_Pair + " 1 2 3 4 5 6\n",
         100, "Too many multipole/orbital atoms! Maximum number: 50"},
        {"frame line neither form", 10, 0,
         "A1 DIPO 0 0 0 0 0 0 1 4 0\n 0 0 0 0 0\n" + Form_Pair + Form_Pair + " 1 2 3 4 5 6\n 1.5 x\n", 3,
         "integer field found real"},
        {"end of file at the frame line", 10, 0,
         "A1 DIPO 0 0 0 0 0 0 1 4 0\n 0 0 0 0 0\n" + Form_Pair + Form_Pair + " 1 2 3 4 5 6\n", -1, "End of file"},
        {"label of 5 characters", 1, 0, "Mn1ab MN3 1 1 0 0 0 0 1\n", 10, "separator missing"},
        {"SASH type in the combined form", 10, 0, "S1 SASH 0 0 0 0 0 0 1 4 0\n 0 0 0 0 0\n" + Form_Pair + Form_Pair +
                                                      "abc 1\n", 100, "Error in the type of SASH!"},
        {"object type without a form factor in the combined form", 10, 0,
         "T1 TORE 0 0 0 0 0 0 1 4 0\n 0 0 0 0 0\n" + Form_Pair + Form_Pair, 100, "The object type TORE of atom T1"},
        {"end of file in the moment lines", 1, 0, "Mn1 MN3 1 1 0 0 0 0 1\n 0\n", -1, "End of file"},
    };
    for (const Case& c : cases) {
        rcf_test::Clear_Model();
        Phase[0].Jbt = c.jbt;
        Phase[0].Nvk = 1;
        // Set after clearing, which would otherwise wipe it. A count of 50 means the table is
        // full, so the next orbital atom has to be refused.
        Job.Orbital_Frame_Count = c.orbital_count;
        Snippet s("mag_broken", c.text);
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 1);
        EXPECT_EQ(Error_Code(), c.code) << c.name << "\n" << Error_Text();
        EXPECT_NE(Error_Text().find(c.message), std::string::npos) << c.name << "\n" << Error_Text();
    }
}

}  // namespace
