// Structures of a symmetry-mode phase: the structure each single mode or each irreducible
// representation produces, the final structure with all modes, the phase's keyword file, and
// the scene files of the 3D viewer that show single modes and representations.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Refinement_Output {

// The fixed lines every scene file of the phase repeats, built once per phase.
struct Mode_Scene_Lines {
    std::string Spaceg;               // "SPACEG " + the 20-character symbol, 80 columns
    std::string Cell;                 // "CELL " + 3F11.5 + 3F11.4, 80 columns
    std::string Lattice;              // the lattice letter
    std::vector<std::string> Symm;    // per listed operator: "SYMM " + its text
    std::vector<std::string> Msym;    // per listed operator: "MSYM " + moment text + ", 0.0"
};

// The phase's operators as moment operators: the first 40 characters of the operator text
// without translations, x y z renamed u v w ("x+1/2,-y,z" gives "u,-v,w").
std::string Moment_Operator_Text(std::string_view operator_text);

// The scene lines of a phase: SPACEG, CELL and the operators (all but the centring copies).
Mode_Scene_Lines Build_Mode_Scene_Lines(const Refinement_Model::Phase_Record& phase);

// The viewer text of an atom comment: what stands after "#" and before the first bonding
// instruction (BOND, else CONN, else POLY), a colour name after COLOR replaced by its RGB
// fractions and 1.0 (4F5.2). Trailing blanks removed.
std::string Scene_Atom_Text(std::string_view comment);

// The bonding-instruction lines of one atom comment: from BOND, CONN and POLY each to the
// comment's 80th column, in that order.
std::vector<std::string> Scene_Bonding_Lines(std::string_view comment);

// One single-mode or representation scene file, written whole: Open heads it, Atom_Line adds
// the atoms in order, Complete writes the bonding lines and, when asked, the arrow block, and
// puts the file in place.
class Mode_Scene_File {
public:
    // False (with a screen message) when the file cannot be opened; the writes are then no-ops.
    bool Open(const std::string& name, std::string_view title, const Mode_Scene_Lines& lines);
    void Atom_Line(std::string_view listing_buffer, std::string_view comment);
    // atoms: the phase's atoms in order; arrows: per atom the scaled displacement
    // (10 a dx, 10 b dy, 10 c dz).
    void Complete(bool with_arrows, const Mode_Scene_Lines& lines, const Refinement_Model::Atom_Record* atoms,
                  int count, const std::vector<Refinement_Model::Real3>& arrows);

private:
    void Line(std::string_view text);
    runtime::Whole_File file_;
    bool open_ = false;
};

}  // namespace Refinement_Output
