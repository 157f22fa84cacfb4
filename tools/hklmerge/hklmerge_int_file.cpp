// hklmerge: the reflection file for the refinement program (.int) in the variant of the run.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_laue.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"
#include "tools/hklmerge/hklmerge_lines.hpp"

namespace Hklmerge {

using LTMD_Text_Utilities::Trim_Right;

namespace {

void Int_Line(std::string_view line) { runtime::Write_Line(Int_Unit, line); }

void Write_Title() { runtime::Write(Int_Unit, "(a)", runtime::Fixed(State().Settings.Title, int(Line_Length))); }

void Write_Wavelength_Line(std::string_view codes) {
    runtime::Write(Int_Unit, "(f9.5,a)", State().Settings.Wavelength, codes);
}

std::string_view Dubious_Marker(std::size_t g) { return Dubious_Text[std::size_t(State().Groups.Dubious[g])]; }

// A group of a propagation-vector run whose reference is neither integral nor a satellite of
// the star (its vector number is 0 and its indices are not integers within the tolerance):
// its rounded indices would name a nuclear reflection it is not, so it goes to the .rej file.
bool Fits_No_Vector(std::size_t g) {
    const Hklmerge_State& state = State();
    return state.Groups.Kvec_Index[g] == 0 &&
           !LTMD_Numerics::Is_Integer_Vector(state.Reflections.Hkl[std::size_t(state.Groups.Group_First[g] - 1)]);
}

// The groups that fit no vector, listed in the .rej file and counted on the console.
void Reject_Groups_Fitting_No_Vector() {
    Hklmerge_State& state = State();
    const Group_Table& g = state.Groups;
    int rejected = 0;
    Line_Writer w;
    for (int k = 0; k < state.Results.Number_Of_Groups; ++k) {
        const std::size_t gk = std::size_t(k);
        if (!Fits_No_Vector(gk)) continue;
        if (rejected++ == 0) {
            runtime::Write_Line(Rej_Unit, "");
            runtime::Write_Line(Rej_Unit, " => LIST OF REFLECTIONS FITTING NO PROPAGATION VECTOR (not in the .int file):");
            runtime::Write_Line(Rej_Unit, "");
        }
        w.Start();
        w.A(" => Reflection:");
        for (float c : state.Reflections.Hkl[std::size_t(g.Group_First[gk] - 1)]) w.F(c, 8, 4);
        w.F(g.Mean_Intensity[gk], 10, 2);
        w.F(g.Mean_Sigma[gk], 10, 2);
        w.Write(Rej_Unit);
    }
    if (rejected > 0)
        Console_Line(runtime::Format("(a,i6)", " => Reflections fitting no propagation vector: ", rejected));
}

// The record format of an SXD run: the input's format with a text item added at its end.
std::string Sxd_Output_Format() {
    const std::string_view format = Trim_Right(State().Work.Reader_Format);
    if (format.empty()) return "(a)";
    return std::string(format.substr(0, format.size() - 1)) + ",a)";
}

// An SXD record; a format that cannot write the items would leave the file without its
// reflections, so the run stops instead.
template <class... T>
void Write_Sxd_Record(const std::string& format, const T&... items) {
    const runtime::Io_Result r = runtime::Write(Int_Unit, format, items...);
    if (!r.ok())
        Stop_With_Message(" => The reflections cannot be written with the format " + format + " of the input file: " +
                          r.message);
}

void Sxd_Group_Record(const std::string& format, const Vec3<int>& h, std::optional<int> star, float intensity,
                      float sigma, std::size_t r, std::string_view marker) {
    const Reflection_Table& t = State().Reflections;
    if (star)
        Write_Sxd_Record(format, h, *star, intensity, sigma, t.Sxd_Code[r], t.Sxd_Lambda[r], t.Sxd_Two_Theta[r],
                         t.Sxd_Absorption[r], t.Sxd_Tbar[r], marker);
    else
        Write_Sxd_Record(format, h, intensity, sigma, t.Sxd_Code[r], t.Sxd_Lambda[r], t.Sxd_Two_Theta[r],
                         t.Sxd_Absorption[r], t.Sxd_Tbar[r], marker);
}

void Angles(Line_Writer& w, std::size_t r) {
    const Reflection_Table& t = State().Reflections;
    w.F(t.Two_Theta[r], 8, 2);
    w.F(t.Angle_2[r], 8, 2);
    w.F(t.Angle_3[r], 8, 2);
    w.F(t.Angle_4[r], 8, 2);
}

// The end of a group's record: mean intensity and sigma (2F14.4), the code 1 (i5), the angles of
// its first reflection r (4f8.2) and the dubious marker.
void Group_Values(Line_Writer& w, std::size_t gk, std::size_t r) {
    const Group_Table& g = State().Groups;
    w.F(g.Mean_Intensity[gk], 14, 4);
    w.F(g.Mean_Sigma[gk], 14, 4);
    w.I(1, 5);
    Angles(w, r);
    w.A(Dubious_Marker(gk));
}

void Write_Powder() {
    Hklmerge_State& state = State();
    Write_Title();
    Int_Line("Intensities to be read from Refinora JBT=-3, IRF=2");
    Line_Writer w;
    for (int k = 0; k < state.Results.Number_Of_Groups; ++k) {
        const std::size_t g = std::size_t(k);
        const std::size_t r = std::size_t(state.Groups.Group_First[g] - 1);
        const Vec3<int> h0 = Nearest_Integers(state.Reflections.Hkl[r]);
        const Vec3<int> h = LTMD_REFLECTIONS_UTILITIES::Asymmetric_Unit_Reflection(h0, state.Space_Group);
        const int m = LTMD_REFLECTIONS_UTILITIES::Reflection_Multiplicity(h, state.Space_Group, state.Settings.Friedel_Law);
        // The file holds |F| = sqrt(I) and its sigma sigma(I) / (2|F|): a mean of zero or below
        // (weak reflections are averaged as measured) has no amplitude and is written as F 0
        // with the sigma sqrt(sigma(I)), the amplitude of a mean one sigma above zero.
        const float mean = state.Groups.Mean_Intensity[g], sigma = state.Groups.Mean_Sigma[g];
        const float f = mean > 0.0f ? std::sqrt(mean) : 0.0f;
        w.Start();
        for (int c : h) w.I(c, 4);
        w.I(m, 6);
        w.F(f, 14, 4);
        w.F(f > 0.0f ? 0.5f * sigma / f : std::sqrt(std::fabs(sigma)), 14, 4);
        w.Write(Int_Unit);
    }
}

void Write_Vector_Line(int j, const Vec3<float>& k) {
    Line_Writer w;
    w.I(j, 4);
    for (float c : k) w.F(c, 10, 4);
    w.Write(Int_Unit);
}

// Averaging over the domains of the star of k: the groups of equal integer indices and vector
// number (1 for k and its first half of the star, 2 for the other) within 0.4 of the key.
void Write_Domain_Averaged(const std::string& sxd_format) {
    Hklmerge_State& state = State();
    const Reflection_Table& t = state.Reflections;
    Group_Table& g = state.Groups;
    const int nk = state.Kvec_Group.Nk;
    // With k not equivalent to -k and a star of one vector, nk / 2 would be zero and give
    // zero intensities; the star then stands for k alone.
    const int factor = state.Kvec_Group.K_Equiv_Minus_K ? nk : std::max(nk / 2, 1);
    const int n_groups = state.Results.Number_Of_Groups;
    for (int k = 0; k < n_groups; ++k) {
        int& v = g.Kvec_Index[std::size_t(k)];
        if (v > factor) v = 2;
        else if (v >= 1) v = 1;
    }
    std::fill(g.Used_Group.begin(), g.Used_Group.end(), 0);
    int averaged = 0;
    Line_Writer w;
    for (int f = 0; f < n_groups; ++f) {
        const std::size_t fg = std::size_t(f);
        if (g.Used_Group[fg] != 0 || Fits_No_Vector(fg)) continue;
        float s = g.Mean_Intensity[fg], sig = g.Mean_Sigma[fg], dev = 0.0f;
        int n = 1;
        const float key = t.Two_Theta[std::size_t(g.Group_First[fg] - 1)];
        for (int j = f + 1; j < n_groups; ++j) {
            const std::size_t jg = std::size_t(j);
            if (std::fabs(key - t.Two_Theta[std::size_t(g.Group_First[jg] - 1)]) > Domain_Average_Window) break;
            if (g.Group_Int_Hkl[jg] != g.Group_Int_Hkl[fg] || g.Kvec_Index[jg] != g.Kvec_Index[fg] || Fits_No_Vector(jg))
                continue;
            ++n;
            s += g.Mean_Intensity[jg];
            sig += g.Mean_Sigma[jg];
            dev += std::fabs(g.Mean_Intensity[fg] - g.Mean_Intensity[jg]);
            g.Used_Group[jg] = 1;
        }
        g.Used_Group[fg] = 1;
        ++averaged;
        const float intensity = float(factor) * s / float(n);
        const float sigma = float(factor) * sig / float(n);
        const float agreement = 100.0f * (float(factor) * dev / float(n)) / intensity;
        const std::size_t r = std::size_t(g.Group_First[fg] - 1);
        if (state.Settings.Hkl_Type == 7) {
            Sxd_Group_Record(sxd_format, g.Group_Int_Hkl[fg], g.Kvec_Index[fg], intensity, sigma, r, Dubious_Marker(fg));
            continue;
        }
        w.Start();
        for (int c : g.Group_Int_Hkl[fg]) w.I(c, 4);
        w.I(g.Kvec_Index[fg], 5);
        w.F(intensity, 14, 4);
        w.F(sigma, 14, 4);
        w.I(1, 5);
        Angles(w, r);
        w.A("     ");
        w.F(agreement, 8, 2);
        w.I(n, 5);
        w.A(Dubious_Marker(fg));
        w.Write(Int_Unit);
    }
    Console_Line(runtime::Format("(a,i6)", " => Number of domain-averaged reflections    : ", averaged));
}

void Write_Propagation_Vectors(const std::string& sxd_format) {
    Hklmerge_State& state = State();
    const bool sxd = state.Settings.Hkl_Type == 7;
    if (!sxd) {
        Write_Title();
        Int_Line("(3i4,i5,2F14.4,i5,4f8.2)");
        Write_Wavelength_Line(state.Settings.Hkl_Type == 8 ? "   2   0" : "   0   0");
    }
    const Vec3<float>& k1 = state.Kvec_Group.Star_K[0];
    if (!state.Settings.Domain_Mode) {
        runtime::Write(Int_Unit, "(i6,a)", state.Kvec_Group.Nk, "  ! Number of Propagation vectors (star_k)");
        for (int j = 1; j <= state.Kvec_Group.Nk; ++j) Write_Vector_Line(j, state.Kvec_Group.Star_K[std::size_t(j - 1)]);
    } else if (state.Kvec_Group.K_Equiv_Minus_K) {
        runtime::Write(Int_Unit, "(i6,a)", 1,
                       "  ! Number of Propagation vectors (Domain averaged for all k in the star)");
        Write_Vector_Line(1, k1);
    } else {
        // Written for SXD input too: its records carry the vector numbers 1 and 2.
        runtime::Write(Int_Unit, "(i6,a)", 2, "  ! Number of Propagation vectors (Domain averaged: only k,-k)");
        Write_Vector_Line(1, k1);
        Write_Vector_Line(2, {-k1[0], -k1[1], -k1[2]});
    }
    Reject_Groups_Fitting_No_Vector();
    if (state.Settings.Domain_Mode) {
        Write_Domain_Averaged(sxd_format);
        return;
    }
    const Group_Table& g = state.Groups;
    Line_Writer w;
    for (int k = 0; k < state.Results.Number_Of_Groups; ++k) {
        const std::size_t gk = std::size_t(k);
        if (Fits_No_Vector(gk)) continue;
        const std::size_t r = std::size_t(g.Group_First[gk] - 1);
        if (sxd) {
            Sxd_Group_Record(sxd_format, g.Group_Int_Hkl[gk], g.Kvec_Index[gk], g.Mean_Intensity[gk],
                             g.Mean_Sigma[gk], r, Dubious_Marker(gk));
            continue;
        }
        w.Start();
        for (int c : g.Group_Int_Hkl[gk]) w.I(c, 4);
        w.I(g.Kvec_Index[gk], 5);
        Group_Values(w, gk, r);
        w.Write(Int_Unit);
    }
}

void Write_Plain_Or_Twin(const std::string& sxd_format) {
    Hklmerge_State& state = State();
    const int type = state.Settings.Hkl_Type;
    const bool twin = state.Settings.Twin_Given;
    if (type != 7) {
        Write_Title();
        Int_Line(type == 8 ? "(3i4,2f10.6,i5,f8.5,3f8.2,a)" : "(3i4,2F14.4,i5,4f8.2)");
        if (twin) {
            Write_Wavelength_Line("   0   1");
        } else if (type == 8) {
            Int_Line("! Lambda   itypd    ipow    Polarp    Polarm  UB_mat  Ext  read_strf");
            Write_Wavelength_Line("    2       0      0.9400    0.9400    0      0       0");
        } else {
            Write_Wavelength_Line("   0   0");
        }
    }
    if (twin) {
        Write_Twin_Records();
        return;
    }
    const Reflection_Table& t = state.Reflections;
    const Group_Table& g = state.Groups;
    Line_Writer w;
    for (int k = 0; k < state.Results.Number_Of_Groups; ++k) {
        const std::size_t gk = std::size_t(k);
        const std::size_t r = std::size_t(g.Group_First[gk] - 1);
        const Vec3<int> h0 = Nearest_Integers(t.Hkl[r]);
        if (type == 7) {
            Sxd_Group_Record(sxd_format, h0, std::nullopt, g.Mean_Intensity[gk], g.Mean_Sigma[gk], r,
                             Dubious_Marker(gk));
            continue;
        }
        w.Start();
        if (type == 8) {
            const Vec3<float> v = Normal_Beam_Scattering_Vector(state.Settings.Wavelength, t.Angle_4[r], t.Angle_2[r], t.Angle_3[r]);
            const float factor = 1.0f - v[2] * v[2] / (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            for (int c : h0) w.I(c, 4);
            w.F(g.Mean_Intensity[gk], 10, 6);
            w.F(g.Mean_Sigma[gk], 10, 6);
            w.I(1, 5);
            w.F(factor, 8, 5);
            for (int c = 0; c < 3; ++c) w.F(0.0f, 8, 2);
            w.A(Dubious_Marker(gk));
        } else {
            const Vec3<int> h = LTMD_REFLECTIONS_UTILITIES::Asymmetric_Unit_Reflection(h0, state.Space_Group);
            for (int c : h) w.I(c, 4);
            Group_Values(w, gk, r);
        }
        w.Write(Int_Unit);
    }
}

}  // namespace

Vec3<float> Normal_Beam_Scattering_Vector(float wavelength, float gamma, float omega, float nu) {
    using LTMD_Numerics::Cosine_Deg_Single;
    using LTMD_Numerics::Sine_Deg_Single;
    const Vec3<float> q{Sine_Deg_Single(gamma) * Cosine_Deg_Single(nu) / wavelength,
                        (Cosine_Deg_Single(gamma) * Cosine_Deg_Single(nu) - 1.0f) / wavelength,
                        Sine_Deg_Single(nu) / wavelength};
    const float co = Cosine_Deg_Single(omega), so = Sine_Deg_Single(omega);
    return {co * q[0] - so * q[1], so * q[0] + co * q[1], q[2]};
}

void Write_Reflection_Files() {
    Hklmerge_State& state = State();
    const std::string sxd_format = state.Settings.Hkl_Type == 7 ? Sxd_Output_Format() : std::string();
    if (state.Settings.Powder_Mode) Write_Powder();
    else if (state.Settings.Kvec_Given) Write_Propagation_Vectors(sxd_format);
    else Write_Plain_Or_Twin(sxd_format);
}

}  // namespace Hklmerge
