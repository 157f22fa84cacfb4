// Keeping the dialogs and the scene in step, and the dialogs of the crystal structure:
// symmetry (102), lattice parameters (105), atoms (107 with its General, Display and Thermal
// pages) and bonds (112 with its General and Display pages).
#include "viewers/structure3d/ui/viewer_dialogs.hpp"

#include <string>
#include <vector>

#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"
#include "viewers/structure3d/objects/atom_positions.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/ui/dialog_fields.hpp"
#include "viewers/structure3d/ui/viewer_dialog_controls.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace Scenexa {
namespace {

using namespace Dialog_Ids;
using namespace Dialog_Fields;
using LTMD_Text_Utilities::Trim_Blanks;

// Radio 1009: option 1 builds the group from the symbol, option 2 from generators.
void Apply_Symmetry_Mode(bool from_symbol) {
    // The two pairs get opposite states, so the symbol field and the operator grid are not both
    // enabled. Their contents are left alone.
    Gui::Set_Enabled(Symmetry, Symbol_Label, from_symbol);
    Gui::Set_Enabled(Symmetry, Symbol_Field, from_symbol);
    Gui::Set_Enabled(Symmetry, Generators_Label, !from_symbol);
    Gui::Set_Enabled(Symmetry, Operator_Grid, !from_symbol);
}

// Only a readable option 2 turns symbol mode off; a radio that cannot be read counts as symbol
// mode.
bool Symbol_Mode_On() {
    const Gui::Field_Read<int> option = Gui::Get_Option(Symmetry, Symmetry_Mode_Radio);
    return !option.ok() || option.value != 2;
}

// Shows the scene's group in one of three ways: no group empties the grid and leaves the other
// fields as they were, a nonzero multiplicity lists the operators, and a multiplicity of 0 puts
// placeholders in the text fields.
void Refresh_Symmetry() {
    if (!Scene_Part().Scene_Group) {
        Gui::Set_Grid_Rows(Symmetry, Operator_Grid, 0);
        return;
    }
    const Symmetry_Group_Type& group = *Scene_Part().Scene_Group;
    const int m = group.Multiplicity;
    if (m != 0) {
        Gui::Set_Grid_Rows(Symmetry, Operator_Grid, m);
        for (int i = 1; i <= m; ++i) {
            Gui::Set_Grid_Row_Label(Symmetry, Operator_Grid, i, runtime::Format("(I3)", i));
            // Grid rows count from 1 and the symbols from 0. When there are fewer symbols than the
            // multiplicity, the remaining rows are blank instead of being read past the end.
            const std::string symbol =
                i <= static_cast<int>(group.SYMOPSYMB.size()) ? group.SYMOPSYMB[std::size_t(i - 1)] : std::string();
            Gui::Put_Cell_Text(Symmetry, Operator_Grid, i, 1, std::string(Trim_Blanks(symbol)));
        }
        // Showing a valid group puts the dialog back on option 1, even if generators were chosen
        // before; the enabled states are set with it so that radio and fields agree.
        Gui::Put_Option(Symmetry, Symmetry_Mode_Radio, 1);
        Apply_Symmetry_Mode(true);
        // Symbol_Field is what Symmetry_Dialog_OK reads back, and blank text there is ignored, so
        // the Hall symbol stands in when HM_Symbol is blank.
        const bool hm_blank = Trim_Blanks(group.HM_Symbol).empty();
        Gui::Put_Text(Symmetry, Symbol_Field, hm_blank ? group.Hall_Symbol : group.HM_Symbol);
        Gui::Put_Text(Symmetry, HM_Field, group.HM_Symbol);
        Gui::Put_Text(Symmetry, Hall_Field, group.Hall_Symbol);
        Gui::Put_Text(Symmetry, System_Field, group.Crystal_System);
    } else {
        Gui::Put_Text(Symmetry, Symbol_Field, "--Non valid--");
        Gui::Put_Text(Symmetry, HM_Field, "-NA-");
        Gui::Put_Text(Symmetry, Hall_Field, "-NA-");
        Gui::Put_Text(Symmetry, System_Field, "-NA-");
        // The grid keeps a single row with the identity operator; the radio and the enabled states
        // are not touched in this branch.
        Gui::Set_Grid_Rows(Symmetry, Operator_Grid, 1);
        Gui::Put_Cell_Text(Symmetry, Operator_Grid, 1, 1, "X,Y,Z");
    }
}

// List 1069 from the atoms, the last atom selected (none without atoms).
void Fill_Atom_List() {
    int count = 0;
    std::vector<std::string> texts;
    const int atoms = Atom_Menu_Texts(count, texts);
    // The items go in before the option, which is a number within the new list. Show_Selected_Atom
    // asks the control for its selection, so callers run it after this.
    Gui::Put_Items(Atoms, Atom_Menu, texts);
    Gui::Put_Option(Atoms, Atom_Menu, atoms);
}

// Fills the bond list and selects the entry one below the count: a count of 4 selects entry 3, and
// a count of 1 puts 0, which Selected_Entry uses for no selection.
void Fill_Bond_List() {
    int count = 0;
    std::vector<std::string> texts;
    Bond_Menu_Texts(texts, count);
    Gui::Put_Items(Bonds, Bond_Menu, texts);
    Gui::Put_Option(Bonds, Bond_Menu, count - 1);
}

// Labels and bars are paired by index, four of each for the four components of a Colour4. The atom
// and bond dialogs both use it to lock the bars while the colour is not the user's own.
void Set_Controls_Enabled(int dialog, const int (&labels)[4], const int (&bars)[4], bool enabled) {
    for (int i = 0; i < 4; ++i) {
        Gui::Set_Enabled(dialog, labels[i], enabled);
        Gui::Set_Enabled(dialog, bars[i], enabled);
    }
}

void Put_Colour_Bars(int dialog, const int (&bars)[4], const Colour4& colour) {
    for (int i = 0; i < 4; ++i) Gui::Put_Integer(dialog, bars[i], Bar_Value(colour[std::size_t(i)]));
}

// The list position serves directly as the atom number for Get_Atom, Set_Atom and Delete_Atom, so
// the list has to be refilled whenever atoms are added or deleted.
int Selected_Atom() { return Selected_Entry(Atoms, Atom_Menu).entry; }

// A field change on the atom's display page.
void Atom_Display_Change(int field) {
    // Changes on this page reach the atom at once, without Insert_Atom_Entry. Each Set_Atom call
    // below carries only the property of the changed field and nullopt for those before it.
    const int n = Selected_Atom();
    if (field == Atom_Shown) {
        const Gui::Field_Read<bool> shown = Gui::Get_Check(Atoms, Atom_Shown);
        // The box says shown while the atom stores hidden, hence the negation.
        if (shown.ok()) Set_Atom(n, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, !shown.value);
    } else if (field == Atom_Radius) {
        if (const std::optional<float> radius = Get_Float(Atoms, Atom_Radius))
            Set_Atom(n, std::nullopt, std::nullopt, std::nullopt, std::nullopt, *radius);
    } else if (field == Atom_Colour_Radio) {
        const Gui::Field_Read<int> option = Gui::Get_Option(Atoms, Atom_Colour_Radio);
        if (!option.ok()) return;
        if (option.value == 1) {  // From table
            Set_Atom(n, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                     std::nullopt, true);
            Set_Controls_Enabled(Atoms, Atom_Colour_Labels, Atom_Colour_Bars, false);
            // Reads the atom again, so that the locked bars show the colour it has after the
            // switch.
            Show_Selected_Atom();
        } else {  // User defined: the atom keeps its colour until a bar moves
            Set_Controls_Enabled(Atoms, Atom_Colour_Labels, Atom_Colour_Bars, true);
        }
    } else {
        for (int bar : Atom_Colour_Bars)
            if (field == bar) {
                // Starting from the stored colour lets unmoved bars keep their exact components:
                // with 0.337 stored, a bar still at 33 gives 0.337 back, while one moved to 50
                // gives 0.5.
                Colour4 colour = Get_Atom(n).colour;
                for (int i = 0; i < 4; ++i) {
                    const std::optional<int> value = Get_Bar(Atoms, Atom_Colour_Bars[i]);
                    // One unreadable bar drops the whole change, because the atom is set only
                    // after all four have been read.
                    if (!value) return;
                    colour[std::size_t(i)] = Bar_Component(*value, colour[std::size_t(i)]);
                }
                Set_Atom(n, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, colour);
                return;
            }
    }
}

// Must name the same fields that Atom_Display_Change handles. Handle_Dialog_Change uses it to pass
// those on and to leave label, symbol and coordinates waiting for Insert_Atom_Entry.
bool Is_Atom_Display_Field(int field) {
    if (field == Atom_Shown || field == Atom_Radius || field == Atom_Colour_Radio) return true;
    for (int bar : Atom_Colour_Bars)
        if (field == bar) return true;
    return false;
}

// The position typed on the General page; nothing when a coordinate does not read.
std::optional<Vec3f> Typed_Position() {
    const std::optional<float> x = Get_Float(Atoms, Atom_X), y = Get_Float(Atoms, Atom_Y), z = Get_Float(Atoms, Atom_Z);
    if (!x || !y || !z) return std::nullopt;
    return Vec3f{*x, *y, *z};
}

}  // namespace

