/*
 * Builds export file names, pads text fields and writes finished lines to disk. A write first
 * compares its target with the session's input files, then sends the lines through a whole-file
 * writer whose commit decides the result. A refusal and a failed write both print a message and
 * return false.
 */
#include "calculator/export/export_files.hpp"

#include <algorithm>
#include <filesystem>

#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

std::string Export_File_Name(std::string_view input_file, std::string_view kind, std::string_view ending,
                             std::string_view fixed_name) {
    const std::string_view path = LTMD_Text_Utilities::Trim_Blanks(input_file);
    const std::string_view stem = File_Stem(path);
    // Equal lengths mean that no extension was removed; an empty input ends here too, with both
    // sizes 0.
    if (stem.size() == path.size()) return std::string(fixed_name);
    return std::string(stem) + "_" + std::string(LTMD_Text_Utilities::Trim_Right(kind)) + std::string(ending);
}

std::string Left_Field(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, std::min(text.size(), width)));
    field.resize(width, ' ');
    return field;
}

bool Is_Session_Input_File(const std::string& name) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    std::error_code error;
    if (!std::filesystem::exists(name, error)) return false;
    if (runtime::Input_Written_By(name)) return true;
    for (const std::string* input : {&K.CIF_FILE_NAME, &K.INS_FILE_NAME, &K.RCF_FILE_NAME, &K.HKL_FILE, &K.HKL_FILE_SHELX}) {
        const std::string given(LTMD_Text_Utilities::Trim_Blanks(*input));
        if (given.empty()) continue;
        // Compares the files themselves and not their spelling, so "./nacl.cif" matches
        // "nacl.cif". An input that cannot be examined sets error and counts as different.
        if (std::filesystem::equivalent(name, given, error) && !error) return true;
        error.clear();
    }
    return false;
}

bool Write_Export_File(const std::string& name, const std::vector<std::string>& lines) {
    // A refused export is a failed write: the job ends with a non-zero status.
    if (Is_Session_Input_File(name)) {
        const std::string refusal = name + " is an input file of this session: it is not replaced.";
        WRITE_INFO("");
        WRITE_INFO("  !! " + refusal);
        WRITE_INFO("");
        // Nothing has been opened on this path, so the failure is recorded explicitly.
        runtime::Record_Failed_Write(refusal);
        return false;
    }
    runtime::Whole_File file;
    if (file.Open(name))
        for (const std::string& line : lines) file.Check(runtime::Write_Line(file.Unit(), line));
    // Reached even when Open fails, so both failures share the message below.
    if (!file.Commit()) {
        WRITE_INFO("");
        WRITE_INFO("  !! " + name + " cannot be created.");
        WRITE_INFO("");
        return false;
    }
    return true;
}

}  // namespace Calculator
