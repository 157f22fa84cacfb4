// Hall symbols (S. R. Hall, Acta Cryst. A37 (1981) 517-525; International Tables Vol. B,
// A1.4.2): interpretation into operators, closure of generators, the generalised Hall symbol and
// the Hall symbol of a built group. Translations are kept as integers in twelfths of a lattice
// period, so that every translation of the crystallographic groups is exact.
#include "library/symmetry/space_group_hall.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "library/maths/text_utilities.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

using Tw = std::array<int, 3>;  // a translation in twelfths

// A Seitz operator with its translation in twelfths.
struct Seitz {
    Mat3<int> R{};
    Tw t{};
};

bool operator==(const Seitz& a, const Seitz& b) { return a.R == b.R && a.t == b.t; }

constexpr Mat3<int> Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat3<int> Zero{};

Mat3<int> negated(Mat3<int> r) {
    for (auto& row : r)
        for (int& v : row) v = -v;
    return r;
}

const Mat3<int> Minus_Identity = negated(Identity);

int mod12(long v) { return static_cast<int>(((v % 12) + 12) % 12); }

// Nearest integer to 12 t (halves away from zero), kept finite for any input.
long twelfths_unreduced(float t) {
    double x = 12.0 * double(t);
    if (!std::isfinite(x)) return 0;
    if (std::fabs(x) > 1.0e9) x = std::fmod(x, 12.0);
    return std::lround(x);
}

Tw twelfths(const Vec3<float>& t) {
    return {mod12(twelfths_unreduced(t[0])), mod12(twelfths_unreduced(t[1])), mod12(twelfths_unreduced(t[2]))};
}

// Whether t (twelfths, reduced) is a centring translation of lattice 1-7 (P A B C I R F).
bool is_centring_translation(int lattice, const Tw& t) {
    static const std::array<std::vector<Tw>, 7> Centring = {{{},
                                                             {{0, 6, 6}},
                                                             {{6, 0, 6}},
                                                             {{6, 6, 0}},
                                                             {{6, 6, 6}},
                                                             {{8, 4, 4}, {4, 8, 8}},
                                                             {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}}}};
    if (lattice < 1 || lattice > 7) return false;
    const auto& c = Centring[std::size_t(lattice - 1)];
    return std::find(c.begin(), c.end(), t) != c.end();
}

Vec3<float> real_translation(const Tw& t) { return {float(t[0]) / 12.0f, float(t[1]) / 12.0f, float(t[2]) / 12.0f}; }

// Rotation entries of a finite group stay small in any basis a user may choose; larger ones
// mean the generators do not close (a shear, for instance) and end the closure.
constexpr long Max_Rotation_Entry = 1L << 20;

// a b (b applied first), translation modulo 12; false when an entry of the rotation grows
// beyond Max_Rotation_Entry.
bool multiply(const Seitz& a, const Seitz& b, Seitz& c) {
    Seitz r;
    for (int i = 0; i < 3; ++i) {
        long s = a.t[i];
        for (int j = 0; j < 3; ++j) {
            long e = 0;
            for (int k = 0; k < 3; ++k) e += long(a.R[i][k]) * long(b.R[k][j]);
            if (std::labs(e) > Max_Rotation_Entry) return false;
            r.R[i][j] = static_cast<int>(e);
            s += long(a.R[i][j]) * long(b.t[j]);
        }
        r.t[i] = mod12(s);
    }
    c = r;
    return true;
}

// ---- Lattice reductions and presence tests (lattice numbers 1-7: P A B C I R F; 8: Z) ----

// Reduction of a product translation by the centring (never dropped).
void reduce_product(int lattice, Tw& t, std::span<const int> z_steps) {
    switch (lattice) {
        case 2:
            if (t[1] >= 6 && t[2] >= 6) t[1] %= 6, t[2] %= 6;
            break;
        case 3:
            if (t[0] >= 6 && t[2] >= 6) t[0] %= 6, t[2] %= 6;
            break;
        case 4:
            if (t[0] >= 6 && t[1] >= 6) t[0] %= 6, t[1] %= 6;
            break;
        case 5:
            if (t[0] >= 6 && t[1] >= 6 && t[2] >= 6) t[0] %= 6, t[1] %= 6, t[2] %= 6;
            break;
        case 6:
            if (t[0] >= 8 && t[1] >= 4 && t[2] >= 4)
                t[0] %= 8, t[1] %= 4, t[2] %= 4;
            else if (t[0] >= 4 && t[1] >= 8 && t[2] >= 8)
                t[0] %= 4, t[1] %= 8, t[2] %= 8;
            break;
        case 7:
            if (t[1] >= 6 && t[2] >= 6)
                t[1] %= 6, t[2] %= 6;
            else if (t[1] >= 6 && t[0] >= 6)
                t[0] %= 6, t[1] %= 6;
            else if (t[1] < 6 && t[0] >= 6 && t[2] >= 6)
                t[0] %= 6, t[2] %= 6;
            break;
        case 8:
            for (int m : z_steps)
                if (m > 0 && t[0] >= m && t[1] >= m && t[2] >= m) t[0] %= m, t[1] %= m, t[2] %= m;
            break;
        default: break;
    }
}

// Whether a sum or difference of two translations (each modulo 12) is a centring vector.
bool centring_difference(int lattice, const Tw& v, std::span<const int> z_steps) {
    auto both = [](int a, int b) { return (a == 0 && b == 0) || (a == 6 && b == 6); };
    switch (lattice) {
        case 2: return both(v[1], v[2]);
        case 3: return both(v[0], v[2]);
        case 4: return both(v[0], v[1]);
        case 5: return (v[0] == 0 && v[1] == 0 && v[2] == 0) || (v[0] == 6 && v[1] == 6 && v[2] == 6);
        case 6:
            return (v[0] == 0 && v[1] == 0 && v[2] == 0) || (v[0] == 8 && v[1] == 4 && v[2] == 4) ||
                   (v[0] == 4 && v[1] == 8 && v[2] == 8);
        case 7: {
            const int zeros = (v[0] == 0) + (v[1] == 0) + (v[2] == 0);
            const int sixes = (v[0] == 6) + (v[1] == 6) + (v[2] == 6);
            return zeros >= 2 || sixes >= 2;
        }
        case 8:
            for (int m : z_steps)
                if ((v[0] == 0 && v[1] == 0 && v[2] == 0) || (v[0] == m && v[1] == m && v[2] == m)) return true;
            return false;
        default: return false;
    }
}

bool present(const std::vector<Seitz>& table, const Seitz& q, int lattice, std::span<const int> z_steps) {
    for (const Seitz& e : table) {
        if (e == q) return true;
        if (e.R != q.R) continue;
        Tw s{}, d{};
        for (int i = 0; i < 3; ++i) {
            s[i] = mod12(long(e.t[i]) + q.t[i]);
            d[i] = mod12(long(e.t[i]) - q.t[i]);
        }
        if (centring_difference(lattice, s, z_steps) || centring_difference(lattice, d, z_steps)) return true;
    }
    return false;
}