// Carries the scene into the dialogs, as after a file read. Each list is filled before its
// selected entry is shown, because Show_Selected_Atom and Show_Selected_Bond find their entry by
// asking the list.
void Refresh_Viewer_Dialogs() {
    Scene_State& scene = Scene_Part();
    Gui::Put_Text(Main, File_Name_Field, Viewer_Part().Scene_File_Name);
    Refresh_Symmetry();
    // Without a cell the six lattice fields keep what they show.
    if (scene.Scene_Cell) {
        const float values[6] = {scene.Scene_Cell->a,     scene.Scene_Cell->b,    scene.Scene_Cell->c,
                                 scene.Scene_Cell->alpha, scene.Scene_Cell->beta, scene.Scene_Cell->gamma};
        for (int i = 0; i < 6; ++i) Put_Float(Cell, Cell_Fields[i], values[i]);
    }
    Refresh_Box_Dialog();
    Fill_Atom_List();
    Show_Selected_Atom();
    Fill_Bond_List();
    Show_Selected_Bond();
    Refresh_Magnetic_Dialog();
    Refresh_Option_Dialogs();
}

// Routes a change by dialog number. Lattice values and the bond fields other than the list have no
// effect here; they are taken when Cell_Dialog_OK or Insert_Bond_Entry runs.
void Handle_Dialog_Change(int dialog, int field) {
    Viewer_State& viewer = Viewer_Part();
    switch (dialog) {
    case Main: {
        const Gui::Field_Read<int> mode = Gui::Get_Option(Main, Mouse_Mode_Radio);
        // A mode that does not read or lies outside 1 to 3 keeps the current one, whereas a
        // continuous box that does not read switches continuous reading off.
        if (mode.ok() && mode.value >= 1 && mode.value <= 3) viewer.Mouse_Mode = mode.value;
        const Gui::Field_Read<bool> continuous = Gui::Get_Check(Main, Continuous_Check);
        viewer.Read_Continuous = continuous.ok() && continuous.value;
        Gui::Put_Text(Main, File_Name_Field, viewer.Read_Continuous ? std::string("READ CONTINUOUS") : viewer.Scene_File_Name);
        break;
    }
    case Symmetry:
        Apply_Symmetry_Mode(Symbol_Mode_On());
        break;
    case Atoms:
    case Atom_Display_Page:
        // Display fields are accepted under either dialog number, but a list selection only from
        // Atoms itself.
        if (dialog == Atoms && field == Atom_Menu) Show_Selected_Atom();
        else if (Is_Atom_Display_Field(field)) Atom_Display_Change(field);
        break;
    case Bonds:
        if (field == Bond_Menu) Show_Selected_Bond();
        break;
    case Box:
    case Magnetic:
    case Graphics:
    case Lamp:
    case Moments:
        Handle_Option_Change(dialog, field);
        break;
    default:
        break;
    }
}

