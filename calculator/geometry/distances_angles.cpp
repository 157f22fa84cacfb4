/*
 * Measures distances and angles straight from fractional coordinates: each length and each cosine
 * comes from SCALAR_PRODUCT, which applies the cell parameters current at the time of the call.
 * The two listing routines walk the requests stored in the keyword flags, turn their labels into
 * points through Look_Up, and print the results. A label that cannot be found drops its own
 * request and the loop goes on with the next.
 */
#include "calculator/geometry/distances_angles.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "calculator/geometry/atom_lookup.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD::Vec3;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

// Label K of entry N looked up into P; false (after the lookup's own message) when it fails.
bool Look_Up(const char* table, int N, int K, Vec3<float>& P) {
    bool OK = false;
    GET_LABEL_ATOM_COORD(table, N, K, OK);
    // Copied at once because LOOKUP_COORD is a single shared slot, while a distance needs two
    // points together and an angle three or four. On failure P keeps what it had.
    if (OK) P = Shared_State().LOOKUP_COORD;
    return OK;
}

// A label of a distance line in 6 columns, or whole when longer: two requests for one atom
// under different operators must be told apart.
runtime::Fixed_Text_Out Shown(const std::string& label) { return Fixed(label, static_cast<int>(std::max<std::size_t>(label.size(), 6))); }

// Said instead of a result that would divide by a zero length.
void Coincident_Atoms() { WRITE_INFO_FRAMED("   ... Coincident atoms: no direction defined ..."); }

}  // namespace

// With the same segment given twice the result is its squared length, which is how
// DISTANCE_CALCULATION uses it.
float SCALAR_PRODUCT(const Vec3<float>& A, const Vec3<float>& B, const Vec3<float>& C, const Vec3<float>& D) {
    const auto& PARAM = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    constexpr float to_radians = 3.1415927f / 180.0f;
    const float a = PARAM[0], b = PARAM[1], c = PARAM[2];
    const float ca = std::cos(PARAM[3] * to_radians);
    const float cb = std::cos(PARAM[4] * to_radians);
    const float cg = std::cos(PARAM[5] * to_radians);
    const float px = B[0] - A[0], py = B[1] - A[1], pz = B[2] - A[2];
    const float qx = D[0] - C[0], qy = D[1] - C[1], qz = D[2] - C[2];
    float s = px * qx * a * a;
    s += py * qy * b * b;
    s += pz * qz * c * c;
    // Each mixed term carries both orders of the two components, so swapping the segments changes
    // nothing. With a = b = 10 and gamma = 120, the steps (1,0,0) and (0,1,0) give 10 x 10 x -0.5
    // = -50.
    s += (px * qy + qx * py) * a * b * cg;
    s += (px * qz + qx * pz) * a * c * cb;
    s += (py * qz + qy * pz) * b * c * ca;
    return s;
}

void DISTANCE_CALCULATION(const Vec3<float>& A, const Vec3<float>& B, float& DISTANCE) {
    // Rounding can make the form of a null vector slightly negative.
    DISTANCE = std::sqrt(std::fmax(SCALAR_PRODUCT(A, B, A, B), 0.0f));
}

bool ANGLE_CALCULATION(const Vec3<float>& P1, const Vec3<float>& P2, const Vec3<float>& P3, const Vec3<float>& P4,
                       float& ANGLE) {
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "angle_calculation");
    // The caller marks a missing fourth atom with -99 in all three places. All three are tested,
    // so one very negative coordinate alone does not turn a four-atom angle into a three-atom one.
    const bool three_atoms = P4[0] < -98.0f && P4[1] < -98.0f && P4[2] < -98.0f;
    float DIST_12 = 0.0f, DIST_34 = 0.0f, S = 0.0f;
    DISTANCE_CALCULATION(P1, P2, DIST_12);
    if (three_atoms) {
        DISTANCE_CALCULATION(P2, P3, DIST_34);
        S = SCALAR_PRODUCT(P2, P1, P2, P3);
    } else {
        DISTANCE_CALCULATION(P3, P4, DIST_34);
        // The second segment runs from P3 to P4; reversing it would give the supplement of the
        // angle.
        S = SCALAR_PRODUCT(P2, P1, P3, P4);
    }
    const float product = DIST_12 * DIST_34;
    // Written as a negation so that a product that is not a number is refused along with zero,
    // before the division.
    if (!(product > 0.0f)) return false;
    float COS_ANGLE = S / product;
    // Rounding can push the cosine just past 1, where the arccosine is undefined; such a value is
    // caught here too, as the difference is then negative. The price is resolution near the ends:
    // 179.5 degrees has a cosine of about -0.99996 and comes out as 180.
    if (1.0f - std::fabs(COS_ANGLE) < 0.0001f) COS_ANGLE = COS_ANGLE >= 0.0f ? 1.0f : -1.0f;
    ANGLE = LTMD_Numerics::Arccos_Deg_Single(COS_ANGLE);
    return true;
}

