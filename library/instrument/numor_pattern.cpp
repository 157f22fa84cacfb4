// Powder numors to a diffraction pattern by the route of their instrument, and a single-crystal
// frame to a detector image.
#include "library/instrument/numor_pattern.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "library/instrument/instrument_current.hpp"
#include "library/maths/numerics_splines.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Instrument_Data {

using LTMD_Diffraction_Patterns::Diffraction_Pattern;

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

std::string Numor_Name(const Powder_Numor_Record& r) { return "numor " + std::to_string(r.Numor); }

// Checks n against the list and the active flags and gives the active entries (0-based, list
// order). False, with the error set, when there is none or the arrays are too short.
bool Active_Entries(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                    std::vector<int>& entries) {
    entries.clear();
    // Both size checks come first because later code casts n to an unsigned size and indexes both
    // arrays with it. A list or flag array longer than n is accepted, and its surplus entries are
    // ignored.
    if (n < 1) {
        Set_Instrument_Data_Error(" Number of Numors in the List was zero!");
        return false;
    }
    if (std::size_t(n) > numors.size() || std::size_t(n) > active.size()) {
        Set_Instrument_Data_Error(" Number of Numors " + std::to_string(n) + " exceeds the list of " +
                                  std::to_string(std::min(numors.size(), active.size())) + " entries");
        return false;
    }
    // For n = 4 and flags 1, 0, 1, 1 the entries become 0, 2, 3. A true result guarantees at least
    // one entry, so the callers may take front() as the reference numor and back() as the last one
    // without testing.
    for (int i = 0; i < n; ++i)
        if (active[std::size_t(i)]) entries.push_back(i);
    if (entries.empty()) {
        Set_Instrument_Data_Error(" Number of active Numors in the List was zero!");
        return false;
    }
    return true;
}

// The trim follows the cut, so a cut that lands among blanks leaves none at the end. The result
// can therefore be shorter than length.
std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return std::string(Trim_Right(text));
}

// Each part loses its trailing blanks before it is joined, so padded fields do not use up the
// title length. The header stands last and is the first to be lost when the text is too long.
std::string Pattern_Title(const Powder_Numor_Record& r) {
    std::string t(Trim_Right(r.Title));
    t += ", Instr: ";
    t += Trim_Right(r.Instrument);
    t += ", Header:";
    t += Trim_Right(r.Header);
    return Cut(t, LTMD_Diffraction_Patterns::Title_Length);
}

// Y_Min and Y_Max over the first Point_Count values, the search starting from the first one.
void Intensity_Range(Diffraction_Pattern& pattern) {
    // An empty range has no smallest element to dereference, so a pattern without points keeps the
    // limits it has.
    if (pattern.Point_Count < 1) return;
    const auto first = pattern.Y.begin(), last = pattern.Y.begin() + pattern.Point_Count;
    pattern.Y_Min = *std::min_element(first, last);
    pattern.Y_Max = *std::max_element(first, last);
}

// One detector (multidetector route) or one bank (nine-bank route) of one numor: its angles in
// ascending order, its normalised counts, the spline second derivatives, the variance weight
// of each interval, and the cell number (1-based) each table point stands for.
struct Detector_Table {
    // x, y, weight and cell run in parallel and must be filled, reversed and cleared together. y2
    // is not touched by Clear: it is handed to the spline routine again for each table of two or
    // more points, after the order of x is settled.
    std::vector<float> x, y, y2, weight;
    std::vector<int> cell;
    void Clear() {
        x.clear();
        y.clear();
        weight.clear();
        cell.clear();
    }
    int Size() const { return int(x.size()); }
    // Ascending order for the interpolation; false when two angles coincide.
    bool Make_Ascending() {
        // Only the two ends decide on the reversal; this is not a sort. Angles 12, 11, 10 become
        // 10, 11, 12, while 10, 12, 11 stay as they are and fail the test below at the last pair.
        // A single point passes.
        if (x.size() > 1 && x.front() > x.back()) {
            std::reverse(x.begin(), x.end());
            std::reverse(y.begin(), y.end());
            std::reverse(weight.begin(), weight.end());
            std::reverse(cell.begin(), cell.end());
        }
        for (std::size_t i = 1; i < x.size(); ++i)
            if (!(x[i] > x[i - 1])) return false;
        return true;
    }
};

// The grid of the merging routes, allocated in the pattern: x(m) = x_min + (m - 1) step, each
// point computed in double from the first one. The number of points is the integer nearest to
// (x_max - x_min) / step, plus 1, less any point that would lie past x_max, where no detector
// gives it a value (4.25 degrees in steps of 0.5 ended in a point at 4.5 with nothing in it); a
// last point that passes x_max by rounding alone (a thousandth of the step) is x_max itself.
bool Allocate_Grid(Diffraction_Pattern& pattern, float x_min, float x_max, double step) {
    // With angles 0 to 4.25 and step 0.5 the quotient 8.5 rounds to 9, which gives 10 points. The
    // last would lie at 4.5, past 4.25 plus the slack of 0.0005, so 9 points remain and the grid
    // ends at 4.0. The step must not be zero here.
    const double low = x_min, high = x_max;
    const double slack = 1.0e-3 * step;
    int points = int(std::lround((high - low) / step)) + 1;
    while (points > 1 && low + double(points - 1) * step > high + slack) --points;
    pattern.X_Min = x_min;
    // X_Max keeps the largest detector angle even when the last grid point falls short of it.
    pattern.X_Max = x_max;
    pattern.Step = float(step);
    LTMD_Diffraction_Patterns::Allocate_Pattern_Arrays(pattern, points);
    // No instrument error is set here; a caller that gets false simply returns. The flag alone
    // does not count as failure if the array has the size asked for.
    if (LTMD_Diffraction_Patterns::Pattern_Error_Flag && int(pattern.X.size()) != points) return false;
    // Multiplying from the first point keeps rounding errors from adding up along the grid. The
    // limit makes a last point that overshoots equal to x_max exactly, so Add_Table_To_Grid, which
    // stops at points above a table's last angle, still includes it.
    for (int m = 0; m < points; ++m) pattern.X[std::size_t(m)] = float(std::min(low + double(m) * step, high));
    return true;
}

