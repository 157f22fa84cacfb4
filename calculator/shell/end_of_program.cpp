#include "calculator/shell/end_of_program.hpp"

#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

void END_OF_PROGRAM() {
    WRITE_INFO("");
    WRITE_INFO("");
    WRITE_INFO("");
    if (KEYWORD_FLAGS.KEYWORD_CREATE_CIF) {
        WRITE_INFO("");
        WRITE_INFO("");
        if (!COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF)
            WRITE_INFO("   Results in CIF format are stored in VERNADIN.CIF file. ");
        else if (SETTINGS_DATA.Include_HKL_file)
            WRITE_INFO("   Results in CIF format are stored in ARCHIVE_VERNADIN_hkl.CIF file. ");
        else
            WRITE_INFO("   Results in CIF format are stored in ARCHIVE_VERNADIN.CIF file. ");
        WRITE_INFO("");
    }
    STOP_PROGRAM(0);
}

}  // namespace Calculator
