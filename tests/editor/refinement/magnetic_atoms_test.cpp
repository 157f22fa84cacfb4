// The magnetic and conical atoms dialogs driven by the scripted person: OK without edits keeps
// the control file, the two layouts of the magnetic dialog and where the basis-function
// coefficients go, and cells that cannot be read keep the dialog open with nothing stored.
#include "atoms_test_support.hpp"

#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"

namespace {

using namespace Atoms_Test;
using namespace Refinement_Model;

// Checks the magnetic and conical atoms dialogs against the global phase and atom records, which
// come either from a loaded control file or from two atoms built in memory. The tests copy the
// records, install a script of answers, run the dialog on phase 1 and compare. Checks on the grids
// themselves run in the Atoms_Dialog_Filled hook, while the dialog is open, so the hook must be
// set before the dialog is called. Cells are addressed by row and column from 1, records and
// parameter slots from 0.
constexpr int Magnetic = 178, Mag_Atoms = 1357, Mag_Grid = 1358, Other_Grid = 1272, Spin = 1356;
constexpr int Conical = 183, Con_Atoms = 1360, Cone = 1440;

class MagneticAtoms : public Atoms_Fixture {};

TEST_F(MagneticAtoms, OkWithoutEditsKeepsTheControlFileAndAnEditChangesOnlyItsValue) {
    ASSERT_TRUE(Load("magnetic_basis_functions"));
    ASSERT_EQ(Phase[0].Isy, -2);
    const std::string before = Written();
    Gui::Install_Script({}, {Answer(1)});
    Editor::Magnetic_Atoms_Dialog(Process_Job, 1);
    EXPECT_EQ(Written(), before);
    // Answer 2 leaves the dialog without storing, so the 9 typed here must not reach the control
    // file.
    Gui::Install_Script({}, {Answer(2, {Cell(Other_Grid, 1, 1, "9")})});
    Editor::Magnetic_Atoms_Dialog(Process_Job, 1);
    EXPECT_EQ(Written(), before);

    // Isy -2: C1 in column 1 is MagPar(1), C7 in column 13 is beta11, MPhase in column 19.
    const Atom_Record old = Atom[0];
    // Proves that the hook ran; without it the expectations inside could be skipped and the test
    // would still pass.
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        EXPECT_FALSE(Gui::Is_Enabled(Magnetic, Mag_Grid));
        EXPECT_TRUE(Gui::Is_Enabled(Magnetic, Other_Grid));
        EXPECT_NEAR(Gui::Get_Cell_Real(Magnetic, Other_Grid, 1, 1).value, old.Param[5], 1e-5);
        EXPECT_TRUE(Gui::Get_Cell_Check(Magnetic, Other_Grid, 1, 2).value);  // code 41
        EXPECT_EQ(Gui::Get_Cell_Integer(Magnetic, Mag_Atoms, 1, 3).value, old.Mag);
    };
    // Column order is not slot order in this layout: column 13 goes to Param[12], while column 19
    // goes back to Param[11]. Column 2 is the tick beside C1, and typing 0 there clears Code[5],
    // which held 41.
    Gui::Install_Script({}, {Answer(1, {Cell(Other_Grid, 1, 13, "0.25"), Cell(Other_Grid, 1, 19, "0.5"),
                                        Cell(Other_Grid, 1, 2, "0")})});
    Editor::Magnetic_Atoms_Dialog(Process_Job, 1);
    // The hook captures locals by reference, so it is cleared before they go out of scope.
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    Atom_Record expected = old;
    expected.Param[12] = 0.25f;
    expected.Param[11] = 0.5f;
    expected.Code[5] = 0.0f;
    EXPECT_EQ(Atom[0].Param, expected.Param);
    EXPECT_EQ(Atom[0].Code, expected.Code);
    EXPECT_EQ(Atom[0].Atom_Comment, old.Atom_Comment);
}

// A magnetic phase of two atoms made here.
void Make_Magnetic_Phase(int jbt, int isy) {
    Job.Nph = 1;
    Phase[0] = Phase_Record{};
    Phase[0].Nat = 2;
    Phase[0].Jbt = jbt;
    Phase[0].Isy = isy;
    Atom = {};
    for (int a = 0; a < 2; ++a) {
        Atom[std::size_t(a)].Atom = a == 0 ? "Fe1" : "Fe2";
        Atom[std::size_t(a)].Typ = "MFE3";
        // Gives the slots of both atoms different values, so a cell filled from the wrong slot or
        // atom is noticed. Slot 14 of the second atom, for example, is 0.01 * 15 + 1 = 1.15.
        for (int k = 0; k < 18; ++k) Atom[std::size_t(a)].Param[std::size_t(k)] = 0.01f * float(k + 1) + float(a);
        // A code other than zero, so that a dialog which dropped the codes on OK would fail the
        // comparison.
        Atom[std::size_t(a)].Code[6] = 21.0f;
    }
}

