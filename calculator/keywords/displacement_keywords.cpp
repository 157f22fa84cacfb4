// Displacement-parameter, transmission and 2-theta shift keywords: THERM stores displacement
// parameters of one kind for conversion, TRANSMISSION the path lengths of the transmission
// table, SHIFT_2TH the 2-theta correction, which it prints at once.
#include <array>
#include <string>
#include <string_view>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

// Fields are counted from 1 here, so Field(1) is ARG_STRING[0]; callers keep i between 1 and
// NB_ARG.
const std::string& Field(int i) { return Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i - 1)]; }

// Fields first to last read as reals into values; false when one is not a number.
bool Read_Fields(int first, int last, std::array<float, Max_Keyword_Arguments>& values) {
    // Results are packed from index 0 whatever the first field: first = 2 and last = 4 fill
    // values[0] to values[2]. A failure leaves the earlier ones written, so callers pass a local
    // buffer and copy it only on success.
    for (int i = first; i <= last; ++i)
        if (!Read_Real_Field(Field(i), values[static_cast<std::size_t>(i - first)])) return false;
    return true;
}

void Read_THERM() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // Cleared before any check, so a refused line also cancels the request of an earlier THERM
    // line.
    K.THERM_UISO = K.THERM_BISO = K.THERM_UIJ = K.THERM_BIJ = K.THERM_BETA = K.THERM_ANISO = false;
    K.KEYWORD_THERM = false;
    const std::string& word = Shared_State().KEYWORD_LINE.INPUT_KEYWORD;
    K.KEYWORD_THERM_SHELX = word == "THERM_SHELX" || word == "THERMAL_SHELX" || word == "ADP_SHELX";
    const int NB_ARG = Shared_State().KEYWORD_LINE.NB_ARG;
    if (NB_ARG < 2) {
        CHECK_ARG("at least 2", "THERM");
        return;
    }
    const std::string& kind = Field(1);
    if (kind == "BISO" || kind == "B_ISO") {
        K.THERM_BISO = true;
    } else if (kind == "UISO" || kind == "U_ISO") {
        K.THERM_UISO = true;
    } else if (kind == "U_IJ" || kind == "UIJ") {
        // THERM_ANISO accompanies the three tensor kinds: it brings in the cell and six-value
        // checks below, and RUN_KEYWORDS uses it to choose between CALC_THERM_ANISO and
        // CALC_THERM_ISO.
        K.THERM_UIJ = K.THERM_ANISO = true;
    } else if (kind == "B_IJ" || kind == "BIJ") {
        K.THERM_BIJ = K.THERM_ANISO = true;
    } else if (kind == "BETA_IJ" || kind == "BETAIJ" || kind == "BETA") {
        K.THERM_BETA = K.THERM_ANISO = true;
    } else {
        // Another kind ("THERM U 0.0125") would convert nothing and report no fault.
        CHECK_ARG("unknown", "THERM");
        return;
    }
    // The kind takes the first field: "THERM BISO 0.5 0.7" has NB_ARG = 3 and gives two values.
    const int count = NB_ARG - 1;
    if (K.THERM_ANISO) {
        // Tested while the line is read, so the cell must be known by then; the distance keywords,
        // in contrast, let a keyword file give it later.
        if (!K.KEYWORD_CELL) {
            WRITE_INFO("");
            WRITE_INFO("  Cell parameters has to be known for anisotropic ADP calculations");
            WRITE_INFO("");
            return;
        }
        // Six is a minimum: further values are accepted and stored too.
        if (count < 6) {
            CHECK_ARG("6", "THERM");
            return;
        }
    }
    std::array<float, Max_Keyword_Arguments> values{};
    if (!Read_Fields(2, NB_ARG, values)) {
        ERROR_MESSAGE("THERM");
        return;
    }
    K.NB_THERM_VALUES = count;
    for (int i = 0; i < count; ++i) K.THERM_VALUES[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
    // Raised last, so that the flag stands only when a kind, a count and its values have all been
    // stored.
    K.KEYWORD_THERM = true;
}

// Nothing is lowered on refusal: path lengths accepted from an earlier line stay in force with
// their flag.
void Read_TRANSMISSION() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const int NB_ARG = Shared_State().KEYWORD_LINE.NB_ARG;
    if (NB_ARG == 0) {
        CHECK_ARG("0", "TRANSMISSION");
        return;
    }
    std::array<float, Max_Keyword_Arguments> values{};
    if (!Read_Fields(1, NB_ARG, values)) {
        ERROR_MESSAGE("TRANSMISSION");
        return;
    }
    K.KEYWORD_TRANSMISSION = true;
    // A new line replaces the former lengths. After a shorter one, old entries remain beyond this
    // count, so readers must stop at it.
    K.NB_DIM_TRANSMISSION = NB_ARG;
    for (int i = 0; i < NB_ARG; ++i) K.DIM_TRANSMISSION[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
}

void Read_SHIFT_2TH() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const int NB_ARG = Shared_State().KEYWORD_LINE.NB_ARG;
    if (NB_ARG == 0) {
        CHECK_ARG("0", "SHIFT_2TH");
        return;
    }
    auto& VAR = Shared_State().KEYWORD_LINE.VAR;
    // Fields after the third are ignored unread: five fields give 3.
    const int given = NB_ARG < 3 ? NB_ARG : 3;
    // Only the given terms are written to VAR; the others keep what VAR held on entry. A bad field
    // returns before the stored shifts change.
    for (int i = 0; i < given; ++i)
        if (!Read_Real_Field(Field(i + 1), VAR[static_cast<std::size_t>(i)])) {
            ERROR_MESSAGE("SHIFT_2TH");
            return;
        }
    K.SHIFT_2TH_CONSTANT = VAR[0];
    K.SHIFT_2TH_COS = VAR[1];
    K.SHIFT_2TH_SIN = VAR[2];
    WRITE_INFO("");
    // F10.5 right-aligns five decimals in ten columns: 0.02 prints as 0.02000 after three blanks.
    WRITE_INFO(runtime::Format("( a,F10.5)", "  > Shift 2theta (deg):", K.SHIFT_2TH_CONSTANT));
    WRITE_INFO(runtime::Format("( a,F10.5)", "     . cosTheta shift :", K.SHIFT_2TH_COS));
    WRITE_INFO(runtime::Format("( a,F10.5)", "     . sinTheta shift :", K.SHIFT_2TH_SIN));
}

}  // namespace

// Aliases share one reader; of the three, only Read_THERM looks back at the word used, through
// INPUT_KEYWORD.
void Register_Displacement_Keywords() {
    static const Keyword_Form forms[] = {
        {"THERM", Read_THERM},
        {"THERMAL", Read_THERM},
        {"ADP", Read_THERM},
        {"THERM_SHELX", Read_THERM},
        {"THERMAL_SHELX", Read_THERM},
        {"ADP_SHELX", Read_THERM},
        {"THERM_SHELXL", Read_THERM},
        {"THERMAL_SHELXL", Read_THERM},
        {"ADP_SHELXL", Read_THERM},
        {"TRANSMISSION", Read_TRANSMISSION},
        {"SHIFT_2TH", Read_SHIFT_2TH},
        {"SHIFT_2THETA", Read_SHIFT_2TH},
        {"2TH_SHIFT", Read_SHIFT_2TH},
        {"2THETA_SHIFT", Read_SHIFT_2TH},
    };
    Register_Keyword_Forms(forms);
}

}  // namespace Calculator
