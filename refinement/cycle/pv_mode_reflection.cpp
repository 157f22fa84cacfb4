// Reflection preparation of the pseudo-Voigt calculation modes: position, Gaussian and
// Lorentzian widths with strain, size and shift models, total width and mixing, intensity
// factor and the derivative row of every refined parameter, once per reflection and cycle.
#include "refinement/cycle/pv_mode_reflection.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/format.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/intensity_corrections.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr float Two_Theta_Per_Radian = 114.59155f;  // 360 / pi: theta in radians to 2theta in degrees
constexpr float Degrees_Per_Radian = 57.2958f;
// Stands in for a width that came out negative; being above zero, it keeps a real, if vanishing,
// width for the mixing step that follows.
constexpr float Fixed_Width = 1.0e-10f;

// Profile slots (1-based) read here.
constexpr int Slot_Scale = 1, Slot_U = 3, Slot_A = 6, Slot_Asy1 = 14, Slot_X = 15, Slot_Y = 16, Slot_Strain = 18,
              Slot_Xi = 33, Slot_GauSiz = 34, Slot_Asy2 = 35, Slot_Shift1 = 38, Slot_S_L = 41, Slot_D_L = 42,
              Slot_U2 = 43, Slot_Size = 51, Slot_Shift_Block = 64;
// Run lengths counted from the first slot: strain fills slots 18 to 32, just below Slot_Xi at 33,
// size 51 to 59, and the shift block 64 to 84.
constexpr int Strain_Slots = 15, Size_Slots = 9, Shift_Block_Slots = 21;
// Pattern places: Zero, SyCos, SySin, Lambda.
constexpr int Place_Zero = 1, Place_SyCos = 2, Place_SySin = 3, Place_Lambda = 9;

// The sparse rows of the overlap ring, grown to MaxOVERL once.
std::vector<PV_Slot_Row>& Slot_Rows(Refinement_Job& job) { return job.Reflection_Slot_Work.PV; }

// Clamping to the size of DERIV keeps loops over the parameters inside the buffer; a negative
// count becomes 0, which switches the derivative work off.
int refined_count(Refinement_Job& job) {
    return std::clamp(job.Job.N_Refined_Parameters, 0, int(job.Parameter_Arrays.DERIV.size()));
}

// Slot accessors of phase p in pattern n (1-based slots).
struct Slot_Reader {
    const Phase_Pattern_Record& r;
    float value(int s) const { return r.Profile_Value[std::size_t(s - 1)]; }
    int number(int s) const { return r.Profile_Param_Number[std::size_t(s - 1)]; }
    float mult(int s) const { return r.Profile_Code[std::size_t(s - 1)]; }
};

// Only bit 0 of the mark counts. An empty SPEC_REF means that no reflection has a block of its
// own.
bool special_reflection(Refinement_Job& job, int k, int n) {
    const auto& marks = job.Reflection_Arrays.SPEC_REF;
    return !marks.empty() && (marks(k - 1, n - 1) & 1) != 0;
}

}  // namespace

// Unpacks phase, wavelength and indices from one integer: the phase in units of 2^27, the
// wavelength in bits 24 to 26, and h, k, l in one byte each with 128 added, so an index runs from
// -128 to 127. Example: 293699710 is 2 * 2^27 + 1 * 2^24 + 129 * 65536 + 128 * 256 + 126, that is
// phase 2, wavelength 1, reflection (1, 0, -2).
Packed_Reflection Decode_Reflection_Code(int code) {
    Packed_Reflection r;
    // A right shift would round a negative code down instead: -(2^27 + 5) must give -1 here, not
    // -2.
    const int p = code / (1 << 27);  // truncation towards zero
    // Negative quotients continue the numbering above 8: -1 is phase 9, -2 is phase 10.
    r.Phase = p < 0 ? 8 - p : p;
    // The remaining fields are packed in the magnitude, so the sign has to go before the bits are
    // masked.
    const int a = std::abs(code);
    r.Wavelength = (a >> 24) & 7;
    r.h = ((a >> 16) & 255) - 128;
    r.k = ((a >> 8) & 255) - 128;
    r.l = (a & 255) - 128;
    return r;
}

