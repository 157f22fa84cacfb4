/*
 * Checks how refinement codewords are split into a parameter number and a multiplier, numbered
 * automatically and joined again. The tests fill the global tables of atoms, propagation vectors,
 * magnetic domains, profiles and patterns, run one of the decoding functions and then look at the
 * numbers, the multipliers left in the code tables, the parameter values in VALX and the flags of
 * Job. A codeword such as 21.5 stands for parameter 2 with multiplier 1.5. Decoding overwrites
 * codewords in place, so a table must be filled afresh before it is decoded again. All this state
 * is shared between tests, which is why the fixture clears it before and after each one.
 */
#include "refinement/model/refinement_codes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using LTMD_Text_Utilities::FindFMT_State;

constexpr double Degree = 3.14159265358979323846 / 180.0;

// One pattern, the given phases with no atoms, no codes, VALX for MaxPARAM = 500 all zero,
// no error, Aut off and no count of refined parameters.
void Clear_Code_Model(int phases = 1, int patterns = 1) {
    Refinement_Limits.MaxPARAM = 500;
    // Parameter n is kept at element n, so 501 elements serve the numbers 1 to 500.
    Parameter_Arrays.VALX.assign(501, 0.0f);
    FindFMT_State.FindFMT_Error_Code = 0;
    LTMD_Text_Utilities::Reset_FindFMT_State(0);
    Job.Nph = phases;
    Job.NPATT = patterns;
    Job.Aut = false;
    Job.N_Refined_Parameters = 0;
    Job.Codes_Decoded = false;
    Job.Magnetic_Domain_Set = {};
    Maximum_Lcode = 0;
    for (Pattern_Record& p : Per_Pattern_Block) {
        p.Pattern_Flag = 1;
        p.Pattern_Value.fill(0.0f);
        p.Pattern_Code.fill(0.0f);
        p.Pattern_Param_Number.fill(0);
        for (Phase_Pattern_Record& r : p.Phase) {
            r.Profile_Value.fill(0.0f);
            r.Profile_Code.fill(0.0f);
            r.Profile_Param_Number.fill(0);
            r.Contribution = 1;
        }
    }
    for (Phase_Record& ph : Phase) {
        ph.Nat = ph.Jbt = ph.Hel = ph.Furth = ph.Nvk = 0;
        ph.Domain_Slot = 0;
        ph.Propagation_Vectors = {};
        ph.Propagation_Vector_Codes = {};
        ph.Propagation_Vector_Param_Numbers = {};
        ph.Phase_Without_Refined_Pattern = false;
        ph.Atom_Line_Level = 0;
        ph.Phase_Without_Atom_Codes = false;
    }
    for (Atom_Record& a : Atom) {
        a.Param.fill(0.0f);
        a.Code.fill(0.0f);
        a.Param_Number.fill(0);
        a.N_t = 0;
    }
}

std::string Message(int i) { return FindFMT_State.FindFMT_Message_Lines[std::size_t(i)]; }
// Pattern and slot count from 1, as in the test descriptions, while the arrays count from 0. The
// reference lets a test write the code as well as read it.
float& Pattern_Code(int q, int slot) { return Per_Pattern_Block[std::size_t(q - 1)].Pattern_Code[std::size_t(slot - 1)]; }
float& Pattern_Value(int q, int slot) { return Per_Pattern_Block[std::size_t(q - 1)].Pattern_Value[std::size_t(slot - 1)]; }
int Pattern_Number(int q, int slot) { return Per_Pattern_Block[std::size_t(q - 1)].Pattern_Param_Number[std::size_t(slot - 1)]; }
// The phase comes first and the pattern second, the reverse of the helpers for pattern quantities,
// where the pattern leads.
Phase_Pattern_Record& In_Pattern(int n, int q) { return Per_Pattern_Block[std::size_t(q - 1)].Phase[std::size_t(n - 1)]; }

class RefinementCodes : public ::testing::Test {
protected:
    void SetUp() override { Clear_Code_Model(); }
    // Clearing refills VALX with 501 zeros, so VALX has to be emptied after that call and not
    // before it.
    void TearDown() override {
        Clear_Code_Model();
        Parameter_Arrays.VALX.clear();
    }
};

TEST_F(RefinementCodes, CodewordsSplitAndRebuild) {
    // The number is the whole tens of the absolute value and the multiplier is the rest with the
    // sign of the code: -21.5 gives 2 and -1.5. A code below 10, such as -0.5, has number 0. The
    // split knows no limit, so 5011 gives 501 even though MaxPARAM is 500; the limit is applied
    // when the tables are decoded.
    struct Case {
        float code;
        int number;
        float multiplier;
    } cases[] = {
        {21.5f, 2, 1.5f},  {-21.5f, 2, -1.5f}, {-31.5f, 3, -1.5f}, {0.0f, 0, 0.0f},
        {1.0f, 0, 1.0f},   {-0.5f, 0, -0.5f},  {30.0f, 3, 0.0f},   {4990.25f, 499, 0.25f},
        {10.0f, 1, 0.0f},  {5011.0f, 501, 1.0f},
    };
    for (const Case& c : cases) {
        const Codeword_Parts p = Split_Codeword(c.code);
        EXPECT_EQ(p.Number, c.number) << c.code;
        EXPECT_NEAR(p.Multiplier, c.multiplier, 1e-4) << c.code;
        // Codes with multiplier 0, such as 30, are checked for the split only.
        if (c.multiplier != 0.0f) {
            EXPECT_FLOAT_EQ(Make_Codeword(p.Number, p.Multiplier), c.code) << c.code;
        }
    }
    // Codes no parameter table could hold read as one far beyond any limit, never as a
    // conversion out of range.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1.0e30f}) {
        EXPECT_GT(Split_Codeword(bad).Number, 1000000) << bad;
        // Staying below the largest int minus 1 leaves room to add one to the number without
        // overflow.
        EXPECT_LT(Split_Codeword(bad).Number, std::numeric_limits<int>::max() - 1) << bad;
    }
}

