// The reflection window of every point of a pattern, the excluded points, the optional
// reflection and point listings, and the checks that stop a job whose windows cannot work.
#include "refinement/cycle/reflection_order.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/maths/numerics_norms.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/setup/reflection_sort.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr float Radian = 57.29578f;
constexpr float Two_Ln2 = 1.3862944f;
// Profile slots (1-based).
constexpr int Slot_Pref1 = 12;
constexpr int Slot_Pref2 = 13;
constexpr int Slot_Asy1 = 14;
constexpr int Slot_Phase_Zero = 95;  // Zero_ph, SyCos_ph, SySin_ph

[[noreturn]] void Stop(std::string_view text) {
    Stop_With_Warning(text);
}

bool Refined(Refinement_Job& job, float code, int number) {
    if (job.Job.Codes_Decoded) return number != 0;
    return Split_Codeword(code).Number != 0;
}

int Phase_Profile(const Pattern_Record& p, int phase) {
    const int npr = p.Phase[std::size_t(phase - 1)].Npr;
    return npr != 0 ? npr : p.Npr;
}

// Point number of an abscissa: on a constant step int((x - Thmin) / Step + 1.5) truncated
// toward zero, otherwise the interval of x in the abscissae (1 at or below the first, npts at
// or beyond the last). Values far outside come back as -1 or npts + 1.
int Edge_Point(Refinement_Job& job, const Pattern_Record& p, int n, int npts, float x) {
    if (p.Constant_Step == 1 && p.Step != 0.0f) {
        const float f = (x - p.Thmin) / p.Step + 1.5f;
        if (!(f > -1.0f)) return -1;
        if (!(f < float(npts) + 1.0f)) return npts + 1;
        return int(f);
    }
    const auto txv = job.Pattern_Point_Arrays.TXV.Column(n - 1);
    return LTMD_Numerics::Table_Interval_Index_N(std::span<const float>(txv.data(), txv.size()), npts, x);
}

const char* Unit_Label(int uni) {
    switch (uni) {
        case 1: return " T.O.F. us";
        case 2: return "Energy Kev";
        case 3: return "  Q-value ";
        case 4: return "  S-value ";
        default: return "  2theta  ";
    }
}

// Reflections whose lines one thread formats together.
constexpr int Listed_Per_Range = 64;

// Whether reflection i (1-based) of pattern column col belongs to a phase with propagation
// vectors: its line then has the vector's number.
bool Listed_With_Vectors(const Refinement_Job& job, int i, int col) {
    const int ph = Split_Reflection_Code(job.Reflection_Arrays.IREFS(i - 1, col)).Phase;
    return ph >= 1 && ph <= Max_Phases && job.Phase[std::size_t(ph - 1)].Nvk > 0;
}

// The listing line of reflection i, as the formatted write of "(i4,i6,i5,2i4,i7,6f14.5)" (with
// propagation vectors "(i4,i6,i5,2i4,i5,i8,6f14.5)") gives it: through the run time's direct
// Iw and Fw.d conversions, which take the formatted write for any field they cannot give.
void Format_Reflection_Line(const Refinement_Job& job, int i, int col, std::string& line) {
    const auto& ref = job.Reflection_Arrays;
    const Reflection_Code_Fields c = Split_Reflection_Code(ref.IREFS(i - 1, col));
    line.clear();
    runtime::Append_Integer(line, i, 4);
    runtime::Append_Integer(line, c.Wavelength, 6);
    runtime::Append_Integer(line, c.H, 5);
    runtime::Append_Integer(line, c.K, 4);
    runtime::Append_Integer(line, c.L, 4);
    if (Listed_With_Vectors(job, i, col)) {
        runtime::Append_Integer(line, ref.IHKL(i - 1, col), 5);
        runtime::Append_Integer(line, c.Phase, 8);
    } else {
        runtime::Append_Integer(line, c.Phase, 7);
    }
    for (int j = 0; j < 6; ++j) runtime::Append_Fixed(line, ref.REFS(i - 1, j, col), 14, 5);
}

