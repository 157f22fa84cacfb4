/*
 * Resolves an atom label, with or without a symmetry code, to fractional coordinates.
 * GET_LABEL_ATOM_COORD fetches a label from the stored distance or angle tables and passes it to
 * Label_Atom_Coord, which splits off the code, searches the atom list and applies the operator.
 * The atom list and operators are read from the shared state, and the table route also leaves its
 * result there, in LOOKUP_COORD, where the next successful lookup overwrites it.
 */
#include "calculator/geometry/atom_lookup.hpp"

#include <charconv>
#include <cstddef>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// The operator number of a code: an optional sign and digits, nothing else; 0 when the text
// does not read as a whole integer (0 is refused like any number outside the list).
int Operator_Number(std::string_view text) {
    text = Trim_Blanks(text);
    // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // "3a" stops before the end and a number too large for int sets the error; both give 0.
    if (text.empty() || error != std::errc() || stop != end) return 0;
    return value;
}

// Two labels equal once both are upper-cased (ASCII letters), compared without building copies.
bool Same_Label(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'a' && a[i] <= 'z') ? char(a[i] - 'a' + 'A') : a[i];
        const char y = (b[i] >= 'a' && b[i] <= 'z') ? char(b[i] - 'a' + 'A') : b[i];
        if (x != y) return false;
    }
    return true;
}

// The stored label of entry N, label K, or nullptr when the table or the numbers are unknown.
const std::string* Stored_Label(std::string_view table, int N, int K) {
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    // Guards the array index below; N counts from 1.
    if (N < 1 || N > Keyword_Flags::Max_Dist_Pairs) return nullptr;
    const std::size_t n = std::size_t(N - 1);
    if (table == "dist") {
        if (K == 1) return &flags.ATOM1_DIST[n];
        if (K == 2) return &flags.ATOM2_DIST[n];
    } else if (table == "ang") {
        if (K == 1) return &flags.ATOM1_ANG[n];
        if (K == 2) return &flags.ATOM2_ANG[n];
        if (K == 3) return &flags.ATOM3_ANG[n];
        if (K == 4) return &flags.ATOM4_ANG[n];
    }
    return nullptr;
}

}  // namespace

void GET_LABEL_ATOM_COORD(std::string_view INPUT_STRING, int N, int K, bool& OK) {
    const std::string_view table = Trim_Right(INPUT_STRING);
    if (Shared_State().DEBUG.Debug_mod_level_2)
        WRITE_DEBUG_PROC_LEVEL(2, "get_label_atom_coord (" + std::string(table) + ")");
    const std::string* stored = Stored_Label(table, N, K);
    // An unknown table name or number ends here without a message. OK is never set to false, so
    // the caller must clear it beforehand.
    if (!stored) return;

    if (Label_Atom_Coord(*stored, Shared_State().LOOKUP_COORD)) OK = true;
}

bool Label_Atom_Coord(std::string_view label, LTMD::Vec3<float>& X) {
    std::string LABEL(Trim_Blanks(label));
    int NUM_SYM_OP = 0;
    const std::size_t I1 = LABEL.find("_$");
    // The operator is checked before the atom, so a bad code is reported even when the atom is
    // unknown too. For "O2_$3" the code starts at 2, the number read is 3 and the label is cut to
    // "O2".
    if (I1 != std::string::npos) {
        NUM_SYM_OP = Operator_Number(std::string_view(LABEL).substr(I1 + 2));
        if (NUM_SYM_OP < 1 || NUM_SYM_OP > Shared_State().SYMMETRY_DATA.SYMM_OP_count) {
            WRITE_INFO_FRAMED("   ... Symmetry operator not available ...");
            return false;
        }
        LABEL.resize(I1);
    }

    const Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    int ATOM_INDEX = 0;
    // No early exit: a later atom with the same label replaces an earlier match.
    for (int J = 1; J <= atoms.atom_count; ++J)
        if (Same_Label(Trim_Blanks(atoms.ATOM_LABEL[std::size_t(J - 1)]), LABEL)) ATOM_INDEX = J;
    if (ATOM_INDEX == 0) {
        WRITE_INFO_FRAMED("   ... " + LABEL + " atom not available ...");
        return false;
    }

    // Taken by value, so writing X component by component cannot disturb the input of the later
    // rows.
    const auto x = atoms.ATOM_COORD[std::size_t(ATOM_INDEX - 1)];
    if (NUM_SYM_OP == 0) {
        X = x;
    } else {
        const std::size_t n = std::size_t(NUM_SYM_OP - 1);
        const auto& R = Shared_State().SYMMETRY_DATA.SYMM_OP_ROT[n];
        const auto& t = Shared_State().SYMMETRY_DATA.SYMM_OP_TRANS[n];
        // The result may lie outside the cell: x = 0.7 under -x+1/2 gives -0.2.
        for (std::size_t i = 0; i < 3; ++i) X[i] = R[i][0] * x[0] + R[i][1] * x[1] + R[i][2] * x[2] + t[i];
    }
    return true;
}

}  // namespace Calculator
