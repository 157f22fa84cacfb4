// The sequential run: one control file refined against a numbered series of data files, one
// job per existing file in the order of the numbers, each job starting from the control file
// the previous one wrote back. The screen lines of the jobs go to <code>.log; the console shows
// one line per file with its Chi2.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace Refinement_Console {

// The settings of a run, from the command text or the dialogue.
struct Sequential_Settings {
    std::string Code;                 // control file Code.rcf
    std::string Prefix;               // data-file names: Prefix + number + Extension
    std::string Extension = ".dat";
    int First = 0;
    int Last = 0;
    // Save PRF, HKL, MIC/STR/SIZ and DIS files, and the calculated-pattern file.
    std::array<bool, 5> Switches{};
    bool Final_Enter = true;
    int Start_Count = 0;
    bool Temperature_File_Given = false;
    std::string Temperature_File_Name;
};

// The "-temp" option of the text after a sequential command's two numbers, found at the start
// of a word wherever it stands: true when it is there, with the rest of the text after it
// (trimmed, blank when it names no file) in file and the text cut just before it, so that what
// is left gives the switches and the count, however few switches precede it.
bool Take_Temperature_Option(std::string& tail, std::string& file);

// Reads the command text "code data-code first last [switches [count] [-temp file]]"; nothing,
// with the reason on the console, when the code, the data code or the two numbers are missing,
// a code is empty ("" quoted) or "-temp" names no file. "-temp" may follow the numbers, the
// switches (any number of them) or the count.
std::optional<Sequential_Settings> Parse_Sequential_Command(std::string_view text);

// The data code split at the last dot of its file name (a dot of a folder, "../yy", is part of
// the prefix): prefix, and the extension (at most 6 characters, ".dat" without one).
void Split_Data_Code(const std::string& data_code, std::string& prefix, std::string& extension);

// The zero-padded width of the numbers when the plain name of the smaller number does not
// exist but a padded one does: 0 for plain numbering, -1 when no name exists at all.
int Probe_Number_Width(const Sequential_Settings& s, bool multi_pattern);

// The data-file name (without extension) of number n: plain, or zero-padded to width.
std::string Sequential_File_Name(const std::string& prefix, int n, int width);

// Adds the files the series reads to the run's inputs before its first job: the control file
// (which each job rewrites under its own name), the temperature file, every data file of the
// series' range and the files each of those jobs reads by its data file's name (yyN.bac,
// yyN_1.bac to yyN_10.bac, yyN.wgt, yyN.int; all found by one listing of their folder), so that
// neither the log nor a copy of a result replaces one.
void Add_Series_Inputs(const Sequential_Settings& s, int width, bool multi);

// The copies of one job's result files under the data file's name, by the save switches 1 to 4
// (name: the data-file name of a single-pattern job; a multi-pattern job uses the names of its
// patterns); a source that does not exist is skipped. Each copy is written whole and never over
// an input of the run; a failed copy is said and counts as a failed write.
void Copy_Sequential_Results(Refinement_Model::Refinement_Job& job, const Sequential_Settings& s, const std::string& name, bool multi);

// The progress of a series over a long range of numbers: most numbers of such a range have no
// data file and are passed over without a word, so every Interval the run says how far it is.
class Sequential_Progress {
public:
    static constexpr std::chrono::seconds Interval{2};
    // first and last as the series gives them (either order).
    Sequential_Progress(long long first, long long last);
    // Counts one number probed (found: its data file exists and was refined); returns the
    // progress line when one is due: " => Sequential run: N of M numbers probed, F data files
    // found".
    std::optional<std::string> Probed(bool found);
    // The count of numbers of the series.
    long long Total() const { return total_; }

private:
    long long total_ = 0, probed_ = 0, found_ = 0;
    std::chrono::steady_clock::time_point next_;
};

// Numbers in a row without a data file after which a series stops (status 1): some 0.1 s of
// probing, far more than the gaps of a measured series.
inline constexpr long long Max_Consecutive_Missing_Files = 100'000;

// The whole run; the exit status of the program (0 after the series, 1 when the command text
// cannot be read, the dialogue's input ends or Max_Consecutive_Missing_Files numbers in a row
// have no data file, which ends the series there). jobs is the count the command line asked to run
// at once: each job needs the control file its predecessor wrote back, so the files are still
// refined one after another, each job with every profile thread, and a count above 1 only
// brings a console line that says so (the log and every result stay as without it).
int Run_Sequential_Mode(Refinement_Model::Refinement_Job& job, std::string_view text, bool multi_pattern, int jobs = 1);

}  // namespace Refinement_Console
