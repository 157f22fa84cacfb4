// Hall symbols (S. R. Hall, Acta Cryst. A37 (1981) 517-525; International Tables Vol. B,
// A1.4.2): interpretation into operators, closure of generators, the generalised Hall symbol and
// the Hall symbol of a built group. Translations are kept as integers in twelfths of a lattice
// period, so that every translation of the crystallographic groups is exact.
#include "library/symmetry/space_group_hall.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "library/maths/error_pair.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using Table = std::vector<Exact_Operator>;

constexpr Mat3<int> Zero{};

const Exact_Operator Identity_Operator = Exact_Identity();

// Twice the centre in twelfths: the translation of the inversion at `centre`.
Twelfths inversion_twelfths(const Vec3<float>& centre) {
    return Reduced_Twelfths(Vec3<float>{2.0f * centre[0], 2.0f * centre[1], 2.0f * centre[2]});
}

// Rotation entries of a finite group stay small in any basis a user may choose; larger ones
// mean the generators do not close (a shear, for instance) and end the closure.
constexpr long Max_Rotation_Entry = 1L << 20;

bool multiply(const Exact_Operator& a, const Exact_Operator& b, Exact_Operator& c) {
    return Combine_Wrapped(a, b, c, Max_Rotation_Entry);
}

// ---- Lattice reductions and presence tests (lattice numbers 1-7: P A B C I R F; 8: Z) ----

// Reduction of a product translation by the centring (never dropped).
void reduce_product(int lattice, Twelfths& t, std::span<const int> z_steps) {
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
            // The centring vectors themselves are taken off: a remainder by 4 of 8-11 would
            // take off 8, and (8,8,4) is no lattice vector.
            if (t[0] >= 8 && t[1] >= 4 && t[2] >= 4)
                t[0] -= 8, t[1] -= 4, t[2] -= 4;
            else if (t[0] >= 4 && t[1] >= 8 && t[2] >= 8)
                t[0] -= 4, t[1] -= 8, t[2] -= 8;
            break;
        case 7:
            if (t[1] >= 6 && t[2] >= 6)
                t[1] %= 6, t[2] %= 6;
            else if (t[1] >= 6 && t[0] >= 6)
                t[0] %= 6, t[1] %= 6;
            else if (t[1] < 6 && t[0] >= 6 && t[2] >= 6)
                t[0] %= 6, t[2] %= 6;
            break;
        case Lattice_Index_Z:
            for (int m : z_steps)
                if (m > 0 && t[0] >= m && t[1] >= m && t[2] >= m) t[0] %= m, t[1] %= m, t[2] %= m;
            break;
        default: break;
    }
}

// Reduction of a power of a generator: as for a product, but a power that the reduction turns
// into a pure centring translation is dropped (true).
bool reduce_power(int lattice, Twelfths& t, std::span<const int> z_steps) {
    const Twelfths before = t;
    switch (lattice) {
        case 2:
        case 3:
        case 4: {
            // The two components the face centring moves.
            const int a = lattice == 2 ? 1 : 0;
            const int b = lattice == 4 ? 1 : 2;
            if (t[a] < 6 || t[b] < 6) return false;
            t[a] %= 6, t[b] %= 6;
            return t[a] == 0 && t[b] == 0;
        }
        case 5:
        case 6:
        case 7:
            reduce_product(lattice, t, {});
            return t != before && t == Twelfths{0, 0, 0};
        case Lattice_Index_Z:
            for (int m : z_steps) {
                if (m <= 0 || t[0] < m || t[1] < m || t[2] < m) continue;
                t[0] %= m, t[1] %= m, t[2] %= m;
                if (t == Twelfths{0, 0, 0}) return true;
            }
            return false;
        default: return false;
    }
}

// Whether a sum or difference of two translations (each modulo 12) is a centring vector.
bool centring_difference(int lattice, const Twelfths& v, std::span<const int> z_steps) {
    const bool zero = v == Twelfths{0, 0, 0};
    if (lattice == Lattice_Index_Z) {
        for (int m : z_steps)
            if (zero || v == Twelfths{m, m, m}) return true;
        return false;
    }
    if (lattice == 7) {
        const int zeros = (v[0] == 0) + (v[1] == 0) + (v[2] == 0);
        const int sixes = (v[0] == 6) + (v[1] == 6) + (v[2] == 6);
        return zeros >= 2 || sixes >= 2;
    }
    if (lattice >= 2 && lattice <= 4) {
        // A face centring fixes the two components it moves to both 0 or both 6.
        const int a = lattice == 2 ? 1 : 0;
        const int b = lattice == 4 ? 1 : 2;
        return (v[a] == 0 && v[b] == 0) || (v[a] == 6 && v[b] == 6);
    }
    if (lattice == 5 || lattice == 6) return zero || Is_Centring_Twelfths(Lattice_Letter_Of_Index(lattice), v);
    return false;
}

bool present(const Table& table, const Exact_Operator& q, int lattice, std::span<const int> z_steps) {
    for (const Exact_Operator& e : table) {
        if (e == q) return true;
        if (e.Rotation != q.Rotation) continue;
        Twelfths s{}, d{};
        for (int i = 0; i < 3; ++i) {
            s[i] = Modulo_12(long(e.Translation[i]) + q.Translation[i]);
            d[i] = Modulo_12(long(e.Translation[i]) - q.Translation[i]);
        }
        if (centring_difference(lattice, s, z_steps) || centring_difference(lattice, d, z_steps)) return true;
    }
    return false;
}

// Closure passes: products of entries i <= j, reduced by the centring, appended when new.
// Returns false (more than `limit` entries or a growing rotation) when the generators do not close.
bool close_table(Table& table, int lattice, std::span<const int> z_steps, int limit = Max_Reduced_Operators) {
    bool appended = true;
    while (appended) {
        appended = false;
        const std::size_t m = table.size();
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t j = i; j < m; ++j) {
                Exact_Operator q;
                if (!multiply(table[i], table[j], q)) return false;
                reduce_product(lattice, q.Translation, z_steps);
                if (present(table, q, lattice, z_steps)) continue;
                if (table.size() >= static_cast<std::size_t>(limit)) return false;
                table.push_back(q);
                appended = true;
            }
        }
    }
    return true;
}

// With the inversion carried by the centric code (at the origin, or at `centre` for code 0),
// an improper generator g is replaced by its proper partner -1 g: the group is the same and
// the reduced list then holds no operator that the inverted copies would repeat.
void proper_generators(Table& table, int centric_code, const Vec3<float>& centre) {
    if (centric_code != 0 && centric_code != 2) return;
    const Twelfths c2 = centric_code == 0 ? inversion_twelfths(centre) : Twelfths{0, 0, 0};
    for (std::size_t k = 1; k < table.size(); ++k)
        if (Rotation_Determinant(table[k].Rotation) < 0) table[k] = Inverted_Operator(table[k], c2);
}

// A closure that generated the inversion (a -3 axis, or a mirror with a twofold axis normal to
// it) sets the centric code and centre from it and keeps the proper operators only, so that
// the record's inverted copies complete the group without repeating it.
void fold_generated_inversion(Table& table, int& centric_code, Vec3<float>& centre) {
    const auto inversion = std::find_if(table.begin(), table.end(),
                                        [](const Exact_Operator& e) { return e.Rotation == Inversion_Rotation; });
    if (inversion == table.end()) return;
    if (centric_code == 1) {
        const Twelfths t = inversion->Translation;
        centric_code = t == Twelfths{0, 0, 0} ? 2 : 0;
        for (int i = 0; i < 3; ++i) centre[i] = float(t[i]) / 12.0f * 0.5f;
    }
    table.erase(std::remove_if(table.begin(), table.end(),
                               [](const Exact_Operator& e) { return Rotation_Determinant(e.Rotation) < 0; }),
                table.end());
}

// ---- Closure check ----

constexpr double Closure_Tolerance = 0.0006;  // on the sum of the distances to integers

// Distance of x to its nearest integer (|x| stays far below the range of a long here).
double integer_distance(double x) { return std::fabs(x - double(static_cast<long>(x + (x >= 0.0 ? 0.5 : -0.5)))); }

bool integer_vector(const Vec3<double>& v) {
    return integer_distance(v[0]) + integer_distance(v[1]) + integer_distance(v[2]) < Closure_Tolerance;
}

// Whether v is, modulo the integers, one of the lattice points (0,0,0 first).
bool lattice_point(const Vec3<double>& v, std::span<const Vec3<double>> lattice) {
    return std::any_of(lattice.begin(), lattice.end(), [&v](const Vec3<double>& c) {
        return integer_vector({v[0] - c[0], v[1] - c[1], v[2] - c[2]});
    });
}

Vec3<double> rotated(const Mat3<int>& r, const Vec3<double>& v) {
    Vec3<double> w{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) w[i] += double(r[i][j]) * v[j];
    return w;
}

std::string listed_text(const Mat3<int>& r, const Vec3<double>& t) {
    Vec3<float> w;
    for (int i = 0; i < 3; ++i) w[i] = float(t[i] - std::floor(t[i]));
    std::string text;
    Operator_Text_From_Matrix(r, w, text, Operator_Text_Length);
    return std::string(Trim_Right(text));
}

Vec3<double> to_double(const Vec3<float>& v) { return {double(v[0]), double(v[1]), double(v[2])}; }

