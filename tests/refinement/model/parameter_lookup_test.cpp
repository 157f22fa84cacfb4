#include "refinement/model/parameter_lookup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "refinement/model/parameter_names.hpp"
#include "tests/refinement/model/parameter_names_model_setup.hpp"

namespace {

using namespace Refinement_Model;
using names_test::Clear_Name_Model;
using names_test::Set_Phase_Atoms;

// Three phases in two patterns. Phase 1: atoms O1, O10, Fe1, C1, further parameters Tz and
// Ty, two special reflections in pattern 1, two propagation vectors. Phase 2: O1 and Fe2.
// Phase 3, a conical structure: Mn1, further parameters Tq and Tz.
class ParameterLookup : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Name_Model();
        Job.Nph = 3;
        Job.NPATT = 2;
        Set_Phase_Atoms(1, {"O1", "O10", "Fe1", "C1"});
        Set_Phase_Atoms(2, {"O1", "Fe2"});
        Set_Phase_Atoms(3, {"Mn1"});
        Phase[0].Furth = 2;
        Phase[0].Last_Further_Slot = 99;
        Phase[0].Further_Parameter_Name[97] = "Tz";
        Phase[0].Further_Parameter_Name[98] = "Ty";
        Phase[0].Nvk = 2;
        Per_Pattern_Block[0].Phase[0].Nsp_Ref = 2;
        Phase[2].Jbt = 5;
        Phase[2].Furth = 2;
        Phase[2].Last_Further_Slot = 99;
        Phase[2].Further_Parameter_Name[97] = "Tq";
        Phase[2].Further_Parameter_Name[98] = "Tz";
    }
};

