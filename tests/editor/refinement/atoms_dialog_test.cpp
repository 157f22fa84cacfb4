// The atoms dialog of nuclear phases driven by the scripted person, on control files of the
// refinement tests and on small models made here: OK without edits keeps the control file the
// writer makes, an edit changes exactly its value, a changed count moves the later phases'
// atoms, and cells that cannot be read keep the dialog open with nothing stored.
#include "atoms_test_support.hpp"

#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"

#include <cmath>

namespace {

using namespace Atoms_Test;
using namespace Refinement_Model;

constexpr int Dialog = 174, Spin = 1356, Atoms = 1353, Second = 1354, Sash = 1355;

class StandardAtoms : public Atoms_Fixture {};

TEST_F(StandardAtoms, OkWithoutEditsWritesTheSameControlFileAndCancelStoresNothing) {
    ASSERT_TRUE(Load("xray_neutron_two_phases"));
    // Digits the dialog's format does not show are kept.
    Atom[0].Param[0] = 0.1250037f;
    const std::string before = Written();
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        for (int phase : {1, 2}) {
            Gui::Install_Script({}, {Answer(button, button == 2 ? std::vector<std::pair<int, std::string>>{
                                                                      Cell(Atoms, 1, 3, "0.9"), {Spin, "0"}}
                                                                : std::vector<std::pair<int, std::string>>{})});
            Editor::Standard_Atoms_Dialog(Process_Job, phase);
            EXPECT_FALSE(Gui::Dialog_Loaded(Dialog));
        }
        EXPECT_EQ(Written(), before);
        EXPECT_EQ(Atom[0].Param[0], 0.1250037f);
    }
}

TEST_F(StandardAtoms, AnEditChangesThatValueAndItsCodeOnly) {
    ASSERT_TRUE(Load("xray_neutron_two_phases"));
    const std::vector<Atom_Record> before(Atom.begin(), Atom.begin() + 3);
    // Phase 2, atom 2 (O): Y typed, the check box of X ticked, the label changed.
    Gui::Install_Script({}, {Answer(1, {Cell(Atoms, 2, 5, "0.4321"), Cell(Atoms, 2, 4, "1"), Cell(Atoms, 2, 1, "O2")})});
    Editor::Standard_Atoms_Dialog(Process_Job, 2);
    const Atom_Record& o = Phase_Atom(2, 2);
    EXPECT_EQ(o.Atom, "O2");
    EXPECT_FLOAT_EQ(o.Param[1], 0.4321f);
    EXPECT_EQ(o.Code[0], 1.0f);
    Atom_Record expected = before[2];
    expected.Atom = "O2";
    expected.Param[1] = 0.4321f;
    expected.Code[0] = 1.0f;
    EXPECT_EQ(o.Param, expected.Param);
    EXPECT_EQ(o.Code, expected.Code);
    EXPECT_EQ(Atom[0].Param, before[0].Param);
    EXPECT_EQ(Phase_Atom(2, 1).Param, before[1].Param);
    EXPECT_EQ(Phase_Atom(2, 1).Code, before[1].Code);
}

TEST_F(StandardAtoms, AChangedCountInPhaseOneShiftsTheAtomsOfPhaseTwo) {
    ASSERT_TRUE(Load("xray_neutron_two_phases"));
    const Atom_Record ni = Phase_Atom(2, 1), o = Phase_Atom(2, 2);
    // The scripted person types one answer before the dialog reacts: the new row is typed
    // as soon as the dialog shows it, then the count and OK.
    Editor::Refinement_Part().Atoms_Dialog_Filled = [](int) {
        Gui::Set_Grid_Rows(Dialog, Atoms, 2);
        const std::vector<std::string> row = {"Al", "AL", "0.5", "0", "0.5", "0", "0.5", "0", "0.7", "0", "1", "0"};
        for (int c = 1; c <= 12; ++c)
            if (c % 2 == 1 || c <= 2) Gui::Put_Cell_Text(Dialog, Atoms, 2, c, row[std::size_t(c - 1)]);
        Gui::Put_Cell_Option(Dialog, Atoms, 2, 13, 1);
    };
    Gui::Install_Script({}, {Answer(1, {{Spin, "2"}})});
    Editor::Standard_Atoms_Dialog(Process_Job, 1);
    EXPECT_EQ(Phase[0].Nat, 2);
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"Si", "Al"}));
    EXPECT_EQ(Labels(2), (std::vector<std::string>{"Ni", "O"}));
    EXPECT_EQ(Phase_Atom(2, 1).Param, ni.Param);
    EXPECT_EQ(Phase_Atom(2, 2).Code, o.Code);
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_FLOAT_EQ(Phase_Atom(1, 2).Param[3], 0.7f);
    // And back to one atom: phase 2 moves up again, the freed entry is emptied.
    Gui::Install_Script({}, {Answer(1, {{Spin, "1"}})});
    Editor::Standard_Atoms_Dialog(Process_Job, 1);
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"Si"}));
    EXPECT_EQ(Labels(2), (std::vector<std::string>{"Ni", "O"}));
    EXPECT_EQ(Atom[3].Atom, "");
}

