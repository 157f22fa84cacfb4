// Dialogs built from declarative tables, by number, with typed controls and grids.
//
// A program describes each of its dialogs once in a Dialog_Table (number, title, tabs and
// controls with their numbers, kinds, places, ranges and edit formats) and registers it. The
// kit builds the window from the table when the dialog is loaded; the program then puts and
// gets values by dialog and control number and shows the dialog modal (the kit runs its own
// loop and returns the push button that ended it), modeless (button presses, changed fields
// and tabs arrive as messages of kit_messages.hpp) or semi-modeless (shown while the caller's
// handler sees every message until a button of the dialog ends it).
//
// A dialog fits the screen it opens on (the screen less a desktop's title bar and borders):
// the push buttons of its last rows stay below its form, always in view; a form taller than the
// room lays the options of its radio groups out in rows of four, and what is still too tall
// scrolls. Inside the root window the form takes the room the root window leaves it.
//
// Reading a field never invents a value: an empty or unreadable integer or real field, or a
// value outside the control's range, comes back with its Field_State, and an unreadable grid
// cell is also kept for Grid_Last_Error().
//
// With a script installed (kit_messages.hpp) no dialog appears on screen: a modal dialog takes
// the next scripted answer, whose fields are typed into the controls as a person would type
// them (so a bad entry stays bad on read-back), and ends with the answer's exit button (with
// no answer left, the table's default button).
// A scripted field is the text typed into a Text, Integer, Real, Spin or Text_Box control,
// "1" or "0" for a Check, the 1-based item or option of a Combo, List or Radio, the value of a
// Slider, the identifier of the Tree item to select, and "row,column,text" for a Grid cell (the
// text of a Check cell "1" or "0", of a Combo cell its 1-based item). Controls that are
// disabled, hidden or read-only take nothing, as for a person.
#pragma once

#include "platform/graphics/canvas.hpp"
#include "platform/gui/kit_messages.hpp"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Gui {

enum class Control_Kind {
    Label,        // static text
    Text,         // one-line text field
    Integer,      // one-line field read as an integer
    Real,         // one-line field read as a real
    Spin,         // integer with up and down arrows, inside its range
    Combo,        // drop-down list of items: value = 1-based item, 0 none
    List,         // list of items: value = 1-based item, 0 none
    Check,        // check box: 1 ticked, 0 not
    Radio,        // group of options (the items): value = 1-based option
    Slider,       // integer track bar over its range
    Push_Button,  // pressing it ends a modal dialog with its number (OK = 1, Cancel = 2)
    Grid,         // table of typed cells, rows resizable
    Tree,         // tree of items by identifier
    Text_Box,     // multi-line text
    Progress,     // progress bar over its range
    Image,        // a picture the program puts (Put_Image), shown at its size
};

enum class Cell_Kind { Text, Integer, Real, Check, Combo };

struct Grid_Column {
    std::string title;
    Cell_Kind kind = Cell_Kind::Text;
    std::string format;               // Integer, Real cells: edit format as for a Control
    std::vector<std::string> items;   // Combo cells
    int width = 0;                    // in characters, 0 = as the title needs
};

struct Control {
    int number = 0;
    Control_Kind kind = Control_Kind::Label;
    std::string label;        // text of a Label, Check or Push_Button; title of a Radio group;
                              // for the other kinds a caption beside the control (may be empty)
    int row = 1, column = 1;  // place in the layout of the dialog or of its tab, from 1
    int column_span = 1;
    int tab = 0;              // 1-based tab of the dialog's tabs; 0 = below the tabs
    std::optional<double> minimum, maximum;  // range of Integer, Real, Spin, Slider, Progress
    // Edit format of Integer and Real fields, a Fortran edit descriptor: "(I5)", "(F12.4)";
    // empty: integers plainly, reals in their shortest exact form. Leading blanks are not shown.
    std::string format;
    std::vector<std::string> items;    // Combo, List, Radio
    std::string default_value;         // as typed (Text, Integer, Real, Text_Box), 1/0 for a Check,
                                       // the 1-based item of Combo, List, Radio, the value of
                                       // Spin, Slider, Progress
    std::vector<Grid_Column> columns;  // Grid
    int rows = 0;                      // Grid: rows at load
    // Text, Text_Box: a fixed-pitch font; a Text_Box then keeps its lines unwrapped, so that
    // the columns of a listing stay aligned.
    bool fixed_pitch = false;
};

// A control of the kind, with its label, at row and column of the layout, spanning span columns.
inline Control Make_Control(int number, Control_Kind kind, std::string label, int row, int column = 1, int span = 1) {
    Control c;
    c.number = number;
    c.kind = kind;
    c.label = std::move(label);
    c.row = row;
    c.column = column;
    c.column_span = span;
    return c;
}

struct Dialog_Table {
    int number = 0;
    std::string title;
    std::vector<std::string> tabs;  // none: one page
    std::vector<Control> controls;
    int default_button = 1;         // the push button that Enter presses; a script without an
                                    // answer for the dialog presses it too
};

