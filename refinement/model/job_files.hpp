// The job's files: every file the refinement opens under the job's name, by option code.
//
// Open_Job_Files builds the name from the job code (Job.Control_File_Code), an optional
// per-pattern suffix ("_2"), an optional phase label and an extension, opens it on the
// option's unit and tries the option's fallback names in order. It never stops and never
// shows anything: on failure it sets Job_Error / Job_Error_Message (setup_services.hpp),
// which the caller tests right after the call and, as a rule, passes to Show_Stop_Warning.
// The flag is only ever set here, never cleared.
//
// Options and units: -12 background file (12, .bac, read and write), -1 and 1 control file
// (1, .new / .rcf, read only), 2 listing and summary (7 .out and 8 .sum), 3 symmetry listing (3, .sym),
// 4 parameter records (2, .rpa, appended), 5 observed data (4), 6 reflection input (15),
// 7 Fourier reflections (9, .fou), 8 reflections (10, .hkl), 9 saved results (11, .sav,
// appended), 10 reflection output (16), 11 profile (17, .prf), 12 background read (12,
// .bac), 13 resolution file (13), 14 simulation (14, .sim), 15 drawing input (18, .sch),
// 16 control copy (19, .new), 17 Fourier or SHELX input (21, .inp / .ins), 18 atoms (22,
// .atm), 19 phase contributions (23, .sub), 20 peak-shape table (24, .shp), 21 intensity
// corrections (25, .cor), 22 grouped intensities (26, _cltr.int), 24 microstructure (29,
// .mic), 25 Superflip input (31, .spf), 26 EDMA input (32, edma.input); 1000 turns the
// per-pattern numbering of the names on.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// Units of the job files that the whole run writes or reads by number.
inline constexpr int Parameter_File_Unit = 2;  // .rpa
inline constexpr int Data_File_Unit = 4;       // the observed data of the pattern being read
inline constexpr int Listing_Unit = 7;         // .out
inline constexpr int Summary_Unit = 8;         // .sum

// Option that turns the per-pattern file numbering on (multi-pattern jobs).
inline constexpr int Pattern_Numbering_Option = 1000;

// Options by the file they open (the ones the set-up and the readers call by name).
inline constexpr int Listing_And_Summary_Option = 2;
inline constexpr int Parameter_Record_Option = 4;
inline constexpr int Observed_Data_Option = 5;
inline constexpr int Reflection_Input_Option = 6;
inline constexpr int Grouped_Intensity_Option = 22;

// What the opener keeps from one call to the next: the job's Job_File_State (refinement_job.hpp).

// Opens the file of `option` for pattern `pattern` (1-based, 0 where none applies) and phase
// `phase` (1-based; option 11 takes -n for the per-phase profile file of phase n).
void Open_Job_Files(Refinement_Job& job, int option, int pattern, int phase);

// " => Error opening file: " + the current file name + " Unit:" + the unit in two columns
// and, in brackets, why it did not open, into the job error pair.
//
// Inputs open read-only. Every input the job reads as its data (the observed-data files, the
// intensities a pattern's data file names, the resolution files) joins the run's inputs
// (platform/runtime/input_files.hpp), which no output of the job may replace: such an open
// fails and its message names the output and the input.
void Report_Open_Error(Refinement_Job& job, int unit);

// The names option 5 tries for a pattern's observed data, in its order: the data file's name
// with its extension (".dat" when it has none), then with each other extension it looks for.
std::vector<std::string> Data_File_Names(std::string_view data, std::string_view extension);
// The first of them that exists, as the file is found (the one option 5 opens); none when
// none exists.
std::optional<std::string> Existing_Data_File(std::string_view data, std::string_view extension);

// Every file the run will read joins the run's inputs before any output is created (the listing
// and the summary are created before the set-up reads most of them): each pattern's
// observed-data file (the first name option 5 would open it by that exists), its background
// file (.bac) and additional background profiles, its resolution, histogram, profile-intensity
// and variance-correction files, its numerical peak shape (.shp) and intensity corrections
// (.cor), the Laue intensity files, each phase's reflection or intensity file (by the names
// option 6 tries; the reflection list of the job's code, read and written back by design,
// excepted) and the temperature file of a sequential run. No output of
// the run may then replace one, through a symbolic or a hard link either. A pattern of measured
// points whose data file is missing sets the job error.
void Add_Job_Inputs(Refinement_Job& job);

// Whether the pattern's background is read from its background file (.bac): Nba 1, or -2 / -3.
inline bool Background_Read_From_File(const Pattern_Record& p) {
    const bool negative = p.Nba_Sign < 0;
    return (p.Nba == 1 && !negative) || (negative && (p.Nba == 2 || p.Nba == 3));
}

// The file of additional background profile k (1-based) of pattern n: the code the control file
// gives it plus ".bac", else the data file's name, "_k" and ".bac".
std::string Additional_Profile_File_Name(Refinement_Job& job, int n, int k);

// The phase label of the file names ("1" .. "16"; a phase number as many digits as it has).
std::string Phase_File_Label(int phase);

// Whether a job title begins with the word "COMM", the mark of a comment title: "COMM" alone
// or followed by a blank. A title whose first word only begins with these letters
// ("COMMENSURATE phase", "COMMercial powder") is a title like any other.
bool Title_Begins_With_Comm(std::string_view title);
// The title without that leading word (the blank after it kept); any other title as it stands.
std::string_view Title_Without_Comm(std::string_view title);

}  // namespace Refinement_Model
