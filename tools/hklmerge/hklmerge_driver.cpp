// hklmerge: the run in its fixed order, the control file, the console dialogue and the files.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages_console.hpp"
#include "platform/console/console.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace Hklmerge {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr std::string_view Banner_Rule = "       ===============================";

void Write_Banner() {
    Console_Line(Banner_Rule);
    Console_Line("       DATA REDUCTION PROGRAM: Hklmerge");
    Console_Line(Banner_Rule);
    Console_Line(Version_Line);
    Console_Line("       ");
}

std::string Cut(std::string_view text, std::size_t length) { return std::string(text.substr(0, length)); }

// An input that does not open: which file, and why (not found, a folder, no permission).
[[noreturn]] void Stop_Not_Found(std::string_view name) {
    const std::string file = runtime::Quoted_Input(Trim_Right(name));
    const std::string problem = runtime::Input_File_Problem(Trim_Right(name));
    if (problem.empty() || problem == "not found") Stop_With_Message(" => File: " + file + " not found!");
    Stop_With_Message(" => File: " + file + " cannot be read: " + problem + "!");
}

bool Comment_Line(std::string_view line) {
    const std::string_view text = Trim_Left(line);
    return !text.empty() && text[0] == '!';
}

// The value of header line `number` (1 the title, 2 the input file, 3 the output code) as it
// stands on its line: the title is the line cut to its length; a name is columns 7 on of the
// line cut to 6 + Name_Length, left-adjusted, trailing blanks dropped.
std::string Header_Value(std::string_view line, int number) {
    if (number == 1) return Cut(line, Line_Length);
    const std::string cut = Cut(line, 6 + Name_Length);
    if (cut.size() <= 6) return {};
    return std::string(Trim_Right(Cut(Trim_Left(std::string_view(cut).substr(6)), Name_Length)));
}

// The value of header line `number` of the control file (Header_Value), comment lines passed
// over; a failed read ends the run.
std::string Read_Control_Header_Line(int number) {
    std::string line;
    do {
        if (!runtime::Read_Line(Control_Unit, line).ok())
            Stop_With_Message(" => Error reading line " + std::to_string(number) + " of the control file " +
                              State().Settings.Control_File_Name);
    } while (Comment_Line(line));
    return Header_Value(line, number);
}

// Step 1: the settings source. With a control-file code the file is opened and its title read.
void Start_Settings(std::span<const std::string> arguments) {
    Hklmerge_State& state = State();
    state.Settings.Title = " Data reduction on the file: ";
    if (arguments.empty() || Trim_Right(arguments.front()).empty()) return;
    state.Settings.Control_Code = std::string(Trim_Right(Cut(Trim_Left(arguments.front()), Line_Length)));
    const std::size_t blank = state.Settings.Control_Code.find(' ');
    state.Settings.Control_File_Name = state.Settings.Control_Code.substr(0, blank) + ".hkm";
    runtime::Open_Options options;
    if (!runtime::Open(Control_Unit, state.Settings.Control_File_Name, options).ok())
        Stop_Not_Found(state.Settings.Control_File_Name);
    state.Settings.Title = Read_Control_Header_Line(1);
    state.Settings.Control_File_Given = true;
}

void Read_Control_Header() {
    Hklmerge_State& state = State();
    state.Settings.Input_File_Name = Read_Control_Header_Line(2);
    Console_Line(" => Name of the input file: " + state.Settings.Input_File_Name);
    state.Settings.Output_Code = Read_Control_Header_Line(3);
    Console_Line(" => Code of the output file: " + state.Settings.Output_Code);
    state.Settings.Hkl_Type = 1;
    state.Settings.Warning_Threshold = 0.25f;
}

[[noreturn]] void Stop_Bad_Values(std::string_view keyword, std::string_view line) {
    Stop_With_Message(" => Error reading the values of " + std::string(Trim_Right(keyword)) +
                      " in the control file: " + runtime::Quoted_Input(Trim_Right(line)));
}

