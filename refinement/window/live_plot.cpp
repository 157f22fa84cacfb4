/*
 * Turns one pattern of the refinement model into a picture held as plain data, and keeps the zoom
 * state between cycles. Model values are first copied into a snapshot; a box of axis limits is
 * derived from the snapshot, and curves, marks, excluded rectangles and texts are then laid out
 * relative to that box. The box outlives single updates, so a zoom persists while new cycles
 * replace the data. Pointer handling alters the same box through the inverse of the drawing map,
 * which is why the layout and the mapping must agree on the box's vertical units.
 */
#include "refinement/window/live_plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_intensities.hpp"
#include "refinement/output/plot_files.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/window/window_program_record.hpp"
#include "refinement/window/window_services.hpp"

namespace Refinement_Window {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// Reading past the end gives 0, which lets an empty Background stand for no background.
float at(const std::vector<float>& v, std::size_t i) { return i < v.size() ? v[i] : 0.0f; }

// The shortest of the three arrays sets the count, so indexing below it is valid in each of them.
// Background is left out because it is read through at().
std::size_t point_count(const Plot_Data& d) { return std::min({d.X.size(), d.Observed.size(), d.Calculated.size()}); }

// Both limits belong to the region. Low and high limits are paired by index, and an unpaired one
// is ignored.
bool inside_excluded(const Plot_Data& d, float x) {
    const std::size_t n = std::min(d.Excluded_Low.size(), d.Excluded_High.size());
    for (std::size_t r = 0; r < n; ++r)
        if (x >= d.Excluded_Low[r] && x <= d.Excluded_High[r]) return true;
    return false;
}

}  // namespace

Plot_Data Plot_Data_From_Model(Refinement_Model::Refinement_Job& job) {
    using namespace Refinement_Model;
    using namespace Refinement_Output;
    Plot_Data d;
    // The pattern number is 1-based and is clamped before it indexes the per-pattern arrays with p
    // - 1.
    const int p = std::clamp(job.Job.Plot_Pattern, 1, Max_Patterns);
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(p - 1)];
    d.Cry = job.Job.Cry;
    d.Integrated_View = job.Job.Cry > 0 || pat.Int;
    d.Ipr = pat.Ipr;
    d.Uni = pat.Uni;
    d.Range_Low = pat.Plot_Range_Low;
    d.Range_High = pat.Plot_Range_High;
    const int nex = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    for (int r = 0; r < nex; ++r) {
        d.Excluded_Low.push_back(pat.LowT[std::size_t(r)]);
        d.Excluded_High.push_back(pat.HighT[std::size_t(r)]);
    }
    const int n = Plot_Point_Count(job, p);
    // With Cry other than 0 a zero is still stored for each point, so Background keeps the length
    // of X.
    const bool background = job.Job.Cry == 0;
    for (int i = 1; i <= n; ++i) {
        d.X.push_back(Txv(job, p, i));
        d.Observed.push_back(Yobs(job, p, i));
        d.Calculated.push_back(Ycalc(job, p, i));
        d.Background.push_back(background ? Refinement_Broadening::Point_Background(job, i, p) : 0.0f);
    }
    d.Phases = std::clamp(job.Job.Nph, 0, Max_Phases);
    int total = 0;
    // A negative reflection count is taken as 0 so that it can't reduce the sum over the other
    // phases.
    for (int ph = 1; ph <= d.Phases; ++ph) total += std::max(pat.Phase[std::size_t(ph - 1)].Reflection_Count, 0);
    total = Plot_Reflection_Count(job, p, total);
    // The phase as the code packs it: phases 9 to 16 have negative codes.
    for (int k = 1; k <= total; ++k)
        d.Reflections.push_back({Refs(job, p, k, 2), Refinement_Output::Decode_Reflection_Code(Irefs(job, p, k)).Phase});
    d.Temperature = pat.Sample_Temperature;
    // A pattern of integrated intensities has the Chi2 of its intensities: the plain sum over
    // the contributing phases with intensity data (the cycle's global Chi2 weighs it by the
    // pattern's W_PAT); a profile its own.
    if (job.Job.Cry != 0 || pat.Int)
        d.Chi2 = Refinement_Cycle::Intensity_Chi2(job, p, 1.0f);
    else
        d.Chi2 = job.Pattern_Agreement[std::size_t(p - 1)].All.Chi2;
    d.File_Part = std::string(Trim_Right(pat.Data_File_Name)) + std::string(Trim_Right(pat.Data_File_Extension));
    return d;
}

