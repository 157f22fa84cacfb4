// The atoms dialog of modulated structures driven by the scripted person, on a control file
// whose first phase is a modulated structure: OK without edits keeps the file and every
// value, the displacement waves stay on their atoms when wave counts change, and refused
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

constexpr int Dialog = 189, Spin = 1356, Atoms = 1365, Magnetic = 1366, Betas = 1367, Waves = 1368;

bool Same_Atoms(const std::array<Atom_Record, Max_Atoms>& a, const std::array<Atom_Record, Max_Atoms>& b) {
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k].Atom != b[k].Atom || a[k].Typ != b[k].Typ || a[k].Param != b[k].Param || a[k].Code != b[k].Code ||
            a[k].N_t != b[k].N_t || a[k].Spc != b[k].Spc || a[k].Mag != b[k].Mag || a[k].Vek != b[k].Vek ||
            a[k].Nki != b[k].Nki || a[k].Dep != b[k].Dep || a[k].Dvek != b[k].Dvek ||
            a[k].Atom_Comment != b[k].Atom_Comment)
            return false;
    return true;
}

class ModulatedAtoms : public Atoms_Fixture {
protected:
    bool Load_Phase() {
        std::ofstream(folder / "modulated.rcf", std::ios::binary) << Magnetic_Files::Control_File(15);
        return Load("modulated");
    }
    void Run(std::deque<Gui::Scripted_Answer> answers) {
        Gui::Install_Script({}, std::move(answers));
        Editor::Modulated_Atoms_Dialog(Process_Job, 1);
    }
};

TEST_F(ModulatedAtoms, OkWithoutEditsAndCancelKeepTheFileAndEveryValue) {
    ASSERT_TRUE(Load_Phase());
    ASSERT_EQ(Phase[0].Jbt, 15);
    ASSERT_EQ(Phase[0].Nat, 4);
    ASSERT_EQ(Atom[1].Nki, 2);
    const std::string before = Written();
    const auto atoms = Atom;
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Magnetic), 2);
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Betas), 2);  // Fe2 and O1; the form-factor atom has none
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Waves), 3);
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Atoms, 16), "Ndvk");
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Magnetic, 1), "Re[x]");
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Betas, 1), "B11");
        EXPECT_EQ(Gui::Get_Cell_State(Dialog, Betas, 1, 13), Gui::Cell_State::Read_Only);
        EXPECT_EQ(Gui::Get_Cell_Integer(Dialog, Atoms, 2, 16).value, 2);
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Waves, 1, 1).value, "0.01111");
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Waves, 3, 13).value, "0.07000");
        EXPECT_EQ(Gui::Get_Cell_Integer(Dialog, Waves, 3, 16).value, 2);
        EXPECT_TRUE(Gui::Get_Cell_Check(Dialog, Waves, 3, 4).value);  // code 81
    };
    Run({Answer(1)});
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Same_Atoms(Atom, atoms));
    Run({Answer(2, {Cell(Waves, 1, 1, "9"), Cell(Atoms, 1, 16, "0")})});
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Same_Atoms(Atom, atoms));
}

TEST_F(ModulatedAtoms, AnEditChangesExactlyItsValue) {
    ASSERT_TRUE(Load_Phase());
    const auto atoms = Atom;
    // Dy of Fe2's second wave, its code unticked, Dep of Fe1's wave, Dvek of Fe2's first.
    Run({Answer(1, {Cell(Waves, 3, 3, "0.125"), Cell(Waves, 3, 4, "0"), Cell(Waves, 1, 15, "0"),
                    Cell(Waves, 2, 16, "3")})});
    auto expected = atoms;
    expected[1].Param[26] = 0.125f;
    expected[1].Code[26] = 0.0f;
    expected[0].Dep[0] = 0;
    expected[1].Dvek[0] = 3;
    EXPECT_TRUE(Same_Atoms(Atom, expected));
}

