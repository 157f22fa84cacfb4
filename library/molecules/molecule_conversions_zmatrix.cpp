// Z-matrix entries of single atoms and the conversion of a Cartesian molecule to a Z-matrix.
#include <cmath>
#include <string>
#include <vector>

#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/rotations.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_products.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "library/molecules/molecule_frames.hpp"
#include "library/molecules/molecule_orientation.hpp"

namespace LTMD_Molecules {

using namespace Frames;
using LTMD_Vector_Geometry::Vector_Cross_Product_Real;

namespace {

enum class Entry_Geometry { Sound, Zero_Bond, Coincident_References, Collinear_References };

// The angle between u and w, 0 to 180 degrees. Taken from the sine and the cosine together: an
// arc cosine alone loses about 0.03 degrees near 0 and 180 in single precision.
float angle_deg(const Vec3<float>& u, const Vec3<float>& w) {
    return LTMD_Numerics::Arctan2_Deg_Single(Length(Vector_Cross_Product_Real(u, w)), Dot(u, w));
}

// Torsion pi-pj-pk-pl with the sign of Dihedral_Angle_Four_Points (the opposite of the IUPAC
// sign, -90 for (1,0,0), (0,0,0), (0,0,1), (0,1,1)) and 0 where that routine gives 0, but from
// the sine and the cosine together, so that a trans chain stays at 180 to single precision
// instead of an arc cosine's 0.03 degrees off.
float torsion_deg(const Vec3<float>& pi, const Vec3<float>& pj, const Vec3<float>& pk, const Vec3<float>& pl) {
    const Vec3<float> b1 = Difference(pj, pi), b2 = Difference(pk, pj), b3 = Difference(pl, pk);
    const Vec3<float> n1 = Vector_Cross_Product_Real(b1, b2), n2 = Vector_Cross_Product_Real(b2, b3);
    if (Length(n1) < 1.0e-5f || Length(n2) < 1.0e-5f) return 0.0f;
    const float y = Dot(Vector_Cross_Product_Real(n1, n2), b2) / Length(b2);
    return -LTMD_Numerics::Arctan2_Deg_Single(y, Dot(n1, n2));
}

// Position from (d, angle, torsion) and the references p1 (bond), p2 (angle), p3 (torsion).
Entry_Geometry entry_to_position(const Vec3<float>& entry, Vec3<float>& position, const Vec3<float>& p1,
                                 const Vec3<float>& p2, const Vec3<float>& p3) {
    using LTMD_Numerics::Cosine_Deg_Single;
    const Vec3<float> b1 = Difference(p2, p1), b2 = Difference(p3, p2);
    if (Coincident(p1, p2) || Coincident(p2, p3)) return Entry_Geometry::Coincident_References;
    if (Parallel(b1, b2)) return Entry_Geometry::Collinear_References;
    const float d = entry[0];
    const float ct = Cosine_Deg_Single(entry[1]);
    const float st = std::sqrt(std::fabs(1.0f - ct * ct));
    const float cw = Cosine_Deg_Single(entry[2]);
    // The out-of-plane component is d sin(angle) |sin(torsion)|, its sign the torsion's; taking
    // the sine directly, not sqrt(1 - cos^2), keeps atoms in their plane at torsions near 0 or 180.
    const float sign = entry[2] < 0.0f ? -1.0f : 1.0f;
    const float sw = std::fabs(LTMD_Numerics::Sine_Deg_Single(entry[2]));
    const float a = d * ct, b = d * st * cw, c = d * st * sw * sign;
    const Vec3<float> e1 = Scaled(b1, 1.0f / Length(b1));
    const Vec3<float> n = Vector_Cross_Product_Real(b1, b2);
    const Vec3<float> e3 = Scaled(n, 1.0f / Length(n));
    const Vec3<float> e2 = Vector_Cross_Product_Real(e3, e1);
    for (std::size_t r = 0; r < 3; ++r) position[r] = p1[r] + a * e1[r] + b * e2[r] + c * e3[r];
    return Entry_Geometry::Sound;
}

// (d, angle pi-pj-pk, torsion pi-pj-pk-pl) with the torsion in (-180, 180].
Entry_Geometry position_to_entry(Vec3<float>& entry, const Vec3<float>& pi, const Vec3<float>& pj,
                                 const Vec3<float>& pk, const Vec3<float>& pl) {
    if (Coincident(pi, pj)) return Entry_Geometry::Zero_Bond;
    if (Coincident(pk, pj) || Coincident(pl, pk)) return Entry_Geometry::Coincident_References;
    if (Parallel(Difference(pk, pj), Difference(pl, pk))) return Entry_Geometry::Collinear_References;
    const Vec3<float> u = Difference(pi, pj), w = Difference(pk, pj);
    float torsion = torsion_deg(pi, pj, pk, pl);
    if (std::fabs(torsion + 180.0f) <= 0.001f) torsion = 180.0f;
    entry = {Length(u), angle_deg(u, w), torsion};
    return Entry_Geometry::Sound;
}

}  // namespace

bool Zmatrix_Entry_to_Cartesian(const Vec3<float>& entry, Vec3<float>& position, const Vec3<float>& p1,
                                const Vec3<float>& p2, const Vec3<float>& p3) {
    switch (entry_to_position(entry, position, p1, p2, p3)) {
    case Entry_Geometry::Sound:
        return true;
    case Entry_Geometry::Collinear_References:
        Set_Molecule_Error("Error in Zmatrix_Entry_to_Cartesian: the three reference atoms are collinear");
        return false;
    default:
        Set_Molecule_Error("Error in Zmatrix_Entry_to_Cartesian: two reference atoms coincide");
        return false;
    }
}

bool Cartesian_to_Zmatrix_Entry(Vec3<float>& entry, const Vec3<float>& pi, const Vec3<float>& pj,
                                const Vec3<float>& pk, const Vec3<float>& pl) {
    switch (position_to_entry(entry, pi, pj, pk, pl)) {
    case Entry_Geometry::Sound:
        return true;
    case Entry_Geometry::Zero_Bond:
        Set_Molecule_Error("Error in Cartesian_to_Zmatrix_Entry: the atom lies on its bond partner");
        return false;
    case Entry_Geometry::Collinear_References:
        Set_Molecule_Error("Error in Cartesian_to_Zmatrix_Entry: the three reference atoms are collinear");
        return false;
    default:
        Set_Molecule_Error("Error in Cartesian_to_Zmatrix_Entry: two reference atoms coincide");
        return false;
    }
}

namespace {

// The steps below return what went wrong (the text after the routine's prefix), or an empty
// text. x holds the Cartesian coordinates; the entries go into the copy's coordinates.

// What makes the molecule unfit for the conversion.
std::string zmatrix_input_fault(const Molecule_Record& molecule) {
    if (molecule.Coordinate_Type != "C") return "the input molecule is not in Cartesian coordinates";
    const int n = molecule.N_Atoms;
    if (n <= 0) return "Not atoms are defined";
    if (n < 3) return "You need at least three atoms";
    if (!Arrays_Hold_Atoms(molecule)) return "the per-atom arrays do not hold N_Atoms entries";
    return {};
}

// Atoms 1 to 3: the origin, a bond on x and an angle, atom 3 bonded to atom 1 or 2.
std::string first_three_entries(Molecule_Record& work, const std::vector<Vec3<float>>& x) {
    auto& z = work.Atom_Coordinates;
    auto& refs = work.Atom_Connectivity;
    if (Coincident(x[1], x[0])) return "zero bond length for atom: " + work.Atom_Label[1];
    const int n1_of_3 = refs[2][0];
    const Vec3<float> u3 = n1_of_3 == 1 ? Difference(x[2], x[0]) : Difference(x[2], x[1]);
    const Vec3<float> w3 = n1_of_3 == 1 ? Difference(x[1], x[0]) : Difference(x[0], x[1]);
    if (!(Length(u3) >= Coincidence_Distance)) return "zero bond length for atom: " + work.Atom_Label[2];
    z[0] = {0.0f, 0.0f, 0.0f};
    refs[0] = {0, 0, 0};
    z[1] = {Length(Difference(x[1], x[0])), 0.0f, 0.0f};
    refs[1] = {1, 0, 0};
    z[2] = {Length(u3), angle_deg(u3, w3), 0.0f};
    refs[2] = n1_of_3 == 1 ? Vec3<int>{1, 2, 0} : Vec3<int>{2, 1, 0};
    return {};
}

// A molecule in a crystal keeps its place: the orientation becomes that of the Z-matrix
// frame, and the centre moves to atom 1.
std::string orient_in_crystal(Molecule_Record& work, const std::vector<Vec3<float>>& x,
                              const std::optional<LTMD_Unit_Cell::Cell_Type>& cell) {
    Mat3<float> m = work.Orientation_Matrix;
    if (!work.Orientation_Matrix_Set)
        Orientation_Matrix_From_Angles(work.Angle_Type, work.Orientation[0], work.Orientation[1], work.Orientation[2], m);
    // Frame of the Z-matrix in the molecule's frame: atom 1 at its origin, atom 2 on +x,
    // atom 3 in the xy plane on the +y side.
    const Vec3<float> a2 = Difference(x[1], x[0]), a3 = Difference(x[2], x[0]);
    if (Parallel(a2, a3)) return "atoms 1, 2 and 3 are collinear, the orientation is undefined";
    const Vec3<float> e1 = Scaled(a2, 1.0f / Length(a2));
    const Vec3<float> c = Vector_Cross_Product_Real(e1, a3);
    const Vec3<float> e3 = Scaled(c, 1.0f / Length(c));
    const Vec3<float> e2 = Vector_Cross_Product_Real(e3, e1);
    Mat3<float> f{};
    for (std::size_t k = 0; k < 3; ++k) {
        f[k][0] = e1[k];
        f[k][1] = e2[k];
        f[k][2] = e3[k];
    }
    Mat3<float> r{};  // R = M F
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[i][j] = m[i][0] * f[0][j] + m[i][1] * f[1][j] + m[i][2] * f[2][j];
    if (cell) {
        // The new origin is atom 1: its fractional position by the placement rule.
        const Vec3<float> shift = Product(cell->Orth_Cr_cel, Product(m, x[0]));
        for (std::size_t k = 0; k < 3; ++k) work.Centre[k] += shift[k];
    } else if (Dot(x[0], x[0]) > 1.0e-5f) {
        return "First atom not at the origin => a cell has to be provided ";
    }
    work.Orientation_Matrix = r;
    work.Orientation_Matrix_Set = true;
    // The angles of R in the molecule's own convention, so that the angles and their type, as a
    // report shows them and a keyword file stores them, give R back: polar Rz(phi) Ry(theta)
    // Rz(chi), or Euler Rz(alpha + 90) Ry(beta) Rz(gamma - 90) with alpha = phi - 90 and
    // gamma = chi + 90.
    LTMD_Error_Pairs::Saved_Error_Pair keep(LTMD_Distance_Geometry::Distance_Geometry_Error,
                                           LTMD_Distance_Geometry::Distance_Geometry_Error_Message);
    float phi = 0.0f, theta = 0.0f, chi = 0.0f;
    LTMD_Distance_Geometry::Get_PhiTheChi(r, phi, theta, chi, "D");
    if (!LTMD_Distance_Geometry::Distance_Geometry_Error) {
        if (work.Angle_Type.starts_with('E'))
            work.Orientation = {phi - 90.0f, theta, chi + 90.0f};
        else
            work.Orientation = {phi, theta, chi};
    }
    return {};
}

// Atoms 4 on: (bond, angle, torsion) to the three earlier atoms their connectivity names.
std::string remaining_entries(Molecule_Record& work, const std::vector<Vec3<float>>& x) {
    auto& z = work.Atom_Coordinates;
    const auto& refs = work.Atom_Connectivity;
    for (int i = 4; i <= work.N_Atoms; ++i) {
        const auto ii = static_cast<std::size_t>(i - 1);
        const Vec3<int> ref = refs[ii];
        bool named = true;
        for (const int e : ref) named = named && e >= 1 && e < i;
        if (!named) return "the connectivity is wrong for atom: " + work.Atom_Label[ii];
        const auto at = [&](int e) -> const Vec3<float>& { return x[static_cast<std::size_t>(e - 1)]; };
        switch (position_to_entry(z[ii], x[ii], at(ref[0]), at(ref[1]), at(ref[2]))) {
        case Entry_Geometry::Sound:
            break;
        case Entry_Geometry::Zero_Bond:
            return "zero bond length for atom: " + work.Atom_Label[ii];
        default:
            return "the reference atoms coincide or are collinear for atom: " + work.Atom_Label[ii];
        }
    }
    return {};
}

}  // namespace

void Cartesian_to_Zmatrix(Molecule_Record& molecule, Molecule_Record* output,
                          const std::optional<LTMD_Unit_Cell::Cell_Type>& cell, std::optional<float> dmin,
                          std::optional<float> dmax) {
    const std::string who = "Error in Cartesian_to_Zmatrix: ";
    Empty_Output(output);
    if (const std::string fault = zmatrix_input_fault(molecule); !fault.empty()) {
        Set_Molecule_Error(who + fault);
        return;
    }

    // Everything, the connectivity search included, works on the copy: a failure leaves the
    // input as it was.
    Molecule_Record work = molecule;
    if (!work.Connectivity_Set) {
        if (Step_Failed([&] { Connectivity(work, dmin, dmax); })) {
            Set_Molecule_Error(who + "the connectivity is wrong");
            return;
        }
        work.Connectivity_Set = true;
    }
    const std::vector<Vec3<float>> x = work.Atom_Coordinates;
    std::string fault = first_three_entries(work, x);
    if (fault.empty() && work.In_Crystal) fault = orient_in_crystal(work, x, cell);
    if (fault.empty()) fault = remaining_entries(work, x);
    if (!fault.empty()) {
        Set_Molecule_Error(who + fault);
        return;
    }
    work.Coordinate_Type = "Z";
    Deliver(molecule, output, work, "Cartesian_to_Zmatrix");
}

}  // namespace LTMD_Molecules
