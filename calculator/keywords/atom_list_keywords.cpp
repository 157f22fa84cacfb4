// Atom-list output and file-edit keywords: the list of the current atoms (fractional or
// Cartesian coordinates), the same list with the anisotropic displacement parameters, and the
// file to open in the editor of the settings.
#include <array>
#include <string>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/keywords/keyword_groups.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"

namespace Calculator {

namespace {

// CART keeps the Cartesian frame in force; CART_A and CART_C choose it, and the choice stays
// for every later use of the frame. IN_A, once given, stays for all later lists.
void Atom_List() {
    Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    k.KEYWORD_ATOM_LIST = true;
    k.KEYWORD_WRITE_ADP = false;
    k.ATOM_LIST_CART = false;
    for (int i = 0; i < Shared_State().KEYWORD_LINE.NB_ARG; ++i) {
        const std::string& field = Shared_State().KEYWORD_LINE.ARG_STRING[static_cast<std::size_t>(i)];
        if (field.starts_with("CART")) {
            k.ATOM_LIST_CART = true;
            if (field.size() >= 6 && field[4] == '_') {
                Cartesian_Frame& frame = Shared_State().SETTINGS_DATA.cartesian_frame;
                if (field[5] == 'A' || field[5] == 'C') frame = Cartesian_Frame_Of(field[5]);
            }
        } else if (field.starts_with("IN_A")) {
            k.ATOM_LIST_IN_A = true;
        }
    }
}

void Write_Adp() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_ADP = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_ATOM_LIST = false;
}

// The file name is kept as typed: file names are case-sensitive here. Only a line that names
// a file that exists starts the editor: a refused line (no name, a missing file) leaves the
// flag down, so the editor is never started again on an empty name or on the earlier file.
void Edit() {
    Shared_State().KEYWORD_FLAGS.KEYWORD_EDIT = false;
    if (Shared_State().KEYWORD_LINE.NB_ARG == 0) {
        CHECK_ARG("0", "EDIT");
        return;
    }
    std::string& name = Shared_State().KEYWORD_FLAGS.EDIT_FILE_NAME;
    name = Shared_State().KEYWORD_LINE.ARG_STRING_TYPED[0];
    bool exists = false;
    TEST_FILE_EXIST(name, exists, "out");
    if (exists)
        Shared_State().KEYWORD_FLAGS.KEYWORD_EDIT = true;
    else
        name.clear();
}

constexpr std::array Forms = {
    Keyword_Form{"LST_ATOMS", Atom_List},   Keyword_Form{"ATOM_LST", Atom_List},
    Keyword_Form{"ATOM_LIST", Atom_List},   Keyword_Form{"LIST_ATOM_LIST", Atom_List},
    Keyword_Form{"LIST_ATOMS", Atom_List},  Keyword_Form{"WRITE_ATOMS", Atom_List},
    Keyword_Form{"WRITE_ATMS", Atom_List},  Keyword_Form{"WRITE_ADP", Write_Adp},
    Keyword_Form{"EDIT", Edit},
};

}  // namespace

void Register_Atom_List_Keywords() { Register_Keyword_Forms(Forms); }

}  // namespace Calculator
