// X-ray form-factor table: fill and release.
#include "library/tables/element_scattering_data.hpp"
#include "library/tables/element_scattering_fill.hpp"

namespace LTMD_Element_Scattering_Data {

namespace {
// Fill and release of each table are serialised by its guard.
detail::Table_Guard Xray_Form_Guard;
}  // namespace

void Fill_Xray_Scattering_Table() {
    detail::Fill_Table(XRAY_FORM, Xray_Form_Guard, detail::Xray_Form_Rows, [](const detail::Xray_Form_Row& row) {
        return Xray_Form_Factor_Data_Type{row.symbol, row.z, row.a, row.b, row.c};
    });
}

void Free_Xray_Scattering_Table() { detail::Release_Table(XRAY_FORM, Xray_Form_Guard); }

bool Xray_Scattering_Table_Ready() { return detail::Is_Filled(Xray_Form_Guard) && !XRAY_FORM.empty(); }

}  // namespace LTMD_Element_Scattering_Data
