#include "refinement/model/pattern_operations.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_arrays_table.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Model {

namespace {

std::int64_t Extent(std::int64_t n) { return n < 0 ? 0 : n; }

std::int64_t Rows_Of(Refinement_Job& job, char kind) {
    return kind == 'R' ? Extent(job.Refinement_Limits.MaxREFLX) : Extent(job.Refinement_Limits.MaxPOINT);
}

// Bytes of one pattern column of the 30 arrays, Y's column apart: 168 per reflection (21
// four-byte arrays, the 60-byte extraSXinfo record, the 6 values of REFS) and 24 per point
// (TXV, VAR, YC, BK, KR, IWW).
std::int64_t Column_Bytes(Refinement_Job& job) {
    return 168 * Extent(job.Refinement_Limits.MaxREFLX) + 24 * Extent(job.Refinement_Limits.MaxPOINT);
}
std::int64_t Y_Column_Bytes(Refinement_Job& job) { return 4 * Extent(job.Refinement_Limits.MaxPOINT); }

bool Is_Y(Refinement_Job& job, const void* array) { return array == &job.Pattern_Point_Arrays.Y; }

// Copies column `from` of a into column `to` of b over the rows both have; a column that
// either side lacks is left alone.
template <class T>
void Copy_Column(const Model_Array<T>& a, std::int64_t from, Model_Array<T>& b, std::int64_t to) {
    if (!a.Allocated || !b.Allocated || from < 0 || to < 0 || from >= a.Columns || to >= b.Columns) return;
    const auto source = a.Column(from);
    const auto target = b.Column(to);
    const std::size_t n = std::min(source.size(), target.size());
    std::copy_n(source.begin(), n, target.begin());
}

// The new shapes of the 30 arrays, built beside the model's: a pattern count of `patterns`
// (Y at least two columns), filled by `fill(old, fresh)`. The model keeps its arrays until
// every new one exists; false when one cannot be had.
template <class Fill>
bool Rebuild_Pattern_Arrays(Refinement_Job& job, std::int64_t patterns, Fill&& fill) {
    Reflection_Arrays_Record fresh_r;
    Pattern_Point_Arrays_Record fresh_q;
    bool ok = true;
    Array_Table::For_Each_Pattern_Array(
        job.Reflection_Arrays, job.Pattern_Point_Arrays, fresh_r, fresh_q,
        [&](char kind, int inner, auto& old_array, auto& fresh) {
            if (!ok) return;
            const std::int64_t columns = Is_Y(job, &old_array) ? std::max<std::int64_t>(patterns, 2) : patterns;
            ok = Array_Table::Request(job, fresh, Rows_Of(job, kind), inner, columns);
        });
    if (!ok) {
        Write_Screen_Message(" => Error Allocating the incremented Pattern Arrays");
        return false;
    }
    Array_Table::For_Each_Pattern_Array(job.Reflection_Arrays, job.Pattern_Point_Arrays, fresh_r, fresh_q,
                                        [&](char, int, auto& old_array, auto& fresh) {
                                            fill(old_array, fresh);
                                            old_array = std::move(fresh);
                                        });
    return true;
}

}  // namespace

Pattern_Operation_Status Increase_Pattern_Arrays(Refinement_Job& job) {
    const int n = job.Job.NPATT;
    if (n + 1 > Build_Pattern_Limit()) {
        Write_Screen_Message(" => Error increasing the number of Patterns. You have the maximum possible!");
        return Pattern_Operation_Status::Pattern_Limit;
    }
    const std::int64_t kept = Extent(n);
    const bool ok = Rebuild_Pattern_Arrays(job, kept + 1, [&](const auto& old_array, auto& fresh) {
        // Y keeps the columns of its two-column minimum; every other array patterns 1 to n.
        const std::int64_t columns = Is_Y(job, &old_array) ? std::max<std::int64_t>(kept, 2) : kept;
        for (std::int64_t c = 0; c < columns; ++c) Copy_Column(old_array, c, fresh, c);
    });
    if (!ok) return Pattern_Operation_Status::No_Memory;

    // A new pattern gets a weighting record at its defaults, so every pattern in use has one.
    Model_Array<Weighting_Scheme>& weights = job.Reflection_Arrays.WGHT;
    if (weights.Allocated && static_cast<std::int64_t>(weights.size()) < kept + 1) {
        weights.resize(static_cast<std::size_t>(kept + 1));
        weights.Rows = kept + 1;
    }

    job.Array_Memory_Total += Column_Bytes(job) + (n > 1 ? Y_Column_Bytes(job) : 0);
    return Pattern_Operation_Status::Done;
}