// How a read went. Ok: the value is the field's. Empty: nothing typed. Unreadable: the text
// is not a number of the asked kind. Out_Of_Range: a number outside the control's range (the
// value is the number read). Missing: no such dialog loaded, control, cell, or a control of
// another kind.
enum class Field_State { Ok, Empty, Unreadable, Out_Of_Range, Missing };

template <class T>
struct Field_Read {
    T value{};
    Field_State state = Field_State::Ok;
    bool ok() const { return state == Field_State::Ok; }
};

// A real read for a program that keeps the value in single precision: a number the field reads
// but a float cannot hold (1e39, which would be stored as infinity; NaN) comes back as
// Out_Of_Range, the value as read.
inline Field_Read<double> Single_Precision(Field_Read<double> read) {
    if (read.ok() && !std::isfinite(static_cast<float>(read.value))) read.state = Field_State::Out_Of_Range;
    return read;
}

// Tables. Register_Dialog checks a table (unique numbers, kinds with what they need, tabs that
// exist, edit formats that format) and keeps it under its number, replacing an earlier one;
// a bad table is refused with a message in *error.
bool Register_Dialog(const Dialog_Table& table, std::string* error = nullptr);
bool Dialog_Registered(int dialog);
// The numbers of the dialogs registered, in increasing order, and the table kept under one.
std::vector<int> Registered_Dialogs();
std::optional<Dialog_Table> Registered_Table(int dialog);

// Building and freeing: Load_Dialog builds the dialog afresh from its table with the
// defaults (false when unregistered or no application runs); Unload_Dialog frees it.
bool Load_Dialog(int dialog);
void Unload_Dialog(int dialog);
bool Dialog_Loaded(int dialog);
bool Set_Dialog_Title(int dialog, const std::string& title);

// Showing. Each loads the dialog first when it is not loaded (and gives 0 or false when it
// cannot be). A modal dialog returns the push button that ended it; closing it by its frame
// or Escape counts as Cancel (2).
int Show_Modal(int dialog);
// Shown and left open: Button (value = control), Field_Changed (value = control; a typed text
// counts when the person leaves the field), Tab_Changed (value = tab) and, for its frame or
// Escape, Close_Request messages with this dialog's number go to the message queue.
bool Show_Modeless(int dialog);
void Hide_Dialog(int dialog);
// A program's main dialog shown inside the root window, above its client area, and left open:
// its buttons and fields send messages as a modeless dialog's do. It stays there until it is
// unloaded (or loaded afresh, which puts it back into a window of its own); Hide_Dialog takes
// it and its room out of the root window until it is shown there again.
bool Show_In_Root_Window(int dialog);
// Shown modeless while the loop hands every message of Get_Message to the handler. The
// handler returns 0 to go on or a nonzero exit button to end the loop; the dialog is hidden
// and that button returned. Without a handler, any button of the dialog ends it. A close request of the dialog, or of the root window (which is
// posted again for the caller's own loop), ends it with 2. With a script installed the next
// scripted answer, when there is one, is typed in first and its exit button given to the
// handler as a Button message, as a person would fill the dialog and press a button; when
// the handler keeps the dialog open after that button and no scripted message is waiting,
// the next answer is typed in and pressed the same way (a person correcting a refused entry).
int Run_Semi_Modeless(int dialog, const std::function<int(const Message&)>& handler);
// Field_Changed messages of modeless and semi-modeless dialogs are sent while this is on (it
// is on unless switched off). A change of a grid cell carries the cell: x = column, y = row. Only what the person does sends them, never a Put.
void Set_Field_Change_Messages(bool on);
bool Field_Change_Messages();

// Fields. Puts return false (and change nothing) for a missing dialog or control or one of a
// kind that does not hold such a value. Puts never send messages.
bool Put_Text(int dialog, int control, const std::string& text);  // Label, Text, Integer, Real,
                                                                  // Text_Box, Check, Push_Button
