// Levenberg-Marquardt core in single precision: the trust-region algorithm of MINPACK
// (More, Garbow & Hillstrom, Argonne ANL-80-74, 1980), routine for routine.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Least_Squares {

namespace {

using LTMD_Numerics::Vector_Norm_Overflow_Safe;

// Minimises the sum of squares of m residuals over n parameters, with the model supplied as a
// callback. The entry points wrap that callback into residual, Jacobian and print calls for
// lm_core, which checks the input and evaluates the start. outer_iterations then factors a
// Jacobian, projects the residuals and repeats trial_step, whose step comes from LM_Parameter and
// QR_Solve_Diagonal. These stages hand results on in place through fjac, ipvt and the work
// vectors, so their order matters. The closing functions serve the Marquardt fits: a chi-square, a
// guard on parameter shifts and the growth of the thread's shared matrices.
float norm_of(int n, const float* v) {
    return Vector_Norm_Overflow_Safe(n, std::span<const float>(v, std::size_t(std::max(n, 0))));
}

// Only a change of shape reallocates and zeroes; a matrix already of that shape keeps its old
// elements, so whoever fills it must write the whole of it.
void make_shape(LSQ_Matrix& a, int rows, int cols) {
    if (a.rows != rows || a.cols != cols) a = LSQ_Matrix(rows, cols);
}

// The arguments of one fit, as the core's callers give them.
struct Lm_Problem {
    int m, n;
    std::span<float> x, fvec;
    // Holds three things in turn: the Jacobian, then its QR factor with the reflectors on and
    // below the diagonal, then R in the upper triangle with scratch from QR_Solve_Diagonal beneath
    // it.
    LSQ_Matrix& fjac;
    float ftol, xtol, gtol;
    int maxfev, mode;
    float factor;
    int nprint;
    // info and nfev are references because the record is passed to lm_core by value: the results
    // still reach the caller's variables.
    int& info;
    int& nfev;
    // Column j of the factor is column ipvt[j] of the Jacobian, counted from 1; hence the "- 1"
    // wherever it indexes x, diag or the column norms.
    std::span<int> ipvt;
};

// The work vectors and the running quantities of the trust region.
struct Lm_Work {
    // The wa vectors change meaning between stages. After the factorisation wa1 is the diagonal of
    // R and wa2 the column norms; in trial_step wa1 becomes the step, wa2 the trial point and wa4
    // the trial residuals.
    std::vector<float> diag, qtf, wa1, wa2, wa3, wa4;
    // par and delta carry over from one trial to the next, also across outer iterations. xnorm and
    // delta are both measured in variables scaled by diag, which is what makes the xtol test
    // meaningful.
    float fnorm = 0.0f, par = 0.0f, delta = 0.0f, xnorm = 0.0f;
    int iter = 1;
    Lm_Work(std::size_t nn, std::size_t mm) : diag(nn), qtf(nn), wa1(nn), wa2(nn), wa3(nn), wa4(mm) {}
};

// Q^T fvec into qtf (the factor's diagonal put back in place), then the norm of the scaled
// gradient.
float project_residuals(Lm_Problem& p, Lm_Work& w) {
    const int m = p.m, n = p.n;
    LSQ_Matrix& fjac = p.fjac;
    // Works on a copy: fvec must keep the residuals of the current x, as a rejected trial leaves
    // them in force.
    std::copy(p.fvec.begin(), p.fvec.begin() + m, w.wa4.begin());
    for (int j = 0; j < n; ++j) {
        // A zero here means the factorisation met a zero column and formed no reflector, so there
        // is nothing to apply and no division by zero.
        if (fjac(j, j) != 0.0f) {
            float sum = 0.0f;
            for (int i = j; i < m; ++i) sum += fjac(i, j) * w.wa4[i];
            const float temp = -sum / fjac(j, j);
            for (int i = j; i < m; ++i) w.wa4[i] += fjac(i, j) * temp;
        }
        // Only now may the diagonal of R replace the head of reflector j, since the loops just
        // above still needed it.
        fjac(j, j) = w.wa1[j];
        w.qtf[j] = w.wa4[j];
    }
    float gnorm = 0.0f;
    // With a zero residual norm gnorm stays 0, which passes any allowed gtol (negative ones are
    // refused), so the fit ends with info 4 before trial_step divides by fnorm.
    if (w.fnorm != 0.0f) {
        for (int j = 0; j < n; ++j) {
            const int l = p.ipvt[j] - 1;
            if (w.wa2[l] != 0.0f) {
                float sum = 0.0f;
                for (int i = 0; i <= j; ++i) sum += fjac(i, j) * (w.qtf[i] / w.fnorm);
                // A NaN residual makes the cosine NaN: it is kept, so that the orthogonality
                // test cannot pass (std::max would drop it and report convergence).
                const float cosine = std::fabs(sum / w.wa2[l]);
                // Once gnorm is NaN it stays so, because no later finite cosine compares greater
                // than NaN.
                if (std::isnan(cosine) || cosine > gnorm) gnorm = cosine;
            }
        }
    }
    return gnorm;
}

// One inner iteration: the Levenberg-Marquardt step within the trust region, the residuals
// there, the update of the region and, on success, of x. Sets info when a test of
// convergence or of its failure holds. Returns the ratio of actual to predicted reduction.
template <class Residuals>
float trial_step(Residuals& residuals, Lm_Problem& p, Lm_Work& w, float gnorm, int& iflag) {
    const int m = p.m, n = p.n;
    const LSQ_Matrix& fjac = p.fjac;
    std::span<float> x = p.x;
    std::span<int> ipvt = p.ipvt;
    int& info = p.info;
    // Returns in wa1 the solution p of J p = fvec, damped if necessary, and uses wa2 as scratch.
    // The column norms held there are lost, so they must have been used before this call.
    LM_Parameter(n, p.fjac, ipvt, w.diag, w.qtf, w.delta, w.par, w.wa1, w.wa2);
    for (int j = 0; j < n; ++j) {
        // The model is linearised as fvec + J p, so the step that reduces it is the negative of
        // the solution.
        w.wa1[j] = -w.wa1[j];
        w.wa2[j] = x[j] + w.wa1[j];
        w.wa3[j] = w.diag[j] * w.wa1[j];
    }
    const float pnorm = norm_of(n, w.wa3.data());
    // The first bound is only factor times the size of x; during the first iteration it is cut to
    // the length of the step really taken.
    if (w.iter == 1) w.delta = std::min(w.delta, pnorm);
    iflag = 1;
    residuals(std::span<float>(w.wa2), std::span<float>(w.wa4), iflag);
    ++p.nfev;
    // The ratio is meaningless after a stop; the caller looks at iflag first. x and fvec still
    // describe the last accepted point.
    if (iflag < 0) return 0.0f;
    const float fnorm = w.fnorm;
    const float fnorm1 = norm_of(m, w.wa4.data());
    float actred = -1.0f;
    // Relative drop of the sum of squares: norms 10 and then 8 give 1 - 0.64 = 0.36. A trial norm
    // ten times the old one or more keeps -1, without squaring a huge quotient.
    if (0.1f * fnorm1 < fnorm) actred = 1.0f - (fnorm1 / fnorm) * (fnorm1 / fnorm);
    // Forms R times the permuted step, which has the same norm as J p. The upper triangle of fjac
    // is still R, although LM_Parameter has written below it.
    for (int j = 0; j < n; ++j) {
        w.wa3[j] = 0.0f;
        const float temp = w.wa1[ipvt[j] - 1];
        for (int i = 0; i <= j; ++i) w.wa3[i] += fjac(i, j) * temp;
    }
    const float temp1 = norm_of(n, w.wa3.data()) / fnorm;
    const float temp2 = std::sqrt(w.par) * pnorm / fnorm;
    // Drop predicted by the linear model, damping included; dividing by 0.5 counts the damping
    // term twice.
    const float prered = temp1 * temp1 + temp2 * temp2 / 0.5f;
    const float dirder = -(temp1 * temp1 + temp2 * temp2);
    const float ratio = prered != 0.0f ? actred / prered : 0.0f;
    if (ratio <= 0.25f) {
        // An increase shrinks the region by a factor from the slope: actred -1 and dirder -0.2
        // give 0.5 * -0.2 / (-0.2 - 0.5), about 0.14. The next line sets 0.1 as the floor.
        float temp = actred >= 0.0f ? 0.5f : 0.5f * dirder / (dirder + 0.5f * actred);
        if (0.1f * fnorm1 >= fnorm || temp < 0.1f) temp = 0.1f;
        w.delta = temp * std::min(w.delta, pnorm / 0.1f);
        // Damping grows as the region shrinks: a factor of 0.1 makes par ten times larger as the
        // next starting guess.
        w.par = w.par / temp;
    } else if (w.par == 0.0f || ratio >= 0.75f) {
        w.delta = pnorm / 0.5f;
        w.par = 0.5f * w.par;
    }
    // Below this ratio x, fvec, fnorm and iter stay untouched, and the caller tries again with the
    // smaller region and the same factor.
    if (ratio >= 1.0e-4f) {  // successful step
        for (int j = 0; j < n; ++j) {
            x[j] = w.wa2[j];
            w.wa2[j] = w.diag[j] * x[j];
        }
        std::copy(w.wa4.begin(), w.wa4.end(), p.fvec.begin());
        w.xnorm = norm_of(n, w.wa2.data());
        w.fnorm = fnorm1;
        ++w.iter;
    }
    // The last condition, a ratio of at most 2, keeps a drop far beyond the prediction from
    // counting as convergence.
    if (std::fabs(actred) <= p.ftol && prered <= p.ftol && 0.5f * ratio <= 1.0f) info = 1;
    // Gives 2 for this test alone and 3 when the ftol test above held as well.
    if (w.delta <= p.xtol * w.xnorm) info = info == 1 ? 3 : 2;
    if (info != 0) return ratio;
    // These are failures, looked at only when no convergence test held. The later ones overwrite
    // the earlier, so 8 wins over 5 when both apply.
    if (p.nfev >= p.maxfev) info = 5;
    if (std::fabs(actred) <= LSQ_Epsmch && prered <= LSQ_Epsmch && 0.5f * ratio <= 1.0f) info = 6;
    if (w.delta <= LSQ_Epsmch * w.xnorm) info = 7;
    if (gnorm <= LSQ_Epsmch) info = 8;
    return ratio;
}

// The outer iterations from the residuals at the start: a new Jacobian and its pivoted QR
// factor each time, then inner iterations until a step succeeds. Returns the last iflag.
template <class Residuals, class Jacobian, class Print>
int outer_iterations(Residuals& residuals, Jacobian& jacobian, Print& print_call, Lm_Problem& p, Lm_Work& w) {
    const int m = p.m, n = p.n;
    int iflag = 0;
    w.fnorm = norm_of(m, p.fvec.data());
    for (;;) {
        iflag = 2;
        jacobian(p.x, p.fvec, p.fjac, iflag);
        if (iflag < 0) break;
        // With nprint 3 the print calls fall on iterations 1, 4 and 7. They come before the
        // factorisation, while fjac is still the plain Jacobian.
        if (p.nprint > 0 && (w.iter - 1) % p.nprint == 0) {
            iflag = 0;
            print_call(p.x, p.fvec, iflag);
            if (iflag < 0) break;
        }
        QR_Factor_Pivoted(m, n, p.fjac, true, p.ipvt, w.wa1, w.wa2);
        if (w.iter == 1) {
            for (int j = 0; j < n; ++j) {
                // A zero column gets scale 1, so diag is never zero and LM_Parameter can divide by
                // it.
                w.diag[j] = w.wa2[j] == 0.0f ? 1.0f : w.wa2[j];
                w.wa3[j] = w.diag[j] * p.x[j];
            }
            w.xnorm = norm_of(n, w.wa3.data());
            w.delta = p.factor * w.xnorm;
            // Starting from x = 0 would give a region of zero size, hence the bare factor.
            if (w.delta == 0.0f) w.delta = p.factor;
        }
        // Must run before the trials: QR_Solve_Diagonal overwrites the reflectors below the
        // diagonal that this projection reads.
        const float gnorm = project_residuals(p, w);
        if (gnorm <= p.gtol) p.info = 4;
        if (p.info != 0) break;
        // Scales only grow, so a column that becomes small later does not loosen its parameter.
        // wa2 still holds the column norms here; the first trial replaces them.
        for (int j = 0; j < n; ++j) w.diag[j] = std::max(w.diag[j], w.wa2[j]);

        float ratio = 0.0f;
        do {
            ratio = trial_step(residuals, p, w, gnorm, iflag);
            if (iflag < 0 || p.info != 0) break;
        } while (ratio < 1.0e-4f);
        if (iflag < 0 || p.info != 0) break;
    }
    return iflag;
}

// The body shared by the analytic and the forward-difference fits (lmder and lmdif): both
// differ only in how the Jacobian of an outer iteration is obtained.
template <class Residuals, class Jacobian, class Print>
void lm_core(Residuals&& residuals, Jacobian&& jacobian, Print&& print_call, Lm_Problem p) {
    const int m = p.m, n = p.n;
    p.info = 0;
    p.nfev = 0;
    int iflag = 0;
    // The signs are tested first because a negative n or m would turn into a huge size in the
    // casts.
    const bool sizes_ok = n >= 0 && m >= 0 && p.x.size() >= std::size_t(n) && p.fvec.size() >= std::size_t(m) &&
                          p.ipvt.size() >= std::size_t(n);
    const bool improper = n <= 0 || m < n || p.ftol < 0.0f || p.xtol < 0.0f || p.gtol < 0.0f || p.maxfev <= 0 ||
                          p.factor <= 0.0f || p.mode != 1 || !sizes_ok;
    if (!improper) {
        make_shape(p.fjac, m, n);
        Lm_Work w{std::size_t(n), std::size_t(m)};
        iflag = 1;
        residuals(p.x, p.fvec, iflag);
        p.nfev = 1;
        if (iflag >= 0) iflag = outer_iterations(residuals, jacobian, print_call, p, w);
    }
    // A stop asked for by the model replaces info by its own negative number, so callers can tell
    // it from the outcomes 0 to 8.
    if (iflag < 0) p.info = iflag;
    iflag = 0;
    // The closing print call is also made for improper input, provided the arrays are long enough.
    // A negative iflag from it has no effect, info being already set.
    if (p.nprint > 0 && sizes_ok) print_call(p.x, p.fvec, iflag);
}

}  // namespace