// The reduced operators and, for centric codes 0 and 2, their inverted copies at the centre,
// as the record lists them. The centre of a group completed from generators need not be a
// whole number of twelfths, so these are the record's operators and the check below works on
// real translations within a tolerance.
std::vector<Symmetry_Operator_Type> listed_operators(const Table& table, int centric_code, const Vec3<float>& centre) {
    std::vector<Symmetry_Operator_Type> ops;
    for (const Exact_Operator& e : table) ops.push_back(To_Symmetry_Operator(e));
    if (centric_code != 0 && centric_code != 2) return ops;
    const std::size_t n = ops.size();
    for (std::size_t k = 0; k < n; ++k) {
        Symmetry_Operator_Type inverted{Negated_Rotation(ops[k].Rotation), {}};
        for (int i = 0; i < 3; ++i)
            inverted.Translation[i] =
                float((centric_code == 0 ? 2.0 * double(centre[i]) : 0.0) - double(ops[k].Translation[i]));
        ops.push_back(inverted);
    }
    return ops;
}

// Empty when the listed operators and the lattice form a group: sums of lattice points are
// lattice points, every rotation maps the lattice onto itself, and every product of two listed
// operators is a listed one modulo the lattice. Otherwise the first failure found, in words.
// The closure passes alone cannot tell: their presence tests accept a sum of translations as
// well as a difference, and the lattice completion combines the given vectors only pairwise.
std::string closure_failure(const std::vector<Symmetry_Operator_Type>& ops, std::span<const Vec3<float>> centring) {
    std::vector<Vec3<double>> lattice = {{0.0, 0.0, 0.0}};
    for (const Vec3<float>& c : centring) lattice.push_back(to_double(c));
    for (std::size_t i = 1; i < lattice.size(); ++i)
        for (std::size_t j = i; j < lattice.size(); ++j)
            if (!lattice_point({lattice[i][0] + lattice[j][0], lattice[i][1] + lattice[j][1],
                                lattice[i][2] + lattice[j][2]},
                               lattice))
                return "the centring translations do not close into a lattice";
    for (const Symmetry_Operator_Type& op : ops)
        for (std::size_t c = 1; c < lattice.size(); ++c)
            if (!lattice_point(rotated(op.Rotation, lattice[c]), lattice))
                return "the operator " + listed_text(op.Rotation, to_double(op.Translation)) +
                       " does not map the lattice onto itself";
    // The operators by rotation, so that a product is looked up among those of its rotation.
    std::vector<Symmetry_Operator_Type> by_rotation = ops;
    const auto rotation_less = [](const Symmetry_Operator_Type& x, const Symmetry_Operator_Type& y) {
        return x.Rotation < y.Rotation;
    };
    std::sort(by_rotation.begin(), by_rotation.end(), rotation_less);
    for (const Symmetry_Operator_Type& a : ops) {
        for (const Symmetry_Operator_Type& b : ops) {
            const Symmetry_Operator_Type p{Rotation_Product(a.Rotation, b.Rotation), {}};
            Vec3<double> t = rotated(a.Rotation, to_double(b.Translation));
            for (int i = 0; i < 3; ++i) t[i] += double(a.Translation[i]);
            const auto [first, last] = std::equal_range(by_rotation.begin(), by_rotation.end(), p, rotation_less);
            const bool listed = std::any_of(first, last, [&](const Symmetry_Operator_Type& e) {
                const Vec3<double> te = to_double(e.Translation);
                return lattice_point({t[0] - te[0], t[1] - te[1], t[2] - te[2]}, lattice);
            });
            if (!listed)
                return "the product " + listed_text(p.Rotation, t) + " is not among the operators modulo the lattice";
        }
    }
    return {};
}

// ---- Closure check in twelfths (conventional lattices) ----

// An operator as one key: rotation entries -8..7 and translation 0..11 (twelfths, reduced),
// four bits each. False for a larger entry.
bool packed_key(const Mat3<int>& r, const Twelfths& t, std::uint64_t& key) {
    key = 0;
    for (const auto& row : r)
        for (int e : row) {
            if (e < -8 || e > 7) return false;
            key = key << 4 | std::uint64_t(e + 8);
        }
    for (int c : t) key = key << 4 | std::uint64_t(c);
    return true;
}

// The key of a b, written entry by entry (a and b packed already, so the sums stay far inside
// an int); false when an entry of the product rotation leaves -8..7.
bool product_key(const Exact_Operator& a, const Exact_Operator& b, std::uint64_t& key) {
    key = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int e = a.Rotation[i][0] * b.Rotation[0][j] + a.Rotation[i][1] * b.Rotation[1][j] +
                          a.Rotation[i][2] * b.Rotation[2][j];
            if (e < -8 || e > 7) return false;
            key = key << 4 | std::uint64_t(e + 8);
        }
    for (int i = 0; i < 3; ++i) {
        const int t = a.Rotation[i][0] * b.Translation[0] + a.Rotation[i][1] * b.Translation[1] +
                      a.Rotation[i][2] * b.Translation[2] + a.Translation[i];
        key = key << 4 | std::uint64_t(Modulo_12(t));
    }
    return true;
}

// Keys of the listed operators, each also with every centring translation added, with the
// operator's position; sorted by key.
using Keyed_Operators = std::vector<std::pair<std::uint64_t, std::size_t>>;

bool keyed_operators(const Table& ops, std::span<const Twelfths> centring, Keyed_Operators& keyed) {
    keyed.clear();
    keyed.reserve(ops.size() * (centring.size() + 1));
    for (std::size_t k = 0; k < ops.size(); ++k) {
        const Exact_Operator& e = ops[k];
        std::uint64_t key = 0;
        if (!packed_key(e.Rotation, e.Translation, key)) return false;
        keyed.push_back({key, k});
        for (const Twelfths& c : centring) {
            packed_key(e.Rotation,
                       Reduced_Twelfths(Twelfths{e.Translation[0] + c[0], e.Translation[1] + c[1], e.Translation[2] + c[2]}),
                       key);
            keyed.push_back({key, k});
        }
    }
    std::sort(keyed.begin(), keyed.end());
    return true;
}

// Position of the listed operator whose key (or that of a centred copy) is `key`; -1 if none.
std::ptrdiff_t listed_position(const Keyed_Operators& keyed, std::uint64_t key) {
    const auto at = std::lower_bound(keyed.begin(), keyed.end(), std::pair<std::uint64_t, std::size_t>{key, 0});
    return at != keyed.end() && at->first == key ? std::ptrdiff_t(at->second) : -1;
}

// Whether the listed operators are exactly those the generators (with the inversion of a
// centric group) generate modulo the lattice: then they form a group and every product of two
// of them is listed. Found from the identity by multiplying on the right by each generator,
// |ops| |generators| products instead of |ops|^2. False when a product is not listed or an
// operator is not reached: the full check then decides and names the failure.
bool generated_by(const Table& ops, const Keyed_Operators& keyed, const Table& generators, int centric_code,
                  const Vec3<float>& centre) {
    Table g;
    for (const Exact_Operator& e : generators) g.push_back({e.Rotation, Reduced_Twelfths(e.Translation)});
    if (centric_code == 0 || centric_code == 2)
        g.push_back(Inverted_Operator(Identity_Operator, centric_code == 0 ? inversion_twelfths(centre)
                                                                           : Twelfths{0, 0, 0}));
    for (const Exact_Operator& e : g) {
        std::uint64_t key = 0;
        if (!packed_key(e.Rotation, e.Translation, key)) return false;
    }
    std::uint64_t identity = 0;
    packed_key(Identity_Rotation, Twelfths{0, 0, 0}, identity);
    const std::ptrdiff_t start = listed_position(keyed, identity);
    if (start < 0) return false;
    std::vector<char> reached(ops.size(), 0);
    std::vector<std::size_t> queue = {std::size_t(start)};
    reached[std::size_t(start)] = 1;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        for (const Exact_Operator& b : g) {
            std::uint64_t key = 0;
            if (!product_key(ops[queue[next]], b, key)) return false;
            const std::ptrdiff_t k = listed_position(keyed, key);
            if (k < 0) return false;
            if (!reached[std::size_t(k)]) {
                reached[std::size_t(k)] = 1;
                queue.push_back(std::size_t(k));
            }
        }
    }
    return queue.size() == ops.size();
}

Twelfths rotated_twelfths(const Mat3<int>& r, const Twelfths& t) {
    Twelfths w{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) w[i] += r[i][j] * t[j];
    return w;
}