TEST_F(RefinementCodes, FirstPositiveMultiplierSeedsAnUnsetParameter) {
    // Both codes belong to parameter 3, with multipliers 1 and 0.5 and the values 2 and 3. The
    // value is taken over as it is, without dividing by the multiplier: when slot 2 gives the
    // start, VALX holds 3 and not 6.
    struct Case {
        const char* what;
        float code1, value1, code2, value2, preset, expected;
    } cases[] = {
        {"first in walk order", 31.0f, 2.0f, 30.5f, 3.0f, 0.0f, 2.0f},
        {"already set", 31.0f, 2.0f, 30.5f, 3.0f, 7.0f, 7.0f},
        {"negative multiplier gives no start", -31.0f, 2.0f, 30.5f, 3.0f, 0.0f, 3.0f},
        {"values below 1e-6 count as unset", 31.0f, 2.0f, 30.5f, 3.0f, 5.0e-7f, 2.0f},
    };
    for (const Case& c : cases) {
        Clear_Code_Model();
        Pattern_Code(1, 1) = c.code1;
        Pattern_Value(1, 1) = c.value1;
        Pattern_Code(1, 2) = c.code2;
        Pattern_Value(1, 2) = c.value2;
        // The preset must come after Clear_Code_Model, which sets VALX to zero.
        Parameter_Arrays.VALX[3] = c.preset;
        Job.N_Refined_Parameters = 3;  // no automatic numbering
        Decode_Refinement_Codes(Process_Job);
        EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[3], c.expected) << c.what;
        EXPECT_EQ(Pattern_Number(1, 1), 3) << c.what;
        EXPECT_EQ(Pattern_Number(1, 2), 3) << c.what;
        // The table now holds the bare multiplier: 30.5 has become 0.5, and the 3 has moved to the
        // number table.
        EXPECT_FLOAT_EQ(Pattern_Code(1, 2), 0.5f) << c.what;
        EXPECT_TRUE(Job.Codes_Decoded) << c.what;
        EXPECT_EQ(Maximum_Lcode, 3) << c.what;
    }
}

TEST_F(RefinementCodes, CodeBeyondTheLimitInAPatternEndsTheDecoding) {
    Pattern_Code(1, 1) = 21.0f;
    Pattern_Code(1, 2) = 5011.0f;  // parameter 501 with MaxPARAM 500
    Pattern_Code(1, 3) = 31.0f;
    Job.Aut = true;
    // An arbitrary earlier value: finding it unchanged afterwards shows that a failed decoding
    // does not store a highest number.
    Maximum_Lcode = 77;
    Decode_Refinement_Codes(Process_Job);
    EXPECT_EQ(FindFMT_State.FindFMT_Error_Code, 100);
    ASSERT_EQ(FindFMT_State.FindFMT_Message_Count, 2);
    EXPECT_EQ(Message(0), "                        Error in a code:      5011.00");
    EXPECT_EQ(Message(1), "    The maximum number of parameters is:  500");
    EXPECT_EQ(Pattern_Number(1, 1), 2);             // decoded before
    EXPECT_FLOAT_EQ(Pattern_Code(1, 2), 5011.0f);   // the faulty code stays
    EXPECT_FLOAT_EQ(Pattern_Code(1, 3), 31.0f);     // nothing after it is decoded
    EXPECT_EQ(Pattern_Number(1, 3), 0);
    // The flag is set although the decoding broke off; slot 1 already holds a multiplier by then,
    // while slots 2 and 3 still hold codewords.
    EXPECT_TRUE(Job.Codes_Decoded);
    EXPECT_EQ(Maximum_Lcode, 77);
    EXPECT_TRUE(Job.Aut);
}

// Atoms lie in one array, phase after phase: elements 0 and 1 belong to phase 1 and element 2 to
// phase 2. Unlike a fault in a pattern, a fault on an atom stops only the walk over the atoms of
// its phase.
TEST_F(RefinementCodes, CodeBeyondTheLimitOnAnAtomEndsOnlyThatPhasesAtoms) {
    Clear_Code_Model(2);
    Phase[0].Nat = 2;
    Phase[1].Nat = 1;
    Phase[0].Nvk = 1;
    Phase[0].Propagation_Vector_Codes[0][0] = 41.0f;
    Atom[0].Code[0] = 11.0f;
    // The limit looks at the number without its sign: -6001.5 names parameter 600, above 500.
    Atom[0].Code[1] = -6001.5f;
    Atom[0].Code[2] = 21.0f;
    Atom[1].Code[0] = 51.0f;
    Atom[2].Code[0] = 61.0f;
    Pattern_Code(1, 1) = 71.0f;
    Job.N_Refined_Parameters = 7;
    Decode_Refinement_Codes(Process_Job);
    EXPECT_EQ(FindFMT_State.FindFMT_Error_Code, 100);
    EXPECT_EQ(Message(0), "                        Error in a code:     -6001.50");
    EXPECT_EQ(Atom[0].Param_Number[0], 1);
    EXPECT_FLOAT_EQ(Atom[0].Code[2], 21.0f);  // rest of the phase's atoms untouched
    EXPECT_FLOAT_EQ(Atom[1].Code[0], 51.0f);
    EXPECT_EQ(Phase[0].Propagation_Vector_Param_Numbers[0][0], 4.0f);  // the phase's vectors go on
    EXPECT_EQ(Atom[2].Param_Number[0], 6);                            // and so do the later phases
    EXPECT_EQ(Pattern_Number(1, 1), 7);                               // and the patterns

    // A later faulty code replaces the message of the earlier one.
    Clear_Code_Model(1);
    Phase[0].Nat = 1;
    Atom[0].Code[0] = 6001.0f;
    Pattern_Code(1, 1) = 9999.0f;
    Decode_Refinement_Codes(Process_Job);
    // The atom fault for parameter 600 had already written two lines. The count is still 2 because
    // the pattern fault, met later in the walk, starts the message again instead of adding to it.
    EXPECT_EQ(FindFMT_State.FindFMT_Message_Count, 2);
    EXPECT_EQ(Message(0), "                        Error in a code:      9999.00");
}

