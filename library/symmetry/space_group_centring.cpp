// Lattice centring and translations in twelfths.
#include "library/symmetry/space_group_centring.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_operators.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

// A third has no exact float value, so the comparisons and sums in this file work on the integer
// twelfths, where 1/3 is 4 and 2/3 is 8.
constexpr float Third = 1.0f / 3.0f;
constexpr float Two_Thirds = 2.0f / 3.0f;

// Both arrays hold the same vectors in the same order, and only the first `count` elements are
// meaningful; the remaining ones are zero and must not be read as centring vectors.
struct Centring_Entry {
    char letter;
    int count;
    std::array<Vec3<float>, 3> vectors;
    std::array<Twelfths, 3> twelfths;
};

// Row k belongs to letter k of Lattice_Index_Letters, because centring_of indexes by position and
// never compares `letter`: 'I' has index 5 and takes row 4. Reordering either list breaks the
// look-up.
constexpr std::array<Centring_Entry, 7> Centrings = {{
    {'P', 0, {}, {}},
    {'A', 1, {{{0.0f, 0.5f, 0.5f}}}, {{{0, 6, 6}}}},
    {'B', 1, {{{0.5f, 0.0f, 0.5f}}}, {{{6, 0, 6}}}},
    {'C', 1, {{{0.5f, 0.5f, 0.0f}}}, {{{6, 6, 0}}}},
    {'I', 1, {{{0.5f, 0.5f, 0.5f}}}, {{{6, 6, 6}}}},
    {'R', 2, {{{Two_Thirds, Third, Third}, {Third, Two_Thirds, Two_Thirds}}}, {{{8, 4, 4}, {4, 8, 8}}}},
    {'F', 3, {{{0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f}}}, {{{6, 6, 0}, {6, 0, 6}, {0, 6, 6}}}},
}};

const Centring_Entry* centring_of(char letter) {
    const int index = Conventional_Lattice_Index(letter);
    return index > 0 ? &Centrings[std::size_t(index - 1)] : nullptr;
}

}  // namespace

int Lattice_Index_Of_Letter(char letter) {
    if (letter == ' ') return 0;
    const std::size_t at = Lattice_Index_Letters.find(letter);
    return at == std::string_view::npos ? 0 : int(at) + 1;
}

int Conventional_Lattice_Index(char letter) {
    const int index = Lattice_Index_Of_Letter(letter);
    // Z has no row in Centrings, so its index 8 must not reach centring_of, which would read past
    // the seven rows.
    return index == Lattice_Index_Z ? 0 : index;
}

char Lattice_Letter_Of_Index(int index) {
    return index >= 1 && index <= int(Lattice_Index_Letters.size()) ? Lattice_Index_Letters[std::size_t(index - 1)]
                                                                    : ' ';
}

std::span<const Vec3<float>> Centring_Vectors_Of(char letter) {
    const Centring_Entry* c = centring_of(letter);
    if (!c) return {};
    // The span views the static table, so it stays valid after the return; P has a row but count
    // 0, which also gives an empty span.
    return {c->vectors.data(), std::size_t(c->count)};
}

std::span<const Twelfths> Centring_Twelfths_Of(char letter) {
    const Centring_Entry* c = centring_of(letter);
    if (!c) return {};
    return {c->twelfths.data(), std::size_t(c->count)};
}

int Standard_Centring_Position(const Twelfths& t) {
    for (std::size_t k = 0; k < Standard_Centring_Twelfths.size(); ++k)
        if (t == Standard_Centring_Twelfths[k]) return int(k) + 1;
    return 0;
}

void Centring_Marks::Mark_Position(int position) {
    switch (position) {
        case 1: A = true; break;
        case 2: B = true; break;
        case 3: C = true; break;
        case 4: I = true; break;
        case 5:
        // Either of the two R vectors is enough to set the mark; the other is not checked for.
        case 6: R = true; break;
        default: Unknown = true; break;
    }
}

char Centring_Marks::Letter() const {
    if (Face_Centred()) return 'F';
    char l = 'P';
    if (A) l = 'A';
    if (B) l = 'B';
    if (C) l = 'C';
    if (I) l = 'I';
    if (R) l = 'R';
    return l;
}

long Nearest_Twelfths(float t) { return Nearest_Numerator(t, Twelfths_Denominator); }

Twelfths To_Twelfths(const Vec3<float>& v) {
    return {int(Nearest_Twelfths(v[0])), int(Nearest_Twelfths(v[1])), int(Nearest_Twelfths(v[2]))};
}

Twelfths Reduced_Twelfths(const Twelfths& t) { return {Modulo_12(t[0]), Modulo_12(t[1]), Modulo_12(t[2])}; }

Twelfths Reduced_Twelfths(const Vec3<float>& v) { return Reduced_Twelfths(To_Twelfths(v)); }

Vec3<float> From_Twelfths(const Twelfths& t) {
    return {float(t[0]) / 12.0f, float(t[1]) / 12.0f, float(t[2]) / 12.0f};
}

bool Is_Centring_Twelfths(char letter, const Twelfths& t) {
    const auto c = Centring_Twelfths_Of(letter);
    return std::find(c.begin(), c.end(), t) != c.end();
}

Twelfths Smallest_Centring_Representative(char letter, const Twelfths& t) {
    // Starting from t itself means that P, Z and unknown letters, which have no vectors, still
    // return a reduced result.
    Twelfths best = Reduced_Twelfths(t);
    // The sums are formed in long so that a large unreduced t cannot overflow int. For C, (6,6,3)
    // plus (6,6,0) reduces to (0,0,3), which is the smaller and is returned.
    for (const Twelfths& c : Centring_Twelfths_Of(letter))
        best = std::min(best, Twelfths{Modulo_12(long(t[0]) + c[0]), Modulo_12(long(t[1]) + c[1]),
                                       Modulo_12(long(t[2]) + c[2])});
    return best;
}

std::vector<std::string> Centring_Generator_Texts(char letter) {
    const auto vectors = Centring_Vectors_Of(letter);
    const auto twelfths = Centring_Twelfths_Of(letter);
    std::vector<Twelfths> generated = {Twelfths{0, 0, 0}};
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < twelfths.size(); ++k) {
        // For F, (6,6,0) and (6,0,6) already sum to (0,6,6), so the third vector is skipped.
        if (std::find(generated.begin(), generated.end(), twelfths[k]) != generated.end()) continue;
        // Close the generated translations under the new vector.
        for (std::size_t i = 0; i < generated.size(); ++i) {
            const Twelfths sum = Reduced_Twelfths(Twelfths{generated[i][0] + twelfths[k][0],
                                                           generated[i][1] + twelfths[k][1],
                                                           generated[i][2] + twelfths[k][2]});
            // The list grows while the loop runs, so appended sums are visited too: for R, 0,0,0
            // leads to (8,4,4), then (4,8,8), then back to 0,0,0, which ends it. The loop uses an
            // index because push_back may move the elements.
            if (std::find(generated.begin(), generated.end(), sum) == generated.end()) generated.push_back(sum);
        }
        std::string text;
        // The text is written from the fractions at the same k, which relies on both arrays
        // sharing one order.
        Operator_Text_From_Matrix(Identity_Rotation, vectors[k], text);
        texts.push_back(text);
    }
    return texts;
}

}  // namespace LTMD_Space_Group_Operations
