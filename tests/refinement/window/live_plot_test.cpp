// The live plot's model: the zoom box of a pattern, the picture's curves, marks, excluded
// regions and titles, the caption, and the zoom by rubber band.
#include "refinement/window/live_plot.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/refinement/output/plot_pattern_fixture.hpp"

namespace {

using namespace Refinement_Window;

// Ten points from 10 to 19 with observed 100 + 10 i, calculated 90 + 10 i, background 5.
Plot_Data Small_Pattern() {
    Plot_Data d;
    for (int i = 0; i < 10; ++i) {
        d.X.push_back(10.0f + float(i));
        d.Observed.push_back(100.0f + 10.0f * float(i));
        d.Calculated.push_back(90.0f + 10.0f * float(i));
        d.Background.push_back(5.0f);
    }
    d.Range_Low = 10.0f;
    d.Range_High = 19.0f;
    d.Phases = 1;
    d.Chi2 = 2.5f;
    d.File_Part = "small.dat";
    return d;
}

TEST(Live_Plot_Box, FullViewOfThePattern) {
    struct Case {
        const char* what;
        std::vector<float> low, high;
        float range_low, range_high;
        float x_min, x_max, y_min, y_max;
    };
    const Case cases[] = {
        {"plain", {}, {}, 10.0f, 19.0f, 10.0f, 19.0f, 100.0f, 190.0f},
        // the region at the low end moves the start to its upper limit; its points do not
        // raise y maximum but still lower y minimum
        {"excluded low end", {0.0f}, {12.5f}, 10.0f, 19.0f, 12.5f, 19.0f, 100.0f, 190.0f},
        // the region at the high end: x maximum drops to its lower limit, and the points
        // inside it no longer count for y maximum
        {"excluded high end", {16.5f}, {30.0f}, 10.0f, 19.0f, 10.0f, 16.5f, 100.0f, 160.0f},
        // the plot range between points: the points from the interval index of each limit
        // (the point below it) are taken, and a limit beyond the range is pulled in to it
        {"plot range", {}, {}, 12.5f, 15.5f, 12.5f, 15.0f, 120.0f, 150.0f},
    };
    for (const Case& c : cases) {
        Plot_Data d = Small_Pattern();
        d.Excluded_Low = c.low;
        d.Excluded_High = c.high;
        d.Range_Low = c.range_low;
        d.Range_High = c.range_high;
        const Plot_Box b = Compute_Plot_Box(d);
        EXPECT_FLOAT_EQ(b.X_Min, c.x_min) << c.what;
        EXPECT_FLOAT_EQ(b.X_Max, c.x_max) << c.what;
        EXPECT_FLOAT_EQ(b.Y_Min, c.y_min) << c.what;
        EXPECT_FLOAT_EQ(b.Y_Max, c.y_max) << c.what;
        EXPECT_FLOAT_EQ(b.Margin, 0.08f * (c.y_max - c.y_min)) << c.what;
        EXPECT_FLOAT_EQ(b.Units_Bottom(), c.y_min - 3.0f * b.Margin) << c.what;
    }
}

TEST(Live_Plot_Box, NegativeCountsDoNotLowerTheBottomAndNoPointsKeepTheStart) {
    Plot_Data d = Small_Pattern();
    d.Observed[3] = -50.0f;
    EXPECT_FLOAT_EQ(Compute_Plot_Box(d).Y_Min, 0.0f);

    const Plot_Box empty = Compute_Plot_Box(Plot_Data{});
    EXPECT_FLOAT_EQ(empty.X_Min, 1.0e10f);
    EXPECT_FLOAT_EQ(empty.X_Max, -1.0e10f);
    EXPECT_FLOAT_EQ(empty.Y_Max, -1.0e10f);
    EXPECT_TRUE(Build_Plot_Picture(Plot_Data{}, empty, false).Curves[0].X.empty());

    // the integrated view pads the abscissa by 0.02 and starts at 0
    d.Integrated_View = true;
    const Plot_Box b = Compute_Plot_Box(d);
    EXPECT_FLOAT_EQ(b.X_Min, 9.98f);
    EXPECT_FLOAT_EQ(b.X_Max, 19.02f);
    EXPECT_FLOAT_EQ(b.Y_Min, 0.0f);
    EXPECT_FLOAT_EQ(b.Y_Max, 190.0f);
}

TEST(Live_Plot_Picture, CurvesDuringTheCyclesAndOnARedraw) {
    const Plot_Data d = Small_Pattern();
    const Plot_Box b = Compute_Plot_Box(d);
    const float base = b.Y_Min - 2.0f * b.Margin;
    for (bool redraw : {false, true}) {
        const Plot_Picture p = Build_Plot_Picture(d, b, redraw);
        ASSERT_EQ(p.Curves.size(), 3u);
        const Plot_Curve& obs = p.Curves[0];
        const Plot_Curve& calc = p.Curves[1];
        const Plot_Curve& diff = p.Curves[2];
        EXPECT_TRUE(obs.Markers);
        EXPECT_EQ(obs.Colour, Colour_Red);
        EXPECT_FALSE(calc.Markers);
        EXPECT_EQ(calc.Colour, Colour_Black);
        EXPECT_EQ(diff.Colour, Colour_Blue);
        ASSERT_EQ(calc.Y.size(), 10u);
        const float background = redraw ? 0.0f : 5.0f;
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_FLOAT_EQ(obs.Y[i], d.Observed[i]);
            EXPECT_FLOAT_EQ(calc.Y[i], d.Calculated[i] + background);
            EXPECT_FLOAT_EQ(diff.Y[i], d.Observed[i] - d.Calculated[i] - background + base);
        }
        EXPECT_EQ(p.X_Title, "2Theta");
        EXPECT_EQ(p.Y_Title, "Intensity (arb. units)");
    }
}

