/*
 * Sizes, allocates, counts and releases the model's dynamic arrays. One walk over the array shapes
 * serves both the size estimate and the allocation, so the two cannot disagree about an extent.
 * Allocation first holds the estimate against the memory budget and then requests the arrays one
 * by one; a failed request releases what is held and throws Refinement_Stop. Two figures run side
 * by side: Array_Memory_Total adds up nominal element widths and appears in the failure message,
 * while Array_Storage_Bytes measures what the vectors hold.
 */
#include "refinement/model/model_arrays.hpp"

#include <unistd.h>

#include <atomic>
#include <string>
#include <type_traits>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays_table.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_stop.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Model {

namespace Array_Table {

// Negative extents count as zero, and -1 tells a product beyond 64 bits from an empty array.
// Extents 10, 6 and 2 give 120; extents -3, 1 and 2 give 0.
std::int64_t Element_Count(std::int64_t rows, std::int64_t inner, std::int64_t columns) {
    std::int64_t count = 0;
    if (rows < 0) rows = 0;
    if (inner < 0) inner = 0;
    if (columns < 0) columns = 0;
    if (__builtin_mul_overflow(rows, inner, &count)) return -1;
    if (__builtin_mul_overflow(count, columns, &count)) return -1;
    return count;
}

namespace {

// Physical memory in bytes. When the system does not report it, or the product overflows,
// INT64_MAX stands for "no known bound", so the checks built on it let requests through instead of
// refusing them all.
std::int64_t Machine_Memory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long page_size = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0) return INT64_MAX;
    std::int64_t bytes = 0;
    if (__builtin_mul_overflow(static_cast<std::int64_t>(pages), static_cast<std::int64_t>(page_size), &bytes))
        return INT64_MAX;
    return bytes;
}

}  // namespace

// A positive setting takes precedence over half the machine's memory. This bounds the planned
// total of all arrays, whereas Storage_Fits weighs one further request against what the job
// already holds, by default with the whole memory as its ceiling.
std::int64_t Storage_Budget() {
    return Process_Settings.Array_Storage_Budget > 0 ? Process_Settings.Array_Storage_Budget : Machine_Memory() / 2;
}

bool Storage_Fits(Refinement_Job& job, std::int64_t bytes) {
    const std::int64_t ceiling = Process_Settings.Array_Storage_Ceiling > 0 ? Process_Settings.Array_Storage_Ceiling : Machine_Memory();
    const std::int64_t held = Array_Storage_Bytes(job);
    // Subtracting held from the ceiling avoids the overflow that held + bytes could cause, and
    // testing held first keeps the difference from going negative. With a ceiling of 100 and 60
    // held, a request for 40 fits and one for 41 does not; a negative size is refused.
    return bytes >= 0 && held <= ceiling && bytes <= ceiling - held;
}

}  // namespace Array_Table

