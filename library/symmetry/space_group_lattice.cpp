// Lattice symbols, centring, and the lattice from centring vectors.
#include "library/symmetry/space_group_lattice.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

using LTMD_Text_Utilities::Trim_Right;

char upper_letter(char c) { return LTMD_Text_Utilities::Upper_Case_Copy(std::string_view(&c, 1))[0]; }

std::size_t bounded(int count, std::size_t size) {
    return std::min<std::size_t>(count > 0 ? std::size_t(count) : 0, size);
}

char letter_from_vectors(int count, std::span<const Vec3<float>> vectors, bool unknown_is_z) {
    if (count <= 0) return 'P';
    Centring_Marks marks;
    for (std::size_t k = 0; k < bounded(count, vectors.size()); ++k) {
        // A component that is no finite number (nan, or 1e39 read into a float) rounds to no
        // twelfth: the vector is none of the standard ones, not a whole-cell vector.
        const Vec3<float>& v = vectors[k];
        const bool finite = std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
        // Modulo whole cells: (-1/2,-1/2,0) is the C vector; a whole-cell vector is no centring.
        const Twelfths t = finite ? Reduced_Twelfths(v) : Twelfths{};
        if (finite && t == Twelfths{}) continue;
        const int position = finite ? Standard_Centring_Position(t) : 0;
        if (position == 0) {
            if (unknown_is_z) return 'Z';
            continue;
        }
        marks.Mark_Position(position);
    }
    return marks.Letter();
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

// Non-zero centring vectors a lattice may hold: the lattice points of a record, 0,0,0 aside.
constexpr int Max_Lattice_Vectors = Max_Centring_Vectors - 1;

// Whether the multiples of v, brought into the cell, come back to 0,0,0 within `limit` + 1
// steps, that is whether v alone generates at most limit + 1 lattice points.
bool order_within(const Vec3<float>& v, int limit) {
    for (int k = 1; k <= limit + 1; ++k) {
        double distance = 0.0;
        for (float c : v) {
            const double y = double(k) * double(c);
            distance += std::fabs(y - std::nearbyint(y));
        }
        if (distance < Centring_Tolerance) return true;
    }
    return false;
}

void refuse_lattice() {
    Set_Space_Group_Error(" The centring vectors generate more than " + std::to_string(Max_Centring_Vectors) +
                          " lattice points");
}

// Removes zero and repeated vectors, keeping the order; returns the number left.
std::size_t compact_centring_vectors(std::span<Vec3<float>> vectors, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (near_zero_vector(vectors[i])) continue;
        for (std::size_t j = i + 1; j < n; ++j)
            if (near_equal_vectors(vectors[i], vectors[j])) vectors[j] = Vec3<float>{};
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (!near_zero_vector(vectors[i])) vectors[kept++] = vectors[i];
    return kept;
}

// The vector brought into the cell, component by component (x + 10 minus its integer part);
// a component already in [0, 1) is kept as it is, without the rounding of that sum.
Vec3<float> into_cell(const Vec3<float>& u) {
    Vec3<float> v = u;
    for (float& x : v) {
        if (x >= 0.0f && x < 1.0f) continue;
        const float y = x + 10.0f;
        x = y - std::trunc(y);
    }
    return v;
}

// Appends v to the first n vectors when it is a new lattice point of the cell (not zero, no
// component at 0.9994 or above, equal to none listed). Appending stops silently where the
// caller's array ends; false when the lattice would exceed the lattice points of a record.
bool append_when_new(std::span<Vec3<float>> vectors, const Vec3<float>& v, std::size_t& n) {
    if (near_zero_vector(v)) return true;
    if (v[0] > 0.9994f || v[1] > 0.9994f || v[2] > 0.9994f) return true;
    for (std::size_t k = 0; k < n; ++k)
        if (near_equal_vectors(v, vectors[k])) return true;
    if (n >= std::size_t(Max_Lattice_Vectors)) return false;
    if (n < vectors.size()) vectors[n++] = v;
    return true;
}

// Appends the combinations p u + q w of the first `given` vectors, brought into the cell, that
// are new, and then the sums of any two listed vectors until the list is closed: the pairs
// alone miss points such as (1/2,1/2,1/2) of the lattice of (1/2,0,0), (0,1/2,0) and
// (0,0,1/2). False when the lattice would exceed the lattice points of a record.
bool append_combinations(std::span<Vec3<float>> vectors, std::size_t given, std::size_t& n) {
    std::vector<int> multiplicity(given);
    for (std::size_t i = 0; i < given; ++i) multiplicity[i] = vector_multiplicity(vectors[i]);
    for (std::size_t i = 0; i < given; ++i) {
        for (std::size_t j = i; j < given; ++j) {
            for (int p = 0; p <= multiplicity[i]; ++p) {
                for (int q = 0; q <= multiplicity[j]; ++q) {
                    Vec3<float> v;
                    for (std::size_t c = 0; c < 3; ++c) v[c] = float(p) * vectors[i][c] + float(q) * vectors[j][c];
                    if (!append_when_new(vectors, into_cell(v), n)) return false;
                }
            }
        }
    }
    // Every vector listed is in the cell now; the sums of pairs close the list.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j <= i; ++j) {
            Vec3<float> v;
            for (std::size_t c = 0; c < 3; ++c) v[c] = vectors[i][c] + vectors[j][c];
            if (!append_when_new(vectors, into_cell(v), n)) return false;
        }
    return true;
}

