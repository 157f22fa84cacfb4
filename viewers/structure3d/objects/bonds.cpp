// The bond definitions: added by labels or by symbols with their bonds searched at once, one
// display list per definition drawing its two-coloured cylinders inside the box, and a master
// list over the shown definitions.
#include "viewers/structure3d/objects/bonds.hpp"

#include <GL/gl.h>

#include <cmath>
#include <string>

#include "library/maths/text_trim.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/element_table.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/scene/vector_operations.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace Scenexa {

namespace {

// A fixed-length name as stored: its first n characters without trailing blanks.
std::string Fixed_Name(std::string_view name, std::size_t n) {
    return std::string(LTMD_Text_Utilities::Trim_Right(name.substr(0, std::min(name.size(), n))));
}

constexpr std::size_t Label_Length = 10;
constexpr std::size_t Symbol_Length = 2;
// Ten characters, the two dashes and ten more make exactly 22, so the cut in Bond_Menu_Texts never
// shortens a pair of names.
constexpr std::size_t Menu_Text_Length = 22;

// Expects names already cut to their stored length. The lookups hand back copies of the atoms, and
// the segments found from them are stored in the definition, so later compiles only place these
// segments in the box and do not search again.
void Add_Bond_Definition(std::string_view name_1, std::string_view name_2, bool by_symbol, float min_distance,
                         float max_distance, float radius, bool hidden, std::optional<Colour4> colour) {
    Objects_State& objects = Objects_Part();
    std::vector<Atom_Record> first_atoms;
    std::vector<Atom_Record> second_atoms;
    bool found_1 = false;
    bool found_2 = false;
    if (by_symbol) {
        Find_Atoms_By_Symbol(name_1, first_atoms, found_1);
        Find_Atoms_By_Symbol(name_2, second_atoms, found_2);
    } else {
        Find_Atoms_By_Label(name_1, first_atoms, found_1);
        Find_Atoms_By_Label(name_2, second_atoms, found_2);
    }
    // A name that no atom carries adds nothing.
    if (first_atoms.empty() || second_atoms.empty()) return;

    Bond_Definition definition;
    // The colour goes on as an optional: when it is absent each half takes the colour of its own
    // atom, and own_colour below records which case applied.
    Find_Bond_Segments(first_atoms, second_atoms, min_distance, max_distance, definition.segment_sets, by_symbol,
                       colour);
    // The cylinder is shared by all definitions and must have its name before Compile_Bond_List
    // runs, because Draw_Half_Bond records that name in the definition's list.
    if (objects.Bond_Definition_List.empty() && Render_Part().Bond_Cylinder_List == 0) Build_Bond_Cylinder_List();
    definition.name_1 = std::string(name_1);
    definition.name_2 = std::string(name_2);
    definition.min_distance = min_distance;
    definition.max_distance = max_distance;
    definition.by_symbol = by_symbol;
    definition.own_colour = colour.has_value();
    definition.radius = radius;
    definition.hidden = hidden;
    objects.Bond_Definition_List.push_back(std::move(definition));
    // The name must be written into the stored element, since the local one has been moved from.
    // The reference holds only until the vector next grows or is erased from.
    Bond_Definition& added = objects.Bond_Definition_List.back();
    added.display_list = glGenLists(1);
    Compile_Bond_List(added);
    Rebuild_Bond_Master_List();
}

void Release_Definition_List(Bond_Definition& definition) {
    if (definition.display_list != 0) glDeleteLists(definition.display_list, 1);
    // Zero marks the definition as having no list: a second release then does nothing and
    // Compile_Bond_List returns without compiling.
    definition.display_list = 0;
}

// One half of a bond: the unit cylinder from `from`, turned along the bond, half its length.
void Draw_Half_Bond(const Vec3f& from, const Vec3f& angles, const Colour4& colour, float radius) {
    // OpenGL applies these transforms to the cylinder in reverse order: scaled first, then tilted
    // about y, turned about z and moved to its start. Scaling after the rotations would shear it.
    // The push and pop keep one half's placement out of the next.
    glPushMatrix();
    glTranslatef(from[0], from[1], from[2]);
    glRotatef(angles[1], 0.0f, 0.0f, 1.0f);
    // A positive turn about y carries +x towards -z, so the angle is negated to raise the cylinder
    // towards +z.
    glRotatef(-angles[2], 0.0f, 1.0f, 0.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour.data());
    // The cylinder's axis is x, so x takes the length and y and z the radius: a bond of length 3
    // and radius 0.1 scales each half by 1.5, 0.1, 0.1.
    glScalef(angles[0] * 0.5f, radius, radius);
    glCallList(Render_Part().Bond_Cylinder_List);
    glPopMatrix();
}

}  // namespace

