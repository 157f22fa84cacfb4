// Fuzz target: the structure-file readers behind the one entry (CIF, control file, SHELX, LMK,
// and LMK molecular crystals with their molecule blocks).
//
// Input bytes: a flag byte (bits 0-1: the mode, "CIF", "RCF", "SHX" or "LMK"; bit 2: phase 2
// instead of the default; bit 3: read as a molecular crystal; bit 4: Cartesian frame "C"
// given), then text: the file's lines, at most 400, each whole as a file read into lines
// gives them.
//
// Checks: whatever a reader makes of the text, it returns (no crash, hang or undefined
// behaviour); when it reports no error, the atom list's count equals its array, every atom
// holds finite coordinates, occupancy and displacement parameters with a positive
// multiplicity, and a molecular crystal's counts equal its arrays with every molecule's
// per-atom arrays of its atom count.
#include <cmath>
#include <cstdint>
#include <string>

#include "library/formats/structure_file_entry.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace sf = LTMD_Structure_Files;

namespace {

bool finite_atom(const LTMD_Atom_Lists::Site_Atom_Type& atom) {
    bool ok = std::isfinite(atom.Occ) && std::isfinite(atom.Biso);
    for (const float x : atom.X) ok = ok && std::isfinite(x);
    for (const float u : atom.U) ok = ok && std::isfinite(u);
    return ok;
}

void check_atoms(const std::vector<LTMD_Atom_Lists::Site_Atom_Type>& atoms) {
    for (const auto& atom : atoms) {
        FUZZ_CHECK(finite_atom(atom), "atom " + atom.Label + " read with a value that is not finite");
        FUZZ_CHECK(atom.Multiplicity > 0, "atom " + atom.Label + " read without a multiplicity");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader in(data, size);
    const std::uint8_t flags = in.Byte();
    static constexpr const char* Modes[] = {"CIF", "RCF", "SHX", "LMK"};
    const char* mode = Modes[flags & 3];
    const std::optional<int> phase = (flags & 4) ? std::optional<int>{2} : std::nullopt;
    const std::optional<std::string_view> frame = (flags & 16) ? std::optional<std::string_view>{"C"} : std::nullopt;

    sf::File_Lines_List lines;
    for (std::string& line : fuzz_support::Split_Lines(in.Rest(), 400)) lines.Line.push_back(std::move(line));
    lines.N_Lines = static_cast<int>(lines.Line.size());
    if (lines.N_Lines == 0) return 0;

    if (flags & 8) {
        LTMD_Molecules::Molecular_Crystal_Record crystal;
        sf::Read_Molecular_Crystal_File("fuzz-input", crystal, mode, phase, nullptr, &lines, frame);
        if (sf::Structure_File_Error) return 0;
        FUZZ_CHECK(crystal.N_Free_Atoms == static_cast<int>(crystal.Free_Atoms.size()), "free-atom count");
        FUZZ_CHECK(crystal.N_Molecules == static_cast<int>(crystal.Molecules.size()), "molecule count");
        check_atoms(crystal.Free_Atoms);
        for (const auto& m : crystal.Molecules) {
            const auto n = static_cast<std::size_t>(m.N_Atoms);
            FUZZ_CHECK(m.Atom_Coordinates.size() == n && m.Atom_Connectivity.size() == n && m.Atom_Label.size() == n,
                       "molecule " + m.Name + " per-atom arrays differ from its atom count");
        }
        return 0;
    }
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    sf::Lmk_Job_Record job;
    sf::Read_Crystal_Structure_File("fuzz-input", cell, group, atoms, mode, phase, &job, &lines, frame);
    if (sf::Structure_File_Error) return 0;
    FUZZ_CHECK(atoms.N_Atoms == static_cast<int>(atoms.Atom.size()), "atom count differs from the atom array");
    check_atoms(atoms.Atom);
    return 0;
}
