// Constant-wavelength reflection preparation: one reflection of one pattern, once per cycle.
#include "refinement/cycle/cw_reflection.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/point_blocks.hpp"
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

constexpr float Radian = 57.29578f;        // degrees per radian
constexpr float Two_Radians = 114.59155f;  // d(2theta in degrees) / d(theta in radians)
constexpr float Width_Floor = 1.0e-10f;

// Profile slots (1-based) of a phase in a pattern.
constexpr int Slot_U = 3;
constexpr int Slot_Asy1 = 14;
constexpr int Slot_X = 15;
constexpr int Slot_Y = 16;
constexpr int Slot_Shape1 = 17;
constexpr int Slot_Strain = 18;  // 18 .. 32
constexpr int Slot_Xi = 33;
constexpr int Slot_GauSiz = 34;
constexpr int Slot_Asy2 = 35;
constexpr int Slot_Asy3 = 36;
constexpr int Slot_Asy4 = 37;
constexpr int Slot_S_L = 41;     // profile 11: first further width term
constexpr int Slot_D_L = 42;     // profile 11: second further width term
constexpr int Slot_U2 = 43;      // second-wavelength U, V, W
constexpr int Slot_Ur = 46;      // Ur, Vr, Wr
constexpr int Slot_Etar0 = 49;
constexpr int Slot_Xr = 50;
constexpr int Slot_Size = 51;         // LorSiz and eight further terms, 51 .. 59
constexpr int Slot_Phase_Zero = 95;   // Zero_ph, SyCos_ph, SySin_ph
constexpr int Strain_Terms = 15;
constexpr int Size_Terms = 9;
// Pattern places (1-based).
constexpr int Place_Zero = 1;
constexpr int Place_SyCos = 2;
constexpr int Place_SySin = 3;
constexpr int Place_Lambda = 9;


// Index-selective (layer) broadening: the reciprocal-vector component along the layer axis
// over 1/d, for reflections with a non-zero index off the axis (nearest integers, halves away
// from zero); 0 for axis 0 and for reflections along the axis.
float Layer_Term(int axis, const std::array<float, 3>& v, const Refinement_Broadening::Quadratic_Form& m, float q) {
    if (axis < 1 || axis > 3 || !(q > 0.0f)) return 0.0f;
    const int a = axis - 1, b = axis % 3, c = (axis + 1) % 3;
    if (std::lround(v[std::size_t(b)]) == 0 && std::lround(v[std::size_t(c)]) == 0) return 0.0f;
    return v[std::size_t(a)] * m[std::size_t(a)][std::size_t(a)] / std::sqrt(q);
}

// The reflection's row for the points (see Store_Reflection_Row): kept now, or by the block
// pass that prepares the reflection, on any of its threads before a point reads it.
void Keep_Reflection_Row(Refinement_Job& job, int n, int k, int ph, int s, int b0, const float* row = nullptr) {
    if (!Defer_Reflection_Row(job, n, k, ph, s, b0, row)) Store_Reflection_Row(job, n, k, ph, s, b0, row);
}

void Write_Negative_Width_Line(const char* text, float position, int phase, const char* fixing) {
    runtime::Write(Listing_Unit, "(a,f10.4,a,i3,a)", text, position, " for phase no. ", phase, fixing);
}

}  // namespace

int CW_Overlap_Slot(Refinement_Job& job, int k) {
    const int m = job.Refinement_Limits.MaxOVERL;
    return m > 0 ? k % m : 0;
}

namespace {

// The steps of a constant-wavelength reflection: the Bragg angle of its wavelength, 2theta
// positions and widths in degrees.
struct CW_Kind : Reflection_Kind_Defaults {
    static constexpr bool Own_Block = true;
    static constexpr bool Needs_Angle_Store = true;

