// Pattern readers of PANalytical files: CSV, JCP, UDF and XRDML.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_instrument_reading.hpp"
#include "library/patterns/pattern_xray.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using namespace Reading;

// Reads four text layouts into the same record, each reader starting from this common reset. A
// reader gathers header values, allocates once it has a count, stores the intensities, and derives
// the variances and the range. The count is stated by the CSV and JCP headers, computed from range
// and step for UDF, and found by counting words for XRDML. UDF and XRDML share a last step that
// also fills the abscissae, while CSV and JCP store theirs during reading. Point_Count must be
// reset here, or the count of an earlier pattern would pass for one given by the file.
void Start(Diffraction_Pattern& p) {
    Clear_Pattern_Error();
    p.Sample_Temperature = 0.0f;
    p.Set_Temperature = 0.0f;
    p.Monitor = 0.0f;
    p.Point_Count = 0;
}

// The value of a key line: from column `first` (counted from 1) to the end of the line.
std::string_view Value_From(std::string_view line, std::size_t first) {
    // For "Title 1" the key and its separator take 8 columns, so the value starts at column 9,
    // index 8. A line that ends earlier gives an empty view, where substr alone could throw.
    return first - 1 < line.size() ? line.substr(first - 1) : std::string_view();
}

// Abscissae from X_Min and Step, Variance = |Y| and the intensity range over n points; an
// intensity "nan" or beyond single precision (1e39 reads as an infinity) is refused.
void Complete(Diffraction_Pattern& p, int n) {
    Fill_Abscissae(p, n);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) p.Variance[i] = std::fabs(p.Y[i]);
    // The range is taken only after this test, so a refused pattern keeps its former Y_Min and
    // Y_Max.
    if (!Finite_Points(p)) return;
    Set_Intensity_Range(p);
}

}  // namespace

// ---------------------------------------------------------------- CSV

void Read_Pattern_CSV(int unit, Diffraction_Pattern& p) {
    constexpr std::size_t length = 180;
    constexpr std::string_view end_message = " Error reading a profile CSV-DATA file: end of file";
    Start(p);
    p.Constant_Step = false;
    std::string line;
    while (true) {
        if (!Next_Line(unit, line, length)) return Set_Pattern_Error(end_message);
        // This line is the only way on to the data. The keys before it may come in any order, and
        // lines with other keys are passed over.
        if (Starts_With(line, "[Scan points]")) break;
        if (Starts_With(line, "Title 1")) {
            p.Title = std::string(Value_From(line, 9));
        } else if (Starts_With(line, "K-Alpha1 wavelength")) {
            Free_Real(Value_From(line, 21), p.Wavelengths[0]);
        } else if (Starts_With(line, "K-Alpha2 wavelength")) {
            Free_Real(Value_From(line, 21), p.Wavelengths[1]);
        } else if (Starts_With(line, "Ratio K-Alpha2/K-Alpha1")) {
            Free_Real(Value_From(line, 25), p.Wavelengths[2]);
        } else if (Starts_With(line, "Data angle range")) {
            std::array<float, 2> range{};
            // Both limits go through a temporary, so that X_Min and X_Max change together or not
            // at all.
            if (Free_Reals(Value_From(line, 18), range)) {
                p.X_Min = range[0];
                p.X_Max = range[1];
            }
        } else if (Starts_With(line, "Scan step size")) {
            Free_Real(Value_From(line, 16), p.Step);
        } else if (Starts_With(line, "No. of points")) {
            Free_Integer(Value_From(line, 15), p.Point_Count);
        }
    }
    if (!Next_Line(unit, line, length)) return Set_Pattern_Error(end_message);  // the column heading
    if (p.Point_Count <= 0) return Set_Pattern_Error(" Error in (Csv)Intensity file, Number of points negative or zero!");
    if (!Allocate_Points(p, p.Point_Count)) return;
    const int n = p.Point_Count;
    // Counts the lines taken completely. When 100 points are announced and the 41st line does not
    // read, the loop stops with read = 40, and whatever that line had stored lies beyond the final
    // Point_Count.
    int read = 0;
    for (; read < n; ++read) {
        // The data end at the first line that does not give an intensity, or at the end of
        // the file.
        if (!Next_Line(unit, line, length)) break;
        const auto i = static_cast<std::size_t>(read);
        const std::size_t comma = line.find(',');
        if (comma != std::string::npos) {
            Free_Real(std::string_view(line).substr(0, comma), p.X[i]);
            if (!Free_Real(std::string_view(line).substr(comma + 1), p.Y[i])) break;
        } else {
            // Without a comma the two values are separated by blanks; a semicolon is no
            // separator of this layout.
            std::array<float, 2> xy{};
            if (Contains(line, ";") || !Free_Reals(line, xy)) break;
            p.X[i] = xy[0];
            p.Y[i] = xy[1];
        }
        p.Variance[i] = std::fabs(p.Y[i]);
    }
    // Lowered before the range is taken, since Set_Intensity_Range goes by Point_Count and would
    // otherwise include the elements after the last point read.
    p.Point_Count = read;
    if (!Finite_Points(p)) return;
    Set_Intensity_Range(p);
}