// The step between two angles held in single precision, in double and rounded to the decimal
// resolution those angles can carry (the power of ten at or above two units in their last
// place): 10.1 - 10.0 is 0.10000038 in single precision, a step that over 1442 points moved the
// grid 0.0005 degrees past the last angle; rounded it is 0.1.
double Step_Between(float a, float b) {
    const double step = std::fabs(double(a) - double(b));
    const float larger = std::max(std::fabs(a), std::fabs(b));
    // The larger angle has the coarser spacing in single precision, so it sets the resolution.
    // Near 10.1 neighbouring values lie about 9.5e-7 apart; twice that is 1.9e-6, and the power of
    // ten above it is 1e-5. The step 0.10000038 is then 10000.038 units, rounded to 10000, which
    // gives 0.1.
    const double last_place = double(std::nextafter(larger, std::numeric_limits<float>::infinity())) - double(larger);
    const double resolution = std::pow(10.0, std::ceil(std::log10(2.0 * last_place)));
    const double rounded = std::round(step / resolution) * resolution;
    // A difference below half the resolution rounds to zero, and the raw difference is returned in
    // its place. A result of zero therefore means that the two angles are equal, which is what the
    // multidetector merge tests for.
    return rounded > 0.0 ? rounded : step;
}

// Spline value at t in the interval (x[k], x[k+1]), the cubic-spline formula of Press et al.,
// Numerical Recipes, 2nd ed., eq. 3.3.3; Evaluate_Cubic_Spline gives the same value after its
// own bisection for the interval.
float Spline_In_Interval(const Detector_Table& s, std::size_t k, float t) {
    // The knots must be strictly ascending, or h would be zero. a and b are the shares of the two
    // knots and add up to 1: at t = x[k] they are 1 and 0, the cubic terms vanish and the value is
    // exactly y[k].
    const float h = s.x[k + 1] - s.x[k];
    const float a = (s.x[k + 1] - t) / h;
    const float b = (t - s.x[k]) / h;
    return a * s.y[k] + b * s.y[k + 1] + ((a * a * a - a) * s.y2[k] + (b * b * b - b) * s.y2[k + 1]) * (h * h) / 6.0f;
}

// Adds the contributions of one detector table to the grid points its angles cover. The table
// is taken whole (its spline built here) and dropped afterwards, so the working data of a merge
// is one table at a time; the contributions of every grid point still come in the order of the
// numors and their detectors. The grid points rise, so both intervals are found by walking:
// the spline interval (the last knot at or below the point, at most the next to last) and the
// cell interval as Table_Interval_Index_N numbers it (the first cell, the interval whose upper
// knot the point does not pass, the last cell at or beyond the last knot), whose cell decides
// whether the contribution counts and gives its weight.
template <class Active_Cell>
void Add_Table_To_Grid(Detector_Table& t, Diffraction_Pattern& pattern, Active_Cell active_cell) {
    const int n = t.Size();
    // A bank whose cells are all unusable arrives here as an empty table, which has no front or
    // back to read.
    if (n == 0) return;
    const float lo = t.x.front(), hi = t.x.back();
    if (n > 1) LTMD_Numerics::Spline_Second_Derivatives_Fixed_Ends(t.x, t.y, n, t.y2);
    const std::size_t last = std::size_t(n - 1);
    // Neither cursor ever moves back, so the whole walk costs about one pass over the grid points
    // covered and one over the knots. This holds only while both the grid and the table ascend.
    std::size_t knot = 0, cell = 0;
    const auto end = pattern.X.begin() + pattern.Point_Count;
    // The walk starts at the first grid point not below the table's first angle and stops after
    // its last, so the spline is never extrapolated.
    for (auto it = std::lower_bound(pattern.X.begin(), end, lo); it != end && !(*it > hi); ++it) {
        const float xm = *it;
        std::size_t k;
        if (n == 1 || !(xm < t.x[last])) {
            k = last;
        } else {
            while (t.x[cell + 1] < xm) ++cell;
            // The two intervals differ when a point sits on a knot. With angles 10, 11, 12 a point
            // at 11 keeps cell 0 for its weight, while the spline below moves on to knot 1. A
            // point at 12 takes cell 2, but the spline stays in the interval that begins at knot
            // 1.
            k = cell;
        }
        // The test receives the 1-based cell number, not the index in the table. Skipping before
        // the knot walk does no harm, since the next point that counts catches up.
        if (!active_cell(t.cell[k])) continue;
        // A table with one point has no interval to interpolate in, so its single value is used as
        // it stands.
        float s = t.y.front();
        if (n > 1) {
            while (knot + 1 < last && !(t.x[knot + 1] > xm)) ++knot;
            s = Spline_In_Interval(t, knot, xm);
        }
        const std::size_t m = std::size_t(it - pattern.X.begin());
        // Y and Variance hold plain sums until Finish_Grid divides them, and the count must rise
        // with each addition for that division to be right.
        pattern.Contribution_Count[m] += 1;
        pattern.Y[m] += s;
        pattern.Variance[m] += t.weight[k] * s;
    }
}

