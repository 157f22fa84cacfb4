// hklmergew: number texts of the file and the form, and the parts of file names.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "platform/runtime/format.hpp"
#include "tools/hklmergew/reduction_setup.hpp"

namespace Hklmergew {

using LTMD_Text_Utilities::Trim_Right;

namespace {
// Fields that hold several numbers are read as 120 characters.
constexpr std::size_t Number_Text_Length = 120;
// Room for the most numbers a field takes (nine) and one more, which tells a text with too
// many numbers from one with exactly enough.
constexpr std::size_t Number_Room = 10;

// The shortest decimal text that reads back as v, right-aligned in `width` characters with at
// least one blank before it.
std::string Shortest_Text(float v, std::size_t width) {
    char digits[32];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, v);
    const std::string_view text(digits, error == std::errc() ? std::size_t(end - digits) : 0);
    return std::string(std::max<std::size_t>(1, width > text.size() ? width - text.size() : 0), ' ') + std::string(text);
}

// v in Fw.d (one blank and the columns its digits need where they fill the field), or where
// those decimals do not hold it (0.333333 is no 0.3333), the shortest text that does.
void Append_Kept(std::string& text, float v, int width, int decimals) {
    const std::size_t start = text.size();
    runtime::Append_Fixed_Apart(text, v, width, decimals);
    if (!std::isfinite(v) || Reads_Back(std::string_view(text).substr(start), v)) return;
    text.resize(start);
    text += Shortest_Text(v, std::size_t(std::max(width, 0)));
}

}  // namespace

bool Reads_Back(std::string_view text, float value) {
    float back = 0.0f;
    return runtime::Read_List(text, back).ok() && back == value;
}

std::string Kept_Text(float value, std::string_view format) {
    const std::string text = runtime::Format(format, value);
    if (!std::isfinite(value) || Reads_Back(text, value)) return text;
    return Shortest_Text(value, text.size());
}

std::string Fixed_Values_Text(std::span<const float> values, int width, int decimals) {
    std::string text;
    for (const float v : values) Append_Kept(text, v, width, decimals);
    return std::string(Trim_Right(text));
}

std::string Matrix_Text(const Mat3<float>& m, int width, int decimals) {
    std::string text;
    for (const auto& row : m)
        for (const float v : row) Append_Kept(text, v, width, decimals);
    return std::string(Trim_Right(text));
}

bool Fits_Fixed(std::span<const float> values, int width, int decimals) {
    for (const float v : values) {
        if (!std::isfinite(v)) return false;
        std::string text;
        runtime::Append_Fixed(text, v, width, decimals);
        if (text.find('*') != std::string::npos) return false;
    }
    return true;
}

int Split_Numbers(std::string_view text, std::span<float> values) {
    std::array<float, Number_Room> reals{};
    std::array<int, Number_Room> integers{};
    const std::size_t room = std::min(values.size() + 1, Number_Room);
    int count = 0;
    LTMD_Text_Utilities::GETNUM(text.substr(0, Number_Text_Length), std::span(reals).first(room),
                                std::span(integers).first(room), count);
    const std::size_t stored = std::min(std::size_t(std::max(count, 0)), values.size());
    std::copy_n(reals.begin(), stored, values.begin());
    return count;
}

Mat3<float> Matrix_From(std::span<const float, 9> values) {
    Mat3<float> m{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m[i][j] = values[3 * i + j];
    return m;
}

std::string_view File_Part(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

std::string_view Folder_Part(std::string_view path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string_view::npos ? std::string_view() : path.substr(0, separator + 1);
}

std::string Code_Of(std::string_view file_name) {
    return std::string(Trim_Right(file_name.substr(0, file_name.find('.'))));
}

}  // namespace Hklmergew
