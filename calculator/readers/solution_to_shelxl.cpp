/*
 * Builds a SHELXL job as a list of text lines and writes it only once the list is complete.
 * CREATE_INS_FROM_SOLVE settles the file names, the temperature and the Uiso level first, then
 * runs the two reader actions, which work through the shared state. The .res file is then opened a
 * second time and its header copied line by line, with cell and esd lines rebuilt from that state.
 * Unless the header ended on END, the atoms follow from the shared atom list, not from the text.
 * The readers must therefore run before the copy and the atom lines.
 */
#include "calculator/readers/solution_to_shelxl.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/readers/shelx_rewrite.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Max_Res_Files = 10;
constexpr float Default_Temperature = 20.0f;
constexpr float Low_Temperature = -173.0f;
// A whole number of degrees, so "100K" gives 100 - 273 = -173, the same value as Low_Temperature.
constexpr float Kelvin_Offset = 273.0f;
constexpr float Default_Skip_Level = 0.1f;
// Lower bound of the Uiso filter: with skipping on, an atom at 0.00001 is left out and one at
// 0.00002 or more is tested against the upper level only.
constexpr float Smallest_U = 2.0e-5f;

// Fills with blanks up to the length; a longer text comes back whole, never cut.
std::string Padded(std::string_view text, std::size_t length) {
    std::string line(text);
    if (line.size() < length) line.resize(length, ' ');
    return line;
}

void Write_Banner() {
    const std::string stars(65, '*');
    WRITE_INFO(" ");
    WRITE_INFO(stars);
    WRITE_INFO(" ");
    WRITE_INFO(Padded("    . read STRUCT.CIF file and get cell parameters with esd's", 65));
    WRITE_INFO(Padded("    . read import.RES file created by SIRxx or SHELXS", 65));
    WRITE_INFO("");
    WRITE_INFO(Padded("    >> create .INS file for SHELXL with correct esd's", 65));
    WRITE_INFO(Padded("       and different useful SHELXL keywords (ACTA, BOND$H...)", 65));
    WRITE_INFO(" ");
    WRITE_INFO(stars);
    WRITE_INFO(" ");
}

// Yields the identifier followed by .ins, such as "AB12.ins" for AB12, when the settings ask for
// it. The identifier is worked out in SAMPLE_JOB of the shared settings, not in a local copy.
std::string Job_File_Name() {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    if (s.sample_ID_from_folder) {
        std::string folder;
        GET_CURRENT_FOLDER_NAME(folder);
        GET_SAMPLE_ID_FROM_FOLDER_NAME(folder, s.SAMPLE_JOB);
        // A folder without a sample identifier gives "job"; an empty identifier ("_x") names no
        // file, and one that only begins with "job" ("jobs_2024") is a sample of its own.
        const std::string id(Trim_Right(s.SAMPLE_JOB));
        if (!id.empty() && id != "job") return id + ".ins";
    }
    return "job.ins";
}

// The answer of one keyboard line, left-adjusted, in upper case; false at the end of input.
bool Answer(std::string& answer) {
    std::string record;
    if (!Read_Keyboard_Record(record)) return false;
    answer = U_CASE(Trim_Blanks(record));
    return true;
}

// Changes `value` only when a number was read. Callers rely on this: they load `value` with their
// default first and may ignore the result.
bool Read_Number(std::string_view text, float& value) {
    float number = 0.0f;
    if (Trim_Blanks(text).empty() || !runtime::Read_List(text, number).ok()) return false;
    value = number;
    return true;
}

