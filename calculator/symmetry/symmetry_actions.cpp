#include "calculator/symmetry/symmetry_actions.hpp"

#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/symmetry/transf_cell.hpp"
#include "calculator/symmetry/transf_faces.hpp"
#include "calculator/symmetry/transf_indices.hpp"
#include "calculator/symmetry/transf_matrix_list.hpp"

namespace Calculator {

// Each routine of the group that an executor calls through ACTIONS is installed here.
void Install_Symmetry_Actions() {
    // -- one block per group of routines --
    // (first block)

    // (second block)

    // (third block)

    // (fourth block)
    ACTIONS.WRITE_MATRICE = WRITE_MATRICE;
    ACTIONS.TRANSF_CELL_PARAMETERS = TRANSF_CELL_PARAMETERS;
    ACTIONS.TRANSF_HKL = TRANSF_HKL;
    ACTIONS.TRANSF_COORD = TRANSF_COORD;
    ACTIONS.TRANSL_COORD = TRANSL_COORD;
    ACTIONS.INSIDE_UNIT_CELL = INSIDE_UNIT_CELL;
    ACTIONS.WRITE_LIST_MATRICE = WRITE_LIST_MATRICE;
    ACTIONS.TRANSF_FACES = TRANSF_FACES;

}

}  // namespace Calculator