// Fills the atom fields from the selected entry, replacing anything typed but not yet inserted.
// With no selection the entry is 0, and the fields show what Get_Atom returns for it.
void Show_Selected_Atom() {
    const int n = Selected_Atom();
    const Atom_Fields atom = Get_Atom(n);
    Gui::Put_Text(Atoms, Atom_Label, atom.label);
    Gui::Put_Text(Atoms, Atom_Symbol, atom.symbol);
    Put_Float(Atoms, Atom_X, atom.position[0]);
    Put_Float(Atoms, Atom_Y, atom.position[1]);
    Put_Float(Atoms, Atom_Z, atom.position[2]);
    Gui::Put_Integer(Atoms, Atom_Multiplicity, atom.multiplicity);
    Gui::Put_Check(Atoms, Atom_Shown, !atom.hidden);
    Put_Float(Atoms, Atom_Radius, atom.radius);
    Put_Colour_Bars(Atoms, Atom_Colour_Bars, atom.colour);
    // Option 1 is the table colour and 2 the user's own; the bars are enabled only for 2, the same
    // pairing as in Atom_Display_Change.
    Gui::Put_Option(Atoms, Atom_Colour_Radio, atom.colour_from_table ? 1 : 2);
    Set_Controls_Enabled(Atoms, Atom_Colour_Labels, Atom_Colour_Bars, !atom.colour_from_table);
}

