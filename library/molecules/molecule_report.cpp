// Reports of free atoms, molecules and molecular crystals.
#include "library/molecules/molecule_report.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "library/crystal/unit_cell_record.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Molecules {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

// Pi / 180 in double, so the products with the float angles are formed in double as well.
constexpr double Degrees_To_Radians = 0.017453292519943295;

// The two helpers write different lines: this one has no characters, blank_line writes a single
// space. Swapping them changes the output text.
void empty_line(int unit) { runtime::Write_Line(unit, ""); }
void blank_line(int unit) { runtime::Write_Line(unit, " "); }

// Row i of a matrix held m[i][j].
Vec3<float> row(const Mat3<float>& m, int i) { return m[static_cast<std::size_t>(i)]; }

// Atoms the report may show: N_Atoms bounded by every per-atom array it reads.
std::size_t atoms_held(const Molecule_Record& m) {
    // Tested before the cast, since a negative count would turn into a huge size_t.
    if (m.N_Atoms <= 0) return 0;
    std::size_t n = static_cast<std::size_t>(m.N_Atoms);
    // The smallest size wins: N_Atoms 5 with only 3 entries in Atom_Biso gives 3 rows. The code
    // arrays limit the rows of a molecule outside a crystal too, although its table does not print
    // them.
    for (const std::size_t size :
         {m.Atom_Label.size(), m.Atom_Species.size(), m.Atom_Coordinates.size(), m.Atom_Connectivity.size(),
          m.Atom_Biso.size(), m.Atom_Occupancy.size(), m.Atom_Coordinate_Codes.size(), m.Atom_Biso_Code.size(),
          m.Atom_Occupancy_Code.size()})
        n = std::min(n, size);
    return n;
}

std::string_view description(char type) {
    // The caller passes a blank for an empty Coordinate_Type, which ends in the default case here
    // and in heading().
    switch (type) {
        case 'C': case 'c': return "            Type of Molecular description: CARTESIAN COORDINATES";
        case 'F': case 'f': return "            Type of Molecular description: FRACTIONAL COORDINATES";
        case 'S': case 's': return "            Type of Molecular description: SPHERICAL COORDINATES";
        case 'Z': case 'z': return "            Type of Molecular description: Z-MATRIX";
        default: return "            Type of Molecular description: UNKNOWN ";
    }
}

// The atom heading with Biso and occupancy; without them it is cut after "N3 ".
std::string_view heading(char type) {
    switch (type) {
        case 'C': case 'c': return "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ ";
        case 'F': case 'f': return "Atom    Type        X           Y           Z     N1  N2  N3      Biso        Occ ";
        case 'S': case 's': return "Atom    Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ ";
        case 'Z': case 'z': return "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ ";
        default: return "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ ";
    }
}
// In each of the five headings "N3 " ends at character 61, so one length cuts them all. A changed
// heading must keep that position.
constexpr std::size_t Short_Heading_Length = 61;

// A label's length without trailing blanks, within the 20 characters of its field.
std::size_t label_length(std::string_view label) {
    // The cut comes before the trim, so a label of 25 characters counts as 20 at most, and blanks
    // left at the end of the cut text are not counted.
    return Trim_Right(label.substr(0, std::min(label.size(), Atom_Label_Length))).size();
}

// The length is tested first because Thermal_Type may be shorter than three characters. The
// position matters: " L" selects the L tensor, while "L" alone selects nothing.
bool letter_at(std::string_view text, std::size_t k, char letter) { return text.size() > k && text[k] == letter; }

void placement_block(const Molecule_Record& m, int unit) {
    // The leading texts of this block all have the same length, so the numbers of every line start
    // in the same column. Keep that length when a text changes.
    runtime::Write(unit, "(A,3F11.5)", "         Fractional coordinates of centre: ", m.Centre);
    runtime::Write(unit, "(A,3F11.5)", "                         Refinement codes: ", m.Centre_Codes);
    const Vec3<double> radians = {m.Orientation[0] * Degrees_To_Radians, m.Orientation[1] * Degrees_To_Radians,
                                  m.Orientation[2] * Degrees_To_Radians};
    // Only an Angle_Type of exactly "E" gives the Euler text; an empty one or "e" is reported as
    // polar. An angle of 90 degrees shows 1.57080 in the radians part.
    runtime::Write(unit, "(A,3F11.5,A,3F9.5,A)",
                   m.Angle_Type == "E" ? "   Orientation EULER angles (alp,bet,gam): "
                                       : "   Orientation POLAR angles (PHI,THE,CHI): ",
                   m.Orientation, " (radians:", radians, ")");
    runtime::Write(unit, "(A,3F11.5)", "                         Refinement codes: ", m.Orientation_Codes);
    if (letter_at(m.Thermal_Type, 0, 'T')) {
        runtime::Write(unit, "(A,6F11.5)", "       T-tensor (T11,T22,T33,T12,T13,T23): ", m.T_Tensor);
        runtime::Write(unit, "(A,6F11.5)", "                         Refinement codes: ", m.T_Codes);
    }
    if (letter_at(m.Thermal_Type, 1, 'L')) {
        runtime::Write(unit, "(A,6F11.5)", "       L-tensor (L11,L22,L33,L12,L13,L23): ", m.L_Tensor);
        runtime::Write(unit, "(A,6F11.5)", "                         Refinement codes: ", m.L_Codes);
    }
    if (letter_at(m.Thermal_Type, 2, 'S')) {
        // Unlike T and L, each S row shares its line with its codes: three tensor values, five
        // blanks, three codes. The three texts therefore label the rows and the codes together.
        constexpr std::string_view texts[3] = {"       S-tensor             (S11,S12,S13): ",
                                               "     + Refinement codes     (S21,S22,S23): ",
                                               "                            (S31,S32,S33): "};
        for (int i = 0; i < 3; ++i)
            runtime::Write(unit, "(A,3F11.5,5X,3F11.5)", texts[i], row(m.S_Tensor, i), row(m.S_Codes, i));
    }
}

}  // namespace