void Add_Bond_By_Labels(std::string_view label_1, std::string_view label_2, float min_distance,
                        float max_distance, float radius, bool hidden, std::optional<Colour4> colour) {
    Add_Bond_Definition(Fixed_Name(label_1, Label_Length), Fixed_Name(label_2, Label_Length), false, min_distance,
                        max_distance, radius, hidden, colour);
}

// Symbols are cut to two characters before the lookup, so "Fe2" is searched and stored as "Fe".
void Add_Bond_By_Symbols(std::string_view symbol_1, std::string_view symbol_2, float min_distance,
                         float max_distance, float radius, bool hidden, std::optional<Colour4> colour) {
    Add_Bond_Definition(Fixed_Name(symbol_1, Symbol_Length), Fixed_Name(symbol_2, Symbol_Length), true,
                        min_distance, max_distance, radius, hidden, colour);
}

void Delete_Bond_Definition(int n) {
    Objects_State& objects = Objects_Part();
    if (n < 1 || n > static_cast<int>(objects.Bond_Definition_List.size())) return;
    // The list is released before the erase, which would lose its name. Later definitions then
    // move down one number: after deleting 2, the former 3 is 2.
    Release_Definition_List(objects.Bond_Definition_List[static_cast<std::size_t>(n - 1)]);
    objects.Bond_Definition_List.erase(objects.Bond_Definition_List.begin() + (n - 1));
    // The released name may be handed out again to another object's list, so the master list
    // must not keep calling it.
    Rebuild_Bond_Master_List();
}

void Delete_All_Bond_Definitions() {
    Objects_State& objects = Objects_Part();
    for (Bond_Definition& definition : objects.Bond_Definition_List) Release_Definition_List(definition);
    objects.Bond_Definition_List.clear();
    // The shared cylinder list is kept, so the next definition added uses it again.
    if (objects.Bond_Master_List != 0) glDeleteLists(objects.Bond_Master_List, 1);
    objects.Bond_Master_List = 0;
}

void Set_All_Bonds_Hidden(bool flag) {
    for (Bond_Definition& definition : Objects_Part().Bond_Definition_List) definition.hidden = flag;
    // Hiding only decides which lists the master calls; the definitions' own lists stay compiled,
    // so showing them again needs no new placement.
    Rebuild_Bond_Master_List();
}

// The master list stores names, not contents. Recompiling a definition under its old name
// therefore shows at once, and a rebuild is needed only when definitions are added, removed,
// hidden or shown.
void Rebuild_Bond_Master_List() {
    Objects_State& objects = Objects_Part();
    // With no definitions there is no master list to make; one that exists is emptied.
    if (objects.Bond_Definition_List.empty() && objects.Bond_Master_List == 0) return;
    if (objects.Bond_Master_List == 0) objects.Bond_Master_List = glGenLists(1);
    glNewList(objects.Bond_Master_List, GL_COMPILE);
    for (const Bond_Definition& definition : objects.Bond_Definition_List)
        if (!definition.hidden) glCallList(definition.display_list);
    glEndList();
}

std::vector<Placed_Bond> Placed_Bonds(const Bond_Definition& definition) {
    Ensure_Scene_Box();
    std::vector<Placed_Bond> placed;
    if (!Scene_Part().Scene_Box) return placed;
    const Scene_Box_Type& box = *Scene_Part().Scene_Box;
    // Truncation rounds towards zero, so one is subtracted to reach low enough below zero: a limit
    // of -1.5 gives -2, and a box from 0 to 1 tries -1, 0 and 1. This covers every start whose
    // coordinates lie from 0 up to 1; surplus translations fail the box test.
    const auto first = [](float limit) { return static_cast<int>(std::trunc(limit)) - 1; };
    const auto last = [](float limit) { return static_cast<int>(std::trunc(limit)); };
    for (std::size_t s = 0; s < definition.segment_sets.size(); ++s) {
        const Bond_Segment_Set& set = definition.segment_sets[s];
        for (int tx = first(box.xmin); tx <= last(box.xmax); ++tx)
            for (int ty = first(box.ymin); ty <= last(box.ymax); ++ty)
                for (int tz = first(box.zmin); tz <= last(box.zmax); ++tz) {
                    const Vec3f t{static_cast<float>(tx), static_cast<float>(ty), static_cast<float>(tz)};
                    for (const Bond_Segment& segment : set.segments) {
                        const Vec3f p1{segment.start[0] + t[0], segment.start[1] + t[1], segment.start[2] + t[2]};
                        const Vec3f p2{segment.end[0] + t[0], segment.end[1] + t[1], segment.end[2] + t[2]};
                        // Both ends must be inside: a bond that crosses a face is left out whole,
                        // not clipped.
                        if (!Inside_Box(p1) || !Inside_Box(p2)) continue;
                        // The all-zero segment of a pair without bonds has no length.
                        if (Vector_Length_Real({p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]}) <= 0.0f) continue;
                        // The set's index travels with the bond so that Compile_Bond_List can find
                        // its two colours; it is valid only for this definition's segment_sets.
                        placed.push_back({p1, p2, s});
                    }
                }
    }
    return placed;
}

