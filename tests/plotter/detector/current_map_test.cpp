// The current map of the detector view: a frame or all frames of a synthetic numor summed into
// pixel columns and rows, cuts and projections of a grid filled here along H, K and L, the three
// intensity scales against their formulas, the plot titles, and flat or empty data drawn
// without fault.
#include "detector_test_support.hpp"

#include "plotter/detector/current_map.hpp"
#include "plotter/detector/reciprocal_map.hpp"

#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
using LTMD_Instrument_Data::Sxtal_Numor_Record;

// The image plot drew the pane's picture afresh (and no routine still stands in for it).
bool Picture_Drawn() { return Plotter::Detector_Part().Detector_View_State.Pane_Bitmap.width > 0; }
// Clears the bitmap, so that a later true from Picture_Drawn can only come from a picture made
// after this call.
void Forget_Drawing() {
    Plotter::Detector_Part().Detector_View_State.Pane_Bitmap = {};
}

// The two sizes differ, so exchanged columns and rows give wrong values instead of passing
// unnoticed; a frame holds 6 x 4 = 24 pixels.
constexpr int Nx = 6, Ny = 4;

// The routines under test take no arguments. Each test sets the shared view, data set or grid,
// calls one of them, and reads the result back from the shared map, title, bitmap and fault log.
class PlotterCurrentMap : public Detector_Fixture {
protected:
    void SetUp() override {
        // The base set-up runs first, then the grid and map are emptied, since they sit in shared
        // state and would carry over from one test to the next. The detector size set here must
        // agree with the Nx * Ny pixels the tests ask of Read_Synthetic.
        Detector_Fixture::SetUp();
        Detector_Part().Reciprocal_Map_Grid = {};
        Detector_Part().Intensity_Map_2D = {};
        Detector_Part().Detector_View_State.Detector_Columns = Nx;
        Detector_Part().Detector_View_State.Detector_Rows = Ny;
    }
    void TearDown() override {
        Detector_Part().Reciprocal_Map_Grid = {};
        Detector_Part().Intensity_Map_2D = {};
        Detector_Fixture::TearDown();
    }
    // The detector-space map as its set-up leaves it: pixels 1..Nx by 1..Ny.
    static void Detector_Space_Map() {
        // The axes and the value array are sized here because Sum_Detector_Frames is called on a
        // map that is already laid out.
        auto& map = Detector_Part().Intensity_Map_2D;
        map.Axis_1.resize(Nx);
        map.Axis_2.resize(Ny);
        for (int i = 0; i < Nx; ++i) map.Axis_1[std::size_t(i)] = float(i + 1);
        for (int j = 0; j < Ny; ++j) map.Axis_2[std::size_t(j)] = float(j + 1);
        // No expected value is negative, so a cell the summing failed to write shows up as -99.
        map.Values.assign(Nx * Ny, -99.0f);
        map.Point_Count = Nx * Ny;
        map.First_1 = 1.0f;
        map.Last_1 = float(Nx);
        map.First_2 = 1.0f;
        map.Last_2 = float(Ny);
    }
    // Drawing leaves its title in the shared contour preferences, not in the map, so the tests
    // read it from there.
    static std::string Title() { return Shared_State().Plot_Preferences.Contour2D_Preferences.Title; }
    // A 4 x 3 x 5 grid of h from -1 by 0.5, k from 2 by 0.25, l from -1.75 by 0.5, cell
    // (i, j, k) holding 100 i + 10 j + k.
    static void Fill_Grid() {
        auto& g = Detector_Part().Reciprocal_Map_Grid;
        g = {};
        // Divisions counts points, not intervals: four h values -1, -0.5, 0 and 0.5 span three
        // steps.
        g.Divisions = {4, 3, 5};
        g.Minimum = {-1.0f, 2.0f, -1.75f};
        g.Step = {0.5f, 0.25f, 0.5f};
        // These starts and steps are exact in binary floating point, so the axes can later be
        // compared with plain equality.
        for (int i = 0; i < 4; ++i) g.H_Values.push_back(-1.0f + 0.5f * float(i));
        for (int j = 0; j < 3; ++j) g.K_Values.push_back(2.0f + 0.25f * float(j));
        for (int k = 0; k < 5; ++k) g.L_Values.push_back(-1.75f + 0.5f * float(k));
        // The maximum is the last point itself, here (0.5, 2.5, 0.25), not one step beyond it.
        g.Maximum = {g.H_Values.back(), g.K_Values.back(), g.L_Values.back()};
        g.Intensity.assign(4 * 3 * 5, 0.0f);
        // At counts from 1 on each axis. The three digits of a value name its cell, so 324 can
        // only be (3, 2, 4), and a mixed-up index is readable from the failure.
        for (int k = 1; k <= 5; ++k)
            for (int j = 1; j <= 3; ++j)
                for (int i = 1; i <= 4; ++i) g.At(i, j, k) = float(100 * i + 10 * j + k);
    }
};

