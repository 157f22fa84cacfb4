// Hermann-Mauguin symbols: syntax checks and the operators of the group they name.
//
// The operators come from fixed rules per crystal system that reproduce the choices of
// International Tables Vol. A, section 4.1 (full symbols) and the generator tables of
// section 8.3.5: the inversion at the origin (origin choice 2) and obverse hexagonal axes for
// rhombohedral groups.
#include "library/symmetry/space_group_hermann_mauguin.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

constexpr std::string_view Allowed_Chars = "123456ABCDMNP/- ";
constexpr std::string_view Rotation_Chars = "123456";
constexpr std::string_view Plane_Chars = "ABCDMN";
constexpr float Tol = 2.0e-4f;

bool in_set(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }

// The rules build the record's operators x' = R x + t, products (Operator_Product) unreduced, in
// single precision: the translations of the record are those of these sums after
// Wrap_Working_Translations (exact twelfths would differ from them in the last bits for P 64,
// P 64 2 2 and P 65 2 2, whose sums land on the other side of a rounding step once 10 is added).
Symmetry_Operator_Type make_op(const Mat3<int>& r) { return {r, {0.0f, 0.0f, 0.0f}}; }

Mat3<int> diagonal(int a, int b, int c) { return Mat3<int>{{{a, 0, 0}, {0, b, 0}, {0, 0, c}}}; }

// Twofold rotation along axis u (0-2) and the reflection across the plane perpendicular to it.
Mat3<int> twofold(int u) {
    Mat3<int> r = diagonal(-1, -1, -1);
    r[u][u] = 1;
    return r;
}
Mat3<int> reflection(int u) {
    Mat3<int> r = diagonal(1, 1, 1);
    r[u][u] = -1;
    return r;
}

// Working state of one interpretation.
struct HM_State {
    HM_Directions_Type D{};
    int num_directions = 0;
    int centre_flag = 1;
    char lattice = ' ';
    std::array<Symmetry_Operator_Type, 24> ops{};
    int n = 1;
    char d(int i, int k) const { return D[i - 1][k - 1]; }  // 1-based as the rules write them
};

void monoclinic_ops(HM_State& s) {
    int u = -1;
    for (int i = 0; i < 3; ++i)
        if (s.D[i][0] != '1') u = i;
    if (u < 0) return;  // no unique direction ("P 1 1 1"): the identity alone
    s.n = 2;
    Symmetry_Operator_Type& op = s.ops[1];
    op.Rotation = s.D[u][0] == '2' ? twofold(u) : reflection(u);
    op.Translation = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) {
            const char c = s.D[i][k];
            if (k == 0 && c == '2' && s.D[i][1] == '1') op.Translation[i] = 0.5f;
            if (c == 'A') op.Translation[0] = 0.5f;
            if (c == 'B') op.Translation[1] = 0.5f;
            if (c == 'C') op.Translation[2] = 0.5f;
            if (c == 'N')
                for (int j = 0; j < 3; ++j)
                    if (j != i) op.Translation[j] = 0.5f;
        }
    }
}

// F3.1. The three operators of the directions: twofold axes where a direction starts with
// "2", reflections elsewhere; three planes make the group centric with three axes. Returns
// the acentric indicator.
int orthorhombic_axes(HM_State& s) {
    const bool any_axis = s.D[0][0] == '2' || s.D[1][0] == '2' || s.D[2][0] == '2';
    if (!any_axis) {
        s.centre_flag = 0;
        for (int i = 0; i < 3; ++i) s.ops[i + 1] = make_op(twofold(i));
        return 0;
    }
    for (int i = 0; i < 3; ++i) s.ops[i + 1] = make_op(s.D[i][0] == '2' ? twofold(i) : reflection(i));
    return s.centre_flag;
}

// F3.2. Translation letters of each direction into its operator; true when a d-glide was read.
bool orthorhombic_translations(HM_State& s, int f) {
    bool d_glide = false;
    for (int i = 0; i < 3; ++i) {
        Vec3<float>& t = s.ops[i + 1].Translation;
        for (int k = 0; k < 4; ++k) {
            const char c = s.D[i][k];
            if (k == 0 && c == '2' && s.D[i][1] == '1') t[i] = 0.5f;
            if (c == 'A') t[0] = 0.5f;
            if (c == 'B') t[1] = 0.5f;
            if (c == 'C') t[2] = 0.5f;
            if (c == 'N')
                for (int j = 0; j < 3; ++j)
                    if (j != i) t[j] = 0.5f;
            if (c == 'D') {
                d_glide = true;
                for (int j = 0; j < 3; ++j)
                    if (f == 1 || j != i) t[j] = 0.25f;
            }
        }
    }
    return d_glide;
}

