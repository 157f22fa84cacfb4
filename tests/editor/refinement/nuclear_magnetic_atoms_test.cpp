// The atoms dialog of nuclear and magnetic phases driven by the scripted person, on a control
// file whose first phase is a nuclear and magnetic phase and whose second is a nuclear one:
// OK without edits keeps the file and every atom value, edits change exactly their values,
// rows of the magnetic and betas grids stay with their atoms when kinds change, and refused
// entries keep the dialog open with nothing stored.
#include "atoms_test_support.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "nuclear_magnetic_atoms_files.hpp"

#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/refinement_dialogs.hpp"

#include <algorithm>

namespace {

using namespace Atoms_Test;
using namespace Refinement_Model;

constexpr int Dialog = 185, Spin = 1356, Atoms = 1362, Magnetic = 1363, Betas = 1364;

class NuclearMagneticAtoms : public Atoms_Fixture {
protected:
    bool Load_Phase() {
        std::ofstream(folder / "combined.rcf", std::ios::binary) << Magnetic_Files::Control_File(10);
        return Load("combined");
    }
    // Opens the dialog on phase 1 with the answers.
    void Run(std::deque<Gui::Scripted_Answer> answers) {
        Gui::Install_Script({}, std::move(answers));
        Editor::Nuclear_Magnetic_Atoms_Dialog(Process_Job, 1);
    }
    int Times_Shown() {
        const auto& shown = Gui::Recorded().dialogs_shown;
        return static_cast<int>(std::count(shown.begin(), shown.end(), Dialog));
    }
};

bool Same_Atoms(const std::array<Atom_Record, Max_Atoms>& a, const std::array<Atom_Record, Max_Atoms>& b) {
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].Atom != b[k].Atom || a[k].Typ != b[k].Typ || a[k].Param != b[k].Param || a[k].Code != b[k].Code ||
            a[k].N_t != b[k].N_t || a[k].Spc != b[k].Spc || a[k].Mag != b[k].Mag || a[k].Vek != b[k].Vek ||
            a[k].Atom_Comment != b[k].Atom_Comment)
            return false;
    return true;
}

TEST_F(NuclearMagneticAtoms, OkWithoutEditsAndCancelKeepTheFileAndEveryValue) {
    ASSERT_TRUE(Load_Phase());
    ASSERT_EQ(Phase[0].Jbt, 10);
    ASSERT_EQ(Phase[0].Nat, 6);
    const std::string before = Written();
    const auto atoms = Atom;
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        // Fe1 (Magnetic) and Fe2 (Mag + Aniso) have moments; Fe2, O1, the form-factor atom F1
        // and the "Biso -> BAniso" atom O3 have rows in the betas grid.
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Magnetic), 2);
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Betas), 4);
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Magnetic, 1), "Re[x]");
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Magnetic, 13), "MPhase");
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Betas, 1), "B11/F1");
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Betas, 13), "F7");
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Magnetic, 2, 1).value, "0.50000");
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Betas, 1, 1).value, "0.00413");  // Fe2's beta11
        EXPECT_EQ(Gui::Get_Cell_State(Dialog, Betas, 1, 13), Gui::Cell_State::Read_Only);
        EXPECT_EQ(Gui::Get_Cell_State(Dialog, Betas, 3, 13), Gui::Cell_State::Editable);  // F1's F7
        EXPECT_EQ(Gui::Get_Cell_Option(Dialog, Atoms, 6, 15).value, 6);
        EXPECT_EQ(Gui::Get_Cell_Integer(Dialog, Atoms, 1, 3).value, 1);
    };
    Run({Answer(1)});
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Same_Atoms(Atom, atoms));
    Run({Answer(2, {Cell(Magnetic, 1, 1, "9"), {Spin, "2"}})});
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Same_Atoms(Atom, atoms));
}

