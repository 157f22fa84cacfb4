// The symmetry-mode atoms dialog driven by the scripted person, on a control file whose first
// phase describes its structure by symmetry modes: OK without edits keeps the file, the atoms,
// the polarisation vectors and the modes; edits change exactly their values; counts the
// refinement program could not read back and unreadable cells are refused with the dialog
// kept open and nothing stored.
#include "atoms_test_support.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "nuclear_magnetic_atoms_files.hpp"

#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/refinement_dialogs.hpp"

#include <algorithm>

namespace {

using namespace Atoms_Test;
using namespace Refinement_Model;

constexpr int Dialog = 115, Atom_Spin = 1356, Atoms = 1028, Second = 1064;
constexpr int Vector_Spin = 1062, Vectors = 1065, Mode_Spin = 1061, Modes = 1066;

// What the dialog owns in the model.
struct Snapshot {
    std::vector<std::tuple<std::string, std::array<float, Atom_Parameter_Slots>, std::array<float, Atom_Parameter_Slots>,
                           int, int>>
        atoms;
    std::vector<std::tuple<int, std::string, std::string, float, float, float, float>> vectors;
    std::vector<std::tuple<std::string, float, float, int>> modes;
    int furth = 0, last = 0;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(int phase) {
    Snapshot s;
    for (int k = 0; k < Max_Atoms; ++k) {
        const Atom_Record& a = Atom[std::size_t(k)];
        s.atoms.emplace_back(a.Atom + "/" + a.Typ, a.Param, a.Code, a.N_t, a.Spc);
    }
    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    for (int v = 1; v <= ph.N_vector_modes && v <= Mode_Vector_Table.Rows; ++v) {
        const Mode_Vector_Record& r = Mode_Vector_Table.At(v, phase);
        s.vectors.emplace_back(r.Nm, r.Atm, r.Irrep, r.Vx, r.Vy, r.Vz, r.Coeff);
    }
    const auto& pp = Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
    for (int i = 1; i <= ph.N_Amplitudes; ++i) {
        const std::size_t slot = std::size_t(96 + i);
        s.modes.emplace_back(ph.Further_Parameter_Name[slot], pp.Profile_Value[slot], pp.Profile_Code[slot],
                             ph.Amplitude_Flags[std::size_t(i - 1)]);
    }
    s.furth = ph.Furth;
    s.last = ph.Last_Further_Slot;
    return s;
}

class SymmetryModeAtoms : public Atoms_Fixture {
protected:
    bool Load_Phase(const std::string& name = "modes") {
        std::ofstream(folder / (name + ".rcf"), std::ios::binary) << Magnetic_Files::Control_File(6);
        return Load(name);
    }
    void Run(std::deque<Gui::Scripted_Answer> answers, int phase = 1) {
        Gui::Install_Script({}, std::move(answers));
        Editor::Symmetry_Mode_Atoms_Dialog(Process_Job, phase);
    }
    int Times_Shown() {
        const auto& shown = Gui::Recorded().dialogs_shown;
        return static_cast<int>(std::count(shown.begin(), shown.end(), Dialog));
    }
};

TEST_F(SymmetryModeAtoms, OkWithoutEditsAndCancelKeepEverything) {
    ASSERT_TRUE(Load_Phase());
    ASSERT_EQ(std::abs(Phase[0].Jbt), 6);
    ASSERT_EQ(Phase[0].N_vector_modes, 3);
    ASSERT_EQ(Phase[0].N_Amplitudes, 2);
    const std::string before = Written();
    const Snapshot model = Take(1);
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Atoms), 3);
        // The reader gives O2 ("BIso -> BAniso" in the file) its betas: two betas rows.
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Second), 2);
        EXPECT_EQ(Gui::Grid_Column_Title(Dialog, Second, 1), "B11");
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Atoms, 2, 9).value, "0.00000");  // O1's B
        EXPECT_EQ(Gui::Get_Cell_State(Dialog, Atoms, 2, 9), Gui::Cell_State::Read_Only);
        EXPECT_EQ(Gui::Get_Cell_Option(Dialog, Atoms, 3, 13).value, 2);
        EXPECT_EQ(Gui::Get_Cell_State(Dialog, Atoms, 1, 14), Gui::Cell_State::Read_Only);
        EXPECT_EQ(Gui::Get_Integer(Dialog, Vector_Spin).value, 3);
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Vectors, 2, 2).value, "O1");
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Vectors, 2, 6).value, "-1.000000");
        EXPECT_EQ(Gui::Get_Integer(Dialog, Mode_Spin).value, 2);
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Modes, 1, 1).value, "A1_GM4-");
        EXPECT_EQ(Gui::Get_Cell_Text(Dialog, Modes, 1, 2).value, "0.012345");
        EXPECT_TRUE(Gui::Get_Cell_Check(Dialog, Modes, 1, 3).value);
        EXPECT_EQ(Gui::Get_Cell_Integer(Dialog, Modes, 2, 4).value, -1);
    };
    Run({Answer(1)});
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Take(1) == model);
    Run({Answer(2, {Cell(Modes, 1, 2, "5"), Cell(Vectors, 1, 4, "2"), {Mode_Spin, "1"}})});
    EXPECT_EQ(Written(), before);
    EXPECT_TRUE(Take(1) == model);
}

