// The group orientation matrices and the atomic masses of rigid-body phases.
#include "refinement/calc/rigid_body_model.hpp"

#include <cmath>
#include <cstddef>

namespace Refinement_Calc {

using Refinement_Model::Real3;
using Refinement_Model::Real33;

namespace {

// The sum runs over the columns of a and the rows of b, so when the product is applied to a column
// vector, b acts first and a second. Swapping the arguments gives a different rotation.
Real33 Product(const Real33& a, const Real33& b) {
    Real33 c{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}

}  // namespace

Real33 Rotation_About_Z(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{c, -s, 0.0f}, {s, c, 0.0f}, {0.0f, 0.0f, 1.0f}}};
}

Real33 Rotation_About_Y(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}}};
}

// Each element of Rotation_About_Z is differentiated, so the constant 1 on the axis becomes 0. The
// result is no rotation: it drops the z component of a vector instead of keeping it.
Real33 dRotation_About_Z(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{-s, -c, 0.0f}, {c, -s, 0.0f}, {0.0f, 0.0f, 0.0f}}};
}

Real33 dRotation_About_Y(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {{{-s, 0.0f, c}, {0.0f, 0.0f, 0.0f}, {-c, 0.0f, -s}}};
}

// The full rotation is Rz(Phi) . Ry(Theta) . Rz(Chi). The three angles must be final before the
// call, since the stored matrices do not follow a later change of an angle.
void Set_Group_Rotations(Rigid_Body_Group& g) {
    const Real33 z_phi = Rotation_About_Z(g.Phi), y_theta = Rotation_About_Y(g.Theta);
    g.Rotation_Chi = Rotation_About_Z(g.Chi);
    g.Rotation_Theta_Phi = Product(z_phi, y_theta);
    g.Rotation_Matrix = Product(g.Rotation_Theta_Phi, g.Rotation_Chi);
    // By the product rule each derivative replaces just the factor that holds its angle and keeps
    // the other two in place, so the order of factors here must match that of Rotation_Matrix.
    g.dRotation_dTheta = Product(Product(z_phi, dRotation_About_Y(g.Theta)), g.Rotation_Chi);
    g.dRotation_dPhi = Product(Product(dRotation_About_Z(g.Phi), y_theta), g.Rotation_Chi);
    g.dRotation_dChi = Product(g.Rotation_Theta_Phi, dRotation_About_Z(g.Chi));
}

// theta is measured from the z axis and phi from x towards y, in radians. With r = 2, theta = pi/2
// and phi = 0 the vector is (2, 0, 0) up to rounding.
Real3 Internal_Vector(float r, float theta, float phi) {
    const float st = std::sin(theta);
    return {r * st * std::cos(phi), r * st * std::sin(phi), r * std::cos(theta)};
}

Real3 Group_Cartesian_Offset(const Rigid_Body_Group& g, float r, float theta, float phi) {
    // A turn by Chi about z only adds Chi to the vector's phi. The matrix used below is therefore
    // Rotation_Theta_Phi; with Rotation_Matrix, Chi would be applied twice.
    const Real3 v = Internal_Vector(r, theta, phi + g.Chi);
    const Real33& m = g.Rotation_Theta_Phi;
    Real3 c{};
    for (std::size_t i = 0; i < 3; ++i) c[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return c;
}

Real3 Group_Fractional_Position(const Rigid_Body_Group& g, const Real33& N, const Real3& offset) {
    // The origin is already fractional, so only the Cartesian offset passes through N.
    Real3 x = g.Group_Origin;
    for (std::size_t i = 0; i < 3; ++i) x[i] += N[i][0] * offset[0] + N[i][1] * offset[1] + N[i][2] * offset[2];
    return x;
}

const std::array<Atomic_Mass_Entry, 98> Atomic_Mass_Table{{
    {"H", 1.0f}, {"D", 2.0f}, {"LI", 6.94f}, {"BE", 9.01f}, {"B", 10.81f}, {"C", 12.01f}, {"N", 14.01f},
    {"O", 16.0f}, {"F", 19.0f}, {"NA", 22.99f}, {"MG", 24.31f}, {"AL", 26.98f}, {"SI", 28.09f},
    {"P", 30.97f}, {"S", 32.06f}, {"CL", 35.45f}, {"K", 39.1f}, {"CA", 40.08f}, {"SC", 44.96f},
    {"TI", 47.9f}, {"V", 50.94f}, {"CR", 52.0f}, {"MN", 54.94f}, {"FE", 55.85f}, {"CO", 58.93f},
    {"NI", 58.71f}, {"CU", 63.55f}, {"ZN", 65.38f}, {"GA", 69.74f}, {"GE", 72.59f}, {"AS", 74.92f},
    {"SE", 78.96f}, {"BR", 79.9f}, {"RB", 85.47f}, {"SR", 87.62f}, {"Y", 88.91f}, {"ZR", 91.22f},
    {"NB", 92.91f}, {"MO", 95.94f}, {"TC", 98.91f}, {"RU", 101.07f}, {"RH", 102.91f}, {"PD", 106.4f},
    {"AG", 107.87f}, {"CD", 112.41f}, {"IN", 114.82f}, {"SN", 118.69f}, {"SB", 121.75f}, {"TE", 127.6f},
    {"I", 126.9f}, {"CS", 132.91f}, {"BA", 137.33f}, {"LA", 138.91f}, {"HF", 178.49f}, {"TA", 180.95f},
    {"W", 183.85f}, {"RE", 186.21f}, {"OS", 190.2f}, {"IR", 192.22f}, {"PT", 195.09f}, {"AU", 196.97f},
    {"HG", 200.59f}, {"TL", 204.37f}, {"PB", 207.2f}, {"BI", 208.98f}, {"PO", 209.0f}, {"AT", 210.0f},
    {"FR", 223.0f}, {"RA", 226.03f}, {"AC", 227.0f}, {"CE", 140.12f}, {"PR", 140.91f}, {"ND", 144.24f},
    {"PM", 145.0f}, {"SM", 150.4f}, {"EU", 151.96f}, {"GD", 157.25f}, {"TB", 158.93f}, {"DY", 162.5f},
    {"HO", 164.93f}, {"ER", 167.26f}, {"TM", 168.93f}, {"YB", 173.04f}, {"LU", 174.97f}, {"TH", 232.04f},
    {"PA", 231.04f}, {"U", 238.03f}, {"NP", 237.05f}, {"PU", 244.0f}, {"AM", 243.0f}, {"CM", 247.0f},
    {"BK", 247.0f}, {"CF", 251.0f}, {"ES", 254.0f}, {"FM", 257.0f}, {"MD", 258.0f}, {"NO", 259.0f},
    {"LR", 260.0f}
}};

// The caller's text is changed as well: "Fe3+" comes back as "FE" and gets the mass 55.85.
void Atomic_Mass_Of_Symbol(std::string& symbol, float& mass, bool& not_found) {
    if (symbol.size() > 2) symbol.resize(2);
    for (char& c : symbol)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // Fixed-length comparison: trailing blanks do not count.
    std::string_view key = symbol;
    while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
    // The match is exact, so a blank symbol, whose key is empty here, equals no entry and ends as
    // not found.
    for (const Atomic_Mass_Entry& e : Atomic_Mass_Table) {
        if (e.Symbol == key) {
            mass = e.Mass;
            not_found = false;
            return;
        }
    }
    mass = 0.0f;
    not_found = true;
}

}  // namespace Refinement_Calc