TEST(Live_Plot_Picture, ReflectionMarksSitInStaggeredRowsPerPhase) {
    Plot_Data d = Small_Pattern();
    d.Phases = 3;
    d.Reflections = {{11.0f, 1}, {12.0f, 2}, {13.0f, 3}, {10.0f, 1} /* on the edge: left out */,
                     {25.0f, 2} /* outside */};
    const Plot_Box b = Compute_Plot_Box(d);
    const Plot_Picture p = Build_Plot_Picture(d, b, false);
    ASSERT_EQ(p.Lines.size(), 3u);
    const float v = b.Margin / 4.0f;  // max(3 + 1, 4)
    for (std::size_t k = 0; k < 3; ++k) {
        const Plot_Segment& s = p.Lines[k];
        const float phase = float(k + 1);
        EXPECT_EQ(s.Colour, Colour_Green);
        EXPECT_FLOAT_EQ(s.X0, 11.0f + float(k));
        EXPECT_FLOAT_EQ(s.X1, s.X0);
        EXPECT_FLOAT_EQ(s.Y0, b.Y_Min - phase * v);
        EXPECT_FLOAT_EQ(s.Y1, b.Y_Min - (phase + 2.0f) * v);
    }
}

// The marks of the model's reflections sit in the rows of their phases, phases 9 to 16 (whose
// packed codes are negative) included.
TEST(Live_Plot_Picture, MarksOfPhasesNineAndAboveFromTheModel) {
    plot_fixture::Set_Up_Pattern();
    Refinement_Model::Job.Nph = 9;
    Refinement_Model::Job.Plot_Pattern = 1;
    auto& pat = Refinement_Model::Per_Pattern_Block[0];
    pat.Plot_Range_Low = 10.0f;
    pat.Plot_Range_High = 14.5f;
    pat.Phase[1].Reflection_Count = 0;
    pat.Phase[8].Reflection_Count = 1;  // the third reflection belongs to phase 9
    Refinement_Model::Reflection_Arrays.IREFS(2, 0) = -plot_fixture::Packed(1, 0, 2, 0, -1);
    const Plot_Data d = Plot_Data_From_Model(Refinement_Model::Process_Job);
    Refinement_Model::Deallocate_Refinement_Arrays(Refinement_Model::Process_Job);
    ASSERT_EQ(d.Reflections.size(), 3u);
    EXPECT_EQ(d.Reflections[0].Phase, 1);
    EXPECT_EQ(d.Reflections[1].Phase, 1);
    EXPECT_EQ(d.Reflections[2].Phase, 9);
    const Plot_Box b = Compute_Plot_Box(d);
    const Plot_Picture p = Build_Plot_Picture(d, b, false);
    const float v = b.Margin / 10.0f;  // max(9 + 1, 4)
    bool found = false;
    for (const Plot_Segment& s : p.Lines) {
        EXPECT_LT(s.Y0, b.Y_Min);  // every mark below the pattern
        if (s.X0 > 13.0f && s.X0 < 13.2f) {
            found = true;
            EXPECT_FLOAT_EQ(s.Y0, b.Y_Min - 9.0f * v);
        }
    }
    EXPECT_TRUE(found);
}

