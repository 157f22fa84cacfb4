#include "calculator/reflections/reflection_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/reflections/sorted_records.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/laue_rules.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD::Vec3;

void Trace(std::string_view name) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, name);
}

void Write_Line(const std::string& line) { WRITE_INFO(LTMD_Text_Utilities::Trim_Right(line)); }

void Framed(const std::string& text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

// The reflections that the arrays really hold: never beyond the allocated length.
std::size_t Loaded_Count() {
    const Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    const std::size_t n = static_cast<std::size_t>(std::max(a.hkl_count, 0));
    return std::min({n, a.h.size(), a.k.size(), a.l.size(), a.F2.size(), a.sig_F2.size()});
}

Vec3<int> Indices(std::size_t i) {
    const Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    return {a.h[i], a.k[i], a.l[i]};
}

bool File_Loaded() {
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_FILE) return true;
    Framed("  !! FILE keyword mandatory for the search reflections procedure !!");
    return false;
}

// A space group was given (SPGR, a structure file, or a crystal system of RINT, MERGE or
// FRIEDEL) and its operators were built.
bool Group_Known() {
    const Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    return (Shared_State().KEYWORD_FLAGS.KEYWORD_SG || s.SPG_symbol != "ZZZ") && s.SPG.Num_Ops > 0 && !s.SPG.SYMOP.empty();
}

// "  . text", padded so that the colons of a block of count lines stand in one column.
std::string Label(std::string_view text) {
    std::string label = "  . " + std::string(text);
    if (label.size() < 38) label.resize(38, ' ');
    return label + ": ";
}

std::string Group_Name() { return std::string(LTMD_Text_Utilities::Trim_Right(Shared_State().SYMMETRY_DATA.SPG_symbol)); }

// The intensity filter of the searches: F2 >= 0.01 and F2 >= SEARCH_I_sig x sigma; a value that
// is not a number does not pass.
bool Observed(float F2, float sig) { return F2 >= 0.01f && F2 >= Shared_State().SETTINGS_DATA.SEARCH_I_sig * sig; }

std::string Indices_Text(const Vec3<int>& h) { return runtime::Format("(3I4)", h[0], h[1], h[2]); }

// F2 / sigma, or nothing when sigma is not positive or the quotient is not finite.
bool Ratio(float F2, float sig, double& ratio) {
    if (!(sig > 0.0f)) return false;
    ratio = static_cast<double>(F2) / static_cast<double>(sig);
    return std::isfinite(ratio);
}

const std::string& Listing_Head() {
    static const std::string head = "   h   k   l          F2   sig(F2)    F2/sig";
    return head;
}

std::string Listing_Line(std::size_t i) {
    const Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    std::string line = Indices_Text(Indices(i)) + Widening_F(a.F2[i], 12, 2) + Widening_F(a.sig_F2[i], 10, 2);
    double ratio = 0.0;
    line += Ratio(a.F2[i], a.sig_F2[i], ratio) ? Widening_F(static_cast<float>(ratio), 10, 2) : std::string(8, ' ') + "--";
    return line;
}

// Counts and sums of a selection of reflections.
struct Selection_Statistics {
    int count = 0;
    double sum_F2 = 0.0;
    int count_ratio = 0;
    double sum_ratio = 0.0;

    void Add(std::size_t i) {
        const Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
        count += 1;
        if (std::isfinite(a.F2[i])) sum_F2 += a.F2[i];
        double ratio = 0.0;
        if (Ratio(a.F2[i], a.sig_F2[i], ratio)) {
            count_ratio += 1;
            sum_ratio += ratio;
        }
    }
    void Write(std::string_view count_text) const {
        Write_Line(runtime::Format("(A,I8)", count_text, count));
        if (count > 0) Write_Line(Label("<F2>") + Widening_F(static_cast<float>(sum_F2 / count), 12, 2));
        if (count_ratio > 0)
            Write_Line(Label("<F2/sig(F2)>") + Widening_F(static_cast<float>(sum_ratio / count_ratio), 12, 2));
    }
};