void LM_Fit_Analytic(const LM_Model_Analytic& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
                     LSQ_Matrix& fjac, const LM_Fit_Controls& controls, LM_Fit_Counts& counts, std::span<int> ipvt) {
    const auto& [ftol, xtol, gtol, maxfev, epsfcn, mode, factor, nprint] = controls;
    int& njev = counts.njev;
    njev = 0;
    auto residuals = [&](std::span<float> xv, std::span<float> fv, int& iflag) {
        // During the trials fjac holds the QR factor that later trials reuse, so a model called
        // with iflag 1 must not write to it.
        fcn(m, n, xv.first(std::size_t(n)), fv.first(std::size_t(m)), fjac, iflag);
    };
    auto jacobian = [&](std::span<float> xv, std::span<float> fv, LSQ_Matrix& jac, int& iflag) {
        fcn(m, n, xv.first(std::size_t(n)), fv.first(std::size_t(m)), jac, iflag);
        // Counts the call even when the model asked to stop in it.
        ++njev;
    };
    auto print_call = [&](std::span<float> xv, std::span<float> fv, int& iflag) {
        fcn(m, n, xv.first(std::size_t(std::max(n, 0))), fv.first(std::size_t(std::max(m, 0))), fjac, iflag);
    };
    lm_core(residuals, jacobian, print_call,
            Lm_Problem{m, n, x, fvec, fjac, ftol, xtol, gtol, maxfev, mode, factor, nprint, counts.info, counts.nfev, ipvt});
}

