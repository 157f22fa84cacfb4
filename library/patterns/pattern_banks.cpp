// Multi-bank pattern files.
#include "library/patterns/pattern_banks.hpp"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_instrument_reading.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using namespace Reading;

constexpr std::size_t Header_Line_Length = 120;
constexpr std::size_t Data_Line_Length = 132;
// Applies to both y and s of a data line unless a header line gives another factor.
constexpr float Default_Scale = 1000.0f;

bool Bank_Line(std::string_view line) { return Starts_With(Without_Leading_Blanks(line), "BANK"); }

// Lines between each "BANK" line and the next (every line counts), one entry per bank.
std::vector<int> Count_Bank_Lines(int unit) {
    std::vector<int> lines;
    std::string line;
    while (Next_Line(unit, line, Header_Line_Length)) {
        // Lines before the first BANK line belong to no bank and are not counted. Comments and
        // blank lines inside a bank are, so a count is an upper bound for its points: BANK, five
        // lines, BANK, three lines gives {5, 3}.
        if (Bank_Line(line)) lines.push_back(0);
        else if (!lines.empty()) ++lines.back();
    }
    return lines;
}

// Reads the data lines of one bank into p, up to the next "BANK" line or the end of the
// file. False when a data line does not read (the error pair set).
bool Read_Bank(int unit, Diffraction_Pattern& p, float scale, bool normalise) {
    std::string line;
    int n = 0;
    bool ended = false;
    float variance_sum = 0.0f;
    // X sets the number of points that may be stored; a record without arrays has capacity 0.
    const int capacity = p.X_Allocated ? static_cast<int>(p.X.size()) : 0;
    while (Next_Line(unit, line, Data_Line_Length)) {
        const std::string_view text = Without_Leading_Blanks(line);
        // The BANK line is consumed here, so the next call begins directly at the data of the
        // following bank.
        if (Starts_With(text, "BANK")) break;
        // Reading goes on instead of breaking off, because the unit must be moved past the next
        // BANK line before the next bank is read.
        if (ended) continue;  // what follows the end of a bank's data up to the next bank
        if (Starts_With(text, "!") || Starts_With(text, "#")) continue;
        // Without normalisation an empty line does not end the bank here but goes on to the number
        // reading below.
        if (normalise && text.empty()) {
            ended = true;
            continue;
        }
        std::array<float, 3> xys{};
        if (!Free_Reals(line, xys)) {
            Set_Pattern_Error(" Error reading an ISIS profile DATA file");
            return false;
        }
        const float x = xys[0], y = xys[1], s = xys[2];
        // The test is on the unscaled numbers and takes the magnitude of x alone, so negative y
        // and s also count as below 0.1. A line such as "0 0 0" ends the data and is not stored.
        if (std::fabs(x) < 0.1f && y < 0.1f && s < 0.1f) {
            ended = true;
            continue;
        }
        if (n >= capacity) {  // cannot happen: a bank holds at most the lines counted for it
            Set_Pattern_Error(" Error reading an ISIS profile DATA file");
            return false;
        }
        // From here i is the 0-based place in the arrays, while n is already the 1-based number of
        // this point, as passed on below.
        const auto i = static_cast<std::size_t>(n++);
        p.X[i] = x;
        p.Y[i] = y * scale;
        float v = 0.0f;
        if (!Variance_From_Sigma(scale * s, n, v)) return false;
        // A variance below 0.1 is replaced by the scale itself, not by 0.1. With scale 1000, s =
        // 0.002 gives 4 and is kept, while s = 0.0001 gives 0.01 and becomes 1000.
        p.Variance[i] = v >= 0.1f ? v : scale;
        // The sum takes v before the replacement, so that a bank whose deviations are all zero can
        // still be recognised after the loop.
        variance_sum += v;
    }
    int kept = n;
    if (normalise && n > 0) {
        // Each width needs the next abscissa, so the loop stops one short of the last point. X
        // itself is not changed, which keeps the later widths right.
        for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(n); ++i) {
            const float w = p.X[i + 1] - p.X[i];
            // Intensity and standard deviation per unit width of the bin.
            float sigma = std::sqrt(p.Variance[i]);
            const int point = static_cast<int>(i) + 1;
            if (!Per_Unit_Width(p.Y[i], sigma, w, 1.0f, point) || !Variance_From_Sigma(sigma, point, p.Variance[i]))
                return false;
        }
        // The last point has no right neighbour to give it a width. A bank of a single point
        // therefore ends with none.
        kept = n - 1;
    }
    p.Point_Count = kept;
    if (kept > 0) {
        p.X_Min = p.X[0];
        p.X_Max = p.X[static_cast<std::size_t>(kept - 1)];
        // The step reaches to the last abscissa stored, the one dropped by normalisation too.
        p.Step = kept > 1 ? (p.X[static_cast<std::size_t>(n - 1)] - p.X[0]) / static_cast<float>(kept - 1) : 0.0f;
        // This comes after normalisation, so the variance is taken from the intensity per unit
        // width in that case.
        if (variance_sum < 0.1f)
            for (std::size_t i = 0; i < static_cast<std::size_t>(kept); ++i) p.Variance[i] = std::fabs(p.Y[i]);
    }
    Set_Intensity_Range(p);
    return true;
}

}  // namespace

