// The field changes of halbus's modeless dialogs (reciprocal cells, ED-plane angles) and the
// dynamic-cell dialog, whose sliders change cell 1 while the 3D view follows.
#include <algorithm>
#include <cstdio>
#include <string>

#include "library/crystal/unit_cell_type.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"
#include "viewers/reciprocal/ui/halbus_ui_internal.hpp"
#include "library/maths/text_trim.hpp"

namespace Halbus {

namespace {

constexpr int D = Dialog_Dynamic_Cell;
// These tables run in parallel: index p stands for the same parameter in each, in the order a, b,
// c, alpha, beta, gamma. Some are not in numeric order, so a control number must be looked up and
// not computed: Fine_Boxes[2] is 1510, not 1509.
constexpr std::array<int, 6> Edit_Fields{1051, 1052, 1053, 1054, 1055, 1056};
constexpr std::array<int, 6> Sliders{1057, 1058, 1059, 1060, 1061, 1062};
constexpr std::array<int, 6> Fine_Boxes{1507, 1508, 1510, 1509, 1511, 1512};
constexpr std::array<int, 6> Left_Labels{1513, 1514, 1516, 1515, 1518, 1517};
constexpr std::array<int, 6> Right_Labels{1524, 1523, 1522, 1521, 1520, 1519};
// Lengths take 0 to 2 and angles 3 to 5. Tests such as parameter < 3 and the index p + 3 rest on
// this split.
constexpr int A = 0, B = 1, C = 2, Alpha = 3, Beta = 4, Gamma = 5;

using LTMD_Text_Utilities::Trim_Blanks;

// Trimmed because DYNAMICCELL_GETDIALOGVALUES compares it with the trimmed text of field 1050;
// padding left on one side would make an unchanged symbol look new.
std::string Symbol_Of(const Symmetry_Group_Type& group) { return std::string(Trim_Blanks(group.HM_Symbol.substr(0, 20))); }
// The name is matched whole against words such as "Cubic", so a trailing blank would leave the
// system unrecognised.
std::string System_Of(const Symmetry_Group_Type& group) { return std::string(Trim_Blanks(group.Crystal_System.substr(0, 12))); }

bool Is_One_Of(const std::string& text, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (text == name) return true;
    return false;
}

// Changes the wording alone. The divisor that Slide works with is set separately, so a caller
// changes both together.
void Put_Labels(int parameter, const std::string& text) {
    Gui::Put_Text(D, Left_Labels[parameter], "-" + text);
    Gui::Put_Text(D, Right_Labels[parameter], "+" + text);
}

// The edit field must follow DYN_CELL: after a slider move DYNAMICCELL_GETDIALOGVALUES reads the
// fields back into DYN_CELL, and an old number left in the field would undo the move.
void Show_Value(int parameter) { Shown().Put(D, Edit_Fields[parameter], Shared_State().DYN_CELL[parameter]); }

// The slider of a parameter moved to p: the value from its base and divisor.
void Slide(int parameter, long long p) {
    Halbus_State& state = Shared_State();
    // The value is worked out from the fixed base and not from the last value, so moves do not add
    // up and p = 0 gives the base again. With base 10 and p = 20, divisor 100 gives 10 * (0.2 + 1)
    // = 12 and divisor 1000 gives 10.2.
    state.DYN_CELL[parameter] = state.DYN_BASE[parameter] * (float(p) / state.DYN_DIVISOR[parameter] + 1.0f);
    Show_Value(parameter);
}

// Takes a move if the crystal system leaves that parameter free, and carries a along to the axes
// bound to it. The cases must agree with the table in DYNAMICCELL_CONFIGDIALOG and with Constrain.
void Slider_Moved(int parameter) {
    Halbus_State& state = Shared_State();
    const long long p = Gui::Get_Integer(D, Sliders[parameter]).value;
    const std::string& s = state.DYN_SYSTEM;
    const bool low = Is_One_Of(s, {"Triclinic", "Monoclinic", "Orthorhombic"});
    const bool axial = Is_One_Of(s, {"Tetragonal", "Trigonal", "Hexagonal"});
    switch (parameter) {
        case A:
            // A system name outside the seven known ones changes nothing.
            if (!low && !axial && s != "Cubic") return;
            Slide(A, p);
            if (axial || s == "Cubic") {
                // b is copied from a and not slid from its own base, so the two stay equal even
                // where DYN_BASE differs between them. The field and the slider of b are then
                // brought to the same state.
                state.DYN_CELL[B] = state.DYN_CELL[A];
                Show_Value(B);
                Gui::Put_Integer(D, Sliders[B], p);
            }
            if (s == "Cubic") {
                state.DYN_CELL[C] = state.DYN_CELL[A];
                Show_Value(C);
                Gui::Put_Integer(D, Sliders[C], p);
            }
            break;
        case B:
            // In the tetragonal, trigonal, hexagonal and cubic systems b follows a, so its own
            // slider has no effect.
            if (low) Slide(B, p);
            break;
        case C:
            if (low || axial) Slide(C, p);
            break;
        case Alpha:
        case Gamma:
            // Alpha and gamma are fixed angles in every system but the triclinic, which lets them
            // share one case.
            if (s == "Triclinic") Slide(parameter, p);
            break;
        case Beta:
            if (Is_One_Of(s, {"Triclinic", "Monoclinic"})) Slide(Beta, p);
            break;
        default: break;
    }
}

void Fine_Toggled(int parameter) {
    Halbus_State& state = Shared_State();
    // The present value becomes the new base before the slider goes back to 0, so the parameter
    // does not jump when the scale changes. If a was slid from 10 to 12, ticking the box makes 12
    // the base, and p = 20 then gives 12 * 1.02 = 12.24.
    state.DYN_BASE[parameter] = state.DYN_CELL[parameter];
    Gui::Put_Integer(D, Sliders[parameter], 0);
    const bool length = parameter < 3;
    // One slider step is 1% of the base when the box is clear; when it is ticked, it is 0.1% for a
    // length and 0.5% for an angle.
    if (Gui::Get_Check(D, Fine_Boxes[parameter]).value) {
        state.DYN_DIVISOR[parameter] = length ? 1000.0f : 200.0f;
        Put_Labels(parameter, length ? "10%" : "20%");
    } else {
        state.DYN_DIVISOR[parameter] = 100.0f;
        Put_Labels(parameter, "100%");
    }
}

// The constraints of the crystal system on a, b, c, alpha, beta, gamma.
void Constrain(std::array<float, 6>& cell, const std::string& system) {
    // Bound values are overwritten from a or with fixed angles, whatever they held before.
    // Triclinic and unknown names fall through unchanged. Hexagonal turns 5, 6, 7, 80, 80, 80 into
    // 5, 5, 7, 90, 90, 120.
    if (system == "Monoclinic") {
        cell[Alpha] = cell[Gamma] = 90.0f;
    } else if (system == "Orthorhombic") {
        cell[Alpha] = cell[Beta] = cell[Gamma] = 90.0f;
    } else if (system == "Tetragonal") {
        cell[B] = cell[A];
        cell[Alpha] = cell[Beta] = cell[Gamma] = 90.0f;
    } else if (system == "Trigonal" || system == "Hexagonal") {
        // Trigonal cells are put on hexagonal axes, hence the shared branch with gamma at 120.
        cell[B] = cell[A];
        cell[Alpha] = cell[Beta] = 90.0f;
        cell[Gamma] = 120.0f;
    } else if (system == "Cubic") {
        cell[B] = cell[C] = cell[A];
        cell[Alpha] = cell[Beta] = cell[Gamma] = 90.0f;
    }
}

void Select_Ed_Rows(bool ticked) {
    // The count is held within the grid's capacity before it is used as a row number; rows count
    // from 1.
    const int planes = std::clamp(Shared_State().N_ED_PLANES, 0, Max_Ed_Planes);
    for (int i = 1; i <= planes; ++i) Gui::Put_Cell_Check(Dialog_Ed_Angles, 1043, i, 3, ticked);
}

}  // namespace

void Register_Dynamic_Cell_Dialog() {
    using Gui::Control_Kind;
    using Gui::Make_Control;
    Gui::Dialog_Table t{D, "Dynamic Change of Unit Cell", {}, {}, 2};
    t.controls.push_back(Make_Control(1030, Control_Kind::Label, "Space group :", 1, 1));
    t.controls.push_back(Make_Control(1050, Control_Kind::Text, "", 1, 2, 3));
    t.controls.push_back(Make_Control(1014, Control_Kind::Label, "Cell parameters", 2, 1));
    t.controls.push_back(Make_Control(1018, Control_Kind::Label, "0%", 2, 4));
    t.controls.push_back(Make_Control(1219, Control_Kind::Label, "Fine", 2, 6));
    const std::array<int, 6> names{1012, 1026, 1017, 1028, 1027, 1029};
    const std::array<const char*, 6> texts{"a :", "b :", "c :", "alpha :", "beta :", "gamma :"};
    for (int p = 0; p < 6; ++p) {
        // Rows 1 and 2 hold the space group and the headings, so parameter p stands in row 3 + p.
        const int row = 3 + p;
        t.controls.push_back(Make_Control(names[p], Control_Kind::Label, texts[p], row, 1));
        Gui::Control edit = Make_Control(Edit_Fields[p], Control_Kind::Real, "", row, 2);
        edit.minimum = p < 2 ? 0.5 : p == 2 ? 0.00001 : 1.0;
        edit.maximum = p < 3 ? 1000.0 : 179.0;
        edit.format = p < 3 ? "(F12.4)" : "(F10.3)";
        t.controls.push_back(edit);
        t.controls.push_back(Make_Control(Left_Labels[p], Control_Kind::Label, "-100%", row, 3));
        Gui::Control slider = Make_Control(Sliders[p], Control_Kind::Slider, "", row, 4);
        // The range is symmetric about 0 because position 0 stands for the base value in Slide.
        slider.minimum = -50;
        slider.maximum = 50;
        slider.default_value = "0";
        t.controls.push_back(slider);
        t.controls.push_back(Make_Control(Right_Labels[p], Control_Kind::Label, "+100%", row, 5));
        t.controls.push_back(Make_Control(Fine_Boxes[p], Control_Kind::Check, "", row, 6));
    }
    t.controls.push_back(Make_Control(2, Control_Kind::Push_Button, "Close", 9, 6));
    Gui::Register_Dialog(t);
}

// Sorts the event by dialog, then by field. Each branch brings the shared state up to date from
// the controls, so that the drawing at the end shows the change.
void EVENTO_FIELDCHANGED() {
    Halbus_State& state = Shared_State();
    const int field = state.EVENT.value, dialog = state.EVENT.dialog;
    if (dialog == Dialog_Recip_Cells) {
        const int cells = std::clamp(state.N_CELLS, 0, Max_Cells);
        if (field == 1035 || field == 1036) {
            // Both fields are handled alike; the reference picks the flag array that receives the
            // ticks. Cell c is in column c + 1, and a box that cannot be read leaves its flag as
            // it was.
            auto& flags = field == 1035 ? state.DRAW_CELL : state.MOVE_CELL;
            for (int c = 0; c < cells; ++c) {
                const auto box = Gui::Get_Cell_Check(Dialog_Recip_Cells, field, 1, c + 1);
                if (box.ok()) flags[c] = box.value;
            }
        } else if (field == 1046) {
            READ_DIALOG_RECIP_CELLS();
        }
    } else if (dialog == Dialog_Ed_Angles) {
        // Boxes 1047 and 1048 exclude each other: ticking one clears the other. Clearing a box by
        // hand leaves the row ticks alone, but the dialog is still read again.
        if (field == 1047) {
            if (Gui::Get_Check(Dialog_Ed_Angles, 1047).value) {
                Gui::Put_Check(Dialog_Ed_Angles, 1048, false);
                Select_Ed_Rows(true);
            }
            READ_DIALOG_ED_ANGLES();
        } else if (field == 1048) {
            if (Gui::Get_Check(Dialog_Ed_Angles, 1048).value) {
                Gui::Put_Check(Dialog_Ed_Angles, 1047, false);
                // All rows are cleared first, so that the plane chosen in field 1049 ends up as
                // the single ticked one.
                Select_Ed_Rows(false);
                // The plane number indexes the grid's rows: one outside them ticks nothing.
                const auto n = Gui::Get_Integer(Dialog_Ed_Angles, 1049);
                if (n.ok() && n.value >= 1 && n.value <= std::clamp(state.N_ED_PLANES, 0, Max_Ed_Planes))
                    Gui::Put_Cell_Check(Dialog_Ed_Angles, 1043, int(n.value), 3, true);
            }
            READ_DIALOG_ED_ANGLES();
        } else if (field == 1043) {
            READ_DIALOG_ED_ANGLES();
        }
    } else if (dialog == D) {
        // Neither result is used further here, since DYNAMICCELL_GETDIALOGVALUES shows its own
        // error box when a cell is refused.
        bool ok = true;
        std::string message;
        if (field == 1050) {
            DYNAMICCELL_CONFIGDIALOG();
            DYNAMICCELL_GETDIALOGVALUES(ok, message);
        }
        for (int p = 0; p < 6; ++p) {
            // A slider move changes the cell, so the whole cell is taken at once. A Fine box
            // changes the base and the scale but no value, so nothing needs to be taken from the
            // fields.
            if (field == Sliders[p]) {
                Slider_Moved(p);
                DYNAMICCELL_GETDIALOGVALUES(ok, message);
            } else if (field == Fine_Boxes[p]) {
                Fine_Toggled(p);
            }
        }
    }
    DRAW_PLOT_3D();
}

// The dialog must be loaded before its controls are filled, and DYN_CELL must be filled before
// DYNAMICCELL_CONFIGDIALOG constrains it. Being modeless, the dialog reports later changes through
// EVENTO_FIELDCHANGED.
void DIALOG_DYNAMIC_CELL() {
    if (!Gui::Load_Dialog(D)) return;
    DYNAMICCELL_INITVALUES();
    DYNAMICCELL_CONFIGDIALOG();
    Gui::Show_Modeless(D);
}

// Starts every parameter on the coarse scale with the values of cell 1.
void DYNAMICCELL_INITVALUES() {
    Halbus_State& state = Shared_State();
    for (int p = 0; p < 6; ++p) {
        Put_Labels(p, "100%");
        Gui::Put_Check(D, Fine_Boxes[p], false);
        state.DYN_DIVISOR[p] = 100.0f;
    }
    state.DYN_SYSTEM = System_Of(state.SPACE_GROUP);
    DYNAMICCELL_PUTDIALOGVALUES();
    const Cell_Type& cell = state.CELLS[0];
    state.DYN_CELL = {cell.Lengths[0], cell.Lengths[1], cell.Lengths[2], cell.Angles[0], cell.Angles[1], cell.Angles[2]};
    // With the sliders at their default 0, a base equal to the value makes Slide start from the
    // cell as it stands.
    state.DYN_BASE = state.DYN_CELL;
}

// Locks all sliders and Fine boxes first, then opens those that the system's row leaves free. A
// system without a row therefore keeps them locked.
void DYNAMICCELL_CONFIGDIALOG() {
    Halbus_State& state = Shared_State();
    Gui::Put_Text(D, 1050, Symbol_Of(state.SPACE_GROUP));
    state.DYN_SYSTEM = System_Of(state.SPACE_GROUP);
    for (int p = 0; p < 6; ++p) {
        Gui::Set_Enabled(D, Sliders[p], false);
        Gui::Set_Read_Only(D, Fine_Boxes[p], true);
    }
    struct Row {
        const char* system;
        // True where the user may change the parameter; the others are set by Constrain.
        std::array<bool, 6> free;
    };
    static const Row rows[] = {
        {"Triclinic", {true, true, true, true, true, true}},
        {"Monoclinic", {true, true, true, false, true, false}},
        {"Orthorhombic", {true, true, true, false, false, false}},
        {"Tetragonal", {true, false, true, false, false, false}},
        {"Trigonal", {true, false, true, false, false, false}},
        {"Hexagonal", {true, false, true, false, false, false}},
        {"Cubic", {true, false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        if (state.DYN_SYSTEM != row.system) continue;
        // This touches the working copy DYN_CELL; cell 1 itself changes later, in
        // DYNAMICCELL_GETDIALOGVALUES.
        Constrain(state.DYN_CELL, state.DYN_SYSTEM);
        for (int p = 0; p < 6; ++p) {
            Gui::Set_Enabled(D, Edit_Fields[p], true);
            // A bound parameter's field is enabled but read-only, so its value stays on view
            // without being open to typing.
            Gui::Set_Read_Only(D, Edit_Fields[p], !row.free[p]);
            Gui::Set_Enabled(D, Sliders[p], row.free[p]);
            Gui::Set_Read_Only(D, Fine_Boxes[p], !row.free[p]);
        }
        break;
    }
}

// Shows the installed cell 1 and not DYN_CELL, so DYNAMICCELL_INITVALUES can call it before the
// working copy is filled.
void DYNAMICCELL_PUTDIALOGVALUES() {
    Gui::Put_Text(D, 1050, Symbol_Of(Shared_State().SPACE_GROUP));
    const Cell_Type& cell = Shared_State().CELLS[0];
    for (int p = 0; p < 3; ++p) {
        Shown().Put(D, Edit_Fields[p], cell.Lengths[p]);
        Shown().Put(D, Edit_Fields[p + 3], cell.Angles[p]);
    }
}

// Takes the group and six values from the dialog, constrains them and installs them as cell 1. On
// a refused cell ok is false and message holds the library's text; otherwise ok is true and
// message is empty.
void DYNAMICCELL_GETDIALOGVALUES(bool& ok, std::string& message) {
    Halbus_State& state = Shared_State();
    ok = true;
    message.clear();
    const std::string text = std::string(Trim_Blanks(Gui::Get_Text(D, 1050).value.substr(0, 80)));
    // An empty field or an unchanged symbol keeps the present group. The system is read again
    // afterwards because a new group can bring another one.
    if (!text.empty() && text != Symbol_Of(state.SPACE_GROUP)) Take_Space_Group(text);
    state.DYN_SYSTEM = System_Of(state.SPACE_GROUP);
    for (int p = 0; p < 6; ++p) {
        const auto value = Shown().Get(D, Edit_Fields[p]);
        if (value.ok()) state.DYN_CELL[p] = float(value.value);  // a value the field refuses keeps the last one
    }
    // All six fields were read, bound ones too, so the constraints are applied again before the
    // cell is built.
    Constrain(state.DYN_CELL, state.DYN_SYSTEM);
    // Built in a local variable, so that a refusal leaves CELLS[0] untouched.
    Cell_Type cell{};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({state.DYN_CELL[A], state.DYN_CELL[B], state.DYN_CELL[C]},
                                     {state.DYN_CELL[Alpha], state.DYN_CELL[Beta], state.DYN_CELL[Gamma]}, cell);
    if (LTMD_Unit_Cell::Cell_Error_Flag) {
        // A cell the library refuses is not installed: cell 1 and its axes stay as they were.
        message = LTMD_Unit_Cell::Cell_Error_Message;
        LTMD_Messages::Show_Error_Box(message);
        ok = false;
        return;
    }
    state.CELLS[0] = cell;
    RECIP_CELL_3D();
    // Multiplies points 1 to 3 by the current rotation; point 0 is not turned. v is a copy and the
    // result is collected in turned, so no component is overwritten while still needed. With
    // matrix rows (0, -1, 0), (1, 0, 0), (0, 0, 1), the point (2, 0, 0) becomes (0, 2, 0).
    for (int point = 1; point < 4; ++point) {
        const Vector3 v = state.CELL_AXES_VIEW[0][point];
        Vector3 turned{};
        for (int i = 0; i < 3; ++i)
            turned[i] = state.CELL_ROT_MATRIX[i][0] * v[0] + state.CELL_ROT_MATRIX[i][1] * v[1] + state.CELL_ROT_MATRIX[i][2] * v[2];
        state.CELL_AXES_VIEW[0][point] = turned;
    }
    // Copied after the loop, so that both sets hold the turned axes.
    state.CELL_AXES[0] = state.CELL_AXES_VIEW[0];
    WRITE_CELL_STATUSBAR(state.CELLS[0]);
}

}  // namespace Halbus
