// The structure of a SHELX instruction or result file: cell, space group and atoms.
#include <algorithm>
#include <array>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/structure_atoms.hpp"
#include "library/formats/shelx_files.hpp"
#include "library/formats/shelx_internal.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/error_pair.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Space_Group_Operations::Symmetry_Group_Type;

// Centring translations SHELX implies by |LATT| (1 P, 2 I, 3 R obverse on hexagonal axes,
// 4 F, 5 A, 6 B, 7 C); SHELX-97 manual, LATT.
std::span<const std::string_view> centring_texts(int latt) {
    static constexpr std::array<std::string_view, 1> I = {"X+1/2,Y+1/2,Z+1/2"};
    static constexpr std::array<std::string_view, 2> R = {"X+2/3,Y+1/3,Z+1/3", "X+1/3,Y+2/3,Z+2/3"};
    static constexpr std::array<std::string_view, 3> F = {"X,Y+1/2,Z+1/2", "X+1/2,Y,Z+1/2", "X+1/2,Y+1/2,Z"};
    static constexpr std::array<std::string_view, 1> A = {"X,Y+1/2,Z+1/2"};
    static constexpr std::array<std::string_view, 1> B = {"X+1/2,Y,Z+1/2"};
    static constexpr std::array<std::string_view, 1> C = {"X+1/2,Y+1/2,Z"};
    // Only the size of LATT chooses the centring: 7 and -7 both give C. The sign is used by the
    // caller for the inversion; 1 and unlisted numbers give an empty span.
    switch (latt < 0 ? -latt : latt) {
        case 2: return I;
        case 3: return R;
        case 4: return F;
        case 5: return A;
        case 6: return B;
        case 7: return C;
        default: return {};
    }
}

}  // namespace

