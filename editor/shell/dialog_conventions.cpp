// The common run of the editor's section dialogs, their help pages and message boxes.
#include "editor/shell/dialog_conventions.hpp"

#include "editor/shell/editor_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

namespace Editor {

int Run_Section_Dialog(int dialog, const std::string& help_page,
                       const std::function<int(const Gui::Message&)>& handler, bool keep_loaded) {
    // A dialog that cannot be loaded reports 2, the same as Cancel, so callers need no separate
    // path for it; nothing has been switched yet at this point.
    if (!Gui::Dialog_Loaded(dialog) && !Gui::Load_Dialog(dialog)) return 2;
    // The earlier state is remembered rather than assumed off: a section dialog run from another
    // one's handler must leave the messages on for the outer dialog.
    const bool messages_were_on = Gui::Field_Change_Messages();
    Gui::Set_Field_Change_Messages(true);
    const int exit_button = Gui::Run_Semi_Modeless(dialog, [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Close_Request) return 2;
        // Button 9 counts as help only when it belongs to this dialog; the same number from
        // another dialog goes to the handler.
        if (m.kind == Gui::Message_Kind::Button && m.dialog == dialog && m.value == Help_Button) {
            Show_Help_Page(help_page);
            return 0;
        }
        // Calling an empty std::function throws, so without a handler every remaining message
        // gives 0 and the dialog stays open.
        return handler ? handler(m) : 0;
    });
    Gui::Set_Field_Change_Messages(messages_were_on);
    // Other nonzero codes from a handler end the dialog too, but leave the modified mark as it
    // was.
    if (exit_button == 1) Shell_Part().File_State.Modified = true;
    if (!keep_loaded) Gui::Unload_Dialog(dialog);
    return exit_button;
}

void Show_Help_Page(const std::string& page) {
    Gui::Open_Help_Or_Document(std::string(LTMD_Text_Utilities::Trim_Right(Shell_Part().Settings.Help_Folder)) + page,
                               Editor_Document);
}

void Editor_Error(const std::string& text) { LTMD_Messages::Show_Error_Box(text); }
void Editor_Info(const std::string& text) { LTMD_Messages::Show_Info_Box(text); }
bool Editor_Question(const std::string& text, const std::string& title) {
    LTMD_Messages::Show_Question_Box(text, title);
    // The answer is read from the library's last exit button, so no other box may come between the
    // two calls.
    return LTMD_Messages::Last_Dialog_Exit_Button() == 1;
}

void Install_Editor_Message_Boxes() {
    Gui::Use_Kit_Boxes(LTMD_Messages::Window_Flavour);
}

std::string Pattern_Label(int pattern) {
    char text[16];
    std::snprintf(text, sizeof text, "Pattern %1d", pattern);
    return text;
}

std::string Phase_Label(int phase) {
    char text[16];
    // The width of two keeps titles aligned: 3 gives "Phase  3", 12 gives "Phase 12".
    std::snprintf(text, sizeof text, "Phase %2d", phase);
    return text;
}

}  // namespace Editor
