// Niggli reduction of a cell (Krivy & Gruber (1976), Acta Cryst. A32, 297; with the
// tolerances of Grosse-Kunstleve, Sauter & Adams (2004), Acta Cryst. A60, 1).
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "library/crystal/unit_cell.hpp"
#include "library/crystal/unit_cell_internal.hpp"
#include "library/maths/numerics.hpp"
#include "library/maths/vector_geometry.hpp"

namespace LTMD_Unit_Cell {

using LTMD_Numerics::Arccos_Deg_Double;

namespace {

constexpr int Max_Passes = 100;
constexpr float Match_Tolerance = 0.3f;
// A small matrix found within Match_Tolerance is returned only when its cell is the reduced
// cell to this (angstrom and degrees summed): a near tie within 0.3, such as two axes of
// nearly one length exchanged, is another cell of the lattice, and the reduced axes followed
// through the steps are returned instead.
constexpr float Same_Cell_Tolerance = 0.01f;

// Cell of a Niggli form (A, B, C and the doubled xi, eta, zeta; frame 'C', no uncertainties),
// the lengths and angles taken in double precision and stored in single.
void cell_of(double A, double B, double C, double xi, double eta, double zeta, Cell_Type& cell) {
    const double a = std::sqrt(A), b = std::sqrt(B), c = std::sqrt(C);
    SET_CRYSTAL_CELL({float(a), float(b), float(c)},
                     {float(Arccos_Deg_Double(xi / (2.0 * b * c))), float(Arccos_Deg_Double(eta / (2.0 * c * a))),
                      float(Arccos_Deg_Double(zeta / (2.0 * a * b)))},
                     cell);
}

Niggli_Matrix matrix_of_metric(const Mat3<float>& g) {
    return {{{g[0][0], g[1][1], g[2][2]}, {g[1][2], g[0][2], g[0][1]}}};
}

// The metric tensor of a Niggli matrix, in double precision.
Mat3<double> metric_of_matrix(const Niggli_Matrix& nm) {
    const double A = nm[0][0], B = nm[0][1], C = nm[0][2], d = nm[1][0], e = nm[1][1], f = nm[1][2];
    return {{{A, f, e}, {f, B, d}, {e, d, C}}};
}

// M G M^T: the metric of the axes that the rows of the integer matrix M give in the axes of G.
Mat3<double> reduced_metric(const Mat3<double>& g, const Mat3<int>& m) {
    Mat3<double> md{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) md[i][j] = double(m[i][j]);
    return detail::mat_mul(detail::mat_mul(md, g), detail::transpose(md));
}

// Basis change of one reduction step: the rows of step are the new axes in the current ones.
// False, with the basis unchanged, when an entry would leave the range of int.
bool apply(Mat3<int>& basis, const Mat3<int>& step) {
    Mat3<int> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                int term = 0;
                if (__builtin_mul_overflow(step[i][k], basis[k][j], &term) ||
                    __builtin_add_overflow(r[i][j], term, &r[i][j]))
                    return false;
            }
    basis = r;
    return true;
}

// What makes a Niggli matrix unusable, or an empty text: every value finite, A, B, C
// positive and the metric positive definite (the three axes span a volume).
std::string matrix_fault(const Niggli_Matrix& nm) {
    for (const auto& row : nm)
        for (float x : row)
            if (!std::isfinite(x)) return " Bad Niggli matrix (a value is not finite)";
    for (int i = 0; i < 3; ++i)
        if (!(nm[0][i] > 0.0f))
            return " Bad Niggli matrix (a squared length " + detail::shown(nm[0][i]) + " is not positive)";
    // det of the metric over A B C: (V / abc)^2, in double so that large cells do not overflow.
    const double A = nm[0][0], B = nm[0][1], C = nm[0][2];
    const double ca = nm[1][0] / std::sqrt(B * C), cb = nm[1][1] / std::sqrt(C * A), cg = nm[1][2] / std::sqrt(A * B);
    const double factor = 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
    if (!(factor > detail::Min_Volume_Factor)) return " Bad Niggli matrix (the axes span no volume)";
    return {};
}

// The Niggli form under reduction (A, B, C and the doubled xi, eta, zeta, in single
// precision), its tolerance, and the reduced axes in components of the given ones, followed
// through every step. The reduced form is taken from the basis and the given metric at the
// end, and the basis is the transformation whenever the search over small matrices finds
// nothing.
struct Niggli_Form {
    float A, B, C, xi, eta, zeta;
    float eps;
    Mat3<int> basis = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    bool basis_overflow = false;

