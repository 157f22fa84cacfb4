// The cross section and the omega scan: section values against formulas on maps filled here
// (pixel and r.l.u. axes), the scan against the frames' total counts of a synthetic numor, the
// ranges each drawing stores, and the numor held now whatever the instrument.
#include "detector_test_support.hpp"

#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/detector/section_plots.hpp"
#include "plotter/detector/detector_part.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace Detector_Test;
using LTMD_Instrument_Data::Sxtal_Numor_Record;

class PlotterDetectorSection : public Detector_Fixture {
protected:
    void SetUp() override {
        Detector_Fixture::SetUp();
        Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
        Detector_Part().Section_Bitmap = Graphics::Image{};
        Detector_Part().Detector_Data_Set.Instrument_Name = "P07";
    }
};

// A map of value f(x, y) at its axes' coordinates.
void Fill_Map(const std::vector<float>& a1, const std::vector<float>& a2, const std::function<double(double, double)>& f) {
    Intensity_Map_2D_Record& m = Detector_Part().Intensity_Map_2D;
    m.Axis_1 = a1;
    m.Axis_2 = a2;
    m.Values.clear();
    for (const float y : a2)
        for (const float x : a1) m.Values.push_back(float(f(x, y)));
    m.Point_Count = int(m.Values.size());
}

std::vector<float> Axis(float from, float step, int n) {
    std::vector<float> a;
    for (int i = 0; i < n; ++i) a.push_back(from + step * float(i));
    return a;
}

// The 50 points evenly from (x0, y0) to (x1, y1).
void Line(float x0, float y0, float x1, float y1) {
    for (int i = 0; i < Section_Point_Count; ++i) {
        const float f = float(i) / float(Section_Point_Count - 1);
        Detector_Part().Detector_View_State.Section_Points[std::size_t(i)] = {x0 + f * (x1 - x0), y0 + f * (y1 - y0)};
    }
}

bool Non_Blank(const Graphics::Image& image) {
    if (image.pixels.empty()) return false;
    int other = 0;
    for (const std::uint32_t p : image.pixels) other += p != image.pixels.front();
    return other > 100;
}

// Pixels of the curve's dark red (131, 0, 0), alone or smoothed into the white background:
// red well above green and blue, which stay equal.
int Curve_Pixels(const Graphics::Image& image) {
    int n = 0;
    for (const std::uint32_t p : image.pixels) {
        const Graphics::Colour q = Graphics::From_Argb(p);
        n += q.red > q.green + 40 && std::abs(q.green - q.blue) < 8;
    }
    return n;
}

TEST_F(PlotterDetectorSection, ALinearMapIsSampledExactlyOnPixelAndReciprocalAxes) {
    // Bilinear interpolation reproduces a linear function: the section must equal it wherever
    // the axes put the map's points, whatever their spacing.
    auto f = [](double x, double y) { return 5.0 + 3.0 * x - 2.0 * y; };
    struct Case {
        const char* name;
        std::vector<float> a1, a2;
        float x0, y0, x1, y1;
    };
    for (const Case& c : {Case{"pixels", Axis(1, 1, 20), Axis(1, 1, 15), 2.3f, 1.7f, 18.6f, 13.2f},
                          Case{"r.l.u.", Axis(-1.5f, 0.25f, 13), Axis(0.2f, 0.1f, 11), -1.3f, 0.27f, 1.4f, 1.15f}}) {
        SCOPED_TRACE(c.name);
        Fill_Map(c.a1, c.a2, f);
        Line(c.x0, c.y0, c.x1, c.y1);
        Detector_Part().Detector_View_State.Main_Plot_Kind = 0;
        Prepare_Section_And_Scan();
        for (int i = 0; i < Section_Point_Count; ++i) {
            const auto& p = Detector_Part().Detector_View_State.Section_Points[std::size_t(i)];
            EXPECT_NEAR(Detector_Part().Detector_View_State.Section_Values[std::size_t(i)], f(p[0], p[1]), 1e-3) << i;
        }
    }
}

