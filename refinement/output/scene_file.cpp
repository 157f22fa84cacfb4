// The scene file of one phase for the 3D structure viewer: header, cell, view and background,
// atoms and bonding instructions; the magnetic block is in scene_magnetic_block.cpp.
#include "refinement/output/scene_file.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/output/final_output.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;

// Turns a phase record into scene text and sends it line by line to a unit.
// Write_Structure_Viewer_File is the entry: it cuts view and background commands out of the phase
// name, then writes header, cell, view, background, atoms and bonds in that order, the mode
// deciding which parts appear and whether the magnetic block follows. One Scene_Sink passes
// through the writers and remembers the first failed write. Texts are brought to a fixed length by
// Scene_Field, so 1-based columns, with 0 for "not found", can pass between the search and cutting
// helpers.
const std::array<Scene_Colour, 19> Scene_Colour_Table = {{
    {"BLACK", 0.00f, 0.00f, 0.00f},     {"WHITE", 1.00f, 1.00f, 1.00f},    {"YELLOW", 1.00f, 1.00f, 0.00f},
    {"RED", 1.00f, 0.00f, 0.00f},       {"GREEN", 0.00f, 1.00f, 0.00f},    {"BLUE", 0.00f, 0.00f, 1.00f},
    {"GREY", 0.50f, 0.50f, 0.50f},      {"VIOLET", 0.90f, 0.50f, 0.90f},   {"CYAN", 0.00f, 1.00f, 1.00f},
    {"BROWN", 0.54f, 0.27f, 0.07f},     {"DARKGREEN", 0.00f, 0.39f, 0.00f}, {"SEAGREEN", 0.18f, 0.54f, 0.34f},
    {"ORANGE", 1.00f, 0.64f, 0.00f},    {"SALMON", 0.97f, 0.50f, 0.44f},   {"PINK", 1.00f, 0.75f, 0.79f},
    {"DEEPPINK", 1.00f, 0.08f, 0.57f},  {"MAGENTA", 1.00f, 0.00f, 1.00f},  {"PURPLE", 0.63f, 0.12f, 0.94f},
    {"GOLD", 1.00f, 0.84f, 0.00f},
}};

// Later lines are still attempted after a failure, and a later success does not clear it, so
// failure can be tested once after the last line.
void Scene_Sink::Line(std::string_view text) {
    const runtime::Io_Result r = runtime::Write_Line(unit, text);
    if (!r.ok() && failure.ok()) failure = r;
}

// The result has exactly n characters even for an empty text, which is what lets callers index
// fixed columns such as symbol[0] or t[2] without a length check.
std::string Scene_Field(std::string_view text, std::size_t n) {
    std::string s(text.substr(0, std::min(text.size(), n)));
    s.resize(n, ' ');
    return s;
}

namespace {

// 1-based position of key in text, 0 when absent (the search of a fixed-length text).
std::size_t Position(std::string_view text, std::string_view key) {
    // The 0 for an absent key also works in the callers' arithmetic: with no "#" in a comment, h +
    // 1 is 1 and the cut starts at the first column.
    const std::size_t p = text.find(key);
    return p == std::string_view::npos ? 0 : p + 1;
}

// Characters from..to (1-based, inclusive) of a fixed-length text; empty when to < from.
std::string Part(std::string_view text, std::size_t from, std::size_t to) {
    if (from < 1) from = 1;
    to = std::min(to, text.size());
    // Tested before the subtraction below, because the positions are unsigned and to - from would
    // wrap. A keyword in column 1 gives to = 0 and so an empty text.
    if (to < from) return {};
    return std::string(text.substr(from - 1, to - from + 1));
}

// Four fields of five characters make 20 characters; the fourth component is fixed at 1. RED
// becomes " 1.00 0.00 0.00 1.00".
std::string Components_Text(const Scene_Colour& c) {
    return runtime::Format("(4F5.2)", c.R, c.G, c.B, 1.0f);
}

}  // namespace