// Whether every real read is a number: a "NaN", an "Inf" or a value beyond single precision
// (read as an infinity) would run through the reduction and come out as if it were data.
bool Finite_Values(float v) { return std::isfinite(v); }
bool Finite_Values(int) { return true; }
template <class T, std::size_t N>
bool Finite_Values(const std::array<T, N>& values) {
    return std::all_of(values.begin(), values.end(), [](const T& v) { return Finite_Values(v); });
}

// Free-format values from the text; a failed read, or a real that is no finite number, ends
// the run with the line in the message.
template <class... T>
void Read_Keyword_Values(std::string_view keyword, std::string_view values, std::string_view line, T&... targets) {
    if (Holds_Fraction(values) || !runtime::Read_List(values, targets...).ok() || !(Finite_Values(targets) && ...))
        Stop_Bad_Values(keyword, line);
}

// Free-format values of a dialogue answer, which may run over several lines.
template <class... T>
void Read_Free_Answer(T&... targets) {
    std::string text;
    for (;;) {
        const std::string line = Read_Answer_Line();
        if (!text.empty()) text.push_back('\n');
        text += line;
        const runtime::Io_Result r = runtime::Read_List(text, targets...);
        if (r.ok()) return;
        if (!r.end_of_file()) Stop_With_Message(" => The answer cannot be read: " + runtime::Quoted_Input(Trim_Right(line)));
    }
}

bool Yes(std::string_view answer) { return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y'); }

void Open_Reflection_File() {
    Hklmerge_State& state = State();
    runtime::Open_Options options;
    if (!runtime::Open(Input_Unit, state.Settings.Input_File_Name, options).ok()) Stop_Not_Found(state.Settings.Input_File_Name);
    std::fill(state.Reflections.Numor.begin(), state.Reflections.Numor.end(), 0);
    if (!state.Settings.Scale_Given) state.Settings.Scale_Factor = 1.0f;
}

// An output file of the run that is the reflection file itself would be emptied before it is
// read (a .int file of the refinement program given with its own code): refused.
void Refuse_Output_Over_Input() {
    Hklmerge_State& state = State();
    for (const char* extension : {".out", ".int", ".rej"}) {
        const std::string output = state.Settings.Output_Code + extension;
        if (runtime::Same_File(output, state.Settings.Input_File_Name))
            Stop_With_Message(" => The output file " + runtime::Quoted_Input(output) +
                              " is the input file: give another output code");
        if (state.Settings.Control_File_Given && runtime::Same_File(output, state.Settings.Control_File_Name))
            Stop_With_Message(" => The output file " + runtime::Quoted_Input(output) + " is the control file " +
                              runtime::Quoted_Input(state.Settings.Control_File_Name) + ": give another output code");
    }
}

// The listing, the reflection file and the rejected reflections of the run: written whole,
// each on its unit as a temporary file, and put in place together once the run is done, so that
// a run stopped on its input (or by a failed write) leaves the results of the last good run.
using Result_Files = std::array<runtime::Whole_File, 3>;

void Create_Output_Files(Result_Files& files) {
    const int units[3] = {Listing_Unit, Int_Unit, Rej_Unit};
    const char* extensions[3] = {".out", ".int", ".rej"};
    for (int k = 0; k < 3; ++k) {
        const std::string name = State().Settings.Output_Code + extensions[k];
        if (!files[std::size_t(k)].Open(name, runtime::Form::Formatted, units[k]))
            Stop_With_Message(" => The file " + name + " cannot be created: " + files[std::size_t(k)].Failure().message);
    }
}

// Every write of the three files is checked (the buffered rest handed to the system first)
// before any of them replaces its earlier file.
void Commit_Output_Files(Result_Files& files) {
    for (runtime::Whole_File& file : files) file.Check(runtime::Flush(file.Unit()));
    for (runtime::Whole_File& file : files)
        if (!file.Failure().ok()) Stop_With_Message(" => " + file.Failure().message + ": the earlier results are kept");
    for (runtime::Whole_File& file : files)
        if (!file.Commit()) Stop_With_Message(" => " + file.Failure().message);
}

void Check_Reflection_Count() {
    Hklmerge_State& state = State();
    const int n = state.Reflections.Number_Of_Reflections;
    Console_Line(runtime::Format("(a,i6)", " => Total number of reflections read: ", n));
    if (n >= 3) return;
    Console_Line(" => The number of reflections is TOO LOW! ... there is a problem!");
    Stop_With_Message(" => Last read line: " + std::string(Trim_Right(state.Work.Last_Line)));
}

void Close_Files() {
    for (int unit : {Control_Unit, Input_Unit, Listing_Unit, Int_Unit, Rej_Unit}) runtime::Close(unit);
}

void Run_Phases(std::span<const std::string> arguments) {
    Hklmerge_State& state = State();
    Start_Settings(arguments);
    Write_Banner();
    if (state.Settings.Control_File_Given) {
        Read_Control_Header();
        Read_Control_Keywords();
    } else {
        Run_Dialogue();
        Require_Cell_Before_Reading();
    }
    Set_Integer_Tolerance();
    Open_Reflection_File();
    Refuse_Output_Over_Input();
    Result_Files results;
    Create_Output_Files(results);
    state.Reflections.Number_Of_Reflections = 0;
    Read_Reflection_File();
    Check_Reflection_Count();
    Order_By_Two_Theta();
    Write_Listing_Header();
    Apply_Scale_And_Report_Settings();
    Set_Up_Symmetry();
    Average_Equivalents();
    Write_Reflection_Files();
    Write_Final_Statistics();
    Commit_Output_Files(results);
}

}  // namespace

