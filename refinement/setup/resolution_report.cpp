/*
 * Prints one pattern's instrumental resolution settings on the listing and turns the same settings
 * into instrumental widths for single reflections. The report chooses its section by resolution
 * type first and by Uni second. The width functions check that the reflection arrays hold the
 * slot, evaluate a formula or find the position in the pattern's list, and store the results in
 * GGI, CCI and their companions. The report also changes data: for time of flight it can zero
 * coefficients in the job, so leaving it out alters more than the listing.
 */
#include "refinement/setup/resolution_report.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {


Pattern_Record& pattern(Refinement_Job& job, int p) { return job.Per_Pattern_Block[std::size_t(p - 1)]; }

void line(std::string_view text) { runtime::Write_Line(Listing_Unit, text); }

template <class... A>
void write(std::string_view format, const A&... items) {
    runtime::Write(Listing_Unit, format, items...);
}

// Where a value falls in an increasing list of n positions: before the first, at or after the
// last, inside interval [i, i+1) at fraction f, or nowhere (positions not increasing).
struct List_Place {
    enum { Below, Above, Inside, Nowhere } where = Nowhere;
    std::size_t i = 0;
    float f = 0.0f;
};

// n must be at least 1, because x[n - 1] is read without a test; both callers return first on an
// empty list. The ends are settled before the search, so a position outside the list takes the end
// value and is not extrapolated. For positions 10, 20, 40 and s = 25 the result is Inside with i =
// 1 and f = (25 - 20) / (40 - 20) = 0.25. A NaN s fails every comparison and stays Nowhere.
List_Place place_in_list(const std::array<float, Max_Resolution_Entries>& x, int n, float s) {
    List_Place at;
    if (s < x[0]) {
        at.where = List_Place::Below;
    } else if (s >= x[std::size_t(n - 1)]) {
        at.where = List_Place::Above;
    } else {
        for (std::size_t i = 0; i + 1 < std::size_t(n); ++i) {
            // The half-open interval gives a listed position to the interval that starts with it,
            // at f = 0. The strict upper test also keeps the divisor above zero, so a repeated
            // position cannot lead to a division by zero.
            if (x[i] <= s && s < x[i + 1]) {
                at.where = List_Place::Inside;
                at.i = i;
                at.f = (s - x[i]) / (x[i + 1] - x[i]);
                break;
            }
        }
    }
    return at;
}

// With y = 0.1, 0.2, 0.4, i = 1 and f = 0.25 this gives 0.2 + 0.2 * 0.25 = 0.25. Nowhere would
// also reach the default branch and yield y[0], so callers have to rule it out first.
float value_at(const List_Place& at, const std::array<float, Max_Resolution_Entries>& y, int n) {
    switch (at.where) {
        case List_Place::Below: return y[0];
        case List_Place::Above: return y[std::size_t(n - 1)];
        default: return y[at.i] + (y[at.i + 1] - y[at.i]) * at.f;
    }
}

// The reflection's slot in the per-pattern reflection arrays, when they hold it.
bool reflection_slot(const Refinement_Job& job, int p, int r) {
    // GGI stands for the whole family of width arrays. The others written through this slot are
    // not measured, so they must be allocated with the same shape.
    const auto& g = job.Reflection_Arrays.GGI;
    return p >= 1 && p <= Max_Patterns && r >= 1 && g.Allocated && r <= g.Rows && p <= g.Columns;
}

void write_energy_constants(const Pattern_Record& pat, std::string_view middle, std::string_view format) {
    line(" => The resolution function is for Energy Dispersive mode");
    write(format, " =>    Zero-inst: ", pat.Resolution.Zero_i, " |");
    write(format, " =>    StE1-inst: ", pat.Dtt1_i, middle);
    write(format, " =>    StE2-inst: ", pat.Dtt2_i, " |");
}

void write_table(const Pattern_Record& pat) {
    const Instrument_Resolution_Record& res = pat.Resolution;
    if (pat.Uni == 2)
        write_energy_constants(pat, "  > En(k)= Zero-inst + StE1-inst * S + StE2-inst * S^2", "(a,f10.5)");
    line("");
    if (pat.Res == 4) {
        line("   2-Theta/Energy    Gaussian-HW   Lorentzian-HW");
        line("");
        for (std::size_t j = 0; j < std::size_t(std::max(res.List_Count, 0)); ++j)
            write("(f12.4,'    ',f12.6,'   ',f12.6)", res.List_Position[j], res.List_Gaussian[j], res.List_Lorentzian[j]);
    } else {
        line("   2-Theta/Energy    Gaussian-HW   Lorentzian-HW      S_L(ins)    D_L(ins)");
        line("");
        for (std::size_t j = 0; j < std::size_t(std::max(res.List_Count, 0)); ++j)
            write("(f12.4,'  ',4('  ',f12.6))", res.List_Position[j], res.List_Gaussian[j], res.List_Lorentzian[j],
                  res.S_L[j], res.D_L[j]);
    }
    line(" ");
}