// ---------------------------------------------------------------- JCP

void Read_Pattern_JCP(int unit, Diffraction_Pattern& p) {
    constexpr std::size_t length = 132;
    constexpr std::string_view message = " Error reading a profile JCP-DATA file: end of file";
    Start(p);
    p.Constant_Step = false;
    std::string line;
    bool first_line = true;
    bool data_read = false;
    while (true) {
        // The end of the file is a failure wherever it comes, because the one successful return is
        // at "## END=".
        if (!Next_Line(unit, line, length)) return Set_Pattern_Error(message);
        // The first line is also compared with the keys below, so a file that starts with a key
        // line uses it both as title and as value.
        if (first_line) p.Title = line;
        first_line = false;
        // Stays true for lines without a known key, which are thus passed over; the test at the
        // end of the loop turns an unreadable value into a failure.
        bool good = true;
        if (Starts_With(line, "##$WAVELENGTH ALPHA1=")) {
            good = Free_Real(Value_From(line, 22), p.Wavelengths[0]);
        } else if (Starts_With(line, "##$WAVELENGTH ALPHA2=")) {
            good = Free_Real(Value_From(line, 22), p.Wavelengths[1]);
        } else if (Starts_With(line, "##$INTENSITY RATIO ALPHA2/ALPHA1=")) {
            good = Free_Real(Value_From(line, 34), p.Wavelengths[2]);
        } else if (Starts_With(line, "## FIRSTX=")) {
            // This key is 10 characters long, so its value starts at column 11. The numbers in the
            // other branches follow from their keys in the same way, "## LASTX=" excepted.
            good = Free_Real(Value_From(line, 11), p.X_Min);
        } else if (Starts_With(line, "## LASTX=") && line.size() > 9 && line[9] == ' ') {
            good = Free_Real(Value_From(line, 11), p.X_Max);
        } else if (Starts_With(line, "## DELTAX=")) {
            good = Free_Real(Value_From(line, 11), p.Step);
        } else if (Starts_With(line, "## NPOINTS=")) {
            // The count is read into a local, so that a refused value does not overwrite
            // Point_Count.
            int n = 0;
            // After the data block the count cannot change: the arrays hold the points read.
            good = Free_Integer(Value_From(line, 12), n) && n > 0 && (!data_read || n == p.Point_Count);
            if (good) p.Point_Count = n;
        } else if (Starts_With(line, "## XYDATA= X++<Y..Y>")) {
            // For a count of 0 or below, as when no "## NPOINTS=" came before, this reader's own
            // message is set. With a positive count the error pair stays as Allocate_Points left
            // it.
            if (!Allocate_Points(p, p.Point_Count)) {
                if (p.Point_Count <= 0) Set_Pattern_Error(message);
                return;
            }
            const int n = p.Point_Count;
            for (int i = 0; i < n; i += 5) {
                if (!Next_Line(unit, line, length)) return Set_Pattern_Error(message);
                const auto k = static_cast<std::size_t>(i);
                if (!Fixed_Real(line, 1, 9, 3, p.X[k])) return Set_Pattern_Error(message);
                for (int j = 0; j < 5; ++j) {
                    // Column 10 separates the abscissa from the intensities, whose fields start at
                    // columns 11, 22, 33, 44 and 55.
                    const int column = 11 + 11 * j;
                    // On the last line the fields after the final point must be blank: with 12
                    // points the third line starts at i = 10, and j = 2 to 4 are tested.
                    if (i + j >= n) {
                        if (!Field_Is_Blank(line, column, 11))
                            return Set_Pattern_Error(" Error reading a profile JCP-DATA file: more intensities than ## NPOINTS=");
                        continue;
                    }
                    if (!Fixed_Real(line, column, 11, 3, p.Y[k + static_cast<std::size_t>(j)])) return Set_Pattern_Error(message);
                    // Only the first abscissa of a line is in the file: 10.0 with a step of 0.02
                    // gives 10.06 for j = 3. "## DELTAX=" must therefore stand before the data;
                    // one that follows changes Step but not the abscissae.
                    if (j > 0) p.X[k + static_cast<std::size_t>(j)] = p.X[k] + static_cast<float>(j) * p.Step;
                }
            }
            data_read = true;
        } else if (Starts_With(line, "## END=")) {
            // The variances and the range below need the intensities, so an end without a data
            // block is a failure.
            if (!data_read) return Set_Pattern_Error(message);
            const int n = p.Point_Count;
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) p.Variance[i] = std::fabs(p.Y[i]);
            if (!Finite_Points(p)) return;
            Set_Intensity_Range(p);
            return;
        }
        if (!good) return Set_Pattern_Error(message);
    }
}

