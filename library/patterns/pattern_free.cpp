// Free-format pattern files: the reader.
#include "library/patterns/pattern_free.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/patterns/pattern_instrument_reading.hpp"
#include "library/patterns/pattern_record_lines.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Line_Width = 180;
constexpr int Max_Header_Lines = 7;
constexpr std::string_view Range_Failure =
    " Error in Intensity file, Problems reading 2Theta_ini, Step, 2Theta_end !";

// The first number of the text in free format, 0 when none can be read.
float first_number(std::string_view text) {
    float value = 0.0f;
    if (!runtime::Read_List(text, value).ok()) return 0.0f;
    return value;
}

// The keywords of a comment line, each applied where found.
void apply_comment_keywords(std::string_view line, Diffraction_Pattern& p, bool& title_set) {
    auto value_of = [&](std::string_view key, std::string_view& value) {
        const std::size_t at = line.find(key);
        if (at == std::string_view::npos) return false;
        value = line.substr(at + key.size());
        return true;
    };
    std::string_view value;
    if (value_of("Legend_X", value)) p.X_Legend.assign(Trim_Right(Trim_Left(value).substr(0, Legend_Length)));
    if (value_of("Legend_Y", value)) p.Y_Legend.assign(Trim_Right(Trim_Left(value).substr(0, Legend_Length)));
    if (value_of("Scattering variable:", value))
        p.Scattering_Variable.assign(Trim_Right(Trim_Left(value).substr(0, Scattering_Variable_Length)));
    if (value_of("TSAMP", value)) p.Sample_Temperature = first_number(value);
    if (value_of("TITLE", value)) {
        p.Title.assign(Trim_Right(value.substr(0, Title_Length)));
        title_set = true;
    }
}

// Point count of a range: the nearest integer to (end - start) / step + 1; false when it
// does not fit an integer.
bool range_point_count(const Diffraction_Pattern& p, int& count) {
    const float q = (p.X_Max - p.X_Min) / p.Step + 1.0f;
    if (!std::isfinite(q) || std::fabs(q) > float(std::numeric_limits<int>::max() / 2)) return false;
    count = int(std::lround(q));
    return true;
}

// The BANK line: bank number and point count in columns 5 to 41, start and step in
// columns 47 to 90. False when they cannot be read.
bool read_bank_line(std::string_view line, Diffraction_Pattern& p) {
    int bank = 0, count = 0;
    float start = 0.0f, step = 0.0f;
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(line.substr(std::min<std::size_t>(4, line.size()), 37), nulls, bank, count).ok() ||
        nulls[0] || nulls[1])
        return false;
    if (!runtime::Read_List_Nulls(line.substr(std::min<std::size_t>(46, line.size()), 44), nulls, start, step).ok() ||
        nulls[0] || nulls[1])
        return false;
    p.Point_Count = count;
    p.X_Min = start;
    p.Step = step;
    p.X_Max = start + float(count - 1) * step;
    return true;
}

enum class Header_End { Range, Failed };

// The header, up to the range line or the BANK line.
Header_End read_header(int unit, Diffraction_Pattern& p) {
    bool title_set = false;
    int header_lines = 0;
    std::array<std::string, 10> words;
    for (std::string line;;) {
        if (!Read_Pattern_Line(unit, line, Line_Width).ok()) {
            Set_Pattern_Error(" End of file *.dat");
            return Header_End::Failed;
        }
        const std::string_view text = Trim_Left(line);
        if (!text.empty() && (text[0] == '!' || text[0] == '#')) {
            apply_comment_keywords(text, p, title_set);
            continue;
        }
        if (text.substr(0, 4) == "BANK") {
            // Columns that do not hold the numbers leave no points, which the range checks refuse.
            if (!read_bank_line(text, p)) p.Point_Count = 0;
            return Header_End::Range;
        }
        int n_words = 0;
        LTMD_Text_Utilities::Split_Words_Quoted(text, words, n_words, 20);
        n_words = std::min<int>(n_words, int(words.size()));
        if (n_words >= 3) {
            const std::string three = words[0] + " " + words[1] + " " + words[2];
            std::array<float, 3> values{};
            std::array<int, 3> integers{};
            int converted = 0;
            LTMD_Text_Utilities::GETNUM(three, values, integers, converted);
            if (converted == 3) {
                p.X_Min = values[0];
                p.Step = values[1];
                p.X_Max = values[2];
                if (p.Step <= 1.0e-6f) {
                    Set_Pattern_Error(" Error in Intensity file, Step value was zero!");
                    return Header_End::Failed;
                }
                if (!range_point_count(p, p.Point_Count)) {
                    Set_Pattern_Error(Range_Failure);
                    return Header_End::Failed;
                }
                // The title follows the third word; the words are looked for one after the
                // other, so that a third word that also occurs inside the first two is
                // found in its own place.
                std::size_t at = 0;
                for (int k = 0; k < 3 && at != std::string_view::npos; ++k) {
                    at = text.find(words[std::size_t(k)], at);
                    if (at != std::string_view::npos) at += words[std::size_t(k)].size();
                }
                if (at != std::string_view::npos) {
                    const std::string_view rest = Trim_Right(text.substr(at));
                    if (!rest.empty()) p.Title.assign(rest.substr(0, Title_Length));
                }
                return Header_End::Range;
            }
            const std::size_t tsamp = text.find("TSAMP");
            if (tsamp != std::string_view::npos) p.Sample_Temperature = first_number(text.substr(tsamp + 5));
        }
        if (!title_set) {
            p.Title.assign(Trim_Right(text));
            title_set = true;
        }
        if (++header_lines > Max_Header_Lines) {
            Set_Pattern_Error(" Error on Intensity file, Number of Comment lines was exceeded ( > 7) !");
            return Header_End::Failed;
        }
    }
}