TEST_F(PlotterCurrentMap, DetectorSpaceShowsAFrameOrTheSumOfAllFrames) {
    // Three frames of 24 pixels each, which makes frame 2 neither the first nor the last.
    Hold({Read_Synthetic("P07", 3, 2, Nx * Ny)});
    const Sxtal_Numor_Record& numor = Detector_Part().Detector_Data_Set.Numors[0];
    auto& view = Detector_Part().Detector_View_State;
    // Numors and frames are counted from 1 in the view, so numor 1 is Numors[0].
    view.Current_Numor = 1;
    view.Current_Frame = 2;
    Detector_Space_Map();

    // With frame 2 current, column 3 of row 2 is pixel 6 + 3 = 9 and must show 209.
    Draw_Current_Map();
    EXPECT_EQ(Title(), "2D contour plot, Numor:   12345  Frame:   2");
    // Pixel p = (j - 1) nx + i of the frame at column i, row j; the reader's counts are 100 f + p.
    for (int j = 1; j <= Ny; ++j)
        for (int i = 1; i <= Nx; ++i) EXPECT_FLOAT_EQ(Detector_Part().Intensity_Map_2D.At(i, j), float(200 + (j - 1) * Nx + i));
    EXPECT_TRUE(Picture_Drawn());
    EXPECT_TRUE(view.Plot_Drawn);
    EXPECT_FLOAT_EQ(Detector_Part().Intensity_Map_2D.Last_1, float(Nx));
    EXPECT_FLOAT_EQ(Detector_Part().Intensity_Map_2D.Last_2, float(Ny));

    // Now every frame is added up: pixel 9 becomes 109 + 209 + 309 = 627.
    view.Projection = true;
    Draw_Current_Map();
    EXPECT_EQ(Title(), "2D contour plot of projection for all frames");
    for (int j = 1; j <= Ny; ++j)
        for (int i = 1; i <= Nx; ++i) {
            const int p = (j - 1) * Nx + i;
            float sum = 0.0f;
            // Counts is indexed from 0 for both pixel and frame, while the map's At starts at 1,
            // hence p - 1 here and f from 0.
            for (int f = 0; f < numor.Num_Frames; ++f) sum += numor.Counts(p - 1, f);
            EXPECT_FLOAT_EQ(Detector_Part().Intensity_Map_2D.At(i, j), sum);
        }

    // A frame too wide for its field is written as asterisks.
    view.Projection = false;
    // 1234 fails in two ways at once: it has four digits for a three-character field, and the
    // numor has only three frames.
    view.Current_Frame = 1234;
    Draw_Current_Map();
    EXPECT_EQ(Title(), "2D contour plot, Numor:   12345  Frame: ***");
    EXPECT_EQ(Shared_State().Fault_Log.size(), 1u);  // the frame is not the numor's: an all-zero map
    // The map held the non-zero sums of the projection before this draw, so zeros prove it was
    // overwritten, not left as it was.
    EXPECT_TRUE(std::all_of(Detector_Part().Intensity_Map_2D.Values.begin(), Detector_Part().Intensity_Map_2D.Values.end(),
                            [](float v) { return v == 0.0f; }));
}

