// The field changes of halbus's modeless dialogs and the dynamic cell: sliders under the
// constraints of the crystal system, the Fine boxes, a new group typed in, the ED-plane
// selection boxes and the cell boxes.
#include <cmath>

#include "tests/viewers/reciprocal/ui/halbus_ui_test_support.hpp"

namespace {

using namespace Halbus;
using Halbus_Test::Halbus_Ui;
using Halbus_Test::Make_Cell;
using Halbus_Test::Make_Group;
using HalbusDynamicCell = Halbus_Ui;

// Number of the dynamic cell's dialog, passed with each of its control numbers below.
constexpr int D = 115;

// Stands in for a drag of the slider: the position is stored in the dialog, then the field-change
// handler is called directly, without the event loop. The position has to be in place before the
// call, since the handler takes the new value from it. A parameter becomes base * (1 + position /
// divisor), so with the divisor 100 a position of 20 turns 5 into 6.
void Move_Slider(int slider, int position) {
    Gui::Put_Integer(D, slider, position);
    Halbus::Shared_State().EVENT = Gui::Message{Gui::Message_Kind::Field_Changed, 0, D, slider};
    Halbus::EVENTO_FIELDCHANGED();
}

// Works as Move_Slider does, for a check box: the box is made writable and given its state before
// the handler runs.
void Tick(int box, bool ticked) {
    Gui::Set_Read_Only(D, box, false);
    Gui::Put_Check(D, box, ticked);
    Halbus::Shared_State().EVENT = Gui::Message{Gui::Message_Kind::Field_Changed, 0, D, box};
    Halbus::EVENTO_FIELDCHANGED();
}

// In a cubic cell only the slider of a is enabled; b and c follow it, and so do their slider
// positions.
TEST_F(HalbusDynamicCell, CubicSliderMovesAllThreeLengths) {
    Halbus_State& state = Shared_State();
    state.CELLS[0] = Make_Cell(5.0f, 5.0f, 5.0f, 90, 90, 90);
    DIALOG_DYNAMIC_CELL();
    EXPECT_EQ(state.DYN_SYSTEM, "Cubic");
    EXPECT_TRUE(Gui::Is_Enabled(D, 1057));
    for (int slider : {1058, 1059, 1060, 1061, 1062}) EXPECT_FALSE(Gui::Is_Enabled(D, slider)) << slider;
    Move_Slider(1057, 20);
    for (int p = 0; p < 3; ++p) EXPECT_NEAR(state.CELLS[0].Lengths[p], 6.0f, 1e-4f) << p;
    EXPECT_EQ(Gui::Get_Integer(D, 1058).value, 20);
    EXPECT_EQ(Gui::Get_Integer(D, 1059).value, 20);
    EXPECT_NEAR(Gui::Get_Real(D, 1053).value, 6.0, 1e-4);
    for (int p = 0; p < 3; ++p) EXPECT_FLOAT_EQ(state.CELLS[0].Angles[p], 90.0f);
    // The reciprocal length of the new cell, computed here: a* = 1/a.
    EXPECT_NEAR(state.CELLS[0].RLengths[0], 1.0f / 6.0f, 1e-5f);
    // Lengths are written 12 wide with 4 decimals, angles 8 wide with 2.
    EXPECT_EQ(Gui::Status_Text(1), "      6.0000      6.0000      6.0000   90.00   90.00   90.00");
}

TEST_F(HalbusDynamicCell, SlidersFollowTheCrystalSystem) {
    Halbus_State& state = Shared_State();
    const struct {
        std::string group;
        Cell_Type cell;
        int slider;
        // Position -10 multiplies the base by 0.9: c 10 gives 9, beta 100 gives 90, gamma 110
        // gives 99. A slider the system holds fixed, such as b in the tetragonal rows, leaves the
        // cell as it was.
        std::array<float, 6> after;  // a b c alpha beta gamma after the slider went to -10
        std::array<bool, 6> free;    // sliders enabled
    } cases[] = {
        {"P 4/m m m", Make_Cell(4, 4, 10, 90, 90, 90), 1059, {4, 4, 9, 90, 90, 90}, {1, 0, 1, 0, 0, 0}},
        {"P 4/m m m", Make_Cell(4, 4, 10, 90, 90, 90), 1057, {3.6f, 3.6f, 10, 90, 90, 90}, {1, 0, 1, 0, 0, 0}},
        {"P 4/m m m", Make_Cell(4, 4, 10, 90, 90, 90), 1058, {4, 4, 10, 90, 90, 90}, {1, 0, 1, 0, 0, 0}},
        {"P 63/m m c", Make_Cell(3, 3, 5, 90, 90, 120), 1057, {2.7f, 2.7f, 5, 90, 90, 120}, {1, 0, 1, 0, 0, 0}},
        {"P 21/c", Make_Cell(5, 6, 7, 90, 100, 90), 1061, {5, 6, 7, 90, 90, 90}, {1, 1, 1, 0, 1, 0}},
        {"P 21/c", Make_Cell(5, 6, 7, 90, 100, 90), 1060, {5, 6, 7, 90, 100, 90}, {1, 1, 1, 0, 1, 0}},
        {"P -1", Make_Cell(5, 6, 7, 80, 100, 110), 1062, {5, 6, 7, 80, 100, 99}, {1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // The framework runs SetUp once for the whole test, so it is called again for each row;
        // the row's group and cell are put in after it, before the dialog reads them.
        SetUp();
        state.SPACE_GROUP = Make_Group(c.group);
        state.CELLS[0] = c.cell;
        DIALOG_DYNAMIC_CELL();
        // Sliders 1057 to 1062 stand for a, b, c, alpha, beta, gamma in that order.
        for (int p = 0; p < 6; ++p) EXPECT_EQ(Gui::Is_Enabled(D, 1057 + p), c.free[p]) << c.group << p;
        Move_Slider(c.slider, -10);
        for (int p = 0; p < 3; ++p) {
            EXPECT_NEAR(state.CELLS[0].Lengths[p], c.after[p], 1e-4f) << c.group << " " << c.slider << " " << p;
            EXPECT_NEAR(state.CELLS[0].Angles[p], c.after[p + 3], 1e-3f) << c.group << " " << c.slider << " " << p;
        }
        Gui::Unload_Dialog(D);
    }
}

TEST_F(HalbusDynamicCell, FineBoxRebasesItsOwnParameterOnly) {
    Halbus_State& state = Shared_State();
    state.SPACE_GROUP = Make_Group("P 21/c");
    state.CELLS[0] = Make_Cell(5, 6, 7, 90, 100, 90);
    DIALOG_DYNAMIC_CELL();
    Move_Slider(1061, 30);
    // 100 * (1 + 30 / 100) = 130; index 4 is beta.
    EXPECT_NEAR(state.DYN_CELL[4], 130.0f, 1e-3f);
    // Ticking Fine takes the current 130 as the new base, doubles the divisor and sets the slider
    // back to 0, so the cell itself does not jump.
    Tick(1511, true);
    EXPECT_FLOAT_EQ(state.DYN_BASE[4], state.DYN_CELL[4]);
    EXPECT_FLOAT_EQ(state.DYN_DIVISOR[4], 200.0f);
    EXPECT_EQ(Gui::Get_Integer(D, 1061).value, 0);
    EXPECT_EQ(Gui::Get_Text(D, 1518).value, "-20%");
    EXPECT_EQ(Gui::Get_Text(D, 1520).value, "+20%");
    // The other five keep their divisor and the base they had when the dialog opened.
    for (int p : {0, 1, 2, 3, 5}) {
        EXPECT_FLOAT_EQ(state.DYN_DIVISOR[p], 100.0f) << p;
        EXPECT_FLOAT_EQ(state.DYN_BASE[p], p < 3 ? state.CELLS[0].Lengths[p] : 90.0f) << p;
    }
    EXPECT_EQ(Gui::Get_Text(D, 1513).value, "-100%");
    // The slider now spans a quarter of the new base either way.
    Move_Slider(1061, -50);
    // 130 * (1 - 50 / 200) = 97.5.
    EXPECT_NEAR(state.CELLS[0].Angles[1], 130.0f * 0.75f, 1e-3f);
    Tick(1511, false);
    EXPECT_FLOAT_EQ(state.DYN_DIVISOR[4], 100.0f);
    EXPECT_EQ(Gui::Get_Text(D, 1518).value, "-100%");
}

TEST_F(HalbusDynamicCell, TypedGroupTakesEffectOrIsRefused) {
    Halbus_State& state = Shared_State();
    state.SPACE_GROUP = Make_Group("P -1");
    state.CELLS[0] = Make_Cell(5, 6, 7, 80, 100, 110);
    DIALOG_DYNAMIC_CELL();
    Gui::Put_Text(D, 1050, "Q 9 9");
    // The typed group is read when a slider changes. Position 0 leaves every parameter at its
    // base, so whatever changes here comes from the group alone.
    Move_Slider(1057, 0);
    ASSERT_EQ(Error_Boxes().size(), 1u);
    EXPECT_EQ(state.DYN_SYSTEM, "Triclinic");
    EXPECT_FLOAT_EQ(state.CELLS[0].Angles[0], 80.0f);

    Gui::Put_Text(D, 1050, "P m m m");
    Move_Slider(1057, 0);
    EXPECT_EQ(state.DYN_SYSTEM, "Orthorhombic");
    // The new system forces the angles 80, 100, 110 to 90, while the lengths stay.
    for (int p = 0; p < 3; ++p) EXPECT_FLOAT_EQ(state.CELLS[0].Angles[p], 90.0f);
    EXPECT_NEAR(state.CELLS[0].Lengths[1], 6.0f, 1e-4f);
}

TEST_F(HalbusDynamicCell, CellOneKeepsItsTurn) {
    Halbus_State& state = Shared_State();
    state.CELLS[0] = Make_Cell(5.0f, 5.0f, 5.0f, 90, 90, 90);
    // The unturned axes of the cell the slider will give, as the computing routines build them.
    const Cell_Type start = state.CELLS[0];
    // The cell is set to 5.5 only to build the reference axes; they are copied before the start
    // cell returns, because the slider move rewrites CELL_AXES_VIEW.
    state.CELLS[0] = Make_Cell(5.5f, 5.5f, 5.5f, 90, 90, 90);
    RECIP_CELL_3D();
    const Cell_Points unturned = state.CELL_AXES_VIEW[0];
    state.CELLS[0] = start;
    // A quarter turn about z given to the drawn cell.
    state.CELL_ROT_MATRIX = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    DIALOG_DYNAMIC_CELL();
    // 5 * (1 + 10 / 100) = 5.5, the cell the reference was built from.
    Move_Slider(1057, 10);
    EXPECT_NEAR(state.CELLS[0].Lengths[0], 5.5f, 1e-4f);
    for (int point = 1; point < 4; ++point) {
        const Vector3& v = unturned[point];
        // The matrix above takes (x, y, z) to (-y, x, z).
        const Vector3 turned{-v[1], v[0], v[2]};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(state.CELL_AXES_VIEW[0][point][i], turned[i], 1e-5f) << point << i;
    }
    EXPECT_EQ(state.CELL_AXES[0], state.CELL_AXES_VIEW[0]);
}

TEST_F(HalbusDynamicCell, EdPlaneBoxes) {
    Halbus_State& state = Shared_State();
    state.N_ED_PLANES = 4;
    for (int i = 0; i < 4; ++i) state.ED_PLANES[i].Selected = true;
    DIALOG_ED_ANGLES();
    Gui::Put_Check(112, 1048, true);
    // Plane numbers count from 1, so 3 selects index 2. Ticking 1048 also clears "Check All"
    // (1047), and the reverse holds below.
    Gui::Put_Integer(112, 1049, 3);
    Field_Changed(112, 1048);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(state.ED_PLANES[i].Selected, i == 2) << i;
    EXPECT_FALSE(Gui::Get_Check(112, 1047).value);

    // Unticking "Check All" only reads the grid again.
    Field_Changed(112, 1047);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(state.ED_PLANES[i].Selected, i == 2) << i;
    Gui::Put_Check(112, 1047, true);
    Field_Changed(112, 1047);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(state.ED_PLANES[i].Selected) << i;
    EXPECT_FALSE(Gui::Get_Check(112, 1048).value);

    // A plane number beyond the planes ticks none.
    Gui::Put_Check(112, 1048, true);
    Gui::Put_Integer(112, 1049, 30);
    Field_Changed(112, 1048);
    // Number 30 with 4 planes clears the whole selection rather than keeping the one before.
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(state.ED_PLANES[i].Selected) << i;
}

TEST_F(HalbusDynamicCell, CellBoxesReadForTheCellsInUse) {
    Halbus_State& state = Shared_State();
    state.N_CELLS = 2;
    DIALOG_RECIP_CELLS();
    // The cell calls take column, then row, while Field_Changed takes row, then column: this is
    // column 1, row 2.
    Gui::Put_Cell_Check(106, 1035, 1, 2, true);
    Gui::Put_Cell_Check(106, 1035, 1, 3, true);
    Field_Changed(106, 1035, 3, 1);
    // Row 3 was ticked too, but with N_CELLS at 2 it is not read.
    EXPECT_EQ(state.DRAW_CELL, (std::array<bool, 3>{false, true, false}));
    Gui::Put_Cell_Check(106, 1036, 1, 1, false);
    Field_Changed(106, 1036, 1, 1);
    // The third flag lies beyond the cells in use and keeps its value.
    EXPECT_EQ(state.MOVE_CELL, (std::array<bool, 3>{false, true, true}));
    Gui::Put_Cell_Integer(106, 1046, 3, 1, -7);
    Field_Changed(106, 1046, 1, 3);
    // Column 3 of row 1 is the lower limit of the second range of cell 1; its upper limit 3 is
    // untouched.
    EXPECT_EQ(state.CELL_RANGES[1][0], (std::array<int, 2>{-7, 3}));
}

}  // namespace
