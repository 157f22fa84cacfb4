// Opening pattern, buffer, numor and raw files into the profile store, and saving profiles,
// peaks and background points.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "plotter/shared/profile_store.hpp"

namespace Plotter {

// Opens the named pattern file (a blank name asks for one or more with a file dialog), each
// file read by the reader of its extension and added as a new profile; reports its own errors.
void Open_Data_Files(std::string_view file_name);
// Opens a recent-files entry (200 characters) by its extension: .buf, .dat, .xys, .bac, .gss,
// .prf in either case.
void Open_File_By_Extension(std::string_view file_name);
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

// ---- pattern writers and peak lists ------------------------------------------------------

// Dialog numbers of the export of an XY file and of the parameters of the peak lists.
inline constexpr int Xys_Export_Dialog = 183;
inline constexpr int Dicvol_Dialog = 150;
inline constexpr int Kvescan_Dialog = 164;
inline constexpr int Ito_Dialog = 167;
inline constexpr int Treor_Dialog = 168;

// Shown by the two pattern writers when no loaded profile is selected.
inline constexpr std::string_view No_Selected_Profile_Message = "No profile is selected to be saved!";

// The kind of peaks of the peak search: 1 single peaks, 2 Cu K-alpha, 3 Mo K-alpha, 4 Co
// K-alpha doublets; it chooses the wavelength proposed for the indexing programs.
inline int Peak_Search_Type = 1;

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
inline Peak_List_Texts Peak_List_Memory;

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
