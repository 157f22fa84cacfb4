#include "calculator/reflections/reflection_merging.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "calculator/geometry/d_spacings.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/reflections/reorder_arrays.hpp"
#include "calculator/reflections/sorted_records.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/crystal/reflections_laue.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

namespace R = LTMD_REFLECTIONS_UTILITIES;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using Hkl = std::array<int, 3>;

std::size_t Used_Count() {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    std::size_t n = static_cast<std::size_t>(std::max(A.hkl_count, 0));
    for (std::size_t s : {A.h.size(), A.k.size(), A.l.size(), A.F2.size(), A.sig_F2.size(), A.Theta_hkl.size(),
                          A.sinTheta_lambda.size()})
        n = std::min(n, s);
    return n;
}

// Positions of the list grouped by the Laue representative of their indices: pairs of
// (representative, position), sorted so that each group is contiguous and in list order.
std::vector<std::pair<Hkl, int>> Group_By_Representative(const Symmetry_Group_Type& group, std::size_t n) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    std::vector<std::pair<Hkl, int>> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = {R::Asymmetric_Unit_Reflection({A.h[i], A.k[i], A.l[i]}, group), static_cast<int>(i)};
    std::sort(order.begin(), order.end());
    return order;
}

// The weighted mean of one group and its sigma. Observations whose sigma is not above a
// millionth of the group's largest are left out of the mean; a group with no sigma at all
// gets the plain mean and a sigma of 0. The sigma of a mean of several is the larger of the
// internal (spread) and the external (1/sum w) estimate.
std::pair<double, double> Group_Mean(const std::pair<Hkl, int>* begin, const std::pair<Hkl, int>* end) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    double max_sigma = 0.0;
    for (auto* p = begin; p != end; ++p) max_sigma = std::max(max_sigma, double(A.sig_F2[std::size_t(p->second)]));
    const double threshold = max_sigma * 1.0e-6;
    double sw = 0.0, sw2 = 0.0, swx = 0.0, last_sigma = 0.0;
    int m = 0;
    for (auto* p = begin; p != end; ++p) {
        const double s = A.sig_F2[std::size_t(p->second)];
        if (!(s > threshold) || !(s > 0.0)) continue;
        const double w = 1.0 / (s * s);
        sw += w;
        sw2 += w * w;
        swx += w * A.F2[std::size_t(p->second)];
        last_sigma = s;
        ++m;
    }
    if (m == 0) {
        double sum = 0.0;
        for (auto* p = begin; p != end; ++p) sum += A.F2[std::size_t(p->second)];
        return {sum / double(end - begin), 0.0};
    }
    const double mean = swx / sw;
    if (m == 1) return {mean, last_sigma};
    double spread = 0.0;
    for (auto* p = begin; p != end; ++p) {
        const double s = A.sig_F2[std::size_t(p->second)];
        if (!(s > threshold) || !(s > 0.0)) continue;
        const double d = A.F2[std::size_t(p->second)] - mean;
        spread += d * d / (s * s);
    }
    const double denominator = sw * sw - sw2;
    const double internal = denominator > 0.0 ? sw / denominator * spread / m : 0.0;
    return {mean, std::sqrt(std::max(internal, 1.0 / sw))};
}

// Reflections the group allows up to stl (0 when the cell is refused).
int Possible_Reflections(const Symmetry_Group_Type& group, float stl) {
    CREATE_CELL_OBJECT();
    const LTMD_Unit_Cell::Cell_Type& cell = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    if (!(cell.Volume > 0.0f) || !(stl > 0.0f)) return 0;
    // The lattice points of the sphere shared among sets of 2 x Multiplicity (Friedel opposites
    // included) is close to the count; a list that fills up is made again twice as large.
    const int per_set = 2 * std::max(group.Multiplicity, 1);
    int capacity = std::max(R::Reflections_In_Shell_Estimate(stl, cell.Volume, std::nullopt, per_set), 0) + 100;
    for (int attempt = 0; attempt < 12; ++attempt) {
        std::vector<R::Hkl_Entry_Type> list(static_cast<std::size_t>(capacity));
        int num = 0;
        R::Clear_Reflection_Utilities_Error();
        R::Generate_Reflection_List(cell, group, true, 0.0f, stl, num, list);
        if (num < capacity) return R::Reflection_Utilities_Error ? 0 : num;
        capacity *= 2;
    }
    return 0;
}

// Ascending theta along the list, as the merging and the merged file expect; a list already in
// that order is left as it is.
void Sort_By_Theta(std::string_view output) {
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const int n = static_cast<int>(Used_Count());
    if (n < 2 || std::is_sorted(A.Theta_hkl.begin(), A.Theta_hkl.begin() + n)) return;
    std::vector<int> ORDERED_ARRAY(static_cast<std::size_t>(n));
    LTMD_Numerics::Sort_Index_Real(A.Theta_hkl, n, ORDERED_ARRAY);
    SORT_ARRAYS("theta", "+", ORDERED_ARRAY, A.Theta_hkl, output);
}

