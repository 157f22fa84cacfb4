// The scene-file writer: the scene's parts in a fixed order and fixed layouts, every line built
// so that the reader's word and number splitting gives each value back.
//
// Fields keep their layout widths and decimals, with two safeguards: a number too wide for its
// field takes the narrowest wider field that holds it (never asterisks), and two fields never
// touch, so a number that fills its field or a label that fills its ten characters is set off
// from its neighbour by one blank. A label that would not come back as one word (empty, or with
// a blank, comma or slash in it) is written in double quotes.
#include "viewers/structure3d/io/scene_writer.hpp"

#include <algorithm>
#include <sstream>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/io/scene_reader_internal.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace Scenexa {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using Reader_Detail::To_Real;

constexpr std::size_t Label_Width = 10;
constexpr std::size_t Symbol_Width = 2;
constexpr std::size_t Operator_Text_Width = 80;
constexpr std::size_t Group_Symbol_Width = 20;
constexpr std::size_t Message_Length = 80;
// The widest field a finite single-precision value can need with the decimals used here.
constexpr int Widest_Field = 64;

constexpr std::string_view Hidden_Text = " NODISPLAY";
constexpr std::string_view Shown_Text = "          ";

// One line of the file, built field by field.
class Field_Line {
public:
    // A literal text, written unchanged.
    Field_Line& Text(std::string_view text) {
        Join(text);
        return *this;
    }
    // A text field: the text padded with blanks to width (a longer one is kept whole).
    Field_Line& Field(std::string_view text, std::size_t width) {
        std::string field(Word_Text(text));
        if (field.size() < width) field.append(width - field.size(), ' ');
        Join(field);
        return *this;
    }
    // Fw.d, or the narrowest wider field when the value does not fit.
    Field_Line& Fixed(double value, int w, int d) {
        std::string field;
        for (int width = w; width <= Widest_Field; ++width) {
            field.clear();
            runtime::Append_Fixed(field, value, width, d);
            if (field.find('*') == std::string::npos) break;
        }
        Join(field);
        return *this;
    }
    // Fw.d, or with up to two more decimals (the field as much wider) when d decimals would
    // not give the value back as the scene reader reads it: a value read with six decimals is
    // written as it was read. With two more decimals the field is taken as it reads back; one
    // that overflows even then widens as Fixed widens.
    Field_Line& Fixed_As_Held(float value, int w, int d) {
        for (int extra = 0; extra <= 2; ++extra) {
            std::string field;
            runtime::Append_Fixed(field, value, w + extra, d + extra);
            if (field.find('*') != std::string::npos) continue;
            float back = 0.0f;
            if (extra == 2 || (To_Real(Trim_Left(field), back) && back == value)) {
                Join(field);
                return *this;
            }
        }
        return Fixed(value, w + 2, d + 2);
    }
    template <class Values>
    Field_Line& Fixed_All(const Values& values, int w, int d) {
        for (const auto value : values) Fixed(value, w, d);
        return *this;
    }
    // Iw, or the narrowest wider field.
    Field_Line& Integer(long long value, int w) {
        std::string field;
        for (int width = w; width <= Widest_Field; ++width) {
            field.clear();
            runtime::Append_Integer(field, value, width);
            if (field.find('*') == std::string::npos) break;
        }
        Join(field);
        return *this;
    }
    Field_Line& Hidden(bool hidden) { return Text(hidden ? Hidden_Text : Shown_Text); }
    const std::string& Str() const { return line_; }

private:
    // A text that reads back as one word: quoted when it would split or vanish.
    static std::string Word_Text(std::string_view text) {
        if (text.empty() || text.find_first_of(" ,/") != std::string_view::npos)
            return "\"" + std::string(text) + "\"";
        return std::string(text);
    }
    // Appends a piece, with one blank first where the line and the piece would otherwise touch.
    void Join(std::string_view piece) {
        if (!line_.empty() && !piece.empty() && line_.back() != ' ' && piece.front() != ' ') line_ += ' ';
        line_ += piece;
    }
    std::string line_;
};

void Put(std::ostream& out, const Field_Line& line) { out << line.Str() << '\n'; }

// The 80-character operator texts of the magnetic block, trailing blanks included.
std::string Operator_Field(std::string_view text) {
    std::string field(text.substr(0, std::min(text.size(), Operator_Text_Width)));
    field.append(Operator_Text_Width - field.size(), ' ');
    return field;
}