// Step 4: every reflection of the pattern with its code, phase and six REFS values. The lines
// are formatted on the pass's threads into the job's kept lines and written in reflection
// order, a heading before every hundred.
void List_Reflections(Refinement_Job& job, int n, int nref) {
    const int col = n - 1;
    std::vector<std::string>& lines = job.Cycle_Work.Reflection_Lines;
    if (lines.size() < std::size_t(nref)) lines.resize(std::size_t(nref));
    For_Each_Range(Point_Thread_Count(), nref, Listed_Per_Range, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) Format_Reflection_Line(job, i + 1, col, lines[std::size_t(i)]);
    });
    for (int i = 1; i <= nref; ++i) {
        if (i % 100 == 1)
            runtime::Write_Line(Listing_Unit, Listed_With_Vectors(job, i, col)
                                                  ? " No.  Code    H   K   L  IVK   Phase      Hw           2THETA/TOF "
                                                  : " No.  Code    H   K   L  Phase      Hw           2THETA/TOF   ");
        runtime::Write_Line(Listing_Unit, lines[std::size_t(i - 1)]);
    }
}

// Step 9: every point with its observed, background and net values and its window.
void List_Points(Refinement_Job& job, int n, int npts) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const auto& pts = job.Pattern_Point_Arrays;
    const int col = n - 1;
    const char* label = Unit_Label(p.Uni);
    if (p.Constant_Step == 1)
        runtime::Write(Listing_Unit, "(a,f10.4,a,f10.4,a,f10.5,a)", " Pattern from ", p.Thmin, " to ", p.Thmax,
                       " in steps of ", p.Step, label);
    else
        runtime::Write(Listing_Unit, "(a,f10.4,a,f10.4,a,a)", "Pattern from ", p.Thmin, " to ", p.Thmax, " in", label);
    runtime::Write_Line(Listing_Unit, std::string("   ") + label + "       Ytotal         Backg" +
                                          "         Ynet      Variance  K11  K21");
    for (int j = 1; j <= npts; ++j) {
        const float y = pts.Y(j - 1, col);
        const float b = Refinement_Broadening::Point_Background(job, j, n);
        runtime::Write(Listing_Unit, "(f13.4,f13.2,f14.2,f13.2,f14.2,2i5)", pts.TXV(j - 1, col), y, b, y - b,
                       pts.VAR(j - 1, col), job.Cycle_Work.Window_Order.First[std::size_t(j - 1)],
                       job.Cycle_Work.Window_Order.Last[std::size_t(j - 1)]);
    }
}

// Half-ranges and centre of the window of reflection i (steps 5 and its abscissa kinds).
struct Reflection_Window {
    float Low = 0.0f;
    float High = 0.0f;
};

Reflection_Window Window_Of(Refinement_Job& job, int n, int i, float wdt) {
    const auto& ref = job.Reflection_Arrays;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::int64_t row = i - 1, col = n - 1;
    const Reflection_Code_Fields c = Split_Reflection_Code(ref.IREFS(row, col));
    const int ph = std::clamp(c.Phase, 1, Max_Phases);
    const int npr = Phase_Profile(p, ph);
    const float h = ref.REFS(row, 0, col);
    const float position = ref.REFS(row, 1, col);
    float left = wdt * h;
    float right = npr == 11 ? wdt * ref.HALFL(row, col) : left;
    const float zero = p.Pattern_Value[0] + p.Resolution.Zero_i;
    float shift = 0.0f;
    switch (p.Uni) {
        case 0: {
            // The point routine's peak position: the zero and the systematic terms of the
            // pattern and of the phase.
            const auto& slot = p.Phase[std::size_t(ph - 1)].Profile_Value;
            const float theta = 0.5f * position / Radian;
            const float c_sys = p.Job_Ilo_Switch ? std::cos(2.0f * theta) : std::cos(theta);
            shift = zero + slot[Slot_Phase_Zero - 1] +
                    (p.Pattern_Value[1] + slot[Slot_Phase_Zero]) * c_sys +
                    (p.Pattern_Value[2] + slot[Slot_Phase_Zero + 1]) * std::sin(2.0f * theta);
            break;
        }
        case 1: {
            const float d = ref.REFS(row, 3, col);
            if (npr != 7) {
                // Exponential tails; a coefficient that is not positive gives none.
                const float alpha = ref.REFS(row, 4, col), beta = ref.REFS(row, 5, col);
                left = wdt * (h + (alpha > 0.0f ? Two_Ln2 / alpha : 0.0f));
                right = wdt * (h + (beta > 0.0f ? Two_Ln2 / beta : 0.0f));
            }
            // Profile 10 stores its full position, zero included.
            if (npr != 10) shift = zero + (p.Pattern_Value[2] + p.Dtt2_i) * d * d;
            break;
        }
        case 2: {
            const float d = ref.REFS(row, 3, col);
            if (d != 0.0f) shift = zero + (p.Pattern_Value[2] + p.Dtt2_i) / (d * d);
            break;
        }
        default: break;
    }
    return {position - left + shift, position + right + shift};
}

