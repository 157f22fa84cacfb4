// What every section dialog of the editor shares: the run of a dialog over the main window
// (help button, OK and Cancel, field-change messages while it runs), its help pages, its
// message boxes and the labels that end the titles of pattern and phase dialogs.
//
// A section dialog registers its table (platform/gui/kit_dialogs.hpp), loads it, fills it
// from the model, then calls Run_Section_Dialog with a handler. The handler sees every
// message but the help request (push button 9): on OK (button 1) it reads the controls back
// into the model and returns 1, or shows its message and returns 0 to stay open having stored
// nothing (Store_All_Or_Nothing); on Cancel (2) it returns 2; other buttons are the dialog's
// own actions.
#pragma once

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"

#include <functional>
#include <string>
#include <string_view>
#include <tuple>

namespace Editor {

inline constexpr int Help_Button = 9;

// Shows the dialog (loading it when it is not loaded), switches field-change messages on
// while it runs and restores them after, opens the help page on button 9 and goes on, and
// hands every other message to the handler until it returns a nonzero exit button. A close
// request of the dialog or of the root window ends it as Cancel (2), without the handler's
// read-back. The dialog is unloaded before the exit button is returned, unless keep_loaded
// (a caller that still reads it). An OK that stored something marks the job modified.
int Run_Section_Dialog(int dialog, const std::string& help_page,
                       const std::function<int(const Gui::Message&)>& handler, bool keep_loaded = false);

// Runs store(), which reads a dialog's fields into the given records of the model, and gives
// the records back what they held when it refuses (returns 0 or false): a refused OK stores
// nothing, so that a Cancel after it leaves the model as the dialog found it.
template <class Store, class... Records>
auto Store_All_Or_Nothing(Store&& store, Records&... records) {
    const std::tuple<Records...> kept(records...);
    const auto accepted = store();
    if (!accepted) std::tie(records...) = kept;
    return accepted;
}

// Tabex's document in the sources: its rendered page is the manual that Help opens, and
// tabex --help names it.
inline constexpr std::string_view Editor_Document = "editor/README.md";

// The help folder followed by the page ("dialog_general.htm"), opened by the kit's help call;
// where the help folder has no such page, the manual the build ships (Editor_Document).
void Show_Help_Page(const std::string& page);

// The message boxes of every report: "Error Message", "Information Message", and a yes/no
// question (true for Yes). They go through the library's message routines, which the editor's
// main routine points at the kit's boxes.
void Editor_Error(const std::string& text);
void Editor_Info(const std::string& text);
bool Editor_Question(const std::string& text, const std::string& title);

// The library's message boxes shown with the window kit (called once at start-up; tests that
// drive dialogs call it too, so that boxes are recorded by the scripted source).
void Install_Editor_Message_Boxes();

// Reals read for the model, which keeps them in single precision, go through the kit's check.
using Gui::Single_Precision;

// "Pattern " with the number in one digit; "Phase " with the number right-aligned in two.
std::string Pattern_Label(int pattern);
std::string Phase_Label(int phase);

}  // namespace Editor
