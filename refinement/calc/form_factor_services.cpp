// The set-up's form-factor services: the magnetic form factor of "MPOL" atoms and the orbital
// or multipole form factor of the other model atoms.
#include "refinement/calc/form_factor_services.hpp"

#include "refinement/calc/magnetic_form_factor.hpp"
#include "refinement/calc/orbital_form_factors.hpp"
#include "refinement/setup/reflection_lists.hpp"

namespace Refinement_Calc {

namespace {

float magnetic_form_factor(Refinement_Model::Refinement_Job& job, int pattern, int record, int atom, float s2) {
    float real = 0.0f, imag = 0.0f;
    Magnetic_Form_Factor_Value(job, pattern, record, atom, s2, real, imag);
    return real;
}

// The listing tabulates the form factor against sin(theta)/lambda alone; an aspherical model
// is taken along the z axis of its Cartesian frame.
float orbital_form_factor(Refinement_Model::Refinement_Job& job, int pattern, int atom, float s2) {
    float real = 0.0f, imag = 0.0f;
    Orbital_Form_Factor_Options(job, pattern, atom, s2, {0.0f, 0.0f, 1.0f}, real, imag);
    return real;
}

}  // namespace

void Install_Form_Factor_Services() {
    Refinement_Setup::Reflection_List_Services& services = Refinement_Setup::Installed_Reflection_Services();
    services.Magnetic_Form_Factor = magnetic_form_factor;
    services.Orbital_Form_Factor = orbital_form_factor;
    Refinement_Setup::Reset_Reflection_Services();
}

}  // namespace Refinement_Calc
