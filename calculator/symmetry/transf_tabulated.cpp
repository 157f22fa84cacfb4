/*
 * Applies fixed entries of the matrix table TRANSF_MAT to the current cell. The listing methods
 * differ only in flag, title and range of entries and leave the work to List_Entries; the two
 * rhombohedral/hexagonal methods print an explanation and hand one entry to Special. Both paths
 * put the entry into MAT, update its determinant and then transform the cell if one is known. MAT
 * is not put back, so a later step that reads it finds the last entry applied.
 */
#include "calculator/symmetry/transf_tabulated.hpp"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/symmetry/transf_cell.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// Entries first..last, each with its title, matrix and (when a cell is known) the cell it
// gives. The listing's own flag is held while it runs, so that every cell is made from the
// same starting cell whoever called it.
void List_Entries(bool& listing_flag, std::string_view title, int first, int last, bool marked) {
    // The caller's flag may already be set when the listing starts; its former value is put back
    // at the end instead of plain false.
    const bool was_set = listing_flag;
    listing_flag = true;
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    WRITE_INFO("");
    WRITE_INFO(title);
    for (int n = first; n <= last; ++n) {
        // Entries are numbered from 1 in the printout and from 0 in the table: entry 3 is element
        // 2.
        const std::size_t e = std::size_t(n - 1);
        // The number stays after the loop, so a listing of 3 to 7 leaves 7 here, in step with the
        // matrix left in MAT.
        Shared_State().SYMMETRY_DATA.current_transformation = n;
        if (marked) {
            WRITE_INFO("");
            WRITE_INFO("  *** M " + std::string(Trim_Right(Shared_State().TRANSF_MAT_TEXT[e])) + " ***");
        }
        K.MAT = Shared_State().TRANSF_MAT[e];
        WRITE_MATRICE();
        // The determinant is stored apart from MAT and must be renewed with it: FIND_NEW_GROUP
        // reads its sign to tell whether the new axes keep their hand.
        K.MATRIX_DETERMINANT = MATRIX_DETERMINANT_33(K.MAT);
        // Without a cell the listing is just the titles and matrices.
        if (K.KEYWORD_CELL) TRANSF_CELL_PARAMETERS();
    }
    listing_flag = was_set;
}

void Write_Lines(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) WRITE_INFO(line);
}

// One fixed matrix on the current cell, without its printout; the entry number in force stays.
void Special(int entry) {
    // Unlike List_Entries, this raises no listing flag and leaves current_transformation alone.
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.MAT = Shared_State().TRANSF_MAT[std::size_t(entry - 1)];
    K.MATRIX_DETERMINANT = MATRIX_DETERMINANT_33(K.MAT);
    if (K.KEYWORD_CELL) TRANSF_CELL_PARAMETERS();
}

}  // namespace

void TRANSF_TRICLINIC() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transf_triclinic");
    List_Entries(Shared_State().KEYWORD_FLAGS.KEYWORD_TRICLINIC, " --------- Triclinic  transformations -----------", 3, 7, true);
}

// Runs through the same entries as TRANSF_TRICLINIC, under its own flag and title.
void PERMUTATION_ABC() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "permutation_abc");
    List_Entries(Shared_State().KEYWORD_FLAGS.KEYWORD_PERMUT, " --------- Transformations -----------", 3, 7, true);
}

void TWIN_HEXA() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "twin_hexa");
    List_Entries(Shared_State().KEYWORD_FLAGS.KEYWORD_TWIN_HEXA, " --------- Hexagonal transformations -----------", 22, 26, true);
}

// These five entries are also the first five of TRANSF_MONOCLINIC, so a change to one of them in
// the table shows in both listings.
void TWIN_PSEUDO_HEXA() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "twin_pseudo_hexa");
    List_Entries(Shared_State().KEYWORD_FLAGS.KEYWORD_TWIN_PSEUDO_HEXA,
                 " --------- Pseudo-hexagonal twinning in a monoclinic cell -----------", 27, 31, true);
}

void TRANSF_MONOCLINIC() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transf_monoclinic");
    // The entries come without their "*** M" headings here. The examples below name entries by
    // number, so reordering the table means changing these texts as well.
    List_Entries(Shared_State().KEYWORD_FLAGS.KEYWORD_MONOCLINIC, " --------- Monoclinic transformations -----------", 27, 33, false);
    Write_Lines({"", "   . examples:", "", "", "      P 21/n  ==> P 21/c :   matrix M #28, #33", "",
                 "      P 21/a  ==> P 21/c :   matrix M #30, #32", "", "      I 2/a   ==> C 2/c  :   matrix M #27",
                 "      C 2/c   ==> I 2/c  :   matrix M #28", ""});
}

void TRANSF_RHOMB_TO_HEX() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transf_rhomb_to_hex");
    // The matrix shown is fixed text, not read from the table, so it has to be kept equal to entry
    // 8. Its determinant is 3: the hexagonal cell has three times the volume. A rhombohedral cell
    // with a = 1 and angles of 90 degrees gives a = 1.414 and c = 1.732, volume 3.
    Write_Lines({"", "  ---------Special transformations -----------", "", "                     Tr_h",
                 "  Rhomboedral cell  =====> Hexagonal cell", "", "", "", "               (  1 -1  0)",
                 "  with:  Tr_h =(  0  1 -1)", "               (  1  1  1)", "", ""});
    Special(8);
}

void TRANSF_HEX_TO_RHOMB() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transf_hex_to_rhomb");
    // The printed matrix is the inverse of the one in TRANSF_RHOMB_TO_HEX, with determinant 1/3,
    // so one step after the other leads back to the starting axes. This text must likewise agree
    // with entry 9.
    Write_Lines({"", "  ---------Special transformations -----------", "", "", "                   Th_r",
                 "  Hexagonal cell  =====>  Rhomboedral cell", "", "", "", "               ( 2/3  1/3  1/3)",
                 "  with:  Th_r =(-1/3  1/3  1/3)", "               (-1/3 -2/3  1/3)", "", ""});
    Special(9);
}

}  // namespace Calculator
