// Magnetic form-factor tables: fill and release, always the four tables together.
#include "library/tables/element_scattering_data.hpp"
#include "library/tables/element_scattering_fill.hpp"

namespace LTMD_Element_Scattering_Data {

namespace {
// Fill and release of each table are serialised by its guard.
detail::Table_Guard Formfac_J0_Guard;
// Each table has its own lock, user list and filled flag, so one can be filled while another is
// not.
detail::Table_Guard Formfac_J2_Guard;
detail::Table_Guard Formfac_J4_Guard;
detail::Table_Guard Formfac_J6_Guard;
}  // namespace

namespace {
// One converter serves all four tables because their constant rows share a type; the key comes
// first, then the seven coefficients.
Magnetic_Form_Factor_Data_Type To_Record(const detail::Magnetic_Row& row) {
    return Magnetic_Form_Factor_Data_Type{row.symbol, row.coeff};
}
}  // namespace

// The locks are taken one after another, never two together. Each call handles its own lack of
// memory, so a table that fails does not stop the ones after it.
void Fill_Magnetic_Scattering_Tables() {
    detail::Fill_Table(FORMFAC_J0, Formfac_J0_Guard, detail::Formfac_J0_Rows, To_Record);
    detail::Fill_Table(FORMFAC_J2, Formfac_J2_Guard, detail::Formfac_J2_Rows, To_Record);
    detail::Fill_Table(FORMFAC_J4, Formfac_J4_Guard, detail::Formfac_J4_Rows, To_Record);
    detail::Fill_Table(FORMFAC_J6, Formfac_J6_Guard, detail::Formfac_J6_Rows, To_Record);
}

void Free_Magnetic_Scattering_Tables() {
    detail::Release_Table(FORMFAC_J0, Formfac_J0_Guard);
    detail::Release_Table(FORMFAC_J2, Formfac_J2_Guard);
    detail::Release_Table(FORMFAC_J4, Formfac_J4_Guard);
    detail::Release_Table(FORMFAC_J6, Formfac_J6_Guard);
}

bool Magnetic_Scattering_Tables_Ready() {
    // One table that is unfilled or empty makes the whole answer false, as after a fill that ran
    // out of memory for FORMFAC_J6 alone.
    return detail::Is_Filled(Formfac_J0_Guard) && !FORMFAC_J0.empty() && detail::Is_Filled(Formfac_J2_Guard) &&
           !FORMFAC_J2.empty() && detail::Is_Filled(Formfac_J4_Guard) && !FORMFAC_J4.empty() &&
           detail::Is_Filled(Formfac_J6_Guard) && !FORMFAC_J6.empty();
}

}  // namespace LTMD_Element_Scattering_Data
