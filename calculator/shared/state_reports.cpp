/*
 * Formats values held in the shared calculator state into report lines and sends them out through
 * WRITE_INFO. The public routines first leave a trace entry, then those tied to ON_SCREEN stop if
 * it is off, so a silenced report still shows in a debug trace. They read the state at the moment
 * of the call and change nothing in it, so wavelength, beam flags and settings must be in place
 * beforehand. The beam report ends by running the whole wavelength report, while the device report
 * borrows just its first line.
 */
#include "calculator/shared/state_reports.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// A report line goes out without its trailing blanks.
void Info(std::string_view line) { WRITE_INFO(Trim_Right(line)); }

void Trace(std::string_view routine) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, routine);
}

void Wavelength_Line() { Info(runtime::Format("(A,F10.5)", "  > WAVELENGTH (A):", Shared_State().CELL_AND_BEAM_DATA.wavelength)); }

// One derived quantity: (10X, A, F10.5, A). A value that is not finite (the wavelength is zero
// or too small to divide by) has no meaning: its line says so instead of printing infinity.
void Quantity_Line(std::string_view label, float value, std::string_view unit) {
    // The test also stops NaN. The squared quantities overflow before the linear ones: for a
    // wavelength of 1e-19, 9.045/lambda is about 9e19 and fits a float, but its square, about
    // 8e39, does not, so one report can mix numbers with "not defined".
    if (std::isfinite(value))
        Info(runtime::Format("(10X,A,F10.5,A)", label, value, unit));
    else
        Info(runtime::Format("(10X,A,A)", label, "not defined"));
}

}  // namespace

void WRITE_WAVE_FEATURES() {
    Trace("write_wave_features");
    const float lambda = Shared_State().CELL_AND_BEAM_DATA.wavelength;
    // The divisions run without a test for zero: a float division by zero gives infinity, which
    // Quantity_Line turns into text. For a wavelength of 2.0 the results are KI 3.14159, velocity
    // 1.978, neutron energy 4.5225 squared or about 20.453, temperature about 237.314 and X-ray
    // energy 6.199.
    const float KI = 6.2831855f / lambda;
    const float NEUTRON_VELOCITY = 3.956f / lambda;
    const float NEUTRON_ENERGY = (9.045f / lambda) * (9.045f / lambda);
    const float NEUTRON_TEMPERATURE = (30.81f / lambda) * (30.81f / lambda);
    const float X_ENERGY = 12.398f / lambda;
    if (!Shared_State().KEYWORD_FLAGS.ON_SCREEN) return;

    WRITE_INFO("");
    Wavelength_Line();
    // Without KEYWORD_BEAM the radiation is undecided, so neutron and X-ray quantities are both
    // listed. The neutrons flag counts only once KEYWORD_BEAM is set.
    if (!Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM) {
        Quantity_Line(". wave vector         [2pi/lambda]        : ", KI, " A-1");
        Quantity_Line(". neutron velocity    [3.956/lambda]      : ", NEUTRON_VELOCITY, " Km/s");
        Quantity_Line(". neutron energy      [(9.045/lambda)**2] : ", NEUTRON_ENERGY, " meV");
        Quantity_Line(". neutron temperature [(30.81/lambda)**2] : ", NEUTRON_TEMPERATURE, " K");
        Quantity_Line(". X-rays energy       [12.398/lambda]     : ", X_ENERGY, " KeV");
    } else if (Shared_State().KEYWORD_FLAGS.neutrons) {
        Quantity_Line(". neutron velocity    [3.956/lambda]      : ", NEUTRON_VELOCITY, " Km/s");
        Quantity_Line(". neutron energy      [(9.045/lambda)**2] : ", NEUTRON_ENERGY, " meV");
        Quantity_Line(". neutron temperature [(30.81/lambda)**2] : ", NEUTRON_TEMPERATURE, " K");
        Quantity_Line(". neutron wave vector [2pi/lambda]        : ", KI, " A-1");
    } else {
        Quantity_Line(". X-rays energy      [12.398/lambda]      : ", X_ENERGY, " KeV");
        Quantity_Line(". X-rays wave vector [2pi/lambda]         : ", KI, " A-1");
    }
    WRITE_INFO("");
}

