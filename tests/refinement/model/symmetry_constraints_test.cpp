#include "refinement/model/symmetry_constraints.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_head.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;

// Codes of X, Y, Z and Biso of one atom.
using Four = std::array<float, 4>;

struct Atom_Line {
    std::string label, typ;
    std::array<float, 3> xyz;
    Four codes{};
    float biso = 0.5f;
    int n_t = 0;
};

class SymmetryConstraints : public ::testing::Test {
protected:
    void SetUp() override {
        static const auto job = std::make_unique<Job_Control_Record>();
        static const auto phase = std::make_unique<Phase_Record>();
        static const auto in_pattern = std::make_unique<Phase_Pattern_Record>();
        static const auto atom = std::make_unique<Atom_Record>();
        Job = *job;
        for (int n = 0; n < 2; ++n) Phase[std::size_t(n)] = *phase;
        for (int k = 0; k < 3; ++k) {
            auto& pattern = Per_Pattern_Block[std::size_t(k)];
            for (int n = 0; n < 2; ++n) pattern.Phase[std::size_t(n)] = *in_pattern;
            pattern.Pattern_Code.fill(0.0f);
        }
        for (int i = 0; i < 64; ++i) Atom[std::size_t(i)] = *atom;
        Job.Nph = 1;
        Job.NPATT = 1;
        Job.Aut = true;
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
        LTMD_Text_Utilities::Reset_FindFMT_State(0);
        RCF_Reader::Debug_Listing_Unit = 0;
        Maximum_Lcode = 0;
    }

    // Phase n (1-based) in the group of the symbol with a cell, its name line, commands and
    // atoms placed after those of the earlier phases.
    static void Make_Phase(int n, const std::string& symbol, const std::string& name,
                           const std::vector<std::string>& commands, const std::vector<Atom_Line>& atoms,
                           std::array<float, 6> cell = {5, 5, 5, 90, 90, 90}, int jbt = 0) {
        Phase_Record& ph = Phase[std::size_t(n - 1)];
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, ph.Phase_Space_Group);
        ASSERT_GT(ph.Phase_Space_Group.Multiplicity, 0) << symbol;
        ph.Laue = LTMD_Space_Group_Operations::Laue_Class_Number(ph.Phase_Space_Group.Laue_Class);
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, ph.Cell, "A");
        ph.Cell_Stored = true;
        ph.Phase_Name = name;
        ph.N_Command_Lines = int(commands.size());
        for (std::size_t i = 0; i < commands.size(); ++i) ph.Command_Lines[i] = commands[i];
        ph.Nat = int(atoms.size());
        ph.Jbt = jbt;
        int first = 0;
        for (int m = 1; m < n; ++m) first += Phase[std::size_t(m - 1)].Nat;
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            Atom_Record& a = Atom[std::size_t(first) + i];
            a.Atom = atoms[i].label;
            a.Typ = atoms[i].typ;
            for (int c = 0; c < 3; ++c) a.Param[std::size_t(c)] = atoms[i].xyz[std::size_t(c)];
            a.Param[3] = atoms[i].biso;
            for (int c = 0; c < 4; ++c) a.Code[std::size_t(c)] = atoms[i].codes[std::size_t(c)];
            a.N_t = atoms[i].n_t;
        }
    }

    static Four Codes(int i) {
        const auto& c = Atom[std::size_t(i - 1)].Code;
        return {c[0], c[1], c[2], c[3]};
    }
};

std::string Text(const Four& f) {
    std::string s;
    for (float v : f) s += std::to_string(v) + " ";
    return s;
}

