/*
 * Turns restraints into least-squares terms and records how well they are met. Two entry points
 * near the end do this, one for linear combinations of parameters and one for the distances,
 * angles and moments of each phase. Both follow one path: compute the value and its derivatives,
 * gather the derivatives by parameter number in a Parameter_Terms, then let Add_Normal_Terms add
 * them to VX and RJAC. Those arrays are added to and not cleared here, so they must be initialised
 * before the first call. The calculated values and the statistics go back into the job's records.
 */
#include "refinement/cycle/restraints.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/maths/numerics_trig.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Cycle {

namespace {

using namespace Refinement_Model;
using V3 = std::array<double, 3>;
using M3 = std::array<V3, 3>;

// Brings the angle derivatives to degrees, so that they match the target, the sigma and the
// calculated angle.
constexpr double Degrees_Per_Radian = 57.29577951308232;

// The metric of fractional vectors: G_jk = a_j a_k cos(angle between axes j and k).
M3 Metric(const std::array<float, 3>& l, const std::array<float, 3>& a) {
    // The matrix is symmetric and in squared length units. With a = 4, b = 5 and gamma = 120
    // degrees, G_01 = 4 x 5 x (-0.5) = -10.
    const double ca = LTMD_Numerics::Cosine_Deg_Single(a[0]);
    const double cb = LTMD_Numerics::Cosine_Deg_Single(a[1]);
    const double cg = LTMD_Numerics::Cosine_Deg_Single(a[2]);
    const double x = l[0], y = l[1], z = l[2];
    return {{{x * x, x * y * cg, x * z * cb}, {x * y * cg, y * y, y * z * ca}, {x * z * cb, y * z * ca, z * z}}};
}

V3 Times(const M3& m, const V3& v) {
    V3 r{};
    for (int j = 0; j < 3; ++j) r[j] = m[j][0] * v[0] + m[j][1] * v[1] + m[j][2] * v[2];
    return r;
}
double Dot(const V3& u, const V3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
V3 From(const std::array<float, 3>& v) { return {v[0], v[1], v[2]}; }

// sign(S) R(|S|) as a real matrix; false for a code without a rotation.
bool Symmetry_Matrix(int code, M3& m) {
    // The size of the code picks a rotation counted from 1 and its sign adds an inversion: code -3
    // gives the third reference rotation with every element negated. Callers must not use m after
    // a false return, since it is left as it was.
    if (code == 0 || std::abs(code) > LTMD_Space_Group_Operations::Num_Reference_Rotations) return false;
    const auto& r = LTMD_Space_Group_Operations::Reference_Rotations[std::size_t(std::abs(code) - 1)].Rotation;
    const double s = code < 0 ? -1.0 : 1.0;
    for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) m[j][k] = s * r[j][k];
    return true;
}
V3 Image(const M3& m, const V3& x, const std::array<float, 3>& t) {
    // The translation is added after the rotation. It is a constant, so it shifts the image but
    // drops out of the derivatives, which is why Back needs the matrix alone.
    V3 r = Times(m, x);
    for (int j = 0; j < 3; ++j) r[j] += t[j];
    return r;
}
// m^T v: a derivative with respect to the image taken back to the atom's own coordinates.
V3 Back(const M3& m, const V3& v) {
    // The indices of m are swapped against Times. Using Times here would give right answers for
    // symmetric matrices alone and wrong ones for a threefold rotation, for example.
    V3 r{};
    for (int k = 0; k < 3; ++k) r[k] = m[0][k] * v[0] + m[1][k] * v[1] + m[2][k] * v[2];
    return r;
}
std::array<float, 3> To_Float(const V3& v) { return {float(v[0]), float(v[1]), float(v[2])}; }

// The derivative of one restraint value with respect to the refined parameters: at most
// nine entries, one per parameter (an atom related to its own image adds to the same ones).
struct Parameter_Terms {
    // The entries 0 .. n-1 of p and g belong together: g holds the derivative for the parameter
    // whose number is in p, and no number occurs twice.
    std::array<int, 9> p{};
    std::array<double, 9> g{};
    int n = 0;
    void Add(int parameter, double value, int npar) {
        // Number 0 marks a quantity that is not refined. Numbers above npar are dropped too, so
        // every stored number is a valid index into VX and RJAC.
        if (parameter < 1 || parameter > npar) return;
        for (int e = 0; e < n; ++e)
            if (p[std::size_t(e)] == parameter) {
                // One parameter can move several coordinates, and its total derivative is the sum
                // of their shares: 0.5 from one atom and -0.2 from another leave 0.3.
                g[std::size_t(e)] += value;
                return;
            }
        if (n == int(p.size())) return;
        p[std::size_t(n)] = parameter;
        g[std::size_t(n)] = value;
        ++n;
    }
    // Slots first .. first+2 (1-based) of an atom against the derivative vector d.
    void Add_Atom(Refinement_Job& job, int atom, int first, const std::array<double, 3>& d, int npar) {
        // Code serves as the multiplier and Param_Number as the parameter number, so the codes
        // must be decoded by now. With first = 1 the entries 0 .. 2 are used, the coordinates;
        // with first = 6 the entries 5 .. 7, the moment components.
        const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
        for (int s = 0; s < 3; ++s) {
            const std::size_t slot = std::size_t(first - 1 + s);
            Add(a.Param_Number[slot], double(a.Code[slot]) * d[std::size_t(s)], npar);
        }
    }
};

float& Rjac(Refinement_Job& job, int a, int b) {
    auto& m = job.Parameter_Arrays.RJAC;
    // Row a and column b count from 1 and the storage runs down the columns. With 50 rows, element
    // (2, 3) lies at 1 + 50 x 2 = 101.
    return m[std::size_t(a - 1) + std::size_t(m.Rows) * std::size_t(b - 1)];
}

// w Delta g_p into VX and w g_p g_q into the upper triangle of RJAC.
void Add_Normal_Terms(Refinement_Job& job, const Parameter_Terms& t, double w, double delta) {
    // With w = 4, delta = 0.5 and derivatives 1 and -1 for parameters 3 and 7, VX(3) gains 2 and
    // VX(7) loses 2, while RJAC gains 4 at (3,3), -4 at (3,7) and 4 at (7,7).
    for (int e = 0; e < t.n; ++e) {
        const int p = t.p[std::size_t(e)];
        job.Parameter_Arrays.VX[std::size_t(p - 1)] += float(w * delta * t.g[std::size_t(e)]);
        for (int f = 0; f < t.n; ++f) {
            const int q = t.p[std::size_t(f)];
            // The double loop meets a pair of different parameters in both orders. The test keeps
            // the one with the smaller row number, so an off-diagonal term enters once and stays
            // in the upper triangle, whatever order the entries were added in.
            if (p <= q) Rjac(job, p, q) += float(w * t.g[std::size_t(e)] * t.g[std::size_t(f)]);
        }
    }
}

int Refined_Parameters(Refinement_Job& job) {
    // The count is held to what both arrays can take, because Add_Normal_Terms writes by parameter
    // number without a check of its own.
    const int limit =
        int(std::min<std::int64_t>(job.Parameter_Arrays.RJAC.Rows, std::int64_t(job.Parameter_Arrays.VX.size())));
    return std::clamp(job.Job.N_Refined_Parameters, 0, limit);
}

// Atom numbers count from 1 over all phases, so an unset 0 is rejected before it becomes index -1.
bool Valid_Atom(int atom) { return atom >= 1 && atom <= Max_Atoms; }

std::array<float, 3> Coordinates(Refinement_Job& job, int atom) {
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    return {a.Param[0], a.Param[1], a.Param[2]};
}

void Not_Applied(const char* kind, int k) {
    Write_Screen_Message(runtime::Format("(A,A,A,I3,A)", " => Warning ", kind, " constraint: ", k, " not applied!"));
}

// Sums of one kind of restraint in one phase. The weighted sum takes each restraint with the
// weight 1/sigma^2 of its own standard deviation: the listing multiplies it by Chi2 once, as
// the normal equations do, to set the restraints against the powder data.
struct Kind_Sums {
    int count = 0;
    double weighted = 0.0, squared = 0.0;
    void Add(double sigma, double delta) {
        ++count;
        // The sum is of squared deviations in units of sigma: sigma 0.02 and delta 0.04 add 4 here
        // and 0.0016 to the unweighted sum. Sigma must be positive, which the callers check first.
        weighted += (delta / sigma) * (delta / sigma);
        squared += delta * delta;
    }
};

void Store_Statistics(Phase_Record& ph, int kind, const Kind_Sums& s) {
    // The kind is 0 for distances, 1 for angles and 2 for moments. A kind with no applied
    // restraint stores zeros, which avoids a division by a zero count.
    ph.Restraint_Count[std::size_t(kind)] = s.count;
    ph.Restraint_Mean_Weighted[std::size_t(kind)] = s.count > 0 ? float(s.weighted / s.count) : 0.0f;
    ph.Restraint_Rms[std::size_t(kind)] = s.count > 0 ? float(std::sqrt(s.squared / s.count)) : 0.0f;
}

// Two characters of a label, blank-padded: the moment restraint's key.
std::string Two_Characters(std::string_view s) {
    // A one-letter label gets a trailing blank, so \"U\" and \"U \" give the same key, while
    // \"U1\" and \"U2\" stay apart.
    std::string r(s.substr(0, 2));
    r.resize(2, ' ');
    return r;
}

void Distance_Restraints(Refinement_Job& job, Phase_Record& ph, double chi2, int npar) {
    Kind_Sums sums;
    const int count = std::clamp(ph.Dis, 0, Max_Soft_Constraints);
    for (int k = 1; k <= count; ++k) {
        Distance_Constraint_Record& r = ph.Distance_Constraint[std::size_t(k - 1)];
        const int i = r.Dist_Atoms[0], j = r.Dist_Atoms[1];
        Distance_Terms d;
        // The order of the tests matters: the atom numbers are checked before Coordinates indexes
        // with them, and sigma before it becomes a divisor. A rejected restraint keeps its earlier
        // Dist_Calc and enters neither the statistics nor the equations.
        if (!Valid_Atom(i) || !Valid_Atom(j) || r.Dist_Sigma <= 0.0f ||
            !Distance_Restraint_Terms(ph.Cell.Lengths, ph.Cell.Angles, Coordinates(job, i), Coordinates(job, j),
                                      r.Dist_Operator, r.Dist_Translation, d)) {
            Not_Applied("distance", k);
            continue;
        }
        r.Dist_Calc = d.d;
        // With chi2 = 2 and sigma = 0.02 the weight is 2 / 0.0004 = 5000. The sums below take
        // sigma without chi2.
        const double w = chi2 / (double(r.Dist_Sigma) * r.Dist_Sigma);
        const double delta = double(r.Dist_Value) - d.d;
        sums.Add(r.Dist_Sigma, delta);
        Parameter_Terms t;
        t.Add_Atom(job, i, 1, {d.di[0], d.di[1], d.di[2]}, npar);
        // Atom j may be the same as atom i when the restraint runs to its own symmetry image; both
        // calls then add to the same parameters.
        t.Add_Atom(job, j, 1, {d.dj[0], d.dj[1], d.dj[2]}, npar);
        Add_Normal_Terms(job, t, w, delta);
    }
    Store_Statistics(ph, 0, sums);
}

void Angle_Restraints(Refinement_Job& job, Phase_Record& ph, double chi2, int npar) {
    Kind_Sums sums;
    const int count = std::clamp(ph.Ang, 0, Max_Soft_Constraints);
    for (int k = 1; k <= count; ++k) {
        Angle_Constraint_Record& r = ph.Angle_Constraint[std::size_t(k - 1)];
        const int i = r.Angle_Atoms[0], j = r.Angle_Atoms[1], l = r.Angle_Atoms[2];
        const auto& tr = r.Angle_Translations;
        Angle_Terms a;
        // The first operator and translation place atom j, the vertex, and the second pair places
        // atom l. Atom i is used as it stands.
        if (!Valid_Atom(i) || !Valid_Atom(j) || !Valid_Atom(l) || r.Angle_Sigma <= 0.0f ||
            !Angle_Restraint_Terms(ph.Cell.Lengths, ph.Cell.Angles, Coordinates(job, i), Coordinates(job, j),
                                   Coordinates(job, l), r.Angle_Operators[0], {tr[0], tr[1], tr[2]},
                                   r.Angle_Operators[1], {tr[3], tr[4], tr[5]}, a)) {
            Not_Applied("angle", k);
            continue;
        }
        r.Angle_Calc = a.phi;
        const double w = chi2 / (double(r.Angle_Sigma) * r.Angle_Sigma);
        const double delta = double(r.Angle_Value) - a.phi;
        // The statistics are taken before the test for derivatives, so an angle at 0 or 180
        // degrees still shows its deviation in them.
        sums.Add(r.Angle_Sigma, delta);
        if (!a.derivable) continue;  // a straight or folded angle: counted, no terms
        Parameter_Terms t;
        t.Add_Atom(job, i, 1, {a.di[0], a.di[1], a.di[2]}, npar);
        t.Add_Atom(job, j, 1, {a.dj[0], a.dj[1], a.dj[2]}, npar);
        t.Add_Atom(job, l, 1, {a.dk[0], a.dk[1], a.dk[2]}, npar);
        Add_Normal_Terms(job, t, w, delta);
    }
    Store_Statistics(ph, 1, sums);
}

void Moment_Restraints(Refinement_Job& job, int n, Phase_Record& ph, double chi2, int npar) {
    Kind_Sums sums;
    const int count = std::clamp(ph.Mom_Constraints, 0, Max_Soft_Constraints);
    if (count > 0) {
        int offset = 0;
        // Atoms of all phases lie one after another in job.Atom. After phases of 4 and 6 atoms the
        // offset is 10 and the third phase starts at atom 11.
        for (int q = 0; q < n - 1; ++q) offset += std::max(job.Phase[std::size_t(q)].Nat, 0);
        const int nat = std::clamp(ph.Nat, 0, std::max(Max_Atoms - offset, 0));
        const int jbt = ph.Jbt;
        const bool vector_moment = Positive_Form_Of(jbt, Phase_Kind::Magnetic) ||
                                   Positive_Form_Of(jbt, Phase_Kind::Nuclear_And_Magnetic) ||
                                   Positive_Form_Of(jbt, Phase_Kind::Modulated);
        // Unit lengths leave just the cell angles in the metric, so moment components keep their
        // own unit. With gamma = 120 degrees the components (2, 1, 0) have the squared size 4 + 1
        // - 2 = 3.
        const M3 g = vector_moment ? Metric({1.0f, 1.0f, 1.0f}, ph.Cell.Angles) : M3{};
        for (int at = offset + 1; at <= offset + nat; ++at) {
            const Atom_Record& a = job.Atom[std::size_t(at - 1)];
            if (a.N_t == 0 || a.N_t == 2) continue;
            const std::string key = Two_Characters(a.Atom);
            for (int k = 1; k <= count; ++k) {
                const Moment_Constraint_Record& r = ph.Moment_Constraint[std::size_t(k - 1)];
                // A restraint goes to every eligible atom of the phase whose key matches, and
                // counts once for each. The warning for a bad sigma is likewise repeated per
                // matching atom, and does not appear if no atom matches.
                if (Two_Characters(r.Moment_Name) != key) continue;
                if (r.Moment_Sigma <= 0.0f) {
                    Not_Applied("moment", k);
                    continue;
                }
                const double w = chi2 / (double(r.Moment_Sigma) * r.Moment_Sigma);
                Parameter_Terms t;
                double delta = 0.0;
                if (vector_moment) {
                    const V3 m = {a.Param[5], a.Param[6], a.Param[7]};
                    const V3 gm = Times(g, m);
                    const double size = std::sqrt(std::max(0.0, Dot(m, gm)));
                    delta = double(r.Moment_Value) - size;
                    // The gradient of the size is G m / size. A zero moment has no direction, so
                    // it adds no terms but is still counted with its full deviation.
                    if (size > 0.0) t.Add_Atom(job, at, 6, {gm[0] / size, gm[1] / size, gm[2] / size}, npar);
                } else {
                    // Here the moment is the single value in entry 5, taken with its sign; its
                    // derivative is 1 times the multiplier.
                    delta = double(r.Moment_Value) - a.Param[5];
                    t.Add(a.Param_Number[5], double(a.Code[5]), npar);
                }
                sums.Add(r.Moment_Sigma, delta);
                Add_Normal_Terms(job, t, w, delta);
            }
        }
    }
    Store_Statistics(ph, 2, sums);
}

}  // namespace

