#include "refinement/model/model_arrays.hpp"

#include <unistd.h>

#include <atomic>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_arrays_table.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Model {

namespace Array_Table {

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

bool Storage_Fits(Refinement_Job& job, std::int64_t bytes) {
    const std::int64_t ceiling = Process_Settings.Array_Storage_Ceiling > 0 ? Process_Settings.Array_Storage_Ceiling : Machine_Memory();
    const std::int64_t held = Array_Storage_Bytes(job);
    return bytes >= 0 && held <= ceiling && bytes <= ceiling - held;
}

}  // namespace Array_Table

namespace {

// Extent of a dimension limit: below zero counts as zero.
std::int64_t Extent(std::int64_t n) { return n < 0 ? 0 : n; }

// Adds the counted size of an allocated array to the count.
template <class T>
void Count_Array(Refinement_Job& job, const Model_Array<T>& array, std::int64_t width) {
    job.Array_Memory_Total += static_cast<std::int64_t>(array.size()) * width;
}

// Requests one array and counts it, or reports the failure (which does not return).
template <class T>
void Allocate_One(Refinement_Job& job, std::string_view name, std::int64_t width, Model_Array<T>& array, std::int64_t rows,
                  std::int64_t inner, std::int64_t columns) {
    if (array.Allocated || !Array_Table::Request(job, array, rows, inner, columns))
        Report_Allocation_Failure(job, name, job.Array_Memory_Total);
    Count_Array(job, array, width);
}

}  // namespace

std::int64_t Fixed_Array_Memory() {
    return Process_Settings.Model_Build_Kind == Model_Build::Editor ? Fixed_Array_Memory_Editor : Fixed_Array_Memory_Refinement;
}

int Build_Pattern_Limit() { return Process_Settings.Model_Build_Kind == Model_Build::Editor ? 7 : Max_Patterns; }

std::int64_t Array_Storage_Bytes(Refinement_Job& job) {
    std::int64_t bytes = 0;
    Array_Table::For_Each_In_Allocation_Order(job, [&](std::string_view, std::string_view, int, const auto& array) {
        using Element = typename std::decay_t<decltype(array)>::value_type;
        bytes += static_cast<std::int64_t>(array.capacity() * sizeof(Element));
    });
    return bytes;
}

