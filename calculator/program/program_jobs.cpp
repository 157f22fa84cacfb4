// The one-shot jobs of the main program that higher groups provide, and the SAINT imports: the
// P4P job (import.cif from a .P4P file and its reflections) and the .RAW conversion.
#include "calculator/program/program_jobs.hpp"

#include <filesystem>
#include <string>

#include "calculator/cif/import_cif.hpp"
#include "calculator/geometry/species_weight.hpp"
#include "calculator/readers/chemical_formula.hpp"
#include "calculator/readers/saint_sadabs.hpp"
#include "calculator/reflections/saint_raw.hpp"
#include "calculator/reflections/shelx_hkl_import.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

using LTMD_Text_Utilities::Trim_Blanks;


bool P4P_IMPORT_JOB() {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.FILE_READ_OK = false;
    READ_P4P(K.P4P_FILE_NAME);
    if (!K.FILE_READ_OK) return false;

    // The content, species and weight come from the formula the .P4P file gives.
    const std::string formula(Trim_Blanks(Shared_State().CONTENT_DATA.MOLECULE.formula));
    if (!formula.empty() && formula != "?") {
        std::string text = formula;
        int count = 0;
        NOMBRE_DE_COLONNES(text, count);
        DECODE_CHEM_STRING(text, count);
        ATOMIC_IDENTIFICATION();
        MOLECULAR_WEIGHT();
    }

    // Direction cosines: looked for in the .hkl file (else the SADABS listing is read); a .RAW
    // file always carries them.
    const bool with_raw = !Trim_Blanks(K.RAW_FILE_NAME).empty();
    if (with_raw) {
        K.with_dir_cos = true;
    } else {
        READ_SHELX_HKL("cos");
        if (!K.with_dir_cos) READ_SADABS_FILE();
    }
    CREATE_CIF_P4P_IMPORT("IMPORT");
    if (with_raw) {
        ALLOCATE_HKL_ARRAYS();
        READ_RAW_FILE("2");
    } else {
        READ_SHELX_HKL("data");
    }
    WRITE_INFO("");
    WRITE_INFO("    >>> import.cif file has been created.");
    WRITE_INFO("");
    // The job's log is not kept: import.cif is its result.
    (void)runtime::Close(LOG_UNIT);
    std::error_code ignored;
    std::filesystem::remove("vernadin.log", ignored);
    return true;
}

void RAW_CONVERSION_JOB() { READ_RAW_FILE("1"); }

}  // namespace Calculator
