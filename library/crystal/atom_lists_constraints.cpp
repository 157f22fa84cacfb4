// Site-symmetry constraints of a second-rank tensor, read off a test tensor averaged over the
// site stabiliser (a numerical form of the tables of Peterse & Palm (1966), Acta Cryst. 20,
// 147).
#include <algorithm>
#include <cmath>
#include <string>

#include "library/crystal/atom_lists.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Atom_Lists {

namespace {

using LTMD_Space_Group_Operations::Symmetry_Group_Type;

// Component numbers of the tensor: 11, 22, 33, 12, 13, 23.
enum Component { C11, C22, C33, C12, C13, C23 };

// One row of the constraint table. In "aaca00", component 22 follows 11 with multiplier 1, 12
// follows 11 with multiplier 0.5, and 13 and 23 are zero. Every tie leads to a component that is
// itself untied, non-zero and has multiplier 1; a new row must keep this, because the ties are
// resolved in a single pass.
struct Decision {
    const char* pattern;
    std::array<float, 6> multipliers;
    // ties[k] = component whose code and value component k follows, or -1; a '0' in the
    // pattern zeroes the component.
    std::array<int, 6> ties;
};

constexpr std::array<float, 6> All_One = {1, 1, 1, 1, 1, 1};
constexpr std::array<int, 6> No_Ties = {-1, -1, -1, -1, -1, -1};
constexpr Decision Free = {"abcdef", All_One, No_Ties};

// The first case of the table that the integer image c11 .. c23 satisfies. The groups by the
// equalities among the diagonal are exclusive; within a group the cases are tried in order.
Decision decide(int c11, int c22, int c33, int c12, int c13, int c23) {
    // The zero cases are tried before the equal ones, since 0 == 0 and 0 == -0 would also satisfy
    // tests such as c12 == c13.
    const bool off_zero = c12 == 0 && c13 == 0 && c23 == 0;
    if (c11 == c22 && c11 == c33) {
        const std::array<int, 6> t = {-1, C11, C11, -1, C12, C12};
        if (off_zero) return {"aaa000", {1, 1, 1, 0, 0, 0}, {-1, C11, C11, -1, -1, -1}};
        // The four cases cover the sign combinations of equal off-diagonal magnitudes relative to
        // 12. Images 5, -5, 5 for 12, 13, 23 reach the third one and give multipliers 1, -1, 1.
        if (c12 == c13 && c12 == c23) return {"aaaddd", {1, 1, 1, 1, 1, 1}, t};
        if (c12 == -c13 && c12 == -c23) return {"aaaddd", {1, 1, 1, 1, -1, -1}, t};
        if (c12 == -c13 && c12 == c23) return {"aaaddd", {1, 1, 1, 1, -1, 1}, t};
        if (c12 == c13 && c12 == -c23) return {"aaaddd", {1, 1, 1, 1, 1, -1}, t};
        return Free;
    }
    if (c11 == c22) {
        if (off_zero) return {"aac000", {1, 1, 1, 0, 0, 0}, {-1, C11, -1, -1, -1, -1}};
        // This has to precede the next case, which accepts any 12 and would leave it free instead
        // of tying it to half of 11.
        if (c13 == 0 && c23 == 0 && c12 == c11 / 2) return {"aaca00", {1, 1, 1, 0.5f, 0, 0}, {-1, C11, -1, C11, -1, -1}};
        if (c13 == 0 && c23 == 0) return {"aacd00", {1, 1, 1, 1, 0, 0}, {-1, C11, -1, -1, -1, -1}};
        if (c13 == c23) return {"aacdee", {1, 1, 1, 1, 1, 1}, {-1, C11, -1, -1, -1, C13}};
        if (c23 == -c13) return {"aacdee", {1, 1, 1, 1, 1, -1}, {-1, C11, -1, -1, -1, C13}};
        return Free;
    }
    if (c11 == c33) {
        if (c12 == 0 && c23 == 0 && c13 == 0) return {"aba000", {1, 1, 1, 0, 0, 0}, {-1, -1, C11, -1, -1, -1}};
        if (c12 == 0 && c23 == 0) return {"aba0e0", {1, 1, 1, 0, 1, 0}, {-1, -1, C11, -1, -1, -1}};
        if (c12 == c23) return {"abaded", {1, 1, 1, 1, 1, 1}, {-1, -1, C11, -1, -1, C12}};
        if (c12 == -c23) return {"abaded", {1, 1, 1, 1, 1, -1}, {-1, -1, C11, -1, -1, C12}};
        return Free;
    }
    if (c22 == c33) {
        if (c12 == 0 && c13 == 0 && c23 == 0) return {"abb000", {1, 1, 1, 0, 0, 0}, {-1, -1, C22, -1, -1, -1}};
        if (c12 == 0 && c13 == 0) return {"abb00f", {1, 1, 1, 0, 0, 1}, {-1, -1, C22, -1, -1, -1}};
        if (c12 == c13) return {"abbddf", {1, 1, 1, 1, 1, 1}, {-1, -1, C22, -1, C12, -1}};
        if (c13 == -c12) return {"abbddf", {1, 1, 1, 1, -1, 1}, {-1, -1, C22, -1, C12, -1}};
        return Free;
    }
    // No two diagonal components are equal from here on, so only zeros and half ratios remain. A
    // twofold axis along c gives 34000, 26000, 22000 on the diagonal, 14000 for 12 and zeros for
    // 13 and 23; 14000 is neither 17000 nor 13000, so the result is "abcd00".
    if (off_zero) return {"abc000", {1, 1, 1, 0, 0, 0}, No_Ties};
    if (c12 == 0 && c13 == 0) return {"abc00f", {1, 1, 1, 0, 0, 1}, No_Ties};
    if (c13 == 0 && c23 == 0 && c12 == c11 / 2) return {"abca00", {1, 1, 1, 0.5f, 0, 0}, {-1, -1, -1, C11, -1, -1}};
    if (c13 == 0 && c23 == 0 && c12 == c22 / 2) return {"abcb00", {1, 1, 1, 0.5f, 0, 0}, {-1, -1, -1, C22, -1, -1}};
    if (c13 == 0 && c23 == 0) return {"abcd00", {1, 1, 1, 1, 0, 0}, No_Ties};
    if (c12 == 0 && c23 == 0) return {"abc0e0", {1, 1, 1, 0, 1, 0}, No_Ties};
    if (c12 == c11 / 2 && c13 == 0) return {"abca0f", {1, 1, 1, 0.5f, 0, 1}, {-1, -1, -1, C11, -1, -1}};
    if (c12 == c22 / 2 && c23 == 0) return {"abcbe0", {1, 1, 1, 0.5f, 1, 0}, {-1, -1, -1, C22, -1, -1}};
    // The one row whose tie points to a later component: 13 follows 23. It still resolves in one
    // pass because 23 is untied.
    if (c12 == c22 / 2 && c13 == c23 / 2) return {"abcbff", {1, 1, 1, 0.5f, 0.5f, 1}, {-1, -1, -1, C22, C23, -1}};
    if (c12 == c11 / 2 && c23 == c13 / 2) return {"abcaee", {1, 1, 1, 0.5f, 1, 0.5f}, {-1, -1, -1, C11, -1, C13}};
    return Free;
}

}  // namespace