// ---------------------------------------------------------------- UDF

void Read_Pattern_UDF(int unit, Diffraction_Pattern& p) {
    constexpr std::size_t length = 132;
    constexpr std::string_view message = " Error reading a profile UDF-DATA file: end of file";
    Start(p);
    p.Constant_Step = true;
    std::string line;
    if (!Next_Line(unit, line, length)) return Set_Pattern_Error(message);
    p.Title = line;
    // Key lines end with ",/", which is not part of the value.
    auto value = [&line](std::size_t first) {
        // The two closing characters are dropped unseen; a line shorter than that gives an empty
        // value. The lambda holds line by reference, so it works on the line read last, and its
        // result must be used before the next read.
        const std::size_t end = line.size() >= 2 ? line.size() - 2 : 0;
        return first - 1 < end ? std::string_view(line).substr(first - 1, end - (first - 1)) : std::string_view();
    };
    while (true) {
        if (!Next_Line(unit, line, length)) return Set_Pattern_Error(message);
        if (Starts_With(line, "LabdaAlpha1,")) {
            // For the two wavelength keys the value does not follow the comma directly: columns 13
            // to 22 are passed over.
            Free_Real(value(23), p.Wavelengths[0]);
        } else if (Starts_With(line, "LabdaAlpha2,")) {
            Free_Real(value(23), p.Wavelengths[1]);
        } else if (Starts_With(line, "RatioAlpha21,")) {
            Free_Real(value(14), p.Wavelengths[2]);
        } else if (Starts_With(line, "DataAngleRange,")) {
            std::array<float, 2> range{};
            if (Free_Reals(value(16), range)) {
                p.X_Min = range[0];
                p.X_Max = range[1];
            }
        } else if (Starts_With(line, "ScanStepSize,")) {
            Free_Real(value(14), p.Step);
            // The count is computed as soon as the step is known, so "DataAngleRange," has to come
            // first; a later range does not change it. From 5 to 6 in steps of 0.02 the sum is
            // about 51.2, which gives 51 points.
            const std::optional<int> n = Points_From((p.X_Max - p.X_Min) / p.Step + 1.2f);
            if (!n) return Set_Pattern_Error(Too_Many_Points_Message);
            p.Point_Count = *n;
            if (*n <= 0) return Set_Pattern_Error(message);
        } else if (Starts_With(line, "RawScan")) {
            break;
        }
    }
    // Without a "ScanStepSize," line the count is still the 0 set at the start.
    if (p.Point_Count <= 0) return Set_Pattern_Error(message);
    if (!Allocate_Points(p, p.Point_Count)) return;
    const int n = p.Point_Count;
    // Eight fields of 8 columns, each followed by a separator column.
    auto read_line = [&](int first_point, int count) {
        // The fields start at columns 1, 10, 19 and so on up to 64. The first one that does not
        // read ends the line, and the points before it stay stored.
        for (int j = 0; j < count; ++j)
            if (!Fixed_Real(line, 1 + 9 * j, 8, 0, p.Y[static_cast<std::size_t>(first_point + j)])) return false;
        return true;
    };
    // With 20 points two full lines are read here, and the remaining four points stand on a line
    // of their own.
    const int full = n / 8;
    for (int l = 0; l < full; ++l)
        if (!Next_Line(unit, line, length) || !read_line(8 * l, 8)) return Set_Pattern_Error(message);
    if (n % 8 != 0 && Next_Line(unit, line, length)) read_line(8 * full, n % 8);  // a failure here is ignored
    Complete(p, n);
}

// ---------------------------------------------------------------- XRDML

namespace {

// Much wider than in the other readers, since a whole scan stands on one line.
constexpr std::size_t Xrdml_Line_Length = 256000;
constexpr std::string_view Xrdml_Message = " Error reading a profile XRDML-DATA file: end of file";

// The text between the opening text and the closing text on the line (to the end of the line
// when the closing text is not on it).
std::string_view Element_Value(std::string_view line, std::string_view open, std::string_view close) {
    const std::size_t at = line.find(open);
    if (at == std::string_view::npos) return {};
    std::string_view rest = line.substr(at + open.size());
    return rest.substr(0, rest.find(close));
}

// Reads lines until one contains the text; false at the end of the file.
bool Line_With(int unit, std::string& line, std::string_view text) {
    // The line found stays in the caller's text for taking out the value. Reading only goes
    // forward, so a line passed over here cannot be found by a later search.
    while (Next_Line(unit, line, Xrdml_Line_Length))
        if (Contains(line, text)) return true;
    return false;
}

}  // namespace