// closure_failure for a table of a conventional lattice letter, in exact twelfths: every
// translation of such a table, the centring and the inversion's are whole twelfths, so an
// operator is listed modulo the lattice exactly when its key or that of a centred copy is.
// Same passes, same order and same words as closure_failure, without the search through the
// lattice for every product; `generators` (the table before its closure) usually show the
// table closed in far fewer products.
std::string closure_failure_in_twelfths(const Table& table, const Table& generators, int centric_code,
                                        const Vec3<float>& centre, char letter) {
    Table ops = table;
    for (Exact_Operator& e : ops) e.Translation = Reduced_Twelfths(e.Translation);
    if (centric_code == 0 || centric_code == 2) {
        const Twelfths twice_centre = centric_code == 0 ? inversion_twelfths(centre) : Twelfths{0, 0, 0};
        const std::size_t n = ops.size();
        for (std::size_t k = 0; k < n; ++k) ops.push_back(Inverted_Operator(ops[k], twice_centre));
    }
    const auto centring = Centring_Twelfths_Of(letter);
    const auto lattice_point = [&](const Twelfths& t) {
        const Twelfths r = Reduced_Twelfths(t);
        return r == Twelfths{0, 0, 0} || Is_Centring_Twelfths(letter, r);
    };
    for (std::size_t i = 0; i < centring.size(); ++i)
        for (std::size_t j = i; j < centring.size(); ++j)
            if (!lattice_point({centring[i][0] + centring[j][0], centring[i][1] + centring[j][1],
                                centring[i][2] + centring[j][2]}))
                return "the centring translations do not close into a lattice";
    const auto text_of = [](const Exact_Operator& e) {
        return listed_text(e.Rotation, to_double(From_Twelfths(Reduced_Twelfths(e.Translation))));
    };
    for (const Exact_Operator& op : ops)
        for (const Twelfths& c : centring)
            if (!lattice_point(rotated_twelfths(op.Rotation, c)))
                return "the operator " + text_of(op) + " does not map the lattice onto itself";
    // Rotation entries beyond the keys' range (no finite group in a basis of small entries)
    // take the general check.
    Keyed_Operators keyed;
    if (!keyed_operators(ops, centring, keyed))
        return closure_failure(listed_operators(table, centric_code, centre), Centring_Vectors_Of(letter));
    if (generated_by(ops, keyed, generators, centric_code, centre)) return {};
    for (const Exact_Operator& a : ops) {
        for (const Exact_Operator& b : ops) {
            std::uint64_t key = 0;
            if (product_key(a, b, key) && listed_position(keyed, key) >= 0) continue;
            Exact_Operator p{Rotation_Product(a.Rotation, b.Rotation), rotated_twelfths(a.Rotation, b.Translation)};
            for (int i = 0; i < 3; ++i) p.Translation[i] += a.Translation[i];
            return "the product " + text_of(p) + " is not among the operators modulo the lattice";
        }
    }
    return {};
}

// Removes the entries that repeat an earlier one modulo the lattice. The reductions of an
// unconventional centring work on one step per centring vector and can leave such repeats.
void remove_lattice_repeats(Table& table, std::span<const Vec3<float>> centring) {
    std::vector<Vec3<double>> lattice = {{0.0, 0.0, 0.0}};
    for (const Vec3<float>& c : centring) lattice.push_back(to_double(c));
    Table kept;
    for (const Exact_Operator& q : table) {
        const Vec3<double> tq = to_double(From_Twelfths(q.Translation));
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const Exact_Operator& e) {
            const Vec3<double> te = to_double(From_Twelfths(e.Translation));
            return e.Rotation == q.Rotation && lattice_point({tq[0] - te[0], tq[1] - te[1], tq[2] - te[2]}, lattice);
        });
        if (!repeated) kept.push_back(q);
    }
    table = std::move(kept);
}

// The closure of the tokens may hold a translation that no centring of the lattice letter
// gives ("P 3c": the threefold with c/2 cubed is x,y,z+1/2). The lattice letter would then not
// be the group's lattice and the record's centring would disagree with its operators: such a
// symbol is refused, in words, here; empty when the table holds no such entry.
std::string pure_translation_failure(const Table& table, char letter) {
    for (std::size_t k = 1; k < table.size(); ++k) {
        if (table[k].Rotation != Identity_Operator.Rotation) continue;
        Vec3<double> t{};
        for (int i = 0; i < 3; ++i) t[i] = double(Modulo_12(table[k].Translation[i])) / 12.0;
        return "its operators hold the pure translation " + listed_text(Identity_Operator.Rotation, t) +
               ", which is no lattice vector of " + std::string(1, letter);
    }
    return {};
}

void write_table(const Table& table, std::span<Mat3<int>> rotations, std::span<Vec3<float>> translations) {
    const std::size_t n = std::min({table.size(), rotations.size(), translations.size()});
    for (std::size_t k = 0; k < n; ++k) {
        rotations[k] = table[k].Rotation;
        translations[k] = From_Twelfths(table[k].Translation);
    }
}

// ---- Hall notation ----

// Axis codes: 1 x, 2 y, 3 z, 4 apostrophe, 5 double quote, 6 asterisk; 0 undecided.
constexpr std::string_view Axis_Chars = "XYZ'\"*";
constexpr std::string_view Order_Chars = "12346";
// Rotation tokens of a Hall symbol: one generator slot each.
constexpr int Max_Hall_Tokens = 4;

