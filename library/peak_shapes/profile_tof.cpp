// Time-of-flight peak profiles: back-to-back exponentials and the Ikeda-Carpenter pulse
// convoluted with a Gaussian or a pseudo-Voigt, with analytic derivatives.
#include <array>
#include <cmath>
#include <complex>

#include "library/peak_shapes/profile_functions.hpp"
#include "library/peak_shapes/profile_internal.hpp"

namespace LTMD_Profile_Functions {

using namespace Profile_Internal;

namespace {

// Every Gaussian term of these profiles is G = exp(u) erfc(y) with, for its own rate a,
// u = a (a sigma^2 -+ 2 delta)/2 and y = (a sigma^2 -+ delta)/s, s^2 = 2 sigma^2. The difference
// u - y^2 = -delta^2/s^2 is the same for every rate, so exp(u) erfc'(y) is one exponential
// per point, shared by all terms, and exp(u) erfc(y) is formed as exp(u - y^2) times the
// scaled erfc: nothing overflows where exp(u) alone would, and nothing underflows to 0 while
// the product is representable.
template <class T> struct Erfc_Product;

// Single precision: the Numerical Recipes erfc (its 1.2e-7 is below single rounding); for a
// large y the Ikeda-Carpenter profile takes the asymptotic series instead.
template <> struct Erfc_Product<float> {
    static constexpr double two_over_sqrt_pi = nr_two_over_sqrt_pi;
    static double G(double u, double y, double exp_q, bool asymptotic) {
        if (y >= 0.0) {
            if (asymptotic && y >= 27.0) {
                const double t = 2.0 * y * y;
                return exp_q / (sqrt_pi * y) * (1.0 - 1.0 / t + 3.0 / (t * t) - 15.0 / (t * t * t));
            }
            const double t = 1.0 / (1.0 + 0.5 * y);
            return t * exp_q * std::exp(nr_erfc_exponent(t));
        }
        // y < 0 only where u < 0: exp(u) cannot overflow.
        const double t = 1.0 / (1.0 - 0.5 * y);
        return 2.0 * std::exp(u) - t * exp_q * std::exp(nr_erfc_exponent(t));
    }
};

// Double precision: the run-time erfc, accurate to the last digits; above y = 26 (where erfc
// leaves the normal range) the asymptotic series of exp(y^2) erfc(y), A&S 7.1.23, whose
// eighth term is below 1e-19 there.
template <> struct Erfc_Product<double> {
    static constexpr double two_over_sqrt_pi = 1.1283791670955126;
    static double G(double u, double y, double exp_q, bool) {
        if (y < 26.0) return std::exp(u) * std::erfc(y);  // u <= y^2 < 676 here
        const double t = 0.5 / (y * y);
        double term = 1.0, sum = 1.0;
        for (int k = 1; k <= 8; ++k) {
            term *= -double(2 * k - 1) * t;
            sum += term;
        }
        return exp_q * sum / (sqrt_pi * y);
    }
};

// L(w) = -(2/pi) Im W and R(w) = -(2/pi) Re W with W = exp(w) E1(w).
struct Lorentz_Term {
    double L = 0.0, R = 0.0;
};
inline Lorentz_Term lorentz_term(std::complex<double> w) {
    const std::complex<double> W = scaled_e1(w);
    return {-two_over_pi * W.imag(), -two_over_pi * W.real()};
}

template <class T>
void tof_gauss(T delta_in, T alpha_in, T beta_in, T H_in, T eta_in, T& profile, std::array<T, 6>* derivatives) {
    using E = Erfc_Product<T>;
    constexpr double c = fwhm_to_variance;
    const double delta = delta_in, alpha = alpha_in, beta = beta_in, H = H_in, eta = eta_in;
    const double s2 = c * H * H;
    const double s = std::sqrt(2.0 * s2);
    const double N = alpha * beta / (2.0 * (alpha + beta));
    const double u1 = alpha * (alpha * s2 + 2.0 * delta) / 2.0, y1 = (alpha * s2 + delta) / s;
    const double u2 = beta * (beta * s2 - 2.0 * delta) / 2.0, y2 = (beta * s2 - delta) / s;
    const double exp_q = std::exp(-delta * delta / (s * s));
    const double G1 = E::G(u1, y1, exp_q, false), G2 = E::G(u2, y2, exp_q, false);
    const double PG = N * (G1 + G2);

    const bool lorentzian = Tof_Lorentzian_Active;
    Lorentz_Term L1, L2;
    double PL = 0.0;
    if (lorentzian) {
        L1 = lorentz_term({alpha * delta, alpha * H / 2.0});
        L2 = lorentz_term({-beta * delta, beta * H / 2.0});
        PL = N * (L1.L + L2.L);
        profile = T((1.0 - eta) * PG + eta * PL);
    } else {
        profile = T(PG);
    }
    if (!derivatives) return;

    double ga = 0.0, gb = 0.0, gd = 0.0, gh = 0.0;
    if (PG > 1.0e-30) {
        const double D = -E::two_over_sqrt_pi * exp_q;  // exp(u_i) erfc'(y_i), the same for both terms
        const double s3 = s * s * s;
        gd = N * (alpha * G1 - beta * G2);               // the two D/s terms cancel
        ga = 2.0 * N * PG / (alpha * alpha) + N * s * (y1 * G1 + D / 2.0);
        gb = 2.0 * N * PG / (beta * beta) + N * s * (y2 * G2 + D / 2.0);
        gh = c * H * N *
             (alpha * alpha * G1 + beta * beta * G2 + D * (2.0 / s3) * (alpha * s2 - delta) +
              D * (2.0 / s3) * (beta * s2 + delta));
    }
    double da = ga, db = gb, dd = gd, dh = gh, de = 0.0;
    if (lorentzian) {
        const double la = 2.0 * N * PL / (alpha * alpha) + N * (delta * L1.L + H * L1.R / 2.0);
        const double lb = 2.0 * N * PL / (beta * beta) + N * (-delta * L2.L + H * L2.R / 2.0);
        const double ld = N * (alpha * L1.L - beta * L2.L);
        const double lh = N * (alpha * L1.R + beta * L2.R) / 2.0;
        da = (1.0 - eta) * ga + eta * la;
        db = (1.0 - eta) * gb + eta * lb;
        dd = (1.0 - eta) * gd + eta * ld;
        dh = (1.0 - eta) * gh + eta * lh;
        de = PL - PG;
    }
    auto& d = *derivatives;
    d[0] = T(da);
    d[1] = T(db);
    d[2] = T(dd);
    d[3] = T(dh / (2.0 * c * H));
    d[4] = T(dh);
    d[5] = T(de);
}

template <class T>
void tof_gauss_variance(T delta_in, T alpha_in, T beta_in, T sigma2_in, T& profile, std::array<T, 5>* derivatives) {
    using E = Erfc_Product<T>;
    constexpr double c = fwhm_to_variance;
    const double delta = delta_in, alpha = alpha_in, beta = beta_in, s2 = sigma2_in;
    const double s = std::sqrt(2.0 * s2);
    const double N = alpha * beta / (2.0 * (alpha + beta));
    // u formed in the caller's precision
    const double u1 = T(alpha_in * (alpha_in * sigma2_in + T(2) * delta_in) / T(2));
    const double u2 = T(beta_in * (beta_in * sigma2_in - T(2) * delta_in) / T(2));
    const double y1 = (alpha * s2 + delta) / s, y2 = (beta * s2 - delta) / s;
    const double exp_q = std::exp(-delta * delta / (s * s));
    const double G1 = E::G(u1, y1, exp_q, false), G2 = E::G(u2, y2, exp_q, false);
    const double PG = N * (G1 + G2);
    profile = T(PG);
    if (!derivatives) return;
    auto& d = *derivatives;
    if (PG <= 1.0e-30) {
        d.fill(T(0));
        return;
    }
    const double D = -E::two_over_sqrt_pi * exp_q;
    const double s3 = s * s * s;
    d[0] = T(2.0 * N * PG / (alpha * alpha) + N * s * (y1 * G1 + D / 2.0));
    d[1] = T(2.0 * N * PG / (beta * beta) + N * s * (y2 * G2 + D / 2.0));
    d[2] = T(N * (alpha * G1 - beta * G2));
    const double dv =
        N * (alpha * alpha * G1 / 2.0 + beta * beta * G2 / 2.0 + D * (alpha * s2 - delta) / s3 + D * (beta * s2 + delta) / s3);
    d[3] = T(dv);
    d[4] = T(dv * 2.0 * std::sqrt(c * s2));
}

// Ikeda & Carpenter, Nucl. Instrum. Methods A239 (1985) 536: the pulse is a sum of four
// exponentials of rates alpha (1 -+ k), alpha and beta; each is convoluted with the
// pseudo-Voigt in closed form.
// The arguments of one back-to-back peak point: the distance from the peak, the two factors
// of the wavelength, the rise and decay rates, the width, the Lorentzian fraction and the
// moderator constant.
template <class T>
struct Tof_Peak {
    T delta, f1, f2, alpha, beta, H, eta, kappa;
};

template <class T>
void tof_ikeda_carpenter(const Tof_Peak<T>& peak, T& profile, std::array<T, 7>* derivatives) {
    using E = Erfc_Product<T>;
    const T delta_in = peak.delta, f1 = peak.f1, f2 = peak.f2, alpha_in = peak.alpha, beta_in = peak.beta,
            H_in = peak.H, eta_in = peak.eta, kappa_in = peak.kappa;
    constexpr double c = fwhm_to_variance;
    constexpr double k = 0.05;
    constexpr double energy_factor = 81.799;  // E (meV) lambda^2 (A^2)
    const double delta = delta_in, alpha = alpha_in, beta = beta_in, H = H_in, eta = eta_in, kappa = kappa_in;
    const double s2 = c * double(T(H_in * H_in));
    const double s = std::sqrt(2.0 * s2);
    const double lambda = T(f1 * f2);
    const double R = std::exp(-energy_factor / (kappa * lambda * lambda));

    const std::array<double, 4> a = {alpha * (1.0 - k), alpha * (1.0 + k), alpha, beta};
    const double x = a[0] - beta, y = alpha - beta, z = a[1] - beta;
    const double N = alpha * (1.0 - k * k) / (4.0 * k * k);
    const std::array<double, 4> n = {1.0 - R * a[0] / x, 1.0 - R * a[1] / z, -2.0 * (1.0 - R * alpha / y),
                                     2.0 * R * alpha * alpha * beta * k * k / (x * y * z)};

    const double exp_q = std::exp(-delta * delta / (s * s));
    std::array<double, 4> G, yy;
    double PG = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double u = a[i] * (a[i] * s2 - 2.0 * delta) / 2.0;
        yy[i] = (a[i] * s2 - delta) / s;
        G[i] = E::G(u, yy[i], exp_q, true);
        PG += n[i] * G[i];
    }

