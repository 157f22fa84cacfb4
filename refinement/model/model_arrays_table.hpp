// The model's dynamic arrays walked in their fixed orders, and the one way they are requested:
// for the allocation, the release and the pattern operations.
#pragma once

#include "refinement/model/model_arrays.hpp"

#include <cstdint>
#include <string_view>

#include "platform/runtime/large_pages.hpp"

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace Refinement_Model::Array_Table {

// Visits the 53 arrays in allocation order: visit(name, release_name, counted_width, array).
// The name is the one a failed allocation reports, the release name the one a failed release
// reports; the counted width is the element's bytes in Array_Memory_Total.
template <class F>
void For_Each_In_Allocation_Order(Refinement_Job& job, F&& visit) {
    Parameter_Arrays_Record& p = job.Parameter_Arrays;
    Reflection_Arrays_Record& r = job.Reflection_Arrays;
    Pattern_Point_Arrays_Record& q = job.Pattern_Point_Arrays;
    visit("NAMPAR", "NAMPAR", 20, p.NAMPAR);
    visit("ILI", "ILI", 4, p.ILI);
    visit("NUMPAR", "NUMPAR", 4, p.NUMPAR);
    visit("JPOUT", "JPOUT", 4, p.JPOUT);
    visit("IANA", "IANA", 4, p.IANA);
    visit("SHF", "SHF", 4, p.SHF);
    visit("VLIM1", "VLM1", 4, p.VLIM1);
    visit("VLIM2", "VLM2", 4, p.VLIM2);
    visit("VL_Ch", "VL_ch", 4, p.VL_Ch);
    visit("DERIV", "DERIV", 4, p.DERIV);
    visit("VX", "VX", 4, p.VX);
    visit("DVX", "DVX", 4, p.DVX);
    visit("VALX", "VALX", 4, p.VALX);
    visit("SVALX", "SVALX", 4, p.SVALX);
    visit("RJAC", "RJAC", 4, p.RJAC);
    visit("TANN", "TANN", 4, p.TANN);
    visit("TANN2", "TANN2", 4, p.TANN2);
    visit("HSS", "HSS", 4, p.HSS);
    visit("DERSTO", "DERSTO", 4, p.DERSTO);
    visit("SOLUC", "SOLUC", 4, p.SOLUC);
    visit("SPEC_REF", "spec_ref", 4, r.SPEC_REF);
    visit("IREFS", "IREFS", 4, r.IREFS);
    visit("extraSXinfo", "extraSXinfo", 60, r.extraSXinfo);
    visit("WGHT", "WGHT", 28, r.WGHT);
    visit("MLT", "MLT", 4, r.MLT);
    visit("ICOD", "ICOD", 4, r.ICOD);
    visit("IHKL", "IHKL", 4, r.IHKL);
    visit("Code_ph", "code_ph", 1, r.Code_ph);
    visit("FF", "FF", 4, r.FF);
    visit("FHASEN", "PHASEN", 4, r.FHASEN);
    visit("HALFL", "HALFL", 4, r.HALFL);
    visit("HALFG", "HALFG", 4, r.HALFG);
    visit("GAM", "GAM", 4, r.GAM);
    visit("GGI", "GGI", 4, r.GGI);
    visit("CCI", "CCI", 4, r.CCI);
    visit("ALFI", "ALFI", 4, r.ALFI);
    visit("BETI", "BETI", 4, r.BETI);
    visit("SL_I", "SL_I", 4, r.SL_I);
    visit("DL_I", "DL_I", 4, r.DL_I);
    visit("ASFA", "ASFA", 4, r.ASFA);
    visit("BSFA", "BSFA", 4, r.BSFA);
    visit("FOBS", "FOBS", 4, r.FOBS);
    visit("SIGM", "SIGM", 4, r.SIGM);
    visit("CORR", "CORR", 4, r.CORR);
    visit("REFS", "REFS", 4, r.REFS);
    visit("Mhv", "Mhv", 8, r.Mhv);
    visit("TXV", "TXV", 4, q.TXV);
    visit("Y", "Y", 4, q.Y);
    visit("VAR", "VAR", 4, q.VAR);
    visit("YC", "YC", 4, q.YC);
    visit("BK", "BK", 4, q.BK);
    visit("KR", "KR", 4, q.KR);
    visit("IWW", "IWW", 4, q.IWW);
}

// The 30 arrays that hold a column per pattern, in the order the pattern operations take
// them, walked in two sets of records at once (the model's and a set being built):
// visit(rows_kind, inner, a, b) with rows_kind 'R' for reflection arrays (MaxREFLX rows) and
// 'P' for point arrays (MaxPOINT rows), inner the values per row (6 for REFS, else 1), and
// a, b the same array of the two sets.
template <class R1, class P1, class R2, class P2, class F>
void For_Each_Pattern_Array(R1& r, P1& q, R2& r2, P2& q2, F&& visit) {
    visit('R', 1, r.SPEC_REF, r2.SPEC_REF);
    visit('R', 1, r.IREFS, r2.IREFS);
    visit('R', 1, r.extraSXinfo, r2.extraSXinfo);
    visit('R', 1, r.MLT, r2.MLT);
    visit('R', 1, r.ICOD, r2.ICOD);
    visit('R', 1, r.IHKL, r2.IHKL);
    visit('R', 1, r.FF, r2.FF);
    visit('R', 1, r.FHASEN, r2.FHASEN);
    visit('R', 1, r.HALFL, r2.HALFL);
    visit('R', 1, r.HALFG, r2.HALFG);
    visit('R', 1, r.GAM, r2.GAM);
    visit('R', 1, r.GGI, r2.GGI);
    visit('R', 1, r.CCI, r2.CCI);
    visit('R', 1, r.ALFI, r2.ALFI);
    visit('R', 1, r.BETI, r2.BETI);
    visit('R', 1, r.SL_I, r2.SL_I);
    visit('R', 1, r.DL_I, r2.DL_I);
    visit('R', 1, r.ASFA, r2.ASFA);
    visit('R', 1, r.BSFA, r2.BSFA);
    visit('R', 1, r.FOBS, r2.FOBS);
    visit('R', 1, r.SIGM, r2.SIGM);
    visit('R', 1, r.CORR, r2.CORR);
    visit('R', 6, r.REFS, r2.REFS);
    visit('P', 1, q.TXV, q2.TXV);
    visit('P', 1, q.Y, q2.Y);
    visit('P', 1, q.VAR, q2.VAR);
    visit('P', 1, q.YC, q2.YC);
    visit('P', 1, q.BK, q2.BK);
    visit('P', 1, q.KR, q2.KR);
    visit('P', 1, q.IWW, q2.IWW);
}

// Size of a request in elements, or -1 when the product of the extents (negative ones
// counting as 0) overflows.
std::int64_t Element_Count(std::int64_t rows, std::int64_t inner, std::int64_t columns);

// Bytes the model's arrays may take together for the limits of a job, checked before any of
// them is requested: Array_Storage_Budget when set, else half the machine's memory.
std::int64_t Storage_Budget();

// Whether a request of so many bytes of storage fits beside what the model holds now, under
// Array_Storage_Ceiling (or the machine's memory).
bool Storage_Fits(Refinement_Job& job, std::int64_t bytes);

// Gives the array the shape rows x inner x columns (negative extents count as 0), every
// element value-initialised. False, with the array untouched, when the request overflows,
// exceeds the storage ceiling or cannot be had; the old storage is released only once the
// new one exists.
template <class T>
bool Request(Refinement_Job& job, Model_Array<T>& array, std::int64_t rows, std::int64_t inner, std::int64_t columns) {
    if (rows < 0) rows = 0;
    if (inner < 0) inner = 0;
    if (columns < 0) columns = 0;
    const std::int64_t count = Element_Count(rows, inner, columns);
    if (count < 0) return false;
    std::int64_t bytes = 0;
    if (__builtin_mul_overflow(count, static_cast<std::int64_t>(sizeof(T)), &bytes)) return false;
    if (!Storage_Fits(job, bytes)) return false;
    Model_Array<T> fresh;
    try {
        // The storage first (offered for large pages), then every element written.
        fresh.reserve(static_cast<std::size_t>(count));
        runtime::Offer_Large_Pages(fresh.data(), static_cast<std::size_t>(bytes));
        fresh.assign(static_cast<std::size_t>(count), T{});
    } catch (...) {
        return false;
    }
    fresh.Rows = rows;
    fresh.Inner = inner;
    fresh.Columns = columns;
    fresh.Allocated = true;
    array = std::move(fresh);
    return true;
}

// Frees the array's storage and marks it released.
template <class T>
void Release(Model_Array<T>& array) {
    Model_Array<T>().swap(array);
    array.Rows = 0;
    array.Inner = 1;
    array.Columns = 0;
    array.Allocated = false;
}

}  // namespace Refinement_Model::Array_Table