    bool voigt = false;
    int wave = 1;
    int uvw = Slot_U;  // the U, V, W of the reflection's wavelength
    float U = 0.0f, V = 0.0f, W = 0.0f, lambda = 0.0f;
    float sin2 = 0.0f, tan_t = 0.0f, cos_t = 0.0f, sin_t = 0.0f, two_theta = 0.0f;
    float sin_2t = 0.0f, cos_2t = 0.0f, tan_2t = 0.0f, tan2_t = 0.0f, cos2_t = 0.0f;
    float b_sel = 0.0f;     // index-selective broadening
    float dst = 0.0f;       // profile 7: strain FWHM
    float position = 0.0f;
    bool asymmetry = false;
    float c_sys = 0.0f;     // the SyCos term's angle function
    float p_sys = 0.0f;     // position with the pattern's systematic terms
    float gausiz = 0.0f;
    float h_k = 0.0f;       // total FWHM

    void Begin(const Reflection_Context& r) {
        voigt = r.npr == 7;
        wave = r.code.Wavelength == 2 ? 2 : 1;
        uvw = (wave == 2 && r.pattern->Lambda2_UVW == 1) ? Slot_U2 : Slot_U;
        U = r.w.Value(uvw);
        V = r.w.Value(uvw + 1);
        W = r.w.Value(uvw + 2);
        lambda = wave == 2 ? r.pattern->Lambda2 : r.pattern->Lambda1;
    }

    // sin^2 theta; the reflection has a Bragg angle when it is within (0, 1).
    float Sine2(const Reflection_Context& r) const { return r.q * lambda * lambda * 0.25f; }
    static bool Placed(float sine2) { return sine2 > 0.0f && sine2 < 1.0f; }

    // The Bragg angle and its functions; none beyond 2theta = 180 degrees.
    bool Bragg_Terms(Refinement_Job& job, const Reflection_Context& r) {
        auto& par = job.Parameter_Arrays;
        sin2 = Sine2(r);
        if (!Placed(sin2)) return false;
        tan_t = std::sqrt(sin2 / (1.0f - sin2));
        cos_t = std::sqrt(1.0f - sin2);
        sin_t = std::sqrt(sin2);
        two_theta = 2.0f * std::atan(tan_t) * Radian;
        sin_2t = 2.0f * sin_t * cos_t;
        cos_2t = 1.0f - 2.0f * sin2;
        tan_2t = sin_2t / cos_2t;
        par.TANN[std::size_t(r.s)] = tan_t;
        par.TANN2[std::size_t(r.s)] = tan_2t;
        tan2_t = tan_t * tan_t;
        cos2_t = cos_t * cos_t;
        // Index-selective broadening, as a Gaussian FWHM in degrees.
        b_sel = lambda * Two_Radians * Layer_Term(r.phase->Layer_Axis, r.v, r.form, r.q) / cos_t;
        return true;
    }
    // A reflection beyond 2theta = 180 degrees keeps its row for the points, without entries.
    void Unplaced(Refinement_Job& job, const Reflection_Context& r) {
        Keep_Reflection_Row(job, r.n, r.k, r.ph, r.s + 1, r.b0);
    }

    int Wavelength(const Reflection_Context&) const { return wave; }
    float Shift_Argument() const { return tan_t; }

    // Position with the phase's shift model and the reflection's own shift.
    void Position(Refinement_Job& job, const Reflection_Context& r) {
        auto& ref = job.Reflection_Arrays;
        const Pattern_Record& pat = *r.pattern;
        position = r.o[2] + r.shift + two_theta;
        ref.REFS(r.row, 1, r.col) = position;
        ref.REFS(r.row, 3, r.col) = 1.0f / std::sqrt(r.q);
        asymmetry = position <= pat.AsyLim;
        c_sys = pat.Job_Ilo_Switch ? cos_2t : cos_t;
        p_sys = position + pat.Pattern_Value[Place_SyCos - 1] * c_sys + pat.Pattern_Value[Place_SySin - 1] * sin_2t;
    }

