// The moment list: the magnetic structure (lattice, propagation vectors, operators) and, for
// every magnetic atom, the moment of each term and their sum at every orbit position and lattice
// translation inside the box, in columns under one heading.
#include "viewers/structure3d/io/moment_list.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace Scenexa {

namespace {

// The columns match the widths used below: 27 characters for the position, up to 46 for the
// translation, 5 each for k and MSYM up to 56, then four reals of 9 up to 92. A changed width has
// to be changed in both places.
constexpr std::string_view Heading =
    "        x        y        z        Translation    k MSYM     m(a)     m(b)     m(c)     Mtot";

// Gives exactly width characters, cutting a longer text. The cut also keeps the subtraction from
// going below zero in unsigned arithmetic.
std::string Padded(std::string_view text, std::size_t width) {
    std::string field(text.substr(0, std::min(text.size(), width)));
    field.append(width - field.size(), ' ');
    return field;
}

void Append_Fixed_All(std::string& line, const Vec3f& v, int w, int d) {
    for (const float x : v) runtime::Append_Fixed(line, x, w, d);
}

// The Cartesian length of a moment given along the cell axes: through the unit axis directions
// of the cell, or the components themselves while there is no cell.
float Cartesian_Length(const Vec3f& m) {
    // The axes need not be at right angles, so the squares of the components cannot simply be
    // added: with a and b at 120 degrees, the moment (1, 1, 0) has length 1 and not 1.414.
    if (!Scene_Part().Scene_Cell) return std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    const Mat3f& u = Scene_Part().Scene_Cell->N;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float x = u[i][0] * m[0] + u[i][1] * m[1] + u[i][2] * m[2];
        sum += x * x;
    }
    return std::sqrt(sum);
}

// Writes the translation, one line per term, a rule and the sum. The terms are added as components
// along the cell axes, and only the sum is turned into a length. i is the number of the orbit
// position, counted from 1.
void Write_Translation_Block(std::ostream& out, const Magnetic_Atom& atom, int i, const std::array<int, 3>& t) {
    // 30 blanks and the 16 characters of "(   0,   0,   0)" end at column 46, where the term lines
    // begin.
    std::string line(30, ' ');
    std::string translation = "(";
    runtime::Append_Integer(translation, t[0], 4);
    translation += ',';
    runtime::Append_Integer(translation, t[1], 4);
    translation += ',';
    runtime::Append_Integer(translation, t[2], 4);
    translation += ')';
    line += Padded(translation, 80);
    out << line << '\n';

    Vec3f sum{0.0f, 0.0f, 0.0f};
    for (const Moment_Term& term : atom.moment_terms) {
        const Vec3f m = Term_Moment(term, i, t);
        for (int a = 0; a < 3; ++a) sum[a] += m[a];
        line.assign(46, ' ');
        runtime::Append_Integer(line, term.k_index, 5);
        runtime::Append_Integer(line, term.operator_set, 5);
        Append_Fixed_All(line, m, 9, 3);
        out << line << '\n';
    }
    out << std::string(56, ' ') << std::string(36, '-') << '\n';
    line.assign(56, ' ');
    Append_Fixed_All(line, sum, 9, 3);
    runtime::Append_Fixed(line, Cartesian_Length(sum), 9, 3);
    out << line << '\n';
}

}  // namespace

void Write_Moment_List(std::ostream& out) {
    Objects_State& objects = Objects_Part();
    if (objects.Magnetic_Atom_List.empty()) {
        out << "No moments found\n";
        return;
    }
    const Magnetic_Description_Type& description = objects.Magnetic_Description;
    if (description.lattice_letter) out << " Magnetic lattice type : " << *description.lattice_letter << '\n';
    out << " \n";
    if (description.k_vectors) {
        out << " Magnetic k-vectors :\n";
        for (const Vec3f& k : *description.k_vectors) {
            std::string line;
            Append_Fixed_All(line, k, 8, 3);
            out << line << '\n';
        }
    }
    out << " \n";
    // The operators are listed only when both sets of texts are there. An operator beyond the end
    // of the magnetic list is still written, without magnetic lines.
    if (description.symmetry_texts && description.magnetic_operator_texts) {
        out << " Symmetry operations :\n";
        const auto& symmetry = *description.symmetry_texts;
        const auto& magnetic = *description.magnetic_operator_texts;
        for (std::size_t o = 0; o < symmetry.size(); ++o) {
            out << "SYMM " << Padded(symmetry[o], 80) << '\n';
            if (o < magnetic.size())
                for (const std::string& text : magnetic[o]) out << Padded(text, 80) << '\n';
        }
    }
    out << " \n";

    // Has to come before the box is read; a default box stands in if there is still none.
    Ensure_Scene_Box();
    const Scene_Box_Type box = Scene_Part().Scene_Box.value_or(Scene_Box_Type{});
    // Truncation goes towards zero, so one more cell is taken at each end: limits of 0 and 1 give
    // translations -1 to 2, and a lower limit of -0.5 gives -1, which brings a position at 0.7 to
    // -0.3. Inside_Box then drops the surplus.
    const auto first = [](float limit) { return static_cast<int>(std::trunc(limit)) - 1; };
    const auto last = [](float limit) { return static_cast<int>(std::trunc(limit)) + 1; };

    for (const Magnetic_Atom& atom : objects.Magnetic_Atom_List) {
        out << "Atom : " << Padded(atom.label, 10) << Padded(atom.symbol, 2) << '\n';
        out << std::string(84, '-') << '\n';
        out << Heading << '\n';
        for (std::size_t p = 0; p < atom.orbit_positions.size(); ++p) {
            const Vec3f& position = atom.orbit_positions[p];
            std::string line;
            Append_Fixed_All(line, position, 9, 3);
            out << line << '\n';
            // Term_Moment is given the position number counted from 1, while p counts from 0.
            const int i = static_cast<int>(p) + 1;
            for (int tx = first(box.xmin); tx <= last(box.xmax); ++tx)
                for (int ty = first(box.ymin); ty <= last(box.ymax); ++ty)
                    for (int tz = first(box.zmin); tz <= last(box.zmax); ++tz) {
                        const Vec3f moved{position[0] + static_cast<float>(tx), position[1] + static_cast<float>(ty),
                                          position[2] + static_cast<float>(tz)};
                        // The position line above is written even when no translation brings the
                        // atom into the box; it then has no blocks under it.
                        if (Inside_Box(moved)) Write_Translation_Block(out, atom, i, {tx, ty, tz});
                    }
        }
    }
}

}  // namespace Scenexa