// Mean of the contributions of every grid point; points without any get y 0 and variance 1.
void Finish_Grid(Diffraction_Pattern& pattern) {
    // Two contributions of 10 and 14 with weight 1 leave sums of 24 in both arrays; the mean is 24
    // / 2 = 12 and its variance 24 / 4 = 6. Run this once, after the last table, because the sums
    // are overwritten by the means.
    for (int m = 0; m < pattern.Point_Count; ++m) {
        const std::size_t i = std::size_t(m);
        const int c = pattern.Contribution_Count[i];
        if (c > 0) {
            pattern.Y[i] = pattern.Y[i] / float(c);
            // A spline can swing below zero between its knots, which would make the summed
            // variance negative; the absolute value prevents that.
            pattern.Variance[i] = std::fabs(pattern.Variance[i]) / float(c * c);
        } else {
            pattern.Y[i] = 0.0f;
            pattern.Variance[i] = 1.0f;
        }
    }
    // The limits are taken after the division and include the empty points, so a single gap in the
    // angles brings Y_Min down to 0 when the other values are positive.
    Intensity_Range(pattern);
}

// Title, temperatures and wavelength come from the first active numor alone, whereas the counting
// time is the sum over the active ones. Monitor receives the value the counts were normalised to,
// not a sum of monitors.
void Merge_Texts(Diffraction_Pattern& pattern, std::span<const Powder_Numor_Record> numors,
                 const std::vector<int>& entries, std::string_view instrument, float norm_monitor) {
    const Powder_Numor_Record& first = numors[std::size_t(entries.front())];
    pattern.Title = Pattern_Title(first);
    pattern.Diffraction_Kind = "neutrons_cw";
    pattern.Scattering_Variable = "2theta";
    pattern.Instrument = std::string(instrument);
    pattern.Monitor = norm_monitor;
    float time = 0.0f;
    for (int e : entries) time += numors[std::size_t(e)].Count_Time;
    pattern.Counting_Time = time;
    pattern.Set_Temperature = first.Temperatures[0];
    pattern.Sample_Temperature = first.Temperatures[2];
    pattern.Wavelengths[0] = first.Wavelength;
}

// Smallest and largest of a set of angles, the search starting from the first one.
struct Angle_Range {
    // Without this flag the search would start from 0, and angles of 10 to 12 would give a range
    // of 0 to 12. It also lets the bank route notice that no usable cell was found.
    bool any = false;
    float lo = 0.0f, hi = 0.0f;
    void Take(float a) {
        if (!any) {
            lo = hi = a;
            any = true;
        } else {
            lo = std::min(lo, a);
            hi = std::max(hi, a);
        }
    }
};

// The multidetector route: its detectors and their tables.
struct Multidetector_Route {
    std::span<const Powder_Numor_Record> numors;
    // When null, detectors stand 6 degrees apart, each efficiency is 1 and no detector is
    // inactive.
    const Detector_Calibration_Record* calibration = nullptr;
    int detectors = 0;
    float norm_monitor = 0.0f;

    float Angle(const Powder_Numor_Record& r, int d, int p) const {
        // Positions[0] shifts the whole detector, and the other positions are offsets from
        // detector 0. For a frame at 100 degrees, detector 2 stands at 88 without calibration;
        // with positions 0.1 and -12.05 for detectors 0 and 2 it stands at 88.05. The early return
        // for detector 0 keeps its shift from being added twice.
        const float first = r.Per_Frame_Values(2, p) + (calibration ? calibration->Positions[0] : 0.0f);
        if (d == 0) return first;
        return calibration ? first + calibration->Positions[std::size_t(d)] : first - 6.0f * float(d);
    }
    // Efficiency of detector d (0-based): the calibration's columns run the other way.
    float Efficiency(const Powder_Numor_Record& r, int d) const {
        // For a numor of 64 pixels, detector 0 reads column 63 and detector 63 reads column 0. The
        // column depends on the numor's own pixel count, which is why Check compares the
        // calibration's efficiency columns with Num_Pixels and not just with the detectors in use.
        return calibration ? std::fabs(calibration->Efficiencies(0, r.Num_Pixels - 1 - d)) : 1.0f;
    }
    bool Active(int d) const { return !calibration || calibration->Active(0, d) != 0; }