TEST_F(ParameterLookup, NamesGiveTheirQuantity) {
    struct Case {
        const char* name;
        int category, slot, atom, vector, phase, pattern;
    } cases[] = {
        // phase profile
        {"Scale2_ph1_pat1", 3, 2, 0, 0, 1, 1},     {"Scale12_ph1_pat1", 3, 25, 0, 0, 1, 1},
        {"Scale_ph2_pat1", 3, 1, 0, 0, 2, 1},      {"scale_ph1_pat2", 3, 1, 0, 0, 1, 2},
        {"Strain10_ph1_pat1", 3, 27, 0, 0, 1, 1},  {"Beta0t_ph1_pat1", 3, 61, 0, 0, 1, 1},
        {"Beta0_ph3_pat2", 3, 35, 0, 0, 3, 2},     {"U-Cagl_ph1_pat1", 3, 3, 0, 0, 1, 1},
        {"Size1_ph1_pat1", 3, 51, 0, 0, 1, 1},     {"phSySin_ph1_pat1", 3, 97, 0, 0, 1, 1},
        {"Shf5_ph1_pat1", 3, 68, 0, 0, 1, 1},      {"D2_Shf6_ph1_pat1", 3, 69, 0, 0, 1, 1},
        {"D4_Shf15_ph1_pat1", 3, 84, 0, 0, 1, 1},  {"PO_MDol_2_ph1_pat1", 3, 87, 0, 0, 1, 1},
        {"PO_Frac_5_ph1_pat1", 3, 94, 0, 0, 1, 1},
        {"Shft_ref2_ph1_pat1", 3, 107, 0, 0, 1, 1}, {"DYG2_ref1_ph1_pat1", 3, 104, 0, 0, 1, 1},
        {"dhg2_REF1_ph1_pat1", 3, 100, 0, 0, 1, 1},
        {"Tz_ph3_pat1", 3, 99, 0, 0, 3, 1},        {"Tz_ph1_pat1", 3, 98, 0, 0, 1, 1},
        {"tz_ph3_pat2", 3, 99, 0, 0, 3, 2},        {"  Scale_ph1_pat1      ", 3, 1, 0, 0, 1, 1},
        // atoms: labels are whole and keep their case, prefixes do not
        {"Rx_Fe1_ph1", 2, 6, 3, 0, 1, 0},          {"X_RGB_C1_ph1", 2, 12, 4, 0, 1, 0},
        {"X_C1_ph1", 2, 1, 4, 0, 1, 0},            {"X_O10_ph1", 2, 1, 2, 0, 1, 0},
        {"X_O1_ph1", 2, 1, 1, 0, 1, 0},            {"x_O1_ph1", 2, 1, 1, 0, 1, 0},
        {"Occ_O1_ph2", 2, 5, 5, 0, 2, 0},          {"FF3_O1_ph2", 2, 21, 5, 0, 2, 0},
        {"FF46_Fe2_ph2", 2, 64, 6, 0, 2, 0},       {"bet23_Fe1_ph1", 2, 18, 3, 0, 1, 0},
        {"Mphas_Fe1_ph1", 2, 12, 3, 0, 1, 0},      {"Mphas_Mn1_ph3", 2, 8, 7, 0, 3, 0},
        // patterns
        {"Dtt1t_pat2", 1, 5, 0, 0, 0, 2},          {"Lambda_rat_pat1", 1, 13, 0, 0, 0, 1},
        {"Lambda_pat1", 1, 9, 0, 0, 0, 1},         {"TOF_2Theta_pat2", 1, 9, 0, 0, 0, 2},
        {"Bck_3_pat1", 1, 17, 0, 0, 0, 1},         {"Bck_286_pat2", 1, 300, 0, 0, 0, 2},
        // propagation vectors
        {"Kx_2_ph1", 4, 1, 0, 2, 1, 0},            {"Kz_1_ph1", 4, 3, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        int status = -1;
        const Parameter_Reference r = Parameter_Kind_From_Name(Process_Job, c.name, status);
        EXPECT_EQ(status, Name_Recognised) << c.name;
        EXPECT_EQ(r.Category, c.category) << c.name;
        EXPECT_EQ(r.Slot, c.slot) << c.name;
        EXPECT_EQ(r.Atom, c.atom) << c.name;
        EXPECT_EQ(r.Vector, c.vector) << c.name;
        EXPECT_EQ(r.Phase, c.phase) << c.name;
        EXPECT_EQ(r.Pattern, c.pattern) << c.name;
    }
}

TEST_F(ParameterLookup, NamesNotRecognisedOrWithBadNumbers) {
    struct Case {
        const char* name;
        int status;
    } cases[] = {
        {"SCALE_PH1_PAT1", Name_Not_Recognised},     // the markers are lower case
        {"Shft_ref2_ph1_pat2", Name_Not_Recognised}, // no special reflections in pattern 2
        {"Shft_ref0_ph1_pat1", Name_Not_Recognised},
        {"Shf22_ph1_pat1", Name_Not_Recognised},     {"PO_MDol_6_ph1_pat1", Name_Not_Recognised},
        {"Tzz_ph3_pat1", Name_Not_Recognised},       {"Ty_ph3_pat1", Name_Not_Recognised},
        {"Pop_MagD_1_ph1", Name_Not_Recognised},     {"Dom_x3_ph1_pat1", Name_Not_Recognised},
        {"Laue_DEff_5_pat1", Name_Not_Recognised},   {"PAR_unknown_ph1_pat1", Name_Not_Recognised},
        {"PhCon_Mn1_ph3", Name_Not_Recognised},      {"X_Zn1_ph1", Name_Not_Recognised},
        {"X_o1_ph1", Name_Not_Recognised},           {"X_Fe2_ph1", Name_Not_Recognised},
        {"FF47_O1_ph2", Name_Not_Recognised},        {"FF0_O1_ph2", Name_Not_Recognised},
        {"Bck_287_pat1", Name_Not_Recognised},       {"Bck_-1_pat1", Name_Not_Recognised},
        {"Kx_3_ph1", Name_Not_Recognised},           {"Kx_1_ph2", Name_Not_Recognised},
        {"kx_2_ph1", Name_Not_Recognised},           {"Kx_2", Name_Not_Recognised},
        {"Scale_ph4_pat1", Name_Not_Recognised},     {"Scale_ph1_pat3", Name_Not_Recognised},
        {"Scale_ph0_pat1", Name_Not_Recognised},     {"X_O1_ph4", Name_Not_Recognised},
        {"Zero_pat0", Name_Not_Recognised},          {"Zero", Name_Not_Recognised},
        {"", Name_Not_Recognised},                   {"      ", Name_Not_Recognised},
        {"Scale_phx_pat1", Name_Number_Unreadable},  {"Scale_ph1_pat1x", Name_Number_Unreadable},
        {"Scale_ph1_pat", Name_Number_Unreadable},   {"Scale_ph99999999999_pat1", Name_Number_Unreadable},
        {"Bck_x_pat1", Name_Number_Unreadable},      {"FFx_O1_ph1", Name_Number_Unreadable},
        {"Kx_a_ph1", Name_Number_Unreadable},        {"X_O1_ph", Name_Number_Unreadable},
        {"DHG2_refq_ph1_pat1", Name_Number_Unreadable},
    };
    for (const Case& c : cases) {
        int status = -1;
        const Parameter_Reference r = Parameter_Kind_From_Name(Process_Job, c.name, status);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(r.Category, 0) << c.name;
        EXPECT_EQ(r.Slot + r.Atom + r.Vector + r.Phase + r.Pattern, 0) << c.name;
    }
}

// Every name the builders make for a quantity is read back to that quantity, but for the
// families that have no look-up (domain fractions and other integrated-intensity extras,
// conical angles, Laue slots).
TEST_F(ParameterLookup, BuiltNamesReadBackToTheirQuantity) {
    auto unlisted = [](const std::string& name) {
        for (const char* family : {"Dom_x", "Chir_frac", "x-Lamb1_2", "PhCon_", "ThCon_", "Laue_"})
            if (name.rfind(family, 0) == 0) return true;
        return name.empty();
    };
    struct Kind {
        int irf, domains, uni, npr, mods;
    } kinds[] = {{0, 0, 0, 7, 0}, {0, 0, 0, 11, 100}, {0, 0, 1, 0, 0}, {4, 2, 0, 0, 0}, {4, 0, 2, 5, -120}};
    std::string name;
    for (const Kind& k : kinds) {
        Per_Pattern_Block[1].Phase[0].Irf = k.irf;
        Per_Pattern_Block[1].Phase[0].Npr = k.npr;
        Per_Pattern_Block[1].Uni = k.uni;
        Phase[0].N_Domains = k.domains;
        Phase[0].ModS = k.mods;
        for (int slot = 1; slot <= Profile_Slots; ++slot)
            for (int pattern = 1; pattern <= 2; ++pattern) {
                Phase_Profile_Parameter_Name(Process_Job, 1, slot, pattern, name);
                if (unlisted(name)) continue;
                int status = -1;
                const Parameter_Reference r = Parameter_Kind_From_Name(Process_Job, name, status);
                EXPECT_EQ(status, Name_Recognised) << name;
                EXPECT_EQ(r.Category * 10000 + r.Slot, 30000 + slot) << name;
                EXPECT_EQ(r.Phase * 100 + r.Pattern, 100 + pattern) << name;
            }
        for (int slot = 1; slot <= Pattern_Parameter_Slots; ++slot) {
            Pattern_Parameter_Name(Process_Job, slot, 2, name);
            int status = -1;
            const Parameter_Reference r = Parameter_Kind_From_Name(Process_Job, name, status);
            EXPECT_EQ(r.Category * 10000 + r.Slot, 10000 + slot) << name;
            EXPECT_EQ(r.Pattern, 2) << name;
        }
    }
    // Atoms of every phase kind, each slot of the second atom of phase 1 and of Mn1.
    struct Atom_Kind {
        int isy, hel, jbt;
    } atom_kinds[] = {{-2, 0, 1}, {0, 2, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, 4}, {0, 0, 0}, {0, 0, 5}};
    for (const Atom_Kind& k : atom_kinds) {
        for (int phase : {1, 3}) {
            Phase[phase - 1].Isy = k.isy;
            Phase[phase - 1].Hel = k.hel;
            Phase[phase - 1].Jbt = k.jbt;
            const int atom = phase == 1 ? 2 : 7;
            for (int slot = 1; slot <= Atom_Parameter_Slots; ++slot) {
                Atom_Parameter_Name(Process_Job, atom, slot, phase, name);
                if (unlisted(name)) continue;
                int status = -1;
                const Parameter_Reference r = Parameter_Kind_From_Name(Process_Job, name, status);
                EXPECT_EQ(status, Name_Recognised) << name;
                EXPECT_EQ(r.Category * 10000 + r.Slot, 20000 + slot) << name << " Jbt " << k.jbt;
                EXPECT_EQ(r.Atom, atom) << name;
                EXPECT_EQ(r.Phase, phase) << name;
            }
        }
    }
}

// Further parameters (TLS values, mode amplitudes) take the names their user gives them, and
// such a name may be a prefix of the built-in slots. Phase 1 has Z1 and Ext1, phase 3 Scale and
// Shp1; pattern 2 is of time of flight, where slot 34 is named Z1 as well. Every name the table
// gives a slot leads back to that slot, or, where two slots of a phase in a pattern get the same
// name, to none: never to the other quantity. Z1_ph1_pat1 once gave slot 34, G-Size.
TEST_F(ParameterLookup, FurtherNamesThatArePrefixesLeadToTheirOwnSlot) {
    Phase[0].Further_Parameter_Name[97] = "Z1";
    Phase[0].Further_Parameter_Name[98] = "Ext1";
    Phase[2].Jbt = 0;
    Phase[2].Further_Parameter_Name[97] = "Scale";
    Phase[2].Further_Parameter_Name[98] = "Shp1";
    Per_Pattern_Block[1].Uni = 1;
    Per_Pattern_Block[0].Phase[2].Npr = 7;  // slot 41 of phase 3 in pattern 1 is SL_asym, not Shp1

    struct Case {
        const char* name;
        int slot;  // 0: not recognised
    } cases[] = {
        {"Z1_ph1_pat1", 98},     {"z1_ph1_pat1", 98},    {"Ext1_ph1_pat2", 99},   {"Shp1_ph3_pat1", 99},
        {"Shp1_ph3_pat2", 99},   // slot 41 is TOF_Abs1 in the time-of-flight pattern
        {"Z1_ph1_pat2", 0},      // slot 34 of the time-of-flight pattern is named Z1 too
        {"Scale_ph3_pat1", 0},   // and slot 1 is named Scale
        {"G-Size_ph1_pat1", 34}, {"Ext2_ph1_pat1", 14},  {"Scale1_ph3_pat1", 1},
    };
    for (const Case& c : cases) {
        int status = -1;
        const Parameter_Reference r = Parameter_Kind_From_Name(Process_Job, c.name, status);
        EXPECT_EQ(status, c.slot != 0 ? Name_Recognised : Name_Not_Recognised) << c.name;
        EXPECT_EQ(r.Slot, c.slot) << c.name;
    }

    std::string name;
    for (int phase : {1, 3})
        for (int pattern = 1; pattern <= 2; ++pattern) {
            std::vector<std::string> names(Profile_Slots + 1);
            for (int slot = 1; slot <= Profile_Slots; ++slot)
                Phase_Profile_Parameter_Name(Process_Job, phase, slot, pattern, names[std::size_t(slot)]);
            for (int slot = 1; slot <= Profile_Slots; ++slot) {
                name = names[std::size_t(slot)];
                if (name.empty() || name.rfind("Dom_x", 0) == 0) continue;
                const bool shared = std::count(names.begin(), names.end(), name) > 1;
                int status = -1;
                const Parameter_Reference r = Parameter_Kind_From_Name(Process_Job, name, status);
                EXPECT_EQ(r.Slot, shared ? 0 : slot) << name << " of slot " << slot;
            }
        }
}

TEST_F(ParameterLookup, ListOfAllNamesInItsOrder) {
    Job.Nph = 1;
    Job.NPATT = 1;
    Set_Phase_Atoms(1, {"A1", "B2", "C3"});
    Atom[0].N_t = 0;   // 5 slots
    Atom[1].N_t = 2;   // 18 slots
    Atom[2].N_t = 9;   // keeps the 18 of the atom before
    Phase[0].Nvk = 1;
    Per_Pattern_Block[0].Nba = 3;
    Per_Pattern_Block[0].Nba_Sign = -1;  // 12 background slots
    const int n = List_All_Parameter_Names(Process_Job);
    // 13 + 12 pattern slots, 5 + 18 + 18 atom slots, 3 components, 1800 profile slots
    EXPECT_EQ(n, 25 + 41 + 3 + 1800);
    ASSERT_GE(All_Parameter_Names.size(), static_cast<std::size_t>(n));
    const std::pair<int, const char*> spots[] = {
        {0, "Zero_pat1"},     {24, "Bck_11_pat1"}, {25, "X_A1_ph1"},  {29, "Occ_A1_ph1"},
        {30, "X_B2_ph1"},     {47, "bet23_B2_ph1"}, {65, "bet23_C3_ph1"}, {66, "Kx_1_ph1"},
        {69, "Scale_ph1_pat1"}, {69 + 1799, "DHG2_ref341_ph1_pat1"},
    };
    for (const auto& [i, text] : spots) EXPECT_EQ(All_Parameter_Names[i], text) << i;

    // Single-crystal jobs: the first 19 profile slots of pattern 1 only; a rigid-body phase
    // lists 15 slots for N_t 0.
    Job.Cry = 1;
    Job.Nph = 2;
    Phase[1].Jbt = 4;
    Set_Phase_Atoms(2, {"R1"});
    EXPECT_EQ(List_All_Parameter_Names(Process_Job), 41 + 15 + 2 * 19);
    EXPECT_EQ(All_Parameter_Names[41], "X_R1_ph2");
    EXPECT_EQ(All_Parameter_Names[41 + 15], "Scale_ph1_pat1");
    EXPECT_EQ(All_Parameter_Names[41 + 15 + 19 + 18], "Strain2_ph2_pat1");
}

// Vectors given with a negative count are sized at half: the list stops when full.
TEST_F(ParameterLookup, ListStopsWhenFull) {
    Job.Nph = 1;
    Job.NPATT = 1;
    Set_Phase_Atoms(1, {});
    Phase[0].Furth = 0;
    Phase[0].Nvk = 2;
    Phase[0].Minus_K_Distinct = 'Y';
    Per_Pattern_Block[0].Nba = 0;  // 6 background slots
    for (int p = 1; p < Max_Phases; ++p) Phase[p].Nat = Phase[p].Furth = 0;
    const int n = List_All_Parameter_Names(Process_Job);
    EXPECT_EQ(n, 19 + 3 + 1800);
    EXPECT_EQ(All_Parameter_Names.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(All_Parameter_Names[19 + 6], "Scale_ph1_pat1");
}

// Counts beyond the model's tables are listed within them.
TEST_F(ParameterLookup, ListOfADamagedModelStaysWithinTheTables) {
    Job.Nph = 1;
    Job.NPATT = 1;
    Phase[0].Nat = 2147483647;
    Phase[0].Nvk = 0;
    Phase[0].Furth = 0;
    Per_Pattern_Block[0].Nba = 100000;
    const int n = List_All_Parameter_Names(Process_Job);
    EXPECT_EQ(n, Pattern_Parameter_Slots + 5 * Max_Atoms + Profile_Slots);
    EXPECT_EQ(All_Parameter_Names[Pattern_Parameter_Slots - 1], "Bck_286_pat1");
}

}  // namespace