namespace {

// Extent of a dimension limit: below zero counts as zero.
std::int64_t Extent(std::int64_t n) { return n < 0 ? 0 : n; }

// Adds the counted size of an allocated array to the count.
template <class T>
void Count_Array(Refinement_Job& job, const Model_Array<T>& array, std::int64_t width) {
    // The width is the nominal one from the shape list, not sizeof(T): 100 VL_Ch flags count as
    // 400 bytes although they occupy 100.
    job.Array_Memory_Total += static_cast<std::int64_t>(array.size()) * width;
}

// Requests one array and counts it, or reports the failure (which does not return).
template <class T>
void Allocate_One(Refinement_Job& job, std::string_view name, std::int64_t width, Model_Array<T>& array, std::int64_t rows,
                  std::int64_t inner, std::int64_t columns) {
    // An array that is still allocated is treated as a failure too, so the arrays must be released
    // before they are allocated a second time. Counting comes after the request, which keeps the
    // failed array out of the total that is reported.
    if (array.Allocated || !Array_Table::Request(job, array, rows, inner, columns))
        Report_Allocation_Failure(job, name, job.Array_Memory_Total);
    Count_Array(job, array, width);
}

// Hands every array of the model, in the order of the table, to visit(name, element width,
// array, rows, inner, columns) with its extents for the limits and Job.NPATT.
template <class Visit>
void Visit_Array_Shapes(Refinement_Job& job, const Refinement_Limits_Record& limits, Visit&& visit) {
    const std::int64_t P = Extent(limits.MaxPARAM);
    const std::int64_t O = Extent(limits.MaxOVERL);
    const std::int64_t R = Extent(limits.MaxREFLX);
    const std::int64_t N = Extent(limits.MaxPOINT);
    const std::int64_t n = Extent(job.Job.NPATT);
    // Code_ph takes its columns from this build limit, so its size does not follow the job's
    // number of patterns.
    const std::int64_t slots = Build_Pattern_Limit();

    Parameter_Arrays_Record& p = job.Parameter_Arrays;
    visit("NAMPAR", 20, p.NAMPAR, P, 1, 1);
    visit("ILI", 4, p.ILI, P, 1, 1);
    visit("NUMPAR", 4, p.NUMPAR, P, 1, 1);
    visit("JPOUT", 4, p.JPOUT, P, 1, 1);
    visit("IANA", 4, p.IANA, P, 1, 1);
    visit("SHF", 4, p.SHF, P, 1, 1);
    visit("VLIM1", 4, p.VLIM1, P, 1, 1);
    visit("VLIM2", 4, p.VLIM2, P, 1, 1);
    visit("VL_Ch", 4, p.VL_Ch, P, 1, 1);
    visit("DERIV", 4, p.DERIV, P, 1, 1);
    visit("VX", 4, p.VX, P, 1, 1);
    visit("DVX", 4, p.DVX, P, 1, 1);
    visit("VALX", 4, p.VALX, P + 1, 1, 1);
    visit("SVALX", 4, p.SVALX, P + 1, 1, 1);
    // MaxPARAM enters twice here, so the cost grows with its square: 1000 parameters take
    // 4,000,000 bytes and 2000 take 16,000,000.
    visit("RJAC", 4, p.RJAC, P, 1, P);
    visit("TANN", 4, p.TANN, O, 1, 1);
    visit("TANN2", 4, p.TANN2, O, 1, 1);
    visit("HSS", 4, p.HSS, O, 1, 1);
    visit("DERSTO", 4, p.DERSTO, O, 1, P);
    visit("SOLUC", 4, p.SOLUC, P, 1, NSOL);

    Reflection_Arrays_Record& r = job.Reflection_Arrays;
    visit("SPEC_REF", 4, r.SPEC_REF, R, 1, n);
    visit("IREFS", 4, r.IREFS, R, 1, n);
    visit("extraSXinfo", 60, r.extraSXinfo, R, 1, n);
    // The weighting records start at their defaults (the element's initialisers).
    visit("WGHT", 28, r.WGHT, n, 1, 1);
    visit("MLT", 4, r.MLT, R, 1, n);
    visit("ICOD", 4, r.ICOD, R, 1, n);
    visit("IHKL", 4, r.IHKL, R, 1, n);
    visit("Code_ph", 1, r.Code_ph, R, 1, slots);
    visit("FF", 4, r.FF, R, 1, n);
    visit("FHASEN", 4, r.FHASEN, R, 1, n);
    visit("HALFL", 4, r.HALFL, R, 1, n);
    visit("HALFG", 4, r.HALFG, R, 1, n);
    visit("GAM", 4, r.GAM, R, 1, n);
    visit("GGI", 4, r.GGI, R, 1, n);
    visit("CCI", 4, r.CCI, R, 1, n);
    visit("ALFI", 4, r.ALFI, R, 1, n);
    visit("BETI", 4, r.BETI, R, 1, n);
    visit("SL_I", 4, r.SL_I, R, 1, n);
    visit("DL_I", 4, r.DL_I, R, 1, n);
    visit("ASFA", 4, r.ASFA, R, 1, n);
    visit("BSFA", 4, r.BSFA, R, 1, n);
    visit("FOBS", 4, r.FOBS, R, 1, n);
    visit("SIGM", 4, r.SIGM, R, 1, n);
    visit("CORR", 4, r.CORR, R, 1, n);
    visit("REFS", 4, r.REFS, R, 6, n);
    visit("Mhv", 8, r.Mhv, 3, 1, R);

    Pattern_Point_Arrays_Record& q = job.Pattern_Point_Arrays;
    visit("TXV", 4, q.TXV, N, 1, n);
    visit("Y", 4, q.Y, N, 1, n);
    visit("VAR", 4, q.VAR, N, 1, n < 2 ? 2 : n);
    visit("YC", 4, q.YC, N, 1, n);
    visit("BK", 4, q.BK, N, 1, n);
    visit("KR", 4, q.KR, N, 1, n);
    visit("IWW", 4, q.IWW, N, 1, n);
}

// Bytes of storage the arrays take for the limits (element sizes of this build); INT64_MAX
// when the sum does not fit.
std::int64_t Storage_For_Limits(Refinement_Job& job, const Refinement_Limits_Record& limits) {
    std::int64_t total = 0;
    Visit_Array_Shapes(job, limits, [&total](std::string_view, std::int64_t, const auto& array, std::int64_t rows,
                                             std::int64_t inner, std::int64_t columns) {
        using Element = typename std::decay_t<decltype(array)>::value_type;
        const std::int64_t count = Array_Table::Element_Count(rows, inner, columns);
        std::int64_t bytes = 0;
        // Once set to INT64_MAX the total stays there: adding a further non-empty array overflows
        // again and adding an empty one changes nothing. The caller can therefore read that value
        // as "does not fit".
        if (count < 0 || __builtin_mul_overflow(count, static_cast<std::int64_t>(sizeof(Element)), &bytes) ||
            __builtin_add_overflow(total, bytes, &total))
            total = INT64_MAX;
    });
    return total;
}

// Limits whose arrays would not fit the budget stop the job before any of them is requested,
// so that no limit makes the program take gigabytes of memory before a request fails. The
// screen names the dimension file, the limit whose own value costs the most (the one that,
// set back to its standard value, saves the most) and the bytes the arrays would take.
void Refuse_Limits_Beyond_Budget(Refinement_Job& job) {
    const std::int64_t needed = Storage_For_Limits(job, job.Refinement_Limits);
    const std::int64_t budget = Array_Table::Storage_Budget();
    if (needed <= budget) return;
    struct Named_Limit {
        const char* name;
        int Refinement_Limits_Record::*limit;
    };
    constexpr Named_Limit Limits[4] = {{"MaxPOINT", &Refinement_Limits_Record::MaxPOINT},
                                       {"MaxREFLX", &Refinement_Limits_Record::MaxREFLX},
                                       {"MaxPARAM", &Refinement_Limits_Record::MaxPARAM},
                                       {"MaxOVERL", &Refinement_Limits_Record::MaxOVERL}};
    const Named_Limit* largest = &Limits[0];
    std::int64_t least = INT64_MAX;
    for (const Named_Limit& l : Limits) {
        // Each round puts a single limit back to its default and keeps the others as the job has
        // them. If the arrays need 10 GB, but 4 GB with the standard MaxPOINT and 7 GB with the
        // standard MaxREFLX, MaxPOINT is the one named.
        Refinement_Limits_Record standard = job.Refinement_Limits;
        standard.*l.limit = Refinement_Limits_Record{}.*l.limit;
        // The strict comparison keeps the earlier limit on a tie. If every trial still overflows,
        // none is below INT64_MAX and the first entry, MaxPOINT, remains the answer.
        if (const std::int64_t without = Storage_For_Limits(job, standard); without < least) {
            least = without;
            largest = &l;
        }
    }
    const std::string file = Dimension_File_Path().value_or(std::string("refinora.dim"));
    const std::string bytes = needed == INT64_MAX ? "more than " + std::to_string(INT64_MAX) : std::to_string(needed);
    Write_Screen_Message(" => The limits of " + file + " need " + bytes + " bytes for the model's arrays,");
    Write_Screen_Message("    more than the budget of " + std::to_string(budget) + " bytes (" + largest->name + " = " +
                         std::to_string(job.Refinement_Limits.*largest->limit) + " takes the most)");
    Write_Screen_Message("    Lower the limits in " + file + " and run again");
    // This check has requested no storage, so there is nothing to release before the throw.
    throw Refinement_Stop{"Dimension limits beyond the memory budget"};
}

}  // namespace