// F3.4. Acentric with planes: put the twofold axis through the origin.
void axis_through_origin(HM_State& s) {
    int a = 0;
    for (int i = 0; i < 3; ++i)
        if (Rotation_Determinant(s.ops[i + 1].Rotation) == 1) a = i;
    const bool mn = (s.d(1, 1) == 'M' && s.d(2, 1) == 'N') || (s.d(2, 1) == 'M' && s.d(3, 1) == 'N') ||
                    (s.d(3, 1) == 'M' && s.d(1, 1) == 'N');
    for (int k = 0; k < 3; ++k) {
        const float sum = s.ops[1].Translation[k] + s.ops[2].Translation[k] + s.ops[3].Translation[k];
        if (std::fabs(sum) < Tol || std::fabs(sum - 1.0f) < Tol) continue;
        if (mn) {
            s.ops[a + 1].Translation[k] = 0.5f;
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            if (i == a) continue;
            float& c = s.ops[i + 1].Translation[k];
            if (std::fabs(c - 0.5f) > Tol) c = 0.5f;
        }
    }
}

// F3.5. Three twofold rotations: the translations that go with one, two or three screw axes.
void screw_axes(HM_State& s) {
    auto& t2 = s.ops[1].Translation;
    auto& t3 = s.ops[2].Translation;
    auto& t4 = s.ops[3].Translation;
    const float sum = t2[0] + t3[1] + t4[2];
    if (std::fabs(sum) < Tol) return;
    if (sum > 1.0f) {
        t2[1] = t3[2] = t4[0] = 0.5f;
    } else if (sum > 0.5f) {
        if (t2[0] < 1e-6f) {
            t3[2] = t4[1] = 0.5f;
        } else if (t3[1] < 1e-6f) {
            t4[0] = t2[2] = 0.5f;
        } else if (t4[2] < 1e-6f) {
            t2[1] = t3[0] = 0.5f;
        }
    } else {
        if (t2[0] >= Tol) t4[0] = 0.5f;
        if (t3[1] >= Tol) t2[1] = 0.5f;
        if (t4[2] >= Tol) t3[2] = 0.5f;
    }
}

// F3.6. Centric: each screw component is the sum of the glide components along the axis;
// centred lattices with mirrors may then need an origin shift that keeps -1 at the origin.
void centric_translations(HM_State& s) {
    auto& t2 = s.ops[1].Translation;
    auto& t3 = s.ops[2].Translation;
    auto& t4 = s.ops[3].Translation;
    auto sum_or_zero = [](float v) { return std::fabs(v - 1.0f) <= Tol ? 0.0f : v; };
    t2[0] = sum_or_zero(t3[0] + t4[0]);
    t3[1] = sum_or_zero(t4[1] + t2[1]);
    t4[2] = sum_or_zero(t2[2] + t3[2]);
    if (s.lattice == 'P' || s.lattice == 'F') return;
    std::array<int, 3> m{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 4; ++k)
            if (s.D[i][k] == 'M') m[i] = 1;
    const int nm = m[0] + m[1] + m[2];
    Vec3<float> v{0.25f, 0.25f, 0.25f};
    bool shift = false;
    if (s.lattice == 'I') {
        shift = nm == 2;
    } else if (s.lattice == 'A' || s.lattice == 'B' || s.lattice == 'C') {
        const int j = s.lattice - 'A';
        shift = (nm == 1 || nm == 2) && m[j] == 0;
        v[j] = 0.0f;
    } else if (s.lattice == 'R') {
        shift = nm == 1 || nm == 2;
    }
    if (shift)
        for (int i = 1; i <= 3; ++i)
            for (int k = 0; k < 3; ++k) s.ops[i].Translation[k] += float(1 - s.ops[i].Rotation[k][k]) * v[k];
}

