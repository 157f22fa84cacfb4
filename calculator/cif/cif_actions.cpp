#include "calculator/cif/cif_actions.hpp"

#include "calculator/cif/cif_blocks_frame.hpp"
#include "calculator/cif/cif_experiment_reader.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/cif/cif_structure_reader.hpp"
#include "calculator/cif/pymol_cif.hpp"
#include "calculator/keywords/keyword_actions.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES,
// and the hooks of the keyword loop, are installed here.
void Install_Cif_Actions() {
    // -- one block per group of routines --
    // (first block)
    ACTIONS.READ_CIF_INPUT_FILE = READ_CIF_INPUT_FILE;
    ACTIONS.READ_CIF_INPUT_FILE_TR = READ_CIF_INPUT_FILE_TR;

    // (second block)
    // A writer already in the slot (the recording stand-in of the session tests) is kept.
    if (!SERVICES.WRITE_CIF_FILE) SERVICES.WRITE_CIF_FILE = WRITE_CIF_FILE_BLOCKS;
    ACTIONS.WRITE_CIF = WRITE_CIF;
    ACTIONS.VERIF_CIF_CHARACTER = VERIF_CIF_CHARACTER;

    // (third block)

    // (fourth block)
    ACTIONS.CREATE_CIF_PYMOL_FILE = CREATE_CIF_PYMOL_FILE;

    // (fifth block)

}

}  // namespace Calculator