// Lists which refined parameter numbers act on the profile of reflection k, and in what role,
// without amounts. Slots and roles must match those entered by Derivative_Row, or a parameter gets
// the wrong chain factor. A number may appear several times with different roles. Intensity
// parameters such as the scale are not listed. Returns the number of entries filled, 0 when the
// decoded phase is out of range.
int PV_Role_List(Refinement_Job& job, int n, int k, int special_code, bool plain,
                 std::array<PV_Role_Entry, Max_PV_Role_Entries>& list) {
    const int npar = refined_count(job);
    int count = 0;
    const auto put = [&](int number, PV_Role role) {
        // A slot that is not refined has a number below 1 and drops out here, so the calls below
        // need no test of their own. Entries beyond the capacity of the list are dropped too.
        if (number >= 1 && number <= npar && count < Max_PV_Role_Entries) list[std::size_t(count++)] = {number, role};
    };
    const Packed_Reflection code = Decode_Reflection_Code(job.Reflection_Arrays.IREFS(k - 1, n - 1));
    if (code.Phase < 1 || code.Phase > Max_Phases) return 0;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(code.Phase - 1)];
    const Slot_Reader slot{pat.Phase[std::size_t(code.Phase - 1)]};

    // The second wavelength has its own U, V, W only when Lambda2_UVW is 1. PV_Reflection::Indices
    // makes the same choice, and the two have to agree.
    const int uvw = code.Wavelength == 2 && pat.Lambda2_UVW == 1 ? Slot_U2 : Slot_U;
    for (int j = 0; j < 3; ++j) put(slot.number(uvw + j), PV_Role::Gauss_Square);
    for (int j = 0; j < Strain_Slots; ++j) put(slot.number(Slot_Strain + j), PV_Role::Strain);
    put(slot.number(Slot_X), PV_Role::Lorentz_X);
    put(slot.number(Slot_GauSiz), PV_Role::Gauss_Square);
    put(slot.number(Slot_Y), PV_Role::Lorentz);
    if (!plain)
        for (int j = 0; j < Size_Slots; ++j) put(slot.number(Slot_Size + j), PV_Role::Lorentz);
    for (int j = 0; j < 6; ++j) put(slot.number(Slot_A + j), PV_Role::Position);
    const int vector = job.Reflection_Arrays.IHKL.empty() ? 0 : job.Reflection_Arrays.IHKL(k - 1, n - 1);
    // 0 marks a fundamental reflection; a satellite moves with the three components of its
    // propagation vector, so these count as position parameters.
    if (vector >= 1 && vector <= Max_Operators)
        for (int c = 0; c < 3; ++c)
            put(int(ph.Propagation_Vector_Param_Numbers[std::size_t(vector - 1)][std::size_t(c)]), PV_Role::Position);
    put(slot.number(Slot_Xi), PV_Role::Xi);
    for (int place : {Place_Zero, Place_SyCos, Place_SySin, Place_Lambda})
        put(pat.Pattern_Param_Number[std::size_t(place - 1)], PV_Role::Position);
    for (int j = 0; j < 3; ++j) put(slot.number(Slot_Shift1 + j), PV_Role::Position);
    if (ph.ModS != 0)
        for (int j = 0; j < Shift_Block_Slots; ++j) put(slot.number(Slot_Shift_Block + j), PV_Role::Position);
    // All five slots must fit in the profile array, hence the test on special_code + 4. The roles
    // follow the order of the block: squared Gaussian width, Lorentzian width, shift, change of U,
    // change of Y.
    if (special_code >= 1 && special_code + 4 <= Profile_Slots) {
        static constexpr PV_Role block[5] = {PV_Role::Gauss_Square, PV_Role::Lorentz, PV_Role::Position,
                                             PV_Role::Gauss_Square, PV_Role::Lorentz};
        for (int j = 0; j < 5; ++j) put(slot.number(special_code + j), block[j]);
    }
    put(slot.number(Slot_S_L), PV_Role::Axial_S);
    put(slot.number(Slot_D_L), PV_Role::Axial_D);
    put(slot.number(Slot_Asy1), PV_Role::Asymmetry_A);
    put(slot.number(Slot_Asy2 + 1), PV_Role::Asymmetry_A);  // Asy3
    put(slot.number(Slot_Asy2), PV_Role::Asymmetry_B);
    put(slot.number(Slot_Asy2 + 2), PV_Role::Asymmetry_B);  // Asy4
    return count;
}