// Wave counts changed in the atoms grid: the rows of the other atoms' waves move with them.
TEST_F(ModulatedAtoms, WavesStayOnTheirAtomsWhenCountsChange) {
    ASSERT_TRUE(Load_Phase());
    const auto atoms = Atom;
    Run({Answer(0, {Cell(Atoms, 1, 16, "0")}), Answer(1, {Cell(Waves, 1, 5, "0.333")})});
    EXPECT_EQ(Atom[0].Nki, 0);
    // Row 1 is now Fe2's first wave.
    auto expected = atoms;
    expected[0].Nki = 0;
    expected[1].Param[20] = 0.333f;
    EXPECT_TRUE(Same_Atoms(Atom, expected));

    // Fe1 given a second wave: a row of its own values in the model, between Fe1's first wave
    // and Fe2's.
    Atom = atoms;
    Atom[0].Param[25] = 0.625f;  // DepPar 1 of Fe1's second wave, kept in the model
    Run({Answer(0, {Cell(Atoms, 1, 16, "2")}), Answer(1, {Cell(Waves, 2, 15, "1"), Cell(Waves, 2, 16, "1")})});
    EXPECT_EQ(Atom[0].Nki, 2);
    EXPECT_FLOAT_EQ(Atom[0].Param[25], 0.625f);
    EXPECT_EQ(Atom[0].Dep[1], 1);
    EXPECT_EQ(Atom[0].Dvek[1], 1);
    for (std::size_t k = 18; k < 32; ++k) EXPECT_EQ(Atom[1].Param[k], atoms[1].Param[k]) << k;
    EXPECT_EQ(Atom[1].Dep, atoms[1].Dep);
    EXPECT_EQ(Atom[1].Dvek, atoms[1].Dvek);
}

TEST_F(ModulatedAtoms, RefusedEntriesKeepTheDialogOpenAndStoreNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> fields;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"seven waves", {Cell(Atoms, 1, 16, "7")}, "Atom 1: the number of displacement waves (Ndvk) is 0 to 6"},
        {"a negative wave count", {Cell(Atoms, 3, 16, "-1")},
         "Atom 3: the number of displacement waves (Ndvk) is 0 to 6"},
        {"an emptied wave value", {Cell(Waves, 2, 7, "")}, "Some Cells are undefined"},
        {"a wave vector out of range", {Cell(Waves, 1, 16, "999")},
         "Wave row 1: the propagation vector (Dvek) is 0 to 384"},
        {"an emptied moment", {Cell(Magnetic, 2, 13, "x")}, "Some Cells are undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load_Phase());
        const std::string before = Written();
        const auto atoms = Atom;
        Run({Answer(1, c.fields), Answer(2)});
        EXPECT_TRUE(Box_Shown(c.message));
        const auto& shown = Gui::Recorded().dialogs_shown;
        EXPECT_EQ(std::count(shown.begin(), shown.end(), Dialog), 1);
        EXPECT_EQ(Written(), before);
        EXPECT_TRUE(Same_Atoms(Atom, atoms));
    }
}

TEST_F(ModulatedAtoms, NegativeJbtShowsSphericalCaptionsWhateverIsy) {
    ASSERT_TRUE(Load_Phase());
    Phase[0].Jbt = -15;
    Phase[0].Isy = -2;
    std::string caption;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) { caption = Gui::Grid_Column_Title(Dialog, Magnetic, 1).value_or(""); };
    Run({Answer(2)});
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_EQ(caption, "Re[m]");
}

TEST_F(ModulatedAtoms, FixAllFixesTheWavesToo) {
    ASSERT_TRUE(Load_Phase());
    const auto atoms = Atom;
    Run({Answer(1343), Answer(1)});
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t slot = 0; slot < 40; ++slot) {
            const bool shown = slot < 18 || (k < 2 && slot < 18 + 7 * std::size_t(atoms[k].Nki));
            if (shown) {
                EXPECT_EQ(Atom[k].Code[slot], 0.0f) << k << " " << slot;
            }
        }
        EXPECT_EQ(Atom[k].Param, atoms[k].Param);
    }
}

}  // namespace