void LM_Fit_Numeric(const LM_Model_Numeric& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
                    const LM_Fit_Controls& controls, LM_Fit_Counts& counts, LSQ_Matrix& fjac, std::span<int> ipvt) {
    const auto& [ftol, xtol, gtol, maxfev, epsfcn_value, mode, factor, nprint] = controls;
    // A lambda may not capture a structured binding in every compiler this builds with.
    const float epsfcn = epsfcn_value;
    int* evaluations = &counts.nfev;
    auto residuals = [&](std::span<float> xv, std::span<float> fv, int& iflag) {
        fcn(m, n, xv.first(std::size_t(n)), fv.first(std::size_t(m)), iflag);
    };
    auto jacobian = [&](std::span<float> xv, std::span<float> fv, LSQ_Matrix& jac, int& iflag) {
        // The model sees iflag 2 here but fills residuals, not a matrix.
        Forward_Difference_Jacobian(fcn, m, n, xv, fv, jac, iflag, epsfcn);
        *evaluations += n;
    };
    auto print_call = [&](std::span<float> xv, std::span<float> fv, int& iflag) {
        fcn(m, n, xv.first(std::size_t(std::max(n, 0))), fv.first(std::size_t(std::max(m, 0))), iflag);
    };
    lm_core(residuals, jacobian, print_call,
            Lm_Problem{m, n, x, fvec, fjac, ftol, xtol, gtol, maxfev, mode, factor, nprint, counts.info, counts.nfev, ipvt});
}