// Keywords of the name line and of the COMMANDS block on two atoms at general positions of
// P1, where the site leaves every coordinate free: what each keyword gives a code is then
// numbered in atom order (x, y, z of O1, then of Fe1) from the highest number in use.
TEST_F(SymmetryConstraints, KeywordsOnCodesAtGeneralPositions) {
    const Four none{0, 0, 0, 0};
    const Four ones{1, 1, 1, 1};
    struct Case {
        const char* what;
        std::string name;
        std::vector<std::string> commands;
        Four start;
        Four o1, fe1;
    } cases[] = {
        {"nothing asked", "Phase", {}, none, none, none},
        {"VARY xyz with a multiplier", "Phase VARY xyz 0.5", {}, none, {10.5f, 20.5f, 30.5f, 0}, {40.5f, 50.5f, 60.5f, 0}},
        {"VARY xyz in the COMMANDS", "Phase", {"VARY xyz -2"}, none, {-12, -22, -32, 0}, {-42, -52, -62, 0}},
        {"VARY xyz_ label", "Phase", {"VARY xyz_O1"}, none, {11, 21, 31, 0}, none},
        {"first xyz of the line followed by _", "Phase", {"VARY xyz_O1 xyz"}, none, {11, 21, 31, 0}, none},
        {"x_ and z_ labels", "Phase", {"  VARY x_O1 z_Fe1"}, none, {11, 0, 0, 0}, {0, 0, 21, 0}},
        {"FIX xyz in the name line wins", "Phase FIX xyz", {"VARY xyz_O1"}, none, none, none},
        {"VARY b numbers Biso first", "Phase VARY b", {}, none, {0, 0, 0, 11}, {0, 0, 0, 21}},
        {"VARY b then FIX b: FIX wins", "Phase VARY b FIX b", {}, none, none, none},
        {"FIX before VARY: the words count for FIX", "Phase FIX VARY xyz b", {}, ones, {0, 0, 0, 0}, {0, 0, 0, 0}},
        // the letters of a word of the name are no keyword
        {"FIXED in the name", "Si standard, FIXED slit b 1", {}, ones, {11, 21, 31, 1}, {41, 51, 61, 1}},
        {"PREFIX in the name", "PREFIX xyz b", {}, ones, {11, 21, 31, 1}, {41, 51, 61, 1}},
        {"VARYING in the name", "VARYING xyz b", {}, none, none, none},
        {"VARY b_ label", "Phase", {"VARY b_Fe1"}, none, none, {0, 0, 0, 11}},
        {"FIX b_ and FIX x_ labels", "Phase", {"FIX b_O1 x_Fe1"}, ones, {11, 21, 31, 0}, {0, 41, 51, 1}},
        {"FIX line: xyz for the phase", "Phase", {"FIX xyz"}, ones, {0, 0, 0, 1}, {0, 0, 0, 1}},
        {"FIX_ species", "Phase", {"FIX_SP Fe"}, ones, {11, 21, 31, 1}, none},
        {"a later FIX_ line replaces the list", "Phase", {"FIX_SP Fe", "FIX_SP O"}, ones, none, {11, 21, 31, 1}},
        {"VARY cell numbers the cell first", "Phase", {"VARY xyz_Fe1 cell"}, none, none, {21, 31, 41, 0}},
        {"highest number in use counts", "Phase", {"VARY xyz_O1"}, {0, 0, 0, 151}, {161, 171, 181, 151}, {0, 0, 0, 151}},
        {"other kinds of lines are left alone", "Phase", {"FILE_HKL 1 a.hkl", "MAG_MERGE"}, ones, {11, 21, 31, 1},
         {41, 51, 61, 1}},
    };
    for (const Case& c : cases) {
        SetUp();
        Make_Phase(1, "P 1", c.name, c.commands,
                   {{"O1", "O", {0.11f, 0.23f, 0.37f}, c.start}, {"Fe1", "Fe", {0.41f, 0.53f, 0.67f}, c.start}});
        Apply_Symmetry_Constraints(Process_Job);
        EXPECT_EQ(Text(Codes(1)), Text(c.o1)) << c.what;
        EXPECT_EQ(Text(Codes(2)), Text(c.fe1)) << c.what;
    }
}

// A "b" inside a label or a word is no VARY b: the Biso codes of Pb1 and O1 stay 0.
TEST_F(SymmetryConstraints, BInsideAWordIsNoKeyword) {
    Make_Phase(1, "P 1", "PbO VARY cell ! Pbnm", {"VARY xyz_Pb1"},
               {{"Pb1", "Pb", {0.1f, 0.2f, 0.3f}}, {"O1", "O", {0.4f, 0.5f, 0.6f}}});
    Apply_Symmetry_Constraints(Process_Job);
    EXPECT_EQ(Codes(1)[3], 0.0f);
    EXPECT_EQ(Codes(2)[3], 0.0f);
    EXPECT_EQ(Codes(1)[0], 21.0f);  // the cell's a took number 1
}

