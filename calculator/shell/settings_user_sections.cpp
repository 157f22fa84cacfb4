// The last passes over the settings file: the user's transformation matrices, the user's
// shortcuts and the structure programs.
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/settings_file.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Shortcut_Length = 32;

// Scans the file for a header (after the comment cut and left adjustment, compared with case)
// and hands every following line, as read, to key_line until it returns false. The line that
// ends a body is consumed; a later copy of the header starts another body.
template <class Header_Test, class Key_Line>
void Scan_Sections(Settings_Lines& lines, Header_Test is_header, Key_Line key_line) {
    lines.Rewind();
    std::string READ_LINE;
    while (lines.Next(READ_LINE)) {
        const std::optional<std::string> line = Prepare_Settings_Line(READ_LINE);
        if (!line || line->empty() || !is_header(*line)) continue;
        while (lines.Next(READ_LINE) && key_line(READ_LINE)) {
        }
    }
}

// A body line of the matrix and shortcut sections: they end at a blank line or one without "=".
bool Ends_Raw_Body(const std::string& READ_LINE) {
    return READ_LINE.empty() || READ_LINE.find('=') == std::string::npos;
}

// One mat_k line: k from the first five characters, nine numbers column by column, the text
// after "!" (or the whole line). A repeated key replaces matrix k; matrix k and text k belong
// together, and the count is the highest k read.
void Read_User_Matrix(const std::string& READ_LINE) {
    const std::string key = Lower_Case_Copy(std::string_view(READ_LINE).substr(0, 5));
    int k = 0;
    for (int i = 1; i <= User_Mat_Max && k == 0; ++i)
        if (key == runtime::Format("('mat_',I1)", i)) k = i;
    if (k == 0) return;

    const std::string value(Trim_Left(std::string_view(READ_LINE).substr(READ_LINE.find('=') + 1)));
    std::array<float, 9> numbers{};
    // Nine numbers in free format; a "/" ends the list early and the rest stays zero. A value
    // that is no finite number leaves the table entry as it was.
    bool read = runtime::Read_List(value, numbers).ok();
    for (const float number : numbers) read = read && std::isfinite(number);
    if (read) {
        LTMD::Mat3<float>& matrix = Shared_State().TRANSF_MAT[Transf_Mat_Builtin + k - 1];
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row) matrix[row][column] = numbers[3 * column + row];
        Shared_State().USER_MAT_DEFINED[std::size_t(k - 1)] = true;
    }
    if (k > Shared_State().SETTINGS_DATA.USER_MAT_count) Shared_State().SETTINGS_DATA.USER_MAT_count = k;

    // The text after the first "!", or the whole line without one; a "!" as the last character
    // leaves the text as it was.
    const std::size_t mark = READ_LINE.find('!');
    if (mark == std::string::npos) {
        Shared_State().USER_MAT_TEXT[k - 1] = std::string(Trim_Left(READ_LINE));
    } else if (mark + 1 < READ_LINE.size()) {
        Shared_State().USER_MAT_TEXT[k - 1] = std::string(Trim_Left(std::string_view(READ_LINE).substr(mark + 1)));
    }
}

void Read_User_Matrices(Settings_Lines& lines) {
    Shared_State().SETTINGS_DATA.USER_MAT_count = 0;
    Shared_State().USER_MAT_DEFINED.fill(false);
    Scan_Sections(lines, [](const std::string& line) { return line.starts_with("[USER TRANSFORMATION MATRICES]"); },
                  [](const std::string& READ_LINE) {
                      if (Ends_Raw_Body(READ_LINE)) return false;
                      Read_User_Matrix(READ_LINE);
                      return true;
                  });
    if (!Shared_State().DEBUG.Debug_mode) return;
    for (int i = 1; i <= Shared_State().SETTINGS_DATA.USER_MAT_count; ++i)
        WRITE_DEBUG_USER_MATRIX(i, Shared_State().TRANSF_MAT[Transf_Mat_Builtin + i - 1], Shared_State().USER_MAT_TEXT[i - 1]);
}

