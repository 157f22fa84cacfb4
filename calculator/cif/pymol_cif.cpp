#include "calculator/cif/pymol_cif.hpp"

#include <optional>

#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

constexpr std::string_view Hash_Line = "#######################################################";

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks;

// The path without the extension of its file name (the text from the last "." of the file
// name); a "." of a folder name is no extension.
std::string_view Without_Extension(std::string_view path) {
    const std::size_t name_start = [&] {
        const std::size_t separator = path.find_last_of("/\\");
        return separator == std::string_view::npos ? std::size_t{0} : separator + 1;
    }();
    const std::size_t point = path.rfind('.');
    return point == std::string_view::npos || point < name_start ? path : path.substr(0, point);
}

// The file name of a path without folder and extension.
std::string_view Stem(std::string_view path) {
    const std::string_view base = Without_Extension(path);
    const std::size_t separator = base.find_last_of("/\\");
    return separator == std::string_view::npos ? base : base.substr(separator + 1);
}

// A data-block name is one word: the sample identifier, or the PyMOL file's stem when the
// identifier is blank ("vernadin" when that is blank too); blanks inside become "_".
std::string Block_Name(std::string_view sample_id, std::string_view file_name) {
    std::string name(Trim_Blanks(sample_id));
    if (name == "?") name.clear();
    if (name.empty()) name = std::string(Trim_Blanks(Stem(file_name)));
    if (name.empty()) name = "vernadin";
    for (char& c : name)
        if (c == ' ' || c == '\t') c = '_';
    return name;
}

}  // namespace

std::string Pymol_File_Name(std::string_view input_file, std::string_view kind) {
    return std::string(Without_Extension(Trim_Blanks(input_file))) + "_" + std::string(Trim_Right(kind)) + "_pml.CIF";
}

void CREATE_CIF_PYMOL_FILE(std::string_view input_file, std::string_view kind) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_CIF_PYMOL_file");
    Shared_State().KEYWORD_FLAGS.PYMOL_CIF_FILE_NAME = Pymol_File_Name(input_file, kind);
    // The block of a CIF read is named after that CIF's own block; any other structure file
    // after its file (the sample identifier may be another file's).
    const bool from_cif = LTMD_Text_Utilities::Lower_Case_Copy(Trim_Blanks(kind)) == "cif";
    CREATE_CIF_FILE_FOR_PYMOL(Block_Name(from_cif ? std::string_view(Shared_State().CIF_PARAMETER.sample_ID) : std::string_view(),
                                         Trim_Blanks(input_file)));
}

void CREATE_CIF_FILE_FOR_PYMOL(std::optional<std::string_view> block) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_CIF_file_for_PYMOL");
    const std::string name(Trim_Blanks(Shared_State().KEYWORD_FLAGS.PYMOL_CIF_FILE_NAME));
    if (name.empty()) return;

    // The blocks write on the CIF output unit: an open CIF output steps aside and is reopened
    // at its end afterwards.
    const std::optional<std::string> cif_output = runtime::Connected_Name(CIF_OUTPUT_UNIT);
    const Cif_Output_Block held = Held_Cif_Output_Block();
    if (cif_output) (void)runtime::Close(CIF_OUTPUT_UNIT);

    runtime::Whole_File file;
    bool written = false;
    if (file.Open(name, runtime::Form::Formatted, CIF_OUTPUT_UNIT)) {
        const auto put = [&](std::string_view line) { file.Check(runtime::Write_Line(CIF_OUTPUT_UNIT, line)); };
        put(Hash_Line);
        put("data_" + (block ? std::string(*block) : Block_Name(Shared_State().CIF_PARAMETER.sample_ID, name)));
        WRITE_CIF_FILE("SPACE_GROUP_PYMOL");
        WRITE_CIF_FILE("CELL_PARAM_ESD");
        WRITE_CIF_FILE("ATOMS_PYMOL");
        put("");
        put("#END");
        put(Hash_Line);
        file.Check(runtime::Flush(CIF_OUTPUT_UNIT));
        written = file.Commit();
    }

    if (cif_output) {
        runtime::Open_Options options;
        options.status = runtime::Status::Unknown;
        options.access = runtime::Access::Write;
        options.append = true;
        if (runtime::Open(CIF_OUTPUT_UNIT, *cif_output, options).ok()) Resume_Cif_Output_Block(held);
    }

    WRITE_INFO("");
    if (written)
        WRITE_INFO("   >> " + name + " CIF file for Pymol has been created.");
    else
        WRITE_INFO("   >> " + name + " CIF file for Pymol could not be written.");
    WRITE_INFO("");
}

}  // namespace Calculator