TEST_F(RefinementCodes, AutomaticNumberingFillsHolesThenCompacts) {
    // The four codes go into slots 1 to 4 of pattern 1, and the numbers, multipliers and count are
    // what must stand there after decoding. A bare code is one below 10 in size, which asks for a
    // number without naming it.
    struct Case {
        const char* what;
        std::array<float, 4> codes;
        std::array<int, 4> numbers;
        std::array<float, 4> multipliers;
        int count;
    } cases[] = {
        // holes {2}: the first bare code takes 2, the second the number after 3 with 2.0 - 1
        {"bare codes", {11.0f, 31.0f, 1.0f, 2.0f}, {1, 3, 2, 4}, {1.0f, 1.0f, 1.0f, 1.0f}, 4},
        // holes {2, 4}: 5 moves into 2, 3 keeps its number
        {"compaction", {11.0f, 31.0f, 51.0f, 0.0f}, {1, 3, 2, 0}, {1.0f, 1.0f, 1.0f, 0.0f}, 3},
        // a multiplier of at most 0.001 is no code
        {"tiny multiplier", {11.0f, 21.0f, 0.0005f, -1.5f}, {1, 2, 0, 3}, {1.0f, 1.0f, 0.0005f, -0.5f}, 3},
        // holes {2, 3, 5}: the bare code takes 2, then 6 moves into 3
        {"holes and compaction", {11.0f, 41.0f, 61.0f, -1.0f}, {1, 4, 3, 2}, {1.0f, 1.0f, 1.0f, -1.0f}, 4},
    };
    for (const Case& c : cases) {
        Clear_Code_Model();
        Job.Aut = true;
        for (int s = 0; s < 4; ++s) {
            Pattern_Code(1, s + 1) = c.codes[std::size_t(s)];
            // Each slot gets its own value, 10 to 13, so that VALX shows which quantity a
            // parameter belongs to after numbers have moved. In the compaction case slot 3 goes
            // from parameter 5 to 2, and VALX[2] must then be 12.
            Pattern_Value(1, s + 1) = 10.0f + float(s);
        }
        Decode_Refinement_Codes(Process_Job);
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(Pattern_Number(1, s + 1), c.numbers[std::size_t(s)]) << c.what << " slot " << s + 1;
            EXPECT_NEAR(Pattern_Code(1, s + 1), c.multipliers[std::size_t(s)], 1e-6) << c.what << " slot " << s + 1;
        }
        // The count equals the highest number left after the holes are closed: codes for 1, 3 and
        // 5 end as three parameters.
        EXPECT_EQ(Job.N_Refined_Parameters, c.count) << c.what;
        EXPECT_TRUE(Job.Aut) << c.what;
        // every number in use has the value of its quantity
        for (int s = 0; s < 4; ++s)
            if (const int n = Pattern_Number(1, s + 1); n != 0 && Pattern_Code(1, s + 1) > 0.0f) {
                // Slots with a negative multiplier are passed over, since such a code gives its
                // parameter no starting value.
                EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[std::size_t(n)], 10.0f + float(s)) << c.what;
            }
    }
}

// The expected order is the patterns' own quantities, then the profile codes pattern by pattern,
// then for each phase its vectors, domains and atoms. Changing this walk changes which number a
// user's bare code receives.
TEST_F(RefinementCodes, NewNumbersGoPatternsFirstThenPhaseByPhase) {
    Clear_Code_Model(2, 2);
    Job.Aut = true;
    Phase[0].Nat = 1;
    Phase[1].Nat = 1;
    Phase[1].Nvk = 1;
    // Domain slots count from 1, so slot 1 means Magnetic_Domain_Set[0]; 0 stands for a phase
    // without domains.
    Phase[1].Domain_Slot = 1;
    Job.Magnetic_Domain_Set[0].N_Domains = 2;
    // Without chirality the second population of a domain loses its code, and the entry for it
    // below would get no number.
    Job.Magnetic_Domain_Set[0].Chirality = true;
    // The entries are deliberately out of numbering order, so the expected numbers cannot come
    // from the order in which the codes are set. The number is held as a function because it must
    // be read after the decoding.
    struct Entry {
        const char* what;
        float* code;
        std::function<int()> number;
        int expected;
    } entries[] = {
        {"atom of phase 2", &Atom[1].Code[3], [] { return Atom[1].Param_Number[3]; }, 7},
        {"atom of phase 1", &Atom[0].Code[0], [] { return Atom[0].Param_Number[0]; }, 4},
        {"domain of phase 2", &Job.Magnetic_Domain_Set[0].Domain[0].Population_Code[1],
         [] { return int(Job.Magnetic_Domain_Set[0].Domain[0].Population_Param_Number[1]); }, 6},
        {"vector of phase 2", &Phase[1].Propagation_Vector_Codes[0][0],
         [] { return int(Phase[1].Propagation_Vector_Param_Numbers[0][0]); }, 5},
        {"profile of phase 1 in pattern 2", &In_Pattern(1, 2).Profile_Code[5],
         [] { return In_Pattern(1, 2).Profile_Param_Number[5]; }, 3},
        {"profile of phase 1 in pattern 1", &In_Pattern(1, 1).Profile_Code[5],
         [] { return In_Pattern(1, 1).Profile_Param_Number[5]; }, 2},
        {"place of pattern 2", &Pattern_Code(2, 1), [] { return Pattern_Number(2, 1); }, 1},
    };
    for (const Entry& e : entries) *e.code = 1.0f;
    Decode_Refinement_Codes(Process_Job);
    for (const Entry& e : entries) EXPECT_EQ(e.number(), e.expected) << e.what;
    EXPECT_EQ(Job.N_Refined_Parameters, 7);
}