// Finds the sparse row of a slot, but only while it still belongs to reflection k of pattern n,
// since later reflections reuse the slot. Returns nullptr otherwise. The pointer lasts until the
// ring is resized, which Derivative_Row may do.
const PV_Slot_Row* PV_Slot_Row_Of(const Refinement_Job& job, int slot, int n, int k) {
    const std::vector<PV_Slot_Row>& rows = job.Reflection_Slot_Work.PV;
    if (slot < 1 || slot > int(rows.size())) return nullptr;
    const PV_Slot_Row& row = rows[std::size_t(slot - 1)];
    return row.Pattern == n && row.Reflection == k ? &row : nullptr;
}

// Clears the keys but keeps the buffers. Patterns and reflections count from 1, so a key of 0
// matches no real request.
void Forget_PV_Slot_Rows(Refinement_Job& job) {
    for (PV_Slot_Row& row : Slot_Rows(job)) row.Pattern = row.Reflection = row.Count = 0;
}

namespace {

// One reflection of a pseudo-Voigt mode in preparation, with the steps that fill it in order:
// Bragg angle, broadening and position, widths, intensity factor, correction, derivative row.
struct PV_Reflection {
    // k and n are the 1-based reflection and pattern; r and c are the same numbers less one, for
    // indexing the arrays.
    int k = 0, n = 0, r = 0, c = 0;
    int slot = 0, o = 0;  // overlap slot, 1-based and 0-based
    int npar = 0;
    int p = 0;            // phase
    const Pattern_Record* pat = nullptr;
    const Phase_Record* ph = nullptr;
    const Phase_Pattern_Record* ppr = nullptr;
    int t = 1;            // wavelength index
    int vector = 0;       // propagation vector of a satellite
    // Starts as the integer indices of the code; Indices adds the propagation vector for a
    // satellite, so it may become fractional.
    Real3 hr{};
    float h = 0.0f, kk = 0.0f, l = 0.0f;
    int uvw = Slot_U;
    float U = 0.0f, V = 0.0f, W = 0.0f;
    bool special = false;
    // First slot of the reflection's own five parameters; stays 0 for an ordinary reflection.
    int b0 = 0;
    float sp[5] = {0, 0, 0, 0, 0};  // D-HG^2, D-HL, Shift, Del_U, Del_Y
    // Coefficients of q = A h^2 + B k^2 + C l^2 + D k l + E h l + F h k, where q is 1/d^2.
    float A = 0.0f, B = 0.0f, C = 0.0f, D = 0.0f, E = 0.0f, F = 0.0f;
    Refinement_Broadening::Quadratic_Form form{};
    // Trigonometric values of theta, not 2theta: sin2, cos2 and tan2 are squares, tn and cs the
    // plain tangent and cosine. s2 is q / 4, which equals (sin(theta) / lambda)^2.
    float q = 0.0f, lambda = 0.0f, sin2 = 0.0f, cos2 = 0.0f, tan2 = 0.0f, tn = 0.0f, cs = 0.0f, s2 = 0.0f;
    float theta = 0.0f, tan_2theta = 0.0f, cos_2theta = 0.0f;
    Refinement_Broadening::Derivative_Row e{}, z{}, sh_d{};
    // dst is the strain term of the squared width and may be negative; hss is the root of its
    // magnitude. xi shares the strain between the Lorentzian width (xi) and the Gaussian one (1 -
    // xi).
    float dst = 0.0f, sz = 0.0f, shift = 0.0f, hss = 0.0f, xi = 0.0f, XL = 0.0f, YL = 0.0f;
    float two_theta = 0.0f;
    bool asy = false;
    float K = 0.0f;  // F2 CORR

    float value(int s) const { return ppr->Profile_Value[std::size_t(s - 1)]; }
    int number(int s) const { return ppr->Profile_Param_Number[std::size_t(s - 1)]; }
    float mult(int s) const { return ppr->Profile_Code[std::size_t(s - 1)]; }

