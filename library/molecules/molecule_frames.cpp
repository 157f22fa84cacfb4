// Reference frames of a molecule: reordering of the reference atoms and the standard frame of three
// atoms; the shared steps of the conversions.
#include "library/molecules/molecule_frames.hpp"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "library/maths/vector_products.hpp"
#include "library/molecules/molecule_conversions.hpp"

namespace LTMD_Molecules {

namespace Frames {

bool Parallel(const Vec3<float>& u, const Vec3<float>& w) {
    const float lu = Length(u), lw = Length(w);
    if (lu < Coincidence_Distance || lw < Coincidence_Distance) return true;
    const Vec3<float> c = LTMD_Vector_Geometry::Vector_Cross_Product_Real(u, w);
    return !(Length(c) >= Collinearity_Sine * lu * lw);  // a NaN counts as degenerate
}

bool Coincident(const Vec3<float>& a, const Vec3<float>& b) {
    return !(Length(Difference(a, b)) >= Coincidence_Distance);
}

bool Arrays_Hold_Atoms(const Molecule_Record& m) {
    if (m.N_Atoms < 0) return false;
    const auto n = static_cast<std::size_t>(m.N_Atoms);
    for (const std::size_t size :
         {m.Atom_Label.size(), m.Atom_Species.size(), m.Atom_Z.size(), m.Atom_Coordinates.size(),
          m.Atom_Coordinate_Codes.size(), m.Atom_Coordinate_Code_Numbers.size(), m.Atom_Biso.size(),
          m.Atom_Biso_Code.size(), m.Atom_Biso_Code_Number.size(), m.Atom_Occupancy.size(),
          m.Atom_Occupancy_Code.size(), m.Atom_Occupancy_Code_Number.size(), m.Atom_Connectivity.size()})
        if (size != n) return false;
    return true;
}

namespace {

template <class T> void permute(std::vector<T>& v, const std::vector<int>& order) {
    std::vector<T> moved;
    moved.reserve(v.size());
    for (const int old : order) moved.push_back(std::move(v[static_cast<std::size_t>(old)]));
    v = std::move(moved);
}

}  // namespace

void Permute_Atoms(Molecule_Record& m, const std::vector<int>& order) {
    permute(m.Atom_Label, order);
    permute(m.Atom_Species, order);
    permute(m.Atom_Z, order);
    permute(m.Atom_Coordinates, order);
    permute(m.Atom_Coordinate_Codes, order);
    permute(m.Atom_Coordinate_Code_Numbers, order);
    permute(m.Atom_Biso, order);
    permute(m.Atom_Biso_Code, order);
    permute(m.Atom_Biso_Code_Number, order);
    permute(m.Atom_Occupancy, order);
    permute(m.Atom_Occupancy_Code, order);
    permute(m.Atom_Occupancy_Code_Number, order);
    permute(m.Atom_Connectivity, order);
}

bool References_Wrong(const Vec3<int>& n, int i) {
    for (const int r : n)
        if (r < 0 || r >= i) return true;
    if (i == 3 && (n[0] == 0 || n[1] == 0)) return true;
    if (i >= 4 && (n[0] == 0 || n[1] == 0 || n[2] == 0)) return true;
    return false;
}

bool Coordinates_Finite(const Molecule_Record& molecule) {
    for (const auto& x : molecule.Atom_Coordinates)
        for (const float v : x)
            if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace Frames

using namespace Frames;

void Fix_Reference(Molecule_Record& molecule, Molecule_Record* output, std::optional<int> origin_atom,
                   std::optional<int> x_axis_atom, std::optional<int> xy_plane_atom) {
    Empty_Output(output);
    const std::array<int, 3> wanted{origin_atom.value_or(1), x_axis_atom.value_or(2), xy_plane_atom.value_or(3)};
    Clear_Molecule_Error();
    if (wanted[0] == wanted[1]) {
        Set_Molecule_Error("The atom defining origin and X axis is the same");
        return;
    }
    if (wanted[0] == wanted[2] || wanted[1] == wanted[2]) {
        Set_Molecule_Error("The atom defining the Plane XY is equal to the origin or that define the X axis");
        return;
    }
    const int n = molecule.N_Atoms;
    // An atom number must name an atom; one equal to the place it is to take names no atom to move
    // when the molecule has fewer atoms than that (the defaults on a molecule of one or two atoms).
    for (int k = 0; k < 3; ++k) {
        const int a = wanted[static_cast<std::size_t>(k)];
        if ((a < 1 || a > n) && a != k + 1) {
            Set_Molecule_Error("Error in Fix_Reference: the atom number " + std::to_string(a) +
                               " is outside the molecule's atoms 1 to " + std::to_string(n));
            return;
        }
    }
    if (!Arrays_Hold_Atoms(molecule)) {
        Set_Molecule_Error("Error in Fix_Reference: the per-atom arrays do not hold N_Atoms entries");
        return;
    }
    if (n <= 0) {
        if (output) Set_Molecule_Error("Error in Fix_Reference: The optional variable was not dimensioned!");
        return;
    }

    // New order: the three reference atoms, then every other atom in the order it had.
    std::vector<int> order;
    std::vector<bool> placed(static_cast<std::size_t>(n), false);
    for (const int a : wanted)
        if (a >= 1 && a <= n) {
            order.push_back(a - 1);
            placed[static_cast<std::size_t>(a - 1)] = true;
        }
    for (int i = 0; i < n; ++i)
        if (!placed[static_cast<std::size_t>(i)]) order.push_back(i);

    Molecule_Record work = molecule;
    Permute_Atoms(work, order);
    if (work.Connectivity_Set) {
        // Every row that names a moved atom follows it, whatever its own place.
        std::vector<int> new_number(static_cast<std::size_t>(n) + 1, 0);
        for (int k = 0; k < n; ++k) new_number[static_cast<std::size_t>(order[static_cast<std::size_t>(k)] + 1)] = k + 1;
        for (auto& row : work.Atom_Connectivity)
            for (int& e : row)
                if (e >= 1 && e <= n) e = new_number[static_cast<std::size_t>(e)];
        // A reordering mostly leaves rows that name later atoms (the moved atoms' own rows, and
        // those of atoms that refer to one moved in front of them): the connectivity is then no
        // longer complete, and is marked so that a conversion derives it again.
        for (int i = 1; i <= n && work.Connectivity_Set; ++i)
            if (References_Wrong(work.Atom_Connectivity[static_cast<std::size_t>(i - 1)], i))
                work.Connectivity_Set = false;
    }
    Deliver(molecule, output, work, "Fix_Reference");
}

void Fix_Orient_Cartesian(Molecule_Record& molecule, Molecule_Record* output, std::optional<int> origin_atom,
                          std::optional<int> x_axis_atom, std::optional<int> xy_plane_atom, Mat3<float>* frame) {
    using LTMD_Vector_Geometry::Vector_Cross_Product_Real;
    Empty_Output(output);
    Molecule_Record work;
    Fix_Reference(molecule, &work, origin_atom.value_or(1), x_axis_atom.value_or(2), xy_plane_atom.value_or(3));
    if (Molecule_Error) return;

    auto& x = work.Atom_Coordinates;
    const std::size_t n = x.size();
    const Vec3<float> origin = x[0];
    for (std::size_t i = 1; i < n; ++i) x[i] = Difference(x[i], origin);
    x[0] = {0.0f, 0.0f, 0.0f};

    Vec3<float> e1{1.0f, 0.0f, 0.0f}, e2{0.0f, 1.0f, 0.0f}, e3{0.0f, 0.0f, 1.0f};
    if (n >= 2) {
        const float d = Length(x[1]);
        if (!(d >= Coincidence_Distance)) {
            Set_Molecule_Error("Error in Fix_Orient_Cartesian: the X-axis atom lies on the origin atom");
            return;
        }
        e1 = Scaled(x[1], 1.0f / d);
        Vec3<float> c;
        if (n >= 3) {
            if (Parallel(e1, x[2])) {
                Set_Molecule_Error(
                    "Error in Fix_Orient_Cartesian: the XY-plane atom lies on the line through the origin and X-axis atoms");
                return;
            }
            c = Vector_Cross_Product_Real(e1, x[2]);
        } else {
            // Two atoms fix only the x axis: y and z complete it from the incoming axis that lies
            // farthest from it.
            std::size_t k = 0;
            for (std::size_t j = 1; j < 3; ++j)
                if (std::fabs(e1[j]) < std::fabs(e1[k])) k = j;
            Vec3<float> axis{0.0f, 0.0f, 0.0f};
            axis[k] = 1.0f;
            c = Vector_Cross_Product_Real(e1, axis);
        }
        e3 = Scaled(c, 1.0f / Length(c));
        e2 = Vector_Cross_Product_Real(e3, e1);
    }
    if (frame)
        for (std::size_t r = 0; r < 3; ++r) {
            (*frame)[r][0] = e1[r];
            (*frame)[r][1] = e2[r];
            (*frame)[r][2] = e3[r];
        }
    for (std::size_t i = 1; i < n; ++i) {
        const Vec3<float> v = x[i];
        x[i] = {Dot(e1, v), Dot(e2, v), Dot(e3, v)};
    }
    Deliver(molecule, output, work, "Fix_Orient_Cartesian");
}

}  // namespace LTMD_Molecules