void orthorhombic_ops(HM_State& s) {
    s.n = 4;
    const int f = orthorhombic_axes(s);
    if (orthorhombic_translations(s, f)) return;  // a d-glide needs no adjustment
    bool any_reflection = false;
    for (int i = 1; i <= 3; ++i)
        if (Rotation_Determinant(s.ops[i].Rotation) == -1) any_reflection = true;
    if (f == 1 && any_reflection)
        axis_through_origin(s);
    else if (f == 1)
        screw_axes(s);
    else
        centric_translations(s);
}

// F4.2. The fourfold rotation -y,x,z and its translation: screw component, n-glide
// component, body-centred and 21-axis adjustments.
Symmetry_Operator_Type fourfold_operator(const HM_State& s) {
    Symmetry_Operator_Type op2 = make_op(Mat3<int>{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}});  // -y,x,z
    Vec3<float>& t = op2.Translation;
    const char sub = s.d(1, 2);
    if (sub == '1') t[2] = 0.25f;
    if (sub == '2') t[2] = 0.5f;
    if (sub == '3') t[2] = 0.75f;
    if (s.d(1, 3) == 'N') {
        t[0] = 0.5f;
    } else if (s.d(1, 4) == 'N') {
        if (s.num_directions == 3) t[0] = 0.5f;
        if (s.num_directions == 1) t[1] = 0.5f;
    }
    if (sub == '1' && s.lattice == 'I') {
        if (s.centre_flag == 1) {
            t[1] = 0.5f;
        } else {
            // The 41/a axes of the centric body-centred groups; no 21 adjustment follows.
            t[0] = s.num_directions == 1 ? 0.75f : 0.25f;
            t[1] = s.num_directions == 1 ? 0.25f : 0.75f;
            return op2;
        }
    }
    if (s.d(2, 2) == '1' || (s.d(1, 4) != 'N' && s.d(2, 1) == 'N' && s.d(3, 1) == 'M')) t[0] = t[1] = 0.5f;
    return op2;
}

// F4.5. The secondary operator of the second and third directions.
Symmetry_Operator_Type tetragonal_secondary(const HM_State& s) {
    Symmetry_Operator_Type m;
    if (s.centre_flag == 0) {
        m.Rotation = diagonal(-1, 1, 1);
        if (s.d(2, 1) == 'C') m.Translation = {0.0f, 0.0f, 0.5f};
        if (s.d(2, 1) == 'N') m.Translation = {0.5f, 0.5f, 0.5f};
        if (s.d(2, 1) == 'B') m.Translation = {0.5f, 0.5f, 0.0f};
        if (s.d(1, 3) == 'N' || s.d(1, 4) == 'N') m.Translation[0] += 0.5f;
    } else if (s.d(2, 1) == '2') {
        if (s.d(3, 1) == '2') {
            m.Rotation = Mat3<int>{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};  // y,x,-z
            if (s.d(2, 2) == ' ' && s.lattice != 'I' && s.d(1, 2) != ' ') {
                if (s.d(1, 2) == '1') m.Translation[2] = 0.75f;
                if (s.d(1, 2) == '2') m.Translation[2] = 0.5f;
                if (s.d(1, 2) == '3') m.Translation[2] = 0.25f;
            }
        } else {
            m.Rotation = diagonal(1, -1, -1);
            if (s.d(3, 1) == 'C') m.Translation[2] = 0.5f;
            if (s.d(3, 1) == 'D') {
                m.Translation[2] = 0.25f;
                m.Translation[1] = 0.5f;
            }
            if (s.d(2, 2) == '1') m.Translation[0] = m.Translation[1] = 0.5f;
        }
    } else if (s.d(3, 1) == '2') {
        m.Rotation = diagonal(-1, 1, 1);
        if (s.d(2, 1) == 'C' || s.d(2, 1) == 'N') m.Translation[2] = 0.5f;
        if (s.d(2, 1) == 'N' || s.d(2, 1) == 'B') m.Translation[0] = m.Translation[1] = 0.5f;
    } else {
        m.Rotation = diagonal(-1, 1, 1);
        if (s.d(2, 1) == 'C') m.Translation = {0.0f, 0.0f, 0.5f};
        if (s.d(2, 1) == 'N') m.Translation = {0.5f, 0.5f, 0.5f};
        if (s.d(2, 1) == 'B') m.Translation = {0.5f, 0.5f, 0.0f};
    }
    return m;
}

