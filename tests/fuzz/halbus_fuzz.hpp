// Shared by the fuzz targets of halbus's readers: an own folder, a quiet screen, the state of a
// new run, and the invariants of what the readers leave.
#pragma once

#include <cmath>

#include "library/messages/messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace halbus_fuzz {

// A new folder of this process (under REFINORA_FUZZ_SCRATCH when set), entered once; the
// readers' listings go to /dev/null and the message boxes are only recorded.
inline void Enter_Own_Folder() {
    if (fuzz_support::Enter_Own_Folder("halbus_fuzz", fuzz_support::Std_Streams::Output_Discarded))
        LTMD_Messages::Headless_Screen_Unit = 0;
}

// What every reading must leave, whatever the file held.
inline void Check_Planes() {
    using namespace Halbus;
    FUZZ_CHECK(Shared_State().N_ED_PLANES >= 0 && Shared_State().N_ED_PLANES <= Max_Ed_Planes, "plane count outside its table");
    for (int i = 0; i < Shared_State().N_ED_PLANES; ++i) {
        FUZZ_CHECK(Shared_State().ED_PLANE_LABELS[std::size_t(i)].size() <= 80, "a plane label longer than its field");
        FUZZ_CHECK(Shared_State().ED_PLANES[std::size_t(i)].Selected, "a plane read is not selected");
        // By increasing u1; only the leading run of lengths that differ by less than 1e-5 from
        // their neighbours goes by u2, and forty planes of such a run span less than 4e-4.
        if (i > 0) {
            const float a = Shared_State().ED_PLANES[std::size_t(i - 1)].U1_Module, b = Shared_State().ED_PLANES[std::size_t(i)].U1_Module;
            if (std::isfinite(a) && std::isfinite(b)) FUZZ_CHECK(b >= a - 4.1e-4f, "planes out of order");
        }
    }
}

inline void Check_State() {
    using namespace Halbus;
    FUZZ_CHECK(Shared_State().N_CELLS >= 0 && Shared_State().N_CELLS <= Max_Cells, "cell count outside its table");
    FUZZ_CHECK(Shared_State().HKL_OBS.NRef == int(Shared_State().HKL_OBS.Ref.size()), "the reflection count is not the list's size");
    FUZZ_CHECK(Shared_State().HKL_CALC.NRef == int(Shared_State().HKL_CALC.Ref.size()), "the calculated count is not the list's size");
    FUZZ_CHECK(Shared_State().DMIN > 0.0f && std::isfinite(Shared_State().DMIN), "a minimum d-spacing that is not positive");
    FUZZ_CHECK(Shared_State().WAVELENGTH > 0.0f && std::isfinite(Shared_State().WAVELENGTH), "a wavelength that is not positive");
    FUZZ_CHECK(Shared_State().N_ANGLE_REFL >= 0, "a negative record count");
    FUZZ_CHECK(Shared_State().N_ANGLE_REFL == int(Shared_State().MEASURED_POINTS.size()) || Shared_State().N_ANGLE_REFL == int(Shared_State().ANGLE_RECORDS.size()) ||
                   Shared_State().N_ANGLE_REFL == 0,
               "the record count fits neither array");
    FUZZ_CHECK(Shared_State().TITLE.size() <= 80 && Shared_State().RADIATION.size() <= 10, "a text longer than its field");
    Check_Planes();
}

}  // namespace halbus_fuzz