// Letter of a completed list of n vectors.
char completed_lattice_letter(std::span<const Vec3<float>> vectors, std::size_t n) {
    const auto matches_all = [&](std::span<const Vec3<float>> reference) {
        for (const Vec3<float>& r : reference) {
            bool found = false;
            for (std::size_t k = 0; k < n && !found; ++k) found = near_equal_vectors(vectors[k], r);
            if (!found) return false;
        }
        return true;
    };
    switch (n) {
        case 0: return 'P';
        case 1:
            for (char l : {'I', 'A', 'B', 'C'})
                if (near_equal_vectors(vectors[0], Centring_Vectors_Of(l)[0])) return l;
            return 'Z';
        case 2: return matches_all(Centring_Vectors_Of('R')) ? 'R' : 'Z';
        case 3: return matches_all(Centring_Vectors_Of('F')) ? 'F' : 'Z';
        default: return 'Z';
    }
}

}  // namespace

void Lattice_From_Symbol(std::string_view symbol, std::optional<int> count,
                         std::optional<std::span<const Vec3<float>>> vectors) {
    Clear_Space_Group_Error();
    symbol = Trim_Right(symbol);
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

    const char upper = upper_letter(letter);
    if (upper == 'Z' || upper == 'X') {
        if (count && vectors) {
            const std::size_t n = std::min<std::size_t>(bounded(*count, vectors->size()), Max_Centring_Vectors - 1);
            for (std::size_t k = 0; k < n; ++k) lattice.Vectors[k + 1] = (*vectors)[k];
            lattice.Num_Points = int(n) + 1;
            lattice.Index = Lattice_Index_Z;
            letter = 'Z';
        } else {
            Set_Space_Group_Error("Unconventional Lattice Symbol Z needs centring vectors");
        }
    } else if (const int index = Conventional_Lattice_Index(upper); index == 0) {
        Set_Space_Group_Error(std::string("Wrong Lattice Symbol ") + letter);
    } else {
        letter = upper;
        lattice.Index = index;
        const auto centring = Centring_Vectors_Of(upper);
        lattice.Num_Points = int(centring.size()) + 1;
        std::copy(centring.begin(), centring.end(), lattice.Vectors.begin() + 1);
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
        Centring_Marks marks;
        for (std::size_t k = 0; k < count; ++k) {
            if (rotations[k] != Identity_Rotation) continue;
            // Modulo whole cells: x-1/2,y-1/2,z is the C centring and x+1,y,z the identity.
            const Twelfths t = Reduced_Twelfths(translations[k]);
            if (t == Twelfths{}) continue;
            marks.Mark(t);
            // Further pure translations still name the lattice but are not kept.
            const Vec3<float> v = into_cell(translations[k]);
            const bool listed =
                std::any_of(kept.begin(), kept.end(), [&](const Vec3<float>& u) { return near_equal_vectors(u, v); });
            if (!listed && kept.size() < Max_Kept_Translations) kept.push_back(v);
        }
        lattice_letter = marks.Unknown ? 'Z' : marks.Letter();
    }

    Lattice_From_Symbol(std::string_view(&lattice_letter, 1), int(kept.size()),
                        std::span<const Vec3<float>>(kept));
    lattice_index = Lattice_Index_Of_Letter(upper_letter(lattice_letter));

    // The centre is at the origin when any inversion of the list has a lattice translation: a
    // list that holds the centring copies holds -x,-y,-z and, say, -x+2/3,-y+1/3,-z+1/3 alike.
    const std::string lattice_name(1, lattice_letter == 'Z' ? 'Z' : upper_letter(lattice_letter));
    for (std::size_t k = 0; k < count; ++k) {
        if (rotations[k] != Inversion_Rotation) continue;
        if (To_Twelfths(translations[k]) == Twelfths{} || Is_Lattice_Translation(translations[k], lattice_name)) {
            centric_code = 2;
            centre = Vec3<float>{};
            break;
        }
        centric_code = 0;
        centre = {0.5f * translations[k][0], 0.5f * translations[k][1], 0.5f * translations[k][2]};
    }

    char family = ' ';
    Crystal_System_From_Rotations(int(count), rotations, crystal_system, family);
    lattice_symbol = std::string(1, family) + Lattice_Letter_Of_Index(lattice_index);
}

bool Is_Lattice_Translation(const Vec3<float>& v, std::string_view lattice) {
    if (LTMD_Numerics::Is_Integer_Vector(v)) return true;
    lattice = Trim_Right(lattice);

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
    const auto centring = Centring_Vectors_Of(upper_letter(lattice[0]));
    return std::any_of(centring.begin(), centring.end(), integer_difference);
}

void Lattice_From_Centring_Vectors(int& count, std::span<Vec3<float>> vectors, char& letter) {
    Clear_Space_Group_Error();
    letter = 'P';
    std::size_t n = bounded(count, vectors.size());
    if (n == 0) {
        if (count > 0) count = 0;
        return;
    }
    // A vector outside the cell (0,-1/2,1/2) is the lattice point of its image in the cell:
    // kept as given it would be counted next to that image as a second point.
    for (std::size_t i = 0; i < n; ++i) vectors[i] = into_cell(vectors[i]);
    n = compact_centring_vectors(vectors, n);
    count = int(n);

    // A vector whose multiples need more lattice points than a record holds (a small step such
    // as 0,0,0.0007) is refused before the combinations are formed: their number grows with the
    // inverse of the step.
    const bool too_many = n > std::size_t(Max_Lattice_Vectors) ||
                          std::any_of(vectors.begin(), vectors.begin() + std::ptrdiff_t(n),
                                      [](const Vec3<float>& v) { return !order_within(v, Max_Lattice_Vectors); });
    if (too_many || !append_combinations(vectors, n, n)) {
        letter = 'Z';
        refuse_lattice();
        return;
    }
    count = int(n);
    letter = completed_lattice_letter(vectors, n);
}

}  // namespace LTMD_Space_Group_Operations