// Closure passes: products of entries i <= j, reduced by the centring, appended when new.
// Returns false (table overflow or a growing rotation) when the generators do not close.
bool close_table(std::vector<Seitz>& table, int lattice, std::span<const int> z_steps) {
    bool appended = true;
    while (appended) {
        appended = false;
        const std::size_t m = table.size();
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t j = i; j < m; ++j) {
                Seitz q;
                if (!multiply(table[i], table[j], q)) return false;
                reduce_product(lattice, q.t, z_steps);
                if (present(table, q, lattice, z_steps)) continue;
                if (table.size() >= static_cast<std::size_t>(Max_Reduced_Operators)) return false;
                table.push_back(q);
                appended = true;
            }
        }
    }
    return true;
}

void write_table(const std::vector<Seitz>& table, std::span<Mat3<int>> rotations, std::span<Vec3<float>> translations) {
    const std::size_t n = std::min({table.size(), rotations.size(), translations.size()});
    for (std::size_t k = 0; k < n; ++k) {
        rotations[k] = table[k].R;
        translations[k] = real_translation(table[k].t);
    }
}

// ---- Rotation matrices of the Hall notation ----

// Axis codes: 1 x, 2 y, 3 z, 4 apostrophe, 5 double quote, 6 asterisk; 0 undecided.
constexpr std::string_view Axis_Chars = "XYZ'\"*";
constexpr std::string_view Order_Chars = "12346";