void Write_Free_Atoms_Report(std::span<const LTMD_Atom_Lists::Site_Atom_Type> atoms, int n, std::optional<int> unit) {
    const int u = unit.value_or(runtime::Output_Unit);
    // A negative n gives 0. The heading and the count are still written then, with no atom lines
    // below them.
    const int shown = std::clamp<long long>(n, 0, static_cast<long long>(atoms.size()));
    // The label column holds 11 characters, and grows to one more than the longest label shown,
    // so that no label is overwritten by the symbol or cut and a blank parts it from the symbol;
    // the columns after it move with it.
    std::size_t width = 11;
    // A label of 10 characters keeps the width at 11; one of 14 makes it 15, and wider becomes 4.
    for (int i = 0; i < shown; ++i)
        width = std::max(width, label_length(atoms[static_cast<std::size_t>(i)].Label) + 1);
    const std::size_t wider = width - 11;
    std::string heading = " Atom      Chem        x/a        y/b        z/c       Occ     Biso";
    // Offset 11 is where "Chem" starts. The heading is written from column 5, so "Chem" stands in
    // column 16 + wider, above the symbols.
    heading.insert(11, wider, ' ');
    blank_line(u);
    runtime::Write(u, "(A,I4)", " => Number of Free Atoms: ", shown);
    blank_line(u);
    runtime::Write(u, "(T5,A)", heading);
    runtime::Write(u, "(T5,A)", std::string(68 + wider, '='));
    // With wider 4 this is "(T5,A,T20,A,T25,5F11.4)": the label fills columns 5 to 19 and the
    // symbol follows at 20. The five numbers are the three of a.X, then Occ and Biso.
    const std::string row = "(T5,A,T" + std::to_string(16 + wider) + ",A,T" + std::to_string(21 + wider) + ",5F11.4)";
    for (int i = 0; i < shown; ++i) {
        const auto& a = atoms[static_cast<std::size_t>(i)];
        runtime::Write(u, row, Fixed(a.Label, static_cast<int>(width)), Fixed(a.Chem_Symbol, 2), a.X, a.Occ, a.Biso);
    }
}

