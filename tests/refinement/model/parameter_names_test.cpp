/*
 * Checks the exact text of the names given to refined quantities. The early tests ask for one name
 * at a time; the later ones build the table that gives each parameter number its name. Both work
 * on the global model (Job, Phase, Atom, Per_Pattern_Block), and the table lands in NAMPAR, so a
 * test sets the fields that choose a name, makes the call and compares. Slots, phases, patterns
 * and atoms count from 1 in the calls and from 0 in the arrays: slot 98 is element 97. A raw code
 * holds ten times the parameter number plus a multiplier, so 21.0 refers to parameter 2.
 */
#include "refinement/model/parameter_names.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/parameter_lookup.hpp"
#include "tests/refinement/model/parameter_names_model_setup.hpp"

namespace {

using namespace Refinement_Model;
using names_test::Clear_Name_Model;
using names_test::Set_Phase_Atoms;

// Starts each test from the cleared model, since the records are globals that keep what an earlier
// test wrote. Clear_Name_Model does not touch NAMPAR: a test that builds the table sizes it first,
// and TearDown empties it so that the size does not carry over.
class ParameterNames : public ::testing::Test {
protected:
    void SetUp() override { Clear_Name_Model(); }
    void TearDown() override { Parameter_Arrays.NAMPAR.clear(); }
};

// The slot picks a group of names and, in slots such as 6, 8 and 13, Isy, Hel and Jbt pick the
// name within it. Numbers follow from the slot: FF takes slot - 18, so slot 64 gives FF46. Under
// Isy = -2 slot 6 is C1 but slot 13 is C7, because slot 12 is left out of the run. Slots 0 and 65
// lie outside the range and give an empty name.
TEST_F(ParameterNames, AtomNamesFollowTheSlotAndThePhaseKind) {
    struct Case {
        int isy, hel, jbt, phase, slot;
        const char* name;
    } cases[] = {
        {0, 0, 0, 2, 1, "X_Fe1_ph2"},        {0, 0, 0, 2, 2, "Y_Fe1_ph2"},       {0, 0, 0, 12, 2, "Y_Fe1_ph12"},
        {0, 0, 0, 2, 4, "Biso_Fe1_ph2"},     {0, 0, 0, 2, 5, "Occ_Fe1_ph2"},
        // slot 6 in every column; Isy = -2 is tested before Hel = 2
        {-2, 2, 1, 2, 6, "C1_Fe1_ph2"},      {0, 2, 1, 2, 6, "Mr_Fe1_ph2"},      {0, 0, 1, 2, 6, "Rx_Fe1_ph2"},
        {0, 0, 10, 2, 6, "Rx_Fe1_ph2"},      {0, 0, 5, 2, 6, "Rmom_Fe1_ph2"},    {0, 0, -1, 2, 6, "Rmom_Fe1_ph2"},
        {0, 0, 0, 2, 6, "Rmom_Fe1_ph2"},
        {0, 0, 5, 2, 8, "Mphas_Fe1_ph2"},    {0, 0, -10, 2, 8, "RThet_Fe1_ph2"}, {0, 0, 4, 2, 8, "PhRGB_Fe1_ph2"},
        {0, 2, 0, 2, 8, "HChi_Fe1_ph2"},     {0, 2, 0, 2, 10, "HThet_Fe1_ph2"},  {0, 0, 5, 2, 10, "ThCon_Fe1_ph2"},
        {0, 0, 5, 2, 9, "PhCon_Fe1_ph2"},    {0, 0, -1, 2, 9, "Imon_Fe1_ph2"},   {0, 0, 4, 2, 9, "Dm_In_Fe1_ph2"},
        // Hel = 2 names slots 6 to 10 only; slot 11 goes by Jbt
        {0, 2, 1, 2, 11, "Iz_Fe1_ph2"},      {0, 2, -1, 2, 11, "IThet_Fe1_ph2"},
        // Isy = -2 has no coefficient in slot 12: it goes by Jbt
        {-2, 0, 1, 2, 12, "Mphas_Fe1_ph2"},  {-2, 0, 0, 2, 12, "X_RGB_Fe1_ph2"},  {0, 0, 1, 2, 12, "Mphas_Fe1_ph2"},
        {-2, 0, 0, 2, 13, "C7_Fe1_ph2"},     {-2, 0, 0, 2, 15, "C9_Fe1_ph2"},
        {0, 0, 4, 2, 13, "Y_RGB_Fe1_ph2"},   {0, 0, -4, 2, 14, "Z_RGB_Fe1_ph2"},  {0, 2, 4, 2, 15, "ChRGB_Fe1_ph2"},
        {0, 0, 0, 2, 13, "bet11_Fe1_ph2"},   {0, 0, 1, 2, 15, "bet33_Fe1_ph2"},  {0, 0, 0, 2, 16, "bet12_Fe1_ph2"},
        {0, 0, 0, 2, 18, "bet23_Fe1_ph2"},
        {0, 0, 0, 2, 19, "FF1_Fe1_ph2"},     {0, 0, 0, 2, 21, "FF3_Fe1_ph2"},    {0, 0, 4, 2, 64, "FF46_Fe1_ph2"},
        {0, 0, 0, 2, 0, ""},                 {0, 0, 0, 2, 65, ""},
    };
    // Atom 10 in the calls below. Nat stays 0 here, so the name has to come from the atom and
    // phase numbers passed in, without a check that the atom belongs to that phase.
    Atom[9].Atom = "Fe1";
    for (const Case& c : cases) {
        Phase[c.phase - 1].Isy = c.isy;
        Phase[c.phase - 1].Hel = c.hel;
        Phase[c.phase - 1].Jbt = c.jbt;
        // A leftover text that shows up if the call leaves the name alone: slots out of range must
        // replace it with an empty name.
        std::string name = "old";
        Atom_Parameter_Name(Process_Job, 10, c.slot, c.phase, name);
        EXPECT_EQ(name, c.name) << "Isy " << c.isy << " Hel " << c.hel << " Jbt " << c.jbt << " slot " << c.slot;
    }
}

// Numbered names use slot offsets that change along the range. Strain takes slot - 17, so slot 32
// gives Strain15. With Irf = 4 and no domains, Scale takes the slot itself at 2, slot - 6 at 12
// and slot - 13 from 20 to 33, so slot 33 gives Scale20. Slots 85 to 94 go in pairs numbered (slot
// - 83) / 2 in whole numbers: 93 and 94 both give 5.
TEST_F(ParameterNames, ProfileNamesFollowTheSlotPatternAndPhase) {
    // When phase_npr is 0 the pattern's number decides: 0 and 11 make slot 4 V-left. Otherwise the
    // phase's own number wins: 5 and 7 make slot 17 EtaPV, though 7 would leave it empty. ModS
    // counts by magnitude from 100 up, where the shifts split into a D2 run and a D4 run starting
    // at slot 70, so slot 84 is D4_Shf15; at 99 the same slot is still Shf21.
    struct Case {
        int irf, domains, uni, phase_npr, pattern_npr, mods, slot;
        const char* name;
    } cases[] = {
        {0, 0, 0, 5, 7, 0, 1, "Scale_ph1_pat1"},   {4, 2, 0, 0, 7, 0, 1, "Scale_ph1_pat1"},
        {4, 0, 0, 0, 7, 0, 1, "Scale1_ph1_pat1"},  {4, 2, 0, 0, 7, 0, 2, "Dom_x1_ph1_pat1"},
        {4, 0, 0, 0, 7, 0, 2, "Scale2_ph1_pat1"},  {0, 0, 0, 0, 7, 0, 2, "Bover_ph1_pat1"},
        // Irf -4 (structure-factor parts given with the intensities) names its slots as Irf 4
        {-4, 2, 0, 0, 7, 0, 2, "Dom_x1_ph1_pat1"}, {-4, 0, 0, 0, 7, 0, 20, "Scale7_ph1_pat1"},
        {-4, 0, 0, 0, 7, 0, 13, "Ext1_ph1_pat1"},
        // an energy-dispersive pattern's widths U, V, W, X, Y take the constant-wavelength names
        {0, 0, 1, 0, 7, 0, 3, "Sig-2_ph1_pat1"},   {0, 0, 2, 0, 7, 0, 3, "U-Cagl_ph1_pat1"},
        {0, 0, 2, 0, 7, 0, 4, "V-Cagl_ph1_pat1"},  {0, 0, 2, 0, 7, 0, 5, "W-Cagl_ph1_pat1"},
        {0, 0, 2, 0, 7, 0, 16, "Y-cos_ph1_pat1"},  {0, 0, 2, 5, 7, 0, 17, ""},
        {0, 0, 0, 11, 7, 0, 3, "U-left_ph1_pat1"}, {0, 0, 0, 0, 11, 0, 4, "V-left_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 5, "W-Cagl_ph1_pat1"},  {4, 2, 0, 0, 7, 0, 5, "Dom_x4_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 6, "Cell_A_ph1_pat1"},  {4, 0, 1, 0, 7, 0, 11, "Cell_F_ph1_pat1"},
        {4, 1, 0, 0, 7, 0, 12, "Dom_x5_ph1_pat1"}, {4, 0, 0, 0, 7, 0, 12, "Scale6_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 12, "Or1_ph1_pat1"},    {4, 0, 0, 0, 7, 0, 13, "Ext1_ph1_pat1"},
        {0, 0, 1, 0, 7, 0, 14, "Alpha0_ph1_pat1"}, {0, 0, 2, 0, 7, 0, 14, "Asym1_ph1_pat1"},
        {0, 0, 2, 0, 7, 0, 15, "X-tan_ph1_pat1"},  {0, 0, 0, 11, 7, 0, 15, "X-left_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 15, "X-tan_ph1_pat1"},  {0, 0, 1, 0, 7, 0, 16, "YTOF_ph1_pat1"},
        {0, 0, 0, 5, 7, 0, 17, "EtaPV_ph1_pat1"},  {0, 0, 0, 12, 7, 0, 17, "EtaPV_ph1_pat1"},
        {0, 0, 0, 6, 7, 0, 17, "MPears_ph1_pat1"}, {0, 0, 0, 7, 7, 0, 17, ""},
        {0, 0, 1, 0, 7, 0, 17, "ExtTOF_ph1_pat1"}, {4, 0, 1, 0, 7, 0, 17, "Ext5_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 19, "Strain2_ph1_pat1"}, {0, 0, 0, 0, 7, 0, 20, "Strain3_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 32, "Strain15_ph1_pat1"}, {4, 3, 0, 0, 7, 0, 23, "Dom_x9_ph1_pat1"},
        {4, 0, 0, 0, 7, 0, 23, "Scale10_ph1_pat1"}, {4, 0, 0, 0, 7, 0, 33, "Scale20_ph1_pat1"},
        {0, 0, 1, 0, 7, 0, 34, "Z1_ph1_pat1"},     {0, 0, 0, 0, 7, 0, 34, "G-Size_ph1_pat1"},
        // slot 35 tests time of flight before integrated intensities
        {4, 0, 1, 0, 7, 0, 35, "Beta0_ph1_pat1"},  {4, 0, 0, 0, 7, 0, 35, "x-Lamb1_2_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 35, "Asym2_ph1_pat1"},  {4, 2, 0, 0, 7, 0, 38, "Dom_x23_ph1_pat1"},
        {4, 0, 0, 0, 7, 0, 39, "Chir_frac_ph1_pat1"}, {4, 0, 0, 0, 7, 0, 40, ""},
        {0, 0, 0, 0, 7, 0, 40, "Shift3_ph1_pat1"}, {0, 0, 1, 7, 7, 0, 41, "TOF_Abs1_ph1_pat1"},
        {0, 0, 0, 7, 7, 0, 41, "SL_asym_ph1_pat1"}, {0, 0, 0, 5, 7, 0, 41, "Shp1_ph1_pat1"},
        {0, 0, 0, 12, 7, 0, 42, "DL_asym_ph1_pat1"}, {0, 0, 0, 0, 7, 0, 44, "V-Lam2_ph1_pat1"},
        {0, 0, 1, 0, 7, 0, 46, "Gam-2_ph1_pat1"},  {0, 0, 0, 0, 7, 0, 49, "EtaRght0_ph1_pat1"},
        {0, 0, 1, 0, 7, 0, 50, "LSiz_ph1_pat1"},   {0, 0, 1, 0, 7, 0, 51, "Z0_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 51, "L-Size_ph1_pat1"}, {0, 0, 0, 0, 7, 0, 59, "Size9_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 61, "Beta0t_ph1_pat1"}, {0, 0, 0, 0, 7, 0, 64, "Shf1_ph1_pat1"},
        {0, 0, 0, 0, 7, 99, 84, "Shf21_ph1_pat1"}, {0, 0, 0, 0, 7, 100, 69, "D2_Shf6_ph1_pat1"},
        {0, 0, 0, 0, 7, -150, 70, "D4_Shf1_ph1_pat1"}, {0, 0, 0, 0, 7, 100, 84, "D4_Shf15_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 85, "PO_MDol_1_ph1_pat1"}, {0, 0, 0, 0, 7, 0, 86, "PO_Frac_1_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 93, "PO_MDol_5_ph1_pat1"}, {0, 0, 0, 0, 7, 0, 94, "PO_Frac_5_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 95, "phZero_ph1_pat1"}, {0, 0, 0, 0, 7, 0, 97, "phSySin_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, 98, ""},                {0, 0, 0, 0, 7, 0, 0, "PAR_unknown_ph1_pat1"},
        {0, 0, 0, 0, 7, 0, -3, "PAR_unknown_ph1_pat1"}, {0, 0, 0, 0, 7, 0, 1801, ""},
    };
    // One phase and one pattern record serve the whole list, so all six selectors are written
    // again for each case.
    for (const Case& c : cases) {
        Per_Pattern_Block[0].Phase[0].Irf = c.irf;
        Per_Pattern_Block[0].Phase[0].Npr = c.phase_npr;
        Per_Pattern_Block[0].Npr = c.pattern_npr;
        Per_Pattern_Block[0].Uni = c.uni;
        Phase[0].N_Domains = c.domains;
        Phase[0].ModS = c.mods;
        std::string name = "old";
        Phase_Profile_Parameter_Name(Process_Job, 1, c.slot, 1, name);
        EXPECT_EQ(name, c.name) << "slot " << c.slot << " Irf " << c.irf << " Uni " << c.uni << " Npr "
                                << c.phase_npr << "/" << c.pattern_npr;
    }
}

// Slots past 97 are shared by two lists. Further parameters run from 98 to Last_Further_Slot;
// special reflections follow, five slots apiece, as many as Nsp_Ref of that phase in that pattern.
// With the last further slot at 99, reflection 1 takes slots 100 to 104 and reflection 2 takes 105
// to 109, so slot 107 is the third quantity of reflection 2, Shft_ref2.
TEST_F(ParameterNames, FurtherParametersThenSpecialReflections) {
    Job.NPATT = 2;
    Phase[0].Furth = 2;
    // Has to agree with Furth: two further parameters fill slots 98 and 99.
    Phase[0].Last_Further_Slot = 99;
    Phase[0].Further_Parameter_Name[97] = "Tx";
    Phase[0].Further_Parameter_Name[98] = "Ty";
    Phase[1].Further_Parameter_Name[97] = "Tq";  // a phase without further parameters ignores it
    // Pattern 2 keeps Nsp_Ref = 0, so slot 100 of phase 1 has a name in pattern 1 and none in
    // pattern 2.
    Per_Pattern_Block[0].Phase[0].Nsp_Ref = 2;
    // Last_Further_Slot of phase 2 is still 97, so its first reflection starts at slot 98.
    Per_Pattern_Block[0].Phase[1].Nsp_Ref = 1;
    struct Case {
        int phase, slot, pattern;
        const char* name;
    } cases[] = {
        {1, 98, 1, "Tx_ph1_pat1"},          {1, 99, 2, "Ty_ph1_pat2"},         {1, 100, 1, "DHG2_ref1_ph1_pat1"},
        {1, 101, 1, "DHLo_ref1_ph1_pat1"},  {1, 104, 1, "DYG2_ref1_ph1_pat1"}, {1, 107, 1, "Shft_ref2_ph1_pat1"},
        {1, 100, 2, ""},                    {2, 98, 1, "DHG2_ref1_ph2_pat1"},  {2, 98, 2, ""},
    };
    for (const Case& c : cases) {
        std::string name = "old";
        Phase_Profile_Parameter_Name(Process_Job, c.phase, c.slot, c.pattern, name);
        EXPECT_EQ(name, c.name) << "phase " << c.phase << " slot " << c.slot << " pattern " << c.pattern;
    }
}

// With Uni = 10 the runs have their own offsets: Laue_DEff takes the slot, Laue_Abs slot - 12 and
// Laue_flux slot - 40, so slot 39 gives Laue_Abs_27 and slot 300 gives Laue_flux_260. In the other
// kinds Bck takes slot - 14, from Bck_0 at slot 14 to Bck_286 at slot 300. Slot 0 gives
// GLB_unknown there, but an empty name in a Laue pattern.
TEST_F(ParameterNames, PatternNamesByKindOfPattern) {
    struct Case {
        int uni, slot, pattern;
        const char* name;
    } cases[] = {
        {0, 1, 1, "Zero_pat1"},           {0, 2, 1, "SyCos_pat1"},         {1, 2, 2, "Dtt1_pat2"},
        {2, 3, 1, "Dtt2_pat1"},           {0, 4, 1, "Ztherm_pat1"},        {0, 9, 1, "Lambda_pat1"},
        {1, 9, 1, "TOF_2Theta_pat1"},     {0, 12, 80, "Tau_mabs_pat80"},   {0, 13, 1, "Lambda_rat_pat1"},
        {0, 14, 1, "Bck_0_pat1"},         {0, 17, 2, "Bck_3_pat2"},        {1, 300, 1, "Bck_286_pat1"},
        {0, 0, 4, "GLB_unknown_pat4"},    {10, 5, 3, "Laue_DEff_5_pat3"},  {10, 11, 1, "Laue_DEff_11_pat1"},
        {10, 13, 1, "Laue_Abs_1_pat1"},   {10, 39, 12, "Laue_Abs_27_pat12"}, {10, 41, 1, "Laue_flux_1_pat1"},
        {10, 300, 1, "Laue_flux_260_pat1"},
        // slots 12 and 40 of a Laue pattern hold nothing: a code there is marked
        {10, 12, 1, "Laue_Abs_ ..?"},     {10, 40, 1, "Laue_flux_ ..?"},   {10, 0, 1, ""},
    };
    for (const Case& c : cases) {
        Per_Pattern_Block[c.pattern - 1].Uni = c.uni;
        std::string name = "old";
        Pattern_Parameter_Name(Process_Job, c.slot, c.pattern, name);
        EXPECT_EQ(name, c.name) << "Uni " << c.uni << " slot " << c.slot;
    }
}

// A component number that has no name of its own still gives a text, marked unknown and keeping
// the index: component 4 of vector 2 is PVK_unknown2, and choice 0 of domain 3 is PMagD_unknown3.
TEST_F(ParameterNames, VectorAndDomainNames) {
    std::string name;
    struct Case {
        int kind, phase, index, which;  // kind 0 vector (index = vector), 1 domain (index = domain)
        const char* name;
    } cases[] = {
        {0, 1, 2, 1, "Kx_2_ph1"},       {0, 3, 1, 3, "Kz_1_ph3"},           {0, 1, 2, 4, "PVK_unknown2_ph1"},
        {1, 2, 3, 1, "Pop_MagD_3_ph2"}, {1, 2, 3, 2, "Pop_Chir_MagD_3_ph2"}, {1, 2, 3, 0, "PMagD_unknown3_ph2"},
    };
    for (const Case& c : cases) {
        // The argument orders differ: a vector comes before its component, but a domain comes
        // after the choice of population.
        if (c.kind == 0)
            Propagation_Vector_Parameter_Name(c.phase, c.index, c.which, name);
        else
            Domain_Population_Parameter_Name(c.phase, c.which, c.index, name);
        EXPECT_EQ(name, c.name);
    }
}

// Names longer than the entry: marked, except fixed texts and user names, which are cut.
TEST_F(ParameterNames, NamesThatDoNotFitTheirEntry) {
    // Special reflections start at slot 98 here, so the first quantity of reflection 10 is slot 98
    // + 9 * 5 = 143.
    Phase[9].Last_Further_Slot = 97;
    Per_Pattern_Block[9].Phase[9].Nsp_Ref = 10;
    Phase[0].Furth = 1;
    Phase[0].Last_Further_Slot = 98;
    Phase[0].Further_Parameter_Name[97] = "LongFurtherNam";
    // A marked name keeps its first width - 4 characters and ends in " ..?". Pop_Chir_MagD_10_ph10
    // has 21 characters, so at width 20 it becomes 16 characters and the mark, while the same
    // domain in phase 9 has exactly 20 and stays whole. At width 3 only the start of the mark
    // fits. Cut names lose their end with no mark.
    struct Case {
        int kind;  // 0 domain, 1 profile, 2 vector
        int phase, index, pattern;
        std::size_t width;
        const char* name;
    } cases[] = {
        {0, 10, 10, 0, 20, "Pop_Chir_MagD_10 ..?"}, {0, 9, 10, 0, 20, "Pop_Chir_MagD_10_ph9"},
        {0, 10, 10, 0, 30, "Pop_Chir_MagD_10_ph10"},
        {1, 10, 143, 10, 20, "DHG2_ref10_ph10_ ..?"}, {1, 10, 143, 10, 30, "DHG2_ref10_ph10_pat10"},
        {1, 10, 0, 1, 20, "PAR_unknown_ph10 ..?"},  {1, 1, 0, 10, 20, "PAR_unknown_ph1_ ..?"},
        {1, 1, 98, 1, 20, "LongFurtherNam_ph1_p"},  {1, 1, 95, 1, 10, "phZero_ph1"},
        {2, 1, 1, 0, 3, " .."},
    };
    for (const Case& c : cases) {
        std::string name;
        if (c.kind == 0)
            Domain_Population_Parameter_Name(c.phase, 2, c.index, name, c.width);
        else if (c.kind == 1)
            Phase_Profile_Parameter_Name(Process_Job, c.phase, c.index, c.pattern, name, c.width);
        else
            Propagation_Vector_Parameter_Name(c.phase, c.index, 1, name, c.width);
        EXPECT_EQ(name, c.name);
        // The mark counts towards the width, so the bound holds for marked and cut names alike.
        EXPECT_LE(name.size(), c.width);
    }
}

// Atoms are walked before profile codes, and pattern 1 before pattern 2. With positive multipliers
// the first quantity met for a number names it, and later ones sharing it are passed over. Entries
// that read "kept" at the end show that the build writes only the numbers it meets within its
// count.
TEST_F(ParameterNames, TableNamesEachNumberAfterTheFirstQuantityInWalkOrder) {
    Job.Nph = 2;
    Job.NPATT = 2;
    // Phases are filled in order, because the place of a phase's atoms is the sum of Nat over the
    // phases before it: C3 lands at element 2 only once phase 1 has its two atoms.
    Set_Phase_Atoms(1, {"O1", "O2"});
    Set_Phase_Atoms(2, {"C3"});
    Atom[0].Code[0] = 21.0f;    // X of O1: parameter 2
    Atom[1].Code[0] = -25.0f;   // X of O2 shares it: passed over
    Atom[2].Code[1] = 31.0f;    // Y of C3 in phase 2
    Atom[2].Code[4] = 91.0f;    // beyond N: skipped
    Phase[1].Nvk = 2;
    Phase[1].Propagation_Vector_Codes[1][2] = 41.0f;  // Kz of vector 2
    // Links phase 2 to its domain set by a number counted from 1, so the set filled below is
    // element 1. Domain[1] with Population_Code[1] is the second population of domain 2,
    // Pop_Chir_MagD_2.
    Phase[1].Domain_Slot = 2;
    Job.Magnetic_Domain_Set[1].N_Domains = 2;
    Job.Magnetic_Domain_Set[1].Domain[1].Population_Code[1] = 51.0f;
    Per_Pattern_Block[0].Phase[1].Profile_Code[0] = 11.0f;        // Scale of phase 2 in pattern 1
    Per_Pattern_Block[0].Phase[0].Profile_Code[5] = 31.0f;        // shares Y of C3: the atom comes first
    Per_Pattern_Block[1].Phase[0].Profile_Code[0] = 61.5f;        // Scale of phase 1 in pattern 2
    Per_Pattern_Block[0].Pattern_Code[0] = 61.0f;                 // Zero of pattern 1 comes before it
    Per_Pattern_Block[1].Pattern_Code[13] = 71.0f;                // Bck_0 of pattern 2
    // Nine entries against a count of 8: parameter 9, which the code 91.0 refers to, has room in
    // the table but lies beyond the count, so its entry must stay.
    Parameter_Arrays.NAMPAR.assign(9, "kept");

    Build_Parameter_Name_Table(Process_Job, 8);  // nothing refers to parameter 8: its entry stays
    const std::vector<std::string> expected{"Scale_ph2_pat1", "X_O1_ph1",  "Y_C3_ph2", "Kz_2_ph2",
                                            "Pop_Chir_MagD_2_ph2", "Zero_pat1", "Bck_0_pat2", "kept", "kept"};
    EXPECT_EQ(std::vector<std::string>(Parameter_Arrays.NAMPAR.begin(), Parameter_Arrays.NAMPAR.end()), expected);
}

// Names longer than 20 characters are kept whole in the table: a further parameter of the full
// 14 characters refined apart in two patterns, and special reflection 10 of phase 10 in
// patterns 10 and 11, each give two names that differ only at their end. Every name is found
// back by the lookup as the quantity that carries its own parameter number.
TEST_F(ParameterNames, TableKeepsLongNamesWholeAndTheLookupFindsEachBack) {
    Job.Nph = 10;
    Job.NPATT = 11;
    Phase[0].Furth = 1;
    Phase[0].Last_Further_Slot = 98;
    Phase[0].Further_Parameter_Name[97] = "Occupancy_Mg12";
    Per_Pattern_Block[0].Phase[0].Profile_Code[97] = 11.0f;
    Per_Pattern_Block[1].Phase[0].Profile_Code[97] = 21.0f;
    for (int pattern : {10, 11}) {
        Per_Pattern_Block[pattern - 1].Phase[9].Nsp_Ref = 10;
        // Gives 31.0 in pattern 10 and 41.0 in pattern 11, parameters 3 and 4, so the four names
        // fill the table in the order of the cases below.
        Per_Pattern_Block[pattern - 1].Phase[9].Profile_Code[142] = 10.0f * float(pattern - 7) + 1.0f;
    }
    Parameter_Arrays.NAMPAR.assign(4, "");
    Build_Parameter_Name_Table(Process_Job, 4);
    struct Case {
        const char* name;
        int slot, phase, pattern;
    } cases[] = {
        {"Occupancy_Mg12_ph1_pat1", 98, 1, 1},
        {"Occupancy_Mg12_ph1_pat2", 98, 1, 2},
        {"DHG2_ref10_ph10_pat10", 143, 10, 10},
        {"DHG2_ref10_ph10_pat11", 143, 10, 11},
    };
    for (std::size_t p = 0; p < std::size(cases); ++p) {
        const Case& c = cases[p];
        const std::string& name = Parameter_Arrays.NAMPAR[p];
        EXPECT_EQ(name, c.name);
        // Set to a value other than 0, so that the check below fails if the lookup does not write
        // it.
        int status = -1;
        const Parameter_Reference r = Parameter_Kind_From_Name(Process_Job, name, status);
        EXPECT_EQ(status, 0) << name;
        EXPECT_EQ(r.Category, 3) << name;
        EXPECT_EQ(r.Slot, c.slot) << name;
        EXPECT_EQ(r.Phase, c.phase) << name;
        EXPECT_EQ(r.Pattern, c.pattern) << name;
        // The indices below come from the lookup's answer, and those of another category need not
        // fit these arrays.
        if (r.Category != 3) continue;
        const float code = Per_Pattern_Block[std::size_t(r.Pattern - 1)].Phase[std::size_t(r.Phase - 1)].Profile_Code[std::size_t(r.Slot - 1)];
        // Entry p belongs to parameter p + 1, so the code at the place the lookup found must carry
        // that number: for p = 2 the code is 31.0, and int(31.0 / 10) = 3.
        EXPECT_EQ(int(code / 10.0f), int(p) + 1) << name;
    }
}

// A parameter shared with multipliers of both signs carries the value of its first quantity
// with a positive multiplier (the one that seeds it and that the cycles store): its name is that
// quantity's, also when one with a negative multiplier comes first. A spinel's four cation
// occupancies with codes -151, 151, 151, -151 (MgA first) name it after AlA; all negative,
// after the first of them. Decoded multipliers give the same names.
TEST_F(ParameterNames, SharedParameterIsNamedAfterTheQuantityWhoseValueItCarries) {
    struct Case {
        std::array<float, 4> codes;  // Occ of MgA, AlA, MgB, AlB
        const char* name;
    };
    const Case cases[] = {
        {{-151.0f, 151.0f, 151.0f, -151.0f}, "Occ_AlA_ph1"},
        {{-151.0f, -151.0f, 151.0f, 151.0f}, "Occ_MgB_ph1"},
        {{-151.0f, -151.0f, 0.0f, 0.0f}, "Occ_MgA_ph1"},
        {{151.0f, -151.0f, -151.0f, 151.0f}, "Occ_MgA_ph1"},
    };
    // The same cases run with raw and with decoded codes. Raw, number and multiplier sit together:
    // -151.0 is parameter 15 with multiplier -1. Decoded, Code keeps the multiplier alone and
    // Param_Number gives the number.
    for (bool decoded : {false, true}) {
        for (const Case& c : cases) {
            Set_Phase_Atoms(1, {"MgA", "AlA", "MgB", "AlB"});
            for (int a = 0; a < 4; ++a) {
                const float code = c.codes[std::size_t(a)];
                // The naming rule looks at the sign of the multiplier, so 1, -1 and 0 are enough
                // here.
                Atom[std::size_t(a)].Code[4] = decoded ? (code > 0.0f ? 1.0f : code < 0.0f ? -1.0f : 0.0f) : code;
                Atom[std::size_t(a)].Param_Number[4] = code != 0.0f ? 15 : 0;
            }
            // a negative profile code ahead of a positive pattern code: the same rule across groups
            Per_Pattern_Block[0].Phase[0].Profile_Code[0] = decoded ? -1.0f : -21.0f;
            Per_Pattern_Block[0].Phase[0].Profile_Param_Number[0] = 2;
            Per_Pattern_Block[0].Pattern_Code[0] = decoded ? 1.0f : 21.0f;
            Per_Pattern_Block[0].Pattern_Param_Number[0] = 2;
            // Has to match the form of the codes just written: read as raw, a multiplier of 1.0
            // gives int(1.0 / 10) = 0, which is no parameter.
            Job.Codes_Decoded = decoded;
            // Emptied for each case, so that a name left by the case before cannot satisfy the
            // checks.
            Parameter_Arrays.NAMPAR.assign(15, "");
            Build_Parameter_Name_Table(Process_Job, 15);
            EXPECT_EQ(Parameter_Arrays.NAMPAR[14], c.name) << decoded;
            // Scale of phase 1 is met first but has a negative multiplier, so parameter 2 takes
            // the name of the pattern's Zero.
            EXPECT_EQ(Parameter_Arrays.NAMPAR[1], "Zero_pat1") << decoded;
        }
    }
    Job.Codes_Decoded = false;
}

TEST_F(ParameterNames, DecodedCodesGiveTheNumbersOnceDecoded) {
    Set_Phase_Atoms(1, {"Fe1"});
    Atom[0].Code[0] = 1.0f;  // a multiplier after decoding
    Atom[0].Param_Number[0] = 3;
    Per_Pattern_Block[0].Pattern_Code[0] = 11.0f;  // no parameter number: not refined
    Parameter_Arrays.NAMPAR.assign(3, "");
    Job.Codes_Decoded = true;
    Build_Parameter_Name_Table(Process_Job, 3);
    EXPECT_EQ(Parameter_Arrays.NAMPAR[0], "");
    EXPECT_EQ(Parameter_Arrays.NAMPAR[2], "X_Fe1_ph1");
    Job.Codes_Decoded = false;
    // Runs on the table the first build left. Entry 1 was still empty there, so its name can only
    // come from this build.
    Build_Parameter_Name_Table(Process_Job, 3);
    EXPECT_EQ(Parameter_Arrays.NAMPAR[0], "Zero_pat1");
}

// The table never writes past NAMPAR, whatever count it is given, and a model whose counts
// exceed its tables is walked within them.
TEST_F(ParameterNames, TableStaysWithinItsArrays) {
    Job.Nph = 40;
    Job.NPATT = 200;
    Phase[0].Nat = 5000;
    Phase[0].Nvk = 100000;
    Phase[0].Domain_Slot = 7;
    // Falls in phase 1 because that phase claims 5000 atoms. Its label was cleared, hence the two
    // underscores in X__ph1.
    Atom[829].Code[0] = 21.0f;
    // Refers to parameter 3, which is within the count of 1000 but past the two entries of NAMPAR,
    // so it must not be stored.
    Per_Pattern_Block[79].Pattern_Code[299] = 31.0f;
    Parameter_Arrays.NAMPAR.assign(2, "");
    Build_Parameter_Name_Table(Process_Job, 1000);
    // Stops the test on a wrong size, because the next check indexes entry 1.
    ASSERT_EQ(Parameter_Arrays.NAMPAR.size(), 2u);
    EXPECT_EQ(Parameter_Arrays.NAMPAR[1], "X__ph1");
    Parameter_Arrays.NAMPAR.clear();
    // With an empty table nothing may be stored, and the build must not make room by itself.
    Build_Parameter_Name_Table(Process_Job, 5);
    EXPECT_TRUE(Parameter_Arrays.NAMPAR.empty());
}

// Uses no model, so it runs without the fixture. Name_Number_Format gives each of two numbers a
// field as wide as its digits: 300 and 99 give i3 and i2. A first number below 1 leaves the format
// as it was, which the preset text shows, while a second number of 0 counts as one digit.
TEST(ParameterNameFormats, WidthsByDigits) {
    struct Case {
        int n, m;
        const char* format;
    } cases[] = {
        {1, 1, "(a,i1,a,i1)"},  {9, 10, "(a,i1,a,i2)"}, {10, 9, "(a,i2,a,i1)"},
        {99, 80, "(a,i2,a,i2)"}, {100, 0, "(a,i3,a,i1)"}, {300, 99, "(a,i3,a,i2)"},
        {0, 1, "unchanged"},     {-4, 1, "unchanged"},
    };
    for (const Case& c : cases) {
        std::string format = "unchanged";
        Name_Number_Format(c.n, c.m, format);
        EXPECT_EQ(format, c.format) << c.n << " " << c.m;
    }
    // The width follows the digits up to 99999999, which takes i8. The cases 100000000, 0 and -5
    // all take i9.
    struct Width {
        int n;
        const char* format;
        int digits;
    } widths[] = {{1, "(a,i1)", 1}, {9, "(a,i1)", 1}, {10, "(a,i2)", 2}, {99999999, "(a,i8)", 8},
                  {100000000, "(a,i9)", 9}, {0, "(a,i9)", 9}, {-5, "(a,i9)", 9}};
    for (const Width& w : widths) {
        std::string format;
        // Preset to 0, which no case expects, so the call has to fill it through the pointer.
        int digits = 0;
        Integer_Width_Format(w.n, format, &digits);
        EXPECT_EQ(format, w.format) << w.n;
        EXPECT_EQ(digits, w.digits) << w.n;
    }
}

}  // namespace
