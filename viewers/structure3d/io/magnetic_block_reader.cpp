// The magnetic block of a scene file: lattice, propagation vectors, the operators with their
// magnetic operators (as SYMM and MSYM lines or as an operator table), and the magnetic atoms
// with their moment terms. The description is stored at the first magnetic atom of the read;
// each atom is handed over at the first line after its last moment term.
#include <algorithm>
#include <string>

#include "library/maths/vector_products.hpp"
#include "library/maths/vector_rotations.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "viewers/structure3d/io/scene_reader.hpp"
#include "viewers/structure3d/io/scene_reader_internal.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/scene/element_table.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Scenexa::Reader_Detail {

namespace {

using LTMD::Mat3;
using LTMD::Vec3;

// The cut comes before the trimming, so the result has at most n characters and does not end in
// blanks even when the cut falls inside a gap.
std::string Cut(std::string_view text, std::size_t n) {
    return std::string(LTMD_Text_Utilities::Trim_Right_Blanks_And_Tabs(text.substr(0, n)));
}

// An operator text, or nothing when it does not read.
bool Operator(std::string_view text, Mat3<int>& rotation, Vec3<float>& translation) {
    // Success is read from the library's shared error flag, so the flag must be looked at before
    // another library call can change it.
    LTMD_Space_Group_Operations::Read_Operator_Text(text, 1, rotation, &translation);
    return !LTMD_Space_Group_Operations::Space_Group_Error;
}

// Serves table rows given in mx, my, mz as well as texts the library builds from a matrix:
// "-x,y,-z" becomes "-u,v,-w". Signs, commas and numbers pass unchanged.
std::string In_Moment_Letters(std::string text) {
    for (char& c : text) {
        if (c == 'x' || c == 'X') c = 'u';
        else if (c == 'y' || c == 'Y') c = 'v';
        else if (c == 'z' || c == 'Z') c = 'w';
    }
    return text;
}

// symm and msym grow together here, with an empty row of magnetic operators for the new operator,
// so msym.back() belongs to the operator added last and one index serves both lists.
void Add_Operator(Read_State& s, std::string text) {
    s.symm.push_back(Cut(text, Operator_Text_Length));
    s.msym.emplace_back();
}

// The key tells which spelling, K or KVECT, the numbers follow. A vector is stored only when all
// three numbers are read.
void Read_K_Vector(Read_State& s, std::string_view line, const Line_Keys& keys, Key key) {
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (Items(Tail(line, keys.arg(key))).Reals(v, 3) != 3) {
        Note("A propagation vector that cannot be read is ignored: " + Cut(line, 80));
        return;
    }
    if (s.k.size() >= Max_K_Vectors) {
        Note("More than 24 propagation vectors: the rest are ignored");
        return;
    }
    s.k.push_back({v[0], v[1], v[2]});
}

void Read_Msym(Read_State& s, std::string_view line, const Line_Keys& keys) {
    if (!s.symm_seen && !s.in_msym_group) {
        Note("An MSYM line with no SYMM line before it is ignored: " + Cut(line, 80));
        return;
    }
    s.in_msym_group = true;
    // MSYM lines after an operator beyond the bound are dropped without a further note; otherwise
    // they would join the row of the last operator kept.
    if (s.symm_dropped || s.msym.empty()) return;
    auto& row = s.msym.back();
    if (int(row.size()) >= Max_Magnetic_Operator_Sets) {
        Note("More than 24 MSYM lines for one operator: the rest are ignored");
        return;
    }
    row.push_back(Cut(LTMD_Text_Utilities::Trim_Left_Blanks_And_Tabs(Tail(line, keys.arg(Key::Msym))), Operator_Text_Length));
    // nset follows the row of the latest operator, not the longest row; Store_Description later
    // brings the stored rows to this length.
    s.nset = int(row.size());
}

// The rows of an operator table from the current line on, up to the first keyword line (the
// MATOM line as a rule): number, operator, and its magnetic operator in u, v, w, in mx, my, mz or
// as a time-reversal number. Headings, comments and blank lines are no rows.
void Read_Operator_Table(Read_State& s) {
    // A table row gives one magnetic operator. The value 1 also keeps Read_Magnetic_Block_Line
    // from starting the table again when no row gave an operator.
    s.nset = 1;
    // s.next already points past the current line, which may itself be a row, so the loop starts
    // one before it.
    std::size_t i = s.next - 1;
    bool full = false;
    for (; i < s.lines.size(); ++i) {
        std::string row(LTMD_Text_Utilities::Trim_Left_Blanks_And_Tabs(s.lines[i]));
        for (char& c : row)
            if (c == '\t') c = ' ';
        // The table ends at the MATOM line, or at any other keyword line (a K, an SKP, the end
        // of the block), which is then read as usual.
        if (Find_Keys(row).headed || (!row.empty() && (row[0] == '}' || row[0] == '{'))) break;
        if (row.empty() || row[0] == '!' || row[0] == '#') continue;
        if (const std::size_t bang = row.find('!', 1); bang != std::string::npos) row.resize(bang);
        for (char& c : row)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        const auto words = Words(row, 10, 80);
        int number = 0;
        // Headings and rows without three words are no operators.
        if (words.size() < 3 || !To_Integer(words[0], number)) continue;
        Mat3<int> r{};
        Vec3<float> t{};
        if (!Operator(words[1], r, t)) {
            Note("An operator that cannot be read is ignored: " + Cut(words[1], 80));
            continue;
        }
        if (s.symm.size() >= Max_Operators) {
            // The loop goes on without storing because it still has to find the line that ends the
            // table; the flag leaves a single note for after the loop.
            full = true;
            continue;
        }
        const std::string& w3 = words[2];
        std::string magnetic;
        if (w3.find('u') != std::string::npos && !s.derived) {
            magnetic = Cut(w3, 80) + ",0.0";
        } else if (w3.find("mx") != std::string::npos && !s.derived) {
            // "mx,-my,mz" loses its letters m and becomes "x,-y,z", which is then stored as
            // "u,-v,w,0.0".
            for (char c : w3) {
                if (c == 'm' || c == 'M' || c == ' ') continue;
                magnetic += c;
            }
            magnetic = In_Moment_Letters(magnetic) + ",0.0";
        } else {
            // From the first row that comes here, even one ignored below, the two forms above are
            // no longer tried: later rows of the table need a time-reversal number too.
            s.derived = true;
            int tau = 0;
            if (!To_Integer(w3, tau) || (tau != 1 && tau != -1)) {
                Note("An operator row without a time-reversal number of +1 or -1 is ignored: " + Cut(row, 80));
                continue;
            }
            // A moment is an axial vector: it turns with the rotation times its determinant, and
            // time reversal changes its sign. The mirror x,-y,z has determinant -1, so with +1 the
            // diagonal 1,-1,1 becomes -1,1,-1, that is -u,v,-w; with -1 it stays u,-v,w.
            const int f = LTMD_Vector_Geometry::Determinant_3x3_Integer(r) * tau;
            Mat3<int> m{};
            for (std::size_t a = 0; a < 3; ++a)
                for (std::size_t b = 0; b < 3; ++b) m[a][b] = f * r[a][b];
            std::string text;
            LTMD_Space_Group_Operations::Operator_Text_From_Matrix(m, {0.0f, 0.0f, 0.0f}, text);
            magnetic = In_Moment_Letters(Cut(text, 80)) + ",0.0";
        }
        // The operator is added only once its magnetic operator is known, so an ignored row
        // lengthens neither list.
        Add_Operator(s, words[1]);
        s.msym.back().push_back(Cut(magnetic, Operator_Text_Length));
    }
    if (full) Note("More than 384 operators: the rest are ignored");
    // When the very first line ends the table, i is one less than s.next; taking the larger value
    // keeps the reader from stepping back onto the current line.
    s.next = std::max(i, s.next);  // the line that ends the table is read next
    // With no ordinary atom lines read so far, these operators also become the scene's group;
    // Read_Magnetic_Atom adds ordinary atoms under the same condition.
    if (s.atom_lines == 0 && !s.symm.empty()) Set_Scene_Group("  ", s.symm, int(s.symm.size()), true);
}

// At the first magnetic atom: the inversions of the operators for a centrosymmetric structure,
// then the description.
void Store_Description(Read_State& s) {
    if (s.centrosymmetric) {
        // The count is taken before the loop because Add_Operator lengthens the list; otherwise
        // the inverted operators would be inverted again until the bound is reached.
        const std::size_t n = s.symm.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (s.symm.size() >= Max_Operators) {
                Note("More than 384 operators with the inversions: the rest are ignored");
                break;
            }
            Mat3<int> r{};
            Vec3<float> t{};
            if (!Operator(s.symm[i], r, t)) continue;
            // Rotation and translation both change sign: x,-y,z+1/2 gives -x,y,-z-1/2.
            for (auto& row : r)
                for (int& v : row) v = -v;
            for (float& v : t) v = -v;
            std::string text;
            LTMD_Space_Group_Operations::Operator_Text_From_Matrix(r, t, text);
            Add_Operator(s, text);
            // Inversion leaves an axial vector as it is, so the inverted operator takes over the
            // magnetic operators of its source unchanged.
            s.msym.back() = s.msym[i];
        }
    }
    // Works on a copy, so s.msym keeps its rows. In the copy each operator gets exactly nset
    // texts: shorter rows are filled with empty ones, longer rows lose their end.
    auto msym = s.msym;
    for (auto& row : msym) row.resize(std::size_t(std::max(s.nset, 0)));
    Store_Magnetic_Description(s.lattice, s.k, s.symm, msym, int(s.k.size()), int(s.symm.size()), s.nset);
}

