/*
 * Turns the stored values of one keyword into a printed table of equivalent measures. The kind
 * selects a list and a heading; for lengths and reciprocal lengths, each value is first reduced to
 * a spacing d, from which the angles follow when a wavelength is set. The angle kinds run the
 * other way, from theta through sin(theta)/lambda to d, and so cannot work without a wavelength.
 * Input comes from the shared state, and a row's order must match its heading.
 */
#include "calculator/geometry/reciprocal_conversions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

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

// Smallest value tabulated, in the unit of the kind. For 2THETA it is compared with the halved
// angle, so 2theta below 0.002 degrees gives no row.
constexpr float Eps = 0.001f;
constexpr float Four_Pi = 12.566371f;
constexpr float Pi = 3.1415927f;

// Theta (degrees) of the spacing d; not a number when the spacing lies beyond the limiting
// sphere (lambda / 2d above 1), where no angle diffracts.
float Theta_From_D(float d, float lambda) {
    // Bragg's law: z is sin(theta). With d = 1 and lambda = 1, z is 0.5 and theta comes out as 30
    // degrees.
    const float z = lambda / (d + d);
    // Written as a negation so that a z that is not a number is caught here too.
    if (!(z <= 1.0f)) return std::numeric_limits<float>::quiet_NaN();
    // The arcsine expressed through the arctangent. At z = 1 the quotient is infinite and the
    // arctangent still gives 90 degrees.
    return std::atan(z / std::sqrt(1.0f - z * z)) * 180.0f / Pi;
}

// Prints the first n values in columns 15 wide, the width the headings are laid out for.
void Write_Row(const float* values, int n) {
    std::string line;
    for (int i = 0; i < n; ++i) line += runtime::Format("(F15.5)", values[i]);
    WRITE_INFO(LTMD_Text_Utilities::Trim_Right(line));
}

}  // namespace

