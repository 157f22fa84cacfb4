// The argument vectors of the toolbar's starts and the look-up of the programs they name.
#include "tools/tesseron/launch_vectors.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/runtime/process.hpp"

namespace Tesseron {
namespace {

using LTMD_Text_Utilities::Trim_Blanks;

// The prefix's words put before a console program that is shown.
bool With_Prefix(Launch_Form form, int options) {
    // Launch_Vector and Program_Of_Vector both ask here, so they agree on whether the prefix is
    // present. The options are bits, of which only Start_Hidden matters here.
    return form == Launch_Form::Console && (options & Start_Hidden) == 0;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& Installed_Program_Names() {
    static const std::vector<std::pair<std::string, std::string>> names{
        {"ghklmerge", "hklmergew"},
        {"gnexalo", "nexalogui"},
        {"curvello-2006", "curvello"},
    };
    return names;
}

std::string Installed_Program_Name(std::string_view name) {
    for (const auto& [from, to] : Installed_Program_Names())
        if (name == from) return to;
    return std::string(name);
}

std::vector<std::string> Program_Words(std::string_view program) { return runtime::Command_Words(Trim_Blanks(program)); }

std::vector<std::string> Launch_Vector(std::string_view program, int options, const std::vector<std::string>& arguments,
                                       Launch_Form form, const Toolbar_State& state, const Toolbar_Settings& settings) {
    std::vector<std::string> words = Program_Words(program);
    // A blank program gives an empty vector; front() below needs at least one word.
    if (words.empty()) return {};
    // The table holds bare names, so renaming comes before the install directory is put in front:
    // "gnexalo" becomes "nexalogui" and only then gets its path.
    words.front() = Installed_Program_Name(words.front());
    if (form == Launch_Form::Console) words.front() = state.install_dir + words.front();
    std::vector<std::string> vector;
    if (With_Prefix(form, options)) vector = runtime::Command_Words(settings.console_prefix);
    vector.insert(vector.end(), words.begin(), words.end());
    for (const std::string& argument : arguments) {
        // Blank arguments are dropped, so later ones move up. Blanks inside an argument stay, as
        // each argument is one element.
        const std::string_view text = Trim_Blanks(argument);
        if (!text.empty()) vector.emplace_back(text);
    }
    return vector;
}

std::string Program_Of_Vector(const std::vector<std::string>& vector, const Toolbar_Settings& settings, int options,
                              Launch_Form form) {
    // Form, options and settings have to be those given to Launch_Vector. With a prefix of two
    // words the program is element 2; an empty vector gives an empty text.
    const std::size_t first = With_Prefix(form, options) ? runtime::Command_Words(settings.console_prefix).size() : 0;
    return first < vector.size() ? vector[first] : std::string();
}

}  // namespace Tesseron