void Stop_Excessive_Overlap(Refinement_Job& job, int n, int j, int count, float wdt) {
    Write_Screen_Message(" Excessive peak overlap! (see *.OUT)");
    runtime::Write(Listing_Unit, "(a,i3)", " => Excessive peak overlap for pattern ", n);
    runtime::Write(Listing_Unit, "(a,i6,a,i6,a)", "    at the ", j, "th step there are ", count, " reflections");
    runtime::Write_Line(Listing_Unit, " => Solutions: ");
    runtime::Write(Listing_Unit, "(a,f8.3)", "    Decrease the value of *WDT* which is now ", wdt);
    runtime::Write_Line(Listing_Unit, "    Perhaps the FWHM parameters give too broad peaks");
    runtime::Write_Line(Listing_Unit, "    Change the starting values of FWHM parameters!");
    runtime::Write_Line(Listing_Unit, "    The maximun allowed number of reflections contributing");
    runtime::Write(Listing_Unit, "(a,i6)", "    to a single point is: ", job.Refinement_Limits.MaxOVERL);
    Stop(" Excessive peak overlap");
}

// Reflections that one thread takes together.
constexpr int Windows_Per_Range = 256;
// Points that one thread marks together.
constexpr int Marked_Per_Range = 2048;

// The first point at or after j (counted from the range's first) that no reflection has marked
// yet (the range's length: none): next(j) is j for a point not marked, else a point after it;
// the path is halved on the way.
int Next_Unmarked(int* next, int j) {
    while (next[j] != j) {
        next[j] = next[next[j]];
        j = next[j];
    }
    return j;
}

// Marks points a..b (1-based) of the reaches with the reflections taken in `order` (+1 from
// the first, -1 from the last), each point with the first that reaches it: each point is marked
// once and passed over afterwards. next has b - a + 2 entries.
void Mark_In_Order(const std::vector<std::array<int, 2>>& reach, int nref, int a, int b, int step, int* mark,
                   int* next) {
    const int length = b - a + 1;
    for (int j = 0; j <= length; ++j) next[j] = j;
    for (int r = 0; r < nref; ++r) {
        const int i = step > 0 ? r + 1 : nref - r;
        const auto [j1, j2] = reach[std::size_t(i - 1)];
        const int lo = std::max(j1, a), hi = std::min(j2, b);
        if (lo > hi) continue;
        for (int j = Next_Unmarked(next, lo - a); j <= hi - a; j = Next_Unmarked(next, j + 1)) {
            mark[a - 1 + j] = i;
            next[j] = j + 1;
        }
    }
}