TEST_F(RefinementCodes, ExcludedPatternClearsItsCodesAndTheNumbersCloseUp) {
    Clear_Code_Model(1, 2);
    // Flag 0 takes pattern 2 out of the refinement.
    Per_Pattern_Block[1].Pattern_Flag = 0;
    Pattern_Code(1, 1) = 11.0f;
    Pattern_Code(2, 1) = 21.0f;
    In_Pattern(1, 2).Profile_Code[0] = 41.0f;
    // Parameter 3 is the only one besides 1 that survives: 2 and 4 are used by pattern 2 alone. It
    // therefore moves to 2 and takes its value 6.5 along.
    Pattern_Code(1, 2) = 31.0f;
    Pattern_Value(1, 2) = 6.5f;
    Decode_Refinement_Codes(Process_Job);
    EXPECT_EQ(Pattern_Number(1, 1), 1);
    EXPECT_EQ(Pattern_Number(1, 2), 2);  // 3 moved into the hole pattern 2 left
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[2], 6.5f);
    EXPECT_EQ(Pattern_Number(2, 1), 0);
    EXPECT_FLOAT_EQ(Pattern_Code(2, 1), 0.0f);
    EXPECT_EQ(In_Pattern(1, 2).Profile_Param_Number[0], 0);
    // The 4 on the profile of the excluded pattern does not count, because cleared codes are left
    // out of the maximum.
    EXPECT_EQ(Maximum_Lcode, 3);  // the highest number before the renumbering
    // neither automatic numbering nor a count was asked for: both are as they were
    EXPECT_FALSE(Job.Aut);
    EXPECT_EQ(Job.N_Refined_Parameters, 0);
}

// With Aut 1 a refined background point at the edge of an excluded region is held before the
// numbering: the numbers have no gap where it was (the hole that stopped the job was number 2).
TEST_F(RefinementCodes, AutomaticNumberingLeavesNoGapForABackgroundPointHeldByAnExcludedRegion) {
    // The reference stays valid through Clear_Code_Model, which changes the fields of the records
    // but does not replace the records.
    Pattern_Record& r = Per_Pattern_Block[0];
    for (const bool aut : {true, false}) {
        SCOPED_TRACE(aut);
        Clear_Code_Model();
        Job.Aut = aut;
        r.Nba = 6;
        r.Nba_Sign = 1;
        r.Background_Refined = true;
        r.Nex = 1;
        // The region runs from 5 to 10 and the background points lie at 10, 20 and so on up to 60.
        // The first point sits exactly on the upper edge and counts as inside; the second, at 20,
        // is free.
        r.LowT[0] = 5.0f;
        r.HighT[0] = 10.0f;
        Pattern_Code(1, 1) = aut ? 1.0f : 11.0f;
        for (int i = 0; i < 6; ++i) {
            r.Background_Position[std::size_t(i)] = 10.0f * float(i + 1);
            // Numbered by hand, point i gets parameter i + 2, since slot 1 has parameter 1: the
            // codes run 21, 31 and so on up to 71.
            Pattern_Code(1, Background_First_Slot + 1 + i) = aut ? 1.0f : 10.0f * float(i + 2) + 1.0f;
        }
        EXPECT_TRUE(Background_Point_Held_By_Excluded_Region(Process_Job, r, 0));
        EXPECT_FALSE(Background_Point_Held_By_Excluded_Region(Process_Job, r, 1));
        Decode_Refinement_Codes(Process_Job);
        if (aut) {
            EXPECT_EQ(Pattern_Number(1, Background_First_Slot + 1), 0);
            EXPECT_FLOAT_EQ(Pattern_Code(1, Background_First_Slot + 1), 0.0f);
            // Slot 1 takes number 1 and the held point takes none, so the points at index 1 to 5
            // get 2 to 6, six parameters in all.
            for (int i = 1; i < 6; ++i) EXPECT_EQ(Pattern_Number(1, Background_First_Slot + 1 + i), i + 1) << i;
            EXPECT_EQ(Job.N_Refined_Parameters, 6);
        } else {
            // Numbered by hand: the numbers stay as given; the report holds the point later.
            EXPECT_EQ(Pattern_Number(1, Background_First_Slot + 1), 2);
        }
    }
    // Clear_Code_Model leaves the background and excluded-region fields alone, so they are put
    // back here; otherwise the following tests would start with this pattern's excluded region.
    r.Nba = r.Nba_Sign = r.Nex = 0;
    r.Background_Refined = false;
    r.LowT[0] = r.HighT[0] = 0.0f;
    r.Background_Position = {};
}

