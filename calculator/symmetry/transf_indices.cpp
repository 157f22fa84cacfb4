/*
 * Prints reflections and atoms under the current matrix and moves the atoms by a translation or
 * back into the unit cell. Reflections use MAT itself, coordinates its inverse transpose, which
 * TRANSF_COORD has computed before anything reads it. The atom methods share ATOM_COORD: each
 * starts from what the one before stored there, so the order of calls matters. The matrix and
 * translation steps store their result only when Update_parameters is set, while the step into the
 * cell always does.
 */
#include "calculator/symmetry/transf_indices.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/symmetry/transf_cell.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

// "  ATOM ", label and type right-aligned in 6 characters, then the three coordinates.
void Write_Atom_Line(std::size_t i, const std::array<float, 3>& x, bool narrow) {
    const Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    const std::string_view label = Trim_Right(atoms.ATOM_LABEL[i]);
    const std::string_view type = Trim_Right(atoms.ATOM_TYP[i]);
    // The wide field has room down to -99.999999, the narrow one down to -9.999999, which is ample
    // for coordinates already in [0, 1).
    Write_Line(runtime::Format(narrow ? "('  ATOM ',A6,A6,3(1X,F9.6))" : "('  ATOM ',A6,A6,3(1X,F10.6))", label, type,
                               x[0], x[1], x[2]));
}

// Subtracting the floor, not the truncated value, brings negative coordinates up: -0.25 - (-1) =
// 0.75, and 1.25 - 1 = 0.25.
float Inside(float x) {
    float y = x - std::floor(x);
    if (y >= 1.0f) y = 0.0f;  // a tiny negative value rounds up to 1 in single precision
    return y + 0.0f;          // no negative zero
}

}  // namespace

void TRANSF_HKL() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transf_hkl");
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // NB_HKL is limited to the size of H, so a larger count cannot index past its end.
    const int count = std::min<int>(K.NB_HKL, int(K.H.size()));
    for (int i = 0; i < count; ++i) {
        const auto& h = K.H[std::size_t(i)];
        const Vec3<float> n = MV_PRODUCT({h[0], h[1], h[2]}, K.MAT);
        Write_Line(runtime::Format("('  h1 k1 l1 : ',3F6.2,10X,'  h2 k2 l2 : ',3F6.2)", h[0], h[1], h[2], n[0], n[1],
                                   n[2]));
    }
    WRITE_INFO("");
}

void WRITE_ATOMIC_MATRIX() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "write_atomic_matrix");
    // MAT_INV_T is printed as the last inversion left it, so a caller must invert the current
    // matrix first, as TRANSF_COORD does.
    const Mat3<float>& T = Shared_State().KEYWORD_FLAGS.MAT_INV_T;
    WRITE_INFO("");
    WRITE_INFO("  Transformation matrix for atomic coordinates:");
    for (const auto& row : T) Write_Line(runtime::Format("(10X,'|',3F9.4,'|')", row[0], row[1], row[2]));
    WRITE_INFO("");
    const char* names[3] = {" x2 = ", " y2 = ", " z2 = "};
    // Row i of the matrix gives new coordinate i, so the equations can be applied by hand exactly
    // as printed.
    for (std::size_t i = 0; i < 3; ++i)
        Write_Line(runtime::Format("(5X,A,F9.4,' * x1  + ',F9.4,' * y1  + ',F9.4,' * z1   ')", names[i], T[i][0],
                                   T[i][1], T[i][2]));
    WRITE_INFO("");
}