// Each reflection marks the points of its window: every point ends with the first and the last
// reflection that reach it, as the reflections marking one after the other would leave them.
// The windows' point ranges are found on the threads, then each range of points is marked on
// its own (the first and the last reflection of a point do not depend on the other points).
void Mark_Reflection_Windows(Refinement_Job& job, const Pattern_Record& p, int n, int npts, int nref,
                             int* first, int* last) {
    if (npts < 1 || nref < 1) return;
    const float wdt = p.Wdt;
    Window_Order_Work& work = job.Cycle_Work.Window_Order;
    std::vector<std::array<int, 2>>& reach = work.Reach;
    if (reach.size() < std::size_t(nref)) reach.resize(std::size_t(nref));
    For_Each_Range(Point_Thread_Count(), nref, Windows_Per_Range, [&](int begin, int end) {
        for (int i = begin + 1; i <= end; ++i) {
            const Reflection_Window w = Window_Of(job, n, i, wdt);
            int j1 = Edge_Point(job, p, n, npts, w.Low);
            int j2 = Edge_Point(job, p, n, npts, w.High);
            // A window that starts beyond the last point reaches none (only its end is capped).
            if (j1 < 2) j1 = 1;
            j2 = std::min(j2, npts);
            reach[std::size_t(i - 1)] = {j1, j2};
        }
    });
    const int ranges = (npts + Marked_Per_Range - 1) / Marked_Per_Range;
    const std::size_t scratch = std::size_t(ranges) * (Marked_Per_Range + 1);
    if (work.Next_Unmarked.size() < scratch) work.Next_Unmarked.resize(scratch);
    For_Each_Range(Point_Thread_Count(), npts, Marked_Per_Range, [&](int begin, int end) {
        int* next = work.Next_Unmarked.data() + std::size_t(begin / Marked_Per_Range) * (Marked_Per_Range + 1);
        Mark_In_Order(reach, nref, begin + 1, end, -1, last, next);
        Mark_In_Order(reach, nref, begin + 1, end, +1, first, next);
    });
}

// Excluded regions, the points the agreement factors leave out.
void Mark_Excluded_Points(Refinement_Job& job, int n, int npts, int* first, int* last) {
    std::array<std::array<int, 2>, Max_Excluded_Regions> excluded{};
    const int nex = npts >= 1 ? Refinement_Setup::Excluded_Point_Ranges(job, n, excluded) : 0;
    for (int r = 0; r < nex; ++r) {
        const int j1 = std::max(excluded[std::size_t(r)][0], 1);
        const int j2 = std::min(excluded[std::size_t(r)][1], npts);
        for (int j = j1; j <= j2; ++j) {
            first[j - 1] = 0;
            last[j - 1] = 1;
        }
    }
}

// The checks that stop a run whose windows cannot work, on a point's first and last reflection
// as the marking leaves them (Order_Reflections_By_Point stops with its message on each, and
// Reflection_Windows_Acceptable asks them beforehand).

// The window's value in KR: last x MaxREFLX + first.
std::int64_t Packed_Window(int first, int last, int max_reflections) {
    return std::int64_t(last) * max_reflections + first;
}

// A window within what KR can hold: reflection numbers below MaxREFLX and a packed value within
// an integer.
bool Window_Packable(int first, int last, int max_reflections) {
    return last < max_reflections && Packed_Window(first, last, max_reflections) <= INT_MAX;
}

// A window of a point some reflection reaches that holds more reflections than there are
// overlap slots (MaxOVERL), which would give two of them the same slot.
bool Window_Overfull(int first, int last, int maxoverl) { return first >= 1 && last - first + 1 > maxoverl; }

// Some point of the pattern is reached by a reflection: its window is neither empty (0) nor
// that of an excluded point (MaxREFLX).
bool Some_Point_Reached(const int* first, const int* last, int npts, int max_reflections) {
    for (int j = 0; j < npts; ++j) {
        const std::int64_t packed = Packed_Window(first[j], last[j], max_reflections);
        if (packed != 0 && packed != max_reflections) return true;
    }
    return false;
}

// Refined asymmetry that the first reflection in reach would already not use.
bool Asymmetry_Misused(Refinement_Job& job, const Pattern_Record& p, int n, int nph, int npts, const int* first) {
    if (p.Uni != 0 || nph < 1) return false;
    const Phase_Pattern_Record& first_phase = p.Phase[0];
    if (!Refined(job, first_phase.Profile_Code[Slot_Asy1 - 1], first_phase.Profile_Param_Number[Slot_Asy1 - 1]))
        return false;
    for (int j = 0; j < npts; ++j)
        if (first[j] >= 1) return job.Reflection_Arrays.REFS(first[j] - 1, 1, n - 1) >= p.AsyLim;
    return false;
}

