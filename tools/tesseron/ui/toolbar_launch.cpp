// Starting programs: the launch of a program text in its window or console form, the editor
// (the settings' or the toolbar's own window) and the browser.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/process.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

namespace Tesseron {
namespace {

namespace fs = std::filesystem;
using LTMD_Messages::Show_Error_Box;

constexpr const char* Editor_Title = "Refinora Suite Editor";
constexpr int Editor_Window_Height = 600;
// A file larger than this is not loaded into the toolbar's own editor window.
constexpr std::uintmax_t Max_Shown_File_Bytes = 16u << 20;

std::string Current_Folder() {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string() : current.string();
}

// Checks that the program of the vector at index `program` (and, before it, the console
// prefix's program) is installed; a bare program name found beside the toolbar is given its
// path, so that the console prefix's terminal finds it too.
bool Programs_Installed(std::vector<std::string>& vector, std::size_t program) {
    std::vector<std::size_t> checked{0};
    if (program > 0 && program < vector.size()) checked.push_back(program);
    for (const std::size_t i : checked) {
        const std::string found = Find_Program(vector[i]);
        if (found.empty()) {
            Show_Error_Box("Program not installed: " + vector[i]);
            return false;
        }
        if (i > 0 && vector[i].find('/') == std::string::npos) vector[i] = found;
    }
    return true;
}

bool Start(std::vector<std::string> vector, std::size_t program, bool wait) {
    if (vector.empty() || !Programs_Installed(vector, program)) return false;
    Gui::Launch_Options options;
    options.working_folder = Current_Folder();
    if (!wait) {
        const std::string failure = Gui::Launch(vector, options);
        if (!failure.empty()) Show_Error_Box(failure);
        return failure.empty();
    }
    const Gui::Launch_Result result = Gui::Launch_And_Wait(vector, options);
    if (!result.message.empty()) {
        Show_Error_Box(result.message);
        return false;
    }
    if (result.exit_code != 0) {
        Show_Error_Box(fs::path(vector[program]).filename().string() + " ended with exit status " +
                       std::to_string(result.exit_code));
        return false;
    }
    return true;
}

// The text of a file for the toolbar's own editor window; empty for no file.
std::optional<std::string> Shown_Text(const std::string& file) {
    if (LTMD_Text_Utilities::Trim_Blanks(file).empty()) return std::string();
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error) {
        Show_Error_Box("The file " + file + " cannot be read: " + error.message());
        return std::nullopt;
    }
    if (size > Max_Shown_File_Bytes) {
        Show_Error_Box("The file " + file + " is too large for the toolbar's editor window: set an editor in Settings");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::erase(text, '\r');
    return text;
}

}  // namespace

bool Launch_Program(std::string_view program, int options, const std::vector<std::string>& arguments, Launch_Form form) {
    std::vector<std::string> vector = Launch_Vector(program, options, arguments, form, State(), Settings());
    if (vector.empty()) return false;
    const std::string name = Program_Of_Vector(vector, Settings(), options, form);
    std::size_t index = 0;
    while (index < vector.size() && vector[index] != name) ++index;
    return Start(std::move(vector), index, (options & Start_Wait) != 0);
}

bool Start_Vector(const std::vector<std::string>& vector) {
    const std::vector<std::string> prefix = runtime::Command_Words(Settings().console_prefix);
    const bool behind_prefix = !prefix.empty() && vector.size() > prefix.size() &&
                               std::equal(prefix.begin(), prefix.end(), vector.begin());
    return Start(vector, behind_prefix ? prefix.size() : 0, false);
}

void Open_In_Editor(const std::string& file) {
    const std::string name(LTMD_Text_Utilities::Trim_Right(file));
    if (LTMD_Text_Utilities::Trim_Blanks(Settings().editor).empty()) {
        // One window at a time: while it is open a new file is not loaded.
        if (State().editor_child > 0) return;
        const std::optional<std::string> text = Shown_Text(name);
        if (!text) return;
        Gui::Set_Root_Size(1024, Editor_Window_Height);
        Gui::Window_Place place;
        State().editor_child = Gui::Create_Text_Pane(name.empty() ? Editor_Title : std::string(Editor_Title) + " - " + name, place);
        Gui::Set_Pane_Font(State().editor_child, Gui::Pane_Font::Fixed_Pitch);
        Gui::Set_Pane_Text(State().editor_child, *text);
        // The window shows the file; editing it is the editor of the settings' work.
        Gui::Set_Pane_Read_Only(State().editor_child, true);
        return;
    }
    std::vector<std::string> vector = Program_Words(Settings().editor);
    if (!name.empty()) vector.push_back(name);
    Start_Vector(vector);
}

}  // namespace Tesseron