std::string Tensor_Site_Constraints(const Vec3<float>& x, std::array<float, 6>& tensor, const Symmetry_Group_Type& group,
                                    int& counter, std::array<int, 6>& codes, std::array<float, 6>& multipliers,
                                    std::optional<int> n_stab, std::optional<std::span<const int>> stab,
                                    std::optional<int> unit) {
    // Numbers are handed out before the constraints are known and are not taken back. With counter
    // at 10, zero codes and unit multipliers, the codes become 11 to 16; a fourfold axis along c
    // then reduces them to 11, 11, 13, 0, 0, 0 while counter stays at 16.
    for (int k = 0; k < 6; ++k)
        if (codes[k] < 1 && std::fabs(multipliers[k]) > 0.01f) codes[k] = ++counter;

    std::array<int, Max_Stabilizer_Operators> numbers{};
    int count = 0;
    // Both arguments are needed; if only one is given it is ignored and the stabiliser is worked
    // out from x, which is used for nothing else.
    if (n_stab && stab) {
        const int held = static_cast<int>(std::min<std::size_t>(stab->size(), Max_Stabilizer_Operators));
        // The count is held to what stab and numbers can supply, so 50 operators from a list of 60
        // become 48. A negative count becomes 0.
        count = std::clamp(*n_stab, 0, held);
        if (*n_stab > held)
            Set_Atom_Lists_Error("Tensor_Site_Constraints: " + std::to_string(*n_stab) + " stabiliser operators given, " +
                                 std::to_string(held) + " taken");
        std::copy_n(stab->begin(), count, numbers.begin());
    } else {
        std::array<Vec3<float>, Max_Stabilizer_Operators> translations{};
        // The translations are required by the call but not used afterwards, since only the
        // rotation part acts on a tensor.
        LTMD_Space_Group_Operations::Site_Stabilizer_With_Translations(x, group, count, numbers, translations);
    }

    // S = T + sum over the stabiliser but its first entry (the identity) of R T R^T.
    const Mat3<float> test = {{{17.0f, 7.0f, 3.0f}, {7.0f, 13.0f, 5.0f}, {3.0f, 5.0f, 11.0f}}};
    // Starting from the test tensor accounts for the identity, so the loop begins at entry 1. The
    // sum is never divided by the number of operators, because a common factor changes no
    // equality, zero or half ratio. With no further operator the components 17, 13, 11, 7, 3, 5
    // match no case and the pattern is "abcdef".
    Mat3<float> s = test;
    for (int e = 1; e < count; ++e) {
        const int number = numbers[std::size_t(e)];
        if (number < 1 || std::size_t(number) > group.SYMOP.size()) {
            Set_Atom_Lists_Error("Tensor_Site_Constraints: operator " + std::to_string(number) +
                                 " is not in the group; left out");
            continue;
        }
        const Mat3<int>& r = group.SYMOP[std::size_t(number - 1)].Rotation;
        Mat3<float> rt{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                rt[i][j] = float(r[i][0]) * test[0][j] + float(r[i][1]) * test[1][j] + float(r[i][2]) * test[2][j];
        // Row j of r serves as column j of its transpose, so no transposed matrix is built.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                s[i][j] += rt[i][0] * float(r[j][0]) + rt[i][1] * float(r[j][1]) + rt[i][2] * float(r[j][2]);
    }
    // The rotations are integer, so s holds small whole numbers and the images are multiples of
    // 1000; decide can then compare them exactly, and its integer halves lose nothing. A fourfold
    // axis along c gives 60000, 60000, 44000 and zeros, hence "aac000".
    const auto image = [&s](int i, int j) { return static_cast<int>(std::lround(1000.0f * s[i][j])); };
    const Decision d = decide(image(0, 0), image(1, 1), image(2, 2), image(1, 0), image(2, 0), image(2, 1));

    multipliers = d.multipliers;
    std::array<float, 6> work{};
    for (int k = 0; k < 6; ++k) work[k] = float(codes[k]);
    // A tied component takes the code of its target and the target's value times its own
    // multiplier. Under "aaca00" a value of 0.02 for 11 sets 22 to 0.02 and 12 to 0.01, whatever
    // they held before. Untied components keep their values and codes.
    for (int k = 0; k < 6; ++k) {
        if (d.pattern[k] == '0') {
            tensor[k] = 0.0f;
            work[k] = 0.0f;
        } else if (d.ties[k] >= 0) {
            work[k] = work[std::size_t(d.ties[k])];
            tensor[k] = multipliers[k] * tensor[std::size_t(d.ties[k])];
        }
    }
    for (int k = 0; k < 6; ++k)
        codes[k] = (d.pattern[k] == '0' || std::fabs(multipliers[k]) < 0.01f) ? 0 : static_cast<int>(std::lround(work[k]));

    if (unit) {
        const std::string letters(d.pattern);
        runtime::Write(*unit, "(A,6I5)", "     Codes on TensVal       :  ", codes);
        runtime::Write(*unit, "(A,6(A1,1X),6F7.3)", "     Codes and multipliers:  ", letters.substr(0, 1),
                       letters.substr(1, 1), letters.substr(2, 1), letters.substr(3, 1), letters.substr(4, 1),
                       letters.substr(5, 1), multipliers);
        runtime::Write(*unit, "(A)", "     Tensor_TOT matrix:  ");
        // The matrix listed is the undivided sum, so a fourfold axis along c shows 60 for
        // component 11, not 15. Its symmetry makes row and column order equivalent here.
        for (int j = 0; j < 3; ++j) runtime::Write(*unit, "(22X,3F12.4)", s[0][j], s[1][j], s[2][j]);
    }
    return d.pattern;
}

}  // namespace LTMD_Atom_Lists
