// The rigid-body atoms dialog driven by the scripted person on the refinement's rigid-body
// control file and on phases made here: the split into free atoms and blocks by the labels,
// OK without edits, free atoms put ahead of the blocks, block names that keep their length,
// the Z-matrix layout that keeps B and Occ, and cells that cannot be read.
#include "atoms_test_support.hpp"

#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"

namespace Editor {
int Rigid_Label_Number(const std::string& label);
std::string Rigid_Block_Name(const std::string& label);
}  // namespace Editor

namespace {

using namespace Atoms_Test;
using namespace Refinement_Model;

constexpr int Dialog = 167, Free_Spin = 1411, Free_Grid = 1361, Block_Spin = 1409, Block_Grid = 1407;
constexpr int Zmatrix = 1311, Internal = 1408;

class RigidBodyAtoms : public Atoms_Fixture {};

TEST(RigidBodyLabels, TheNumberInTheLabelSaysFreeAtomBlockStartOrBlockAtom) {
    struct Case {
        const char* label;
        int number;
        const char* block;
    };
    for (const Case& c : {Case{"O", -1, "O"}, Case{"O0", 0, "O"}, Case{"C1", 1, "C"}, Case{"C2", 2, "C"},
                          Case{"Ca1", 1, "Ca"}, Case{"Cat12", 12, "Cat"}, Case{"C12", 12, "C"}, Case{"N2a", -1, "N"},
                          // As refx reads them: a prefix of any length, a number with a leading 0.
                          Case{"OXY1", 1, "OXY"}, Case{"OXY2", 2, "OXY"}, Case{"OA01", 1, "OA"}, Case{"OA02", 2, "OA"}}) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Editor::Rigid_Label_Number(c.label), c.number);
        if (c.number == 1) {
            EXPECT_EQ(Editor::Rigid_Block_Name(c.label), c.block);
        }
    }
}

TEST_F(RigidBodyAtoms, TheControlFileOpensAsOneFreeAtomAndOneBlockAndOkKeepsIt) {
    // What the writer makes of the control file as read (the writer turns the block's values
    // into the file's units in the model, so each comparison starts from a fresh read).
    ASSERT_TRUE(Load("rigid_body"));
    const std::string before = Written();
    ASSERT_TRUE(Load("rigid_body"));
    const std::vector<Atom_Record> read(Atom.begin(), Atom.begin() + 4);
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        EXPECT_EQ(Gui::Get_Integer(Dialog, Free_Spin).value, 1);
        EXPECT_EQ(Gui::Get_Integer(Dialog, Block_Spin).value, 1);
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Free_Grid, 1, 1).value, "Ow");
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Block_Grid, 1, 1).value, "C");
        EXPECT_EQ(Gui::Get_Cell_Integer(Dialog, Block_Grid, 1, 2).value, 3);
        // X0 of the block, from its first atom; the internal coordinates of its third atom.
        EXPECT_NEAR(Gui::Get_Cell_Real(Dialog, Block_Grid, 1, 3).value, read[1].Param[11], 1e-5);
        EXPECT_NEAR(Gui::Get_Cell_Real(Dialog, Block_Grid, 1, 13).value, read[1].Param[14], 1e-3);
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Internal), 3);
        EXPECT_NEAR(Gui::Get_Cell_Real(Dialog, Internal, 3, 2).value, read[3].Param[8], 1e-5);
        EXPECT_FALSE(Gui::Get_Check(Dialog, Zmatrix).value);
    };
    Gui::Install_Script({}, {Answer(1)});
    Editor::Rigid_Body_Atoms_Dialog(Process_Job, 1);
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    for (int a = 0; a < 4; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(Atom[std::size_t(a)].Atom, read[std::size_t(a)].Atom);
        EXPECT_EQ(Atom[std::size_t(a)].Param, read[std::size_t(a)].Param);
        EXPECT_EQ(Atom[std::size_t(a)].Code, read[std::size_t(a)].Code);
        EXPECT_EQ(Atom[std::size_t(a)].Mag, read[std::size_t(a)].Mag);
        EXPECT_EQ(Atom[std::size_t(a)].Vek, read[std::size_t(a)].Vek);
        EXPECT_EQ(Atom[std::size_t(a)].Atom_Comment, read[std::size_t(a)].Atom_Comment);
    }
    EXPECT_EQ(Written(), before);
    // An edit of the block's Y0 reaches every atom of the block, nothing else changes.
    ASSERT_TRUE(Load("rigid_body"));
    Gui::Install_Script({}, {Answer(1, {Cell(Block_Grid, 1, 5, "0.375")})});
    Editor::Rigid_Body_Atoms_Dialog(Process_Job, 1);
    for (int a = 2; a <= 4; ++a) EXPECT_FLOAT_EQ(Phase_Atom(1, a).Param[12], 0.375f);
    EXPECT_EQ(Phase_Atom(1, 3).Param[6], read[2].Param[6]);  // C2's own Theta is kept
    EXPECT_EQ(Phase_Atom(1, 2).Vek, read[1].Vek);            // KIND and DEG stay with C1
    EXPECT_EQ(Phase_Atom(1, 1).Param, read[0].Param);
}

