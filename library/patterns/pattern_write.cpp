// Pattern writers: integer counts and the instrument layout.
#include "library/patterns/pattern_write.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_record_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The points a writer may take: Point_Count, refused when the arrays hold fewer.
bool Writable_Points(const Diffraction_Pattern& p, const std::string& name, bool with_variance, std::size_t& n) {
    // A negative Point_Count is taken as 0, so a record without points passes even when its arrays
    // are empty.
    n = static_cast<std::size_t>(std::max(p.Point_Count, 0));
    if (p.Y.size() < n || (with_variance && p.Variance.size() < n)) {
        Set_Pattern_Error(" Error writing the file: " + name + ", the pattern holds fewer points than Point_Count");
        return false;
    }
    return true;
}

// Nearest integer, halves away from zero; values beyond the I8 field (and non-finite ones)
// are clamped to one that I8 writes as asterisks.
long long Nearest_Count(float y) {
    // The limit lies well inside the range of long long, so the casts are defined, and it has too
    // many digits for eight columns.
    constexpr double limit = 1.0e12;
    // The negated comparison also catches NaN, for which every comparison is false; NaN therefore
    // gives the positive limit.
    if (!(std::fabs(y) < limit)) return y < 0.0f ? -static_cast<long long>(limit) : static_cast<long long>(limit);
    return std::llround(static_cast<double>(y));
}

}  // namespace

void Write_Pattern_Integer_Counts(std::string_view file_name, const Diffraction_Pattern& p) {
    Clear_Pattern_Error();
    const std::string name(Trim_Right(file_name));
    std::size_t n = 0;
    // The arrays are checked before the file is opened, so a refused record never gets as far as
    // the disk.
    if (!Writable_Points(p, name, false, n)) return;
    runtime::Whole_File file;
    if (!file.Open(name)) return Set_Pattern_Error(" Error opening the file: " + name + " for writing!");
    const std::string range = runtime::Format("(1X,F14.6,1X,F14.6,1X,F14.6)", p.X_Min, p.Step, p.X_Max);
    file.Check(runtime::Write_Line(file.Unit(), range + "  " + std::string(Trim_Right(p.Title))));
    // Only the numeric part is checked. The title shares the line, and an ordinary letter such as
    // "a" or "i" in it would be taken for a value that is not finite.
    Check_Written_Fields(range, name, "the range");
    std::vector<long long> counts(std::min<std::size_t>(n, 10));
    for (std::size_t first = 0; first < n; first += 10) {
        // The last line takes what is left: 23 points give lines of 10, 10 and 3 counts.
        counts.resize(std::min<std::size_t>(10, n - first));
        for (std::size_t j = 0; j < counts.size(); ++j) counts[j] = Nearest_Count(p.Y[first + j]);
        const std::string line = runtime::Format("(10I8)", counts);
        file.Check(runtime::Write_Line(file.Unit(), line));
        // Checking each field of 8 columns by itself lets the message name the point: first = 20
        // and j = 2 is point 23. The break ends the check of this line only; the following lines
        // are still written.
        for (std::size_t j = 0; j < counts.size(); ++j)
            if (!Check_Written_Fields(line.substr(8 * j, 8), name, "point " + std::to_string(first + j + 1))) break;
    }
    // A failed commit replaces the message of any field that did not fit.
    if (!file.Commit()) Set_Pattern_Error(" Error writing the file: " + name);
}

void Write_Pattern_Instrument_Format(std::string_view file_name, const Diffraction_Pattern& p, std::optional<bool> with_sigma) {
    Clear_Pattern_Error();
    const std::string name(Trim_Right(file_name));
    const bool sigma = with_sigma.has_value();
    std::size_t n = 0;
    // Variance has to cover the points only when the standard deviations are to be written.
    if (!Writable_Points(p, name, sigma, n)) return;
    runtime::Whole_File file;
    if (!file.Open(name)) return Set_Pattern_Error(" Error opening the file: " + name + " for writing!");
    const int unit = file.Unit();
    file.Check(runtime::Write_Line(unit, Trim_Right(p.Title)));
    file.Check(runtime::Write(unit, "(A,1X,A,A,F10.5)", std::string(Trim_Right(p.Diffraction_Kind)),
                              std::string(Trim_Right(p.Scattering_Variable)), ", Wavelength (angstroms): ", p.Wavelengths[0]));
    file.Check(runtime::Write_Line(unit, "! Npoints TSample  TSetting Variance    Norm-Monitor           Monitor"));
    // The warning is an additional line before the numeric header. Because it sets the error pair
    // before the numeric records are checked, a later field that does not fit keeps this message
    // in place.
    if (p.Y_Max > 1.0e9f) {
        file.Check(runtime::Write(unit, "(A,F16.1)", "!  Warning! Maximum number of counts above the allowed format ", p.Y_Max));
        Set_Pattern_Error(" Too high counts ... format error in the file: " + name + " at writing!");
    }
    // Each numeric record is checked as written: a field of asterisks cannot be read back.
    auto put = [&](const std::string& text, std::string_view what) {
        file.Check(runtime::Write_Line(unit, text));
        Check_Written_Fields(text, name, what);
    };
    // The fourth value is 1 exactly when standard deviations were asked for, and 0 otherwise.
    put(runtime::Format("(I6,1X,2F10.3,I5,2F18.1)", p.Point_Count, p.Sample_Temperature, p.Set_Temperature, sigma ? 1 : 0,
                        p.Norm_Monitor, p.Monitor),
        "a header value");
    put(runtime::Format("(3F12.5)", p.X_Min, p.Step, p.X_Max), "the range");
    if (n > 0) {
        // One call formats all the points, the format being used again for every eight values: 20
        // points give lines of 8, 8 and 4. The check then covers the whole block at once, so its
        // message names no single point.
        put(runtime::Format("(8F14.2)", std::span<const float>(p.Y.data(), n)), "an intensity");
        if (sigma) {
            std::vector<float> s(n);
            // The record holds squares, so a variance of 9 is written as 3. The absolute value
            // keeps a negative variance from giving NaN.
            for (std::size_t i = 0; i < n; ++i) s[i] = std::sqrt(std::fabs(p.Variance[i]));
            put(runtime::Format("(8F14.2)", s), "a standard deviation");
        }
    }
    // A failed write replaces any warning: the file is not there.
    if (!file.Commit()) Set_Pattern_Error(" Error writing the file: " + name);
}

}  // namespace LTMD_Diffraction_Patterns