void TRANSF_COORD() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transf_coord");
    // A singular matrix has no coordinate transformation: the inverse of an earlier matrix
    // must not be applied in its place.
    if (!GET_MATRICE_INVERSE_TRANSPOSEE()) return;
    WRITE_ATOMIC_MATRIX();
    Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    // The matrix has been printed by now, so a job without atoms still shows how coordinates would
    // change.
    if (atoms.atom_count <= 0) return;
    WRITE_INFO("  New atomic coordinates:");
    WRITE_INFO("");
    // The coordinates follow the cell: while a listing keeps the cell, they stay as well.
    const bool update = Shared_State().SETTINGS_DATA.Update_parameters && !Transformation_Listing_Active();
    const Mat3<float>& T = Shared_State().KEYWORD_FLAGS.MAT_INV_T;
    const int count = std::min(atoms.atom_count, Max_Atoms);
    for (int n = 0; n < count; ++n) {
        const std::size_t i = std::size_t(n);
        const auto& x = atoms.ATOM_COORD[i];
        // Coordinates take the inverse transpose so that h x + k y + l z stays the same when the
        // indices take MAT. With a doubled a axis, MAT = diag(2, 1, 1), h = 1 becomes 2 and x =
        // 0.5 becomes 0.25: the product is 0.5 both times.
        const Vec3<float> y = MV_PRODUCT({x[0], x[1], x[2]}, T);
        atoms.NEW_ATOM_COORD[i] = {y[0], y[1], y[2]};
        Write_Atom_Line(i, atoms.NEW_ATOM_COORD[i], false);
        // Once stored, the new values are the input of the next call, so calling this twice with
        // the same matrix applies it twice. NEW_ATOM_COORD is filled either way.
        if (update) atoms.ATOM_COORD[i] = atoms.NEW_ATOM_COORD[i];
    }
    WRITE_INFO("");
}

void TRANSL_COORD() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transl_coord");
    const auto& t = Shared_State().KEYWORD_FLAGS.TRANSL_VECTOR;
    // The sign is +1 or -1 once a translation line was accepted; 0 means none was.
    if (t[3] == 0.0f) return;
    // The fourth element of the vector is the sign s that multiplies the old coordinates; -1
    // inverts them through the origin before the shift.
    const float s = t[3];
    WRITE_INFO("");
    Write_Line(runtime::Format("('  Unit cell translation:',3(1X,F10.6),5X,I3)", t[0], t[1], t[2], int(s)));
    WRITE_INFO("");
    WRITE_INFO("  ... new coordinates :");
    WRITE_INFO("");
    Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    const int count = std::min(atoms.atom_count, Max_Atoms);
    for (int n = 0; n < count; ++n) {
        const std::size_t i = std::size_t(n);
        const auto& x = atoms.ATOM_COORD[i];
        // With s = -1 and t = 0.5, x = 0.2 becomes 0.3. The result is not brought into the cell:
        // with s = +1, 0.8 becomes 1.3 and stays so until INSIDE_UNIT_CELL runs.
        const std::array<float, 3> y = {s * x[0] + t[0], s * x[1] + t[1], s * x[2] + t[2]};
        Write_Atom_Line(i, y, false);
        if (Shared_State().SETTINGS_DATA.Update_parameters) atoms.ATOM_COORD[i] = y;
    }
    WRITE_INFO("");
}

void INSIDE_COORD(std::array<float, 3>& COORD) {
    for (float& x : COORD) x = Inside(x);
}

void INSIDE_UNIT_CELL() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "inside_unit_cell");
    WRITE_INFO("");
    WRITE_INFO(" > List of atoms with atomic coordinates inside the unit cell");
    WRITE_INFO(" -------------------------------------------------------------");
    WRITE_INFO("");
    Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    const int count = std::min(atoms.atom_count, Max_Atoms);
    for (int n = 0; n < count; ++n) {
        const std::size_t i = std::size_t(n);
        // Overwrites the stored coordinates whatever Update_parameters says. Each coordinate is
        // shifted by its own whole number, so neighbouring atoms may end up on opposite sides of
        // the cell.
        INSIDE_COORD(atoms.ATOM_COORD[i]);
        Write_Atom_Line(i, atoms.ATOM_COORD[i], true);
    }
}

}  // namespace Calculator