std::int64_t Fixed_Array_Memory() {
    return Process_Settings.Model_Build_Kind == Model_Build::Editor ? Fixed_Array_Memory_Editor : Fixed_Array_Memory_Refinement;
}

int Build_Pattern_Limit() { return Process_Settings.Model_Build_Kind == Model_Build::Editor ? 7 : Max_Patterns; }

// Uses capacity rather than size, because capacity is what a vector really occupies. Text that the
// NAMPAR strings keep in heap blocks of their own is not included.
std::int64_t Array_Storage_Bytes(Refinement_Job& job) {
    std::int64_t bytes = 0;
    Array_Table::For_Each_In_Allocation_Order(job, [&](std::string_view, std::string_view, int, const auto& array) {
        using Element = typename std::decay_t<decltype(array)>::value_type;
        bytes += static_cast<std::int64_t>(array.capacity() * sizeof(Element));
    });
    return bytes;
}

void Allocate_Refinement_Arrays(Refinement_Job& job) {
    Refuse_Limits_Beyond_Budget(job);
    // The count restarts from the fixed share instead of continuing, so arrays released earlier
    // are not counted again.
    job.Array_Memory_Total = Fixed_Array_Memory();
    Visit_Array_Shapes(job, job.Refinement_Limits,
                       [&job](std::string_view name, std::int64_t width, auto& array, std::int64_t rows, std::int64_t inner,
                              std::int64_t columns) { Allocate_One(job, name, width, array, rows, inner, columns); });

    // Numbers from one count of the process: every allocation, of any job, its own.
    static std::atomic<std::uint64_t> allocations{0};
    // The added 1 makes the first number 1 and leaves 0 to mean no allocation. Relaxed ordering is
    // enough because only the uniqueness of the number matters; it publishes no other data.
    job.Parameter_Arrays.Generation = allocations.fetch_add(1, std::memory_order_relaxed) + 1;
    job.Arrays_Allocated = true;
}

