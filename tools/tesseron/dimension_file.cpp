// The dimension file refinora.dim: reading its values and rewriting them in place.
#include "tools/tesseron/dimension_file.hpp"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "library/maths/text_files.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Tesseron {

// In each line the key fills columns 1 to 10, "=" stands in column 11 and "!" in column 23.
const std::array<const char*, 5> Dimension_Template{
    "MaxPOINT  = 50000     ! Maximum number of data points per pattern",
    "MaxREFLX  = 20000     ! Maximum number of reflections",
    "MaxPARAM  =   300     ! Maximum number of free parameters",
    "MaxOVERL  =  2000     ! Maximum number of reflections contributing to a point",
    "shorten   =  0.7      ! Control the size of the window corresponding to the wrefx program",
};

namespace {

constexpr std::size_t npos = std::string::npos;
constexpr int Value_Width = 7;

// The one value of a free-format text, when it holds one.
template <class T>
std::optional<T> Free_Format_Value(std::string_view text) {
    if (LTMD_Text_Utilities::Trim_Blanks(text).empty()) return std::nullopt;
    T value{};
    std::vector<bool> nulls;
    const runtime::Io_Result r = runtime::Read_List_Nulls(text, nulls, value);
    if (!r.ok() || nulls.empty() || nulls[0]) return std::nullopt;
    return value;
}

// A limit: the text between the first "=" (the line's start when it has none) and the first
// "!" (the line's end when it has none); a "!" before the "=" leaves nothing to read.
std::optional<int> Limit_Value(std::string_view line) {
    const std::size_t equals = line.find('=');
    const std::size_t start = equals == npos ? 0 : equals + 1;
    const std::size_t bang = line.find('!');
    if (bang != npos && bang < start) return std::nullopt;
    return Free_Format_Value<int>(line.substr(start, bang == npos ? npos : bang - start));
}

// The line whose key is "shorten": the word stands before its first "=".
bool Is_Fraction_Line(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals != npos && line.substr(0, equals).find("shorten") != npos;
}

using LTMD_Text_Utilities::Trim_Right;

// A limit line with its new value. With room between "=" and "!" the value goes right-aligned
// into the 7 columns after "=", the span up to the column before "!" blanked (that column too
// when the digits reach it, so that nothing joins the number); a line without
// that room keeps its text up to "=" and from "!" on with the value between (a "!" is added
// when it had none, since the refinement reads the value up to it). A line whose "=" is
// missing or comes after its "!" has no place for a value: the template's line stands for it.
std::string Limit_Line(const std::string& line, int index, int value) {
    const std::string digits = runtime::Format("(I7)", value);
    const std::size_t equals = line.find('=');
    const std::size_t bang = line.find('!');
    if (equals == npos || (bang != npos && bang < equals))
        return Limit_Line(Dimension_Template[std::size_t(index)], index, value);
    if (bang != npos && bang >= equals + 2 + Value_Width) {
        std::string out = line;
        for (std::size_t c = equals + 1; c + 1 < bang; ++c) out[c] = ' ';
        out.replace(equals + 1, Value_Width, digits);
        // Digits that reach the column before "!" would run into what stands there.
        if (bang == equals + 2 + Value_Width) out[bang - 1] = ' ';
        return std::string(Trim_Right(out));
    }
    return std::string(Trim_Right(line.substr(0, equals + 1) + digits + "   " + (bang == npos ? std::string("!") : line.substr(bang))));
}

// The "shorten" line with its new fraction: a blank after "=", then F6.3 and a blank; what
// stood after those 8 columns is kept, and so is a comment from "!" on even where the value
// reaches it; a value text without comment is replaced whole.
std::string Fraction_Line(const std::string& line, float fraction) {
    const std::size_t equals = line.find('=');
    // The column after "=" is a blank, so that the value never runs into what stood there.
    const std::string head = line.substr(0, equals + 1) + " ";
    const std::size_t bang = line.find('!', equals);
    std::string tail;
    if (bang != npos) tail = bang <= equals + 8 ? line.substr(bang) : line.substr(std::min(line.size(), equals + 9));
    return std::string(Trim_Right(head + runtime::Format("(F6.3)", fraction) + " " + tail));
}

}  // namespace