void Write_Head_Lines(std::ostream& out, const Quaternion& view) {
    Scene_State& scene = Scene_Part();
    Put(out, Field_Line().Text("BKG").Fixed_All(Render_Part().Background_Colour, 7, 3));

    if (scene.Scene_Cell) {
        const Scene_Cell_Type& cell = *scene.Scene_Cell;
        const float parameters[] = {cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma};
        Field_Line line;
        line.Text("CELL ");
        for (const float parameter : parameters) line.Fixed_As_Held(parameter, 10, 4);
        line.Text(" COLOR").Fixed_All(cell.colour, 7, 3).Text(cell.multiple ? " MULTIPLE" : "         ").Hidden(cell.hidden);
        Put(out, line);
    }

    if (scene.Scene_Box) {
        const Scene_Box_Type& box = *scene.Scene_Box;
        const float limits[] = {box.xmin, box.xmax, box.ymin, box.ymax, box.zmin, box.zmax};
        Put(out, Field_Line().Text("BOX").Fixed_All(limits, 8, 3));
    }

    float angle = 0.0f;
    Vec3f axis{};
    Axis_Angle_From_Quaternion(view, angle, axis);
    Put(out, Field_Line().Text("ROTAX ").Fixed(angle, 9, 3).Fixed_All(axis, 9, 5));

    // The reader lowers both settings at the start of every read; only these lines raise them.
    if (scene.Molecule_Mode) out << "MOLECULE\n";
    if (Render_Part().Arrow_Offset == 0.0f) out << "ARROW_DISP\n";

    if (scene.Scene_Group) {
        const Symmetry_Group_Type& group = *scene.Scene_Group;
        const std::string_view symbol = Trim_Right(group.HM_Symbol);
        // A group without a symbol (built from operators) is written as its operators, which
        // the reader builds the same group from.
        if (symbol == "unknown" || symbol.empty()) {
            const std::size_t count =
                std::min(static_cast<std::size_t>(std::max(group.Multiplicity, 0)), group.SYMOPSYMB.size());
            for (std::size_t i = 0; i < count; ++i) out << "GENR " << Trim_Right(group.SYMOPSYMB[i]) << '\n';
        } else {
            // The reader takes the rest of the line as the symbol: written as it stands.
            std::string field(symbol);
            field.append(field.size() < Group_Symbol_Width ? Group_Symbol_Width - field.size() : 0, ' ');
            out << "SPACEG " << field << '\n';
        }
    }
}

// The part of a MATOM line up to its group text.
Field_Line Magnetic_Atom_Line(const Magnetic_Atom& atom) {
    Field_Line line;
    line.Text("MATOM ")
        .Field(atom.label, Label_Width)
        .Field(atom.symbol, Symbol_Width)
        .Fixed_All(atom.position, 9, 5)
        .Text(" SCALE ")
        .Fixed(atom.moment_scale, 5, 2)
        .Text(atom.total_moment ? " GROUP" : "      ");
    return line;
}

}  // namespace

void Write_Scene_File(std::string_view file_name, const Quaternion& view) {
    Io_State& io = Io_Part();
    io.Scene_Write_Failed = false;
    io.Scene_Write_Message.clear();
    const std::string name(Trim_Right(file_name));
    const auto fail = [&io](std::string message) {
        io.Scene_Write_Failed = true;
        if (message.size() > Message_Length) message.resize(Message_Length);
        io.Scene_Write_Message = std::move(message);
    };

    if (Io_Part().File_Open_In_Program_Hook && Io_Part().File_Open_In_Program_Hook(name)) {
        fail(" The file is being edited! Please close the file before saving!");
        return;
    }

    std::ostringstream text;
    // The comments and titles of the file read come first, as they were.
    for (const std::string& kept : io.Scene_Kept_Lines) text << kept << '\n';
    Write_Head_Lines(text, view);
    Write_Atom_Lines(text);
    Write_Bond_Lines(text);
    Write_Magnetic_Block(text);
    Write_Polyhedra_Lines(text);

    // Written beside the target and renamed over it: the old file stays until the new one is whole.
    runtime::Whole_File file;
    if (!file.Open(name)) {
        fail(" Error opening the file " + name);
        return;
    }
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) file.Check(runtime::Write_Line(file.Unit(), line));
    if (!file.Commit()) fail(" Error writing the file " + name);
}

void Write_Atom_Lines(std::ostream& out) {
    for (const Scene_Atom& atom : Objects_Part().Atom_List) {
        Field_Line line;
        line.Text("ATOM ")
            .Field(atom.label, Label_Width)
            .Field(atom.symbol, Symbol_Width)
            .Fixed_All(atom.position, 9, 5);
        if (!atom.colour_from_table) line.Text(" COLOR").Fixed_All(atom.colour, 6, 3);
        line.Text(" RADIUS").Fixed(atom.radius, 6, 3).Hidden(atom.hidden);
        Put(out, line);
    }
}

