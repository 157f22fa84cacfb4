#include "calculator/symmetry/transf_cell.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

constexpr float Pi = 3.1415927f;

// Volume of the current cell from the library's cell record, rebuilt from PARAM.
void Refresh_Cell_Volume() {
    CREATE_CELL_OBJECT();
    Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL.Volume;
}

// The cell (lengths, angles in degrees) whose axes are the rows of M, for the old cell p
// (lengths, angles in degrees), from the new metric M G Mt.
std::array<double, 6> New_Cell(const Mat3<float>& M, const std::array<double, 6>& p) {
    constexpr double Deg = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(p[3] * Deg), cb = std::cos(p[4] * Deg), cg = std::cos(p[5] * Deg);
    const double G[3][3] = {{p[0] * p[0], p[0] * p[1] * cg, p[0] * p[2] * cb},
                            {p[0] * p[1] * cg, p[1] * p[1], p[1] * p[2] * ca},
                            {p[0] * p[2] * cb, p[1] * p[2] * ca, p[2] * p[2]}};
    const auto dot = [&](std::size_t r, std::size_t q) {
        double sum = 0.0;
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) sum += double(M[r][i]) * G[i][j] * double(M[q][j]);
        return sum;
    };
    const auto angle = [&](std::size_t r, std::size_t q) {
        const double c = dot(r, q) / std::sqrt(dot(r, r) * dot(q, q));
        return std::acos(std::fmax(-1.0, std::fmin(1.0, c))) / Deg;
    };
    return {std::sqrt(dot(0, 0)), std::sqrt(dot(1, 1)), std::sqrt(dot(2, 2)), angle(1, 2), angle(0, 2), angle(0, 1)};
}

// The esds of the six new parameters by first-order propagation of the six esds of the old
// cell, taken as independent; the derivatives by central differences. A length that is a sum of
// old axes takes the esds of the lengths and of the angle between them (|a + c| from sa, sc and
// s(beta)); a permutation carries each esd with its axis.
std::array<float, 6> New_Cell_Esds(const Mat3<float>& M, const std::array<float, 6>& P, const std::array<float, 6>& S) {
    std::array<double, 6> p{};
    for (std::size_t i = 0; i < 6; ++i) p[i] = P[i];
    std::array<double, 6> variance{};
    for (std::size_t j = 0; j < 6; ++j) {
        if (S[j] == 0.0f) continue;
        const double h = j < 3 ? 1.0e-6 * std::max(p[j], 1.0) : 1.0e-5;
        std::array<double, 6> up = p, down = p;
        up[j] += h;
        down[j] -= h;
        const std::array<double, 6> a = New_Cell(M, up), b = New_Cell(M, down);
        for (std::size_t k = 0; k < 6; ++k) {
            const double derivative = (a[k] - b[k]) / (2.0 * h);
            variance[k] += derivative * derivative * double(S[j]) * double(S[j]);
        }
    }
    std::array<float, 6> esd{};
    for (std::size_t k = 0; k < 6; ++k) esd[k] = float(std::sqrt(variance[k]));
    return esd;
}

// A new cell |det| times the volume of the old one holds |det| times its atoms: Z and the cell
// content follow (a C-centred cell of quartz, MATR a a+2b c, holds 6 SiO2, not 3), so that the
// densities, F000 and mu taken from them stay those of the crystal. The user is told.
void Scale_Content_To_New_Cell() {
    const float ratio = std::abs(Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT);
    if (!(ratio > 0.0f) || Matrix_Keeps_Volume(Shared_State().KEYWORD_FLAGS)) return;
    Content_Data& content = Shared_State().CONTENT_DATA;
    const bool z_known = Shared_State().KEYWORD_FLAGS.KEYWORD_ZUNIT;
    if (!z_known && content.nb_types <= 0) return;
    if (z_known) Shared_State().CELL_AND_BEAM_DATA.Z_unit *= ratio;
    for (int i = 0; i < content.nb_types; ++i) content.NUMBER[std::size_t(i)] *= ratio;
    if (content.nb_types > 0) Run_Action(Shared_State().ACTIONS.GET_CONTENT, "GET_CONTENT");
    std::string told = runtime::Format("(A,F0.3,A)", "  > The new cell holds ", ratio, " times the old one:");
    if (z_known) told += runtime::Format("(A,F0.1)", " Z = ", Shared_State().CELL_AND_BEAM_DATA.Z_unit);
    if (content.nb_types > 0) told += std::string(z_known ? "," : "") + " content" + content.MOLECULE.content;
    Write_Line(told);
    WRITE_INFO("");
}

}  // namespace

bool Transformation_Listing_Active() {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    return K.KEYWORD_TRICLINIC || K.KEYWORD_MONOCLINIC || K.KEYWORD_PERMUT || K.KEYWORD_TWIN_HEXA ||
           K.KEYWORD_TWIN_PSEUDO_HEXA;
}