    // Sizes the route needs of a numor; false with the error set.
    bool Check(const Powder_Numor_Record& r) const {
        const std::string who = Numor_Name(r);
        // Two frames are the least that give the grid its step and the spline an interval. Three
        // rows are needed because the monitor is read from row 1 and the angle from row 2, counted
        // from 0.
        if (r.Num_Frames < 2 || r.Per_Frame_Values.Columns < r.Num_Frames || r.Per_Frame_Values.Rows < 3) {
            Set_Instrument_Data_Error(" The " + who + " holds fewer than two frames with their angles");
            return false;
        }
        // A numor with fewer pixels than detectors would also turn the mirrored efficiency column
        // negative.
        if (r.Counts.Rows < detectors || r.Counts.Columns < r.Num_Frames || r.Num_Pixels < detectors) {
            Set_Instrument_Data_Error(" The " + who + " holds fewer than the " + std::to_string(detectors) +
                                      " detectors of the first numor of the list");
            return false;
        }
        for (int p = 0; p < r.Num_Frames; ++p)
            if (r.Per_Frame_Values(1, p) == 0.0f) {
                Set_Instrument_Data_Error(" The monitor of frame " + std::to_string(p + 1) + " of " + who +
                                          " is zero: its counts cannot be normalised");
                return false;
            }
        if (calibration) {
            const Detector_Calibration_Record& c = *calibration;
            // After this test Angle, Efficiency, Active and Fill_Block index the calibration
            // without checks of their own, so Check has to pass for each active numor before any
            // of them is called.
            if (int(c.Positions.size()) < detectors || c.Efficiencies.Rows < 1 || c.Active.Rows < 1 ||
                c.Efficiencies.Columns < r.Num_Pixels || c.Active.Columns < detectors) {
                Set_Instrument_Data_Error(" The calibration holds fewer detectors than the " + who);
                return false;
            }
        }
        return true;
    }

    // Detectors in a block of neighbours are filled together, frame by frame, so the counts are
    // read along their columns rather than one detector across every frame.
    static constexpr int Block = 64;
    // count may not exceed Block. Clearing a vector keeps its storage, so the same tables serve
    // block after block without being allocated anew.
    void Fill_Block(const Powder_Numor_Record& r, int first, int count, std::array<Detector_Table, Block>& t) const {
        std::array<float, Block> eff{}, w{};
        for (int j = 0; j < count; ++j) {
            t[std::size_t(j)].Clear();
            // The efficiency and weight depend on the detector alone, so they are worked out once
            // ahead of the frame loop. A zero efficiency makes the divisions below meaningless,
            // and the merge skips such a detector before it looks at the table.
            eff[std::size_t(j)] = Efficiency(r, first + j);
            w[std::size_t(j)] = calibration ? 1.0f / eff[std::size_t(j)] : 1.0f;
        }
        for (int p = 0; p < r.Num_Frames; ++p) {
            const float monitor = r.Per_Frame_Values(1, p);
            for (int j = 0; j < count; ++j) {
                const int d = first + j;
                Detector_Table& table = t[std::size_t(j)];
                table.x.push_back(Angle(r, d, p));
                // A count of 500 with a frame monitor of 2000, an efficiency of 0.5 and a
                // normalisation monitor of 1000 becomes 500 * 1000 / (2000 * 0.5) = 500.
                table.y.push_back(r.Counts(d, p) * norm_monitor / (monitor * eff[std::size_t(j)]));
                table.weight.push_back(w[std::size_t(j)]);
                table.cell.push_back(d + 1);
            }
        }
    }
};

// The nine-bank route.
struct Bank_Route {
    static constexpr int Banks = 9;
    static constexpr int Cells = 64;
    static constexpr float Cell_Step = 0.125f;
    const Detector_Calibration_Record* calibration = nullptr;
    float norm_monitor = 0.0f;

    float Angle(const Powder_Numor_Record& r, int k, int b) const {
        // With a numor angle of 10 and no calibration, cell 8 of bank 2 (both from 0) lies at 30 +
        // 10 + 1 = 41 degrees. A bank spans 63 * 0.125 = 7.875 of its 15 degrees, so a single
        // numor leaves gaps between banks; grid points there stay empty unless another numor
        // covers them.
        return float(b) * 15.0f + r.Per_Frame_Values(2, 0) + (calibration ? calibration->Positions[std::size_t(b)] : 0.0f) +
               float(k) * Cell_Step;
    }
    // A cell takes part unless the calibration marks it inactive or gives it no efficiency.
    bool Usable(int k, int b) const {
        return !calibration || (calibration->Active(k, b) != 0 && calibration->Efficiencies(k, b) != 0.0f);
    }
    bool Check(const Powder_Numor_Record& r) const {
        const std::string who = Numor_Name(r);
        // Only column 0 of the per-frame values is read on this route, and the normalisation uses
        // the numor's total monitor instead of one per frame.
        if (r.Counts.Rows < Cells || r.Counts.Columns < Banks || r.Per_Frame_Values.Rows < 3 ||
            r.Per_Frame_Values.Columns < 1) {
            Set_Instrument_Data_Error(" The " + who + " does not hold the 9 banks of 64 cells with their angle");
            return false;
        }
        if (r.Monitor == 0.0f) {
            Set_Instrument_Data_Error(" The monitor of " + who + " is zero: its counts cannot be normalised");
            return false;
        }
        if (calibration) {
            const Detector_Calibration_Record& c = *calibration;
            if (int(c.Positions.size()) < Banks || c.Efficiencies.Rows < Cells || c.Efficiencies.Columns < Banks ||
                c.Active.Rows < Cells || c.Active.Columns < Banks) {
                Set_Instrument_Data_Error(" The calibration does not hold the 9 banks of 64 cells");
                return false;
            }
        }
        return true;
    }
    void Fill(const Powder_Numor_Record& r, int b, Detector_Table& t) const {
        t.Clear();
        const float scale = norm_monitor / r.Monitor;
        for (int k = 0; k < Cells; ++k) {
            // Leaving out a cell widens the spacing of the table at that place, and the spline
            // bridges the hole from its neighbours. The cell number stored below keeps the
            // original position.
            if (!Usable(k, b)) continue;
            const float eff = calibration ? std::fabs(calibration->Efficiencies(k, b)) : 1.0f;
            t.x.push_back(Angle(r, k, b));
            t.y.push_back(r.Counts(k, b) * norm_monitor / r.Monitor / eff);
            // The weight equals the factor that turned the raw count into y, so weight times y is
            // the count times that factor squared. A count of 100 scaled by 0.5 gives y = 50 and a
            // variance contribution of 25.
            t.weight.push_back(calibration ? scale / eff : scale);
            t.cell.push_back(k + 1);
        }
    }
};

}  // namespace

