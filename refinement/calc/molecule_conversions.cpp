// Z-matrix, Cartesian and fractional coordinates of the refinement's molecules, and the
// automatic connectivity of a Cartesian molecule.
#include "refinement/calc/molecule_conversions.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/geometry/point_geometry.hpp"
#include "library/geometry/rotations.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

namespace {

using LTMD_Numerics::Arccos_Deg_Single;
using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;
using LTMD_Vector_Geometry::Vector_Cross_Product_Real;

// Below this length (angstrom) a vector has no direction; two bond vectors whose cross product
// is below this fraction of their lengths' product lie on one line.
constexpr float Zero_Length = 1.0e-5f;
// A sine of 1.0e-5 is an angle of about 0.0006 degrees, so only references lying practically on
// one line are refused.
constexpr float Collinear_Sine = 1.0e-5f;

Vec3<float> Minus(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
float Dot(const Vec3<float>& a, const Vec3<float>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Norm(const Vec3<float>& a) { return std::sqrt(Dot(a, a)); }
// Divides without a check, so the vector must have a length. The callers here run Spans_Plane on
// the vectors first, which rules out a zero length for the bond and for its cross product.
Vec3<float> Unit(const Vec3<float>& a) {
    const float n = Norm(a);
    return {a[0] / n, a[1] / n, a[2] / n};
}
Vec3<float> Times(const Mat3<float>& m, const Vec3<float>& v) {
    Vec3<float> r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}
// In the product the right-hand matrix acts first: Times(a, b) applied to v is a applied to (b
// applied to v).
Mat3<float> Times(const Mat3<float>& a, const Mat3<float>& b) {
    Mat3<float> r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

// True when b1 and b2 have a direction and are not parallel.
bool Spans_Plane(const Vec3<float>& b1, const Vec3<float>& b2) {
    const float l1 = Norm(b1), l2 = Norm(b2);
    if (l1 < Zero_Length || l2 < Zero_Length) return false;
    // The length of the cross product is l1 l2 sin(angle), so dividing out the two lengths makes
    // this a test on the angle alone, whatever the bond lengths.
    return Norm(Vector_Cross_Product_Real(b1, b2)) >= Collinear_Sine * l1 * l2;
}

std::string Label_Of(const Rigid_Body_Molecule& m, std::size_t a) { return m.Atom_Label[a].substr(0, 6); }

// Reference numbers count from 1, so 0, which stands for no reference, fails here too.
bool Reference_In_Range(int n, int atoms) { return n >= 1 && n <= atoms; }

// Angle in degrees between two vectors; 0 when one has no length.
float Angle_Deg(const Vec3<float>& u, const Vec3<float>& w) {
    const float lu = Norm(u), lw = Norm(w);
    if (lu < Zero_Length || lw < Zero_Length) return 0.0f;
    return Arccos_Deg_Single(Dot(u, w) / (lu * lw));
}

float Torsion_Deg(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3, const Vec3<float>& p4) {
    const float t = LTMD_Distance_Geometry::Dihedral_Angle_Four_Points(p1, p2, p3, p4);
    // Folds -180 onto +180, so that a flat trans torsion does not flip sign through rounding:
    // -179.9995 becomes 180, while -179.9 stays as it is.
    return std::fabs(t + 180.0f) <= 0.001f ? 180.0f : t;
}

// Working copies kept between calls: the set-up converts every molecule group at each cycle
// (and at every trial configuration of a search), so the buffers are made once.
Rigid_Body_Molecule& Work_Copy(Refinement_Model::Refinement_Job& job) { return job.Molecule_Work_Copy; }

}  // namespace

// Atoms are converted in place and in ascending order, so a reference with a lower number is
// already a position when a later atom reads it. Both Z-matrix conversions fill the same work
// buffer of the job, so the molecule handed in should be a different object.
void Molecule_Zmatrix_to_Cartesian(Refinement_Model::Refinement_Job& job, Rigid_Body_Molecule& molecule) {
    Rigid_Body_Molecule& w = Work_Copy(job);
    w = molecule;
    // The smaller of the two counts bounds the loops, so an Atom_Count larger than the array
    // cannot index past its end.
    const int n = std::min<int>(w.Atom_Count, int(w.Atom_Coordinates.size()));
    auto& x = w.Atom_Coordinates;
    auto& c = w.Atom_Connectivity;
    if (n >= 1) {
        // The first three atoms define the frame, so their unused numbers are zeroed and their
        // connectivity is rewritten to its standard form whatever was stored.
        x[0] = {0.0f, 0.0f, 0.0f};
        c[0] = {0, 0, 0};
    }
    if (n >= 2) {
        x[1] = {x[1][0], 0.0f, 0.0f};
        c[1] = {1, 0, 0};
    }
    if (n >= 3) {
        // The internal values are read out first because x[2] is overwritten below. x[1][0] still
        // holds the distance of atom 2, since on the x axis distance and coordinate are the same
        // number.
        const float q2 = x[1][0], q3 = x[2][0], t3 = x[2][1];
        if (c[2][0] == 1) {
            x[2] = {q3 * Cosine_Deg_Single(t3), q3 * Sine_Deg_Single(t3), 0.0f};
            c[2] = {1, 2, 0};
        } else {
            // Any first reference other than 1 is taken as a bond to atom 2, with the angle
            // measured there from the direction of atom 1. With q2 = 1.5, q3 = 1.0 and t3 = 120
            // the supplement is 60, giving (2.0, 0.866, 0).
            x[2] = {q2 + q3 * Cosine_Deg_Single(180.0f - t3), q3 * Sine_Deg_Single(180.0f - t3), 0.0f};
            c[2] = {2, 1, 0};
        }
    }
    for (int k = 3; k < n; ++k) {
        const auto a = static_cast<std::size_t>(k);
        const auto [n1, n2, n3] = c[a];
        // Such an atom's triple is taken over unchanged, so later atoms that refer to it use those
        // three numbers as a position.
        if (n1 == 0 || n2 == 0 || n3 == 0) continue;  // keeps its three numbers
        if (!Reference_In_Range(n1, n) || !Reference_In_Range(n2, n) || !Reference_In_Range(n3, n)) {
            Set_Molecule_Error(job,
                               "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: " + Label_Of(w, a));
            return;
        }
        const Vec3<float>& r1 = x[std::size_t(n1 - 1)];
        const Vec3<float>& r2 = x[std::size_t(n2 - 1)];
        const Vec3<float>& r3 = x[std::size_t(n3 - 1)];
        const Vec3<float> b1 = Minus(r2, r1), b2 = Minus(r3, r2);
        // Without a plane the cross product below has no direction and Unit would divide by zero.
        if (!Spans_Plane(b1, b2)) {
            Set_Molecule_Error(
                job,
                "Error in Zmatrix_to_Cartesian: coincident or collinear reference atoms for atom: " + Label_Of(w, a));
            return;
        }
        // Copied out because the final loop overwrites this same triple with the position.
        const float d = x[a][0], theta = x[a][1], phi = x[a][2];
        // h3 = d sin(theta) |sin(phi)| with the sign of phi: the same as
        // d sqrt(|1 - c^2 - s^2 cp^2|), but exact for torsions near 0 and 180 degrees.
        const float ct = Cosine_Deg_Single(theta);
        // Both sines are made positive so that the side of the reference plane follows from the
        // sign of phi alone. For phi between -180 and 180 the signed product equals plain
        // sin(phi).
        const float st = std::fabs(Sine_Deg_Single(theta));
        const float cp = Cosine_Deg_Single(phi);
        const float sp = std::fabs(Sine_Deg_Single(phi));
        const float h1 = d * ct, h2 = d * st * cp;
        const float h3 = (phi < 0.0f ? -1.0f : 1.0f) * d * st * sp;
        const Vec3<float> u = Unit(b1);
        const Vec3<float> wn = Unit(Vector_Cross_Product_Real(b1, b2));
        // u, m and wn are a right-handed orthonormal set, with m in the reference plane on the
        // side of the third reference. For references (0,0,0), (1.5,0,0), (1.5,1,0) and d = 1,
        // theta = 90, a torsion of 0 gives (0,1,0), the side of the third reference, and a torsion
        // of 90 gives (0,0,1).
        const Vec3<float> m = Vector_Cross_Product_Real(wn, u);
        for (std::size_t i = 0; i < 3; ++i) x[a][i] = r1[i] + h1 * u[i] + h2 * m[i] + h3 * wn[i];
    }
    w.Coordinate_Kind = "C";
    // The only write to the caller's molecule; the error returns above leave before it.
    molecule = w;
}

// Works in place and has no failure path. Orientation_Matrix is applied whatever Orientation_Set
// says, so it must hold a valid rotation, the identity if none is wanted.
void Molecule_Cartesian_to_Fractional(Rigid_Body_Molecule& molecule, const LTMD_Unit_Cell::Cell_Type& cell) {
    const int n = std::min<int>(molecule.Atom_Count, int(molecule.Atom_Coordinates.size()));
    for (int k = 0; k < n; ++k) {
        Vec3<float>& x = molecule.Atom_Coordinates[std::size_t(k)];
        // The rotation comes first, while the axes are still Cartesian. Centre is added after the
        // change to cell axes and so must be fractional. The full result is formed before x is
        // overwritten, since every component needs all three old ones.
        const Vec3<float> f = Times(cell.Orth_Cr_cel, Times(molecule.Orientation_Matrix, x));
        for (std::size_t i = 0; i < 3; ++i) x[i] = molecule.Centre[i] + f[i];
    }
    molecule.Orientation_Set = true;
    molecule.Coordinate_Kind = "F";
}

void Molecule_Connectivity(Rigid_Body_Molecule& molecule, std::optional<float> dmin_given,
                           std::optional<float> dmax_given) {
    const float dmin = dmin_given.value_or(0.6f), dmax = dmax_given.value_or(3.0f);
    const int n = std::min<int>(molecule.Atom_Count, int(molecule.Atom_Coordinates.size()));
    if (n <= 0) return;
    const auto nn = static_cast<std::size_t>(n);
    // D(i, j): distance of a bonded pair; B(i, j): the lower atom number of a bonded pair.
    std::vector<float> dist(nn * nn, 0.0f);
    std::vector<int> bond(nn * nn, 0);
    auto D = [&](int i, int j) -> float& { return dist[std::size_t(i - 1) * nn + std::size_t(j - 1)]; };
    auto B = [&](int i, int j) -> int& { return bond[std::size_t(i - 1) * nn + std::size_t(j - 1)]; };
    // The whole trimmed label is compared, so "H" matches and "H1" does not.
    auto is_h = [&](int i) {
        return LTMD_Text_Utilities::Trim_Blanks(molecule.Atom_Label[std::size_t(i - 1)]) == "H";
    };
    for (int i = 1; i <= n; ++i)
        for (int j = i + 1; j <= n; ++j) {
            const float d = LTMD_Distance_Geometry::Distance_Cartesian_Or_Spherical(
                molecule.Atom_Coordinates[std::size_t(i - 1)], molecule.Atom_Coordinates[std::size_t(j - 1)]);
            // Both limits count as bonded. A skipped pair keeps distance 0 and bond number 0,
            // which the searches below read as no bond.
            if (d < dmin || d > dmax || (is_h(i) && is_h(j))) continue;
            D(i, j) = D(j, i) = d;
            // Storing the lower number both ways restricts what a row can offer: a bond between 2
            // and 5 puts 2 in both entries, so row 2 names itself there and never atom 5. The
            // searches exclude the row's own number, which leaves only its lower-numbered
            // neighbours.
            B(i, j) = B(j, i) = i;
        }
    // The smallest positive B(row, k), k < a, that is none of the excluded numbers (0: none).
    auto smallest_bond = [&](int row, int a, int not1, int not2) {
        int best = 0;
        for (int k = 1; k < a; ++k) {
            const int v = B(row, k);
            if (v > 0 && v != not1 && v != not2 && (best == 0 || v < best)) best = v;
        }
        return best;
    };
    // Last resort when no bond helps. It always finds an atom for its callers: the third atom has
    // two candidates with one excluded, and later atoms have at least three with two excluded.
    auto smallest_other = [&](int a, int not1, int not2) {
        for (int k = 1; k < a; ++k)
            if (k != not1 && k != not2) return k;
        return 0;
    };
    auto& conn = molecule.Atom_Connectivity;
    conn[0] = {0, 0, 0};
    for (int a = 2; a <= n; ++a) {
        // The first reference is the nearest bonded atom among the earlier ones. On equal
        // distances the lower number stays, and an atom without such a bond is tied to atom 1.
        int n1 = 0;
        for (int k = 1; k < a; ++k)
            if (D(a, k) > 0.0f && (n1 == 0 || D(a, k) < D(a, n1))) n1 = k;
        if (n1 == 0) n1 = 1;
        int n2 = 0, n3 = 0;
        if (a >= 3) {
            // Preference order for the angle reference: a neighbour of n1, then another neighbour
            // of the atom itself, then any earlier atom.
            n2 = smallest_bond(n1, a, n1, n1);
            if (n2 == 0) n2 = smallest_bond(a, a, n1, n1);
            if (n2 == 0) n2 = smallest_other(a, n1, n1);
        }
        if (a >= 4) {
            // The torsion reference is sought next to n2, then next to n1, then next to the atom
            // itself. In a chain 1-2-3-4 with only successive atoms bonded, atom 4 gets n1 = 3, n2
            // = 2 and n3 = 1.
            n3 = smallest_bond(n2, a, n1, n2);
            if (n3 == 0) n3 = smallest_bond(n1, a, n1, n2);
            if (n3 == 0) n3 = smallest_bond(a, a, n1, n2);
            if (n3 == 0) n3 = smallest_other(a, n1, n2);
        }
        // The references chosen are distinct and lower than a, as the in-order conversion to
        // Cartesian needs. Whether they span a plane is not tested here but in
        // Molecule_Cartesian_to_Zmatrix.
        conn[std::size_t(a - 1)] = {n1, n2, n3};
    }
}

void Molecule_Cartesian_to_Zmatrix(Refinement_Model::Refinement_Job& job, Rigid_Body_Molecule& molecule,
                                   const LTMD_Unit_Cell::Cell_Type& cell, std::optional<float> dmin,
                                   std::optional<float> dmax) {
    const int n = std::min<int>(molecule.Atom_Count, int(molecule.Atom_Coordinates.size()));
    if (n < 3) {
        Set_Molecule_Error(job, "Error in Cartesian_to_Zmatrix: the molecule needs at least three atoms");
        return;
    }
    if (!molecule.Connectivity_Set) {
        Molecule_Connectivity(molecule, dmin, dmax);
        if (job.Molecule_Error_Flag) {
            Set_Molecule_Error(job, "Error in Cartesian_to_Zmatrix: the connectivity is wrong");
            return;
        }
        // Set on the caller's molecule itself, so the new connectivity remains even if a later
        // check fails.
        molecule.Connectivity_Set = true;
    }
    const auto& x = molecule.Atom_Coordinates;  // the Cartesian positions, read only
    // Internal coordinates go into the copy while x still refers to the caller's molecule. Every
    // atom is therefore measured from Cartesian positions, even after its references have been
    // converted in z.
    Rigid_Body_Molecule& w = Work_Copy(job);
    w = molecule;
    auto& z = w.Atom_Coordinates;
    auto& c = w.Atom_Connectivity;

    // Frame of the first three atoms: e1 along atom 2, e3 normal to the plane of 1, 2, 3.
    const Vec3<float> d21 = Minus(x[1], x[0]), d31 = Minus(x[2], x[0]);
    if (!Spans_Plane(d21, d31)) {
        Set_Molecule_Error(job, "Error in Cartesian_to_Zmatrix: the first three atoms are coincident or collinear");
        return;
    }
    const Vec3<float> e1 = Unit(d21);
    const Vec3<float> e3 = Unit(Vector_Cross_Product_Real(e1, d31));
    // Completes a right-handed frame in which atom 3 has a positive e2 component, matching the +y
    // side used by Molecule_Zmatrix_to_Cartesian.
    const Vec3<float> e2 = Vector_Cross_Product_Real(e3, e1);

    z[0] = {0.0f, 0.0f, 0.0f};
    c[0] = {0, 0, 0};
    z[1] = {Norm(d21), 0.0f, 0.0f};
    c[1] = {1, 0, 0};
    // Makes the same choice as the reverse conversion: 1 means bonded to atom 1, anything else
    // bonded to atom 2. Atoms at (0,0,0), (1.5,0,0) and (2.0,0.866,0) with a bond to atom 2 give
    // distance 1.0 and angle 120.
    const bool third_on_first = molecule.Atom_Connectivity[2][0] == 1;
    const std::size_t bonded = third_on_first ? 0 : 1, angle = third_on_first ? 1 : 0;
    c[2] = third_on_first ? std::array<int, 3>{1, 2, 0} : std::array<int, 3>{2, 1, 0};
    z[2] = {Norm(Minus(x[2], x[bonded])), Angle_Deg(Minus(x[2], x[bonded]), Minus(x[angle], x[bonded])), 0.0f};

    for (int k = 3; k < n; ++k) {
        const auto a = static_cast<std::size_t>(k);
        const auto [n1, n2, n3] = c[a];
        // Unlike the reverse conversion, a 0 among the references is an error here and not a
        // reason to skip the atom.
        if (!Reference_In_Range(n1, n) || !Reference_In_Range(n2, n) || !Reference_In_Range(n3, n)) {
            Set_Molecule_Error(job,
                               "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: " + Label_Of(w, a));
            return;
        }
        const Vec3<float>& r1 = x[std::size_t(n1 - 1)];
        const Vec3<float>& r2 = x[std::size_t(n2 - 1)];
        const Vec3<float>& r3 = x[std::size_t(n3 - 1)];
        // References that do not span a plane have no torsion, and the Z-matrix could not be
        // turned back into positions.
        if (!Spans_Plane(Minus(r2, r1), Minus(r3, r2))) {
            Set_Molecule_Error(
                job,
                "Error in Cartesian_to_Zmatrix: coincident or collinear reference atoms for atom: " + Label_Of(w, a));
            return;
        }
        const Vec3<float> v = Minus(x[a], r1);
        // Distance to r1, angle at r1 and torsion about r1-r2, in the order in which
        // Molecule_Zmatrix_to_Cartesian reads them back.
        z[a] = {Norm(v), Angle_Deg(v, Minus(r2, r1)), Torsion_Deg(x[a], r1, r2, r3)};
    }

    // The columns are the new axes in the old molecule frame, so the matrix turns Z-matrix frame
    // coordinates into old ones, apart from the shift to atom 1.
    Mat3<float> frame{};
    for (std::size_t i = 0; i < 3; ++i) {
        frame[i][0] = e1[i];
        frame[i][1] = e2[i];
        frame[i][2] = e3[i];
    }
    // An old position is x[0] + frame * new. Carrying x[0] through the old orientation and cell
    // gives the shift that Centre must absorb, and the rest becomes the product of the old
    // orientation and the frame. Both use the caller's unchanged values.
    const Vec3<float> first = Times(cell.Orth_Cr_cel, Times(molecule.Orientation_Matrix, x[0]));
    for (std::size_t i = 0; i < 3; ++i) w.Centre[i] = molecule.Centre[i] + first[i];
    w.Orientation_Matrix = Times(molecule.Orientation_Matrix, frame);
    LTMD_Distance_Geometry::Get_PhiTheChi(w.Orientation_Matrix, w.Orientation_Angles[0], w.Orientation_Angles[1],
                                          w.Orientation_Angles[2], "D");
    w.Orientation_Set = true;
    w.Coordinate_Kind = "Z";
    molecule = w;
}

void Molecule_Internal_Coordinates(Vec3<float>& result, const Vec3<float>& p1, const Vec3<float>& p2,
                                   const Vec3<float>& p3, const Vec3<float>& p4) {
    // Both vectors start at p2, the vertex of the angle. The convention is that of a Z-matrix row,
    // with p1 as the atom and p2, p3, p4 as its references.
    const Vec3<float> r1 = Minus(p1, p2), r2 = Minus(p3, p2);
    result = {Norm(r1), Angle_Deg(r1, r2), Torsion_Deg(p1, p2, p3, p4)};
}

}  // namespace Refinement_Calc