bool Replace_Colour_Name(std::string& text, std::string_view search) {
    // Going down from the last entry tries DARKGREEN and SEAGREEN before GREEN, and DEEPPINK
    // before PINK. The padded shorter name would also match the tail of the longer one, so a new
    // colour whose name ends in an existing name must stand after it in the table.
    for (std::size_t i = Scene_Colour_Table.size(); i-- > 0;) {
        const Scene_Colour& c = Scene_Colour_Table[i];
        // The padding makes blanks part of the key: RED matches when six blanks follow it, so a
        // longer word that begins with RED is not taken for the colour.
        const std::size_t k = Position(search, Scene_Field(c.Name, 9));
        if (k == 0) continue;
        // The text from the name on gives way to the components; what followed the name is lost.
        const std::size_t length = text.size();
        // With "COLOR RED" the name is found at k = 7, six characters are kept and the 20
        // characters of components follow. The last resize restores the caller's fixed length by
        // padding, or by cutting when the name stood near the end.
        text.resize(k - 1);
        text += Components_Text(c);
        text.resize(length, ' ');
        return true;
    }
    return false;
}

std::string Scene_Atom_Text(std::string_view comment, const Bond_Keywords& ends) {
    const std::string c = Scene_Field(comment, 80);
    // Keywords are found in the upper-case copy but the text is cut from c, so the atom text keeps
    // the case in which it was typed.
    const std::string u = Upper_Case_Copy(c);
    const std::size_t pb = Position(u, "BOND"), pc = Position(u, "CONN"), pp = Position(u, "POLY");
    const std::size_t h = Position(u, "#");
    std::size_t last = 80;
    // Priority goes by keyword and not by column. For "# RADIUS 1.0 BOND FE O" the "#" is in
    // column 1 and BOND in 14, so columns 2 to 13 remain. An ending keyword that stands before the
    // "#" leaves the text blank.
    if (ends.Bond && pb != 0) last = pb - 1;
    else if (ends.Conn && pc != 0) last = pc - 1;
    else if (ends.Poly && pp != 0) last = pp - 1;
    std::string text = Scene_Field(Part(c, h + 1, last), Scene_Text_Length);
    // Upper-cased again from the cut text, because the positions Replace_Colour_Name finds must be
    // columns of text and not of the whole comment. Its result is not needed: a text with COLOR
    // but no name from the table stays as typed, which lets numeric components through.
    const std::string upper = Upper_Case_Copy(text);
    if (upper.find("COLOR") != std::string::npos) Replace_Colour_Name(text, upper);
    return text;
}

std::string Scene_Species(std::string_view typ) {
    const std::string t = Scene_Field(typ, 4);
    // A two-character type such as "MV" has a blank in the third column, takes the two-character
    // branch and still gives "V" after padding.
    const bool digit = t[2] >= '0' && t[2] <= '9';
    return Scene_Field(digit ? t.substr(1, 1) : t.substr(1, 2), 4);
}

// Leaving envelope untouched on false matters to the magnetic atom loops, which keep one envelope
// variable and go on using the last one set.
bool Scene_Envelope(std::string_view comment, std::string& envelope) {
    const std::string c = Scene_Field(comment, 80);
    const std::size_t p = Position(Upper_Case_Copy(c), "ENVELOP");
    if (p == 0) return false;
    envelope = Scene_Field(Part(c, p, 80), Scene_Text_Length);
    return true;
}

void Write_Scene_Cell_Lines(Scene_Sink& out, const std::array<float, 6>& cell, std::string_view cell_comment) {
    static constexpr std::string_view Default_Box = "BOX   -0.15  1.15   -0.15  1.15    -0.15  1.15 ";
    const std::string c = Scene_Field(cell_comment, 80);
    const std::string u = Upper_Case_Copy(c);
    const std::size_t b = Position(u, "BOX"), h = Position(u, "#");
    std::string tail;
    // The display text lies between "#" and BOX: "# XYZ BOX 0 1" has them in columns 1 and 7, so
    // the tail is " XYZ ". Without "#" it starts at column 1. With neither mark the comment is not
    // used and the default display text is written.
    if (b != 0) tail = Part(c, h + 1, b - 1);
    else if (h != 0) tail = Part(c, h + 1, 80);
    else tail = " DISPLAY MULTIPLE";
    out.Line(runtime::Format("(A,3F12.6,3F9.4,2X,A)", "CELL ", cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], tail));
    out.Line(b != 0 ? Part(c, b, 80) : std::string(Default_Box));
}