// The chosen .res file: import.res when present, the only one, or the one picked from the
// list. Empty when there is none, or when the input ends before a choice.
std::string Choose_Res_File() {
    // An import.res wins over other .res files, with no question asked.
    if (runtime::File_Exists("import.res")) return "import.res";
    const std::vector<std::string> names = Folder_Res_Files();
    if (names.empty()) return {};
    if (names.size() == 1) return names.front();
    // Asks again, with the list shown anew, until a number from 1 to the size of the list is
    // typed; only the end of input breaks off without a choice.
    for (;;) {
        std::cout << '\n';
        for (std::size_t i = 0; i < names.size(); ++i)
            std::cout << "     " << i + 1 << ". " << names[i] << '\n';
        std::cout << "\n  > Select the .RES file to extract atomic positions:" << std::endl;
        std::string answer;
        if (!Answer(answer)) return {};
        // Zero lies outside the numbered list, so a choice the read leaves untouched is refused
        // like a wrong one.
        int choice = 0;
        if (!Trim_Blanks(answer).empty() && runtime::Read_List(answer, choice).ok() && choice >= 1 &&
            choice <= static_cast<int>(names.size()))
            return names[choice - 1];
    }
}

// A setting below -900 counts as not given and leads to the question; other settings are taken as
// they stand, without the rules of Temperature_Answer. The end of input gives 20.
float Job_Temperature() {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    float temperature = s.INS_temperature;
    if (temperature < -900.0f) {
        std::cout << "\n > Enter temperature (in Celsius) : " << std::endl;
        std::string answer;
        temperature = Answer(answer) ? Temperature_Answer(answer) : Default_Temperature;
    }
    // Stored back, so a later call in the same run finds a temperature and does not ask again.
    s.INS_temperature = temperature;
    WRITE_INFO("");
    WRITE_INFO("  . Temperature (C): " + runtime::Format("(F8.2)", temperature));
    return temperature;
}

// Whether atoms with a large Uiso are left out, and the level above which they are.
bool Skip_Large_U(float& level) {
    Settings_Data& s = Shared_State().SETTINGS_DATA;
    level = s.U_threshold;
    // Below -900 the level counts as not given and the user decides. A level already set turns the
    // filter on without a question.
    if (level < -900.0f) {
        std::cout << "\n > Skip atoms with large Uiso (y/n) ? " << std::endl;
        std::string answer;
        // On a refusal U_threshold stays unset and `level` keeps its value below -900. That does
        // no harm, because Atom_Lines looks at the level only when skipping is on.
        if (!Answer(answer) || !answer.starts_with('Y')) return false;
        std::cout << " > Enter skip level (def.=0.1) : " << std::endl;
        level = Default_Skip_Level;
        // An empty or unreadable answer leaves the 0.1 assigned just above.
        if (Answer(answer)) (void)Read_Number(answer, level);
    }
    // Catches a negative number typed by the user as well as a setting between -900 and 0: -1
    // becomes 0.1.
    if (level < 0.0f) level = Default_Skip_Level;
    s.U_threshold = level;
    WRITE_INFO("  . U_threshold: " + runtime::Format("(F5.2)", level));
    return true;
}

// The keyword a line begins with: its first four characters, a three-letter keyword followed
// by a blank or the end of the line.
bool Begins_With(std::string_view line, std::string_view keyword) {
    if (!line.starts_with(keyword)) return false;
    // The check after the keyword matters for three-letter ones: "END" and "END x" match, "ENDX"
    // does not. A four-letter keyword matches whatever follows it.
    return keyword.size() == 4 || line.size() == keyword.size() || line[keyword.size()] == ' ';
}

// The wavelength of a CELL line, or the current one when the line holds none.
float Cell_Line_Wavelength(std::string_view line) {
    // Loaded before the read, since Read_Number leaves it alone when the line holds no number. The
    // caller has already matched CELL, so cutting off four characters cannot run past the end.
    float wavelength = Shared_State().CELL_AND_BEAM_DATA.wavelength;
    (void)Read_Number(line.substr(4), wavelength);
    return wavelength;
}

// Keeps only the wavelength of the line read; the six cell values come from the shared state. A
// wavelength of 0.71073 fills eleven columns and gives "CELL    0.71073" before the cell.
std::string Cell_Line(std::string_view read) {
    std::string line = "CELL" + runtime::Format("(F11.5)", Cell_Line_Wavelength(read));
    for (float value : Shared_State().CELL_AND_BEAM_DATA.PARAM) line += runtime::Format("(F10.4)", value);
    return line;
}

