// Outside applications: browser, LaTeX-to-PDF program and word processor of the settings.
#include "calculator/shell/external_applications.hpp"

#include <filesystem>
#include <optional>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

}  // namespace


void Run_Application(std::string_view key, std::string_view command, const std::vector<std::string>& arguments) {
    std::vector<std::string> words = Command_Words(command);
    if (words.empty()) {
        WRITE_INFO("");
        WRITE_INFO("  No " + std::string(key) + " defined in the VERNADIN.ini setting file .");
        WRITE_INFO("");
        return;
    }
    words.insert(words.end(), arguments.begin(), arguments.end());
    const std::string failure = runtime::Run_Program(words);
    if (failure.empty()) return;
    WRITE_INFO("");
    WRITE_INFO("  !! " + failure + " !!");
    WRITE_INFO("");
}

void LAUNCH_BROWSER(std::string_view file_name) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "launch_browser");
    Run_Application("BROWSER", Shared_State().SETTINGS_DATA.MY_BROWSER.command, {std::string(Trim_Right(file_name))});
}

void LAUNCH_PDFLATEX(std::string_view file_name) {
    // The trace has always named this routine so.
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "laucnh_pdflatex");
    const std::string name(Trim_Right(file_name));
    // The LaTeX program writes its PDF, log and auxiliary files into the folder it runs in: a
    // LaTeX file in another folder has them written beside it, where the report looks for the PDF.
    const std::string folder = std::filesystem::path(name).parent_path().string();
    std::vector<std::string> arguments;
    if (!folder.empty()) arguments.push_back("-output-directory=" + folder);
    arguments.push_back(name);
    Run_Application("PDFLATEX", Shared_State().SETTINGS_DATA.MY_PDFLATEX.command, arguments);
}

void LAUNCH_WORD(std::string_view file_name) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "launch_WORD");
    const std::string_view command = Shared_State().SETTINGS_DATA.MY_WORD.command;
    if (Trim_Blanks(command).empty()) return;
    std::string folder;
    GET_CURRENT_FOLDER_NAME(folder);
    const std::string name(Trim_Right(file_name));
    if (name.empty()) {
        Run_Application("WORD", command, {});
        return;
    }
    // The document is taken in the current folder: folder, separator, file name. A name that
    // is already a full path, or a folder that cannot be found, leaves the name as it is.
    const bool full_path = name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':');
    const std::string document = (full_path || folder == "?") ? name : folder + "/" + name;
    Run_Application("WORD", command, {document});
}

}  // namespace Calculator