void Write_Magnetic_Atom_Line(Scene_Sink& out, std::string_view label, int label_width, std::string_view species,
                              const Real3& x, std::string_view envelope) {
    // A blank envelope trims to nothing, so atoms that come before the first envelope end their
    // line after "GROUP ".
    out.Line(runtime::Format("(A,A,2X,A,2X,3F9.5,A,A)", "MATOM ", Scene_Field(label, std::size_t(label_width)),
                             Scene_Field(species, 4), x, "  SCALE 1.0 GROUP ", Trim_Right(envelope)));
}

void Write_Moment_Line(Scene_Sink& out, int k_index, int second, const Real3& re, const Real3& im, float phase,
                       const std::string* text) {
    std::string line = runtime::Format("(A,2I3,3F9.5,2X,3F9.5,2X,F9.5)", "SKP         ", k_index, second, re, im, phase);
    // A null pointer means no text at all, while a blank text still adds the two separating
    // blanks.
    if (text) {
        line += "  ";
        line += Trim_Right(*text);
    }
    out.Line(line);
}

void Write_Scene_K_Lines(Scene_Sink& out, const Phase_Record& ph) {
    if (ph.Nvk == 0) {
        out.Line("K     0.00000   0.00000   0.00000");
        return;
    }
    int n = std::clamp(ph.Nvk, 0, Max_Operators);
    // The first half of the list stands for the pairs: Nvk = 4 with 'Y' writes vectors 1 and 2.
    // The moment lines number their vectors from 1, so the order of the K lines must be that of
    // the phase record.
    if (ph.Minus_K_Distinct == 'Y') n /= 2;
    for (int v = 0; v < n; ++v)
        out.Line(runtime::Format("(A,3F10.5)", "K  ", ph.Propagation_Vectors[std::size_t(v)]));
}

// The matrix gives components in units of the cell edges and the lengths turn them back into
// moment units. When the matrix is diagonal with 1/a, 1/b and 1/c, the two cancel and v returns
// unchanged.
Real3 Crystal_Moment(const LTMD_Unit_Cell::Cell_Type& cell, const Real3& v) {
    Real3 r{};
    for (std::size_t i = 0; i < 3; ++i)
        r[i] = cell.Lengths[i] *
               (cell.Orth_Cr_cel[i][0] * v[0] + cell.Orth_Cr_cel[i][1] * v[1] + cell.Orth_Cr_cel[i][2] * v[2]);
    return r;
}

// The two columns are perpendicular unit vectors, so equal mr and mi describe a circular helix and
// unequal ones an elliptical helix. With the three angles at 0, re is built from (mr, 0, 0) and im
// from (0, mi, 0).
void Helix_Moments(const LTMD_Unit_Cell::Cell_Type& cell, float mr, float mi, float chi, float phi, float theta,
                   Real3& re, Real3& im) {
    using LTMD_Numerics::Cosine_Deg_Single;
    using LTMD_Numerics::Sine_Deg_Single;
    const float cf = Cosine_Deg_Single(phi), sf = Sine_Deg_Single(phi);
    const float ct = Cosine_Deg_Single(theta), st = Sine_Deg_Single(theta);
    const float cc = Cosine_Deg_Single(chi), sc = Sine_Deg_Single(chi);
    // Columns 1 and 2 of Rz(phi) Ry(theta) Rz(chi).
    const Real3 e1{cf * ct * cc - sf * sc, sf * ct * cc + cf * sc, -st * cc};
    const Real3 e2{-cf * ct * sc - sf * cc, -sf * ct * sc + cf * cc, st * sc};
    re = Crystal_Moment(cell, {mr * e1[0], mr * e1[1], mr * e1[2]});
    im = Crystal_Moment(cell, {mi * e2[0], mi * e2[1], mi * e2[2]});
}