TEST_F(NuclearMagneticAtoms, AnEditChangesExactlyItsValue) {
    ASSERT_TRUE(Load_Phase());
    const auto atoms = Atom;
    struct Case {
        const char* what;
        std::pair<int, std::string> cell;
        std::size_t atom;  // entry of the atom list
        std::size_t slot;  // parameter slot (0-based) or, for the codes, 100 + slot
        float value;
    };
    const std::vector<Case> cases = {
        {"X of O1", Cell(Atoms, 3, 5, "0.1234"), 2, 0, 0.1234f},
        {"the code of Z of Fe1 unticked", Cell(Atoms, 1, 10, "0"), 0, 102, 0.0f},
        {"Im[x] of Fe2", Cell(Magnetic, 2, 7, "0.75"), 1, 8, 0.75f},
        {"MPhase of Fe1", Cell(Magnetic, 1, 13, "0.125"), 0, 11, 0.125f},
        {"beta23 of O1", Cell(Betas, 2, 11, "0.0005"), 2, 17, 0.0005f},
        {"F14 of F1", Cell(Betas, 3, 27, "2.5"), 4, 31, 2.5f},
        {"beta12 of the Biso -> BAniso atom", Cell(Betas, 4, 7, "0.0002"), 5, 15, 0.0002f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Atom = atoms;
        Run({Answer(1, {c.cell})});
        auto expected = atoms;
        if (c.slot >= 100) expected[c.atom].Code[c.slot - 100] = c.value;
        else expected[c.atom].Param[c.slot] = c.value;
        EXPECT_TRUE(Same_Atoms(Atom, expected));
    }
    // The integers of the atoms grid.
    Atom = atoms;
    Run({Answer(1, {Cell(Atoms, 2, 3, "2"), Cell(Atoms, 2, 16, "3"), Cell(Atoms, 1, 1, "Fe1a")})});
    EXPECT_EQ(Atom[1].Mag, 2);
    EXPECT_EQ(Atom[1].Spc, 3);
    EXPECT_EQ(Atom[0].Atom, "Fe1a");
    EXPECT_EQ(Atom[0].Param, atoms[0].Param);
}

// A changed kind moves the rows of the lower grids with their atoms: the moments and betas of
// the other atoms stay theirs, and an atom that gets a row shows its values of the model.
TEST_F(NuclearMagneticAtoms, RowsOfTheLowerGridsStayWithTheirAtoms) {
    ASSERT_TRUE(Load_Phase());
    const auto atoms = Atom;
    // Fe1 made isotropic: Fe2's moments are now the magnetic grid's first row.
    Run({Answer(0, {Cell(Atoms, 1, 15, "1")}), Answer(1, {Cell(Magnetic, 1, 3, "0.875")})});
    EXPECT_EQ(Atom[0].N_t, 0);
    EXPECT_EQ(Atom[0].Param, atoms[0].Param);
    EXPECT_FLOAT_EQ(Atom[1].Param[6], 0.875f);
    for (std::size_t k : {5u, 7u, 8u, 9u, 10u, 11u}) EXPECT_EQ(Atom[1].Param[k], atoms[1].Param[k]) << k;

    // O2 (atom 4, isotropic) made magnetic: a third magnetic row, labelled with atom 4, holding
    // O2's values of the model; typing into it sets O2's moments.
    Atom = atoms;
    Run({Answer(0, {Cell(Atoms, 4, 15, "2")}), Answer(1, {Cell(Magnetic, 3, 5, "1.5")})});
    EXPECT_EQ(Atom[3].N_t, 1);
    EXPECT_FLOAT_EQ(Atom[3].Param[7], 1.5f);
    EXPECT_EQ(Atom[1].Param, atoms[1].Param);
    EXPECT_EQ(Atom[0].Param, atoms[0].Param);

    // O1 made "Form Factor": its betas row becomes a form-factor row of its own model values,
    // and the rows after it keep theirs.
    Atom = atoms;
    Run({Answer(1, {Cell(Atoms, 3, 15, "5")})});
    EXPECT_EQ(Atom[2].N_t, 4);
    EXPECT_EQ(Atom[2].Param, atoms[2].Param);
    EXPECT_EQ(Atom[4].Param, atoms[4].Param);
    EXPECT_EQ(Atom[5].Param, atoms[5].Param);
    EXPECT_EQ(Atom[1].Param, atoms[1].Param);
}

TEST_F(NuclearMagneticAtoms, RefusedEntriesKeepTheDialogOpenAndStoreNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> fields;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a value that is no number", {Cell(Atoms, 2, 7, "abc")}, "Some Cells are undefined"},
        {"an emptied moment", {Cell(Magnetic, 1, 1, "")}, "Some Cells are undefined"},
        {"an emptied beta", {Cell(Betas, 2, 1, "")}, "Some Cells are undefined"},
        {"a new atom row left empty", {{Spin, "7"}}, "Some Cells are undefined"},
        {"a propagation vector out of its range", {Cell(Atoms, 1, 4, "999")},
         "Atom 1: the propagation vector (Prog. Vec.) is 0 to 384"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load_Phase());
        const std::string before = Written();
        const auto atoms = Atom;
        Gui::Install_Script({}, {Answer(1, c.fields), Answer(2)});
        Editor::Nuclear_Magnetic_Atoms_Dialog(Process_Job, 1);
        EXPECT_TRUE(Box_Shown(c.message));
        EXPECT_EQ(Times_Shown(), 1);
        EXPECT_EQ(Written(), before);
        EXPECT_TRUE(Same_Atoms(Atom, atoms));
    }
}