// Each window packed into KR (see Window_Packable).
void Pack_Point_Windows(Refinement_Job& job, int n, int npts, const int* first, const int* last) {
    const int max_reflections = job.Refinement_Limits.MaxREFLX;
    auto& kr = job.Pattern_Point_Arrays.KR;
    for (int j = 0; j < npts; ++j) {
        const std::int64_t packed = Packed_Window(first[j], last[j], max_reflections);
        if (!Window_Packable(first[j], last[j], max_reflections)) {
            runtime::Write(Listing_Unit, "(a,i3,a,i8,a,i9)", " => Reflection windows of pattern ", n,
                           " cannot be packed: reflection ", last[j], " with MaxREFLX = ", max_reflections);
            Stop(" Reflection windows cannot be packed: check MaxREFLX");
        }
        kr(j, n - 1) = int(packed);
    }
}

void Check_Asymmetry_Use(Refinement_Job& job, const Pattern_Record& p, int n, int nph, int npts,
                         const int* first) {
    if (!Asymmetry_Misused(job, p, n, nph, npts, first)) return;
    runtime::Write_Line(Listing_Unit, " => Asymmetry parameters usage invalid !!");
    Write_Screen_Message(" Asymmetry parameters usage invalid !! ... Check RLIM or diminish WDT!");
    Stop(" Asymmetry parameters usage invalid !!");
}

// A refined random fraction without any orientation to act on.
void Check_Preferred_Orientation_Use(Refinement_Job& job, const Pattern_Record& p, int nph) {
    for (int ph = 1; ph <= nph; ++ph) {
        const Phase_Pattern_Record& r = p.Phase[std::size_t(ph - 1)];
        if (std::fabs(r.Profile_Value[Slot_Pref1 - 1]) <= 1.0e-7f &&
            std::fabs(r.Profile_Value[Slot_Pref2 - 1]) <= 1.0e-7f &&
            Refined(job, r.Profile_Code[Slot_Pref2 - 1], r.Profile_Param_Number[Slot_Pref2 - 1])) {
            runtime::Write_Line(Listing_Unit, " => Preferred orientation usage invalid !!");
            Write_Screen_Message(" Preferred orientation usage invalid !!");
            Stop(" Preferred orientation usage invalid !!");
        }
    }
}

}  // namespace

Point_Window Decode_Point_Window(int kr, int max_reflections) {
    if (max_reflections <= 0) return {};
    return {kr % max_reflections, (kr / max_reflections) % max_reflections};
}

Reflection_Code_Fields Split_Reflection_Code(int code) {
    const std::uint32_t a = code < 0 ? std::uint32_t(-std::int64_t(code)) : std::uint32_t(code);
    Reflection_Code_Fields f;
    f.L = int(a & 255u) - 128;
    f.K = int((a >> 8) & 255u) - 128;
    f.H = int((a >> 16) & 255u) - 128;
    f.Wavelength = int((a >> 24) & 7u);
    f.Phase = Reflection_Code_Phase(code);
    return f;
}

namespace {

// The points of pattern n that the ordering treats (npts bounded by KR and MaxPOINT) and the
// reflections of all its phases (bounded by the reflection arrays).
struct Ordering_Extent {
    int npts = 0;
    int nref = 0;
};
Ordering_Extent Extent_Of(Refinement_Job& job, const Pattern_Record& p, int npts) {
    const auto& ref = job.Reflection_Arrays;
    Ordering_Extent e;
    e.npts = int(std::clamp<std::int64_t>(
        npts, 0, std::min<std::int64_t>(job.Pattern_Point_Arrays.KR.Rows, job.Refinement_Limits.MaxPOINT)));
    for (int ph = 1; ph <= std::clamp(job.Job.Nph, 0, Max_Phases); ++ph)
        e.nref += std::max(p.Phase[std::size_t(ph - 1)].Reflection_Count, 0);
    e.nref = int(std::min<std::int64_t>({e.nref, ref.IREFS.Rows, ref.REFS.Rows}));
    return e;
}

// The ordering's scratch windows of npts points, cleared.
std::pair<int*, int*> Cleared_Windows(Refinement_Job& job, int npts) {
    Window_Order_Work& work = job.Cycle_Work.Window_Order;
    if (work.First.size() < std::size_t(npts)) {
        work.First.resize(std::size_t(npts));
        work.Last.resize(std::size_t(npts));
    }
    std::fill_n(work.First.begin(), npts, 0);
    std::fill_n(work.Last.begin(), npts, 0);
    return {work.First.data(), work.Last.data()};
}

// Each point's first and last reflection, the excluded points marked, and the first window
// widened to start at reflection 1 (the pass prepares reflections from the first one on).
void Mark_Point_Windows(Refinement_Job& job, const Pattern_Record& p, int n, int npts, int nref, int* first,
                        int* last) {
    Mark_Reflection_Windows(job, p, n, npts, nref, first, last);
    Mark_Excluded_Points(job, n, npts, first, last);
    for (int j = 0; j < npts; ++j) {
        if (first[j] >= 2) {
            first[j] = 1;
            break;
        }
    }
}

}  // namespace