void tetragonal_ops(HM_State& s) {
    s.n = s.num_directions == 3 ? 8 : 4;
    if (s.d(1, 1) == '-')
        s.ops[1] = make_op(Mat3<int>{{{0, 1, 0}, {-1, 0, 0}, {0, 0, -1}}});  // y,-x,-z
    else
        s.ops[1] = fourfold_operator(s);
    s.ops[2] = Operator_Product(s.ops[1], s.ops[1]);
    s.ops[3] = Operator_Product(s.ops[1], s.ops[2]);
    if (s.num_directions == 1) return;
    // With two directions the products are formed but not counted.
    const Symmetry_Operator_Type m = tetragonal_secondary(s);
    for (int k = 0; k < 4; ++k) s.ops[4 + k] = Operator_Product(m, s.ops[k]);
}

void hexagonal_ops(HM_State& s) {
    s.n = 3;
    if (s.d(1, 1) == '-' && s.d(1, 2) == '3') s.centre_flag = 0;
    if (s.d(1, 1) == '6') {
        Symmetry_Operator_Type op2 = make_op(Mat3<int>{{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}});  // x-y,x,z
        const char sub = s.d(1, 2);
        if (sub >= '1' && sub <= '5') op2.Translation[2] = float(sub - '0') / 6.0f;
        s.ops[1] = op2;
        for (int k = 2; k < 6; ++k) s.ops[k] = Operator_Product(s.ops[k - 1], op2);
        s.n = 6;
    } else {
        Symmetry_Operator_Type op2 = make_op(Mat3<int>{{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}});  // -y,x-y,z
        if (s.d(1, 2) == '1') op2.Translation[2] = 1.0f / 3.0f;
        if (s.d(1, 2) == '2') op2.Translation[2] = 2.0f / 3.0f;
        s.ops[1] = op2;
        s.ops[2] = Operator_Product(op2, op2);
        if (s.d(1, 2) == '6') {
            const Symmetry_Operator_Type mz = make_op(diagonal(1, 1, -1));
            for (int k = 0; k < 3; ++k) s.ops[3 + k] = Operator_Product(mz, s.ops[k]);
            s.n = 6;
            if (s.num_directions > 1 && (s.d(2, 1) == 'C' || s.d(3, 1) == 'C'))
                for (int k = 3; k < 6; ++k) s.ops[k].Translation[2] = 0.5f;
        }
    }
    if (s.num_directions == 1) return;

    const int main_axis = s.n;
    s.n = 2 * main_axis;
    float screw = 2.0f * s.ops[1].Translation[2];
    if (screw > 1.0f) screw -= 1.0f;
    Symmetry_Operator_Type m;
    if (s.d(2, 1) == '1') {
        if (s.d(3, 1) == '2') {
            m.Rotation = Mat3<int>{{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};  // -y,-x,-z
            m.Translation[2] = screw;
        } else {
            m.Rotation = Mat3<int>{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};  // y,x,z
            m.Translation[2] = s.d(3, 1) == 'C' ? 0.5f : 0.0f;
        }
    } else if (s.d(2, 1) == '2') {
        m.Rotation = Mat3<int>{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};  // y,x,-z
        m.Translation[2] = (s.d(1, 1) == '3' && (s.d(1, 2) == '1' || s.d(1, 2) == '2')) ? 0.0f : screw;
    } else {
        m.Rotation = Mat3<int>{{{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}}};  // -y,-x,z
        m.Translation[2] = s.d(2, 1) == 'C' ? 0.5f : 0.0f;
    }
    for (int k = 0; k < main_axis; ++k) s.ops[main_axis + k] = Operator_Product(m, s.ops[k]);
}

void cubic_ops(HM_State& s) {
    s.n = s.num_directions == 3 ? 24 : 12;
    const char d11 = s.d(1, 1);
    const char d12 = s.d(1, 2);
    const char d31 = s.d(3, 1);
    if (d11 != '2' && d11 != '4' && d11 != '-') s.centre_flag = 0;
    s.ops[1] = make_op(diagonal(1, -1, -1));
    s.ops[2] = make_op(diagonal(-1, 1, -1));
    s.ops[3] = make_op(diagonal(-1, -1, 1));
    if (d11 == 'N' || d11 == 'D') {
        const float h = d11 == 'N' ? 0.5f : 0.25f;
        s.ops[1].Translation = {0.0f, h, h};
        s.ops[2].Translation = {h, 0.0f, h};
        s.ops[3].Translation = {h, h, 0.0f};
    }
    if ((d11 == 'A' || d31 == 'D' || d12 == '1' || d12 == '3') && s.lattice != 'F') {
        s.ops[1].Translation[0] = s.ops[1].Translation[1] = 0.5f;
        s.ops[2].Translation[1] = s.ops[2].Translation[2] = 0.5f;
        s.ops[3].Translation[2] = s.ops[3].Translation[0] = 0.5f;
    }
    const Symmetry_Operator_Type p = make_op(Mat3<int>{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}});  // y,z,x
    for (int k = 0; k < 4; ++k) {
        s.ops[4 + k] = Operator_Product(p, s.ops[k]);
        s.ops[8 + k] = Operator_Product(p, s.ops[4 + k]);
    }
    if (s.n == 12) return;

    Symmetry_Operator_Type m;
    m.Rotation = d31 == '2' ? Mat3<int>{{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}
                            : Mat3<int>{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};
    if (d31 == 'C') m.Translation[2] = 0.5f;
    for (int k = 0; k < 3; ++k) {
        if (d31 == 'N' || d12 == '2') m.Translation[k] = 0.5f;
        if (d31 == 'D' || d12 == '1' || d12 == '3') m.Translation[k] = 0.25f;
    }
    if (d12 == '1' && s.lattice == 'P') m.Translation[0] = 0.75f;
    if (d12 == '1' && s.lattice == 'I') m.Translation[1] = m.Translation[2] = 0.75f;
    if (d12 == '3' && s.lattice == 'P') m.Translation[1] = m.Translation[2] = 0.75f;
    for (int k = 0; k < 12; ++k) s.ops[12 + k] = Operator_Product(m, s.ops[k]);
}

using Directions = std::vector<std::string>;

// The short form of a full symbol's directions: "21/n" -> "n", "2/m" -> "m", and the first
// direction of a cubic group ("4/m -3 2/m" -> "m -3 m").
Directions Short_Directions(Directions parts) {
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::size_t slash = parts[k].find('/');
        if (slash == std::string::npos) continue;
        const std::string axis = parts[k].substr(0, slash);
        if (axis == "2" || axis == "21" || (k == 0 && parts.size() == 3 && parts[1] == "-3"))
            parts[k] = parts[k].substr(slash + 1);
    }
    return parts;
}