void Add_Powder_Numors(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                       Powder_Numor_Record& sum, const Detector_Calibration_Record* calibration) {
    Clear_Instrument_Data_Error();
    // The sum is reset before anything is checked, so on an error it holds only what this call
    // leaves in it. For the same reason it must not be one of the records in the list.
    Init_Powder_Numor(sum);
    std::vector<int> entries;
    if (!Active_Entries(numors, n, active, entries)) return;
    const Powder_Numor_Record& first = numors[std::size_t(entries.front())];
    // Each numor is compared with the first active one, not with the others. Around 1.5,
    // wavelengths of 1.42 and 1.58 both pass although they differ by 0.16.
    for (int e : entries)
        if (std::fabs(numors[std::size_t(e)].Wavelength - first.Wavelength) > 0.1f) {
            Set_Instrument_Data_Error(
                "Impossible to add the numors selected. Not all Numors have the same Wavelength!");
            return;
        }
    // Counts are added cell by cell without regard to angle, so the numors have to start at the
    // same place.
    for (int e : entries)
        if (std::fabs(numors[std::size_t(e)].Scan_Values[0] - first.Scan_Values[0]) > 0.1f) {
            Set_Instrument_Data_Error(
                "Impossible to add the numors selected. Not all Numors have the same initial Angle!");
            return;
        }
    // The first active numor sets the length. A longer one is accepted, and its cells beyond this
    // number are left out of the sum.
    const int cells = first.Num_Pixels;
    for (int e : entries) {
        const Powder_Numor_Record& r = numors[std::size_t(e)];
        if (cells < 1 || r.Counts.Rows < cells || r.Counts.Columns < 1) {
            Set_Instrument_Data_Error(" The " + Numor_Name(r) + " holds fewer counts than the " +
                                      std::to_string(std::max(cells, 1)) + " cells of the first active numor");
            return;
        }
    }
    if (calibration && (calibration->Efficiencies.Rows < 1 || calibration->Efficiencies.Columns < cells)) {
        Set_Instrument_Data_Error(" The calibration holds fewer efficiencies than the " + std::to_string(cells) +
                                  " cells of the numors");
        return;
    }

    // Only frame 1 is added: the sum is a one-frame numor, whatever the frames of its parts.
    sum.Numor = first.Numor;
    sum.Principal_Angle = first.Principal_Angle;
    sum.Calc_Angle_Type = first.Calc_Angle_Type;
    sum.Header = first.Header;
    sum.Instrument = first.Instrument;
    sum.Title = first.Title;
    sum.Scan_Type = first.Scan_Type;
    sum.Angles = first.Angles;
    sum.Scan_Values = first.Scan_Values;
    sum.Wavelength = first.Wavelength;
    sum.Temperatures = first.Temperatures;
    sum.Voltmeter = first.Voltmeter;
    sum.Magnetic_Field = first.Magnetic_Field;
    sum.Num_Pixels = cells;
    sum.Num_Frames = 1;
    sum.Num_Angles = first.Num_Angles;
    sum.Integer_Params = first.Integer_Params;
    if (first.Per_Frame_Values.Allocated() && first.Per_Frame_Values.Columns >= 1) {
        sum.Per_Frame_Values.Allocate(first.Per_Frame_Values.Rows, 1);
        for (int row = 0; row < first.Per_Frame_Values.Rows; ++row)
            sum.Per_Frame_Values(row, 0) = first.Per_Frame_Values(row, 0);
    }
    // The loops below add onto this array without setting it first, so they rely on Allocate to
    // deliver zeros.
    sum.Counts.Allocate(cells, 1);
    sum.Monitor = 0.0f;
    sum.Count_Time = 0.0f;
    std::span<float> total = sum.Counts.Column(0);
    for (int e : entries) {
        const Powder_Numor_Record& r = numors[std::size_t(e)];
        sum.Monitor += r.Monitor;
        sum.Count_Time += r.Count_Time;
        const std::span<const float> frame = r.Counts.Column(0);
        if (!calibration) {
            for (int i = 0; i < cells; ++i) total[std::size_t(i)] += frame[std::size_t(i)];
        } else {
            for (int i = 0; i < cells; ++i) {
                // Each frame is corrected before it is added: counts of 100 and 120 at efficiency
                // 0.8 give 125 + 150 = 275. A cell with zero efficiency gets nothing and keeps its
                // starting value.
                const float eff = calibration->Efficiencies(0, i);
                if (eff != 0.0f) total[std::size_t(i)] += frame[std::size_t(i)] / eff;
            }
        }
    }
}

