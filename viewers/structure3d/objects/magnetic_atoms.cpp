// Magnetic atoms: the orbit of each atom under the symmetry texts and lattice translations of
// the magnetic description, its moment terms carried to every orbit position by the magnetic
// operators, and the display lists that draw the moments as arrows and their envelopes.
#include "viewers/structure3d/objects/magnetic_atoms.hpp"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "library/maths/numerics_norms.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_magnetic.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "viewers/structure3d/scene/element_table.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace Scenexa {

namespace {

// Turns an input record into an atom with orbit positions and complex term images, then records
// OpenGL display lists from them. Adding follows a fixed order: orbit and envelope flags first,
// because they set the number of lists, then the list names, the compilation and the master list.
// Atoms, description and master list live in the state behind Objects_Part, the box and cell in
// Scene_Part. Images are fixed when the atom is made, but a term keeps only the number of its k
// vector, so later moments read the vector table as it then stands.
constexpr float Two_Pi = 6.2831855f;
// Number of segments in one full turn. Loops run from 0 to 200 inclusive, so the last point falls
// on the first and closes the curve.
constexpr int Envelope_Points = 200;

// Cuts to at most length characters and then drops trailing spaces; no padding is added, so the
// result may be shorter than length or empty.
std::string Padded_Text(std::string_view text, std::size_t length) {
    std::string result(text.substr(0, std::min(text.size(), length)));
    while (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

float Dot(const Vec3f& a, const Vec3f& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec3f Wrapped(const Vec3f& v) {
    const std::vector<float> w = LTMD_Numerics::Wrap_To_Unit_Interval(v);
    return {w[0], w[1], w[2]};
}

// The fallback is applied at each read and not stored, so Make_Magnetic_Atom can still see that
// the letter is absent and report it.
char Lattice_Letter() { return Objects_Part().Magnetic_Description.lattice_letter.value_or('P'); }

// The moment direction along the Cartesian axes: U m with a cell, m without.
Vec3f To_Cartesian(const Vec3f& m) {
    if (!Scene_Part().Scene_Cell) return m;
    const Mat3f& u = Scene_Part().Scene_Cell->N;
    Vec3f c{};
    for (int i = 0; i < 3; ++i) c[i] = u[i][0] * m[0] + u[i][1] * m[1] + u[i][2] * m[2];
    return c;
}

// The number after the last comma of a magnetic operator text: a phase in cycles, written as a
// decimal or as a fraction of whole numbers; 0 when there is none or it cannot be read.
float Operator_Phase(std::string_view text) {
    // Only the part after the last comma counts: a text ending in ",1/4" gives 0.25, while one
    // whose last part is not a number gives 0.
    const std::size_t comma = text.rfind(',');
    if (comma == std::string_view::npos) return 0.0f;
    std::string_view rest = text.substr(comma + 1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.remove_suffix(1);
    // std::from_chars does not accept a leading plus sign, so it is removed first; a minus sign is
    // left for it to read.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    const std::size_t slash = rest.find('/');
    auto read = [](std::string_view part, float& value) {
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be consumed, so "0.5x" is rejected. The isfinite test is needed
        // because from_chars also accepts "inf" and "nan".
        return result.ec == std::errc() && result.ptr == part.data() + part.size() && std::isfinite(value);
    };
    float value = 0.0f;
    if (slash == std::string_view::npos) return read(rest, value) ? value : 0.0f;
    float denominator = 0.0f;
    // The tests run left to right, so the denominator is compared with zero only after it has been
    // read; "1/0" gives 0 instead of an infinite phase.
    if (!read(rest.substr(0, slash), value) || !read(rest.substr(slash + 1), denominator) || denominator == 0.0f)
        return 0.0f;
    return value / denominator;
}

// Re(S e^(i psi)) by component. When -k is equivalent to k the moment is this real part; when it
// is not, the moment is (S e^(i psi) + S* e^(-i psi)) / 2, which has the same value.
Vec3f Real_Part(const Complex3& s, std::complex<float> factor) {
    return {(s[0] * factor).real(), (s[1] * factor).real(), (s[2] * factor).real()};
}

// The sign is negative: 0.25 cycles gives -i. Multiplying two results adds their cycles, which is
// how the callers combine phases.
std::complex<float> Unit_Phase(float cycles) { return std::exp(std::complex<float>(0.0f, -Two_Pi * cycles)); }

void Set_Material(const Colour4& c) { glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, c.data()); }

// The master list: one call of the main list of every shown atom.
void Compile_Master_List() {
    // The list records calls by name, so an atom recompiled under the same name shows its new
    // contents without a rebuild here. The hidden flags are read now, so a change to them needs a
    // new compilation.
    glNewList(Objects_Part().Magnetic_Master_List, GL_COMPILE);
    for (const auto& atom : Objects_Part().Magnetic_Atom_List)
        if (!atom.hidden) glCallList(atom.display_list_base);
    glEndList();
}

}  // namespace

// The same count is used to reserve and to free the lists, so the orbit size and both flags must
// not change in between. With 8 positions it is 1, 9 or 17; the edge flag has no effect without
// the envelope.
int Magnetic_List_Count(const Magnetic_Atom& atom) {
    const int n = static_cast<int>(atom.orbit_positions.size());
    if (!atom.envelope_shown) return 1;
    return atom.edge_shown ? 2 * n + 1 : n + 1;
}

namespace {

// The tables of the magnetic description a new atom reads (empty where the description has
// none).
struct Magnetic_Tables {
    // The members are references into the shared description or to empty tables, so they hold only
    // while that description is not replaced or edited.
    const std::vector<Vec3f>& k_vectors;
    const std::vector<std::string>& symmetry;
    const std::vector<std::vector<std::string>>& operators;
};

Magnetic_Tables Description_Tables(const Magnetic_Description_Type& description) {
    // Static empty tables outlive the call, so the references returned for an absent table stay
    // valid.
    static const std::vector<Vec3f> no_vectors;
    static const std::vector<std::string> no_texts;
    static const std::vector<std::vector<std::string>> no_operators;
    return {description.k_vectors ? *description.k_vectors : no_vectors,
            description.symmetry_texts ? *description.symmetry_texts : no_texts,
            description.magnetic_operator_texts ? *description.magnetic_operator_texts : no_operators};
}

// The number of moment terms that can be read: only those the arrays hold, at most
// Max_Moment_Terms (the rest dropped with a message).
int Readable_Term_Count(const Magnetic_Atom_Input& input, const std::string& label) {
    int n = std::max(input.n, 0);
    // The shortest array decides: n = 5 with only three phases gives 3, so later loops can index
    // each array without a further check.
    n = std::min({n, static_cast<int>(input.k_index.size()), static_cast<int>(input.operator_set.size()),
                  static_cast<int>(input.coefficient.size()), static_cast<int>(input.phase.size()),
                  static_cast<int>(input.colour.size())});
    if (n > Max_Moment_Terms) {
        // Magnetic_Message is a single text, so a later message about the same atom replaces this
        // one.
        Objects_Part().Magnetic_Message = "Magnetic atom " + label + ": more than " + std::to_string(Max_Moment_Terms) +
                                          " moment terms, the first " + std::to_string(Max_Moment_Terms) + " are kept";
        n = Max_Moment_Terms;
    }
    return n;
}

// Lattice translations of the magnetic lattice letter: the origin, then its centring vectors.
std::vector<Vec3f> Lattice_Translations() {
    // The origin comes first, so the first block of orbit positions holds the images without a
    // centring shift.
    std::vector<Vec3f> lattice{{0.0f, 0.0f, 0.0f}};
    // A lower-case letter is treated as its capital. The cast to unsigned char is needed because
    // toupper is undefined for negative values other than EOF.
    for (const auto& c : LTMD_Space_Group_Operations::Centring_Vectors_Of(
             static_cast<char>(std::toupper(static_cast<unsigned char>(Lattice_Letter())))))
        lattice.push_back(c);
    return lattice;
}

// The first n moment terms of the input that are kept: those whose k-vector exists and, with
// symmetry texts, whose operator set every operator has. Each has room for npos images.
void Keep_Moment_Terms(Magnetic_Atom& atom, const Magnetic_Atom_Input& input, int n, const Magnetic_Tables& tables,
                       int npos) {
    const std::span<const int> k_index = input.k_index, operator_set = input.operator_set;
    const int nsym = static_cast<int>(tables.symmetry.size());
    // Place_Orbit reads set s of every symmetry operator without testing it, so one operator with
    // too few sets is enough to refuse the term. Sets count from 1, so s equal to the size is the
    // last valid one.
    auto set_exists = [&](int s) {
        for (int o = 0; o < nsym; ++o)
            if (static_cast<std::size_t>(o) >= tables.operators.size() ||
                s > static_cast<int>(tables.operators[o].size()))
                return false;
        return s >= 1;
    };
    std::string& message = Objects_Part().Magnetic_Message;
    for (int r = 0; r < n; ++r) {
        if (k_index[r] < 1 || k_index[r] > static_cast<int>(tables.k_vectors.size())) {
            message = "Magnetic atom " + atom.label + ": term " + std::to_string(r + 1) + " dropped, k vector " +
                      std::to_string(k_index[r]) + " does not exist";
            continue;
        }
        // Without symmetry texts the orbit is empty and no operator text is read, so the set
        // number is not tested.
        if (nsym > 0 && !set_exists(operator_set[r])) {
            message = "Magnetic atom " + atom.label + ": term " + std::to_string(r + 1) +
                      " dropped, magnetic operator set " + std::to_string(operator_set[r]) + " does not exist";
            continue;
        }
        Moment_Term term;
        term.k_index = k_index[r];
        term.operator_set = operator_set[r];
        term.coefficient = input.coefficient[r];
        const Vec3f& k = tables.k_vectors[static_cast<std::size_t>(k_index[r] - 1)];
        const Vec3f moved{atom.position[0] - input.position[0], atom.position[1] - input.position[1],
                          atom.position[2] - input.position[2]};
        // Wrapping may have moved the atom by whole cells, and the phase follows it. For x = 1.25
        // wrapped to 0.25 the move is -1, and with k = (0.5, 0, 0) the phase changes by -0.5
        // cycles.
        term.phase = input.phase[r] + Dot(k, moved);
        term.arrow_colour = input.colour[r];
        // Sized here because Place_Orbit assigns the images by index.
        term.image_coefficients.resize(static_cast<std::size_t>(npos));
        atom.moment_terms.push_back(std::move(term));
    }
}

// The image of a term's coefficients under magnetic operator text, with the phase of the
// lattice shift d and of the operator.
Complex3 Term_Image(const Moment_Term& term, const Vec3f& k, const std::string& text, const Vec3f& d) {
    LTMD::Mat3<int> moment{};
    int time_reversal = 0;
    LTMD_Space_Group_Operations::Read_Magnetic_Operator_Text(text, moment, time_reversal);
    // Multiplying the factors adds the two phases. With k = (0.5, 0, 0), d = (1, 0, 0) and no
    // operator phase the factor is -1, so the image is reversed.
    const std::complex<float> factor = Unit_Phase(Dot(k, d)) * Unit_Phase(Operator_Phase(text));
    Complex3 image{};
    for (int a = 0; a < 3; ++a) {
        // The matrix is real, so it acts on the real and imaginary parts separately; the phase,
        // which mixes them, is applied after the sum.
        float re = 0.0f, im = 0.0f;
        for (int b = 0; b < 3; ++b) {
            re += static_cast<float>(moment[a][b]) * term.coefficient[b].real();
            im += static_cast<float>(moment[a][b]) * term.coefficient[b].imag();
        }
        image[a] = std::complex<float>(re, im) * factor;
    }
    return image;
}

// The orbit of the atom, lattice translation after lattice translation and operator after
// operator, brought into the cell, with the image of every kept term at each position.
void Place_Orbit(Magnetic_Atom& atom, const std::vector<Vec3f>& lattice, const Magnetic_Tables& tables, int npos) {
    const int nsym = static_cast<int>(tables.symmetry.size());
    atom.orbit_positions.resize(static_cast<std::size_t>(npos));
    for (std::size_t i = 0; i < lattice.size(); ++i) {
        for (int o = 0; o < nsym; ++o) {
            // Operators run fastest: with 4 operators, translation 1 and operator 2 give slot 6.
            // Coinciding positions keep separate slots, so one index serves both the positions and
            // the images.
            const std::size_t j = static_cast<std::size_t>(nsym) * i + static_cast<std::size_t>(o);
            LTMD::Mat3<int> rotation{};
            Vec3f translation{};
            LTMD_Space_Group_Operations::Read_Operator_Text(tables.symmetry[o], 1, rotation, &translation, false);
            // The image before centring and wrapping is kept, because the shift d is measured from
            // it.
            Vec3f q{};
            for (int a = 0; a < 3; ++a)
                q[a] = rotation[a][0] * atom.position[0] + rotation[a][1] * atom.position[1] +
                       rotation[a][2] * atom.position[2] + translation[a];
            const Vec3f p = Wrapped({q[0] + lattice[i][0], q[1] + lattice[i][1], q[2] + lattice[i][2]});
            atom.orbit_positions[j] = p;
            // The shift holds the centring vector and the wrapping together: q = -0.25 without
            // centring becomes 0.75, so d is 1; with a centring of 0.5 it becomes 0.25, so d is
            // 0.5.
            const Vec3f d{p[0] - q[0], p[1] - q[1], p[2] - q[2]};
            for (auto& term : atom.moment_terms) {
                // Both numbers count from 1 and were checked by Keep_Moment_Terms, which therefore
                // has to run first.
                const Vec3f& k = tables.k_vectors[static_cast<std::size_t>(term.k_index - 1)];
                const std::string& text = tables.operators[o][static_cast<std::size_t>(term.operator_set - 1)];
                term.image_coefficients[j] = Term_Image(term, k, text, d);
            }
        }
    }
}

// The envelope and its edges as the input asks, else their defaults (hidden).
void Set_Envelope(Magnetic_Atom& atom, const Magnetic_Atom_Input& input) {
    const std::span<const Colour4> colour = input.colour;
    if (input.envelope_shown.value_or(false)) {
        atom.envelope_shown = true;
        // The colour comes from the input if given, else from the first input colour made half
        // transparent, else from a fixed default. The first input colour is used even if its term
        // was dropped.
        if (input.envelope_colour) {
            atom.envelope_colour = *input.envelope_colour;
        } else if (!colour.empty()) {
            atom.envelope_colour = {colour[0][0], colour[0][1], colour[0][2], 0.5f};
        } else {
            atom.envelope_colour = {0.4f, 0.4f, 0.0f, 0.5f};
        }
        atom.edge_shown = input.edge_shown.value_or(false);
        atom.edge_colour = input.edge_colour.value_or(Colour4{0.0f, 0.0f, 0.0f, 1.0f});
        atom.edge_width = input.edge_width.value_or(2.0f);
    } else {
        // Without the envelope the edge settings of the input are ignored, which matches the
        // single list that Magnetic_List_Count then reports.
        atom.envelope_shown = false;
        atom.envelope_colour = {0.4f, 0.4f, 0.0f, 0.5f};
        atom.edge_shown = false;
        atom.edge_colour = {0.0f, 0.4f, 0.0f, 1.0f};
        atom.edge_width = 1.0f;
    }
}

}  // namespace

// The position is wrapped before the terms are kept, since their phases depend on the move, and
// the terms are kept before the orbit is placed, since images are made only for terms already in
// the atom. The list base stays 0, which Compile_Magnetic_Atom takes as nothing to record.
Magnetic_Atom Make_Magnetic_Atom(const Magnetic_Atom_Input& input) {
    Objects_State& objects = Objects_Part();
    Magnetic_Atom atom;
    atom.label = Padded_Text(input.label, 10);
    atom.symbol = Padded_Text(input.symbol, 2);
    atom.position = Wrapped(input.position);
    atom.moment_scale = input.moment_scale;
    atom.hidden = input.hidden;
    atom.total_moment = input.total_moment;

    const int n = Readable_Term_Count(input, atom.label);
    if (!objects.Magnetic_Description.lattice_letter)
        objects.Magnetic_Message = "Magnetic atom " + atom.label + ": no magnetic lattice given, P is used";
    const std::vector<Vec3f> lattice = Lattice_Translations();
    const Magnetic_Tables tables = Description_Tables(objects.Magnetic_Description);
    // Four symmetry texts and two translations give 8 positions. Without symmetry texts the count
    // is 0, and the atom is kept but has nowhere to be drawn.
    const int npos = static_cast<int>(tables.symmetry.size()) * static_cast<int>(lattice.size());
    Keep_Moment_Terms(atom, input, n, tables, npos);
    Place_Orbit(atom, lattice, tables, npos);
    Set_Envelope(atom, input);
    return atom;
}

void Add_Magnetic_Atom(const Magnetic_Atom_Input& input) {
    Objects_State& objects = Objects_Part();
    // The arrow shape is shared by the atoms and is built only while its name is 0, so emptying
    // the list and adding again reuses it.
    if (objects.Magnetic_Atom_List.empty() && Render_Part().Moment_Arrow_List == 0) Build_Moment_Arrow_List();
    objects.Magnetic_Atom_List.push_back(Make_Magnetic_Atom(input));
    // The reference points into the vector and would be invalid after another push_back.
    Magnetic_Atom& atom = objects.Magnetic_Atom_List.back();
    // The names are reserved once the orbit and flags are final, and before compiling, which
    // returns at once for a base of 0.
    atom.display_list_base = glGenLists(Magnetic_List_Count(atom));
    Compile_Magnetic_Atom(atom);
    Rebuild_Magnetic_Master_List();
}

void Delete_Magnetic_Atom(int n) {
    Objects_State& objects = Objects_Part();
    if (n < 1 || n > static_cast<int>(objects.Magnetic_Atom_List.size())) return;
    const auto node = objects.Magnetic_Atom_List.begin() + (n - 1);
    // The lists go before the erase, because the base and the count are read from the atom itself.
    if (node->display_list_base != 0) glDeleteLists(node->display_list_base, Magnetic_List_Count(*node));
    // Atoms after the erased one move down by one number, so numbers held by a caller change
    // meaning.
    objects.Magnetic_Atom_List.erase(node);
    // The master list must not keep calling the freed names: a list made later under one of
    // them (by any family) would be drawn as a magnetic atom.
    if (objects.Magnetic_Master_List != 0) Compile_Master_List();
}

Vec3f Term_Moment(const Moment_Term& term, int i, const std::array<int, 3>& t) {
    const auto& k_vectors = Objects_Part().Magnetic_Description.k_vectors;
    // Checked at each call because the k vectors can be edited after the atom was made.
    if (i < 1 || i > static_cast<int>(term.image_coefficients.size()) || !k_vectors || term.k_index < 1 ||
        term.k_index > static_cast<int>(k_vectors->size()))
        return {0.0f, 0.0f, 0.0f};
    const Vec3f& k = (*k_vectors)[static_cast<std::size_t>(term.k_index - 1)];
    // Phase gained by moving t whole cells: with k = (0.5, 0, 0), t = (1, 0, 0) gives 0.5 cycles
    // and reverses the moment, and t = (2, 0, 0) restores it.
    const float kt = k[0] * static_cast<float>(t[0]) + k[1] * static_cast<float>(t[1]) + k[2] * static_cast<float>(t[2]);
    // The stored image already holds the phases of the orbit shift and the operator, so only those
    // of the cell and the term are added here.
    return Real_Part(term.image_coefficients[static_cast<std::size_t>(i - 1)], Unit_Phase(kt) * Unit_Phase(term.phase));
}

Vec3f Envelope_Point(const Magnetic_Atom& atom, int i, int j) {
    Vec3f m{0.0f, 0.0f, 0.0f};
    if (i < 1 || i > static_cast<int>(atom.orbit_positions.size())) return m;
    // One turn in the negative direction: j = 50 gives minus a quarter turn. No cell translation
    // enters, so one curve per orbit position serves in every cell.
    const float theta = static_cast<float>(j) * Two_Pi / -static_cast<float>(Envelope_Points);
    for (const auto& term : atom.moment_terms) {
        if (static_cast<std::size_t>(i) > term.image_coefficients.size()) continue;
        // All terms share the running angle, while each keeps its own phase, so their sum traces a
        // closed curve.
        const std::complex<float> factor =
            std::exp(std::complex<float>(0.0f, theta)) * Unit_Phase(term.phase);
        const Vec3f part = Real_Part(term.image_coefficients[static_cast<std::size_t>(i - 1)], factor);
        for (int a = 0; a < 3; ++a) m[a] += part[a];
    }
    for (auto& x : m) x *= atom.moment_scale * 0.5f;
    return To_Cartesian(m);
}

void Draw_Moment_Arrow(const Vec3f& m, const Colour4& c, float moment_scale) {
    const Vec3f angles = Vector_Orientation_Angles(To_Cartesian(m));
    glPushMatrix();
    // OpenGL applies the last transformation first: the arrow is stretched along x, then tilted
    // about y, then turned about z. Changing the order would point it elsewhere.
    glRotatef(angles[1], 0.0f, 0.0f, 1.0f);
    glRotatef(-angles[2], 0.0f, 1.0f, 0.0f);
    // A moment of almost no length is not drawn; scaling by zero would flatten the arrow and leave
    // a matrix that cannot be inverted for its normals.
    if (angles[0] > 0.0001f) {
        glScalef(angles[0] * moment_scale, 1.0f, 1.0f);
        Set_Material(c);
        glCallList(Render_Part().Moment_Arrow_List);
    }
    glPopMatrix();
}

void Set_All_Magnetic_Atoms_Hidden(bool flag) {
    if (Objects_Part().Magnetic_Atom_List.empty()) return;
    for (auto& atom : Objects_Part().Magnetic_Atom_List) atom.hidden = flag;
    Rebuild_Magnetic_Master_List();
}

void Rebuild_Magnetic_Master_List() {
    Objects_State& objects = Objects_Part();
    // With no atoms an existing master list is left as it is. Delete_Magnetic_Atom therefore calls
    // Compile_Master_List directly, so that removing the last atom empties it.
    if (objects.Magnetic_Atom_List.empty()) return;
    if (objects.Magnetic_Master_List == 0) objects.Magnetic_Master_List = glGenLists(1);
    Compile_Master_List();
}

void Compile_Magnetic_Atom(Magnetic_Atom& atom) {
    // The box is read through an optional just below, so a default one is set first if none
    // exists.
    if (!Scene_Part().Scene_Box) Set_Default_Box();
    const Scene_Box_Type& box = *Scene_Part().Scene_Box;
    const int n = static_cast<int>(atom.orbit_positions.size());
    const Display_List base = atom.display_list_base;
    if (base == 0) return;
    // Numbering inside the reserved block, whose first name is the main list. For three positions
    // with edges, fans take offsets 1, 3, 5 and edges 2, 4, 6; without edges the fans take 1, 2,
    // 3. It must agree with Magnetic_List_Count.
    auto fan_list = [&](int i) { return atom.edge_shown ? base + 2 * i - 1 : base + i; };
    auto edge_list = [&](int i) { return base + 2 * i; };

    if (atom.envelope_shown) {
        for (int i = 1; i <= n; ++i) {
            glNewList(fan_list(i), GL_COMPILE);
            Set_Material(atom.envelope_colour);
            glBegin(GL_TRIANGLE_FAN);
            // The fan is centred on the origin, because the main list moves to the atom before
            // calling it.
            glVertex3f(0.0f, 0.0f, 0.0f);
            for (int j = 0; j <= Envelope_Points; ++j) glVertex3fv(Envelope_Point(atom, i, j).data());
            glEnd();
            glEndList();
        }
        if (atom.edge_shown) {
            for (int i = 1; i <= n; ++i) {
                glNewList(edge_list(i), GL_COMPILE);
                // The width is set before glBegin, since OpenGL does not allow it between glBegin
                // and glEnd.
                glLineWidth(atom.edge_width);
                glBegin(GL_LINE_STRIP);
                glColor4fv(atom.edge_colour.data());
                for (int j = 0; j <= Envelope_Points; ++j) glVertex3fv(Envelope_Point(atom, i, j).data());
                glEnd();
                glEndList();
            }
        }
    }

    auto range = [](float low, float high) {
        // Truncation goes towards zero, so the range is widened by one at each end: limits -0.5
        // and 1.5 give cells -1 to 2. The surplus cells are removed by Inside_Box.
        return std::pair<int, int>{static_cast<int>(std::trunc(low)) - 1, static_cast<int>(std::trunc(high)) + 1};
    };
    const auto [x0, x1] = range(box.xmin, box.xmax);
    const auto [y0, y1] = range(box.ymin, box.ymax);
    const auto [z0, z1] = range(box.zmin, box.zmax);
    // Display lists cannot be recorded inside one another, so the envelope lists are closed before
    // the main list is opened; it refers to them by name.
    glNewList(base, GL_COMPILE);
    for (int i = 1; i <= n; ++i) {
        const Vec3f& r = atom.orbit_positions[static_cast<std::size_t>(i - 1)];
        for (int tx = x0; tx <= x1; ++tx)
            for (int ty = y0; ty <= y1; ++ty)
                for (int tz = z0; tz <= z1; ++tz) {
                    const Vec3f p{r[0] + static_cast<float>(tx), r[1] + static_cast<float>(ty),
                                  r[2] + static_cast<float>(tz)};
                    if (!Inside_Box(p)) continue;
                    const std::array<int, 3> t{tx, ty, tz};
                    glPushMatrix();
                    // The box test uses fractional coordinates; only positions that pass are
                    // converted for drawing.
                    const Vec3f c = Frac_To_Cart(p);
                    glTranslatef(c[0], c[1], c[2]);
                    if (atom.total_moment) {
                        Vec3f sum{0.0f, 0.0f, 0.0f};
                        for (const auto& term : atom.moment_terms) {
                            const Vec3f m = Term_Moment(term, i, t);
                            for (int a = 0; a < 3; ++a) sum[a] += m[a];
                        }
                        // With no terms there is no colour and nothing to draw.
                        if (!atom.moment_terms.empty())
                            Draw_Moment_Arrow(sum, atom.moment_terms.front().arrow_colour, atom.moment_scale);
                        // The envelope belongs to the summed moment, so it is called only in this
                        // branch and not when each term has its own arrow.
                        if (atom.envelope_shown) {
                            Set_Material(atom.envelope_colour);
                            glCallList(fan_list(i));
                            if (atom.edge_shown) {
                                // With lighting off the line takes its colour from glColor. Saving
                                // the lighting state lets the arrows that follow be lit as before.
                                glPushAttrib(GL_LIGHTING_BIT);
                                glDisable(GL_LIGHTING);
                                glColor4fv(atom.edge_colour.data());
                                glCallList(edge_list(i));
                                glPopAttrib();
                            }
                        }
                    } else {
                        for (const auto& term : atom.moment_terms)
                            Draw_Moment_Arrow(Term_Moment(term, i, t), term.arrow_colour, atom.moment_scale);
                    }
                    glPopMatrix();
                }
    }
    glEndList();
}

void Compile_All_Magnetic_Atoms() {
    for (auto& atom : Objects_Part().Magnetic_Atom_List) Compile_Magnetic_Atom(atom);
}

void Draw_Magnetic_Atoms() {
    if (Objects_Part().Magnetic_Master_List == 0) return;
    // Recompiling keeps the list names, so the master list needs no rebuild. The cell matters as
    // well as the box, because positions and envelope points are converted with it.
    if (Scene_Part().Box_Changed || Scene_Part().Cell_Changed) Compile_All_Magnetic_Atoms();
    glCallList(Objects_Part().Magnetic_Master_List);
}

void Delete_All_Magnetic_Atoms() {
    Objects_State& objects = Objects_Part();
    // The list names are held only in the atoms, so they are freed before the atoms are cleared.
    for (const auto& atom : objects.Magnetic_Atom_List)
        if (atom.display_list_base != 0) glDeleteLists(atom.display_list_base, Magnetic_List_Count(atom));
    objects.Magnetic_Atom_List.clear();
    if (objects.Magnetic_Master_List != 0) glDeleteLists(objects.Magnetic_Master_List, 1);
    // Zero makes Draw_Magnetic_Atoms skip drawing and makes the next rebuild reserve a new name.
    objects.Magnetic_Master_List = 0;
}

}  // namespace Scenexa