bool Reflection_Windows_Acceptable(Refinement_Job& job, int n, int npts) {
    if (n < 1 || n > Max_Patterns || n > job.Pattern_Point_Arrays.KR.Columns || n > job.Reflection_Arrays.IREFS.Columns)
        return false;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int max_reflections = job.Refinement_Limits.MaxREFLX;
    const Ordering_Extent e = Extent_Of(job, p, npts);
    const auto [first, last] = Cleared_Windows(job, e.npts);
    Mark_Point_Windows(job, p, n, e.npts, e.nref, first, last);
    for (int j = 0; j < e.npts; ++j)
        if (!Window_Packable(first[j], last[j], max_reflections) ||
            Window_Overfull(first[j], last[j], job.Refinement_Limits.MaxOVERL))
            return false;
    return Some_Point_Reached(first, last, e.npts, max_reflections) &&
           !Asymmetry_Misused(job, p, n, std::clamp(job.Job.Nph, 0, Max_Phases), e.npts, first);
}

void Order_Reflections_By_Point(Refinement_Job& job, int n, int npts) {
    if (n < 1 || n > Max_Patterns || n > job.Pattern_Point_Arrays.KR.Columns || n > job.Reflection_Arrays.IREFS.Columns)
        return;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int max_reflections = job.Refinement_Limits.MaxREFLX;
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);

    // Step 1.
    const Ordering_Extent extent = Extent_Of(job, p, npts);
    npts = extent.npts;
    const int nref = extent.nref;
    Write_Screen_Message(runtime::Format("(a,i8)", " Ordering reflections contributing to each point for pattern:", n));

    // Step 2: reflections of all phases in one order of position; from here on a reflection
    // is known by its index and its own code, not by its phase's block.
    if (job.Job.Nph >= 2)
        Refinement_Setup::Sort_Reflections_By_Position(job, n, max_reflections, Refinement_Setup::All_Phases_Sort_Code);

    // Step 3.
    const auto [first, last] = Cleared_Windows(job, npts);

    // Step 4.
    if (p.Ioc != 0 && nref >= 1) List_Reflections(job, n, nref);

    // Steps 5 to 7: the windows, the excluded points, the pass preparing reflections from the
    // first one on.
    Mark_Point_Windows(job, p, n, npts, nref, first, last);

    // Step 8.
    Pack_Point_Windows(job, n, npts, first, last);

    // Step 9.
    if (p.Ppl == 1) List_Points(job, n, npts);

    // Step 10: a window of more reflections than there are overlap slots would give two of
    // them the same slot.
    const int maxoverl = job.Refinement_Limits.MaxOVERL;
    for (int j = 0; j < npts; ++j)
        if (Window_Overfull(first[j], last[j], maxoverl)) Stop_Excessive_Overlap(job, n, j + 1, last[j] - first[j] + 1, p.Wdt);

    // Step 11: the windows as packed into KR.
    if (!Some_Point_Reached(first, last, npts, max_reflections)) Stop(" NO REFLECTIONS FOUND -> Check your input data");

    // Step 12.
    Check_Asymmetry_Use(job, p, n, nph, npts, first);

    // Step 13.
    Check_Preferred_Orientation_Use(job, p, nph);
}

}  // namespace Refinement_Cycle