void Compile_Bond_List(Bond_Definition& definition) {
    // With no box or no bond inside it this is empty, and the list is then compiled empty,
    // replacing what it drew before.
    const std::vector<Placed_Bond> bonds = Placed_Bonds(definition);
    if (definition.display_list == 0) return;
    glNewList(definition.display_list, GL_COMPILE);
    for (const Placed_Bond& bond : bonds) {
        const Bond_Segment_Set& set = definition.segment_sets[bond.set];
        // The box test works on fractional points, while lengths, angles and cylinders need
        // Cartesian ones, so the conversion comes after placing.
        const Vec3f c1 = Frac_To_Cart(bond.start);
        const Vec3f c2 = Frac_To_Cart(bond.end);
        const Vec3f middle{(c1[0] + c2[0]) * 0.5f, (c1[1] + c2[1]) * 0.5f, (c1[2] + c2[2]) * 0.5f};
        // Taken from the first end to the second, so the same angles serve both halves: for ends
        // at x = 0 and 2, one runs from 0 to 1 in the first colour, the other from 1 to 2 in the
        // second.
        const Vec3f angles = Vector_Orientation_Angles({c2[0] - c1[0], c2[1] - c1[1], c2[2] - c1[2]});
        Draw_Half_Bond(c1, angles, set.first_colour, definition.radius);
        Draw_Half_Bond(middle, angles, set.second_colour, definition.radius);
    }
    glEndList();
}

void Compile_All_Bond_Lists() {
    // The flag is read but not lowered here, so every Draw_Bonds recompiles for as long as it
    // stays raised.
    if (!Scene_Part().Box_Changed) return;
    for (Bond_Definition& definition : Objects_Part().Bond_Definition_List) Compile_Bond_List(definition);
}

void Draw_Bonds() {
    Compile_All_Bond_Lists();
    if (Objects_Part().Bond_Master_List != 0) glCallList(Objects_Part().Bond_Master_List);
}

Bond_Definition_Fields Get_Bond_Definition(int n) {
    Bond_Definition_Fields fields;
    if (n < 1 || n > static_cast<int>(Objects_Part().Bond_Definition_List.size())) return fields;
    const Bond_Definition& definition = Objects_Part().Bond_Definition_List[static_cast<std::size_t>(n - 1)];
    fields.name_1 = definition.name_1;
    fields.name_2 = definition.name_2;
    fields.min_distance = definition.min_distance;
    fields.max_distance = definition.max_distance;
    fields.radius = definition.radius;
    fields.by_symbol = definition.by_symbol;
    fields.own_colour = definition.own_colour;
    fields.hidden = definition.hidden;
    // Every added definition holds at least one set; keep white for one that does not.
    if (!definition.segment_sets.empty()) fields.colour = definition.segment_sets.front().first_colour;
    return fields;
}

void Bond_Menu_Texts(std::vector<std::string>& texts, int& count) {
    texts.clear();
    texts.reserve(Objects_Part().Bond_Definition_List.size() + 1);
    for (const Bond_Definition& definition : Objects_Part().Bond_Definition_List) {
        std::string text = Fixed_Name(definition.name_1, Label_Length) + "--" + Fixed_Name(definition.name_2, Label_Length);
        texts.push_back(Fixed_Name(text, Menu_Text_Length));
    }
    // This last entry makes count one more than the number of definitions; the text at index i
    // belongs to definition i + 1.
    texts.emplace_back("-New bond-");
    count = static_cast<int>(texts.size());
}

void Collect_Bond_Sets(std::string_view name, std::vector<Bond_Segment_Set>& sets, bool& found) {
    sets.clear();
    found = false;
    const std::string key = Fixed_Name(name, Label_Length);
    for (const Bond_Definition& definition : Objects_Part().Bond_Definition_List) {
        if (Fixed_Name(definition.name_1, Label_Length) != key) continue;
        // Only definitions from the key to a different name count; one that has the key just as
        // its second name was already passed over above.
        if (Fixed_Name(definition.name_2, Label_Length) == key) continue;
        // The comparison is strict: with a largest distance of 2.5, a definition starting at 2.5
        // is skipped and one starting at 1.0 is taken.
        if (!(Scene_Part().Largest_Symbol_Bond_Distance > definition.min_distance)) continue;
        found = true;
        sets.insert(sets.end(), definition.segment_sets.begin(), definition.segment_sets.end());
    }
}

void Ensure_Scene_Box() {
    // A box already set is left as it is. Placed_Bonds still tests for one afterwards, as the
    // default may not have been made.
    if (!Scene_Part().Scene_Box) Set_Default_Box();
}

}  // namespace Scenexa
