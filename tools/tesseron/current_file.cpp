// Start-up values, the command-line file, the current file and the file-type table.
#include "tools/tesseron/current_file.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "library/maths/text_filenames.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/tesseron/toolbar_settings.hpp"

namespace Tesseron {
namespace {

namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// An empty text stays empty, so an unset directory never turns into the root folder "/"; a text
// that already ends in the separator gets no second one.
std::string With_Separator(std::string text, char separator) {
    if (!text.empty() && text.back() != separator) text.push_back(separator);
    return text;
}

// The process's current directory with the separator, as the working directory holds it.
std::string Current_Directory() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string() : With_Separator(current.string(), State().separator);
}

const char* Host_Tag() {
#if defined(_WIN32)
    return "WIND";
#elif defined(__linux__)
    return "LINU";
#else
    return "MACO";
#endif
}

}  // namespace

void Toolbar_Startup() {
    // The order matters from here on: the reset drops the earlier values, the separator depends on
    // the tag, the install directory on the separator, and the dimension file on the install
    // directory.
    State() = Toolbar_State{};
    State().os_tag = Host_Tag();
    State().separator = State().os_tag == "WIND" ? '\\' : '/';
    const char* refinora = std::getenv("REFINORA");
    // getenv gives null when REFINORA is unset, and a text cannot be built from null. The install
    // directory is then empty and the dimension file is plain "refinora.dim", a name relative to
    // the current directory.
    State().install_dir = With_Separator(std::string(Trim_Blanks(refinora ? refinora : "")), State().separator);
    State().dimension_file = State().install_dir + "refinora.dim";
    Set_Starting_Settings(Settings(), State().os_tag);
    // The desktop's opener takes the place of the Windows explorer and gnome-open.
    if (State().os_tag == "WIND") {
        State().terminal_command = "cmd.exe";
        State().file_manager_command = "explorer.exe";
    } else if (State().os_tag == "LINU") {
        State().terminal_command = "xterm";
        State().file_manager_command = "xdg-open";
    }
    // Read after the starting settings are in place, since setting them later would overwrite what
    // the file supplies.
    Read_Toolbar_Settings();
    State().help_dir = State().install_dir + (State().os_tag == "WIND" ? "Help" : "Html") + State().separator;
    State().docs_dir = State().install_dir + "Docs" + State().separator;
}

std::size_t Last_Separator(std::string_view text) { return text.find_last_of("/\\"); }

void Take_Command_Line_File(const std::vector<std::string>& arguments) {
    State().working_dir.clear();
    State().code_file.clear();
    State().data_file.clear();
    State().file_type.clear();
    State().file_name.clear();
    if (arguments.size() == 1 || arguments.size() == 2) {
        const std::string& file = arguments.front();
        const std::size_t separator = Last_Separator(file);
        if (separator == std::string::npos) {
            State().file_name = file;
        } else {
            // The separator stays with the directory part: "/quartz.rcf" gives "/", where dropping
            // it would give an empty text and the folder would not be entered.
            State().working_dir = file.substr(0, separator + 1);
            State().file_name = file.substr(separator + 1);
        }
    }
    // The working directory is the current one; a folder that cannot be entered leaves the
    // current directory, which is then the working directory.
    if (!State().working_dir.empty()) {
        std::error_code error;
        fs::current_path(State().working_dir, error);
    }
    State().working_dir = Current_Directory();
    if (!State().file_name.empty()) {
        const Code_And_Type split = Split_Code(State().file_name);
        State().code_file = split.code;
        State().file_type = split.type;
    }
}

std::string Directory_Label(std::string_view directory) {
    const std::string_view text = Trim_Right(directory);
    if (text.size() <= 75) return std::string(text);
    // The parts add up to 5 + 3 + 67 = 75 characters, the same as the limit above. A text of 100
    // characters keeps positions 0 to 4 and 33 to 99.
    return std::string(text.substr(0, 5)) + "..." + std::string(text.substr(text.size() - 67));
}

Code_And_Type Split_Code(std::string_view file_name) {
    const std::string_view name = Trim_Right(file_name);
    // The extension's dot: a job named quartz.300K keeps its whole name as the code, so that
    // its control file is quartz.300K.rcf and not another job's quartz.rcf.
    const std::size_t dot = LTMD_Text_Utilities::Extension_Point(name);
    if (dot == std::string_view::npos) return {std::string(name), {}};
    const std::string_view type = name.substr(dot + 1);
    // The type is cut to Type_Width, so code, dot and type do not always rebuild the name:
    // "map.results" gives the type "resul".
    return {std::string(name.substr(0, dot)), std::string(Trim_Right(type.substr(0, std::min(type.size(), Type_Width))))};
}

