// The h, k, l grid of a numor: a bright pixel lands in the cell of the (h, k, l) the library's
// detector geometry gives for it, the cells hold the truncated counts averaged and holes filled
// as a direct pass over the pixels computes them here, the report shows the steps before the
// rescale, and a grid that cannot be sized is refused with the former one kept.
#include "detector_test_support.hpp"

#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
using LTMD_Instrument_Data::Sxtal_Numor_Record;

// A detector of 8 pixels across and 6 up, flat, 2 mm pixels at 488 mm.
constexpr int Nx = 8, Ny = 6, Frames = 5;
// A diagonal UB matrix, so that h = z1 / 0.2, k = z2 / 0.25, l = z3 / 0.125.
constexpr std::array<float, 3> Ub_Diagonal{0.2f, 0.25f, 0.125f};

class PlotterReciprocalMap : public Detector_Fixture {
protected:
    void SetUp() override {
        Detector_Fixture::SetUp();
        Reset_Library();
        Detector_Part().Reciprocal_Map_Grid = {};
        LTMD_Instrument_Data::Current_Instrm_Set = true;
        LTMD_Diffractometer_Angles::Set_Detector_Geometry_Values(488.0f, 2.0f, 2.0f, Nx, Ny, 2);
        LTMD::Mat3<float> ub{};
        for (int i = 0; i < 3; ++i) ub[i][i] = Ub_Diagonal[static_cast<std::size_t>(i)];
        LTMD_Instrument_Data::Set_Current_UB_Matrix(1.2f, ub);
        ASSERT_FALSE(LTMD_Instrument_Data::Instrument_Data_Error);
    }
    void TearDown() override {
        Reset_Library();
        Detector_Part().Reciprocal_Map_Grid = {};
        Detector_Fixture::TearDown();
    }
    static void Reset_Library() {
        LTMD_Diffractometer_Angles::Area_Detector_Values = {};
        LTMD_Diffractometer_Angles::Area_Detector_Values_Set = false;
        LTMD_Instrument_Data::Current_Orientation = {};
        LTMD_Instrument_Data::Current_Instrm = {};
        LTMD_Instrument_Data::Current_Instrm_Set = false;
    }

    // A synthetic omega scan of the reader tests, its frames 0.4 degrees apart from omega 20
    // with the detector at gamma 40, every count 0; held as the view's numor.
    Sxtal_Numor_Record& Hold_Scan() {
        Sxtal_Numor_Record numor = Read_Synthetic("P07", Frames, 2, Nx * Ny);
        numor.Angles = {0.0f, 0.0f, 20.0f, 40.0f, 0.0f};
        for (int f = 0; f < Frames; ++f) numor.Per_Frame_Values(3, f) = 20.0f + 0.4f * static_cast<float>(f);
        std::fill(numor.Counts.Values.begin(), numor.Counts.Values.end(), 0.0f);
        Hold({numor});
        Detector_Part().Detector_View_State.Current_Numor = 1;
        Sxtal_Numor_Record& held = Detector_Part().Detector_Data_Set.Numors[0];
        held.Hkl_Min = held.Hkl_Max = Hkl(Nx / 2, Ny / 2, Frames / 2);
        return held;
    }
    // The (h, k, l) of pixel (column ix, row iy) of a frame by the library's scattering vector
    // and the diagonal matrix.
    static std::array<float, 3> Hkl(int ix, int iy, int frame) {
        LTMD::Vec3<float> z{};
        int status = 1;
        LTMD_Diffractometer_Angles::Scan_Pixel_Scattering_Vector(iy - 1, ix - 1, frame, Detector_Part().Detector_Data_Set.Numors[0],
                                                                 z, status);
        EXPECT_EQ(status, 0);
        return {z[0] / Ub_Diagonal[0], z[1] / Ub_Diagonal[1], z[2] / Ub_Diagonal[2]};
    }
    static float& Count(Sxtal_Numor_Record& numor, int ix, int iy, int frame) {
        return numor.Counts((iy - 1) * Nx + ix - 1, frame - 1);
    }
};