// Proper rotation of order 1, 2, 3, 4, 6 about x, y, z (International Tables B, Table A1.4.2.4).
Mat3<int> axis_rotation(int order, int axis) {
    switch (order) {
        case 1: return Identity_Rotation;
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

Twelfths letter_vector(char c) {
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

// The symbol as read: the whole text, upper case, left-adjusted, without trailing blanks (a
// cut would read another group: "-P 2ac 2n (1 2 3)" is not "-P 2ac 2n (1 2 "); n is the
// length that counts (cut before an inversion off the origin).
struct Hall_Text {
    std::string buf;
    int n = 0;
    char at(int p) const { return p >= 1 && p <= static_cast<int>(buf.size()) ? buf[std::size_t(p - 1)] : ' '; }
};

Hall_Text normalised_hall_text(std::string_view symbol) {
    Hall_Text h;
    h.buf = LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(symbol));
    h.n = static_cast<int>(h.buf.size());
    return h;
}

// Centre of symmetry: a leading "-" (centre at the origin), or the last "-1" before an origin
// shift with its translation letters. An inversion off the origin is cut from the text; one
// whose translation is a centring vector ("B 2ab 2c -1ac", "C 2bc 2n -1ab") combines with that
// centring into the inversion at the origin. Returns the position of the lattice letter.
int read_hall_centre(Hall_Text& h, int& centric_code, Vec3<float>& centre) {
    if (h.at(1) == '-') {
        centric_code = 2;
        return 2;
    }
    const std::size_t paren = h.buf.find('(');
    const std::string_view head = std::string_view(h.buf).substr(0, paren == std::string::npos ? h.buf.size() : paren);
    const std::size_t found = head.rfind("-1");
    if (found == std::string_view::npos) return 1;
    const int q = static_cast<int>(found) + 1;
    const int head_end = static_cast<int>(head.size());
    Twelfths sum{};
    for (int p = q + 2; p <= head_end; ++p) {
        const Twelfths v = letter_vector(h.at(p));
        for (int i = 0; i < 3; ++i) sum[i] += v[i];
    }
    for (int& v : sum) v %= 12;
    for (int i = 0; i < 3; ++i) centre[i] = float(sum[i]) / 12.0f * 0.5f;
    if (sum == Twelfths{0, 0, 0}) {
        centric_code = 2;
        return 1;
    }
    centric_code = 0;
    // The "-1" token leaves the text; an origin shift after it stays and is read in its turn
    // ("P 4n -1n (0 0 1)" moves the centre with the origin).
    if (paren == std::string::npos) {
        h.n = q - 2;
    } else {
        h.buf = h.buf.substr(0, std::size_t(q - 1)) + h.buf.substr(paren);
        h.n = static_cast<int>(h.buf.size());
    }
    if (Is_Centring_Twelfths(h.at(1), inversion_twelfths(centre))) {
        centric_code = 2;
        centre = {0.0f, 0.0f, 0.0f};
    }
    return 1;
}

struct Hall_Slot {
    Exact_Operator op;
    int order = 0;  // order index 1-5 (orders 1, 2, 3, 4, 6)
    int axis = 0;
};

struct Hall_Generators {
    std::array<Hall_Slot, Max_Hall_Tokens> slots{};
    int count = 0;
};

// Every refusal names the symbol as read.
void refuse_hall(const Hall_Text& h, std::string_view what) {
    Set_Space_Group_Error(std::string(what) + " in the Hall symbol: " + h.buf);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The three components of an origin shift "(a b c)" whose "(" stands at `start`: each a whole
// number of twelfths with an optional sign written against its digits ("6" is 1/2, "-10" is
// -5/6), separated by blanks or commas, the ")" closing the symbol. False, with the error set,
// for anything else: a shift left open ("P 2 (1 2"), two or four components, a character
// after the ")" or inside that is no part of a number ("(x,y,z+1/4)" is a change of basis,
// which this notation does not read).
bool read_origin_shift(const Hall_Text& h, int start, Twelfths& v) {
    if (h.at(h.n) != ')' || h.buf.find(')') != std::size_t(h.n - 1)) {
        refuse_hall(h, " The origin shift does not end the symbol with \")\"");
        return false;
    }
    int component = 0;
    for (int p = start + 1; p < h.n; ++p) {
        const char c = h.at(p);
        if (c == ' ' || c == ',') continue;
        int sign = 1;
        if ((c == '-' || c == '+') && is_digit(h.at(p + 1)) && p + 1 < h.n) {
            sign = c == '-' ? -1 : 1;
            ++p;
        }
        if (!is_digit(h.at(p))) {
            refuse_hall(h, std::string(" The origin shift holds ") + h.at(p) + ", which is no whole number of twelfths");
            return false;
        }
        if (component == 3) {
            refuse_hall(h, " The origin shift has more than three components");
            return false;
        }
        // Only the value modulo 12 counts: reduce as the digits come, so that a long run of
        // digits cannot overflow.
        int value = 0;
        for (; p < h.n && is_digit(h.at(p)); ++p) value = (10 * value + (h.at(p) - '0')) % 12;
        --p;
        v[std::size_t(component++)] = sign * value;
    }
    if (component != 3) {
        refuse_hall(h, " The origin shift needs three components, not " + std::to_string(component));
        return false;
    }
    return true;
}

// Origin shift (a b c) in twelfths starting at `start` (the "("): every generator G read so
// far becomes V G V^-1, translation t + v - R v, and a centre of symmetry moves with the
// origin (the inversion's translation 2c becomes 2c + 2v).
bool apply_origin_shift(const Hall_Text& h, int start, Hall_Generators& g, int& centric_code, Vec3<float>& centre,
                        char letter) {
    Twelfths v{};
    if (!read_origin_shift(h, start, v)) return false;
    for (int k = 0; k < g.count; ++k) {
        Exact_Operator& s = g.slots[std::size_t(k)].op;
        for (int i = 0; i < 3; ++i) {
            int rv = 0;
            for (int j = 0; j < 3; ++j) rv += s.Rotation[i][j] * v[j];
            s.Translation[i] += v[i] - rv;
        }
    }
    if (centric_code == 0 || centric_code == 2) {
        Twelfths twice = centric_code == 0 ? inversion_twelfths(centre) : Twelfths{0, 0, 0};
        for (int i = 0; i < 3; ++i) twice[i] = Modulo_12(twice[i] + 2 * v[i]);
        if (twice == Twelfths{0, 0, 0} || Is_Centring_Twelfths(letter, twice)) {
            centric_code = 2;
            centre = {0.0f, 0.0f, 0.0f};
        } else {
            centric_code = 0;
            for (int i = 0; i < 3; ++i) centre[i] = float(twice[i]) / 12.0f * 0.5f;
        }
    }
    return true;
}

// Default axis of token 2-4 (1-based) of the given order, after a first token of order index
// first_order.
int default_axis(int token, int order, int first_order) {
    if (token == 2) return (order == 2 && (first_order == 3 || first_order == 5)) ? 4 : 1;
    if (token == 3) return order == 3 ? 6 : 1;
    return 1;
}

// Axis symbols, translation letters and screw digits of a token after its order character
// (positions from..last); the axis starts as Z for the first token, undecided for the others.
bool read_token_body(const Hall_Text& h, int from, int last, int token, int order, const Hall_Generators& g,
                     int& axis, Twelfths& t) {
    const int first_order = g.count > 0 ? g.slots[0].order : 0;
    axis = token == 1 ? 3 : 0;
    t = {0, 0, 0};
    int screw = 0;  // twelfths along the rotation axis, added once the axis is known
    for (int q = from; q <= last; ++q) {
        const char c = h.at(q);
        const std::size_t ai = Axis_Chars.find(c);
        if (ai != std::string_view::npos) {
            axis = static_cast<int>(ai) + 1;
            continue;
        }
        if (axis == 0) axis = default_axis(token, order, first_order);
        if (is_translation_letter(c)) {
            const Twelfths v = letter_vector(c);
            for (int i = 0; i < 3; ++i) t[i] += v[i];
        } else if (c >= '1' && c <= '5') {
            if (order != 3 && order != 4 && order != 6) {
                refuse_hall(h, std::string(" The screw component ") + c + " needs a rotation of order 3, 4 or 6");
                return false;
            }
            // The screw runs along the rotation axis, which an axis symbol after the digit
            // may still name ("31x" and "3x1" are both the threefold screw along a).
            t = {0, 0, 0};
            screw = (c - '0') * 12 / order;
        } else {
            // Not of the Hall notation (the "/", ":" or "M" of a Hermann-Mauguin symbol, for
            // instance): skipping it would build another group than the text names.
            refuse_hall(h, std::string(" The symbol ") + c + " is not allowed");
            return false;
        }
    }
    if (axis == 0) axis = default_axis(token, order, first_order);
    if (axis >= 1 && axis <= 3) t[std::size_t(axis - 1)] += screw;
    return true;
}

// One rotation token starting at `start` into the next generator slot; start moves to the
// next token.
bool read_rotation_token(const Hall_Text& h, int& start, Hall_Generators& g) {
    int p = start;
    int sign = 1;
    if (h.at(p) == '-') {
        sign = -1;
        ++p;
    }
    const char oc = h.at(p);
    const std::size_t oi = oc == ' ' ? std::string_view::npos : Order_Chars.find(oc);
    if (oi == std::string_view::npos || p > h.n) {
        if (oc == ' ' || p > h.n)
            refuse_hall(h, " A rotation order is missing");
        else
            refuse_hall(h, std::string(" The rotation order ") + oc + " is not allowed");
        return false;
    }
    if (g.count == Max_Hall_Tokens) {
        Set_Space_Group_Error(" A Hall symbol has at most four rotation generators");
        return false;
    }
    const int order = oc - '0';
    // The token ends at a blank or at an origin shift written against it ("P 2(1 2 3)").
    int last = p;
    while (last + 1 <= h.n && h.at(last + 1) != ' ' && h.at(last + 1) != '(') ++last;

    const int token = g.count + 1;
    int axis = 0;
    Twelfths t{};
    if (!read_token_body(h, p + 1, last, token, order, g, axis, t)) return false;
    Mat3<int> r{};
    if (!hall_matrix(order, axis, token == 1 ? axis : g.slots[0].axis, r)) {
        refuse_hall(h, std::string(" No rotation of order ") + oc + " along the axis " +
                           Axis_Chars[std::size_t(axis - 1)]);
        return false;
    }
    Hall_Slot& s = g.slots[std::size_t(g.count++)];
    s.op.Rotation = sign < 0 ? Negated_Rotation(r) : r;
    s.op.Translation = t;
    s.order = static_cast<int>(oi) + 1;
    s.axis = axis;
    start = h.at(last + 1) == '(' ? last + 1 : last + 2;
    return true;
}

// Rotation tokens from two characters after the lattice letter, up to an origin shift. The
// lattice letter stands alone: a character against it is refused rather than skipped, for the
// compact Hermann-Mauguin symbols that would read as other groups ("P-3" as P 3, "P4" as P 1,
// "I-43d" as I 4).
bool read_rotation_tokens(const Hall_Text& h, int lattice_pos, Hall_Generators& g, int& centric_code,
                          Vec3<float>& centre) {
    if (lattice_pos < h.n && h.at(lattice_pos + 1) != ' ') {
        refuse_hall(h, " The lattice letter must be followed by a blank");
        return false;
    }
    int start = lattice_pos + 2;
    while (start <= h.n) {
        if (h.at(start) == '(') return apply_origin_shift(h, start, g, centric_code, centre, h.at(lattice_pos));
        if (!read_rotation_token(h, start, g)) return false;
    }
    return true;
}

// Operator table of the generators: the identity, then each generator in the order read,
// improper ones turned into their proper partners when the centric code carries the inversion.
Table hall_generator_table(const Hall_Generators& g, int centric_code, const Vec3<float>& centre) {
    Table table;
    table.reserve(Max_Reduced_Operators);
    table.push_back(Identity_Operator);
    if (g.count == 0 || (g.count == 1 && g.slots[0].order == 1)) return table;
    for (int k = 0; k < g.count; ++k) {
        Exact_Operator s = g.slots[std::size_t(k)].op;
        s.Translation = Reduced_Twelfths(s.Translation);
        // A generator already in the table (the identity, or a "-1" token when the centre is at
        // the origin and so carried by the centric code) would list its operators twice.
        if (s == table[0] || (centric_code == 2 && s == Exact_Operator{Inversion_Rotation, {0, 0, 0}})) continue;
        table.push_back(s);
    }
    proper_generators(table, centric_code, centre);
    table.erase(std::remove(table.begin() + 1, table.end(), table[0]), table.end());
    return table;
}

}  // namespace

// ======================================================================================
// Hall symbol interpretation
// ======================================================================================

std::string Group_Closure_Failure(int num_ops, std::span<const Mat3<int>> rotations,
                                  std::span<const Vec3<float>> translations, int centric_code,
                                  const Vec3<float>& centre, char lattice_letter) {
    const int n = std::clamp(num_ops, 0, static_cast<int>(std::min(rotations.size(), translations.size())));
    Table table;
    for (int k = 0; k < n; ++k) table.push_back({rotations[std::size_t(k)], To_Twelfths(translations[std::size_t(k)])});
    return closure_failure(listed_operators(table, centric_code, centre), Centring_Vectors_Of(lattice_letter));
}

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

    Hall_Text h = normalised_hall_text(hall_symbol);
    const int lattice_pos = read_hall_centre(h, centric_code, centre);
    const char letter = h.at(lattice_pos);
    lattice_number = Conventional_Lattice_Index(letter);
    if (lattice_number == 0) {
        Set_Space_Group_Error(" IBRAVL is Equal Zero");
        return;
    }

    Hall_Generators g;
    if (!read_rotation_tokens(h, lattice_pos, g, centric_code, centre)) return;
    Table table = hall_generator_table(g, centric_code, centre);
    const Table generators = table;
    if (!close_table(table, lattice_number, {})) {
        Set_Space_Group_Error(" Dimension of Table exceeded (II)");
        return;
    }
    // Tokens may name one operator twice ("C 1 2c 2c": the two twofolds fall on one axis); the
    // closure lists only products, so the repeats among the generators go here.
    remove_lattice_repeats(table, Centring_Vectors_Of(letter));
    fold_generated_inversion(table, centric_code, centre);
    std::string failure = pure_translation_failure(table, letter);
    if (failure.empty()) failure = closure_failure_in_twelfths(table, generators, centric_code, centre, letter);
    if (!failure.empty()) {
        Set_Space_Group_Error(" The Hall symbol " + h.buf + " names no space group: " + failure);
        return;
    }

    num_ops = static_cast<int>(table.size());
    write_table(table, rotations, translations);
    char family = ' ';
    Crystal_System_From_Rotations(num_ops, rotations, crystal_system, family);
    lattice_symbol = std::string(1, family) + letter;
    Lattice_From_Symbol(std::string_view(&letter, 1));
    num_gen = g.count;
}

// ======================================================================================
// Group completion from generators
// ======================================================================================

namespace {

// Whether every translation component of the generators with a rotation is a whole number of
// twelfths (within the tolerance of the lattice completion); otherwise the error names the
// first one. The closure works in twelfths: rounded there, -x,-y,z+1/5 became -x,-y,z+1/6 and
// brought in the pure translations z+1/3 and z+2/3 of another group. Pure translations are the
// lattice's, whose vectors are completed as given (x,y,z+1/30 makes thirty lattice points).
bool translations_in_twelfths(std::span<const Mat3<int>> rotations, std::span<const Vec3<float>> translations,
                              int count) {
    for (int k = 0; k < count; ++k) {
        if (rotations[std::size_t(k)] == Identity_Rotation) continue;
        for (int i = 0; i < 3; ++i) {
            const float t = translations[std::size_t(k)][std::size_t(i)];
            const double twelfths = 12.0 * double(t);
            if (std::isfinite(t) && std::fabs(twelfths - std::nearbyint(twelfths)) <= 12.0 * 0.0006) continue;
            std::string text;
            Operator_Text_From_Matrix(rotations[std::size_t(k)], translations[std::size_t(k)], text);
            Set_Space_Group_Error(" The generator " + std::string(Trim_Right(text)) + " has a translation along " +
                                  "abc"[i] + " that is no multiple of 1/12 (groups are built in twelfths of the cell)");
            return false;
        }
    }
    return true;
}

// The generators as given: count of them in the caller's arrays, rewritten in place.
struct Generator_List {
    std::span<Mat3<int>> R;
    std::span<Vec3<float>> t;
    int n = 0;
    bool skipped(int k) const { return R[k] == Zero || R[k] == Identity_Rotation || R[k] == Inversion_Rotation; }
};

// Pairs: a repeated rotation hides a lattice translation, a negated one an inversion
// (g_j g_i^-1 replaces g_j: the pair generates the same group).
void resolve_generator_pairs(Generator_List& g) {
    for (int i = 0; i < g.n; ++i) {
        if (g.skipped(i)) continue;
        for (int j = i + 1; j < g.n; ++j) {
            if (g.skipped(j)) continue;
            const Twelfths ti = Reduced_Twelfths(g.t[i]);
            const Twelfths tj = Reduced_Twelfths(g.t[j]);
            if (g.R[j] == g.R[i]) {
                g.R[j] = ti == tj ? Zero : Identity_Rotation;
                g.t[j] = ti == tj ? Vec3<float>{}
                                  : From_Twelfths({Modulo_12(tj[0] - ti[0]), Modulo_12(tj[1] - ti[1]),
                                                   Modulo_12(tj[2] - ti[2])});
            } else if (g.R[j] == Negated_Rotation(g.R[i])) {
                g.R[j] = Inversion_Rotation;
                g.t[j] = ti == tj ? Vec3<float>{}
                                  : From_Twelfths({Modulo_12(ti[0] + tj[0]), Modulo_12(ti[1] + tj[1]),
                                                   Modulo_12(ti[2] + tj[2])});
            }
        }
    }
}

// Inversions through different points hide the lattice translation between them (g_j g_k^-1
// is the translation t_j - t_k): one inversion is kept, through the origin when one is, and
// each other one through another point becomes that translation, so that the centring it
// implies is not dropped with it (-x,-y,-z with -x,-y+1/2,-z+1/2 generate A -1, not P -1).
void resolve_inversion_pairs(Generator_List& g) {
    const Twelfths origin{};
    int keep = -1;
    for (int k = 0; k < g.n; ++k) {
        if (g.R[k] != Inversion_Rotation) continue;
        if (keep < 0 || (Reduced_Twelfths(g.t[k]) == origin && Reduced_Twelfths(g.t[keep]) != origin)) keep = k;
    }
    if (keep < 0) return;
    const Twelfths tk = Reduced_Twelfths(g.t[keep]);
    for (int k = 0; k < g.n; ++k) {
        if (k == keep || g.R[k] != Inversion_Rotation) continue;
        const Twelfths tj = Reduced_Twelfths(g.t[k]);
        if (tj == tk) continue;
        g.R[k] = Identity_Rotation;
        g.t[k] = From_Twelfths({Modulo_12(tj[0] - tk[0]), Modulo_12(tj[1] - tk[1]), Modulo_12(tj[2] - tk[2])});
    }
}

// Below this sum of absolute components a pure translation is the identity (the tolerance of
// the lattice completion).
constexpr float Zero_Translation = 0.0006f;

// The lattice found among the generators.
struct Generator_Lattice {
    char letter = ' ';
    int number = 0;  // 1-7, or 8 for Z whatever letter the completion names
    std::vector<Vec3<float>> centring;
    std::vector<int> z_steps;  // per centring vector of Z: its largest component in twelfths
};

// Pure translations: removed from the generators, their vectors listed and marked. A step too
// small to show in twelfths still counts: it is no centring of any conventional lattice.
bool take_pure_translations(Generator_List& g, std::array<Vec3<float>, Max_Centring_Vectors>& list, int& nlist,
                            Centring_Marks& marks) {
    nlist = 0;
    for (int k = 0; k < g.n; ++k) {
        if (g.R[k] != Identity_Rotation) continue;
        g.R[k] = Zero;
        // The translation modulo whole cells: an integer one ("x,y-1,z") is the identity, and
        // "x+1/2,y,z+1" is the centring 1/2,0,0.
        Vec3<float> v = g.t[k];
        for (float& c : v) {
            c -= std::floor(c);
            if (c > 1.0f - Zero_Translation) c = 0.0f;
        }
        if (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) < Zero_Translation) continue;
        marks.Mark(To_Twelfths(v));
        if (nlist >= Max_Centring_Vectors) {
            Set_Space_Group_Error(" Too many centring translations among the generators");
            return false;
        }
        list[std::size_t(nlist++)] = v;
    }
    return true;
}

// The lattice named by the marks; an unknown vector, or R with any other centring, makes Z with
// the completed list of translations.
bool generator_lattice(const Centring_Marks& marks, std::array<Vec3<float>, Max_Centring_Vectors>& list, int nlist,
                       Generator_Lattice& lattice) {
    if (marks.Unknown || (marks.R && (marks.Face_Count() > 0 || marks.I))) {
        int m = nlist;
        Lattice_From_Centring_Vectors(m, std::span<Vec3<float>>(list), lattice.letter);
        if (Space_Group_Error) return false;
        lattice.number = Lattice_Index_Z;
        for (int k = 0; k < m; ++k) {
            lattice.centring.push_back(list[std::size_t(k)]);
            long step = 0;
            for (float c : list[std::size_t(k)]) step = std::max(step, Nearest_Twelfths(c));
            lattice.z_steps.push_back(static_cast<int>(std::clamp(step, 0L, 12L)));
        }
        return true;
    }
    // Two of A, B, C make F; I wins over one face centring (R with another centring is Z above).
    lattice.letter = marks.Letter();
    const auto vectors = Centring_Vectors_Of(lattice.letter);
    lattice.centring.assign(vectors.begin(), vectors.end());
    lattice.number = Conventional_Lattice_Index(lattice.letter);
    return true;
}

// Inversions: removed; one at the origin sets centric code 2 and wins over any other, which
// sets code 0 and the centre.
void take_inversions(Generator_List& g, int& centric_code, Vec3<float>& centre) {
    for (int k = 0; k < g.n; ++k) {
        if (g.R[k] != Inversion_Rotation) continue;
        g.R[k] = Zero;
        // -x+1,-y,-z is the inversion at the origin with a lattice translation: code 2, the
        // inversion the report lists being -x,-y,-z.
        if (Reduced_Twelfths(g.t[k]) == Twelfths{0, 0, 0}) {
            centric_code = 2;
        } else if (centric_code != 2) {
            centric_code = 0;
            for (int i = 0; i < 3; ++i) centre[i] = g.t[k][i] * 0.5f;
        }
    }
}

// The generators left go to the front, zero entries after them; returns their number.
int compact_generators(Generator_List& g) {
    int left = 0;
    for (int k = 0; k < g.n; ++k) {
        if (g.R[k] == Zero) continue;
        g.R[left] = g.R[k];
        g.t[left] = g.t[k];
        ++left;
    }
    for (int k = left; k < g.n; ++k) {
        g.R[k] = Zero;
        g.t[k] = {0.0f, 0.0f, 0.0f};
    }
    return left;
}

// Entries the completion table may hold before the inversions are folded into the centric code
// and the repeats modulo an unconventional centring are removed: a whole point group of 48
// operators (generators without -1 give its improper half too) on up to 4 lattice steps.
constexpr int Max_Completion_Operators = 192;

// Powers of each generator entry of the table. A power reduced by the centring may be one the
// table holds already (modulo the lattice), so it is tested again after its reduction.
bool append_powers(Table& table, const Generator_Lattice& lattice) {
    const std::size_t generators_end = table.size();
    for (std::size_t g = 1; g < generators_end; ++g) {
        const int type = Rotation_Type_From_Matrix(table[g].Rotation);
        const int order = type == -1 ? 2 : (type == -3 ? 6 : std::abs(type));
        Exact_Operator q = Identity_Operator;
        for (int p = 1; p < order; ++p) {
            const Exact_Operator e = table[g];
            if (!multiply(q, e, q)) return false;
            if (std::find(table.begin(), table.end(), q) != table.end()) continue;
            if (reduce_power(lattice.number, q.Translation, lattice.z_steps)) continue;
            if (present(table, q, lattice.number, lattice.z_steps)) continue;
            if (table.size() >= static_cast<std::size_t>(Max_Completion_Operators)) return false;
            table.push_back(q);
        }
    }
    return true;
}

}  // namespace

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

    Generator_List g{rotations, translations,
                     std::clamp(count, 0, static_cast<int>(std::min(rotations.size(), translations.size())))};
    if (!translations_in_twelfths(rotations, translations, g.n)) return;
    resolve_generator_pairs(g);
    resolve_inversion_pairs(g);

    std::array<Vec3<float>, Max_Centring_Vectors> list{};
    int nlist = 0;
    Centring_Marks marks;
    Generator_Lattice lattice;
    if (!take_pure_translations(g, list, nlist, marks) || !generator_lattice(marks, list, nlist, lattice)) return;
    lattice_number = lattice.number;
    if (lattice.letter == ' ') {
        Set_Space_Group_Error(" Lattice Type couldn't be determined");
        return;
    }
    lattice_letter = std::string(1, lattice.letter);
    Lattice_From_Symbol(lattice_letter, static_cast<int>(lattice.centring.size()),
                        std::span<const Vec3<float>>(lattice.centring));
    if (vector_count && vectors) {
        *vector_count = static_cast<int>(lattice.centring.size());
        *vectors = lattice.centring;
    }

    take_inversions(g, centric_code, centre);
    const int left = compact_generators(g);
    num_gen = left;
    if (left + 1 > Max_Reduced_Operators) {
        Set_Space_Group_Error(" Dimension of Table exceeded (I)");
        return;
    }
    Table table = {Identity_Operator};
    for (int k = 0; k < left; ++k) table.push_back(Exact_Operator{rotations[k], Reduced_Twelfths(translations[k])});
    proper_generators(table, centric_code, centre);

    if (!append_powers(table, lattice)) {
        Set_Space_Group_Error(" Dimension of Table exceeded (I)");
        return;
    }
    if (!close_table(table, lattice_number, lattice.z_steps, Max_Completion_Operators)) {
        Set_Space_Group_Error(" Dimension of Table exceeded (II): " + std::to_string(Max_Completion_Operators + 1));
        return;
    }
    fold_generated_inversion(table, centric_code, centre);
    remove_lattice_repeats(table, lattice.centring);
    if (table.size() > static_cast<std::size_t>(Max_Reduced_Operators)) {
        Set_Space_Group_Error(" Dimension of Table exceeded (II): " + std::to_string(Max_Reduced_Operators + 1));
        return;
    }
    const std::string failure = closure_failure(listed_operators(table, centric_code, centre), lattice.centring);
    if (!failure.empty()) {
        Set_Space_Group_Error(" The generators do not close into a space group: " + failure);
        return;
    }

    count = static_cast<int>(table.size());
    write_table(table, rotations, translations);
    char family = ' ';
    Crystal_System_From_Rotations(count, rotations, crystal_system, family);
    lattice_symbol = std::string(1, family) + Lattice_Letter_Of_Index(lattice_number);
}