// The blank-separated words of a text from position `from` on.
Directions words_from(const std::string& text, std::size_t from) {
    Directions words;
    for (std::size_t at = text.find_first_not_of(' ', from); at != std::string::npos;) {
        const std::size_t end = text.find(' ', at);
        words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : text.find_first_not_of(' ', end);
    }
    return words;
}

std::string Joined(char lattice, const Directions& parts) {
    std::string text(1, lattice);
    for (const std::string& part : parts) text += " " + part;
    return text;
}

// A full symbol ("P 21/n 21/m 21/a", "F 4/m -3 2/m", "P -3 2/m 1") as the short one of the same
// group ("P N M A", "F M -3 M", "P -3 M 1"), which the rules read: they take the first character
// of a direction for its plane or axis, so that "2/B" counted as a twofold axis. A symbol with
// one direction other than "1" (a monoclinic "P 1 21/C 1", a "P 4/M") is no full symbol of that
// kind and stays as it is; so does one with more than three directions.
std::string short_of_full_symbol(const std::string& text) {
    const Directions parts = words_from(text, 1);
    const auto not_one = std::count_if(parts.begin(), parts.end(), [](const std::string& p) { return p != "1"; });
    const bool full = std::any_of(parts.begin(), parts.end(), [](const std::string& p) { return p.find('/') != std::string::npos; });
    if (text.size() < 2 || text[1] != ' ' || parts.size() > 3 || not_one < 2 || !full) return text;
    return Joined(text[0], Short_Directions(parts));
}

// A. The working text: left adjusted, at most 20 characters, upper case, no trailing blanks.
std::string working_text(std::string_view symbol) {
    std::string text(LTMD_Text_Utilities::Trim_Left(symbol).substr(0, 20));
    LTMD_Text_Utilities::Upper_Case_In_Place(text);
    return std::string(LTMD_Text_Utilities::Trim_Right(text));
}