TEST_F(PlotterReciprocalMap, ABrightPixelLandsInTheCellOfItsHkl) {
    Sxtal_Numor_Record& numor = Hold_Scan();
    const int ix = 6, iy = 2, frame = 4;
    Count(numor, ix, iy, frame) = 5000.0f;
    Build_Reciprocal_Map_Grid();
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    EXPECT_TRUE(Shared_State().Fault_Log.empty());

    const auto& g = Detector_Part().Reciprocal_Map_Grid;
    const int nh = g.Divisions[0], nk = g.Divisions[1], nl = g.Divisions[2];
    ASSERT_GT(nh, 0);
    ASSERT_GT(nk, 0);
    ASSERT_GT(nl, 0);
    ASSERT_EQ(g.Intensity.size(), static_cast<std::size_t>(nh * nk * nl));
    // About one cell per measured value.
    const double cells = double(nh) * nk * nl, values = double(Nx) * Ny * Frames;
    EXPECT_GT(cells, values / 3.0);
    EXPECT_LT(cells, values * 3.0);
    // Axis values ascend from the minimum by the step.
    const std::array<const std::vector<float>*, 3> axes{&g.H_Values, &g.K_Values, &g.L_Values};
    for (std::size_t a = 0; a < 3; ++a) {
        ASSERT_EQ(axes[a]->size(), static_cast<std::size_t>(g.Divisions[a]));
        EXPECT_GT(g.Step[a], 0.0f);
        for (std::size_t i = 0; i < axes[a]->size(); ++i)
            EXPECT_NEAR((*axes[a])[i], g.Minimum[a] + float(i) * g.Step[a], 1e-5f) << a << " " << i;
    }

    // The strongest cell is the one nearest the pixel's (h, k, l).
    const std::array<float, 3> expected = Hkl(ix, iy, frame);
    const auto strongest = std::max_element(g.Intensity.begin(), g.Intensity.end());
    ASSERT_GT(*strongest, 0.0f);
    const std::size_t at = static_cast<std::size_t>(strongest - g.Intensity.begin());
    const std::array<std::size_t, 3> cell{at % std::size_t(nh), (at / std::size_t(nh)) % std::size_t(nk),
                                          at / (std::size_t(nh) * std::size_t(nk))};
    for (std::size_t a = 0; a < 3; ++a)
        EXPECT_LE(std::fabs((*axes[a])[cell[a]] - expected[a]), 0.5f * g.Step[a] * 1.0001f)
            << "axis " << a << " expected " << expected[a];
    // Every other cell with counts was fed by the bright one through a hole fill.
    for (std::size_t c = 0; c < g.Intensity.size(); ++c)
        if (c != at) {
            EXPECT_LE(g.Intensity[c], *strongest / 6.0f + 1e-3f);
        }
}