// Takes nothing from the ZERR line it replaces. ZERR_Z is rounded to the nearest integer because
// the field is an integer one.
std::string Zerr_Line() {
    std::string line = "ZERR  " + runtime::Format("(I8)", static_cast<int>(std::lround(Shared_State().CELL_AND_BEAM_DATA.ZERR_Z)));
    for (float value : Shared_State().CELL_AND_BEAM_DATA.PARAM_ESD) line += runtime::Format("(F10.4)", value);
    return line;
}

// Takes the place of the solution's PLAN line, so a solution without one gets none of these
// instructions, TEMP included. The FVAR line is added only when a blank line came before PLAN.
void Instruction_Block(std::vector<std::string>& job, float temperature, bool blank_line_met) {
    const char* const block[] = {"REM  PLAN -20  : Fourier peak list",
                                 "PLAN -20",
                                 "REM  ACTA      : create .CIF file",
                                 "ACTA",
                                 "REM  BOND $H   : include H in bond lengths / angles table",
                                 "BOND $H",
                                 "REM  HTAB      : analyse all hydrogen bonds",
                                 "HTAB",
                                 "REM  CONF      : all torsion angles except involving hydrogen",
                                 "CONF",
                                 "WPDB -2     !"};
    job.insert(job.end(), std::begin(block), std::end(block));
    if (Shared_State().COMMAND_LINE_FLAGS.ARG_ANIS) job.emplace_back("ANIS        !");
    job.emplace_back("REM  TEMP      : temperature in celcius");
    job.push_back("TEMP  " + runtime::Format("(F8.0)", temperature) + "    ! temperature in celcius");
    if (blank_line_met) job.emplace_back("FVAR 1.0");
}

// Tells the caller what is still to be written: Atoms asks for the atom lines and the closing
// lines, End_Line means the job already has its END.
enum class Copy_End { Atoms, End_Line };

// Copies the solution's lines up to its FVAR, MOLE or END line, with its cell, esd and
// refinement lines replaced. The end of the file ends the copy as a FVAR line would.
Copy_End Copy_Solution(int unit, std::vector<std::string>& job, float temperature) {
    // These three carry over from line to line: `solve_file` is set by TITL and read by CELL and
    // ZERR, so TITL has to come first to have an effect on them.
    bool solve_file = false, blank_line_met = false, continued = false;
    for (std::string read; Read_Cut_Line(unit, read).ok();) {
        const std::string line(Trim_Right(Trim_Left(read)));
        // The line after one that ends with "=" continues it: SHELXL takes it as a continuation
        // only when it begins with a blank, and it is no instruction of its own.
        const bool continuation = continued;
        // The comment is cut off before looking for "=", so "SFAC C = ! carbon" is continued while
        // "REM x ! a =" is not.
        const std::string_view before_comment = Trim_Right(std::string_view(line).substr(0, line.find('!')));
        continued = !before_comment.empty() && before_comment.back() == '=';
        if (continuation) {
            // The blank is put back because the trimming above removed it. The `continue` also
            // keeps a continuation that starts with a keyword out of the tests below.
            job.push_back(" " + line);
            continue;
        }
        if (line.empty()) blank_line_met = true;
        // The first matching test decides. OMIT has an empty branch, which drops the line; a line
        // that matches no test, blank ones included, is copied.
        if (Begins_With(line, "TITL")) {
            job.push_back(line);
            // A title starting with this name keeps the solution's own CELL and ZERR lines; with
            // another title they are rebuilt from the shared state.
            solve_file = Trim_Left(std::string_view(line).substr(4)).starts_with("import_a.res");
        } else if (Begins_With(line, "CELL")) {
            job.push_back(solve_file ? line : Cell_Line(line));
        } else if (Begins_With(line, "ZERR")) {
            job.push_back(solve_file ? line : Zerr_Line());
        } else if (Begins_With(line, "OMIT")) {
        } else if (Begins_With(line, "LIST")) {
            job.emplace_back("LIST 4");
        } else if (Begins_With(line, "L.S.")) {
            job.emplace_back("L.S. 4");
        } else if (Begins_With(line, "PLAN")) {
            Instruction_Block(job, temperature, blank_line_met);
        } else if (Begins_With(line, "FVAR") || Begins_With(line, "MOLE")) {
            job.push_back(line);
            // Stops before the solution's own atom lines, which Atom_Lines replaces.
            return Copy_End::Atoms;
        } else if (Begins_With(line, "END")) {
            job.push_back(line);
            return Copy_End::End_Line;
        } else {
            job.push_back(line);
        }
    }
    return Copy_End::Atoms;
}