void Write_Bond_Lines(std::ostream& out) {
    for (const Bond_Definition& definition : Objects_Part().Bond_Definition_List) {
        Field_Line line;
        line.Text(definition.by_symbol ? "CONN " : "BOND ")
            .Field(definition.name_1, Label_Width)
            .Field(definition.name_2, Label_Width);
        if (definition.own_colour) {
            // Every added definition holds a set; white stands in for one that does not.
            const Colour4 colour = definition.segment_sets.empty() ? Colour4{1.0f, 1.0f, 1.0f, 1.0f}
                                                                   : definition.segment_sets.front().first_colour;
            line.Fixed(definition.min_distance, 7, 3)
                .Fixed(definition.max_distance, 7, 3)
                .Text(" RADIUS")
                .Fixed(definition.radius, 7, 3)
                .Text(" COLOR")
                .Fixed_All(colour, 6, 3);
        } else {
            line.Fixed(definition.min_distance, 6, 3)
                .Fixed(definition.max_distance, 6, 3)
                .Text(" RADIUS")
                .Fixed(definition.radius, 6, 3);
        }
        Put(out, line.Hidden(definition.hidden));
    }
}

void Write_Magnetic_Block(std::ostream& out) {
    out << "{\n";
    const Magnetic_Description_Type& description = Objects_Part().Magnetic_Description;
    if (description.lattice_letter) out << "LATTICE " << *description.lattice_letter << '\n';
    if (description.k_vectors)
        for (const Vec3f& k : *description.k_vectors) Put(out, Field_Line().Text("K ").Fixed_All(k, 8, 4));
    if (description.symmetry_texts && description.magnetic_operator_texts) {
        const auto& symmetry = *description.symmetry_texts;
        const auto& magnetic = *description.magnetic_operator_texts;
        for (std::size_t o = 0; o < symmetry.size(); ++o) {
            out << "SYMM " << Operator_Field(symmetry[o]) << '\n';
            if (o < magnetic.size())
                for (const std::string& text : magnetic[o]) out << "MSYM " << Operator_Field(text) << '\n';
        }
    }

    for (const Magnetic_Atom& atom : Objects_Part().Magnetic_Atom_List) {
        Field_Line line = Magnetic_Atom_Line(atom);
        if (atom.envelope_shown) line.Text(" ENVELOP ENVELOPCOL ").Fixed_All(atom.envelope_colour, 5, 2);
        // The edge is kept even while the envelope is off, so that switching the envelope back
        // on after a reload shows the outline the scene had.
        if (atom.edge_shown)
            line.Text(" EDGE EDGECOL ").Fixed_All(atom.edge_colour, 5, 2).Text(" RADIUS ").Fixed(atom.edge_width, 5, 2);
        Put(out, line.Hidden(atom.hidden));

        for (const Moment_Term& term : atom.moment_terms) {
            Field_Line skp;
            skp.Text("SKP ").Integer(term.k_index, 3).Integer(term.operator_set, 3);
            for (const auto& component : term.coefficient) skp.Fixed(component.real(), 9, 3);
            for (const auto& component : term.coefficient) skp.Fixed(component.imag(), 9, 3);
            skp.Fixed(term.phase, 9, 3).Text(" COLOR ").Fixed_All(term.arrow_colour, 6, 3);
            Put(out, skp);
        }
    }
    out << "}\n";
}

void Write_Polyhedra_Lines(std::ostream& out) {
    for (const Polyhedra_Definition& definition : Objects_Part().Polyhedra_List) {
        if (definition.sets.empty()) continue;
        // The reader makes one definition, with a set per atom of the label, of every POLY line:
        // one line per definition, so that saving and reading again does not multiply them.
        // Faces of one colour are written with it; faces that differ (each from its own central
        // atom) are left to the reader, which takes each central atom's colour again.
        const Polyhedron_Set& first = definition.sets.front();
        const bool one_face_colour =
            std::all_of(definition.sets.begin(), definition.sets.end(),
                        [&](const Polyhedron_Set& set) { return set.face_colour == first.face_colour; });
        Field_Line line;
        line.Text("POLY ").Field(definition.label, Label_Width);
        if (one_face_colour) line.Text(" COLOR").Fixed_All(first.face_colour, 6, 3);
        if (first.draw_edges)
            line.Text(" EDGE EDGECOL").Fixed_All(first.edge_colour, 6, 3).Text(" RADIUS").Fixed(first.edge_width, 6, 3);
        Put(out, line.Hidden(definition.hidden));
    }
}

}  // namespace Scenexa
