// Cubic harmonics: fixed combinations of real spherical harmonics invariant under the group 23,
// and the harmonics allowed by each cubic point group.
#include "library/harmonics/harmonics.hpp"

#include <functional>
#include <initializer_list>

#include "library/maths/error_pair.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Spherical_Harmonics {

namespace {

// These values are passed on as the type argument of the real harmonics, which take 1 or more as
// cosine and 0 or less as sine.
constexpr int Cosine = 1;
constexpr int Sine = 0;

struct Term {
    int m;
    int type;
    // The squares of the coefficients in one combination add up to 1, which gives a check on any
    // changed entry: for order 4, 0.5833 + 0.4167.
    float coefficient;
};

// One cubic harmonic: its order, which j selects it (1, 2 for "any other j", 0 for any j)
// and its terms.
struct Cubic_Combination {
    int l;
    int j;
    std::initializer_list<Term> terms;
};

// Unit-norm combinations of y(m) (cosine type) and s(m) (sine type) of order l.
const Cubic_Combination Cubic_Table[] = {
    {0, 0, {{0, Cosine, 1.0f}}},
    {3, 0, {{2, Sine, 1.0f}}},
    {4, 0, {{0, Cosine, 0.7637626f}, {4, Cosine, 0.6454972f}}},
    {6, 1, {{0, Cosine, 0.35355338f}, {4, Cosine, -0.9354144f}}},
    {6, 2, {{2, Cosine, 0.8291562f}, {6, Cosine, -0.559017f}}},
    {7, 0, {{2, Sine, 0.7359801f}, {6, Sine, 0.6770032f}}},
    {8, 0, {{0, Cosine, 0.7180703f}, {4, Cosine, 0.3818813f}, {8, Cosine, 0.5818433f}}},
    {9, 1, {{2, Sine, 0.4330127f}, {6, Sine, -0.9013878f}}},
    {9, 2, {{4, Sine, 0.8416254f}, {8, Sine, -0.5400617f}}},
    {10, 1, {{0, Cosine, 0.41142535f}, {4, Cosine, -0.586302f}, {8, Cosine, -0.6978389f}}},
    {10, 2, {{2, Cosine, 0.8020157f}, {6, Cosine, 0.15728822f}, {10, Cosine, -0.5762215f}}},
    {12, 1, {{0, Cosine, 0.69550264f}, {4, Cosine, 0.31412554f}, {8, Cosine, 0.34844953f}, {12, Cosine, 0.54422796f}}},
    {12, 2, {{4, Cosine, 0.5589794f}, {8, Cosine, -0.8062675f}, {12, Cosine, 0.193584f}}},
    {14, 0, {{0, Cosine, 0.44009644f}, {4, Cosine, -0.45768183f}, {8, Cosine, -0.4911323f}, {12, Cosine, -0.59634846f}}},
    {16, 1,
     {{0, Cosine, 0.6813617f}, {4, Cosine, 0.275868f}, {8, Cosine, 0.29048988f}, {12, Cosine, 0.32756975f},
      {16, Cosine, 0.5176454f}}},
    {16, 2,
     {{4, Cosine, 0.6370482f}, {8, Cosine, -0.32999033f}, {12, Cosine, -0.64798075f}, {16, Cosine, 0.25572816f}}},
    {18, 1,
     {{0, Cosine, 0.45791513f}, {4, Cosine, -0.38645598f}, {8, Cosine, -0.40209463f}, {12, Cosine, -0.43746594f},
      {16, Cosine, -0.5365715f}}},
    {18, 2,
     {{4, Cosine, 0.1487275f}, {8, Cosine, -0.63774604f}, {12, Cosine, 0.72334164f}, {16, Cosine, -0.21894515f}}},
    {20, 1,
     {{0, Cosine, 0.671415f}, {4, Cosine, 0.2498262f}, {8, Cosine, 0.25782847f}, {12, Cosine, 0.27469334f},
      {16, Cosine, 0.31248918f}, {20, Cosine, 0.49719957f}}},
    {20, 2,
     {{4, Cosine, 0.6629954f}, {8, Cosine, -0.11295259f}, {12, Cosine, -0.4273844f}, {16, Cosine, -0.5281043f},
      {20, Cosine, 0.29347435f}}},
};

// A row with j = 0 matches whatever j is asked for; the others compare only whether both are 1. So
// l = 6 with j = 3 passes over the first row and takes the second, while l = 5 has no row and
// gives a null pointer, which callers turn into the value 0.
const Cubic_Combination* Find_Combination(int l, int j) {
    for (const Cubic_Combination& c : Cubic_Table)
        if (c.l == l && (c.j == 0 || (c.j == 1) == (j == 1))) return &c;
    return nullptr;
}

// The order l is not passed to the callback, which gets just m and type; each caller's lambda
// supplies l and the direction, so one sum serves both vectors and angles.
float Combine(const Cubic_Combination& c, const std::function<float(int, int)>& harmonic) {
    float sum = 0.0f;
    for (const Term& t : c.terms) sum += t.coefficient * harmonic(t.m, t.type);
    return sum;
}

struct Point_Group_List {
    const char* symbol;
    const char* title;
    // Fixed text that spells out the number of pairs. It is not derived from the list, so the two
    // must be changed together.
    const char* count_line;
    // Must not exceed 11 entries, the size of the caller's array; the list for 23 fills it
    // completely.
    std::initializer_list<std::array<int, 2>> pairs;
};

// The lists follow from the terms in Cubic_Table. The inversion in m3 removes the odd orders. The
// fourfold axis of 432 removes combinations with m = 2, 6, 10, which change sign on a quarter
// turn, so order 9 keeps j = 2 (m = 4, 8). In -43m the quarter turn comes with an inversion, so
// odd orders keep m = 2, 6 instead, and order 9 has j = 1. m3m keeps what m3 and 432 share.
const Point_Group_List Point_Groups[] = {
    {"23", " => Allowed cubic harmonics for point group < T, 23 >", " => Eleven coefficients",
     {{0, 1}, {3, 1}, {4, 1}, {6, 1}, {6, 2}, {7, 1}, {8, 1}, {9, 1}, {9, 2}, {10, 1}, {10, 2}}},
    {"m3", " => Allowed cubic harmonics for point group < Th, m3 >", " => Seven coefficients",
     {{0, 1}, {4, 1}, {6, 1}, {6, 2}, {8, 1}, {10, 1}, {10, 2}}},
    {"432", " => Allowed cubic harmonics for point group < O, 432 >", " => Six coefficients",
     {{0, 1}, {4, 1}, {6, 1}, {8, 1}, {9, 2}, {10, 1}}},
    {"-43m", " => Allowed cubic harmonics for point group < Td, -43m >", " => Eight coefficients",
     {{0, 1}, {3, 1}, {4, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}}},
    {"m3m", " => Allowed cubic harmonics for point group < Oh, m3m >", " => Five coefficients",
     {{0, 1}, {4, 1}, {6, 1}, {8, 1}, {10, 1}}},
};

}  // namespace