// A label is the six characters after its prefix, cut at a blank: "xyz_Oxygen12" names
// Oxygen, "b_Oxyg" names Oxyg and not Oxygen.
TEST_F(SymmetryConstraints, LabelsAreSixCharactersCutAtABlank) {
    Make_Phase(1, "P 1", "Phase", {"VARY xyz_Oxygen12 b_Oxyg y_Ox"},
               {{"Oxygen", "O", {0.1f, 0.2f, 0.3f}}, {"Oxyg", "O", {0.4f, 0.5f, 0.6f}},
                {"Ox", "O", {0.7f, 0.8f, 0.9f}}});
    Apply_Symmetry_Constraints(Process_Job);
    EXPECT_EQ(Text(Codes(1)), Text({11, 21, 31, 0}));
    EXPECT_EQ(Text(Codes(2)), Text({0, 0, 0, 41}));
    EXPECT_EQ(Text(Codes(3)), Text({0, 51, 0, 0}));
}

// A VARY or FIX word that matches nothing (a misspelled keyword, a label of no atom of the
// phase) is said, and the words that match are applied as before; with Aut 0 the lines are not
// applied, and that is said too.
TEST_F(SymmetryConstraints, WordsThatMatchNothingAreSaid) {
    Make_Phase(1, "P 1", "Phase", {"VARY xyz_O2 zyx b_O1 xyz_ 0.5", "FIX x_Fe9 cell"},
               {{"O1", "O", {0.1f, 0.2f, 0.3f}}});
    {
        Screen_Message_Capture capture;
        Apply_Symmetry_Constraints(Process_Job);
        const std::vector<std::string> warnings = {" => W A R N I N G: VARY xyz_O2 of phase  1 matches nothing: ignored",
                                                   " => W A R N I N G: VARY zyx of phase  1 matches nothing: ignored",
                                                   " => W A R N I N G: VARY xyz_ of phase  1 matches nothing: ignored",
                                                   " => W A R N I N G: FIX x_Fe9 of phase  1 matches nothing: ignored"};
        EXPECT_EQ(capture.Lines(), warnings);
        EXPECT_EQ(Codes(1)[3], 11.0f);  // b_O1 still numbered
    }
    Make_Phase(1, "P 1", "Phase", {"VARY b_O1"}, {{"O1", "O", {0.1f, 0.2f, 0.3f}}});
    Job.Aut = false;
    Screen_Message_Capture capture;
    Apply_Symmetry_Constraints(Process_Job);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{
                                   " => W A R N I N G: the VARY and FIX lines of phase  1 are not applied: they need Aut 1"});
    EXPECT_EQ(Codes(1)[3], 0.0f);
}