std::string Read_Answer_Line() {
    const std::optional<std::string> line = Console::Read_Prompt_Line("");
    if (!line) Stop_With_Message(" => End of the console input while waiting for an answer: the program stops");
    return *line;
}

void Apply_Control_Line(std::string_view raw) {
    Hklmerge_State& state = State();
    const std::string cut = Cut(raw, Line_Length);
    const std::string_view line = Trim_Left(cut);
    if (line.empty() || line[0] == '!') return;
    std::string key = LTMD_Text_Utilities::Upper_Case_Copy(line.substr(0, 5));
    key.resize(5, ' ');
    const std::string_view values = line.size() > 5 ? line.substr(5) : std::string_view();
    Reduction_Settings& s = state.Settings;
    if (key == "TITLE") {
        // Given again after the header, the title, the input file and the output code are
        // taken as the header takes them: the last one counts, as for every keyword.
        s.Title = Header_Value(raw, 1);
    } else if (key == "INPFI") {
        s.Input_File_Name = Header_Value(Trim_Left(raw), 2);
        Console_Line(" => Name of the input file: " + s.Input_File_Name);
    } else if (key == "OUTFI") {
        s.Output_Code = Header_Value(Trim_Left(raw), 3);
        Console_Line(" => Code of the output file: " + s.Output_Code);
    } else if (key == "KVEC ") {
        if (Holds_Fraction(values) || !runtime::Read_List(values, s.Kvec).ok() || !Finite_Values(s.Kvec))
            Stop_With_Message(" => Error reading the propagation vector");
        s.Kvec_Given = true;
    } else if (key == "TRANS") {
        const std::string_view from_7 = line.size() > 6 ? line.substr(6) : std::string_view();
        Read_Keyword_Values(key, from_7, line, s.Transform_Matrix);
        s.Transform_Given = true;
    } else if (key == "SCALE") {
        Read_Keyword_Values(key, values, line, s.Scale_Factor);
        // Weights are 1/sigma^2 of the scaled sigmas: a factor of zero or below leaves none.
        if (!(s.Scale_Factor > 0.0f))
            Stop_With_Message(" => The scale factor must be positive: " + std::string(Trim_Right(line)));
        s.Scale_Given = true;
    } else if (key == "STATI") {
        s.Statistics_Mode = true;
    } else if (key == "SPGR ") {
        s.Space_Group_Symbol = std::string(Trim_Right(Cut(Trim_Left(values), Symbol_Length)));
    } else if (key == "EPSIL") {
        Read_Keyword_Values(key, values, line, s.Epsilon);
        // The tolerance of an index on a whole number: zero or below calls every whole index
        // non-integer, half or more takes 1.6 for 2 and merges it with the reflection there.
        if (!(s.Epsilon > 0.0f && s.Epsilon < 0.5f))
            Stop_With_Message(" => The tolerance EPSIL must lie between 0 and 0.5: " + std::string(Trim_Right(line)));
        s.Epsilon_Given = true;
    } else if (key == "NFRDL") {
        s.Friedel_Law = false;
    } else if (key == "CELL ") {
        Read_Keyword_Values(key, values, line, s.Cell_Lengths, s.Cell_Angles);
        LTMD_Unit_Cell::SET_CRYSTAL_CELL(s.Cell_Lengths, s.Cell_Angles, s.Cell);
        if (LTMD_Unit_Cell::Cell_Error_Flag)
            Stop_With_Message(" => The cell cannot be used:" + LTMD_Unit_Cell::Cell_Error_Message);
        s.Cell_Given = true;
    } else if (key == "WAVE ") {
        Read_Keyword_Values(key, values, line, s.Wavelength);
        // Two-theta and the flipping-ratio geometry divide by the wavelength.
        if (!(s.Wavelength > 0.0f))
            Stop_With_Message(" => The wavelength must be positive: " + std::string(Trim_Right(line)));
        s.Wave_Given = true;
    } else if (key == "HKL_T") {
        Read_Keyword_Values(key, values, line, s.Hkl_Type);
    } else if (key == "WARN ") {
        Read_Keyword_Values(key, values, line, s.Warning_Threshold);
    } else if (key == "POWDE") {
        s.Powder_Mode = true;
    } else if (key == "TWIN ") {
        Read_Twin_Law(Control_Unit);
        s.Twin_Given = true;
        if (state.Twin.Twin_UB_Given) state.Twin.Twin_Wavelength = s.Wavelength;
    } else if (key == "DOMAI") {
        s.Domain_Mode = true;
    }
}