    void step(const Mat3<int>& change) {
        if (!basis_overflow) basis_overflow = !apply(basis, change);
    }
    int sign(float x) const { return std::abs(x) < eps ? 0 : (x < -eps ? -1 : 1); }
};

// Steps 1 and 2: A <= B <= C. True when step 2 swapped B and C (a new pass begins).
bool order_lengths(Niggli_Form& f) {
    const float eps = f.eps;
    // Step 1: A <= B.
    if (f.A > f.B + eps || (std::abs(f.A - f.B) <= eps && std::abs(f.xi) > std::abs(f.eta) + eps)) {
        std::swap(f.A, f.B);
        std::swap(f.xi, f.eta);
        f.step({{{0, -1, 0}, {-1, 0, 0}, {0, 0, -1}}});
    }
    // Step 2: B <= C.
    if (f.B > f.C + eps || (std::abs(f.B - f.C) <= eps && std::abs(f.eta) > std::abs(f.zeta) + eps)) {
        std::swap(f.B, f.C);
        std::swap(f.eta, f.zeta);
        f.step({{{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}}});
        return true;
    }
    return false;
}

// Steps 3 and 4: xi, eta, zeta all positive or all non-positive, by flipping axes.
void unify_term_signs(Niggli_Form& nf) {
    const int sx = nf.sign(nf.xi), se = nf.sign(nf.eta), sz = nf.sign(nf.zeta);
    int f[3] = {sx, se, sz};
    if (sx * se * sz <= 0) {
        // Flip the axes opposite positive terms; a vanishing term absorbs the sign that
        // keeps the determinant +1.
        f[0] = sx > 0 ? -1 : 1;
        f[1] = se > 0 ? -1 : 1;
        f[2] = sz > 0 ? -1 : 1;
        if (f[0] * f[1] * f[2] < 0) {
            const int zero = sx == 0 ? 0 : (se == 0 ? 1 : 2);
            f[zero] = -f[zero];
        }
    }
    nf.step({{{f[0], 0, 0}, {0, f[1], 0}, {0, 0, f[2]}}});
    // The terms follow the flipped axes. Every term beyond eps gets the sign of its type;
    // one within eps counts as zero but keeps the sign the flips give it: forcing it to
    // -|x| or |x| would change the metric by up to 2 eps without any change of basis,
    // which a flat cell carried through later steps turns into a change of volume.
    nf.xi *= float(f[1] * f[2]);
    nf.eta *= float(f[0] * f[2]);
    nf.zeta *= float(f[0] * f[1]);
}

// Steps 5 to 7 in one form: the term of two axes (xi for b and c, eta for a and c, zeta
// for a and b) is reduced by the length L of the shorter axis when it exceeds it, moving
// the longer axis by -s times the shorter. target is the longer axis's squared length, p the
// term that the move changes by -s q. True when the step applied; s is its sign.
bool reduce_term(float& term, float L, float& target, float& p, float q, float eps, int& s) {
    if (!(std::abs(term) > L + eps || (std::abs(term - L) <= eps && 2.0f * p < q - eps) ||
          (std::abs(term + L) <= eps && q < -eps)))
        return false;
    s = term < -eps ? -1 : 1;
    target = L + target - term * s;
    p = p - q * s;
    term = term - 2.0f * L * s;
    return true;
}

// Steps 5 to 8, the first that applies: c' = c - s b, c' = c - s a, b' = b - s a or
// c' = a + b + c. True when one applied (a new pass begins).
bool shorten_axes(Niggli_Form& f) {
    const float eps = f.eps;
    float &A = f.A, &B = f.B, &C = f.C, &xi = f.xi, &eta = f.eta, &zeta = f.zeta;
    int s = 0;
    if (reduce_term(xi, B, C, eta, zeta, eps, s)) {  // Step 5: c' = c - s b.
        f.step({{{1, 0, 0}, {0, 1, 0}, {0, -s, 1}}});
        return true;
    }
    if (reduce_term(eta, A, C, xi, zeta, eps, s)) {  // Step 6: c' = c - s a.
        f.step({{{1, 0, 0}, {0, 1, 0}, {-s, 0, 1}}});
        return true;
    }
    if (reduce_term(zeta, A, B, xi, eta, eps, s)) {  // Step 7: b' = b - s a.
        f.step({{{1, 0, 0}, {-s, 1, 0}, {0, 0, 1}}});
        return true;
    }
    // Step 8: c' = a + b + c.
    const float r = xi + eta + zeta + A + B;
    if (r < -eps || (std::abs(r) < eps && 2.0f * (A + eta) + zeta > eps)) {
        C = A + B + C + xi + eta + zeta;
        xi = 2.0f * B + xi + zeta;
        eta = 2.0f * A + eta + zeta;
        f.step({{{1, 0, 0}, {0, 1, 0}, {1, 1, 1}}});
        return true;
    }
    return false;
}

// One pass of the reduction; true when the form changed in a way that needs another pass.
bool niggli_step(Niggli_Form& f) {
    if (order_lengths(f)) return true;
    unify_term_signs(f);
    return shorten_axes(f);
}

// The reduced form: the metric of the reduced axes, M G M^T of the integer basis and the
// given metric in double precision. It keeps the volume of the given matrix to double
// rounding, where the single-precision steps lose a few units of 1e-7 of their largest
// terms at each step, a visible share of the volume of a flat or very oblique cell. An
// integer overflow of the basis leaves the form of the steps.
std::array<double, 6> reduced_form(const Niggli_Form& f, const Mat3<double>& given) {
    if (f.basis_overflow) return {f.A, f.B, f.C, f.xi, f.eta, f.zeta};
    const Mat3<double> g = reduced_metric(given, f.basis);
    return {g[0][0], g[1][1], g[2][2], 2.0 * g[1][2], 2.0 * g[0][2], 2.0 * g[0][1]};
}

// The transformation to the reduced cell: the basis followed through the steps, replaced by
// a small matrix from the starting cell when one gives the same cell.
void choose_transformation(const Niggli_Form& f, const Cell_Type& start, const Cell_Type& reduced_cell,
                           Mat3<float>& transformation) {
    if (f.basis_overflow) {
        Set_Cell_Metrics_Error(" The Niggli transformation has entries beyond the integer range");
        return;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) transformation[i][j] = static_cast<float>(f.basis[i][j]);
    const Cell_Parameters target = {reduced_cell.Lengths[0], reduced_cell.Lengths[1], reduced_cell.Lengths[2],
                                    reduced_cell.Angles[0],  reduced_cell.Angles[1],  reduced_cell.Angles[2]};
    Mat3<int> match{};
    if (!detail::find_small_transformation(start.GD, target, Match_Tolerance, match)) return;
    Mat3<float> m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(match[i][j]);
    const Cell_Parameters p = detail::transformed_parameters(start.GD, m);
    float d = 0.0f;
    for (int i = 0; i < 6; ++i) d += std::abs(p[i] - target[i]);
    if (d < Same_Cell_Tolerance) transformation = m;
}

}  // namespace