// SAME pairs: one new number per pair in pair order; a negative value is set as Biso once,
// and the stored line loses the value's sign but keeps the other minus signs.
TEST_F(SymmetryConstraints, SamePairsAndTheStoredLine) {
    struct Case {
        std::string line, stored;
        float fe_biso, fe_code, o_biso, o_code;
    } cases[] = {
        {"SAME_BIS Fe -0.5 O 0.3", "SAME_BIS Fe  0.5 O 0.3", 0.5f, 21, 0.7f, 31},
        {"  SAME_BIS O-2 -1e-3 Fe 7 Mn", "  SAME_BIS O-2  1e-3 Fe 7 Mn", 0.7f, 31, 0.7f, 0},
        {"SAME_BIS Fe word O -2", "SAME_BIS Fe word O  2", 0.7f, 21, 2.0f, 31},
        {"SAME_BIS \"Fe\" -0.4", "SAME_BIS \"Fe\"  0.4", 0.4f, 21, 0.7f, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Make_Phase(1, "P 1", "Phase", {"SAME_BIS Mn 1", c.line},
                   {{"Fe1", "Fe", {0.1f, 0.2f, 0.3f}, {}, 0.7f}, {"O1", "O", {0.4f, 0.5f, 0.6f}, {}, 0.7f},
                    {"Fe2", "Fe", {0.7f, 0.8f, 0.9f}, {}, 0.7f}});
        Apply_Symmetry_Constraints(Process_Job);
        // The first SAME line took number 1, which the second one leaves without a quantity.
        EXPECT_EQ(Atom[0].Param[3], c.fe_biso) << c.line;
        EXPECT_EQ(Atom[0].Code[3], c.fe_code) << c.line;
        EXPECT_EQ(Atom[2].Code[3], c.fe_code) << c.line;
        EXPECT_EQ(Atom[1].Param[3], c.o_biso) << c.line;
        EXPECT_EQ(Atom[1].Code[3], c.o_code) << c.line;
        EXPECT_EQ(Phase[0].Command_Lines[1], c.stored) << c.line;
        EXPECT_EQ(Phase[0].Command_Lines[0], "SAME_BIS Mn 1");
    }
}

// Atoms at one place with the same N_t share a site: the later ones take the first one's
// coordinates and codes and are not treated further.
TEST_F(SymmetryConstraints, MixedSiteTakesTheFirstAtomsCodes) {
    Make_Phase(1, "P 1", "Phase VARY b", {"VARY xyz_Fe1", "FIX_SP Mg", "SAME_BIS Mg -0.9"},
               {{"Fe1", "Fe", {0.1f, 0.2f, 0.3f}}, {"Mg1", "Mg", {0.1f, 0.2f, 0.3f}, {}, 0.5f},
                {"Mg2", "Mg", {0.1f, 0.2f, 0.3f}, {}, 0.5f, 2}});
    Apply_Symmetry_Constraints(Process_Job);
    // Fe1: VARY b takes number 2 (SAME took 1), then its xyz 3, 4, 5.
    EXPECT_EQ(Text(Codes(1)), Text({31, 41, 51, 21}));
    // Mg1 shares the site: Fe1's codes; its own FIX_ and SAME do not act on it.
    EXPECT_EQ(Text(Codes(2)), Text(Codes(1)));
    EXPECT_EQ(Atom[1].Param[3], 0.5f);
    // Mg2 is anisotropic, so it has no earlier partner: FIX_ Mg fixes it, then SAME gives
    // its Biso the pair's number and value.
    EXPECT_EQ(Text(Codes(3)), Text({0, 0, 0, 11}));
    EXPECT_EQ(Atom[2].Param[3], 0.9f);
    for (int s = 12; s < 18; ++s) EXPECT_EQ(Atom[2].Code[std::size_t(s)], 0.0f);
}

// Sites of higher symmetry: the codes that the keywords give are then constrained.
TEST_F(SymmetryConstraints, SpecialPositionsConstrainTheCodes) {
    Make_Phase(1, "F m -3 m", "Phase VARY xyz", {},
               {{"Na", "Na", {0, 0, 0}}, {"X1", "O", {0.2f, 0.2f, 0.2f}}, {"X2", "O", {0.07f, 0.19f, 0.33f}}},
               {5.6f, 5.6f, 5.6f, 90, 90, 90});
    Apply_Symmetry_Constraints(Process_Job);
    EXPECT_EQ(Text(Codes(1)), Text({0, 0, 0, 0}));
    // Numbers are taken before the site is known: 1 to 3 for the origin, which fixes them;
    // at x,x,x numbers 4 to 6, y and z following x.
    EXPECT_EQ(Text(Codes(2)), Text({41, 41, 41, 0}));
    // A general position of F m -3 m: nothing tied.
    EXPECT_EQ(Text(Codes(3)), Text({71, 81, 91, 0}));
    EXPECT_EQ(Maximum_Lcode, 9);
}

// Biso asked to start anisotropic: the betas of the phase's cell carry Biso's number.
TEST_F(SymmetryConstraints, IsotropicStartBecomesBetas) {
    Make_Phase(1, "P 1", "Phase", {}, {{"Cu1", "Cu", {0.1f, 0.2f, 0.3f}, {0, 0, 0, 21}, 0.8f, -2}},
               {4, 5, 6, 90, 90, 90});
    Apply_Symmetry_Constraints(Process_Job);
    const Atom_Record& a = Atom[0];
    EXPECT_EQ(a.N_t, 2);
    EXPECT_EQ(a.Param[3], 0.0f);
    EXPECT_EQ(a.Code[3], 0.0f);
    // beta_ii = B/4 a*_i^2 for an orthogonal cell
    EXPECT_NEAR(a.Param[12], 0.8 / 4 / 16, 1e-7);
    EXPECT_NEAR(a.Param[13], 0.8 / 4 / 25, 1e-7);
    EXPECT_NEAR(a.Param[14], 0.8 / 4 / 36, 1e-7);
    EXPECT_NEAR(a.Param[15], 0.0, 1e-9);
    EXPECT_EQ(a.Code[12], 21.0f);
    for (int s = 13; s < 18; ++s) EXPECT_EQ(a.Code[std::size_t(s)], 10.0f * float(s - 10) + 1.0f) << s;
}

// Cell codes of every pattern: VARY cell and FIX cell, then the Laue class of the group.
TEST_F(SymmetryConstraints, CellCodesByLaueClassInEveryPattern) {
    using Six = std::array<float, 6>;
    struct Case {
        const char* symbol;
        std::string name;
        Six start, pattern1, pattern2;
    } cases[] = {
        {"P 63/m m c", "Phase", {11, 21, 31, 41, 51, 61}, {11, 11, 31, 0, 0, 0}, {11, 11, 31, 0, 0, 0}},
        {"F m -3 m", "Phase VARY cell", {0, 0, 0, 0, 0, 0}, {11, 11, 11, 0, 0, 0}, {21, 21, 21, 0, 0, 0}},
        {"P 1 21/c 1", "Phase", {-0.5f, 1, 1, 1, 1, 1}, {11, 1, 1, 0, 1, 0}, {21, 1, 1, 0, 1, 0}},
        {"P -1", "Phase FIX cell", {11, 21, 31, 41, 51, 61}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        {"P n m a", "Phase FIX xyz", {0, 21, 31, 41, 51, 61}, {0, 21, 31, 0, 0, 0}, {0, 21, 31, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.NPATT = 2;
        Make_Phase(1, c.symbol, c.name, {}, {});
        Job.Working_Cell = {1, 2, 3, 4, 5, 6};
        for (int k = 0; k < 2; ++k)
            for (int s = 0; s < 6; ++s)
                Per_Pattern_Block[std::size_t(k)].Phase[0].Profile_Code[std::size_t(5 + s)] = c.start[std::size_t(s)];
        Apply_Symmetry_Constraints(Process_Job);
        for (int k = 0; k < 2; ++k) {
            const Six& expect = k == 0 ? c.pattern1 : c.pattern2;
            for (int s = 0; s < 6; ++s)
                EXPECT_EQ(Per_Pattern_Block[std::size_t(k)].Phase[0].Profile_Code[std::size_t(5 + s)],
                          expect[std::size_t(s)])
                    << c.symbol << " pattern " << k + 1 << " slot " << 6 + s;
        }
        EXPECT_EQ(Job.Working_Cell, (Six{1, 2, 3, 4, 5, 6})) << c.symbol;
    }
}

// Without the automatic numbering, or in a simulated-annealing job, only the opposite
// propagation vectors and the d-limits of the name line are applied; only phases of atoms
// (Jbt 0, 6, 10) get site constraints.
TEST_F(SymmetryConstraints, WhatRunsWithoutAutomaticNumbering) {
    struct Case {
        const char* what;
        bool aut;
        int cry, jbt;
        float x_code, a_code;
    } cases[] = {
        {"automatic", true, 0, 0, 21, 11},
        {"not automatic", false, 0, 0, 0, 1},
        {"simulated annealing", true, 3, 0, 0, 1},
        {"magnetic only", true, 0, 1, 0, 11},
        {"magnetic atoms", true, 0, -10, 21, 11},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.Aut = c.aut;
        Job.Cry = c.cry;
        Make_Phase(1, "P 1", "Phase DLIM 1 0.8 VARY xyz", {"DLIM 1 0.6"}, {{"O1", "O", {0.1f, 0.2f, 0.3f}}},
                   {5, 5, 5, 90, 90, 90}, c.jbt);
        Per_Pattern_Block[0].Phase[0].Profile_Code[5] = 1.0f;
        Phase[0].Nvk = 1;
        Phase[0].Minus_K_Distinct = 'Y';
        Phase[0].Propagation_Vectors[0] = {0.5f, 0, 0.25f};
        Screen_Message_Capture capture;
        Apply_Symmetry_Constraints(Process_Job);
        EXPECT_EQ(Atom[0].Code[0], c.x_code) << c.what;
        EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Code[5], c.a_code) << c.what;
        EXPECT_EQ(Phase[0].Nvk, 2) << c.what;
        EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].dlim, c.aut && c.cry != 3 ? 0.6f : 0.8f) << c.what;
    }
}

// Opposite vectors: -k after the k, codes negated; with the automatic numbering a bare code
// first gets its own number, so k and -k share the parameter with opposite multipliers.
TEST_F(SymmetryConstraints, OppositePropagationVectors) {
    for (bool aut : {true, false}) {
        SetUp();
        Job.Aut = aut;
        Make_Phase(1, "P 1", "Phase", {}, {});
        Phase_Record& ph = Phase[0];
        ph.Nvk = 2;
        ph.Minus_K_Distinct = 'Y';
        ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
        ph.Propagation_Vector_Codes[0] = {0.5f, 0.0f, 31.0f};
        ph.Propagation_Vectors[1] = {0.0f, 0.1f, 0.0f};
        ph.Propagation_Vector_Codes[1] = {0.0f, -1.0f, 0.00005f};
        Apply_Symmetry_Constraints(Process_Job);
        EXPECT_EQ(ph.Nvk, 4);
        EXPECT_EQ(ph.Minus_K_Distinct, 'Y');
        const Real3 k1 = aut ? Real3{40.5f, 0, 31} : Real3{0.5f, 0, 31};
        const Real3 k2 = aut ? Real3{0, -51, 0.00005f} : Real3{0, -1, 0.00005f};
        EXPECT_EQ(ph.Propagation_Vector_Codes[0], k1);
        EXPECT_EQ(ph.Propagation_Vector_Codes[1], k2);
        EXPECT_EQ(ph.Propagation_Vector_Codes[2], (Real3{-k1[0], -k1[1], -k1[2]}));
        EXPECT_EQ(ph.Propagation_Vector_Codes[3], (Real3{-k2[0], -k2[1], -k2[2]}));
        EXPECT_EQ(ph.Propagation_Vectors[2], (Real3{-0.5f, -0.0f, -0.25f}));
        EXPECT_EQ(ph.Propagation_Vectors[3], (Real3{-0.0f, -0.1f, -0.0f}));
    }
    // More vectors than the model holds once doubled: refused through the reading error.
    SetUp();
    Make_Phase(1, "P 1", "Phase", {}, {});
    Phase[0].Nvk = Max_Operators / 2 + 1;
    Phase[0].Minus_K_Distinct = 'Y';
    Apply_Symmetry_Constraints(Process_Job);
    EXPECT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, RCF_Reader::RCF_Reader_Error);
    EXPECT_EQ(Phase[0].Nvk, Max_Operators / 2 + 1);
}