void WRITE_MATRICE() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "write_matrice");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const int number = Shared_State().SYMMETRY_DATA.current_transformation;
    if (number >= 1 && number <= Transf_Mat_Count) {
        WRITE_INFO("");
        Write_Line("  " + Shared_State().TRANSF_MAT_TEXT[std::size_t(number - 1)]);
    }
    WRITE_INFO("");
    WRITE_INFO("  Transformation matrix for metrics:");
    for (const auto& row : K.MAT) Write_Line(runtime::Format("(10X,'|',3F9.4,'|')", row[0], row[1], row[2]));
    K.MATRIX_DETERMINANT = MATRIX_DETERMINANT_33(K.MAT);
    // Whether the matrix is integral follows the matrix printed here too, so that the steps
    // after it (the reflection-file split) never use the state of an earlier matrix.
    bool integral = true;
    for (const auto& row : K.MAT)
        for (const float m : row)
            if (!(std::abs(m - std::floor(m + 0.5f)) < 0.001f)) integral = false;
    K.MATRIX_IS_INTEGER = integral;
    Write_Line(runtime::Format("('  > Matrix determinant: ',F8.3)", K.MATRIX_DETERMINANT));
    WRITE_INFO("");
}

bool GET_MATRICE_INVERSE_TRANSPOSEE() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "get_matrice_inverse_transposee");
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    K.MATRIX_DETERMINANT = MATRIX_DETERMINANT_33(K.MAT);
    if (std::abs(K.MATRIX_DETERMINANT) < 1.0e-4f) {
        WRITE_INFO("");
        WRITE_INFO("  !!! matrix determinant equal to zero !!!");
        return false;
    }
    Mat3<float> cofactors{};
    GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(K.MAT, cofactors);
    Mat3<float> adjugate{};
    GET_MATRIX_TRANSPOSEE_33(cofactors, adjugate);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            K.MAT_INV[i][j] = adjugate[i][j] / K.MATRIX_DETERMINANT + 0.0f;  // no negative zero
    GET_MATRIX_TRANSPOSEE_33(K.MAT_INV, K.MAT_INV_T);
    return true;
}

void TRANSF_CELL_PARAMETERS() {
    if (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(2, "transf_cell_parameters");
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    const Mat3<float>& M = Shared_State().KEYWORD_FLAGS.MAT;
    const auto& P = cell.PARAM;
    const auto& S = cell.PARAM_ESD;
    const float cos_alpha = std::cos(P[3] * Pi / 180.0f);
    const float cos_beta = std::cos(P[4] * Pi / 180.0f);
    const float cos_gamma = std::cos(P[5] * Pi / 180.0f);

    // Scalar product of new axes p and q with the old metric, the lengths being L.
    const auto product = [&](std::size_t p, std::size_t q, float la, float lb, float lc) {
        return M[p][0] * M[q][0] * la * la + M[p][1] * M[q][1] * lb * lb + M[p][2] * M[q][2] * lc * lc +
               (M[p][0] * M[q][1] + M[p][1] * M[q][0]) * la * lb * cos_gamma +
               (M[p][0] * M[q][2] + M[p][2] * M[q][0]) * la * lc * cos_beta +
               (M[p][1] * M[q][2] + M[p][2] * M[q][1]) * lb * lc * cos_alpha;
    };

    std::array<float, 6> new_param{};
    for (std::size_t i = 0; i < 3; ++i) new_param[i] = std::sqrt(std::abs(product(i, i, P[0], P[1], P[2])));
    // A zero new length (a singular matrix) has no angles: the cell is left as it was.
    if (new_param[0] <= 0.0f || new_param[1] <= 0.0f || new_param[2] <= 0.0f) {
        WRITE_INFO("");
        WRITE_INFO("  !!! matrix determinant equal to zero !!!");
        return;
    }
    const auto angle = [](float cosine) {
        return std::acos(std::fmax(-1.0f, std::fmin(1.0f, cosine))) * 180.0f / Pi;
    };
    new_param[5] = angle(product(0, 1, P[0], P[1], P[2]) / (new_param[0] * new_param[1]));
    new_param[4] = angle(product(0, 2, P[0], P[1], P[2]) / (new_param[0] * new_param[2]));
    new_param[3] = angle(product(1, 2, P[0], P[1], P[2]) / (new_param[1] * new_param[2]));
    cell.NEW_PARAM = new_param;
    cell.NEW_PARAM_ESD = New_Cell_Esds(M, P, S);

    WRITE_INFO("");
    WRITE_INFO("  New cell parameters:");
    Write_Line(runtime::Format("(10X,6F9.4)", new_param[0], new_param[1], new_param[2], new_param[3], new_param[4],
                               new_param[5]));
    WRITE_INFO("");
    // The volume of the current cell is recomputed for every transformation.
    Refresh_Cell_Volume();
    Write_Line(runtime::Format("('  New cell volume : ',F12.2,' A3')",
                               std::abs(Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT) * cell.CELL_VOLUME));
    WRITE_INFO("");
    if (Shared_State().SETTINGS_DATA.Update_parameters && !Transformation_Listing_Active()) {
        cell.PARAM = new_param;
        // The uncertainties go with the axes they belong to (MATR c a b gives a' the esd of c),
        // and the volume's scales with it.
        cell.PARAM_ESD = cell.NEW_PARAM_ESD;
        cell.CELL_VOLUME_ESD *= std::abs(Shared_State().KEYWORD_FLAGS.MATRIX_DETERMINANT);
        Refresh_Cell_Volume();
        Scale_Content_To_New_Cell();
    }
}

}  // namespace Calculator
