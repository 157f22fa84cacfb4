/*
 * Shapes CIF lines and sends them all through one outlet, Put_Raw. The helpers build a string from
 * a name, a width and a value, and Put trims it before passing it on. Put_Raw then looks at
 * Collected_Block_Lines in Shared_State: while a Collect_Lines object has set it, lines are stored
 * there, otherwise they go to the output unit.
 */
#include "calculator/cif/cif_block_lines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cif_values.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator::Cif_Lines {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Adds no blank when the text already fills the width, so a caller that appends a value must pass
// a width greater than the name's length.
std::string Padded(std::string_view text, std::size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.resize(width, ' ');
    return padded;
}

std::string F(float value, int w, int d) {
    return runtime::Format("(F" + std::to_string(w) + "." + std::to_string(d) + ")", value);
}

std::string I(long long value, int w) { return runtime::Format("(I" + std::to_string(w) + ")", value); }

std::string Unknown_Field(int w) { return std::string(static_cast<std::size_t>(std::max(w - 1, 0)), ' ') + "?"; }

std::string Loop_F(float value, int w, int d) {
    if (!std::isfinite(value)) return Unknown_Field(w);
    const std::string text = F(value, w, d);
    // A leading blank proves that the number fits with a separator. With w 7 and d 3, 12.5 gives "
    // 12.500" and is kept, while 123.456 fills all seven columns and is rewritten below as "
    // 123.456".
    if (!text.empty() && text.front() == ' ' && text.find('*') == std::string::npos) return text;
    std::array<char, 64> digits{};
    std::snprintf(digits.data(), digits.size(), "%.*f", d, static_cast<double>(value));
    return " " + std::string(digits.data());
}

void Put_Raw(std::string_view text) {
    if (Shared_State().Collected_Block_Lines)
        Shared_State().Collected_Block_Lines->emplace_back(text);
    else
        Write_Cif_Output_Line(text);
}
void Put(std::string_view text) { Put_Raw(Trim_Right(text)); }

// The vector must outlive this object, as only its address is stored. A nested object leaves the
// pointer alone, and its own vector stays empty.
Collect_Lines::Collect_Lines(std::vector<std::string>& lines) : outer_(Shared_State().Collected_Block_Lines == nullptr) {
    if (outer_) Shared_State().Collected_Block_Lines = &lines;
}
Collect_Lines::~Collect_Lines() {
    if (outer_) Shared_State().Collected_Block_Lines = nullptr;
}
void Empty() { Put_Raw(""); }
void Blank() { Put_Raw(" "); }

void Banner(std::string_view title) {
    Put(Dash_Line);
    std::string line = "#" + std::string(19, ' ') + std::string(title);
    line = Padded(line, 77) + "#";
    Put(line);
    Put(Dash_Line);
}

// An item without a value is no CIF: a blank text is written as the unknown "?".
std::string Value_Or_Unknown(std::string_view value) {
    const std::string_view trimmed = Trim_Right(value);
    return Trim_Blanks(trimmed).empty() ? std::string("?") : std::string(trimmed);
}

void Item(std::string_view name, std::size_t width, std::string_view value) {
    Put(Padded(name, width) + Value_Or_Unknown(value));
}

void Number(std::string_view name, std::size_t width, const std::string& field) { Put(Padded(name, width) + field); }

// Column c holds the "?" itself, while Item with width c starts its value one column later. c must
// be at least 1, because c - 1 is unsigned.
void Unknown(std::string_view name, std::size_t c) { Put(Padded(name, c - 1) + "?"); }

void Split(std::string_view name, std::size_t width, std::string_view value, std::size_t indent) {
    Put_Raw(Padded(name, width));
    Put(std::string(indent, ' ') + Value_Or_Unknown(value));
}

std::string Quoted(std::string_view value) { return Cif_Quoted_Text(value); }

std::string Text_Field_Line(std::string_view line) {
    std::string out(Trim_Right(line));
    if (!out.empty() && out.front() == ';') out.insert(0, " ");
    return out;
}

}  // namespace Calculator::Cif_Lines
