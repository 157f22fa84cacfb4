// magconvert: the run over one magnetic CIF file or over the entries of a list file.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/magnetic/magnetic_records.hpp"
#include "library/magnetic/mcif_read.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/magconvert/magconvert.hpp"

namespace Magconvert {

using LTMD_Text_Utilities::Trim_Right;

namespace {

void Say(std::string_view line) { runtime::Write_Line(runtime::Output_Unit, line); }

// Why the cell read cannot stand in a control file: none given or a parameter missing (the
// reader takes it for 0, and an angle of 0 for 90 degrees); empty when all six are there
// (the reader has refused those the library's cell check refuses).
std::string Cell_Problem(const Converter_State& state, const std::string& file) {
    static constexpr std::array<std::string_view, 6> Names{"a", "b", "c", "alpha", "beta", "gamma"};
    const std::array<bool, 6>& given = state.Group.Magnetic_Cell_Items_Given;
    if (std::none_of(given.begin(), given.end(), [](bool g) { return g; }))
        return " No unit cell has been provided in the MCIF file " + file;
    std::string missing;
    for (std::size_t k = 0; k < Names.size(); ++k)
        if (!given[k]) missing += (missing.empty() ? "" : ", ") + std::string(Names[k]);
    if (!missing.empty()) return " The unit cell of the MCIF file " + file + " lacks: " + missing;
    return {};
}

// The input a control file of the run would replace: the list file or any magnetic CIF file of
// the run (Run_Inputs, by device and inode, so through a symbolic or hard link too), or the file
// it is made from; none when it replaces nothing the run reads.
std::optional<std::string> Input_Replaced_By_Control_File(const Conversion_Names& names) {
    if (runtime::Same_File(names.Rcf_Name, names.Mcif_Name)) return names.Mcif_Name;
    return runtime::Input_Written_By(names.Rcf_Name);
}

// Refuses a control file that would replace an input, naming both; true when it replaces none.
bool Control_File_Spares_The_Inputs(const Conversion_Names& names) {
    const std::optional<std::string> input = Input_Replaced_By_Control_File(names);
    if (!input) return true;
    Say(" => The control file " + runtime::Quoted_Input(names.Rcf_Name) + " would replace the input file " +
        runtime::Quoted_Input(*input));
    return false;
}

}  // namespace

bool Convert_One_File(const Conversion_Names& names, Converter_State& state) {
    if (!Control_File_Spares_The_Inputs(names)) return false;
    // Each file starts from empty records: the reader leaves the cell alone when a file gives
    // none, and a list's file must not take the cell of the file before it.
    state = Converter_State{};
    LTMD_Magnetic_Symmetry::Clear_Magnetic_Error();
    LTMD_Magnetic_Symmetry::Read_Magnetic_CIF_File(names.Mcif_Name, state.Cell, state.Group, state.Atoms);
    if (LTMD_Magnetic_Symmetry::Magnetic_Error) {
        Say(" => Input mCIF file: " + names.Mcif_Name);
        Say(Trim_Right(LTMD_Magnetic_Symmetry::Magnetic_Error_Message));
        return false;
    }
    if (const std::string problem = Cell_Problem(state, runtime::Quoted_Input(names.Mcif_Name)); !problem.empty()) {
        Say(" => Input mCIF file: " + names.Mcif_Name);
        Say(problem);
        return false;
    }
    const Instrument_Settings inst = Read_Instrument_Settings();
    if (!inst.Problem.empty()) {
        Say(inst.Problem);
        return false;
    }
    // Written whole: the control file appears under its name only once every line is written.
    runtime::Whole_File file;
    if (!file.Open(names.Rcf_Name)) {
        Say(" => Error creating the control file: " + names.Rcf_Name);
        return false;
    }
    file.Check(Write_Magnetic_Rcf_Template(names.Job_Code, file.Unit(), state.Cell, state.Group, state.Atoms, inst));
    if (!file.Commit()) {
        std::string line = " => Error writing the control file: " + names.Rcf_Name;
        if (!file.Failure().message.empty()) line += " (" + file.Failure().message + ")";
        Say(line);
        return false;
    }
    // The template calculates the pattern of the model as read: it refines nothing until the
    // user gives it data, a refinement job and codes.
    Say(" => Control file written: " + names.Rcf_Name);
    Say(" => It is a calculation job (Job 3, every code 0): to refine, give it the data, the job and the codes");
    return true;
}

namespace {

// The end of the run at a line over its limit in the list or a magnetic CIF file.
struct Long_Line_End {
    std::string text;
};

int Run_Conversions(std::span<const std::string> arguments) {
    const std::string& input = arguments.front();
    Converter_State state;
    // The files the run reads: the list file and every file it names, or the one magnetic CIF
    // file. No control file written may replace one of them.
    runtime::Run_Inputs inputs;
    if (Is_List_File_Name(input)) {
        std::vector<std::string> entries;
        bool more = false;
        if (!Read_Name_List(input, entries, &more)) {
            Say(" => Error opening the list file: " + runtime::Input_Open_Failure(Trim_Right(input)));
            return Exit_Failed;
        }
        inputs.Add(runtime::Resolve_File_Name(Trim_Right(input)).value_or(std::string(Trim_Right(input))));
        for (const std::string& entry : entries) inputs.Add(Derive_Conversion_Names(entry).Mcif_Name);
        // Every control file is checked before the first is written, so that none replaces a
        // file of the list that is still to be read.
        for (const std::string& entry : entries)
            if (!Control_File_Spares_The_Inputs(Derive_Conversion_Names(entry))) return Exit_Failed;
        for (const std::string& entry : entries) {
            const Conversion_Names names = Derive_Conversion_Names(entry);
            Say(" => Treating file: " + names.Mcif_Name);
            if (!Convert_One_File(names, state)) return Exit_Failed;
        }
        if (more) {
            Say(" => The list file " + runtime::Quoted_Input(Trim_Right(input)) + " names more than " +
                std::to_string(Max_List_Entries) + " files: the names after line " +
                std::to_string(Max_List_Entries) + " were not converted");
            return Exit_Failed;
        }
        return Exit_Success;
    }
    const Conversion_Names names = Derive_Conversion_Names(input);
    inputs.Add(names.Mcif_Name);
    return Convert_One_File(names, state) ? Exit_Success : Exit_Failed;
}

}  // namespace

int Run_Magconvert(std::span<const std::string> arguments) {
    if (arguments.empty()) {
        Say(Usage_Message);
        return Exit_Usage;
    }
    try {
        const runtime::Long_Line_Stop_Scope long_lines([](const std::string& text) { throw Long_Line_End{text}; });
        return Run_Conversions(arguments);
    } catch (const Long_Line_End& end) {
        Say(" => " + end.text);
        return Exit_Failed;
    }
}

}  // namespace Magconvert