void Show_Selected_Bond() {
    const int n = Selected_Entry(Bonds, Bond_Menu).entry;
    const Bond_Definition_Fields bond = Get_Bond_Definition(n);
    // Insert_Bond_Entry reads this coding back: 1 pairs atoms by symbol, 2 by label.
    Gui::Put_Option(Bonds, Bond_Kind_Radio, bond.by_symbol ? 1 : 2);
    Gui::Put_Text(Bonds, Bond_Name_1, bond.name_1);
    Gui::Put_Text(Bonds, Bond_Name_2, bond.name_2);
    Put_Float(Bonds, Bond_Minimum, bond.min_distance);
    Put_Float(Bonds, Bond_Maximum, bond.max_distance);
    Gui::Put_Check(Bonds, Bond_Shown, !bond.hidden);
    Put_Float(Bonds, Bond_Radius, bond.radius);
    Put_Colour_Bars(Bonds, Bond_Colour_Bars, bond.colour);
    // own_colour runs opposite to the atom's colour_from_table, so here true gives option 2 and
    // enabled bars.
    Gui::Put_Option(Bonds, Bond_Colour_Radio, bond.own_colour ? 2 : 1);
    Set_Controls_Enabled(Bonds, Bond_Colour_Labels, Bond_Colour_Bars, bond.own_colour);
}

// Sets the scene's group from the typed symbol. A field that is blank or does not read returns
// before Set_Scene_Group, so the current group stays.
void Symmetry_Dialog_OK() {
    Apply_Symmetry_Mode(Symbol_Mode_On());
    // The generator grid is never read: whichever option is on, the group comes from the symbol.
    const Gui::Field_Read<std::string> typed = Gui::Get_Text(Symmetry, Symbol_Field);
    if (!typed.ok()) return;
    // The cut to 80 characters comes before the trimming, so leading blanks count towards the 80.
    const std::string_view text = Trim_Blanks(std::string_view(typed.value).substr(0, 80));
    if (text.empty()) return;
    // A symbol nothing reads leaves P 1, and the user is told so rather than shown P 1 alone.
    if (!Set_Scene_Group(text))
        Gui::Message_Box("Symmetry", "The space group \"" + std::string(text) + "\" is not known: the group is P 1",
                         Gui::Box_Buttons::Ok, Gui::Box_Icon::Exclamation);
    // The atoms' cell positions follow the new group at the next frame; regenerate them now so
    // that the atom page shows the new multiplicity at once.
    if (Scene_Part().Scene_Group)
        for (Scene_Atom& atom : Scenexa::Objects_Part().Atom_List) Generate_Cell_Positions(atom, *Scene_Part().Scene_Group);
    // Runs after an unknown symbol too, so the dialog shows the group the scene really has instead
    // of the rejected text.
    Refresh_Symmetry();
    Show_Selected_Atom();
}

void Cell_Dialog_OK() {
    float values[6];
    for (int i = 0; i < 6; ++i) {
        const std::optional<float> value = Get_Float(Cell, Cell_Fields[i]);
        if (!value) return;  // a field that does not read changes nothing
        values[i] = *value;
    }
    // Lengths first, then angles, in the order Refresh_Viewer_Dialogs puts them. All six are
    // collected before this single call, so a half-read set never reaches the cell.
    Set_Scene_Cell({values[0], values[1], values[2]}, {values[3], values[4], values[5]});
}