// One line per atom of the solution; atoms whose U is above the level, or nearly zero, are
// left out when `skip` is on. Returns the number left out.
int Atom_Lines(std::vector<std::string>& job, bool skip, float level) {
    int skipped = 0;
    const auto& list = Shared_State().Atm_list;
    // Bounded by both the stated count and the real size of the list, so a count that is too high
    // cannot index past the end.
    const int count = std::min<int>(list.N_Atoms, static_cast<int>(list.Atom.size()));
    for (int i = 0; i < count; ++i) {
        const auto& atom = list.Atom[i];
        const float u = atom.Uequiv;
        // Both comparisons are strict: with a level of 0.1, a U of 0.12 is left out and one of
        // exactly 0.1 is kept.
        if (skip && (u > level || u < Smallest_U)) {
            ++skipped;
            continue;
        }
        int order = 0;  // a species the SFAC list does not hold gets 0
        GET_ATOM_ORDER(Trim_Blanks(atom.Chem_Symbol), order);
        // Labels are brought to exactly four characters, which keeps the columns aligned: "C1"
        // gains two blanks and "C1234" becomes "C123".
        std::string label = atom.Label.substr(0, std::min<std::size_t>(atom.Label.size(), 4));
        label.resize(4, ' ');
        // Adding 10 is the SHELXL way to hold a parameter fixed: an occupancy of 0.5 is written as
        // 10.50000 and is not refined.
        job.push_back(label + " " + runtime::Format("(I4,5F10.5)", order, atom.X[0], atom.X[1], atom.X[2],
                                                    atom.Occ + 10.0f, u));
    }
    return skipped;
}

// Writes the job file whole; false when it cannot be written.
bool Write_Job_File(const std::string& name, const std::vector<std::string>& job) {
    int unit = -1;
    if (!runtime::Open_Temporary(name, runtime::Form::Formatted, unit).ok()) return false;
    bool ok = true;
    // After the first failed write, `ok` stays false and the remaining lines are not tried; the
    // commit below is still called and told of the failure.
    for (const std::string& line : job) ok = ok && runtime::Write_Line(unit, line).ok();
    return runtime::Commit_Temporary(unit, name, ok).ok();
}

}  // namespace

float Temperature_Answer(const std::string& typed) {
    const std::string answer(Trim_Blanks(U_CASE(typed)));
    float temperature = Default_Temperature;
    // The empty answer has to be handled first, since the test for a final K looks at the last
    // character.
    if (answer.empty() || answer.starts_with("AMB") || answer.starts_with("RT")) {
        temperature = Default_Temperature;
    } else if (answer.starts_with("BT") || answer.starts_with("LT")) {
        temperature = Low_Temperature;
    } else if (answer.back() == 'K') {
        float kelvin = 0.0f;
        // The K is cut off before the read. When the rest is no number, the default set at the top
        // stands.
        if (Read_Number(std::string_view(answer).substr(0, answer.size() - 1), kelvin))
            temperature = kelvin - Kelvin_Offset;
    } else {
        (void)Read_Number(answer, temperature);
    }
    if (std::fabs(temperature) < 0.1f) temperature = Default_Temperature;
    return temperature;
}