Pattern_Operation_Status Copy_Pattern(Refinement_Job& job, int k) {
    const int n = job.Job.NPATT;
    if (n + 1 > Build_Pattern_Limit()) {
        Write_Screen_Message(" => Error copying the Pattern. You already have the maximum number of patterns allowed!");
        return Pattern_Operation_Status::Pattern_Limit;
    }
    if (k < 1 || k > n) {
        Write_Screen_Message(" => Error copying the Pattern. There is no Pattern #" + std::to_string(k));
        return Pattern_Operation_Status::Bad_Pattern_Number;
    }
    // The arrays grow first, so a failure leaves the per-pattern block as it was too.
    const Pattern_Operation_Status grown = Increase_Pattern_Arrays(job);
    if (grown != Pattern_Operation_Status::Done) return grown;

    job.Per_Pattern_Block[n] = job.Per_Pattern_Block[k - 1];
    Reflection_Arrays_Record& r = job.Reflection_Arrays;
    Pattern_Point_Arrays_Record& q = job.Pattern_Point_Arrays;
    Array_Table::For_Each_Pattern_Array(r, q, r, q, [&](char, int, auto& array, auto&) {
        Copy_Column(array, k - 1, array, n);
    });
    return Pattern_Operation_Status::Done;
}

Pattern_Operation_Status Decrease_Pattern_Arrays(Refinement_Job& job, int k) {
    const int n = job.Job.NPATT;
    if (n <= 1) {
        Write_Screen_Message(" => Error decreasing the number of Patterns. You have 0 Patterns to delete!");
        return Pattern_Operation_Status::Nothing_To_Remove;
    }
    if (k < 1 || k > n) {
        Write_Screen_Message(" => Error decreasing the number of Patterns. There is no Pattern #" +
                             std::to_string(k));
        return Pattern_Operation_Status::Bad_Pattern_Number;
    }
    const std::int64_t left = n - 1;
    const bool ok = Rebuild_Pattern_Arrays(job, left, [&](const auto& old_array, auto& fresh) {
        // Every array, Y included, drops column k: patterns after k move down by one. A column
        // of Y's two-column minimum beyond the patterns left stays zero.
        for (std::int64_t c = 0; c < left; ++c) Copy_Column(old_array, c < k - 1 ? c : c + 1, fresh, c);
    });
    if (!ok) return Pattern_Operation_Status::No_Memory;

    job.Array_Memory_Total -= Column_Bytes(job) + (n > 2 ? Y_Column_Bytes(job) : 0);
    return Pattern_Operation_Status::Done;
}

// Besides the per-pattern arrays and block, the atoms' per-pattern species pairs and the
// weighting schemes move down too.
Pattern_Operation_Status Delete_Pattern_From_Model(Refinement_Job& job, int k) {
    const int n = job.Job.NPATT;
    // The arrays shrink first, so a failure leaves the per-pattern block as it was too.
    const Pattern_Operation_Status shrunk = Decrease_Pattern_Arrays(job, k);
    if (shrunk != Pattern_Operation_Status::Done) return shrunk;
    // Later records move down one slot; the last slot in use keeps its old contents. So do the
    // per-pattern data kept outside the block: each atom's species pair of the pattern and the
    // pattern's weighting scheme (one WGHT entry per pattern).
    const int last = std::min(n, Max_Patterns);
    for (int j = k - 1; j < last - 1; ++j) job.Per_Pattern_Block[j] = job.Per_Pattern_Block[j + 1];
    for (Atom_Record& atom : job.Atom)
        for (int j = k - 1; j < last - 1; ++j) atom.Pattern_Species[j] = atom.Pattern_Species[j + 1];
    Model_Array<Weighting_Scheme>& weights = job.Reflection_Arrays.WGHT;
    const int rows = std::min<int>(last, static_cast<int>(weights.size()));
    for (int j = k - 1; j < rows - 1; ++j) weights[std::size_t(j)] = weights[std::size_t(j + 1)];
    return Pattern_Operation_Status::Done;
}

}  // namespace Refinement_Model