TEST_F(StandardAtoms, UnreadableCellsKeepTheDialogOpenAndStoreNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> fields;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a value that is no number", {Cell(Atoms, 1, 3, "abc")}, "Some cells are undefined (II)"},
        {"an emptied value", {Cell(Atoms, 2, 9, "")}, "Some cells are undefined (II)"},
        {"a new row left empty", {{Spin, "3"}}, "Some cells are undefined (II)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load("xray_neutron_two_phases"));
        const std::string before = Written();
        // The bad OK, then Cancel.
        Gui::Install_Script({}, {Answer(1, c.fields), Answer(2)});
        Editor::Standard_Atoms_Dialog(Process_Job, 2);
        EXPECT_TRUE(Box_Shown(c.message));
        EXPECT_EQ(std::count(Gui::Recorded().dialogs_shown.begin(), Gui::Recorded().dialogs_shown.end(), Dialog), 1);
        EXPECT_EQ(Written(), before);
    }
}

TEST_F(StandardAtoms, APhaseWithoutAtomsOpensDisabledAndRaisingTheCountEnablesTheAtomsGrid) {
    ASSERT_TRUE(Load("xray_neutron_two_phases"));
    Phase[0].Nat = 0;
    for (std::size_t k = 0; k < 2; ++k) Atom[k] = Atom[k + 1];
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        for (int grid : {Atoms, Second, Sash}) EXPECT_FALSE(Gui::Is_Enabled(Dialog, grid));
        EXPECT_TRUE(Gui::Is_Enabled(Dialog, Spin));
    };
    // The count raised, then left empty on OK: refused, the phase keeps no atoms.
    Gui::Install_Script({}, {Answer(1, {{Spin, "1"}})});
    Editor::Standard_Atoms_Dialog(Process_Job, 1);
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_TRUE(Box_Shown("Some cells are undefined (II)"));
    EXPECT_EQ(Phase[0].Nat, 0);
    Gui::Install_Script({}, {Answer(1)});
    Editor::Standard_Atoms_Dialog(Process_Job, 1);
    EXPECT_EQ(Phase[0].Nat, 0);
    EXPECT_EQ(Labels(2), (std::vector<std::string>{"Ni", "O"}));
}

TEST_F(StandardAtoms, AtomsBeyondTheAtomListAreRefused) {
    ASSERT_TRUE(Load("xray_neutron_two_phases"));
    // The other phases hold 829 - 500 atoms more than they do: 500 more in phase 1 passes 830.
    Phase[1].Nat = 2;
    std::string message;
    std::vector<Atom_Record> many(829, Atom_Record{});
    EXPECT_FALSE(Editor::Store_Phase_Atoms(Process_Job, 1, many, &message));
    EXPECT_EQ(message, Editor::Too_Many_Atoms_Message(831));
    EXPECT_EQ(Phase[0].Nat, 1);
    many.resize(828);
    EXPECT_TRUE(Editor::Store_Phase_Atoms(Process_Job, 1, many));
    EXPECT_EQ(Labels(2), (std::vector<std::string>{"Ni", "O"}));
}

// A phase of three atoms made here: isotropic, anisotropic and a SASH atom with its record.
void Make_Mixed_Phase(int before_sash) {
    Job.Nph = 2;
    Phase[0].Nat = 1;
    Phase[1].Nat = 3;
    Phase[1].Jbt = 0;
    Atom = {};
    Job.Sash_Count = 0;
    Atom[0].Atom = "S0";
    Atom[0].Typ = before_sash ? "SASH" : "S";
    Atom[0].N_t = before_sash ? 4 : 0;
    if (before_sash) {
        Job.Sash[0].Sash_Type = "klj";
        Job.Sash[0].Ncoef = 1;
        Job.Sash_Count = 1;
        Atom[0].Spc = 1;
    }
    Atom[1].Atom = "Fe";
    Atom[1].Typ = "FE";
    Atom[1].Param = {0.1f, 0.2f, 0.3f, 0.4f, 1.0f};
    Atom[2].Atom = "O";
    Atom[2].Typ = "O";
    Atom[2].N_t = 2;
    Atom[2].Param[3] = 0.55f;  // kept: not the user's while anisotropic
    for (int k = 0; k < 6; ++k) Atom[2].Param[std::size_t(12 + k)] = 0.001f * float(k + 1);
    Atom[2].Code[12] = 31.0f;
    Atom[3].Atom = "Q";
    Atom[3].Typ = "SASH";
    Atom[3].N_t = 4;
    for (int k = 0; k < 14; ++k) Atom[3].Param[std::size_t(18 + k)] = 0.5f + float(k);
    Sash_Record& r = Job.Sash[std::size_t(Job.Sash_Count)];
    r.Sash_Type = "ylmp";
    r.Ncoef = 2;
    r.Sash_Index[0] = {1, 2, 3};
    r.Sash_Index[1] = {4, 5, 6};
    r.Sash_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    ++Job.Sash_Count;
    Atom[3].Spc = Job.Sash_Count;
}