// Replaces Y by an array of two columns whatever the number of patterns, so its former contents
// are lost. With MaxPOINT at 1000 the new array counts as 8000 bytes.
void Allocate_SimAnneal_Array(Refinement_Job& job) {
    Model_Array<float>& y = job.Pattern_Point_Arrays.Y;
    if (y.Allocated) {
        // Taken off before the release, while size() still tells what was counted; the 4 must
        // match the width Y has in the shape list.
        job.Array_Memory_Total -= 4 * static_cast<std::int64_t>(y.size());
        Array_Table::Release(y);
    }
    if (!Array_Table::Request(job, y, Extent(job.Refinement_Limits.MaxPOINT), 1, 2))
        Report_Allocation_Failure(job, "Y_SimAnneal", job.Array_Memory_Total);
    Count_Array(job, y, 4);
}

void Deallocate_Refinement_Arrays(Refinement_Job& job) {
    // Freeing storage cannot fail here, so the release line of a failed release never shows;
    // WGHT goes last.
    Array_Table::For_Each_In_Allocation_Order(job, [](std::string_view name, std::string_view, int, auto& array) {
        if (name != "WGHT" && array.Allocated) Array_Table::Release(array);
    });
    if (job.Reflection_Arrays.WGHT.Allocated) Array_Table::Release(job.Reflection_Arrays.WGHT);
    // Zero marks DERSTO as belonging to no allocation, so stored rows tagged with the old number
    // no longer match.
    job.Parameter_Arrays.Generation = 0;
    job.Arrays_Allocated = false;
}

// Does not return, and Allocate_One relies on that, since it goes on to count the array. The
// arrays are released before the throw, so whoever catches the stop finds a job with none
// allocated.
void Report_Allocation_Failure(Refinement_Job& job, std::string_view name, std::int64_t allocated_bytes) {
    Write_Screen_Message(" => Error allocating " + std::string(LTMD_Text_Utilities::Trim_Right(name)));
    Write_Screen_Message(runtime::Format("(a,i10,a)", "    Already allocated memory: ", allocated_bytes, " bytes"));
    Write_Screen_Message("    Deallocation of memory and stop proceeds");
    Deallocate_Refinement_Arrays(job);
    throw Refinement_Stop{"Error allocating " + std::string(LTMD_Text_Utilities::Trim_Right(name))};
}

}  // namespace Refinement_Model