void LM_Fit_Analytic_Simple(const LM_Model_Analytic& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
                            LSQ_Matrix& fjac, float tol, int nprint, int& info, std::span<int> ipvt) {
    info = 0;
    if (n <= 0 || m < n || tol < 0.0f) return;
    LM_Fit_Counts counts;
    // One tolerance serves as ftol and xtol, with gtol 0; n = 4 allows 500 evaluations. Info 8 is
    // then reported as 4, both being outcomes of the orthogonality test.
    LM_Fit_Analytic(fcn, m, n, x, fvec, fjac, {tol, tol, 0.0f, 100 * (n + 1), 0.0f, 1, 100.0f, nprint}, counts, ipvt);
    info = counts.info == 8 ? 4 : counts.info;
}

void LM_Fit_Numeric_Simple(const LM_Model_Numeric& fcn, int m, int n, std::span<float> x, std::span<float> fvec,
                           float tol, int nprint, int& info, std::span<int> ipvt) {
    info = 0;
    if (n <= 0 || m < n || tol < 0.0f) return;
    LM_Fit_Counts counts;
    LSQ_Matrix fjac;
    // The limit is twice the analytic one because difference quotients use up evaluations. An
    // epsfcn of 0 makes the step fall back on the machine precision.
    LM_Fit_Numeric(fcn, m, n, x, fvec, {tol, tol, 0.0f, 200 * (n + 1), 0.0f, 1, 100.0f, nprint}, counts, fjac, ipvt);
    info = counts.info == 8 ? 4 : counts.info;
}