Field_Read<std::string> Get_Text(int dialog, int control);        // also Spin; Combo, List: the item
bool Put_Integer(int dialog, int control, long long value);      // Integer, Text, Spin, Slider, Progress
Field_Read<long long> Get_Integer(int dialog, int control);       // Integer, Text, Spin, Slider, Progress
// The control's own format unless a format text is given.
bool Put_Real(int dialog, int control, double value, const std::string& format = {});  // Real, Text
Field_Read<double> Get_Real(int dialog, int control);             // Real, Integer, Text
bool Put_Check(int dialog, int control, bool ticked);
Field_Read<bool> Get_Check(int dialog, int control);
bool Put_Option(int dialog, int control, int option);             // Combo, List, Radio: 1-based, 0 none
Field_Read<int> Get_Option(int dialog, int control);              // Empty when none is chosen
bool Put_Items(int dialog, int control, const std::vector<std::string>& items);  // Combo, List
bool Set_Range(int dialog, int control, double minimum, double maximum);
bool Clear_Field(int dialog, int control);  // empties a field; a Combo, List or Tree loses its items
bool Set_Enabled(int dialog, int control, bool enabled);
bool Is_Enabled(int dialog, int control);
// One option (1-based) of a Radio group: a disabled option shows greyed and takes no input,
// from a person or a script; the program can still put it.
bool Set_Option_Enabled(int dialog, int control, int option, bool enabled);
bool Is_Option_Enabled(int dialog, int control, int option);
bool Set_Visible(int dialog, int control, bool visible);
bool Is_Visible(int dialog, int control);  // as the table shows it, whether or not the dialog is
// Read-only: the control shows its value, which can be read and put, but the person (and the
// script) cannot change it. Text, Integer, Real, Spin and Text_Box stay as they look; the other
// kinds that take input (Combo, List, Check, Radio, Slider, Tree, Grid) take no input either.
bool Set_Read_Only(int dialog, int control, bool read_only);
bool Is_Read_Only(int dialog, int control);
// The picture of an Image control (replaced whole), and the one it shows now.
bool Put_Image(int dialog, int control, const Graphics::Image& image);
Graphics::Image Dialog_Image(int dialog, int control);
// The picture of a loaded dialog as it is laid out now (shown or not), ARGB pixels; empty for
// a dialog that is not loaded.
Graphics::Image Dialog_Picture(int dialog);
// The picture of an image file (PNG, BMP, JPEG) put into an Image control, scaled down to fit
// within max_width x max_height pixels when they are given (its proportions kept). False, with
// the control unchanged, when the file cannot be read as a picture.
bool Put_Image_File(int dialog, int control, const std::string& path, int max_width = 0, int max_height = 0);
bool Set_Current_Tab(int dialog, int tab);  // 1-based
int Current_Tab(int dialog);                // 0 when the dialog has no tabs
bool Set_Tab_Enabled(int dialog, int tab, bool enabled);  // 1-based; a disabled tab cannot be chosen
bool Is_Tab_Enabled(int dialog, int tab);

// Trees: items by identifier (nonzero), under a parent item (0 = top level).
bool Tree_Insert(int dialog, int control, int parent, int identifier, const std::string& label);
bool Tree_Select(int dialog, int control, int identifier);
int Tree_Selected(int dialog, int control);  // 0 when none
std::optional<std::string> Tree_Item_Text(int dialog, int control, int identifier);
bool Set_Tree_Expanded(int dialog, int control, int identifier, bool expanded);
bool Tree_Expanded(int dialog, int control, int identifier);  // false for a missing item

// Grids: rows and columns from 1.
enum class Cell_State { Editable, Read_Only, Disabled };
bool Set_Grid_Rows(int dialog, int control, int rows);
int Grid_Rows(int dialog, int control);  // -1 for a missing grid
bool Set_Grid_Row_Label(int dialog, int control, int row, const std::string& label);
bool Set_Cell_State(int dialog, int control, int row, int column, Cell_State state);
std::optional<Cell_State> Get_Cell_State(int dialog, int control, int row, int column);
// Column captions may change after load (a layout that does not use a column captions it
// with one blank).
bool Set_Grid_Column_Title(int dialog, int control, int column, const std::string& title);
std::optional<std::string> Grid_Column_Title(int dialog, int control, int column);
// Cell colours as kit RGB integers r + 256 g + 65536 b; -1 is the grid's default. The text
// colour shown now: -1 for the default, nothing for a missing cell.
bool Set_Cell_Colour(int dialog, int control, int row, int column, int text_rgb, int background_rgb = -1);
std::optional<int> Cell_Text_Colour(int dialog, int control, int row, int column);
bool Put_Cell_Text(int dialog, int control, int row, int column, const std::string& text);
bool Put_Cell_Integer(int dialog, int control, int row, int column, long long value);
bool Put_Cell_Real(int dialog, int control, int row, int column, double value,
                   const std::string& format = {});
bool Put_Cell_Check(int dialog, int control, int row, int column, bool ticked);
bool Put_Cell_Option(int dialog, int control, int row, int column, int option);
Field_Read<std::string> Get_Cell_Text(int dialog, int control, int row, int column);
Field_Read<long long> Get_Cell_Integer(int dialog, int control, int row, int column);
Field_Read<double> Get_Cell_Real(int dialog, int control, int row, int column);
Field_Read<bool> Get_Cell_Check(int dialog, int control, int row, int column);
Field_Read<int> Get_Cell_Option(int dialog, int control, int row, int column);

// The last grid cell whose read failed, kept until cleared: a program clears it before reading
// a group of cells and asks after the group whether one of them failed.
struct Grid_Error {
    int dialog = 0, control = 0, row = 0, column = 0;
    std::string text;  // what the cell held
    Field_State state = Field_State::Unreadable;
};
std::optional<Grid_Error> Grid_Last_Error();
void Clear_Grid_Error();

}  // namespace Gui