void Read_Pattern_XRDML(int unit, Diffraction_Pattern& p) {
    constexpr std::string_view alpha1 = "<kAlpha1 unit=\"Angstrom\">", alpha1_end = "</kAlpha1>";
    constexpr std::string_view alpha2 = "<kAlpha2 unit=\"Angstrom\">", alpha2_end = "</kAlpha2>";
    constexpr std::string_view beta = "<kBeta unit=\"Angstrom\">", beta_end = "</kBeta>";
    constexpr std::string_view ratio = "<ratioKAlpha2KAlpha1>", ratio_end = "</ratioKAlpha2KAlpha1>";
    constexpr std::string_view positions = "<positions axis=\"2Theta\" unit=\"deg\">";
    constexpr std::string_view start = "<startPosition>", start_end = "</startPosition>";
    constexpr std::string_view end = "<endPosition>", end_end = "</endPosition>";
    constexpr std::string_view counts = "<intensities unit=\"counts\">", counts_end = "</intensities>";
    Start(p);
    std::string line;

    // The four wavelengths stand on consecutive lines; a break in the run starts the search
    // for kAlpha1 again after it.
    while (true) {
        if (!Line_With(unit, line, alpha1)) return Set_Pattern_Error(Xrdml_Message);
        Free_Real(Element_Value(line, alpha1, alpha1_end), p.Wavelengths[0]);
        if (!Next_Line(unit, line, Xrdml_Line_Length)) return Set_Pattern_Error(Xrdml_Message);
        // Wavelengths already stored from a broken run stay in the record until the next run
        // overwrites them.
        if (!Contains(line, alpha2)) continue;
        Free_Real(Element_Value(line, alpha2, alpha2_end), p.Wavelengths[1]);
        if (!Next_Line(unit, line, Xrdml_Line_Length)) return Set_Pattern_Error(Xrdml_Message);
        if (!Contains(line, beta)) continue;
        // The file gives K-beta before the ratio, while the record keeps the ratio in element 2
        // and K-beta in element 3.
        Free_Real(Element_Value(line, beta, beta_end), p.Wavelengths[3]);
        if (!Next_Line(unit, line, Xrdml_Line_Length)) return Set_Pattern_Error(Xrdml_Message);
        if (!Contains(line, ratio)) continue;
        Free_Real(Element_Value(line, ratio, ratio_end), p.Wavelengths[2]);
        break;
    }
    // Each search begins on the line after the previous match, so the axis, start, end and
    // intensities must stand on separate lines in this order. Finding the 2Theta axis first keeps
    // the start position of an axis listed before it from being taken.
    if (!Line_With(unit, line, positions)) return Set_Pattern_Error(Xrdml_Message);
    if (!Line_With(unit, line, start)) return Set_Pattern_Error(Xrdml_Message);
    Free_Real(Element_Value(line, start, start_end), p.X_Min);
    if (!Line_With(unit, line, end)) return Set_Pattern_Error(Xrdml_Message);
    Free_Real(Element_Value(line, end, end_end), p.X_Max);
    if (!Line_With(unit, line, counts)) return Set_Pattern_Error(Xrdml_Message);
    // A line cut at its length has lost the end of the intensities: refused, not read short.
    if (!Contains(line.substr(line.find(counts)), counts_end))
        return Set_Pattern_Error(" Error reading a profile XRDML-DATA file: the intensities do not end on their line");

    // The view points into line, which must not be read into again before the numbers have been
    // converted. With the leading blanks gone, the first word is the one already counted below.
    const std::string_view text = LTMD_Text_Utilities::Trim_Left(Element_Value(line, counts, counts_end));
    // Words: one, plus every non-blank character that follows a blank.
    int words = 1;
    // In "12 15 9" two characters follow a blank, which with the first word makes 3.
    for (std::size_t i = 1; i < text.size(); ++i)
        if (text[i] != ' ' && text[i - 1] == ' ') ++words;
    if (words > Max_Pattern_Points) return Set_Pattern_Error(Too_Many_Points_Message);
    if (!Allocate_Points(p, words)) return;
    const int n = words;
    // Dividing by the intervals, not the points: 10 to 20 with 501 intensities gives 0.02. A
    // single intensity would divide by zero.
    p.Step = n > 1 ? (p.X_Max - p.X_Min) / static_cast<float>(n - 1) : 0.0f;
    // The span covers exactly the n elements allocated for the counted words.
    if (!Free_Reals(text, std::span<float>(p.Y.data(), static_cast<std::size_t>(n)))) return Set_Pattern_Error(Xrdml_Message);
    Complete(p, n);
}

}  // namespace LTMD_Diffraction_Patterns
