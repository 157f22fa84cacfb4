// Distance and connectivity keywords: DIST (distance between two atoms), DIST_X (the point at a
// multiple of the vector between them), DIST_PLUS (the point beyond the second atom), DIST_DHA
// (a hydrogen atom placed on the line joining two atoms), CONN (the environment of atoms) and
// INSIDE (atoms brought into the unit cell).
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/keywords/keyword_values.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr int Label_Length = 8;

std::string_view Field(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i - 1)]; }

// Common start of the four distance keywords: only the mode of the last distance line is in
// force; then the field count and the cell. False when the line is refused. A line that runs
// at once needs the cell already; a keyword file read whole runs its distances after all its
// lines, so a CELL line later in the file serves (the run step says when none came).
bool Distance_Line_Accepted(int needed, std::string_view code, std::string_view name) {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.KEYWORD_DIST_ = false;
    f.KEYWORD_DIST_PLUS = false;
    f.KEYWORD_DIST_DHA = false;
    if (Shared_State().KEYWORD_LINE.NB_ARG < needed) {
        CHECK_ARG(code, name);
        return false;
    }
    if (!f.KEYWORD_CELL && Keyword_Line_Runs_At_Once()) {
        WRITE_INFO_FRAMED("  CELL keyword is mandatory for interatomic distance calculations");
        return false;
    }
    return true;
}

// The two labels of pair n (1-based) from fields 1 and 2.
void Read_Pair_Labels(int n) {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const std::size_t i = static_cast<std::size_t>(n - 1);
    Read_Label_With_Code(Field(1), f.ATOM1_DIST[i]);
    Read_Label_With_Code(Field(2), f.ATOM2_DIST[i]);
}

void Read_Dist() {
    if (!Distance_Line_Accepted(2, "2", "DIST")) return;
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    int n = 1;
    if (!Keyword_Line_Runs_At_Once()) {
        if (f.NB_DIST >= Keyword_Flags::Max_Dist_Pairs) {
            WRITE_INFO_FRAMED("  Warning: " + std::to_string(Keyword_Flags::Max_Dist_Pairs) +
                    " atom pairs at most for DIST keyword: the line is ignored ...");
            return;
        }
        n = f.NB_DIST + 1;
    }
    f.NB_DIST = n;
    Read_Pair_Labels(n);
}

// DIST_X and DIST_PLUS: two labels and a value, in either order, as the one pair. A value that
// is not finite ("NaN", "Inf") would reach the new atom's coordinates: such a line is refused.
bool Read_Labels_And_Value(float& value) {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.NB_DIST = 1;
    bool ok = false;
    float read = value;
    GET_ARG_ABX(Shared_State().KEYWORD_LINE.ARG_STRING, read, f.ATOM1_DIST[0], f.ATOM2_DIST[0], ok);
    if (!ok || !std::isfinite(read)) return false;
    value = read;
    return true;
}

