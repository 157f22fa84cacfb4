// The tables of the viewer's dialogs (all but the program's main dialog 101) and their loading
// at start-up. Each dialog is laid out plainly: labelled fields in rows, tabs for the pages of
// the atom and bond dialogs, a close button (2) on every modeless dialog.
#include "viewers/structure3d/ui/viewer_dialogs.hpp"

#include <string>
#include <vector>

#include "platform/gui/kit_dialogs.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/viewer_dialog_controls.hpp"

namespace Scenexa {
namespace {

using namespace Dialog_Ids;
using Gui::Control;
using Gui::Control_Kind;
using Gui::Dialog_Table;

// Adds controls to one table, on its current tab.
struct Builder {
    // A reference, not a copy: the controls go straight into the caller's table, which must
    // outlive the builder.
    Dialog_Table& table;
    // Tab 0 holds controls that belong to no page; pages count from 1 in the order of the table's
    // tab titles. The value stays in force for all later additions until it is changed.
    int tab = 0;

    // Every other method here ends in this one, so each control gets the current tab. The returned
    // reference points into the table's vector and may dangle after the next addition, so callers
    // finish with it before they add another control.
    Control& Add(int number, Control_Kind kind, const std::string& label, int row, int column = 1, int span = 1) {
        Control c = Gui::Make_Control(number, kind, label, row, column, span);
        c.tab = tab;
        table.controls.push_back(std::move(c));
        return table.controls.back();
    }
    Control& Real(int number, const std::string& label, int row, int column = 1) {
        return Add(number, Control_Kind::Real, label, row, column);
    }
    // The limits are set on the control after it has been added, through the reference that Real
    // returns.
    Control& Ranged_Real(int number, const std::string& label, int row, int column, double lo, double hi) {
        Control& c = Real(number, label, row, column);
        c.minimum = lo;
        c.maximum = hi;
        return c;
    }
    // A slider with its range. The reading side works with the same scale, so a changed range must
    // be matched in the code that fills and reads the bar.
    Control& Bar(int number, const std::string& label, int row, int column, double lo, double hi) {
        Control& c = Add(number, Control_Kind::Slider, label, row, column);
        c.minimum = lo;
        c.maximum = hi;
        return c;
    }
    Control& Radio(int number, const std::string& title, std::vector<std::string> options, int row, int column = 1,
                   int span = 1) {
        Control& c = Add(number, Control_Kind::Radio, title, row, column, span);
        c.items = std::move(options);
        // Options are numbered from 1, so the first one is preset.
        c.default_value = "1";
        return c;
    }
    void Button(int number, const std::string& label, int row, int column) {
        Add(number, Control_Kind::Push_Button, label, row, column);
    }
};

Dialog_Table Symmetry_Table() {
    // The braces give the dialog's number, its title, its tab titles (none here) and its controls,
    // which start empty and are filled through the builder.
    Dialog_Table t{Symmetry, "Symmetry", {}, {}, 1};
    Builder b{t};
    b.Radio(Symmetry_Mode_Radio, "Group from", {"Symbol", "Generators"}, 1, 1, 2);
    b.Add(Symbol_Label, Control_Kind::Label, "Space group symbol", 2, 1);
    b.Add(Symbol_Field, Control_Kind::Text, "", 2, 2);
    b.Add(Generators_Label, Control_Kind::Label, "Generators / operators", 3, 1);
    // The span of 2 makes the grid as wide as the two columns of fields above it. Its reference is
    // used on the next line, before another control is added.
    Control& grid = b.Add(Operator_Grid, Control_Kind::Grid, "", 4, 1, 2);
    grid.columns = {Gui::Grid_Column{"Operator", Gui::Cell_Kind::Text, {}, {}, 40}};
    b.Add(HM_Field, Control_Kind::Text, "Hermann-Mauguin symbol", 5, 1, 2);
    b.Add(Hall_Field, Control_Kind::Text, "Hall symbol", 6, 1, 2);
    b.Add(System_Field, Control_Kind::Text, "Crystal system", 7, 1, 2);
    b.Button(1, "OK", 8, 1);
    b.Button(2, "Close", 8, 2);
    return t;
}

Dialog_Table Box_Table() {
    Dialog_Table t{Box, "Box limits...", {}, {}, 1};
    Builder b{t};
    const char* names[6] = {"x min", "x max", "y min", "y max", "z min", "z max"};
    // Puts each minimum beside its maximum, one axis per row: i = 3, y max, lands in row 2, column
    // 2. The names must follow the order of Box_Fields, since Box_From_Fields passes the values on
    // by position.
    for (int i = 0; i < 6; ++i) b.Ranged_Real(Box_Fields[i], names[i], 1 + i / 2, 1 + i % 2, -double(Box_Limit), double(Box_Limit));
    b.Button(1, "OK", 4, 1);
    b.Button(2, "Close", 4, 2);
    return t;
}

Dialog_Table Cell_Table() {
    Dialog_Table t{Cell, "Lattice parameters", {}, {}, 1};
    Builder b{t};
    const char* names[6] = {"a", "b", "c", "alpha", "beta", "gamma"};
    // Fills down the columns, lengths on the left and angles on the right: i = 4, beta, lands in
    // row 2, column 2, beside b.
    for (int i = 0; i < 6; ++i) b.Real(Cell_Fields[i], names[i], 1 + i % 3, 1 + i / 3);
    b.Button(1, "OK", 4, 1);
    b.Button(2, "Close", 4, 2);
    return t;
}

Dialog_Table About_Table() {
    Dialog_Table t{About, "About Scenexa", {}, {}, 1};
    Builder b{t};
    // The numbers 1081 and 1082 also occur in the atom dialog. They do not clash, because a
    // control is addressed by its dialog and its number together.
    b.Add(1081, Control_Kind::Label, "Scenexa Ver-2.0", 1);
    b.Add(1082, Control_Kind::Label, "3D crystal and magnetic structure viewer of the Refinora suite", 2);
    b.Button(1, "OK", 3, 1);
    return t;
}

// This dialog has no OK button, only Change and Close. Its control numbers are written out here
// because Dialog_Ids has no names for them.
Dialog_Table Axes_Table() {
    Dialog_Table t{Axes, "Axes...", {}, {}, 2};
    Builder b{t};
    b.Ranged_Real(1041, "x position", 1, 1, -50.0, 50.0);
    b.Ranged_Real(1043, "y position", 2, 1, -50.0, 50.0);
    b.Ranged_Real(1062, "z position", 3, 1, -50.0, 50.0);
    b.Add(1064, Control_Kind::Check, "Show labels", 4, 1);
    b.Radio(1066, "Colour", {"RGB", "Single"}, 5, 1);
    b.Button(1068, "Change", 6, 1);
    b.Button(2, "Close", 6, 2);
    return t;
}

// The colour controls of a display page: a caption and a track bar per component.
void Add_Colour_Bars(Builder& b, const int (&labels)[4], const int (&bars)[4], int first_row) {
    // This order must match the label and bar arrays in Dialog_Ids, which run red, green, blue,
    // alpha.
    const char* names[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        b.Add(labels[i], Control_Kind::Label, names[i], first_row + i, 1);
        // The bar has no caption of its own because the label beside it, a control with its own
        // number, carries the text. The scale is 0 to 100 for alpha as well.
        b.Bar(bars[i], "", first_row + i, 2, 0.0, 100.0);
    }
}

Dialog_Table Atoms_Table() {
    // The three titles define pages 1 to 3, which the assignments to b.tab below refer to by
    // number.
    Dialog_Table t{Atoms, "Atoms", {"General", "Display", "Thermal par."}, {}, 2};
    Builder b{t};
    // The list and the three buttons are added while the tab is still 0, so they belong to the
    // dialog itself and not to a page.
    b.Add(Atom_Menu, Control_Kind::List, "Atoms", 1, 1, 3);
    b.Button(Atom_Insert, "Insert", 2, 1);
    b.Button(Atom_Delete, "Delete", 2, 2);
    b.Button(2, "Close", 2, 3);

    // Row numbers start again at 1 on each page.
    b.tab = 1;  // General
    b.Add(Atom_Label, Control_Kind::Text, "Label", 1, 1);
    b.Add(Atom_Symbol, Control_Kind::Text, "Symbol", 1, 2);
    b.Real(Atom_X, "x", 2, 1);
    b.Real(Atom_Y, "y", 3, 1);
    b.Real(Atom_Z, "z", 4, 1);
    b.Add(Atom_Multiplicity, Control_Kind::Integer, "Multiplicity", 5, 1);

    b.tab = 2;  // Display
    b.Add(Atom_Shown, Control_Kind::Check, "Show atom", 1, 1);
    b.Real(Atom_Radius, "Radius", 2, 1);
    b.Radio(Atom_Colour_Radio, "Colour", {"From table", "User defined"}, 3, 1, 2);
    // Takes rows 4 to 7, one per component, which is why the Delete button follows in row 8.
    Add_Colour_Bars(b, Atom_Colour_Labels, Atom_Colour_Bars, 4);
    b.Button(Atom_Page_Delete, "Delete", 8, 1);

    b.tab = 3;  // Thermal parameters: shown, never filled or read
    b.Radio(Thermal_Radio, "", {"Isotropic", "Anisotropic"}, 1, 1, 3);
    const char* u_names[6] = {"U11", "U22", "U33", "U12", "U13", "U23"};
    // Three to a row from row 2, below the radio control: i = 4, U13, lands in row 3, column 2.
    for (int i = 0; i < 6; ++i) b.Real(Thermal_Fields[i], u_names[i], 2 + i / 3, 1 + i % 3);
    return t;
}

Dialog_Table Magnetic_Table() {
    Dialog_Table t{Magnetic, "Magnetic phase...", {}, {}, 1};
    Builder b{t};
    Control& combo = b.Add(Lattice_Combo, Control_Kind::Combo, "Lattice", 1, 1);
    // Keep this order equal to Lattice_Letters in the option dialogs, which selects an item by its
    // position and not by its text. The items are set before the next addition can move the
    // control.
    combo.items = {"P", "A", "B", "C", "I", "R", "F"};
    // Starts without entries; Refresh_Kvector_List fills it and adds the line for a new vector.
    b.Add(Kvector_List, Control_Kind::List, "K vectors", 2, 1, 3);
    const char* names[3] = {"kx", "ky", "kz"};
    // All three components share row 3, in the order of Kvector_Fields, which is the order in
    // which they are read into a vector.
    for (int i = 0; i < 3; ++i) b.Real(Kvector_Fields[i], names[i], 3, 1 + i);
    b.Button(Kvector_Insert, "Insert", 4, 1);
    b.Button(Kvector_Delete, "Delete", 4, 2);
    b.Button(1, "OK", 5, 1);
    b.Button(2, "Close", 5, 2);
    return t;
}

// Two blocks of the same shape, one for SYMM and one for MSYM: a list, a text field below it, and
// Insert and Delete buttons. Each block has its own control numbers, so the buttons with equal
// captions can be told apart.
Dialog_Table Magnetic_Operators_Table() {
    Dialog_Table t{Magnetic_Operators, "Magnetic symmetry operators ...", {}, {}, 2};
    Builder b{t};
    b.Add(1127, Control_Kind::List, "SYMM", 1, 1, 2);
    b.Add(1130, Control_Kind::Text, "", 2, 1, 2);
    b.Button(1131, "Insert", 3, 1);
    b.Button(1132, "Delete", 3, 2);
    b.Add(1134, Control_Kind::List, "MSYM", 4, 1, 2);
    b.Add(1136, Control_Kind::Text, "", 5, 1, 2);
    b.Button(1137, "Insert", 6, 1);
    b.Button(1138, "Delete", 6, 2);
    b.Button(2, "Close", 7, 2);
    return t;
}

Dialog_Table Bonds_Table() {
    // Two pages only, so the tab numbers below are 1 and 2, and Display has the same number as in
    // the atom dialog.
    Dialog_Table t{Bonds, "Bonds", {"General", "Display"}, {}, 2};
    Builder b{t};
    b.Add(Bond_Menu, Control_Kind::List, "Bonds", 1, 1, 3);
    b.Button(Bond_Insert, "Insert", 2, 1);
    b.Button(Bond_Delete, "Delete", 2, 2);
    b.Button(2, "Close", 2, 3);

    b.tab = 1;  // General
    // The choice is by position: option 1 is Symbol and option 2 is Label.
    b.Radio(Bond_Kind_Radio, "Bond between", {"Symbol", "Label"}, 1, 1, 2);
    b.Add(Bond_Name_1, Control_Kind::Text, "First", 2, 1);
    b.Add(Bond_Name_2, Control_Kind::Text, "Second", 2, 2);
    b.Real(Bond_Minimum, "Minimum distance", 3, 1);
    b.Real(Bond_Maximum, "Maximum distance", 3, 2);

    b.tab = 2;  // Display
    b.Add(Bond_Shown, Control_Kind::Check, "Show bond", 1, 1);
    b.Real(Bond_Radius, "Radius", 2, 1);
    b.Radio(Bond_Colour_Radio, "Colour", {"From atoms", "User defined"}, 3, 1, 2);
    // Uses the same rows 4 to 7 as the atom page, below the radio control in row 3.
    Add_Colour_Bars(b, Bond_Colour_Labels, Bond_Colour_Bars, 4);
    return t;
}

// No OK button is needed, since Handle_Option_Change applies each bar as it changes.
Dialog_Table Graphics_Table() {
    Dialog_Table t{Graphics, "Graphics...", {}, {}, 2};
    Builder b{t};
    // Refresh_Option_Dialogs puts the number of sphere slices on this bar unscaled, so the range
    // is in slices and not in per cent.
    b.Bar(Quality_Bar, "Graphic quality", 1, 1, 0.0, 60.0);
    b.Bar(Shininess_Bar, "Shininess", 2, 1, 0.0, 128.0);
    const char* names[3] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) b.Bar(Specular_Bars[i], names[i], 3 + i, 1, 0.0, 100.0);
    b.Button(2, "Close", 6, 1);
    return t;
}

Dialog_Table Lamp_Table() {
    Dialog_Table t{Lamp, "Lamp...", {}, {}, 1};
    Builder b{t};
    const char* axes[3] = {"X", "Y", "Z"};
    // The coordinates are plain real fields without limits, unlike those of the box.
    for (int i = 0; i < 3; ++i) b.Real(Lamp_Fields[i], axes[i], 1, 1 + i);
    const char* names[3] = {"Red", "Green", "Blue"};
    // Bar takes no span, so it is set through the returned reference. Three columns make each
    // slider as wide as the row of X, Y and Z above.
    for (int i = 0; i < 3; ++i) b.Bar(Lamp_Bars[i], names[i], 2 + i, 1, 0.0, 100.0).column_span = 3;
    b.Button(1, "OK", 5, 1);
    b.Button(2, "Close", 5, 2);
    return t;
}

Dialog_Table Splash_Table() {
    Dialog_Table t{Splash, "Scenexa Ver-2.0", {}, {}, 1};
    Builder b{t};
    // The image is the only control; the table has no button, not even Close.
    b.Add(1199, Control_Kind::Image, "", 1);
    return t;
}

Dialog_Table Moments_Table() {
    Dialog_Table t{Moments, "Magnetic moment...", {}, {}, 2};
    Builder b{t};
    // Shows the share of the arrow that its shaft leaves over: a Shaft_Length of 0.75 puts this
    // bar at 25.
    b.Bar(Arrow_Length_Bar, "Arrow length", 1, 1, 0.0, 100.0);
    b.Bar(Arrow_Width_Bar, "Arrow width", 2, 1, 0.0, 100.0);
    b.Bar(Shaft_Radius_Bar, "Vaviru radius", 3, 1, 0.0, 100.0);
    b.Button(2, "Close", 4, 1);
    return t;
}

// Controls that the dialogs show but never take input in.
void Set_Initial_States() {
    // Read-only is used for text that is still shown as a value, while the controls that are out
    // of use altogether are disabled.
    Gui::Set_Read_Only(Symmetry, HM_Field, true);
    Gui::Set_Read_Only(Symmetry, Hall_Field, true);
    Gui::Set_Read_Only(Symmetry, System_Field, true);
    Gui::Set_Enabled(Symmetry, Generators_Label, false);
    Gui::Set_Enabled(Symmetry, Operator_Grid, false);
    Gui::Set_Read_Only(Atoms, Atom_Multiplicity, true);
    Gui::Set_Enabled(Atoms, Thermal_Radio, false);
    for (int field : Thermal_Fields) Gui::Set_Enabled(Atoms, field, false);
}

}  // namespace

// Builds the tables, registers and loads them one after another, then sets the initial states. A
// new dialog needs its table function and an entry in this array, or it is never registered here.
void Load_Viewer_Dialogs() {
    const Dialog_Table tables[] = {Symmetry_Table(), Box_Table(),     Cell_Table(),    About_Table(),
                                   Axes_Table(),     Atoms_Table(),   Bonds_Table(),   Magnetic_Table(),
                                   Magnetic_Operators_Table(),        Graphics_Table(), Lamp_Table(),
                                   Splash_Table(),   Moments_Table()};
    for (const Dialog_Table& table : tables) {
        // Registration comes first because Load_Dialog is given only the number and not the table.
        Gui::Register_Dialog(table);
        Gui::Load_Dialog(table.number);
    }
    // Must follow the loop: these calls name controls by dialog and number, so the dialogs have to
    // be there already.
    Set_Initial_States();
}

}  // namespace Scenexa