void Niggli_Cell_NiggliMat(Niggli_Matrix& nm, Niggli_Point* niggli_point, Cell_Type* reduced_cell,
                           Mat3<float>* transformation) {
    if (const std::string fault = matrix_fault(nm); !fault.empty()) {
        Set_Cell_Metrics_Error(fault);
        return;
    }
    const Mat3<double> given = metric_of_matrix(nm);
    Niggli_Form f{nm[0][0], nm[0][1], nm[0][2], 2.0f * nm[1][0], 2.0f * nm[1][1], 2.0f * nm[1][2], 0.0f};
    // The product in double, so that no large cell overflows it.
    f.eps = float(1.0e-4 * std::pow(double(f.A) * double(f.B) * double(f.C), 1.0 / 6.0));

    Cell_Type start;
    if (transformation) {
        cell_of(f.A, f.B, f.C, f.xi, f.eta, f.zeta, start);
        if (Cell_Error_Flag) return;
    }

    int passes = 0;
    do {
        if (++passes > Max_Passes) {
            nm = {{{f.A, f.B, f.C}, {0.5f * f.xi, 0.5f * f.eta, 0.5f * f.zeta}}};
            Set_Cell_Metrics_Error(" The limit of iterations in Niggli_Cell_NiggliMat has been reached!");
            return;
        }
    } while (niggli_step(f));

    const auto [rA, rB, rC, rxi, reta, rzeta] = reduced_form(f, given);
    nm = {{{float(rA), float(rB), float(rC)}, {float(0.5 * rxi), float(0.5 * reta), float(0.5 * rzeta)}}};
    if (niggli_point)
        *niggli_point = {float(rA / rC), float(rB / rC), float(rxi / rC), float(reta / rC), float(rzeta / rC)};
    if (!reduced_cell) return;
    cell_of(rA, rB, rC, rxi, reta, rzeta, *reduced_cell);
    if (!transformation) return;

    if (Cell_Error_Flag) return;  // a bad reduced cell: keep its error, not the trials' state
    choose_transformation(f, start, *reduced_cell, *transformation);
}