TEST_F(PlotterDetectorSection, HalfwayIsTheMeanOfFourAndPointsBeyondTheMapTakeItsEdge) {
    Fill_Map(Axis(1, 1, 4), Axis(1, 1, 3), [](double x, double y) { return x * x + 10 * y * y; });
    // Halfway between pixels (2, 2), (3, 2), (2, 3) and (3, 3).
    EXPECT_FLOAT_EQ(Section_Value_At(2.5f, 2.5f), float((4 + 40 + 9 + 40 + 4 + 90 + 9 + 90) / 4.0));
    // Beyond the last column and row, or before the first, the value at the map's corner.
    EXPECT_FLOAT_EQ(Section_Value_At(9.0f, 7.0f), float(16 + 90));
    EXPECT_FLOAT_EQ(Section_Value_At(-3.0f, 0.0f), float(1 + 10));
    EXPECT_FLOAT_EQ(Section_Value_At(4.0f, 3.0f), float(16 + 90));
    // A map of one column and an empty map.
    Fill_Map({1.0f}, Axis(1, 1, 3), [](double, double y) { return y; });
    EXPECT_FLOAT_EQ(Section_Value_At(1.0f, 1.5f), 1.5f);
    EXPECT_FLOAT_EQ(Section_Value_At(5.0f, 1.5f), 1.5f);
    Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
    EXPECT_FLOAT_EQ(Section_Value_At(1.0f, 1.0f), 0.0f);
}

TEST_F(PlotterDetectorSection, AConstantSectionIsDrawnWithItsAxisFromZero) {
    Fill_Map(Axis(1, 1, 10), Axis(1, 1, 10), [](double, double) { return 100.0; });
    Line(2.0f, 3.0f, 8.0f, 9.0f);
    auto& view = Detector_Part().Detector_View_State;
    view.Main_Plot_Kind = 0;
    view.Plot_Drawn = false;
    Redraw_Section_Or_Scan();
    EXPECT_TRUE(view.Plot_Drawn);
    for (const float v : view.Section_Values) EXPECT_FLOAT_EQ(v, 100.0f);
    const Plot_Viewport& slot = view.Viewports[Viewport_Cross_Section - 1];
    EXPECT_FLOAT_EQ(slot.Range_X.From, 2.0f);
    EXPECT_FLOAT_EQ(slot.Range_X.To, 8.0f);
    EXPECT_FLOAT_EQ(slot.Range_Y.From, 0.0f);
    EXPECT_FLOAT_EQ(slot.Range_Y.To, 110.0f);
    EXPECT_FLOAT_EQ(slot.Area_X.From, 0.15f);
    EXPECT_FLOAT_EQ(slot.Area_Y.To, 0.9f);
    // Drawn in the section window's picture, in the curve's colour; the pane is not touched.
    EXPECT_TRUE(Non_Blank(Detector_Part().Section_Bitmap));
    EXPECT_TRUE(Curve_Pixels(Detector_Part().Section_Bitmap) > 100);
    EXPECT_TRUE(view.Pane_Bitmap.pixels.empty());
}