// D-limits of the name line and the COMMANDS, with their screen lines.
TEST_F(SymmetryConstraints, DLimitsAndTheirMessages) {
    struct Case {
        std::string name;
        std::vector<std::string> commands;
        float dlim1, dlim2;
        std::vector<std::string> screen;
    } cases[] = {
        {"Phase DLIM 2 0.8", {}, 0, 0.8f, {" =>  Values of n_pat and dlim:   2   0.800"}},
        {"Phase DLIM 2 x", {}, 0, 0, {" =>  Values of n_pat and dlim:   2   0.000", " => W A R N I N G: Dlim not applied!"}},
        {"Phase DLIM 3 0.5", {}, 0, 0,
         {" =>  Values of n_pat and dlim:   3   0.500", " => W A R N I N G: Dlim not applied! The job has no pattern  3"}},
        {"Phase", {"DLIM 1 0.7 DLIM 2 1.25"}, 0.7f, 1.25f,
         {" =>  Values of n_pat and dlim:   1   0.700", " =>  Values of n_pat and dlim:   2   1.250"}},
        {"Phase DLIM 1 0.9", {"  DLIM 1 0.4"}, 0.4f, 0,
         {" =>  Values of n_pat and dlim:   1   0.900", " =>  Values of n_pat and dlim:   1   0.400"}},
        {"Phase DLIM", {}, 0, 0, {" =>  Values of n_pat and dlim:   0   0.000", " => W A R N I N G: Dlim not applied!"}},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.NPATT = 2;
        Make_Phase(1, "P 1", c.name, c.commands, {});
        Screen_Message_Capture capture;
        Apply_Symmetry_Constraints(Process_Job);
        EXPECT_EQ(capture.Lines(), c.screen) << c.name;
        EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].dlim, c.dlim1) << c.name;
        EXPECT_FLOAT_EQ(Per_Pattern_Block[1].Phase[0].dlim, c.dlim2) << c.name;
    }
}