void LM_Parameter(int n, LSQ_Matrix& r, std::span<const int> ipvt, std::span<const float> diag,
                  std::span<const float> qtb, float delta, float& par, std::span<float> x, std::span<float> sdiag) {
    constexpr float p1 = 0.1f, p001 = 0.001f;
    const auto nn = std::size_t(n);
    std::vector<float> wa1(nn), wa2(nn);
    // Gauss-Newton direction; least-squares solution over the non-singular part when rank-deficient.
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        wa1[j] = qtb[j];
        // The first zero pivot cuts the system: diagonal 5, 2, 0 gives nsing 2, so the leading 2 x
        // 2 block is solved and the third component is 0.
        if (r(j, j) == 0.0f && nsing == n) nsing = j;
        if (nsing < n) wa1[j] = 0.0f;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        wa1[j] /= r(j, j);
        const float temp = wa1[j];
        for (int i = 0; i < j; ++i) wa1[i] -= r(i, j) * temp;
    }
    for (int j = 0; j < n; ++j) x[ipvt[j] - 1] = wa1[j];

    int iter = 0;
    for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
    float dxnorm = norm_of(n, wa2.data());
    float fp = dxnorm - delta;
    // Up to 10 percent of excess is accepted: with delta 2 a Gauss-Newton step of scaled length
    // 2.2 is taken as it is, and par ends at 0.
    if (fp > p1 * delta) {
        float parl = 0.0f;
        // Lower bound for par from a Newton step at par = 0. It divides by the diagonal of R, so a
        // singular factor keeps the bound 0.
        if (nsing == n) {
            for (int j = 0; j < n; ++j) {
                const int l = ipvt[j] - 1;
                wa1[j] = diag[l] * (wa2[l] / dxnorm);
            }
            for (int j = 0; j < n; ++j) {
                float sum = 0.0f;
                for (int i = 0; i < j; ++i) sum += r(i, j) * wa1[i];
                wa1[j] = (wa1[j] - sum) / r(j, j);
            }
            const float temp = norm_of(n, wa1.data());
            parl = ((fp / delta) / temp) / temp;
        }
        for (int j = 0; j < n; ++j) {
            float sum = 0.0f;
            for (int i = 0; i <= j; ++i) sum += r(i, j) * qtb[i];
            wa1[j] = sum / diag[ipvt[j] - 1];
        }
        const float gnorm = norm_of(n, wa1.data());
        // Upper bound: the norm of the scaled gradient over delta. The two bounds bracket the
        // search, and the par of the previous trial is clamped into them as a start.
        float paru = gnorm / delta;
        if (paru == 0.0f) paru = LSQ_Dwarf / std::min(delta, p1);
        par = std::max(par, parl);
        par = std::min(par, paru);
        if (par == 0.0f) par = gnorm / dxnorm;
        for (;;) {
            ++iter;
            if (par == 0.0f) par = std::max(LSQ_Dwarf, p001 * paru);
            const float temp = std::sqrt(par);
            for (int j = 0; j < n; ++j) wa1[j] = temp * diag[j];
            // Repeated calls are possible because the upper triangle and diagonal of r come back
            // unchanged; only the strict lower triangle is rewritten.
            QR_Solve_Diagonal(n, r, ipvt, wa1, qtb, x, sdiag);
            for (int j = 0; j < n; ++j) wa2[j] = diag[j] * x[j];
            dxnorm = norm_of(n, wa2.data());
            const float previous = fp;
            fp = dxnorm - delta;
            // Ends within 10 percent of delta (1.8 to 2.2 for delta 2), after ten passes, or, with
            // a zero lower bound, when the step is already too short and does not grow.
            if (std::fabs(fp) <= p1 * delta || (parl == 0.0f && fp <= previous && previous < 0.0f) || iter == 10)
                break;
            // Newton correction.
            for (int j = 0; j < n; ++j) {
                const int l = ipvt[j] - 1;
                wa1[j] = diag[l] * (wa2[l] / dxnorm);
            }
            for (int j = 0; j < n; ++j) {
                // Forward substitution with the factor just made by QR_Solve_Diagonal: its
                // diagonal is in sdiag, the rest below the diagonal of r.
                wa1[j] /= sdiag[j];
                const float t = wa1[j];
                for (int i = j + 1; i < n; ++i) wa1[i] -= r(i, j) * t;
            }
            const float tn = norm_of(n, wa1.data());
            const float parc = ((fp / delta) / tn) / tn;
            // The sign of fp tells which side of the root par is on, so the bracket tightens
            // before the next value is taken.
            if (fp > 0.0f) parl = std::max(parl, par);
            if (fp < 0.0f) paru = std::min(paru, par);
            par = std::max(parl, par + parc);
        }
    }
    if (iter == 0) par = 0.0f;
}

