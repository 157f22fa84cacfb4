// Energy-dispersive reflection preparation: one reflection of one pattern, once per cycle.
#include "refinement/cycle/energy_reflection.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/reflection_pipeline.hpp"
#include "refinement/cycle/structure_factor_routines.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_codes.hpp"
#include "refinement/setup/intensity_corrections.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {


// Profile slots (1-based) of a phase in a pattern.
constexpr int Slot_U = 3;  // U, V, W in 3 .. 5
constexpr int Slot_X = 15;
constexpr int Slot_Y = 16;
constexpr int Slot_Shape1 = 17;
constexpr int Slot_Strain = 18;  // 18 .. 32
constexpr int Slot_Xi = 33;
constexpr int Slot_GauSiz = 34;
constexpr int Slot_Size = 51;    // LSiz and eight further terms, 51 .. 59
constexpr int Strain_Terms = 15;
constexpr int Size_Terms = 9;
// Pattern places (1-based): Zero, Dtt1 (StE1), Dtt2 (StE2).
constexpr int Place_Zero = 1;
constexpr int Place_Dtt1 = 2;
constexpr int Place_Dtt2 = 3;


void Write_Negative_Width_Line(const char* text, float position, int phase, const char* fixing) {
    runtime::Write(Listing_Unit, "(a,f8.3,a,i4,a)", text, position, " for phase no. ", phase, fixing);
}


}  // namespace

Energy_Width_Slopes Energy_Width_Slope(const Refinement_Job& job, int s) {
    const std::vector<Energy_Width_Slopes>& slopes = job.Reflection_Slot_Work.Energy;
    return s >= 0 && std::size_t(s) < slopes.size() ? slopes[std::size_t(s)] : Energy_Width_Slopes{};
}

namespace {

// The steps of an energy-dispersive reflection: the energy Dtt1 / d, widths that grow with it.
struct Energy_Kind : Reflection_Kind_Defaults {
    static constexpr bool Own_Block = false;
    static constexpr bool Needs_Angle_Store = true;

    bool voigt = false;
    float inv_d = 0.0f, d = 0.0f;
    float dtt1 = 0.0f, dtt2 = 0.0f;
    float e_k = 0.0f;  // the energy without the zero and the second-order term
    float U = 0.0f, V = 0.0f, X = 0.0f;
    float d_st = 0.0f, x_l = 0.0f, g_s = 0.0f;  // strain shares of the widths
    float position = 0.0f;

    // d and the reflection's energy; none without a finite d.
    bool Bragg_Terms(Refinement_Job& job, const Reflection_Context& r) {
        if (!(r.q > 0.0f) || !std::isfinite(r.q)) return false;
        inv_d = std::sqrt(r.q);
        d = 1.0f / inv_d;
        const Pattern_Record& pat = *r.pattern;
        dtt1 = pat.Pattern_Value[Place_Dtt1 - 1] + pat.Dtt1_i;
        dtt2 = pat.Pattern_Value[Place_Dtt2 - 1] + pat.Dtt2_i;
        e_k = dtt1 * inv_d;
        job.Parameter_Arrays.TANN[std::size_t(r.s)] = e_k;
        return true;
    }

    int Wavelength(const Reflection_Context& r) const { return r.code.Wavelength; }
    float Shift_Argument() const { return inv_d; }

    void Position(Refinement_Job& job, const Reflection_Context& r) {
        auto& ref = job.Reflection_Arrays;
        position = r.shift + e_k;
        ref.REFS(r.row, 1, r.col) = position;
        ref.REFS(r.row, 3, r.col) = d;
    }

    void Widths(Refinement_Job& job, const Reflection_Context& r, int& neg_g, int& neg_l) {
        auto& ref = job.Reflection_Arrays;
        const auto& w = r.w;
        voigt = r.npr == 7;
        const float v_s = r.strain;

        // Strain shares of the widths.
        const float xi = w.Value(Slot_Xi), Y = w.Value(Slot_Y);
        X = w.Value(Slot_X);
        float y_l = 0.0f;
        g_s = v_s;
        if (voigt) {
            d_st = std::sqrt(std::fabs(v_s));
            job.Parameter_Arrays.HSS[std::size_t(r.s)] = d_st;
            x_l = X + xi * d_st;
            y_l = Y + r.size;
            g_s = (1.0f - xi) * (1.0f - xi) * v_s;
        }

        // Gaussian width; only a negative square is replaced.
        U = w.Value(Slot_U);
        V = w.Value(Slot_U + 1);
        const float W = w.Value(Slot_U + 2);
        const float hg2 = ref.GGI(r.row, r.col) + W + w.Value(Slot_GauSiz) + V * e_k + (U + g_s) * e_k * e_k;
        const float hg = Gaussian_Width(job, r, hg2, position, neg_g,
                                        " => Square of FWHM(G) < 0 at 2theta: ", Write_Negative_Width_Line);

        // Lorentzian width, total width and mixing of profile 7.
        float h_k = hg;
        if (voigt)
            h_k = Voigt_Width(job, r, hg, x_l * e_k + ref.CCI(r.row, r.col) + y_l, position, neg_l,
                              " => Lorentzian FWHM < 0 at Energy: ", Write_Negative_Width_Line);
        ref.REFS(r.row, 0, r.col) = h_k;
    }