void Summed_Numor_To_Pattern(const Powder_Numor_Record& sum, Diffraction_Pattern& pattern,
                             std::optional<float> norm_value, const Detector_Calibration_Record* calibration,
                             std::optional<bool> use_positions, std::optional<bool> cell_order) {
    pattern = Diffraction_Pattern{};
    const int points = sum.Num_Pixels;
    // Only the presence of the two options is tested, not their value, so passing false acts like
    // passing true. Positions imply the cell order, and without a calibration both are ignored.
    const bool ordered = calibration && (use_positions.has_value() || cell_order.has_value());
    const bool positions = calibration && use_positions.has_value();
    const std::string who = Numor_Name(sum);

    if (points > 0 && (sum.Counts.Rows < points || sum.Counts.Columns < 1)) {
        Set_Instrument_Data_Error(" The " + who + " holds fewer counts than its " + std::to_string(points) + " cells");
        return;
    }
    if (ordered) {
        if (int(Cell_Order.size()) < points) {
            Set_Instrument_Data_Error(" The cell order of the calibration holds fewer than the " +
                                      std::to_string(points) + " cells of the " + who);
            return;
        }
        // The order is validated in full before the pattern is allocated, because the fill loop
        // uses each entry as an index into the counts and, when asked for, into the positions.
        for (int i = 0; i < points; ++i) {
            const int k = Cell_Order[std::size_t(i)];
            if (k < 1 || k > points || (positions && std::size_t(k) > calibration->Positions.size())) {
                Set_Instrument_Data_Error(" Cell " + std::to_string(k) + " of the calibration's cell order is outside the " +
                                          std::to_string(points) + " cells of the " + who);
                return;
            }
        }
    }
    // The sign of the value selects the divisor: zero or more uses the monitor, a negative value
    // uses the counting time. Only the divisor that will be used has to be non-zero.
    if (norm_value) {
        if (*norm_value >= 0.0f && sum.Monitor == 0.0f) {
            Set_Instrument_Data_Error(" The monitor of " + who + " is zero: the counts cannot be normalised");
            return;
        }
        if (*norm_value < 0.0f && sum.Count_Time == 0.0f) {
            Set_Instrument_Data_Error(" The counting time of " + who + " is zero: the counts cannot be normalised");
            return;
        }
    }

    LTMD_Diffraction_Patterns::Allocate_Pattern_Arrays(pattern, points);
    if (points < 1) return;  // reported by the pattern module
    const float start = sum.Scan_Values[0], step = sum.Scan_Values[1];
    const std::span<const float> counts = sum.Counts.Column(0);
    for (int i = 0; i < points; ++i) {
        const std::size_t p = std::size_t(i);
        // Cell_Order counts from 1: if it begins 3, 1, 2, the first point takes the counts at
        // index 2. With positions its angle comes from the same cell; without them the angles stay
        // evenly spaced and just the counts change places.
        const int k = ordered ? Cell_Order[p] - 1 : i;
        pattern.X[p] = positions ? calibration->Positions[std::size_t(k)] + start : start + float(i) * step;
        pattern.Y[p] = counts[std::size_t(k)];
        // By counting statistics the variance of a count is the count itself. The normalisation
        // further down scales it by the square of the factor.
        pattern.Variance[p] = pattern.Y[p];
        pattern.Contribution_Count[p] = 1;
    }
    pattern.Title = Pattern_Title(sum);
    pattern.Diffraction_Kind = "neutrons_cw";
    pattern.Scattering_Variable = "2theta";
    pattern.Instrument = Cut(sum.Instrument, LTMD_Diffraction_Patterns::Instrument_Length);
    pattern.Monitor = sum.Monitor;
    pattern.Counting_Time = sum.Count_Time;
    // The limits are the first and last points, not a search, so they are the true extremes only
    // when the angles run in ascending order.
    pattern.X_Min = pattern.X.front();
    pattern.X_Max = pattern.X[std::size_t(points - 1)];
    Intensity_Range(pattern);
    pattern.Step = step;
    pattern.Set_Temperature = sum.Temperatures[0];
    pattern.Sample_Temperature = sum.Temperatures[2];
    pattern.Wavelengths[0] = sum.Wavelength;

    if (!norm_value) {
        pattern.Norm_Monitor = sum.Monitor;
        return;
    }
    const float v = *norm_value;
    float f;
    // For a monitor of 4000, a value of 1000 gives the factor 0.25, and a count of 200 becomes 50
    // with variance 12.5. For a counting time of 300, a value of -60 gives the factor 0.2, and
    // Norm_Monitor becomes 4000 * 60 / 300 = 800, the monitor expected in that time.
    if (v >= 0.0f) {
        pattern.Norm_Monitor = v;
        f = v / sum.Monitor;
    } else {
        pattern.Norm_Monitor = sum.Monitor * std::fabs(v) / sum.Count_Time;
        f = std::fabs(v) / sum.Count_Time;
    }
    for (int i = 0; i < points; ++i) {
        pattern.Y[std::size_t(i)] *= f;
        pattern.Variance[std::size_t(i)] *= f * f;
    }
}