    // Real indices (a satellite adds its propagation vector), widths of the wavelength and the
    // reflection's own block.
    void Indices(Refinement_Job& job) {
        const auto& ra = job.Reflection_Arrays;
        // Any wavelength code other than 2 is treated as the first wavelength.
        t = code_wavelength == 2 ? 2 : 1;
        vector = ra.IHKL.empty() ? 0 : ra.IHKL(r, c);
        if (vector >= 1 && vector <= Max_Operators)
            for (int j = 0; j < 3; ++j)
                hr[std::size_t(j)] += ph->Propagation_Vectors[std::size_t(vector - 1)][std::size_t(j)];
        uvw = t == 2 && pat->Lambda2_UVW == 1 ? Slot_U2 : Slot_U;
        U = value(uvw), V = value(uvw + 1), W = value(uvw + 2);
        special = special_reflection(job, k, n);
        b0 = special ? ra.ICOD(r, c) : 0;
        // If the block would run past the profile array, sp stays all zero and the reflection is
        // handled as an ordinary one; Derivative_Row repeats this test so that widths and
        // derivatives agree.
        if (special && b0 >= 1 && b0 + 4 <= Profile_Slots)
            for (int j = 0; j < 5; ++j) sp[j] = value(b0 + j);
    }
    int code_wavelength = 1;

    // Quadratic form and the Bragg angle; false beyond 2theta = 180 degrees.
    bool Bragg_Angle(Refinement_Job& job) {
        A = value(Slot_A), B = value(Slot_A + 1), C = value(Slot_A + 2);
        D = value(Slot_A + 3), E = value(Slot_A + 4), F = value(Slot_A + 5);
        // Upper triangle with the full cross coefficients, not halves: summing form[i][j] * h[i] *
        // h[j] over i <= j gives q directly.
        form[0] = {A, F, E};
        form[1] = {0.0f, B, D};
        form[2] = {0.0f, 0.0f, C};
        h = hr[0], kk = hr[1], l = hr[2];
        q = A * h * h + F * h * kk + E * h * l + B * kk * kk + D * kk * l + C * l * l;
        lambda = t == 2 ? pat->Lambda2 : pat->Lambda1;
        // Bragg's law squared. With lambda = 1.54 and d = 2, q = 0.25 and sin2 = 0.148, so 2theta
        // is about 45.3 degrees; with d = 0.7, q = 2.04 and sin2 = 1.21, which no angle satisfies.
        sin2 = lambda * lambda * 0.25f * q;
        // Written as !(q > 0) so that a NaN from a bad cell is rejected along with zero and
        // negative values; the later steps divide by q and take its root.
        if (sin2 > 1.0f || !(q > 0.0f)) return false;
        cos2 = 1.0f - sin2;
        tan2 = sin2 / cos2;
        tn = std::sqrt(tan2);
        cs = std::sqrt(cos2);
        s2 = q * 0.25f;
        theta = std::atan(tn);
        tan_2theta = std::tan(2.0f * theta);
        cos_2theta = std::cos(2.0f * theta);
        // Stored by overlap slot, not by reflection, so the values last only until another
        // reflection takes the slot.
        job.Parameter_Arrays.TANN[std::size_t(o)] = tn;
        job.Parameter_Arrays.TANN2[std::size_t(o)] = tan_2theta;
        return true;
    }

    // Strain, size and shift; the position.
    void Broadening_And_Position(Refinement_Job& job) {
        auto& ra = job.Reflection_Arrays;
        Refinement_Broadening::STRAIN(job, n, k, h, kk, l, p, dst, q, form, &e);
        Refinement_Broadening::Size_Broadening_Harmonics(job, n, k, t, h, kk, l, p, sz, q, form, &z);
        // The magnitude is taken because dst can be negative; its sign is kept separately in
        // Strain_Sign of the sparse row.
        hss = std::sqrt(std::fabs(dst));
        job.Parameter_Arrays.HSS[std::size_t(o)] = hss;
        xi = value(Slot_Xi);
        // Coefficient of tan(theta) in the Lorentzian width; the line below is the coefficient of
        // 1/cos(theta), with the size term and the reflection's own Del_Y added.
        XL = value(Slot_X) + xi * hss;
        YL = value(Slot_Y) + sp[4] + sz;
        Refinement_Broadening::Reflection_Peak_Shift(job, n, k, t, h, kk, l, p, tn, shift, q, form, &sh_d);
        two_theta = sp[2] + shift + Two_Theta_Per_Radian * theta;
        ra.REFS(r, 1, c) = two_theta;
        // The d-spacing, as q is 1/d^2.
        ra.REFS(r, 3, c) = std::sqrt(1.0f / q);
        // Compared after the shifts are added; above the limit, Derivative_Row enters no asymmetry
        // or axial-divergence amounts.
        asy = two_theta <= pat->AsyLim;
    }

