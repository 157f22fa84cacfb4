// Reading an instrumental resolution file for the peak-fitting dialogs.
#include "plotter/fit/irf_reader.hpp"

#include "plotter/fit/fit_part.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_words.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace Plotter {
namespace {

// GETNUM gets one slot more than a line may hold, so that a line of too many numbers is seen.
constexpr int Max_Line_Numbers = 10;

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Left;

// The line from 1-based column `column` to its end (empty when the line is shorter).
std::string_view From_Column(std::string_view line, int column) {
    // Columns are 1-based and count from the keyword's first letter, since the reading loop strips
    // leading blanks first. Column 5 is thus the character right after a four-letter keyword such
    // as WAVE.
    const std::size_t start = static_cast<std::size_t>(column - 1);
    return start >= line.size() ? std::string_view() : line.substr(start);
}

// A value read is kept as read; one too large for single precision comes in as an infinity,
// which no fit can start from, so its row counts as not given.
bool Finite(int) { return true; }
bool Finite(float value) { return std::isfinite(value); }
// One infinity or NaN among the elements refuses the whole row.
template <std::size_t N>
bool Finite(const std::array<float, N>& row) {
    return std::all_of(row.begin(), row.end(), [](float v) { return std::isfinite(v); });
}

// Free-format values from the column on; true when every target got a finite value.
template <class... T>
bool Read_Values(std::string_view line, int column, T&... targets) {
    // The targets are the record's own fields for most callers, so a row refused for an infinity
    // has already been stored there. Code using the record must test the given flag, not the
    // value.
    return runtime::Read_List(From_Column(line, column), targets...).ok() && (Finite(targets) && ...);
}

template <std::size_t N>
bool Read_Row(std::string_view line, int column, std::array<float, N>& row) {
    return runtime::Read_List(From_Column(line, column), row).ok() && Finite(row);
}

// The first blank-delimited word of the text, cut to `width` characters and upper-cased.
std::string First_Word(std::string_view text, std::size_t width) {
    std::string rest = std::string(Trim_Left(text));
    // Only a blank ends the word; when there is none, find gives npos and the min takes the whole
    // text.
    std::string word = rest.substr(0, std::min(rest.find(' '), rest.size()));
    word = word.substr(0, std::min(word.size(), width));
    LTMD_Text_Utilities::Upper_Case_In_Place(word);
    return word;
}

// For "JOBT NEUT" there is no second word, so NEUT itself is used and gives 3; for "JOBT x TOF"
// the second word, TOF, gives 5.
void Read_Job_Type(std::string_view line, Resolution_File_Record& irf) {
    // The word the line keeps when it is read in free format from column 5: with several words
    // after the keyword that is the second one (the first is taken out before the read).
    std::string words = std::string(Trim_Left(From_Column(line, 5)));
    std::string first = words.substr(0, std::min(words.find(' '), words.size()));
    std::string rest = std::string(Trim_Left(words.substr(first.size())));
    std::string word = First_Word(rest.empty() ? first : rest, 4);
    // Padding to four characters lets the comparisons tell short codes from longer ones: XR
    // becomes "XR  " and matches "XR ", while XRC does not. It also makes the substr calls valid
    // for an empty word.
    word.resize(4, ' ');
    int kind = 0;
    if (word.substr(0, 3) == "XR ") kind = 1;
    else if (word.substr(0, 3) == "XRC") kind = 2;
    else if (word == "NEUT") kind = 3;
    else if (word == "NEUC") kind = 4;
    else if (word == "TOF ") kind = 5;
    else if (word == "TOFC") kind = 6;
    // An unrecognised word keeps the kind of an earlier JOBT line, and the flag follows the kept
    // kind rather than this line alone.
    if (kind != 0) irf.Job_Kind = kind;
    irf.Jobt_Given = irf.Job_Kind != 0 ? 1 : 0;
}

// A GEOM line without a word changes nothing. Any other word sets the flag, even an unknown one,
// so Geom_Given can be 1 while Geometry_Kind is still 0.
void Read_Geometry(std::string_view line, Resolution_File_Record& irf) {
    const std::string word = First_Word(From_Column(line, 5), 4);
    if (word.empty()) return;
    if (word == "BRAG") irf.Geometry_Kind = 1;
    else if (word == "DEBY") irf.Geometry_Kind = 2;
    else if (word == "SYNC") irf.Geometry_Kind = 3;
    else if (word.rfind("PSD", 0) == 0) irf.Geometry_Kind = 4;
    else if (word == "TRMB") irf.Geometry_Kind = 5;
    else if (word == "TRMF") irf.Geometry_Kind = 6;
    irf.Geom_Given = 1;
    // With single blanks, "GEOM PSD 1.5" has its value at column 10, and a four-letter word such
    // as SYNC moves it to column 11.
    const int column = irf.Geometry_Kind == 4 ? 10 : 11;
    if (irf.Geometry_Kind >= 3 && irf.Geometry_Kind <= 5) {
        // Reading into a copy keeps the former value when the number is missing or not finite; the
        // geometry itself still counts as given.
        float value = irf.Geometry_Value;
        if (Read_Values(line, column, value)) irf.Geometry_Value = value;
    }
}

// Returns false when the line was a known keyword line.
bool Read_Keyword_Line(const std::string& key, std::string_view line, Resolution_File_Record& irf) {
    // A matched keyword ends the handling of its line even when its values could not be read: the
    // flag becomes 0 and the line is never tried as a row of numbers. When a keyword is repeated,
    // the last line decides its flag. The start column is the keyword's length plus one: 4 for
    // RKK, 5 or 6 for the others.
    if (key == "JOBT") {
        Read_Job_Type(line, irf);
    } else if (key == "PROF") {
        irf.Prof_Given = Read_Values(line, 5, irf.Profile_Number, irf.Profile_Shapes) ? 1 : 0;
    } else if (key == "THRG") {
        // THRG and TOFRG fill the same Range, so if a file has both, the later line's values
        // remain while both flags can be 1.
        irf.Thrg_Given = Read_Row(line, 5, irf.Range) ? 1 : 0;
    } else if (key == "WAVE") {
        irf.Wave_Given = Read_Row(line, 5, irf.Wavelengths) ? 1 : 0;
    } else if (key == "GEOM") {
        Read_Geometry(line, irf);
    } else if (key == "CTHM") {
        irf.Cthm_Given = Read_Values(line, 5, irf.Monochromator) ? 1 : 0;
    } else if (key == "RKK") {
        irf.Rkk_Given = Read_Values(line, 4, irf.Polarisation) ? 1 : 0;
    } else if (key == "ASYM") {
        irf.Asym_Given = Read_Row(line, 5, irf.Asymmetry) ? 1 : 0;
    } else if (key == "D2TOF") {
        // Only Ireso 6 needs both coefficients; for other values the second stays 0. Ireso comes
        // from the title line, which is why that line is handled before the loop.
        const bool ok = irf.Ireso == 6 ? Read_Row(line, 6, irf.D_To_Tof) : Read_Values(line, 6, irf.D_To_Tof[0]);
        irf.D2tof_Given = ok ? 1 : 0;
    } else if (key == "TWOTH") {
        irf.Twoth_Given = Read_Values(line, 6, irf.Bank_Two_Theta) ? 1 : 0;
    } else if (key == "TOFRG") {
        irf.Tofrg_Given = Read_Row(line, 6, irf.Range) ? 1 : 0;
    } else if (key == "D2TOT") {
        irf.D2tot_Given = Read_Row(line, 6, irf.Thermal_D_To_Tof) ? 1 : 0;
    } else if (key == "SIGMA") {
        irf.Sigma_Given = Read_Row(line, 6, irf.Sigma) ? 1 : 0;
    } else if (key == "GAMMA") {
        irf.Gamma_Given = Read_Row(line, 6, irf.Gamma) ? 1 : 0;
    } else if (key == "ALFBE") {
        irf.Alfbe_Given = Read_Row(line, 6, irf.Alpha_Beta) ? 1 : 0;
    } else if (key == "ALFBT") {
        irf.Alfbt_Given = Read_Row(line, 6, irf.Thermal_Alpha_Beta) ? 1 : 0;
    } else {
        return true;
    }
    return false;
}

// Counts of the lines dropped during one reading, by reason, gathered so that a single message can
// be shown at the end.
struct Overflow_Counts {
    int uvw = 0, widths = 0, long_lines = 0;
};

// The amount of numbers alone decides what a line means: one is the table's point count, three a
// width entry, six a U-V-W row. Lines with two, four, five or seven to ten numbers are passed over
// without being counted as overflow.
void Read_Number_Line(std::string_view line, Resolution_File_Record& irf, int& width_entries,
                      Overflow_Counts& overflow) {
    std::array<float, Max_Line_Numbers + 1> values{};
    std::array<int, Max_Line_Numbers + 1> integers{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(line, values, integers, count);
    if (count > Max_Line_Numbers) {
        ++overflow.long_lines;
    } else if (count == 1) {
        irf.Table_Point_Count = integers[0];
    } else if (count == 3) {
        // The room is tested before the index is used, so width_entries never exceeds 60.
        // Table_Point_Count plays no part here and may differ from the number of entries stored.
        if (width_entries >= Irf_Width_Table_Size) {
            ++overflow.widths;
            return;
        }
        irf.Width_Table[width_entries++] = {values[0], values[1], values[2]};
    } else if (count == 6) {
        if (irf.Uvw_Row_Count >= Irf_Uvw_Row_Capacity) {
            ++overflow.uvw;
            return;
        }
        // Uvw_Row_Count is both the next free row and the number of valid rows, so it is raised
        // only after the copy.
        std::copy_n(values.begin(), 6, irf.Uvw_Rows[irf.Uvw_Row_Count].begin());
        ++irf.Uvw_Row_Count;
        irf.Uvw_Given = 1;
    }
}

// Reasons with a zero count are left out, and no box appears when nothing was dropped. The limits
// two, 60 and 10 are written out in the texts and must be changed together with the constants they
// repeat.
void Report_Overflow(const std::string& name, const Overflow_Counts& overflow) {
    std::string text;
    const auto add = [&text](int n, std::string_view what) {
        if (n == 0) return;
        if (!text.empty()) text += '\r';
        text += std::to_string(n) + std::string(what);
    };
    add(overflow.uvw, " U-V-W line(s) beyond the first two were not kept");
    add(overflow.widths, " width line(s) beyond the first 60 were not kept");
    add(overflow.long_lines, " line(s) of more than 10 numbers were ignored");
    if (!text.empty()) LTMD_Messages::Show_Info_Box("IRF File: " + name + '\r' + text);
}

}  // namespace

void Read_Irf_For_Fitting(std::string_view file_name, int& error) {
    Resolution_File_Record& irf = Fit_Part().Resolution_File;
    // Emptying the record before the file is opened means a failed reading leaves no values of the
    // previous file behind.
    irf = Resolution_File_Record{};
    error = 0;

    std::string name = std::string(Trim_Right(file_name));
    // Only the file's own name decides, not a period in a folder name.
    const std::size_t separator = name.find_last_of("/\\");
    // For "data.v2/lab" the search starts after the slash, finds no period and gives
    // "data.v2/lab.irf"; "lab.dat" is left as it is.
    if (name.find('.', separator == std::string::npos ? 0 : separator + 1) == std::string::npos) name += ".irf";
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, name, {runtime::Status::Old, runtime::Access::Read}).ok()) {
        LTMD_Messages::Show_Error_Box("Error when openning the IRF File: " + name);
        error = 1;
        return;
    }
    std::string line;
    if (!runtime::Read_Line(unit, line).ok()) {
        LTMD_Messages::Show_Error_Box("Error reading IRF File: " + name);
        error = 1;
        runtime::Close(unit);
        return;
    }
    // The min only ever shortens the line; text beyond column 150 is ignored, here and in the loop
    // below.
    line.resize(std::min<std::size_t>(line.size(), Irf_Line_Width));
    irf.Title = std::string(Trim_Left(line));

    // The search is case-sensitive, unlike that for the keywords. The word itself is cut off
    // first, and exactly one number must follow it; otherwise Ireso stays 0.
    if (const std::size_t at = line.find("ireso"); at != std::string::npos) {
        std::string rest = line.substr(at);
        LTMD_Text_Utilities::Cut_First_Word(rest);
        std::array<float, Max_Line_Numbers + 1> values{};
        std::array<int, Max_Line_Numbers + 1> integers{};
        int count = 0;
        LTMD_Text_Utilities::GETNUM(rest, values, integers, count);
        if (count == 1) irf.Ireso = integers[0];
    }

    int width_entries = 0;
    Overflow_Counts overflow;
    // Any read that is not ok ends the loop, and error stays 0 because the title was read.
    while (runtime::Read_Line(unit, line).ok()) {
        line.resize(std::min<std::size_t>(line.size(), Irf_Line_Width));
        const std::string text = std::string(Trim_Left(line));
        if (text.empty() || text[0] == '!' || text[0] == '#') continue;
        // The key is at most five characters and stops at the first blank, so "WAVE 1.54" gives
        // WAVE. On a row of numbers it is just the start of the first number, which matches no
        // keyword and sends the line to Read_Number_Line.
        std::string key = text.substr(0, std::min<std::size_t>(5, text.size()));
        key = key.substr(0, std::min(key.find(' '), key.size()));
        LTMD_Text_Utilities::Upper_Case_In_Place(key);
        if (Read_Keyword_Line(key, text, irf)) Read_Number_Line(text, irf, width_entries, overflow);
    }
    runtime::Close(unit);
    Report_Overflow(name, overflow);
}

}  // namespace Plotter