bool Distance_Restraint_Terms(const std::array<float, 3>& lengths, const std::array<float, 3>& angles,
                              const std::array<float, 3>& xi, const std::array<float, 3>& xj, int code,
                              const std::array<float, 3>& t, Distance_Terms& out) {
    M3 s{};
    if (!Symmetry_Matrix(code, s)) return false;
    const M3 g = Metric(lengths, angles);
    const V3 image = Image(s, From(xj), t);
    const V3 q = {double(xi[0]) - image[0], double(xi[1]) - image[1], double(xi[2]) - image[2]};
    const V3 gq = Times(g, q);
    // Rounding can leave a tiny negative square for coincident points, and the max keeps the root
    // from becoming NaN.
    const double d = std::sqrt(std::max(0.0, Dot(q, gq)));
    out.d = float(d);
    out.di = {};
    out.dj = {};
    // Coincident points return true with d = 0 and zero derivatives: the restraint is counted but
    // pulls on nothing.
    if (d > 0.0) {
        // In a cubic cell of 10 with q = (-0.2, 0, 0), G q is -20 and d is 2, so the derivative is
        // -10: raising x_i by 0.01 shortens the distance by 0.1.
        const V3 di = {gq[0] / d, gq[1] / d, gq[2] / d};
        const V3 back = Back(s, di);
        out.di = To_Float(di);
        // The image enters q with a minus sign, hence the negation after the gradient is carried
        // back through the rotation.
        out.dj = To_Float({-back[0], -back[1], -back[2]});
    }
    return true;
}