// A changed count shifts the atoms of the second phase, which keep their values.
TEST_F(NuclearMagneticAtoms, ACountChangeMovesTheLaterPhaseAndTheAtomListIsBounded) {
    ASSERT_TRUE(Load_Phase());
    const std::vector<Atom_Record> second(Atom.begin() + 6, Atom.begin() + 9);
    Run({Answer(0, {{Spin, "7"}}), Answer(0, {Cell(Atoms, 7, 1, "Mn1"), Cell(Atoms, 7, 2, "MMN2"), Cell(Atoms, 7, 3, "1"),
                    Cell(Atoms, 7, 4, "0"), Cell(Atoms, 7, 5, "0.5"), Cell(Atoms, 7, 7, "0.5"), Cell(Atoms, 7, 9, "0"),
                    Cell(Atoms, 7, 11, "0.3"), Cell(Atoms, 7, 13, "1"), Cell(Atoms, 7, 15, "2")}),
         Answer(1, {Cell(Magnetic, 3, 1, "2.5"), Cell(Magnetic, 3, 3, "0"), Cell(Magnetic, 3, 5, "0"),
                    Cell(Magnetic, 3, 7, "0"), Cell(Magnetic, 3, 9, "0"), Cell(Magnetic, 3, 11, "0"),
                    Cell(Magnetic, 3, 13, "0")})});
    ASSERT_EQ(Phase[0].Nat, 7);
    EXPECT_EQ(Phase_Atom(1, 7).Atom, "Mn1");
    EXPECT_EQ(Phase_Atom(1, 7).N_t, 1);
    EXPECT_FLOAT_EQ(Phase_Atom(1, 7).Param[5], 2.5f);
    EXPECT_EQ(Phase_Atom(1, 7).Atom_Comment, "");
    for (int a = 1; a <= 3; ++a) {
        EXPECT_EQ(Phase_Atom(2, a).Atom, second[std::size_t(a - 1)].Atom);
        EXPECT_EQ(Phase_Atom(2, a).Param, second[std::size_t(a - 1)].Param);
    }
    // Back to five atoms: the second phase moves up whole.
    Run({Answer(1, {{Spin, "5"}})});
    ASSERT_EQ(Phase[0].Nat, 5);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(Phase_Atom(2, a).Param, second[std::size_t(a - 1)].Param);
    EXPECT_EQ(Atom[8].Atom, "");
    // No atoms at all: the grids go, the second phase moves to the front.
    Run({Answer(1, {{Spin, "0"}})});
    EXPECT_EQ(Phase[0].Nat, 0);
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(Phase_Atom(2, a).Param, second[std::size_t(a - 1)].Param);
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        for (int grid : {Atoms, Magnetic, Betas}) EXPECT_FALSE(Gui::Is_Enabled(Dialog, grid));
    };
    Run({Answer(1)});
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_EQ(Phase[0].Nat, 0);
    ASSERT_TRUE(Load_Phase());

    // The list's 830 entries: the second phase made as large as the list allows.
    Run({Answer(1, {{Spin, "5"}})});
    Phase[1].Nat = Max_Atoms - 5;
    Gui::Install_Script({}, {Answer(0, {{Spin, "6"}}), Answer(1, {Cell(Atoms, 6, 1, "X"), Cell(Atoms, 6, 2, "O"),
                                        Cell(Atoms, 6, 3, "0"), Cell(Atoms, 6, 4, "0"), Cell(Atoms, 6, 5, "0"),
                                        Cell(Atoms, 6, 7, "0"), Cell(Atoms, 6, 9, "0"), Cell(Atoms, 6, 11, "0"),
                                        Cell(Atoms, 6, 13, "1")}),
                             Answer(2)});
    Editor::Nuclear_Magnetic_Atoms_Dialog(Process_Job, 1);
    EXPECT_TRUE(Box_Shown(Editor::Too_Many_Atoms_Message(Max_Atoms + 1)));
    EXPECT_EQ(Phase[0].Nat, 5);
}