    void Widths(Refinement_Job& job, const Reflection_Context& r, int& neg_g, int& neg_l) {
        auto& par = job.Parameter_Arrays;
        auto& ref = job.Reflection_Arrays;
        const auto& w = r.w;
        const float* o = r.o;
        const int npr = r.npr;
        const float dst2 = r.strain, ls = r.size;

        // Strain shares of the widths.
        const float xi = w.Value(Slot_Xi), X = w.Value(Slot_X), Y = w.Value(Slot_Y);
        float u_eff = U + dst2, x_l = 0.0f, y_l = 0.0f;
        if (voigt) {
            dst = std::sqrt(std::fabs(dst2));
            par.HSS[std::size_t(r.s)] = dst;
            x_l = xi * dst + X;
            y_l = o[4] + ls + Y;
            u_eff = U + o[3] + dst2 * (1.0f - xi) * (1.0f - xi);
        }

        // Squared Gaussian width; U tan^2 + V tan + W after Caglioti, Paoletti & Ricci (1958),
        // Nucl. Instrum. 3, 223. Only a negative square is replaced.
        gausiz = w.Value(Slot_GauSiz);
        float hg2 = W + ref.GGI(r.row, r.col) + o[0] + gausiz / cos2_t + b_sel * b_sel + (V + u_eff * tan_t) * tan_t;
        if (npr == 11 && p_sys <= 90.0f) hg2 += w.Value(Slot_S_L) / tan2_t;
        const float hg = Gaussian_Width(job, r, hg2, position, neg_g,
                                        " => Square of FWHM(G) < 0 at 2theta: ", Write_Negative_Width_Line);

        // Lorentzian width and the pseudo-Voigt width and mixing of profile 7; X tan + Y/cos
        // after Thompson, Cox & Hastings (1987), J. Appl. Cryst. 20, 79.
        h_k = hg;
        if (voigt)
            h_k = Voigt_Width(job, r, hg, o[1] + ref.CCI(r.row, r.col) + x_l * tan_t + y_l / cos_t, position, neg_l,
                              " => Lorentzian FWHM < 0 at 2theta: ", Write_Negative_Width_Line);

        // Right-side width of the split profile.
        if (npr == 11) {
            float r2 = w.Value(Slot_Ur) * tan2_t + dst2 * tan2_t + w.Value(Slot_Ur + 1) * tan_t + w.Value(Slot_Ur + 2) +
                       gausiz / cos2_t;
            if (p_sys > 90.0f) r2 += w.Value(Slot_D_L) / tan2_t;
            ref.HALFL(r.row, r.col) = r2 >= 0.0f ? std::sqrt(r2) : Width_Floor;
        }
        ref.REFS(r.row, 0, r.col) = h_k;
    }

    void Structure_Factor(Refinement_Job& job, Reflection_Context& r) {
        r.I = Phase_Kind_Structure_Factor(job, r, Structure_Factor_Routines.CW_Structure_Factor);
    }

    void Correction(Refinement_Job& job, Reflection_Context& r) {
        Refinement_Setup::Preferred_Orientation_Correction(job, r.n, wave, r.k, r.ph, r.q, 0.25f * r.q, r.v, r.form, sin_t,
                                                           r.I, r.npar > 0 ? 1 : 0);
    }

