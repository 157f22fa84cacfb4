// Lattice symbols, centring, and the lattice from centring vectors.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Sets the working lattice (Working_Lattice) from a lattice symbol: the first character that
// is neither blank nor "-" is the letter (P, A, B, C, I, R, F in either case; Z or X for an
// unconventional centring whose `count` vectors, without 0,0,0, are given). Clears the error
// pair; on failure the lattice holds the single point 0,0,0 and the letter as found. At most
// 191 given vectors are taken (192 lattice points).
void Lattice_From_Symbol(std::string_view symbol, std::optional<int> count = std::nullopt,
                         std::optional<std::span<const Vec3<float>>> vectors = std::nullopt);

// Lattice letter of centring vectors (0,0,0 excluded): P, A, B, C, I, R, F, or Z for four or
// more vectors or any vector that is no standard centring vector.
void Lattice_Letter_From_Vectors(int count, std::span<const Vec3<float>> vectors, char& letter);

// As Lattice_Letter_From_Vectors, ignoring vectors that are no standard centring vector.
void Conventional_Lattice_Letter(int count, std::span<const Vec3<float>> vectors, char& letter);

// Lattice, centre and crystal system of a full operator list (n operators): pure translations
// give the lattice letter (unless a letter other than P is given), operators -1 the centre (the
// last one decides), and the rotations the crystal system. Sets the working lattice.
// lattice_symbol receives the crystal-family letter and the lattice letter.
void Lattice_From_Operators(int& crystal_system, int& centric_code, int& lattice_index, int n,
                            std::span<const Mat3<int>> rotations, std::span<const Vec3<float>> translations,
                            std::string& lattice_symbol, Vec3<float>& centre, char& lattice_letter,
                            std::optional<char> given_letter = std::nullopt);

// True when v is a lattice translation of the lattice named by `lattice` ("A" ... "F", "Z" for
// the centring of the working lattice; "P" or any other text: integer vectors only). Uses the
// comparison tolerance of the numerics module.
bool Is_Lattice_Translation(const Vec3<float>& v, std::string_view lattice);

// Completes a list of centring vectors with the combinations of its vectors, removes zero and
// repeated vectors (tolerance 0.0006 on the sum of absolute differences) and names the lattice:
// P, A, B, C, I, R, F or Z. count and vectors are rewritten in place; vectors are appended
// only while the array has room. Clears the error pair on entry; a list whose lattice would
// need more points than a record holds (Max_Centring_Vectors) is refused at once, in time
// independent of the vectors' steps: the error pair is set, letter is Z and count is the
// number of distinct given vectors.
void Lattice_From_Centring_Vectors(int& count, std::span<Vec3<float>> vectors, char& letter);

}  // namespace LTMD_Space_Group_Operations