TEST_F(PlotterCurrentMap, TheProjectionOfAOneFrameNumorIsItsFrame) {
    Hold({Read_Synthetic("P07", 1, 2, Nx * Ny)});
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Numor = 1;
    view.Current_Frame = 1;
    Detector_Space_Map();
    // The summing is called directly here, so the comparison involves neither title nor picture.
    Sum_Detector_Frames();
    // This has to be a copy, because the second call writes into the same map.
    const std::vector<float> frame = Detector_Part().Intensity_Map_2D.Values;
    view.Projection = true;
    Sum_Detector_Frames();
    EXPECT_EQ(Detector_Part().Intensity_Map_2D.Values, frame);
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
}

TEST_F(PlotterCurrentMap, CutsAndProjectionsFollowTheViewAxis) {
    Fill_Grid();
    auto& view = Detector_Part().Detector_View_State;
    // Space switches the drawing from detector frames to the reciprocal grid, so this test needs
    // no numor.
    view.Space = true;
    // Repeats the formula of Fill_Grid, so the expected values do not depend on reading the grid
    // back.
    const auto cell = [](int i, int j, int k) { return float(100 * i + 10 * j + k); };
    struct Row {
        View_Axis_Kind axis;
        int columns, rows, depth;
        // Held by value: the expected axes are copied from the grid before anything is drawn.
        std::vector<float> axis_1, axis_2;
        // (column, row, index along the view axis) to (i, j, k) of the grid
        std::array<int, 3> (*to_grid)(int, int, int);
        // A cut title gives the coordinate of the cut, not its index, in a field eight characters
        // wide. Index 2 along L is -1.75 + 0.5 = -1.250.
        const char* cut_title;
        const char* projection_title;
    };
    const auto& g = Detector_Part().Reciprocal_Map_Grid;
    // The view axis drops out and the other two keep their H, K, L order, the first as columns and
    // the second as rows. The depth is the number of points along the dropped axis.
    const std::vector<Row> rows{
        {View_Axis_Kind::L, 4, 3, 5, g.H_Values, g.K_Values,
         [](int c, int r, int d) { return std::array<int, 3>{c, r, d}; },
         "Reciprocal Space contour plot cut at qL:  -1.250",
         "Reciprocal Space contour plot projection along L:"},
        {View_Axis_Kind::K, 4, 5, 3, g.H_Values, g.L_Values,
         [](int c, int r, int d) { return std::array<int, 3>{c, d, r}; },
         "Reciprocal Space contour plot cut at qK:   2.250",
         "Reciprocal Space contour plot projection along K:"},
        {View_Axis_Kind::H, 3, 5, 4, g.K_Values, g.L_Values,
         [](int c, int r, int d) { return std::array<int, 3>{d, c, r}; },
         "Reciprocal Space contour plot cut at qH:  -0.500",
         "Reciprocal Space contour plot projection along H:"},
    };
    for (const Row& row : rows) {
        view.View_Axis = row.axis;
        // In reciprocal space the current frame serves as the index of the cut along the view
        // axis, which is why the loop below keeps only d == 2.
        view.Current_Frame = 2;
        for (const bool projection : {false, true}) {
            SCOPED_TRACE(std::string(row.cut_title) + (projection ? " projection" : " cut"));
            view.Projection = projection;
            // Without this, the bitmap of the previous pass would satisfy the Picture_Drawn check.
            Forget_Drawing();
            Draw_Current_Map();
            EXPECT_EQ(Title(), projection ? row.projection_title : row.cut_title);
            EXPECT_TRUE(Picture_Drawn());
            const auto& map = Detector_Part().Intensity_Map_2D;
            // The sizes are asserted, not just expected, because the loops below index the map by
            // the row's own columns and rows.
            ASSERT_EQ(map.Columns(), row.columns);
            ASSERT_EQ(map.Rows(), row.rows);
            EXPECT_EQ(map.Point_Count, row.columns * row.rows);
            EXPECT_EQ(map.Axis_1, row.axis_1);
            EXPECT_EQ(map.Axis_2, row.axis_2);
            EXPECT_FLOAT_EQ(map.First_1, row.axis_1.front());
            EXPECT_FLOAT_EQ(map.Last_1, row.axis_1.back());
            EXPECT_FLOAT_EQ(map.First_2, row.axis_2.front());
            EXPECT_FLOAT_EQ(map.Last_2, row.axis_2.back());
            for (int r = 1; r <= row.rows; ++r)
                for (int c = 1; c <= row.columns; ++c) {
                    // For the view along L, column 3 of row 2 is 322 in the cut and 321 + 322 +
                    // 323 + 324 + 325 = 1615 in the projection.
                    float expected = 0.0f;
                    for (int d = 1; d <= row.depth; ++d) {
                        if (!projection && d != 2) continue;
                        const auto ijk = row.to_grid(c, r, d);
                        expected += cell(ijk[0], ijk[1], ijk[2]);
                    }
                    EXPECT_FLOAT_EQ(map.At(c, r), expected) << c << " " << r;
                }
        }
    }
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
}

