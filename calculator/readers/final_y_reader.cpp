/*
 * Scans the XML text line by line, forward only, matching a mark at the start of a line and then
 * picking quoted attribute values out of that line. The routines share no state but the position
 * of the unit, so they must be called in the order in which their elements stand in the file. Each
 * attribute read shortens the line it works on, so attributes too must be asked for in their
 * written order. In the header routines a read error ends the program, while the two reflection
 * readers report it through ok, just like the end of the file.
 */
#include "calculator/readers/final_y_reader.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;

// Sizes the vector buffer of GET_MODULATION_VECT and bounds the M1 to M3 attributes looked for on
// an INDEX line.
constexpr int Max_Vectors = 3;
constexpr std::string_view Source_Mark = "<SOURCE TYPE=";
// The mark stops before the closing bracket, so the cell attributes are still on the line once it
// is cut off.
constexpr std::string_view Dimensions_Mark = "<DIMENSIONS TYPE=\"standard\"";
constexpr std::string_view Qvec_Mark = "<QVEC TYPE=\"MODULATED\"";
constexpr std::string_view Cell_End_Mark = "</CELL>";
constexpr std::string_view Reflection_Mark = "<REFLECTION";
constexpr std::string_view Index_Mark = "<INDEX";
constexpr std::string_view Intensity_Mark = "<INTENSITY";
// The order is tied to X_TARGET: the position of a code here is the index of its wavelengths
// there, so neither may be reordered alone.
constexpr std::array<std::string_view, 7> Target_Codes = {"AG", "MO", "CU", "NI", "CO", "FE", "CR"};

enum class Read_Status { Line, End, Error };

Read_Status Next_Line(int unit, std::string& line) {
    const runtime::Io_Result result = Read_Cut_Line(unit, line);
    if (result.end_of_file()) return Read_Status::End;
    if (!result.ok()) return Read_Status::Error;
    return Read_Status::Line;
}

[[noreturn]] void Stop_With(std::string_view message) {
    WRITE_INFO("");
    WRITE_INFO(message);
    WRITE_INFO("");
    STOP_PROGRAM(1);
}

// The line after the element mark, left-adjusted.
std::string After_Mark(const std::string& line, std::string_view mark) {
    // The caller must have checked that the line starts with the mark; on a line shorter than the
    // mark substr would throw.
    return std::string(Trim_Left(std::string_view(line).substr(mark.size())));
}

// The text of the attribute's value, the line then holding what follows it; false when the
// attribute is not on the line.
bool Take_Value(std::string_view mark, std::string& line, std::string& value) {
    mark = LTMD_Text_Utilities::Trim_Right(mark);
    std::size_t at = 0;
    if (!line.starts_with(mark)) {
        at = std::string::npos;
        // The blank required before the mark keeps a short name from matching the tail of a longer
        // one: A=" is also found inside ALPHA=", but there an H precedes it.
        for (std::size_t p = line.find(mark); p != std::string::npos; p = line.find(mark, p + 1))
            if (p > 0 && line[p - 1] == ' ') {
                at = p;
                break;
            }
        if (at == std::string::npos) return false;
    }
    // With the mark A=" and the line A="5.43" B="6.1", start is 3 and close is 7, so value becomes
    // 5.43 and the line B="6.1". Whatever stood before the mark is dropped as well. Without a
    // closing quote the value runs to the end and the line becomes empty, so later attributes are
    // not found.
    const std::size_t start = at + mark.size();
    const std::size_t close = line.find('"', start);
    value = line.substr(start, close == std::string::npos ? std::string::npos : close - start);
    line = close == std::string::npos ? std::string() : std::string(Trim_Left(std::string_view(line).substr(close + 1)));
    return true;
}

// An absent attribute leaves the line whole, so the following ones can still be found; a blank or
// unreadable value is used up, though value stays. The number is read into a local first, so that
// a failed read cannot disturb value.
template <class T>
void Get_Value(std::string_view mark, T& value, std::string& line) {
    std::string text;
    if (!Take_Value(mark, line, text) || Trim_Blanks(text).empty()) return;
    T number{};
    if (runtime::Read_List(text, number).ok()) value = number;
}

// h, k, l of an INDEX line (the mark removed).
void Read_Index(std::string& line, int& h, int& k, int& l) {
    // What follows L stays in the line, where the modulated reader then looks for M1, M2 and M3.
    GET_INTEGER_VALUE_FROM_FINAL_Y("H=\"", h, line);
    GET_INTEGER_VALUE_FROM_FINAL_Y("K=\"", k, line);
    GET_INTEGER_VALUE_FROM_FINAL_Y("L=\"", l, line);
}

void Read_Intensity(const std::string& read, float& intensity, float& sigma) {
    std::string line = After_Mark(read, Intensity_Mark);
    GET_REAL_VALUE_FROM_FINAL_Y("I=\"", intensity, line);
    GET_REAL_VALUE_FROM_FINAL_Y("SIGMA=\"", sigma, line);
}

}  // namespace

void GET_REAL_VALUE_FROM_FINAL_Y(std::string_view mark, float& value, std::string& line) { Get_Value(mark, value, line); }

void GET_INTEGER_VALUE_FROM_FINAL_Y(std::string_view mark, int& value, std::string& line) { Get_Value(mark, value, line); }