bool Angle_Restraint_Terms(const std::array<float, 3>& lengths, const std::array<float, 3>& angles,
                           const std::array<float, 3>& xi, const std::array<float, 3>& xj,
                           const std::array<float, 3>& xk, int code_j, const std::array<float, 3>& tj, int code_k,
                           const std::array<float, 3>& tk, Angle_Terms& out) {
    M3 sj{}, sk{};
    if (!Symmetry_Matrix(code_j, sj) || !Symmetry_Matrix(code_k, sk)) return false;
    const M3 g = Metric(lengths, angles);
    const V3 j = Image(sj, From(xj), tj);
    const V3 k = Image(sk, From(xk), tk);
    const V3 b1 = {double(xi[0]) - j[0], double(xi[1]) - j[1], double(xi[2]) - j[2]};
    const V3 b2 = {k[0] - j[0], k[1] - j[1], k[2] - j[2]};
    const V3 gb1 = Times(g, b1), gb2 = Times(g, b2);
    const double n1 = std::sqrt(std::max(0.0, Dot(b1, gb1))), n2 = std::sqrt(std::max(0.0, Dot(b2, gb2)));
    // Written as a negated comparison so that a NaN length is refused along with a zero one.
    if (!(n1 > 0.0) || !(n2 > 0.0)) return false;
    // Rounding can push the cosine just past 1 for a straight or folded angle, outside the domain
    // of the arccosine.
    const double c = std::clamp(Dot(b1, gb2) / (n1 * n2), -1.0, 1.0);
    out.phi = LTMD_Numerics::Arccos_Deg_Single(float(c));
    out.di = out.dj = out.dk = {};
    const double sine = std::sqrt(std::fabs(1.0 - c * c));
    // The derivative divides by the sine, so near 0 and 180 degrees it would grow without bound.
    // The function still returns true there, with phi set and the vectors zero.
    out.derivable = sine > 1.0e-6;
    if (!out.derivable) return true;
    // d phi / d cos phi = -1 / sin phi, in degrees like the target and sigma.
    const double f = -Degrees_Per_Radian / sine;
    V3 d1{}, d2{}, dj{};
    for (int s = 0; s < 3; ++s) {
        // For perpendicular unit bonds b1 = (1,0,0) and b2 = (0,1,0), c = 0 and f = -57.3, so d1 =
        // (0, -57.3, 0): moving the end of b1 by 0.01 towards b2 closes the angle by 0.573
        // degrees.
        d1[s] = f * (gb2[s] / (n1 * n2) - c * gb1[s] / (n1 * n1));
        d2[s] = f * (gb1[s] / (n1 * n2) - c * gb2[s] / (n2 * n2));
        // The vertex is subtracted in both bonds, so its derivative is minus the sum of the other
        // two; a common shift of all three points leaves the angle unchanged.
        dj[s] = -(d1[s] + d2[s]);
    }
    out.di = To_Float(d1);
    out.dj = To_Float(Back(sj, dj));
    out.dk = To_Float(Back(sk, d2));
    return true;
}