TEST_F(SymmetryModeAtoms, AnEditChangesExactlyItsValue) {
    ASSERT_TRUE(Load_Phase());
    const Snapshot model = Take(1);
    Run({Answer(1, {Cell(Vectors, 2, 6, "-0.5"), Cell(Vectors, 3, 2, "O1"), Cell(Modes, 1, 3, "0"),
                    Cell(Modes, 2, 2, "0.125"), Cell(Modes, 2, 4, "1"), Cell(Atoms, 1, 5, "0.3"),
                    Cell(Second, 1, 3, "0.0065")})});
    Snapshot expected = model;
    std::get<5>(expected.vectors[1]) = -0.5f;
    std::get<1>(expected.vectors[2]) = "O1";
    std::get<2>(expected.modes[0]) = 0.0f;
    std::get<1>(expected.modes[1]) = 0.125f;
    std::get<3>(expected.modes[1]) = 1;
    std::get<1>(expected.atoms[0])[1] = 0.3f;
    std::get<1>(expected.atoms[1])[13] = 0.0065f;
    EXPECT_TRUE(Take(1) == expected);
    // The anisotropic atom's Biso is kept although its cell shows 0.
    EXPECT_FLOAT_EQ(Phase_Atom(1, 2).Param[3], 0.37f);
}

TEST_F(SymmetryModeAtoms, TheModeAndVectorCountsSetWhatOkStores) {
    ASSERT_TRUE(Load_Phase());
    const Snapshot model = Take(1);
    // A third mode typed in: the further parameters follow the count.
    Run({Answer(0, {{Mode_Spin, "3"}}),
         Answer(1, {Cell(Modes, 3, 1, "A3_GM2+"), Cell(Modes, 3, 2, "0.5"), Cell(Modes, 3, 3, "1"),
                    Cell(Modes, 3, 4, "0")})});
    EXPECT_EQ(Phase[0].N_Amplitudes, 3);
    EXPECT_EQ(Phase[0].Furth, 3);
    EXPECT_EQ(Phase[0].Last_Further_Slot, 100);
    EXPECT_EQ(Phase[0].Further_Parameter_Name[99], "A3_GM2+");
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Value[99], 0.5f);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Code[99], 1.0f);
    // Back to one mode and two vectors.
    Run({Answer(1, {{Mode_Spin, "1"}, {Vector_Spin, "2"}})});
    EXPECT_EQ(Phase[0].Furth, 1);
    EXPECT_EQ(Phase[0].Last_Further_Slot, 98);
    EXPECT_EQ(Phase[0].N_vector_modes, 2);
    const Snapshot now = Take(1);
    EXPECT_EQ(now.vectors, (std::vector(model.vectors.begin(), model.vectors.begin() + 2)));
    EXPECT_EQ(now.modes.front(), model.modes.front());
    EXPECT_EQ(now.atoms, model.atoms);
}

