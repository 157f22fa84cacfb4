// The structure of a CIF file taken into the current state: title, cell with its standard
// uncertainties, space group, the element symbols of the formula and the atom list, with a
// short summary on the screen.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/formats/cif_read_symmetry.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace Calculator {

inline constexpr int CIF_KEYWORD_INPUT_UNIT = 55;  // the unit the keyword interpreter opens the CIF on

// The space groups read from CIF lines with this record: for each text read, its lines, the
// reading, the group and the library's error pair it left. A job that reads the group of the
// same lines again (the archive job reads its first file's group once with each input file and
// once more for its symmetry items) is given the same group, error pair and messages without
// building it a second time; other lines build their group and are added.
struct Cif_Group_Memo {
    struct Entry {
        std::vector<std::string> lines;
        LTMD_Structure_Files::Cif_Group_Reading reading;
        LTMD_Space_Group_Operations::Symmetry_Group_Type group{};
        bool error = false;
        std::string error_message;
    };
    std::vector<Entry> entries;
};

// mode "NO_OUT" reads only the title and the cell, silently; any other mode ("?", "out") reads
// everything. A file without lines ends the program. With a memo, the group is read through it.
void READ_CIF_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING);
void READ_CIF_INPUT_FILE(std::string_view file_name, std::string_view INPUT_STRING, Cif_Group_Memo* memo);

// The space group of the CIF lines 1..last into the current group (SYMMETRY_DATA.SPG), as the
// library reads it (LTMD_Structure_Files::Read_Cif_Space_Group); built from operators, the first
// 48 become the calculator's operator list. Says on the screen what was not understood, that no
// symmetry could be read (the group then stays empty: never P 1 by default), and that operators
// gave no tabulated group; with source_messages also which item gave the group. With a memo
// that holds the same lines, the group it holds is taken, with the same messages. False when
// the file gave no group and no operator (its failure then told on the screen).
bool Read_Cif_Space_Group_Into_State(std::span<const std::string> lines, int last, bool source_messages,
                                     Cif_Group_Memo* memo = nullptr);

}  // namespace Calculator
