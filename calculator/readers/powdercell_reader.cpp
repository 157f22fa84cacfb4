#include "calculator/readers/powdercell_reader.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "calculator/readers/atom_keywords.hpp"
#include "calculator/readers/reader_lines.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/symmetry/space_group_report.hpp"
#include "library/maths/text_trim.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The lines of the file and the reading position; a line may be stepped back to be read again.
struct Cel_Lines {
    std::vector<std::string> lines;
    std::size_t next = 0;
    // The next line, left-adjusted; false at the end of the file.
    bool Read(std::string& adjusted) {
        if (next >= lines.size()) return false;
        adjusted = std::string(LTMD_Text_Utilities::Trim_Left(lines[next++]));
        return true;
    }
};

void Read_Error(std::string_view file_name, std::string_view where) {
    WRITE_INFO_FRAMED(" Error reading " + std::string(Trim_Right(file_name)) + std::string(where));
}

void Wrong_Format(std::string_view file_name) {
    WRITE_INFO_FRAMED("  > Problem reading " + std::string(Trim_Right(file_name)) + " file. Wrong format ?");
}

// One atom line into atom i; false (after the wrong-format message) when it cannot be used.
bool Read_Atom(std::string_view file_name, const std::string& line, std::size_t i) {
    int fields = 0;
    NOMBRE_DE_COLONNES(line, fields);
    std::string label;
    int atomic_number = 0;
    std::array<float, 3> xyz{};
    float occupancy = 1.0f, biso = 0.0f;
    bool read = false;
    if (fields == 7)
        read = runtime::Read_List(line, runtime::Fixed(label, 8), atomic_number, xyz, occupancy, biso).ok();
    else if (fields == 6)
        read = runtime::Read_List(line, runtime::Fixed(label, 8), atomic_number, xyz, occupancy).ok();
    else if (fields >= 5)
        read = runtime::Read_List(line, runtime::Fixed(label, 8), atomic_number, xyz).ok();
    if (!read) {
        Wrong_Format(file_name);
        return false;
    }
    auto& A = Shared_State().ATOM_LIST_DATA;
    A.ATOM_LABEL[i] = label;
    A.ATOM_COORD[i] = xyz;
    A.ATOM_OCC_PERC[i] = occupancy;
    // No site yet: the space group of the file places the atom; what an earlier structure left
    // in these entries does not stay.
    A.ATOM_MULT[i] = 0;
    A.ATOM_OCC[i] = occupancy;
    if (fields == 7) A.ATOM_BISO[i] = biso;
    A.Set_Isotropic(static_cast<std::size_t>(i));
    std::string symbol = "?";
    GET_ATOM_TYP(atomic_number, symbol);
    A.ATOM_TYP[i] = symbol;
    return true;
}

}  // namespace

void GET_ATOM_TYP(int atomic_number, std::string& ATOMIC_SYMBOL) {
    using LTMD_Element_Scattering_Data::CHEM_INFO;
    if (!Shared_State().ELEMENT_TABLE_LOADED || CHEM_INFO.empty()) {
        LTMD_Element_Scattering_Data::Fill_Element_Table();
        Shared_State().ELEMENT_TABLE_LOADED = true;
    }
    for (const auto& element : CHEM_INFO)
        if (element.Atomic_Number == atomic_number) {
            ATOMIC_SYMBOL = std::string(Trim_Right(element.Symbol));
            return;
        }
}

void READ_CEL_INPUT_FILE(std::string_view file_name) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "read_CEL_input_file");
    Cel_Lines file;
    if (auto lines = Read_Reader_Lines(Trim_Right(file_name))) file.lines = std::move(*lines);
    auto& K = Shared_State().KEYWORD_FLAGS;
    std::string line;

    // The cell line.
    std::array<float, 6> cell{};
    if (!file.Read(line) || U_CASE(line.substr(0, 4)) != "CELL" ||
        !runtime::Read_List(Text_From(line, 5), cell).ok()) {
        Read_Error(file_name, " at line 1 (CELL).");
        return;
    }
    if (!Take_Cell_Without_Uncertainties(cell)) {
        Read_Error(file_name, " at line 1 (CELL).");
        return;
    }
    K.KEYWORD_CELL = true;

    // The atom count: a line of its own (the files this program writes), else the atom lines
    // run up to the RGNR line (the PowderCELL layout).
    if (!file.Read(line)) {
        Read_Error(file_name, " at line 2 (natom).");
        return;
    }
    auto& A = Shared_State().ATOM_LIST_DATA;
    const auto Too_Many = [&](int count) {
        WRITE_INFO_FRAMED("  >> " + std::to_string(count) + " atoms in " + std::string(Trim_Right(file_name)) +
                          ": the calculator keeps the first " + std::to_string(Max_Atoms) + ".");
    };
    if (U_CASE(line.substr(0, 5)) == "NATOM") {
        int count = 0;
        // A negative count is no count: it would leave a negative atom list.
        if (!runtime::Read_List(Text_From(line, 6), count).ok() || count < 0) {
            Read_Error(file_name, " at line 2 (natom).");
            return;
        }
        if (count > Max_Atoms) Too_Many(count);
        A.atom_count = std::min(count, Max_Atoms);
        // Lines of atoms beyond the list's capacity are passed over.
        for (int i = 0; i < count; ++i) {
            if (!file.Read(line)) break;
            if (i >= Max_Atoms) continue;
            if (!Read_Atom(file_name, line, std::size_t(i))) return;
        }
    } else {
        --file.next;
        // Every line up to the RGNR line is an atom (blank lines apart); the list holds the atoms
        // read so far, so that a line that is no atom leaves those before it.
        A.atom_count = 0;
        int count = 0;
        while (file.Read(line)) {
            if (U_CASE(line.substr(0, 4)) == "RGNR") {
                --file.next;  // read again as the group line
                break;
            }
            if (line.empty()) continue;  // a blank line is no atom
            if (count < Max_Atoms) {
                if (!Read_Atom(file_name, line, std::size_t(count))) return;
                A.atom_count = count + 1;
            }
            ++count;
        }
        if (count > Max_Atoms) Too_Many(count);
    }

    // The space group.
    if (!file.Read(line)) {
        Read_Error(file_name, " (rgnr).");
        return;
    }
    // A file whose atoms are followed by another line than the group's (more atom lines than
    // its count says) has not been read whole: the group of before stays, and the user is told.
    if (U_CASE(line.substr(0, 4)) != "RGNR") {
        Read_Error(file_name, " (rgnr).");
        return;
    }
    std::string symbol(Text_From(line, 5).substr(0, 20));
    Shared_State().SYMMETRY_DATA.SPG_symbol = std::string(Trim_Right(symbol));
    SPACE_GROUP_INFO();
    if (Shared_State().SYMMETRY_DATA.SPG.IT_Number != 0) {
        K.KEYWORD_SG = true;
        Place_Atoms_In_Group();
    }
}

}  // namespace Calculator