    const bool lorentzian = Tof_Lorentzian_Active;
    std::array<Lorentz_Term, 4> L;
    double PL = 0.0;
    if (lorentzian) {
        const std::complex<double> w(double(T(-alpha_in * delta_in)), alpha * H / 2.0);
        L[0] = lorentz_term((1.0 - k) * w);
        L[1] = lorentz_term((1.0 + k) * w);
        L[2] = lorentz_term(w);
        L[3] = lorentz_term({-beta * delta, beta * H / 2.0});
        for (int i = 0; i < 4; ++i) PL += n[i] * L[i].L;
        profile = T(N * ((1.0 - eta) * PG + eta * PL));
    } else {
        profile = T(N * PG);
    }
    if (!derivatives) return;

    // Coefficients and their derivatives with respect to alpha, beta and R.
    const double x2 = x * x, y2 = y * y, z2 = z * z;
    const std::array<double, 4> n_a = {
        R * beta * (1.0 - k) / x2, R * beta * (1.0 + k) / z2, -2.0 * R * beta / y2,
        -2.0 * R * alpha * beta * k * k *
            (alpha * alpha * alpha - 3.0 * alpha * beta * beta - alpha * alpha * alpha * k * k + 2.0 * beta * beta * beta) /
            (x2 * y2 * z2)};
    const std::array<double, 4> n_b = {-R * a[0] / x2, -R * a[1] / z2, 2.0 * R * alpha / y2, -(alpha / beta) * n_a[3]};
    const std::array<double, 4> n_r = {-a[0] / x, -a[1] / z, 2.0 * alpha / y, 2.0 * alpha * alpha * beta * k * k / (x * y * z)};
    const double dR_dkappa = R * energy_factor / (kappa * kappa * lambda * lambda);
    const std::array<double, 4> rate_a = {1.0 - k, 1.0 + k, 1.0, 0.0};  // d a_i / d alpha