// Writes the record of reflection i, in the layout of the loaded file, to an output unit;
// false when a line could not be written.
bool Write_Record(int unit, std::size_t i) {
    const int position = static_cast<int>(i) + 1;
    if (!runtime::Write_Line(unit, Sorted_Record_Line(position)).ok()) return false;
    const Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    if (f.HKL_FILE_M95 && !f.with_dir_cos && !f.HKL_FILE_M91)
        return runtime::Write_Line(unit, Sorted_Record_Line(position, true)).ok();
    return true;
}

// An output unit of a search, used when its keyword's WRITE or SUPPRESS option is up. The
// reading of the keyword opened the file; in a keyword file read whole the load of the
// reflection file and the lines of other selections run between the reading and the search
// and close unit 31 or open it on their own files, so a unit that is not open on this
// search's file is opened again under its name (from its beginning).
struct Output_File {
    int unit;
    const std::string& name;
    bool used = false;
    int written = 0;
    bool failed = false;

    Output_File(int u, bool wanted, const std::string& file_name) : unit(u), name(file_name) {
        used = wanted && !name.empty() &&
               (runtime::Connected_Name(u) == std::optional<std::string>(name) || Open_Selection_File(u, name));
    }
    void Put(std::size_t i) {
        if (!used || failed) return;
        if (Write_Record(unit, i)) written += 1;
        else failed = true;
    }
    // Closes the unit and tells what was written.
    void Close() {
        if (!used) return;
        const bool closed = runtime::Close(unit).ok();
        if (failed || !closed) {
            Framed("  !! " + name + " could not be written whole !!");
            return;
        }
        Write_Line(runtime::Format("(A,I8,A)", Label("Reflections written"), written, "  in " + name));
    }
};

// The places of a FIND_HKL request: a fixed index or a free one (a letter in its own place).
struct Index_Pattern {
    std::array<bool, 3> free{};
    Vec3<int> value{};

    bool Matches(const Vec3<int>& h) const {
        for (std::size_t j = 0; j < 3; ++j)
            if (!free[j] && h[j] != value[j]) return false;
        return true;
    }
    std::string Text() const {
        static constexpr const char* letters[] = {"H", "K", "L"};
        std::string text;
        for (std::size_t j = 0; j < 3; ++j)
            text += free[j] ? std::string("   ") + letters[j] : runtime::Format("(I4)", value[j]);
        return text;
    }
};

bool Read_Pattern(Index_Pattern& pattern) {
    const Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    pattern = Index_Pattern{};
    if (!f.SEARCH_BY_H_STRING) {
        pattern.value = f.REQUESTED_H;
        return true;
    }
    static constexpr char letters[] = {'H', 'K', 'L'};
    for (std::size_t j = 0; j < 3; ++j) {
        const std::string place = U_CASE(f.REQUESTED_H_STRING[j]);
        if (!place.empty() && place.front() == letters[j]) pattern.free[j] = true;
        else if (!Read_Integer_Field(place, pattern.value[j])) return false;
    }
    return true;
}

// The distinct images h R of h under every operator of the current group (centring and
// inversion copies included), h first; with friedel also the opposite of each image. Every
// symmetry image is kept, -h among them when an operator gives it, so that a reflection of a
// centric zone of an acentric group has all its equivalents. The list keeps its storage from
// call to call.
void Equivalents(const Vec3<int>& h, bool friedel, std::vector<Vec3<int>>& list) {
    list.clear();
    const auto add = [&list](const Vec3<int>& k) {
        if (std::find(list.begin(), list.end(), k) == list.end()) list.push_back(k);
    };
    add(h);
    for (const auto& op : Shared_State().SYMMETRY_DATA.SPG.SYMOP) add(LTMD_REFLECTIONS_UTILITIES::Hkl_Times_Integer_Matrix(h, op.Rotation));
    if (!friedel) return;
    const std::size_t images = list.size();
    for (std::size_t j = 0; j < images; ++j) add({-list[j][0], -list[j][1], -list[j][2]});
}

}  // namespace

