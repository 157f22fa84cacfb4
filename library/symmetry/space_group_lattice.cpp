// Lattice symbols, centring, and the lattice from centring vectors.
#include "library/symmetry/space_group_lattice.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

constexpr float Third = 1.0f / 3.0f;
constexpr float Two_Thirds = 2.0f / 3.0f;

// Centring vectors after 0,0,0 of the lattices P A B C I R F (index 1-7).
struct Centring {
    char letter;
    int count;
    std::array<Vec3<float>, 3> vectors;
};
constexpr std::array<Centring, 7> Centrings = {{
    {'P', 0, {}},
    {'A', 1, {{{0.0f, 0.5f, 0.5f}}}},
    {'B', 1, {{{0.5f, 0.0f, 0.5f}}}},
    {'C', 1, {{{0.5f, 0.5f, 0.0f}}}},
    {'I', 1, {{{0.5f, 0.5f, 0.5f}}}},
    {'R', 2, {{{Two_Thirds, Third, Third}, {Third, Two_Thirds, Two_Thirds}}}},
    {'F', 3, {{{0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f}}}},
}};

constexpr std::string_view Index_Letters = "PABCIRFZ";  // letter of lattice index 1-8

// The standard centring vectors in twelfths: A, B, C, I, R, R.
constexpr std::array<Vec3<int>, 6> Standard_Twelfths = {{
    {0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}}};

Vec3<int> twelfths(const Vec3<float>& v) {
    return {int(std::lround(12.0f * v[0])), int(std::lround(12.0f * v[1])), int(std::lround(12.0f * v[2]))};
}

// 1-based position among the six standard vectors, 0 when none.
int standard_position(const Vec3<int>& t) {
    for (std::size_t k = 0; k < Standard_Twelfths.size(); ++k)
        if (t == Standard_Twelfths[k]) return int(k) + 1;
    return 0;
}

// Marks found by the letter recognisers: A, B, C, I, R.
struct Marks {
    bool a = false, b = false, c = false, i = false, r = false;
    void set(int position) {
        switch (position) {
            case 1: a = true; break;
            case 2: b = true; break;
            case 3: c = true; break;
            case 4: i = true; break;
            default: r = true; break;
        }
    }
    // Two or more of A, B, C make F; otherwise the later marks override the earlier ones.
    char letter() const {
        if (int(a) + int(b) + int(c) >= 2) return 'F';
        char l = 'P';
        if (a) l = 'A';
        if (b) l = 'B';
        if (c) l = 'C';
        if (i) l = 'I';
        if (r) l = 'R';
        return l;
    }
};

std::size_t bounded(int count, std::size_t size) {
    return std::min<std::size_t>(count > 0 ? std::size_t(count) : 0, size);
}

char letter_from_vectors(int count, std::span<const Vec3<float>> vectors, bool unknown_is_z) {
    if (count <= 0) return 'P';
    Marks marks;
    for (std::size_t k = 0; k < bounded(count, vectors.size()); ++k) {
        const int position = standard_position(twelfths(vectors[k]));
        if (position == 0) {
            if (unknown_is_z) return 'Z';
            continue;
        }
        marks.set(position);
    }
    return marks.letter();
}

constexpr float Centring_Tolerance = 0.0006f;

bool near_zero_vector(const Vec3<float>& v) {
    return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) < Centring_Tolerance;
}

bool near_equal_vectors(const Vec3<float>& u, const Vec3<float>& w) {
    return std::fabs(u[0] - w[0]) + std::fabs(u[1] - w[1]) + std::fabs(u[2] - w[2]) < Centring_Tolerance;
}

// Largest nearest integer to 1/c over the components that are not near zero.
int vector_multiplicity(const Vec3<float>& v) {
    bool any = false;
    int n = 0;
    for (float c : v) {
        if (std::fabs(c) <= Centring_Tolerance) continue;
        const int k = int(std::lround(1.0f / c));
        n = any ? std::max(n, k) : k;
        any = true;
    }
    return n;
}

}  // namespace

