// Pattern readers: shared line, field and free-format reads.
#include "library/patterns/pattern_instrument_reading.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Diffraction_Patterns::Reading {

bool Next_Line(int unit, std::string& line, std::size_t length) { return Read_Pattern_Line(unit, line, length).ok(); }

std::string_view Without_Leading_Blanks(std::string_view line) { return LTMD_Text_Utilities::Trim_Left(line); }

// The substr call clips at the end of a short line, so a line shorter than the key compares
// unequal instead of throwing. An empty key matches every line.
bool Starts_With(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

bool Contains(std::string_view line, std::string_view text) { return line.find(text) != std::string_view::npos; }

namespace {

// Turns the 1-based column into an offset and returns a view into the caller's line, so the line
// must outlive the result. A field that runs past the end is cut: on a line of 10 characters,
// first 9 and width 8 give 2 characters.
std::string_view Field_Text(std::string_view line, int first, int width) {
    const auto start = static_cast<std::size_t>(first - 1);
    // substr throws when its start lies beyond the end, so such a field becomes an empty view
    // here.
    if (start >= line.size()) return {};
    return line.substr(start, static_cast<std::size_t>(width));
}

// The edit-descriptor text "(Fw.d)" or "(Iw)", built once per field shape.
const std::string& Field_Format(char kind, int width, int implied) {
    constexpr int max_width = 32, max_implied = 8;
    if (width < 1 || width > max_width || implied < 0 || implied > max_implied) {
        // Shapes outside the table share this one string, so a returned reference holds its text
        // only until the next such call on the same thread.
        thread_local std::string other;
        other = kind == 'I' ? "(I" + std::to_string(width) + ")"
                            : "(F" + std::to_string(width) + "." + std::to_string(implied) + ")";
        return other;
    }
    // One table per thread, so slots are filled without a lock; an empty slot means the shape has
    // not been built yet.
    thread_local std::array<std::string, 2 * (max_width + 1) * (max_implied + 1)> formats;
    // Kind, width and implied act as digits of one index, unique because of the limits checked
    // above. F8.3 gives (0 + 8) * 9 + 3 = 75 and I4 gives (33 + 4) * 9 + 0 = 333.
    std::string& format = formats[static_cast<std::size_t>(((kind == 'I') * (max_width + 1) + width) * (max_implied + 1) + implied)];
    if (format.empty())
        format = kind == 'I' ? "(I" + std::to_string(width) + ")"
                             : "(F" + std::to_string(width) + "." + std::to_string(implied) + ")";
    return format;
}

}  // namespace

bool Fixed_Real(std::string_view line, int first, int width, int implied, float& value) {
    // The read goes to a local, so a field that fails to convert leaves the caller's value as it
    // was.
    float v = 0.0f;
    if (!runtime::Read(Field_Text(line, first, width), Field_Format('F', width, implied), v).ok()) return false;
    value = v;
    return true;
}

bool Fixed_Integer(std::string_view line, int first, int width, int& value) {
    int v = 0;
    if (!runtime::Read(Field_Text(line, first, width), Field_Format('I', width, 0), v).ok()) return false;
    value = v;
    return true;
}

// Lets a caller tell an empty field from a written zero, since Fixed_Real gives 0 for both.
bool Field_Is_Blank(std::string_view line, int first, int width) {
    return LTMD_Text_Utilities::Trim_Blanks(Field_Text(line, first, width)).empty();
}

bool Free_Real(std::string_view text, float& value) {
    float v = 0.0f;
    if (!runtime::Read_List(text, v).ok()) return false;
    value = v;
    return true;
}

bool Free_Integer(std::string_view text, int& value) {
    int v = 0;
    if (!runtime::Read_List(text, v).ok()) return false;
    value = v;
    return true;
}

bool Free_Reals(std::string_view text, std::span<float> values) { return runtime::Read_List(text, values).ok(); }

bool Free_Reals(int unit, std::span<float> values) { return runtime::Read_List(unit, values).ok(); }

std::optional<int> Points_From(float value) {
    // A zero step makes the quotient infinite or undefined: no points.
    if (!std::isfinite(value) || value <= 0.0f) return 0;
    // Tested before the cast, because converting a float beyond the range of int is undefined. The
    // limit plus one is still exact in single precision, so 10000000 passes and 10000001 does not.
    if (value >= static_cast<float>(Max_Pattern_Points) + 1.0f) return std::nullopt;
    // The cast drops the fraction: 101.5 gives 101, and 0.4, which passes the first test, gives 0.
    return static_cast<int>(value);
}

bool Allocate_Points(Diffraction_Pattern& pattern, int n) {
    if (n > Max_Pattern_Points) {
        // The refused count stays in the pattern although no arrays were allocated for it, so
        // Point_Count may exceed the array sizes after a failure.
        pattern.Point_Count = n;
        Set_Pattern_Error(Too_Many_Points_Message);
        return false;
    }
    try {
        Allocate_Pattern_Arrays(pattern, n);
    } catch (const std::bad_alloc&) {
        Set_Pattern_Error(" Not enough memory for the points of the pattern");
        return false;
    } catch (const std::length_error&) {
        Set_Pattern_Error(" Not enough memory for the points of the pattern");
        return false;
    }
    // A count of 0 or below also returns false, but this function sets no message of its own for
    // it.
    return n > 0;
}

void Fill_Abscissae(Diffraction_Pattern& pattern, int n) {
    // Each abscissa is computed from its index rather than by repeated addition, so rounding
    // errors do not build up along the pattern. X must already hold n elements.
    for (int i = 0; i < n; ++i) pattern.X[static_cast<std::size_t>(i)] = pattern.X_Min + static_cast<float>(i) * pattern.Step;
}

bool Variance_From_Sigma(float sigma, int point, float& variance) {
    const float v = sigma * sigma;
    // The largest float is about 3.4e38, so a sigma of 2e19, whose square is 4e38, is refused; so
    // is a NaN. The variance is then left unchanged.
    if (!std::isfinite(v)) {
        Set_Pattern_Error(" Error in Intensity file, the standard deviation of point " + std::to_string(point) +
                          " is too large for its variance");
        return false;
    }
    variance = v;
    return true;
}

bool Finite_Points(const Diffraction_Pattern& pattern) {
    // A negative count is raised to 0 before the cast, which would otherwise make it huge. Taking
    // the smallest size keeps the loop inside all three arrays even when Point_Count is larger.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(pattern.Point_Count, 0)), pattern.X.size(),
                                    pattern.Y.size(), pattern.Variance.size()});
    for (std::size_t i = 0; i < n; ++i)
        if (!std::isfinite(pattern.X[i]) || !std::isfinite(pattern.Y[i]) || !std::isfinite(pattern.Variance[i])) {
            Set_Pattern_Error(" Error in Intensity file, point " + std::to_string(i + 1) +
                              " holds a value that single precision cannot hold");
            return false;
        }
    return true;
}

bool Per_Unit_Width(float& y, float& sigma, float width, float per, int point) {
    // Written as a negation so that a NaN width is refused along with zero and negative ones.
    if (!(width > 0.0f)) {
        Set_Pattern_Error(" Error in Intensity file, the abscissae do not increase at point " + std::to_string(point + 1));
        return false;
    }
    // With y = 50, sigma = 5, width = 0.5 and per = 1 this gives 100 and 10. The product comes
    // first, so an overflow there is refused too, even if the division would have brought it back
    // in range.
    const float scaled_y = y * per / width, scaled_sigma = sigma * per / width;
    if (!std::isfinite(scaled_y) || !std::isfinite(scaled_sigma)) {
        Set_Pattern_Error(" Error in Intensity file, the intensity per unit width of point " + std::to_string(point) +
                          " is too large");
        return false;
    }
    // Both values are stored only after both have passed, so a failure never leaves one scaled and
    // the other not.
    y = scaled_y;
    sigma = scaled_sigma;
    return true;
}

}  // namespace LTMD_Diffraction_Patterns::Reading