TEST(Live_Plot_Picture, ExcludedRegionsAreCoveredWhereTheyReachIntoTheView) {
    Plot_Data d = Small_Pattern();
    d.Excluded_Low = {0.0f, 14.0f, 30.0f};
    d.Excluded_High = {11.0f, 15.0f, 40.0f};
    const Plot_Box b = Compute_Plot_Box(d);  // starts at 11
    const Plot_Picture p = Build_Plot_Picture(d, b, false);
    ASSERT_EQ(p.Excluded.size(), 1u);  // the first ends where the view starts, the last is beyond it
    EXPECT_FLOAT_EQ(p.Excluded[0].X0, 14.0f);
    EXPECT_FLOAT_EQ(p.Excluded[0].X1, 15.0f);
    EXPECT_FLOAT_EQ(p.Excluded[0].Y0, b.Units_Bottom());
    EXPECT_FLOAT_EQ(p.Excluded[0].Y1, b.Units_Top());
}

TEST(Live_Plot_Picture, IntegratedViewAndAxisTitles) {
    Plot_Data d = Small_Pattern();
    d.Integrated_View = true;
    d.Reflections = {{12.0f, 1}};
    d.Excluded_Low = {14.0f};
    d.Excluded_High = {15.0f};
    const Plot_Box b = Compute_Plot_Box(d);
    const Plot_Picture p = Build_Plot_Picture(d, b, false);
    ASSERT_EQ(p.Curves.size(), 3u);
    for (const Plot_Curve& c : p.Curves) EXPECT_TRUE(c.Markers);
    EXPECT_FLOAT_EQ(p.Curves[1].Y[0], d.Calculated[0]);  // no background here
    ASSERT_EQ(p.Lines.size(), 1u);                      // the base line only: no marks
    EXPECT_EQ(p.Lines[0].Colour, Colour_Blue);
    EXPECT_FLOAT_EQ(p.Lines[0].Y0, b.Y_Min - 2.0f * b.Margin);
    EXPECT_TRUE(p.Excluded.empty());
    EXPECT_EQ(p.X_Title, "sin(Theta)/Lambda");

    struct Titles {
        int uni;
        bool titles;
        const char* x;
        const char* y;
    };
    for (const Titles& t : {Titles{1, true, "TOF (usec)", "Intensity (arb. units)"},
                            Titles{2, true, "Energy (KeV)", " "}, Titles{10, false, "", ""}}) {
        Plot_Data u = Small_Pattern();
        u.Uni = t.uni;
        const Plot_Picture q = Build_Plot_Picture(u, Compute_Plot_Box(u), false);
        EXPECT_EQ(q.Axis_Titles, t.titles) << t.uni;
        EXPECT_EQ(q.X_Title, t.x) << t.uni;
        EXPECT_EQ(q.Y_Title, t.y) << t.uni;
    }
}

TEST(Live_Plot_Picture, CaptionOfEachCase) {
    Plot_Data d = Small_Pattern();
    d.Chi2 = 12.3456f;
    // The value and the file name stand apart ("Chi2:     0.996mix.xye" read as one number).
    EXPECT_EQ(Plot_Caption(d, 7), "Cycle:  7     Chi2:    12.346     small.dat");
    d.Temperature = 295.5f;
    EXPECT_EQ(Plot_Caption(d, 7), "Temperature:   295.50    Cycle:  7     Chi2:    12.346     small.dat");
    d.Cry = 3;
    EXPECT_EQ(Plot_Caption(d, 1234), "Function evaluations:       1234           small.dat");
    d.File_Part = std::string(200, 'f');
    EXPECT_EQ(Plot_Caption(d, 1).size(), 120u);
}