void Lattice_From_Symbol(std::string_view symbol, std::optional<int> count,
                         std::optional<std::span<const Vec3<float>>> vectors) {
    Clear_Space_Group_Error();
    while (!symbol.empty() && symbol.back() == ' ') symbol.remove_suffix(1);
    char letter = ' ';
    for (char ch : symbol) {
        if (ch != ' ' && ch != '-') {
            letter = ch;
            break;
        }
    }

    Working_Lattice_Type& lattice = Working_Lattice;
    lattice.Index = 0;
    lattice.Num_Points = 1;
    lattice.Vectors[0] = Vec3<float>{};

    const char upper = (letter >= 'a' && letter <= 'z') ? char(letter - 'a' + 'A') : letter;
    if (upper == 'Z' || upper == 'X') {
        if (count && vectors) {
            const std::size_t n = std::min<std::size_t>(bounded(*count, vectors->size()), Max_Centring_Vectors - 1);
            for (std::size_t k = 0; k < n; ++k) lattice.Vectors[k + 1] = (*vectors)[k];
            lattice.Num_Points = int(n) + 1;
            lattice.Index = 8;
            letter = 'Z';
        } else {
            Set_Space_Group_Error("Unconventional Lattice Symbol Z needs centring vectors");
        }
    } else {
        const auto found = std::find_if(Centrings.begin(), Centrings.end(),
                                        [upper](const Centring& c) { return c.letter == upper; });
        if (found == Centrings.end()) {
            Set_Space_Group_Error(std::string("Wrong Lattice Symbol ") + letter);
        } else {
            letter = upper;
            lattice.Index = int(found - Centrings.begin()) + 1;
            lattice.Num_Points = found->count + 1;
            for (int k = 0; k < found->count; ++k) lattice.Vectors[std::size_t(k) + 1] = found->vectors[std::size_t(k)];
        }
    }
    lattice.Letter = letter;
}

void Lattice_Letter_From_Vectors(int count, std::span<const Vec3<float>> vectors, char& letter) {
    if (count >= 4) {
        letter = 'Z';
        return;
    }
    letter = letter_from_vectors(count, vectors, true);
}

void Conventional_Lattice_Letter(int count, std::span<const Vec3<float>> vectors, char& letter) {
    letter = letter_from_vectors(count, vectors, false);
}

void Lattice_From_Operators(int& crystal_system, int& centric_code, int& lattice_index, int n,
                            std::span<const Mat3<int>> rotations, std::span<const Vec3<float>> translations,
                            std::string& lattice_symbol, Vec3<float>& centre, char& lattice_letter,
                            std::optional<char> given_letter) {
    constexpr std::size_t Max_Kept_Translations = 11;
    static constexpr Mat3<int> Identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    static constexpr Mat3<int> Inversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

    crystal_system = 0;
    centric_code = 1;
    lattice_index = 0;
    lattice_symbol = "  ";
    centre = Vec3<float>{};
    lattice_letter = ' ';
    if (given_letter && *given_letter != 'P' && *given_letter != 'p') lattice_letter = *given_letter;

    const std::size_t count = std::min(bounded(n, rotations.size()), translations.size());
    std::vector<Vec3<float>> kept;
    if (lattice_letter == ' ') {
        Marks marks;
        bool unconventional = false;
        for (std::size_t k = 0; k < count; ++k) {
            if (rotations[k] != Identity) continue;
            const Vec3<int> t = twelfths(translations[k]);
            if (t == Vec3<int>{}) continue;
            const int position = standard_position(t);
            if (position == 0)
                unconventional = true;
            else
                marks.set(position);
            // Further pure translations still name the lattice but are not kept.
            if (kept.size() < Max_Kept_Translations) kept.push_back(translations[k]);
        }
        lattice_letter = unconventional ? 'Z' : marks.letter();
    }

    Lattice_From_Symbol(std::string_view(&lattice_letter, 1), int(kept.size()),
                        std::span<const Vec3<float>>(kept));

    const char upper =
        (lattice_letter >= 'a' && lattice_letter <= 'z') ? char(lattice_letter - 'a' + 'A') : lattice_letter;
    const std::size_t at = Index_Letters.find(upper);
    lattice_index = (upper != ' ' && at != std::string_view::npos) ? int(at) + 1 : 0;

    for (std::size_t k = 0; k < count; ++k) {
        if (rotations[k] != Inversion) continue;
        const Vec3<int> t = twelfths(translations[k]);
        if (t == Vec3<int>{}) {
            centric_code = 2;
            centre = Vec3<float>{};
        } else {
            centric_code = 0;
            centre = {0.5f * translations[k][0], 0.5f * translations[k][1], 0.5f * translations[k][2]};
        }
    }

    char family = ' ';
    Crystal_System_From_Rotations(int(count), rotations, crystal_system, family);
    lattice_symbol = std::string(1, family) + (lattice_index > 0 ? Index_Letters[std::size_t(lattice_index - 1)] : ' ');
}