// The starting limits are inverted (minimum 1e10, maximum -1e10), so the first point taken
// replaces both. The integrated view uses all points and a floor of 0; a profile uses only the
// points inside the plot range.
Plot_Box Compute_Plot_Box(const Plot_Data& d) {
    Plot_Box b;
    const std::size_t n = point_count(d);
    if (d.Integrated_View) {
        if (n > 0) {
            // The 0.02 on either side keeps the outermost markers off the frame.
            b.X_Min = *std::min_element(d.X.begin(), d.X.begin() + std::ptrdiff_t(n)) - 0.02f;
            b.X_Max = *std::max_element(d.X.begin(), d.X.begin() + std::ptrdiff_t(n)) + 0.02f;
        }
        b.Y_Min = 0.0f;
        b.Y_Max = -1.0e10f;
        for (std::size_t i = 0; i < n; ++i) b.Y_Max = std::max(b.Y_Max, d.Observed[i]);
    } else if (n > 0) {
        // The points between the plot-range limits (1-based table indices).
        const int i1 = LTMD_Numerics::Table_Interval_Index_N(d.X, int(n), d.Range_Low);
        const int i2 = LTMD_Numerics::Table_Interval_Index_N(d.X, int(n), d.Range_High);
        for (int i = std::max(i1, 1); i <= std::min(i2, int(n)); ++i) {
            const float x = d.X[std::size_t(i - 1)];
            b.X_Min = std::min(b.X_Min, x);
            b.X_Max = std::max(b.X_Max, x);
            // Negative observed values count as 0 here, so the lower limit of a profile never
            // falls below 0.
            b.Y_Min = std::min(b.Y_Min, std::max(d.Observed[std::size_t(i - 1)], 0.0f));
        }
        const std::size_t nex = std::min(d.Excluded_Low.size(), d.Excluded_High.size());
        for (std::size_t r = 0; r < nex; ++r) {
            const float low = d.Excluded_Low[r], high = d.Excluded_High[r];
            // A limit lying in an excluded region moves to that region's inner edge. With points
            // from 5 and a region from 4 to 10, the axis starts at 10.
            if (b.X_Min >= low && b.X_Min < high) b.X_Min = high;
            if (b.X_Max >= low && b.X_Max <= high) b.X_Max = low;
        }
        if (b.X_Max > d.Range_High) b.X_Max = d.Range_High;
        if (b.X_Min < d.Range_Low) b.X_Min = d.Range_Low;
        // A second pass finds the maximum without the excluded points, so that a strong peak in an
        // excluded region doesn't flatten the rest of the pattern.
        for (int i = std::max(i1, 1); i <= std::min(i2, int(n)); ++i) {
            const float x = d.X[std::size_t(i - 1)];
            if (!inside_excluded(d, x)) b.Y_Max = std::max(b.Y_Max, d.Observed[std::size_t(i - 1)]);
        }
    }
    // Taken last, because it depends on the final Y limits.
    b.Margin = 0.08f * (b.Y_Max - b.Y_Min);
    return b;
}

// Cry equal to 3 takes precedence over a temperature, and a temperature of practically 0 is left
// out of the caption.
std::string Plot_Caption(const Plot_Data& d, int cycle) {
    std::string caption;
    if (d.Cry == 3)
        caption = runtime::Format("(A,I10,A)", "Function evaluations: ", cycle, "           ") + d.File_Part;
    else if (d.Temperature > 1.0e-6f)
        caption = runtime::Format("(A,F8.2,A,I3,A,F10.3,A)", "Temperature: ", d.Temperature, "    Cycle:", cycle,
                                  "     Chi2:", d.Chi2, "     ") +
                  d.File_Part;
    else
        // The file name stands apart from the value, as after the function evaluations.
        caption = runtime::Format("(A,I3,A,F10.3,A)", "Cycle:", cycle, "     Chi2:", d.Chi2, "     ") + d.File_Part;
    // The file name comes last, so an overlong caption loses the end of the name and keeps the
    // values.
    if (caption.size() > 120) caption.resize(120);
    return caption;
}