// Each term is evaluated from u separately, so the result follows the rule of
// Real_Spherical_Harmonic for very short directions: 0, except for l = 0.
float Cubic_Harmonic_Value(int l, int j, const LTMD::Vec3<float>& u) {
    const Cubic_Combination* c = Find_Combination(l, j);
    if (!c) return 0.0f;
    return Combine(*c, [&](int m, int type) { return Real_Spherical_Harmonic(l, m, type, u); });
}

float Cubic_Harmonic_Angles(int l, int j, float theta, float phi) {
    // The limit is tested before the lookup, so order 12 gives 0 here although the table holds it
    // and Cubic_Harmonic_Value evaluates it.
    const Cubic_Combination* c = l <= 10 ? Find_Combination(l, j) : nullptr;
    if (!c) return 0.0f;
    return Combine(*c, [&](int m, int type) { return Real_Spherical_Harmonic_Angles(l, m, type, theta, phi); });
}

void pikout_lj_cubic(std::string_view group, std::array<std::array<int, 2>, 11>& pairs, int& count,
                     std::optional<int> unit) {
    // Cleared first, so that after the call the pair tells about this group alone. It is
    // thread-local, and other threads keep theirs.
    Clear_Harmonics_Error();
    // Only the right end is trimmed and the comparison is exact, so "M3M" or a symbol with a
    // leading blank counts as unknown.
    const std::string_view symbol = LTMD_Text_Utilities::Trim_Right(group);
    for (const Point_Group_List& g : Point_Groups) {
        if (symbol != g.symbol) continue;
        count = static_cast<int>(g.pairs.size());
        std::size_t i = 0;
        // Entries from count onwards keep whatever the caller had in them, so readers must stop at
        // count.
        for (const auto& pair : g.pairs) pairs[i++] = pair;
        if (unit && *unit >= 1) {
            runtime::Write(*unit, "(A)", g.title);
            runtime::Write(*unit, "(A)", g.count_line);
            std::string line;
            // All pairs go on a single line, ten characters each; {6, 2} becomes "  (  6  2)".
            for (const auto& pair : g.pairs) line += runtime::Format("(A,2I3,A)", "  (", pair[0], pair[1], ")");
            runtime::Write(*unit, "(A)", line);
        }
        return;
    }
    // A match returns from inside the loop, so this point is reached only for an unknown symbol,
    // before pairs or count has been written.
    LTMD_Error_Pairs::Set_Error_Pair(Harmonics_Error, Harmonics_Error_Message,
                                     " Wrong cubic point group passed to subroutine: pikout_lj_cubic ",
                                     Error_Message_Length);
}

}  // namespace LTMD_Spherical_Harmonics
