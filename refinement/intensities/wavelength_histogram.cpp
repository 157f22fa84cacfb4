// The observed-wavelength histogram and the Laue lists it builds.
#include "refinement/intensities/wavelength_histogram.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/maths/numerics_norms.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/intensities/laue_lists.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Intensities {

namespace {

using namespace Refinement_Model;

// Lists the reflections that the Laue patterns could show, counts the observed wavelengths and
// links observed rows to the list. Build_Wavelength_Histogram finds the common sin(theta)/lambda
// shell, gives each Laue phase a slot and fills its sorted list. It then runs
// Write_Wavelength_Histogram for one pattern after another, which readies the correction list,
// fills the counts, stores the links in KR and writes the histogram file. The lists must exist
// before that step, and the counts are cleared for each pattern, so they hold one pattern at a
// time.
int Patterns(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }
int Phases(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }

// The room of the correction list: at least the largest block of the pattern's phases.
void Prepare_Correction_List(Refinement_Job& job, const Pattern_Record& p) {
    int room = 0;
    for (int i = 1; i <= Phases(job); ++i) room = std::max(room, p.Phase[std::size_t(i - 1)].NrefInt);
    auto& list = job.Laue_Correction_List;
    // The list grows when needed but does not shrink, and has at least one entry.
    if (list.Entry.size() < std::size_t(std::max(room, 1))) list.Entry.resize(std::size_t(std::max(room, 1)));
    for (auto& e : list.Entry) {
        // Resetting the entry would lose its wavelength, so that is saved and put back.
        const float lambda = e.Lambda;  // left to the intensity calculation
        e = Laue_Correction_Entry{};
        e.Lambda = lambda;
    }
    list.n = std::max(p.Phase[0].NrefInt, 0);
}

void Write_Histogram_File(const Refinement_Job& job, const Pattern_Record& p, float dL) {
    runtime::Whole_File file;
    const std::string name = Wavelength_Histogram_File;
    // A failure to open or write gives a screen message and the run goes on.
    if (!file.Open(name, runtime::Form::Formatted, runtime::Free_Unit())) {
        Write_Screen_Message(" => Error opening file: " + name);
        return;
    }
    const int u = file.Unit();
    bool good = file.Check(runtime::Write(u, "(3f12.5,a)", p.Lambda_min, dL, p.Lambda_max,
                                          "  !  Histogram of observed wavelengths"));
    if (good) good = file.Check(runtime::Write(u, "(10i8)", job.Wavelength_Histogram_Counts));
    if (!file.Commit()) Write_Screen_Message(" => Error writing file: " + name + " " + file.Failure().message);
}

}  // namespace

