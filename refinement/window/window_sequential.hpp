// The window build's sequential mode: one control file refined against a numbered series of
// data files, one job per existing file. The jobs' screen messages go to code.log; the listing
// pane shows the banner, one summary line per processed file and the closing lines. The
// command form comes from the command line ("seq"/"cyc" words), the dialog form from Load
// and Run with the Mode menu on "Sequential".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace Refinement_Window {

// The settings dialog (number 101) and its controls.
inline constexpr int Sequential_Dialog = 101;
inline constexpr const char* Sequential_Dialog_Title = "Refinora Sequential Options";
inline constexpr int Field_Starting_Code = 1007;   // in group 1010 "Starting RCF File"
inline constexpr int Button_Browse = 1002;         // "Browse"
inline constexpr int Field_Data_Code = 1009;       // in group 1006 "Data File Code"
inline constexpr int Field_Extension = 1011;       // label 1008 "Extension:"
inline constexpr int Field_First = 1014;           // integer spin, label 1012 "First:"
inline constexpr int Field_Last = 1015;            // integer spin, label 1013 "Last:"
// Check boxes in group 1016 "Options", in the order of the save flags.
inline constexpr std::array<int, 5> Check_Save = {1017, 1018, 1019, 1020, 1001};
inline constexpr std::array<const char*, 5> Check_Save_Text = {
    "Save PRF files", "Save HKL files of each phase", "Save MIC/STR/SIZ files of each phase",
    "Save DIS files of each phase", "Save CALC files"};
inline constexpr int Button_OK = 1;
inline constexpr int Button_Cancel = 2;
// Browse asks for the starting control file with this filter and title.
inline constexpr const char* Browse_Filter = "Starting RCF File (*.rcf)|*.rcf|";
inline constexpr const char* Browse_Title = "Select RCF file";
// What Browse puts into the code field: the chosen name without its extension.
std::string Browse_Code_From_Path(std::string_view path);

// The dialog's layout as plain data for the kit's dialog table: control number, kind, text,
// row and column of a grid of labelled fields (group boxes become labels of their rows).
enum class Dialog_Control_Kind { Label, Text, Spin, Check, Push_Button };
struct Dialog_Control_Entry {
    int Number = 0;
    Dialog_Control_Kind Kind = Dialog_Control_Kind::Label;
    const char* Text = "";
    int Row = 0;
    int Column = 0;
};
inline constexpr Dialog_Control_Entry Sequential_Dialog_Controls[] = {
    {1010, Dialog_Control_Kind::Label, "Starting RCF File", 0, 0},
    {Field_Starting_Code, Dialog_Control_Kind::Text, "", 0, 1},
    {Button_Browse, Dialog_Control_Kind::Push_Button, "Browse", 0, 2},
    {1006, Dialog_Control_Kind::Label, "Data File Code", 1, 0},
    {Field_Data_Code, Dialog_Control_Kind::Text, "", 1, 1},
    {1008, Dialog_Control_Kind::Label, "Extension:", 2, 0},
    {Field_Extension, Dialog_Control_Kind::Text, "", 2, 1},
    {1012, Dialog_Control_Kind::Label, "First:", 3, 0},
    {Field_First, Dialog_Control_Kind::Spin, "0", 3, 1},
    {1013, Dialog_Control_Kind::Label, "Last:", 4, 0},
    {Field_Last, Dialog_Control_Kind::Spin, "0", 4, 1},
    {1016, Dialog_Control_Kind::Label, "Options", 5, 0},
    {1017, Dialog_Control_Kind::Check, "Save PRF files", 5, 1},
    {1018, Dialog_Control_Kind::Check, "Save HKL files of each phase", 6, 1},
    {1019, Dialog_Control_Kind::Check, "Save MIC/STR/SIZ files of each phase", 7, 1},
    {1020, Dialog_Control_Kind::Check, "Save DIS files of each phase", 8, 1},
    {1001, Dialog_Control_Kind::Check, "Save CALC files", 9, 1},
    {Button_OK, Dialog_Control_Kind::Push_Button, "OK", 10, 1},  // the default button
    {Button_Cancel, Dialog_Control_Kind::Push_Button, "Cancel", 10, 2},
};

// The save flags of the dialog (PRF, HKL, MIC/STR/SIZ, DIS and CALC files) are the window
// program's Sequential_Save_Flags (window_program_record.hpp), kept from one series to the next
// within a run of the program (the command form only sets flags).

struct Window_Sequential_Settings {
    std::string Code;
    std::string Prefix;
    std::string Extension = ".dat";
    int First = 0;
    int Last = 0;
    int Start_Count = 0;
    bool Temperature_File_Given = false;
    std::string Temperature_File_Name;
};

// The command text "code data-code[.ext] first last [5 flag characters] [count] [-temp file]".
// Sets the save flags its flag characters ask for ("y" or "Y"; others leave a flag alone).
// "-temp" may follow the numbers, any number of flag characters or the count. Nothing when
// there is no blank, first and last cannot be read, or "-temp" names no file.
std::optional<Window_Sequential_Settings> Parse_Window_Sequential_Command(std::string_view text);

// The zero-padded width of the numbers: 0 for plain numbering (the plain name of the smaller
// number exists, or a multi-pattern series), the first padded width from 8 down to one more
// than the plain digits whose name exists, or -1 when none does; last_tried receives the last
// name tried (with the extension).
int Window_Number_Width(const Window_Sequential_Settings& s, bool multi_pattern, std::string& last_tried);

// Runs one series (blank command: the dialog); multi_pattern when the series consists of
// multi-pattern jobs. A malformed command ends the program through the stop warning.
void Run_Window_Sequential_Mode(Refinement_Model::Refinement_Job& job, std::string_view command, bool multi_pattern);

}  // namespace Refinement_Window
