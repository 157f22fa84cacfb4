// Atom-list report: positions, displacement and occupancy, anisotropic tensors and their
// principal axes.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_jacobi.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Atom_Lists {

namespace {

using LTMD_Unit_Cell::Cell_Type;
using LTMD_Unit_Cell::Tensor6;
using runtime::Fixed;

constexpr double Pi = 3.141592653589793;
constexpr double Pi_Squared = 9.869604401089358;

void line(int unit, std::string_view text = "") { runtime::Write_Line(unit, text); }

// Longest label that the columns 5-15 before the next field show with a blank after it.
constexpr std::size_t Short_Label = 10;

// A row whose format starts "(T5,A,T16,": the label at column 5 and the next field at column
// 16. A longer label is written whole, then one blank and the rest of the row, which moves
// right by the extra length; shorter ones keep the layout.
template <class... Items>
void label_row(int unit, std::string_view label, std::string_view format, const Items&... items) {
    const std::string_view name = LTMD_Text_Utilities::Trim_Right(label);
    if (name.size() <= Short_Label) {
        runtime::Write(unit, format, Fixed(label, 20), items...);
        return;
    }
    const std::string row = runtime::Format(format, Fixed("", 20), items...);
    runtime::Write_Line(unit, "    " + std::string(name) + " " + (row.size() > 15 ? row.substr(15) : std::string()));
}

void tensor_row(int unit, std::string_view label, std::string_view form, const Tensor6& t) {
    label_row(unit, label, "(T5,A,T16,A,6F12.6)", Fixed(form, 4), t);
}

void conversion_row(int unit, std::string_view name, const Tensor6& t) {
    runtime::Write(unit, "(T16,A,6F12.6)", Fixed(name, 4), t);
}

// Principal axes of the displacement tensor: U* = beta / (2 pi^2) taken to the orthonormal
// frame, Uc = M U* M^T with M the crystal-to-orthonormal matrix (Trueblood et al. (1996),
// Acta Cryst. A52, 770), diagonalised by Jacobi rotations.
void eigen_analysis(int unit, const Tensor6& beta, const Cell_Type& cell) {
    Tensor6 u{};
    for (int k = 0; k < 6; ++k) u[k] = static_cast<float>(beta[k] / (2.0 * Pi * Pi));
    const Mat3<float> us = {{{u[0], u[3], u[4]}, {u[3], u[1], u[5]}, {u[4], u[5], u[2]}}};
    const Mat3<float>& m = cell.Cr_Orth_cel;
    Mat3<float> mu{}, uc{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) mu[i][j] = m[i][0] * us[0][j] + m[i][1] * us[1][j] + m[i][2] * us[2][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) uc[i][j] = mu[i][0] * m[j][0] + mu[i][1] * m[j][1] + mu[i][2] * m[j][2];

    Vec3<float> lambda{};
    Mat3<float> vectors{};
    LTMD_Vector_Geometry::Eigen_Symmetric_3x3_Jacobi(uc, lambda, vectors);

    line(unit, "               U-Eigen Value(A**2) ----       Eigen vector(Orth. syst.)     R.M.S (Angstroms)");
    for (int i = 0; i < 3; ++i) {
        const Vec3<float> v = {vectors[0][i], vectors[1][i], vectors[2][i]};
        if (lambda[i] < 0.0f)
            runtime::Write(unit, "(T16,F10.5,A,3(1X,F10.5),A)", lambda[i], "          --- ", v,
                           "   -> Matrix U non-positive definite!");
        else
            runtime::Write(unit, "(T16,F10.5,A,3(1X,F10.5),A,F14.5)", lambda[i], "          ---(", v, ")",
                           std::sqrt(lambda[i]));
    }
    const float uequiv = (lambda[0] + lambda[1] + lambda[2]) / 3.0f;
    const double bequiv = static_cast<double>(8.0f * uequiv) * Pi_Squared;
    runtime::Write(unit, "(A,F8.4)", "               Isotropic temperature factor Uequiv(A**2): ", uequiv);
    runtime::Write(unit, "(A,F8.4)", "               Isotropic temperature factor Bequiv(A**2): ", bequiv);
    line(unit);
}

// The anisotropic rows of one atom, with the eigen-analysis when a cell is given.
void anisotropic_atom(int unit, const Site_Atom_Type& a, const std::optional<Cell_Type>& cell) {
    using namespace LTMD_Unit_Cell;
    const std::string_view form = LTMD_Text_Utilities::Trim_Right(a.U_Type);
    Tensor6 beta{};
    if (form == "beta") {
        tensor_row(unit, a.Label, a.U_Type, a.U);
        if (!cell) return;
        conversion_row(unit, "U_ij", U_From_Beta(a.U, *cell));
        conversion_row(unit, "B_ij", B_From_Beta(a.U, *cell));
        beta = a.U;
    } else if (form == "u_ij") {
        tensor_row(unit, a.Label, a.U_Type, a.U);
        conversion_row(unit, "B_ij", B_From_U(a.U));
        if (!cell) return;
        beta = Beta_From_U(a.U, *cell);
        conversion_row(unit, "Beta", beta);
    } else if (form == "b_ij") {
        tensor_row(unit, a.Label, a.U_Type, a.U);
        conversion_row(unit, "U_ij", U_From_B(a.U));
        if (!cell) return;
        beta = Beta_From_B(a.U, *cell);
        conversion_row(unit, "Beta", beta);
    } else {
        // No known form: nothing can be said of the tensor, so the atom shows nothing.
        return;
    }
    eigen_analysis(unit, beta, *cell);
}

}  // namespace