TEST_F(SymmetryModeAtoms, RefusedEntriesKeepTheDialogOpenAndStoreNothing) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> fields;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"an atom value that is no number", {Cell(Atoms, 1, 3, "abc")}, "Some cells are undefined (II)"},
        {"an emptied beta", {Cell(Second, 1, 1, "")}, "Some cells are undefined (II)"},
        {"a vector component that is no number", {Cell(Vectors, 1, 5, "x")}, "Some cells are undefined (III)"},
        {"an emptied amplitude", {Cell(Modes, 2, 2, "")}, "Some cells are undefined (IV)"},
        {"a new mode row left empty", {{Mode_Spin, "3"}}, "Some cells are undefined (IV)"},
        {"an output flag out of its range", {Cell(Modes, 1, 4, "5")}, "Mode 1: the SCN output flag is 0 to 2"},
        {"no polarisation vectors", {{Vector_Spin, "0"}}, "The number of polarisation vectors must be at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Load_Phase());
        const std::string before = Written();
        const Snapshot model = Take(1);
        Run({Answer(1, c.fields), Answer(2)});
        EXPECT_TRUE(Box_Shown(c.message));
        EXPECT_EQ(Times_Shown(), 1);
        EXPECT_EQ(Written(), before);
        EXPECT_TRUE(Take(1) == model);
    }
}

// The A_MODES line of the control file holds the SCN output flags of 100 modes: a flag past
// them was lost on saving, as were the flags after a first flag of 2. Flags no form of the line
// gives back are refused; the others are saved and read again the same.
TEST_F(SymmetryModeAtoms, OutputFlagsPastTheHundredthMode) {
    const auto rows = [](const std::string& first, const std::string& at_120) {
        std::vector<std::pair<int, std::string>> f;
        for (int i = 1; i <= 150; ++i) {
            f.push_back(Cell(Modes, i, 1, "Q" + std::to_string(i)));
            f.push_back(Cell(Modes, i, 2, "0.1"));
            f.push_back(Cell(Modes, i, 4, i == 1 ? first : i == 2 ? "1" : i == 120 ? at_120 : "0"));
        }
        return f;
    };
    ASSERT_TRUE(Load_Phase());
    const Snapshot model = Take(1);
    Run({Answer(0, {{Mode_Spin, "150"}}), Answer(1, rows("1", "1")), Answer(2)});
    EXPECT_TRUE(Box_Shown("The control file keeps the SCN output flags of 100 modes only: set the flags of modes 101 to 150 "
                          "to 0, or every flag to 1"));
    EXPECT_TRUE(Take(1) == model);

    Run({Answer(0, {{Mode_Spin, "150"}}), Answer(1, rows("2", "0"))});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    ASSERT_EQ(Phase[0].N_Amplitudes, 150);
    // The flags one by one, the hundred the reader takes: those past them read as 0.
    std::string line = "A_MODES  150      2  1";
    for (int i = 3; i <= 100; ++i) line += "  0";
    EXPECT_NE(Written().find(line + "\n"), std::string::npos);
}

