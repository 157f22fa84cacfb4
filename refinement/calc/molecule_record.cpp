// Allocation, initialisation and the listing of the refinement's molecule record.
#include "refinement/calc/molecule_record.hpp"

#include <algorithm>
#include <numbers>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Refinement_Calc {

using LTMD_Text_Utilities::Trim_Right;

// The text is cut to Molecule_Error_Length characters before trailing blanks are trimmed, so
// blanks left at the end by the cut go too. A second error replaces the message of the first, and
// the flag stays set.
void Set_Molecule_Error(Refinement_Model::Refinement_Job& job, std::string_view message) {
    job.Molecule_Error_Flag = true;
    job.Molecule_Error_Message =
        std::string(Trim_Right(message.substr(0, std::min(message.size(), Molecule_Error_Length))));
}

// All six arrays get the same length, which lets the listing index them with one atom number.
// Existing contents are dropped even when the size does not change.
void Allocate_Molecule_Atoms(Rigid_Body_Molecule& molecule, int n) {
    molecule.Atom_Label.clear();
    molecule.Atom_Type.clear();
    molecule.Atom_Coordinates.clear();
    molecule.Atom_Biso.clear();
    molecule.Atom_Occupancy.clear();
    molecule.Atom_Connectivity.clear();
    // Returning here leaves the arrays empty beside the old Atom_Count, so a caller that empties a
    // record must reset the count itself, as Init_Rigid_Body_Molecule does.
    if (n <= 0) return;
    const auto size = static_cast<std::size_t>(n);
    molecule.Atom_Count = n;
    molecule.Atom_Label.assign(size, std::string());
    molecule.Atom_Type.assign(size, std::string());
    molecule.Atom_Coordinates.assign(size, Vec3<float>{});
    molecule.Atom_Biso.assign(size, 0.0f);
    molecule.Atom_Occupancy.assign(size, 0.0f);
    molecule.Atom_Connectivity.assign(size, std::array<int, 3>{});
}

void Init_Rigid_Body_Molecule(Rigid_Body_Molecule& molecule, int n) {
    Allocate_Molecule_Atoms(molecule, 0);
    molecule.Molecule_Name.clear();
    molecule.Atom_Count = 0;
    molecule.Orientation_Set = false;
    molecule.Connectivity_Set = false;
    molecule.Coordinate_Kind.clear();
    molecule.Thermal_Kind.clear();
    molecule.Centre = {};
    molecule.Orientation_Angles = {};
    molecule.TLS_T = {};
    molecule.TLS_L = {};
    molecule.TLS_S = {};
    molecule.Orientation_Matrix = {};
    // This must follow the reset of Atom_Count, because it stores the count only for a positive n:
    // n = 5 gives a count of 5 with five blank atoms, while n = 0 or -1 keeps the zero set above.
    Allocate_Molecule_Atoms(molecule, n);
}

namespace {

struct Kind_Texts {
    std::string_view description;
    std::string_view header;
    bool centre;  // the geometrical centre is listed
};

// Only the first letter decides, in either case. An empty kind is read as a blank and so takes the
// default texts instead of reading past the end.
Kind_Texts Texts_Of_Kind(std::string_view kind) {
    const char k = kind.empty() ? ' ' : kind.front();
    switch (k) {
    case 'C':
    case 'c':
        return {"CARTESIAN COORDINATES",
                "Atom    Type        XC          YC          ZC    N1  N2  N3      Biso        Occ ", true};
    case 'F':
    case 'f':
        return {"FRACTIONAL COORDINATES",
                "Atom    Type        X           Y           Z     N1  N2  N3      Biso        Occ ", true};
    case 'S':
    case 's':
        return {"SPHERICAL COORDINATES",
                "Atom    Type    distance      Theta       Phi     N1  N2  N3      Biso        Occ ", false};
    case 'Z':
    case 'z':
        return {"Z-MATRIX",
                "Atom    Type    distance  Bond-Angle Torsion-Ang  N1  N2  N3      Biso        Occ ", false};
    default:
        return {"UNKNOWN ",
                "Atom    Type      Coor1       Coor2       Coor3   N1  N2  N3      Biso        Occ ", false};
    }
}

// Each letter counts only in its own place and in upper case: "TLS" lists all three tensors, but
// "TS" lists T alone, because its S stands where L is expected. The length test comes first, so a
// short or empty kind is never indexed past its end.
bool Thermal_Flag(const std::string& kind, std::size_t position, char letter) {
    return kind.size() > position && kind[position] == letter;
}

}  // namespace

