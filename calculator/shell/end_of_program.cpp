#include "calculator/shell/end_of_program.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

std::string Completed_Archive_Name() {
    return Shared_State().SETTINGS_DATA.Include_HKL_file ? "archive_vernadin_hkl.cif" : "archive_vernadin.cif";
}

void Complete_Cif_Output() {
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF) return;
    const Command_Line_Flags& c = Shared_State().COMMAND_LINE_FLAGS;
    if (!c.ARG_ARCHIVE_CIF && !c.ARG_CREATE_ARCHIVE) WRITE_CIF_FILE("STRUCTURE_IF_NO_ATOMS");
}

void END_OF_PROGRAM() {
    WRITE_INFO("");
    WRITE_INFO("");
    WRITE_INFO("");
    Complete_Cif_Output();
    // A CIF output that could not be opened (said when it was asked for) is not named as stored.
    const bool archive = Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF;
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF && (archive || !Shared_State().COMMAND_LINE_FLAGS.CIF_OUTPUT_FAILED)) {
        WRITE_INFO("");
        WRITE_INFO("");
        // The name of the file written, as it stands in the folder.
        const std::string name = archive ? Completed_Archive_Name() : std::string(Cif_Output_File_Name);
        WRITE_INFO("   Results in CIF format are stored in " + name + " file. ");
        WRITE_INFO("");
    }
    STOP_PROGRAM(0);
}

}  // namespace Calculator