bool Take_Chosen_File(std::string_view chosen) {
    const std::size_t separator = Last_Separator(chosen);
    if (separator == std::string_view::npos) return false;
    std::error_code error;
    // The folder is entered before any field of the state is written, so one that cannot be
    // entered returns false with the old current file still recorded.
    fs::current_path(fs::path(std::string(chosen.substr(0, separator + 1))), error);
    if (error) return false;
    State().working_dir = Current_Directory();
    State().file_name = std::string(chosen.substr(separator + 1));
    const Code_And_Type split = Split_Code(State().file_name);
    State().code_file = split.code;
    State().file_type = LTMD_Text_Utilities::Upper_Case_Copy(split.type);
    return true;
}

// Code_File gives nothing for a blank code, so look-ups by code find no file after this. The
// working directory is kept.
void Clear_Current_File() {
    State().code_file.clear();
    State().file_type.clear();
}

// The size 34 also stands in the header's declaration, so adding or removing a row changes both.
// With too few rows the remaining entries would hold null pointers, from which Filter cannot build
// a text. The first row's filter is "Atom List File|*.atm|"; several patterns in one row are
// separated by ";".
const std::array<File_Type_Row, 34> File_Type_Rows{{
    {40029, "ATM (Atom List Files)", "atm", "Atom List File", "*.atm"},
    {40017, "BAC (Background Files)", "bac", "Background File", "*.bac"},
    {40032, "MDL (Output Modalis Information)", "mdl", "Output Modalis File", "*.mdl"},
    {40036, "BVS ( Bond Valence Information Files)", "bvs", "Bond Valence Information File", "*.bvs"},
    {40035, "LMK ( General Input Files)", "lmk", "General Input File", "*.lmk"},
    {40034, "CIF (Crystallographic Information Files)", "cif", "Crystallographic Information File", "*.cif"},
    {40039, "COL (Reflections Files)", "col", "Reflection File", "*.col"},
    {40022, "COR (Intensity Correction Files)", "cor", "Intensity Correction File", "*.cor"},
    {40019, "DAT (Input Data Files)", "dat", "Input Data File", "*.dat"},
    {40030, "DIS (Geometric Calculations Files)", "dis", "Geometric Calculations File", "*.dis"},
    {40048, "LMLR (Lamelor files)", "lmlr", "Lamelor input File", "*.lmlr"},
    {40042, "FOU ( Structure Factors Files)", "fou", "Structure Factors File", "*.fou"},
    {40041, "FSQ ( Reflections Data Files)", "fsq", "Reflections Data File", "*.fsq"},
    {40051, "SCN (Scenexa Files)", "scn", "Scenexa File", "*.scn;*.lmk"},
    {40038, "HKL ( General Reflections Files)", "hkl", "General Reflections File", "*.hkl"},
    {40031, "INP (Fourier Input Files)", "inp", "Input Fourier File", "*.inp"},
    {40027, "INT (Integrated Intensity Files)", "int", "Integrated Intensity File", "*.int"},
    {40020, "IRF  (Instrumental Resolution Files)", "irf", "Instrumental Resolution File", "*.irf"},
    {40023, "MIC (Microstructural Information Files)", "mic", "Microestructural Information File", "*.mic"},
    {40057, "MRG (Merged reflection Files)", "mrg", "Merged reflection File", "*.mrg"},
    {40024, "OUT (General Output Information)", "out", "Output General File", "*.out"},
    {40018, "RCF (Input Control Files)", "rcf", "Input Control File", "*.rcf"},
    {40056, "PKS (Peaks from Fourier Maps)", "pks", "Peaks from Fourier Maps", "*.pks"},
    {40052, "PRF (Profile Refinement Files)", "prf", "Profile Refinement File", "*.prf"},
    {40037, "HKM ( Input Hklmerge Files)", "hkm", "Input Hklmerge File", "*.hkm"},
    {40040, "REJ (Rejected Reflections Files )", "rej", "Rejected Reflections File", "*.rej"},
    {40065, "SAT (Input file for Kvescan)", "sat", "Input file for Kvescan", "*.sat"},
    {40021, "SHP (Numerical Profile Files)", "shp", "Numerical Profile File", "*.shp"},
    {40033, "SMB (Input Modalis Files)", "smb", "Input Modalis File", "*.smb"},
    {40026, "SUB (Profile Output Files)", "sub", "Profile Output File", "*.sub"},
    {40025, "SUM (Summary Information Files)", "sum", "Summary Information File", "*.sum"},
    {40066, "KUP (Kvescan Output Files)", "kup", "Kvescan Output File", "*.kup"},
    {40028, "SYM (Symmetry Output Files)", "sym", "Symmetry Output File", "*.sym"},
    {40059, "XY, XYS (XY or XYS files, Instr=10)", "xys", "XY/XYS File", "*.xy; *.xys"},
}};