// What every procedure of the group needs; each missing item is said. The cell and the
// wavelength messages are those of CALCUL_THETA, which also brings theta up to date.
bool Ready(std::string_view procedure) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.HKL_DATA_LOADED || Shared_State().HKL_ARRAYS.hkl_count < 1) {
        WRITE_INFO_FRAMED("  !! FILE keyword mandatory for the " + std::string(procedure) + " procedure !!");
        return false;
    }
    if (Shared_State().SYMMETRY_DATA.SPG.Num_Ops < 1) {
        WRITE_INFO_FRAMED("  !! SPGR keyword mandatory for the " + std::string(procedure) + " procedure !!");
        return false;
    }
    if (!K.KEYWORD_CELL || !K.KEYWORD_WAVE || !K.THETA_COMPUTED) CALCUL_THETA();
    return K.KEYWORD_CELL && K.KEYWORD_WAVE;
}

void Value_Line(std::string_view label, const std::string& value) { WRITE_INFO(std::string(label) + value); }

}  // namespace

Merge_Statistics Merge_Equivalent_Reflections(const Symmetry_Group_Type& group, bool with_cell,
                                              std::vector<Merged_Reflection>* merged) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const std::size_t n = Used_Count();
    Merge_Statistics S;
    S.observations = static_cast<int>(n);
    if (merged) merged->clear();
    if (n == 0) return S;
    const std::vector<std::pair<Hkl, int>> order = Group_By_Representative(group, n);
    struct Group_Result {
        int first;
        Merged_Reflection reflection;
    };
    std::vector<Group_Result> groups;
    double r_num = 0.0, r_den = 0.0, sigma_sum = 0.0, f2_sum = 0.0;
    for (std::size_t b = 0; b < n;) {
        std::size_t e = b + 1;
        while (e < n && order[e].first == order[b].first) ++e;
        const auto [mean, sigma] = Group_Mean(&order[b], &order[0] + e);
        if (e - b > 1) {
            ++S.multiple;
            for (std::size_t j = b; j < e; ++j) {
                const double F2 = A.F2[std::size_t(order[j].second)];
                r_num += std::fabs(F2 - mean);
                r_den += std::fabs(F2);
            }
        }
        sigma_sum += sigma;
        f2_sum += std::fabs(mean);
        if (R::Is_Absent_Reflection(order[b].first, group)) ++S.absent;
        const int first = order[b].second;  // the smallest position: pairs sort by position
        if (merged)
            groups.push_back({first, {order[b].first, float(mean), float(sigma), int(e - b), A.Theta_hkl[std::size_t(first)]}});
        ++S.unique;
        b = e;
    }
    S.R_int = r_den > 0.0 ? r_num / r_den : 0.0;
    S.R_sigma = f2_sum > 0.0 ? sigma_sum / f2_sum : 0.0;
    for (std::size_t i = 0; i < n; ++i)
        if (std::isfinite(A.sinTheta_lambda[i])) S.stl_max = std::max(S.stl_max, A.sinTheta_lambda[i]);
    if (with_cell) {
        // A small margin so that the reflection at the limit is counted whatever the rounding.
        S.possible = Possible_Reflections(group, S.stl_max * (1.0f + 1.0e-5f));
        if (S.possible > 0) S.completeness = double(S.unique - S.absent) / double(S.possible);
    }
    if (merged) {
        std::sort(groups.begin(), groups.end(), [](const Group_Result& a, const Group_Result& b) { return a.first < b.first; });
        merged->reserve(groups.size());
        for (const Group_Result& g : groups) merged->push_back(g.reflection);
    }
    return S;
}

Friedel_Count Count_Friedel_Pairs(const Symmetry_Group_Type& group) {
    const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const std::size_t n = Used_Count();
    Friedel_Count count;
    const std::vector<std::pair<Hkl, int>> order = Group_By_Representative(group, n);
    for (std::size_t b = 0; b < n;) {
        std::size_t e = b + 1;
        while (e < n && order[e].first == order[b].first) ++e;
        const Hkl& rep = order[b].first;
        // A centric reflection is its own Friedel opposite under the point group.
        if (!R::HKL_EQUIVI(rep, {-rep[0], -rep[1], -rep[2]}, group)) {
            bool plus = false, minus = false, plus_2sig = false, minus_2sig = false;
            for (std::size_t j = b; j < e; ++j) {
                const std::size_t i = std::size_t(order[j].second);
                const bool same = R::HKL_EQUIVI({A.h[i], A.k[i], A.l[i]}, rep, group);
                const bool strong = A.F2[i] > 2.0f * A.sig_F2[i];
                (same ? plus : minus) = true;
                if (strong) (same ? plus_2sig : minus_2sig) = true;
            }
            if (plus && minus) ++count.pairs;
            if (plus_2sig && minus_2sig) ++count.pairs_2sig;
        }
        b = e;
    }
    return count;
}

