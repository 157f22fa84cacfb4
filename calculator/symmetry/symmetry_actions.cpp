/*
 * Fills entries of the ACTIONS table in the shared state with the symmetry routines, so that an
 * executor can call them through the table without including their headers. Nothing runs here: the
 * assignments are independent of each other, and a repeated call stores the same routines again.
 * The function has to run before an executor uses one of these entries.
 */
#include "calculator/symmetry/symmetry_actions.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/space_group_listing.hpp"
#include "calculator/symmetry/apply_operators.hpp"
#include "calculator/symmetry/niggli.hpp"
#include "calculator/symmetry/obverse_reverse.hpp"
#include "calculator/symmetry/shelx_cards.hpp"
#include "calculator/symmetry/site_information.hpp"
#include "calculator/symmetry/space_group_lists.hpp"
#include "calculator/symmetry/space_group_report.hpp"
#include "calculator/symmetry/star_k.hpp"
#include "calculator/symmetry/symm_driver.hpp"
#include "calculator/symmetry/symm_listing.hpp"
#include "calculator/symmetry/transf_cell.hpp"
#include "calculator/symmetry/transf_faces.hpp"
#include "calculator/symmetry/transf_hkl_file.hpp"
#include "calculator/symmetry/transf_indices.hpp"
#include "calculator/symmetry/transf_matrix_list.hpp"
#include "calculator/symmetry/transf_tabulated.hpp"
#include "calculator/symmetry/transformed_space_group.hpp"

namespace Calculator {

// Each routine of the group that an executor calls through ACTIONS is installed here.
void Install_Symmetry_Actions() {
    // -- one block per group of routines --
    // (first block)
    Shared_State().ACTIONS.APPLY_SYMM = APPLY_SYMM;
    Shared_State().ACTIONS.STAR_K = STAR_K;
    Shared_State().ACTIONS.DECODE_SYM_OP = DECODE_SYM_OP;
    Shared_State().ACTIONS.WRITE_SHELX_SYMM_CARD = WRITE_SHELX_SYMM_CARD;
    Shared_State().ACTIONS.WRITE_SYMM_OP_MAT = WRITE_SYMM_OP_MAT;

    // (second block)
    Shared_State().ACTIONS.LIST_SPACE_GROUPS = LIST_SPACE_GROUPS;
    Shared_State().ACTIONS.LIST_LAUE_CLASS = LIST_LAUE_CLASS;
    Shared_State().ACTIONS.NIGGLI_CELL_LTMD = NIGGLI_CELL_LTMD;
    Shared_State().ACTIONS.TWIN_OBVERSE_REVERSE = TWIN_OBVERSE_REVERSE;
    Shared_State().ACTIONS.SPACE_GROUP_INFO = SPACE_GROUP_INFO;

    // (third block)
    Shared_State().ACTIONS.GET_SITE_INFO = GET_SITE_INFO;
    Shared_State().ACTIONS.FIND_NEW_GROUP = FIND_NEW_GROUP;

    // (fourth block)
    Shared_State().ACTIONS.WRITE_MATRICE = WRITE_MATRICE;
    // Relies on MATRIX_DETERMINANT already belonging to MAT, which WRITE_MATRICE ensures: with
    // determinant 2, an old volume of 500 is printed as 1000. A value left from an earlier matrix
    // would give a wrong volume.
    Shared_State().ACTIONS.TRANSF_CELL_PARAMETERS = TRANSF_CELL_PARAMETERS;
    Shared_State().ACTIONS.TRANSF_HKL = TRANSF_HKL;
    Shared_State().ACTIONS.TRANSF_COORD = TRANSF_COORD;
    Shared_State().ACTIONS.TRANSL_COORD = TRANSL_COORD;
    Shared_State().ACTIONS.INSIDE_UNIT_CELL = INSIDE_UNIT_CELL;
    Shared_State().ACTIONS.WRITE_LIST_MATRICE = WRITE_LIST_MATRICE;
    // Goes after TRANSF_CELL_PARAMETERS, whose NEW_PARAM it writes as the cell of the faces. When
    // the cell is being replaced, the face indices are too, so a second run transforms them again.
    Shared_State().ACTIONS.TRANSF_FACES = TRANSF_FACES;
    Shared_State().ACTIONS.TRANSF_HKL_FILE = TRANSF_HKL_FILE;
    // While a tabulated listing is in force, TRANSF_CELL_PARAMETERS leaves PARAM alone, so
    // successive matrices start from the same cell.
    Shared_State().ACTIONS.TRANSF_TRICLINIC = TRANSF_TRICLINIC;
    Shared_State().ACTIONS.TRANSF_MONOCLINIC = TRANSF_MONOCLINIC;
    Shared_State().ACTIONS.TWIN_HEXA = TWIN_HEXA;
    Shared_State().ACTIONS.TWIN_PSEUDO_HEXA = TWIN_PSEUDO_HEXA;
    Shared_State().ACTIONS.PERMUTATION_ABC = PERMUTATION_ABC;
    Shared_State().ACTIONS.TRANSF_RHOMB_TO_HEX = TRANSF_RHOMB_TO_HEX;
    Shared_State().ACTIONS.TRANSF_HEX_TO_RHOMB = TRANSF_HEX_TO_RHOMB;

}

}  // namespace Calculator
