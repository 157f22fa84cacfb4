// Anticathode names and file editing.
#include "calculator/shell/anticathodes.hpp"

#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/external_applications.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

// The X_TARGET entry whose element symbol the name carries after "X" or "X_", or -1.
int Anode_Of(std::string_view name) {
    // Blanks go before the length is tested, so "x_cu  " becomes "X_CU" and counts as four
    // characters.
    const std::string text = LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Right(name));
    std::string_view symbol;
    // The view is cut from a view of text, not from text itself, whose substr would return a
    // temporary string and leave symbol dangling.
    if (text.size() == 3 && text[0] == 'X') symbol = std::string_view(text).substr(1);
    else if (text.size() == 4 && text[0] == 'X' && text[1] == '_') symbol = std::string_view(text).substr(2);
    else return -1;
    // Labels are trimmed and capitalised as well, so "Cu" in the table matches "CU"; the first
    // match wins.
    for (std::size_t k = 0; k < Shared_State().X_TARGET.size(); ++k)
        if (symbol == LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Right(Shared_State().X_TARGET[k].label)))
            return static_cast<int>(k);
    return -1;
}

}  // namespace

void GET_X_RADIATION(std::string_view name) {
    const int anode = Anode_Of(name);
    // Clearing every flag before the test keeps at most one anode selected, and none after an
    // unknown name.
    for (X_Target& target : Shared_State().X_TARGET) target.selected = false;
    if (anode < 0) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = false;
        Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED = false;
        return;
    }
    X_Target& target = Shared_State().X_TARGET[static_cast<std::size_t>(anode)];
    Shared_State().CELL_AND_BEAM_DATA.wavelength = target.wave[0];
    target.selected = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED = true;
}

void EDIT_A_FILE() {
    // The settings reader sets this flag only when the command's program is found, so a command
    // naming an absent program also ends here.
    if (!Shared_State().SETTINGS_DATA.MY_EDITOR.defined) {
        WRITE_INFO("");
        WRITE_INFO("  No editor defined in the VERNADIN.ini setting file .");
        WRITE_INFO("");
        return;
    }
    // The file name travels as one argument, so blanks inside it do not split it.
    Run_Application("EDITOR", Shared_State().SETTINGS_DATA.MY_EDITOR.command,
                    {std::string(LTMD_Text_Utilities::Trim_Right(Shared_State().KEYWORD_FLAGS.EDIT_FILE_NAME))});
}

}  // namespace Calculator
