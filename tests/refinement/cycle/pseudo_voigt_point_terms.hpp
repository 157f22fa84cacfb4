// The pseudo-Voigt terms of one reflection at one point as the constant-wavelength point
// routine forms them one point at a time: the profile value through Profile_Function_Value,
// the asymmetry through Reflection_Asymmetry, the chain factors as its single-width profiles
// form them. The reference of the window kernel in the tests, its scalar row in the
// benchmarks.
#pragma once


#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "refinement/model/model_record_types.hpp"

namespace Pseudo_Voigt_Reference {

struct Point_Terms {
    float Omega = 0, A = 1, G_Position = 0, G_Width = 0, E_Eta = 0, Fa_A = 0, Fb_A = 0;
};

// The phase record holding the window's asymmetry parameters where the point routine reads them.
inline Refinement_Model::Phase_Pattern_Record Asymmetry_Record(const Refinement_Cycle::Pseudo_Voigt_Window_Inputs& in) {
    Refinement_Model::Phase_Pattern_Record pp;
    pp.Profile_Value[13] = in.Asy1;
    pp.Profile_Value[34] = in.Asy2;
    pp.Profile_Value[35] = in.Asy3;
    pp.Profile_Value[36] = in.Asy4;
    return pp;
}

// The terms at delta = x - P; tan_theta and tan_2theta those whose inverses `in` holds.
inline Point_Terms Scalar_Point(float delta, const Refinement_Cycle::Pseudo_Voigt_Window_Inputs& in,
                                const Refinement_Model::Phase_Pattern_Record& pp, float tan_theta, float tan_2theta,
                                Refinement_Cycle::Profile_Work_State& st) {
    namespace RB = Refinement_Broadening;
    const float H = in.H;
    st.Delta = delta;
    st.H = H;
    st.Eta = in.Eta;
    const float z2 = (delta / H) * (delta / H);
    Point_Terms t;
    t.Omega = Refinement_Cycle::Profile_Function_Value(1, 5, z2, 0.0f, st);
    const Refinement_Cycle::Asymmetry_Terms asym =
        Refinement_Cycle::Reflection_Asymmetry(pp, in.Asymmetric, delta / H, tan_theta, tan_2theta);
    t.A = asym.A;
    t.E_Eta = RB::Pseudo_Voigt_Unit_Area_Log_Deta(st.Eta, z2);  // 0 where PV is subnormal
    t.G_Width = (2.0f * st.U * z2 - 1.0f) / H;
    t.G_Width += in.Xi * t.E_Eta;
    t.G_Position = 2.0f * delta * st.U / (H * H);
    // the asymmetry's shares, 0 where it does not vary, added as the point routine adds them
    const float z = delta / H;
    t.G_Width += asym.Varies ? asym.dS_dz * z / (asym.A * H) : 0.0f;
    t.G_Position += asym.Varies ? asym.dS_dz / (asym.A * H) : 0.0f;
    if (asym.Varies) {
        t.Fa_A = asym.Fa / asym.A;
        t.Fb_A = asym.Fb / asym.A;
    }
    return t;
}

}  // namespace Pseudo_Voigt_Reference