void WRITE_DEVICE_FEATURES() {
    Trace("write_device_features");
    if (!Shared_State().KEYWORD_FLAGS.ON_SCREEN) return;
    // A setting that starts with "?" was never given.
    const auto given = [](const std::string& setting) { return !setting.starts_with('?'); };
    // The two settings are tested separately, so either line can appear without the other. The
    // wavelength follows in both cases.
    if (given(Shared_State().SETTINGS_DATA.DEVICE_diffractometer)) {
        WRITE_INFO("");
        Info("  > DIFFRACTOMETER: " + Shared_State().SETTINGS_DATA.DEVICE_diffractometer);
    }
    if (given(Shared_State().SETTINGS_DATA.DEVICE_lab)) {
        WRITE_INFO("");
        Info("  > Laboratory: " + Shared_State().SETTINGS_DATA.DEVICE_lab);
    }
    WRITE_INFO("");
    Wavelength_Line();
    WRITE_INFO("");
}

void WRITE_BEAM_FEATURES() {
    Trace("write_beam_features");
    if (!Shared_State().KEYWORD_FLAGS.ON_SCREEN) return;
    WRITE_INFO("");
    const std::string& beam = Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE;
    // The match is on the start of the text and is case-sensitive. Any other content, an empty
    // text included, is reported as X-rays.
    if (beam.starts_with("neutrons"))
        WRITE_INFO(" > Incident radiation beam : neutrons");
    else if (beam.starts_with("electrons"))
        WRITE_INFO(" > Incident radiation beam : electrons");
    else
        WRITE_INFO(" > Incident radiation beam : X-rays");
    // This call makes its own ON_SCREEN test and its own trace entry, so a debug trace shows both
    // routine names.
    WRITE_WAVE_FEATURES();
}

void WRITE_XRAYS_WAVELENGTH() {
    Trace("write_xrays_wavelength");
    WRITE_INFO("");
    WRITE_INFO("  >> Main Xrays wavelength (A):");
    WRITE_INFO("");
    WRITE_INFO("             Ka1         Ka2        <Ka>       <Kb1>");
    WRITE_INFO("");
    for (const X_Target& target : Shared_State().X_TARGET) {
        if (!target.write) continue;
        // Ka1 counts twice because it is about twice as intense as Ka2. With 1.5406 and 1.5444 the
        // mean is (3.0812 + 1.5444) / 3 = 1.54187.
        const float MEAN_KA = (2.0f * target.wave[0] + target.wave[1]) / 3.0f;
        Info(runtime::Format("(2X,A2,4(2X,F10.5))", target.label, target.wave[0], target.wave[1], MEAN_KA,
                             target.wave[2]));
    }
    WRITE_INFO("");
}

void WRITE_QVEC() {
    Trace("write_QVEC");
    WRITE_INFO("");
    Info(runtime::Format("(A,3F6.2)", "  > Modulation wave vector Qvec = ", Shared_State().CELL_AND_BEAM_DATA.QVEC));
    WRITE_INFO("");
}

void WRITE_ZUNIT_FEATURES() {
    Trace("write_Zunit_features");
    if (!Shared_State().KEYWORD_FLAGS.ON_SCREEN) return;
    WRITE_INFO("");
    // F3.0 leaves room for two digits and the decimal point, so 4 is shown as " 4.".
    Info(runtime::Format("(A,F3.0)", "  > Z unit number of molecular unit) = ", Shared_State().CELL_AND_BEAM_DATA.Z_unit));
    WRITE_INFO("");
}

}  // namespace Calculator
