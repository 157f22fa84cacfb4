// Opening pattern, buffer, numor and raw files into the profile store, and saving profiles,
// peaks and background points.
#pragma once

#include <string>
#include <string_view>

namespace Plotter {

// Opens the named pattern file (a blank name asks for one or more with a file dialog), each
// file read by the reader of its extension and added as a new profile; reports its own errors.
void Open_Data_Files(std::string_view file_name);
// Opens a recent-files entry (200 characters) by its extension: .buf, .dat, .xys, .bac, .gss,
// .prf in either case.
void Open_File_By_Extension(std::string_view file_name);

// ---- opening pattern files ------------------------------------------------------------------

// The reading mode of the last pattern load, 1 to 14 (the rows of Reading_Mode_Texts); set
// again before every use.
inline int Reading_Mode = 1;
// The library's mode text of each reading mode, Reading_Mode_Texts[mode - 1]; mode 14 reads
// every bank of a multi-bank file.
inline constexpr const char* Reading_Mode_Texts[14] = {
    "FreeFormat", "P02",     "NLS",  "Q02",     "P01",         "P01OLD",       "DMC",
    "SOCABIM",    "XYSIGMA", "GSAS", "GSASTOF", "PANALYTICAL", "TIMEVARIABLE", "ISIS"};
inline constexpr int Format_Dialog = 104;
inline constexpr int Format_Dialog_Modes = 1002;  // the group of the fourteen modes

// The reading mode that the extension (with its point, any case) fixes, or 0 when the format
// dialog must ask.
int Reading_Mode_Of_Extension(std::string_view extension);
// Asks for the reading mode in the format dialog: the chosen mode, or 0 when cancelled.
int Ask_Reading_Mode();
// Reads a buffer file of COMMENT, TITLE and DATA blocks into new profiles (blank: it asks).
void Load_Buffer_File(std::string_view file_name);
// Convert chosen instrument raw-data files and add the results as profiles.
void Open_Numor_Files();
void Load_Instrument_Numors();
// Shows the headers of the chosen raw-data files; Numor_Directory is the dialog's folder.
void View_Numor_Headers();
void Open_Raw_Multidetector_File(std::string_view file_name);

// Save the current profile (every profile for the buffer file) after their own file dialog.
void Save_Dat_File();
void Save_Xys_File();
void Save_Buffer_File();
// Writes the selected peaks in the format of the keyword ("FreeFormat", "DicvolFormat",
// "ItoFormat", "TreorFormat", "kvescanFormat"); for every keyword but "FreeFormat" the name
// of the file written comes back in written_file (1024 characters) when given.
void Save_Peaks_File(std::string_view format, bool& status, std::string& message,
                     std::string* written_file = nullptr);
// Writes the background points to a .bgr file.
void Save_Background_Points_File(bool& status, std::string& message);

}  // namespace Plotter
