// Anomalous-dispersion table: fill and release.
#include "library/tables/element_scattering_data.hpp"
#include "library/tables/element_scattering_fill.hpp"

namespace LTMD_Element_Scattering_Data {

namespace {
// Fill and release of each table are serialised by its guard.
detail::Table_Guard Anomalous_Guard;
}  // namespace

void Fill_Anomalous_Dispersion_Table() {
    detail::Fill_Table(ANOMALOUS_SCFAC, Anomalous_Guard, detail::Anomalous_Rows, [](const detail::Anomalous_Row& row) {
        return Anomalous_Scattering_Data_Type{row.symbol, row.dfp, row.dfpp};
    });
}

void Free_Anomalous_Dispersion_Table() { detail::Release_Table(ANOMALOUS_SCFAC, Anomalous_Guard); }

bool Anomalous_Dispersion_Table_Ready() { return detail::Is_Filled(Anomalous_Guard) && !ANOMALOUS_SCFAC.empty(); }

}  // namespace LTMD_Element_Scattering_Data
