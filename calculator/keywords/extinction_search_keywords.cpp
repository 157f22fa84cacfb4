// Extinction and space-group search keywords: SEARCH_EXTI (FIND_EXTI) stores the limits of the
// extinction search, SEARCH_SPGR and its aliases the crystal system and the limits of the
// space-group search, S_G, GSG and SSG ask for the search that takes its most probable group.
#include <string>
#include <string_view>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/number_fields.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

namespace {

// A limit is a number or a fraction, read whole ("1/2" is 0.5, never 1 or no number).
bool Read_Limit(std::string_view field, float& value) { return Read_Fraction_Field(field, value); }

void Read_Search_Exti() {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    Shared_State().KEYWORD_FLAGS.SEARCH_EXTI_RATIO = 0.03f;
    if (K.NB_ARG >= 1) (void)Read_Limit(K.ARG_STRING[0], Shared_State().SETTINGS_DATA.SEARCH_I_sig);
    if (K.NB_ARG >= 2) (void)Read_Limit(K.ARG_STRING[1], Shared_State().KEYWORD_FLAGS.SEARCH_EXTI_RATIO);
    Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_EXTI = true;
}

// The crystal system a field names: a word's beginning, or one letter alone; empty for none.
std::string_view Crystal_System_Word(std::string_view field) {
    if (field.starts_with("TRIC")) return "TRIC";
    if (field.starts_with("MONO") || field == "M") return "MONO";
    if (field.starts_with("ORTHO") || field == "O") return "ORTHO";
    if (field.starts_with("TETRA") || field == "T") return "TETRA";
    if (field.starts_with("TRIG") || field.starts_with("RHOMB") || field == "R") return "TRIG";
    if (field.starts_with("HEXA") || field == "H") return "HEXA";
    if (field.starts_with("CUB") || field == "C") return "CUB";
    return {};
}

void Read_Search_Spgr() {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    const int n = K.NB_ARG;
    auto field = [&](int i) -> const std::string& { return K.ARG_STRING[static_cast<std::size_t>(i - 1)]; };
    if (n > 0) {
        for (int i = 1; i <= n; ++i)
            if (field(i).starts_with("GET")) {
                Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET = true;
                break;
            }
        int CURRENT_I = 0;
        for (int i = 1; i <= n; ++i) {
            const std::string_view system = Crystal_System_Word(field(i));
            if (!system.empty()) {
                Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM = std::string(system);
                CURRENT_I = i;
                break;
            }
        }
        if (CURRENT_I > 0) {
            if (n >= 2) {
                for (int i = 1; i <= n; ++i)
                    if (i != CURRENT_I && Read_Limit(field(i), Shared_State().SETTINGS_DATA.SEARCH_I_sig)) break;
            }
            if (n >= 3) {
                // The fields but the system's, in order: the I/sigma limit, then the fraction;
                // the pass stops at the first field that is no number.
                int counted = 0;
                for (int i = 1; i <= n && counted < 2; ++i) {
                    if (i == CURRENT_I) continue;
                    float value = 0.0f;
                    if (!Read_Limit(field(i), value)) break;
                    ++counted;
                    if (counted == 1) Shared_State().SETTINGS_DATA.SEARCH_I_sig = value;
                    else Shared_State().SETTINGS_DATA.SEARCH_threshold = value;
                }
            }
        } else if (n >= 2) {
            (void)Read_Limit(field(1), Shared_State().SETTINGS_DATA.SEARCH_I_sig);
            (void)Read_Limit(field(2), Shared_State().SETTINGS_DATA.SEARCH_threshold);
        } else {
            (void)Read_Limit(field(1), Shared_State().SETTINGS_DATA.SEARCH_I_sig);
        }
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_SPGR = true;
}

// S_G, GSG, SSG: the search with its current system and limits, keeping the probable group.
void Read_Search_Spgr_Shortcut() {
    if (Expert_Form_Refused()) return;
    Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_SEARCH_SPGR = true;
}

}  // namespace

void Register_Extinction_Search_Keywords() {
    static const Keyword_Form forms[] = {
        {"SEARCH_EXTI", Read_Search_Exti},
        {"FIND_EXTI", Read_Search_Exti},
        {"SEARCH_SPGR", Read_Search_Spgr},
        {"SEARCH_SPACE_GROUP", Read_Search_Spgr},
        {"SEARCH_GROUP", Read_Search_Spgr},
        {"CHECK_SPGR", Read_Search_Spgr},
        {"CHECK_SPACE_GROUP", Read_Search_Spgr},
        {"EXTINCTO", Read_Search_Spgr},
        {"S_G", Read_Search_Spgr_Shortcut},
        {"GSG", Read_Search_Spgr_Shortcut},
        {"SSG", Read_Search_Spgr_Shortcut},
        {"&S_G", Read_Search_Spgr_Shortcut},
        {"&GSG", Read_Search_Spgr_Shortcut},
        {"&SSG", Read_Search_Spgr_Shortcut},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