void SEARCH_HKL() {
    Trace("search_HKL");
    if (!File_Loaded()) return;
    const Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const bool equiv = f.SEARCH_EQUIV;
    const bool friedel = f.SEARCH_FRIEDEL;
    if (equiv && !Group_Known()) {
        Framed("  !! SPGR keyword mandatory for the search equivalent reflections procedure !!");
        return;
    }
    Index_Pattern pattern;
    if (!Read_Pattern(pattern)) {
        Framed("  !! Wrong indices for the search reflections procedure !!");
        return;
    }
    std::string title = "  ... Search for reflections: " + pattern.Text();
    if (equiv) title += "  and equivalents in " + Group_Name();
    if (friedel) title += "  with Friedel opposites";
    WRITE_INFO("");
    Write_Line(title);
    WRITE_INFO("");

    // A reflection is found when it, one of its equivalents or (with FRIEDEL) an opposite
    // matches the request.
    std::vector<Vec3<int>> images;
    images.reserve(2 * Shared_State().SYMMETRY_DATA.SPG.SYMOP.size() + 2);
    std::vector<std::size_t> found;
    const std::size_t n = Loaded_Count();
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3<int> h = Indices(i);
        bool match = pattern.Matches(h) || (friedel && pattern.Matches({-h[0], -h[1], -h[2]}));
        if (!match && equiv) {
            Equivalents(h, friedel, images);
            for (const Vec3<int>& k : images)
                if (pattern.Matches(k)) match = true;
        }
        if (match) found.push_back(i);
    }

    Selection_Statistics stats;
    if (!found.empty()) {
        Write_Line(Listing_Head());
        for (std::size_t i : found) {
            Write_Line(Listing_Line(i));
            stats.Add(i);
        }
        WRITE_INFO("");
    }
    stats.Write(Label("Number of reflections found"));
    // The spread of the intensities of several reflections found: sum |F2 - <F2>| / sum F2.
    if (stats.count > 1 && stats.sum_F2 > 0.0) {
        const double mean = stats.sum_F2 / stats.count;
        double spread = 0.0;
        for (std::size_t i : found)
            if (std::isfinite(Shared_State().HKL_ARRAYS.F2[i])) spread += std::fabs(Shared_State().HKL_ARRAYS.F2[i] - mean);
        Write_Line(Label("sum|F2-<F2>| / sum(F2)") + Widening_F(static_cast<float>(spread / stats.sum_F2), 12, 4));
    }
}

void SEARCH_HKL_EQUIV() {
    Trace("search_HKL_equiv");
    if (!Group_Known()) {
        Framed("  !! SPGR keyword mandatory for the search equivalent reflections procedure !!");
        return;
    }
    const Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const Vec3<int> h = f.REQUESTED_H;
    WRITE_INFO("");
    Write_Line("  ... Search for equivalent reflections of: " + Indices_Text(h) + "  in " + Group_Name() +
               (f.SEARCH_FRIEDEL ? "  with Friedel opposites" : ""));
    WRITE_INFO("");
    std::vector<Vec3<int>> images;
    Equivalents(h, f.SEARCH_FRIEDEL, images);
    for (const Vec3<int>& k : images) Write_Line("     " + Indices_Text(k));
    WRITE_INFO("");
    Write_Line(runtime::Format("(A,I8)", Label("Number of equivalent reflections"), static_cast<int>(images.size())));
}

