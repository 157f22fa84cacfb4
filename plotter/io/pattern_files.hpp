// Opening pattern, buffer, numor and raw files into the profile store, and saving profiles,
// peaks and background points.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/profile_store.hpp"

namespace Plotter {

// Opens the named pattern file (a blank name asks for one or more with a file dialog), each
// file read by the reader of its extension and added as a new profile; reports its own errors.
void Open_Data_Files(std::string_view file_name);
// Opens a recent-files entry (200 characters) by its extension: .buf, .dat, .xys, .bac, .gss,
// .prf in either case.
void Open_File_By_Extension(std::string_view file_name);

// ---- opening pattern files ------------------------------------------------------------------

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

// ---- Numors, their headers and raw multidetector files ----------------------------------------

// Dialogs and their controls.
inline constexpr int Choose_Instrument_Dialog = 180;
inline constexpr int Instrument_Group_List = 1642;
inline constexpr int Instrument_Type_List = 1643;
inline constexpr int Instrument_Name_List = 1644;
inline constexpr int Instrument_Numors_Dialog_Number = 182;
inline constexpr int Numors_Instrument_List = 1664;
inline constexpr int Numors_Data_Directory = 1659;
inline constexpr int Numors_Browse_Data = 1660;
inline constexpr int Numors_First = 1661;
inline constexpr int Numors_Last = 1662;
inline constexpr int Numors_Compression = 1663;  // options: Un-Compressed, Compressed
inline constexpr int Numors_Save_Only = 1680;
inline constexpr int Numors_Save_Numfetch = 1667;
inline constexpr int Numors_Numfetch_Name = 1670;
inline constexpr int Numors_Output_Directory = 1679;
inline constexpr int Numors_Browse_Output = 1678;
inline constexpr int Numors_Monitor = 1668;
inline constexpr int Numors_Format = 1669;       // options: "X,Y, Sigma", "Inst=5 Format"
inline constexpr int Numors_Prepend_Code = 1675;
inline constexpr int Numors_Code_File = 1676;
inline constexpr int Numors_Append_Temperature = 1677;
inline constexpr int Numors_Adding_Mode = 1673;  // options: the adding modes 1 to 4
inline constexpr int Numors_Block_Size = 1671;
inline constexpr int Numors_Temperature_Interval = 1672;
inline constexpr int Raw_Efficiency_Dialog = 158;
inline constexpr int Raw_Efficiency_Option = 1525;  // options: correct, do not correct

// Path separators recorded when the instrument is looked for in a path.
inline constexpr int Max_Numor_Path_Separators = 30;
// Data lines a raw multidetector file may hold (points of each detector's profile).
inline constexpr int Max_Raw_Points = 200000;
// The name of the header viewer's numor listing, written in a private folder of the temporary
// directory and removed with it once shown.
inline constexpr const char* Numor_Listing_File = "headerinfo.tmp";

// The instrument code (4 characters) that a path names: the component after the first one
// that is "data", begins "data-1" or is a three-digit number of 1 or more; blank when none.
std::string Instrument_From_Path(std::string_view search_text);
// The type entries of an instrument group (1 to 4) and the names of its type (1 or 2); empty
// outside the table.
std::vector<std::string> Instrument_Types(int group);
std::vector<std::string> Instrument_Names(int group, int type);
// Asks for an instrument by group, type and name: the first four characters of the name on
// OK, blank on Cancel.
void Choose_Instrument(std::string& code);

// What the Numfetch instruction line is made of.
struct Numfetch_Request {
    std::string Instrument;      // 4
    std::string Data_Directory;  // 512
    int First_Numor = 0, Last_Numor = 0;
    float Monitor = 10000.0f;
    int Format = 1;              // 1 "X,Y, Sigma", 2 "Inst=5 Format"
    bool Prepend_Code = false;
    std::string Code_File;       // 20
    bool Append_Temperature = false;
    int Adding_Mode = 1;         // 1 each, 2 blocks of N, 3 all in one file, 4 within +/- dT
    int Block_Size = 0;
    float Temperature_Interval = 0.5f;
};
// The instruction line for Numfetch, trimmed (at most 1024 characters).
std::string Numfetch_Instruction_Line(const Numfetch_Request& request);

// The dialog of the instrument, data directory and numor range, which may write the Numfetch
// instruction file. The instrument comes back blank when cancelled.
void Instrument_Numors_Dialog(std::string& instrument, std::string& data_directory, int& first, int& last,
                              bool& compressed, bool& save_only);

// A chosen numor file as the commands read it: its folder, the path separator and its name (the
// name alone when it has no folder).
std::string Numor_Path(const std::filesystem::path& chosen);
// Expands a compressed numor (path and name ending in ".Z") with the "Compression" program of
// the preferences: the file is copied into a folder of the program's own made anew in
// Temp_Directory ("curvello_numor_" and six characters), the program is started there through
// the launcher on the copy's name and waited for, and it is to leave the expanded file under the
// numor's name without ".Z". Path then names that file and name is the numor's name without ".Z".
// False when it cannot: "No temporary directory was found in your system" (an information box),
// or a message when no program is set, it cannot start, ends with a non-zero status or leaves no
// expanded file (nothing is left behind).
bool Expand_Numor(std::string& path, std::string& numor_name, std::string& message);
// Removes an expanded numor and the folder Expand_Numor made for it.
void Remove_Expanded_Numor(const std::string& path);

// The number of detectors of a raw multidetector file by its name: ".q04" 70, ".q01o" 20,
// otherwise 50.
int Raw_Detector_Count(std::string_view file_name);
// Reads a raw multidetector file into one new profile per detector, in the positions after
// profile_count, which is raised by the detectors on success; error and message (200) on failure.
void Read_Raw_Multidetector_File(std::string_view file_name, int detectors, int& profile_count, bool& error,
                                 std::string& message);
void Register_Raw_Efficiency_Dialog();
void Register_Numor_Dialogs();

// ---- pattern writers and peak lists ------------------------------------------------------

// Dialog numbers of the export of an XY file and of the parameters of the peak lists.
inline constexpr int Xys_Export_Dialog = 183;
inline constexpr int Dicvol_Dialog = 150;
inline constexpr int Kvescan_Dialog = 164;
inline constexpr int Ito_Dialog = 167;
inline constexpr int Treor_Dialog = 168;

// Shown by the two pattern writers when no loaded profile is selected.
inline constexpr std::string_view No_Selected_Profile_Message = "No profile is selected to be saved!";

// What the peak-list writer keeps from one use to the next: the last file name offered or
// written (the proposal of the next DICVOL06, ITO15 or TREOR90 file), the title of the indexing
// formats (30 characters), the seven texts of the Kvescan dialog (80 characters each) and the
// date stamp of the last file.
struct Peak_List_Texts {
    std::string File_Name;  // 200
    std::string Title;      // 30
    std::array<std::string, 7> Kvescan;  // title, lattice, cell, tolerance, k range, k divisions, wavelength
    std::string Date_Stamp;  // 30
};

// The lowest-numbered loaded profile whose Profile_Shown entry is set, 0 when there is none.
int First_Selected_Profile();
// "The file exist," / "Do you want overwrite it?" under the title, No as the default: true
// when the person answers Yes.
bool Overwrite_Confirmed(std::string_view title);
// The day and time as "dd/mm/yyyy at hh:mm:ss " with every number but the year right-aligned
// in two columns.
std::string Peak_List_Date_Stamp(int day, int month, int year, int hour, int minute, int second);
// The resampling of Save_Dat_File: the N values of the cubic spline through the profile's
// points at N equally spaced abscissae from X_Min to X_Max, and the decimals of their field.
struct Dat_Resampling {
    float Step = 0.0f;
    std::vector<float> Intensity;
    int Decimals = 4;
};
// False when the profile cannot be resampled (fewer than two points, arrays shorter than its
// count, abscissae not increasing).
bool Resample_For_Dat(const Diffraction_Pattern& pattern, Dat_Resampling& result);

}  // namespace Plotter