    void Derivatives(Refinement_Job& job, const Reflection_Context& r) {
        const auto& w = r.w;
        const Pattern_Record& pat = *r.pattern;
        const float I = r.I;
        const int npr = r.npr;
        Add_Shift_Model_Derivatives(job, r, I);
        // Twice I times d(2theta)/dQ.
        Add_Metric_Derivatives(job, r, 0.25f * lambda * lambda * Two_Radians * I / (sin_t * cos_t));

        // Widths of the Gaussian square.
        w.Add_Slot(job, uvw, I * tan2_t);
        w.Add_Slot(job, uvw + 1, I * tan_t);
        w.Add_Slot(job, uvw + 2, I);
        w.Add_Slot(job, Slot_GauSiz, I / cos2_t);

        if (voigt) {
            for (int j = 0; j < Strain_Terms; ++j)
                w.Add_Slot(job, Slot_Strain + j, 0.5f * I * tan_t * r.strain_d[std::size_t(j)]);
            w.Add_Slot(job, Slot_Xi, I * tan_t * dst);
            w.Add_Slot(job, Slot_X, I);
            w.Add_Slot(job, Slot_Y, I / cos_t);
            for (int j = 0; j < Size_Terms; ++j) w.Add_Slot(job, Slot_Size + j, I / cos_t * r.size_d[std::size_t(j)]);
            if (asymmetry) {
                w.Add_Slot(job, Slot_S_L, I);
                w.Add_Slot(job, Slot_D_L, I);
            }
        } else {
            for (int j = 0; j < Strain_Terms; ++j)
                w.Add_Slot(job, Slot_Strain + j, I * tan2_t * r.strain_d[std::size_t(j)]);
            if (npr == 11) {
                w.Add_Slot(job, Slot_Ur, I * tan2_t);
                w.Add_Slot(job, Slot_Ur + 1, I * tan_t);
                w.Add_Slot(job, Slot_Ur + 2, I);
                // The further width terms: the first widens the left side up to 90 degrees, the
                // second the right side beyond.
                w.Add_Slot(job, p_sys <= 90.0f ? Slot_S_L : Slot_D_L, I / tan2_t);
                w.Add_Slot(job, Slot_Etar0, I);
                w.Add_Slot(job, Slot_Xr, I * position);
            }
            Add_Shape_Derivatives(job, r);
        }

        // The reflection's own block: D-HG2 and Shift act on every profile, D-HL, Del_U and Del_Y
        // only on the Lorentzian and strain terms of profile 7.
        if (r.b0 != 0) {
            w.Add_Slot(job, r.b0, I);
            w.Add_Slot(job, r.b0 + 2, I);
            if (voigt) {
                w.Add_Slot(job, r.b0 + 1, I);
                w.Add_Slot(job, r.b0 + 3, I * tan2_t);
                w.Add_Slot(job, r.b0 + 4, I / cos_t);
            }
        }

        // Pattern position terms; a refined wavelength keeps the ratio of a doublet, so both
        // components move by tan(theta) / lambda_1.
        w.Add(job, w.Place(job, Place_Zero), I);
        w.Add(job, w.Place(job, Place_SyCos), I * c_sys);
        w.Add(job, w.Place(job, Place_SySin), I * sin_2t);
        if (pat.Lambda1 != 0.0f) w.Add(job, w.Place(job, Place_Lambda), Two_Radians * I * tan_t / pat.Lambda1);
        if (r.slots->Ph_Shift != 0) {
            w.Add_Slot(job, Slot_Phase_Zero, I);
            w.Add_Slot(job, Slot_Phase_Zero + 1, I * c_sys);
            w.Add_Slot(job, Slot_Phase_Zero + 2, I * sin_2t);
        }
        if (asymmetry) {
            w.Add_Slot(job, Slot_Asy1, -I / tan_t);
            w.Add_Slot(job, Slot_Asy2, -I / tan_t);
            w.Add_Slot(job, Slot_Asy3, -I / tan_2t);
            w.Add_Slot(job, Slot_Asy4, -I / tan_2t);
        }
    }

    // Mixing of profiles 5, 11, 12: eta = Shape1 + X 2theta + xi H; Pearson VII exponent of
    // profile 6: m = Shape1 + 100 X / 2theta + 10000 Y / 2theta^2; three peaks of profile 4;
    // the axial terms of profile 12.
    void Add_Shape_Derivatives(Refinement_Job& job, const Reflection_Context& r) const {
        const auto& w = r.w;
        const float I = r.I;
        switch (r.npr) {
            case 5:
            case 11:
            case 12:
                w.Add_Slot(job, Slot_Shape1, I);
                w.Add_Slot(job, Slot_X, I * position);
                w.Add_Slot(job, Slot_Xi, I * h_k);
                break;
            case 6:
                w.Add_Slot(job, Slot_Shape1, I);
                w.Add_Slot(job, Slot_X, 100.0f * I / position);
                w.Add_Slot(job, Slot_Y, 10000.0f * I / (position * position));
                break;
            case 4:
                w.Add_Slot(job, Slot_Shape1, I);
                w.Add_Slot(job, Slot_X, I);
                w.Add_Slot(job, Slot_Y, I);
                w.Add_Slot(job, Slot_S_L, I);
                w.Add_Slot(job, Slot_D_L, I);
                break;
            default: break;
        }
        if (r.npr == 12 && asymmetry) {
            w.Add_Slot(job, Slot_S_L, I);
            w.Add_Slot(job, Slot_D_L, I);
        }
    }

