/*
 * Sorts the loaded reflections, rule by rule, into those that obey a reflection condition and
 * those that break it, and compares the mean F2 of the two classes. SEARCH_EXTI drives the table:
 * for each rule SEARCH_HKL_EXTI fills the counts and sums of EXTI_SEARCH_DATA, then WRITE_HKL_EXTI
 * turns them into means, a ratio and one printed line. The two share that state and pass nothing
 * directly, so each search must be followed by its write before the next rule starts.
 */
#include "calculator/analysis/extinction_search.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

#include "calculator/analysis/condition_tests.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/laue_rules.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

void Trace(std::string_view name) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, name);
}

void Write_Line(const std::string& line) { WRITE_INFO(LTMD_Text_Utilities::Trim_Right(line)); }

// The reflections that the arrays really hold: never beyond the allocated length.
std::size_t Loaded_Count() {
    const Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    const std::size_t n = static_cast<std::size_t>(std::max(a.hkl_count, 0));
    // The shortest array sets the limit: a count of 500 with only 450 sigmas gives 450. The count
    // is raised to 0 before its cast, since a negative one would turn into a huge unsigned number.
    return std::min({n, a.h.size(), a.k.size(), a.l.size(), a.F2.size(), a.sig_F2.size(), a.HKL_search_ok.size()});
}

}  // namespace

void SEARCH_HKL_EXTI(int rule, bool whole_zones) {
    Trace("search_HKl_exti");
    Exti_Search_Data& S = Shared_State().EXTI_SEARCH_DATA;
    S.n_even = 0;
    S.n_odd = 0;
    S.sum_I_even = 0.0f;
    S.sum_I_odd = 0.0f;
    // Widened before taking the absolute value, so that even the most negative int has one.
    const long long r = std::llabs(static_cast<long long>(rule));
    if (r == 0 || r > 33) return;
    Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    const float i_sig = Shared_State().SETTINGS_DATA.SEARCH_I_sig;
    const std::size_t n = Loaded_Count();
    for (std::size_t i = 0; i < n; ++i) {
        // Cleared ahead of both filters, so a reflection skipped below keeps no mark from an
        // earlier rule.
        a.HKL_search_ok[i] = false;
        const float F2 = a.F2[i];
        // A reflection passes when F2 >= 0.01 and F2 >= I_sig * sigma; a value that is not a
        // number does not.
        if (!Shared_State().KEYWORD_FLAGS.HKL_LIST_ALL && !(F2 >= 0.01f && F2 >= i_sig * a.sig_F2[i])) continue;
        const Condition_Class kind = Reflection_Condition_Class(rule, a.h[i], a.k[i], a.l[i],
                                                               whole_zones ? Condition_Zones::Whole : Condition_Zones::Search);
        if (kind == Condition_Class::Outside) continue;
        if (kind == Condition_Class::Obeying) {
            S.n_even += 1;
            S.sum_I_even += F2;
        } else {
            S.n_odd += 1;
            S.sum_I_odd += F2;
        }
        if (Reflection_Condition_Marked(rule, kind)) a.HKL_search_ok[i] = true;
    }
}

void WRITE_HKL_EXTI(int rule, std::string_view text) {
    Trace("write_HKL_exti");
    Exti_Search_Data& S = Shared_State().EXTI_SEARCH_DATA;
    // A mean is renewed only when its class has members; an empty class leaves the old value in
    // the shared data, and the branches below print only means renewed in this call.
    if (S.n_even > 0) S.mean_I_even = S.sum_I_even / static_cast<float>(S.n_even);
    if (S.n_odd > 0) S.mean_I_odd = S.sum_I_odd / static_cast<float>(S.n_odd);
    if (S.n_even > 0 && S.n_odd > 0) S.ratio_odd_even = S.mean_I_odd / S.mean_I_even;

    const auto rule_text = runtime::Fixed(text, 32);
    std::string line;
    if (S.n_even > 0 && S.n_odd == 0) {
        line = runtime::Format("(1X,I2,A,2I6,12X,F12.2)", rule, rule_text, S.n_even, 0, S.mean_I_even);
    } else if (S.n_even == 0 && S.n_odd > 0) {
        // With no obeying reflection the total equals the odd count, so the same number fills both
        // columns.
        line = runtime::Format("(1X,I2,A,2I6,F12.2)", rule, rule_text, S.n_odd, S.n_odd, S.mean_I_odd);
    } else if (S.n_even > 0 && S.n_odd > 0) {
        line = runtime::Format("(1X,I2,A,2I6,2F12.2,8X,F10.3)", rule, rule_text, S.n_even + S.n_odd, S.n_odd,
                               S.mean_I_odd, S.mean_I_even, S.ratio_odd_even);
        // Strict: a ratio equal to the criterion, or one that is not a number, is not flagged.
        if (S.ratio_odd_even < Shared_State().KEYWORD_FLAGS.SEARCH_EXTI_RATIO) line += "   <<<";
    } else {
        line = runtime::Format("(1X,I2,A,I6)", rule, rule_text, 0);
    }
    Write_Line(line);
}

void SEARCH_EXTI() {
    Trace("search_exti");
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_FILE) {
        WRITE_INFO("");
        WRITE_INFO("  !! FILE keyword mandatory for the search extinctions procedure !!");
        WRITE_INFO("");
        return;
    }
    WRITE_INFO("");
    WRITE_INFO("  ... Search extinction rules: ");
    Write_Line(runtime::Format("(A,F4.0)", "       . criteria for I/sig  :          ", Shared_State().SETTINGS_DATA.SEARCH_I_sig));
    Write_Line(runtime::Format("(A,F7.3)", "       . criteria for <I_odd>/<I_even>: ", Shared_State().KEYWORD_FLAGS.SEARCH_EXTI_RATIO));
    WRITE_INFO("");
    WRITE_INFO("");
    // An empty first entry is taken to mean that the rule texts are not defined yet.
    if (Shared_State().HKL_RULE[0].empty()) DEF_HKL_RULE();
    // The head follows the row formats: 1 + 2 + 32 + 6 characters end the first count at column
    // 41, where "all" ends after 38 blanks. Changing a field width means changing this line too.
    Write_Line(std::string(38, ' ') + "all   odd     <I_odd>    <I_even>  <I_odd>/<I_even>");
    WRITE_INFO("");
    for (int rule = 1; rule <= Hkl_Rule_Count; ++rule) {
        SEARCH_HKL_EXTI(rule);
        // Rules count from 1 and their texts from 0, so rule 1 reads entry 0.
        WRITE_HKL_EXTI(rule, Shared_State().HKL_RULE[static_cast<std::size_t>(rule - 1)]);
        if (Hkl_Rule_Group_Ends(rule)) WRITE_INFO("");
    }
}

}  // namespace Calculator