    // Widths: Gaussian U, V, W after Caglioti, Paoletti & Ricci (1958), Nucl. Instrum. 3, 223;
    // Lorentzian X tan + Y/cos after Thompson, Cox & Hastings (1987), J. Appl. Cryst. 20, 79.
    void Widths(Refinement_Job& job, int& neg_g, int& neg_l) {
        auto& ra = job.Reflection_Arrays;
        const float IG = value(Slot_GauSiz);
        // Squared Gaussian width as a nested polynomial in tan(theta). With U = 0.1, V = -0.1, W =
        // 0.05, tn = 0.5 and the rest 0, it is 0.05 + (-0.1 + 0.05) * 0.5 = 0.025, a width of
        // 0.158. A strongly negative V can push it below zero: U = 0.1, V = -0.4, W = 0.1 at tn =
        // 1 gives -0.2. dst enters with its sign, unlike in hss.
        const float HG2 =
            W + ra.GGI(r, c) + sp[0] + IG / cos2 + (V + (U + sp[3] + (1.0f - xi) * (1.0f - xi) * dst) * tn) * tn;
        float HG;
        if (HG2 >= 0.0f) {
            HG = std::sqrt(HG2);
        } else {
            HG = Fixed_Width;
            // Set to -1 on failure and never reset here, so one flag can collect the result of
            // many reflections; clearing it is up to the caller. neg_l below works the same way.
            neg_g = -1;
            runtime::Write(Listing_Unit, "(A,F8.3,A,I4,A)", " => Square of FWHM(G) < 0 at 2theta: ", two_theta,
                           " for phase no. ", p, " -> Fixing to HG=1.0e-10");
        }
        ra.HALFG(r, c) = HG;
        float HL = sp[1] + ra.CCI(r, c) + YL / cs + XL * tn;
        if (HL < 0.0f) {
            HL = Fixed_Width;
            neg_l = -1;
            runtime::Write(Listing_Unit, "(A,F8.3,A,I4,A)", " => Lorentzian FWHM < 0 at 2theta: ", two_theta,
                           " for phase no. ", p, " -> Fixing to HL=1.0e-10");
        }
        ra.HALFL(r, c) = HL;
        float H = 0.0f, eta = 0.0f;
        // Combines both widths into the total width H and the mixing eta, so the two replacements
        // above must come first.
        Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta(HG, HL, H, eta);
        ra.GAM(r, c) = eta;
        ra.REFS(r, 0, c) = H;
    }

    // Intensity factor by the kind of phase.
    void Structure_Factor(Refinement_Job& job) {
        auto& ra = job.Reflection_Arrays;
        int offset = 0;
        // Counts the atoms of the phases before p, which locates this phase's atoms in a common
        // list. Negative counts add nothing: with 5, -1 and 7 atoms in phases 1 to 3, phase 4
        // starts at offset 12.
        for (int j = 0; j < p - 1; ++j) offset += std::max(job.Phase[std::size_t(j)].Nat, 0);
        const auto nuclear = [&]() {
            return Refinement_Calc::Nuclear_Structure_Factors(job, n, k, p, ph->Nsym, ph->Nat, offset, ph->Cen, hr, s2);
        };
        const auto by_kind = [&]() {
            return Refinement_Calc::Phase_Structure_Factor(job, n, k, p, ph->Nsym, ph->Nat, offset, ph->Cen, hr, s2);
        };
        // Remains the result for kinds without a routine below: Other, and a rigid body in its
        // negative form.
        float f2 = Unlisted_Phase_Intensity;
        switch (Phase_Kind_Of(*ph)) {
            case Phase_Kind::Nuclear: f2 = nuclear(); break;
            // These two kinds calculate nothing from atoms: the intensity already in FF is used
            // and written back unchanged.
            case Phase_Kind::Profile_Matching:
            case Phase_Kind::Reflection_File: f2 = ra.FF(r, c); break;
            case Phase_Kind::Nuclear_And_Magnetic:
                // A fundamental reflection without a magnetic part is the nuclear structure
                // factor alone; a magnetic part goes to the routines of the magnetic kinds.
                f2 = vector == 0 && (ph->MagMat < 1 || ph->Nvk > 0) ? nuclear() : by_kind();
                break;
            case Phase_Kind::Rigid_Body:
                // only the positive form: no routine here for the negative one
                if (!Negative_Form(ph->Jbt)) f2 = by_kind();
                break;
            case Phase_Kind::Magnetic:
            case Phase_Kind::Conical_Magnetic:
            case Phase_Kind::Symmetry_Modes:
            case Phase_Kind::Modulated: f2 = by_kind(); break;
            case Phase_Kind::Other: break;
        }
        // FF is stored before Correction runs, so it holds the uncorrected value, while K goes on
        // to be corrected.
        ra.FF(r, c) = f2;
        K = f2;
    }

