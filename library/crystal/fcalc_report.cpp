// Printable table of a reflection list with its calculated structure factors.
#include <string>

#include "library/crystal/fcalc_internal.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Fcalc {

using namespace detail;

// Prints values already held in the list: F_Calc, Phase, A and B must be filled beforehand, as
// only d and |Fc|^2 are worked out here. The mode selects the heading alone and leaves the numbers
// unchanged.
void Write_Fcalc_List_Report(int unit, const Hkl_Set_Type& reflections, std::optional<std::string_view> mode) {
    if (!mode) {
        runtime::Write_Line(unit, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
        // The rule is as long as the title without its indent, 49 characters here, so a changed
        // title needs a new count.
        runtime::Write_Line(unit, "    " + std::string(49, '='));
    } else {
        const std::string code = padded(*mode, 3);
        runtime::Write_Line(unit, "");
        runtime::Write_Line(unit, "");
        // Only all-upper or all-lower codes match; "Nuc", like an unknown code, gets the X-ray
        // heading.
        if (code == "NUC" || code == "nuc") {
            runtime::Write_Line(unit, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(NEUTRONS)");
            runtime::Write_Line(unit, "    " + std::string(51, '='));
        } else if (code == "ELE" || code == "ele") {
            runtime::Write_Line(unit, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(ELECTRONS)");
            runtime::Write_Line(unit, "    " + std::string(52, '='));
        } else {
            runtime::Write_Line(unit, "    LIST OF REFLECTIONS AND STRUCTURE FACTORS(X-RAYS)");
            runtime::Write_Line(unit, "    " + std::string(49, '='));
        }
    }
    runtime::Write_Line(unit, "");
    runtime::Write_Line(unit, "   H   K   L   Mult    SinTh/Lda       dspc          |Fc|         Phase          F-Real  "
                              "      F-Imag       |Fc|^2      Num");
    runtime::Write_Line(unit, "");

    // An empty list still prints its heading and column titles.
    const int n_ref = reflection_count(reflections);
    for (int j = 0; j < n_ref; ++j) {
        const auto& r = reflections.Ref[static_cast<std::size_t>(j)];
        const Vec3<int>& h = hkl_of(r);
        const float s = stl_of(r);
        const float fc = r.F_Calc;
        // Bragg's law gives d = 1/(2s), so s = 0.25 prints d = 2.0; s = 0 would divide by zero and
        // takes the text branch, whose A14 keeps the columns aligned.
        if (s != 0.0f) {
            runtime::Write(unit, "(3I4,I5,6F14.5,F14.3,I8)", h, r.Mult, s, 0.5f / s, fc, r.Phase, r.A, r.B, fc * fc, j + 1);
        } else {
            // d of the 000 reflection: infinite, written as the run-time writes an infinity.
            runtime::Write(unit, "(3I4,I5,F14.5,A14,4F14.5,F14.3,I8)", h, r.Mult, s, "Infinity", fc, r.Phase, r.A, r.B,
                           fc * fc, j + 1);
        }
    }
}

}  // namespace LTMD_Fcalc