void QR_Solve_Diagonal(int n, LSQ_Matrix& r, std::span<const int> ipvt, std::span<const float> diag,
                       std::span<const float> qtb, std::span<float> x, std::span<float> sdiag) {
    std::vector<float> wa(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        // The rotations work on this transposed copy, so R survives above the diagonal; its
        // diagonal waits in x until each column is done.
        for (int i = j; i < n; ++i) r(i, j) = r(j, i);
        x[j] = r(j, j);
        wa[j] = qtb[j];
    }
    for (int j = 0; j < n; ++j) {
        const int l = ipvt[j] - 1;
        if (diag[l] != 0.0f) {
            // Row j of the diagonal matrix starts with a single element; rotating it into R fills
            // in the elements to its right, which the k loop removes in turn.
            for (int k = j; k < n; ++k) sdiag[k] = 0.0f;
            sdiag[j] = diag[l];
            float qtbpj = 0.0f;
            for (int k = j; k < n; ++k) {
                if (sdiag[k] == 0.0f) continue;
                float sin, cos;
                // Dividing by the larger element keeps the quotient at most 1 in size. With r(k,
                // k) = 3 and sdiag[k] = 4, cotan is 0.75, sin 0.8, cos 0.6 and the new diagonal 5.
                if (std::fabs(r(k, k)) < std::fabs(sdiag[k])) {
                    const float cotan = r(k, k) / sdiag[k];
                    sin = 0.5f / std::sqrt(0.25f + 0.25f * cotan * cotan);
                    cos = sin * cotan;
                } else {
                    const float tan = sdiag[k] / r(k, k);
                    cos = 0.5f / std::sqrt(0.25f + 0.25f * tan * tan);
                    sin = cos * tan;
                }
                r(k, k) = cos * r(k, k) + sin * sdiag[k];
                const float temp = cos * wa[k] + sin * qtbpj;
                qtbpj = -sin * wa[k] + cos * qtbpj;
                wa[k] = temp;
                for (int i = k + 1; i < n; ++i) {
                    const float t = cos * r(i, k) + sin * sdiag[i];
                    sdiag[i] = -sin * r(i, k) + cos * sdiag[i];
                    r(i, k) = t;
                }
            }
        }
        sdiag[j] = r(j, j);
        r(j, j) = x[j];
    }
    int nsing = n;
    for (int j = 0; j < n; ++j) {
        if (sdiag[j] == 0.0f && nsing == n) nsing = j;
        if (nsing < n) wa[j] = 0.0f;
    }
    for (int j = nsing - 1; j >= 0; --j) {
        float sum = 0.0f;
        // Reads r(i, j), not r(j, i), since the triangular factor is stored transposed.
        for (int i = j + 1; i < nsing; ++i) sum += r(i, j) * wa[i];
        wa[j] = (wa[j] - sum) / sdiag[j];
    }
    for (int j = 0; j < n; ++j) x[ipvt[j] - 1] = wa[j];
}

