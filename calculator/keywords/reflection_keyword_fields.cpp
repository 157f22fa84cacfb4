#include "calculator/keywords/reflection_keyword_fields.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

std::string_view Trimmed(std::string_view s) {
    const std::size_t begin = s.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    const std::size_t end = s.find_last_not_of(' ');
    return s.substr(begin, end - begin + 1);
}

// from_chars takes no leading "+"; a sign followed by another sign is no number.
std::string_view Without_Plus(std::string_view s) {
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

}  // namespace

bool Read_Field_Real(std::string_view field, float& value) {
    const std::string_view text = Without_Plus(Trimmed(field));
    if (text.empty()) return false;
    // Only digits, signs, the decimal point and an exponent: "inf" and "nan" are no numbers.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E' || c == 'e')) return false;
    float v = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool Read_Field_Integer(std::string_view field, int& value) {
    const std::string_view text = Without_Plus(Trimmed(field));
    if (text.empty()) return false;
    int v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    value = v;
    return true;
}

bool Is_Option(std::string_view field, std::string_view option) { return field.starts_with(option); }

bool Expert_Form_Refused() {
    const std::string& keyword = KEYWORD_LINE.INPUT_KEYWORD;
    if (SETTINGS_DATA.Expert_mode || (!keyword.empty() && keyword.front() == '&')) return false;
    WRITE_INFO("");
    WRITE_INFO(" > Unknown " + keyword + " keyword !");
    WRITE_INFO("");
    return true;
}

std::string Typed_File_Name() {
    const std::string_view line = Trimmed(KEYWORD_LINE.ARG_LINE_TYPED);
    return std::string(line.substr(0, std::min<std::size_t>(line.find(' '), 256)));
}

std::string_view File_Extension(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t name = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < name) return {};
    return path.substr(dot + 1);
}

std::string_view File_Stem(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t name = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < name) return path;
    return path.substr(0, dot);
}

bool Open_Selection_File(int unit, const std::string& name) {
    (void)runtime::Close(unit);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (runtime::Open(unit, name, options).ok()) return true;
    WRITE_INFO("");
    WRITE_INFO("  !! " + name + " cannot be created: no reflection will be written !!");
    WRITE_INFO("");
    return false;
}

}  // namespace Calculator
