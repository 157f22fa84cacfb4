// Magnetic form-factor tables: fill and release, always the four tables together.
#include "library/tables/element_scattering_data.hpp"
#include "library/tables/element_scattering_fill.hpp"

namespace LTMD_Element_Scattering_Data {

namespace {
Magnetic_Form_Factor_Data_Type To_Record(const detail::Magnetic_Row& row) {
    return Magnetic_Form_Factor_Data_Type{row.symbol, row.coeff};
}
}  // namespace

void Fill_Magnetic_Scattering_Tables() {
    detail::Fill_Table(FORMFAC_J0, detail::Formfac_J0_Rows, To_Record);
    detail::Fill_Table(FORMFAC_J2, detail::Formfac_J2_Rows, To_Record);
    detail::Fill_Table(FORMFAC_J4, detail::Formfac_J4_Rows, To_Record);
    detail::Fill_Table(FORMFAC_J6, detail::Formfac_J6_Rows, To_Record);
}

void Free_Magnetic_Scattering_Tables() {
    detail::Release_Table(FORMFAC_J0);
    detail::Release_Table(FORMFAC_J2);
    detail::Release_Table(FORMFAC_J4);
    detail::Release_Table(FORMFAC_J6);
}

}  // namespace LTMD_Element_Scattering_Data