    // The row as every point under the reflection reads it: its non-zero entries and their
    // roles (DERIV holds DERSTO's row up to the parameters the points read).
    void Finish(Refinement_Job& job, const Reflection_Context& r, int columns) {
        Keep_Reflection_Row(job, r.n, r.k, r.ph, r.s + 1, r.b0,
                            columns >= Point_Parameter_Count(job) ? job.Parameter_Arrays.DERIV.data() : nullptr);
    }
};

}  // namespace

void Calc_Reflection_CW(Refinement_Job& job, int k, int n, int& neg_g, int& neg_l) {
    Prepare_Reflection<CW_Kind>(job, k, n, neg_g, neg_l);
}

void Place_Reflection_CW(Refinement_Job& job, int k, int n) { Place_Reflection<CW_Kind>(job, k, n); }

namespace {

// The squared structure factor Calc_Reflection_CW would form for reflection k of pattern n,
// with its derivatives added to row[0 .. size - 1] (as long as DERIV, cleared): only for a
// reflection with a Bragg angle of a nuclear phase whose atoms have no object form factor
// (what the nuclear routine then reads it only reads, and it writes only the reflection's own
// ASFA, BSFA and FHASEN); false, with nothing formed, for any other.
bool CW_Structure_Factor_Beside(Refinement_Job& job, int k, int n, float* row, int size, float& f2) {
    Reflection_Context r;
    if (!Reflection_Identity(job, k, n, CW_Kind::Needs_Angle_Store, r)) return false;
    const Phase_Record& phase = *r.phase;
    if (Phase_Kind_Of(phase) != Phase_Kind::Nuclear) return false;
    const int offset = Atom_Offset(job, r.ph);
    if (!Refinement_Calc::Nuclear_Atoms_Of_Plain_Form_Factors(job, n, phase.Nat, offset)) return false;
    CW_Kind kind;
    kind.Begin(r);
    Reflection_Geometry(job, r, CW_Kind::Own_Block);
    if (!CW_Kind::Placed(kind.Sine2(r))) return false;
    f2 = Refinement_Calc::Nuclear_Structure_Factors_Into(job, row, size, r.n, r.k, r.ph, phase.Nsym, phase.Nat, offset,
                                                         phase.Cen, r.v, 0.25f * r.q);
    return true;
}

}  // namespace

Structure_Factor_Beside_Routine Structure_Factor_Beside(const Refinement_Job& job,
                                                        void (*reflection)(Refinement_Job&, int, int, int&, int&)) {
    if (reflection != &Calc_Reflection_CW) return nullptr;
    if (Structure_Factor_Routines.CW_Structure_Factor != &Refinement_Calc::Phase_Structure_Factor) return nullptr;
    // phases whose structure factors only read the job while they are formed (the others'
    // may change atoms or storage of the job's as they run)
    const int nph = std::clamp(job.Job.Nph, 0, int(job.Phase.size()));
    for (int p = 0; p < nph; ++p) {
        const Phase_Kind kind = Phase_Kind_Of(job.Phase[std::size_t(p)]);
        if (kind != Phase_Kind::Nuclear && kind != Phase_Kind::Profile_Matching && kind != Phase_Kind::Reflection_File)
            return nullptr;
    }
    return &CW_Structure_Factor_Beside;
}

}  // namespace Refinement_Cycle
