/*
 * Applies the rotation of each listed operator to the modulation vector and prints the distinct
 * results as its star. All products are computed first, then each one is printed only if no
 * earlier one equals it. The operator matrices must already be in the shared state; with an empty
 * list only the headings appear.
 */
#include "calculator/symmetry/star_k.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr float Same_Tolerance = 1.0e-4f;

bool Same(const Vec3<float>& a, const Vec3<float>& b) {
    // Components are compared as they stand, without removing whole reciprocal-lattice steps, so
    // 0.5 and -0.5 count as different. The negated test also makes a NaN unequal to everything.
    for (std::size_t i = 0; i < 3; ++i)
        if (!(std::fabs(a[i] - b[i]) < Same_Tolerance)) return false;
    return true;
}

}  // namespace

void STAR_K() {
    if (Shared_State().DEBUG.Debug_mode && Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "star_K");
    const Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    const Vec3<float>& k = Shared_State().CELL_AND_BEAM_DATA.QVEC;
    const int count = std::clamp(s.SYMM_OP_count, 0, Max_Symm_Op);
    // The wave vector transforms as a row: k' = k R, which on every axis system (hexagonal
    // ones included) maps the vector onto the members of its star.
    std::array<Vec3<float>, Max_Symm_Op> NEW_COORD{};
    for (int n = 0; n < count; ++n) {
        // For the operator y,-x,z the rows of R are (0,1,0), (-1,0,0), (0,0,1), and k = (0.3,0,0)
        // becomes (0,0.3,0).
        const auto& R = s.SYMM_OP_ROT[std::size_t(n)];
        for (std::size_t j = 0; j < 3; ++j)
            NEW_COORD[std::size_t(n)][j] = k[0] * R[0][j] + k[1] * R[1][j] + k[2] * R[2][j];
    }
    WRITE_INFO("");
    WRITE_INFO(LTMD_Text_Utilities::Trim_Right(runtime::Format("(A,3F8.4)", " * Qvect : ", k[0], k[1], k[2])));
    WRITE_INFO("");
    WRITE_INFO("  > K star:");
    WRITE_INFO("");
    for (int n = 0; n < count; ++n) {
        bool seen = false;
        for (int m = 0; m < n && !seen; ++m) seen = Same(NEW_COORD[std::size_t(n)], NEW_COORD[std::size_t(m)]);
        if (seen) continue;
        const auto& v = NEW_COORD[std::size_t(n)];
        // The label is the operator's number, not a running count: if operator 3 repeats an
        // earlier vector, K4 follows K2.
        const int number = n + 1;
        const char* pad = number < 10 ? "  " : (number < 100 ? " " : "");
        WRITE_INFO(LTMD_Text_Utilities::Trim_Right(
            runtime::Format("(10X,A,I0,A,A,3(1X,F8.5),A)", "K", number, pad, " = [", v[0], v[1], v[2], "]")));
    }
    WRITE_INFO("");
}

}  // namespace Calculator
