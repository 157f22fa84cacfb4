/*
 * Looks up one label in each of two library tables and prints the coefficients found. A table is
 * filled when it is found empty, then searched from its top for the first matching symbol; a miss
 * prints a message and returns early. The scattering-factor report can go on to sample its curve
 * and write a plot file, and it sizes the shared plot arrays before any point comment is stored in
 * them.
 */
#include "calculator/elements/xray_factor_reports.hpp"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "calculator/elements/element_labels.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cgf_plot_file.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

namespace Tables = LTMD_Element_Scattering_Data;
using LTMD_Text_Utilities::Trim_Right;

// Whole-text comparison in capitals, trailing blanks ignored: no prefix matching, no charge
// removed.
bool Same_Symbol(std::string_view table_symbol, std::string_view label) {
    return U_CASE(Trim_Right(table_symbol)) == U_CASE(Trim_Right(label));
}

// Turns the output argument of SYMBOL_TO_WRITE into a returned text, so that the report lines can
// join it directly.
std::string Printed_Symbol(std::string_view symbol) {
    std::string form;
    SYMBOL_TO_WRITE(Trim_Right(symbol), form);
    return std::string(Trim_Right(form));
}

void Line(const std::string& text) { WRITE_INFO(Trim_Right(text)); }

// The f0 curve of one record, s = 0.02 (i - 1) for i = 1..76, with its point comments; the
// plot file is named after the record's symbol in capitals.
void Plot_Form_Factor(const Tables::Xray_Form_Factor_Data_Type& record) {
    Cgf_Data_Arrays& cgf = Shared_State().CGF_DATA;
    // The coordinates are local; only the point comments go to the shared array, which the caller
    // must already have sized to F0_Curve_Points.
    std::vector<float> STL(static_cast<std::size_t>(F0_Curve_Points)), F0(static_cast<std::size_t>(F0_Curve_Points));
    for (int i = 1; i <= F0_Curve_Points; ++i) {
        const std::size_t p = std::size_t(i - 1);
        // Computed from the index and not by adding 0.02 again and again, so rounding errors do
        // not build up: i = 76 gives 0.02 * 75 = 1.50.
        const float s = 0.02f * float(i - 1);
        STL[p] = s;
        F0[p] = Xray_Form_Factor(record.A, record.B, record.C, s);
        cgf.CGF_data_string[p] = runtime::Format("(A,F6.2,A,F6.3)", "stl (A-1) = ", s, "  f0 = ", F0[p]);
    }
    const std::string symbol = U_CASE(Trim_Right(record.Symbol));
    // A reference into the shared flags: the assignment below also leaves the file name there.
    std::string& name = Shared_State().KEYWORD_FLAGS.plot_file_name;
    name = symbol + "_X_scat_fact_versus_stl.cgf";
    // The legend is "f0 :" and the symbol, 8 characters in all.
    std::string legend = "f0 :" + symbol;
    // Pads or cuts: "f0 :FE+3" fills the 8 characters exactly, "f0 :H" gets three blanks, and a
    // symbol of more than 4 characters loses its end.
    legend.resize(8, ' ');
    if (CREATE_CGF_FILE(name, STL, F0, cgf.CGF_data_string, F0_Curve_Points, legend)) Announce_Plot_File(name);
}

}  // namespace

// s enters only as its square, so its sign has no effect. At s = 0 each exponential is 1 and the
// result is a1 + a2 + a3 + a4 + c.
float Xray_Form_Factor(const std::array<float, 4>& a, const std::array<float, 4>& b, float c, float s) {
    const float s2 = s * s;
    float f0 = 0.0f;
    for (std::size_t k = 0; k < 4; ++k) f0 += a[k] * std::exp(-b[k] * s2);
    return f0 + c;
}

void WRITE_X_RAYS_SCATT_FACTORS(std::string_view SYMB_CAR) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_X_rays_scatt_factors");
    ALLOCATE_CGF_DATA_ARRAYS(F0_Curve_Points);
    if (Tables::XRAY_FORM.empty()) Tables::Fill_Xray_Scattering_Table();

    // Points into the library table and owns nothing; it stays null when no symbol matches.
    const Tables::Xray_Form_Factor_Data_Type* record = nullptr;
    for (const auto& entry : Tables::XRAY_FORM)
        if (Same_Symbol(entry.Symbol, SYMB_CAR)) {
            record = &entry;
            break;
        }
    if (!record) {
        WRITE_INFO("");
        WRITE_INFO("  . X-ray scattering factors not tabulated for: " + std::string(Trim_Right(SYMB_CAR)));
        WRITE_INFO("");
        return;
    }

    WRITE_INFO("");
    WRITE_INFO("  . Coefficients for calculating the X-ray scattering factors");
    WRITE_INFO("       f(s) = Sum_{i=1,4} { a(i) exp(-b(i)*s^2) } + c");
    WRITE_INFO("");
    WRITE_INFO("    where s=sinTheta/Lambda");
    WRITE_INFO("");
    WRITE_INFO("   => X-ray scattering coeff. (A1,B1,A2,B2,A3,B3,A4, B4,C):");
    WRITE_INFO("");
    Line("   Element: " + Printed_Symbol(record->Symbol));
    const auto& a = record->A;
    const auto& b = record->B;
    // The values are printed as a, b pairs, although the record keeps a and b in separate arrays;
    // the order must agree with the heading above.
    Line(runtime::Format("(A,9F9.4)", "   coef:    ", a[0], b[0], a[1], b[1], a[2], b[2], a[3], b[3], record->C));
    WRITE_INFO("");
    if (!Shared_State().KEYWORD_FLAGS.MENDEL_PLOT) return;
    Plot_Form_Factor(*record);
}

void WRITE_X_RAYS_ANOMALOUS_FACTORS(std::string_view SYMB_CAR) {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_X_rays_anomalous_factors");
    if (Tables::ANOMALOUS_SCFAC.empty()) Tables::Fill_Anomalous_Dispersion_Table();

    const Tables::Anomalous_Scattering_Data_Type* record = nullptr;
    for (const auto& entry : Tables::ANOMALOUS_SCFAC)
        if (Same_Symbol(entry.Symbol, SYMB_CAR)) {
            record = &entry;
            break;
        }
    if (!record) {
        WRITE_INFO("");
        WRITE_INFO("  . Values of Delta_Fp and Delta_Fpp not tabulated for: " + std::string(Trim_Right(SYMB_CAR)));
        WRITE_INFO("");
        return;
    }

    WRITE_INFO("");
    WRITE_INFO("  . Values of Delta_Fp and Delta_Fpp anomalous dispersion coefficients");
    WRITE_INFO("    for 5 common radiation");
    WRITE_INFO("");
    WRITE_INFO("    Wavelenghts:       Cr        Fe        Cu        Mo        Ag");
    // The wavelengths are fixed text and not read from the record, so the values in Dfp and Dfpp
    // must be in the order Cr, Fe, Cu, Mo, Ag to stand under the right heading.
    WRITE_INFO("         Lambda   2.28962   1.93597   1.54051   0.70926  0.556363");
    WRITE_INFO("");
    Line("   Element: " + Printed_Symbol(record->Symbol));
    // Both labels are 15 characters long and each value takes 10 columns, which keeps the f' and
    // f'' rows aligned.
    Line(runtime::Format("(A,5(2X,F8.3))", "   Fp coef:    ", record->Dfp));
    Line(runtime::Format("(A,5(2X,F8.3))", "   Fpp coef:   ", record->Dfpp));
    WRITE_INFO("");
}

}  // namespace Calculator