void write_sigma_gamma_blocks(const Instrument_Resolution_Record& res) {
    line("");
    line("        Sig2_i        Sig1_i        Sig0_i");
    write("(3f14.5)", res.Sig2_i, res.Sig1_i, res.Sig0_i);
    line("");
    line("      Gamma2_i      Gamma1_i      Gamma0_i");
    write("(3f14.5)", res.Gamma2_i, res.Gamma1_i, res.Gamma0_i);
}

// Type 5 decay parameters, or the look-up lists that replace the analytic coefficients.
void write_decay_or_lists(Pattern_Record& pat) {
    Instrument_Resolution_Record& res = pat.Resolution;
    if (pat.Npr == 13) line("      Alpha0_i       Beta0_i       Alpha1_i      Kappa_i");
    // Profile 7 leaves here, before any list is printed or any coefficient zeroed.
    if (pat.Npr == 7) return;
    const std::size_t n = std::size_t(std::max(res.List_Count, 0));
    // The flags are independent, which makes four cases: neither prints the analytic coefficients,
    // one alone prints its own two columns, and both print a joint table with the shift column.
    const bool sigma_gamma = res.Sigma_Gamma_List, alpha_beta = res.Alpha_Beta_List;
    if (!sigma_gamma && !alpha_beta) {
        line("      Alpha0_i       Beta0_i       Alpha1_i      Beta1_i");
        write("(4f14.5,/)", res.Alpha0_i, res.Beta0_i, res.Alpha1_i, res.Beta1_i);
        return;
    }
    // This changes the job's record, not just the printout: from here on the coefficients are zero
    // and the widths have to come from the lists.
    if (sigma_gamma) res.Sig2_i = res.Sig1_i = res.Sig0_i = res.Gamma2_i = res.Gamma1_i = res.Gamma0_i = 0.0f;
    if (alpha_beta) res.Alpha0_i = res.Beta0_i = res.Alpha1_i = res.Beta1_i = 0.0f;
    line("");
    if (sigma_gamma && !alpha_beta) {
        line("      Variation of Sigma and Gamma FWHM parameters with d-spacing:");
        line("          d-spacing          Sigma            Gamma");
        for (std::size_t j = 0; j < n; ++j)
            write("(f19.5,2('  ',f14.6))", res.List_Position[j], res.List_Gaussian[j], res.List_Lorentzian[j]);
        line(" ");
        line("  The instrumental coefficients: sig_i and gamma_i have been put to zero! ");
        line("  The calculation of the instrumental Sigma and Gamma are done by interpolating the above  values for each "
             "reflection");
    } else if (alpha_beta && !sigma_gamma) {
        line("      Variation of alpha and beta decay parameters with d-spacing:");
        line("          d-spacing          Alpha            Beta");
        for (std::size_t j = 0; j < n; ++j)
            write("(f19.5,2('  ',f14.6))", res.List_Position[j], res.List_Alpha[j], res.List_Beta[j]);
        line(" ");
        line("  The instrumental coefficients: Alfa0_i, Beta0_i, Alfa1_i & Beta1_i have been put to zero! ");
        line("  The calculation of the instrumental Alpha and Beta are done by interpolating the above  values for each "
             "reflection");
    } else {
        line("      Variation of sigma, gamma, alpha, beta and shift parameters with d-spacing:");
        line("          d-spacing           Sigma          Gamma           Alpha           Beta       Shift(us)");
        for (std::size_t j = 0; j < n; ++j)
            write("(f19.5,5('  ',f14.6))", res.List_Position[j], res.List_Gaussian[j], res.List_Lorentzian[j],
                  res.List_Alpha[j], res.List_Beta[j], res.List_Shift[j]);
        line(" ");
        line("  The instrumental coefficients: sig_i,gamma_i, alpha_i and beta_i have been put to zero! ");
        line("  The calculation of the instrumental parameters are done by interpolating the above  values for each "
             "reflection");
    }
}