// Proper rotation of order 1, 2, 3, 4, 6 about x, y, z (International Tables B, Table A1.4.2.4).
Mat3<int> axis_rotation(int order, int axis) {
    switch (order) {
        case 1: return Identity;
        case 2:
            if (axis == 1) return {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
            if (axis == 2) return {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
            return {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
        case 3:
            if (axis == 1) return {{{1, 0, 0}, {0, 0, -1}, {0, 1, -1}}};
            if (axis == 2) return {{{-1, 0, 1}, {0, 1, 0}, {-1, 0, 0}}};
            return {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};
        case 4:
            if (axis == 1) return {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}};
            if (axis == 2) return {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}};
            return {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
        default:
            if (axis == 1) return {{{1, 0, 0}, {0, 1, -1}, {0, 1, 0}}};
            if (axis == 2) return {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 1}}};
            return {{{1, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    }
}

// Face-diagonal twofold axes: family 1 (apostrophe) and 2 (double quote) about axis 1-3.
Mat3<int> diagonal_rotation(int family, int axis) {
    if (family == 1) {
        if (axis == 1) return {{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}};
        if (axis == 2) return {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}};
        return {{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}};
    }
    if (axis == 1) return {{{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}};
    if (axis == 2) return {{{0, 0, 1}, {0, -1, 0}, {1, 0, 0}}};
    return {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};
}

constexpr Mat3<int> Body_Diagonal_3{{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};  // z,x,y

// Matrix of a token of the given order and axis (first_axis: the axis of the first token);
// false when the notation has no such axis for that order.
bool hall_matrix(int order, int axis, int first_axis, Mat3<int>& r) {
    if (axis >= 1 && axis <= 3) {
        r = axis_rotation(order, axis);
        return true;
    }
    if (axis == 6) {
        if (order != 3) return false;
        r = Body_Diagonal_3;
        return true;
    }
    if (order != 2) return false;
    if (first_axis >= 1 && first_axis <= 3) {
        r = diagonal_rotation(axis == 4 ? 1 : 2, first_axis);
        return true;
    }
    if (first_axis == 6 && axis == 4) {
        r = diagonal_rotation(1, 3);
        return true;
    }
    return false;
}

Tw letter_vector(char c) {
    switch (c) {
        case 'A': return {6, 0, 0};
        case 'B': return {0, 6, 0};
        case 'C': return {0, 0, 6};
        case 'N': return {6, 6, 6};
        case 'U': return {3, 0, 0};
        case 'V': return {0, 3, 0};
        case 'W': return {0, 0, 3};
        case 'D': return {3, 3, 3};
        default: return {0, 0, 0};
    }
}

bool is_translation_letter(char c) { return std::string_view("ABCNUVWD").find(c) != std::string_view::npos; }

// Known centring vectors in twelfths and the flag each one sets (0 A, 1 B, 2 C, 3 I, 4 R).
int centring_flag(const std::array<long, 3>& t) {
    static constexpr std::array<std::array<long, 3>, 6> Known = {
        {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}}};
    static constexpr std::array<int, 6> Flag = {0, 1, 2, 3, 4, 4};
    for (std::size_t k = 0; k < Known.size(); ++k)
        if (t == Known[k]) return Flag[k];
    return -1;
}

int determinant(const Mat3<int>& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

// With the inversion carried by the centric code (at the origin, or at `centre` for code 0),
// an improper generator g is replaced by its proper partner -1 g: the group is the same and
// the reduced list then holds no operator that the inverted copies would repeat.
void proper_generators(std::vector<Seitz>& table, int centric_code, const Vec3<float>& centre) {
    if (centric_code != 0 && centric_code != 2) return;
    const Tw c2 = centric_code == 0 ? twelfths({2.0f * centre[0], 2.0f * centre[1], 2.0f * centre[2]}) : Tw{0, 0, 0};
    for (std::size_t k = 1; k < table.size(); ++k) {
        Seitz& g = table[k];
        if (determinant(g.R) >= 0) continue;
        g.R = negated(g.R);
        for (int i = 0; i < 3; ++i) g.t[i] = mod12(long(c2[i]) - g.t[i]);
    }
}

// A closure that generated the inversion (a -3 axis, or a mirror with a twofold axis normal to
// it) sets the centric code and centre from it and keeps the proper operators only, so that
// the record's inverted copies complete the group without repeating it.
void fold_generated_inversion(std::vector<Seitz>& table, int& centric_code, Vec3<float>& centre) {
    const auto inversion = std::find_if(table.begin(), table.end(), [](const Seitz& e) { return e.R == Minus_Identity; });
    if (inversion == table.end()) return;
    if (centric_code == 1) {
        const Tw t = inversion->t;
        centric_code = t == Tw{0, 0, 0} ? 2 : 0;
        for (int i = 0; i < 3; ++i) centre[i] = float(t[i]) / 12.0f * 0.5f;
    }
    table.erase(std::remove_if(table.begin(), table.end(), [](const Seitz& e) { return determinant(e.R) < 0; }),
                table.end());
}

}  // namespace

// ======================================================================================
// Hall symbol interpretation
// ======================================================================================

void Group_From_Hall_Symbol(int& crystal_system, int& centric_code, int& lattice_number, int& num_ops,
                            std::span<Mat3<int>> rotations, std::span<Vec3<float>> translations,
                            std::string& lattice_symbol, Vec3<float>& centre, int& num_gen,
                            std::string_view hall_symbol) {
    Clear_Space_Group_Error();
    crystal_system = 0;
    centric_code = 1;
    lattice_number = 0;
    num_ops = 0;
    num_gen = 1;
    centre = {0.0f, 0.0f, 0.0f};
    lattice_symbol.clear();
    std::fill(rotations.begin(), rotations.end(), Zero);
    std::fill(translations.begin(), translations.end(), Vec3<float>{});

    // Normalise: 16 characters, upper case, left-adjusted.
    std::string buf(hall_symbol.substr(0, 16));
    for (char& c : buf)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    const std::size_t lead = buf.find_first_not_of(' ');
    buf = lead == std::string::npos ? std::string() : buf.substr(lead);
    while (!buf.empty() && buf.back() == ' ') buf.pop_back();
    int n = static_cast<int>(buf.size());
    auto ch = [&buf](int p) { return p >= 1 && p <= static_cast<int>(buf.size()) ? buf[std::size_t(p - 1)] : ' '; };

    // Centre of symmetry.
    int lattice_pos = 1;
    if (ch(1) == '-') {
        centric_code = 2;
        lattice_pos = 2;
    } else {
        const std::size_t paren = buf.find('(');
        const std::string_view head = std::string_view(buf).substr(0, paren == std::string::npos ? buf.size() : paren);
        const std::size_t found = head.rfind("-1");
        if (found != std::string_view::npos) {
            const int q = static_cast<int>(found) + 1;
            Tw sum{};
            for (int p = q + 2; p <= n; ++p) {
                const Tw v = letter_vector(ch(p));
                for (int i = 0; i < 3; ++i) sum[i] += v[i];
            }
            for (int& v : sum) v %= 12;
            for (int i = 0; i < 3; ++i) centre[i] = float(sum[i]) / 12.0f * 0.5f;
            if (sum[0] == 0 && sum[1] == 0 && sum[2] == 0) {
                centric_code = 2;
            } else {
                centric_code = 0;
                n = q - 2;
            }
        }
    }

    // Lattice.
    static constexpr std::string_view Lattice_Chars = "PABCIRF";
    const char letter = ch(lattice_pos);
    const std::size_t li = letter == ' ' ? std::string_view::npos : Lattice_Chars.find(letter);
    if (li == std::string_view::npos) {
        lattice_number = 0;
        Set_Space_Group_Error(" IBRAVL is Equal Zero");
        return;
    }
    lattice_number = static_cast<int>(li) + 1;
    // An inversion "-1" whose translation is a centring vector ("B 2ab 2c -1ac",
    // "C 2bc 2n -1ab") combines with that centring into the inversion at the origin.
    if (centric_code == 0 &&
        is_centring_translation(lattice_number, twelfths({2.0f * centre[0], 2.0f * centre[1], 2.0f * centre[2]}))) {
        centric_code = 2;
        centre = {0.0f, 0.0f, 0.0f};
    }

    // Rotation tokens.
    struct Slot {
        Seitz op;
        int order = 0;  // order index 1-5 (orders 1, 2, 3, 4, 6)
        int axis = 0;
    };
    std::array<Slot, 4> slots{};
    int nslots = 0;
    // Every refusal names the symbol as read (upper case, left-adjusted).
    auto fail = [&buf](std::string_view what) {
        Set_Space_Group_Error(std::string(what) + " in the Hall symbol: " + buf);
    };
    int start = lattice_pos + 2;
    while (start <= n) {
        if (ch(start) == '(') {
            // Origin shift in twelfths: (a b c); the last character is taken to be ")".
            Tw v{};
            int component = 0;
            int sign = 1;
            for (int p = start + 1; p <= n - 1; ++p) {
                const char c = ch(p);
                if (c == ' ') continue;
                if (c == '-') {
                    sign = -1;
                    continue;
                }
                if (component >= 3) {
                    Set_Space_Group_Error(" The origin shift of a Hall symbol has three components");
                    return;
                }
                v[component++] = (c >= '1' && c <= '5') ? sign * (c - '0') : 0;
                sign = 1;
            }
            // Every generator G becomes V G V^-1: translation t + v - R v.
            for (int k = 0; k < nslots; ++k) {
                Seitz& g = slots[k].op;
                for (int i = 0; i < 3; ++i) {
                    int rv = 0;
                    for (int j = 0; j < 3; ++j) rv += g.R[i][j] * v[j];
                    g.t[i] += v[i] - rv;
                }
            }
            break;
        }
        int p = start;
        int sign = 1;
        if (ch(p) == '-') {
            sign = -1;
            ++p;
        }
        const char oc = ch(p);
        const std::size_t oi = oc == ' ' ? std::string_view::npos : Order_Chars.find(oc);
        if (oi == std::string_view::npos || p > n) {
            if (oc == ' ' || p > n)
                fail(" A rotation order is missing");
            else
                fail(std::string(" The rotation order ") + oc + " is not allowed");
            return;
        }
        if (nslots == 4) {
            Set_Space_Group_Error(" A Hall symbol has at most four rotation generators");
            return;
        }
        const int order_index = static_cast<int>(oi) + 1;
        const int order = oc - '0';
        int last = p;
        while (last + 1 <= n && ch(last + 1) != ' ') ++last;

        const int token = nslots + 1;  // 1-4
        int axis = token == 1 ? 3 : 0;
        auto default_axis = [&]() {
            if (token == 2) return (order == 2 && (slots[0].order == 3 || slots[0].order == 5)) ? 4 : 1;
            if (token == 3) return order == 3 ? 6 : 1;
            return 1;
        };
        Tw t{};
        for (int q = p + 1; q <= last; ++q) {
            const char c = ch(q);
            const std::size_t ai = Axis_Chars.find(c);
            if (ai != std::string_view::npos) {
                axis = static_cast<int>(ai) + 1;
                continue;
            }
            if (axis == 0) axis = default_axis();
            if (is_translation_letter(c)) {
                const Tw v = letter_vector(c);
                for (int i = 0; i < 3; ++i) t[i] += v[i];
            } else if (c >= '1' && c <= '5') {
                if (order != 3 && order != 4 && order != 6) {
                    fail(std::string(" The screw component ") + c + " needs a rotation of order 3, 4 or 6");
                    return;
                }
                t = {0, 0, 0};
                if (axis >= 1 && axis <= 3) t[axis - 1] = (c - '0') * 12 / order;
            } else {
                // Not of the Hall notation (the "/", ":" or "M" of a Hermann-Mauguin symbol, for
                // instance): skipping it would build another group than the text names.
                fail(std::string(" The symbol ") + c + " is not allowed");
                return;
            }
        }
        if (axis == 0) axis = default_axis();

        Mat3<int> r{};
        if (!hall_matrix(order, axis, token == 1 ? axis : slots[0].axis, r)) {
            fail(std::string(" No rotation of order ") + oc + " along the axis " + Axis_Chars[std::size_t(axis - 1)]);
            return;
        }
        Slot& s = slots[nslots++];
        s.op.R = sign < 0 ? negated(r) : r;
        s.op.t = t;
        s.order = order_index;
        s.axis = axis;
        start = last + 2;
    }

    // Operator table: the identity, then the generators.
    std::vector<Seitz> table;
    table.reserve(Max_Reduced_Operators);
    table.push_back(Seitz{Identity, {0, 0, 0}});
    const bool identity_alone = nslots == 0 || (nslots == 1 && slots[0].order == 1);
    if (!identity_alone) {
        for (int k = 0; k < nslots; ++k) {
            Seitz g = slots[k].op;
            for (int& v : g.t) v = mod12(v);
            // A generator already in the table (the identity, or a "-1" token when the centre
            // is at the origin and so carried by the centric code) would list its operators twice.
            if (g == table[0] || (centric_code == 2 && g.R == Minus_Identity && g.t == Tw{0, 0, 0})) continue;
            table.push_back(g);
        }
        proper_generators(table, centric_code, centre);
        table.erase(std::remove(table.begin() + 1, table.end(), table[0]), table.end());
    }

    // Closure.
    if (!close_table(table, lattice_number, {})) {
        Set_Space_Group_Error(" Dimension of Table exceeded (II)");
        return;
    }
    fold_generated_inversion(table, centric_code, centre);

    // Output.
    num_ops = static_cast<int>(table.size());
    write_table(table, rotations, translations);
    char family = ' ';
    Crystal_System_From_Rotations(num_ops, rotations, crystal_system, family);
    lattice_symbol = std::string(1, family) + letter;
    Lattice_From_Symbol(std::string_view(&letter, 1));
    num_gen = nslots;
}

// ======================================================================================
// Group completion from generators
// ======================================================================================

void Complete_Group_From_Generators(int& crystal_system, int& centric_code, int& lattice_number, int& count,
                                    std::span<Mat3<int>> rotations, std::span<Vec3<float>> translations,
                                    std::string& lattice_symbol, Vec3<float>& centre, int& num_gen,
                                    std::string& lattice_letter, int* vector_count,
                                    std::vector<Vec3<float>>* vectors) {
    crystal_system = 0;
    centric_code = 1;
    lattice_number = 0;
    centre = {0.0f, 0.0f, 0.0f};
    lattice_symbol.clear();
    lattice_letter.clear();
    num_gen = 0;
    Working_Lattice.Num_Points = 0;
    Working_Lattice.Vectors.fill(Vec3<float>{});

    const int n = std::clamp(count, 0, static_cast<int>(std::min(rotations.size(), translations.size())));
    auto is_skipped = [&](int k) {
        const Mat3<int>& r = rotations[k];
        return r == Zero || r == Identity || r == Minus_Identity;
    };

    // Pairs: a repeated rotation hides a lattice translation, a negated one an inversion
    // (g_j g_i^-1 replaces g_j: the pair generates the same group).
    for (int i = 0; i < n; ++i) {
        if (is_skipped(i)) continue;
        for (int j = i + 1; j < n; ++j) {
            if (is_skipped(j)) continue;
            const Tw ti = twelfths(translations[i]);
            const Tw tj = twelfths(translations[j]);
            if (rotations[j] == rotations[i]) {
                if (ti == tj) {
                    rotations[j] = Zero;
                    translations[j] = {0.0f, 0.0f, 0.0f};
                } else {
                    rotations[j] = Identity;
                    translations[j] = real_translation({mod12(tj[0] - ti[0]), mod12(tj[1] - ti[1]), mod12(tj[2] - ti[2])});
                }
            } else if (rotations[j] == negated(rotations[i])) {
                rotations[j] = Minus_Identity;
                if (ti == tj)
                    translations[j] = {0.0f, 0.0f, 0.0f};
                else
                    translations[j] = real_translation({mod12(ti[0] + tj[0]), mod12(ti[1] + tj[1]), mod12(ti[2] + tj[2])});
            }
        }
    }

    // Pure translations: the lattice.
    std::array<Vec3<float>, Max_Centring_Vectors> list{};
    int nlist = 0;
    std::array<bool, 5> flags{};  // A B C I R
    bool unknown = false;
    for (int k = 0; k < n; ++k) {
        if (rotations[k] != Identity) continue;
        rotations[k] = Zero;
        const std::array<long, 3> t12 = {twelfths_unreduced(translations[k][0]), twelfths_unreduced(translations[k][1]),
                                         twelfths_unreduced(translations[k][2])};
        if (t12[0] == 0 && t12[1] == 0 && t12[2] == 0) continue;
        const int f = centring_flag(t12);
        if (f < 0)
            unknown = true;
        else
            flags[f] = true;
        if (nlist >= Max_Centring_Vectors) {
            Set_Space_Group_Error(" Too many centring translations among the generators");
            return;
        }
        list[nlist++] = translations[k];
    }

    std::vector<Vec3<float>> centring;
    std::vector<int> z_steps;
    char letter = ' ';
    const int abc = flags[0] + flags[1] + flags[2];
    if (unknown || (flags[4] && (abc > 0 || flags[3]))) {
        int m = nlist;
        LTMD_Space_Group_Operations::Lattice_From_Centring_Vectors(m, std::span<Vec3<float>>(list), letter);
        lattice_number = 8;
        for (int k = 0; k < m; ++k) {
            centring.push_back(list[k]);
            long step = 0;
            for (float c : list[k]) step = std::max(step, twelfths_unreduced(c));
            z_steps.push_back(static_cast<int>(std::clamp(step, 0L, 12L)));
        }
    } else if (abc >= 2) {
        letter = 'F';
        centring = {{0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f}};
    } else if (flags[3]) {
        letter = 'I';
        centring = {{0.5f, 0.5f, 0.5f}};
    } else if (flags[0]) {
        letter = 'A';
        centring = {{0.0f, 0.5f, 0.5f}};
    } else if (flags[1]) {
        letter = 'B';
        centring = {{0.5f, 0.0f, 0.5f}};
    } else if (flags[2]) {
        letter = 'C';
        centring = {{0.5f, 0.5f, 0.0f}};
    } else if (flags[4]) {
        letter = 'R';
        centring = {{2.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f}, {1.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f}};
    } else {
        letter = 'P';
    }
    if (lattice_number != 8) lattice_number = static_cast<int>(std::string_view("PABCIRF").find(letter)) + 1;
    if (letter == ' ') {
        Set_Space_Group_Error(" Lattice Type couldn't be determined");
        return;
    }
    lattice_letter = std::string(1, letter);
    Lattice_From_Symbol(lattice_letter, static_cast<int>(centring.size()),
                        std::span<const Vec3<float>>(centring.data(), centring.size()));
    if (vector_count && vectors) {
        *vector_count = static_cast<int>(centring.size());
        *vectors = centring;
    }

    // Inversions: the centre (an inversion at the origin wins).
    for (int k = 0; k < n; ++k) {
        if (rotations[k] != Minus_Identity) continue;
        rotations[k] = Zero;
        const long t0 = twelfths_unreduced(translations[k][0]);
        const long t1 = twelfths_unreduced(translations[k][1]);
        const long t2 = twelfths_unreduced(translations[k][2]);
        if (t0 == 0 && t1 == 0 && t2 == 0) {
            centric_code = 2;
        } else if (centric_code != 2) {
            centric_code = 0;
            for (int i = 0; i < 3; ++i) centre[i] = translations[k][i] * 0.5f;
        }
    }

    // The generators left go to the front.
    int left = 0;
    for (int k = 0; k < n; ++k) {
        if (rotations[k] == Zero) continue;
        rotations[left] = rotations[k];
        translations[left] = translations[k];
        ++left;
    }
    for (int k = left; k < n; ++k) {
        rotations[k] = Zero;
        translations[k] = {0.0f, 0.0f, 0.0f};
    }
    num_gen = left;

    std::vector<Seitz> table;
    table.reserve(Max_Reduced_Operators);
    table.push_back(Seitz{Identity, {0, 0, 0}});
    if (left + 1 > Max_Reduced_Operators) {
        Set_Space_Group_Error(" Dimension of Table exceeded (I)");
        return;
    }
    for (int k = 0; k < left; ++k) table.push_back(Seitz{rotations[k], twelfths(translations[k])});
    proper_generators(table, centric_code, centre);

    // Powers of each generator.
    const std::size_t generators_end = table.size();
    for (std::size_t g = 1; g < generators_end; ++g) {
        const int type = Rotation_Type_From_Matrix(table[g].R);
        const int order = type == -1 ? 2 : (type == -3 ? 6 : std::abs(type));
        Seitz q{Identity, {0, 0, 0}};
        for (int p = 1; p < order; ++p) {
            const Seitz e = table[g];
            if (!multiply(q, e, q)) {
                Set_Space_Group_Error(" Dimension of Table exceeded (I)");
                return;
            }
            if (std::find(table.begin(), table.end(), q) != table.end()) continue;
            Tw& t = q.t;
            bool dropped = false;
            switch (lattice_number) {
                case 2:
                    if (t[1] >= 6 && t[2] >= 6) t[1] %= 6, t[2] %= 6, dropped = t[1] == 0 && t[2] == 0;
                    break;
                case 3:
                    if (t[0] >= 6 && t[2] >= 6) t[0] %= 6, t[2] %= 6, dropped = t[0] == 0 && t[2] == 0;
                    break;
                case 4:
                    if (t[0] >= 6 && t[1] >= 6) t[0] %= 6, t[1] %= 6, dropped = t[0] == 0 && t[1] == 0;
                    break;
                case 5:
                case 6:
                case 7: {
                    const Tw before = t;
                    reduce_product(lattice_number, t, {});
                    dropped = t != before && t == Tw{0, 0, 0};
                    break;
                }
                case 8:
                    for (int m : z_steps) {
                        if (m > 0 && t[0] >= m && t[1] >= m && t[2] >= m) {
                            t[0] %= m, t[1] %= m, t[2] %= m;
                            if (t == Tw{0, 0, 0}) {
                                dropped = true;
                                break;
                            }
                        }
                    }
                    break;
                default: break;
            }
            if (dropped) continue;
            if (table.size() >= static_cast<std::size_t>(Max_Reduced_Operators)) {
                Set_Space_Group_Error(" Dimension of Table exceeded (I)");
                return;
            }
            table.push_back(q);
        }
    }

    // Products.
    if (!close_table(table, lattice_number, z_steps)) {
        Set_Space_Group_Error(" Dimension of Table exceeded (II): " + std::to_string(Max_Reduced_Operators + 1));
        return;
    }
    fold_generated_inversion(table, centric_code, centre);

    count = static_cast<int>(table.size());
    write_table(table, rotations, translations);
    char family = ' ';
    Crystal_System_From_Rotations(count, rotations, crystal_system, family);
    lattice_symbol = std::string(1, family) + std::string_view("PABCIRFZ")[std::size_t(lattice_number - 1)];
}

// ======================================================================================
// Generalised Hall symbol
// ======================================================================================

void Generalised_Hall_From_Generators(std::span<const std::string> texts, int n, std::string& symbol,
                                      std::size_t length) {
    symbol.clear();
    n = std::clamp(n, 0, static_cast<int>(texts.size()));
    char letter = 'P';
    std::string suffix;

    // A lattice item as first text.
    std::string item;
    if (n >= 1) {
        static constexpr std::array<std::string_view, 8> Centric = {"-I", "-A", "-B", "-C", "-R", "-F", "-Z", "-P"};
        static constexpr std::array<std::string_view, 8> Plain = {"I", "A", "B", "C", "R", "F", "P", "Z"};
        for (std::string_view s : Centric)
            if (texts[0].find(s) != std::string::npos) {
                item = std::string(s);
                break;
            }
        if (item.empty())
            for (std::string_view s : Plain)
                if (texts[0].find(s) != std::string::npos) {
                    item = std::string(s);
                    break;
                }
    }
    const bool has_item = !item.empty();
    symbol = item;
    if (has_item) letter = item.back();
    const int first = has_item ? 1 : 0;

    const int m = n - first;
    std::vector<Mat3<int>> rot(std::size_t(std::max(m, 0)));
    std::vector<Vec3<float>> tra(std::size_t(std::max(m, 0)));
    for (int k = 0; k < m; ++k) Read_Operator_Text(texts[std::size_t(first + k)], 1, rot[k], &tra[k]);

    if (!has_item) {
        std::array<Vec3<float>, Max_Centring_Vectors> list{};
        int count = 0;
        for (int k = 0; k < m; ++k) {
            if (rot[k] != Identity) continue;
            if (count < Max_Centring_Vectors) list[count++] = tra[k];
            rot[k] = Zero;
        }
        if (count > 0) Lattice_From_Centring_Vectors(count, std::span<Vec3<float>>(list), letter);
    }

    bool inversion = false;
    for (int k = 0; k < m; ++k) {
        if (rot[k] != Minus_Identity) continue;
        rot[k] = Zero;
        inversion = true;
        const Vec3<float> t = tra[k];
        if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) < 0.0002f) {
            symbol = std::string("-") + letter;
        } else {
            std::string point;
            LTMD_Text_Utilities::Triplet_To_Fraction_Text_Upto24({0.5f * t[0], 0.5f * t[1], 0.5f * t[2]}, point, 20);
            suffix = "-1" + point;
            if (!has_item) symbol = std::string(1, letter);
        }
        break;
    }
    if (!inversion && !has_item) symbol = std::string(1, letter);

    for (int k = 0; k < m; ++k) {
        if (rot[k] == Zero) continue;
        std::string s;
        Symmetry_Element_Symbol(rot[k], tra[k], s, 40);
        std::string word;
        const std::size_t close = s.find(')');
        if (close != std::string::npos) {
            s.resize(close + 1);
            const std::size_t plus = s.find('+');
            if (plus != std::string::npos) s[plus] = ' ';
            word = LTMD_Text_Utilities::Remove_Blanks(s);
        } else if (s.find_first_not_of(' ') != std::string::npos) {
            const std::size_t lead = s.find_first_not_of(' ');
            s = s.substr(lead);
            const std::size_t blank = s.find(' ');
            if (blank != std::string::npos) s.resize(blank);
            const std::size_t plus = s.find('+');
            if (plus != std::string::npos) s.resize(plus);
            word = s;
        } else {
            word = std::to_string(Rotation_Type_From_Matrix(rot[k]));
        }
        symbol += " " + word;
    }
    if (!suffix.empty()) symbol += " " + suffix;
    if (symbol.size() > length) symbol.resize(length);
    while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
}

// ======================================================================================
// Hall symbol of a built group
// ======================================================================================

namespace {

// Reference rotations of the Hall notation with their axis symbols.
struct Hall_Reference {
    Mat3<int> M;
    int order;
    char axis;
    char second;
};

const std::array<Hall_Reference, 19>& hall_references() {
    static const std::array<Hall_Reference, 19> table = {{
        {axis_rotation(2, 1), 2, 'x', ' '},      {axis_rotation(2, 2), 2, 'y', ' '},
        {axis_rotation(2, 3), 2, 'z', ' '},      {axis_rotation(3, 1), 3, 'x', ' '},
        {axis_rotation(3, 2), 3, 'y', ' '},      {axis_rotation(3, 3), 3, 'z', ' '},
        {axis_rotation(4, 1), 4, 'x', ' '},      {axis_rotation(4, 2), 4, 'y', ' '},
        {axis_rotation(4, 3), 4, 'z', ' '},      {axis_rotation(6, 1), 6, 'x', ' '},
        {axis_rotation(6, 2), 6, 'y', ' '},      {axis_rotation(6, 3), 6, 'z', ' '},
        {diagonal_rotation(1, 1), 2, '\'', 'x'}, {diagonal_rotation(1, 2), 2, '\'', 'y'},
        {diagonal_rotation(1, 3), 2, '\'', 'z'}, {diagonal_rotation(2, 1), 2, '"', 'x'},
        {diagonal_rotation(2, 2), 2, '"', 'y'},  {diagonal_rotation(2, 3), 2, '"', 'z'},
        {Body_Diagonal_3, 3, '*', ' '},
    }};
    return table;
}

// Centring vectors in twelfths by lattice letter, in the order they are tried.
std::vector<Tw> centring_twelfths(char letter) {
    switch (letter) {
        case 'A': return {{0, 6, 6}};
        case 'B': return {{6, 0, 6}};
        case 'C': return {{6, 6, 0}};
        case 'I': return {{6, 6, 6}};
        case 'R': return {{8, 4, 4}, {4, 8, 8}};
        case 'F': return {{6, 6, 0}, {6, 0, 6}, {0, 6, 6}};
        default: return {};
    }
}

// The representative of smallest component sum among t and t minus the centring vectors.
Tw reduce_by_centring(const Tw& t, char letter) {
    Tw best = t;
    for (const Tw& c : centring_twelfths(letter)) {
        Tw m;
        for (int i = 0; i < 3; ++i) m[i] = mod12(long(t[i]) - c[i] + 48);
        if (m[0] + m[1] + m[2] < best[0] + best[1] + best[2]) best = m;
    }
    return best;
}

// Up to three translation letters (upper case) whose vectors add up to t; the rest is dropped.
std::string translation_letters(Tw t) {
    static constexpr std::string_view Letters = "NABCDUVW";
    std::string s;
    for (int k = 0; k < 3; ++k) {
        if (t == Tw{0, 0, 0}) break;
        bool found = false;
        for (char c : Letters) {
            const Tw v = letter_vector(c);
            if (t[0] - v[0] >= 0 && t[1] - v[1] >= 0 && t[2] - v[2] >= 0) {
                for (int i = 0; i < 3; ++i) t[i] -= v[i];
                s += c;
                found = true;
                break;
            }
        }
        if (!found) break;
    }
    return s;
}

// The operators of a group modulo its centring: the reduced ones and, for centric codes 0 and 2,
// their inverted copies; each keyed by rotation and translation in twelfths (smallest
// representative modulo the centring of `lattice`), sorted, for comparing two descriptions.
std::vector<std::pair<Mat3<int>, Tw>> operator_keys(std::span<const Mat3<int>> r, std::span<const Vec3<float>> t,
                                                    int n, char lattice, int centric_code, const Vec3<float>& centre) {
    std::vector<std::pair<Mat3<int>, Tw>> keys;
    auto add = [&](const Mat3<int>& rot, const Tw& base) {
        Tw best = base;
        for (const Tw& c : centring_twelfths(lattice)) {
            Tw m;
            for (int i = 0; i < 3; ++i) m[i] = mod12(long(base[i]) + c[i]);
            best = std::min(best, m);
        }
        keys.push_back({rot, best});
    };
    const Tw twice_centre = twelfths({2.0f * centre[0], 2.0f * centre[1], 2.0f * centre[2]});
    for (int k = 0; k < n; ++k) {
        const Tw base = twelfths(t[std::size_t(k)]);
        add(r[std::size_t(k)], base);
        if (centric_code == 0 || centric_code == 2) {
            Tw inv;
            for (int i = 0; i < 3; ++i) inv[i] = mod12(long(centric_code == 0 ? twice_centre[i] : 0) - base[i]);
            add(negated(r[std::size_t(k)]), inv);
        }
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Whether the Hall symbol of a tabulated setting names the group's operators.
bool names_group(std::string_view hall, const std::vector<std::pair<Mat3<int>, Tw>>& wanted, char lattice) {
    std::array<Mat3<int>, Max_Reduced_Operators> r{};
    std::array<Vec3<float>, Max_Reduced_Operators> t{};
    int cs = 0, cc = 0, ln = 0, n = 0, ngen = 0;
    std::string ls;
    Vec3<float> centre{};
    Group_From_Hall_Symbol(cs, cc, ln, n, r, t, ls, centre, ngen, hall);
    if (Space_Group_Error || ls.size() < 2 || ls[1] != lattice) return false;
    return operator_keys(r, t, n, lattice, cc, centre) == wanted;
}

// Checks a setting found by its Hall text against the group's operators (a group in a setting
// the table lacks can yield the text of another group: the diagonal twofolds of P 2 2 2 about
// z drop out of the derivation and leave "P 2"), and otherwise looks for the first setting
// whose Hall symbol carries an origin shift, or an inversion off the origin for a group with
// one, and names the same operators. Symbols such as "P 61 2 (0 0 -1)" or "B 2ab 2c -1ac"
// (an inversion translation that is a centring vector) are never the ones the derivation
// writes. The working lattice and the error pair are kept as they were.
const LTMD_Group_Symbols_Data::Space_Group_Symbol_Data_Type* verified_setting(
    const Symmetry_Group_Type& g, int num_ops, const LTMD_Group_Symbols_Data::Space_Group_Symbol_Data_Type* by_text) {
    const char lattice = g.Lattice_Type.empty() ? ' ' : g.Lattice_Type[0];
    std::vector<Mat3<int>> rg(static_cast<std::size_t>(num_ops));
    std::vector<Vec3<float>> tg(static_cast<std::size_t>(num_ops));
    for (int k = 0; k < num_ops; ++k) {
        rg[std::size_t(k)] = g.SYMOP[std::size_t(k)].Rotation;
        tg[std::size_t(k)] = g.SYMOP[std::size_t(k)].Translation;
    }
    const auto wanted = operator_keys(rg, tg, num_ops, lattice, g.Centric_Code, g.Centre);

    const bool error = Space_Group_Error;
    const std::string message = Space_Group_Error_Message;
    const Working_Lattice_Type lattice_before = Working_Lattice;
    const LTMD_Group_Symbols_Data::Space_Group_Symbol_Data_Type* found = nullptr;
    if (by_text && names_group(by_text->Hall_Symbol, wanted, lattice)) found = by_text;
    if (!found) {
        for (const auto& entry : LTMD_Group_Symbols_Data::SPGR_INFO) {
            const bool shifted = entry.Hall_Symbol.find('(') != std::string::npos;
            // A "-1" whose translation is a centring vector puts an inversion at the origin too,
            // so any centric group may be one of these settings.
            const bool inversion_given = g.Centric_Code != 1 && entry.Hall_Symbol.find("-1") != std::string::npos;
            if (!shifted && !inversion_given) continue;
            if (names_group(entry.Hall_Symbol, wanted, lattice)) {
                found = &entry;
                break;
            }
        }
    }
    Working_Lattice = lattice_before;
    Space_Group_Error = error;
    Space_Group_Error_Message = message;
    return found;
}

struct Hall_Entry {
    int order = 0;  // signed rotation type
    char axis = ' ';
    char second = ' ';
    std::string translation;  // screw digit or letters, upper case
};

}  // namespace

void Hall_Symbol_From_Operators(Symmetry_Group_Type& group, std::string* hall_text, std::size_t length) {
    const int num_ops = std::min<int>(group.Num_Ops, static_cast<int>(group.SYMOP.size()));
    if (num_ops > Max_Reduced_Operators) {
        Set_Space_Group_Error(" Error in generators: more than 24 reduced operators");
        return;
    }
    std::array<Mat3<int>, Max_Reduced_Operators> R{};
    std::array<Vec3<float>, Max_Reduced_Operators> T{};
    for (int k = 0; k < num_ops; ++k) {
        R[k] = group.SYMOP[std::size_t(k)].Rotation;
        T[k] = group.SYMOP[std::size_t(k)].Translation;
    }

    const char lattice = group.Lattice_Type.empty() ? ' ' : group.Lattice_Type[0];
    std::string text;
    if (group.Centric_Code == 0 || group.Centric_Code == 1)
        text = group.Lattice_Type;
    else if (group.Centric_Code == 2)
        text = "-" + group.Lattice_Type;

    std::array<Hall_Entry, 5> entries{};
    int ngen = 0;
    if (group.Centric_Code == 0) {
        Tw n;
        for (int i = 0; i < 3; ++i) n[i] = static_cast<int>(std::clamp(std::lround(24.0 * group.Centre[i]), -1000L, 1000L));
        n = reduce_by_centring(n, lattice);
        entries[0] = {-1, 'z', ' ', translation_letters(n)};
        ngen = 1;
    }

    // Only the rotations of the Hall notation take part.
    const auto& refs = hall_references();
    for (int k = 0; k < num_ops; ++k) {
        bool hall_type = false;
        for (const Hall_Reference& h : refs)
            if (R[k] == h.M || R[k] == negated(h.M)) {
                hall_type = true;
                break;
            }
        if (!hall_type) R[k] = Zero;
    }
    std::array<int, 7> counts{};
    for (int k = 0; k < num_ops; ++k)
        if (R[k] != Zero) ++counts[std::size_t(std::abs(Rotation_Type_From_Matrix(R[k])))];

    // Highest order first (exchange selection).
    int front = 0;
    for (int order = 6; order >= 1; --order) {
        if (counts[std::size_t(order)] == 0) continue;
        for (int i = 0; i < num_ops; ++i) {
            if (R[i] == Zero || std::abs(Rotation_Type_From_Matrix(R[i])) != order) continue;
            std::swap(R[i], R[front]);
            std::swap(T[i], T[front]);
            ++front;
        }
    }
    const int m = front;
    auto add_entry = [&](const Hall_Entry& e) {
        if (ngen >= 4) return false;
        entries[std::size_t(ngen++)] = e;
        return true;
    };
    if (m == 0) add_entry({1, 'z', ' ', ""});
    counts.fill(0);
    for (int k = 0; k < m; ++k) ++counts[std::size_t(std::abs(Rotation_Type_From_Matrix(R[k])))];
    if (counts[6] > 0) counts[3] = 0;
    const int c2 = counts[2], c3 = counts[3], c4 = counts[4], c6 = counts[6];

    for (int j = 0; j < m; ++j) {
        const int type = Rotation_Type_From_Matrix(R[j]);
        const int order = std::abs(type);
        if (counts[std::size_t(order)] == 0) continue;
        char axis = ' ';
        char second = ' ';
        for (const Hall_Reference& h : refs) {
            if (h.order != order) continue;
            if ((type > 0 && R[j] == h.M) || (type < 0 && R[j] == negated(h.M))) {
                axis = h.axis;
                second = h.second;
                break;
            }
        }
        Tw n = reduce_by_centring(twelfths(T[j]), lattice);
        std::string symbol;
        const int axis_index = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : -1;
        if (axis_index >= 0 && (order == 3 || order == 6)) {
            const int a = axis_index;
            const int b = (a + 1) % 3;
            const int c = (a + 2) % 3;
            if (n[b] == 0 && n[c] == 0) {
                int digit = 0;
                if (order == 3) digit = n[a] == 4 ? 1 : n[a] == 8 ? 2 : 0;
                if (order == 6) digit = n[a] == 2 ? 1 : n[a] == 4 ? 2 : n[a] == 8 ? 4 : n[a] == 10 ? 5 : 0;
                if (digit > 0) {
                    symbol = std::to_string(digit);
                    n[a] = 0;
                }
            }
        }
        symbol += translation_letters(n);

        bool add = false;
        bool with_second = false;
        if (m == 1) {
            add = true;
            with_second = true;
        } else {
            if (c6 > 0) {
                if (order == 6 && axis == 'z') add = true;
                if (order == 2 && (axis == '\'' || axis == '"') && second == 'z') add = with_second = true;
            }
            if (c4 > 0) {
                if ((order == 4 && axis == 'z') || (order == 3 && axis == '*') || (order == 2 && axis == 'x'))
                    add = true;
            }
            if (c4 == 0 && c3 > 0) {
                if (order == 3 && (axis == 'z' || axis == '*')) add = true;
                if (order == 2 && (axis == 'z' || axis == 'x')) add = true;
                // Face-diagonal twofolds only about z: the family that Hall's notation refers to
                // the threefold along z or along the body diagonal (Hall 1981, Table 3). The
                // others repeat it under the threefold and would need a fifth generator.
                if (order == 2 && (axis == '\'' || axis == '"') && second == 'z') add = with_second = true;
            }
            if (c2 > 0 && c3 == 0 && c4 == 0 && c6 == 0) {
                if (order == 2 && (axis == 'z' || axis == 'x')) add = true;
            }
        }
        if (!add) continue;
        if (!add_entry({type, axis, with_second ? second : ' ', symbol})) {
            Set_Space_Group_Error(" Error in generators");
            return;
        }
    }

    // One face-diagonal family only.
    if (ngen > 1) {
        int apostrophe = -1, quote = -1;
        for (int k = 0; k < ngen; ++k) {
            if (entries[k].axis == '\'') apostrophe = k;
            if (entries[k].axis == '"') quote = k;
        }
        if (apostrophe >= 0 && quote >= 0) {
            const int remove = entries[apostrophe].second == 'z' ? quote : apostrophe;
            for (int k = remove; k < ngen - 1; ++k) entries[k] = entries[k + 1];
            --ngen;
        }
    }

    // Order of the entries: the inversion last, a body-diagonal threefold after the others.
    auto absorder = [&](int k) { return std::abs(entries[k].order); };
    auto two_entry_rule = [&](int a, int b) {
        if (absorder(a) < absorder(b) || (absorder(a) == absorder(b) && entries[b].axis == 'z'))
            std::swap(entries[a], entries[b]);
    };
    auto rotate3 = [&](int a) {  // (a, a+1, a+2) -> (a+1, a+2, a)
        std::rotate(entries.begin() + a, entries.begin() + a + 1, entries.begin() + a + 3);
    };
    if (ngen == 2) {
        two_entry_rule(0, 1);
    } else if (ngen == 3) {
        if (absorder(0) == 1 || absorder(0) == 3) rotate3(0);
        if (absorder(1) == 1 || absorder(1) == 3) std::swap(entries[1], entries[2]);
        two_entry_rule(0, 1);
    } else if (ngen == 4) {
        if (absorder(0) == 1) std::rotate(entries.begin(), entries.begin() + 1, entries.begin() + 4);
        if (absorder(1) == 1) rotate3(1);
        if (absorder(2) == 1) std::swap(entries[2], entries[3]);
        if (absorder(0) == 3) rotate3(0);
        if (absorder(1) == 3) std::swap(entries[1], entries[2]);
        two_entry_rule(0, 1);
    }

    // Assemble the text.
    for (int k = 0; k < ngen; ++k) {
        const Hall_Entry& e = entries[k];
        const int o = std::abs(e.order);
        std::string word = e.order < 0 ? "-" + std::to_string(o) : std::to_string(o);
        bool show = true;
        if (k == 0) {
            show = e.axis != 'z';
        } else if (k == 1) {
            const int previous = absorder(0);
            if (o == 2) {
                if ((previous == 2 || previous == 4) && e.axis == 'x') show = false;
                if ((previous == 3 || previous == 6) && e.axis == '\'') show = false;
                if (previous == 1) show = false;
            } else if (o == 1) {
                show = false;
            }
        } else if (k == 2) {
            show = !(o == 1 || o == 3);
        } else {
            show = false;
        }
        if (show && e.axis != ' ') word += e.axis;
        word += LTMD_Text_Utilities::Lower_Case_Copy(e.translation);
        text += " " + word;
    }
    // With the inversion at the origin in the lattice part, an improper generator is written as
    // its proper partner (-1 times it, same translation). Without it every "-" stays: removing
    // one would name another group ("P -2 -2" is P m 2 m, "P -2 2" is P 2 m m).
    if (!text.empty() && text[0] == '-') text.erase(std::remove(text.begin() + 1, text.end(), '-'), text.end());
    if (text.size() > 20) text.resize(20);
    while (!text.empty() && text.back() == ' ') text.pop_back();

    // Look the text up among the tabulated settings.
    if (LTMD_Group_Symbols_Data::SPGR_INFO.empty()) LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    const LTMD_Group_Symbols_Data::Space_Group_Symbol_Data_Type* found = nullptr;
    for (const auto& entry : LTMD_Group_Symbols_Data::SPGR_INFO) {
        std::string_view h = entry.Hall_Symbol;
        while (!h.empty() && h.back() == ' ') h.remove_suffix(1);
        if (h == text) {
            found = &entry;
            break;
        }
    }

    found = verified_setting(group, num_ops, found);

    // Stored left-adjusted, so that a later search by Hall symbol finds it.
    if (found) {
        text = found->Hall_Symbol;
        while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    group.Hall_Symbol = text.substr(0, Hall_Symbol_Length);
    while (!group.Hall_Symbol.empty() && group.Hall_Symbol.back() == ' ') group.Hall_Symbol.pop_back();
    if (found) {
        group.IT_Number = found->IT_Number;
        group.HM_Symbol = found->HM_Symbol;
        Laue_Class_Symbol(found->Laue_Class, group.Laue_Class);
        Point_Group_Symbol(found->Point_Group, group.Point_Group);
        group.Setting_Choice = found->Setting_Code;
        for (int i = 0; i < 3; ++i) {
            group.Asym_Unit[i][0] = float(found->Asym_Unit_Limits[i]) / 24.0f;
            group.Asym_Unit[i][1] = float(found->Asym_Unit_Limits[i + 3]) / 24.0f;
        }
    } else {
        group.HM_Symbol = "Unknown";
        group.Setting_Choice = "User-";
    }
    if (hall_text) *hall_text = text.substr(0, std::min(length, text.size()));
}

}  // namespace LTMD_Space_Group_Operations
