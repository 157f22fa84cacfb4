// The direct conversions: Z-matrix to Cartesian, Cartesian to fractional, Cartesian to
// spherical.
#include <cmath>
#include <string>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "library/maths/vector_rotations.hpp"
#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_chained_internal.hpp"
#include "library/molecules/molecule_orientation.hpp"

namespace LTMD_Molecules {

namespace {

using detail::Conversion_Messages;
using detail::Run_Conversion;
using detail::set_routine_error;

constexpr Conversion_Messages Zmatrix_To_Cartesian_Text{"Zmatrix_to_Cartesian", "the input molecule is not a Z-matrix",
                                                        "Not atoms are defined"};

// Below this a reference bond counts as zero and the sine of the angle between the two
// reference bonds as zero (the three atoms on one line): the frame of the atom is undefined.
constexpr float Degenerate_Length = 1.0e-5f;
constexpr float Degenerate_Sine = 1.0e-5f;

float length(const Vec3<float>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vec3<float> difference(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The atom's label, or its number when the label is blank, for the messages.
std::string atom_name(const Molecule_Record& m, int i) {
    const std::string_view label = LTMD_Text_Utilities::Trim_Blanks(m.Atom_Label[static_cast<std::size_t>(i - 1)]);
    return label.empty() ? "#" + std::to_string(i) : std::string(label);
}

// A bond angle lies between 0 and 180 degrees: 200 is no angle between two bonds (it would be
// placed as 160). False, with the error set, for one outside (or not a number).
bool bond_angle_in_range(const Molecule_Record& m, int i) {
    const float theta = m.Atom_Coordinates[static_cast<std::size_t>(i - 1)][1];
    if (theta >= 0.0f && theta <= 180.0f) return true;
    set_routine_error(Zmatrix_To_Cartesian_Text.routine,
                      "the bond angle is outside 0 to 180 degrees for atom: " + atom_name(m, i));
    return false;
}

// Places atom i (4th or later) from its entry and its reference atoms, all placed before it.
// False, with the error set, when a reference is missing, names no atom placed before it, or
// the references span no frame.
bool place_from_references(Molecule_Record& m, int i) {
    const auto at = [&](int j) -> Vec3<float>& { return m.Atom_Coordinates[static_cast<std::size_t>(j - 1)]; };
    const Vec3<int> refs = m.Atom_Connectivity[static_cast<std::size_t>(i - 1)];
    for (const int r : refs)
        if (r < 1 || r >= i) {
            set_routine_error(Zmatrix_To_Cartesian_Text.routine,
                              "the connectivity is wrong for atom: " + atom_name(m, i));
            return false;
        }
    if (!bond_angle_in_range(m, i)) return false;
    const Vec3<float> a = at(refs[0]);
    const Vec3<float> b = at(refs[1]);
    const Vec3<float> c = at(refs[2]);
    const Vec3<float> ab = difference(b, a);
    const Vec3<float> bc = difference(c, b);
    const Vec3<float> n = LTMD_Vector_Geometry::Vector_Cross_Product_Real(ab, bc);
    const float lab = length(ab);
    const float lbc = length(bc);
    const float ln = length(n);
    if (lab <= Degenerate_Length || lbc <= Degenerate_Length || ln <= Degenerate_Sine * lab * lbc) {
        set_routine_error(Zmatrix_To_Cartesian_Text.routine,
                          "the reference atoms coincide or lie on one line for atom: " + atom_name(m, i));
        return false;
    }

    const Vec3<float> entry = at(i);
    const float d = entry[0];
    const float ca = LTMD_Numerics::Cosine_Deg_Single(entry[1]);
    const float sa = std::sqrt(std::fabs(1.0f - ca * ca));
    const float ct = LTMD_Numerics::Cosine_Deg_Single(entry[2]);
    // c3 = d sin(theta) sin(tau): a torsion is periodic, so 200 lies where -160 does. The sine
    // is taken directly: the same value as the square root of sin^2(theta) (1 - cos^2(tau)) with
    // the sign of tau, whose difference of nearly equal single-precision numbers near tau = 0 or
    // 180 would move the atom out of its plane by up to d * 3e-4.
    const float c1 = d * ca;
    const float c2 = d * ct * sa;
    const float c3 = d * sa * LTMD_Numerics::Sine_Deg_Single(entry[2]);

    Vec3<float> e1, e3;
    for (int k = 0; k < 3; ++k) {
        e1[k] = ab[k] / lab;
        e3[k] = n[k] / ln;
    }
    const Vec3<float> e2 = LTMD_Vector_Geometry::Vector_Cross_Product_Real(e3, e1);
    for (int k = 0; k < 3; ++k) at(i)[k] = a[k] + c1 * e1[k] + c2 * e2[k] + c3 * e3[k];
    return true;
}

bool zmatrix_to_cartesian_in_place(Molecule_Record& m) {
    auto& x = m.Atom_Coordinates;
    auto& refs = m.Atom_Connectivity;
    x[0] = {0.0f, 0.0f, 0.0f};
    refs[0] = {0, 0, 0};
    if (m.N_Atoms >= 2) {
        x[1] = {x[1][0], 0.0f, 0.0f};
        refs[1] = {1, 0, 0};
    }
    if (m.N_Atoms >= 3) {
        if (!bond_angle_in_range(m, 3)) return false;
        const float d = x[2][0];
        const float theta = x[2][1];
        if (refs[2][0] == 1) {
            refs[2] = {1, 2, 0};
            x[2] = {d * LTMD_Numerics::Cosine_Deg_Single(theta), d * LTMD_Numerics::Sine_Deg_Single(theta), 0.0f};
        } else {
            refs[2] = {2, 1, 0};
            const float d2 = x[1][0];
            x[2] = {d2 + d * LTMD_Numerics::Cosine_Deg_Single(180.0f - theta),
                    d * LTMD_Numerics::Sine_Deg_Single(180.0f - theta), 0.0f};
        }
    }
    for (int i = 4; i <= m.N_Atoms; ++i)
        if (!place_from_references(m, i)) return false;
    return true;
}

}  // namespace

void Zmatrix_to_Cartesian(Molecule_Record& molecule, Molecule_Record* output) {
    Run_Conversion(molecule, output, 'Z', 'C', Zmatrix_To_Cartesian_Text, zmatrix_to_cartesian_in_place);
}

void Cartesian_to_Fractional(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                             Molecule_Record* output) {
    constexpr Conversion_Messages text{"Cartesian_to_Fractional", "the input molecule is not in Cartesian coordinates",
                                       "No atoms are defined on molecule variable"};
    const auto placed = [&](const Molecule_Record& m) {
        if (m.In_Crystal) return true;
        set_routine_error(text.routine, "the input molecule haven't crystal information");
        return false;
    };
    Run_Conversion(molecule, output, 'C', 'F', text, placed, [&](Molecule_Record& m) {
        if (!m.Orientation_Matrix_Set) {
            Orientation_Matrix_From_Angles(m.Angle_Type, m.Orientation[0], m.Orientation[1], m.Orientation[2],
                                           m.Orientation_Matrix);
            m.Orientation_Matrix_Set = true;
        }
        const Mat3<float>& e = m.Orientation_Matrix;
        const Mat3<float>& oc = cell.Orth_Cr_cel;
        for (auto& r : m.Atom_Coordinates) {
            Vec3<float> v, f;
            for (int i = 0; i < 3; ++i) v[i] = e[i][0] * r[0] + e[i][1] * r[1] + e[i][2] * r[2];
            for (int i = 0; i < 3; ++i) f[i] = oc[i][0] * v[0] + oc[i][1] * v[1] + oc[i][2] * v[2];
            for (int i = 0; i < 3; ++i) r[i] = m.Centre[i] + f[i];
        }
        return true;
    });
}

void Cartesian_to_Spherical(Molecule_Record& molecule, Molecule_Record* output) {
    constexpr Conversion_Messages text{"Cartesian_to_Spherical", "the input molecule is not in Cartesian coordinates",
                                       "No atoms are defined"};
    Run_Conversion(molecule, output, 'C', 'S', text, [](Molecule_Record& m) {
        for (auto& p : m.Atom_Coordinates) {
            float r = 0.0f, theta = 0.0f, phi = 0.0f;
            LTMD_Vector_Geometry::Spherical_From_Cartesian(p, r, theta, phi, "D");
            p = {r, theta, phi};
        }
        return true;
    });
}

}  // namespace LTMD_Molecules