Dimension_Contents Dimension_From_Lines(const std::vector<std::string>* file_lines) {
    Dimension_Contents c;
    if (file_lines == nullptr || file_lines->size() < 4) {
        c.lines.assign(Dimension_Template.begin(), Dimension_Template.end());
        c.fraction_line = 4;
        c.from_template = true;
        return c;
    }
    c.lines = *file_lines;
    for (std::size_t k = 0; k < 4; ++k) c.limits[k] = Limit_Value(c.lines[k]).value_or(Default_Limits[k]);
    for (std::size_t i = 4; i < c.lines.size(); ++i)
        if (Is_Fraction_Line(c.lines[i])) {
            c.fraction_line = int(i);
            const std::string_view line = c.lines[i];
            c.fraction = Free_Format_Value<float>(line.substr(line.find('=') + 1)).value_or(Default_Fraction);
            break;
        }
    return c;
}

bool Read_Dimension_File(const std::string& path, Dimension_Contents& contents, std::string& reason) {
    const std::optional<std::string> name = runtime::Resolve_File_Name(path);
    std::error_code error;
    if (!name && !std::filesystem::exists(path, error)) {
        contents = Dimension_From_Lines(nullptr);
        return true;
    }
    if (!name || !std::filesystem::is_regular_file(*name, error)) {
        reason = "it is not a file";
        return false;
    }
    const auto size = std::filesystem::file_size(*name, error);
    if (error || size > Max_Dimension_File_Bytes) {
        reason = error ? error.message() : "it is too large to be a dimension file";
        return false;
    }
    int unit = -1;
    LTMD_Text_Utilities::Find_Free_Unit(unit);
    runtime::Io_Result opened;
    if (unit < 0 || !(opened = runtime::Open(unit, *name)).ok()) {
        reason = unit < 0 ? "no file unit is free" : opened.message;
        return false;
    }
    std::vector<std::string> lines;
    std::string line;
    runtime::Io_Result r;
    while ((r = runtime::Read_Line(unit, line)).ok()) lines.push_back(line);
    runtime::Close(unit);
    if (!r.end_of_file()) {
        reason = r.message;
        return false;
    }
    contents = Dimension_From_Lines(&lines);
    return true;
}

std::vector<std::string> Dimension_Lines_To_Write(const Dimension_Contents& contents, const std::array<int, 4>& limits,
                                                  float fraction) {
    std::vector<std::string> lines = contents.lines;
    for (std::size_t k = 0; k < 4 && k < lines.size(); ++k) lines[k] = Limit_Line(lines[k], int(k), limits[k]);
    for (std::size_t i = 4; i < lines.size(); ++i) lines[i] = std::string(Trim_Right(lines[i]));
    if (contents.fraction_line >= 0 && std::size_t(contents.fraction_line) < lines.size())
        lines[std::size_t(contents.fraction_line)] = Fraction_Line(lines[std::size_t(contents.fraction_line)], fraction);
    else if (fraction != contents.fraction)
        lines.push_back(Fraction_Line(Dimension_Template[4], fraction));
    return lines;
}

std::string Write_Dimension_File(const std::string& path, const std::vector<std::string>& lines) {
    runtime::Whole_File file;
    if (!file.Open(path)) return file.Failure().message.empty() ? "it cannot be created" : file.Failure().message;
    for (const std::string& line : lines) file.Check(runtime::Write_Line(file.Unit(), line));
    if (!file.Commit()) return file.Failure().message.empty() ? "it cannot be written" : file.Failure().message;
    return {};
}

}  // namespace Tesseron
