// Cells derived from a cell: transformed axes, primitive cells, crystal family.
#include <cmath>

#include "library/crystal/unit_cell.hpp"
#include "library/crystal/unit_cell_internal.hpp"
#include "library/maths/numerics.hpp"
#include "library/maths/vector_products.hpp"

namespace LTMD_Unit_Cell {

using LTMD_Numerics::Arccos_Deg_Single;

namespace {

// Lengths and angles of three Cartesian axes; the cell built from them in frame 'C'.
void cell_from_axes(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c, Cell_Type& cell) {
    const Vec3<float> lengths = {detail::norm(a), detail::norm(b), detail::norm(c)};
    const Vec3<float> angles = {Arccos_Deg_Single(detail::dot(b, c) / (lengths[1] * lengths[2])),
                                Arccos_Deg_Single(detail::dot(a, c) / (lengths[0] * lengths[2])),
                                Arccos_Deg_Single(detail::dot(a, b) / (lengths[0] * lengths[1]))};
    SET_CRYSTAL_CELL(lengths, angles, cell);
}

}  // namespace

Cell_Parameters detail::transformed_parameters(const Mat3<float>& gd, const Mat3<float>& m) {
    const Mat3<float> g = detail::mat_mul(detail::mat_mul(m, gd), detail::transpose(m));
    const float a = std::sqrt(g[0][0]), b = std::sqrt(g[1][1]), c = std::sqrt(g[2][2]);
    return {a, b, c, Arccos_Deg_Single(g[1][2] / (b * c)), Arccos_Deg_Single(g[0][2] / (a * c)),
            Arccos_Deg_Single(g[0][1] / (a * b))};
}

void Cell_From_Transformation(const Cell_Type& cell, const Mat3<float>& matrix, Cell_Type& new_cell,
                              std::optional<std::string_view> code) {
    const bool columns = code && code->size() >= 2 && (code->substr(0, 2) == "IT" || code->substr(0, 2) == "it");
    const Cell_Parameters p = detail::transformed_parameters(cell.GD, columns ? detail::transpose(matrix) : matrix);
    SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, new_cell);
    // New axes in one plane (a,a,c; a,2a,c; a,b,a+b) span no cell: their zero angle would be
    // stored as 90 degrees and a cell of the old volume returned. The determinant is measured
    // against the lengths of the rows (Hadamard's bound), so the test does not depend on the scale.
    double bound = 1.0;
    for (const auto& row : matrix) bound *= std::sqrt(double(row[0]) * row[0] + double(row[1]) * row[1] + double(row[2]) * row[2]);
    if (!Cell_Error_Flag && !(std::abs(double(LTMD_Vector_Geometry::Determinant_3x3_Real(matrix))) > 1.0e-5 * bound))
        Set_Cell_Metrics_Error(std::string(Bad_Cell_Message) + "(the transformed axes span no volume)");
}