int Magnetic_Scene_Partner(Refinement_Job& job, int phase) {
    if (phase < 2 || phase > Max_Phases) return 0;
    std::string key = "magph" + std::to_string(phase);
    // The seventh character separates phase 2 from phases 20 and up: the key "magph2 " does not
    // match "magph21". Padding the names to 164 supplies that blank when the key ends a shorter
    // name.
    key.resize(7, ' ');
    for (int q = 1; q < phase; ++q)
        if (Scene_Field(job.Phase[std::size_t(q - 1)].Phase_Name, 164).find(key) != std::string::npos) return q;
    return 0;
}

namespace {

// Step 1: the view and background texts of the phase name.
struct View_Texts {
    std::string view, background;
};

View_Texts Viewer_Commands(const std::string& name164) {
    View_Texts t;
    const std::string upper = Upper_Case_Copy(name164.substr(0, Scene_Text_Length));
    // A later key overrides an earlier one, so the order counts. VIEW is also found inside SVIEW,
    // one column too late, and the SVIEW pass then replaces that text with one starting at the S.
    for (std::string_view key : {"ROTAX", "VIEW", "SVIEW", "ROTXYZ"}) {
        const std::size_t p = Position(upper, key);
        if (p != 0) t.view = Scene_Field(Part(name164, p, name164.size()), Scene_Text_Length);
    }
    if (!Trim_Right(t.view).empty()) {
        const std::size_t p = Position(t.view, "BKG");
        if (p != 0) {
            // The three letters of the keyword are dropped: "VIEW 1 1 0 BKG WHITE" splits into the
            // view "VIEW 1 1 0 " and the background " WHITE".
            t.background = Scene_Field(Part(t.view, p + 3, t.view.size()), Scene_Text_Length);
            t.view = Scene_Field(Part(t.view, 1, p - 1), Scene_Text_Length);
        }
    } else {
        const std::size_t p = Position(upper, "BKG");
        if (p != 0) t.background = Scene_Field(Part(upper, p + 3, upper.size()), Scene_Text_Length);
    }
    return t;
}

void Write_Background_Line(Scene_Sink& out, std::string background) {
    if (Trim_Right(background).empty()) return;
    // Searched downwards for the same reason as in Replace_Colour_Name. Here the components
    // replace the whole text, and a background without a table name is written as given.
    for (std::size_t i = Scene_Colour_Table.size(); i-- > 0;) {
        if (Position(background, Scene_Field(Scene_Colour_Table[i].Name, 9)) == 0) continue;
        background = Components_Text(Scene_Colour_Table[i]);
        break;
    }
    out.Line("BKG " + std::string(Trim_Right(background)));
}

// The generator lines of a phase with both contributions given by its operator lines.
void Write_Generator_Lines(Scene_Sink& out, const Phase_Record& ph, char lattice) {
    const int lines = std::clamp(ph.N_Symmetry_Lines, 0, int(ph.Symmetry_Lines.size()));
    for (int i = 0; i < lines; ++i) {
        const std::string_view line = Trim_Left(ph.Symmetry_Lines[std::size_t(i)]);
        if (line.find("MSYM") != std::string_view::npos) continue;
        // Drops the first word and keeps the second: "SYMM -x,y,-z" gives "GENR -x,y,-z". Without
        // a blank, find returns npos, and the min keeps substr inside the line.
        std::string_view rest = line.substr(std::min(line.find(' '), line.size()));
        rest = Trim_Left(rest);
        out.Line("GENR " + std::string(rest.substr(0, std::min(rest.find(' '), rest.size()))));
    }
    if (ph.Cen == 2) out.Line("GENR -x,-y,-z");
    // No SPACEG line is written on this path, so centring has to be given as generators. For F two
    // suffice: their sum (1, 1/2, 1/2) is the third centring (0, 1/2, 1/2) after a whole cell
    // translation. A primitive lattice adds none.
    switch (lattice) {
        case 'A': out.Line("GENR x,y+1/2,z+1/2"); break;
        case 'B': out.Line("GENR x+1/2,y,z+1/2"); break;
        case 'C': out.Line("GENR x+1/2,y+1/2,z"); break;
        case 'I': out.Line("GENR x+1/2,y+1/2,z+1/2"); break;
        case 'R':
            out.Line("GENR x+2/3,y+1/3,z+1/3");
            out.Line("GENR x+1/3 ,y+2/3,z+2/3");
            break;
        case 'F':
            out.Line("GENR x+1/2,y+1/2,z");
            out.Line("GENR x+1/2,y,z+1/2");
            break;
        default: break;
    }
}

void Write_Atom_Lines(Refinement_Job& job, Scene_Sink& out, int first, int nat, int mode) {
    for (int j = 0; j < nat; ++j) {
        const Atom_Record& a = job.Atom[std::size_t(first + j)];
        // All three bonding keywords end the text here because Write_Bonding_Lines writes those
        // instructions separately, after the last atom. Entries first to first + nat - 1 must
        // exist; the caller clamps nat for that.
        const std::string text = Scene_Atom_Text(a.Atom_Comment, Bond_Keywords{});
        const bool moment = mode == -10 && (a.N_t == 1 || a.N_t == 3);
        const std::string type = moment ? Scene_Species(a.Typ) : Scene_Field(a.Typ, 4);
        out.Line(runtime::Format("(A,A,2X,A,2X,3F9.5,A,A)", "ATOM ", Scene_Field(a.Atom, 6), type, a.Param[0],
                                 a.Param[1], a.Param[2], "  ", Trim_Right(text)));
    }
}

void Write_Bonding_Lines(Refinement_Job& job, Scene_Sink& out, int first, int nat) {
    for (int j = 0; j < nat; ++j) {
        const std::string c = Scene_Field(job.Atom[std::size_t(first + j)].Atom_Comment, 80);
        if (Trim_Right(c).empty()) continue;
        const std::string u = Upper_Case_Copy(c);
        for (std::string_view key : {"BOND", "CONN", "POLY"}) {
            const std::size_t p = Position(u, key);
            if (p != 0) out.Line(Part(c, p, 80));
        }
    }
}

}  // namespace