    double ga = 0.0, gb = 0.0, gd = 0.0, gh = 0.0, gk = 0.0;
    if (PG > 1.0e-35) {
        const double D = -E::two_over_sqrt_pi * exp_q;
        double sum_nd = 0.0, sum_h1 = 0.0, sum_h2 = 0.0, sum_r = 0.0;
        for (int i = 0; i < 4; ++i) {
            const double shape = s * (yy[i] * G[i] + D / 2.0);  // d G_i / d a_i
            gd -= n[i] * a[i] * G[i];
            sum_nd += n[i];
            ga += n_a[i] * G[i] + n[i] * rate_a[i] * shape;
            gb += n_b[i] * G[i];
            sum_h1 += n[i] * a[i] * a[i] * G[i];
            sum_h2 += n[i] * (a[i] * s2 + delta);
            sum_r += n_r[i] * G[i];
        }
        gb += n[3] * s * (yy[3] * G[3] + D / 2.0);
        gd -= sum_nd * D / s;
        gh = c * H * sum_h1 + 2.0 * c * H / (s * s * s) * sum_h2 * D;
        gk = dR_dkappa * sum_r;
    }
    double pa = ga, pb = gb, pd = gd, ph = gh, pk = gk, pe = 0.0;
    if (lorentzian) {
        const std::complex<double> q = 1.0 / std::complex<double>(-delta, H / 2.0);
        double la = 0.0, lb = 0.0, ld = 0.0, lh = 0.0, lk = 0.0, sum_n = 0.0;
        for (int i = 0; i < 4; ++i) {
            const double shape = -delta * L[i].L + H * L[i].R / 2.0;  // d L_i / d a_i
            ld -= n[i] * a[i] * L[i].L;
            la += n_a[i] * L[i].L + n[i] * rate_a[i] * shape;
            lb += n_b[i] * L[i].L;
            lh += n[i] * a[i] * L[i].R / 2.0;
            lk += n_r[i] * L[i].L;
            sum_n += n[i];
        }
        lb += n[3] * (-delta * L[3].L + H * L[3].R / 2.0);
        ld -= two_over_pi * q.imag() * sum_n;
        lh += one_over_pi * q.real() * sum_n;
        lk *= dR_dkappa;
        pa = (1.0 - eta) * ga + eta * la;
        pb = (1.0 - eta) * gb + eta * lb;
        pd = (1.0 - eta) * gd + eta * ld;
        ph = (1.0 - eta) * gh + eta * lh;
        pk = (1.0 - eta) * gk + eta * lk;
        pe = PL - PG;
    }
    auto& d = *derivatives;
    d[0] = T(double(profile) / alpha + N * pa);
    d[1] = T(N * pb);
    d[2] = T(N * pd);
    d[3] = T(N * ph / (2.0 * c * H));
    d[4] = T(N * ph);
    d[5] = T(N * pe);
    d[6] = T(N * pk);
}

}  // namespace

