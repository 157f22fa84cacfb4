// The magnetic structure of the scene: lattice letter, propagation vectors, symmetry operator
// texts and magnetic operator texts. Each part is absent or present; the counts nk, nsym and
// nset are the sizes of the present parts (0 for an absent part).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "viewers/structure3d/scene/vector_operations.hpp"

namespace Scenexa {

struct Magnetic_Description_Type {
    std::optional<char> lattice_letter;  // P, A, B, C, I, R, F ...
    std::optional<std::vector<Vec3f>> k_vectors;  // one propagation vector per entry (may be empty)
    std::optional<std::vector<std::string>> symmetry_texts;  // 80 characters each, as after SYMM
    // magnetic_operator_texts[o][s]: operator o, alternative set s (80 characters each).
    std::optional<std::vector<std::vector<std::string>>> magnetic_operator_texts;
};

// Bounds of the tables filled from scene files: alternative magnetic operator sets per symmetry
// operator, and moment terms (SKP lines) per magnetic atom.
inline constexpr int Max_Magnetic_Operator_Sets = 24;
inline constexpr int Max_Moment_Terms = 24;

// Replaces all four parts by copies of the first nk vectors, nsym texts and nsym x nset
// magnetic texts (negative counts count as 0) and the first character of the lattice text.
// msym is indexed [o][s] like the stored table. Counts beyond the data passed are cut to it;
// nset beyond Max_Magnetic_Operator_Sets is cut with a message; texts are cut to 80 characters.
void Store_Magnetic_Description(std::string_view lattice, std::span<const Vec3f> k,
                                std::span<const std::string> symm,
                                const std::vector<std::vector<std::string>>& msym, int nk, int nsym, int nset);
// Every part absent.
void Free_Magnetic_Description();
// Appends k (the table is made when absent).
void Append_K_Vector(const Vec3f& k);
// Removes vector c (1-based; later ones move up); nothing when the table is absent or c names
// no vector.
void Remove_K_Vector(int c);
// Vector c := k when the table holds it; otherwise nothing.
void Replace_K_Vector(int c, const Vec3f& k);

}  // namespace Scenexa
