// kvescan: the propagation vector k that indexes the satellite peaks of a powder pattern.
//
// The job is a keyword file (".sat") with the cell, the lattice type, the k range and grid and
// the observed satellite positions. The reader turns every observation into d* = 1/d with its
// error and writes the head of the listing (".kup"); the search tests a table of 90
// commensurate vectors and then a grid over the k range, every observation having to lie
// within its error at d*(H - k) of an allowed parent H, and ranks the candidates by an
// R factor. The whole run state lives in one record (Kvescan_State), filled in place by the
// reader and read by the search. The main routine (apps/kvescan.cpp) makes the record and
// hands it with its arguments to Kvescan_Main.
#pragma once

#include <array>
#include <cmath>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.hpp"
#include "platform/runtime/program_record.hpp"
#include "platform/runtime/units.hpp"

namespace Kvescan {

// ---------------------------------------------------------------------------------------------
// Limits and units

inline constexpr int Max_Observations = 80;       // observations of one list
inline constexpr int Max_Parents = 50000;         // parent reflections
inline constexpr int Max_Candidates = 24;         // candidate satellites kept per observation
inline constexpr int Max_Best_Solutions = 6000;   // entries of the ranked list
inline constexpr int Num_Special_Vectors = 90;
inline constexpr long long Max_Grid_Divisions = 100'000'000;  // product of the three K_DIV divisions
inline constexpr int Sat_Line_Length = 132;       // lines of the input file
inline constexpr int Max_Keyword_Length = 15;

inline constexpr int Listing_Unit = 7;            // the .kup file while the run writes it

// Exit statuses: 0 after a run that searched (whether or not it found a solution), 1 when the
// job could not run (input error, refused or unwritable listing).
inline constexpr int Exit_Success = 0;
inline constexpr int Exit_Failed = 1;

// ---------------------------------------------------------------------------------------------
// The job (filled by Read_Satellite_Input)

struct Search_Settings_Record {
    std::string Title_Text;  // upper case, leading blanks kept; blank by default; printed in 132 columns
    std::array<float, 6> Cell_Parameters{};  // a, b, c (angstrom), alpha, beta, gamma (degrees)
    int Lattice_Code = 1;  // 1 P, 2 R, 3 F, 4 I, 5 C, 6 A, 7 B
    int Harmonic_Index = 0;
    int Num_Solutions = 10;  // 1..Max_Best_Solutions
    bool Long_Output = false;
    bool Short_Output = true;
    bool K_Commensurate = false;
    std::array<float, 3> K_Min{0.0f, 0.0f, 0.0f};
    std::array<float, 3> K_Max{1.0f, 1.0f, 1.0f};
    std::array<int, 3> K_Divisions{200, 200, 200};  // each at least 1
    bool Cw_Mode = true;
    bool Tof_Mode = false;
    float Lambda = 1.0f;     // angstrom
    float Dtt1 = 0.0f;       // microseconds per angstrom: TOF = Dtt1 * d
    float Tolerance = 0.3f;  // degrees 2theta (CW) or microseconds (TOF)
};

struct Satellite_List_Record {
    int Num_Observations = 0;
    std::array<float, Max_Observations> Dstar_Obs{};     // 1/angstrom
    std::array<float, Max_Observations> Position_Obs{};  // 2theta (degrees) or TOF (microseconds)
    std::array<float, Max_Observations> Dstar_Error{};
    float R_Expected = 0.0f;   // percent: 100 * sum of Dstar_Error / Dstar_Obs
    float R_Threshold = 0.0f;  // 2 * R_Expected
};

// ---------------------------------------------------------------------------------------------
// Working data of the search (module storage, 0-based)

struct Parent_List_Record {
    int Num_Parents = 0;
    std::vector<std::array<int, 3>> Parent_Hkl;  // room for Max_Parents
};

// Best_K/Best_R hold Num_Solutions entries in ascending R. The saved match of entry 1 is the
// Match_Count / Match_Index / Calc_Dstar of the candidate that last took first place;
// Best_Match_Saved tells whether any candidate ever did.
struct Best_List_Record {
    std::vector<std::array<float, 3>> Best_K;
    std::vector<float> Best_R;
    float R_Best = 30.0f;
    bool Best_Match_Saved = false;
    std::array<int, Max_Observations> Best_Match_Count{};
    std::array<std::array<int, Max_Candidates>, Max_Observations> Best_Match_Index{};
    std::vector<float> Best_Calc_Dstar;
};

// The reciprocal metric: d*^2 of (p, q, r) = G11 p^2 + G22 q^2 + G33 r^2 + 2 G12 pq + 2 G13 pr
// + 2 G23 qr.
struct Reciprocal_Metric {
    float G11 = 0, G22 = 0, G33 = 0, G12 = 0, G13 = 0, G23 = 0;
    float Volume = 0;  // direct-cell volume, angstrom^3
};

// The state of one run: the job as read, the listing's files and the working data of the search.
// The program's main makes it; Kvescan_Main installs it for the run and every routine reaches it
// through State().
struct Kvescan_State {
    Search_Settings_Record Search_Settings;
    Satellite_List_Record Satellite_List;

