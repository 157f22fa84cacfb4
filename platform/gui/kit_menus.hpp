// The window kit's menus, tool bar and status bar: items are numbers.
#pragma once

#include <string>
#include <vector>

namespace Gui {

// One item of a menu. An item with a sub-menu opens it; any other item is a command whose
// number comes as a Command message when chosen. Text "-" is a separator. "&" marks the
// item's access letter. short_cut is a key sequence such as "Ctrl+O" or "F5".
struct Menu_Item {
    int number = 0;
    std::string text;
    std::vector<Menu_Item> sub_menu;
    bool check = false;    // shows a check mark when checked
    bool checked = false;
    bool enabled = true;
    std::string short_cut;
};

// Items of a menu table, written without naming every field.
Menu_Item Menu_Command(int number, const std::string& text, const std::string& short_cut = {}, bool enabled = true);
Menu_Item Menu_Check(int number, const std::string& text, bool checked, const std::string& short_cut = {},
                     bool enabled = true);
Menu_Item Menu_Sub(const std::string& text, std::vector<Menu_Item> items);
Menu_Item Menu_Separator();

// Replaces the root window's menu bar; its top-level items are the bar's entries.
void Set_Menu(const std::vector<Menu_Item>& bar);

// States per number. A choice by the user posts the command and leaves the check mark as it
// was: the program sets it. Unknown numbers are ignored, and answer false.
void Set_Menu_Checked(int number, bool checked);
bool Menu_Checked(int number);
void Set_Menu_Enabled(int number, bool enabled);
bool Menu_Enabled(int number);
bool Menu_Item_Exists(int number);
// The text of an item (with its "&" access mark), changed in place: menu and tool bar show
// the new text. An unknown number is ignored, and answers an empty text.
void Set_Menu_Text(int number, const std::string& text);
std::string Menu_Text(int number);

struct Menu_State {
    int number = 0;
    std::string text;
    bool checked = false, enabled = true;
};
// Every command item of the menus and tool bar in menu order, as a person sees it now.
std::vector<Menu_State> Menu_States();

// A tool-bar button: the same number as the menu item it stands for shares that item's
// check and enabled state; number 0 is a separator. icon_file may be empty (text shown). The
// button shows its own text, or the menu item's where its text is empty.
struct Tool_Button {
    int number = 0;
    std::string text;
    std::string tip;
    std::string icon_file;
};
void Set_Tool_Bar(const std::vector<Tool_Button>& buttons);

// Numbered tool bars: a program registers each bar's buttons once under its number and then
// shows one bar, or a first bar with a second one under it (second 0: none). Showing replaces
// what Set_Tool_Bar or an earlier Show_Tool_Bars showed. A number not registered shows no bar
// and answers false. Registering again under a number replaces the bar's buttons (a bar
// shown now shows the new ones). A button's check and enabled state is its number's, kept
// while its bar is hidden; Menu_States lists the buttons of every bar shown so far. A root
// window's bar whose buttons do not fit its width wraps onto further rows below it (broken at
// its separators where that fits), laid out again when the window's width changes.
void Register_Tool_Bar(int number, const std::vector<Tool_Button>& buttons);
bool Show_Tool_Bars(int first, int second = 0);
// The numbers of the bars shown now, first and second (0 where none is).
std::vector<int> Shown_Tool_Bars();

// Tool bar and status bar of a child window (handle of kit_windows.hpp). Its buttons post
// Command messages with the child's handle as window; they are the child's own, apart from
// the root window's menu items of the same number. Unknown handles are ignored (queries answer
// nothing).
void Set_Child_Tool_Bar(int window, const std::vector<Tool_Button>& buttons);
void Set_Child_Tool_Enabled(int window, int number, bool enabled);
void Set_Child_Tool_Checked(int window, int number, bool checked);
std::vector<Menu_State> Child_Tool_States(int window);

// A child window's own menu bar (handle of kit_windows.hpp): its top-level items are the
// bar's entries. Its commands post Command messages with the child's handle as window; the
// items are the child's own, apart from the root window's items of the same number. A choice
// leaves the check mark as it was: the program sets it. Unknown handles and numbers are
// ignored (queries answer nothing).
void Set_Child_Menu(int window, const std::vector<Menu_Item>& bar);
void Set_Child_Menu_Checked(int window, int number, bool checked);
void Set_Child_Menu_Enabled(int window, int number, bool enabled);
// Every command item of the child's menu in menu order, as a person sees it now.
std::vector<Menu_State> Child_Menu_States(int window);

// The status bar's parts, by width in pixels (a width of 0 or less stretches), and the text
// of a part (0 is the first). Texts of parts not made are ignored.
void Set_Status_Parts(const std::vector<int>& widths);
void Set_Status_Text(int part, const std::string& text);
std::string Status_Text(int part);
// The parts by share of the bar's width: each fraction (0.45 for 45 per cent) sets a part's
// width, kept as the bar is resized; a fraction of 0 or less stretches over what is left.
void Set_Status_Parts_Fractions(const std::vector<double>& fractions);
// The widths in pixels the parts have now, as laid out.
std::vector<int> Status_Part_Widths();

// The same for a child window's own status bar, along its bottom edge.
void Set_Child_Status_Parts(int window, const std::vector<int>& widths);
void Set_Child_Status_Parts_Fractions(int window, const std::vector<double>& fractions);
void Set_Child_Status_Text(int window, int part, const std::string& text);
std::string Child_Status_Text(int window, int part);
std::vector<int> Child_Status_Part_Widths(int window);

}  // namespace Gui