// Adds an atom or rewrites the selected one, decided by the text of the selected entry, not its
// number. The refill at the end selects the last atom, so after editing atom 2 of 5 the page shows
// atom 5.
void Insert_Atom_Entry() {
    const Selection selected = Selected_Entry(Atoms, Atom_Menu);
    const std::string label = Get_Field_Text(Atoms, Atom_Label, 10);
    const std::string symbol = Get_Field_Text(Atoms, Atom_Symbol, 2);
    const std::optional<Vec3f> position = Typed_Position();
    const std::optional<float> radius = Get_Float(Atoms, Atom_Radius);
    if (!position || !radius) return;  // a coordinate or radius that does not read is not taken
    if (selected.text == New_Atom_Text) {
        const Gui::Field_Read<bool> shown = Gui::Get_Check(Atoms, Atom_Shown);
        // The new atom is hidden only when the box reads and is clear; a box that does not read
        // gives a visible atom.
        Add_Atom(label, symbol, *position, 0.5f, *radius, shown.ok() && !shown.value);
    } else {
        const Gui::Field_Read<int> colour = Gui::Get_Option(Atoms, Atom_Colour_Radio);
        // Stays empty unless option 1 is on, so this call never passes false for the table colour.
        std::optional<bool> from_table;
        if (colour.ok() && colour.value == 1) from_table = true;
        // The hidden state and the colour go as nullopt because Atom_Display_Change sets them as
        // their controls change.
        Set_Atom(selected.entry, label, symbol, *position, std::nullopt, *radius, std::nullopt, std::nullopt,
                 from_table);
    }
    Fill_Atom_List();
    Show_Selected_Atom();
}

void Delete_Atom_Entry() {
    const int n = Selected_Atom();
    // Entry 0 is no selection, and nothing is deleted for it.
    if (n != 0) Delete_Atom(n);
    // The entries double as atom numbers, so the list is rebuilt before Show_Selected_Atom reads
    // the selection.
    Fill_Atom_List();
    Show_Selected_Atom();
}

// Adds a bond definition from the fields, but only while the list stands on its new-bond entry.
void Insert_Bond_Entry() {
    const Selection selected = Selected_Entry(Bonds, Bond_Menu);
    if (selected.text != New_Bond_Text) return;  // an existing definition is changed by delete and insert
    const std::optional<float> radius = Get_Float(Bonds, Bond_Radius);
    const std::optional<float> minimum = Get_Float(Bonds, Bond_Minimum);
    const std::optional<float> maximum = Get_Float(Bonds, Bond_Maximum);
    // All three numbers must read before anything is added; otherwise the list and the typed
    // fields stay as they are.
    if (!radius || !minimum || !maximum) return;
    const Gui::Field_Read<bool> shown = Gui::Get_Check(Bonds, Bond_Shown);
    const bool hidden = shown.ok() && !shown.value;
    const std::string name_1 = Get_Field_Text(Bonds, Bond_Name_1, 10);
    const std::string name_2 = Get_Field_Text(Bonds, Bond_Name_2, 10);
    const Gui::Field_Read<int> kind = Gui::Get_Option(Bonds, Bond_Kind_Radio);
    // Only a readable option 1 pairs by symbol; option 2 and a radio that does not read both pair
    // by label.
    if (kind.ok() && kind.value == 1)
        Add_Bond_By_Symbols(name_1, name_2, *minimum, *maximum, *radius, hidden);
    else
        Add_Bond_By_Labels(name_1, name_2, *minimum, *maximum, *radius, hidden);
    Fill_Bond_List();
    Show_Selected_Bond();
}

void Delete_Bond_Entry() {
    const int n = Selected_Entry(Bonds, Bond_Menu).entry;
    // The selected entry is the definition's number, with 0 for none, so the list is rebuilt after
    // the deletion to keep the two in step.
    if (n != 0) Delete_Bond_Definition(n);
    Fill_Bond_List();
    Show_Selected_Bond();
}

}  // namespace Scenexa