void Read_Control_Keywords() {
    std::string line;
    while (runtime::Read_Line(Control_Unit, line).ok()) Apply_Control_Line(line);
}

void Run_Dialogue() {
    Reduction_Settings& s = State().Settings;
    Console_Line(" => Give the name of the input file: ");
    s.Input_File_Name = std::string(Trim_Right(Cut(Read_Answer_Line(), Name_Length)));
    Console_Line(" => Give the code of the output file (xx for xx.out,xx.int): ");
    s.Output_Code = std::string(Trim_Right(Cut(Read_Answer_Line(), Name_Length)));
    Console_Line(" => Is there a propagation vector?:");
    if (Yes(Read_Answer_Line())) {
        Console_Line(" => Give the propagation vector: ");
        Read_Free_Answer(s.Kvec);
        s.Kvec_Given = true;
    }
    Console_Line(" => Do you want to change the indexation?:");
    if (Yes(Read_Answer_Line())) {
        Console_Line(" => Give the transformation matrix (by rows):");
        Read_Free_Answer(s.Transform_Matrix);
        s.Transform_Given = true;
    }
    Console_Line(" => Raw data (hkl F2 sigma - 1) or angles also given ( hkl F2 sigma twotheta, .. -2): ");
    Read_Free_Answer(s.Hkl_Type);
}

void Set_Integer_Tolerance() {
    Hklmerge_State& state = State();
    if (state.Settings.Epsilon_Given) {
        LTMD_Numerics::Set_Comparison_Tolerance(state.Settings.Epsilon);
        Console_Line(runtime::Format("(a,f8.4)", " => Epsilon for integer/real comparisons set to: ", state.Settings.Epsilon));
    } else {
        state.Settings.Epsilon = Default_Epsilon;
        LTMD_Numerics::Set_Comparison_Tolerance(Default_Epsilon);
        Console_Line(runtime::Format("(a,f8.4)", " => Default value of Epsilon for integer/real comparisons : ",
                                     Default_Epsilon));
    }
}

int Run_Hklmerge(std::span<const std::string> arguments, Hklmerge_State& state) {
    const runtime::Record_Scope<Hklmerge_State> installed(state);
    Reset_Run_State();
    LTMD_Messages::Install_Console_Messages();
    int status = Exit_Success;
    const runtime::Long_Line_Stop_Scope long_lines([](const std::string& text) { Stop_With_Message(" => " + text); });
    try {
        Run_Phases(arguments);
    } catch (const Run_Stopped&) {
        status = Exit_Stopped;
    }
    Close_Files();
    return status;
}

}  // namespace Hklmerge