// The phase adds nothing to pattern 1, and pattern 2 is excluded, so no refined pattern depends on
// its atoms. Both conditions are needed for the flag to be set.
TEST_F(RefinementCodes, PhaseOfExcludedPatternsOnlyLosesAtomAndVectorCodes) {
    Clear_Code_Model(1, 2);
    Per_Pattern_Block[1].Pattern_Flag = 0;
    In_Pattern(1, 1).Contribution = 0;
    Phase[0].Nat = 1;
    Phase[0].Nvk = 1;
    Phase[0].Domain_Slot = 1;
    // Two domains are needed because the last one has no refinable first population when chirality
    // is off; with a single domain the code under test would be cleared.
    Job.Magnetic_Domain_Set[0].N_Domains = 2;
    Job.Magnetic_Domain_Set[0].Domain[0].Population_Code[0] = 31.0f;
    Atom[0].Code[0] = 11.0f;
    Phase[0].Propagation_Vector_Codes[0][2] = 21.0f;
    Job.N_Refined_Parameters = 3;
    Decode_Refinement_Codes(Process_Job);
    EXPECT_TRUE(Phase[0].Phase_Without_Refined_Pattern);
    EXPECT_EQ(Atom[0].Param_Number[0], 0);
    EXPECT_FLOAT_EQ(Atom[0].Code[0], 0.0f);
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vector_Param_Numbers[0][2], 0.0f);
    // the population keeps its code; the excluded pattern switched the numbering on, which
    // closes the gaps the cleared codes left: 3 becomes 1
    EXPECT_FLOAT_EQ(Job.Magnetic_Domain_Set[0].Domain[0].Population_Code[0], 1.0f);
    EXPECT_FLOAT_EQ(Job.Magnetic_Domain_Set[0].Domain[0].Population_Param_Number[0], 1.0f);
    // Three parameters were announced, but only the population is left, so the count is replaced
    // by 1.
    EXPECT_EQ(Job.N_Refined_Parameters, 1);
}

// The populations are tied together, so one of them cannot be refined. Without chirality that is
// the first population of the last domain, and the second populations drop out altogether; with
// chirality only the second population of the last domain is lost.
TEST_F(RefinementCodes, LastDomainHasNoRefinablePopulation) {
    for (bool chirality : {false, true}) {
        Clear_Code_Model();
        Phase[0].Domain_Slot = 2;
        Magnetic_Domain_Set_Record& set = Job.Magnetic_Domain_Set[1];
        set.N_Domains = 3;
        set.Chirality = chirality;
        for (int d = 0; d < 3; ++d)
            for (int c = 0; c < 2; ++c) set.Domain[std::size_t(d)].Population_Code[std::size_t(c)] = 10.0f * float(1 + 2 * d + c) + 1.0f;
        // The codes run from 11 to 61, one number per population. With the count given, the
        // numbers stay as coded: without chirality 1 and 3 remain and the gap at 2 is not closed.
        Job.N_Refined_Parameters = 6;
        Decode_Refinement_Codes(Process_Job);
        auto number = [&](int d, int c) { return set.Domain[std::size_t(d)].Population_Param_Number[std::size_t(c)]; };
        EXPECT_FLOAT_EQ(number(0, 0), 1.0f) << chirality;
        EXPECT_FLOAT_EQ(number(1, 0), 3.0f) << chirality;
        EXPECT_FLOAT_EQ(number(2, 0), chirality ? 5.0f : 0.0f) << chirality;
        EXPECT_FLOAT_EQ(number(0, 1), chirality ? 2.0f : 0.0f) << chirality;
        EXPECT_FLOAT_EQ(number(1, 1), chirality ? 4.0f : 0.0f) << chirality;
        EXPECT_FLOAT_EQ(number(2, 1), 0.0f) << chirality;
        EXPECT_FLOAT_EQ(set.Domain[2].Population_Code[1], 0.0f) << chirality;
    }
}

// Cartesian axes of unit length along a, b, c for the cell angles (degrees).
std::array<std::array<double, 3>, 3> Unit_Axes(double alpha, double beta, double gamma) {
    const double ca = std::cos(alpha * Degree), cb = std::cos(beta * Degree), cg = std::cos(gamma * Degree);
    const double sg = std::sin(gamma * Degree);
    // This follows from the angle between b and c: cos(gamma) cos(beta) + sin(gamma) cy must equal
    // cos(alpha). The z component then brings c to unit length.
    const double cy = (ca - cb * cg) / sg;
    return {{{1.0, 0.0, 0.0}, {cg, sg, 0.0}, {cb, cy, std::sqrt(1.0 - cb * cb - cy * cy)}}};
}