// Two symmetry-mode phases share the vector table: the first must have the most vectors, and
// a first phase given more keeps the second's vectors; the file written reads back.
TEST_F(SymmetryModeAtoms, TheVectorTableKeepsEveryPhasesVectors) {
    ASSERT_TRUE(Load_Phase());
    Phase[1].Jbt = 6;
    Phase[1].N_vector_modes = 2;
    for (int v = 1; v <= 2; ++v) {
        Mode_Vector_Record& r = Mode_Vector_Table.At(v, 2);
        r = {v, "Pb", "GM1+", 0.0f, 0.0f, 0.25f * float(v), 1.0f};
    }
    Phase[1].N_Amplitudes = 1;
    Phase[1].Furth = 1;
    Phase[1].Last_Further_Slot = 98;
    Phase[1].Further_Parameter_Name[97] = "B1_GM1+";
    const Snapshot second = Take(2);

    // Phase 2 may not have more vectors than phase 1, nor phase 1 fewer than phase 2.
    Run({Answer(1, {{Vector_Spin, "4"}}), Answer(2)}, 2);
    EXPECT_TRUE(Box_Shown("The first phase must have the highest number of modes! Phase 2 may have at most 3 "
                          "polarisation vectors"));
    Run({Answer(1, {{Vector_Spin, "1"}}), Answer(2)});
    EXPECT_TRUE(Box_Shown("The first phase must have the highest number of modes! Phase 1 needs at least the 2 "
                          "polarisation vectors of phase 2"));
    EXPECT_EQ(Phase[0].N_vector_modes, 3);

    // Phase 1 given a fourth vector: the table grows and phase 2 keeps its vectors.
    Run({Answer(0, {{Vector_Spin, "4"}}),
         Answer(1, {Cell(Vectors, 4, 1, "2"), Cell(Vectors, 4, 2, "O2"), Cell(Vectors, 4, 3, "GM1+"),
                    Cell(Vectors, 4, 4, "0"), Cell(Vectors, 4, 5, "0"), Cell(Vectors, 4, 6, "0.5"),
                    Cell(Vectors, 4, 7, "1")})});
    EXPECT_EQ(Phase[0].N_vector_modes, 4);
    EXPECT_EQ(Mode_Vector_Table.Rows, 4);
    EXPECT_TRUE(Take(2) == second);

    // The refinement's writer gives both phases their vectors.
    const std::string text = Written();
    EXPECT_NE(text.find("V_MODES    4\n"), std::string::npos);
    EXPECT_NE(text.find("V_MODES    2\n"), std::string::npos);
    EXPECT_NE(text.find("   2  O2      GM1+            0.000000  0.000000  0.500000    1.000000\n"), std::string::npos);
    EXPECT_NE(text.find("   2  Pb      GM1+            0.000000  0.000000  0.500000    1.000000\n"), std::string::npos);
}

// A phase without atoms still shows and keeps its vectors and modes.
TEST_F(SymmetryModeAtoms, APhaseWithoutAtomsKeepsItsModes) {
    ASSERT_TRUE(Load_Phase());
    Run({Answer(1, {{Atom_Spin, "0"}})});
    ASSERT_EQ(Phase[0].Nat, 0);
    EXPECT_EQ(Labels(2), (std::vector<std::string>{"Pb", "S", "O1"}));
    const Snapshot model = Take(1);
    EXPECT_EQ(model.vectors.size(), 3u);
    bool seen = false;
    Editor::Refinement_Part().Atoms_Dialog_Filled = [&](int) {
        seen = true;
        EXPECT_FALSE(Gui::Is_Enabled(Dialog, Atoms));
        EXPECT_FALSE(Gui::Is_Enabled(Dialog, Second));
        EXPECT_EQ(Gui::Grid_Rows(Dialog, Modes), 2);
    };
    Run({Answer(1)});
    Editor::Refinement_Part().Atoms_Dialog_Filled = nullptr;
    EXPECT_TRUE(seen);
    EXPECT_TRUE(Take(1) == model);
}

TEST_F(SymmetryModeAtoms, TheModeButtonsAndAKindChange) {
    ASSERT_TRUE(Load_Phase());
    Run({Answer(1060), Answer(1)});
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Code[97], 91.0f);  // keeps its number
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Code[98], 1.0f);
    Run({Answer(1063), Answer(1)});
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Code[97], 0.0f);
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Code[98], 0.0f);
    // O2 made anisotropic: a betas row of its model values after O1's, O1's edit kept.
    const Atom_Record o1 = Phase_Atom(1, 2);
    Run({Answer(0, {Cell(Second, 1, 5, "0.0123")}), Answer(0, {Cell(Atoms, 3, 13, "2")}),
         Answer(1, {Cell(Second, 2, 1, "0.001")})});
    EXPECT_EQ(Phase_Atom(1, 3).N_t, 2);
    EXPECT_FLOAT_EQ(Phase_Atom(1, 3).Param[12], 0.001f);
    EXPECT_FLOAT_EQ(Phase_Atom(1, 3).Param[3], 0.0f);  // made anisotropic here: no Biso
    EXPECT_FLOAT_EQ(Phase_Atom(1, 2).Param[14], 0.0123f);
    EXPECT_EQ(Phase_Atom(1, 2).Param[12], o1.Param[12]);
}

}  // namespace
