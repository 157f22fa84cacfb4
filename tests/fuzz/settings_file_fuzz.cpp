// Fuzz target: the calculator's settings file.
//
// Input: the whole file. It is written as vernadin.ini into the run's own folder, which is the
// current folder, and read with the start-up values in force, as at the calculator's start.
//
// Checks: the reading never stops the program; the tables stay within their sizes (web entries
// and shortcuts at most 10, user matrices at most 5), the reflection capacity stays at least 1,
// the wavelength and the numeric settings stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/settings_file.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

void Enter_Own_Folder() {
    if (!fuzz_support::Enter_Own_Folder("vernadin_fuzz")) return;
    unsetenv("VERNADIN");
    unsetenv("CURVELLO");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream sink;
    static std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());  // the reader's messages
    (void)previous;
    sink.str({});
    Enter_Own_Folder();
    {
        std::ofstream("vernadin.ini", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
    }
    using namespace Calculator;
    DEF_TRANSFORMATION_MATRIX();
    VERNADIN_INIT();
    try {
        READ_VERNADIN_INI();
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "reading the settings file stopped the program");
    }
    for (int unit = 1; unit <= 499; ++unit)
        if (unit != 6 && runtime::Is_Connected(unit)) (void)runtime::Close(unit);
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    FUZZ_CHECK(s.WEB_count >= 0 && s.WEB_count <= 10, "web entries outside their table");
    FUZZ_CHECK(s.SHORTCUT_count >= 0 && s.SHORTCUT_count <= 10, "shortcuts outside their table");
    FUZZ_CHECK(s.USER_MAT_count >= 0 && s.USER_MAT_count <= 5, "user matrices outside their table");
    FUZZ_CHECK(s.Max_ref >= 1, "reflection capacity below 1");
    FUZZ_CHECK(std::isfinite(Shared_State().CELL_AND_BEAM_DATA.wavelength), "wavelength not finite");
    for (float v : {s.SEARCH_I_sig, s.SEARCH_threshold, s.CONNECTIVITY_dmin, s.CONNECTIVITY_dmax, s.INS_temperature,
                    s.U_threshold, s.LOCK_wave_value, s.CIF_torsion_limit, s.pdp_wave})
        FUZZ_CHECK(std::isfinite(v), "a numeric setting is not finite");
    for (const auto& m : Shared_State().TRANSF_MAT)
        for (const auto& row : m)
            for (float v : row) FUZZ_CHECK(std::isfinite(v), "a transformation matrix element is not finite");
    return 0;
}
