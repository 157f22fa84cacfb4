// Sort and shell keywords: SORT and SHELL each store one request (at the prompt the request
// replaces the one before, in a keyword file it is added to the list), SD7 and ST25 replace the
// shell list by a fixed shell. The executors sort or cut the reflection file when a list holds
// a request.
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

namespace {

constexpr int Max_Requests = 100;

const std::string& Field(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i - 1)]; }

// The quantity code of a quantity word; empty when the word names none.
std::string Quantity_Code(std::string_view word) {
    if (word.starts_with("D")) return "d";
    if (word.starts_with("STL")) return "stl";
    if (word.starts_with("THETA")) return "theta";
    if (word.starts_with("INT")) return "int";
    if (word.starts_with("ISIG")) return "isig";
    return {};
}

// The entry (1-based) a new request goes to, or 0 when a keyword file has filled the list.
int Request_Entry(int count, std::string_view keyword) {
    if (Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE) return 1;
    if (count >= Max_Requests) {
        WRITE_INFO("");
        WRITE_INFO("  Warning: at most 100 " + std::string(keyword) + " requests are kept: this " + std::string(keyword) +
                   " line is ignored ...");
        WRITE_INFO("");
        return 0;
    }
    return count + 1;
}

// An expert-only keyword typed in user mode.
bool Expert_Form_Refused() {
    const std::string& word = Shared_State().KEYWORD_LINE.INPUT_KEYWORD;
    if (Shared_State().SETTINGS_DATA.Expert_mode || (!word.empty() && word.front() == '&')) return false;
    WRITE_INFO("");
    WRITE_INFO(" > Unknown " + word + " keyword !");
    WRITE_INFO("");
    return true;
}

void Read_SHELL() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const int NB_ARG = Shared_State().KEYWORD_LINE.NB_ARG;
    if (NB_ARG == 0) {
        CHECK_ARG("0", "SHELL");
        return;
    }
    const std::string code = Quantity_Code(Field(1));
    if (code.empty()) {
        CHECK_ARG("unknown", "SHELL");
        return;
    }
    float low = 0.0f, high = 0.0f;
    const bool limits = NB_ARG >= 3;
    if (limits && (!Read_Real_Field(Field(2), low) || !Read_Real_Field(Field(3), high))) {
        ERROR_MESSAGE("SHELL");
        return;
    }
    const int n = Request_Entry(K.NB_SHELL, "SHELL");
    if (n == 0) return;
    const std::size_t e = static_cast<std::size_t>(n - 1);
    K.NB_SHELL = n;
    K.SHELL_TYPE[e] = code;
    // The request keeps whether its own line gave limits: a later SHELL line of the file, with
    // or without them, changes nothing of this one.
    K.SHELL_LIMITS_GIVEN[e] = limits;
    if (limits) {
        K.SHELL_MIN[e] = low;
        K.SHELL_MAX[e] = high;
    }
    // The plot request is the line's own too: an entry taken again (at the prompt, or after a
    // new FILE) does not keep the PLOT of the request it replaces, which would make later
    // requests of that position write plot files that no line asked for.
    K.SHELL_PLOT[e] = NB_ARG >= 2 && std::string_view(Field(2)).starts_with("PLOT") ? 1 : 0;
}

void Fixed_Shell(const char* code, float low, float high) {
    if (Expert_Form_Refused()) return;
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.NB_SHELL = 1;
    K.SHELL_TYPE[0] = code;
    K.SHELL_MIN[0] = low;
    K.SHELL_MAX[0] = high;
    K.SHELL_LIMITS_GIVEN[0] = true;
}

void Read_SD7() { Fixed_Shell("d", 0.77f, 7.0f); }
void Read_ST25() { Fixed_Shell("theta", 0.25f, 25.0f); }

void Read_SORT() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const int NB_ARG = Shared_State().KEYWORD_LINE.NB_ARG;
    if (NB_ARG == 0) {
        CHECK_ARG("0", "SORT");
        return;
    }
    const std::string code = Quantity_Code(Field(1));
    if (code.empty()) {
        CHECK_ARG("unknown", "SORT");
        return;
    }
    // The options, read before anything is stored so that a bad OUT_n count changes nothing.
    bool plot = false, out = false, out_count_given = false;
    int out_count = 0;
    for (int i = 2; i <= NB_ARG; ++i) {
        const std::string_view f = Field(i);
        if (f.starts_with("PLOT")) {
            plot = true;
        } else if (f.starts_with("OUT")) {
            out = true;
            if (f.size() >= 4 && f[3] == '_') {
                if (!Read_Integer_Field(f.substr(4), out_count)) {
                    ERROR_MESSAGE("SORT");
                    return;
                }
                out_count_given = true;
            }
        }
    }
    const int n = Request_Entry(K.NB_SORT, "SORT");
    if (n == 0) return;
    const std::size_t e = static_cast<std::size_t>(n - 1);
    K.SORT_PLOT.fill(0);
    K.SORT_OUT.fill(0);
    K.NB_SORT = n;
    K.SORT_TYPE[e] = code;
    if (plot) K.SORT_PLOT[e] = 1;
    if (out) K.SORT_OUT[e] = 1;
    if (out_count_given) K.SORT_OUT_N[e] = out_count;
}

}  // namespace

void Register_Sort_Shell_Keywords() {
    static const Keyword_Form forms[] = {
        {"SHELL", Read_SHELL}, {"SD7", Read_SD7}, {"&SD7", Read_SD7},
        {"ST25", Read_ST25},   {"&ST25", Read_ST25}, {"SORT", Read_SORT},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
