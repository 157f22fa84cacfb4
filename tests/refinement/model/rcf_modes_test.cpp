/*
 * Checks how Read_Atom_Block reads symmetry modes: a V_MODES list of polarisation vectors, then an
 * A_MODES list of amplitudes with its flags and an optional amplitude limit. Vectors and
 * Amplitudes build well-formed lists whose numbers follow from the line number, so a shifted or
 * skipped line shows in the values. Vectors go to a table shared by the phases, while amplitudes
 * go to the further parameters of the phase and to its profile values and codes. Tests that read
 * more than one text reset the model with SetUp, except where one phase must see what the phase
 * before it stored.
 */
#include <gtest/gtest.h>

#include "tests/refinement/model/rcf_atom_block_support.hpp"

namespace {

using namespace Refinement_Model;
using rcf_test::Error_Code;
using rcf_test::Error_Text;
using rcf_test::Next_Line;
using rcf_test::Snippet;

class SymmetryModes : public ::testing::Test {
protected:
    void SetUp() override {
        rcf_test::Clear_Model();
        Job.Nph = 2;
        Phase[0].Jbt = 6;
        Phase[1].Jbt = -6;
    }
};

// Vector j gets Vz = j + 0.5, so the second one carries 2.5. The count is written from the same
// argument as the lines; the broken cases cut or replace text to make them disagree.
std::string Vectors(int count) {
    std::string t = "! Polarisation Vectors of Symmetry Modes for each atom\nV_MODES " + std::to_string(count) +
                    "\n! Nm  Atm     Irrep               Vx        Vy        Vz         Coeff\n";
    for (int j = 1; j <= count; ++j)
        t += " " + std::to_string(j) + " Ti1  GM4- 0.0 0.0 " + std::to_string(j) + ".5 0.70710677\n";
    return t;
}

// Amplitude j gets the value j + 0.25 and the code 10j + 1, so the third is 3.25 with code 31.
std::string Amplitudes(int count) {
    std::string t;
    for (int j = 1; j <= count; ++j) t += "A" + std::to_string(j) + "_GM4- " + std::to_string(j) + ".25 " +
                                          std::to_string(10 * j + 1) + "\n";
    return t;
}

TEST_F(SymmetryModes, VectorsAmplitudesAndLimit) {
    // In "A_MODES 3 3" the first 3 is the number of amplitudes. The second equals that number and
    // so sets the flag of every amplitude to 1.
    Snippet s("modes_main", Vectors(2) + "! Amplitudes of Symmetry Modes\nA_MODES 3 3\nMax_Amplitude 0.75\n" +
                                Amplitudes(3) + "MARK\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    EXPECT_TRUE(Job.Modes_Used);
    const Phase_Record& ph = Phase[0];
    EXPECT_EQ(ph.N_vector_modes, 2);
    EXPECT_EQ(Mode_Vector_Table.Rows, 2);
    const Mode_Vector_Record& v2 = Mode_Vector_Table.At(2, 1);
    EXPECT_EQ(v2.Nm, 2);
    EXPECT_EQ(v2.Atm, "Ti1");
    EXPECT_EQ(v2.Irrep, "GM4-");
    EXPECT_FLOAT_EQ(v2.Vz, 2.5f);
    EXPECT_FLOAT_EQ(v2.Coeff, 0.70710677f);
    EXPECT_EQ(ph.N_Amplitudes, 3);
    EXPECT_EQ(ph.Furth, 3);
    // Amplitudes fill the further slots from 0-based 97 on. Three of them occupy 97 to 99, which
    // makes the last slot 100 when counted from 1.
    EXPECT_EQ(ph.Last_Further_Slot, 100);
    EXPECT_TRUE(ph.Max_Amplitude_Given);
    EXPECT_FLOAT_EQ(ph.Max_Amplitude, 0.75f);
    EXPECT_EQ(ph.Further_Parameter_Name[97], "A1_GM4-");
    EXPECT_EQ(ph.Further_Parameter_Name[99], "A3_GM4-");
    const auto& first = Per_Pattern_Block[0].Phase[0];
    EXPECT_FLOAT_EQ(first.Profile_Value[98], 2.25f);
    EXPECT_FLOAT_EQ(first.Profile_Code[99], 31.0f);
    EXPECT_EQ((std::array<int, 4>{ph.Amplitude_Flags[0], ph.Amplitude_Flags[1], ph.Amplitude_Flags[2],
                                  ph.Amplitude_Flags[3]}),
              (std::array<int, 4>{1, 1, 1, 0}));
    EXPECT_EQ(Next_Line(), "MARK");
}

// The flag list of the amplitude count line, expanded by its first flag.
TEST_F(SymmetryModes, AmplitudeFlagForms) {
    struct Case {
        int count;
        const char* flags;
        std::vector<int> expected;
    } cases[] = {
        {3, "", {0, 0, 0}},
        {4, "", {-1, -1, -1, -1}},
        {5, "5", {1, 1, 1, 1, 1}},
        {5, "-5", {0, 0, 0, 0, 0}},
        {5, "3 4 -1 2", {0, 1, -1, 1, -1}},
        {5, "1 0 1 0 1", {1, 0, 1, 0, 1}},
        {3, "2 3 -1", {2, 3, -1}},
        {4, "-3", {-1, -1, -1, -1}},
        {4, "1 0 2 0 9", {1, 0, 2, 0}},  // integers past the count are not flags
    };
    for (const Case& c : cases) {
        SetUp();
        Snippet s("modes_flags", Vectors(1) + "A_MODES " + std::to_string(c.count) + " " + c.flags + "\n" +
                                     Amplitudes(c.count) + "MARK\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);
        ASSERT_EQ(Error_Code(), 0) << c.count << " " << c.flags << Error_Text();
        std::vector<int> got(Phase[0].Amplitude_Flags.begin(), Phase[0].Amplitude_Flags.begin() + c.count);
        EXPECT_EQ(got, c.expected) << c.count << " " << c.flags;
        EXPECT_FALSE(Phase[0].Max_Amplitude_Given);
        EXPECT_EQ(Next_Line(), "MARK") << c.flags;
    }
}

// Flags of modes past the hundredth, one by one or as a list, on lines longer than the other
// lines of the file: every flag is read as written.
TEST_F(SymmetryModes, FlagsPastTheHundredthMode) {
    struct Case {
        const char* what;
        int count;
        std::string flags;
        std::vector<int> expected;
    };
    std::vector<Case> cases;
    {
        Case all{"105 flags of 1", 105, "", std::vector<int>(105, 1)};
        for (int m = 1; m <= 105; ++m) all.flags += " 1";
        cases.push_back(all);
        Case mixed{"300 flags 1 0 2 in turn", 300, "", {}};
        for (int m = 1; m <= 300; ++m) {
            const int f = (m % 3 == 1) ? 1 : (m % 3 == 2 ? 0 : 2);
            mixed.flags += " " + std::to_string(f);
            mixed.expected.push_back(f);
        }
        cases.push_back(mixed);
        Case listed{"a list of 120 modes, the last one fixed", 150, " 120", std::vector<int>(150, -1)};
        // Lists modes 21 to 139, which are entries 20 to 138 of the expected flags. With -150
        // added below, that makes the 120 announced numbers, and modes 1 to 20 and 140 to 149 keep
        // -1.
        for (int m = 1; m <= 119; ++m) {
            listed.flags += " " + std::to_string(m + 20);
            listed.expected[std::size_t(m + 19)] = 1;
        }
        listed.flags += " -150";
        listed.expected[149] = 0;
        cases.push_back(listed);
    }
    for (const Case& c : cases) {
        SetUp();
        Snippet s("modes_many_flags", Vectors(1) + "A_MODES " + std::to_string(c.count) + c.flags + "\n" +
                                          Amplitudes(c.count) + "MARK\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);
        ASSERT_EQ(Error_Code(), 0) << c.what << Error_Text();
        std::vector<int> got(Phase[0].Amplitude_Flags.begin(), Phase[0].Amplitude_Flags.begin() + c.count);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(Phase[0].N_Amplitudes, c.count) << c.what;
        EXPECT_EQ(Next_Line(), "MARK") << c.what;
    }
}

// The limit line is recognised in either letter case and even inside a comment. An unreadable
// value still counts as given and falls back to 2.0, while an ordinary comment leaves the limit
// unset.
TEST_F(SymmetryModes, OptionalLimitLine) {
    struct Case {
        const char* line;
        bool given;
        float limit;
    } cases[] = {
        {"MAX_AMPLITUDE 1.5", true, 1.5f},
        {"! max_amplitude 0.3 (as a comment)", true, 0.3f},
        {"Max_Amplitude  zz", true, 2.0f},
        {"! just a comment", false, 0.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        Snippet s("modes_limit", Vectors(1) + "A_MODES 1 1\n" + c.line + "\n" + Amplitudes(1) + "MARK\n");
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);
        ASSERT_EQ(Error_Code(), 0) << c.line << Error_Text();
        EXPECT_EQ(Phase[0].Max_Amplitude_Given, c.given) << c.line;
        EXPECT_FLOAT_EQ(Phase[0].Max_Amplitude, c.limit) << c.line;
        // The first amplitude must survive whatever stood on the line before it. Its value 1.25 is
        // also kept unchanged under the smaller limit of 0.3.
        EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Value[97], 1.25f) << c.line;
        EXPECT_EQ(Next_Line(), "MARK") << c.line;
    }
}

// Phase 1 stores 10 vectors, and phase 2 is then read without a reset in between. An equal count
// of 10 is accepted, although the message speaks of a greater one, and 12 is refused.
TEST_F(SymmetryModes, LaterPhaseMayNotHaveMoreVectors) {
    for (int second : {10, 12}) {
        SetUp();
        Snippet s1("modes_order1", Vectors(10) + "A_MODES 1 1\n" + Amplitudes(1));
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);
        ASSERT_EQ(Error_Code(), 0) << Error_Text();
        Snippet s2("modes_order2", Vectors(second) + "A_MODES 1 1\n" + Amplitudes(1));
        RCF_Reader::Read_Atom_Block(Process_Job, 2, 0);
        if (second == 10) {
            EXPECT_EQ(Error_Code(), 0) << Error_Text();
            EXPECT_FLOAT_EQ(Mode_Vector_Table.At(10, 2).Vz, 10.5f);
        } else {
            EXPECT_EQ(Error_Code(), 100);
            EXPECT_EQ(Error_Text(),
                      " Allocation problem: The first phase must have the highest number of modes!\n"
                      " Change the order of phases in order to have N_vector_modes(Phase-1) > N_vector_modes(Phase-n)\n");
        }
    }
}

// Codes below 100 here come from reading a line or reaching the end of the text, while 100 marks a
// list the reader itself refuses. In "A_MODES 4 5 1 2 3 4" only four integers are taken as flags,
// so after the leading 5 just three mode numbers remain, as the message says.
TEST_F(SymmetryModes, RefusedAndBrokenLists) {
    struct Case {
        const char* name;
        std::string text;
        int code;
        const char* message;
    } cases[] = {
        {"no vectors", "V_MODES 0\n", 100, " Number of vector modes equal to ZERO !"},
        {"missing vector", Vectors(2).substr(0, Vectors(2).rfind(" 2 Ti1")), -1,
         "Is the number of given polarisation vectors correct? Reading pol.vec. #      2"},
        {"missing amplitude", Vectors(1) + "A_MODES 3 3\n" + Amplitudes(2), -1,
         "Is the number of given amplitudes correct? Reading amplitude #      3"},
        {"too many amplitudes", Vectors(1) + "A_MODES 1704 1704\n", 100, "Too many amplitudes ! Maximum number:   1703"},
        {"amplitude index past the count", Vectors(1) + "A_MODES 4 3 1 2 9\n", 100, "Amplitude index 9 outside 1 to 4"},
        {"flag count past the list", Vectors(1) + "A_MODES 4 5 1 2 3 4\n", 100, "names 5 amplitudes but holds only 3"},
        {"bad amplitude value", Vectors(1) + "A_MODES 1 1\nA1 0.5x 0\n", 7, "invalid character"},
        // A vector line FindFMT takes but whose value cannot be held: refused, not left half read.
        {"vector beyond single precision",
         "V_MODES 1\n 1 Ti1  GM4- 0.0 0.0 1e39 0.70710677\n", 100, "beyond single precision"},
        {"vector with two signs", "V_MODES 1\n 1 Ti1  GM4- 0.0 --0.5 0.5 0.70710677\n", 4, "begged dot, sign"},
    };
    for (const Case& c : cases) {
        SetUp();
        Snippet s("modes_broken", c.text);
        RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);
        EXPECT_EQ(Error_Code(), c.code) << c.name << "\n" << Error_Text();
        EXPECT_NE(Error_Text().find(c.message), std::string::npos) << c.name << "\n" << Error_Text();
    }
}

// A V_MODES count far beyond the vector lines that follow: the file is refused at the first
// missing vector, and the count has sized nothing (the table holds what the lines gave).
TEST_F(SymmetryModes, VectorCountSizesNothingBeforeTheVectorsAreRead) {
    Snippet s("modes_count", "V_MODES 1000000\n 1 Ti1  GM4- 0.0 0.0 1.5 0.70710677\n");
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);
    EXPECT_EQ(Error_Code(), -1) << Error_Text();
    EXPECT_NE(Error_Text().find("Is the number of given polarisation vectors correct? Reading pol.vec. #      2"),
              std::string::npos)
        << Error_Text();
    // The capacity is checked rather than the size, because memory reserved from the announced
    // 1000000 would show up only there.
    EXPECT_LT(Process_Job.Mode_Vector_Table.Entry.capacity(), 1000u);

    // Read whole, the vectors fill the table of phase 1 as before.
    SetUp();
    Snippet whole("modes_whole", Vectors(3) + "A_MODES 1 1\n" + Amplitudes(1));
    RCF_Reader::Read_Atom_Block(Process_Job, 1, 0);
    ASSERT_EQ(Error_Code(), 0) << Error_Text();
    EXPECT_EQ(Process_Job.Mode_Vector_Table.Rows, 3);
    EXPECT_EQ(Process_Job.Mode_Vector_Table.Columns, 2);
    EXPECT_FLOAT_EQ(Process_Job.Mode_Vector_Table.At(3, 1).Vz, 3.5f);
    EXPECT_EQ(Process_Job.Mode_Vector_Table.At(2, 1).Atm, "Ti1");
}

}  // namespace
