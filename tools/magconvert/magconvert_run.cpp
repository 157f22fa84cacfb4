// magconvert: the run over one magnetic CIF file or over the entries of a list file.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/magnetic/magnetic_records.hpp"
#include "library/magnetic/mcif_read.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/magconvert/magconvert.hpp"

namespace Magconvert {

using LTMD_Text_Utilities::Trim_Right;

namespace {

void Say(std::string_view line) { runtime::Write_Line(runtime::Output_Unit, line); }

}  // namespace

bool Convert_One_File(const Conversion_Names& names, Converter_State& state) {
    if (runtime::Same_File(names.Rcf_Name, names.Mcif_Name)) {
        Say(" => The control file " + runtime::Quoted_Input(names.Rcf_Name) + " would replace the input file " +
            runtime::Quoted_Input(names.Mcif_Name));
        return false;
    }
    LTMD_Magnetic_Symmetry::Clear_Magnetic_Error();
    LTMD_Magnetic_Symmetry::Read_Magnetic_CIF_File(names.Mcif_Name, state.Cell, state.Group, state.Atoms);
    if (LTMD_Magnetic_Symmetry::Magnetic_Error) {
        Say(" => Input mCIF file: " + names.Mcif_Name);
        Say(Trim_Right(LTMD_Magnetic_Symmetry::Magnetic_Error_Message));
        return false;
    }
    // Written whole: the control file appears under its name only once every line is written.
    runtime::Whole_File file;
    if (!file.Open(names.Rcf_Name)) {
        Say(" => Error creating the control file: " + names.Rcf_Name);
        return false;
    }
    file.Check(Write_Magnetic_Rcf_Template(names.Job_Code, file.Unit(), state.Cell, state.Group, state.Atoms));
    if (!file.Commit()) {
        std::string line = " => Error writing the control file: " + names.Rcf_Name;
        if (!file.Failure().message.empty()) line += " (" + file.Failure().message + ")";
        Say(line);
        return false;
    }
    return true;
}

int Run_Magconvert(std::span<const std::string> arguments) {
    if (arguments.empty()) {
        Say(Usage_Message);
        return Exit_Usage;
    }
    const std::string& input = arguments.front();
    Converter_State state;
    if (Is_List_File_Name(input)) {
        std::vector<std::string> entries;
        if (!Read_Name_List(input, entries)) {
            Say(" => Error opening the list file: " + runtime::Input_Open_Failure(Trim_Right(input)));
            return Exit_Failed;
        }
        for (const std::string& entry : entries) {
            const Conversion_Names names = Derive_Conversion_Names(entry);
            Say(" => Treating file: " + names.Mcif_Name);
            if (!Convert_One_File(names, state)) return Exit_Failed;
        }
        return Exit_Success;
    }
    return Convert_One_File(Derive_Conversion_Names(input), state) ? Exit_Success : Exit_Failed;
}

}  // namespace Magconvert