// Needs a pending atom. A term is two integers (k-vector and operator set) and seven reals: three
// real parts, three imaginary parts and the phase. If one of the nine is missing, the atom is left
// untouched.
void Read_Moment_Term(Read_State& s, std::string_view line, std::size_t at) {
    Pending_Magnetic_Atom& a = *s.pending;
    Items items(Tail(line, at, Argument_Length));
    int k = 0, set = 0;
    float v[7];
    if (!items.Integer(k) || !items.Integer(set) || items.Reals(v, 7) != 7) {
        Note("A moment term that cannot be read is ignored: " + Cut(line, 80));
        return;
    }
    if (int(a.k_index.size()) >= Max_Moment_Terms) {
        Note("More than 24 moment terms for " + a.label + ": the rest are ignored");
        return;
    }
    Vec3f re{v[0], v[1], v[2]}, im{v[3], v[4], v[5]};
    if (s.spherical) {
        for (Vec3f* part : {&re, &im}) {
            Vec3<float> xyz{};
            // The third number of the triple is handed over before the second, because the routine
            // takes its angles in the other order.
            LTMD_Vector_Geometry::Cartesian_From_Spherical((*part)[0], (*part)[2], (*part)[1], xyz, "D");
            for (std::size_t i = 0; i < 3; ++i) {
                // The matrix turns Cartesian components into fractions of the cell edges, and the
                // edge length turns these into components along the axes. With an edge of 5 and a
                // diagonal of 1/5, a component of 2 becomes 0.4 and then 2 again.
                const auto& row = s.cell.Orth_Cr_cel[i];
                (*part)[i] = s.cell.Lengths[i] * (row[0] * xyz[0] + row[1] * xyz[1] + row[2] * xyz[2]);
            }
        }
    }
    // These lists are parallel and must grow together: Hand_Over_Magnetic_Atom takes the number of
    // terms from k_index alone. The colour is stored per term, so terms of one atom can differ.
    a.k_index.push_back(k);
    a.operator_set.push_back(set);
    a.coefficient.push_back({std::complex<float>(re[0], im[0]), std::complex<float>(re[1], im[1]),
                             std::complex<float>(re[2], im[2])});
    a.phase.push_back(v[6]);
    a.colour.push_back(Io_Part().Reader_Current_Colour);
}