// The file is read twice: the first pass counts the lines of each bank to size the arrays, the
// second reads the header and then the banks in order. Every record of the array is reset,
// including those beyond the number of banks.
void Read_Isis_Profile_Banks(int unit, int& count, std::span<Diffraction_Pattern> patterns) {
    Clear_Pattern_Error();
    float scale = Default_Scale;
    bool normalise = false;

    const std::vector<int> bank_lines = Count_Bank_Lines(unit);
    runtime::Rewind(unit);
    for (Diffraction_Pattern& p : patterns) {
        p.Constant_Step = false;
        p.Sample_Temperature = 0.0f;
        p.Set_Temperature = 0.0f;
        p.Monitor = 0.0f;
    }
    const auto banks = static_cast<int>(bank_lines.size());
    // Together with the next check this ensures banks <= count <= patterns.size() and at least one
    // record, on which the indexing below, patterns[0] included, relies.
    if (count > static_cast<int>(patterns.size()))
        return Set_Pattern_Error(" Error in Intensity file, more patterns asked for than the array holds !");
    if (count < 1 || count < banks) return Set_Pattern_Error(" Error in Intensity file, wrong number of patterns !");
    count = banks;
    for (int d = 0; d < banks; ++d) Allocate_Points(patterns[static_cast<std::size_t>(d)], bank_lines[static_cast<std::size_t>(d)]);

    // Header: the title, the scale factor, and the normalisation switch on the first BANK line.
    std::string line;
    bool first = true;
    while (Next_Line(unit, line, Header_Line_Length)) {
        // The first line is the title whatever it holds, and it is still searched for the scale
        // and the BANK word.
        if (first) patterns[0].Title = line;
        first = false;
        if (Bank_Line(line)) {
            // Leaving the loop here has the first BANK line consumed, which is the position
            // Read_Bank expects.
            normalise = Contains(line, "RALF");
            break;
        }
        const std::size_t at = line.find("fac_y");
        if (at != std::string::npos) Free_Real(std::string_view(line).substr(at + 5), scale);  // no number: the scale stays
    }
    for (int d = 0; d < banks; ++d) {
        Diffraction_Pattern& p = patterns[static_cast<std::size_t>(d)];
        p.Title = patterns[0].Title;
        // The first bank that fails ends the reading; count already holds the number of banks in
        // the file by then.
        if (!Read_Bank(unit, p, scale, normalise) || !Finite_Points(p)) return;
    }
}

void Read_Multiple_Patterns(std::string_view file_name, std::span<Diffraction_Pattern> patterns, int& count,
                            std::optional<std::string_view> mode) {
    Clear_Pattern_Error();
    const std::string name(LTMD_Text_Utilities::Trim_Right(file_name));
    if (!runtime::File_Exists(name)) return Set_Pattern_Error(" The file " + name + " doesn't exist");
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, name).ok()) return Set_Pattern_Error(" Error opening the file " + name);

    // With "data\run1.dat" the name is "run1.dat" and the path "data\", separator included. Every
    // record gets both before any bank is read.
    const std::size_t slash = name.find_last_of("\\/");
    for (Diffraction_Pattern& p : patterns) {
        if (slash == std::string::npos) {
            p.File_Name = name.substr(0, File_Name_Length);
            p.File_Path = ".\\";
        } else {
            p.File_Name = name.substr(slash + 1, File_Name_Length);
            p.File_Path = name.substr(0, std::min(slash + 1, File_Name_Length));
        }
    }
    if (mode) {
        // The spelling of the caller is kept for the Instrument text, while the upper-cased copy
        // serves the comparisons.
        const std::string given(LTMD_Text_Utilities::Trim_Right(*mode));
        const std::string word = LTMD_Text_Utilities::Upper_Case_Copy(given);
        if (word == "ISIS") {
            Read_Isis_Profile_Banks(unit, count, patterns);
            // The labels go to every record of the array, also after a read that failed and also
            // to records without a bank.
            for (Diffraction_Pattern& p : patterns) {
                p.Diffraction_Kind = "neutrons_tof";
                p.Scattering_Variable = "TOF";
                p.X_Legend = "TOF (micro-seconds)";
                p.Y_Legend = "Intensity (arb. units)";
                p.Instrument = (" 14  - " + given).substr(0, Instrument_Length);
            }
        } else if (word != "XYSIGMA" && word != "GSAS") {
            Set_Pattern_Error("Invalid Mode");
        }
    }
    // Reached after a failed read or an invalid mode as well, so the unit does not stay open.
    if (!runtime::Close(unit).ok()) Set_Pattern_Error(" Problems closing data file");
}

}  // namespace LTMD_Diffraction_Patterns
