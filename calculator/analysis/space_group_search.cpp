#include "calculator/analysis/space_group_search.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <limits>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/reflections_absences.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

namespace SG = LTMD_Space_Group_Operations;
using LTMD_Group_Symbols_Data::SPGR_INFO;

// A crystal system's block of the settings table (rows numbered from 1) and its display name.
struct System_Range {
    std::string_view code;
    std::string_view name;
    int first, last;
};
constexpr System_Range System_Ranges[] = {
    {"MONO", "Monoclinic", 15, 162},    {"ORTHO", "Orthorhombic", 163, 409}, {"TETRA", "Tetragonal", 410, 494},
    {"TRIG", "Rhombohedral", 495, 526}, {"HEXA", "Hexagonal", 527, 553},     {"CUB", "Cubic", 554, 612},
};

// The accepted list has a fixed room; a range holds at most 68 IT numbers.
constexpr std::size_t Max_Accepted = 1000;

std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.resize(width, ' ');
    return out;
}

void Write_Trimmed(const std::string& line) { WRITE_INFO(LTMD_Text_Utilities::Trim_Right(line)); }

void Write_Banner() {
    const std::string rule = "   " + std::string(71, '-') + " ";
    WRITE_INFO("");
    WRITE_INFO(rule);
    WRITE_INFO(Padded("     PROGRAM EXTINCTO: attempt to select the possible space groups from", 75));
    WRITE_INFO(Padded(std::string(26, ' ') + "a single crystal list of structure factors", 75));
    WRITE_INFO(rule);
    const std::string author(LTMD_Text_Utilities::Trim_Blanks(Shared_State().SETTINGS_DATA.VERNADIN_author));
    WRITE_INFO(Padded("     Author: " + author + " (version 0.01, based on Latimod)", 75));
    WRITE_INFO(rule);
    WRITE_INFO("");
}

// HMS: the Hermann-Mauguin symbol left-justified in 12 characters.
std::string Left_Justified(std::string_view text, std::size_t width) {
    return Padded(LTMD_Text_Utilities::Trim_Blanks(text), width);
}

struct Accepted_Group {
    int entry;    // row of the settings table, from 1
    int absences;
};

// The range of the settings table for the crystal system of the cell, or none (reported).
const System_Range* Tested_Range() {
    const std::string system(LTMD_Text_Utilities::Trim_Right(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM));
    for (const System_Range& r : System_Ranges)
        if (system == r.code) {
            if (SPGR_INFO.size() < static_cast<std::size_t>(r.last)) {
                WRITE_INFO_FRAMED(" > The table of space-group settings is not available !");
                return nullptr;
            }
            return &r;
        }
    WRITE_INFO("");
    if (system == "TRIC")
        WRITE_INFO("  > triclinic case: only P1 and P-1 space groups available !");
    else
        WRITE_INFO("  > Unknown crystal system. EXTINCTO can not be executed !");
    WRITE_INFO("");
    return nullptr;
}

// Good reflections: F2 strictly above I_sig * sigma; a value that is not a number is not good.
// Marks them in HKL_good among the first n and returns their count.
int Mark_Good_Reflections(Hkl_Arrays& a, std::size_t n) {
    std::fill(a.HKL_good.begin(), a.HKL_good.end(), 0);
    const float i_sig = Shared_State().SETTINGS_DATA.SEARCH_I_sig;
    int N_GOOD = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (a.F2[i] > i_sig * a.sig_F2[i]) {
            a.HKL_good[i] = 1;
            ++N_GOOD;
        }
    return N_GOOD;
}

// The settings of the range that no observed reflection above the threshold contradicts, with
// their counts of absent reflections (weak or not good); the first accepted setting of an IT
// number closes that number.
std::vector<Accepted_Group> Accepted_Groups(const System_Range& range, const Hkl_Arrays& a, std::size_t n,
                                            float F2_THRESHOLD) {
    // The lattice letter of the crystal, when a file gave one; "?" accepts every lattice.
    const std::string& lattice_text = Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT;
    const char lattice =
        lattice_text.empty() ? '?' : static_cast<char>(std::toupper(static_cast<unsigned char>(lattice_text[0])));

    std::vector<Accepted_Group> accepted;
    SG::Symmetry_Group_Type work;
    for (int s = range.first; s <= range.last; ++s) {
        const auto& entry = SPGR_INFO[static_cast<std::size_t>(s - 1)];
        const bool closed = std::any_of(accepted.begin(), accepted.end(), [&](const Accepted_Group& g) {
            return SPGR_INFO[static_cast<std::size_t>(g.entry - 1)].IT_Number == entry.IT_Number;
        });
        if (closed) continue;
        const std::string HMS = Left_Justified(entry.HM_Symbol, 12);
        SG::Set_SpaceGroup(Padded(entry.Hall_Symbol, 16), work, std::nullopt, std::nullopt, std::nullopt, true);
        int N_ABSENT = 0;
        bool violated = false;
        for (std::size_t j = 0; j < n; ++j) {
            if (!LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection({a.h[j], a.k[j], a.l[j]}, work)) continue;
            if (a.HKL_good[j] == 0 || a.F2[j] < F2_THRESHOLD) {
                ++N_ABSENT;
            } else if (a.F2[j] > F2_THRESHOLD) {
                violated = true;
                break;
            }
        }
        if (violated) continue;
        // A setting of another lattice is dropped without closing its IT number.
        if (lattice != '?' && lattice != HMS[0]) continue;
        if (accepted.size() < Max_Accepted) accepted.push_back({s, N_ABSENT});
    }
    return accepted;
}