    // The input and listing files of the run.
    std::string Sat_File_Name = "kvescan.sat";
    std::string Kup_File_Name = "kvescan.kup";

    // The first failure of a write to the listing during the run (ok while every write succeeded).
    runtime::Io_Result Listing_Failure;
    Parent_List_Record Parent_List;

    // d*(H_j - k) at j, and d*(H_j - n k) at Num_Parents + j when a harmonic is searched: room for
    // 2 * Max_Parents values, so the harmonic satellites are kept as the first-order ones are.
    std::vector<float> Calc_Dstar;
    std::array<int, Max_Observations> Match_Count{};

    // Indices into Calc_Dstar (0-based) of the candidates of each observation, in candidate order.
    std::array<std::array<int, Max_Candidates>, Max_Observations> Match_Index{};
    Best_List_Record Best_List;
    int Special_Best_Index = 0;  // 1..90, 0 = none
    float Special_Best_R = 0.0f;
    long long Solution_Number = 0;  // 64-bit: a fine grid can index more than 2^31 points
    long long Num_Accepted = 0;

    // The parents as reals, one array per index, filled with Parent_List: the d* loop over the
    // parents runs on them at every k.
    std::vector<float> Parent_H, Parent_K, Parent_L;
    // The grid line of the listing, kept between lines so that writing one allocates nothing.
    std::string Grid_Line;
};

// The record of the running program: the one installed for the run (a start record when none).
inline Kvescan_State& State() { return runtime::Current_Record<Kvescan_State>(); }

// The commensurate vectors tried before the grid (0.33333 and 0.66667 as five-decimal values).
extern const std::array<std::array<float, 3>, Num_Special_Vectors> Special_K_Table;

// ---------------------------------------------------------------------------------------------
// Input and listing header

// Reads Sat_File_Name into Search_Settings and Satellite_List. error_flag: 0 on success, 1 on
// any failure (message on standard output). Nothing is written to the listing: the driver
// creates the listing only once the input has been read.
void Read_Satellite_Input(int& error_flag);

// The listing header from the records as they stand (written by the driver after a successful
// reading).
void Write_Listing_Header();

// The list keywords and the scattering variable each list holds.
enum class Observation_List { Two_Theta, Dstar, Q, D, Tof };

// One value of a list turned into d*, position and error with the settings in force. False
// when the value gives no usable d* (not finite or not positive), or no 2theta at the
// wavelength, or a position or error that is not finite.
bool Convert_Observation(Observation_List list, float value, const Search_Settings_Record& settings, float& dstar,
                         float& position, float& error);

// ---------------------------------------------------------------------------------------------
// Search

// The metric from the cell (single precision); false for a cell with no volume.
bool Compute_Reciprocal_Metric(const std::array<float, 6>& cell, Reciprocal_Metric& metric);

// d* of (p, q, r) in reciprocal-lattice units.
inline float Metric_Dstar(const Reciprocal_Metric& g, float p, float q, float r) {
    return std::sqrt(g.G11 * p * p + g.G22 * q * q + g.G33 * r * r + 2.0f * g.G12 * p * q + 2.0f * g.G13 * p * r +
                     2.0f * g.G23 * q * r);
}

// Largest |h|, |k|, |l| of the parents the search needs: every candidate that can fall within
// the error of an observation satisfies |h| <= (d*max) a + |kx| (see the search source).
// dstar_limit is the largest d* + error of the observations; k_extent the largest |component|
// of any k tried (times the harmonic order in the grid).
std::array<int, 3> Parent_Index_Bounds(const std::array<float, 6>& cell, float dstar_limit,
                                       const std::array<float, 3>& k_extent);

// The largest |component| along each axis of the vectors the search will try with these
// settings (special table and, unless only commensurate vectors are searched, the grid ends
// times the harmonic order).
std::array<float, 3> Searched_K_Extent(const Search_Settings_Record& settings);

// Whether the lattice code lets (h, k, l) be a parent (any code outside 2..7 counts as P).
bool Lattice_Allows(int lattice_code, int h, int k, int l);

// Fills Parent_List for h, k, l within the bounds (h outermost); false, with the list left
// as generated so far, when more than Max_Parents would be needed.
bool Generate_Parent_Reflections(const std::array<int, 3>& bounds, int lattice_code);

// Match_Count/Match_Index of observations 1..n_obs against Calc_Dstar[0..n_calc-1]; true when
// every observation received a candidate.
bool Index_Observed_Satellites(int n_calc, int n_obs);
// 100 * sum over the observations of the closest |d*obs - d*calc| / d*obs.
float Satellite_R_Factor(int n_obs);
// The ranked-list update; ties_first lets an R equal to R_Best take first place.
void Insert_Best_Solution(float r, const std::array<float, 3>& k, bool ties_first);

// The whole search: set-up, special test, grid, result block (screen and listing). False when
// it stopped before searching (no observation, no unit cell, more parents than the table
// holds): the run then ends with status 1.
bool Search_Propagation_Vector();

// ---------------------------------------------------------------------------------------------
// Listing lines of the search (screen = standard output, listing = Listing_Unit)

void Write_Listing_Line(std::string_view line);  // one line to the listing, failures recorded
void Write_Screen_Line(std::string_view line);
// A line to the screen, then the same line to the listing.
void Write_Both(std::string_view line);

// Formatted writes to the listing (the first failure kept in Listing_Failure) and the screen.
template <class... A>
void Write_Listing(std::string_view format, const A&... items) {
    Kvescan_State& state = State();
    const runtime::Io_Result result = runtime::Write(Listing_Unit, format, items...);
    if (!result.ok() && state.Listing_Failure.ok()) state.Listing_Failure = result;
}
template <class... A>
void Write_Screen(std::string_view format, const A&... items) {
    runtime::Write(runtime::Output_Unit, format, items...);
}

void Write_Index_Bounds_Line(const std::array<int, 3>& bounds);
void Write_Parent_Count_Line(int num_parents);
void Write_Special_Candidate_Line(long long solution, const std::array<float, 3>& k, float r);
void Write_Special_Solution_Line(long long solution, const std::array<float, 3>& k, float r);
void Write_Grid_Header(long long grid_points, const std::array<int, 3>& divisions);
// The progress line (screen) and the grid solution line (listing), built in a kept buffer.
void Write_Progress_Line(float percent, long long solution, const std::array<float, 3>& k, float r, float r_best);
void Write_Grid_Solution_Line(long long solution, const std::array<float, 3>& k, float r);
void Write_Result_Block();

// ---------------------------------------------------------------------------------------------
// Driver

struct Job_File_Names {
    std::string Sat;
    std::string Kup;
};

// The names from a first argument that is not blank: with an extension (a dot in the file-name
// part) the input is the argument and the listing the argument up to its last dot + ".kup";
// without one the argument + ".sat" and + ".kup".
Job_File_Names Job_Names_From_Argument(std::string_view argument);

// Whether the listing would replace the input: the same name, or the same existing file.
bool Listing_Is_Input(std::string_view sat, std::string_view kup);

// The banner lines of the screen.
std::vector<std::string> Program_Banner_Lines();

// The program: banner, file names (prompts on `input` when no argument names the job), listing,
// reading, search, CPU time, final prompt (the end of `input` answers it too). The run works on
// `state`, installed as the program's record for the call.
int Kvescan_Main(const std::vector<std::string>& arguments, std::istream& input, Kvescan_State& state);

}  // namespace Kvescan