void CALCUL_DISTANCES() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calcul_distances");
    Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    WRITE_INFO("");
    WRITE_INFO("    . DISTANCES CALCULATIONS");
    WRITE_INFO("    ------------------------");
    WRITE_INFO("");
    if (Shared_State().ATOM_LIST_DATA.atom_count == 0) {
        WRITE_INFO_FRAMED(" ... ATOM list not defined ...");
        return;
    }
    // Any of the three keywords asks for a point on the line; without them only the distance is
    // listed.
    const bool new_point = flags.KEYWORD_DIST_ || flags.KEYWORD_DIST_PLUS || flags.KEYWORD_DIST_DHA;
    // Requests are numbered from 1, as the lookup takes them, while the label arrays start at 0.
    for (int I = 1; I <= flags.NB_DIST; ++I) {
        const std::string& LABEL_1 = flags.ATOM1_DIST[std::size_t(I - 1)];
        const std::string& LABEL_2 = flags.ATOM2_DIST[std::size_t(I - 1)];
        Vec3<float> X1{}, X2{};
        if (!Look_Up("dist", I, 1, X1)) continue;
        if (!Look_Up("dist", I, 2, X2)) continue;
        float DISTANCE = 0.0f;
        DISTANCE_CALCULATION(X1, X2, DISTANCE);
        Write_Line(runtime::Format("(10X,A,A,A,A,A,F10.5,A)", "    . d(", Shown(LABEL_1), " - ", Shown(LABEL_2),
                                   ") = ", DISTANCE, " A"));
        if (!new_point) continue;

        WRITE_INFO("");
        if (flags.KEYWORD_DIST_PLUS || flags.KEYWORD_DIST_DHA) {
            // The ratio is a length over the pair's distance: no point for two coincident atoms.
            if (!(DISTANCE > 0.0f)) {
                // The distance line is already out by now; only the new point is given up.
                Coincident_Atoms();
                continue;
            }
            // DIST_PLUS: the point lies the length beyond the second atom. DIST_DHA (donor, then
            // acceptor): the hydrogen lies the donor-hydrogen length from the donor, towards the
            // acceptor.
            const float added = flags.KEYWORD_DIST_PLUS ? flags.DIST_PLUS_VALUE : flags.DHA_DISTANCE;
            // The ratio is 0 at the first atom and 1 at the second. For atoms 2.0 apart, DIST_PLUS
            // with 1.0 gives 3.0 / 2.0 = 1.5; for atoms 3.0 apart, DIST_DHA with 0.9 gives 0.3.
            // DIST_PLUS wins when both are set. The shared DIST_COEF is overwritten for each pair.
            flags.DIST_COEF = flags.KEYWORD_DIST_PLUS ? (DISTANCE + added) / DISTANCE : added / DISTANCE;
            Write_Line(runtime::Format("(10X,A,A,A,F10.5)", "      > Distance from ",
                                       Shown(flags.KEYWORD_DIST_PLUS ? LABEL_2 : LABEL_1), ": ", added));
        }
        // With KEYWORD_DIST_ alone this is the stored coefficient, the same for every pair.
        const float ratio = flags.DIST_COEF;
        // Moving along a straight line needs no metric, so the fractional coordinates are
        // interpolated directly.
        Write_Line(runtime::Format("(10X,A,3F10.5)", "      > Coordinates of the new atom:",
                                   X1[0] + ratio * (X2[0] - X1[0]), X1[1] + ratio * (X2[1] - X1[1]),
                                   X1[2] + ratio * (X2[2] - X1[2])));
        WRITE_INFO("");
    }
}

void CALCUL_ANGLES() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calcul_angles");
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    WRITE_INFO("");
    WRITE_INFO("    . ANGLES CALCULATIONS");
    WRITE_INFO("    ---------------------");
    WRITE_INFO("");
    for (int I = 1; I <= flags.NB_ANG; ++I) {
        const std::size_t i = std::size_t(I - 1);
        const std::string& L1 = flags.ATOM1_ANG[i];
        const std::string& L2 = flags.ATOM2_ANG[i];
        const std::string& L3 = flags.ATOM3_ANG[i];
        const std::string& L4 = flags.ATOM4_ANG[i];
        // P4 starts at the marker that ANGLE_CALCULATION reads as "no fourth atom", and keeps it
        // unless a fourth label is looked up.
        Vec3<float> P1{}, P2{}, P3{}, P4{-99.0f, -99.0f, -99.0f};
        if (!Look_Up("ang", I, 1, P1) || !Look_Up("ang", I, 2, P2) || !Look_Up("ang", I, 3, P3)) continue;
        // A fourth label beginning with ZZZ stands for none, so it must not reach the lookup.
        const bool three_atoms = L4.compare(0, 3, "ZZZ") == 0;
        if (!three_atoms && !Look_Up("ang", I, 4, P4)) continue;
        float ANGLE = 0.0f;
        if (!ANGLE_CALCULATION(P1, P2, P3, P4, ANGLE)) {
            Coincident_Atoms();
            continue;
        }
        // The labels follow the segments measured: three atoms read in order with the vertex in
        // the middle, while four atoms show L2 before L1 because the first segment starts at P2.
        if (three_atoms)
            Write_Line(runtime::Format("(10X,A,A,A,A,A,A,A,F7.2,A)", "    . ", Fixed(L1, 16), " - ", Fixed(L2, 16), " - ",
                                       Fixed(L3, 16), " = ", ANGLE, " deg."));
        else
            Write_Line(runtime::Format("(10X,A,A,A,A,A,A,A,A,A,F7.2,A)", "    . ", Fixed(L2, 16), " - ", Fixed(L1, 16),
                                       " ^ ", Fixed(L3, 16), " - ", Fixed(L4, 16), " = ", ANGLE, " deg."));
    }
}

}  // namespace Calculator