std::string Merged_File_Name() {
    const std::string_view name = LTMD_Text_Utilities::Trim_Right(Shared_State().KEYWORD_FLAGS.HKL_FILE);
    const std::string stem(name.empty() ? std::string_view("vernadin") : File_Stem(name));
    return stem + "_merged.hkl";
}

void CALCUL_GLOBAL_RINT(std::string_view mode) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "CALCUL_GLOBAL_RINT (" + std::string(mode) + ")");
    if (!Ready("Rint calculation")) return;
    Sort_By_Theta("out");
    const Symmetry_Group_Type& group = Shared_State().SYMMETRY_DATA.SPG;
    const Merge_Statistics S = Merge_Equivalent_Reflections(group, true);
    WRITE_INFO("");
    WRITE_INFO("  ... Rint calculation: equivalent reflections of the Laue class " +
               std::string(LTMD_Text_Utilities::Trim_Right(group.Laue_Class)) + " (space group " +
               std::string(LTMD_Text_Utilities::Trim_Right(Shared_State().SYMMETRY_DATA.SPG_symbol)) + ")");
    WRITE_INFO("");
    Value_Line("  . Number of reflections                    : ", runtime::Format("(I10)", S.observations));
    Value_Line("  . Number of unique reflections             : ", runtime::Format("(I10)", S.unique));
    Value_Line("  . Unique reflections with equivalents      : ", runtime::Format("(I10)", S.multiple));
    Value_Line("  . Mean redundancy                          : ",
               runtime::Format("(F10.2)", S.unique > 0 ? float(S.observations) / float(S.unique) : 0.0f));
    if (S.absent > 0)
        Value_Line("  . Unique reflections the group forbids     : ", runtime::Format("(I10)", S.absent));
    Value_Line("  . Completeness up to sinTheta/lambda       : ",
               runtime::Format("(F10.4,A,F7.2,A)", S.stl_max, " A-1: ", float(100.0 * S.completeness), " %"));
    Value_Line("  . Rint   = sum|F2-<F2>| / sum|F2|          : ", runtime::Format("(F10.4)", float(S.R_int)));
    Value_Line("  . Rsigma = sum sig(<F2>) / sum <F2>        : ", runtime::Format("(F10.4)", float(S.R_sigma)));
    WRITE_INFO("");
    if (mode == "merge") CALCUL_MERGE_HKL();
}

void GET_FRIEDEL_PAIRS_NUMBER() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "GET_FRIEDEL_PAIRS_NUMBER");
    if (!Ready("Friedel pairs calculation")) return;
    const Symmetry_Group_Type& group = Shared_State().SYMMETRY_DATA.SPG;
    if (group.Centric_Code != 1) {
        WRITE_INFO_FRAMED("  !! Number of Friedel pairs can be calculated only for acentric space groups !!");
        return;
    }
    Sort_By_Theta("no_out");
    const Friedel_Count count = Count_Friedel_Pairs(group);
    WRITE_INFO("");
    Value_Line("  . Number of valid Friedel pairs            : ", runtime::Format("(I10)", count.pairs));
    Value_Line("  . Number of valid Friedel pairs (I > 2sig) : ", runtime::Format("(I10)", count.pairs_2sig));
    WRITE_INFO("");
}

void CALCUL_MERGE_HKL() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "CALCUL_MERGE_HKL");
    if (!Ready("merging")) return;
    Sort_By_Theta("out");
    std::vector<Merged_Reflection> merged;
    (void)Merge_Equivalent_Reflections(Shared_State().SYMMETRY_DATA.SPG, false, &merged);
    const std::string name = Merged_File_Name();
    std::error_code same_error;
    if (std::filesystem::equivalent(name, std::string(LTMD_Text_Utilities::Trim_Right(Shared_State().KEYWORD_FLAGS.HKL_FILE)), same_error)) {
        WRITE_INFO_FRAMED("  >> The merged file " + name + " would replace the reflection file: it is not written.");
        return;
    }
    // Written whole (a temporary file beside it, renamed once complete), so that no half file is
    // left, and with the rules of every output: never over a file the session read, nor through
    // a link another user planted in a sticky folder.
    runtime::Whole_File out;
    if (out.Open(name)) {
        for (const Merged_Reflection& r : merged)
            out.Check(runtime::Write_Line(out.Unit(), runtime::Format("(3I4)", r.hkl[0], r.hkl[1], r.hkl[2]) +
                                                          Widening_F(r.F2, 8, 2) + Widening_F(r.sig_F2, 8, 2)));
        out.Check(runtime::Write_Line(out.Unit(), "   0   0   0    0.00    0.00"));
    }
    if (!out.Commit()) {
        WRITE_INFO_FRAMED("  >> The file " + name + " cannot be written (" + out.Failure().message + ").");
        return;
    }
    WRITE_INFO("");
    WRITE_INFO("  ... " + runtime::Format("(I0)", int(merged.size())) + " merged reflections written in " + name);
    WRITE_INFO("");
}

}  // namespace Calculator
