// halbus's settings dialogs through the scripted person: resolution circles, cells, space
// group, d-min, XYZ limits, the zone axis, the ED-plane angles and the cell ranges.
#include <cmath>
#include <sstream>

#include "tests/viewers/reciprocal/ui/halbus_ui_test_support.hpp"

namespace {

using namespace Halbus;
using Halbus_Test::Halbus_Ui;
using Halbus_Test::Make_Cell;
using HalbusDialogs = Halbus_Ui;

// Each test scripts what a person would do in a settings dialog, runs the dialog and compares the
// shared state, the returned status and the error boxes with what is expected. An answer pairs a
// button (1 for OK, 2 for cancel) with texts keyed by control number; a grid edit is packed as
// row, column and text, so row 2, column 3 and "2.5" become "2,3,2.5". Answers have to be queued
// before the dialog is called, because the dialog uses them up while it runs. The last two tests
// open a dialog without answers, edit its grid directly and then call the matching read function.
std::string Cell_Field(int row, int column, const std::string& text) {
    return std::to_string(row) + "," + std::to_string(column) + "," + text;
}

TEST_F(HalbusDialogs, ResolutionCirclesAreRenumberedInRowOrder) {
    Halbus_State& state = Shared_State();
    state.N_RES_CIRCLES = 1;
    state.RES_CIRCLES[0].d = 3.0f;
    Script({Answer(1, {{1009, Cell_Field(1, 2, "0")},  // the old circle of row 1 taken away
                       {1009, Cell_Field(2, 2, "1")}, {1009, Cell_Field(2, 3, "2.5")},
                       {1009, Cell_Field(3, 2, "1")},  // ticked without a d: dropped
                       {1009, Cell_Field(4, 2, "1")}, {1009, Cell_Field(4, 3, "1.25")},
                       {1009, Cell_Field(5, 2, "1")}, {1009, Cell_Field(5, 3, "1e39")},  // dropped too
                       {1009, Cell_Field(2, 7, "1")}, {1009, Cell_Field(2, 8, "1e-50")},  // and this one
                       {1009, Cell_Field(1, 7, "1")}, {1009, Cell_Field(1, 8, "0.8")},
                       {1005, "0.75"}})});
    DIALOG_RESOLUTION_CIRCLES();
    // An assertion that stops the test, because the loop below compares the first three circles,
    // which mean nothing if fewer were kept.
    ASSERT_EQ(state.N_RES_CIRCLES, 3);
    // Columns 2 and 3 hold tick and d of the first block, columns 7 and 8 those of the second. The
    // first block is gone through completely before the second: its rows 2 and 4 give 2.5 and
    // 1.25, then row 1 of the second gives 0.8. The dropped rows leave no gaps in the numbering.
    const Res_Circle expected[] = {{RGB(0, 128, 255), 2.5f}, {RGB(128, 255, 128), 1.25f}, {RGB(255, 128, 0), 0.8f}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(state.RES_CIRCLES[k].colour, expected[k].colour) << k;
        EXPECT_FLOAT_EQ(state.RES_CIRCLES[k].d, expected[k].d) << k;
    }
    EXPECT_FLOAT_EQ(state.DMIN, 0.75f);
}

TEST_F(HalbusDialogs, ResolutionCirclesCancelAndBadDminKeepOrRefuse) {
    Halbus_State& state = Shared_State();
    state.N_RES_CIRCLES = 1;
    state.RES_CIRCLES[0].d = 3.0f;
    Script({Answer(2, {{1009, Cell_Field(2, 2, "1")}, {1009, Cell_Field(2, 3, "2")}, {1005, "0.5"}})});
    DIALOG_RESOLUTION_CIRCLES();
    EXPECT_EQ(state.N_RES_CIRCLES, 1);
    // The test never sets d-min, so 1.0 is the fixture's starting value, and the typed 0.5 must
    // not reach it after a cancel.
    EXPECT_FLOAT_EQ(state.DMIN, 1.0f);

    // OK without edits keeps the circles; a d-min of 0 is refused and the person corrects it.
    // (the person closes the error box in between)
    Script({Answer(1, {{1005, "0"}}), Answer(1), Answer(1, {{1005, "0.9"}})});
    // This single call uses up all three answers: the refused OK, the closing of the error box and
    // the corrected OK.
    DIALOG_RESOLUTION_CIRCLES();
    EXPECT_EQ(Error_Boxes().size(), 1u);
    EXPECT_EQ(state.N_RES_CIRCLES, 1);
    EXPECT_FLOAT_EQ(state.RES_CIRCLES[0].d, 3.0f);
    EXPECT_FLOAT_EQ(state.DMIN, 0.9f);
}

TEST_F(HalbusDialogs, CellDialogReadsTheFieldsItShouldRead) {
    Halbus_State& state = Shared_State();
    state.CELLS[1] = Make_Cell(7, 8, 9, 90, 100, 90);
    const struct {
        const char* name;
        std::vector<std::pair<int, std::string>> fields;
        int button;
        // Ticking box 1044 with only field 3 filled gives 3 and not 2, because cell 2 then counts
        // with the values it already had.
        int cells;                 // N_CELLS after
        std::array<float, 3> a;    // a of cells 1 to 3 after
        // A text can have six readable numbers and still be refused. For angles 0, 180 and 90 the
        // cosines are 1, -1 and 0, so the squared volume factor 1 - 1 - 1 - 0 + 0 is -1 and no
        // real cell exists.
        int errors;
    } cases[] = {
        {"ok without edits", {}, 1, 1, {5.431f, 7, 0}, 0},
        {"cell 1 changed", {{1042, "6 6 6 90 90 90"}}, 1, 1, {6, 7, 0}, 0},
        {"box unticked ignores 2 and 3", {{1043, "4 4 4 90 90 90"}, {1045, "3 3 3 90 90 90"}}, 1, 1, {5.431f, 7, 0}, 0},
        {"only field 3 with the box", {{1044, "1"}, {1045, "3,3,3,90,90,90"}}, 1, 3, {5.431f, 7, 3}, 0},
        {"too few numbers", {{1042, "6 6 6 90 90"}}, 1, 1, {5.431f, 7, 0}, 1},
        {"no volume", {{1042, "6 6 6 0 180 90"}}, 1, 1, {5.431f, 7, 0}, 1},
        {"junk", {{1042, "six 6 6 90 90 90"}}, 1, 1, {5.431f, 7, 0}, 1},
        {"cancel", {{1042, "6 6 6 90 90 90"}}, 2, 1, {5.431f, 7, 0}, 0},
    };
    for (const auto& c : cases) {
        // The fixture is set up again by hand, because all cases share one test body. The case
        // that fills cell 3 leaves three cells and a = 3 behind, while the next case expects one
        // cell and a = 0.
        SetUp();
        state.CELLS[1] = Make_Cell(7, 8, 9, 90, 100, 90);
        Script({Answer(c.button, c.fields)});
        int status = 99;
        DIALOG_CELL(status);
        // The status follows the button and not the quality of the text: a refused text still ends
        // with 0, and only the error box and the unchanged cell show the refusal.
        EXPECT_EQ(status, c.button == 1 ? 0 : -1) << c.name;
        EXPECT_EQ(state.N_CELLS, c.cells) << c.name;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(state.CELLS[i].Lengths[0], c.a[i], 1e-5f) << c.name << i;
        EXPECT_EQ(int(Error_Boxes().size()), c.errors) << c.name;
        // Guards against a cell taken in part: the text without volume would leave 180 here.
        EXPECT_FLOAT_EQ(state.CELLS[0].Angles[1], 90.0f) << c.name;
    }
}

TEST_F(HalbusDialogs, SpaceGroupTakenOrKept) {
    const std::string monoclinic = Halbus_Test::Make_Group("P 21/c").HM_Symbol;
    const std::string by_number = Halbus_Test::Make_Group("14").HM_Symbol;
    // Both symbols serve as expected values below; an empty one would make a cleared space group
    // look right.
    ASSERT_FALSE(monoclinic.empty() || by_number.empty());
    const struct {
        std::vector<std::pair<int, std::string>> fields;
        int button;
        std::string symbol;
        int errors;
    } cases[] = {
        {{}, 1, "F d -3 m", 0},
        {{{1039, "P 21/c"}}, 1, monoclinic, 0},
        {{{1039, "14"}}, 1, by_number, 0},
        {{{1039, "Q 99 z"}}, 1, "F d -3 m", 1},
        {{{1039, "P 21/c"}}, 2, "F d -3 m", 0},
    };
    for (const auto& c : cases) {
        SetUp();
        Script({Answer(c.button, c.fields)});
        int status = 99;
        DIALOG_SPACEGROUP(status);
        EXPECT_EQ(status, c.button == 1 ? 0 : -1);
        EXPECT_EQ(Shared_State().SPACE_GROUP.HM_Symbol, c.symbol);
        EXPECT_EQ(int(Error_Boxes().size()), c.errors);
        // The status bar has to agree with the state after a refusal or a cancel as well, so it
        // must still show the old symbol then.
        EXPECT_EQ(Gui::Status_Text(3), c.symbol);
    }
}

TEST_F(HalbusDialogs, DminLoweredResetsTheLimitsRaisedKeepsThem) {
    Halbus_State& state = Shared_State();
    state.XYZ_LIMITS = {{{-0.5f, 0.5f}, {-0.6f, 0.6f}, {-0.7f, 0.7f}}};
    Script({Answer(1, {{1040, "1.5"}})});
    int status = 99;
    DIALOG_DMIN(status);
    EXPECT_EQ(status, 0);
    EXPECT_FLOAT_EQ(state.DMIN, 1.5f);
    // Going from 1.0 to 1.5 raises d-min, so limits set by hand survive, even uneven ones such as
    // 0.7.
    EXPECT_FLOAT_EQ(state.XYZ_LIMITS[2][1], 0.7f);
    EXPECT_FLOAT_EQ(state.WAVELENGTH, 1.54056f);  // untouched field read back whole
    EXPECT_FLOAT_EQ(state.DMAX, 50.0f);

    state.DMIN = 1.0f;
    // 0 and a d-max below d-min are refused, the person corrects them.
    Script({Answer(1, {{1040, "0"}}), Answer(1), Answer(1, {{1040, "0.5"}, {1065, "0.2"}}), Answer(1),
            Answer(1, {{1040, "0.5"}, {1065, "20"}})});
    // Five answers are used up here: two refused entries, each followed by the closing of its
    // error box, and the accepted one.
    DIALOG_DMIN(status);
    EXPECT_EQ(Error_Boxes().size(), 2u);
    EXPECT_FLOAT_EQ(state.DMIN, 0.5f);
    EXPECT_FLOAT_EQ(state.DMAX, 20.0f);
    // Lowering d-min replaces the limits with plus and minus 1 / d-min, here 1 / 0.5 = 2, on each
    // axis.
    for (const auto& axis : state.XYZ_LIMITS) EXPECT_EQ(axis, (std::array<float, 2>{-2.0f, 2.0f}));

    Script({Answer(2, {{1040, "0.1"}})});
    DIALOG_DMIN(status);
    EXPECT_EQ(status, -1);
    EXPECT_FLOAT_EQ(state.DMIN, 0.5f);

    // Values single precision cannot hold are refused like 0: a d-max or wavelength of 1e39
    // would be kept as infinity, a d-min of 1e-50 as 0 with limits at infinity.
    const std::vector<std::pair<int, std::string>> refused[] = {
        {{1065, "1e39"}}, {{1041, "2E39"}}, {{1040, "1e-50"}}, {{1040, "1e39"}, {1065, "3e39"}}};
    // The pair 1e39 and 3e39 is in the right order as typed, so a check of d-max against d-min
    // alone would let it through.
    for (const auto& fields : refused) {
        SCOPED_TRACE(fields.back().second);
        // The third answer cancels, which is how the dialog ends with -1 after the refusal and the
        // old values stay.
        Script({Answer(1, fields), Answer(1), Answer(2)});
        DIALOG_DMIN(status);
        EXPECT_EQ(status, -1);
        // One box per round, although the fixture is not set up again in this loop: the count does
        // not add up from script to script.
        EXPECT_EQ(Error_Boxes().size(), 1u);
        EXPECT_FLOAT_EQ(state.DMIN, 0.5f);
        EXPECT_FLOAT_EQ(state.DMAX, 20.0f);
        EXPECT_FLOAT_EQ(state.WAVELENGTH, 1.54056f);
        for (const auto& axis : state.XYZ_LIMITS) EXPECT_EQ(axis, (std::array<float, 2>{-2.0f, 2.0f}));
    }
}

TEST_F(HalbusDialogs, UntouchedFieldsKeepEveryDigit) {
    Halbus_State& state = Shared_State();
    state.DMIN = 0.123456f;
    state.DMAX = 43.21987f;
    state.WAVELENGTH = 0.7093171f;
    state.XYZ_LIMITS = {{{-1.0f / 0.7f, 1.0f / 0.7f}, {-0.333333f, 0.333333f}, {-2, 2}}};
    state.CELLS[0] = Make_Cell(5.4310253f, 6.1234567f, 7.0f, 90.0f, 100.123456f, 90.0f);
    const Cell_Type cell = state.CELLS[0];
    const auto limits = state.XYZ_LIMITS;
    int status = 99;
    // One plain OK for each of the three dialogs, used up in the order of the calls below.
    Script({Answer(1), Answer(1), Answer(1)});
    DIALOG_DMIN(status);
    DIALOG_LIMITS_XYZ(status);
    DIALOG_CELL(status);
    // Exact comparison is intended here: EXPECT_FLOAT_EQ allows a difference of 4 units in the
    // last place and could hide a digit lost between the field and the state.
    EXPECT_EQ(state.DMIN, 0.123456f);
    EXPECT_EQ(state.DMAX, 43.21987f);
    EXPECT_EQ(state.WAVELENGTH, 0.7093171f);
    EXPECT_EQ(state.XYZ_LIMITS, limits);
    EXPECT_EQ(state.CELLS[0].Lengths, cell.Lengths);
    EXPECT_EQ(state.CELLS[0].Angles, cell.Angles);
    // A typed change changes exactly that value.
    Script({Answer(1, {{1065, "40"}})});
    DIALOG_DMIN(status);
    EXPECT_EQ(state.DMIN, 0.123456f);
    EXPECT_FLOAT_EQ(state.DMAX, 40.0f);
    EXPECT_EQ(state.WAVELENGTH, 0.7093171f);
}

TEST_F(HalbusDialogs, LimitsFromTheGridOrTheDefaults) {
    Halbus_State& state = Shared_State();
    state.XYZ_LIMITS = {{{-1, 1}, {-1, 1}, {-1, 1}}};
    Script({Answer(1, {{1063, Cell_Field(1, 1, "-0.25")}, {1063, Cell_Field(3, 2, "junk")},
                       {1063, Cell_Field(2, 1, "-1e39")}})});
    int status = 99;
    DIALOG_LIMITS_XYZ(status);
    EXPECT_EQ(status, 0);
    // Grid rows are the axes and columns 1 and 2 the minimum and maximum, both counted from 1, so
    // cell (1, 1) lands in [0][0] and cell (3, 2) in [2][1].
    EXPECT_FLOAT_EQ(state.XYZ_LIMITS[0][0], -0.25f);
    EXPECT_FLOAT_EQ(state.XYZ_LIMITS[2][1], 1.0f);  // the unreadable cell is skipped
    EXPECT_FLOAT_EQ(state.XYZ_LIMITS[1][0], -1.0f);  // and so is one beyond single precision

    state.DMIN = 0.8f;
    Script({Answer(1, {{1063, Cell_Field(1, 1, "-9")}, {1064, "1"}})});
    DIALOG_LIMITS_XYZ(status);
    // Control 1064 asks for the defaults and wins over the typed -9: 1 / 0.8 = 1.25.
    for (const auto& axis : state.XYZ_LIMITS) EXPECT_EQ(axis, (std::array<float, 2>{-1.25f, 1.25f}));
}

TEST_F(HalbusDialogs, ZoneAxisFindsAPerpendicularPlane) {
    Halbus_State& state = Shared_State();
    state.DMIN = 0.8f;
    const struct {
        std::string text;
        // 0 means a plane was found, 1 that the axis was read but gave no plane, and -1 that the
        // text was not taken as three integers.
        int status;
    } cases[] = {{"1 1 0", 0}, {"0 0 1", 0}, {"1,1,0", 0}, {"1 1", -1}, {"", -1}, {"a b c", -1}, {"0 0 0", 1},
                 // Taken exactly: read as reals, these indices became [2^24 2^24 0], which has the
                 // plane of (0 0 1) and (1 -1 0); the axis typed has no second short vector.
                 {"16777217 16777216 0", 1},
                 // Beyond the integer range no axis is taken.
                 {"1e10 1 0", -1}, {"2147483647 0 1", -1}, {"-2147483648 1 1", -1}};
    for (const auto& c : cases) {
        // Starting from 3 makes both outcomes visible: success switches to 4, while a failure has
        // to leave the direction alone.
        state.VIEW_DIRECTION = 3;
        state.ZONE_PLANE = {};
        Script({Answer(1, {{1034, c.text}})});
        int status = 99;
        VIEW_ZONE_AXIS(status);
        EXPECT_EQ(status, c.status) << c.text;
        EXPECT_EQ(state.VIEW_DIRECTION, c.status == 0 ? 4 : 3) << c.text;
        if (c.status != 0) continue;
        // Commas become blanks because stream extraction of an integer stops at a comma, so
        // "1,1,0" would yield only its first index.
        std::string spaced = c.text;
        for (char& ch : spaced)
            if (ch == ',') ch = ' ';
        std::istringstream words(spaced);
        long long uvw[3] = {};
        for (long long& u : uvw) ASSERT_TRUE(words >> u) << c.text;
        // Both vectors lie in the zone (h.u = 0) and are not colinear.
        const auto& v1 = state.ZONE_PLANE.Plane_Vector_1;
        const auto& v2 = state.ZONE_PLANE.Plane_Vector_2;
        EXPECT_EQ(v1[0] * uvw[0] + v1[1] * uvw[1] + v1[2] * uvw[2], 0) << c.text;
        EXPECT_EQ(v2[0] * uvw[0] + v2[1] * uvw[1] + v2[2] * uvw[2], 0) << c.text;
        // The cross product is zero for colinear vectors and also when either vector is zero, so
        // one nonzero component rules out both.
        const int cross[3] = {v1[1] * v2[2] - v1[2] * v2[1], v1[2] * v2[0] - v1[0] * v2[2],
                              v1[0] * v2[1] - v1[1] * v2[0]};
        EXPECT_TRUE(cross[0] != 0 || cross[1] != 0 || cross[2] != 0) << c.text;
    }
    Script({Answer(2, {{1034, "1 0 0"}})});
    int status = 99;
    VIEW_ZONE_AXIS(status);
    EXPECT_EQ(status, -1);
}

TEST_F(HalbusDialogs, EdAnglesShownAndReadBack) {
    Halbus_State& state = Shared_State();
    state.N_ED_PLANES = 3;
    for (int i = 0; i < 3; ++i) {
        state.ED_PLANES[i] = Ed_Plane_Type{};
        state.ED_PLANES[i].U1_Module = 0.25f + i;
        state.ED_PLANES[i].U2_Module = 0.5f;
        state.ED_PLANES[i].U1_U2_Angle = 60.0f;
        state.ED_PLANES[i].Ref_Angle = 10.0f * i;
        state.ED_PLANES[i].Selected = true;
        state.ED_PLANE_LABELS[i] = "plane " + std::to_string(i + 1) + "   ";
    }
    // The dialog returns without a scripted answer, and its grid can still be read and edited
    // afterwards.
    DIALOG_ED_ANGLES();
    EXPECT_EQ(Gui::Grid_Rows(112, 1043), 3);
    EXPECT_EQ(Gui::Get_Cell_Text(112, 1043, 2, 1).value, "plane 2");
    // Both lengths and the angle share one cell, each right-aligned in 8 characters, with 4, 4 and
    // 2 decimals.
    EXPECT_EQ(Gui::Get_Cell_Text(112, 1043, 1, 2).value, "  0.2500  0.5000   60.00");
    EXPECT_NEAR(Gui::Get_Cell_Real(112, 1043, 3, 4).value, 20.0, 1e-9);

    Gui::Put_Cell_Check(112, 1043, 1, 3, false);
    Gui::Put_Cell_Real(112, 1043, 1, 4, 45.0);   // unticked: the angle is not read
    Gui::Put_Cell_Real(112, 1043, 2, 4, 33.5);
    Gui::Put_Cell_Text(112, 1043, 3, 4, "x");    // unreadable: skipped
    READ_DIALOG_ED_ANGLES();
    EXPECT_FALSE(state.ED_PLANES[0].Selected);
    EXPECT_FLOAT_EQ(state.ED_PLANES[0].Ref_Angle, 0.0f);
    EXPECT_TRUE(state.ED_PLANES[1].Selected);
    EXPECT_FLOAT_EQ(state.ED_PLANES[1].Ref_Angle, 33.5f);
    EXPECT_FLOAT_EQ(state.ED_PLANES[2].Ref_Angle, 20.0f);
}

TEST_F(HalbusDialogs, CellRangesReadOnlyForTheCellsInUse) {
    Halbus_State& state = Shared_State();
    state.N_CELLS = 2;
    state.DRAW_CELL = {true, false, false};
    DIALOG_RECIP_CELLS();
    EXPECT_TRUE(Gui::Get_Cell_Check(106, 1035, 1, 1).value);
    // Each cell has two rows, minimum then maximum, and columns 1 to 3 are x, y and z. Row 4,
    // column 2 is therefore the y maximum of cell 2, which starts at 3.
    EXPECT_EQ(Gui::Get_Cell_Integer(106, 1046, 4, 2).value, 3);
    Gui::Put_Cell_Integer(106, 1046, 1, 1, -1);  // cell 1, x minimum
    Gui::Put_Cell_Integer(106, 1046, 4, 3, 5);   // cell 2, z maximum
    Gui::Put_Cell_Text(106, 1046, 2, 2, "many"); // unreadable: skipped
    Gui::Put_Cell_Integer(106, 1046, 5, 1, 9);   // cell 3: not in use
    READ_DIALOG_RECIP_CELLS();
    EXPECT_EQ(state.CELL_RANGES[0][0], (std::array<int, 2>{-1, 3}));
    EXPECT_EQ(state.CELL_RANGES[1][2], (std::array<int, 2>{-3, 5}));
    // The unreadable text stood in row 2, column 2, the y maximum of cell 1, so that range keeps
    // its 3.
    EXPECT_EQ(state.CELL_RANGES[0][1], (std::array<int, 2>{-3, 3}));
    // Row 5 is the x minimum of cell 3; with two cells in use the typed 9 is not read.
    EXPECT_EQ(state.CELL_RANGES[2][0], (std::array<int, 2>{-3, 3}));
}

}  // namespace
