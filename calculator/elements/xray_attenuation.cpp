#include "calculator/elements/xray_attenuation.hpp"

#include "calculator/shared/calculator_state.hpp"

namespace Calculator {

void DEFINITION_DATA_X() {
    using Xray_Attenuation_Data::Xray_Row_Count;
    using Xray_Attenuation_Data::Xray_Rows;
    constexpr int Deuterium_Entry = 201;
    constexpr float No_Value = -1.0f;
    for (Atomic_Features_Type& entry : Shared_State().ATOM) {
        entry.CAM.fill(No_Value);
        entry.TICS.fill(No_Value);
    }
    for (int i = 1; i <= Xray_Row_Count; ++i) {
        Atom_Entry(i).CAM = Xray_Rows[std::size_t(i - 1)].cam;
        Atom_Entry(i).TICS = Xray_Rows[std::size_t(i - 1)].tics;
    }
    // Deuterium keeps the values of hydrogen: per atom and per gram alike, not rescaled.
    Atom_Entry(Deuterium_Entry).CAM = Atom_Entry(1).CAM;
    Atom_Entry(Deuterium_Entry).TICS = Atom_Entry(1).TICS;
}

}  // namespace Calculator