void write_time_of_flight(Pattern_Record& pat) {
    Instrument_Resolution_Record& res = pat.Resolution;
    if (pat.Res == 5) {
        line("");
        line("        Dtt1_i       Dtt2_i     TwoThetaBank      Zero_i");
        write("(4f14.5)", pat.Dtt1_i, pat.Dtt2_i, pat.TwoThetaBank, res.Zero_i);
        write_sigma_gamma_blocks(res);
        // Must follow the sigma and gamma blocks: it may zero those coefficients, and the listing
        // would then show zeros in place of the values held until now.
        write_decay_or_lists(pat);
    } else if (pat.Res == 6) {
        line("");
        line("        Dtt1_i  TwoThetaBank");
        write("(2f14.5)", pat.Dtt1_i, pat.TwoThetaBank);
        line("");
        line("       Dtt1t_i       Dtt2t_i      xcross_i      wcross_i");
        write("(4f14.5)", pat.Dtt1t_i, pat.Dtt2t_i, res.xcross_i, res.wcross_i);
        write_sigma_gamma_blocks(res);
        line("");
        line("      Alpha0_i       Beta0_i       Alpha1_i      Beta1_i");
        write("(4f14.5,/)", res.Alpha0_i, res.Beta0_i, res.Alpha1_i, res.Beta1_i);
        line("");
        line("     Alpha0t_i      Beta0t_i     Alpha1t_i      Beta1t_i");
        write("(4f14.5,/)", res.Alpha0t_i, res.Beta0t_i, res.Alpha1t_i, res.Beta1t_i);
    }
    if (res.Gave_Scan_Range) {
        line("");
        write("(a,f12.2,a,f12.2,a)", "  => Time of flight limited to the range: [", res.TOF_Range[0], " , ",
              res.TOF_Range[1], "] microseconds");
    }
}

void write_analytic(const Pattern_Record& pat) {
    const Instrument_Resolution_Record& res = pat.Resolution;
    if (pat.Uni == 2) {
        write_energy_constants(pat, "  > En = Zero-inst + StE1_inst * S + StE2_inst * S^2", "(a,f10.5,a)");
        line("    The U,V,W parameters correspond to HG^2 = U * En^2 + V * En + W");
        line("    The X,Y,Z parameters correspond to HL = X * En + Y  (Z is not used)");
        if (pat.Npr == 7) line("    Strains affect U and Sizes affect W in energy space");
    }
    line("");
    // Type -1 keeps its mixing terms in X_inst and Y_inst, hence the headings Eta-inst and X-inst
    // over them; Z_inst has no part in this type. The two rows of numbers are wavelengths 1 and 2.
    if (pat.Res == -1) {
        line("   U-inst    V-inst     W-inst     Eta-inst    X-inst   ");
        write("(5f11.5,/,5f11.5,/)", res.U_inst[0], res.V_inst[0], res.W_inst[0], res.X_inst[0], res.Y_inst[0],
              res.U_inst[1], res.V_inst[1], res.W_inst[1], res.X_inst[1], res.Y_inst[1]);
    } else {
        line("     U-inst     V-inst     W-inst     X-inst     Y-inst     Z-inst");
        write("(6f11.5,/,6f11.5,/)", res.U_inst[0], res.V_inst[0], res.W_inst[0], res.X_inst[0], res.Y_inst[0],
              res.Z_inst[0], res.U_inst[1], res.V_inst[1], res.W_inst[1], res.X_inst[1], res.Y_inst[1], res.Z_inst[1]);
    }
}

}  // namespace

void Write_Resolution_Report(Refinement_Job& job, int p) {
    if (p < 1 || p > Max_Patterns) return;
    Pattern_Record& pat = pattern(job, p);
    write("(a,a)", " => Instrumental Resolution read from file: ",
          LTMD_Text_Utilities::Trim_Right(pat.Resolution_File_Name));
    write("(a,a,/)", " => Title of data: ", LTMD_Text_Utilities::Trim_Right(pat.Resolution.Title));
    write("(2(a,i4))", " => The resolution function is IRESOL:", pat.Res, " for profile function #", pat.Npr);
    line("    Input resolution parameters:");
    // The table types are tested before Uni, so a pattern of type 4 or 8 gets its table even when
    // Uni is 1.
    if (pat.Res == 4 || pat.Res == 8) {
        write_table(pat);
    } else if (pat.Uni == 1) {
        write_time_of_flight(pat);
    } else {
        write_analytic(pat);
    }
}