void Write_Rigid_Body_Molecule(const Rigid_Body_Molecule& molecule, std::optional<int> unit_given) {
    const int unit = unit_given.value_or(6);
    const std::string_view name = Trim_Right(molecule.Molecule_Name);
    const Kind_Texts texts = Texts_Of_Kind(molecule.Coordinate_Kind);
    // The per-atom arrays may be shorter than Atom_Count only in a record never allocated.
    const int n = std::min<int>(molecule.Atom_Count, int(molecule.Atom_Coordinates.size()));

    runtime::Write_Line(unit, "");
    runtime::Write_Line(unit, "");
    runtime::Write(unit, "(2A)", " =>  MOLECULE of name :  ", name);
    runtime::Write(unit, "(2A)", "            Type of Molecular description: ", texts.description);
    // This prints the stored count, whereas the atom rows below stop at n.
    runtime::Write(unit, "(A,I3)", "                          Number of atoms: ", molecule.Atom_Count);
    runtime::Write(unit, "(A,3F11.5)", "         Fractional coordinates of centre: ", molecule.Centre);
    // The angles are held in degrees; the radians are worked out in double for the listing only,
    // and the record is unchanged. An angle of 90 is followed by 1.57080.
    std::array<double, 3> radians{};
    for (std::size_t i = 0; i < 3; ++i) radians[i] = double(molecule.Orientation_Angles[i]) * std::numbers::pi / 180.0;
    runtime::Write(unit, "(A,3F11.5,A,3F9.5,A)", "   Orientation POLAR angles (PHI,THE,CHI): ", molecule.Orientation_Angles,
                   " (radians:", radians, ")");
    if (Thermal_Flag(molecule.Thermal_Kind, 0, 'T'))
        runtime::Write(unit, "(A,6F11.5)", "       T-tensor (T11,T22,T33,T12,T13,T23): ", molecule.TLS_T);
    if (Thermal_Flag(molecule.Thermal_Kind, 1, 'L'))
        runtime::Write(unit, "(A,6F11.5)", "       L-tensor (L11,L22,L33,L12,L13,L23): ", molecule.TLS_L);
    if (Thermal_Flag(molecule.Thermal_Kind, 2, 'S')) {
        runtime::Write(unit, "(A,3F11.5)", "       S-tensor             (S11,S12,S13): ", molecule.TLS_S[0]);
        runtime::Write(unit, "(A,3F11.5)", "     + Refinement codes     (S21,S22,S23): ", molecule.TLS_S[1]);
        runtime::Write(unit, "(A,3F11.5)", "                            (S31,S32,S33): ", molecule.TLS_S[2]);
    }
    runtime::Write(unit, "(28X,A)", texts.header);
    for (int k = 0; k < n; ++k) {
        const auto a = static_cast<std::size_t>(k);
        // A label of 6 characters and two blanks start the type in the ninth column, under "Type"
        // in the header, so these widths and the header texts must change together.
        runtime::Write(unit, "(28X,A,2X,A,3F12.5,3I4,2F12.5)", runtime::Fixed(molecule.Atom_Label[a], 6),
                       runtime::Fixed(molecule.Atom_Type[a], 4), molecule.Atom_Coordinates[a],
                       molecule.Atom_Connectivity[a], molecule.Atom_Biso[a], molecule.Atom_Occupancy[a]);
    }
    // Averaging is meaningful for Cartesian and fractional coordinates only; the other kinds hold
    // distances and angles, or are unknown.
    if (texts.centre) {
        // Dummy "ZE" atoms mark points, not atoms; a molecule of dummies alone has no centre
        // to list.
        Vec3<float> sum{};
        // The divisor is the number of atoms summed, not n. With x = 0.1, 0.2 and 0.6 and a dummy
        // at 0.9, the centre is 0.9 / 3 = 0.3. Occupancy does not weight the mean.
        int counted = 0;
        for (int k = 0; k < n; ++k) {
            const auto a = static_cast<std::size_t>(k);
            // Trimming makes a type padded with blanks match as well; the comparison is
            // case-sensitive.
            if (Trim_Right(molecule.Atom_Type[a]) == "ZE") continue;
            for (std::size_t i = 0; i < 3; ++i) sum[i] += molecule.Atom_Coordinates[a][i];
            ++counted;
        }
        if (counted > 0) {
            for (float& s : sum) s /= float(counted);
            runtime::Write_Line(unit, "");
            runtime::Write_Line(unit, "");
            runtime::Write(unit, "(A,3F10.5)", "  => Geometrical centre of molecule ( " + std::string(name) + " ):", sum);
        }
    }
    runtime::Write_Line(unit, "");
    runtime::Write(unit, "(3A)", "  => Euler Matrix of molecule ( ", name, " ):");
    // One matrix row per line, listed whether or not Orientation_Set is true.
    for (const auto& row : molecule.Orientation_Matrix) runtime::Write(unit, "(28X,3F10.5)", row);
}

}  // namespace Refinement_Calc
