// X-ray form-factor table: fill and release.
#include "library/tables/element_scattering_data.hpp"
#include "library/tables/element_scattering_fill.hpp"

namespace LTMD_Element_Scattering_Data {

void Fill_Xray_Scattering_Table() {
    detail::Fill_Table(XRAY_FORM, detail::Xray_Form_Rows, [](const detail::Xray_Form_Row& row) {
        return Xray_Form_Factor_Data_Type{row.symbol, row.z, row.a, row.b, row.c};
    });
}

void Free_Xray_Scattering_Table() { detail::Release_Table(XRAY_FORM); }

}  // namespace LTMD_Element_Scattering_Data