// Lists that run over their room keep what fits and say so once.
TEST_F(SymmetryConstraints, SurplusLabelsSpeciesAndPairs) {
    std::vector<Atom_Line> atoms;
    // The lists add up over the lines of the phase: five VARY lines of ten labels at most.
    std::vector<std::string> commands(5, "VARY");
    for (int i = 1; i <= 49; ++i) {
        const std::string label = "A" + std::to_string(i);
        atoms.push_back({label, "T" + std::to_string(i), {0.01f * float(i), 0.2f, 0.3f}});
        commands[std::size_t((i - 1) / 10)] += " x_" + label;
    }
    std::string fix_species = "FIX_SP", same = "SAME_BIS";
    for (int i = 1; i <= 11; ++i) fix_species += " S" + std::to_string(i);
    for (int i = 1; i <= 11; ++i) same += " T" + std::to_string(i) + " 0.5";
    commands.push_back(fix_species);
    commands.push_back(same);
    Make_Phase(1, "P 1", "Phase", commands, atoms);
    Screen_Message_Capture capture;
    Apply_Symmetry_Constraints(Process_Job);
    const std::vector<std::string> warnings = {
        " => W A R N I N G: more than 48 VARY x_ labels in phase  1: the others are ignored!",
        " => W A R N I N G: more than 10 FIX_ species in phase  1: the others are ignored!",
        " => W A R N I N G: more than 10 SAME pairs in phase  1: the others are ignored!"};
    EXPECT_EQ(capture.Lines(), warnings);
    // SAME took numbers 1 to 10; the x of A1 .. A48 then 11 .. 58; A49's x stays fixed.
    EXPECT_EQ(Atom[9].Code[3], 101.0f);
    EXPECT_EQ(Atom[10].Code[3], 0.0f);
    EXPECT_EQ(Atom[0].Code[0], 111.0f);
    EXPECT_EQ(Atom[47].Code[0], 581.0f);
    EXPECT_EQ(Atom[48].Code[0], 0.0f);
}