void Merge_Multidetector_Numors(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                                Diffraction_Pattern& pattern, std::optional<float> norm_value,
                                const Detector_Calibration_Record* calibration) {
    pattern = Diffraction_Pattern{};
    Clear_Instrument_Data_Error();
    std::vector<int> entries;
    if (!Active_Entries(numors, n, active, entries)) return;
    Multidetector_Route route;
    route.numors = numors;
    route.calibration = calibration;
    // This comes from the first record of the list even if that one is inactive; Check then makes
    // sure that each active numor has at least as many detectors.
    route.detectors = numors.front().Num_Pixels;
    if (route.detectors < 1) {
        Set_Instrument_Data_Error(" The first numor of the list has no detector");
        return;
    }
    for (int e : entries)
        if (!route.Check(numors[std::size_t(e)])) return;
    const Powder_Numor_Record& first = numors[std::size_t(entries.front())];
    route.norm_monitor = norm_value ? *norm_value : first.Per_Frame_Values(1, 0);
    // The first active numor sets the step for the whole grid. Numors measured with another step
    // still fit, as each is interpolated onto it.
    const double step = Step_Between(first.Per_Frame_Values(2, 0), first.Per_Frame_Values(2, 1));
    if (step == 0.0) {
        Set_Instrument_Data_Error(" The first two frames of the " + Numor_Name(first) +
                                  " are at the same angle: the grid has no step");
        return;
    }

    // Inactive detectors count here too, so the extent of the grid does not depend on the active
    // flags. Points that only they reach end with y 0 and variance 1.
    Angle_Range range;
    for (int e : entries) {
        const Powder_Numor_Record& r = numors[std::size_t(e)];
        for (int d = 0; d < route.detectors; ++d)
            for (int p = 0; p < r.Num_Frames; ++p) range.Take(route.Angle(r, d, p));
    }
    if (!Allocate_Grid(pattern, range.lo, range.hi, step)) return;

    std::array<Detector_Table, Multidetector_Route::Block> tables;
    for (int e : entries) {
        const Powder_Numor_Record& r = numors[std::size_t(e)];
        // 150 detectors are taken as blocks of 64, 64 and 22. Inside this loop first is a detector
        // index and hides the numor record of the same name.
        for (int first = 0; first < route.detectors; first += Multidetector_Route::Block) {
            const int count = std::min(Multidetector_Route::Block, route.detectors - first);
            route.Fill_Block(r, first, count, tables);
            for (int j = 0; j < count; ++j) {
                const int d = first + j;
                if (!route.Active(d) || route.Efficiency(r, d) == 0.0f) continue;
                Detector_Table& table = tables[std::size_t(j)];
                if (!table.Make_Ascending()) {
                    // Earlier tables have already been added at this point, so the pattern is
                    // emptied to keep a half-finished merge from being returned.
                    pattern = Diffraction_Pattern{};
                    Set_Instrument_Data_Error(" Two frames of the " + Numor_Name(r) + " are at the same angle");
                    return;
                }
                // A table holds one detector, which was tested above, so no further test per cell
                // is needed.
                Add_Table_To_Grid(table, pattern, [](int) { return true; });
            }
        }
    }
    Finish_Grid(pattern);
    Merge_Texts(pattern, numors, entries, "P01", route.norm_monitor);
}

void Merge_Bank_Numors(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                       Diffraction_Pattern& pattern, std::optional<float> norm_value, std::optional<int> bank,
                       const Detector_Calibration_Record* calibration) {
    pattern = Diffraction_Pattern{};
    Clear_Instrument_Data_Error();
    std::vector<int> entries;
    if (!Active_Entries(numors, n, active, entries)) return;
    if (bank && (*bank < 1 || *bank > Bank_Route::Banks)) {
        Set_Instrument_Data_Error(" Bank " + std::to_string(*bank) + " is outside the banks 1 to 9");
        return;
    }
    Bank_Route route;
    route.calibration = calibration;
    for (int e : entries)
        if (!route.Check(numors[std::size_t(e)])) return;
    const Powder_Numor_Record& first = numors[std::size_t(entries.front())];
    route.norm_monitor = norm_value ? *norm_value : first.Monitor;

    // The range covers all nine banks even when one is requested, so patterns of different banks
    // from the same numors share the same grid.
    Angle_Range range;
    for (int e : entries)
        for (int b = 0; b < Bank_Route::Banks; ++b)
            for (int k = 0; k < Bank_Route::Cells; ++k)
                if (route.Usable(k, b)) range.Take(route.Angle(numors[std::size_t(e)], k, b));
    if (!range.any) {
        Set_Instrument_Data_Error(" The calibration leaves no cell of the banks in use");
        return;
    }
    if (!Allocate_Grid(pattern, range.lo, range.hi, Bank_Route::Cell_Step)) return;

    Detector_Table table;
    for (int e : entries) {
        for (int b = 0; b < Bank_Route::Banks; ++b) {
            if (bank && b != *bank - 1) continue;
            route.Fill(numors[std::size_t(e)], b, table);
            // Fill lists the cells by rising number and therefore by rising angle.
            table.Make_Ascending();
            Add_Table_To_Grid(table, pattern, [](int) { return true; });
        }
    }
    Finish_Grid(pattern);
    Merge_Texts(pattern, numors, entries, "P05", route.norm_monitor);
}