TEST_F(StandardAtoms, TheSecondAndSashGridsShowWhatTheAtomsHaveAndOkKeepsIt) {
    Make_Mixed_Phase(1);
    const std::vector<Atom_Record> atoms(Atom.begin(), Atom.begin() + 4);
    const auto sash = Job.Sash;
    // The grids as the dialog fills them, seen before OK.
    Gui::Install_Script({}, {Answer(1)});
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int dialog) {
        seen = true;
        ASSERT_EQ(dialog, Dialog);
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Atoms), 3);
        EXPECT_EQ(Gui::Get_Cell_Option(Dialog, Atoms, 2, 13).value, 2);
        EXPECT_EQ(Gui::Get_Cell_Option(Dialog, Atoms, 3, 13).value, 3);
        // The anisotropic atom's B shows 0 and takes no input.
        EXPECT_EQ(Gui::Get_Cell_Real(Dialog, Atoms, 2, 9).value, 0.0);
        EXPECT_EQ(Gui::Get_Cell_State(Dialog, Atoms, 2, 9), Gui::Cell_State::Read_Only);
        EXPECT_TRUE(Gui::Is_Enabled(Dialog, Second));
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Second), 2);
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Second, 1), "B11/F1");
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Second, 13), "F 7");
        EXPECT_NEAR(Gui::Get_Cell_Real(Dialog, Second, 1, 3).value, 0.002, 1e-9);
        EXPECT_EQ(Gui::Get_Cell_State(Dialog, Second, 1, 15), Gui::Cell_State::Read_Only);
        EXPECT_NEAR(Gui::Get_Cell_Real(Dialog, Second, 2, 27).value, 13.5, 1e-9);
        // One SASH block of three rows, from the phase's own record (the second).
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Sash), 3);
        EXPECT_EQ(Gui::Get_Cell_Integer(Dialog, Sash, 1, 6).value, 2);
        EXPECT_EQ(Gui::Get_Cell_Integer(Dialog, Sash, 3, 9).value, 6);
        EXPECT_EQ(Gui::Get_Cell_Option(Dialog, Sash, 1, 1).value, 1);
        // The Species column takes no input outside a bond-valence phase.
        EXPECT_EQ(Gui::Get_Cell_State(Dialog, Atoms, 1, 14), Gui::Cell_State::Read_Only);
    };
    Editor::Standard_Atoms_Dialog(Process_Job, 2);
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    for (int a = 0; a < 4; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(Atom[std::size_t(a)].Param, atoms[std::size_t(a)].Param);
        EXPECT_EQ(Atom[std::size_t(a)].Code, atoms[std::size_t(a)].Code);
        EXPECT_EQ(Atom[std::size_t(a)].N_t, atoms[std::size_t(a)].N_t);
        EXPECT_EQ(Atom[std::size_t(a)].Spc, atoms[std::size_t(a)].Spc);
    }
    EXPECT_EQ(Job.Sash_Count, 2);
    EXPECT_EQ(Job.Sash[1].Sash_Index[1], sash[1].Sash_Index[1]);
    EXPECT_EQ(Job.Sash[0].Sash_Type, "klj");
}

TEST_F(StandardAtoms, SwappedThermalKindsGiveEachAtomItsOwnBetasAndCoefficientCountsAreBounded) {
    // Fe made anisotropic and O isotropic: the count of beta rows stays 1, but the row is
    // Fe's now and shows Fe's betas, never O's; O shows its Biso again.
    Make_Mixed_Phase(0);
    for (int k = 0; k < 6; ++k) Atom[1].Param[std::size_t(12 + k)] = 0.01f * float(k + 1);
    Gui::Install_Script({}, {Answer(1, {Cell(Atoms, 1, 13, "2"), Cell(Atoms, 2, 13, "1")})});
    Editor::Standard_Atoms_Dialog(Process_Job, 2);
    EXPECT_EQ(Atom[1].N_t, 2);
    EXPECT_EQ(Atom[2].N_t, 0);
    EXPECT_FLOAT_EQ(Atom[1].Param[13], 0.02f);
    EXPECT_FLOAT_EQ(Atom[2].Param[3], 0.55f);
    EXPECT_FLOAT_EQ(Atom[2].Param[13], 0.002f);  // O keeps its betas in the model

    // A SASH record holds 12 index entries.
    Make_Mixed_Phase(0);
    const auto sash = Job.Sash;
    Gui::Install_Script({}, {Answer(1, {Cell(Sash, 1, 6, "13")})});
    Editor::Standard_Atoms_Dialog(Process_Job, 2);
    EXPECT_TRUE(Box_Shown("The number of coefficients of a special form factor is 0 to 12"));
    EXPECT_EQ(Job.Sash[0].Ncoef, sash[0].Ncoef);
}

}  // namespace