void Apply_Linear_Restraints(Refinement_Job& job, float chi2) {
    job.Job.Linear_Restraint_Sum = 0.0f;
    const int count = std::clamp(job.Job.NLI, 0, Max_Linear_Restraints);
    const int npar = Refined_Parameters(job);
    // VALX is read below at the parameter number itself, whereas VX and RJAC take the number minus
    // 1.
    const auto& valx = job.Parameter_Arrays.VALX;
    double sum = 0.0;
    for (int r = 1; r <= count; ++r) {
        Linear_Restraint_Record& lr = job.Job.Linear_Restraint[std::size_t(r - 1)];
        const int terms = std::clamp(lr.N_Coeff, 0, Max_Restraint_Terms);
        double value = 0.0;
        for (int e = 0; e < terms; ++e) {
            const int p = lr.Param_Number[std::size_t(e)];
            if (p >= 0 && std::size_t(p) < valx.size()) value += double(lr.Restraint_Coeff[std::size_t(e)]) * valx[std::size_t(p)];
        }
        // Stored before sigma is tested, so a restraint that is not applied still shows its
        // current value.
        lr.Restraint_Calc = float(value);
        if (lr.Restraint_Sigma <= 0.0f) {
            Not_Applied("linear", r);
            continue;
        }
        const double w = double(chi2) / (double(lr.Restraint_Sigma) * lr.Restraint_Sigma);
        const double delta = double(lr.Restraint_Value) - value;
        // With target 1, values 0.6 and 0.3, coefficients 1, sigma 0.01 and chi2 = 1, delta is
        // 0.1, w is 10000 and the sum gains 100.
        sum += w * delta * delta;
        Parameter_Terms t;
        for (int e = 0; e < terms; ++e)
            t.Add(lr.Param_Number[std::size_t(e)], double(lr.Restraint_Coeff[std::size_t(e)]), npar);
        Add_Normal_Terms(job, t, w, delta);
    }
    job.Job.Linear_Restraint_Sum = float(sum);
}

void Apply_Geometric_Restraints(Refinement_Job& job, float chi2) {
    // Linear restraints are not touched here. The statistics of a phase are cleared first and then
    // filled kind by kind, so a second call replaces them, while its terms in VX and RJAC would be
    // added again.
    const int npar = Refined_Parameters(job);
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int n = 1; n <= nph; ++n) {
        Phase_Record& ph = job.Phase[std::size_t(n - 1)];
        ph.Restraint_Count = {};
        ph.Restraint_Mean_Weighted = {};
        ph.Restraint_Rms = {};
        Distance_Restraints(job, ph, chi2, npar);
        Angle_Restraints(job, ph, chi2, npar);
        Moment_Restraints(job, n, ph, chi2, npar);
    }
}

}  // namespace Refinement_Cycle