// A folder that cannot be opened gives an empty list and no exception, because the iterator takes
// an error code. A file named just ".res" is not listed, as something must precede the extension.
std::vector<std::string> Folder_Res_Files() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && U_CASE(name.substr(name.size() - 4)) == ".RES" && entry.is_regular_file(error))
            names.push_back(name);
    }
    // In name order, letter case aside, as the folder listing shows them.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // Names equal apart from case are ordered by their exact spelling, so the order does not
        // depend on how the folder was scanned.
        const std::string ua = U_CASE(a), ub = U_CASE(b);
        return ua != ub ? ua < ub : a < b;
    });
    // Cut after sorting, so the ten kept are the first by name and not the first the scan happened
    // to meet.
    if (names.size() > static_cast<std::size_t>(Max_Res_Files)) names.resize(Max_Res_Files);
    return names;
}

void CREATE_INS_FROM_SOLVE() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_INS_file_from_solve");
    const std::string job_file = Job_File_Name();
    Write_Banner();

    bool exists = false;
    TEST_FILE_EXIST("struct.cif", exists, "out");
    // Left before any question is asked, as the job cannot be built without struct.cif.
    if (!exists) return;
    WRITE_INFO("");
    WRITE_INFO("  . CIF file : struct.cif");

    const std::string res_file = Choose_Res_File();
    if (res_file.empty()) {
        WRITE_INFO("");
        WRITE_INFO("   >>> No .res file chosen in the current folder: no SHELXL file created.");
        WRITE_INFO("");
        return;
    }
    WRITE_INFO("  . RES file : " + res_file);

    const float temperature = Job_Temperature();
    float level = Default_Skip_Level;
    const bool skip = Skip_Large_U(level);

    // struct.cif is read second, so where both readers set the same shared value, the one from the
    // CIF stands when the cell lines are built.
    Run_Action(Shared_State().ACTIONS.READ_INS_INPUT_FILE, "READ_INS_INPUT_FILE", std::string_view(res_file), "NO_OUT");
    Run_Action(Shared_State().ACTIONS.READ_CIF_INPUT_FILE, "READ_CIF_INPUT_FILE", std::string_view("struct.cif"), "NO_OUT");

    const int unit = runtime::Free_Unit();
    // The .res file is opened again for its text: its header lines are copied from here, while its
    // atoms come from the shared list.
    if (unit < 0 || !runtime::Open(unit, res_file).ok()) {
        WRITE_INFO("");
        WRITE_INFO("   >>> " + res_file + " cannot be read: no SHELXL file created.");
        WRITE_INFO("");
        return;
    }
    std::vector<std::string> job;
    const Copy_End end = Copy_Solution(unit, job, temperature);
    (void)runtime::Close(unit);
    int skipped = 0;
    // After an END line nothing may be added: the atoms and HKLF would stand behind the end of the
    // job.
    if (end == Copy_End::Atoms) {
        skipped = Atom_Lines(job, skip, level);
        job.insert(job.end(), {" ", "HKLF    4", "END"});
    }
    // Nothing has been written to the job file up to here, so the earlier returns leave an
    // existing one as it was.
    if (!Write_Job_File(job_file, job)) {
        WRITE_INFO("");
        WRITE_INFO("   >>> " + job_file + " cannot be written !");
        WRITE_INFO("");
        return;
    }

    if (skipped != 0)
        WRITE_INFO("   " + runtime::Format("(I3)", skipped) + " atoms have been skipped (too large Uiso).");
    else
        WRITE_INFO("  >> No skipped atoms due to large Uiso.");
    WRITE_INFO("");
    WRITE_INFO("");
    WRITE_INFO("   >>> " + job_file + " file for SHELXL has been created.");
    WRITE_INFO("");
}

}  // namespace Calculator
