// Per-reflection terms kept per overlap-ring slot while a block of points is computed.

#include "refinement/cycle/reflection_slot_terms.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/point_blocks.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr float Degree = 0.017453292519943295f;  // radians per degree

// Equal in every bit: -0 is not +0, and a NaN input is formed again each time.
bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) && a == a; }

}  // namespace

Reflection_Slot_Scratch* Bound_Slot_Scratch(const Refinement_Job& job) {
    Point_Block_Work* w = Bound_Point_Block(job);
    return w != nullptr ? &w->slot_terms : nullptr;
}

Reflection_Slot_Terms* Bound_Slot_Terms(const Refinement_Job& job, int s) {
    Point_Block_Work* w = Bound_Point_Block(job);
    if (w == nullptr || s < 1) return nullptr;
    std::vector<Reflection_Slot_Terms>& slots = w->slot_terms.Slots;
    if (std::size_t(s) > slots.size()) {
        const int count = std::max(job.Refinement_Limits.MaxOVERL, s);
        slots.resize(std::size_t(count));
    }
    return &slots[std::size_t(s - 1)];
}

void Position_Trigonometry_Values(float two_theta, bool ilo, float& sin_2theta, float& cos_displacement) {
    const float theta = 0.5f * two_theta * Degree;
    sin_2theta = std::sin(2.0f * theta);
    cos_displacement = ilo ? std::cos(2.0f * theta) : std::cos(theta);
}

void Slot_Position_Trigonometry(const Refinement_Job& job, int s, float two_theta, bool ilo, float& sin_2theta,
                                float& cos_displacement) {
    Reflection_Slot_Terms* t = Bound_Slot_Terms(job, s);
    if (t == nullptr) {
        Position_Trigonometry_Values(two_theta, ilo, sin_2theta, cos_displacement);
        return;
    }
    Position_Trigonometry& k = t->Trigonometry;
    if (!k.Set || k.Ilo != ilo || !Same(k.Two_Theta, two_theta)) {
        Position_Trigonometry_Values(two_theta, ilo, k.Sin_2Theta, k.Cos_Displacement);
        k.Two_Theta = two_theta;
        k.Ilo = ilo;
        k.Set = true;
    }
    sin_2theta = k.Sin_2Theta;
    cos_displacement = k.Cos_Displacement;
}

void Slot_Fwhm_Eta_Derivatives(const Refinement_Job& job, int s, float hg, float hl, float h, float& dh_dhg,
                               float& dh_dhl, float& deta_dhg, float& deta_dhl) {
    Reflection_Slot_Terms* t = Bound_Slot_Terms(job, s);
    if (t == nullptr) {
        Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_Derivatives(hg, hl, h, dh_dhg, dh_dhl, deta_dhg, deta_dhl);
        return;
    }
    Fwhm_Eta_Slopes& k = t->Widths;
    if (!k.Set || !Same(k.HG, hg) || !Same(k.HL, hl) || !Same(k.H, h)) {
        Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_Derivatives(hg, hl, h, k.dH_dHG, k.dH_dHL, k.dEta_dHG,
                                                                 k.dEta_dHL);
        k.HG = hg;
        k.HL = hl;
        k.H = h;
        k.Set = true;
    }
    dh_dhg = k.dH_dHG;
    dh_dhl = k.dH_dHL;
    deta_dhg = k.dEta_dHG;
    deta_dhl = k.dEta_dHL;
}

}  // namespace Refinement_Cycle