TEST_F(MagneticAtoms, TheLayoutFollowsIsyAndJbt) {
    struct Case {
        int jbt;
        const char* first_caption;
    };
    // With Isy 0 the sign of Jbt alone picks the captions of the moment grid; the slots behind the
    // columns are the same in both cases.
    for (const Case& c : {Case{1, "Rx"}, Case{-1, "Re[M]"}}) {
        SCOPED_TRACE(c.jbt);
        Make_Magnetic_Phase(c.jbt, 0);
        const std::vector<Atom_Record> old(Atom.begin(), Atom.begin() + 2);
        Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
            EXPECT_TRUE(Gui::Is_Enabled(Magnetic, Mag_Grid));
            EXPECT_EQ(Gui::Grid_Column_Title(Magnetic, Mag_Grid, 1), c.first_caption);
            EXPECT_EQ(Gui::Grid_Column_Title(Magnetic, Other_Grid, 1), "B11");
            EXPECT_EQ(Gui::Grid_Column_Title(Magnetic, Other_Grid, 7), " ");
            EXPECT_EQ(Gui::Get_Cell_State(Magnetic, Other_Grid, 2, 7), Gui::Cell_State::Read_Only);
            EXPECT_NEAR(Gui::Get_Cell_Real(Magnetic, Other_Grid, 2, 5).value, old[1].Param[14], 1e-5);
            // Moments start at slot 5 with one value in every second column: column 13 is 5 + (13
            // - 1) / 2 = 11. The betas in the other grid start at slot 12, so column 5 there is
            // slot 14.
            EXPECT_NEAR(Gui::Get_Cell_Real(Magnetic, Mag_Grid, 2, 13).value, old[1].Param[11], 1e-5);
        };
        // Row 2, column 3 is slot 5 + 1 = 6 of the second atom; the first atom must stay as it
        // was.
        Gui::Install_Script({}, {Answer(1, {Cell(Mag_Grid, 2, 3, "2.5")})});
        Editor::Magnetic_Atoms_Dialog(Process_Job, 1);
        Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
        EXPECT_EQ(Atom[0].Param, old[0].Param);
        EXPECT_FLOAT_EQ(Atom[1].Param[6], 2.5f);
        EXPECT_EQ(Atom[1].Code, old[1].Code);
    }
}

TEST_F(MagneticAtoms, UndefinedCellsKeepBothDialogsOpenAndStoreNothing) {
    struct Case {
        const char* what;
        int dialog;
        std::pair<int, std::string> field;
    };
    // Each dialog gets one bad cell in its atom grid and one in its lower grid, the latter in the
    // last row, so a check that stopped at the first row or the first grid would be caught.
    const std::vector<Case> cases = {
        {"magnetic, first row", Magnetic, Cell(Mag_Atoms, 1, 5, "x")},
        {"magnetic, moment of the last row", Magnetic, Cell(Mag_Grid, 2, 1, "")},
        {"conical, first row", Conical, Cell(Con_Atoms, 1, 3, "")},
        {"conical, cone of the last row", Conical, Cell(Cone, 2, 9, "?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make_Magnetic_Phase(c.dialog == Magnetic ? 1 : 5, 0);
        const std::vector<Atom_Record> old(Atom.begin(), Atom.begin() + 2);
        Gui::Install_Script({}, {Answer(1, {c.field})});
        if (c.dialog == Magnetic) Editor::Magnetic_Atoms_Dialog(Process_Job, 1);
        else Editor::Conical_Atoms_Dialog(Process_Job, 1);
        EXPECT_TRUE(Box_Shown("Some Cells are undefined"));
        for (int a = 0; a < 2; ++a) EXPECT_EQ(Atom[std::size_t(a)].Param, old[std::size_t(a)].Param);
        EXPECT_EQ(Phase[0].Nat, 2);
    }
}

// A propagation-vector number the control-file reader would refuse is refused on OK.
TEST_F(MagneticAtoms, AVectorNumberTheReaderRefusesIsRefused) {
    // 385 is the first number above the accepted range and -1 the first below it.
    for (const char* vek : {"385", "-1"}) {
        SCOPED_TRACE(vek);
        Make_Magnetic_Phase(1, 0);
        const std::vector<Atom_Record> old(Atom.begin(), Atom.begin() + 2);
        // The refused OK leaves the dialog open, so a second answer is needed to leave it.
        Gui::Install_Script({}, {Answer(1, {Cell(Mag_Atoms, 2, 4, vek)}), Answer(2)});
        Editor::Magnetic_Atoms_Dialog(Process_Job, 1);
        EXPECT_TRUE(Box_Shown("Atom 2: the propagation vector (Prog. Vec.) is 0 to 384"));
        EXPECT_EQ(Atom[1].Vek, old[1].Vek);
    }
}

TEST_F(MagneticAtoms, ConicalOkWithoutEditsKeepsEveryValueAndAnEmptyPhaseOpensDisabled) {
    Make_Magnetic_Phase(5, 0);
    Atom[1].Param[7] = 0.1234567f;  // digits beyond the format shown
    const std::vector<Atom_Record> old(Atom.begin(), Atom.begin() + 2);
    Gui::Install_Script({}, {Answer(1)});
    Editor::Conical_Atoms_Dialog(Process_Job, 1);
    // Exact comparison on purpose: a value read back from its rounded cell text would differ from
    // the 0.1234567 set above.
    for (int a = 0; a < 2; ++a) {
        EXPECT_EQ(Atom[std::size_t(a)].Param, old[std::size_t(a)].Param);
        EXPECT_EQ(Atom[std::size_t(a)].Code, old[std::size_t(a)].Code);
    }
    // Only the count is cleared and the two atom records stay filled, so the disabled grids must
    // follow from Nat and not from the contents of the list.
    Phase[0].Nat = 0;
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        EXPECT_FALSE(Gui::Is_Enabled(Conical, Con_Atoms));
        EXPECT_FALSE(Gui::Is_Enabled(Conical, Cone));
    };
    Gui::Install_Script({}, {Answer(1)});
    Editor::Conical_Atoms_Dialog(Process_Job, 1);
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_EQ(Phase[0].Nat, 0);
}

}  // namespace
