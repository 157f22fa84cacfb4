// Fuzz target: the molecule block reader and the coordinate conversions.
//
// Input bytes: a byte choosing the target description of the conversion to an atom list
// (bits 0-1: "C", "F", "S" or "Z"; bit 2: a monoclinic cell given), then text: the lines of a
// molecule block ("MOLE[X] n name type", the position, codes, tensors and atom lines), at most
// 200 lines.
//
// Checks: the reader returns whatever the text; when it reports no error the per-atom arrays
// hold its atom count. The molecule is then converted to an atom list in the chosen
// description; when that reports no error the list's count equals its array and every value
// is finite (degenerate geometry must be refused, never turned into NaN), and the molecule
// given to the conversion is left as it was.
#include <cmath>
#include <cstdint>
#include <string>

#include "library/crystal/unit_cell_type.hpp"
#include "library/molecules/molecule_atom_lists.hpp"
#include "library/molecules/molecule_read.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace mol = LTMD_Molecules;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader in(data, size);
    const std::uint8_t flags = in.Byte();
    std::vector<std::string> lines = fuzz_support::Split_Lines(in.Rest(), 200);
    if (lines.empty()) return 0;

    mol::Molecule_Record molecule;
    int line = 1;
    mol::Read_Molecule(lines, line, static_cast<int>(lines.size()), molecule);
    if (mol::Molecule_Error) return 0;
    const auto n = static_cast<std::size_t>(molecule.N_Atoms);
    FUZZ_CHECK(molecule.Atom_Coordinates.size() == n && molecule.Atom_Connectivity.size() == n &&
                   molecule.Atom_Species.size() == n && molecule.Atom_Biso.size() == n,
               "per-atom arrays differ from the atom count");

    static constexpr const char* Codes[] = {"C", "F", "S", "Z"};
    std::optional<LTMD_Unit_Cell::Cell_Type> cell;
    if (flags & 4) {
        LTMD_Unit_Cell::Cell_Type c;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.1f, 8.3f, 9.2f}, {90.0f, 104.5f, 90.0f}, c);
        cell = c;
    }
    const mol::Molecule_Record before = molecule;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    mol::Molecule_to_Atom_List(molecule, atoms, Codes[flags & 3], cell);
    FUZZ_CHECK(molecule == before, "the conversion changed the molecule it was given");
    if (mol::Molecule_Error) return 0;
    FUZZ_CHECK(atoms.N_Atoms == static_cast<int>(atoms.Atom.size()), "atom count differs from the atom array");
    for (const auto& atom : atoms.Atom)
        for (const float x : atom.X) FUZZ_CHECK(std::isfinite(x), "atom " + atom.Label + " converted to a non-finite coordinate");
    return 0;
}