    // Corrections: CORR, F2 times it, DERIV times it and the corrections' own derivatives.
    void Correction(Refinement_Job& job) {
        Refinement_Setup::Reflection_Indices hv = {h, kk, l};
        Refinement_Setup::Reciprocal_Metric33 metric{};
        metric[0] = {A, F, E};
        metric[1] = {0.0f, B, D};
        metric[2] = {0.0f, 0.0f, C};
        Refinement_Setup::Preferred_Orientation_Correction(job, n, t, k, p, q, s2, hv, metric, std::sqrt(sin2), K,
                                                           npar > 0 ? 1 : 0);
    }

    void Derivative_Row(Refinement_Job& job);
};

// The sparse row starts with the intensity part the structure-factor and correction routines
// left in DERIV; every profile amount below is entered with its role, so that a parameter
// number serving quantities of different roles gets the chain factor of each. DERSTO takes
// the whole row.
void PV_Reflection::Derivative_Row(Refinement_Job& job) {
    float* deriv = job.Parameter_Arrays.DERIV.data();
    const int max_overl = std::max(job.Refinement_Limits.MaxOVERL, 1);
    std::vector<PV_Slot_Row>& rows = Slot_Rows(job);
    // The ring only grows. Growing it may move the rows, so pointers obtained earlier from
    // PV_Slot_Row_Of do not survive this.
    if (rows.size() < std::size_t(max_overl)) rows.resize(std::size_t(max_overl));
    PV_Slot_Row& row = rows[std::size_t(o)];
    // Upper bound for the entries: one intensity entry per refined parameter plus the largest
    // possible number of role entries.
    const std::size_t room = std::size_t(npar) + Max_PV_Role_Entries;
    if (row.Number.size() < room) {
        row.Number.resize(room);
        row.Value.resize(room);
        row.Role.resize(room);
    }
    int count = 0;
    // Has to run before the first profile amount is entered. Once enter has added to deriv,
    // intensity and profile parts can no longer be told apart.
    for (int j = 0; j < npar; ++j)
        if (deriv[j] != 0.0f) {
            row.Number[std::size_t(count)] = j + 1;
            row.Value[std::size_t(count)] = deriv[j];
            row.Role[std::size_t(count)] = PV_Role::Intensity;
            ++count;
        }
    // Adds one amount to both forms of the row. If parameter 4 serves both U and Y, with amounts
    // 2.0 and 3.0 after the multipliers, DERIV(4) grows by 5.0, but the sparse row keeps (4, 2.0,
    // Gauss_Square) and (4, 3.0, Lorentz), so that each part can get its own chain factor.
    const auto enter = [&](int number, float multiplier, float amount, PV_Role role) {
        if (number < 1 || number > npar || std::size_t(count) >= room) return;
        const float v = multiplier * amount;
        if (v == 0.0f) return;
        deriv[number - 1] += v;
        row.Number[std::size_t(count)] = number;
        row.Value[std::size_t(count)] = v;
        row.Role[std::size_t(count)] = role;
        ++count;
    };
    const auto add = [&](int s, float amount, PV_Role role) { enter(number(s), mult(s), amount, role); };
    const auto add_place = [&](int place, float amount) {
        enter(pat->Pattern_Param_Number[std::size_t(place - 1)], pat->Pattern_Code[std::size_t(place - 1)], amount,
              PV_Role::Position);
    };
    using R = PV_Role;

    const float scale = value(Slot_Scale);
    // K is proportional to the scale, so its derivative is K / scale; a zero scale is skipped to
    // avoid the division.
    if (scale != 0.0f) add(Slot_Scale, K / scale, R::Intensity);
    if (ph->ModS != 0) {
        // These three models use the three shift slots from 38 on; the other nonzero models use
        // the 21-slot block from 64 on. sh_d is read to the matching length.
        if (ph->ModS == 1 || ph->ModS == -1 || ph->ModS == 2) {
            for (int j = 0; j < 3; ++j) add(Slot_Shift1 + j, K * sh_d[std::size_t(j)], R::Position);
        } else {
            for (int j = 0; j < Shift_Block_Slots; ++j) add(Slot_Shift_Block + j, K * sh_d[std::size_t(j)], R::Position);
        }
    }
    // d(2theta)/dQ in degrees: (360/pi) lambda^2 / (8 sin(theta) cos(theta)).
    const float G = K * lambda * lambda * 0.125f * Two_Theta_Per_Radian / std::sqrt(sin2 * cos2);
    add(Slot_A, G * h * h, R::Position);
    add(Slot_A + 1, G * kk * kk, R::Position);
    add(Slot_A + 2, G * l * l, R::Position);
    add(Slot_A + 3, G * kk * l, R::Position);
    add(Slot_A + 4, G * h * l, R::Position);
    add(Slot_A + 5, G * h * kk, R::Position);
    if (vector >= 1 && vector <= Max_Operators) {
        // Gradient of q with respect to h, k and l. The propagation vector is added to the
        // indices, so its components have the same derivatives.
        const float dq[3] = {2.0f * A * h + F * kk + E * l, 2.0f * B * kk + D * l + F * h, 2.0f * C * l + D * kk + E * h};
        for (int j = 0; j < 3; ++j)
            enter(int(ph->Propagation_Vector_Param_Numbers[std::size_t(vector - 1)][std::size_t(j)]),
                  ph->Propagation_Vector_Codes[std::size_t(vector - 1)][std::size_t(j)], G * dq[j], R::Position);
    }
    // Amounts with the role Gauss_Square are derivatives of the squared Gaussian width, not of the
    // width; the step from square to width is left to the role's chain factor.
    add(uvw, K * tan2, R::Gauss_Square);
    add(uvw + 1, K * tn, R::Gauss_Square);
    add(uvw + 2, K, R::Gauss_Square);
    add(Slot_GauSiz, K / cos2, R::Gauss_Square);
    // The 0.5 comes from differentiating the square root in hss. Division by hss, the sign of dst
    // and the split by xi are not included; they belong to the chain factor of the Strain role.
    for (int j = 0; j < Strain_Slots; ++j) add(Slot_Strain + j, 0.5f * K * tn * e[std::size_t(j)], R::Strain);
    add(Slot_Xi, K * hss * tn, R::Xi);
    // Entered without the tan(theta) that multiplies X in the width, whereas Y below carries its
    // 1/cos(theta). This is why X has the separate role Lorentz_X.
    add(Slot_X, K, R::Lorentz_X);
    add(Slot_Y, K / cs, R::Lorentz);
    // Without a size model and with Str below 2 the size slots are not widths, so they get no
    // Lorentzian amounts; PV_Role_List takes the same condition as an argument.
    const bool plain = ph->Size_Model == 0 && ph->Str < 2;
    if (!plain)
        for (int j = 0; j < Size_Slots; ++j) add(Slot_Size + j, K * z[std::size_t(j)] / cs, R::Lorentz);
    if (asy) {
        add(Slot_S_L, K, R::Axial_S);
        add(Slot_D_L, K, R::Axial_D);
        // Asy1 and Asy2 go with 1/tan(theta), Asy3 and Asy4 with 1/tan(2theta). Roles pair them
        // the other way: Asy1 with Asy3, Asy2 with Asy4.
        add(Slot_Asy1, -K / tn, R::Asymmetry_A);
        add(Slot_Asy2, -K / tn, R::Asymmetry_B);
        add(Slot_Asy2 + 1, -K / tan_2theta, R::Asymmetry_A);
        add(Slot_Asy2 + 2, -K / tan_2theta, R::Asymmetry_B);
    }
    // Same order as sp. The last two are changes of U and Y, so they carry the angular factors of
    // those parameters.
    if (special && b0 >= 1 && b0 + 4 <= Profile_Slots) {
        add(b0, K, R::Gauss_Square);
        add(b0 + 1, K, R::Lorentz);
        add(b0 + 2, K, R::Position);
        add(b0 + 3, K * tan2, R::Gauss_Square);
        add(b0 + 4, K / cs, R::Lorentz);
    }
    add_place(Place_Zero, K);
    add_place(Place_SyCos, pat->Job_Ilo_Switch ? K * cos_2theta : K * cs);
    // two_theta is in degrees and already includes the shifts, so it is converted to radians
    // first.
    add_place(Place_SySin, K * std::sin(two_theta / Degrees_Per_Radian));
    // From sin(theta) = lambda / (2d), d(theta)/d(lambda) = tan(theta) / lambda. Dividing by
    // Lambda1 also holds for a second-wavelength reflection as long as Lambda2 / Lambda1 stays
    // fixed.
    if (pat->Lambda1 != 0.0f) add_place(Place_Lambda, K * Two_Theta_Per_Radian * tn / pat->Lambda1);

    // The stored row, and the keys of the sparse copy.
    auto& dersto = job.Parameter_Arrays.DERSTO;
    // The full row is copied, zeros included, so nothing remains from the reflection that used the
    // slot before.
    for (int j = 0; j < npar; ++j) dersto(o, j) = deriv[j];
    // The keys are set only after the entries are complete; from here on PV_Slot_Row_Of finds the
    // row.
    row.Count = count;
    row.Pattern = n;
    row.Reflection = k;
    row.Strain_Sign = dst < 0.0f ? -1.0f : 1.0f;
}

}  // namespace

