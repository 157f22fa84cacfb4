// The atom list: adding, editing, hiding and removing atoms, the lookups by label and symbol,
// the atom dialog's list texts, and one display list of spheres per atom under a master list.
#include "viewers/structure3d/objects/atoms.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "viewers/structure3d/objects/atom_positions.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Scenexa {

namespace {

// Atoms live in one shared list, and each owns an OpenGL display list that draws its spheres at
// every position inside the box. A master list calls those lists by name and leaves out hidden
// atoms, so hiding rebuilds only the master list while a new radius, position or colour recompiles
// only the atom. Adding runs from the record and its cell positions through the atom's list to the
// master list. Drawing recompiles the atoms first when the box, cell or group has changed, then
// calls the master list. The lists are made and deleted with OpenGL calls, so a current context is
// needed for edits as well as for drawing.
constexpr std::size_t Label_Length = 10;
constexpr std::size_t Symbol_Length = 2;
// Holds a full menu text exactly: 2 for the symbol, 1 blank and 10 for the label.
constexpr std::size_t Menu_Text_Length = 13;
constexpr std::string_view New_Atom_Text = "-New atom-";

using LTMD_Text_Utilities::Trim_Right;

// A label or symbol as stored: cut to its length, trailing blanks dropped (so keys compare as
// if blank padded).
std::string Field(std::string_view text, std::size_t length) {
    // The cut comes before the trim, so a blank left at the end by the cut is dropped too.
    return std::string(Trim_Right(text.substr(0, std::min(length, text.size()))));
}

// The scene's group, or an empty record (the atom alone) while none could be made.
const Symmetry_Group_Type& Current_Group() {
    // Static, so that the reference handed back outlives the call.
    static const Symmetry_Group_Type none{};
    return Scene_Part().Scene_Group ? *Scene_Part().Scene_Group : none;
}

// Atom numbers count from 1: with 3 atoms, 1 to 3 are valid, and 0 or 4 gives null. Do not keep
// the pointer across an addition or removal, which may move the atoms.
Scene_Atom* Nth_Atom(int n) {
    if (n < 1 || n > static_cast<int>(Objects_Part().Atom_List.size())) return nullptr;
    return &Objects_Part().Atom_List[static_cast<std::size_t>(n - 1)];
}

// The member pointer chooses the field compared, so one loop serves both lookups. The key is cut
// and trimmed like the stored text, after which the match is exact, case included. Hidden atoms
// are found too, and the caller gets copies of the Atom_Record part, so changing them leaves the
// scene alone.
void Find_Atoms(std::string_view key, std::string Atom_Record::*field, std::size_t length,
                std::vector<Atom_Record>& records, bool& found) {
    records.clear();
    const std::string wanted = Field(key, length);
    for (const Scene_Atom& atom : Objects_Part().Atom_List)
        if (atom.*field == wanted) records.push_back(static_cast<const Atom_Record&>(atom));
    found = !records.empty();
}

}  // namespace

void Add_Atom(std::string_view label, std::string_view symbol, const Vec3f& position, float aux_size,
              float radius, bool hidden, std::optional<Colour4> colour) {
    Objects_State& objects = Objects_Part();
    if (objects.Atom_List.empty() && Render_Part().Atom_Sphere_List == 0) Build_Atom_Sphere_List();
    if (!Scene_Part().Scene_Group) Set_Default_Group();
    Scene_Atom atom;
    // Looked up with the symbol cut to two characters, the same form the record stores.
    const Colour4 used = colour ? *colour : Element_Colour(Field(symbol, Symbol_Length));
    Set_Atom_Record(label, symbol, position, aux_size, radius, used, Current_Group(), atom);
    atom.colour_from_table = !colour.has_value();
    atom.hidden = hidden;
    // glGenLists gives 0 when it cannot make a name; the atom then stays in the list, but
    // compiling and the master list both skip it.
    atom.display_list = glGenLists(1);
    objects.Atom_List.push_back(std::move(atom));
    Compile_Atom(objects.Atom_List.back());
    Rebuild_Atom_Master_List();
}