// A phase whose free atoms are interleaved with the atoms of two blocks.
void Make_Interleaved_Phase() {
    Job.Nph = 1;
    Phase[0] = Phase_Record{};
    Phase[0].Jbt = 4;
    Atom = {};
    const std::vector<std::pair<const char*, float>> atoms = {
        {"Ca1", 1.0f}, {"O", 2.0f}, {"Ca2", 3.0f}, {"Ca3", 4.0f}, {"N1", 5.0f}, {"O0", 6.0f}, {"N2", 7.0f}};
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        Atom[k].Atom = atoms[k].first;
        Atom[k].Typ = "C";
        Atom[k].Param[8] = atoms[k].second;  // R
        Atom[k].Param[3] = 0.1f * atoms[k].second;
        Atom[k].Param[0] = atoms[k].second;  // X of the free atoms
    }
    Phase[0].Nat = static_cast<int>(atoms.size());
}

TEST_F(RigidBodyAtoms, FreeAtomsComeFirstAndBlockNamesKeepTheirLength) {
    Make_Interleaved_Phase();
    Gui::Install_Script({}, {Answer(1)});
    Editor::Rigid_Body_Atoms_Dialog(Process_Job, 1);
    EXPECT_EQ(Labels(1), (std::vector<std::string>{"O", "O0", "Ca1", "Ca2", "Ca3", "N1", "N2"}));
    // Each atom took its own values along.
    const std::vector<float> r = {2, 6, 1, 3, 4, 5, 7};
    for (int a = 1; a <= 7; ++a) EXPECT_FLOAT_EQ(Phase_Atom(1, a).Param[a <= 2 ? 0 : 8], r[std::size_t(a - 1)]);
    for (int a = 1; a <= 7; ++a) EXPECT_FLOAT_EQ(Phase_Atom(1, a).Param[3], 0.1f * r[std::size_t(a - 1)]);
}

TEST_F(RigidBodyAtoms, TheZMatrixLayoutKeepsBAndOccAndOkReadsThem) {
    Make_Interleaved_Phase();
    Gui::Install_Script({}, {Answer(1, {{Zmatrix, "1"}})});
    Editor::Rigid_Body_Atoms_Dialog(Process_Job, 1);
    EXPECT_FLOAT_EQ(Phase_Atom(1, 3).Param[3], 0.1f);
    EXPECT_FLOAT_EQ(Phase_Atom(1, 3).Param[8], 1.0f);
}

TEST_F(RigidBodyAtoms, NamesTooLongForTheirNumbersAndUndefinedCellsAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> fields;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a free atom's cell", {Cell(Free_Grid, 2, 3, "x")}, "Some Cells are undefined in free atoms area"},
        {"an internal coordinate", {Cell(Internal, 4, 2, "")}, "Some Cells are undefined in ridig blocks area"},
        {"a block's Chi", {Cell(Block_Grid, 1, 13, "chi")}, "Some Cells are undefined in ridig blocks area"},
        {"a name of three letters", {Cell(Block_Grid, 1, 1, "Cat")},
         "The name of rigid block 1 must be one or two letters, so that its atoms are read again as a block"},
        {"a name with a digit", {Cell(Block_Grid, 2, 1, "N2")},
         "The name of rigid block 2 must be one or two letters, so that its atoms are read again as a block"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make_Interleaved_Phase();
        const std::vector<Atom_Record> old(Atom.begin(), Atom.begin() + 7);
        Gui::Install_Script({}, {Answer(1, c.fields)});
        Editor::Rigid_Body_Atoms_Dialog(Process_Job, 1);
        EXPECT_TRUE(Box_Shown(c.message));
        for (int a = 0; a < 7; ++a) EXPECT_EQ(Atom[std::size_t(a)].Atom, old[std::size_t(a)].Atom);
    }
}

TEST_F(RigidBodyAtoms, APhaseWithoutBlocksOpensWithTheBlockPartDisabled) {
    Make_Interleaved_Phase();
    Phase[0].Nat = 2;
    Atom[0].Atom = "O";
    Atom[1].Atom = "O0";
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        EXPECT_TRUE(Gui::Is_Enabled(Dialog, Free_Grid));
        for (int control : {Block_Spin, Block_Grid, Zmatrix, Internal}) EXPECT_FALSE(Gui::Is_Enabled(Dialog, control));
    };
    Gui::Install_Script({}, {Answer(2)});
    Editor::Rigid_Body_Atoms_Dialog(Process_Job, 1);
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
}

}  // namespace
