// The bond-valence input file (code + ".lmk"): its lines, its keyword reader, the CIF import
// that makes one, the names of a job's files and the suite's settings line the front-end reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/nexalogui/job/nexalo_input.hpp"

namespace Nexalogui {

// ---- names ------------------------------------------------------------------------------------
// Both "/" and "\" separate directories.

// The name without its extension: the text before the last "." of the file name (a "." inside
// a directory name does not count); the whole name, trailing blanks dropped, when it has none.
std::string Stem_Of_Name(std::string_view name);
// The part of a stem after its last directory separator (the whole stem when it has none),
// trailing blanks dropped.
std::string Code_Of_Stem(std::string_view stem);
// The stem of a command-line argument: the text before the first "." of its file name; blank
// when the file name holds no ".".
std::string Stem_Of_Argument(std::string_view argument);
// The file's absolute name, made from the current directory and without "." and ".."
// components (the name as given when the current directory cannot be had): the name that stays
// the job's file when a dialog makes another folder current.
std::string Absolute_File_Name(const std::string& file);

// ---- writing ----------------------------------------------------------------------------------

// The lines of the input file for the job, in order: title, cell, space group, atoms, then the
// job keywords for the map kind and output, bond-valence parameters, DMAX and TOL (the Dmax and
// tolerance texts whole, padded to 130 characters), viewer commands.
std::vector<std::string> Input_File_Lines(const Nexalo_Input_Type& input);

// Writes the lines as the whole file of that name, through a temporary file renamed over it.
// An empty text, or what went wrong (the file is then as it was).
std::string Write_Text_File(const std::string& path, const std::vector<std::string>& lines);

// Whether a line of an input file is the form's: a line of a keyword the form reads (those of
// Apply_Input_Line) or one of the comment lines the form writes. Every other line (keywords of
// other programs, such as the calculator's WAVE, ZUNIT, CHEM or END, other comments, blank
// lines) is not.
bool Is_Form_Line(std::string_view line);
// The job's lines (Input_File_Lines) with the old file's lines that are not the form's: the old
// lines before its first line of the form's, the job's lines, then the other old lines in their
// order. A switch line of another spelling than the form's (the calculator's "DIST Si1 O1"
// beside the form's "DISTANCE") stays while the job's switch is on, since it then says nothing
// else to the form. An atom's anisotropic line (with the comment repeating it) follows the job's
// line of the atom of that label, and goes with an atom the job no longer holds. An old file without a line of the form's has the job's lines before its
// first END line (at its end when it has none).
std::vector<std::string> Lines_Keeping_Others(const Nexalo_Input_Type& input, const std::vector<std::string>& old_lines);
// Writes the job as the input file of that name (Write_Text_File), keeping the lines of the
// file it replaces that are not the form's (Lines_Keeping_Others). A file there that cannot be
// read is not replaced: what went wrong comes back.
std::string Write_Input_Lines(const std::string& path, const Nexalo_Input_Type& input);
// The same with the lines kept from the job's own file `kept_from` instead of the file written
// (Save as: the file of the job's old name, so that the copy holds what a Save writes and
// nothing of a file it replaces); a blank name keeps none. A `kept_from` file there that cannot
// be read stops the write.
std::string Write_Input_Lines(const std::string& path, const Nexalo_Input_Type& input, const std::string& kept_from);

// ---- reading ----------------------------------------------------------------------------------

// The keyword of an input line: the first four characters of the upper-case copy of the
// left-adjusted line (blank-padded to four).
std::string Input_Keyword(std::string_view line);

// Where the next ATOM, BVPA and SCN_ line goes (0-based entries of the three lists).
struct Input_Line_Positions {
    std::size_t atom = 0, bond_valence = 0, viewer_command = 0;
};

// Takes one line of an input file into the job by its keyword (TITL, CELL, SPGR, ATOM, BVPA,
// SCN_, DMAX, TOL, DIST, REST, SOFT, MAP, OUTM, BVEL); other lines change nothing. It only sets
// flags and kinds, never clears them. An ATOM, BVPA or SCN_ line beyond its list is ignored.
void Apply_Input_Line(std::string_view line, Nexalo_Input_Type& input, Input_Line_Positions& next);

enum class Load_Result {
    No_Stem,       // nothing to read: the stem is blank
    Missing_File,  // no stem + ".lmk": said so, the job untouched
    Read_Error,    // the structure reader failed or found no atoms: said so, only the atom count taken,
                   // the file kept as the job's unread file
    Read,          // the job holds the file's keywords
};

// Reads the input file of the job (the stem's file must exist; the code's file in the current
// directory is read) through the library's structure reader, in the LMK form, with the job's
// file-lines list, and then its job keywords line by line. Failures are shown in error boxes.
Load_Result Load_Input_File(Nexalo_Input_Type& input = Job_Part().Nexalo_Input);

// What of the job would not come back from the file written: the structure reader's message
// for a cell, space group or atom string that it refuses (the job's lines read as Open reads
// them; a blank cell, group or atom row is not set yet and is not looked at), and a message for
// a Dmax or tolerance text that the keyword reader would replace by its default (looked at
// only when the job writes it: no map). Empty when every value reads back.
std::vector<std::string> Unreadable_Values(const Nexalo_Input_Type& input);

// Makes a new input file, code + "_lmk.lmk", from the CIF file code + ".cif" of the current
// directory: a title line naming the CIF file, the structure as the library's LMK writer writes
// it, then "DISTANCE" and "DMAX   3.200  0.000". On success the code and the stem become
// code + "_lmk" and the number of atoms the count read; true. A CIF the reader refuses, one
// without atoms, or a file that cannot be written is shown in an error box; false, with the
// code and the stem kept and nothing written.
bool Import_Cif_To_Input_File(Nexalo_Input_Type& input = Job_Part().Nexalo_Input);

// ---- the suite's settings file -----------------------------------------------------------

// Where the suite's settings file is: on Windows (tag "WIND") in the installation directory,
// or the current one when that is blank; elsewhere $HOME/.vpf/tesseron.set (blank without HOME).
std::string Settings_File_Name(std::string_view system_tag, std::string_view installation_directory,
                               char separator, std::string_view home);
// The VESTA path of the settings file: the text after the first "=" of the first line whose
// first five characters (of the left-adjusted line, 150 characters read) are "VESTA", comment
// ("!") and blank lines skipped, left-adjusted; blank when the file or the line is missing.
std::string Read_Vesta_Path(const std::string& settings_file);

}  // namespace Nexalogui