void QR_Factor_Pivoted(int m, int n, LSQ_Matrix& a, bool pivot, std::span<int> ipvt, std::span<float> rdiag,
                       std::span<float> acnorm) {
    constexpr float p05 = 0.05f;
    std::vector<float> wa(std::size_t(std::max(n, 0)));
    for (int j = 0; j < n; ++j) {
        acnorm[j] = norm_of(m, &a(0, j));
        rdiag[j] = acnorm[j];
        wa[j] = rdiag[j];
        if (pivot) ipvt[j] = j + 1;
    }
    const int minmn = std::min(m, n);
    for (int j = 0; j < minmn; ++j) {
        if (pivot) {
            int kmax = j;
            for (int k = j; k < n; ++k)
                if (rdiag[k] > rdiag[kmax]) kmax = k;
            if (kmax != j) {
                for (int i = 0; i < m; ++i) std::swap(a(i, j), a(i, kmax));
                // Slot j need not be saved, as its final value is written at the end of this step.
                // acnorm is not swapped and stays in the original column order.
                rdiag[kmax] = rdiag[j];
                wa[kmax] = wa[j];
                std::swap(ipvt[j], ipvt[kmax]);
            }
        }
        float ajnorm = norm_of(m - j, &a(j, j));
        if (ajnorm != 0.0f) {
            // Taking the sign of the pivot makes the scaled head at least 1 after the addition,
            // with no cancellation. The column (3, 4) has norm 5, becomes (1.6, 0.8) and leaves -5
            // on the diagonal of R.
            if (a(j, j) < 0.0f) ajnorm = -ajnorm;
            for (int i = j; i < m; ++i) a(i, j) /= ajnorm;
            a(j, j) += 1.0f;
            for (int k = j + 1; k < n; ++k) {
                float sum = 0.0f;
                for (int i = j; i < m; ++i) sum += a(i, j) * a(i, k);
                const float temp = sum / a(j, j);
                for (int i = j; i < m; ++i) a(i, k) -= temp * a(i, j);
                if (pivot && rdiag[k] != 0.0f) {
                    const float t = a(j, k) / rdiag[k];
                    // Updates the norm of the remaining column without a new pass over it; the max
                    // guards the root against rounding when t slightly exceeds 1.
                    rdiag[k] *= std::sqrt(std::max(0.0f, 1.0f - t * t));
                    const float q = rdiag[k] / wa[k];
                    // Once the norm has fallen to about 0.0015 of the last directly computed one,
                    // the update has lost its digits and the norm is computed afresh.
                    if (p05 * q * q <= LSQ_Epsmch) {
                        rdiag[k] = norm_of(m - j - 1, j + 1 < m ? &a(j + 1, k) : &a(j, k));
                        wa[k] = rdiag[k];
                    }
                }
            }
        }
        rdiag[j] = -ajnorm;
    }
}

