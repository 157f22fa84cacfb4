// CIF and export-file keywords: the CIF output switch and the export switches of the current
// structure. Reading only sets the switches (and the scene-file options); the exporters write
// the files. Arguments of the keywords without options are ignored.
#include <array>
#include <string>

#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

namespace {

void Cif_On() { Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true; }
void Cif_Off() { Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = false; }
void Create_Ace() { Shared_State().SETTINGS_DATA.create_ACE = true; }
void Create_Cel() { Shared_State().SETTINGS_DATA.create_CEL = true; }
void Create_Lmk() { Shared_State().SETTINGS_DATA.create_LMK = true; }
void Create_Ins() { Shared_State().SETTINGS_DATA.create_INS = true; }

// Each line chooses its options afresh: an option of an earlier CREATE_SCN does not carry over.
// An option is the exact word; anything else on the line is ignored.
void Create_Scn() {
    Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    Shared_State().SETTINGS_DATA.create_SCN = true;
    k.CREATE_SCN_POLY = false;
    k.CREATE_SCN_MOLE = false;
    k.CREATE_SCN_NO_H = false;
    k.CREATE_SCN_RUN = false;
    for (int i = 0; i < Shared_State().KEYWORD_LINE.NB_ARG; ++i) {
        const std::string& field = Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i)];
        if (field == "POLY") k.CREATE_SCN_POLY = true;
        else if (field == "MOLE") k.CREATE_SCN_MOLE = true;
        else if (field == "NO_H") k.CREATE_SCN_NO_H = true;
        else if (field == "RUN") k.CREATE_SCN_RUN = true;
    }
}

// Recognised, nothing stored: the prompt's executor acts on the keyword itself.
void Recognised() {}

constexpr std::array Forms = {
    Keyword_Form{"ACTA", Cif_On},
    Keyword_Form{"CIF", Cif_On},
    Keyword_Form{"CREATE_CIF", Cif_On},
    Keyword_Form{"ACTA_OFF", Cif_Off},
    Keyword_Form{"CIF_OFF", Cif_Off},
    Keyword_Form{"CREATE_ACE", Create_Ace},
    Keyword_Form{"CREATE_CEL", Create_Cel},
    Keyword_Form{"CREATE_LMK", Create_Lmk},
    Keyword_Form{"CREATE_SCN", Create_Scn},
    Keyword_Form{"CREATE_INS", Create_Ins},
    Keyword_Form{"CREATE_SOLVE", Recognised},
    Keyword_Form{"CREATE_TO_SOLVE", Recognised},
    Keyword_Form{"CREATE_FILES_TO_SOLVE", Recognised},
    Keyword_Form{"SOLVE", Recognised},
    Keyword_Form{"CREATE_TIDY", Recognised},
    Keyword_Form{"CREATE_TIDY_FILE", Recognised},
    Keyword_Form{"CREATE_TIDY_INPUT_FILE", Recognised},
};

}  // namespace

void Register_Cif_Export_Keywords() { Register_Keyword_Forms(Forms); }

}  // namespace Calculator
