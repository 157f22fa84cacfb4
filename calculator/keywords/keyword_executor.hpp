// The executors: the action of a keyword typed at the prompt runs at once; the keywords of a
// keyword file run in one fixed order after the whole file was read.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The two halves of the prompt executor's keyword table; each returns true when one of its rows
// matched CURRENT_KEYWORD (trimmed, upper case), whether or not its condition held.
bool Run_Keyword_First_Table(std::string_view CURRENT_KEYWORD);
bool Run_Keyword_Second_Table(std::string_view CURRENT_KEYWORD);

// After a matrix whose determinant is not +1 or -1 was applied with a space group known: the
// warning that the group was kept, unchanged, for the new cell, and how to give it another.
void WARN_GROUP_KEPT_FOR_NEW_CELL();

// Lowers the switches of the transformation listings (TRICLINIC, MONOCLINIC, PERMUT, TWIN_HEXA,
// TWIN_PSEUDO_HEXA) once a listing ran: while one is up, a later transformation would leave the
// current cell as it was (update_parameters). Both executors call it after the listings.
void End_Transformation_Listings();

// DIR: lists a folder, or the files of a folder that match a pattern ("*.cif", "data/x?.hkl"),
// read by the program itself, the argument taken as typed. Both executors list with it.
void LIST_FOLDER(std::string_view argument);

// The file-mode executor: the keywords collected from a keyword file, in its fixed order.
void RUN_KEYWORDS();

// The input-file step: reads a keyword file or a structure file named by name (a blank name asks
// for the file) and stores its keywords.
void READ_KEYWORDS_FROM_FILE(std::string_view name);
// The checks after an input file's keywords were read: the beam taken as X-rays when a content
// was given without it, and a formula without ZUNIT refused (the program stops).
void READ_INPUT_FILE_KEYWORDS(std::string_view name);
// Prepares the CIF output before a CIF is read: an archive input (archive.cif) switches it on;
// with CIF output on, vernadin.cif is opened on unit 41 and given its title and author lines.
void CHECK_CIF_INPUT_FILE(std::string_view name);
// The single .p4p file of the current folder, or a blank name when there are none or several.
void GET_P4P_FILE_NAME(std::string& name);

// Connects an existing file (found case-insensitively when the exact name is absent) to a unit
// for reading, never creating it; a file that cannot be opened is reported (false).
bool Open_For_Reading(int unit, const std::string& name);
// The same for a structure file the job reads (READ_INS, READ_CIF, FILE, the file named on the
// command line): a file that cannot be opened is reported and counted as one failed file of the
// job. A file opened replaces the cell texts an earlier CIF left (Forget_Cif_Cell_Texts).
bool Open_Structure_File(int unit, const std::string& name);

}  // namespace Calculator