// B. The lattice letter, then up to three directions of up to four characters: later
// characters of a token overwrite its fourth position, later tokens the third direction.
void read_directions(HM_State& s, const std::string& text) {
    s.lattice = text[0];
    int dir = 0;
    int pos = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ') continue;
        if (i == 1 || text[i - 1] == ' ') {
            dir = std::min(dir + 1, 3);
            pos = 0;
        }
        pos = std::min(pos + 1, 4);
        s.D[dir - 1][pos - 1] = c;
        if (c == '/') s.centre_flag = 0;
    }
    s.num_directions = dir;
}

// C. The crystal system 1-7 from the directions; a one-direction monoclinic symbol is
// rewritten as the full symbol (P 21/c as P 1 21/c 1).
int crystal_system_of(HM_State& s) {
    for (int k = 1; k <= 4; ++k) {
        if (s.d(2, k) == '3') return 7;
        if (s.d(1, k) == '3') return 5;
        if (s.d(1, k) == '6') return 6;
        if (s.d(1, k) == '4') return 4;
    }
    if (s.num_directions > 1) return (s.d(1, 1) == '1' || s.d(2, 1) == '1') ? 2 : 3;
    if (s.d(1, 1) == '1' || s.d(1, 1) == '-') return 1;
    s.D[1] = s.D[0];
    s.D[0] = {'1', ' ', ' ', ' '};
    s.D[2] = {'1', ' ', ' ', ' '};
    s.num_directions = 3;
    return 2;
}

// F. Operators by crystal system.
void operators_of_system(HM_State& s, int system) {
    switch (system) {
        case 1:
            if (s.d(1, 1) == '-') s.centre_flag = 0;
            break;
        case 2: monoclinic_ops(s); break;
        case 3: orthorhombic_ops(s); break;
        case 4: tetragonal_ops(s); break;
        case 5:
        case 6: hexagonal_ops(s); break;
        default: cubic_ops(s); break;
    }
}

// The caller's lists from entry 1: the first 24 cleared, the identity first.
void clear_operator_lists(std::span<Mat3<int>> rotations, std::span<Vec3<float>> translations, std::size_t room) {
    const std::size_t cleared = std::min<std::size_t>(room, 24);
    for (std::size_t i = 0; i < cleared; ++i) {
        rotations[i] = Mat3<int>{};
        translations[i] = Vec3<float>{};
    }
    if (room > 0) {
        rotations[0] = Identity_Rotation;
        translations[0] = Vec3<float>{};
    }
}

}  // namespace

HM_Directions_Type Blank_HM_Directions() {
    HM_Directions_Type d;
    for (auto& row : d) row.fill(' ');
    return d;
}

bool Is_Rotation_Order_Char(std::string_view text) {
    text = LTMD_Text_Utilities::Trim_Right(text);
    return text.size() == 1 && in_set(text[0], Rotation_Chars);
}

bool Is_Decimal_Digit(std::string_view text) { return std::string_view("0123456789").find(text) != std::string_view::npos; }

bool Is_Plane_Letter(std::string_view text) {
    text = LTMD_Text_Utilities::Trim_Right(text);
    return text.size() == 1 && in_set(text[0], Plane_Chars);
}

void Check_HM_Symbol_Directions(const HM_Directions_Type& directions) {
    Clear_Space_Group_Error();
    // 1. Vocabulary.
    for (const auto& dir : directions) {
        for (int k = 0; k < 4; ++k) {
            const char ch = dir[k];
            if (!in_set(ch, Allowed_Chars)) {
                Set_Space_Group_Error(std::string(" The symbol: ") + ch + " is not allowed");
                return;
            }
            if (ch == '5' && k == 0) {
                Set_Space_Group_Error(" The fivefold axis is not allowed");
                return;
            }
        }
    }
    // 2. Neighbours.
    for (const auto& dir : directions) {
        for (int k = 0; k < 3; ++k) {
            const char ch = dir[k];
            if (ch == ' ') continue;
            const char next = dir[k + 1];
            for (int l = k + 1; l < 4; ++l) {
                if (dir[l] == ch) {
                    Set_Space_Group_Error(std::string(" The symbol: ") + ch +
                                          " has been repeated within the same symmetry direction");
                    return;
                }
            }
            if (in_set(ch, Rotation_Chars) && in_set(next, Plane_Chars)) {
                Set_Space_Group_Error(
                    " A rotation axis cannot be immediately followed by a plane\r within the same symmetry direction");
                return;
            }
            if (in_set(ch, Plane_Chars) && in_set(next, Rotation_Chars)) {
                Set_Space_Group_Error(
                    " A mirror plane cannot be immediately followed by a rotation axis\r within the same symmetry "
                    "direction");
                return;
            }
        }
    }
    // 3. One plane per direction.
    for (const auto& dir : directions) {
        int planes = 0;
        for (char ch : dir)
            if (in_set(ch, Plane_Chars)) ++planes;
        if (planes > 1) {
            Set_Space_Group_Error(" There is more than one plane within the same symmetry direction");
            return;
        }
    }
    // 4. Screw subscript below the axis order.
    for (const auto& dir : directions) {
        int orders = 0;
        for (char ch : dir)
            if (ch != ' ' && in_set(ch, Rotation_Chars)) ++orders;
        if (orders > 1 && static_cast<unsigned char>(dir[0]) < static_cast<unsigned char>(dir[1])) {
            Set_Space_Group_Error(std::string(" Screw axis: ") + dir[0] + " " + dir[1] + " not allowed");
            return;
        }
    }
}

