#include "refinement/setup/reflection_sort.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Setup {

namespace {

using namespace Refinement_Model;

// Start of rows offset.. of one inner value of pattern column `pattern` (1-based), or null
// when the array does not hold count rows there.
template <class T>
T* Block_Start(Model_Array<T>& a, std::int64_t inner, int pattern, int offset, int count) {
    if (pattern < 1 || pattern > a.Columns || inner >= a.Inner || offset + count > a.Rows) return nullptr;
    const std::int64_t start = a.Rows * (inner + a.Inner * std::int64_t(pattern - 1)) + offset;
    if (start + count > std::int64_t(a.size())) return nullptr;
    return a.data() + start;
}

// array(offset + i) = w(idx(i)) for the block, through the job's working copy (grown only).
template <class T>
void Permute(Refinement_Setup::Setup_Work_Record& w, Model_Array<T>& a, std::int64_t inner, int pattern, int offset,
             const std::vector<int>& idx, int count) {
    T* block = Block_Start(a, inner, pattern, offset, count);
    if (block == nullptr) return;
    std::vector<T>& work = w.Sort_Copy<T>();
    if (work.size() < std::size_t(count)) work.resize(std::size_t(count));
    std::copy(block, block + count, work.begin());
    for (int i = 0; i < count; ++i) block[i] = work[std::size_t(idx[std::size_t(i)])];
}

// Ascending positions, NaN after every number; equal positions in their present order.
bool Before(float a, int ia, float b, int ib) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    if (na || nb) return na == nb ? ia < ib : nb;
    if (a != b) return a < b;
    return ia < ib;
}

}  // namespace

void Sort_Reflections_By_Position(Refinement_Job& job, int pattern, int max_reflections, int phase_code) {
    (void)max_reflections;  // the working arrays grow with the largest block sorted
    if (pattern < 1 || pattern > Max_Patterns) return;
    const Pattern_Record& block_owner = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const auto count_of = [&](int ph) { return std::max(block_owner.Phase[std::size_t(ph - 1)].Reflection_Count, 0); };

    int offset = 0, count = 0;
    if (phase_code == All_Phases_Sort_Code) {
        const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
        for (int ph = 1; ph <= nph; ++ph) count += count_of(ph);
    } else if (phase_code >= 1 && phase_code <= Max_Phases) {
        for (int ph = 1; ph < phase_code; ++ph) offset += count_of(ph);
        count = count_of(phase_code);
    } else {
        return;
    }
    auto& r = job.Reflection_Arrays;
    // A block beyond the pattern's reflection slots is sorted as far as the slots go.
    count = int(std::min<std::int64_t>(count, std::max<std::int64_t>(r.REFS.Rows - offset, 0)));
    if (count < 2) return;

    // The permutation that orders the block by position (REFS(., 2)), stable for equal ones.
    Refinement_Setup::Setup_Work_Record& w = job.Setup_Work;
    std::vector<int>& idx = w.Sort_Order;
    if (idx.size() < std::size_t(count)) idx.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) idx[std::size_t(i)] = i;
    const float* key = Block_Start(r.REFS, 1, pattern, offset, count);
    if (key == nullptr) return;
    bool ordered = true;
    for (int i = 1; i < count && ordered; ++i) ordered = !Before(key[i], i, key[i - 1], i - 1);
    if (ordered) return;
    std::sort(idx.begin(), idx.begin() + count,
              [key](int a, int b) { return Before(key[a], a, key[b], b); });

    // Every per-reflection array of the pattern moves together, so that each value stays with
    // its reflection whatever the profile function, the resolution or the phase code.
    for (std::int64_t q = 0; q < 6; ++q) Permute(w, r.REFS, q, pattern, offset, idx, count);
    Permute(w, r.IREFS, 0, pattern, offset, idx, count);
    Permute(w, r.MLT, 0, pattern, offset, idx, count);
    Permute(w, r.IHKL, 0, pattern, offset, idx, count);
    Permute(w, r.ICOD, 0, pattern, offset, idx, count);
    Permute(w, r.SPEC_REF, 0, pattern, offset, idx, count);
    Permute(w, r.extraSXinfo, 0, pattern, offset, idx, count);
    Permute(w, r.Code_ph, 0, pattern, offset, idx, count);
    for (Model_Array<float>* a : {&r.FF, &r.FHASEN, &r.HALFL, &r.HALFG, &r.GAM, &r.GGI, &r.CCI, &r.ALFI, &r.BETI,
                                  &r.SL_I, &r.DL_I, &r.ASFA, &r.BSFA, &r.FOBS, &r.SIGM, &r.CORR})
        Permute(w, *a, 0, pattern, offset, idx, count);
}

}  // namespace Refinement_Setup