// ======================================================================================
// Generalised Hall symbol
// ======================================================================================

namespace {

// The lattice item a first text may be: searched anywhere in it, capital letters only, the
// centric forms first; empty when there is none. A text with a comma is an operator (one
// typed in capitals, "X,-Y,-Z", holds the letter Z) and is never a lattice item.
std::string lattice_item(const std::string& text) {
    if (text.find(',') != std::string::npos) return {};
    static constexpr std::array<std::string_view, 8> Centric = {"-I", "-A", "-B", "-C", "-R", "-F", "-Z", "-P"};
    static constexpr std::array<std::string_view, 8> Plain = {"I", "A", "B", "C", "R", "F", "P", "Z"};
    for (std::string_view s : Centric)
        if (text.find(s) != std::string::npos) return std::string(s);
    for (std::string_view s : Plain)
        if (text.find(s) != std::string::npos) return std::string(s);
    return {};
}

// The word of one generator from its symmetry-element symbol: a screw or glide with its vector
// ("2(0,0,1/2)"), the element without its location ("3" for "3+"), or the rotation type.
std::string generator_word(const Mat3<int>& r, const Vec3<float>& t) {
    std::string s;
    Symmetry_Element_Symbol(r, t, s, 40);
    const std::size_t close = s.find(')');
    if (close != std::string::npos) {
        s.resize(close + 1);
        const std::size_t plus = s.find('+');
        if (plus != std::string::npos) s[plus] = ' ';
        return LTMD_Text_Utilities::Remove_Blanks(s);
    }
    std::string word(LTMD_Text_Utilities::Trim_Left(s));
    if (word.empty()) return std::to_string(Rotation_Type_From_Matrix(r));
    word.resize(std::min(word.find(' '), word.size()));
    word.resize(std::min(word.find('+'), word.size()));
    return word;
}

}  // namespace