// Up to `wanted` numbers in free format from the lines that follow (blank-, comma- or
// line-separated); false at a value that is not a number. Stops at the line that completes
// the count, so the lines after it are not read.
bool read_intensities(int unit, std::size_t wanted, std::vector<float>& values) {
    values.clear();
    std::string line;
    while (values.size() < wanted) {
        if (!runtime::Read_Line(unit, line).ok()) return true;
        std::size_t i = 0;
        while (values.size() < wanted) {
            i = line.find_first_not_of(" \t,", i);
            if (i == std::string::npos) break;
            const std::size_t end = std::min(line.find_first_of(" \t,", i), line.size());
            float v = 0.0f;
            std::vector<bool> nulls;
            const std::string_view word = std::string_view(line).substr(i, end - i);
            // One value per word: a repeat count or the list end "/" is no intensity.
            if (word.find_first_of("*/") != std::string_view::npos) return false;
            if (!runtime::Read_List_Nulls(word, nulls, v).ok() || nulls.empty() || nulls[0]) return false;
            values.push_back(v);
            i = end;
        }
    }
    return true;
}

}  // namespace

void Read_Pattern_Free_Format(int unit, Diffraction_Pattern& pattern) {
    Clear_Pattern_Error();
    pattern.Scattering_Variable = "2theta";
    pattern.Sample_Temperature = 0.0f;
    pattern.Set_Temperature = 0.0f;
    pattern.Monitor = 0.0f;
    pattern.X_Min = pattern.X_Max = pattern.Step = 0.0f;

    if (read_header(unit, pattern) == Header_End::Failed) return;
    // The step is compared with the width of the range, not with its end, so that a range
    // below zero (-30 1 -10) reads as well as one above it.
    if (pattern.Point_Count < 11 || pattern.X_Min > pattern.X_Max || pattern.Step > pattern.X_Max - pattern.X_Min)
        return Set_Pattern_Error(Range_Failure);

    if (pattern.Point_Count > Reading::Max_Pattern_Points) return Set_Pattern_Error(Reading::Too_Many_Points_Message);

    // The intensities are gathered before the arrays are sized, so that a range promising
    // more points than the file holds fails without first taking the memory for them.
    std::vector<float> values;
    const bool numbers = read_intensities(unit, std::size_t(pattern.Point_Count), values);
    Allocate_Pattern_Arrays(pattern);
    for (std::size_t i = 0; i < values.size(); ++i) {
        pattern.Y[i] = values[i];
        // Counting statistics; a negative intensity (background subtracted) keeps a
        // positive variance.
        pattern.Variance[i] = std::fabs(values[i]);
    }
    for (int i = 0; i < pattern.Point_Count; ++i) pattern.X[std::size_t(i)] = pattern.X_Min + float(i) * pattern.Step;
    if (!numbers || values.size() < std::size_t(pattern.Point_Count))
        return Set_Pattern_Error(" Error in Intensity file, Number of intensities values is wrong!!");
    // "nan", or a number beyond single precision (1e39 reads as an infinity), is no intensity.
    if (!Reading::Finite_Points(pattern)) return;

    Set_Intensity_Range(pattern);
    if (pattern.Scattering_Variable == "2theta" && pattern.X_Max > 180.0f) pattern.Scattering_Variable = "TOF";
}

}  // namespace LTMD_Diffraction_Patterns