    // Nuclear and rigid-body phases computed, stored intensities kept, no structure factor for
    // any other kind here.
    void Structure_Factor(Refinement_Job& job, Reflection_Context& r) {
        auto& ref = job.Reflection_Arrays;
        const Phase_Record& phase = *r.phase;
        const Phase_Kind kind = Phase_Kind_Of(phase);
        float f2 = ref.FF(r.row, r.col);
        if (kind == Phase_Kind::Nuclear || (kind == Phase_Kind::Rigid_Body && !Negative_Form(phase.Jbt))) {
            const float value = Structure_Factor_Routines.Energy_Structure_Factor(
                job, r.n, r.k, r.ph, phase.Nsym, phase.Nat, Atom_Offset(job, r.ph), phase.Cen, r.v, 0.25f * r.q);
            f2 = std::isfinite(value) ? value : 0.0f;
        } else if (!Stored_Intensities(kind)) {
            f2 = 0.0f;
        }
        ref.FF(r.row, r.col) = f2;
        r.I = f2;
    }

    void Correction(Refinement_Job& job, Reflection_Context& r) {
        Refinement_Setup::Preferred_Orientation_Correction_Energy(job, r.n, r.k, r.ph, r.q, 0.25f * r.q, r.v, r.form, r.I,
                                                                  r.npar > 0 ? 1 : 0);
    }

    // What the point routine needs of the widths' growth with the energy, in a store grown to
    // MaxOVERL, never per call.
    void Profile_Terms(Refinement_Job& job, const Reflection_Context& r) {
        const std::size_t s = std::size_t(r.s);
        std::vector<Energy_Width_Slopes>& slopes = job.Reflection_Slot_Work.Energy;
        if (slopes.size() < s + 1)
            slopes.resize(std::max<std::size_t>(s + 1, std::size_t(std::max(job.Refinement_Limits.MaxOVERL, 1))));
        Energy_Width_Slopes& slope = slopes[s];
        slope.Gauss_Square = V + 2.0f * (U + g_s) * e_k;
        slope.Lorentz = voigt ? x_l : 0.0f;
        slope.Mixing = r.npr == 5 ? X : 0.0f;
    }

    void Derivatives(Refinement_Job& job, const Reflection_Context& r) {
        const auto& w = r.w;
        const Phase_Record& phase = *r.phase;
        const float I = r.I;
        const int npr = r.npr;
        Add_Shift_Model_Derivatives(job, r, I);

        w.Add_Slot(job, Slot_U, I * e_k * e_k);
        w.Add_Slot(job, Slot_U + 1, I * e_k);
        w.Add_Slot(job, Slot_U + 2, I);
        w.Add_Slot(job, Slot_GauSiz, I);

        if (voigt) {
            for (int j = 0; j < Strain_Terms; ++j)
                w.Add_Slot(job, Slot_Strain + j, 0.5f * e_k * I * r.strain_d[std::size_t(j)]);
            w.Add_Slot(job, Slot_Xi, I * e_k * d_st);
            w.Add_Slot(job, Slot_X, I);
            w.Add_Slot(job, Slot_Y, I);
            if (phase.Size_Model != 0 || phase.Str == 2 || phase.Str == 3)
                for (int j = 0; j < Size_Terms; ++j) w.Add_Slot(job, Slot_Size + j, I * r.size_d[std::size_t(j)]);
        } else {
            for (int j = 0; j < Strain_Terms; ++j)
                w.Add_Slot(job, Slot_Strain + j, e_k * e_k * I * r.strain_d[std::size_t(j)]);
            // The mixing of profile 5 is Shape1 + X times the stored position; the Pearson VII
            // exponent of profile 6 is Shape1. The other profiles have no shape parameter.
            if (npr == 5) {
                w.Add_Slot(job, Slot_Shape1, I);
                w.Add_Slot(job, Slot_X, I * position);
            } else if (npr == 6) {
                w.Add_Slot(job, Slot_Shape1, I);
            }
        }

        // Pattern position terms.
        w.Add(job, w.Place(job, Place_Zero), I);
        w.Add(job, w.Place(job, Place_Dtt1), I * inv_d);
        w.Add(job, w.Place(job, Place_Dtt2), I * r.q);

        // Cell metric: twice I dE/dQ; a satellite's propagation-vector components through dQ/dk.
        Add_Metric_Derivatives(job, r, 2.0f * I * (0.5f * dtt1 * d + dtt2));
    }
};

}  // namespace

void Calc_Reflection_Energy(Refinement_Job& job, int k, int n, int& neg_g, int& neg_l) {
    Prepare_Reflection<Energy_Kind>(job, k, n, neg_g, neg_l);
}

void Place_Reflection_Energy(Refinement_Job& job, int k, int n) { Place_Reflection<Energy_Kind>(job, k, n); }

}  // namespace Refinement_Cycle