void Allocate_Refinement_Arrays(Refinement_Job& job) {
    const std::int64_t P = Extent(job.Refinement_Limits.MaxPARAM);
    const std::int64_t O = Extent(job.Refinement_Limits.MaxOVERL);
    const std::int64_t R = Extent(job.Refinement_Limits.MaxREFLX);
    const std::int64_t N = Extent(job.Refinement_Limits.MaxPOINT);
    const std::int64_t n = Extent(job.Job.NPATT);
    const std::int64_t slots = Build_Pattern_Limit();

    job.Array_Memory_Total = Fixed_Array_Memory();

    Parameter_Arrays_Record& p = job.Parameter_Arrays;
    Allocate_One(job, "NAMPAR", 20, p.NAMPAR, P, 1, 1);
    Allocate_One(job, "ILI", 4, p.ILI, P, 1, 1);
    Allocate_One(job, "NUMPAR", 4, p.NUMPAR, P, 1, 1);
    Allocate_One(job, "JPOUT", 4, p.JPOUT, P, 1, 1);
    Allocate_One(job, "IANA", 4, p.IANA, P, 1, 1);
    Allocate_One(job, "SHF", 4, p.SHF, P, 1, 1);
    Allocate_One(job, "VLIM1", 4, p.VLIM1, P, 1, 1);
    Allocate_One(job, "VLIM2", 4, p.VLIM2, P, 1, 1);
    Allocate_One(job, "VL_Ch", 4, p.VL_Ch, P, 1, 1);
    Allocate_One(job, "DERIV", 4, p.DERIV, P, 1, 1);
    Allocate_One(job, "VX", 4, p.VX, P, 1, 1);
    Allocate_One(job, "DVX", 4, p.DVX, P, 1, 1);
    Allocate_One(job, "VALX", 4, p.VALX, P + 1, 1, 1);
    Allocate_One(job, "SVALX", 4, p.SVALX, P + 1, 1, 1);
    Allocate_One(job, "RJAC", 4, p.RJAC, P, 1, P);
    Allocate_One(job, "TANN", 4, p.TANN, O, 1, 1);
    Allocate_One(job, "TANN2", 4, p.TANN2, O, 1, 1);
    Allocate_One(job, "HSS", 4, p.HSS, O, 1, 1);
    Allocate_One(job, "DERSTO", 4, p.DERSTO, O, 1, P);
    Allocate_One(job, "SOLUC", 4, p.SOLUC, P, 1, NSOL);

    Reflection_Arrays_Record& r = job.Reflection_Arrays;
    Allocate_One(job, "SPEC_REF", 4, r.SPEC_REF, R, 1, n);
    Allocate_One(job, "IREFS", 4, r.IREFS, R, 1, n);
    Allocate_One(job, "extraSXinfo", 60, r.extraSXinfo, R, 1, n);
    // The weighting records start at their defaults (the element's initialisers).
    Allocate_One(job, "WGHT", 28, r.WGHT, n, 1, 1);
    Allocate_One(job, "MLT", 4, r.MLT, R, 1, n);
    Allocate_One(job, "ICOD", 4, r.ICOD, R, 1, n);
    Allocate_One(job, "IHKL", 4, r.IHKL, R, 1, n);
    Allocate_One(job, "Code_ph", 1, r.Code_ph, R, 1, slots);
    Allocate_One(job, "FF", 4, r.FF, R, 1, n);
    Allocate_One(job, "FHASEN", 4, r.FHASEN, R, 1, n);
    Allocate_One(job, "HALFL", 4, r.HALFL, R, 1, n);
    Allocate_One(job, "HALFG", 4, r.HALFG, R, 1, n);
    Allocate_One(job, "GAM", 4, r.GAM, R, 1, n);
    Allocate_One(job, "GGI", 4, r.GGI, R, 1, n);
    Allocate_One(job, "CCI", 4, r.CCI, R, 1, n);
    Allocate_One(job, "ALFI", 4, r.ALFI, R, 1, n);
    Allocate_One(job, "BETI", 4, r.BETI, R, 1, n);
    Allocate_One(job, "SL_I", 4, r.SL_I, R, 1, n);
    Allocate_One(job, "DL_I", 4, r.DL_I, R, 1, n);
    Allocate_One(job, "ASFA", 4, r.ASFA, R, 1, n);
    Allocate_One(job, "BSFA", 4, r.BSFA, R, 1, n);
    Allocate_One(job, "FOBS", 4, r.FOBS, R, 1, n);
    Allocate_One(job, "SIGM", 4, r.SIGM, R, 1, n);
    Allocate_One(job, "CORR", 4, r.CORR, R, 1, n);
    Allocate_One(job, "REFS", 4, r.REFS, R, 6, n);
    Allocate_One(job, "Mhv", 8, r.Mhv, 3, 1, R);

    Pattern_Point_Arrays_Record& q = job.Pattern_Point_Arrays;
    Allocate_One(job, "TXV", 4, q.TXV, N, 1, n);
    Allocate_One(job, "Y", 4, q.Y, N, 1, n);
    Allocate_One(job, "VAR", 4, q.VAR, N, 1, n < 2 ? 2 : n);
    Allocate_One(job, "YC", 4, q.YC, N, 1, n);
    Allocate_One(job, "BK", 4, q.BK, N, 1, n);
    Allocate_One(job, "KR", 4, q.KR, N, 1, n);
    Allocate_One(job, "IWW", 4, q.IWW, N, 1, n);

    // Numbers from one count of the process: every allocation, of any job, its own.
    static std::atomic<std::uint64_t> allocations{0};
    p.Generation = allocations.fetch_add(1, std::memory_order_relaxed) + 1;
    job.Arrays_Allocated = true;
}

void Allocate_SimAnneal_Array(Refinement_Job& job) {
    Model_Array<float>& y = job.Pattern_Point_Arrays.Y;
    if (y.Allocated) {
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
    job.Parameter_Arrays.Generation = 0;
    job.Arrays_Allocated = false;
}

void Report_Allocation_Failure(Refinement_Job& job, std::string_view name, std::int64_t allocated_bytes) {
    Write_Screen_Message(" => Error allocating " + std::string(LTMD_Text_Utilities::Trim_Right(name)));
    Write_Screen_Message(runtime::Format("(a,i10,a)", "    Already allocated memory: ", allocated_bytes, " bytes"));
    Write_Screen_Message("    Deallocation of memory and stop proceeds");
    Deallocate_Refinement_Arrays(job);
    throw Refinement_Stop{"Error allocating " + std::string(LTMD_Text_Utilities::Trim_Right(name))};
}

}  // namespace Refinement_Model