TEST_F(NuclearMagneticAtoms, TheMagneticCaptionsFollowJbtAndIsy) {
    struct Case {
        int jbt, isy;
        const char* first;
    };
    for (const Case& c : {Case{-10, -2, "C1"}, Case{10, -2, "Re[x]"}, Case{-10, 0, "Re[m]"}}) {
        SCOPED_TRACE(std::to_string(c.jbt) + " " + std::to_string(c.isy));
        ASSERT_TRUE(Load_Phase());
        Phase[0].Jbt = c.jbt;
        Phase[0].Isy = c.isy;
        std::string caption;
        Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) { caption = Gui::Grid_Column_Title(Dialog, Magnetic, 1).value_or(""); };
        Run({Answer(2)});
        Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
        EXPECT_EQ(caption, c.first);
    }
}

TEST_F(NuclearMagneticAtoms, FixAllAndTheRefineButtons) {
    ASSERT_TRUE(Load_Phase());
    const auto atoms = Atom;
    Gui::Install_Script({}, {Answer(1343), Answer(1)});
    Editor::Nuclear_Magnetic_Atoms_Dialog(Process_Job, 1);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    for (std::size_t k = 0; k < 6; ++k) {
        for (std::size_t slot = 0; slot < 32; ++slot) EXPECT_EQ(Atom[k].Code[slot], 0.0f) << k << " " << slot;
        EXPECT_EQ(Atom[k].Param, atoms[k].Param);
    }
    EXPECT_EQ(Atom[6].Code, atoms[6].Code);  // the second phase
    // Refine positions: a fixed X gets code 1, a refined one keeps its parameter number.
    Atom = atoms;
    Gui::Install_Script({}, {Answer(1269), Answer(1)});
    Editor::Nuclear_Magnetic_Atoms_Dialog(Process_Job, 1);
    EXPECT_EQ(Atom[0].Code[0], atoms[0].Code[0]);
    EXPECT_EQ(Atom[2].Code[1], 1.0f);
    EXPECT_EQ(Atom[2].Code[3], atoms[2].Code[3]);  // B is not a position
}

}  // namespace
