// Scene files of the 3D viewer for a symmetry-mode phase: one per single mode or per
// irreducible representation, with the cell, the group, the atoms, their bonding
// instructions and, when asked, an arrow along each atom's displacement.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/mode_structures.hpp"

namespace Refinement_Output {

using LTMD_Text_Utilities::Fixed_Length;

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;

namespace {

// Scene_Atom_Text replaces a colour name in an atom's comment by these red, green and blue parts,
// each from 0 to 1. The search pads each name to nine characters, the length of DARKGREEN, so a
// longer name would not fit that field. A new name that ends in an existing one must stand after
// it in the table.
struct Named_Colour {
    std::string_view Name;
    float R, G, B;
};

// The colours the viewer knows by name; searched from the last entry so that the longer
// names (DEEPPINK, SEAGREEN, DARKGREEN) win over the names they contain.
constexpr std::array<Named_Colour, 19> Colours = {{{"BLACK", 0.00f, 0.00f, 0.00f},
                                                   {"WHITE", 1.00f, 1.00f, 1.00f},
                                                   {"YELLOW", 1.00f, 1.00f, 0.00f},
                                                   {"RED", 1.00f, 0.00f, 0.00f},
                                                   {"GREEN", 0.00f, 1.00f, 0.00f},
                                                   {"BLUE", 0.00f, 0.00f, 1.00f},
                                                   {"GREY", 0.50f, 0.50f, 0.50f},
                                                   {"VIOLET", 0.90f, 0.50f, 0.90f},
                                                   {"CYAN", 0.00f, 1.00f, 1.00f},
                                                   {"BROWN", 0.54f, 0.27f, 0.07f},
                                                   {"DARKGREEN", 0.00f, 0.39f, 0.00f},
                                                   {"SEAGREEN", 0.18f, 0.54f, 0.34f},
                                                   {"ORANGE", 1.00f, 0.64f, 0.00f},
                                                   {"SALMON", 0.97f, 0.50f, 0.44f},
                                                   {"PINK", 1.00f, 0.75f, 0.79f},
                                                   {"DEEPPINK", 1.00f, 0.08f, 0.57f},
                                                   {"MAGENTA", 1.00f, 0.00f, 1.00f},
                                                   {"PURPLE", 0.63f, 0.12f, 0.94f},
                                                   {"GOLD", 1.00f, 0.84f, 0.00f}}};

constexpr std::size_t Comment_Length = 80;
// Wider than a comment, so a colour name that ends the 80-character text still has blanks behind
// it and matches its nine-character field.
constexpr std::size_t Work_Text_Length = 132;

// 1-based position of what in text, 0 when absent.
std::size_t Position(std::string_view text, std::string_view what) {
    const std::size_t p = text.find(what);
    return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace

// Turns a symmetry operator into the form that acts on a displacement. A displacement is the
// difference of two positions, so translations drop out and only the signed x, y, z terms stay,
// renamed u, v, w. "x+1/2,-y,z-1/4" gives "u,-v,w". Only lower-case letters are renamed, and text
// after the fortieth character is dropped.
std::string Moment_Operator_Text(std::string_view operator_text) {
    std::string t(operator_text.substr(0, std::min<std::size_t>(operator_text.size(), 40)));
    for (char& c : t) {
        if (c == '+' || c == '/' || (c >= '1' && c <= '9')) c = ' ';
        else if (c == 'x') c = 'u';
        else if (c == 'y') c = 'v';
        else if (c == 'z') c = 'w';
    }
    // The blanks have to go before the loop below: "z-1/4" has become "w-   ", and its sign is
    // only seen as left over once it stands directly before a comma or the end.
    t = LTMD_Text_Utilities::Remove_Blanks(t);
    // A sign left alone by a removed translation ("z-1/4") goes too.
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '-' && (i + 1 == t.size() || t[i + 1] == ',')) continue;
        out += t[i];
    }
    return LTMD_Text_Utilities::Remove_Blanks(out);
}

// Prepares the lines that are the same in all scenes of a phase, so the callers build them once
// and hand them to each Mode_Scene_File. Symm and Msym grow in step, one pair per operator;
// Complete relies on this when it reads Msym with an index bounded by Symm.
Mode_Scene_Lines Build_Mode_Scene_Lines(const Phase_Record& phase) {
    const auto& group = phase.Phase_Space_Group;
    const auto& cell = phase.Cell;
    Mode_Scene_Lines lines;
    lines.Spaceg = Fixed_Length("SPACEG " + Fixed_Length(group.HM_Symbol, 20), 80);
    lines.Cell = Fixed_Length(runtime::Format("(A,3F11.5,3F11.4)", "CELL ", cell.Lengths[0], cell.Lengths[1], cell.Lengths[2],
                                        cell.Angles[0], cell.Angles[1], cell.Angles[2]),
                        80);
    lines.Lattice = group.Lattice_Type.empty() ? std::string("P") : group.Lattice_Type.substr(0, 1);
    // Num_Ops is multiplied by the centric code, and a code of 0 counts as 2: with Num_Ops = 4,
    // code 1 lists 4 operators and codes 0 and 2 list 8. The clamp keeps the count within the
    // operator texts actually held.
    int listed = group.Centric_Code * group.Num_Ops;
    if (listed == 0) listed = 2 * group.Num_Ops;
    listed = std::clamp(listed, 0, int(group.SYMOPSYMB.size()));
    for (int i = 0; i < listed; ++i) {
        const std::string& text = group.SYMOPSYMB[std::size_t(i)];
        lines.Symm.push_back(std::string(Trim_Right(Fixed_Length("SYMM " + Fixed_Length(text, 50), 80))));
        lines.Msym.push_back(Fixed_Length("MSYM " + Moment_Operator_Text(text) + ", 0.0", 80).substr(0, 80));
        lines.Msym.back() = std::string(Trim_Right(lines.Msym.back()));
    }
    return lines;
}

// Extracts what follows '#' in the comment, or the comment from its start when there is no '#', up
// to the bonding keyword. Positions found in the upper-case copy are applied to the original, so
// the returned text keeps its own case.
std::string Scene_Atom_Text(std::string_view comment) {
    const std::string c = Fixed_Length(comment, Comment_Length);
    const std::string u = Upper_Case_Copy(c);
    const std::size_t ib = Position(u, "BOND"), ic = Position(u, "CONN"), ip = Position(u, "POLY"), ih = Position(u, "#");
    // The number of characters before the keyword. BOND is tried first, then CONN, then POLY,
    // whichever comes first in the text; without a keyword it is the full 80.
    const std::size_t last = ib != 0 ? ib - 1 : (ic != 0 ? ic - 1 : (ip != 0 ? ip - 1 : Comment_Length));
    // ih is 1-based, so as an offset it already points past the '#'. For "#color red BOND", ih is
    // 1 and last is 11, which gives "color red ". When '#' stands behind the keyword, last - ih
    // would wrap around as an unsigned number, so the text is left empty instead.
    std::string t = last >= ih + 1 ? c.substr(ih, last - ih) : std::string();
    if (Upper_Case_Copy(t).find("COLOR") != std::string::npos) {
        // The names are matched as blank-padded fields of the text as the viewer holds it.
        const std::string work = Upper_Case_Copy(Fixed_Length(t, Work_Text_Length));
        for (auto e = Colours.rbegin(); e != Colours.rend(); ++e) {
            const std::size_t q = work.find(Fixed_Length(e->Name, 9));
            if (q == std::string::npos) continue;
            // Everything from the name onwards is replaced, with 1.00 as the fourth number: "color
            // red" becomes "color  1.00 0.00 0.00 1.00".
            t = t.substr(0, std::min(q, t.size())) + runtime::Format("(4F5.2)", e->R, e->G, e->B, 1.0f);
            break;
        }
    }
    return std::string(Trim_Right(t));
}

// Collects the instructions that Complete writes after the atom lines. Each line starts at the
// first occurrence of its keyword, found without regard to case, and the result is empty when the
// comment holds none.
std::vector<std::string> Scene_Bonding_Lines(std::string_view comment) {
    std::vector<std::string> out;
    const std::string c = Fixed_Length(comment, Comment_Length);
    if (Trim_Right(c).empty()) return out;
    const std::string u = Upper_Case_Copy(c);
    for (std::string_view key : {"BOND", "CONN", "POLY"}) {
        const std::size_t p = u.find(key);
        if (p != std::string::npos) out.push_back(c.substr(p));
    }
    return out;
}

// Does nothing while no file is open, so the other methods can write without testing first. Each
// write result goes to the file's Check, and the outcome is reported once, by Complete.
void Mode_Scene_File::Line(std::string_view text) {
    if (open_) file_.Check(runtime::Write_Line(file_.Unit(), text));
}

// Has to come before the atom lines, which follow the heading written here. On failure the user
// gets a message, false is returned and later calls on the object write nothing.
bool Mode_Scene_File::Open(const std::string& name, std::string_view title, const Mode_Scene_Lines& lines) {
    open_ = file_.Open(name);
    if (!open_) {
        Write_Screen_Message(" => Error opening file: " + name);
        return false;
    }
    Line(title);
    Line(lines.Spaceg);
    Line(lines.Cell);
    Line("box -0.29 1.29  -0.31 1.31 -0.25 1.25");
    return true;
}

void Mode_Scene_File::Atom_Line(std::string_view listing_buffer, std::string_view comment) {
    Line(std::string(Trim_Right(listing_buffer)) + "  " + Scene_Atom_Text(comment));
}

// Ends a scene: bonding lines first, then the optional arrow block, then the commit. It must
// follow the last Atom_Line. atoms points to the first atom of the phase, and arrows runs parallel
// to it from index 0.
void Mode_Scene_File::Complete(bool with_arrows, const Mode_Scene_Lines& lines, const Atom_Record* atoms, int count,
                               const std::vector<Real3>& arrows) {
    if (!open_) return;
    for (int j = 0; j < count; ++j)
        for (const std::string& l : Scene_Bonding_Lines(atoms[j].Atom_Comment)) Line(l);
    // The scale rests on the largest single component, not on the longest vector, so that
    // component is drawn as 1.2: if it is 0.5, the scale is 2.4. All atoms share the scale, which
    // keeps the arrows of one scene comparable.
    float largest = 0.0f;
    for (int j = 0; j < count && std::size_t(j) < arrows.size(); ++j)
        for (float d : arrows[std::size_t(j)]) largest = std::max(largest, std::fabs(d));
    // Without any displacement no arrow is drawn, so the scale is never written.
    const float scale = largest > 0.0f ? 1.2f / largest : 0.0f;
    if (with_arrows) {
        Line("arrow_disp");
        Line("{");
        Line("LATTICE " + lines.Lattice);
        Line("K   0.0   0.0   0.0");
        for (std::size_t i = 0; i < lines.Symm.size(); ++i) {
            Line(lines.Symm[i]);
            Line(lines.Msym[i]);
        }
        for (int j = 0; j < count && std::size_t(j) < arrows.size(); ++j) {
            const Real3& d = arrows[std::size_t(j)];
            if (std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) < 1.0e-5f) continue;
            const Atom_Record& a = atoms[j];
            // The arrow starts at the atom's stored coordinates. These are still the reference
            // positions here, because Write_Symmetry_Mode_Structures replaces them only after all
            // scenes are complete.
            const std::string head = runtime::Format("(A,A,1X,A,3F10.5)", "MATOM ", Fixed_Length(a.Atom, 6), Fixed_Length(a.Typ, 4),
                                                     a.Param[0], a.Param[1], a.Param[2]);
            Line(std::string(Trim_Right(head)) + "   Scale " + runtime::Format("(F8.4)", scale));
            Line("SKP    1   1  " + runtime::Format("(3F10.5)", d[0], d[1], d[2]) +
                 "  0.00000  0.00000  0.00000    0.00000");
        }
        Line("}");
    }
    // Cleared before the commit, so a further Line or Complete on this object has no effect
    // whether or not the commit succeeds.
    open_ = false;
    if (!file_.Commit()) Write_Screen_Message(" => Error writing file: " + file_.Target());
}

}  // namespace Refinement_Output