void Forward_Difference_Jacobian(const LM_Model_Numeric& fcn, int m, int n, std::span<float> x,
                                 std::span<const float> fvec, LSQ_Matrix& fjac, int& iflag, float epsfcn) {
    if (n <= 0 || m <= 0 || x.size() < std::size_t(n) || fvec.size() < std::size_t(m)) return;
    make_shape(fjac, m, n);
    // At least the root of the machine precision, about 3.45e-4. A parameter of 2 is moved by
    // about 6.9e-4; one of exactly 0 by 3.45e-4, as a relative step would vanish.
    const float eps = std::sqrt(std::max(epsfcn, LSQ_Epsmch));
    std::vector<float> wa(static_cast<std::size_t>(m));
    for (int j = 0; j < n; ++j) {
        const float temp = x[j];
        float h = eps * std::fabs(temp);
        if (h == 0.0f) h = eps;
        x[j] = temp + h;
        fcn(m, n, x.first(std::size_t(n)), std::span<float>(wa), iflag);
        if (iflag < 0) return;  // x(j) stays perturbed, as the caller was told
        x[j] = temp;
        for (int i = 0; i < m; ++i) fjac(i, j) = (wa[i] - fvec[i]) / h;
    }
}

float Reduced_Chi2(int nfree, int n, std::span<const float> y, std::span<const float> w, std::span<const float> yc) {
    if (n <= 0) return 0.0f;
    // Arrays shorter than n shorten the sum instead of being read past their end.
    const std::size_t count = std::min({std::size_t(n), y.size(), w.size(), yc.size()});
    float sum = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float d = y[i] - yc[i];
        sum += d * d * w[i];
    }
    return sum / float(std::max(nfree, 1));  // no free degrees: the plain sum
}

void Restore_Diverging_Parameters(std::span<float> a, std::span<float> sd, int& ifail,
                                  const Fit_Conditions_Type& conditions, const Fit_State_Type& state) {
    // Percent to fraction: with 10 percent, a value of 2 moved to 2.3 has a relative shift of 0.15
    // and is put back.
    const float limit = 0.01f * conditions.max_change_percent;
    ifail = 0;
    const int np = std::clamp(state.param_count, 0, LSQ_Max_Free_Parameters);
    // j counts free parameters and i all of them; j advances for each nonzero code, restored or
    // not, so a, sd and the free names stay aligned.
    std::size_t j = 0;
    for (int i = 0; i < np; ++i) {
        if (state.codes[i] == 0) continue;
        if (j >= a.size() || j >= sd.size()) break;
        const float pv = state.values[i];
        // A state value of practically zero has no usable relative shift, so such a parameter is
        // never restored.
        if (std::fabs(pv) > 1.0e-7f && std::fabs(a[j] - pv) / std::fabs(pv) > limit) {
            ifail = -1;
            a[j] = pv;
            sd[j] = 0.0f;
            std::string& name = LSQ_Free_Names[j];
            name = std::string(LTMD_Text_Utilities::Trim_Right(name)) + "-*";
            if (name.size() > LSQ_Name_Length) name.resize(LSQ_Name_Length);
            LSQ_Shifts[i] = 0.0f;
            LSQ_New_Values[i] = pv;
        }
        ++j;
    }
}

bool Reserve_LSQ_Matrices(int n) {
    if (n < 0 || n > LSQ_Max_Free_Parameters) return false;
    for (LSQ_Matrix* m : {&LSQ_Curvature_Matrix, &LSQ_Correlation_Matrix}) {
        // The matrices never shrink; a smaller fit works in the leading block of a larger one.
        if (m->rows >= n) continue;
        LSQ_Matrix grown(n, n);
        // Copied element by element because the column stride changes: growing from 2 to 3 rows
        // moves element (0, 1) from position 2 to 3. The added rows and columns are zero.
        for (int j = 0; j < m->cols; ++j)
            for (int i = 0; i < m->rows; ++i) grown(i, j) = (*m)(i, j);
        *m = std::move(grown);
    }
    return true;
}

}  // namespace LTMD_Least_Squares