// Most absences first; equal counts in ascending IT number, so that the list and the group
// adopted do not depend on the order of the table's settings.
std::vector<std::size_t> Listing_Order(const std::vector<Accepted_Group>& accepted) {
    std::vector<std::size_t> order(accepted.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        if (accepted[x].absences != accepted[y].absences) return accepted[x].absences > accepted[y].absences;
        return SPGR_INFO[static_cast<std::size_t>(accepted[x].entry - 1)].IT_Number <
               SPGR_INFO[static_cast<std::size_t>(accepted[y].entry - 1)].IT_Number;
    });
    return order;
}

void List_Possible_Groups(const std::vector<Accepted_Group>& accepted, const std::vector<std::size_t>& order) {
    Write_Trimmed(runtime::Format("(A,I3,A)", " => LIST OF POSSIBLE SPACE GROUPS, a total of ",
                                  static_cast<int>(accepted.size()), " groups are possible"));
    WRITE_INFO("");
    const std::string table_rule = "     " + std::string(69, '-');
    WRITE_INFO(table_rule);
    WRITE_INFO("     Number(IT)      Hermann-Mauguin Symbol     Hall Symbol       Absences");
    WRITE_INFO(table_rule);
    WRITE_INFO("");
    for (const std::size_t m : order) {
        const auto& entry = SPGR_INFO[static_cast<std::size_t>(accepted[m].entry - 1)];
        const std::string HMS = Left_Justified(entry.HM_Symbol, 12);
        const std::string listed = HMS.substr(0, 1) + LTMD_Text_Utilities::Lower_Case_Copy(HMS.substr(1, 11));
        Write_Trimmed(runtime::Format("(I10,19X,A,10X,A,I8)", entry.IT_Number, runtime::Fixed(listed, 12),
                                      runtime::Fixed(entry.Hall_Symbol, 16), accepted[m].absences));
    }
}

// The group of settings-table row `entry` becomes the current space group.
void Adopt_Group(int entry_row) {
    const auto& entry = SPGR_INFO[static_cast<std::size_t>(entry_row - 1)];
    const std::string symbol(LTMD_Text_Utilities::Trim_Blanks(entry.HM_Symbol));
    Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
    WRITE_INFO("");
    WRITE_INFO(" => MOST PROBABLE SPACE GROUP: " + symbol);
    SG::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
}

}  // namespace

void SEARCH_SPGR() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "search_SPGR");
    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    const System_Range* range = Tested_Range();
    if (range == nullptr) return;

    Write_Banner();

    Hkl_Arrays& a = Shared_State().HKL_ARRAYS;
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(a.hkl_count, 0)), a.h.size(), a.k.size(),
                                    a.l.size(), a.F2.size(), a.sig_F2.size(), a.HKL_good.size()});
    const int N_GOOD = Mark_Good_Reflections(a, n);
    if (N_GOOD < 5) {
        WRITE_INFO("Too few GOOD reflections! Humm..., re-measure your crystal or another one!");
        return;
    }

    float F2_max = -std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < n; ++i)
        if (a.F2[i] > F2_max) F2_max = a.F2[i];
    const float F2_THRESHOLD = Shared_State().SETTINGS_DATA.SEARCH_threshold * F2_max;
    const std::vector<Accepted_Group> accepted = Accepted_Groups(*range, a, n, F2_THRESHOLD);

    WRITE_INFO("");
    Write_Trimmed(runtime::Format("(A,I5,A,F4.1,A)", " => Number of good reflections  : ", N_GOOD, "  (F2/sig > ",
                                  Shared_State().SETTINGS_DATA.SEARCH_I_sig, ")"));
    Write_Trimmed(runtime::Format("(A,F12.4)", "    Maximum intensity           : ", F2_max));
    Write_Trimmed(runtime::Format("(A,F12.4,A,F5.2,A)", "    Minimum (for observed)      : ", F2_THRESHOLD, "  (",
                                  Shared_State().SETTINGS_DATA.SEARCH_threshold, "*MAX(F2))"));
    Write_Trimmed("    Crystal system tested       : " + std::string(range->name));
    Write_Trimmed(runtime::Format("(A,I3)", "    Number of Space Group tested: ", range->last - range->first + 1));
    WRITE_INFO("");
    WRITE_INFO("");

    if (accepted.empty()) {
        WRITE_INFO(" => NO POSSIBLE SPACE GROUPS ! Strange !!");
        return;
    }
    const std::vector<std::size_t> order = Listing_Order(accepted);
    List_Possible_Groups(accepted, order);

    if (Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET) {
        Adopt_Group(accepted[order.front()].entry);
        // One request adopts one group: a later search replaces the current group only when
        // it is asked for again.
        Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET = false;
    }
}

}  // namespace Calculator