TEST_F(PlotterDetectorSection, TheOmegaScanIsEachFramesTotalCountOnTheIntensityScale) {
    constexpr int frames = 31;
    Hold({Read_Synthetic("P07", frames, 2, 24)});
    auto& view = Detector_Part().Detector_View_State;
    view.Main_Plot_Kind = 1;
    view.Current_Numor = 1;
    // A projection leaves the view one frame: the scan still has each frame of the numor.
    view.Projection = true;
    view.Number_Of_Frames = 1;
    // The fixture's frame k has total counts 300 + k.
    for (const int scale : {0, 1, 2}) {
        SCOPED_TRACE(scale);
        view.Intensity_Scale = scale;
        Redraw_Section_Or_Scan();
        ASSERT_EQ(view.Scan_Series.size(), std::size_t(frames));
        for (int k = 1; k <= frames; ++k) {
            const double c = 300.0 + k;
            const double want = scale == 0 ? c : scale == 1 ? std::log(c) : std::sqrt(c);
            EXPECT_NEAR(view.Scan_Series[std::size_t(k - 1)], want, 1e-4 * want) << k;
        }
        const float lo = view.Scan_Series.front(), hi = view.Scan_Series.back();
        EXPECT_EQ(view.Data_Window, (std::array<float, 4>{1.0f, float(frames), float(0.9 * lo), float(1.1 * hi)}));
        const Plot_Viewport& slot = view.Viewports[Viewport_Omega_Scan - 1];
        EXPECT_FLOAT_EQ(slot.Range_X.To, float(frames));
        EXPECT_FLOAT_EQ(slot.Range_Y.From, float(0.9 * lo));
        EXPECT_TRUE(Non_Blank(view.Pane_Bitmap));
        EXPECT_TRUE(Curve_Pixels(view.Pane_Bitmap) > 100);
    }
}

TEST_F(PlotterDetectorSection, CountsOfZeroAndBelowOneOnTheLogarithmicScale) {
    Sxtal_Numor_Record numor;
    numor.Per_Frame_Values.Allocate(3, 3);
    numor.Per_Frame_Values(2, 0) = 0.0f;
    numor.Per_Frame_Values(2, 1) = 0.5f;
    numor.Per_Frame_Values(2, 2) = -4.0f;
    numor.Num_Frames = 4;  // one frame more than its values hold: it counts 0
    Hold({numor});
    auto& view = Detector_Part().Detector_View_State;
    view.Main_Plot_Kind = 1;
    view.Current_Numor = 1;
    view.Intensity_Scale = 1;
    Prepare_Section_And_Scan();
    EXPECT_EQ(view.Scan_Series, (std::vector<float>{0.0f, std::log(0.5f), 0.0f, 0.0f}));
    view.Intensity_Scale = 2;
    Prepare_Section_And_Scan();
    EXPECT_EQ(view.Scan_Series, (std::vector<float>{0.0f, std::sqrt(0.5f), 0.0f, 0.0f}));
    // A numor without frames, or no numor shown: an empty series, drawn without fault.
    Detector_Part().Detector_Data_Set.Numors[0].Num_Frames = 0;
    Redraw_Section_Or_Scan();
    EXPECT_TRUE(view.Scan_Series.empty());
    Detector_Part().Detector_Data_Set.Numors[0].Num_Frames = 4;
    view.Current_Numor = 5;
    Redraw_Section_Or_Scan();
    EXPECT_TRUE(view.Scan_Series.empty());
}