// GGI receives a squared Gaussian width but CCI a plain Lorentzian width, so the two cannot be
// compared or added directly. A slot outside the arrays, an empty list or a type without a formula
// returns before any write, and the values already there stay.
void Instrumental_Widths_At_Reflection(Refinement_Job& job, int p, int k, int r, float s, float a, float b, float c) {
    if (!reflection_slot(job, p, r)) return;
    const Pattern_Record& pat = pattern(job, p);
    const Instrument_Resolution_Record& res = pat.Resolution;
    // Any k other than 2 uses the first wavelength's set.
    const std::size_t w = k == 2 ? 1 : 0;
    const float U = res.U_inst[w], V = res.V_inst[w], W = res.W_inst[w];
    const float X = res.X_inst[w], Y = res.Y_inst[w], Z = res.Z_inst[w];
    const std::int64_t row = r - 1, column = p - 1;
    auto& ref = job.Reflection_Arrays;
    switch (pat.Res) {
        case 1:
            // With U = 0.04, V = -0.02, W = 0.01 and tan(theta) = 0.5 this gives 0.01 - 0.01 +
            // 0.01 = 0.01, a Gaussian width of 0.1. For energy patterns a, b, c are E^2, E, 1, so
            // the same two lines become U E^2 + V E + W and X E + Y + Z.
            ref.GGI(row, column) = U * a + V * b + W;
            ref.CCI(row, column) = X * b + Y / c + Z;
            break;
        case 2:
            ref.GGI(row, column) = U * a + V * b + W;
            ref.CCI(row, column) = (X * s + Y) * s + Z;
            break;
        case 3:
            ref.GGI(row, column) = (U * s + V) * s + W;
            ref.CCI(row, column) = (X * s + Y) * s + Z;
            break;
        case -1: {
            // U, V, W give the pseudo-Voigt width; the fourth and fifth values its mixing.
            // A negative square would make every width of the pattern NaN: it counts as 0.
            const float h = std::sqrt(std::max(U * a + V * b + W, 0.0f));
            float hg = 0, hl = 0;
            // X + Y * s is the mixing at this position. The arrays keep separate Gaussian and
            // Lorentzian widths, so the total width h is split into hg and hl, and hg is squared
            // to suit GGI.
            Refinement_Broadening::Pseudo_Voigt_To_Voigt_Widths(h, X + Y * s, hg, hl);
            ref.GGI(row, column) = hg * hg;
            ref.CCI(row, column) = hl;
            break;
        }
        case 4:
        case 8: {
            const int n = res.List_Count;
            if (n < 1) return;
            const List_Place at = place_in_list(res.List_Position, n, s);
            if (at.where == List_Place::Nowhere) return;
            // The list holds widths, so the width is interpolated and squared afterwards. Halfway
            // between 0.1 and 0.3 this stores 0.2^2 = 0.04; interpolating the squares would give
            // 0.05.
            const float hg = value_at(at, res.List_Gaussian, n);
            ref.GGI(row, column) = hg * hg;
            ref.CCI(row, column) = value_at(at, res.List_Lorentzian, n);
            if (pat.Res == 8) {
                ref.SL_I(row, column) = value_at(at, res.S_L, n);
                ref.DL_I(row, column) = value_at(at, res.D_L, n);
            }
            // Skips the shared asymmetry step below, which would overwrite the values type 8 has
            // just interpolated with the first row of its table.
            return;
        }
        default: return;
    }
    // Types 1, 2, 3 and -1 get here. One constant pair, held at index 0, serves every reflection
    // of the pattern.
    if (res.Gave_Asymmetry) {
        ref.SL_I(row, column) = res.S_L[0];
        ref.DL_I(row, column) = res.D_L[0];
    }
}

// All the lists share List_Position, so one search serves each of them. The flags are tested
// separately, and an array whose flag is off keeps its value.
void Interpolate_Resolution_List(Refinement_Job& job, int p, int r, float d) {
    if (!reflection_slot(job, p, r)) return;
    const Instrument_Resolution_Record& res = pattern(job, p).Resolution;
    const int n = res.List_Count;
    if (n < 1) return;
    const List_Place at = place_in_list(res.List_Position, n, d);
    if (at.where == List_Place::Nowhere) return;
    const std::int64_t row = r - 1, column = p - 1;
    auto& ref = job.Reflection_Arrays;
    if (res.Sigma_Gamma_List) {
        // Stored as listed, without the squaring that Instrumental_Widths_At_Reflection applies to
        // its list values.
        ref.GGI(row, column) = value_at(at, res.List_Gaussian, n);
        ref.CCI(row, column) = value_at(at, res.List_Lorentzian, n);
    }
    if (res.Alpha_Beta_List) {
        ref.ALFI(row, column) = value_at(at, res.List_Alpha, n);
        ref.BETI(row, column) = value_at(at, res.List_Beta, n);
    }
    // Here SL_I carries a peak shift and not an asymmetry, so its meaning depends on the kind of
    // pattern.
    if (res.Shift_List) ref.SL_I(row, column) = value_at(at, res.List_Shift, n);
}

}  // namespace Refinement_Setup