// Runs the preparation steps in their required order for one reflection; each step reads members
// that earlier ones filled. An early return leaves DERIV at zero and the slot without a valid
// sparse row. neg_g and neg_l become -1 when a width had to be replaced.
void Reflection_Profile_Terms_CW(Refinement_Job& job, int k, int n, int& neg_g, int& neg_l) {
    Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    std::fill(pa.DERIV.begin(), pa.DERIV.end(), 0.0f);
    PV_Reflection x;
    x.k = k, x.n = n, x.r = k - 1, x.c = n - 1;
    x.npar = refined_count(job);
    // Consecutive reflections go round the ring: with MaxOVERL = 100, k = 250 takes slot 51 and k
    // = 350 takes it over again. Reflections overlapping at one point must therefore span fewer
    // than MaxOVERL numbers.
    x.slot = k % std::max(job.Refinement_Limits.MaxOVERL, 1) + 1;
    x.o = x.slot - 1;
    // Invalidated before any early return, so a skipped reflection cannot be served with an old
    // row. On the first use the ring may still be empty, hence the size test.
    if (std::size_t(x.slot) <= Slot_Rows(job).size()) Slot_Rows(job)[std::size_t(x.o)].Reflection = 0;

    const Packed_Reflection code = Decode_Reflection_Code(job.Reflection_Arrays.IREFS(x.r, x.c));
    x.p = code.Phase;
    if (x.p < 1 || x.p > Max_Phases) return;
    x.pat = &job.Per_Pattern_Block[std::size_t(x.c)];
    x.ppr = &x.pat->Phase[std::size_t(x.p - 1)];
    if (x.ppr->Contribution == 0) return;
    x.ph = &job.Phase[std::size_t(x.p - 1)];
    x.code_wavelength = code.Wavelength;
    x.hr = {float(code.h), float(code.k), float(code.l)};

    x.Indices(job);
    if (!x.Bragg_Angle(job)) return;
    x.Broadening_And_Position(job);
    x.Widths(job, neg_g, neg_l);
    x.Structure_Factor(job);
    x.Correction(job);
    // Position, widths and intensity are complete by now, so a run with nothing refined still gets
    // its full profile.
    if (x.npar <= 0) return;
    x.Derivative_Row(job);
}

}  // namespace Refinement_Cycle