// A bad cell or space group records an error but does not stop the reading; the atoms are still
// extracted, and only then does the error end the call. Multiplicities and the derived
// displacement values are therefore filled in only when the whole file was accepted.
void Read_Shelx_Structure(std::span<const std::string> lines, int n_lines, LTMD_Unit_Cell::Cell_Type& cell,
                          Symmetry_Group_Type& group, LTMD_Atom_Lists::Site_Atom_List_Type& atoms,
                          std::optional<std::string_view> frame) {
    atoms = LTMD_Atom_Lists::Site_Atom_List_Type{};
    group = Symmetry_Group_Type{};
    // The clamp keeps first() within its precondition: a negative count gives no lines, and one
    // beyond the list gives all of them.
    lines = lines.first(std::size_t(std::clamp<int>(n_lines, 0, int(lines.size()))));
    const int n_end = int(lines.size());
    int n_ini = 1;

    // Cell.
    std::array<float, 6> values{}, sigmas{};
    Extract_Shelx_Cell(lines, n_ini, n_end, values, &sigmas);
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({values[0], values[1], values[2]}, {values[3], values[4], values[5]}, cell,
                                     frame.value_or("A"), LTMD::Vec3<float>{sigmas[0], sigmas[1], sigmas[2]},
                                     LTMD::Vec3<float>{sigmas[3], sigmas[4], sigmas[5]});
    if (LTMD_Unit_Cell::Cell_Error_Flag)
        Set_Structure_File_Error("No valid CELL line in the SHELX file:" + LTMD_Unit_Cell::Cell_Error_Message);

    // Space group from the SYMM texts, the inversion of a positive LATT and the centring.
    int latt = 1;
    Extract_Shelx_Latt(lines, n_ini, n_end, latt);
    // The list has its full size from the start, because the implied operators are later written
    // by index and not appended.
    std::vector<std::string> generators(static_cast<std::size_t>(Shelx_Max_Generators));
    int n_gen = 0;
    Extract_Shelx_Symm(lines, n_ini, n_end, n_gen, generators, Shelx_Generator_Length);
    std::vector<std::string_view> implied;
    if (latt >= 1) implied.push_back("-X,-Y,-Z");
    for (const auto text : centring_texts(latt)) implied.push_back(text);
    // The room is checked before anything is added. LATT 4 implies four operators, the inversion
    // and three translations; if they do not fit beside the SYMM ones, none is added and the group
    // is built from the SYMM operators alone.
    if (n_gen + int(implied.size()) > Shelx_Max_Generators) {
        Set_Structure_File_Error("More than " + std::to_string(Shelx_Max_Generators) +
                                 " symmetry operators in the SHELX file");
    } else {
        for (const auto text : implied) generators[std::size_t(n_gen++)] = std::string(text);
    }
    LTMD_Space_Group_Operations::Set_SpaceGroup("", group, std::span<const std::string>(generators), n_gen, "GEN");
    if (LTMD_Space_Group_Operations::Space_Group_Error)
        Set_Structure_File_Error("The SYMM/LATT operators give no space group: " +
                                 LTMD_Space_Group_Operations::Space_Group_Error_Message);

    // Species and free variables.
    std::array<std::string, Shelx_Max_Species> species;
    int n_species = 0;
    Extract_Shelx_Sfac_Unit(lines, n_ini, n_end, n_species, species, std::nullopt, 2);
    std::array<float, Shelx_Max_Free_Variables> fvar{};
    int n_fvar = 1;
    Extract_Shelx_Fvar(lines, n_ini, n_end, n_fvar, fvar);

    {
        // After an earlier failure the atoms are still read, but the first message stands.
        LTMD_Error_Pairs::Saved_Error_Pair first(Structure_File_Error, Structure_File_Error_Message);
        // The atoms come last because their extraction takes the free variables, species and cell
        // gathered above. The species count is clamped so that the span cannot run past the array.
        Extract_Shelx_Atoms(lines, n_ini, Shelx_Lines_Before_End(lines, n_end), n_fvar, fvar,
                            std::span<const std::string>(species).first(
                                std::size_t(std::clamp(n_species, 0, Shelx_Max_Species))),
                            cell, atoms);
        // With no failure beforehand the guard is released, so that an error raised while reading
        // the atoms is kept.
        if (!first.Saved_Flag()) first.Release();
    }
    if (Structure_File_Error) return;
    // An atom tied to a free variable that the file does not define cannot be placed, and one
    // whose species number names no SFAC entry has no element: the file is refused, naming the
    // atom, rather than read without it.
    for (const Shelx_Line_Note& note : Shelx_Atom_Notes()) {
        // The label is the text up to the first blank; with no blank, find gives npos and the
        // whole text is taken.
        const std::string label = note.text.substr(0, note.text.find(' '));
        if (note.species_outside) {
            // The species number is the second word of the atom's line; the size test below covers
            // a note with only one word.
            const std::vector<std::string> words = shelx_detail::Words(note.text);
            Set_Structure_File_Error("The atom " + label + " (line " + std::to_string(note.line) +
                                     ") has species number " + (words.size() > 1 ? words[1] : std::string()) +
                                     ", which names no element of the SFAC list (" + std::to_string(n_species) +
                                     " species)");
            return;
        }
        // Zero means the note has no undefined free variable, so the search goes on to the next
        // note. The first note with a fault ends the call.
        if (note.undefined_free_variable == 0) continue;
        Set_Structure_File_Error("The atom " + label + " (line " + std::to_string(note.line) +
                                 ") refers to free variable " + std::to_string(note.undefined_free_variable) +
                                 ", which the FVAR lines do not define");
        return;
    }

    for (auto& atom : atoms.Atom) {
        atom.Multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(atom.X, group);
        if (atom.Thermal_Type == "isotr") {
            atom.Biso = atom.Uequiv * Shelx_Eight_Pi_Squared;
        } else if (atom.Thermal_Type == "aniso") {
            // Uequiv must be computed here, while atom.U still holds the values as read;
            // Anisotropic_To_Beta below may overwrite them with beta coefficients.
            atom.Uequiv = LTMD_Unit_Cell::Equivalent_Isotropic_U(cell, atom.U);
            atom.Biso = atom.Uequiv * Shelx_Eight_Pi_Squared;
            structure_detail::Anisotropic_To_Beta(atom, cell);
        } else {
            // An atom with neither type gets U = 0.05, hence B of about 3.95 (0.05 times 78.96),
            // and is marked isotropic so that its type agrees with these values.
            atom.Uequiv = 0.05f;
            atom.Biso = 0.05f * Shelx_Eight_Pi_Squared;
            atom.Thermal_Type = "isotr";
        }
    }
}

}  // namespace LTMD_Structure_Files