void Write_Molecule_Report(const Molecule_Record& m, std::optional<int> unit) {
    const int u = unit.value_or(runtime::Output_Unit);
    const char type = m.Coordinate_Type.empty() ? ' ' : m.Coordinate_Type.front();
    // A view into m.Name, used again for the centre and matrix titles; m is const and outlives it.
    const std::string_view name = Trim_Right(std::string_view(m.Name).substr(0, Name_Length));

    empty_line(u);
    empty_line(u);
    runtime::Write(u, "(2A)", " =>  MOLECULE of name :  ", name);
    runtime::Write(u, "(A)", description(type));
    // This is the count the record states; the table below goes by atoms_held, which can be
    // smaller.
    runtime::Write(u, "(A,I3)", "                          Number of atoms: ", m.N_Atoms);
    if (m.In_Crystal) placement_block(m, u);

    // The label column holds 6 characters, and grows to the longest label, so that every label
    // shows whole; the heading and the codes lines move with it.
    const std::size_t n = atoms_held(m);
    // No extra column is added as in the free-atom report, because the row formats put 2X between
    // label and species.
    std::size_t width = 6;
    for (std::size_t i = 0; i < n; ++i) width = std::max(width, label_length(m.Atom_Label[i]));
    const std::size_t wider = width - 6;
    std::string full_heading(heading(type));
    // Offset 4 is just after "Atom", so the added blanks push "Type" and all that follows to the
    // right.
    full_heading.insert(4, wider, ' ');
    // The insertion lies before the cut, so the cut moves by the same number of characters and
    // still falls after "N3 ".
    runtime::Write(u, "(T29,A)",
                   m.In_Crystal ? full_heading : full_heading.substr(0, Short_Heading_Length + wider));
    // Column 41 is where the coordinates start: 29, plus 6 for the label, 2 blanks and 4 for the
    // species. 12X steps over the three I4 connectivity fields, so each code stands under its
    // value. A longest label of 9 characters gives T44.
    const std::string codes_line = "(T" + std::to_string(41 + wider) + ",3F12.5,12X,2F12.5)";

    // Species of the atoms left out of the geometric centre (blank-padded to four characters).
    const std::string_view left_out = m.In_Crystal ? "ZE" : "DU";
    Vec3<float> sum{};
    for (std::size_t i = 0; i < n; ++i) {
        const auto label = Fixed(m.Atom_Label[i], static_cast<int>(width));
        if (m.In_Crystal) {
            runtime::Write(u, "(T29,A,2X,A,3F12.5,3I4,2F12.5)", label, Fixed(m.Atom_Species[i], 4),
                           m.Atom_Coordinates[i], m.Atom_Connectivity[i], m.Atom_Biso[i], m.Atom_Occupancy[i]);
            const Vec3<float>& c = m.Atom_Coordinate_Codes[i];
            // A codes line appears when at least one of the five codes differs from zero by more
            // than 0.00001, whatever its sign; otherwise the atom takes a single line.
            const bool coded = std::fabs(c[0]) > 0.00001f || std::fabs(c[1]) > 0.00001f ||
                               std::fabs(c[2]) > 0.00001f || std::fabs(m.Atom_Biso_Code[i]) > 0.00001f ||
                               std::fabs(m.Atom_Occupancy_Code[i]) > 0.00001f;
            if (coded) runtime::Write(u, codes_line, c, m.Atom_Biso_Code[i], m.Atom_Occupancy_Code[i]);
        } else {
            runtime::Write(u, "(T29,A,2X,A,3F12.5,3I4)", label, Fixed(m.Atom_Species[i], 4), m.Atom_Coordinates[i],
                           m.Atom_Connectivity[i]);
        }
        // The test follows the writing, so a left-out atom still has its row in the table.
        // Trailing blanks do not matter ("DU  " matches "DU"), but case does.
        if (Trim_Right(std::string_view(m.Atom_Species[i]).substr(0, Atom_Species_Length)) == left_out) continue;
        for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += m.Atom_Coordinates[i][static_cast<std::size_t>(k)];
    }

    // Spherical and Z-matrix entries mix distances with angles, so their mean would not be a
    // position and no centre is written.
    if (type == 'C' || type == 'c' || type == 'F' || type == 'f') {
        // A molecule without atoms has no centre to divide out: its zero sums are shown.
        Vec3<float> centre = sum;
        // The divisor counts the left-out atoms as well: for x values 0, 1 and 2, the last one of
        // species "DU" outside a crystal, the result is (0 + 1) / 3 = 0.33333.
        if (m.N_Atoms > 0)
            for (auto& x : centre) x /= static_cast<float>(m.N_Atoms);
        empty_line(u);
        empty_line(u);
        runtime::Write(u, "(3A,3F10.5)", "  => Geometrical centre of molecule ( ", name, " ):", centre);
    }

    empty_line(u);
    // Written for every molecule, whatever In_Crystal and Orientation_Matrix_Set say.
    runtime::Write(u, "(3A)", "  => Euler Matrix of molecule ( ", name, " ):");
    for (int i = 0; i < 3; ++i) runtime::Write(u, "(T29,3F10.5)", row(m.Orientation_Matrix, i));
}

void Write_Molecular_Crystal_Report(const Molecular_Crystal_Record& crystal, std::optional<int> unit) {
    // The unit is settled once and handed to each report called below, so all the parts go to the
    // same output.
    const int u = unit.value_or(runtime::Output_Unit);
    empty_line(u);
    empty_line(u);
    runtime::Write_Line(u, "      Molecular Crystal Information  ");
    runtime::Write_Line(u, "      ----------------------------- ");
    blank_line(u);
    LTMD_Unit_Cell::Write_Cell_Report(crystal.Cell, u);
    blank_line(u);
    blank_line(u);
    LTMD_Space_Group_Operations::Write_Space_Group_Report(crystal.Space_Group, u);
    blank_line(u);

    // With no free atoms the whole section is skipped, because Write_Free_Atoms_Report would still
    // write its heading for a count of 0.
    const int n_free = std::clamp<long long>(crystal.N_Free_Atoms, 0, static_cast<long long>(crystal.Free_Atoms.size()));
    if (n_free > 0) {
        blank_line(u);
        Write_Free_Atoms_Report(crystal.Free_Atoms, n_free, u);
        blank_line(u);
    }
    const int n_molecules =
        std::clamp<long long>(crystal.N_Molecules, 0, static_cast<long long>(crystal.Molecules.size()));
    // The bounded count keeps the index inside Molecules when N_Molecules is larger than the
    // array; a negative count gives no pass at all.
    for (int i = 0; i < n_molecules; ++i) {
        blank_line(u);
        Write_Molecule_Report(crystal.Molecules[static_cast<std::size_t>(i)], u);
        blank_line(u);
    }
}

}  // namespace LTMD_Molecules