void Read_Magnetic_Atom(Read_State& s, std::string_view line, const Line_Keys& keys) {
    // The description is stored only here, so propagation vectors and operators read after the
    // first MATOM line do not reach it.
    if (s.magnetic_atoms == 0) Store_Description(s);
    ++s.magnetic_atoms;
    const auto words = Words(Tail(line, keys.arg(Key::Matom), Argument_Length), 10, 50);
    const std::string label = words.size() > 0 ? words[0].substr(0, 10) : std::string();
    const std::string symbol = words.size() > 1 ? words[1].substr(0, 2) : std::string();
    // A reference to the position kept in the read state: a coordinate missing from the line
    // leaves the earlier value there.
    Vec3f& p = s.last_position;
    if (words.size() > 2) To_Real(words[2], p[0]);
    if (words.size() > 3) To_Real(words[3], p[1]);
    const bool placed = words.size() >= 5 && To_Real(words[4], p[2]);
    if (!keys.has(Key::Color)) Io_Part().Reader_Current_Colour = Element_Colour(symbol);
    // Without a readable third coordinate there is no atom, but the description has been stored
    // and the line counted by then.
    if (!placed) return;
    if (s.atom_lines == 0) Add_Read_Atom(s, keys, label, symbol, p);
    Pending_Magnetic_Atom a;
    a.label = label;
    a.symbol = symbol;
    a.position = p;
    a.hidden = s.hidden;
    a.envelope = keys.has(Key::Envelop) || keys.has(Key::Envelopcol);
    a.edge = keys.has(Key::Edge) || keys.has(Key::Edgecol);
    if (keys.has(Key::Edgecol)) Items(Tail(line, keys.arg(Key::Edgecol))).Reals(a.edge_colour.data(), 3);
    if (keys.has(Key::Envelopcol))
        a.envelope_colour_given = Items(Tail(line, keys.arg(Key::Envelopcol))).Reals(a.envelope_colour.data(), 4) == 4;
    s.pending = std::move(a);
    // The atom must be pending before this call, since the term is appended to it.
    if (keys.has(Key::Skp)) Read_Moment_Term(s, line, keys.arg(Key::Skp));
}

}  // namespace