void Build_Wavelength_Histogram(Refinement_Job& job) {
    auto& g = job.Laue_Generated_Reflections;
    // Flags, counts and slots start from zero because a phase with slot 0 or count 0 is passed
    // over later.
    g.Laue_Flag.fill(false);
    g.Generated_Count.fill(0);
    g.Slot.fill(0);

    float vmax = 0.0f;
    int gmin = 0;
    for (int i = 1; i <= Phases(job); ++i) {
        const Phase_Record& ph = job.Phase[std::size_t(i - 1)];
        // The largest cell and the smallest multiplicity give the longest list, so one estimate
        // made from them serves as the room of every slot.
        vmax = std::max(vmax, ph.Cell.Volume);
        const int m = std::max(ph.Phase_Space_Group.Multiplicity, 1);
        gmin = gmin == 0 ? m : std::min(gmin, m);
    }
    // The starting values are the wrong way round on purpose, so that the first Laue pattern found
    // replaces them.
    float smax = 0.0f, smin = 50.0f;
    int slots = 0;
    for (int i = 1; i <= Phases(job); ++i) {
        for (int n = 1; n <= Patterns(job); ++n) {
            const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
            // Only a pattern with Uni 10 to which the phase contributes makes it a Laue phase and
            // widens the shell.
            if (p.Uni != 10 || p.Phase[std::size_t(i - 1)].Contribution == 0) continue;
            g.Laue_Flag[std::size_t(i - 1)] = true;
            smax = std::max(smax, p.Thmax);
            smin = std::min(smin, p.Thmin);
        }
        // Slots are numbered without gaps: if phases 1 and 3 are Laue phases, they get slots 1 and
        // 2.
        if (g.Laue_Flag[std::size_t(i - 1)]) g.Slot[std::size_t(i - 1)] = ++slots;
    }
    if (slots > 0) {
        const int w = std::max(LTMD_REFLECTIONS_UTILITIES::Reflections_In_Shell_Estimate(smax, vmax, smin, std::max(gmin, 1)), 1);
        // The arrays are made anew only when their shape changes; otherwise the loop below
        // overwrites the indices and sin(theta)/lambda values in place.
        if (!g.Allocated() || g.Rows != w || g.Slots != slots) {
            g.Rows = w;
            g.Slots = slots;
            const std::size_t size = std::size_t(w) * std::size_t(slots);
            g.HKL.assign(size, {0, 0, 0});
            g.Sin_Theta_Lambda.assign(size, 0.0f);
            g.Measured.assign(size, 0);
            g.Work_Real_1.assign(size, 0.0f);
            g.Work_Real_2.assign(size, 0.0f);
        }
        std::vector<LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type> list(static_cast<std::size_t>(w));
        for (int i = 1; i <= Phases(job); ++i) {
            const int slot = g.Slot[std::size_t(i - 1)];
            if (slot == 0) continue;
            const Phase_Record& ph = job.Phase[std::size_t(i - 1)];
            int num = 0;
            // The list has to come sorted by sin(theta)/lambda, since the later search for a
            // window of candidates relies on that order.
            LTMD_REFLECTIONS_UTILITIES::Generate_Unique_Reflections_Sorted(ph.Cell, ph.Phase_Space_Group, true, smin, smax,
                                                                          'S', num, list);
            // Keeps the count within the room of a slot, so that one phase cannot write into the
            // slot of the next.
            num = std::clamp(num, 0, w);
            g.Generated_Count[std::size_t(i - 1)] = num;
            for (int j = 1; j <= num; ++j) {
                g.HKL[g.Index(j, slot)] = {list[std::size_t(j - 1)].Hkl[0], list[std::size_t(j - 1)].Hkl[1],
                                           list[std::size_t(j - 1)].Hkl[2]};
                g.Sin_Theta_Lambda[g.Index(j, slot)] = list[std::size_t(j - 1)].Stl;
            }
        }
    }
    for (int n = 1; n <= Patterns(job); ++n) Write_Wavelength_Histogram(job, n);
}