// Descriptions and patterns alternate, each closed by "|". The literals are joined with nothing
// between them, so each has to end with its own "|".
const char* const Search_Input_Filter =
    "Input Control Files (*.rcf)|*.rcf|Lamelor Input Files (*.lmlr)|*.lmlr|General Input Files (*.lmk)|*.lmk|"
    "Cristallographic Information Files (*.cif)|*.cif|"
    "Input Modalis Files (*.smb)|*.smb|Fourier Input Files (*.inp)|*.inp|General Output Information (*.out)|*.out|";

std::set<std::string> Folder_Extensions(const std::string& folder) {
    std::set<std::string> extensions;
    std::error_code error;
    // An empty folder name stands for the current directory. If the folder cannot be opened the
    // loop does not run; an error on the way ends it with the extensions found so far.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot + 1 == name.size()) continue;
        // A separate error code, so that an entry whose kind cannot be told is merely left out;
        // sharing the loop's would end the listing.
        std::error_code kind_error;
        if (it->is_regular_file(kind_error)) extensions.insert(LTMD_Text_Utilities::Lower_Case_Copy(name.substr(dot + 1)));
    }
    return extensions;
}

// Each call lists the whole folder, so to test many extensions take the set from Folder_Extensions
// once. The extension comes without its dot: ".rcf" would never match.
bool Folder_Has_Extension(const std::string& folder, std::string_view extension) {
    return Folder_Extensions(folder).count(LTMD_Text_Utilities::Lower_Case_Copy(extension)) > 0;
}

std::optional<std::string> Code_File(std::string_view code, std::string_view ending) {
    const std::string_view trimmed = Trim_Right(code);
    // Leading blanks are dropped only for this test; the name looked up keeps them. The ending is
    // joined as it stands and brings its own dot: "quartz" and ".rcf" give "quartz.rcf".
    if (Trim_Blanks(trimmed).empty()) return std::nullopt;
    return runtime::Resolve_File_Name(std::string(trimmed) + std::string(ending));
}

bool Control_File_Needs_No_Data(const std::string& control_file) {
    int unit = -1;
    LTMD_Text_Utilities::Find_Free_Unit(unit);
    if (unit < 0 || !runtime::Open(unit, control_file).ok()) return false;
    bool no_data = false;
    std::string line;
    for (int counted = 0; counted < 5 && !no_data && runtime::Read_Line(unit, line).ok(); ++counted) {
        // A word has to lie wholly within these 20 characters: "NPATT" counts when it starts at
        // column 16 or before, "!Job" at column 17 or before.
        const std::string_view head = std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 20));
        // The first line is the title, never the NPATT line of the refinement.
        if (counted > 0 && head.find("NPATT") != std::string_view::npos) {
            no_data = true;
        } else if (head.find("!Job") != std::string_view::npos) {
            // This read uses up the value line without raising the count. When the file ends here,
            // the break still reaches the Close below, which releases the unit.
            if (!runtime::Read_Line(unit, line).ok()) break;
            int job = 0;
            std::vector<bool> nulls;
            // A value skipped as null does not count. A job of 2 or -2 settles the answer; 0, 1
            // and -1 do not, and the loop goes on, so a later "NPATT" line still can.
            if (runtime::Read_List_Nulls(line, nulls, job).ok() && !nulls.empty() && !nulls[0] && std::abs(job) > 1)
                no_data = true;
        }
    }
    runtime::Close(unit);
    return no_data;
}

}  // namespace Tesseron
