/*
 * Small helpers that the reflection keyword readers share for matching options, gating expert
 * forms, splitting file names and opening output units. The splitting functions work on text alone
 * and never touch the disk. The gate reads the shared keyword line and settings, and it and the
 * opener report refusals on the console.
 */
#include "calculator/keywords/reflection_keyword_fields.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

// A case-sensitive prefix test: STATS matches STAT, but NO_STAT does not.
bool Is_Option(std::string_view field, std::string_view option) { return field.starts_with(option); }

bool Expert_Form_Refused() {
    const std::string& keyword = Shared_State().KEYWORD_LINE.INPUT_KEYWORD;
    if (Shared_State().SETTINGS_DATA.Expert_mode || (!keyword.empty() && keyword.front() == '&')) return false;
    WRITE_INFO("");
    WRITE_INFO(" > Unknown " + keyword + " keyword !");
    WRITE_INFO("");
    return true;
}


// The result views the caller's text, which must outlive it. A name ending in "." also gives an
// empty extension, so callers check the last character to tell the two cases apart.
std::string_view File_Extension(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t name = separator == std::string_view::npos ? 0 : separator + 1;
    const std::size_t dot = path.rfind('.');
    // A dot inside a folder name does not count: in "./data.v2/x" the last dot is at 6 and the
    // name starts at 10.
    if (dot == std::string_view::npos || dot < name) return {};
    return path.substr(dot + 1);
}

// Without an extension the whole path comes back, folder included.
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
    // An existing file of that name is replaced, so earlier selections are lost.
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (runtime::Open(unit, name, options).ok()) return true;
    WRITE_INFO("");
    WRITE_INFO("  !! " + name + " cannot be created: no reflection will be written !!");
    WRITE_INFO("");
    return false;
}

}  // namespace Calculator