void Wrap_Working_Translations(int n, int centre_flag, std::span<Vec3<float>> translations, int* centric_code) {
    const int count = std::clamp(n, 0, static_cast<int>(translations.size()));
    for (int i = 0; i < count; ++i)
        for (float& x : translations[i]) {
            const float y = x + 10.0f;
            x = y - std::trunc(y);
        }
    if (centric_code) *centric_code = 2 - centre_flag;
}

void Group_From_HM_Symbol(int& system_number, int& centric_code, int& lattice_index, int& num_ops,
                          std::span<Mat3<int>> rotations, std::span<Vec3<float>> translations,
                          std::string& lattice_symbol, std::string_view symbol) {
    // A. Preparation.
    const std::string text = short_of_full_symbol(working_text(symbol));
    HM_State s;
    s.D = Blank_HM_Directions();
    s.ops[0] = make_op(Identity_Rotation);
    num_ops = 1;
    lattice_index = 0;
    const std::size_t room = std::min(rotations.size(), translations.size());
    clear_operator_lists(rotations, translations, room);
    Clear_Space_Group_Error();

    // B. Reading.
    if (text.empty() || Conventional_Lattice_Index(text[0]) == 0) {
        Set_Space_Group_Error(std::string(" Wrong space-group symbol: ") + std::string(symbol));
        return;
    }
    read_directions(s, text);
    lattice_index = Conventional_Lattice_Index(s.lattice);

    // C. Crystal system.
    const int system = crystal_system_of(s);
    system_number = system;
    static constexpr std::string_view family = "amothhc";
    lattice_symbol = std::string(1, family[system - 1]) + (system == 6 ? 'P' : s.lattice);

    // D. Checks.
    Check_HM_Symbol_Directions(s.D);
    if (Space_Group_Error) return;

    // E. Lattice.
    Lattice_From_Symbol(std::string_view(&s.lattice, 1));

    // F. Operators by crystal system.
    operators_of_system(s, system);

    // G. Finish.
    const int n = std::min<int>(s.n, static_cast<int>(room));
    for (int i = 0; i < n; ++i) {
        rotations[i] = s.ops[i].Rotation;
        translations[i] = s.ops[i].Translation;
    }
    num_ops = n;
    Wrap_Working_Translations(n, s.centre_flag, translations, &centric_code);
}

namespace {


bool Spelling_Plane_Letter(char c) { return c != '\0' && std::string_view("ABCDEMN").find(c) != std::string_view::npos; }

// Every way of cutting `rest` (upper case, no blanks) into one to three directions: a plane
// letter, or an axis ("2", "-3", "21", "63"; a screw subscript below the order) with or
// without "/" and a plane letter.
void Cut_Directions(std::string_view rest, Directions& parts, std::vector<Directions>& cuts) {
    if (rest.empty()) {
        if (!parts.empty()) cuts.push_back(parts);
        return;
    }
    if (parts.size() == 3) return;
    const auto take = [&](std::size_t length) {
        parts.emplace_back(rest.substr(0, length));
        Cut_Directions(rest.substr(length), parts, cuts);
        parts.pop_back();
        if (length + 1 < rest.size() && rest[length] == '/' && Spelling_Plane_Letter(rest[length + 1])) {
            parts.emplace_back(rest.substr(0, length + 2));
            Cut_Directions(rest.substr(length + 2), parts, cuts);
            parts.pop_back();
        }
    };
    if (Spelling_Plane_Letter(rest[0])) {
        parts.emplace_back(1, rest[0]);
        Cut_Directions(rest.substr(1), parts, cuts);
        parts.pop_back();
        return;
    }
    const std::size_t at = rest[0] == '-' ? 1 : 0;
    if (at >= rest.size() || std::string_view("12346").find(rest[at]) == std::string_view::npos) return;
    const int order = rest[at] - '0';
    take(at + 1);
    if (at == 0 && rest.size() > 1 && rest[1] >= '1' && rest[1] - '0' < order) take(2);
}

}  // namespace