void X_SPACE_CALCULATION(std::string_view kind) {
    const Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().DEBUG.Debug_mode)
        WRITE_DEBUG_PROC_LEVEL(2, "X_space_calculation (" + std::string(LTMD_Text_Utilities::Trim_Right(kind)) + ")");
    // Trailing blanks are dropped before matching, so a blank-filled kind is recognised; the
    // comparison is case-sensitive.
    const std::string_view k = LTMD_Text_Utilities::Trim_Right(kind);
    const bool wave = f.KEYWORD_WAVE;
    const float lambda = Shared_State().CELL_AND_BEAM_DATA.wavelength;
    std::array<float, 6> row{};

    if (k == "STL" || k == "DHKL" || k == "DSTAR" || k == "QHKL") {
        const float* values = nullptr;
        int count = 0;
        std::string_view heading;
        if (k == "STL") {
            values = f.STL_VALUE.data();
            count = f.NB_STL_VALUE;
            heading = wave ? "       STL(A-1)         Q(A-1)           d(A)     dstar(A-1)     theta(deg)   2theta(deg)"
                           : "       STL(A-1)         Q(A-1)           d(A)     dstar(A-1)";
            WRITE_INFO("");
        } else if (k == "DHKL") {
            values = f.DHKL_VALUE.data();
            count = f.NB_DHKL_VALUE;
            heading = wave ? "           d(A)     dstar(A-1)       STL(A-1)         Q(A-1)     theta(deg)    2theta(deg)"
                           : "           d(A)     dstar(A-1)       STL(A-1)         Q(A-1)";
        } else if (k == "DSTAR") {
            values = f.DSTAR_VALUE.data();
            count = f.NB_DSTAR_VALUE;
            heading = wave ? "        d*(A-1)           d(A)       STL(A-1)         Q(A-1)     theta(deg)    2theta(deg)"
                           : "        d*(A-1)           d(A)       STL(A-1)         Q(A-1)";
        } else {
            values = f.QHKL_VALUE.data();
            count = f.NB_QHKL_VALUE;
            heading = wave ? "         Q(A-1)           d(A)     dstar(A-1)       STL(A-1)     theta(deg)    2theta(deg)"
                           : "         Q(A-1)           d(A)     dstar(A-1)       STL(A-1)";
        }
        WRITE_INFO(heading);
        WRITE_INFO("");
        // One limit serves all four lists, so the other three must be at least as long as
        // STL_VALUE.
        count = std::min(count, static_cast<int>(f.STL_VALUE.size()));
        int beyond = 0;
        for (int i = 0; i < count; ++i) {
            const float x = values[i];
            // Zero, negative and not-a-number entries are skipped without a message, which keeps
            // the divisions below away from zero.
            if (!(x >= Eps)) continue;
            float d = 0.0f;
            if (k == "STL") {
                const float q = Four_Pi * x;
                d = 1.0f / (x + x);
                // For x = 0.25 the row starts 0.25, 3.14159, 2, 0.5. The last two places stay 0
                // until the angles are known.
                row = {x, q, d, 1.0f / d, 0.0f, 0.0f};
            } else if (k == "DHKL") {
                d = x;
                const float stl = 1.0f / (x + x);
                row = {x, 1.0f / x, stl, stl * Four_Pi, 0.0f, 0.0f};
            } else if (k == "DSTAR") {
                d = 1.0f / x;
                const float stl = 1.0f / (d + d);
                row = {x, d, stl, stl * Four_Pi, 0.0f, 0.0f};
            } else {
                // Q is 4 pi times sin(theta)/lambda, so Q = 12.566371 gives stl = 1, d = 0.5 and
                // d* = 2.
                const float stl = x / Four_Pi;
                d = 1.0f / (stl + stl);
                row = {x, d, 1.0f / d, stl, 0.0f, 0.0f};
            }
            // Every branch above has set d, so the angles need no case of their own.
            if (wave) {
                const float theta = Theta_From_D(d, lambda);
                if (std::isnan(theta)) {
                    // No reflection of this spacing at this wavelength: the row keeps its
                    // values and is marked "--" where the angles stand.
                    ++beyond;
                    std::string line;
                    for (int j = 0; j < 4; ++j) line += runtime::Format("(F15.5)", row[std::size_t(j)]);
                    // Thirteen blanks and the two dashes fill one 15-wide column, keeping the
                    // marks under the angle headings.
                    WRITE_INFO(line + std::string(13, ' ') + "--" + std::string(13, ' ') + "--");
                    continue;
                }
                row[4] = theta;
                row[5] = theta + theta;
            }
            Write_Row(row.data(), wave ? 6 : 4);
        }
        if (beyond > 0) {
            WRITE_INFO("");
            WRITE_INFO("   > " + std::to_string(beyond) + (beyond == 1 ? " value lies" : " values lie") +
                       " beyond the limiting sphere (lambda x sin(theta)/lambda above 1): no reflection diffracts"
                       " there at this wavelength (--).");
        }
        WRITE_INFO("");
        return;
    }

    if (k == "THETA" || k == "2THETA") {
        if (!wave) {
            WRITE_INFO_FRAMED("  !! WAVE keyword is a mandatory keyword !!");
            return;
        }
        const bool two = k == "2THETA";
        const float* values = two ? f.TWO_THETA_VALUE.data() : f.THETA_VALUE.data();
        int count = two ? f.NB_TWO_THETA_VALUE : f.NB_THETA_VALUE;
        count = std::min(count, static_cast<int>(f.THETA_VALUE.size()));
        WRITE_INFO(two ? "    2Theta(deg)           d(A)     dstar(A-1)         Q(A-1)       STL(A-1)"
                       : "     Theta(deg)           d(A)     dstar(A-1)         Q(A-1)       STL(A-1)");
        WRITE_INFO("");
        // A Bragg angle lies above 0 and at most at 90 degrees (2theta at most 180): another
        // value would give a negative d, or the d of its supplement, as if it were a result.
        std::string refused;
        for (int i = 0; i < count; ++i) {
            const float x = values[i];
            // The range is tested on theta for both kinds: a 2theta of 200 becomes 100 and is
            // refused.
            const float theta = two ? x * 0.5f : x;
            // The negated test also refuses a value that is not a number.
            if (!(theta > 0.0f && theta <= 90.0f)) {
                refused += " " + std::string(LTMD_Text_Utilities::Trim_Blanks(runtime::Format("(F16.2)", x)));
                continue;
            }
            // A positive angle below the threshold is a valid one, so it is left out of the table
            // without being listed as refused.
            if (!(theta >= Eps)) continue;
            const float s = std::sin(theta * Pi / 180.0f);
            const float stl = s / lambda;
            const float d = 1.0f / (stl + stl);
            // The first column repeats the value as entered, not the halved angle, and here Q
            // comes before STL. With lambda = 1, a 2theta of 60 gives 60, 1, 1, 6.28319, 0.5.
            row = {x, d, 1.0f / d, stl * Four_Pi, stl, 0.0f};
            Write_Row(row.data(), 5);
        }
        WRITE_INFO("");
        if (!refused.empty()) {
            WRITE_INFO(std::string(two ? "   > Not a Bragg angle (0 < 2theta <= 180 degrees), refused:"
                                       : "   > Not a Bragg angle (0 < theta <= 90 degrees), refused:") +
                       refused);
            WRITE_INFO("");
            // Called once for the whole list, after the accepted values have been printed, however
            // many were refused.
            NOTE_REFUSED_CALCULATION();
        }
    }
}

}  // namespace Calculator