void Delete_Atom(int n) {
    const Scene_Atom* atom = Nth_Atom(n);
    if (atom == nullptr) return;
    if (atom->display_list != 0) glDeleteLists(atom->display_list, 1);
    // The number was checked above, so n - 1 is a valid offset; the atom pointer must not be used
    // after this.
    Objects_Part().Atom_List.erase(Objects_Part().Atom_List.begin() + (n - 1));
    // The freed name may be handed out again to another object's list, so the master list must
    // not keep calling it.
    Rebuild_Atom_Master_List();
}

void Delete_All_Atoms() {
    Objects_State& objects = Objects_Part();
    for (const Scene_Atom& atom : objects.Atom_List)
        if (atom.display_list != 0) glDeleteLists(atom.display_list, 1);
    objects.Atom_List.clear();
    if (objects.Atom_Master_List != 0) glDeleteLists(objects.Atom_Master_List, 1);
    // Zero marks the name as gone, so the next rebuild makes a new one.
    objects.Atom_Master_List = 0;
}

void Set_All_Atoms_Hidden(bool flag) {
    if (Objects_Part().Atom_List.empty()) return;
    for (Scene_Atom& atom : Objects_Part().Atom_List) atom.hidden = flag;
    Rebuild_Atom_Master_List();
}

void Set_Hydrogen_Atoms_Hidden(bool flag) {
    if (Objects_Part().Atom_List.empty()) return;
    for (Scene_Atom& atom : Objects_Part().Atom_List)
        if (atom.symbol == "H" || atom.symbol == "D") atom.hidden = flag;
    Rebuild_Atom_Master_List();
}

void Rebuild_Atom_Master_List() {
    Objects_State& objects = Objects_Part();
    // An empty list leaves no master list to make; one that exists is emptied, so that it calls
    // no name of a removed atom.
    if (objects.Atom_List.empty() && objects.Atom_Master_List == 0) return;
    if (objects.Atom_Master_List == 0) objects.Atom_Master_List = glGenLists(1);
    // No list name could be had, and glNewList does not accept 0.
    if (objects.Atom_Master_List == 0) return;
    glNewList(objects.Atom_Master_List, GL_COMPILE);
    // The calls are stored by name and resolved when drawn, so recompiling an atom under its old
    // name needs no rebuild here.
    for (const Scene_Atom& atom : objects.Atom_List)
        if (!atom.hidden && atom.display_list != 0) glCallList(atom.display_list);
    glEndList();
}

// Tries every cell position in each lattice cell that can reach the box and keeps those that pass
// Inside_Box. The results are fractional, except that molecule mode returns the atom's one
// position with no box test.
std::vector<Vec3f> Atom_Drawn_Positions(const Atom_Record& atom) {
    Scene_State& scene = Scene_Part();
    std::vector<Vec3f> points;
    if (atom.cell_positions.empty()) return points;
    if (scene.Molecule_Mode) {
        points.push_back(atom.cell_positions.front());
        return points;
    }
    if (!scene.Scene_Box) Set_Default_Box();
    if (!scene.Scene_Box) return points;
    const Scene_Box_Type& box = *scene.Scene_Box;
    const std::array<float, 3> low{box.xmin, box.ymin, box.zmin};
    const std::array<float, 3> high{box.xmax, box.ymax, box.zmax};
    std::array<int, 3> first{}, last{};
    for (int i = 0; i < 3; ++i) {
        // trunc rounds toward zero, hence the extra cell on both sides. Limits of -0.5 and 1.5
        // give translations -1 to 2, and a coordinate of 0.7 then reaches -0.3 through translation
        // -1.
        first[i] = static_cast<int>(std::trunc(low[i])) - 1;
        last[i] = static_cast<int>(std::trunc(high[i])) + 1;
    }
    for (int tx = first[0]; tx <= last[0]; ++tx)
        for (int ty = first[1]; ty <= last[1]; ++ty)
            for (int tz = first[2]; tz <= last[2]; ++tz)
                for (const Vec3f& c : atom.cell_positions) {
                    const Vec3f p{c[0] + static_cast<float>(tx), c[1] + static_cast<float>(ty),
                                  c[2] + static_cast<float>(tz)};
                    if (Inside_Box(p)) points.push_back(p);
                }
    return points;
}