// The grid against a direct pass over all pixels made here with the grid's box and steps: counts
// truncated toward zero, summed per cell, averaged, and interior cells below 0.001 given the mean
// of their six neighbours from the averaged values.
TEST_F(PlotterReciprocalMap, CellsHoldTruncatedMeansWithInteriorHolesFilled) {
    Sxtal_Numor_Record& numor = Hold_Scan();
    // Counts with fractions and signs: 7.9 gives 7 and -7.9 gives -7, never 8 or -8.
    const std::array<float, 6> pattern{7.9f, -7.9f, 12.5f, 0.0009f, 3.0f, 40.2f};
    int n = 0;
    for (int f = 1; f <= Frames; ++f)
        for (int iy = 1; iy <= Ny; ++iy)
            for (int ix = 1; ix <= Nx; ++ix) Count(numor, ix, iy, f) = pattern[std::size_t(n++ % 6)];
    Build_Reciprocal_Map_Grid();
    const auto& g = Detector_Part().Reciprocal_Map_Grid;
    const int nh = g.Divisions[0], nk = g.Divisions[1], nl = g.Divisions[2];
    ASSERT_EQ(g.Intensity.size(), static_cast<std::size_t>(nh * nk * nl));

    const auto index = [&](int i, int j, int k) { return std::size_t(((k - 1) * nk + (j - 1)) * nh + (i - 1)); };
    std::vector<double> sum(g.Intensity.size(), 0.0), hits(g.Intensity.size(), 0.0);
    for (int f = 1; f <= Frames; ++f)
        for (int iy = 1; iy <= Ny; ++iy)
            for (int ix = 1; ix <= Nx; ++ix) {
                const std::array<float, 3> hkl = Hkl(ix, iy, f);
                std::array<int, 3> c{};
                bool inside = true;
                for (std::size_t a = 0; a < 3; ++a) {
                    c[a] = int(std::round((hkl[a] - g.Minimum[a]) / g.Step[a])) + 1;
                    inside = inside && c[a] >= 1 && c[a] <= g.Divisions[a];
                }
                if (!inside) continue;
                const float count = Count(numor, ix, iy, f);
                sum[index(c[0], c[1], c[2])] += count < 0 ? std::ceil(count) : std::floor(count);
                hits[index(c[0], c[1], c[2])] += 1.0;
            }
    std::vector<double> mean(sum.size(), 0.0);
    for (std::size_t c = 0; c < sum.size(); ++c) mean[c] = hits[c] > 0 ? sum[c] / hits[c] : 0.0;
    std::vector<double> expected = mean;
    int holes = 0;
    for (int k = 2; k < nl; ++k)
        for (int j = 2; j < nk; ++j)
            for (int i = 2; i < nh; ++i)
                if (mean[index(i, j, k)] < 0.001) {
                    ++holes;
                    expected[index(i, j, k)] = (mean[index(i - 1, j, k)] + mean[index(i + 1, j, k)] +
                                                mean[index(i, j - 1, k)] + mean[index(i, j + 1, k)] +
                                                mean[index(i, j, k - 1)] + mean[index(i, j, k + 1)]) /
                                               6.0;
                }
    EXPECT_GT(holes, 0) << "the case should exercise the hole filling";
    for (std::size_t c = 0; c < expected.size(); ++c) EXPECT_NEAR(g.Intensity[c], expected[c], 1e-3) << c;
}

// The six report lines show the first divisions and the natural steps; the rescale multiplies
// every step by the cube root of (first cells / measured values).
TEST_F(PlotterReciprocalMap, TheReportShowsTheStepsBeforeTheRescale) {
    // A header box longer along h than the scan: the first divisions are far more than the values.
    Sxtal_Numor_Record& numor = Hold_Scan();
    numor.Hkl_Max[0] = numor.Hkl_Min[0] + 2.0f;
    testing::internal::CaptureStdout();
    Build_Reciprocal_Map_Grid();
    const std::string out = testing::internal::GetCapturedStdout();
    const auto values_after = [&](const std::string& label) {
        std::array<double, 3> v{};
        const std::size_t at = out.find(label);
        EXPECT_NE(at, std::string::npos) << label;
        if (at == std::string::npos) return v;
        std::istringstream in(out.substr(at + label.size()));
        in >> v[0] >> v[1] >> v[2];
        return v;
    };
    for (const char* label : {"       h-min(r.l.u.) : ", "       h-max(r.l.u.) : ", "     h-range(r.l.u.) : "})
        values_after(label);
    const auto divisions = values_after("   Initial divisions : ");
    const auto steps = values_after("     h-steps(r.l.u.) : ");
    const auto per_angstrom = values_after("   h-steps(1/angstr) : ");
    const auto& g = Detector_Part().Reciprocal_Map_Grid;
    const double factor = std::cbrt(divisions[0] * divisions[1] * divisions[2] / double(Nx * Ny * Frames));
    for (std::size_t a = 0; a < 3; ++a) {
        EXPECT_NEAR(divisions[a], std::round(g.Range[a] / steps[a]), 0.5) << a;
        EXPECT_NEAR(g.Step[a], steps[a] * factor, 1e-4 * steps[a]) << a;
        // One r.l.u. along a diagonal UB axis is that diagonal element in inverse angstrom.
        EXPECT_NEAR(per_angstrom[a], steps[a] * Ub_Diagonal[a], 1e-4 * steps[a]) << a;
    }
    const std::array<int, 3> first{int(divisions[0]), int(divisions[1]), int(divisions[2])};
    EXPECT_NE(first, g.Divisions);
}

