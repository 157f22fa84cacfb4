// Steps shared by the molecular coordinate conversions: working copies, delivery, small vector
// algebra in single precision and the tests that refuse degenerate geometry.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/error_pair.hpp"
#include "library/molecules/molecule_records.hpp"

namespace LTMD_Molecules::Frames {

// Two positions closer than this (in the length unit of the coordinates) count as one point: no
// bond, no axis and no bond angle can be built on them.
inline constexpr float Coincidence_Distance = 1.0e-4f;
// Three points whose two bond vectors make an angle with a sine below this count as collinear:
// no plane, and so no torsion and no frame, is defined by them (about 0.006 degrees off a line).
inline constexpr float Collinearity_Sine = 1.0e-4f;

inline Vec3<float> Difference(const Vec3<float>& a, const Vec3<float>& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline float Dot(const Vec3<float>& a, const Vec3<float>& b) { return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]; }
inline float Length(const Vec3<float>& v) { return std::sqrt(Dot(v, v)); }
inline Vec3<float> Scaled(const Vec3<float>& v, float s) { return {v[0] * s, v[1] * s, v[2] * s}; }

// m v and m^T v for m[i][j] = row i, column j.
inline Vec3<float> Product(const Mat3<float>& m, const Vec3<float>& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}
inline Vec3<float> Transpose_Product(const Mat3<float>& m, const Vec3<float>& v) {
    return {m[0][0] * v[0] + m[1][0] * v[1] + m[2][0] * v[2], m[0][1] * v[0] + m[1][1] * v[1] + m[2][1] * v[2],
            m[0][2] * v[0] + m[1][2] * v[1] + m[2][2] * v[2]};
}

// True when the two vectors have a zero length or are parallel (within Collinearity_Sine).
bool Parallel(const Vec3<float>& u, const Vec3<float>& w);
bool Coincident(const Vec3<float>& a, const Vec3<float>& b);

// True when every per-atom array holds exactly N_Atoms entries (and N_Atoms is not negative).
bool Arrays_Hold_Atoms(const Molecule_Record& molecule);

// A reference triple that breaks the Z-matrix rule for atom i (1-based): a reference that is
// not an earlier atom (negative ones included), or one missing where the atom needs it (N1 and
// N2 for atom 3, all three from atom 4 on).
bool References_Wrong(const Vec3<int>& n, int i);

// Moves the atom data so that position k (0-based) holds what old atom order[k] (0-based) held, in
// every per-atom array. order is a permutation of 0 ... N_Atoms - 1.
void Permute_Atoms(Molecule_Record& molecule, const std::vector<int>& order);

// Step 1 of every conversion: a given output molecule is emptied before anything else.
inline void Empty_Output(Molecule_Record* output) {
    if (output) *output = Molecule_Record{};
}

// Runs one step of a conversion and tells whether that step itself failed. The module's error
// pair is cleared for the step, so that a flag left set by an earlier, unrelated failure is not
// taken for the step's own; when the step succeeds the pair is put back as it was, when it fails
// the step's message stays.
template <class Step>
bool Step_Failed(Step&& step) {
    LTMD_Error_Pairs::Saved_Error_Pair earlier(Molecule_Error, Molecule_Error_Message);
    Clear_Molecule_Error();
    step();
    if (!Molecule_Error) return false;
    earlier.Release();
    return true;
}

// True when every coordinate of the molecule is a finite number.
bool Coordinates_Finite(const Molecule_Record& molecule);

// Last step: the working copy goes into the output molecule when one is given, over the input
// otherwise. Coordinates that came out beyond single precision (from absurdly large inputs)
// are refused instead, with "Error in <routine>: ...", and nothing is handed back.
inline bool Deliver(Molecule_Record& molecule, Molecule_Record* output, Molecule_Record& work,
                    std::string_view routine) {
    if (!Coordinates_Finite(work)) {
        Set_Molecule_Error("Error in " + std::string(routine) + ": a coordinate is beyond the range of single precision");
        return false;
    }
    if (output)
        *output = std::move(work);
    else
        molecule = std::move(work);
    return true;
}

}  // namespace LTMD_Molecules::Frames