void Generalised_Hall_From_Generators(std::span<const std::string> texts, int n, std::string& symbol,
                                      std::size_t length) {
    symbol.clear();
    n = std::clamp(n, 0, static_cast<int>(texts.size()));
    const std::string item = n >= 1 ? lattice_item(texts[0]) : std::string();
    const bool has_item = !item.empty();
    char letter = has_item ? item.back() : 'P';
    symbol = item;

    const int first = has_item ? 1 : 0;
    const int m = n - first;
    std::vector<Mat3<int>> rot(std::size_t(std::max(m, 0)));
    std::vector<Vec3<float>> tra(std::size_t(std::max(m, 0)));
    for (int k = 0; k < m; ++k) Read_Operator_Text(texts[std::size_t(first + k)], 1, rot[k], &tra[k]);

    if (!has_item) {
        std::array<Vec3<float>, Max_Centring_Vectors> list{};
        int count = 0;
        for (int k = 0; k < m; ++k) {
            if (rot[k] != Identity_Rotation) continue;
            if (count < Max_Centring_Vectors) list[std::size_t(count++)] = tra[k];
            rot[k] = Zero;
        }
        if (count > 0) Lattice_From_Centring_Vectors(count, std::span<Vec3<float>>(list), letter);
    }

    std::string suffix;
    bool inversion = false;
    for (int k = 0; k < m && !inversion; ++k) {
        if (rot[k] != Inversion_Rotation) continue;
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
    }
    if (!inversion && !has_item) symbol = std::string(1, letter);

    for (int k = 0; k < m; ++k)
        if (rot[k] != Zero) symbol += " " + generator_word(rot[k], tra[k]);
    if (!suffix.empty()) symbol += " " + suffix;
    if (symbol.size() > length) symbol.resize(length);
    symbol.resize(Trim_Right(symbol).size());
}

// ======================================================================================
// Hall symbol of a built group
// ======================================================================================

