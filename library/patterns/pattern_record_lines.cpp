// Diffraction pattern: helpers the pattern readers share.
#include "library/patterns/pattern_record_lines.hpp"

#include <algorithm>
#include <limits>

#include "library/maths/text_trim.hpp"

namespace LTMD_Diffraction_Patterns {

// Cuts input lines to the width of a layout, finds the intensity range of a record and detects
// written fields that overflowed. The line reader hands the unit's result back, because a failed
// read and a blank line both leave an empty text. The range goes straight into the record, while
// the check of written lines reports through its return value and the shared error pair.
runtime::Io_Result Read_Pattern_Line(int unit, std::string& line, std::size_t width) {
    runtime::Io_Result result = runtime::Read_Line(unit, line);
    if (!result.ok()) {
        line.clear();
        return result;
    }
    if (line.size() > width) line.resize(width);
    line.resize(LTMD_Text_Utilities::Trim_Right(line).size());
    return result;
}

void Set_Intensity_Range(Diffraction_Pattern& pattern) { Set_Intensity_Range(pattern, pattern.Point_Count); }

void Set_Intensity_Range(Diffraction_Pattern& pattern, int count) {
    // The maximum with 0 comes before the cast, since a count of -1 would otherwise become a huge
    // unsigned number.
    const std::size_t n = std::min(pattern.Y.size(), static_cast<std::size_t>(std::max(count, 0)));
    // Starting from the opposite extremes lets the first point replace both values.
    float y_min = std::numeric_limits<float>::max();
    float y_max = -std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < n; ++i) {
        y_min = std::min(y_min, pattern.Y[i]);
        y_max = std::max(y_max, pattern.Y[i]);
    }
    pattern.Y_Min = y_min;
    pattern.Y_Max = y_max;
}

bool Check_Written_Fields(std::string_view line, std::string_view file_name, std::string_view what) {
    // Fields of the layouts are numbers: letters there are a "NaN" or an "Infinity".
    const bool fits = line.find_first_of("*NaIif") == std::string_view::npos;
    if (!fits && !Pattern_Error_Flag)
        Set_Pattern_Error(" Error writing the file: " + std::string(file_name) + ", " + std::string(what) +
                          " does not fit its columns");
    return fits;
}

}  // namespace LTMD_Diffraction_Patterns