// The space below Y_Min holds the marks and the difference curve, measured in margins. For Y from
// 0 to 1000 the margin is 80, the difference curve has its zero at -160, and the axis runs from
// -240 to 1080.
Plot_Picture Build_Plot_Picture(const Plot_Data& d, const Plot_Box& b, bool redraw) {
    Plot_Picture pic;
    pic.Box = b;
    pic.X_Axis_At = b.Units_Bottom();
    const std::size_t n = point_count(d);
    const float base = b.Y_Min - 2.0f * b.Margin;

    Plot_Curve observed{{d.X.begin(), d.X.begin() + std::ptrdiff_t(n)},
                        {d.Observed.begin(), d.Observed.begin() + std::ptrdiff_t(n)},
                        Colour_Red,
                        true};
    pic.Curves.push_back(std::move(observed));

    Plot_Curve calculated;
    calculated.X.assign(d.X.begin(), d.X.begin() + std::ptrdiff_t(n));
    Plot_Curve difference;
    difference.X = calculated.X;
    difference.Colour = Colour_Blue;
    calculated.Y.resize(n);
    difference.Y.resize(n);

    // A negative Ipr makes an integrated view be drawn as a profile, with lines, reflection marks
    // and the titles chosen by Uni.
    const bool integrated = d.Integrated_View && d.Ipr >= 0;
    if (integrated) {
        calculated.Markers = difference.Markers = true;
        for (std::size_t i = 0; i < n; ++i) {
            calculated.Y[i] = d.Calculated[i];
            difference.Y[i] = d.Observed[i] - d.Calculated[i] + base;
        }
        pic.Curves.push_back(std::move(calculated));
        pic.Curves.push_back(std::move(difference));
        pic.Lines.push_back({b.X_Min, base, b.X_Max, base, Colour_Blue});
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const float yc = redraw ? d.Calculated[i] : d.Calculated[i] + (d.Cry != 0 ? 0.0f : at(d.Background, i));
            calculated.Y[i] = yc;
            difference.Y[i] = d.Observed[i] - yc + base;
        }
        pic.Curves.push_back(std::move(calculated));
        pic.Curves.push_back(std::move(difference));
        // Reflection marks: one staggered row per phase below the pattern.
        const float v = b.Margin / float(std::max(d.Phases + 1, 4));
        for (const Plot_Data::Reflection& r : d.Reflections) {
            if (!(r.Position > b.X_Min && r.Position < b.X_Max)) continue;
            const float k = float(r.Phase);
            pic.Lines.push_back({r.Position, b.Y_Min - k * v, r.Position, b.Y_Min - (k + 2.0f) * v, Colour_Green});
        }
        const std::size_t nex = std::min(d.Excluded_Low.size(), d.Excluded_High.size());
        for (std::size_t r = 0; r < nex; ++r) {
            const float lo = std::max(b.X_Min, d.Excluded_Low[r]);
            const float hi = std::min(b.X_Max, d.Excluded_High[r]);
            // After clipping, a region outside the box has its limits beyond the box's edge: a
            // region from 30 to 35 in a box from 10 to 20 gives lo = 30 and is skipped.
            if (b.X_Min >= hi || b.X_Max <= lo) continue;
            pic.Excluded.push_back({lo, b.Units_Bottom(), hi, b.Units_Top()});
        }
    }

    if (integrated) {
        pic.X_Title = "sin(Theta)/Lambda";
        pic.Y_Title = "Intensity (arb. units)";
    } else if (d.Uni == 0) {
        pic.X_Title = "2Theta";
        pic.Y_Title = "Intensity (arb. units)";
    } else if (d.Uni == 1) {
        pic.X_Title = "TOF (usec)";
        pic.Y_Title = "Intensity (arb. units)";
    } else if (d.Uni == 2) {
        pic.X_Title = "Energy (KeV)";
        // The single blank counts as no title when the axes are drawn.
        pic.Y_Title = " ";
    } else {
        pic.Axis_Titles = false;
    }
    return pic;
}