TEST(Live_Plot_Zoom, RubberBandZoomFullViewAndTheBoxKeptWhileTheJobRefines) {
    Live_Plot plot;
    const Plot_Data d = Small_Pattern();
    plot.Update(d, 0);  // cycle 0 sets the plot up
    ASSERT_TRUE(plot.Ready());
    const Plot_Box full = plot.Box();

    // a click is no zoom
    plot.Left_Press(0.5f, 0.5f);
    EXPECT_FALSE(plot.Left_Release(0.5005f, 0.5f));
    EXPECT_FALSE(plot.Dragging());
    EXPECT_FLOAT_EQ(plot.Box().X_Min, full.X_Min);

    // a drag from the lower left to the upper right quarter of the drawing area
    plot.Left_Press(0.15f + 0.7f * 0.25f, 0.15f + 0.7f * 0.5f);
    plot.Pointer_Move(0.6f, 0.6f);
    ASSERT_TRUE(plot.Rubber_Band());
    EXPECT_FLOAT_EQ(plot.Rubber_Band()->X1, 0.6f);
    const float x0 = full.X_Min + 0.25f * (full.X_Max - full.X_Min);
    const float x1 = full.X_Min + 0.75f * (full.X_Max - full.X_Min);
    const float y0 = full.Units_Bottom() + 0.5f * (full.Units_Top() - full.Units_Bottom());
    const float y1 = full.Units_Top();
    // released to the left of the press: the corners are ordered
    ASSERT_TRUE(plot.Left_Release(0.15f + 0.7f * 0.75f, 0.85f));
    EXPECT_FALSE(plot.Rubber_Band());
    EXPECT_NEAR(plot.Box().X_Min, x0, 1e-4);
    EXPECT_NEAR(plot.Box().X_Max, x1, 1e-4);
    EXPECT_NEAR(plot.Box().Y_Min, y0, 1e-3);
    EXPECT_NEAR(plot.Box().Y_Max, y1, 1e-3);
    EXPECT_NEAR(plot.Box().Margin, 0.08f * (y1 - y0), 1e-3);
    const Plot_Box zoomed = plot.Box();

    // the next cycles keep the zoom; the picture shows the cycle in its caption
    plot.Update(d, 3);
    EXPECT_FLOAT_EQ(plot.Box().X_Min, zoomed.X_Min);
    EXPECT_NE(plot.Picture(false).Caption.find("Cycle:  3"), std::string::npos);

    // the right button gives the full view again
    EXPECT_TRUE(plot.Right_Press());
    EXPECT_FLOAT_EQ(plot.Box().X_Min, full.X_Min);
    EXPECT_FLOAT_EQ(plot.Box().Y_Max, full.Y_Max);

    // a zoom stays until the job ends; the next job's first update computes the box anew
    plot.Left_Press(0.3f, 0.3f);
    ASSERT_TRUE(plot.Left_Release(0.6f, 0.6f));
    plot.Reset();
    plot.Update(d, 1);
    EXPECT_FLOAT_EQ(plot.Box().X_Min, full.X_Min);
    EXPECT_FLOAT_EQ(plot.Box().X_Max, full.X_Max);
}

TEST(Live_Plot_Zoom, PointerMessagesWithoutAPressDoNothing) {
    Live_Plot plot;
    plot.Update(Small_Pattern(), 1);
    const Plot_Box before = plot.Box();
    plot.Pointer_Move(0.2f, 0.2f);
    EXPECT_FALSE(plot.Rubber_Band());
    EXPECT_FALSE(plot.Left_Release(0.8f, 0.8f));
    EXPECT_FLOAT_EQ(plot.Box().X_Max, before.X_Max);
}

}  // namespace
