// The console refinement program: the command line (or the answers at the prompt) into a
// control-file code and a data-file name, the banner, the optional log file, and the job loop.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Refinement_Model {
struct Refinement_Job;
}  // namespace Refinement_Model

namespace Refinement_Console {

// What the command line asks for.
struct Console_Command {
    bool Sequential = false;       // "seq" or "cyc" in front
    bool Multi_Pattern = false;    // a sequential line holding "multi_pattern"
    std::string Sequential_Text;   // the line from its fifth character on
    std::string Code;              // the control file is Code.rcf
    std::string Code_Extension;    // the extension given with the code (".rcf", ".cif"); blank when none
    std::string Data_File_Name;    // without its extension
    std::string Data_File_Extension;  // from the last dot, at most 6 characters; blank when none
    bool Data_File_Named = false;  // a data file was named (Names_Data_File)
    bool Final_Prompt = false;     // "lprompt"
    std::string Log_Name;          // with ".log"; blank when the screen stays the console
};

inline constexpr std::size_t Command_Line_Length = 256;

// The arguments joined by single blanks, each one holding a blank put in double quotes, cut
// to 256 characters.
std::string Assemble_Command_Line(const std::vector<std::string>& arguments);

// Takes refx's thread option out of the arguments: "--threads N" or "--threads=N" sets the
// threads of the profile pass (distinct from the sequential mode's "-j"). Returns the
// message to show, and leaves the arguments as they were, when N is not a whole number of
// at least 1, or when there is no such option and the environment variable REFINORA_THREADS is
// set to something that is not such a number; an empty text otherwise.
std::string Take_Thread_Option(std::vector<std::string>& arguments);

// Takes the sequential run's job option out of the arguments of a sequential run (one whose
// command line starts "seq" or "cyc"): "-j N" or "-jN", anywhere after that first word; jobs
// becomes N, else stays as it was. Every job of a series starts from the control file the
// previous one wrote back, so the series runs its files one after another whatever N is.
// Returns the message to show, and leaves the arguments as they were, when N is not a whole
// number of at least 1; an empty text otherwise. Other runs keep their arguments untouched.
std::string Take_Sequential_Jobs_Option(std::vector<std::string>& arguments, int& jobs);

// True when the first word, in any case, is "seq" or "cyc" (a code such as seq_start is not).
bool Starts_Sequential_Run(std::string_view text);

// Whether the command line's second word names a data file: a blank word names none, nor does
// the code itself, which the programs' launchers put there to hold the place of the data file
// (the program takes the code for its name without one). A named data file makes the run one
// of the sequential kind: fewer outputs for the run, its control file written back (Rcf 1)
// with the user's own output switches.
bool Names_Data_File(std::string_view code, std::string_view word);

// Reads a non-blank command line. The first argument is the code and the second the data file,
// quoted or not, in their order (a quoted second argument never becomes the code).
Console_Command Parse_Command_Line(std::string_view line);

// What to do when the code was given as a file that is not a control file and Code.rcf does
// not exist ("refx x.cif"): the lines that say what refx reads and how to make a control file
// from that file; none otherwise.
std::vector<std::string> Not_A_Control_File_Lines(const Console_Command& command);

// The program: arguments without the program name; the exit status (0 at the normal end). A
// stop anywhere in the program (Refinement_Stop) ends here: every unit closed, its status 1.
int Console_Main_Program(Refinement_Model::Refinement_Job& job, const std::vector<std::string>& arguments);

}  // namespace Refinement_Console