void Live_Plot::Update(const Plot_Data& data, int cycle) {
    data_ = data;
    // Otherwise the box stays as it is, so new data don't undo the user's zoom.
    if (!ready_ || reset_) {
        box_ = Compute_Plot_Box(data_);
        ready_ = true;
        reset_ = false;
    }
    // A cycle below 1 leaves the last number in place for the caption.
    if (cycle >= 1) cycle_ = cycle;
}

Plot_Picture Live_Plot::Picture(bool redraw) const {
    Plot_Picture pic = Build_Plot_Picture(data_, box_, redraw);
    pic.Caption = Plot_Caption(data_, cycle_);
    return pic;
}

// Linear map from the drawing area to the box: with X from 10 to 110, gx = 0.5 gives 60. Points
// outside the area extrapolate beyond the box.
float Live_Plot::Plot_X(float gx) const {
    return box_.X_Min + (gx - Plot_Area_Low) / (Plot_Area_High - Plot_Area_Low) * (box_.X_Max - box_.X_Min);
}

// Uses the full drawn height, including the strips for marks and difference, not just Y_Min to
// Y_Max.
float Live_Plot::Plot_Y(float gy) const {
    return box_.Units_Bottom() +
           (gy - Plot_Area_Low) / (Plot_Area_High - Plot_Area_Low) * (box_.Units_Top() - box_.Units_Bottom());
}

// Both corners start at the press point, so the rubber band has no size until the pointer moves.
void Live_Plot::Left_Press(float gx, float gy) {
    dragging_ = true;
    press_x_ = now_x_ = gx;
    press_y_ = now_y_ = gy;
}

void Live_Plot::Pointer_Move(float gx, float gy) {
    if (!dragging_) return;
    now_x_ = gx;
    now_y_ = gy;
}

bool Live_Plot::Left_Release(float gx, float gy) {
    if (!dragging_) return false;
    dragging_ = false;
    // Movement along one axis alone is enough to count as a drag.
    if (std::fabs(gx - press_x_) <= 0.001f && std::fabs(gy - press_y_) <= 0.001f) return false;
    // All four values are converted before the box changes, since the conversions read the box.
    const float x0 = Plot_X(press_x_), x1 = Plot_X(gx);
    const float y0 = Plot_Y(press_y_), y1 = Plot_Y(gy);
    box_.X_Min = std::min(x0, x1);
    box_.X_Max = std::max(x0, x1);
    box_.Y_Min = std::min(y0, y1);
    box_.Y_Max = std::max(y0, y1);
    // The new margin adds strips around the dragged heights: a drag from 200 to 700 gives a margin
    // of 40 and a view from 80 to 740.
    box_.Margin = 0.08f * (box_.Y_Max - box_.Y_Min);
    return true;
}

// Also cancels a drag in progress, so the left release that follows does nothing. The full view
// comes from the data last stored.
bool Live_Plot::Right_Press() {
    dragging_ = false;
    box_ = Compute_Plot_Box(data_);
    return true;
}

std::optional<Plot_Rectangle> Live_Plot::Rubber_Band() const {
    if (!dragging_) return std::nullopt;
    return Plot_Rectangle{press_x_, press_y_, now_x_, now_y_};
}

// The data are stored even for a cycle below 1, but drawing needs a cycle of 1 or more and a
// drawing service that is set.
void Update_Live_Plot(Refinement_Model::Refinement_Job& job, int cycle) {
    Program.Window_Plot.Update(Plot_Data_From_Model(job), cycle);
    if (cycle >= 1 && Program.Services.Draw_Plot) Program.Services.Draw_Plot(Program.Window_Plot.Picture(false));
}

}  // namespace Refinement_Window
