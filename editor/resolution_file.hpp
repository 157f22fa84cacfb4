// The editor's instrument resolution files (.irf): what the resolution-file tool's pages hold,
// the text the editor writes from them and the reading of a file back into them.
//
// The pages (Resolution_Tool_Pages) are the tool's working values: a flag per keyword (its
// check box) and the keyword's values. Resolution_File_Lines turns them into the lines of a
// file, Write_Resolution_File_Pages writes those lines through a temporary file and a rename,
// and Parse_Resolution_File_Lines / Read_Resolution_File_Pages read a file back. The
// refinement's own reader (refinement/model/resolution_file.hpp) reads every file the editor
// writes: a point table's count is followed by a comment line, which that reader skips.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Editor {

inline constexpr int Irf_Line_Length = 150;
inline constexpr int Irf_Max_Table_Points = 60;  // two points a row in the tool's 30-row grid
inline constexpr int Irf_Max_Uvw_Lines = 2;      // one per wavelength

// Texts of the tool's lists, in their order (job codes 1..6, geometry codes 1..6).
extern const std::array<const char*, 6> Irf_Job_Words;       // "XR" ... "TOFC"
extern const std::array<const char*, 6> Irf_Job_Texts;       // "X-Ray" ...
extern const std::array<const char*, 6> Irf_Geometry_Words;  // "BRAG" ... "TRMF"
extern const std::array<const char*, 6> Irf_Geometry_Texts;  // "Bragg-Bretano (BB)" ...
extern const std::array<const char*, 13> Irf_Profile_Texts;  // items 1..13 of the profile list
extern const std::array<int, 13> Irf_Profile_Codes;          // the code after PROF of each item

// Profile code of a list item (1..13; 0 none gives 0) and the item of a code (0 when none).
int Irf_Profile_Code(int item);
int Irf_Profile_Item(int code);

// The family of a resolution kind: 1 constant wavelength (1, 2, 3, -1), 3 table (4), 2 time of
// flight (5, 6), 0 any other kind. The numbers are the tool's tab pages.
int Irf_Page_Of_Kind(int ireso);

struct Resolution_Tool_Pages {
    std::string Title;
    int Ireso = 0;
    // job, on the constant-wavelength and time-of-flight pages
    bool Jobt = false;
    int Job = 0;  // 1..6, 0 none
    // constant wavelength
    bool Prof = false;
    int Profile_Item = 0;  // 1..13, 0 none
    std::array<float, 3> Shape{};
    bool Wave = false;
    std::array<float, 3> Wave_Values{};  // Lambda1, Lambda2, Ratio
    bool Geom = false;
    int Geometry = 0;  // 1..6, 0 none
    float Geometry_Value = 0.0f;
    bool Cthm = false;
    float Cthm_Value = 0.0f;
    bool Rkk = false;
    float Rkk_Value = 0.0f;
    bool Thrg = false;
    std::array<float, 3> Thrg_Values{};
    bool Asym = false;
    std::array<float, 2> Asym_Values{};
    bool Uvw = false;
    int Uvw_Lines = 0;  // lines of six numbers: 1 or 2 when writing with Uvw
    std::array<std::array<float, 6>, Irf_Max_Uvw_Lines> Uvw_Values{};
    // table of Gaussian and Lorentzian half widths
    int Points = 0;
    std::vector<std::array<float, 3>> Table;  // 2theta, HG, HL
    // time of flight
    bool Twoth = false;
    float Twoth_Value = 0.0f;
    bool Tofrg = false;
    std::array<float, 3> Tofrg_Values{};
    bool D2tof = false;
    std::array<float, 2> D2tof_Values{};
    bool Sigma = false;
    std::array<float, 3> Sigma_Values{};
    bool Gamma = false;
    std::array<float, 3> Gamma_Values{};
    bool D2tot = false;
    std::array<float, 4> D2tot_Values{};
    bool Alfbe = false;
    std::array<float, 4> Alfbe_Values{};
    bool Alfbt = false;
    std::array<float, 4> Alfbt_Values{};
};

// The lines of the file for the pages, or nothing with the message in *error ("JOBT and IRESO
// are incompatibles!" when the job belongs to another family than the kind).
std::optional<std::vector<std::string>> Resolution_File_Lines(const Resolution_Tool_Pages& pages,
                                                              std::string* error = nullptr);
// Writes the file (the path as given, extension included) whole; false with the message.
bool Write_Resolution_File_Pages(const std::string& path, const Resolution_Tool_Pages& pages, std::string& error);

// The pages read from the lines of a file (the first is the title) for the given kind, which
// decides how D2TOF is read. Nothing when there is no title line. *note tells what was dropped
// (more lines of six numbers or table points than the tool holds).
std::optional<Resolution_Tool_Pages> Parse_Resolution_File_Lines(const std::vector<std::string>& lines, int ireso,
                                                                 std::string* note = nullptr);
// Reads the file at path: nothing with the message in error when it is missing ("The required
// input file wasn't found") or has no title ("Error reading IRF File! ").
std::optional<Resolution_Tool_Pages> Read_Resolution_File_Pages(const std::string& path, int ireso,
                                                                std::string& error, std::string* note = nullptr);

// The resolution kind a title line carries: the one number after the word "ireso" (0 when the
// word is absent or not followed by exactly one number).
int Resolution_Kind_Of_Title(const std::string& title);

}  // namespace Editor
