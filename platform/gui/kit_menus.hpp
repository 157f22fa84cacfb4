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

struct Menu_State {
    int number = 0;
    std::string text;
    bool checked = false, enabled = true;
};
// Every command item of the menus and tool bar in menu order, as a person sees it now.
std::vector<Menu_State> Menu_States();

// A tool-bar button: the same number as the menu item it stands for shares that item's
// check and enabled state; number 0 is a separator. icon_file may be empty (text shown).
struct Tool_Button {
    int number = 0;
    std::string text;
    std::string tip;
    std::string icon_file;
};
void Set_Tool_Bar(const std::vector<Tool_Button>& buttons);

// The status bar's parts, by width in pixels (a width of 0 or less stretches), and the text
// of a part (0 is the first). Texts of parts not made are ignored.
void Set_Status_Parts(const std::vector<int>& widths);
void Set_Status_Text(int part, const std::string& text);
std::string Status_Text(int part);

}  // namespace Gui
