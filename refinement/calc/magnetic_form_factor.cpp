// The magnetic form factor as a weighted sum of radial integrals.
#include "refinement/calc/magnetic_form_factor.hpp"

#include <cmath>
#include <cstddef>

namespace Refinement_Calc {

namespace {

constexpr float Magnetic_Constant = 0.269542f;

// With s2 = 0 the exponentials are 1 and the sum is c[0] + c[2] + c[4] + c[6].
float radial_sum(const float* c, float s2) {
    return c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
}

}  // namespace

void Magnetic_Form_Factor_Value(Refinement_Model::Refinement_Job& job, int pattern, int record, int atom, float s2,
                                float& real, float& imag, Form_Factor_Slots* d_real, Form_Factor_Slots* d_imag) {
    using namespace Refinement_Model;
    // Cleared before the range check, so an early return leaves zeros and not the caller's old
    // values.
    real = 0.0f;
    imag = 0.0f;
    if (d_real) d_real->fill(0.0f);
    if (d_imag) d_imag->fill(0.0f);
    if (pattern < 1 || pattern > Max_Patterns || record < 1 || record > Max_Scattering_Entries || atom < 1 ||
        atom > Max_Atoms)
        return;
    const Scattering_Factor_Entry& e =
        job.Per_Pattern_Block[std::size_t(pattern - 1)].Scattering_Factor[std::size_t(record - 1)];
    const Atom_Record& a = job.Atom[std::size_t(atom - 1)];
    std::array<float, 4> r{};
    r[0] = radial_sum(e.Coefficients.data(), s2);
    // The factor s2 makes these three terms vanish at s2 = 0, where only the weight Param[18]
    // counts.
    for (std::size_t l = 0; l < 3; ++l) r[l + 1] = s2 * radial_sum(e.Radial_Coefficients[l].data(), s2);
    float sum = 0.0f;
    for (std::size_t l = 0; l < 4; ++l) sum += a.Param[18 + l] * r[l];
    real = Magnetic_Constant * sum;
    if (!d_real) return;
    // The sum is linear in the weights, so each derivative is independent of the weight's value
    // and a refined weight of 0 still gets one; unrefined slots keep the 0 from the fill.
    for (std::size_t l = 0; l < 4; ++l)
        if (a.Param_Number[18 + l] != 0) (*d_real)[18 + l] = Magnetic_Constant * r[l];
}

}  // namespace Refinement_Calc
