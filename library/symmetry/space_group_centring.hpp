// Lattice centring: the lattice letters and their index, the centring vectors as fractions and
// in twelfths, the letter named by a set of centring vectors, and helpers on translations in
// twelfths (International Tables A, Table 1.2.1; Hall 1981). The exact operators that carry
// such translations are in space_group_exact_operator.hpp.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_exact_operator.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// ---- Lattice letters ----

// Letters of the lattice index 1-8: P A B C I R F, and Z for a centring given by its vectors.
inline constexpr std::string_view Lattice_Index_Letters = "PABCIRFZ";
inline constexpr int Lattice_Index_Z = 8;

// Index 1-8 of an upper-case lattice letter (P A B C I R F Z); 0 for any other character.
int Lattice_Index_Of_Letter(char letter);
// Index 1-7 of a conventional lattice letter (P A B C I R F, upper case); 0 otherwise (Z too).
int Conventional_Lattice_Index(char letter);
// Letter of the lattice index 1-8; a blank for any other index.
char Lattice_Letter_Of_Index(int index);

// ---- Centring vectors ----

// A translation in twelfths of the cell edges: every translation of the crystallographic
// groups is an exact integer there (an exact operator's translation over 12).
using Twelfths = Exact_Translation;

// Centring vectors after 0,0,0 of a conventional lattice letter (upper case), in the order of
// the tables: A (0,1/2,1/2); B (1/2,0,1/2); C (1/2,1/2,0); I (1/2,1/2,1/2);
// R (2/3,1/3,1/3), (1/3,2/3,2/3); F (1/2,1/2,0), (1/2,0,1/2), (0,1/2,1/2). Empty for P and any
// other letter. Thirds are the nearest single-precision values.
std::span<const Vec3<float>> Centring_Vectors_Of(char letter);
// The same vectors in twelfths, same order.
std::span<const Twelfths> Centring_Twelfths_Of(char letter);

// Generator texts of the centring of a lattice letter ("x+1/2,y+1/2,z"): its centring vectors as
// pure translations, each one the vectors taken before do not generate already (F needs two of
// its three, R one of its two). Empty for P and any other letter.
std::vector<std::string> Centring_Generator_Texts(char letter);

// The standard centring vectors a list of vectors is recognised by, in the order tried:
// A (0,6,6), B (6,0,6), C (6,6,0), I (6,6,6), R (8,4,4), R (4,8,8).
inline constexpr std::array<Twelfths, 6> Standard_Centring_Twelfths = {
    {{0, 6, 6}, {6, 0, 6}, {6, 6, 0}, {6, 6, 6}, {8, 4, 4}, {4, 8, 8}}};
// 1-based position of t among the standard centring vectors; 0 when it is none of them.
int Standard_Centring_Position(const Twelfths& t);

// The standard centring vectors seen in a list, and the letter they name.
struct Centring_Marks {
    bool A = false, B = false, C = false, I = false, R = false;
    bool Unknown = false;  // a vector that is none of the standard ones

    // Marks the standard vector at `position` (1-6, as Standard_Centring_Position gives it);
    // position 0 marks Unknown.
    void Mark_Position(int position);
    // Marks t (twelfths, not reduced), Unknown when it is no standard centring vector.
    void Mark(const Twelfths& t) { Mark_Position(Standard_Centring_Position(t)); }
    // Number of face centrings A, B, C seen; two of them make F.
    int Face_Count() const { return int(A) + int(B) + int(C); }
    bool Face_Centred() const { return Face_Count() >= 2; }
    // F when two of A, B, C are seen; otherwise the last of A, B, C, I, R in this order that is
    // seen, or P. Unknown is not taken into account.
    char Letter() const;
};

// The record's Centring_Text by lattice index 1-8 (P A B C I R F Z), the centring vectors
// above as a reader sees them; index 0 is blank.
inline constexpr std::array<std::string_view, 9> Centring_Texts = {
    "",
    "  P: { 000 }",
    "  A: { 000;  0  1/2 1/2 }+",
    "  B: { 000; 1/2  0  1/2 }+",
    "  C: { 000; 1/2 1/2  0  }+",
    "  I: { 000; 1/2 1/2 1/2 }+",
    "  R: { 000; 2/3 1/3 1/3; 1/3 2/3 2/3   }+",
    "  F: { 000;  0  1/2 1/2; 1/2  0  1/2; 1/2 1/2  0 }+",
    "  Z: { 000;  Unconventional Z-centering vectors  }+"};

// ---- Translations in twelfths ----

// Nearest integer to 12 t (halves away from zero), kept finite for any input.
long Nearest_Twelfths(float t);
// The vector in twelfths, not reduced.
Twelfths To_Twelfths(const Vec3<float>& v);
// v modulo 12, in 0 to 11.
inline int Modulo_12(long v) { return Modulo(v, Twelfths_Denominator); }
Twelfths Reduced_Twelfths(const Twelfths& t);
// The vector in twelfths reduced modulo 12.
Twelfths Reduced_Twelfths(const Vec3<float>& v);
// t / 12 as fractions of the cell edges.
Vec3<float> From_Twelfths(const Twelfths& t);

// Whether t (twelfths, reduced) is one of the centring vectors of the lattice letter; 0,0,0
// is not.
bool Is_Centring_Twelfths(char letter, const Twelfths& t);
// The smallest (in lexicographic order) of t and t plus each centring vector of the letter,
// all reduced modulo 12: one representative per coset of the centring.
Twelfths Smallest_Centring_Representative(char letter, const Twelfths& t);

}  // namespace LTMD_Space_Group_Operations