TEST_F(RefinementCodes, HelixMakesTheImaginaryMomentPerpendicularAlongCellAxes) {
    // Only five components are given because Iz is the one the decoding works out. In the
    // right-angled case 1 * 0.5 + 2 * (-1) + 3 * Iz = 0 gives Iz = 0.5.
    struct Case {
        std::array<float, 3> angles;
        std::array<float, 5> r_and_i;  // Rx Ry Rz Ix Iy
    } cases[] = {
        {{90.0f, 90.0f, 90.0f}, {1.0f, 2.0f, 3.0f, 0.5f, -1.0f}},
        {{90.0f, 90.0f, 120.0f}, {2.0f, 0.0f, 1.0f, 1.0f, 1.0f}},
        {{80.0f, 100.0f, 115.0f}, {-1.5f, 2.5f, 0.7f, 0.3f, 1.1f}},
    };
    for (const Case& c : cases) {
        Clear_Code_Model();
        Phase[0].Nat = 1;
        Phase[0].Jbt = 1;
        Phase[0].Hel = 1;
        // The cell angles are read from profile values 9 to 11 of the phase in pattern 1, so they
        // must be set before decoding.
        for (int k = 0; k < 3; ++k) In_Pattern(1, 1).Profile_Value[std::size_t(8 + k)] = c.angles[std::size_t(k)];
        for (int k = 0; k < 5; ++k) Atom[0].Param[std::size_t(5 + k)] = c.r_and_i[std::size_t(k)];
        Atom[0].Code[7] = 11.0f;   // Rz refined
        Atom[0].Code[10] = 21.0f;  // Iz loses its code
        Job.N_Refined_Parameters = 2;
        Decode_Refinement_Codes(Process_Job);
        const auto axes = Unit_Axes(c.angles[0], c.angles[1], c.angles[2]);
        std::array<double, 3> r{}, m{};
        // Both moments are summed over the cell axes in Cartesian form. In an oblique cell the
        // plain product of the components would not be the dot product, so the check cannot use
        // it.
        for (int k = 0; k < 3; ++k)
            for (int x = 0; x < 3; ++x) {
                r[std::size_t(x)] += Atom[0].Param[std::size_t(5 + k)] * axes[std::size_t(k)][std::size_t(x)];
                m[std::size_t(x)] += Atom[0].Param[std::size_t(8 + k)] * axes[std::size_t(k)][std::size_t(x)];
            }
        EXPECT_NEAR(r[0] * m[0] + r[1] * m[1] + r[2] * m[2], 0.0, 1e-5) << c.angles[2];
        // Iz now depends on the other components and may not vary on its own, so it loses both
        // number and code.
        EXPECT_EQ(Atom[0].Param_Number[10], 0);
        EXPECT_FLOAT_EQ(Atom[0].Code[10], 0.0f);
    }
    // R along a in a right-angled cell: no Iz makes them perpendicular; Iz keeps its value.
    Clear_Code_Model();
    Phase[0].Nat = 1;
    Phase[0].Jbt = 1;
    Phase[0].Hel = 1;
    for (int k = 0; k < 3; ++k) In_Pattern(1, 1).Profile_Value[std::size_t(8 + k)] = 90.0f;
    Atom[0].Param = {};
    Atom[0].Param[5] = 1.0f;   // Rx, Ry, Rz = 1, 0, 0
    Atom[0].Param[9] = 1.0f;   // Iy
    Atom[0].Param[10] = 0.25f; // Iz
    Atom[0].Code[7] = 11.0f;
    Job.N_Refined_Parameters = 1;
    Decode_Refinement_Codes(Process_Job);
    // With Rz 0 and right angles, Iz has the factor 0 in the dot product, and solving for it would
    // divide by zero.
    EXPECT_FLOAT_EQ(Atom[0].Param[10], 0.25f);
    EXPECT_EQ(Atom[0].Param_Number[10], 0);
}

TEST_F(RefinementCodes, HelixOfSphericalMomentsKeepsThemPerpendicular) {
    // Perpendicular directions need cos(Iphi - Rphi) = -cot(Rtheta) cot(Itheta). For 60 and 50
    // degrees the right side is about -0.48, which has a solution. For 10 and 150 it is about 9.8,
    // and Itheta is moved to 100. For 20 and 30 it is about -4.8, and the nearest cosine, -1, puts
    // Iphi at 30 + 180 = 210.
    struct Case {
        float rphi, rtheta, itheta;
        float iphi, itheta_after;  // NaN: checked by the dot product only
    } cases[] = {
        {30.0f, 60.0f, 50.0f, NAN, 50.0f},
        {-40.0f, 120.0f, 100.0f, NAN, 100.0f},
        {30.0f, 10.0f, 150.0f, 30.0f, 100.0f},   // far apart: Iphi = Rphi, Itheta = Rtheta + 90
        {30.0f, 20.0f, 30.0f, 210.0f, 30.0f},    // no exact solution: the nearest, opposite phi
        {30.0f, 0.0f, 45.0f, 210.0f, 45.0f},     // Rtheta 0: cot infinite
        {30.0f, 0.0f, 0.0f, 210.0f, 0.0f},       // both along z: no solution, still finite
    };
    for (const Case& c : cases) {
        Clear_Code_Model();
        Phase[0].Nat = 1;
        // The negative Jbt selects moments given as size, phi and theta; the positive one in the
        // previous test selects components along the cell axes.
        Phase[0].Jbt = -1;
        Phase[0].Hel = 1;
        Atom[0].Param[5] = 2.0f;
        Atom[0].Param[6] = c.rphi;
        Atom[0].Param[7] = c.rtheta;
        Atom[0].Param[8] = 1.0f;
        // A start value far from every expected angle, so a decoding that left Iphi alone would
        // fail the comparison.
        Atom[0].Param[9] = 999.0f;
        Atom[0].Param[10] = c.itheta;
        Atom[0].Code[6] = 11.0f;
        Atom[0].Code[9] = 21.0f;
        Job.N_Refined_Parameters = 2;
        Decode_Refinement_Codes(Process_Job);
        const double iphi = Atom[0].Param[9], it = Atom[0].Param[10];
        ASSERT_TRUE(std::isfinite(iphi)) << c.rtheta << " " << c.itheta;
        EXPECT_NEAR(it, c.itheta_after, 1e-4) << c.rtheta << " " << c.itheta;
        if (std::isnan(c.iphi)) {
            const double t1 = c.rtheta * Degree, p1 = c.rphi * Degree, t2 = it * Degree, p2 = iphi * Degree;
            // The dot product is taken between unit vectors, as the sizes 2 and 1 do not affect
            // whether the moments are perpendicular.
            const double dot = std::sin(t1) * std::cos(p1) * std::sin(t2) * std::cos(p2) +
                               std::sin(t1) * std::sin(p1) * std::sin(t2) * std::sin(p2) + std::cos(t1) * std::cos(t2);
            EXPECT_NEAR(dot, 0.0, 1e-5) << c.rtheta << " " << c.itheta;
        } else {
            EXPECT_NEAR(iphi, c.iphi, 1e-3) << c.rtheta << " " << c.itheta;
        }
        // Iphi is derived from the other angles, so its code 21 must not keep a parameter.
        EXPECT_EQ(Atom[0].Param_Number[9], 0);
    }
}

