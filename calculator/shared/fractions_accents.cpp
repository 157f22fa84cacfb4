// Literal tables of fractions and accented letters, assigned whole on every call.
#include "calculator/shared/fractions_accents.hpp"

#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"

namespace Calculator {

namespace {

// One row of the fraction table: the text as typed by a user, without sign, beside its value.
struct Fraction {
    const char* text;
    float value;  // the value nearest p/q: a single-precision quotient is correctly rounded
};

// Positive fractions in lowest terms, with no whole numbers. The row order fixes the index shared
// by the four RATIO arrays. Ratio_Count must match the number of rows: with fewer, the remaining
// entries would have a null text, from which DEF_FRACTIONS cannot build a string.
const Fraction Fractions[Ratio_Count] = {
    {"1/2", 1.0f / 2.0f},  {"1/3", 1.0f / 3.0f}, {"2/3", 2.0f / 3.0f}, {"4/3", 4.0f / 3.0f},
    {"5/3", 5.0f / 3.0f},  {"1/4", 1.0f / 4.0f}, {"3/4", 3.0f / 4.0f}, {"5/4", 5.0f / 4.0f},
    {"1/5", 1.0f / 5.0f},  {"2/5", 2.0f / 5.0f}, {"3/5", 3.0f / 5.0f}, {"4/5", 4.0f / 5.0f},
    {"6/5", 6.0f / 5.0f},  {"1/6", 1.0f / 6.0f}, {"5/6", 5.0f / 6.0f}, {"7/6", 7.0f / 6.0f},
    {"1/7", 1.0f / 7.0f},  {"2/7", 2.0f / 7.0f}, {"3/7", 3.0f / 7.0f}, {"4/7", 4.0f / 7.0f},
    {"5/7", 5.0f / 7.0f},  {"6/7", 6.0f / 7.0f}, {"8/7", 8.0f / 7.0f}, {"1/8", 1.0f / 8.0f},
    {"3/8", 3.0f / 8.0f},  {"5/8", 5.0f / 8.0f}, {"7/8", 7.0f / 8.0f}, {"9/8", 9.0f / 8.0f},
    {"1/9", 1.0f / 9.0f},  {"2/9", 2.0f / 9.0f}, {"4/9", 4.0f / 9.0f}, {"5/9", 5.0f / 9.0f},
    {"7/9", 7.0f / 9.0f},  {"8/9", 8.0f / 9.0f}, {"10/9", 10.0f / 9.0f},
};

// Letter byte (ISO 8859-1), TeX form, HTML entity, numeric entity.
const char* const Accent_Table[Accent_Rows][4] = {
    {"\xE0", "\\`a", "&agrave;", "&#224;"},  {"\xE2", "\\^a", "&acirc;", "&#226;"},
    {"\xE9", "\\'e", "&eacute;", "&#233;"},  {"\xE8", "\\`e", "&egrave;", "&#232;"},
    {"\xEA", "\\^e", "&ecirc;", "&#234;"},   {"\xEB", "\\\"e", "&euml;", "&#235;"},
    {"\xEE", "\\^i", "&icirc;", "&#238;"},   {"\xEF", "\\\"i", "&iuml;", "&#239;"},
    {"\xF4", "\\^o", "&ocirc;", "&#244;"},   {"\xF9", "\\`u", "&ugrave;", "&#249;"},
    {"\xFB", "\\^u", "&ucirc;", "&#251;"},   {"\xFC", "\\\"u", "&uuml;", "&#252;"},
    {"\xE7", "\\,c", "&ccedil;", "&#231;"},  {"\xF1", "\\~n", "&ntilde;", "&#241;"},
};

}  // namespace

// Index i names the same fraction in all four arrays: row 0 gives "1/2", "-1/2", 0.5 and -0.5.
void DEF_FRACTIONS() {
    for (int i = 0; i < Ratio_Count; ++i) {
        Shared_State().RATIO_STRING_POS[i] = Fractions[i].text;
        Shared_State().RATIO_STRING_NEG[i] = std::string("-") + Fractions[i].text;
        Shared_State().RATIO_REAL_POS[i] = Fractions[i].value;
    }
    // Runs after the first loop because it negates the values stored there; both signs therefore
    // have the same magnitude.
    for (int i = 0; i < Ratio_Count; ++i) Shared_State().RATIO_REAL_NEG[i] = 0.0f - Shared_State().RATIO_REAL_POS[i];
}

// The count restarts at 0, so a repeated call overwrites the same rows and ends at 14 again
// instead of running past the table.
void DEF_ACCENTS() {
    Shared_State().accent_count = 0;
    for (const auto& row : Accent_Table) {
        ++Shared_State().accent_count;
        // The count has already been raised for this row, so its 0-based index is one less: the
        // first row has count 1 and goes to index 0. Columns keep the order of Accent_Table.
        for (int column = 0; column < 4; ++column) Shared_State().ACCENTS[Shared_State().accent_count - 1][column] = row[column];
    }
}

}  // namespace Calculator