bool detail::find_small_transformation(const Mat3<float>& gd, const Cell_Parameters& target, float tol,
                                       Mat3<int>& match) {
    // Lengths of the 125 possible rows, for a lower bound of the distance that spares the
    // angles of most matrices; the bound is used with a margin well above rounding.
    float row_length[125];
    for (int k = 0; k < 125; ++k) {
        const Vec3<float> r = {float(k / 25 - 2), float(k / 5 % 5 - 2), float(k % 5 - 2)};
        row_length[k] = std::sqrt(detail::dot(detail::mat_vec(gd, r), r));
    }
    auto row_index = [](const Mat3<int>& t, int i) { return (t[i][0] + 2) * 25 + (t[i][1] + 2) * 5 + (t[i][2] + 2); };
    auto distance = [&](const Mat3<int>& t) {
        float bound = 0.0f;
        for (int i = 0; i < 3; ++i) bound += std::abs(row_length[row_index(t, i)] - target[i]);
        if (bound > tol + 1.0e-3f) return bound;
        Mat3<float> m{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(t[i][j]);
        Cell_Parameters p = detail::transformed_parameters(gd, m);
        // The angles the transformed cell would store: SET_CRYSTAL_CELL reads one below
        // Right_Angle_Below as 90.
        for (int i = 3; i < 6; ++i)
            if (p[i] < Right_Angle_Below) p[i] = 90.0f;
        float d = 0.0f;
        for (int i = 0; i < 6; ++i) d += std::abs(p[i] - target[i]);
        return d;
    };

    // Each term of the bound is at most the bound, so a row whose length alone is beyond it
    // rules out every matrix that holds it. The rows that pass, and their first one and two
    // entries, prune the search below without changing its order: the first match is the
    // same, found in a few thousand steps instead of two million.
    const float limit = tol + 1.0e-3f;
    bool row_fits[3][125] = {}, first_fits[3][5] = {}, pair_fits[3][25] = {};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 125; ++k)
            if (!(std::abs(row_length[k] - target[i]) > limit)) {
                row_fits[i][k] = true;
                first_fits[i][k / 25] = true;
                pair_fits[i][k / 5] = true;
            }
    auto first_in = [&](const Mat3<int>& t, int i) { return first_fits[i][t[i][0] + 2]; };
    auto pair_in = [&](const Mat3<int>& t, int i) { return pair_fits[i][(t[i][0] + 2) * 5 + (t[i][1] + 2)]; };
    auto row_in = [&](const Mat3<int>& t, int i) { return row_fits[i][row_index(t, i)]; };

    // T(1,1) outermost, then T(2,1), T(3,1), T(1,2), ... and T(3,3) innermost.
    Mat3<int>& t = match;
    t = {};
    for (t[0][0] = -2; t[0][0] <= 2; ++t[0][0]) {
        if (!first_in(t, 0)) continue;
        for (t[1][0] = -2; t[1][0] <= 2; ++t[1][0]) {
            if (!first_in(t, 1)) continue;
            for (t[2][0] = -2; t[2][0] <= 2; ++t[2][0]) {
                if (!first_in(t, 2)) continue;
                for (t[0][1] = -2; t[0][1] <= 2; ++t[0][1]) {
                    if (!pair_in(t, 0)) continue;
                    for (t[1][1] = -2; t[1][1] <= 2; ++t[1][1]) {
                        if (!pair_in(t, 1)) continue;
                        for (t[2][1] = -2; t[2][1] <= 2; ++t[2][1]) {
                            if (!pair_in(t, 2)) continue;
                            // Cofactors of the third column give the determinant.
                            const int c0 = t[1][0] * t[2][1] - t[2][0] * t[1][1];
                            const int c1 = t[2][0] * t[0][1] - t[0][0] * t[2][1];
                            const int c2 = t[0][0] * t[1][1] - t[1][0] * t[0][1];
                            for (t[0][2] = -2; t[0][2] <= 2; ++t[0][2]) {
                                if (!row_in(t, 0)) continue;
                                for (t[1][2] = -2; t[1][2] <= 2; ++t[1][2]) {
                                    if (!row_in(t, 1)) continue;
                                    for (t[2][2] = -2; t[2][2] <= 2; ++t[2][2])
                                        if (row_in(t, 2) && t[0][2] * c0 + t[1][2] * c1 + t[2][2] * c2 == 1 &&
                                            distance(t) < tol)
                                            return true;
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    t = {{{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}};
    return false;
}

void Find_Transformation_To_Cell(const Cell_Type& cell, const Cell_Parameters& target, Mat3<float>& matrix,
                                 bool& found, std::optional<float> tolerance) {
    Mat3<int> t{};
    found = detail::find_small_transformation(cell.GD, target, tolerance.value_or(0.3f), t);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) matrix[i][j] = static_cast<float>(t[i][j]);
}

void Primitive_Cell_From_Centring(std::string_view centring, const Cell_Type& cell, Cell_Type& primitive_cell,
                                  Mat3<float>& matrix) {
    constexpr float h = 0.5f, t1 = 0.33333334f, t2 = 0.6666667f;
    const char letter = centring.empty() ? ' ' : centring.front();
    switch (letter) {
        case 'A': case 'a': matrix = {{{1, 0, 0}, {0, h, h}, {0, -h, h}}}; break;
        case 'B': case 'b': matrix = {{{h, 0, h}, {0, 1, 0}, {-h, 0, h}}}; break;
        case 'C': case 'c': matrix = {{{h, h, 0}, {-h, h, 0}, {0, 0, 1}}}; break;
        case 'I': case 'i': matrix = {{{1, 0, 0}, {0, 1, 0}, {h, h, h}}}; break;
        case 'R': case 'r': matrix = {{{t2, t1, t1}, {-t1, t1, t1}, {-t1, -t2, t1}}}; break;
        case 'F': case 'f': matrix = {{{h, 0, h}, {h, h, 0}, {0, h, h}}}; break;
        default:
            primitive_cell = cell;
            matrix = detail::identity();
            return;
    }
    // New axis i = sum_j M(i,j) (old axis j), in Cartesian components.
    Vec3<float> axes[3];
    for (int i = 0; i < 3; ++i) axes[i] = detail::mat_vec(cell.Cr_Orth_cel, matrix[i]);
    cell_from_axes(axes[0], axes[1], axes[2], primitive_cell);
}

void Crystal_Family_From_Cell(const Cell_Parameters& p, std::string& family, std::string& symbol,
                              std::string& system) {
    family.clear();
    symbol.clear();
    system.clear();
    auto eq = [](float x, float y) { return std::abs(x - y) <= 1.0e-4f; };
    const float a = p[0], b = p[1], c = p[2], al = p[3], be = p[4], ga = p[5];
    const int nl = 1 + eq(b, a) + eq(c, a);
    const int na = 1 + eq(be, al) + eq(ga, al);
    auto set = [&](const char* f, const char* s, const char* y) {
        family = f;
        symbol = s;
        system = y;
    };
    // Every six parameters are named. Equal lengths that no rule below uses (a = c or b = c in an
    // orthogonal cell; a and b different with alpha = beta = 90 and gamma = 120; two equal edges
    // whose angles differ) give the family of the same angles with all lengths different: that of
    // a crystal in a setting other than the one with c unique, or whose lengths agree by chance.
    const auto triclinic = [&] { set("Triclinic", "a", "Triclinic"); };
    const auto monoclinic = [&] { set("Monoclinic", "m", "Monoclinic"); };
    // Two equal angles other than 90 degrees: the cell is C-centred monoclinic when the two
    // edges they pair are equal too (a twofold axis along their difference: a = b with
    // alpha = beta, a = c with alpha = gamma, b = c with beta = gamma), otherwise it shows no
    // symmetry at all.
    const auto two_equal_angles = [&](bool pair_equal) {
        if (pair_equal)
            monoclinic();
        else
            triclinic();
    };
    if (na == 1) {
        // beta = gamma = 90 with alpha apart: monoclinic with a unique (the lengths are not
        // examined, as for the other monoclinic settings).
        if (eq(be, 90.0f) && eq(ga, 90.0f))
            monoclinic();
        else if (eq(be, ga))
            two_equal_angles(eq(b, c));
        else
            triclinic();
    } else if (na == 2) {
        if (!eq(al, 90.0f)) {
            two_equal_angles(eq(be, al) ? eq(b, a) : eq(c, a));
        } else if (eq(be, al) && eq(ga, 120.0f) && eq(b, a)) {
            set("Hexagonal", "h", "Hexagonal");
        } else {
            monoclinic();
        }
    } else if (eq(al, 90.0f)) {
        if (nl == 3)
            set("Cubic", "c", "Cubic");
        else if (eq(b, a))
            set("Tetragonal", "t", "Tetragonal");
        else
            set("Orthorhombic", "o", "Orthorhombic");
    } else if (nl == 3) {
        set("Hexagonal", "h", "Trigonal");
    } else {
        // Three equal angles other than 90: any two equal edges pair two of them.
        two_equal_angles(nl == 2 || eq(b, c));
    }
}

void Crystal_Family_From_Cell(const Cell_Type& cell, std::string& family, std::string& symbol, std::string& system) {
    const Cell_Parameters p = {cell.Lengths[0], cell.Lengths[1], cell.Lengths[2],
                               cell.Angles[0],  cell.Angles[1],  cell.Angles[2]};
    Crystal_Family_From_Cell(p, family, symbol, system);
}

}  // namespace LTMD_Unit_Cell
