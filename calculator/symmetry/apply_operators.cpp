/*
 * Multiplies each atom's fractional coordinates by each symmetry operator and lists the results.
 * APPLY_SYMM loops over atoms and, inside that, over operators. GET_NEW_COORD computes one
 * position from the shared atom list and operator tables, which then goes through Write to the
 * screen and, with CIF output on, through Write_Cif to the CIF block. The loop header must reach
 * that block before the first row. Equal positions are not merged, so an atom on a special
 * position appears once per operator.
 */
#include "calculator/symmetry/apply_operators.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The nine names after loop_ fix the column order of the rows APPLY_SYMM writes: label, type, x,
// y, z, 0.05, Uiso, 1, 1. Changing one without the other would put values under the wrong names.
constexpr std::array<std::string_view, 10> Cif_Loop_Header = {
    "loop_",
    "_atom_site_label",
    "_atom_site_type_symbol",
    "_atom_site_fract_x",
    "_atom_site_fract_y",
    "_atom_site_fract_z",
    "_atom_site_U_iso_or_equiv",
    "_atom_site_adp_type",
    "_atom_site_occupancy",
    "_atom_site_symmetry_multiplicity"};

void Write(std::string_view line) { WRITE_INFO(Trim_Right(line)); }

void Write_Cif(std::string_view line) {
    Write_Cif_Output_Line(Trim_Right(line));
}

}  // namespace

// Computes R * x + t row by row; both numbers are lowered by one for the arrays, with no range
// check here. A row (-1 0 0) with translation 0.5 turns x = 0.75 into -0.25, which stays negative.
void GET_NEW_COORD(int ATOM, int OP, Vec3<float>& NEW_COORD) {
    const auto& R = Shared_State().SYMMETRY_DATA.SYMM_OP_ROT[std::size_t(OP - 1)];
    const auto& t = Shared_State().SYMMETRY_DATA.SYMM_OP_TRANS[std::size_t(OP - 1)];
    const auto& x = Shared_State().ATOM_LIST_DATA.ATOM_COORD[std::size_t(ATOM - 1)];
    for (std::size_t i = 0; i < 3; ++i) NEW_COORD[i] = R[i][0] * x[0] + R[i][1] * x[1] + R[i][2] * x[2] + t[i];
}

void APPLY_SYMM() {
    if (Shared_State().DEBUG.Debug_mode && Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "apply_symm");
    const Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    const Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    // Both counts are held between 0 and the fixed maxima: a negative count gives an empty loop,
    // and one too large stops at the limit.
    const int atom_count = std::clamp(atoms.atom_count, 0, Max_Atoms);
    const int op_count = std::clamp(s.SYMM_OP_count, 0, Max_Symm_Op);
    // A loop needs rows: with no atom or no operator nothing goes to the CIF.
    const bool cif = Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF && atom_count > 0 && op_count > 0;
    // The positions generated now replace an atom loop the CIF block holds already (the atoms
    // SPGR wrote, an earlier APPLY_OP): left out, they would never reach the file.
    const Cif_Output_Superseding latest;
    if (cif) {
        const std::vector<std::string> header(Cif_Loop_Header.begin(), Cif_Loop_Header.end());
        Write_Cif_Output_Piece(header);
    }
    Vec3<float> NEW_COORD{};
    for (int a = 1; a <= atom_count; ++a) {
        const std::size_t k = std::size_t(a - 1);
        const auto& x = atoms.ATOM_COORD[k];
        const std::string_view label = Trim_Right(atoms.ATOM_LABEL[k]);
        const std::string_view type = Trim_Right(atoms.ATOM_TYP[k]);
        WRITE_INFO("");
        Write(runtime::Format("(A,I3,A,A6,A,3(2X,F8.5))", " * ATOM #", a, ": ", runtime::Fixed(atoms.ATOM_LABEL[k], 6),
                              ": ", x[0], x[1], x[2]));
        WRITE_INFO("");
        WRITE_INFO("  > New coordinates:");
        WRITE_INFO("");
        // The operator number is also the suffix of the new label: atom C1 under operator 3
        // becomes C1_3, which keeps the images of one atom apart.
        for (int n = 1; n <= op_count; ++n) {
            GET_NEW_COORD(a, n, NEW_COORD);
            const auto& texts = s.SYMM_OP_STRING[std::size_t(n - 1)];
            Write(runtime::Format("(A,I3,A,A,A,A,A,A)", "   . SYMM #", n, ":    ", Trim_Right(texts[0]), ",",
                                  Trim_Right(texts[1]), ",", Trim_Right(texts[2])));
            Write(runtime::Format("(10X,A,A6,A,I0,A6,3(1X,F8.5))", "  ATOM: ", label, "_", n, type, NEW_COORD[0],
                                  NEW_COORD[1], NEW_COORD[2]));
            WRITE_INFO("");
            if (cif)
                Write_Cif(runtime::Format("(A,A,I0,A6,3(1X,F8.5),A)", label, "_", n, type, NEW_COORD[0], NEW_COORD[1],
                                          NEW_COORD[2], "  0.05   Uiso  1  1"));
        }
    }
    WRITE_INFO("");
}

}  // namespace Calculator