TEST_F(PlotterCurrentMap, TheThreeIntensityScales) {
    // The values cover each side of both limits: below and at 0 for the root, and below, at and
    // above 1 for the logarithm.
    const std::vector<float> values{-4.0f, 0.0f, 0.5f, 1.0f, 2.0f, 100.0f};
    struct Row {
        int scale;
        float (*formula)(float);
    };
    // Scale 0 passes negatives through. Scale 1 is the natural logarithm with everything below 1
    // set to 0, so 0.5 gives 0 and not -0.69. Scale 2 is the root with negatives set to 0, so -4
    // gives 0 and 100 gives 10.
    const std::vector<Row> rows{
        {0, [](float v) { return v; }},
        {1, [](float v) { return v >= 1.0f ? float(std::log(double(v))) : 0.0f; }},
        {2, [](float v) { return v > 0.0f ? float(std::sqrt(double(v))) : 0.0f; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scale);
        Detector_Part().Detector_View_State.Intensity_Scale = row.scale;
        // 3 columns by 2 rows match the six values.
        Detector_Part().Intensity_Map_2D.Axis_1.assign(3, 0.0f);
        Detector_Part().Intensity_Map_2D.Axis_2.assign(2, 0.0f);
        // Loaded afresh for each scale, because the scaling changes the map in place.
        Detector_Part().Intensity_Map_2D.Values = values;
        Apply_Intensity_Scale();
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(Detector_Part().Intensity_Map_2D.Values[i], row.formula(values[i]), 1e-6f) << values[i];
    }
    // The scale applies to the reciprocal maps as well: a projection under the root scale.
    Fill_Grid();
    Detector_Part().Detector_View_State.Space = true;
    Detector_Part().Detector_View_State.Projection = true;
    Detector_Part().Detector_View_State.View_Axis = View_Axis_Kind::L;
    // Intensity_Scale is still 2 from the last row above. The root is taken of the finished sum,
    // about 40.19 for 1615; summing the roots of the five cells would give about 90.
    Extract_Reciprocal_Map();
    float sum = 0.0f;
    for (int k = 1; k <= 5; ++k) sum += float(100 * 3 + 10 * 2 + k);
    EXPECT_NEAR(Detector_Part().Intensity_Map_2D.At(3, 2), std::sqrt(sum), 1e-4f);
}

// Flat and empty data give all-zero maps, drawn without a fault.
TEST_F(PlotterCurrentMap, FlatOrEmptyDataDrawWithoutFault) {
    auto& view = Detector_Part().Detector_View_State;
    // A numor whose counts are all 0, and its reciprocal grid built by the mode.
    Sxtal_Numor_Record numor = Read_Synthetic("P07", 3, 2, Nx * Ny);
    std::fill(numor.Counts.Values.begin(), numor.Counts.Values.end(), 0.0f);
    Hold({numor});
    view.Current_Numor = 1;
    view.Current_Frame = 1;
    Detector_Space_Map();
    // With every count 0 the lowest and highest intensity coincide, and the logarithm scale meets
    // 0 in every pixel; the maps must still come out as plain zeros.
    for (const int scale : {0, 1, 2}) {
        view.Intensity_Scale = scale;
        for (const bool projection : {false, true}) {
            view.Projection = projection;
            Draw_Current_Map();
            EXPECT_TRUE(std::all_of(Detector_Part().Intensity_Map_2D.Values.begin(), Detector_Part().Intensity_Map_2D.Values.end(),
                                    [](float v) { return v == 0.0f; }));
        }
    }

    // Instrument, geometry and orientation are globals outside the detector state, and are set
    // before the grid is built.
    LTMD_Instrument_Data::Current_Instrm_Set = true;
    LTMD_Diffractometer_Angles::Set_Detector_Geometry_Values(488.0f, 2.0f, 2.0f, Nx, Ny, 2);
    // A diagonal matrix with no zero on its diagonal, so it has an inverse.
    LTMD_Instrument_Data::Set_Current_UB_Matrix(1.2f, {{{0.2f, 0.0f, 0.0f}, {0.0f, 0.25f, 0.0f}, {0.0f, 0.0f, 0.125f}}});
    // The change goes to the numor in the data set, since the local one is no longer what the grid
    // is built from.
    Detector_Part().Detector_Data_Set.Numors[0].Per_Frame_Values(3, 1) += 0.5f;
    Detector_Part().Detector_Data_Set.Numors[0].Per_Frame_Values(3, 2) += 1.0f;
    // Keeps anything the build prints out of the test output; the capture has to be ended by
    // fetching the text, which is discarded.
    testing::internal::CaptureStdout();
    Build_Reciprocal_Map_Grid();
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(Detector_Part().Reciprocal_Map_Grid.Intensity.empty());
    view.Space = true;
    for (const View_Axis_Kind axis : {View_Axis_Kind::L, View_Axis_Kind::K, View_Axis_Kind::H})
        for (const bool projection : {false, true}) {
            view.View_Axis = axis;
            view.Projection = projection;
            Draw_Current_Map();
            // all_of is also true for an empty range, so the point count is what shows that there
            // was a map to look at.
            EXPECT_GT(Detector_Part().Intensity_Map_2D.Point_Count, 0);
            EXPECT_TRUE(std::all_of(Detector_Part().Intensity_Map_2D.Values.begin(), Detector_Part().Intensity_Map_2D.Values.end(),
                                    [](float v) { return v == 0.0f; }));
        }

    // No grid built: an empty map whose extents still span something.
    Detector_Part().Reciprocal_Map_Grid = {};
    view.Projection = false;
    Draw_Current_Map();
    EXPECT_EQ(Detector_Part().Intensity_Map_2D.Point_Count, 0);
    // First and last must differ even without points, so that a scale dividing by the span has no
    // zero divisor.
    EXPECT_LT(Detector_Part().Intensity_Map_2D.First_1, Detector_Part().Intensity_Map_2D.Last_1);
    EXPECT_LT(Detector_Part().Intensity_Map_2D.First_2, Detector_Part().Intensity_Map_2D.Last_2);
    // The streamed front() is evaluated only when the check fails, and then the log has at least
    // one entry.
    EXPECT_TRUE(Shared_State().Fault_Log.empty()) << Shared_State().Fault_Log.front();
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    // This test set these globals itself, so it puts them back; later tests in the same process
    // would otherwise find an instrument already set.
    LTMD_Diffractometer_Angles::Area_Detector_Values = {};
    LTMD_Diffractometer_Angles::Area_Detector_Values_Set = false;
    LTMD_Instrument_Data::Current_Orientation = {};
    LTMD_Instrument_Data::Current_Instrm_Set = false;
}

}  // namespace