// Values below zero (the logarithm of a count below 1, a map of negative counts) lie inside the
// intensity axis of both curves: its ends are a tenth beyond the lowest and highest value, away
// from zero on each side.
TEST_F(PlotterDetectorSection, NegativeValuesLieInsideTheIntensityAxis) {
    auto& view = Detector_Part().Detector_View_State;
    struct Case {
        const char* name;
        std::vector<float> totals;  // the frames' total counts, on the logarithmic scale
        float from, to;
    };
    const float ln_half = std::log(0.5f), ln_quarter = std::log(0.25f), ln_five = std::log(5.0f);
    for (const Case& c : {Case{"one below 1", {0.5f, 1.0f, 5.0f}, 1.1f * ln_half, 1.1f * ln_five},
                          Case{"all below 1", {0.25f, 0.5f}, 1.1f * ln_quarter, 0.9f * ln_half},
                          Case{"all above 1", {2.0f, 5.0f}, 0.9f * std::log(2.0f), 1.1f * ln_five}}) {
        SCOPED_TRACE(c.name);
        Sxtal_Numor_Record numor;
        const int frames = int(c.totals.size());
        numor.Per_Frame_Values.Allocate(3, frames);
        for (int f = 0; f < frames; ++f) numor.Per_Frame_Values(2, f) = c.totals[std::size_t(f)];
        numor.Num_Frames = frames;
        Hold({numor});
        view.Main_Plot_Kind = 1;
        view.Current_Numor = 1;
        view.Intensity_Scale = 1;
        Redraw_Section_Or_Scan();
        EXPECT_NEAR(view.Data_Window[2], c.from, 1e-5);
        EXPECT_NEAR(view.Data_Window[3], c.to, 1e-5);
        for (const float v : view.Scan_Series) EXPECT_TRUE(v >= view.Data_Window[2] && v <= view.Data_Window[3]) << v;
    }
    // A section through counts from -20 to 10: the axis runs from -22 to 11.
    Fill_Map(Axis(1, 1, 31), Axis(1, 1, 3), [](double x, double) { return x - 21.0; });
    Line(1.0f, 2.0f, 31.0f, 2.0f);
    view.Main_Plot_Kind = 0;
    Redraw_Section_Or_Scan();
    const Plot_Viewport& slot = view.Viewports[Viewport_Cross_Section - 1];
    EXPECT_FLOAT_EQ(slot.Range_Y.From, -22.0f);
    EXPECT_FLOAT_EQ(slot.Range_Y.To, 11.0f);
}

// Every instrument's plots show the numor and the map held now: after a P07 numor of 31
// frames, a P13 numor of 3 frames gives a scan of 3 points, and the section follows the map
// whatever the instrument's name. No numor shown gives no scan.
TEST_F(PlotterDetectorSection, EveryInstrumentShowsTheNumorAndMapHeldNow) {
    auto& view = Detector_Part().Detector_View_State;
    Hold({Read_Synthetic("P07", 31, 2, 24)});
    view.Current_Numor = 1;
    view.Main_Plot_Kind = 1;
    Redraw_Section_Or_Scan();
    ASSERT_EQ(view.Scan_Series.size(), 31u);

    LTMD_Instrument_Data::Sxtal_Numor_Record p13;
    LTMD_Instrument_Data::Read_Sxtal_Numor(Save(numor_fixture::Make_P13(3, 2, 24), "p13"), "P13", p13);
    ASSERT_FALSE(LTMD_Instrument_Data::Instrument_Data_Error) << LTMD_Instrument_Data::Instrument_Data_Error_Message;
    Detector_Part().Detector_Data_Set.Instrument_Name = "P13";
    Hold({p13});
    view.Pane_Bitmap = Graphics::Image{};
    Redraw_Section_Or_Scan();
    // The fixture's frame k has total counts 300 + k.
    EXPECT_EQ(view.Scan_Series, (std::vector<float>{301.0f, 302.0f, 303.0f}));
    EXPECT_FLOAT_EQ(view.Data_Window[0], 1.0f);
    EXPECT_FLOAT_EQ(view.Data_Window[1], 3.0f);
    EXPECT_TRUE(Curve_Pixels(view.Pane_Bitmap) > 100);

    Fill_Map(Axis(1, 1, 5), Axis(1, 1, 5), [](double x, double) { return x; });
    Line(1, 1, 5, 5);
    for (const char* name : {"P13", "P03", "", "P08", "P07new", "D9x"}) {
        SCOPED_TRACE(name);
        Detector_Part().Detector_Data_Set.Instrument_Name = name;
        view.Main_Plot_Kind = 0;
        view.Section_Values.fill(-7.0f);
        Prepare_Section_And_Scan();
        EXPECT_FLOAT_EQ(view.Section_Values[0], 1.0f);
        EXPECT_FLOAT_EQ(view.Section_Values[Section_Point_Count - 1], 5.0f);
    }

    view.Current_Numor = 0;
    view.Main_Plot_Kind = 1;
    Prepare_Section_And_Scan();
    EXPECT_TRUE(view.Scan_Series.empty());
}

}  // namespace