void SEARCH_HKL_F2(std::string_view mode) {
    Trace("search_HKL_F2");
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const std::string which = U_CASE(LTMD_Text_Utilities::Trim_Right(mode));
    const bool pos = which == "POS", neg = which == "NEG", absent = which == "ABSENT";
    const auto close_unit = [] { (void)runtime::Close(HKL_SEARCH_UNIT); };
    if (!pos && !neg && !absent) {
        Framed("  !! Unknown reflection selection: " + which + " !!");
        close_unit();
        return;
    }
    if (!File_Loaded()) {
        close_unit();
        return;
    }
    if (absent && !Group_Known()) {
        Framed("  !! SPGR keyword mandatory for the search absent reflections procedure !!");
        close_unit();
        return;
    }
    const bool out = pos ? f.POS_OUT : neg ? f.NEG_OUT : f.ABSENT_OUT;
    const bool write = pos ? f.POS_WRITE : neg ? f.NEG_WRITE : f.ABSENT_WRITE;
    const bool all = absent && f.ABSENT_ALL;
    const std::string threshold =
        runtime::Format("(A,F6.2,A)", "F2 >= 0.01 and F2 >=", Shared_State().SETTINGS_DATA.SEARCH_I_sig, " sig(F2)");

    WRITE_INFO("");
    if (pos) Write_Line("  ... Search for reflections with " + threshold);
    if (neg) Write_Line("  ... Search for reflections with F2 <= 0");
    if (absent)
        Write_Line("  ... Search for observed reflections forbidden by " + Group_Name() +
                   (all ? "  (all intensities)" : "  with " + threshold));
    WRITE_INFO("");

    Output_File file(HKL_SEARCH_UNIT, write, pos ? f.POS_SEARCH_FILE : neg ? f.NEG_SEARCH_FILE : f.ABSENT_SEARCH_FILE);
    Selection_Statistics stats;
    const Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    const std::size_t n = Loaded_Count();
    bool head = false;
    for (std::size_t i = 0; i < n; ++i) {
        bool selected = false;
        if (pos) selected = Observed(a.F2[i], a.sig_F2[i]);
        else if (neg) selected = a.F2[i] <= 0.0f;
        else
            selected = (all || Observed(a.F2[i], a.sig_F2[i])) &&
                       LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection(Indices(i), Shared_State().SYMMETRY_DATA.SPG);
        if (!selected) continue;
        stats.Add(i);
        if (out) {
            if (!head) Write_Line(Listing_Head());
            head = true;
            Write_Line(Listing_Line(i));
        }
        file.Put(i);
    }
    if (head) WRITE_INFO("");
    stats.Write(Label("Number of selected reflections"));
    Write_Line(runtime::Format("(A,I8)", Label("Number of reflections"), static_cast<int>(n)));
    file.Close();
    close_unit();
}

