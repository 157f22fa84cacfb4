// Free-atom block reader, from an open unit.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/molecules/molecule_read.hpp"
#include "library/molecules/molecule_read_numbers.hpp"
#include "platform/runtime/units.hpp"

namespace LTMD_Molecules {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;

constexpr std::size_t Max_Numbers = 5;

struct Numbers {
    std::array<float, Max_Numbers> value{};
    std::array<int, Max_Numbers> integer{};
    int count = 0;
};

// The next line of the unit, whole (cut at a fixed width, a number across the cut would read
// as another one); false at the end of the file or on a failed read.
bool next_line(int unit, std::string& line) {
    if (!runtime::Read_Line(unit, line).ok()) return false;
    std::replace(line.begin(), line.end(), '\t', ' ');  // tabs separate words as blanks do
    return true;
}

std::string cut_word(std::string& line, std::size_t length) {
    std::string word;
    LTMD_Text_Utilities::Cut_First_Word(line, nullptr, &word);
    return std::string(Trim_Right(std::string_view(word).substr(0, length)));
}

// The codes line of a VARY atom, after any "!" lines.
bool read_codes(int unit, LTMD_Atom_Lists::Site_Atom_Type& atom) {
    std::string line;
    for (;;) {
        if (!next_line(unit, line)) {
            Set_Molecule_Error("Error reading the refinement codes of free atoms ");
            return false;
        }
        line = std::string(Trim_Left(line));
        if (line.empty() || line.front() != '!') break;
    }
    // One entry more than a codes line may hold, so that a sixth code is seen and refused
    // rather than cut off.
    std::array<float, Max_Numbers + 1> value{};
    std::array<int, Max_Numbers + 1> integer{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(line, value, integer, count);
    if (count != 3 && count != 5) {
        Set_Molecule_Error("Error reading the refinement codes of free atoms  ");
        return false;
    }
    std::copy_n(value.begin(), 3, atom.X_Mul.begin());
    if (count == 5) {
        atom.Biso_Mul = value[3];
        atom.Occ_Mul = value[4];
    }
    return true;
}

}  // namespace

void Read_Free_Atom_Block(int unit, std::span<LTMD_Atom_Lists::Site_Atom_Type> atoms, int& n_free_atoms) {
    Clear_Molecule_Error();
    n_free_atoms = 0;

    std::string line;
    for (;;) {
        if (!next_line(unit, line)) {
            Set_Molecule_Error("Atoms Information not found in file! ");
            return;
        }
        line = std::string(Trim_Left(line));
        if (Upper_Case_Copy(std::string_view(line).substr(0, 4)) == "ATOM") break;
    }
    LTMD_Text_Utilities::Cut_First_Word(line);
    Numbers numbers;
    LTMD_Text_Utilities::GETNUM(line, numbers.value, numbers.integer, numbers.count);
    if (numbers.count != 1) {
        Set_Molecule_Error("Number of Free atoms not found in file! ");
        return;
    }
    const int n = numbers.integer[0];
    if (n < 0) {
        Set_Molecule_Error("Number of Free atoms not found in file! ");
        return;
    }
    if (static_cast<std::size_t>(n) > atoms.size()) {
        Set_Molecule_Error("The number of free atoms in the file, " + std::to_string(n) +
                           ", exceeds the room of the atom list, " + std::to_string(atoms.size()));
        return;
    }
    n_free_atoms = n;

    for (int i = 0; i < n; ++i) {
        auto& atom = atoms[static_cast<std::size_t>(i)];
        if (!next_line(unit, line)) {
            Set_Molecule_Error("Free atoms Information was incomplete ");
            return;
        }
        const std::string atom_line(Trim_Right(Trim_Left(line)));
        atom.Label = cut_word(line, LTMD_Atom_Lists::Label_Length);
        atom.Chem_Symbol = cut_word(line, LTMD_Atom_Lists::Chem_Symbol_Length);

        std::string rest = Upper_Case_Copy(line);
        const auto vary = rest.find("VARY");
        const bool has_codes = vary != std::string::npos;
        if (has_codes) rest.resize(vary);

        // Up to five numbers, each plain or value(su); the words after the fifth are not read.
        std::array<float, Max_Numbers> value{}, su{};
        std::array<int, Max_Numbers> integer{};
        int k = 0;
        const auto status = detail::Read_Atom_Numbers(rest, value, su, integer, k);
        if (status == detail::Atom_Numbers::Not_A_Number) {
            Set_Molecule_Error("Error reading the free atom: " + atom.Label + ", a value that is no number in: " +
                               atom_line);
            return;
        }
        // A value beyond single precision comes back infinite: no position or factor of an atom.
        if (status == detail::Atom_Numbers::Not_Finite) {
            Set_Molecule_Error("Error reading the free atom: " + atom.Label);
            return;
        }
        // An atom line short of its three coordinates is refused: stored at the origin, the
        // atom would take a place it was never given.
        if (k < 3) {
            Set_Molecule_Error("Error reading the free atom: " + atom.Label + ", three coordinates are needed in: " +
                               atom_line);
            return;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            atom.X[c] = value[c];
            atom.X_Std[c] = su[c];
        }
        atom.Biso = k >= 4 ? value[3] : 0.0f;
        atom.Biso_Std = k >= 4 ? su[3] : 0.0f;
        atom.Occ = k >= 5 ? value[4] : 1.0f;
        atom.Occ_Std = k >= 5 ? su[4] : 0.0f;

        if (has_codes && !read_codes(unit, atom)) return;
    }
}

}  // namespace LTMD_Molecules
