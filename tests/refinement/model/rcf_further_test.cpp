#include "refinement/model/rcf_further.hpp"

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/rcf_profile_block_internal.hpp"
#include "rcf_profile_block_test_support.hpp"

namespace {

using namespace profile_test;
using RCF_Reader::Read_Further_Parameters;
using RCF_Reader::Read_Propagation_Vectors;
using RCF_Reader::Read_Special_Reflections;

class FurtherLines : public Profile_Reader_Test {};

TEST_F(FurtherLines, RigidBodyParametersMoveTheSpecialReflections) {
    Phase[0].Jbt = 4;
    Phase[0].Furth = 3;
    Slots(1, 1).Nsp_Ref = 1;
    Open_Lines({"! TLS parameters: ", "T11 0.5 11.0", "L22_long9 -0.25 -21.0", "S33 0.0 0.0",
                "! Special reflections: ", "   1   1   0    1     0.1 31.0 0.2 41.0 0.3 51.0 0.4 61.0 0.5 71.0"});
    ASSERT_TRUE(Read_Further_Parameters(Refinement_Model::Process_Job, 1, 1)) << Messages()[0];
    ASSERT_TRUE(Read_Special_Reflections(Refinement_Model::Process_Job, 1, 1)) << Messages()[0];
    EXPECT_EQ(Next_Line(), "NEXT");
    EXPECT_EQ(Phase[0].Last_Further_Slot, 100);
    EXPECT_EQ(Phase[0].Further_Parameter_Name[97], "T11");
    EXPECT_EQ(Phase[0].Further_Parameter_Name[98], "L22_long9");
    EXPECT_FLOAT_EQ(Value(1, 1, 99), -0.25f);
    EXPECT_EQ(Code(1, 1, 99), -21.0f);
    EXPECT_EQ(Special_Reflections.At(1, 1, 1), (std::array<int, 4>{1, 1, 0, 1}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(Value(1, 1, 101 + i), 0.1f * float(i + 1)) << 101 + i;
        EXPECT_EQ(Code(1, 1, 101 + i), 31.0f + 10.0f * float(i)) << 101 + i;
    }
}

TEST_F(FurtherLines, FurtherParameterLinesOnlyForRigidBodies) {
    Phase[0].Jbt = 1;
    Phase[0].Furth = 2;
    Open_Lines({});
    ASSERT_TRUE(Read_Further_Parameters(Refinement_Model::Process_Job, 1, 1));
    EXPECT_EQ(Next_Line(), "NEXT");
    EXPECT_EQ(Phase[0].Last_Further_Slot, 97);
}

TEST_F(FurtherLines, BadFurtherParameterLines) {
    struct Case {
        int furth;
        std::vector<std::string> lines;
        int code;
    } cases[] = {
        {1, {"TenLetters 0.5 11.0"}, 10},  // the tenth character meets the value: separator missing
        {1, {"T11 0.5x 11.0"}, 7},
        {1, {}, -1},
        {-2, {}, 100},
        {1800, {}, 100},
    };
    for (const Case& c : cases) {
        SetUp();
        Phase[0].Jbt = -4;
        Phase[0].Furth = c.furth;
        Open_Lines(c.lines, !c.lines.empty());
        EXPECT_FALSE(Read_Further_Parameters(Refinement_Model::Process_Job, 1, 1)) << c.furth;
        EXPECT_EQ(Error_Code(), c.code) << (c.lines.empty() ? "" : c.lines[0]);
        EXPECT_EQ(Phase[0].Last_Further_Slot, 97);
    }
}

TEST_F(FurtherLines, SpecialReflectionsOfLaterPhasesFollowEarlierPhases) {
    Job.Nph = 2;
    Slots(1, 1).Nsp_Ref = 2;
    Slots(2, 1).Contribution = 1;
    Slots(2, 1).Nsp_Ref = 1;
    Open_Lines({"1 0 0 0 98 -98 99 -99 100 -100 101 -101 102 -102",
                "2 0 0 0 103 -103 104 -104 105 -105 106 -106 107 -107",
                "0 0 3 1 108 -108 109 -109"});
    ASSERT_TRUE(Read_Special_Reflections(Refinement_Model::Process_Job, 1, 1));
    ASSERT_TRUE(Read_Special_Reflections(Refinement_Model::Process_Job, 2, 1));
    EXPECT_EQ(Next_Line(), "NEXT");
    for (int s = 98; s <= 107; ++s) EXPECT_EQ(Value(1, 1, s), float(s));
    for (int s = 98; s <= 107; ++s) EXPECT_EQ(Value(2, 1, s), 0.0f) << "phase 2 does not use " << s;
    EXPECT_EQ(Value(2, 1, 108), 108.0f);
    EXPECT_EQ(Code(2, 1, 109), -109.0f);
    EXPECT_EQ(Value(2, 1, 110), 0.0f) << "items missing at the end read as 0";
    EXPECT_EQ(Special_Reflections.At(1, 2, 1), (std::array<int, 4>{0, 0, 3, 1}));
}

TEST_F(FurtherLines, SpecialReflectionTableIsMadeOnceAndGrowsWhenNeeded) {
    Job.NPATT = 2;
    Job.Nph = 2;
    const auto before = Array_Memory_Total;
    Slots(1, 1).Nsp_Ref = -3;  // reads no line, but the table is made
    ASSERT_TRUE(Read_Special_Reflections(Refinement_Model::Process_Job, 1, 1));
    EXPECT_EQ(Special_Reflections.Capacity, 200);
    EXPECT_EQ(Array_Memory_Total - before, 16 * 200 * 2 * 2);
    Special_Reflections.At(200, 2, 2) = {1, 2, 3, 4};

    // A later file with more phases and patterns and a longer list: entries are kept.
    Job.NPATT = 3;
    Job.Nph = 3;
    Slots(3, 3).Nsp_Ref = 250;
    Slots(3, 3).Contribution = 1;
    Open_Lines({"1 1 1 0"}, false);
    EXPECT_FALSE(Read_Special_Reflections(Refinement_Model::Process_Job, 3, 3));  // the file ends after the first of 250 lines
    EXPECT_EQ(Error_Code(), -1);
    EXPECT_EQ(Special_Reflections.Capacity, 250);
    EXPECT_EQ(Special_Reflections.Phases, 3);
    EXPECT_EQ(Special_Reflections.Patterns, 3);
    EXPECT_EQ(Special_Reflections.At(200, 2, 2), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(Special_Reflections.At(1, 3, 3), (std::array<int, 4>{1, 1, 1, 0}));
    EXPECT_EQ(Array_Memory_Total - before, 16 * 250 * 3 * 3);
}

TEST_F(FurtherLines, SpecialReflectionSlotsStayWithinTheProfileTable) {
    struct Case {
        int last_further, count;
        bool accepted;
    } cases[] = {{1790, 2, true}, {1790, 3, false}, {97, 341, false}};
    for (const Case& c : cases) {
        SetUp();
        Phase[0].Last_Further_Slot = c.last_further;
        Slots(1, 1).Nsp_Ref = c.count;
        Open_Lines({"1 0 0 0 1 1", "2 0 0 0 1 1"});
        EXPECT_EQ(Read_Special_Reflections(Refinement_Model::Process_Job, 1, 1), c.accepted) << c.last_further << " " << c.count;
        if (c.accepted) {
            EXPECT_EQ(Value(1, 1, 1800), 0.0f);
            EXPECT_EQ(Value(1, 1, 1796), 1.0f);
            continue;
        }
        EXPECT_EQ(Error_Code(), 100);
        EXPECT_NE(Messages()[0].find("Special reflections of phase 1 in pattern 1"), std::string::npos);
    }
}

// Propagation vectors after the last pattern, with the chiral fractions of magnetic phases.
TEST_F(FurtherLines, PropagationVectorsAndChiralFractions) {
    struct Case {
        const char* what;
        int jbt;
        const char* vector;
        char minus_k;
        std::vector<std::string> after;
        bool sentinel;
        int code;
        bool chiral;
        std::string next;  // the line the next reader sees
        std::array<int, 3> irf;
    } cases[] = {
        {"k = -k", 1, "0.5 0 0", 'N', {}, true, 0, false, "NEXT", {-1, 2, -1}},
        {"single vector k != -k", 1, "0.1 0 0", 'N', {}, true, -2, true, "NEXT", {0, 2, 0}},
        {"chiral fractions", 1, "0.1 0 0", 'Y',
         {"! Chiral fraction + code", "0.6 11.0", "! Chiral fraction + code", "0.7 21.0", "0.8 0.0"}, true, 0, true,
         "NEXT", {-1, 2, -1}},
        {"line given back", 1, "0.1 0 0", 'Y', {"! Soft distance constraints:"}, true, 0, false,
         "! Soft distance constraints:", {-1, 2, -1}},
        // The comment is the user's, written in any case: its word is found whatever the case.
        {"lower-case chiral", 1, "0.1 0 0", 'Y', {"! chiral fraction + code", "0.6 11.0", "0.7 21.0", "0.8 0.0"}, true, 0,
         true, "NEXT", {-1, 2, -1}},
        {"upper-case chiral", 1, "0.1 0 0", 'Y', {"!  CHIRAL FRACTIONS", "0.6 11.0", "0.7 21.0", "0.8 0.0"}, true, 0,
         true, "NEXT", {-1, 2, -1}},
        {"end of file after the codes", 1, "0.1 0 0", 'Y', {}, false, 0, false, "", {-1, 2, -1}},
        {"not magnetic", 2, "0.1 0 0", 'N', {}, true, 0, false, "NEXT", {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.NPATT = 3;
        Phase[0].Jbt = c.jbt;
        Phase[0].Nvk = 1;
        Phase[0].Minus_K_Distinct = c.minus_k;
        Phase[0].Phase_Space_Group.Lattice_Type = "P";
        Slots(1, 2).Irf = 2;
        std::vector<std::string> lines = {"! Propagation vectors: ", std::string(c.vector) + " Propagation Vector  1",
                                          "0 0 0"};
        lines.insert(lines.end(), c.after.begin(), c.after.end());
        Open_Lines(lines, c.sentinel);
        Read_Propagation_Vectors(Refinement_Model::Process_Job, 1);
        EXPECT_EQ(Error_Code(), c.code) << c.what;
        if (c.code == -2) {
            EXPECT_EQ(Messages()[0],
                      "  K is not equivalent to -K and you have provided only a single vector: put Nvk=-1!");
        } else {
            EXPECT_EQ(Phase[0].Chiral_Fractions_Given, c.chiral) << c.what;
            if (c.after.size() == 4) {
                EXPECT_FLOAT_EQ(Value(1, 3, 39), 0.8f) << c.what;
                EXPECT_FLOAT_EQ(Code(1, 2, 39), 21.0f) << c.what;
            }
        }
        EXPECT_EQ(Next_Line(), c.next) << c.what;
        for (int p = 1; p <= 3; ++p) EXPECT_EQ(Slots(1, p).Irf, c.irf[std::size_t(p - 1)]) << c.what << " pattern " << p;
        EXPECT_FLOAT_EQ(Phase[0].Propagation_Vectors[0][0], c.vector[2] == '5' ? 0.5f : 0.1f);
    }
}

TEST_F(FurtherLines, ChiralLinesAreCountedAndFillSlot39OfEveryPattern) {
    Job.NPATT = 2;
    Phase[0].Jbt = -1;
    Phase[0].Nvk = 2;
    Phase[0].Minus_K_Distinct = 'Y';
    Phase[0].Phase_Space_Group.Lattice_Type = "I";
    // (0 0 1) is equivalent to its opposite; (1/2 0 0) would be in P, but in I the sum of the
    // components of 2k = (1 0 0) must be even.
    Open_Lines({"0 0 1", "0 0 0", "0.5 0 0", "0 0 0", "! Chiral fraction + code", "0.6 11.0", "0.7 21.0"});
    ASSERT_TRUE(Read_Propagation_Vectors(Refinement_Model::Process_Job, 1)) << Messages()[0];
    EXPECT_TRUE(Phase[0].Chiral_Fractions_Given);
    EXPECT_EQ(Line_Number(), 7);
    EXPECT_FLOAT_EQ(Value(1, 1, 39), 0.6f);
    EXPECT_FLOAT_EQ(Value(1, 2, 39), 0.7f);
    EXPECT_EQ(Code(1, 2, 39), 21.0f);
}

TEST_F(FurtherLines, TooManyPropagationVectorsRefused) {
    Phase[0].Nvk = 385;
    Open_Lines({"0 0 0"});
    EXPECT_FALSE(Read_Propagation_Vectors(Refinement_Model::Process_Job, 1));
    EXPECT_EQ(Error_Code(), 100);
    EXPECT_EQ(Next_Line(), "0 0 0");
}

}  // namespace
