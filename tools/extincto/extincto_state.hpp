// extincto: the run-time state and the conditions of the space-group check.
//
// The program's record (Extincto_Record), made by its main and installed for the run, holds
// Extincto_State (where the program runs, the keyword file, the refusal flag),
// Extincto_Conditions (everything the check needs besides the reflections) and the info window
// of the open check; State() and Conditions() reach the installed record's parts. A reset is a
// newly made record. Texts are held without trailing blanks and cut to their declared width
// when stored; the widths are the constants below.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/runtime/program_record.hpp"

namespace Extincto {

// Declared widths of the texts.
inline constexpr std::size_t Os_Tag_Width = 4;
inline constexpr std::size_t Install_Dir_Width = 150;
inline constexpr std::size_t Directory_Width = 512;
inline constexpr std::size_t Keyword_File_Width = 256;
inline constexpr std::size_t Title_Width = 80;
inline constexpr std::size_t Code_Width = 40;
inline constexpr std::size_t Hkl_File_Width = 256;
inline constexpr std::size_t Cell_Text_Width = 80;

struct Extincto_State {
    std::string os_tag = "UNIX";     // "WIND" on Windows, else "UNIX"
    char path_separator = '/';
    std::string install_dir;         // value of REFINORA; empty when unset
    std::string current_dir;         // the directory at start, ending in the separator
    std::string working_dir;         // folder of the keyword file or of the last file chosen
    std::string keyword_file;        // keyword file of the command line, without its folder
    bool input_error = false;        // the keyword file or the dialog's input was refused
};

struct Extincto_Conditions {
    std::string title;               // 80 characters
    std::string code;                // 40; the report is code + ".spg"
    std::string hkl_file;            // 256
    int hkl_kind = 0;                // 0 SHELX fixed columns, 1 free format, 2 CIF
    bool powder = false;             // integrated intensities of a powder pattern
    bool cif_file = false;           // the file chosen with Browse ends in ".cif"
    char crystal_system = 'M';       // M, O, T, R, H, C, or blank
    char centred_answer = 'y';       // Y or N, as the report shows it
    bool check_centred = true;       // settings with a centred lattice are tried
    float threshold = 3.0f;          // "observed" limit, percent of the largest intensity
    float n_sigma = 3.0f;            // good single-crystal reflection: I > n_sigma * sigma
    float max_angle = 40.0f;         // largest two-theta, degrees (powder)
    float fwhm_distance = 1.5f;      // least distance of adjacent powder reflections, in FWHMs
    float wavelength = 0.0f;         // angstrom
    std::array<float, 3> cell_lengths{};
    std::array<float, 3> cell_angles{};
};

struct Extincto_Record {
    Extincto_State State;
    Extincto_Conditions Conditions;
    int Info_Pane = 0;  // the pane of the library's info window while it is open; 0 otherwise
};

// The record the running program works on: the one its main installed (a start record when none).
inline Extincto_Record& Program_Record() { return runtime::Current_Record<Extincto_Record>(); }
inline Extincto_State& State() { return Program_Record().State; }
inline Extincto_Conditions& Conditions() { return Program_Record().Conditions; }

// The crystal-system letters in the order of the dialog's items 1 to 6.
inline constexpr std::string_view Crystal_System_Letters = "MOTRHC";

// The starting values of the conditions (the record's initializers).
void Set_Starting_Conditions();

// Item 1 to 6 of the crystal-system list for a letter (any case); 0 for any other letter.
int Crystal_System_Item(char letter);

// The item of the crystal-system list that a space-group record's crystal-system name selects
// (first three letters "Mon", "Ort", "Tet", "Rho", "Hex", "Cub"; the library's name "Trigonal"
// selects the trigonal item too); 0 when none does.
int Crystal_System_Item_Of_Name(std::string_view name);

// True for both directory separators, "/" and "\".
inline bool Is_Separator(char c) { return c == '/' || c == '\\'; }
// Position of the last directory separator of a path, or npos.
std::size_t Last_Separator(std::string_view path);
// The text cut to a declared width and without trailing blanks, as a fixed-length text stores it.
std::string Stored_Text(std::string_view text, std::size_t width);
// The text without its leading and trailing blanks (left-justified and trimmed).
std::string Left_Justified(std::string_view text);

}  // namespace Extincto
