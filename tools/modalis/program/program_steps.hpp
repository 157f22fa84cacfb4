// modalis: the steps the driver and the input reader share (banner texts, the comparison
// tolerance held for a stretch of work, the representation-block header, the site lines).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis {

// The frame of the banner: three blanks and a row of "+" one wider than the lines it frames.
std::string Banner_Frame_Line();
// "   +++ PROGRAM:Modalis (<version>)+++".
std::string Banner_Version_Line();
// The frame line that names the authors, as wide as the version line.
std::string Banner_Author_Line();

// Holds the comparison tolerance at eps while it lives, then restores the value in force
// before it (also when a fatal end unwinds through it).
class Tolerance_Scope {
public:
    explicit Tolerance_Scope(float eps);
    ~Tolerance_Scope();
    Tolerance_Scope(const Tolerance_Scope&) = delete;
    Tolerance_Scope& operator=(const Tolerance_Scope&) = delete;

private:
    float saved_;
};

// The line from `column` (1-based) on; empty when the line is shorter.
inline std::string_view From_Column(std::string_view line, std::size_t column) {
    return column >= 1 && column - 1 < line.size() ? line.substr(column - 1) : std::string_view();
}

// True when a list-directed read left an item without a value.
inline bool Any_Null(const std::vector<bool>& nulls) {
    for (const bool null : nulls)
        if (null) return true;
    return false;
}

// True when a line read from `column` (1-based) on would start inside a word: the columns
// skipped there (free for a label) run into a number, which would be read without its
// first digits.
bool Column_Splits_Word(std::string_view line, std::size_t column);

// True when one of the first `count` words of the text (blanks or commas between them) holds a
// slash. A list-directed read ends at a slash: "0 0 1/4" would be read as 0 0 1, the fraction
// taken for its numerator and the rest of the line dropped.
bool Slash_Within_Words(std::string_view text, int count);

// Header of a representation block: "LITTLE_GROUP" or "FULL_GROUP_IR" and, from column 14,
// the number of operators, the number of irreps and one dimension per irrep (negative: the
// matrices come with a line of phases). Returns an empty text when the header is sound, else
// the reason it is refused (unreadable numbers, more than 48 operators or 24 irreps, a
// dimension outside 1 to 48 in magnitude).
std::string Parse_Block_Header(std::string_view line, int& num_ops, int& num_irreps,
                               std::array<int, Max_Irreps>& dims);

// What the keyword scan keeps for the sites while it reads the file.
struct Site_Reading {
    bool keep_in_cell = false;                // CEL of BASIR
    std::vector<std::string> split_messages;  // one 80-character line per split ATOM site
};

// One ATOM line: the orbit of the atom under the space group, split into the orbits of the
// working group, one site for each (Generate_Site_Atoms).
void Read_Atom_Line(const std::string& line, Site_Reading& reading);

// The SUBL line store[index] and its position lines store[index + 1 ...]: one site from the
// listed sublattice positions, checked against the working group (Check_Site_Sublattice).
void Read_Sublattice_Lines(const std::vector<std::string>& store, std::size_t index,
                           Site_Reading& reading);

// The report of the atom sites after the last input line (only when sites were given).
void Write_Atom_Report(const Site_Reading& reading);

}  // namespace Modalis