void SEARCH_HKL_LIST() {
    Trace("search_HKL_list");
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const int rule = f.HKL_RULE_NUMOR;
    Output_File selected(HKL_SEARCH_UNIT, f.HKL_LIST_WRITE, f.HKL_SEARCH_FILE);
    Output_File others(HKL_SUPPRESS_UNIT, f.HKL_LIST_SUPPRESS, f.HKL_SUPPRESS_FILE);
    // Both units are closed whatever stops the search, as the other selections close unit 31.
    const auto close_units = [] {
        (void)runtime::Close(HKL_SEARCH_UNIT);
        (void)runtime::Close(HKL_SUPPRESS_UNIT);
    };
    if (rule == 0 || std::abs(rule) > Hkl_Rule_Count) {
        WRITE_INFO("... Wrong selection rule number ...");
        close_units();
        return;
    }
    if (!File_Loaded()) {
        close_units();
        return;
    }
    if (Shared_State().HKL_RULE[0].empty()) DEF_HKL_RULE();
    const std::size_t entry = static_cast<std::size_t>(rule > 0 ? rule - 1 : Hkl_Rule_Count + std::abs(rule) - 1);
    WRITE_INFO("");
    Write_Line("  ... Search for reflections: " + Shared_State().HKL_RULE[entry]);
    if (!Shared_State().ACTIONS.SEARCH_HKL_EXTI) {
        WRITE_INFO("  >> SEARCH_HKL_EXTI: not available in this build.");
        close_units();
        return;
    }
    if (!f.HKL_LIST_ALL)
        Write_Line(runtime::Format("(A,F6.2,A)", "       . F2 >= 0.01 and F2 >=", Shared_State().SETTINGS_DATA.SEARCH_I_sig, " sig(F2)"));
    WRITE_INFO("");

    // The rule pass clears the mark of every reflection and sets it for the chosen class among
    // those that passed the filter; its odd count and sum become those of the listing.
    Shared_State().ACTIONS.SEARCH_HKL_EXTI(rule, true);
    Exti_Search_Data& S = Shared_State().EXTI_SEARCH_DATA;
    S.n_odd = 0;
    S.sum_I_odd = 0.0f;

    const Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    const std::size_t n = std::min(Loaded_Count(), a.HKL_search_ok.size());
    Selection_Statistics stats;
    bool head = false;
    int rest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!a.HKL_search_ok[i]) {
            rest += 1;
            others.Put(i);
            continue;
        }
        S.n_odd += 1;
        S.sum_I_odd += a.F2[i];
        stats.Add(i);
        if (f.HKL_LIST_OUT) {
            if (!head) Write_Line(Listing_Head());
            head = true;
            Write_Line(Listing_Line(i));
        }
        selected.Put(i);
    }
    if (head) WRITE_INFO("");
    stats.Write(Label("Number of selected reflections"));
    Write_Line(runtime::Format("(A,I8)", Label("Number of other reflections"), rest));
    selected.Close();
    others.Close();
}

void GET_NUMREF_SPG() {
    Trace("get_numref_SPG");
    if (!Group_Known()) {
        Framed("  !! SPGR keyword mandatory for the reflection counts of the space group !!");
        return;
    }
    if (!File_Loaded()) return;
    // Rows: allowed, violating, total; columns: all, I > 2 sigma, I > 3 sigma.
    std::array<std::array<int, 3>, 3> counts{};
    const Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    const std::size_t n = Loaded_Count();
    for (std::size_t i = 0; i < n; ++i) {
        const bool absent = LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection(Indices(i), Shared_State().SYMMETRY_DATA.SPG);
        const float F2 = a.F2[i], sig = a.sig_F2[i];
        const std::array<bool, 3> in = {true, F2 > 2.0f * sig, F2 > 3.0f * sig};
        for (std::size_t c = 0; c < 3; ++c) {
            if (!in[c]) continue;
            counts[absent ? 1 : 0][c] += 1;
            counts[2][c] += 1;
        }
    }
    WRITE_INFO("");
    Write_Line("  ... Number of reflections in the space group " + Group_Name() + ":");
    WRITE_INFO("");
    Write_Line(std::string(46, ' ') + "all   I>2sig   I>3sig");
    const std::string rows[] = {Label("allowed reflections"), Label("violating reflections"), Label("total")};
    for (std::size_t r = 0; r < 3; ++r)
        Write_Line(runtime::Format("(A,3I9)", rows[r], counts[r][0], counts[r][1], counts[r][2]));
}

void LIST_EXTI_RULE() {
    Trace("list_exti_rule");
    if (Shared_State().HKL_RULE[0].empty()) DEF_HKL_RULE();
    WRITE_INFO("");
    WRITE_INFO("  ... Reflection conditions (the rule numbers of FIND_HKL_LIST; -n: the complement of rule n)");
    WRITE_INFO("");
    for (int rule = 1; rule <= Hkl_Rule_Count; ++rule) {
        const std::size_t i = static_cast<std::size_t>(rule - 1);
        Write_Line(runtime::Format("(1X,I3,A,3X,I3,A)", rule, runtime::Fixed(Shared_State().HKL_RULE[i], 32), -rule,
                                   runtime::Fixed(Shared_State().HKL_RULE[i + Hkl_Rule_Count], 32)));
        if (Hkl_Rule_Group_Ends(rule)) WRITE_INFO("");
    }
}

}  // namespace Calculator