// Two phases: the atoms of the second start after those of the first, and numbering runs on.
TEST_F(SymmetryConstraints, SecondPhaseAtomsAndNumbering) {
    Job.Nph = 2;
    Make_Phase(1, "P 1", "One", {"VARY xyz_O1"}, {{"O1", "O", {0.1f, 0.2f, 0.3f}}});
    Make_Phase(2, "P 1", "Two", {"VARY x_O1"}, {{"O1", "O", {0.1f, 0.2f, 0.3f}}, {"O2", "O", {0.4f, 0.2f, 0.3f}}});
    Apply_Symmetry_Constraints(Process_Job);
    EXPECT_EQ(Text(Codes(1)), Text({11, 21, 31, 0}));
    // Same place as phase 1's O1, but a site is shared only within a phase.
    EXPECT_EQ(Text(Codes(2)), Text({41, 0, 0, 0}));
    EXPECT_EQ(Text(Codes(3)), Text({0, 0, 0, 0}));
}

// With the debug listing open, the phase's multipliers and the site analysis go there.
TEST_F(SymmetryConstraints, DebugListingShowsTheMultipliers) {
    test_support::Scratch_Directory dir("symmetry_constraints_debug");
    const auto path = dir.path() / "debug.lst";
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(RCF_Reader::Debug_Listing_Channel, path.string(), write).ok());
    RCF_Reader::Debug_Listing_Unit = RCF_Reader::Debug_Listing_Channel;
    Make_Phase(1, "P m -3 m", "Phase VARY xyz 0.5 b 2", {}, {{"O1", "O", {0.5f, 0.2f, 0.2f}}});
    Apply_Symmetry_Constraints(Process_Job);
    runtime::Close(RCF_Reader::Debug_Listing_Channel);
    RCF_Reader::Debug_Listing_Unit = 0;
    const std::string listing = test_support::Read_File(path);
    EXPECT_NE(listing.find(" => Phase  1: VARY xyz multiplier:   0.50000   VARY b multiplier:   2.00000"),
              std::string::npos)
        << listing;
    EXPECT_GT(listing.size(), 90u) << listing;  // the site analysis follows
    EXPECT_EQ(Codes(1)[0], 0.0f);
}