void Compile_Atom(Scene_Atom& atom) {
    if (!Scene_Part().Scene_Box) Set_Default_Box();
    // Done before the test for a display list, so the positions follow the new group even for an
    // atom that cannot be drawn.
    if (Scene_Part().Group_Changed) Generate_Cell_Positions(atom, Current_Group());
    if (atom.display_list == 0) return;
    const std::vector<Vec3f> points = Atom_Drawn_Positions(atom);
    glNewList(atom.display_list, GL_COMPILE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, atom.colour.data());
    for (const Vec3f& p : points) {
        const Vec3f c = Frac_To_Cart(p);
        glPushMatrix();
        // Translation is issued before scaling, so the radius sizes the sphere without moving its
        // centre.
        glTranslatef(c[0], c[1], c[2]);
        glScalef(atom.radius, atom.radius, atom.radius);
        glCallList(Render_Part().Atom_Sphere_List);
        glPopMatrix();
    }
    glEndList();
}

void Compile_All_Atoms() {
    for (Scene_Atom& atom : Objects_Part().Atom_List) Compile_Atom(atom);
}

void Draw_Atoms() {
    Scene_State& scene = Scene_Part();
    // The flags are only read here, so they must still be set when this runs after a change.
    if (scene.Box_Changed || scene.Cell_Changed || scene.Group_Changed) Compile_All_Atoms();
    if (Objects_Part().Atom_Master_List != 0) glCallList(Objects_Part().Atom_Master_List);
}

void Find_Atoms_By_Label(std::string_view label, std::vector<Atom_Record>& records, bool& found) {
    Find_Atoms(label, &Atom_Record::label, Label_Length, records, found);
}

void Find_Atoms_By_Symbol(std::string_view symbol, std::vector<Atom_Record>& records, bool& found) {
    Find_Atoms(symbol, &Atom_Record::symbol, Symbol_Length, records, found);
}

// Entry n, counted from 1, is atom n, and the new-atom entry comes last. With 3 atoms count
// becomes 4 and the return value is 3, the new-atom entry's index from 0.
int Atom_Menu_Texts(int& count, std::vector<std::string>& texts) {
    texts.clear();
    texts.reserve(Objects_Part().Atom_List.size() + 1);
    for (const Scene_Atom& atom : Objects_Part().Atom_List) {
        const std::string text = std::string(Trim_Right(atom.symbol)) + " " + std::string(Trim_Right(atom.label));
        texts.push_back(Field(text, Menu_Text_Length));
    }
    texts.emplace_back(New_Atom_Text);
    count = static_cast<int>(texts.size());
    return count - 1;
}

Atom_Fields Get_Atom(int n) {
    const Scene_Atom* atom = Nth_Atom(n);
    if (atom == nullptr) return {};
    return {atom->label,  atom->symbol, atom->position,     atom->aux_size,         atom->radius,
            atom->hidden, atom->colour, atom->multiplicity, atom->colour_from_table};
}

// Only the values given are changed; an unknown number changes nothing.
void Set_Atom(int n, std::optional<std::string> label, std::optional<std::string> symbol,
              std::optional<Vec3f> position, std::optional<float> aux_size, std::optional<float> radius,
              std::optional<bool> hidden, std::optional<Colour4> colour, std::optional<bool> use_table_colour) {
    Scene_Atom* atom = Nth_Atom(n);
    if (atom == nullptr) return;
    if (label) atom->label = Field(*label, Label_Length);
    if (symbol) atom->symbol = Field(*symbol, Symbol_Length);
    if (aux_size) atom->aux_size = *aux_size;
    if (hidden) {
        atom->hidden = *hidden;
        Rebuild_Atom_Master_List();
    }
    // Label, symbol, aux_size and visibility are not part of the atom's compiled list, so they
    // need no recompile.
    if (!radius && !position && !colour && !use_table_colour) return;
    if (radius) atom->radius = *radius;
    if (position) {
        atom->position = *position;
        Generate_Cell_Positions(*atom, Current_Group());
    }
    if (colour) {
        atom->colour = *colour;
        atom->colour_from_table = false;
    }
    // Comes after the symbol is stored, so the lookup uses a new symbol given in the same call,
    // and after the explicit colour, which it replaces.
    if (use_table_colour) {
        atom->colour = Element_Colour(atom->symbol);
        atom->colour_from_table = true;
    }
    Compile_Atom(*atom);
}

}  // namespace Scenexa