// A positive mode adds just the magnetic block to the unit. Mode 0 writes header, atoms and bonds,
// -1 the header and the magnetic block, and -10 all of these. A phase number out of range writes
// nothing.
void Write_Structure_Viewer_File(Refinement_Job& job, int phase, int atom_offset, int unit, int mode) {
    if (phase < 1 || phase > Max_Phases) return;
    Scene_Sink out{unit, {}};
    const int offset = std::clamp(atom_offset, 0, Max_Atoms);
    if (mode > 0) {
        Write_Scene_Magnetic_Block(job, out, phase, offset, mode);
        return;
    }
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const std::string name = Scene_Field(ph.Phase_Name, 164);
    const std::string symbol = Scene_Field(ph.Space_Group_Symbol, 20);
    const char lattice = symbol[0];
    const View_Texts texts = Viewer_Commands(name);

    out.Line("!   FILE for Scenexa: generated automatically by Refinora ");
    out.Line("!Title: " + (mode == -10 ? std::string(Trim_Right(name)) : name));
    // In mode -10 a phase with Isy -1 or 2 is described by its own operator lines. In mode -1 a
    // phase with Cen other than 2 is reduced to its lattice letter, as in "F 1". Other cases use
    // the full symbol.
    if (mode == -10 && (ph.Isy == -1 || ph.Isy == 2)) Write_Generator_Lines(out, ph, lattice);
    else if (mode == -1 && ph.Cen != 2) out.Line(std::string("SPACEG ") + lattice + " 1");
    else out.Line("SPACEG " + symbol);
    Write_Scene_Cell_Lines(out, job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)].Direct_Cell, ph.Cell_Info);
    if (!Trim_Right(texts.view).empty()) out.Line(Trim_Right(texts.view));
    Write_Background_Line(out, texts.background);

    // The bound is what remains after the offset, so that offset + nat cannot pass Max_Atoms in
    // the atom and bonding loops.
    const int nat = std::clamp(ph.Nat, 0, Max_Atoms - offset);
    if (mode == 0 || mode == -10) {
        Write_Atom_Lines(job, out, offset, nat, mode);
        Write_Bonding_Lines(job, out, offset, nat);
    }
    if (mode == -1 || mode == -10) Write_Scene_Magnetic_Block(job, out, phase, offset, mode);
}

}  // namespace Refinement_Output