void Numors_To_Powder_Pattern(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                              Diffraction_Pattern& pattern, std::optional<float> norm_value, std::optional<int> bank,
                              const Detector_Calibration_Record* calibration, std::optional<bool> use_positions,
                              std::optional<bool> cell_order) {
    pattern = Diffraction_Pattern{};
    Clear_Instrument_Data_Error();
    std::vector<int> entries;
    if (!Active_Entries(numors, n, active, entries)) return;
    const Powder_Numor_Record& first = numors[std::size_t(entries.front())];
    const Powder_Numor_Record& last = numors[std::size_t(entries.back())];
    // Blanks in front go first so that the four characters hold the name itself: "  p02 x" gives
    // "P02". A fourth character that is not blank stays part of the code, so "p02b" becomes "P02B"
    // and does not match "P02".
    std::string code(Trim_Left(first.Instrument));
    code = LTMD_Text_Utilities::Upper_Case_Copy(code.substr(0, 4));
    code = std::string(Trim_Right(code));
    if (code.empty()) {
        Set_Instrument_Data_Error(" The Instrument name for the first active numor was empty!");
        return;
    }

    if (code == "P02" || code == "P14") {
        Powder_Numor_Record sum;
        Add_Powder_Numors(numors, n, active, sum, calibration);
        // A failed addition leaves its error in place and the sum is not converted.
        if (!Instrument_Data_Error) {
            if (calibration)
                Summed_Numor_To_Pattern(sum, pattern, norm_value, calibration, use_positions, cell_order);
            else
                Summed_Numor_To_Pattern(sum, pattern, norm_value);
        }
    } else if (code == "P01") {
        Merge_Multidetector_Numors(numors, n, active, pattern, norm_value, calibration);
    } else if (code == "P05") {
        Merge_Bank_Numors(numors, n, active, pattern, norm_value, bank, calibration);
    }

    char added[64];
    // The two numbers are those of the first and last active entries in list order, not the lowest
    // and highest. Each is padded to seven places, and even the longest int values fit the buffer.
    std::snprintf(added, sizeof added, " Numors added from %7d to %7d", first.Numor, last.Numor);
    std::string title(Trim_Right(pattern.Title));
    title += ' ';
    title += Trim_Right(added);
    pattern.Title = Cut(title, LTMD_Diffraction_Patterns::Title_Length);
}

void Detector_Image_From_Frame(int frame, int mode, const Sxtal_Numor_Record& numor, LTMD::Matrix<float>& image,
                               std::optional<bool> apply_efficiency) {
    // The detector size comes from the instrument currently set, not from the numor, so the right
    // instrument must be in place before the call.
    const int nh = Current_Instrm.horiz_pixels, nv = Current_Instrm.vert_pixels;
    if (frame < 1 || frame > numor.Num_Frames || frame > numor.Counts.Columns) {
        Set_Instrument_Data_Error(" Frame " + std::to_string(frame) + " is outside the " +
                                  std::to_string(numor.Counts.Columns) + " frames of numor " +
                                  std::to_string(numor.Numor));
        return;
    }
    // The product is formed in a wider type because two large int sizes could overflow before the
    // comparison.
    if (nh < 0 || nv < 0 || (long long)numor.Counts.Rows < (long long)nh * nv) {
        Set_Instrument_Data_Error(" Numor " + std::to_string(numor.Numor) + " holds fewer pixels per frame than the " +
                                  std::to_string(nh) + " x " + std::to_string(nv) + " of the detector");
        return;
    }
    if (image.rows < nh || image.cols < nv) {
        Set_Instrument_Data_Error(" The image is smaller than the " + std::to_string(nh) + " x " + std::to_string(nv) +
                                  " pixels of the detector");
        return;
    }
    const bool efficiency = apply_efficiency.value_or(false);
    // The efficiency step at the end runs over the whole image, which may be larger than the
    // detector, so the map is measured against the image.
    if (efficiency && (Current_Instrm.alphas.Rows < image.rows || Current_Instrm.alphas.Columns < image.cols)) {
        Set_Instrument_Data_Error(" The efficiency map of the instrument is smaller than the image");
        return;
    }
    const std::span<const float> c = numor.Counts.Column(frame - 1);
    const std::size_t total = std::size_t(nh) * std::size_t(nv);
    switch (mode) {
        case 1:
        case 2:
            // The horizontal index runs fastest in the frame: on a 4 x 3 detector the pixel a = 1,
            // v = 2 reads element 2 * 4 + 1 = 9.
            for (int a = 0; a < nh; ++a)
                for (int v = 0; v < nv; ++v) image(a, v) = c[std::size_t(v) * std::size_t(nh) + std::size_t(a)];
            break;
        case 3:
            // The vertical index runs fastest and the horizontal one is reversed: the same pixel
            // reads element (4 - 1 - 1) * 3 + 2 = 8.
            for (int a = 0; a < nh; ++a)
                for (int v = 0; v < nv; ++v) image(a, v) = c[std::size_t(nh - 1 - a) * std::size_t(nv) + std::size_t(v)];
            break;
        case 4:
            // This is the layout of modes 1 and 2 read from the far end, which turns both axes
            // round: the same pixel reads element 12 - 1 - 9 = 2.
            for (int a = 0; a < nh; ++a)
                for (int v = 0; v < nv; ++v)
                    image(a, v) = c[total - 1 - (std::size_t(v) * std::size_t(nh) + std::size_t(a))];
            break;
        default:
            // Any other mode leaves the image untouched, including by the efficiency step.
            return;
    }
    if (efficiency)
        for (int a = 0; a < image.rows; ++a)
            for (int v = 0; v < image.cols; ++v) image(a, v) *= Current_Instrm.alphas(a, v);
}

}  // namespace LTMD_Instrument_Data