void Write_Wavelength_Histogram(Refinement_Job& job, int pattern) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    auto& g = job.Laue_Generated_Reflections;
    auto& a = job.Reflection_Arrays;
    auto& kr = job.Pattern_Point_Arrays.KR;

    std::array<float, Histogram_Points> grid{};
    // The points enclose one interval fewer than their number, so the last grid point falls on
    // Lambda_max.
    const float dL = (p.Lambda_max - p.Lambda_min) / float(Histogram_Points - 1);
    for (int k = 1; k <= Histogram_Points; ++k) grid[std::size_t(k - 1)] = p.Lambda_min + float(k - 1) * dL;
    job.Wavelength_Histogram_Counts.fill(0);
    Prepare_Correction_List(job, p);

    const int col = pattern - 1;
    const int capacity = int(std::min<long long>(job.Refinement_Limits.MaxREFLX, a.IREFS.Rows));
    int S = 0;  // reflections of the earlier phases' blocks
    for (int i = 1; i <= Phases(job); ++i) {
        const Phase_Pattern_Record& pp = p.Phase[std::size_t(i - 1)];
        const int N = std::max(pp.NrefInt, 0);
        const int last = capacity - S, first = std::max(last - N + 1, 1);
        // Added before the tests that skip a phase, because a skipped phase still occupies its
        // rows. With 1000 rows and phases of 100 and 50, the second block is 851 to 900 either
        // way.
        S += N;
        const int c = g.Generated_Count[std::size_t(i - 1)];
        const int slot = g.Slot[std::size_t(i - 1)];
        // Past this test c is above zero, which the span and the percentage at the end need.
        if (p.Uni != 10 || c == 0 || slot == 0 || !g.Allocated()) continue;
        if (std::abs(pp.Irf) != 4 && job.Job.Cry != 4) continue;
        const std::span<const float> stl(g.Sin_Theta_Lambda.data() + g.Index(1, slot), std::size_t(c));
        const auto& group = job.Phase[std::size_t(i - 1)].Phase_Space_Group;
        const bool multiphase = p.Multiphase_Flag;
        int unassigned = 0, assigned = 0;
        // The generated reflections this block measures, each once however many of its
        // equivalents were observed.
        std::vector<char> linked(std::size_t(c) + 1, 0);
        int measured = 0;
        for (int r = last; r >= first; --r) {
            // Satellites are neither counted nor linked; the generated list holds plain integer
            // indices.
            if (a.IHKL(r - 1, col) != 0) continue;
            if (multiphase && int(a.Code_ph(r - 1, col)) != i) continue;
            const float lambda = a.REFS(r - 1, 4, col);
            // The clamp keeps a wavelength outside the grid from indexing beyond the counts; it
            // goes to an end bin.
            const int k = std::clamp(LTMD_Numerics::Table_Interval_Index_N(grid, Histogram_Points, lambda), 1,
                                     Histogram_Points);
            ++job.Wavelength_Histogram_Counts[std::size_t(k - 1)];

            const float s = a.REFS(r - 1, 3, col), ds = p.Delta_SinT_Lamb;
            // Candidates are limited to those within Delta_SinT_Lamb of the observed value, and
            // the bounds are held inside 1 to c. If i2 falls below i1 the loop does not run and
            // the reflection stays unassigned.
            const int i1 = std::max(LTMD_Numerics::Table_Interval_Index_N(stl, c, s - ds), 1);
            const int i2 = std::min(LTMD_Numerics::Table_Interval_Index_N(stl, c, s + ds), c);
            const int code = std::abs(a.IREFS(r - 1, col));
            // The same packing that Decode_Reflection undoes, here with shifts and masks.
            const LTMD::Vec3<int> h{((code >> 16) & 255) - 128, ((code >> 8) & 255) - 128, (code & 255) - 128};
            int link = 0;
            for (int j = i1; j <= i2; ++j) {
                const auto& gh = g.HKL[g.Index(j, slot)];
                // The first equivalent reflection in the window is taken and the search ends.
                if (LTMD_REFLECTIONS_UTILITIES::HKL_EQUIVI(h, LTMD::Vec3<int>{gh[0], gh[1], gh[2]}, group, true)) {
                    link = j;
                    break;
                }
            }
            // Link 0 records that no generated reflection matches. A row beyond KR is still
            // counted, though its link is not stored.
            if (r - 1 < kr.Rows) kr(r - 1, col) = link;
            if (link != 0) {
                g.Measured[g.Index(link, slot)] = 1;
                ++assigned;
                // Several equivalents may point to one generated reflection. If 150 rows are
                // assigned to 120 different ones out of 200, then 80 count as not measured, which
                // is 40 percent.
                if (!linked[std::size_t(link)]) {
                    linked[std::size_t(link)] = 1;
                    ++measured;
                }
            } else {
                ++unassigned;
            }
        }
        const int non_measured = c - measured;
        runtime::Write(runtime::Output_Unit, "(a,i5)", " => Unasigned    reflections: ", unassigned);
        runtime::Write(runtime::Output_Unit, "(a,i5)", " => Asigned      reflections: ", assigned);
        runtime::Write(runtime::Output_Unit, "(a,i5)", " => Non measured reflections: ", non_measured);
        runtime::Write(runtime::Output_Unit, "(a,f8.3)", " => Non measured reflections% ",
                       100.0f * float(non_measured) / float(c));
    }
    // Written after the loop over phases, so the counts contain the contributions of the whole
    // pattern.
    Write_Histogram_File(job, p, dL);
}

}  // namespace Refinement_Intensities