void Read_Dist_X() {
    if (!Distance_Line_Accepted(3, "3", "DIST_X")) return;
    if (!Read_Labels_And_Value(Shared_State().KEYWORD_FLAGS.DIST_COEF)) {
        WRITE_INFO_FRAMED(" ! Wrong arguments for DIST_X keyword !");
        return;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_ = true;
}

void Read_Dist_Plus() {
    if (!Distance_Line_Accepted(3, "3", "DIST_+")) return;
    if (!Read_Labels_And_Value(Shared_State().KEYWORD_FLAGS.DIST_PLUS_VALUE)) {
        WRITE_INFO_FRAMED(" ! Wrong arguments for DIST_plus keyword !");
        return;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_DIST_PLUS = true;
}

void Read_Dist_Dha() {
    if (!Distance_Line_Accepted(2, "2", "DHA")) return;
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    f.NB_DIST = 1;
    Read_Pair_Labels(1);
    // A distance that is no number would give a hydrogen position from a value the user did not
    // give: the line asks for nothing then.
    if (Shared_State().KEYWORD_LINE.NB_ARG >= 3 && !Read_Real_Field(Field(3), f.DHA_DISTANCE)) {
        WRITE_INFO_FRAMED(" ! Wrong arguments for DIST_DHA keyword !");
        return;
    }
    f.KEYWORD_DIST_DHA = true;
}

// A field of the line as it was typed. The species of ALL_ and the text of NO_ keep their case:
// the routines compare them with the atoms' species texts and labels (Fe3+, Cl1) letter case
// counting.
const std::string& As_Typed(const std::string& field) {
    for (int i = 0; i < Shared_State().KEYWORD_LINE.NB_ARG; ++i) {
        const std::string& typed = Shared_State().KEYWORD_LINE.ARG_STRING_TYPED[static_cast<std::size_t>(i)];
        if (U_CASE(typed) == field) return typed;
    }
    return field;
}

// CONN: the options are taken out of the fields, then the limits, then the target.
void Read_Conn() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    f.CONN_ALL = f.CONN_ALL_SPECIES = f.CONN_SELF = f.CONN_ANG = f.CONN_SHORT = false;
    f.CONN_EXCLUDE = f.CONN_BVS = f.CONN_SHAPE = f.CONN_VOL = false;
    Shared_State().CIF_DIST.line_count = 0;
    if (!f.KEYWORD_CELL) {
        WRITE_INFO_FRAMED(" CELL keyword is mandatory for connectivity calculations");
        NOTE_REFUSED_CALCULATION();
        return;
    }
    if (!f.KEYWORD_SG) {
        WRITE_INFO_FRAMED(" SPGR keyword is mandatory for connectivity calculations");
        NOTE_REFUSED_CALCULATION();
        return;
    }
    if (Shared_State().ATOM_LIST_DATA.atom_count == 0) {
        WRITE_INFO_FRAMED(" ATOM keyword is mandatory for connectivity calculations");
        NOTE_REFUSED_CALCULATION();
        return;
    }

    std::array<std::string, Max_Keyword_Arguments> fields = Shared_State().KEYWORD_LINE.ARG_STRING;
    int n = Shared_State().KEYWORD_LINE.NB_ARG;
    auto option = [&](std::string_view word) {
        bool found = false;
        if (n > 0) TEST_ARG_STRING(word, fields, n, found);
        return found;
    };
    if (option("BVS")) f.CONN_BVS = true;
    if (option("SHAPE")) f.CONN_SHAPE = true;
    if (option("VOL")) f.CONN_VOL = true;
    if (option("ANG")) f.CONN_ANG = true;
    if (option("CONDENSED") || option("SHORT")) f.CONN_SHORT = true;
    if (option("SELF") || option("AUTO")) {
        f.CONN_SELF = true;
        f.CONN_ALL = f.CONN_ALL_SPECIES = f.CONN_ANG = f.CONN_SHORT = false;
        f.CONN_EXCLUDE = f.CONN_BVS = f.CONN_SHAPE = f.CONN_VOL = false;
    }

    // Limits: every MIN= (MAX=) field is read, the last one wins and is taken out.
    auto remove_field = [&](int i) {
        for (int j = i; j < n - 1; ++j) fields[static_cast<std::size_t>(j)] = fields[static_cast<std::size_t>(j + 1)];
        fields[static_cast<std::size_t>(n - 1)].clear();
        --n;
    };
    // A limit typed but not taken is said: the listing then stops at another distance.
    auto refused = [](std::string_view text, float fallback) {
        WRITE_INFO("");
        WRITE_INFO("   >> CONN: the limit '" + std::string(text) + "' is not taken (out of range or no number): " +
                   std::string(LTMD_Text_Utilities::Trim_Left(runtime::Format("(F8.4)", fallback))) + " A is used");
    };
    auto limit = [&](std::string_view prefix, std::size_t min_length, float& target, auto in_range, float fallback) {
        int last = -1;
        for (int i = 0; i < n; ++i) {
            const std::string& a = fields[static_cast<std::size_t>(i)];
            if (a.size() < min_length || a.compare(0, 4, prefix) != 0) continue;
            float value = 0.0f;
            const bool taken = Read_Real_Field(std::string_view(a).substr(4), value) && in_range(value);
            target = taken ? value : fallback;
            if (!taken) refused(As_Typed(a), fallback);
            last = i;
        }
        if (last >= 0) remove_field(last);
    };
    limit("MIN=", 4, s.CONN_dmin, [](float v) { return v >= 0.05f; }, s.CONNECTIVITY_dmin);
    limit("MAX=", 5, s.CONN_dmax, [](float v) { return v <= 25.0f; }, s.CONNECTIVITY_dmax);

    // Exclusion: the NO_ fields stay in the list.
    for (int i = 0; i < n; ++i) {
        const std::string& a = fields[static_cast<std::size_t>(i)];
        if (a.size() < 4 || a.compare(0, 3, "NO_") != 0) continue;
        f.CONN_EXCLUDE = true;
        Read_Text_Value(std::string_view(As_Typed(a)).substr(3), Label_Length, f.CONN_EXCLUDED_SPECIES);
    }

    // Target: every atom, every atom of one species, or one atom.
    const std::string& first = fields[0];
    if (n == 0 || first == "ALL") {
        f.CONN_ALL = true;
    } else if (first.size() >= 5 && first.compare(0, 4, "ALL_") == 0) {
        f.CONN_ALL_SPECIES = true;
        Read_Text_Value(std::string_view(As_Typed(first)).substr(4), Label_Length, f.CONN_SPECIES);
    } else {
        // The label whole up to a blank or a comma ("../Ti" is one label, as ATOM keeps it).
        const std::string_view label = First_Field(first);
        if (!label.empty()) f.CONN_ATOM = std::string(label.substr(0, std::min<std::size_t>(label.size(), Label_Length)));
    }

    // A last number among two or more fields is the upper limit.
    if (n >= 2) {
        float value = 0.0f;
        const std::string& last = fields[static_cast<std::size_t>(n - 1)];
        const bool read = Read_Real_Field(last, value);
        const bool taken = read && value >= 0.1f && value <= 15.0f;
        s.CONN_dmax = taken ? value : s.CONNECTIVITY_dmax;
        const bool numeric = !last.empty() && (std::isdigit(static_cast<unsigned char>(last[0])) || last[0] == '.' ||
                                               last[0] == '-' || last[0] == '+');
        if (!taken && (read || numeric)) refused(As_Typed(last), s.CONN_dmax);
    }
    if (s.CONN_dmin > s.CONN_dmax) {
        s.CONN_dmin = s.CONNECTIVITY_dmin;
        s.CONN_dmax = s.CONNECTIVITY_dmax;
    }
    f.KEYWORD_CONN = true;
}

void Read_Inside() { Shared_State().KEYWORD_FLAGS.KEYWORD_INSIDE = true; }

}  // namespace

void Register_Distance_Keywords() {
    static const Keyword_Form forms[] = {
        {"INSIDE", Read_Inside},
        {"DIST", Read_Dist},           {"DISTANCE", Read_Dist},          {"ATOMIC_DISTANCE", Read_Dist},
        {"CONN", Read_Conn},           {"CONNECT", Read_Conn},           {"CONNECTIVITY", Read_Conn},
        {"DIST_", Read_Dist_X},        {"DIST_X", Read_Dist_X},          {"DIST_MULT", Read_Dist_X},
        {"DIST_PLUS", Read_Dist_Plus}, {"DIST_+", Read_Dist_Plus},
        {"DIST_DHA", Read_Dist_Dha},   {"DHA", Read_Dist_Dha},           {"POS_H", Read_Dist_Dha},
        {"CALC_POS_H", Read_Dist_Dha},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
