// The CELL keyword's file form: the cell taken from a file another program wrote, the reader
// chosen by the file's extension.
#pragma once

#include <string_view>

namespace Calculator {

// What the file form did with a CELL line's first argument.
enum class Cell_File_Outcome {
    Not_A_File,  // no known extension: the line is left to the numeric form
    Problem,     // a file that gave no cell (missing, unreadable, no cell record, a cell that
                 // is none): said, no echo, the earlier cell and its CELL flag stay
    Read,        // the cell was taken: the CELL line goes on with its echo and flag
};

// Runs for the first argument (as typed) of every CELL line: clears the file-kind flags, then,
// when the extension after the last "." of the file name is one of .P4P, .M50, .CIF, .CIF_OD,
// .INS, .RES, .X, .RMAT or .HKM (any case), sets that kind's flag and the cell-from-file flag,
// keeps the name for its kind and reads the file with the kind's reader.
Cell_File_Outcome READ_CELL_FROM_FILE(std::string_view argument);

}  // namespace Calculator