void Write_Atom_List_Report(const Site_Atom_List_Type& list, int table, int unit,
                            const std::optional<Cell_Type>& cell) {
    const std::size_t n = std::min(std::size_t(std::max(list.N_Atoms, 0)), list.Atom.size());
    if (list.N_Atoms <= 0) {
        line(unit);
        line(unit, "  => No atoms provided!");
        line(unit);
        return;
    }
    line(unit);
    line(unit, "        Atoms information:");
    line(unit, "        ------------------");
    line(unit);

    if (table == 0) {
        line(unit, "    Atom      Chem        x/a       y/b       z/c       Biso     Occ       Mult");
        line(unit, "    " + std::string(75, '='));
        for (std::size_t i = 0; i < n; ++i) {
            const Site_Atom_Type& a = list.Atom[i];
            label_row(unit, a.Label, "(T5,A,T16,A,T21,5F10.4,I9,2X,A)", Fixed(a.Chem_Symbol, 2), a.X, a.Biso, a.Occ,
                      a.Multiplicity, LTMD_Text_Utilities::Trim_Right(a.Info));
        }
    } else if (table == 1) {
        line(unit,
             "    Atom      Chem        x/a       y/b       z/c       Biso      Occ     Vaviru    Charge   Active   Mult");
        line(unit, "    " + std::string(102, '='));
        for (std::size_t i = 0; i < n; ++i) {
            const Site_Atom_Type& a = list.Atom[i];
            label_row(unit, a.Label, "(T5,A,T16,A,T21,7F10.4,T96,A,I9,2X,A)", Fixed(a.Chem_Symbol, 2), a.X, a.Biso,
                      a.Occ, a.Vaviru, a.Charge, a.Active ? " " : "-", a.Multiplicity,
                      LTMD_Text_Utilities::Trim_Right(a.Info));
        }
    }

    const auto is_aniso = [](const Site_Atom_Type& a) { return LTMD_Text_Utilities::Trim_Right(a.Thermal_Type) == "aniso"; };
    if (std::none_of(list.Atom.begin(), list.Atom.begin() + std::ptrdiff_t(n), is_aniso)) return;
    line(unit);
    line(unit);
    line(unit, "    Atom       Type      T_11        T_22        T_33        T_12        T_13        T_23");
    line(unit, "    " + std::string(85, '='));
    for (std::size_t i = 0; i < n; ++i)
        if (is_aniso(list.Atom[i])) anisotropic_atom(unit, list.Atom[i], cell);
}

}  // namespace LTMD_Atom_Lists