void Tof_BackToBack_PseudoVoigt(const Tof_Ikeda_Carpenter_Point<float>& p, float& profile,
                                std::array<float, 7>* derivatives) {
    tof_ikeda_carpenter<float>({p.delta, p.f1, p.f2, p.alpha, p.beta, p.H, p.eta, p.kappa}, profile, derivatives);
}
void Tof_BackToBack_PseudoVoigt(const Tof_Ikeda_Carpenter_Point<double>& p, double& profile,
                                std::array<double, 7>* derivatives) {
    tof_ikeda_carpenter<double>({p.delta, p.f1, p.f2, p.alpha, p.beta, p.H, p.eta, p.kappa}, profile, derivatives);
}

void Tof_BackToBack_Gauss_Variance(float delta, float alpha, float beta, float sigma2, float& profile,
                                   std::array<float, 5>* derivatives) {
    tof_gauss_variance(delta, alpha, beta, sigma2, profile, derivatives);
}
void Tof_BackToBack_Gauss_Variance(double delta, double alpha, double beta, double sigma2, double& profile,
                                   std::array<double, 5>* derivatives) {
    tof_gauss_variance(delta, alpha, beta, sigma2, profile, derivatives);
}

void Tof_BackToBack_Gauss(float delta, float alpha, float beta, float H, float eta, float& profile,
                          std::array<float, 6>* derivatives) {
    tof_gauss(delta, alpha, beta, H, eta, profile, derivatives);
}
void Tof_BackToBack_Gauss(double delta, double alpha, double beta, double H, double eta, double& profile,
                          std::array<double, 6>* derivatives) {
    tof_gauss(delta, alpha, beta, H, eta, profile, derivatives);
}

}  // namespace LTMD_Profile_Functions