// The reader applies the constraints once after its last phase: the one-phase fixture with
// VARY xyz and a d-limit in its phase name line. Its atoms sit on the mirror y = 1/4 of
// P n m a, so the y codes that VARY xyz asks for are numbered and then fixed again.
TEST(SymmetryConstraintsInTheReader, ControlFileWithKeywordsInThePhaseName) {
    namespace fs = std::filesystem;
    std::string text = test_support::Read_File(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.rcf");
    const std::string name = "\nPbSO4 anglesite\n";
    ASSERT_NE(text.find(name), std::string::npos);
    text.replace(text.find(name), name.size(), "\nPbSO4 anglesite   VARY xyz DLIM 1 1.2\n");

    test_support::Scratch_Directory dir("symmetry_constraints_reader", true);
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary)
        << "MaxPOINT = 2000 !\nMaxREFLX = 500 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / "xray_one_phase.dat", dir.path() / "xray_one_phase.dat");
    std::ofstream(dir.path() / "xray_one_phase.rcf", std::ios::binary) << text;
    Job.Control_File_Code = "xray_one_phase";
    Job.Command_Line_Data_File = false;
    Job.Multi_Pattern_Mode = false;
    Per_Pattern_Block[0].Data_File_Name.clear();
    Per_Pattern_Block[0].Data_File_Extension.clear();
    Answer_Line_Source = [] { return std::string(); };
    LTMD_Text_Utilities::FindFMT_State = LTMD_Text_Utilities::FindFMT_State_Record{};

    Screen_Message_Capture screen;
    ASSERT_TRUE(runtime::Open(RCF_Reader::Control_File_Unit, (dir.path() / "xray_one_phase.rcf").string()).ok());
    RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
    runtime::Close(RCF_Reader::Control_File_Unit);
    Answer_Line_Source = nullptr;

    ASSERT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 0);
    EXPECT_NE(std::find(screen.Lines().begin(), screen.Lines().end(), " =>  Values of n_pat and dlim:   1   1.200"),
              screen.Lines().end());
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].dlim, 1.2f);
    // Pb, S, O1: x and z keep their numbers, y is fixed by the mirror.
    const float xz[3][2] = {{21, 31}, {51, 61}, {71, 81}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Atom[std::size_t(i)].Code[0], xz[i][0]) << i;
        EXPECT_EQ(Atom[std::size_t(i)].Code[1], 0.0f) << i;
        EXPECT_EQ(Atom[std::size_t(i)].Code[2], xz[i][1]) << i;
    }
    // The betas of O1 already obey the mirror.
    const std::array<float, 6> betas{91, 101, 111, 0, 121, 0};
    for (std::size_t s = 0; s < 6; ++s) EXPECT_EQ(Atom[2].Code[12 + s], betas[s]) << s;
    // The highest number of the file was 20; the three y codes took 21 to 23.
    EXPECT_EQ(Maximum_Lcode, 23);
}

}  // namespace
