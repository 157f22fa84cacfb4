#include "calculator/cif/cif_actions.hpp"

#include "calculator/cif/cel_ace_export.hpp"
#include "calculator/cif/cif_author_sections.hpp"
#include "calculator/cif/cif_blocks_frame.hpp"
#include "calculator/cif/cif_experiment_reader.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/cif/cif_squeeze.hpp"
#include "calculator/cif/cif_structure_reader.hpp"
#include "calculator/cif/import_cif.hpp"
#include "calculator/cif/pymol_cif.hpp"
#include "calculator/cif/struct_cif.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

// Each routine of the group that an executor or a report calls through ACTIONS or SERVICES,
// and the hooks of the keyword loop, are installed here.
void Install_Cif_Actions() {
    // -- one block per group of routines --
    // (first block)
    Shared_State().ACTIONS.READ_CIF_INPUT_FILE = READ_CIF_INPUT_FILE;
    Shared_State().ACTIONS.READ_CIF_INPUT_FILE_TR = READ_CIF_INPUT_FILE_TR;

    // (second block)
    Shared_State().SERVICES.WRITE_CIF_FILE = WRITE_CIF_FILE_BLOCKS;
    Shared_State().ACTIONS.WRITE_CIF = WRITE_CIF;
    Shared_State().ACTIONS.VERIF_CIF_CHARACTER = VERIF_CIF_CHARACTER;

    // (third block)
    Shared_State().ACTIONS.READ_SQUEEZE_FILE = READ_SQUEEZE_FILE;
    Shared_State().ACTIONS.WRITE_CIF_AUTHOR = WRITE_CIF_AUTHOR;

    // (fourth block)
    Shared_State().ACTIONS.CREATE_CIF_PYMOL_FILE = CREATE_CIF_PYMOL_FILE;

    // (fifth block)

    // (sixth block)
    Shared_State().ACTIONS.CREATE_CIF_P4P_IMPORT = CREATE_CIF_P4P_IMPORT;
    Shared_State().ACTIONS.CREATE_STRUCT_CIF = CREATE_STRUCT_CIF;

    // (seventh block)
    Shared_State().ACTIONS.CREATE_CEL_FROM_CIF = CREATE_CEL_FROM_CIF;
    Shared_State().ACTIONS.CREATE_ACE_FROM_CIF = CREATE_ACE_FROM_CIF;
    Shared_State().ACTIONS.CREATE_PAT_PRF = CREATE_PAT_PRF;
}

}  // namespace Calculator