namespace {

namespace Data = LTMD_Group_Symbols_Data;
using Setting = Data::Space_Group_Symbol_Data_Type;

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

// The representative of smallest component sum among t and t minus the centring vectors, tried
// in the order of the centring table.
Twelfths reduce_by_centring(const Twelfths& t, char letter) {
    Twelfths best = t;
    for (const Twelfths& c : Centring_Twelfths_Of(letter)) {
        Twelfths m;
        for (int i = 0; i < 3; ++i) m[i] = Modulo_12(long(t[i]) - c[i] + 48);
        if (m[0] + m[1] + m[2] < best[0] + best[1] + best[2]) best = m;
    }
    return best;
}

// Up to three translation letters (upper case) whose vectors add up to t; the rest is dropped.
std::string translation_letters(Twelfths t) {
    static constexpr std::string_view Letters = "NABCDUVW";
    std::string s;
    for (int k = 0; k < 3 && t != Twelfths{0, 0, 0}; ++k) {
        const auto fits = std::find_if(Letters.begin(), Letters.end(), [&t](char c) {
            const Twelfths v = letter_vector(c);
            return t[0] >= v[0] && t[1] >= v[1] && t[2] >= v[2];
        });
        if (fits == Letters.end()) break;
        const Twelfths v = letter_vector(*fits);
        for (int i = 0; i < 3; ++i) t[i] -= v[i];
        s += *fits;
    }
    return s;
}

// ---- Identification of a tabulated setting by its operators ----

// The operators of a group modulo its centring, the reduced ones and, for centric codes 0 and 2,
// their inverted copies, each as its rotation and the smallest representative of its translation
// modulo the centring; sorted, so that two descriptions of one group compare equal.
using Operator_Keys = std::vector<std::pair<Mat3<int>, Twelfths>>;

Operator_Keys operator_keys(std::span<const Mat3<int>> r, std::span<const Vec3<float>> t, int n, char lattice,
                            int centric_code, const Vec3<float>& centre) {
    Operator_Keys keys;
    const Twelfths twice_centre = centric_code == 0 ? inversion_twelfths(centre) : Twelfths{0, 0, 0};
    for (int k = 0; k < n; ++k) {
        const Exact_Operator op{r[std::size_t(k)], Reduced_Twelfths(t[std::size_t(k)])};
        keys.push_back({op.Rotation, Smallest_Centring_Representative(lattice, op.Translation)});
        if (centric_code != 0 && centric_code != 2) continue;
        const Exact_Operator inverted = Inverted_Operator(op, twice_centre);
        keys.push_back({inverted.Rotation, Smallest_Centring_Representative(lattice, inverted.Translation)});
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// The operators of a tabulated setting, built once from its Hall symbol.
struct Setting_Keys {
    std::string hall;  // the Hall symbol the keys were built from
    char lattice = ' ';
    Operator_Keys keys;
};

Setting_Keys setting_keys(std::string_view hall) {
    Setting_Keys s{std::string(hall), ' ', {}};
    std::array<Mat3<int>, Max_Reduced_Operators> r{};
    std::array<Vec3<float>, Max_Reduced_Operators> t{};
    int cs = 0, cc = 0, ln = 0, n = 0, ngen = 0;
    std::string ls;
    Vec3<float> centre{};
    Group_From_Hall_Symbol(cs, cc, ln, n, r, t, ls, centre, ngen, hall);
    if (Space_Group_Error || ls.size() < 2) return s;
    s.lattice = ls[1];
    s.keys = operator_keys(r, t, n, s.lattice, cc, centre);
    return s;
}

// The keys of every tabulated setting; a row whose Hall symbol changed since is built again.
// Building them leaves the working lattice and the error pair as they were. Each thread keeps
// its own keys: they are built with the thread's working data, and one thread must not rebuild
// a row while another reads it.
const std::vector<Setting_Keys>& tabulated_setting_keys() {
    thread_local std::vector<Setting_Keys> keys;
    const Working_Lattice_Type lattice_before = Working_Lattice;
    LTMD_Error_Pairs::Saved_Error_Pair saved(Space_Group_Error, Space_Group_Error_Message);
    keys.resize(Data::SPGR_INFO.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (keys[k].hall != Data::SPGR_INFO[k].Hall_Symbol || keys[k].keys.empty())
            keys[k] = setting_keys(Data::SPGR_INFO[k].Hall_Symbol);
    Working_Lattice = lattice_before;
    return keys;
}

// The tabulated setting of the group's operators: the one whose Hall symbol is the derived text
// when it names these operators, otherwise the first in table order that names them. Hall
// texts alone do not identify a setting: one group has several spellings ("-C 2a 2ac" and
// "-C 2b 2bc" differ by a centring vector), and a group in a setting the table lacks can
// yield the text of another one (the diagonal twofolds of P 2 2 2 about z drop out of the
// derivation and leave "P 2").
// The keys of the group's own operators (its num_ops reduced ones).
Operator_Keys group_keys(const Symmetry_Group_Type& g, int num_ops) {
    const char lattice = g.Lattice_Type.empty() ? ' ' : g.Lattice_Type[0];
    std::vector<Mat3<int>> rg(static_cast<std::size_t>(num_ops));
    std::vector<Vec3<float>> tg(static_cast<std::size_t>(num_ops));
    for (int k = 0; k < num_ops; ++k) {
        rg[std::size_t(k)] = g.SYMOP[std::size_t(k)].Rotation;
        tg[std::size_t(k)] = g.SYMOP[std::size_t(k)].Translation;
    }
    return operator_keys(rg, tg, num_ops, lattice, g.Centric_Code, g.Centre);
}

// Whether the Hall text builds the group whose keys are `wanted` on the lattice letter given;
// the working lattice and the error pair are left as they were.
bool builds_the_group(std::string_view text, char lattice, const Operator_Keys& wanted) {
    const Working_Lattice_Type lattice_before = Working_Lattice;
    LTMD_Error_Pairs::Saved_Error_Pair saved(Space_Group_Error, Space_Group_Error_Message);
    const Setting_Keys built = setting_keys(text);
    Working_Lattice = lattice_before;
    return !built.keys.empty() && built.lattice == lattice && built.keys == wanted;
}

const Setting* identified_setting(const Symmetry_Group_Type& g, const Operator_Keys& wanted, std::string_view text) {
    const char lattice = g.Lattice_Type.empty() ? ' ' : g.Lattice_Type[0];
    const std::vector<Setting_Keys>& table = tabulated_setting_keys();
    auto names_group = [&](std::size_t k) { return table[k].lattice == lattice && table[k].keys == wanted; };
    for (std::size_t k = 0; k < table.size(); ++k)
        if (Trim_Right(Data::SPGR_INFO[k].Hall_Symbol) == text && names_group(k)) return &Data::SPGR_INFO[k];
    for (std::size_t k = 0; k < table.size(); ++k)
        if (names_group(k)) return &Data::SPGR_INFO[k];
    return nullptr;
}

// ---- Derivation of the Hall text ----

// One generator of the derived symbol.
struct Hall_Entry {
    int order = 0;  // signed rotation type
    char axis = ' ';
    char second = ' ';
    std::string translation;  // screw digit or letters, upper case
};

// The reduced operators worked on: a copy, reordered and blanked, never the record's.
struct Working_Copy {
    std::array<Mat3<int>, Max_Reduced_Operators> R{};
    std::array<Vec3<float>, Max_Reduced_Operators> T{};
    int n = 0;
};

int absolute_order(const Mat3<int>& r) { return std::abs(Rotation_Type_From_Matrix(r)); }

// Keeps the rotations of the Hall notation (the others become zero) and moves them to the front,
// highest order first, by exchange selection (not stable: later steps see the order it leaves).
// Returns their number.
int sort_hall_type_operators(Working_Copy& w) {
    const auto& refs = hall_references();
    for (int k = 0; k < w.n; ++k) {
        const bool hall_type = std::any_of(refs.begin(), refs.end(), [&](const Hall_Reference& h) {
            return w.R[k] == h.M || w.R[k] == Negated_Rotation(h.M);
        });
        if (!hall_type) w.R[k] = Zero;
    }
    std::array<int, 7> counts{};
    for (int k = 0; k < w.n; ++k)
        if (w.R[k] != Zero) ++counts[std::size_t(absolute_order(w.R[k]))];
    int front = 0;
    for (int order = 6; order >= 1; --order) {
        if (counts[std::size_t(order)] == 0) continue;
        for (int i = 0; i < w.n; ++i) {
            if (w.R[i] == Zero || absolute_order(w.R[i]) != order) continue;
            std::swap(w.R[i], w.R[front]);
            std::swap(w.T[i], w.T[front]);
            ++front;
        }
    }
    return front;
}

// Screw digit (threefold and sixfold axes along x, y, z) or up to three letters for the
// translation n (twelfths, reduced by the centring) of a rotation of the given order and axis.
std::string translation_symbol(Twelfths n, int order, char axis) {
    std::string symbol;
    const int a = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : -1;
    if (a >= 0 && (order == 3 || order == 6) && n[(a + 1) % 3] == 0 && n[(a + 2) % 3] == 0) {
        int digit = 0;
        if (order == 3) digit = n[a] == 4 ? 1 : n[a] == 8 ? 2 : 0;
        if (order == 6) digit = n[a] == 2 ? 1 : n[a] == 4 ? 2 : n[a] == 8 ? 4 : n[a] == 10 ? 5 : 0;
        if (digit > 0) {
            symbol = std::to_string(digit);
            n[a] = 0;
        }
    }
    return symbol + translation_letters(n);
}

// Whether an operator of the given order and axes is a generator of the symbol (counts c2 .. c6
// by order of the Hall-type operators, m of them); with_second tells whether its second axis
// symbol is kept.
bool selected_generator(int m, const std::array<int, 7>& counts, int order, char axis, char second,
                        bool& with_second) {
    const int c2 = counts[2], c3 = counts[3], c4 = counts[4], c6 = counts[6];
    const bool diagonal_about_z = order == 2 && (axis == '\'' || axis == '"') && second == 'z';
    with_second = m == 1;
    if (m == 1) return true;
    bool add = false;
    if (c6 > 0) {
        if (order == 6 && axis == 'z') add = true;
        if (diagonal_about_z) add = with_second = true;
    }
    if (c4 > 0 && ((order == 4 && axis == 'z') || (order == 3 && axis == '*') || (order == 2 && axis == 'x')))
        add = true;
    if (c4 == 0 && c3 > 0) {
        if (order == 3 && (axis == 'z' || axis == '*')) add = true;
        if (order == 2 && (axis == 'z' || axis == 'x')) add = true;
        // Face-diagonal twofolds only about z: the family that Hall's notation refers to the
        // threefold along z or along the body diagonal (Hall 1981, Table 3). The others repeat
        // it under the threefold and would need a fifth generator.
        if (diagonal_about_z) add = with_second = true;
    }
    if (c2 > 0 && c3 == 0 && c4 == 0 && c6 == 0 && order == 2 && (axis == 'z' || axis == 'x')) add = true;
    return add;
}

// Generator entries of the m sorted Hall-type operators, after those already stored (the
// inversion off the origin); false when a fifth entry would be needed.
bool derive_entries(const Working_Copy& w, int m, char lattice, std::array<Hall_Entry, 5>& entries, int& ngen) {
    auto add_entry = [&](const Hall_Entry& e) {
        if (ngen >= Max_Hall_Tokens) return false;
        entries[std::size_t(ngen++)] = e;
        return true;
    };
    if (m == 0) add_entry({1, 'z', ' ', ""});
    std::array<int, 7> counts{};
    for (int k = 0; k < m; ++k) ++counts[std::size_t(absolute_order(w.R[k]))];
    if (counts[6] > 0) counts[3] = 0;

    const auto& refs = hall_references();
    for (int j = 0; j < m; ++j) {
        const int type = Rotation_Type_From_Matrix(w.R[j]);
        const int order = std::abs(type);
        if (counts[std::size_t(order)] == 0) continue;
        const auto ref = std::find_if(refs.begin(), refs.end(), [&](const Hall_Reference& h) {
            return h.order == order && w.R[j] == (type > 0 ? h.M : Negated_Rotation(h.M));
        });
        const char axis = ref == refs.end() ? ' ' : ref->axis;
        const char second = ref == refs.end() ? ' ' : ref->second;
        const std::string symbol = translation_symbol(reduce_by_centring(Reduced_Twelfths(w.T[j]), lattice), order, axis);
        bool with_second = false;
        if (!selected_generator(m, counts, order, axis, second, with_second)) continue;
        if (!add_entry({type, axis, with_second ? second : ' ', symbol})) return false;
    }
    return true;
}

// One face-diagonal family only: the apostrophe entry about z is kept, otherwise the other.
void keep_one_diagonal_family(std::array<Hall_Entry, 5>& entries, int& ngen) {
    if (ngen <= 1) return;
    int apostrophe = -1, quote = -1;
    for (int k = 0; k < ngen; ++k) {
        if (entries[std::size_t(k)].axis == '\'') apostrophe = k;
        if (entries[std::size_t(k)].axis == '"') quote = k;
    }
    if (apostrophe < 0 || quote < 0) return;
    const int remove = entries[std::size_t(apostrophe)].second == 'z' ? quote : apostrophe;
    for (int k = remove; k < ngen - 1; ++k) entries[std::size_t(k)] = entries[std::size_t(k + 1)];
    --ngen;
}

// Order of the entries: the inversion last, a body-diagonal threefold after the others.
void order_entries(std::array<Hall_Entry, 5>& entries, int ngen) {
    auto absorder = [&](int k) { return std::abs(entries[std::size_t(k)].order); };
    auto two_entry_rule = [&](int a, int b) {
        if (absorder(a) < absorder(b) || (absorder(a) == absorder(b) && entries[std::size_t(b)].axis == 'z'))
            std::swap(entries[std::size_t(a)], entries[std::size_t(b)]);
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
}

// Whether entry k (0-based) writes its axis symbol: the default axis of its place is left out.
bool shows_axis(const std::array<Hall_Entry, 5>& entries, int k) {
    const Hall_Entry& e = entries[std::size_t(k)];
    const int o = std::abs(e.order);
    if (k == 0) return e.axis != 'z';
    if (k == 1) {
        const int previous = std::abs(entries[0].order);
        if (o == 1) return false;
        if (o != 2) return true;
        if ((previous == 2 || previous == 4) && e.axis == 'x') return false;
        if ((previous == 3 || previous == 6) && e.axis == '\'') return false;
        return previous != 1;
    }
    if (k == 2) return !(o == 1 || o == 3);
    return false;
}

// The Hall text: the lattice part, then one word per entry.
std::string assemble_hall_text(std::string text, const std::array<Hall_Entry, 5>& entries, int ngen) {
    for (int k = 0; k < ngen; ++k) {
        const Hall_Entry& e = entries[std::size_t(k)];
        const int o = std::abs(e.order);
        std::string word = e.order < 0 ? "-" + std::to_string(o) : std::to_string(o);
        // A screw digit is the subscript of the order and stands before the axis ("31x", the
        // threefold screw along a, not "3x1", which other readers of the notation refuse).
        const std::size_t digits = e.translation.find_first_not_of("0123456789");
        const std::size_t screw = digits == std::string::npos ? e.translation.size() : digits;
        word += e.translation.substr(0, screw);
        if (shows_axis(entries, k) && e.axis != ' ') word += e.axis;
        word += LTMD_Text_Utilities::Lower_Case_Copy(e.translation.substr(screw));
        text += " " + word;
    }
    // With the inversion at the origin in the lattice part, an improper generator is written as
    // its proper partner (-1 times it, same translation). Without it every "-" stays: removing
    // one would name another group ("P -2 -2" is P m 2 m, "P -2 2" is P 2 m m).
    if (!text.empty() && text[0] == '-') text.erase(std::remove(text.begin() + 1, text.end(), '-'), text.end());
    text.resize(Trim_Right(text).size());
    return text;
}

// The table fields of the setting found, or "Unknown" and "User-" when there is none; the Hall
// text whole (it builds the group: a cut one would name another).
void store_setting(Symmetry_Group_Type& group, const Setting* found, const std::string& text) {
    group.Hall_Symbol = std::string(Trim_Right(text));
    if (!found) {
        group.HM_Symbol = "Unknown";
        group.Setting_Choice = "User-";
        return;
    }
    group.IT_Number = found->IT_Number;
    group.HM_Symbol = found->HM_Symbol;
    Laue_Class_Symbol(found->Laue_Class, group.Laue_Class);
    Point_Group_Symbol(found->Point_Group, group.Point_Group);
    group.Setting_Choice = found->Setting_Code;
    for (int i = 0; i < 3; ++i) {
        group.Asym_Unit[i][0] = float(found->Asym_Unit_Limits[i]) / 24.0f;
        group.Asym_Unit[i][1] = float(found->Asym_Unit_Limits[i + 3]) / 24.0f;
    }
}

}  // namespace

void Hall_Symbol_From_Operators(Symmetry_Group_Type& group, std::string* hall_text, std::size_t length) {
    const int num_ops = std::min<int>(group.Num_Ops, static_cast<int>(group.SYMOP.size()));
    if (num_ops > Max_Reduced_Operators) {
        Set_Space_Group_Error(" Error in generators: more than " + std::to_string(Max_Reduced_Operators) +
                              " reduced operators");
        return;
    }
    Working_Copy w;
    w.n = num_ops;
    for (int k = 0; k < num_ops; ++k) {
        w.R[std::size_t(k)] = group.SYMOP[std::size_t(k)].Rotation;
        w.T[std::size_t(k)] = group.SYMOP[std::size_t(k)].Translation;
    }

    // Lattice part and the inversion off the origin.
    const char lattice = group.Lattice_Type.empty() ? ' ' : group.Lattice_Type[0];
    std::string text;
    if (group.Centric_Code == 0 || group.Centric_Code == 1)
        text = group.Lattice_Type;
    else if (group.Centric_Code == 2)
        text = "-" + group.Lattice_Type;
    std::array<Hall_Entry, 5> entries{};
    int ngen = 0;
    if (group.Centric_Code == 0) {
        Twelfths n;
        for (int i = 0; i < 3; ++i)
            n[i] = static_cast<int>(std::clamp(std::lround(24.0 * group.Centre[i]), -1000L, 1000L));
        entries[0] = {-1, 'z', ' ', translation_letters(reduce_by_centring(n, lattice))};
        ngen = 1;
    }

    const int m = sort_hall_type_operators(w);
    if (!derive_entries(w, m, lattice, entries, ngen)) {
        Set_Space_Group_Error(" Error in generators");
        return;
    }
    keep_one_diagonal_family(entries, ngen);
    order_entries(entries, ngen);
    text = assemble_hall_text(text, entries, ngen);

    Data::Fill_Group_Settings_Table_When_Needed();
    const Operator_Keys wanted = group_keys(group, num_ops);
    const Setting* found = identified_setting(group, wanted, text);
    // Stored left-adjusted, in the table's spelling when found, so that a later search by Hall
    // symbol finds it. Outside the tables the derivation may name another group: the
    // translations of a moved origin do not all show in it ("-P 2yc" for -x+1/6,y,-z+1/2), and
    // axes off the notation's directions drop out (P 2 2 2 about the diagonals gives "P 2").
    // Such a text is no Hall symbol of the group, and none is given.
    if (found)
        text = std::string(Trim_Right(found->Hall_Symbol));
    else if (!builds_the_group(text, lattice, wanted))
        text.clear();
    store_setting(group, found, text);
    if (hall_text) *hall_text = text.size() <= length ? text : std::string();
}

}  // namespace LTMD_Space_Group_Operations