bool Is_Lattice_Translation(const Vec3<float>& v, std::string_view lattice) {
    if (LTMD_Numerics::Is_Integer_Vector(v)) return true;
    while (!lattice.empty() && lattice.back() == ' ') lattice.remove_suffix(1);

    const auto integer_difference = [&v](const Vec3<float>& c) {
        const Vec3<float> d = {v[0] - c[0], v[1] - c[1], v[2] - c[2]};
        return LTMD_Numerics::Is_Integer_Vector(d);
    };
    if (lattice == "Z") {
        const Working_Lattice_Type& w = Working_Lattice;
        const int points = std::min(w.Num_Points, Max_Centring_Vectors);
        for (int k = 1; k < points; ++k)
            if (integer_difference(w.Vectors[std::size_t(k)])) return true;
        return false;
    }
    if (lattice.size() != 1) return false;
    const char upper = (lattice[0] >= 'a' && lattice[0] <= 'z') ? char(lattice[0] - 'a' + 'A') : lattice[0];
    if (upper == 'P') return false;
    for (const Centring& c : Centrings) {
        if (c.letter != upper) continue;
        for (int k = 0; k < c.count; ++k)
            if (integer_difference(c.vectors[std::size_t(k)])) return true;
        return false;
    }
    return false;
}

void Lattice_From_Centring_Vectors(int& count, std::span<Vec3<float>> vectors, char& letter) {
    letter = 'P';
    std::size_t n = bounded(count, vectors.size());
    if (n == 0) {
        if (count > 0) count = 0;
        return;
    }

    for (std::size_t i = 0; i < n; ++i) {
        if (near_zero_vector(vectors[i])) continue;
        for (std::size_t j = i + 1; j < n; ++j)
            if (near_equal_vectors(vectors[i], vectors[j])) vectors[j] = Vec3<float>{};
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (!near_zero_vector(vectors[i])) vectors[kept++] = vectors[i];
    n = kept;

    // Combinations p u + q w of the given vectors, brought into the cell; the appended vectors
    // are not combined further.
    const std::size_t given = n;
    std::vector<int> multiplicity(given);
    for (std::size_t i = 0; i < given; ++i) multiplicity[i] = vector_multiplicity(vectors[i]);
    for (std::size_t i = 0; i < given; ++i) {
        for (std::size_t j = i; j < given; ++j) {
            for (int p = 0; p <= multiplicity[i]; ++p) {
                for (int q = 0; q <= multiplicity[j]; ++q) {
                    Vec3<float> v;
                    for (std::size_t c = 0; c < 3; ++c) {
                        const float y = float(p) * vectors[i][c] + float(q) * vectors[j][c] + 10.0f;
                        v[c] = y - std::trunc(y);
                    }
                    if (near_zero_vector(v)) continue;
                    if (v[0] > 0.9994f || v[1] > 0.9994f || v[2] > 0.9994f) continue;
                    bool listed = false;
                    for (std::size_t k = 0; k < n && !listed; ++k) listed = near_equal_vectors(v, vectors[k]);
                    if (listed || n >= vectors.size()) continue;
                    vectors[n++] = v;
                }
            }
        }
    }
    count = int(n);

    const auto matches_all = [&](std::span<const Vec3<float>> reference) {
        for (const Vec3<float>& r : reference) {
            bool found = false;
            for (std::size_t k = 0; k < n && !found; ++k) found = near_equal_vectors(vectors[k], r);
            if (!found) return false;
        }
        return true;
    };
    const auto reference = [](char l) {
        const Centring& c = *std::find_if(Centrings.begin(), Centrings.end(),
                                          [l](const Centring& e) { return e.letter == l; });
        return std::span<const Vec3<float>>(c.vectors.data(), std::size_t(c.count));
    };
    switch (n) {
        case 0: letter = 'P'; break;
        case 1:
            letter = 'Z';
            for (char l : {'I', 'A', 'B', 'C'})
                if (near_equal_vectors(vectors[0], reference(l)[0])) {
                    letter = l;
                    break;
                }
            break;
        case 2: letter = matches_all(reference('R')) ? 'R' : 'Z'; break;
        case 3: letter = matches_all(reference('F')) ? 'F' : 'Z'; break;
        default: letter = 'Z'; break;
    }
}

}  // namespace LTMD_Space_Group_Operations