// [USER SHORTCUTS]: at most ten words, each standing for a command line of 32 characters.
void Read_User_Shortcuts(Settings_Lines& lines) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    s.SHORTCUT_count = 0;
    int n = 0;
    Scan_Sections(
        lines, [&](const std::string& line) {
            if (!line.starts_with("[USER SHORTCUTS]")) return false;
            n = 0;
            s.SHORTCUT_count = 0;
            return true;
        },
        [&](const std::string& READ_LINE) {
            if (Ends_Raw_Body(READ_LINE)) return false;
            if (n == static_cast<int>(s.SHORTCUT_KW.size())) return false;
            const std::size_t equal = READ_LINE.find('=');
            const std::size_t mark = READ_LINE.find('!');
            const std::size_t end = mark != std::string::npos && mark > equal ? mark : READ_LINE.size();
            const std::string_view line(READ_LINE);
            // Both texts are cut at 32 characters first, as a 32-character field takes them.
            std::string_view word = line.substr(0, equal);
            std::string_view command = line.substr(equal + 1, end - equal - 1);
            if (word.size() > Shortcut_Length) word = word.substr(0, Shortcut_Length);
            if (command.size() > Shortcut_Length) command = command.substr(0, Shortcut_Length);
            s.SHORTCUT_KW[n] = std::string(Trim_Right(word));
            s.SHORTCUT_DETAILS[n] = std::string(Trim_Right(Trim_Left(command)));
            ++n;
            s.SHORTCUT_count = n;
            return true;
        });
    if (!Shared_State().DEBUG.Debug_mode) return;
    for (int i = 1; i <= s.SHORTCUT_count; ++i)
        WRITE_DEBUG_PROC(runtime::Format("(A,I2)", "User shortcut #", i),
                         runtime::Format("(A20,A,A)", runtime::Fixed(s.SHORTCUT_KW[i - 1], 32), " = ",
                                         s.SHORTCUT_DETAILS[i - 1]));
}

struct Program_Key {
    const char* key;
    std::string Settings_Data::*field;
    const char* label;
};

constexpr Program_Key Program_Keys[] = {
    {"structure_solution_name", &Settings_Data::Structure_solution_name, "Structure_solution_name"},
    {"structure_solution_reference", &Settings_Data::Structure_solution_reference, "Structure_solution_reference"},
    {"structure_solution_cif_ref", &Settings_Data::Structure_solution_cif_ref, "Structure_solution_cif_ref"},
    {"structure_refinement_name", &Settings_Data::Structure_refinement_name, "Structure_refinement_name"},
    {"structure_refinement_reference", &Settings_Data::Structure_refinement_reference,
     "Structure_refinement_reference"},
    {"structure_refinement_cif_ref", &Settings_Data::Structure_refinement_cif_ref, "Structure_refinement_cif_ref"},
    {"absorption_correction_name", &Settings_Data::Absorption_correction_name, "Absorption_correction_name"},
    {"absorption_correction_reference", &Settings_Data::Absorption_correction_reference,
     "Absorption_correction_reference"},
    {"absorption_correction_cif_ref", &Settings_Data::Absorption_correction_cif_ref,
     "Absorption_correction_cif_ref"},
};

// [STRUCTURE PROGRAMS] or [PROGRAMS]: name, reference and CIF reference of three programs.
void Read_Programs(Settings_Lines& lines) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    Scan_Sections(
        lines, [](const std::string& line) { return line.starts_with("[STRUCTURE PROGRAMS]") || line.starts_with("[PROGRAMS]"); },
        [&](const std::string& READ_LINE) {
            if (READ_LINE.empty()) return false;
            const std::optional<std::string> line = Prepare_Settings_Line(READ_LINE);
            if (!line) return true;
            if (line->find('=') == std::string::npos) return false;
            for (const Program_Key& entry : Program_Keys) {
                if (!Settings_Key_Matches(*line, entry.key)) continue;
                s.*entry.field = Settings_Value(*line);
                break;
            }
            return true;
        });
    CIF_PROGRAM_CITATIONS();
    if (!Shared_State().DEBUG.Debug_mode) return;
    for (const Program_Key& entry : Program_Keys) WRITE_DEBUG_PROC(entry.label, Trim_Right(s.*entry.field));
    WRITE_DEBUG_PROC("", "");
    WRITE_DEBUG_PROC("", "");
}

}  // namespace

void READ_INI_USER_SECTIONS(Settings_Lines& lines) {
    Read_User_Matrices(lines);
    Read_User_Shortcuts(lines);
    Read_Programs(lines);
}

}  // namespace Calculator
