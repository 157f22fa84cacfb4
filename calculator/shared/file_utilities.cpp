// File, folder and job-name utilities.
#include "calculator/shared/file_utilities.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "calculator/shared/console.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// Longest structure name kept from wingx.ini, in characters; GET_WINGX_JOB applies it to the text
// after the equals sign.
constexpr std::size_t Job_Length = 32;

}  // namespace

// The cut is made only after a successful read, and the read's own result is passed on, so a
// caller's loop can end on it.
runtime::Io_Result Read_Cut_Line(int unit, std::string& line, std::size_t length) {
    const runtime::Io_Result result = runtime::Read_Line(unit, line);
    if (result.ok() && line.size() > length) line.resize(length);
    return result;
}

void TEST_FILE_EXIST(std::string_view file_name, bool& FILE_EXIST, std::string_view INPUT_STRING) {
    const std::string_view name = Trim_Right(file_name);
    FILE_EXIST = !name.empty() && runtime::File_Exists(name);
    // The prefix test is case-sensitive, and an INPUT_STRING shorter than three characters is
    // simply silent.
    if (FILE_EXIST || INPUT_STRING.substr(0, 3) != "out") return;
    WRITE_INFO("");
    WRITE_INFO(" >>> " + std::string(name) + " does not exist !");
    WRITE_INFO("");
}

void GET_CURRENT_FOLDER_NAME(std::string& FOLDER_NAME) {
    // Asked of the operating system: no listing command and no scratch file.
    FOLDER_NAME = "?";
    // With an error_code, current_path reports failure through it instead of throwing, so the "?"
    // set above stays.
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::current_path(failed);
    if (!failed && !folder.empty()) FOLDER_NAME = folder.string();
}

// "job" is set first and stands at each early return. Only the first underscore counts:
// "/data/ab_12_x" gives "ab". A path ending in a separator has an empty last part and keeps "job".
void GET_SAMPLE_ID_FROM_FOLDER_NAME(std::string_view CURRENT_FOLDER, std::string& SAMPLE_ID) {
    SAMPLE_ID = "job";
    const std::size_t separator = CURRENT_FOLDER.find_last_of("\\/");
    if (separator == std::string_view::npos) return;
    const std::string_view last_folder = CURRENT_FOLDER.substr(separator + 1);
    const std::size_t underscore = last_folder.find('_');
    if (underscore == std::string_view::npos) return;
    SAMPLE_ID = std::string(last_folder.substr(0, underscore));
}

void GET_WINGX_JOB(std::string& JOB, std::string& WINGX_STRUCTURE_DIRECTORY) {
    JOB = "?";
    WINGX_STRUCTURE_DIRECTORY = "?";

    const char* variable = std::getenv("WINGXDIR");
    std::string WINGX_PATH_NAME(Trim_Right(variable ? std::string_view(variable).substr(0, Text_Line_Length) : ""));
    // Leaving here on a blank value also guarantees that back() below is called on a non-empty
    // string.
    if (Trim_Left(WINGX_PATH_NAME).empty()) {
        WRITE_INFO("");
        WRITE_INFO("  !! WinGX not installed !!");
        WRITE_INFO("");
        return;
    }
    // The folder is kept as written; one final separator goes, and the file name joins it with
    // the separator the folder itself uses.
    if (WINGX_PATH_NAME.back() == '\\' || WINGX_PATH_NAME.back() == '/') WINGX_PATH_NAME.pop_back();
    // A backslash is used only when the folder has one and no slash: "C:\wingx" gives
    // "C:\wingx\wingx.ini", while "/opt/wingx" or a bare "wingx" is joined with "/".
    const bool backslashes = WINGX_PATH_NAME.find('\\') != std::string::npos && WINGX_PATH_NAME.find('/') == std::string::npos;
    const std::string settings_file = WINGX_PATH_NAME + (backslashes ? "\\" : "/") + "wingx.ini";

    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, settings_file, {}).ok()) {
        WRITE_INFO("");
        WRITE_INFO("Error opening the " + settings_file + " WinGX setting file !!");
        WRITE_INFO("");
        return;
    }
    std::string READ_LINE;
    while (Read_Cut_Line(unit, READ_LINE).ok()) {
        const std::string_view line = Trim_Right(Trim_Left(READ_LINE));
        const std::size_t equal = line.find('=');
        // A later StructureDirectory line replaces an earlier one, until the StructureName line
        // ends the loop. Both keys contain "=", so equal is a valid position in either branch.
        if (line.find("StructureDirectory=") != std::string_view::npos) {
            WINGX_STRUCTURE_DIRECTORY = std::string(line.substr(equal + 1));
        } else if (line.find("StructureName=") != std::string_view::npos) {
            // The cut to 32 characters can fall just after a blank inside the name, hence the
            // second trim.
            JOB = std::string(line.substr(equal + 1, Job_Length));
            JOB = std::string(Trim_Right(JOB));
            break;
        }
    }
    (void)runtime::Close(unit);
}

}  // namespace Calculator