TEST_F(RefinementCodes, AtomLineLevelFollowsWhatTheAtomsUse) {
    // One atom is enough to raise the level of the whole phase, so the special values go on the
    // second atom and the first stays plain. In these cases N_t 2 or 3 gives level 1 and N_t 4 or
    // 5 gives level 3, while an imaginary moment gives 2 if it exceeds the 1e-9 threshold and slot
    // 10 holds a moment at all.
    struct Case {
        const char* what;
        int jbt, n_t;
        float imaginary;  // value of slot 10
        int level;
    } cases[] = {
        {"plain atoms", 0, 0, 0.0f, 0},   {"N_t 2", 0, 2, 0.0f, 1},  {"N_t 3", 1, 3, 0.0f, 1},
        {"N_t 5", 0, 5, 0.0f, 3},         {"imaginary moment", 1, 0, 0.2f, 2},
        {"imaginary below 1e-9", 1, 0, 1e-10f, 0},
        {"rigid body: slot 10 is no moment", 4, 0, 0.2f, 1}, {"rigid body with N_t 4", -4, 4, 0.0f, 3},
    };
    for (const Case& c : cases) {
        Clear_Code_Model();
        Phase[0].Nat = 2;
        Phase[0].Jbt = c.jbt;
        // None of the cases expects 9, so a level that is not worked out afresh shows up, also
        // where 0 is expected.
        Phase[0].Atom_Line_Level = 9;
        Atom[1].N_t = c.n_t;
        Atom[1].Param[9] = c.imaginary;
        Job.N_Refined_Parameters = 1;
        Decode_Refinement_Codes(Process_Job);
        EXPECT_EQ(Phase[0].Atom_Line_Level, c.level) << c.what;
    }
}

TEST_F(RefinementCodes, RebuildGivesTheCodewordsBack) {
    Clear_Code_Model(1, 1);
    Phase[0].Nat = 1;
    Phase[0].Nvk = 1;
    // The same five codes go into three tables, so quantities share parameters. The set covers
    // both signs, a zero, and -10.25, whose parts are 1 and -0.25.
    const std::array<float, 5> codes{21.5f, -21.5f, 0.0f, 31.0f, -10.25f};
    for (int s = 0; s < 5; ++s) {
        Atom[0].Code[std::size_t(s)] = codes[std::size_t(s)];
        Pattern_Code(1, s + 1) = codes[std::size_t(s)];
        In_Pattern(1, 1).Profile_Code[std::size_t(s)] = codes[std::size_t(s)];
    }
    Phase[0].Propagation_Vector_Codes[0] = {21.5f, 0.0f, -31.0f};
    Job.N_Refined_Parameters = 3;
    Decode_Refinement_Codes(Process_Job);
    // Rebuilding joins multipliers with numbers, so it makes sense only on decoded tables; on
    // codewords it would add the tens a second time.
    ASSERT_TRUE(Job.Codes_Decoded);
    Rebuild_Refinement_Codewords(Process_Job);
    for (int s = 0; s < 5; ++s) {
        EXPECT_FLOAT_EQ(Atom[0].Code[std::size_t(s)], codes[std::size_t(s)]) << s;
        EXPECT_FLOAT_EQ(Pattern_Code(1, s + 1), codes[std::size_t(s)]) << s;
        EXPECT_FLOAT_EQ(In_Pattern(1, 1).Profile_Code[std::size_t(s)], codes[std::size_t(s)]) << s;
    }
    EXPECT_FLOAT_EQ(Phase[0].Propagation_Vector_Codes[0][2], -31.0f);
    // The tables hold codewords again: the flag says so, and the writer rebuilds nothing twice.
    EXPECT_FALSE(Job.Codes_Decoded);
}

TEST_F(RefinementCodes, RebuildOfUnnumberedQuantities) {
    // With automatic numbering a bare multiplier is kept as a codeword, so that a later decoding
    // can give it a number again. Without it, the multiplier refines nothing and is written as 0.
    for (bool automatic : {false, true}) {
        Clear_Code_Model();
        Pattern_Code(1, 1) = 0.75f;  // a multiplier without a parameter number
        Per_Pattern_Block[0].Pattern_Param_Number[0] = 0;
        Pattern_Code(1, 2) = -1.5f;
        Per_Pattern_Block[0].Pattern_Param_Number[1] = 4;
        Job.Aut = automatic;
        Rebuild_Refinement_Codewords(Process_Job);
        EXPECT_FLOAT_EQ(Pattern_Code(1, 1), automatic ? 0.75f : 0.0f) << automatic;
        // The sign belongs to the whole codeword: number 4 and multiplier -1.5 give -(40 + 1.5).
        EXPECT_FLOAT_EQ(Pattern_Code(1, 2), -41.5f) << automatic;
    }
}

// These numbers are set directly, with no decoding before, because the flag is worked out from the
// number tables and not from the codes.
TEST_F(RefinementCodes, PhasesWithoutAtomCodesAreFlaggedAndStaySo) {
    Clear_Code_Model(3);
    for (int p = 0; p < 3; ++p) Phase[std::size_t(p)].Nat = 1;
    Atom[0].Param_Number[63] = 5;  // phase 1 refines its last slot
    Phase[1].Jbt = 4;              // phase 2: only a further parameter
    Phase[1].Furth = 2;
    // The same slot 99 counts for phase 2, which has two further parameters, but not for phase 3,
    // which has one.
    In_Pattern(2, 1).Profile_Param_Number[98] = 6;  // slot 99
    Phase[2].Jbt = 6;              // phase 3: further slot beyond its count
    Phase[2].Furth = 1;
    In_Pattern(3, 1).Profile_Param_Number[98] = 7;
    Flag_Phases_Without_Atom_Codes(Process_Job);
    EXPECT_FALSE(Phase[0].Phase_Without_Atom_Codes);
    EXPECT_FALSE(Phase[1].Phase_Without_Atom_Codes);
    EXPECT_TRUE(Phase[2].Phase_Without_Atom_Codes);
    Atom[2].Param_Number[0] = 8;
    Flag_Phases_Without_Atom_Codes(Process_Job);
    // An atom number that appears later does not take the flag back; a second call can set flags
    // but leaves those already set.
    EXPECT_TRUE(Phase[2].Phase_Without_Atom_Codes);
}

