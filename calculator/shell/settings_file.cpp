// The settings file vernadin.ini: where it is looked for, the line grammar shared by every
// section reader, and the reader itself with its application, web, user and device passes.
#include "calculator/shell/settings_file.hpp"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// A line of the settings file is a 256-character text: longer lines are cut there.
constexpr std::size_t Line_Length = 256;

// The yes and no readings of a switch value (first character "1", "y", "Y" or "0", "n", "N").
bool Answer_Yes(std::string_view text) {
    return !text.empty() && (text.front() == '1' || text.front() == 'y' || text.front() == 'Y');
}
bool Answer_No(std::string_view text) {
    return !text.empty() && (text.front() == '0' || text.front() == 'n' || text.front() == 'N');
}

}  // namespace

bool Read_Settings_Line(std::string& READ_LINE) {
    const runtime::Io_Result result = runtime::Read_Line(SETTINGS_UNIT, READ_LINE);
    if (!result.ok()) {
        READ_LINE.clear();
        return false;
    }
    if (READ_LINE.size() > Line_Length) READ_LINE.resize(Line_Length);
    READ_LINE.resize(Trim_Right(READ_LINE).size());
    return true;
}

void Rewind_Settings_File() { (void)runtime::Rewind(SETTINGS_UNIT); }

std::optional<std::string> Prepare_Settings_Line(std::string_view READ_LINE, bool left_adjust) {
    if (!READ_LINE.empty() && READ_LINE.front() == '!') return std::nullopt;
    std::string_view line = READ_LINE;
    const std::size_t mark = line.find('!');
    if (mark != std::string_view::npos) line = line.substr(0, mark);
    if (left_adjust) line = Trim_Left(line);
    return std::string(Trim_Right(line));
}

std::string Settings_Value(std::string_view prepared) {
    const std::size_t equal = prepared.find('=');
    if (equal == std::string_view::npos) return {};
    std::string_view value = prepared.substr(equal + 1);
    if (value.size() > Line_Length) value = value.substr(0, Line_Length);
    return std::string(Trim_Right(Trim_Left(value)));
}

bool Settings_Key_Matches(std::string_view prepared, std::string_view key) {
    if (key.empty() || prepared.size() < key.size()) return false;
    if (prepared.find('=') == std::string_view::npos) return false;
    // Keys are compared without regard to case on both sides, so that a key written with
    // capitals in the file or in the key table still matches.
    return Lower_Case_Copy(prepared.substr(0, key.size())) == Lower_Case_Copy(key);
}

void Settings_Switch_On(bool& value, std::string_view text) {
    if (!value && Answer_Yes(Trim_Right(text))) value = true;
}

void Settings_Switch_Off(bool& value, std::string_view text) {
    if (value && Answer_No(Trim_Right(text))) value = false;
}

bool Settings_Real(std::string_view text, float& value) {
    float number = value;
    std::vector<bool> nulls;
    const runtime::Io_Result result = runtime::Read_List_Nulls(text, nulls, number);
    if (!result.ok() || nulls.empty() || nulls.front()) return false;
    // "NaN" and "Infinity" are numbers to a free-format read, but no setting can take them.
    if (!std::isfinite(number)) return false;
    value = number;
    return true;
}

bool Settings_Integer(std::string_view text, int& value) {
    int number = value;
    std::vector<bool> nulls;
    const runtime::Io_Result result = runtime::Read_List_Nulls(text, nulls, number);
    if (!result.ok() || nulls.empty() || nulls.front()) return false;
    value = number;
    return true;
}

}  // namespace Calculator