void GET_WAVELENGTH_FROM_FINAL_Y_FILE(int unit, float& wavelength) {
    std::string line;
    for (;;) {
        const Read_Status status = Next_Line(unit, line);
        if (status == Read_Status::End) Stop_With(" ... No wavelength  in the final.y file !!");
        if (status == Read_Status::Error) Stop_With(" ... Problem reading wavelength value in final.y file !!");
        // Only this search accepts an indented element; the other routines need their mark in the
        // first column.
        line = std::string(Trim_Left(line));
        if (line.starts_with(Source_Mark)) break;
    }
    for (std::size_t i = 0; i < Target_Codes.size(); ++i) {
        // The closing quote is part of the searched text, so the whole code must match, in upper
        // case.
        if (line.find("TARGET=\"" + std::string(Target_Codes[i]) + "\"") != std::string::npos) {
            wavelength = Shared_State().X_TARGET[i].wave[0];
            return;
        }
    }
    Stop_With(" ... No available wavelength  in the final.y file !!");
}

void GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE(int unit, std::array<float, 6>& cell) {
    std::string line;
    for (;;) {
        const Read_Status status = Next_Line(unit, line);
        if (status == Read_Status::End) Stop_With(" ... No cell parameters in the final.y file !!");
        if (status == Read_Status::Error) Stop_With(" ... Problem reading final.y file !!");
        if (line.starts_with(Dimensions_Mark)) break;
    }
    line = After_Mark(line, Dimensions_Mark);
    const char* const names[] = {"A=\"", "B=\"", "C=\"", "ALPHA=\"", "BETA=\"", "GAMMA=\""};
    // An attribute missing from the line leaves the caller's entry in cell as it was.
    for (std::size_t i = 0; i < cell.size(); ++i) GET_REAL_VALUE_FROM_FINAL_Y(names[i], cell[i], line);
}

void GET_MODULATION_VECT(int unit, bool& found, int& count) {
    found = false;
    count = 0;
    // The vectors are held back until the cell block has closed, so a file that ends early echoes
    // none of them. They are only printed; the caller receives just found and count.
    std::array<std::array<float, 3>, Max_Vectors> vectors{};
    for (std::string line;;) {
        const Read_Status status = Next_Line(unit, line);
        if (status == Read_Status::End) {
            // No cell block end: the file counts as unmodulated.
            found = false;
            count = 0;
            return;
        }
        if (status == Read_Status::Error) Stop_With(" ... Problem reading final.y file !!");
        if (line.starts_with(Qvec_Mark)) {
            if (count == Max_Vectors) {
                WRITE_INFO("  >> More than 3 modulation vectors in final.y: only the first 3 are kept.");
                continue;
            }
            std::string rest = After_Mark(line, Qvec_Mark);
            std::array<float, 3>& q = vectors[count++];
            GET_REAL_VALUE_FROM_FINAL_Y("DH=\"", q[0], rest);
            GET_REAL_VALUE_FROM_FINAL_Y("DK=\"", q[1], rest);
            GET_REAL_VALUE_FROM_FINAL_Y("DL=\"", q[2], rest);
            found = true;
        } else if (line.starts_with(Cell_End_Mark)) {
            WRITE_INFO("");
            break;
        }
    }
    for (int i = 0; i < count; ++i)
        WRITE_INFO(" . Modulation vector #" + std::to_string(i + 1) + "   : " +
                   runtime::Format("(3F8.4)", vectors[i][0], vectors[i][1], vectors[i][2]));
    WRITE_INFO("");
}

void READ_REFLEXION_FROM_FINAL_Y(int unit, int& h, int& k, int& l, float& intensity, float& sigma, bool& ok) {
    ok = false;
    // A later INDEX line overwrites h, k and l, and the INTENSITY line completes the reflection.
    // The next call resumes on the line after it.
    for (std::string line; Next_Line(unit, line) == Read_Status::Line;) {
        if (line.starts_with(Index_Mark)) {
            line = After_Mark(line, Index_Mark);
            Read_Index(line, h, k, l);
        }
        if (line.starts_with(Intensity_Mark)) {
            Read_Intensity(line, intensity, sigma);
            ok = true;
            return;
        }
    }
}

void READ_MOD_REFLEXION_FROM_FINAL_Y(int unit, int& h, int& k, int& l, int& m, float& intensity, float& sigma,
                                     int count, bool& ok) {
    ok = false;
    std::string line;
    // Skipping to the REFLECTION line first keeps INDEX or INTENSITY lines that stand before it
    // from being taken for this reflection.
    for (;;) {
        if (Next_Line(unit, line) != Read_Status::Line) return;
        if (line.starts_with(Reflection_Mark)) break;
    }
    count = std::clamp(count, 0, Max_Vectors);
    while (Next_Line(unit, line) == Read_Status::Line) {
        if (line.starts_with(Index_Mark)) {
            line = After_Mark(line, Index_Mark);
            Read_Index(line, h, k, l);
            m = 0;
            for (int i = 1; i <= count; ++i) {
                // Reset for each vector, so an absent attribute counts as zero.
                int satellite = 0;
                GET_INTEGER_VALUE_FROM_FINAL_Y("M" + std::to_string(i) + "=\"", satellite, line);
                // With count 2, M1="0" and M2="-1" give m = -1 x 2 = -2. When several are non-zero
                // the last one wins: M1="1" and M2="1" give 2.
                if (satellite != 0) m = satellite * i;
            }
        }
        if (line.starts_with(Intensity_Mark)) {
            Read_Intensity(line, intensity, sigma);
            ok = true;
            return;
        }
    }
}

}  // namespace Calculator