namespace {

// The one rule of the three parameter entries, applied to the angles as SET_CRYSTAL_CELL
// stores them (one below Right_Angle_Below stands for 90, so the parameters and the record the
// constructor builds of them get one verdict): angles strictly between 0 and 180 degrees whose
// sums close a cell, each below the sum of the other two and all three below 360 (" The
// provided angles cannot set a unit cell!"), and whatever else the cell constructor refuses.
// The angle sums are checked without a margin: a valid cell within a degree of flat, as
// oblique settings are, is reduced. Sets the error pair and says false.
bool niggli_cell_accepted(const Vec3<float>& lengths, const Vec3<float>& given_angles) {
    Vec3<float> angles = given_angles;
    for (float& x : angles)
        if (x >= 0.0f && x < Right_Angle_Below) x = 90.0f;
    const float alpha = angles[0], beta = angles[1], gamma = angles[2];
    bool in_range = true;
    for (float x : angles) in_range = in_range && std::isfinite(x) && x > 0.0f && x < 180.0f;
    if (in_range && (gamma >= alpha + beta || beta >= alpha + gamma || alpha >= beta + gamma ||
                     alpha + beta + gamma >= 360.0f)) {
        Set_Cell_Metrics_Error(" The provided angles cannot set a unit cell!");
        return false;
    }
    if (const std::string fault = detail::cell_parameter_fault(lengths, given_angles); !fault.empty()) {
        Set_Cell_Metrics_Error(fault);
        return false;
    }
    return true;
}

// Reduces the cell of the parameters (built by the constructor, so that the three entries
// start from one metric); false with the error pair set when the cell is refused.
bool reduce_parameters(const Vec3<float>& lengths, const Vec3<float>& angles, Niggli_Point* niggli_point,
                       Cell_Type& reduced, Mat3<float>* transformation) {
    if (!niggli_cell_accepted(lengths, angles)) return false;
    Cell_Type cell;
    SET_CRYSTAL_CELL(lengths, angles, cell, "C");
    if (Cell_Error_Flag) return false;
    Niggli_Matrix nm = matrix_of_metric(cell.GD);
    Niggli_Cell_NiggliMat(nm, niggli_point, &reduced, transformation);
    return !Cell_Error_Flag;
}

}  // namespace

void Reduce_Cell_Niggli(Cell_Parameters& cell6, Niggli_Point* niggli_point, Cell_Type* reduced_cell,
                        Mat3<float>* transformation) {
    Clear_Cell_Metrics_Error();
    Cell_Type reduced;
    if (!reduce_parameters({cell6[0], cell6[1], cell6[2]}, {cell6[3], cell6[4], cell6[5]}, niggli_point, reduced,
                           transformation))
        return;
    if (reduced_cell) *reduced_cell = reduced;
    cell6 = {reduced.Lengths[0], reduced.Lengths[1], reduced.Lengths[2],
             reduced.Angles[0],  reduced.Angles[1],  reduced.Angles[2]};
}

void Reduce_Cell_Niggli_Params(float& a, float& b, float& c, float& alpha, float& beta, float& gamma,
                               Niggli_Point* niggli_point, Cell_Type* reduced_cell, Mat3<float>* transformation) {
    Clear_Cell_Metrics_Error();
    Cell_Type reduced;
    if (!reduce_parameters({a, b, c}, {alpha, beta, gamma}, niggli_point, reduced, transformation)) return;
    if (reduced_cell) {
        *reduced_cell = reduced;
        return;
    }
    a = reduced.Lengths[0];
    b = reduced.Lengths[1];
    c = reduced.Lengths[2];
    alpha = reduced.Angles[0];
    beta = reduced.Angles[1];
    gamma = reduced.Angles[2];
}

void Reduce_Cell_Niggli_Record(Cell_Type& cell, Niggli_Point* niggli_point, Cell_Type* reduced_cell,
                               Mat3<float>* transformation) {
    Clear_Cell_Metrics_Error();
    if (!niggli_cell_accepted(cell.Lengths, cell.Angles)) return;
    Cell_Type work = cell;
    Niggli_Matrix nm = matrix_of_metric(work.GD);
    Niggli_Cell_NiggliMat(nm, niggli_point, &work, transformation);
    if (Cell_Error_Flag) return;
    if (reduced_cell)
        *reduced_cell = work;
    else
        cell = work;
}

void Reduce_Cell_Niggli_Vectors(const Vec3<float>& u, const Vec3<float>& v, const Vec3<float>& w,
                                Niggli_Point* niggli_point, Cell_Type* reduced_cell, Mat3<float>* transformation) {
    Clear_Cell_Metrics_Error();
    for (const Vec3<float>* x : {&u, &v, &w})
        for (float component : *x)
            if (!std::isfinite(component)) {
                Set_Cell_Metrics_Error(" The three input vectors have a component that is not finite!");
                return;
            }
    if (!(std::abs(LTMD_Vector_Geometry::Scalar_Triple_Product_Real(u, v, w)) >= 1.0e-4f)) {
        Set_Cell_Metrics_Error(" The three input vectors are nor linearly independent!");
        return;
    }
    using detail::dot;
    Niggli_Matrix nm = {{{dot(u, u), dot(v, v), dot(w, w)}, {dot(v, w), dot(w, u), dot(u, v)}}};
    Cell_Type reduced;
    Niggli_Cell_NiggliMat(nm, niggli_point, &reduced, transformation);
    if (!Cell_Error_Flag && reduced_cell) *reduced_cell = reduced;
}

}  // namespace LTMD_Unit_Cell