bool Is_Moment_Line(std::string_view line) { return Starts_With_Key(line, Key::Skp); }

// Does nothing when no atom is pending, so it may be called after any line.
void Hand_Over_Magnetic_Atom(Read_State& s) {
    if (!s.pending) return;
    const Pending_Magnetic_Atom& a = *s.pending;
    std::optional<Colour4> envelope_colour;
    if (a.envelope_colour_given) envelope_colour = a.envelope_colour;
    Add_Magnetic_Atom({.label = a.label,
                       .symbol = a.symbol,
                       .position = a.position,
                       .k_index = a.k_index,
                       .operator_set = a.operator_set,
                       .coefficient = a.coefficient,
                       .phase = a.phase,
                       .colour = a.colour,
                       .moment_scale = s.moment_scale,
                       .hidden = a.hidden,
                       .total_moment = s.total_moment,
                       .n = int(a.k_index.size()),
                       .envelope_shown = a.envelope,
                       .envelope_colour = envelope_colour,
                       .edge_shown = a.edge,
                       .edge_colour = Colour4{a.edge_colour[0], a.edge_colour[1], a.edge_colour[2], 1.0f},
                       .edge_width = s.radius});
    // Only now may the pending atom go, because a refers into it. The total-moment flag and the
    // moment scale hold for one atom and return to their defaults; the radius stays.
    s.pending.reset();
    s.total_moment = false;
    s.moment_scale = 1.0f;
}

// One line may carry several items: the lattice, MAGCENT and SYMM branches fall through, so an
// MSYM on a SYMM line belongs to that operator. The propagation vector branches end the line.
void Read_Magnetic_Block_Line(Read_State& s, std::string_view line, const Line_Keys& keys) {
    if (keys.has(Key::Lattice)) {
        std::string text(LTMD_Text_Utilities::Trim_Left_Blanks_And_Tabs(Tail(line, keys.arg(Key::Lattice))));
        // Two characters are guaranteed, so the indexing below holds for an empty text too. "-I"
        // gives "I " and sets the centre; "P" gives "P " and leaves a centre set earlier.
        text.resize(2, ' ');
        if (text[0] == '-') {
            s.lattice = std::string(1, text[1]) + " ";
            s.centrosymmetric = true;
        } else {
            s.lattice = text;
        }
    }
    if (keys.has(Key::Magcent)) s.centrosymmetric = true;
    if (keys.has(Key::K)) return Read_K_Vector(s, line, keys, Key::K);
    if (keys.has(Key::Kvect)) return Read_K_Vector(s, line, keys, Key::Kvect);
    if (keys.has(Key::Symm)) {
        s.symm_seen = true;
        if (s.symm.size() >= Max_Operators) {
            // The operators kept keep their magnetic operators.
            if (!s.symm_dropped) Note("More than 384 operators: the rest are ignored");
            s.symm_dropped = true;
        } else {
            // The count starts anew for this operator, and the MSYM lines that follow raise it.
            s.nset = 0;
            s.symm_dropped = false;
            Add_Operator(s, std::string(LTMD_Text_Utilities::Trim_Left_Blanks_And_Tabs(Tail(line, keys.arg(Key::Symm)))));
        }
    }
    if (keys.has(Key::Msym)) return Read_Msym(s, line, keys);
    if (s.operator_table && s.symm.empty() && s.nset == 0) return Read_Operator_Table(s);
    if (keys.has(Key::Matom)) Read_Magnetic_Atom(s, line, keys);
    // A term on the MATOM line was already read with the atom, so it is left out here; a term with
    // no pending atom is passed over.
    if (keys.has(Key::Skp) && !keys.has(Key::Matom) && s.pending) Read_Moment_Term(s, line, keys.arg(Key::Skp));
}

}  // namespace Scenexa::Reader_Detail