// A grid the numor or the geometry cannot size is refused with a message, and the grid built
// before stays whole.
TEST_F(PlotterReciprocalMap, AGridThatCannotBeSizedKeepsTheFormerOne) {
    Hold_Scan();
    Build_Reciprocal_Map_Grid();
    const Reciprocal_Map_Grid_Record before = Detector_Part().Reciprocal_Map_Grid;
    ASSERT_FALSE(before.Intensity.empty());
    struct Row {
        const char* name;
        void (*spoil)();
        const char* reason;
    };
    const std::vector<Row> rows{
        {"zero step", [] { LTMD_Instrument_Data::Current_Orientation.ub_inv = {}; }, "the step along h is"},
        {"no numor shown", [] { Detector_Part().Detector_View_State.Current_Numor = 2; }, "no numor is shown"},
        {"no geometry", [] { LTMD_Diffractometer_Angles::Area_Detector_Values_Set = false; },
         "the detector geometry is not set"},
        {"no frames",
         [] {
             Detector_Part().Detector_Data_Set.Numors[0].Num_Frames = 0;
             Detector_Part().Detector_Data_Set.Numors[0].Counts.Release();
         },
         "the numor holds no frames"},
        {"numor smaller than the detector", [] { Detector_Part().Detector_Data_Set.Numors[0].Counts.Allocate(Nx * Ny - 1, Frames); },
         "pixels per frame"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LTMD_Diffractometer_Angles::Set_Detector_Geometry_Values(488.0f, 2.0f, 2.0f, Nx, Ny, 2);
        LTMD::Mat3<float> ub{};
        for (int i = 0; i < 3; ++i) ub[i][i] = Ub_Diagonal[static_cast<std::size_t>(i)];
        LTMD_Instrument_Data::Set_Current_UB_Matrix(1.2f, ub);
        Hold_Scan();
        LTMD_Messages::Recorded_Boxes.clear();
        Shared_State().Fault_Log.clear();
        row.spoil();
        Build_Reciprocal_Map_Grid();
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, LTMD_Messages::Box_Kind::Error);
        EXPECT_NE(LTMD_Messages::Recorded_Boxes[0].text.find(row.reason), std::string::npos)
            << LTMD_Messages::Recorded_Boxes[0].text;
        EXPECT_EQ(Detector_Part().Reciprocal_Map_Grid.Divisions, before.Divisions);
        EXPECT_EQ(Detector_Part().Reciprocal_Map_Grid.Intensity, before.Intensity);
        EXPECT_EQ(Detector_Part().Reciprocal_Map_Grid.L_Values, before.L_Values);
    }
}

// A numor of one frame has no frame neighbour at the centre: the pixel steps size the grid.
TEST_F(PlotterReciprocalMap, ASingleFrameNumorIsSizedByItsPixels) {
    Sxtal_Numor_Record numor = Read_Synthetic("P07", 1, 2, Nx * Ny);
    numor.Angles = {0.0f, 0.0f, 20.0f, 40.0f, 0.0f};
    numor.Per_Frame_Values(3, 0) = 20.0f;
    std::fill(numor.Counts.Values.begin(), numor.Counts.Values.end(), 9.0f);
    numor.Hkl_Min = numor.Hkl_Max = {0.0f, 0.0f, 0.0f};
    Hold({numor});
    Detector_Part().Detector_View_State.Current_Numor = 1;
    Detector_Part().Detector_Data_Set.Numors[0].Hkl_Min = Detector_Part().Detector_Data_Set.Numors[0].Hkl_Max = Hkl(1, 1, 1);
    Build_Reciprocal_Map_Grid();
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    const auto& g = Detector_Part().Reciprocal_Map_Grid;
    for (std::size_t a = 0; a < 3; ++a) EXPECT_GT(g.Step[a], 0.0f) << a;
    // Every cell that received pixels averages the count 9.
    ASSERT_FALSE(g.Intensity.empty());
    EXPECT_FLOAT_EQ(*std::max_element(g.Intensity.begin(), g.Intensity.end()), 9.0f);
    EXPECT_GE(*std::min_element(g.Intensity.begin(), g.Intensity.end()), 0.0f);
}

}  // namespace