namespace {

// The reading of a symbol that a symbol of the table fits: the table's spaced symbol (upper
// case, no suffix) and the directions as written that gave it.
struct Table_Reading {
    std::string spaced, suffix;
    Directions written;
    bool ambiguous = false;
};

Table_Reading Read_By_Table(std::string_view symbol) {
    Table_Reading result;
    std::string text(LTMD_Text_Utilities::Trim_Blanks(symbol));
    LTMD_Text_Utilities::Upper_Case_In_Place(text);
    if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
        result.suffix = std::string(LTMD_Text_Utilities::Trim_Blanks(std::string_view(text).substr(colon)));
        text.resize(colon);
    }
    std::string compact;
    for (char c : text)
        if (c != ' ' && c != '_' && c != '\t') compact += c;
    if (compact.size() < 2 || std::string_view("PABCFIR").find(compact[0]) == std::string_view::npos) return result;

    // The directions as written (blanks between them), then every cut of the compact text.
    Directions written = words_from(text, text.find(compact[0]) + 1);
    for (std::string& part : written) part.erase(std::remove(part.begin(), part.end(), '_'), part.end());
    Directions parts;
    std::vector<Directions> compact_cuts;
    Cut_Directions(std::string_view(compact).substr(1), parts, compact_cuts);

    LTMD_Group_Symbols_Data::Fill_Group_Settings_Table_When_Needed();
    const auto in_table = [](const std::string& spaced) {
        for (const auto& row : LTMD_Group_Symbols_Data::SPGR_INFO)
            if (LTMD_Text_Utilities::Trim_Right(row.HM_Symbol) == spaced) return true;
        return !LTMD_Group_Symbols_Data::Table_Symbol_Of_Other_Spelling(spaced).empty();
    };
    // The first of these groups of readings in which a symbol of the table fits decides; each
    // reading keeps the directions as written that it came from.
    using Reading = std::pair<Directions, Directions>;
    std::vector<std::vector<Reading>> readings;
    if (!written.empty() && written.size() <= 3) {
        readings.push_back({{written, written}});
        readings.push_back({{written, Short_Directions(written)}});
    }
    std::vector<Reading> as_cut, shortened;
    for (const Directions& cut : compact_cuts) {
        as_cut.emplace_back(cut, cut);
        shortened.emplace_back(cut, Short_Directions(cut));
    }
    readings.push_back(as_cut);
    readings.push_back(shortened);
    for (const std::vector<Reading>& reading : readings) {
        std::map<std::string, Directions> found;
        for (const auto& [as_written, cut] : reading)
            if (in_table(Joined(compact[0], cut))) found.emplace(Joined(compact[0], cut), as_written);
        if (found.empty()) continue;
        if (found.size() > 1) {
            result.ambiguous = true;
            return result;
        }
        result.spaced = found.begin()->first;
        result.written = found.begin()->second;
        return result;
    }
    return result;
}

}  // namespace

std::string Table_HM_Spelling(std::string_view symbol, bool* ambiguous) {
    const Table_Reading reading = Read_By_Table(symbol);
    if (ambiguous) *ambiguous = reading.ambiguous;
    if (reading.spaced.empty()) return {};
    std::string spelled = reading.spaced;
    for (std::size_t k = 1; k < spelled.size(); ++k)
        spelled[k] = char(std::tolower(static_cast<unsigned char>(spelled[k])));
    return spelled + reading.suffix;
}

std::vector<std::string> Table_HM_Directions(std::string_view symbol) { return Read_By_Table(symbol).written; }

}  // namespace LTMD_Space_Group_Operations