TEST_F(RefinementCodes, HighestCodewordNumberReadsEveryTableAndDecodesNothing) {
    // An empty model gives 0, meaning no parameter is named anywhere.
    EXPECT_EQ(Highest_Codeword_Number(Process_Job), 0);
    struct Case {
        const char* what;
        float* code;
        int highest;
    };
    Clear_Code_Model(2, 2);
    Phase[0].Nat = 1;
    Phase[1].Nat = 1;
    Phase[1].Nvk = 2;
    Phase[1].Domain_Slot = 3;
    Job.Magnetic_Domain_Set[2].N_Domains = 2;
    // The numbers rise from case to case because the earlier codes stay in the tables: a table
    // that was not read would leave the previous, lower number as the answer. The domain case uses
    // a population that decoding would clear, and it still counts here.
    Case cases[] = {
        {"atom of phase 2", &Atom[1].Code[40], 12},
        {"vector", &Phase[1].Propagation_Vector_Codes[1][1], 13},
        {"domain", &Job.Magnetic_Domain_Set[2].Domain[1].Population_Code[1], 14},
        {"profile", &In_Pattern(2, 2).Profile_Code[1799], 15},
        {"pattern", &Pattern_Code(2, 300), 16},
    };
    for (const Case& c : cases) {
        *c.code = -10.0f * float(c.highest) - 0.5f;
        EXPECT_EQ(Highest_Codeword_Number(Process_Job), c.highest) << c.what;
        // The code must still be the full codeword, for example -120.5 for parameter 12, and not
        // the multiplier -0.5.
        EXPECT_FLOAT_EQ(*c.code, -10.0f * float(c.highest) - 0.5f) << c.what;
    }
}

TEST_F(RefinementCodes, DecodingAloneLeavesTheModeAndTheFlag) {
    Clear_Code_Model(1, 2);
    // An excluded pattern switches the automatic numbering on in the full decoding; here it must
    // not.
    Per_Pattern_Block[1].Pattern_Flag = 0;
    Pattern_Code(1, 1) = 31.0f;
    Pattern_Code(1, 2) = 1.0f;
    int highest = -1;
    Decode_Refinement_Codes_Only(Process_Job, highest);
    EXPECT_EQ(highest, 3);
    EXPECT_FALSE(Job.Aut);
    EXPECT_FALSE(Job.Codes_Decoded);
    EXPECT_EQ(Pattern_Number(1, 2), 0);  // no automatic numbering
    // The numbering alone runs whatever the mode says.
    Renumber_Refinement_Codes(Process_Job, highest);
    EXPECT_EQ(Pattern_Number(1, 2), 1);
    EXPECT_EQ(Pattern_Number(1, 1), 2);
    EXPECT_EQ(Job.N_Refined_Parameters, 2);
}

TEST_F(RefinementCodes, PhaseAtomsDecodeAloneAfterTheEarlierPhases) {
    Clear_Code_Model(2);
    Phase[0].Nat = 2;
    Phase[1].Nat = 2;
    Atom[2].Code[0] = 51.0f;
    Atom[3].Code[1] = 0.5f;
    Atom[3].Param[1] = 0.125f;
    // The running maximum goes in and out: 4 stands for what the earlier phases used, and the call
    // raises it to 5 for code 51.
    int highest = 4;
    EXPECT_TRUE(Decode_Phase_Atom_Codes(Process_Job, 2, 2, 2, highest, false));
    EXPECT_EQ(highest, 5);
    EXPECT_EQ(Atom[2].Param_Number[0], 5);
    // The bare 0.5 is left for the automatic numbering. Its value 0.125 must not reach VALX, as it
    // has no parameter.
    EXPECT_FLOAT_EQ(Atom[3].Code[1], 0.5f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.VALX[5], 0.0f);
    int cleared = 0;
    Atom[2].Code[0] = 61.0f;
    // With the last argument true the codes are cleared instead of decoded, so 61 leaves the
    // maximum at 0 and the number 5 from the first call is wiped.
    EXPECT_TRUE(Decode_Phase_Atom_Codes(Process_Job, 2, 2, 2, cleared, true));
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(Atom[2].Param_Number[0], 0);
    Atom[2].Code[0] = 5011.0f;
    // A number above MaxPARAM makes the call return false, which tells the caller that the atoms
    // of this phase were not finished.
    EXPECT_FALSE(Decode_Phase_Atom_Codes(Process_Job, 2, 2, 2, cleared, false));
    EXPECT_EQ(FindFMT_State.FindFMT_Error_Code, 100);
}

TEST_F(RefinementCodes, AutomaticNumberingBeyondTheLimitIsAnError) {
    // The smaller limit holds for this test only, since TearDown sets 500 again. VALX shrinks with
    // it to keep one element more than the limit.
    Refinement_Limits.MaxPARAM = 2;
    Parameter_Arrays.VALX.assign(3, 0.0f);
    Job.Aut = true;
    Pattern_Code(1, 1) = 11.0f;
    Pattern_Code(1, 2) = 21.0f;
    Pattern_Code(1, 3) = 1.0f;  // would be parameter 3
    Decode_Refinement_Codes(Process_Job);
    EXPECT_EQ(FindFMT_State.FindFMT_Error_Code, 100);
    EXPECT_EQ(Message(1), "    The maximum number of parameters is:    2");
    // The bare code keeps number 0, and VALX does not grow to make room for a third parameter.
    EXPECT_EQ(Pattern_Number(1, 3), 0);
    EXPECT_EQ(Parameter_Arrays.VALX.size(), 3u);
}

}  // namespace
