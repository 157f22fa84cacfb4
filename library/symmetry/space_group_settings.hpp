// Setting changes: arbitrary cells, tabulated settings, rebuilt groups, real-rotation copies.
//
// A change of setting is a real matrix M and an origin shift p in old fractional coordinates.
// By default the rows of M are the new basis vectors in terms of the old ones; with the
// convention text "IT" (or "it") its columns are. With P the matrix whose columns are the new
// basis vectors, (a',b',c') = (a,b,c) P, and an operator (W, w) becomes
// (P^-1 W P, P^-1 (w + W p - p)) (International Tables A, 5.1.3).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// An operator whose rotation part is a real matrix (a group in a non-conventional cell).
struct Real_Symmetry_Operator_Type {
    Mat3<float> Rotation{};
    Vec3<float> Translation{};
};

// A space group with real rotation matrices: the fields of Symmetry_Group_Type without
// Hexagonal_Axes, Wyckoff and Asym_Unit; Num_Lattice_Points starts at 1.
struct Real_Symmetry_Group_Type {
    int IT_Number = 0;
    std::string HM_Symbol;           // character(20)
    std::string Hall_Symbol;         // character(16)
    std::string Generalised_Hall;    // character(90)
    std::string Crystal_System;      // character(12)
    std::string Laue_Class;          // character(5)
    std::string Point_Group;         // character(5)
    std::string Setting_Choice;      // character(5)
    std::string Setting_Text;        // character(90)
    std::string Lattice_Type;        // character(1)
    std::string Lattice_Symbol;      // character(2)
    int Num_Lattice_Points = 1;
    std::vector<Vec3<float>> Centring_Vectors;  // empty = not allocated
    std::string Centring_Text;       // character(51)
    std::string Centrosymmetry_Text; // character(80)
    int Centric_Code = 0;
    Vec3<float> Centre{};
    int Num_Ops = 0;
    int Multiplicity = 0;
    int Num_Gen = 0;
    std::vector<Real_Symmetry_Operator_Type> SYMOP;  // empty = not allocated
    std::vector<std::string> SYMOPSYMB;              // character(50) each
};

// The transformation as text: "a'=a+b, b'=-a+b, c'=c  -> Origin: (0,0,0)", cut to `length`.
void Setting_Change_Text(const Mat3<float>& matrix, const Vec3<float>& origin, std::string& text,
                         std::optional<std::string_view> convention = std::nullopt,
                         std::size_t length = std::string::npos);

// Expresses a built group in the cell (M, p): every transformed reduced operator is kept with
// its real rotation, the lattice of the new cell is found from the transformed centring vectors,
// the old basis vectors and (for det M > 1) the new lattice points, and the inverted and centred
// copies are added. Clears the error pair; a singular M or a group without operators sets it
// and leaves `result` reset.
void Setting_Change_NonConv(const Mat3<float>& matrix, const Vec3<float>& origin, const Symmetry_Group_Type& group,
                            Real_Symmetry_Group_Type& result,
                            std::optional<std::string_view> convention = std::nullopt);

// The group rebuilt with integer operators in the cell (M, p): the transformed operators that
// stay integral and whose translations suit the crystal system generate, with the centring of
// the new lattice (the letter A, B, C, I, F or R when given, else found from the lattice
// points) and the inversion, a group built in mode "GEN" and identified in the settings table.
// Resets the error flag; a singular M sets the pair and leaves `result` reset.
void similar_SG(const Mat3<float>& matrix, const Vec3<float>& origin, const Symmetry_Group_Type& group,
                Symmetry_Group_Type& result, std::optional<std::string_view> convention = std::nullopt,
                std::optional<std::string_view> lattice_letter = std::nullopt);

// The inverse (R^-1, -R^-1 t) of an integer operator. The inverse is computed exactly and the
// final rotation rounded; a singular R sets "Inversion Matrix Failed" and gives zeros.
void Invert_Symmetry_Operator(const Mat3<int>& rotation, const Vec3<float>& translation, Mat3<int>& inverse_rotation,
                              Vec3<float>& inverse_translation);

// Re-expresses the operators of a group, in place, from one tabulated setting to another
// ("IT", "ML", "KO", "BC", "ZA", either case), translations on multiples of 1/24, reduced into
// [0, 1) where a cell step of the new setting is a lattice translation and by whole lattice
// translations otherwise (the rhombohedral cells of KO and ZA: up to 3 along x and y, or z). text1
// receives the table transformation read last (35 characters); text2 is left blank. Blank
// codes, an unknown code and a group with IT_Number outside 1-230 are errors that leave the
// group unchanged; so is a change that would give a non-integral rotation.
void Change_Setting_By_Code(std::string_view from, std::string_view to, Symmetry_Group_Type& group,
                            std::string& text1, std::string& text2);

// Copies a real-rotation group whose rotations are all integral into an ordinary record
// (Hexagonal_Axes, Wyckoff and Asym_Unit keep their reset values). A rotation element more
// than 0.005 from the nearest integer sets the error pair and leaves the target reset.
void Copy_Real_Group_To_Symmetry_Group(const Real_Symmetry_Group_Type& source, Symmetry_Group_Type& target);

}  // namespace LTMD_Space_Group_Operations
