// modalis sites: the bound checks, lattice points and small texts the site routines share.
#include "tools/modalis/sites/site_common.hpp"

#include <algorithm>
#include <cmath>

#include "library/maths/text_state.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"

namespace Modalis::Site_Common {

void Check_Site_Number(int site) {
    if (site < 1 || site > Max_Sites)
        Stop_Fatal(" => Site number " + std::to_string(site) + " outside the limit of " +
                   std::to_string(Max_Sites) + " sites");
}

void Check_Operator_Count() {
    Modalis_State& state = State();
    if (state.Num_Ops < 1 || state.Num_Ops > Max_Ops)
        Stop_Fatal(" => The working group has " + std::to_string(state.Num_Ops) + " operators (1 to " +
                   std::to_string(Max_Ops) + " are allowed)");
}

// The site number is used as an index before anything is tested, so Check_Site_Number has to have
// passed first; Checked_Site_Under_Group keeps that order.
int Checked_Atom_Count(int site) {
    const int na = State().Site_Atom_Count[std::size_t(site - 1)];
    if (na < 1 || na > Max_Site_Atoms)
        Stop_Fatal(" => Site " + std::to_string(site) + " has " + std::to_string(na) + " atoms (1 to " +
                   std::to_string(Max_Site_Atoms) + " are allowed)");
    return na;
}

int Checked_Site_Under_Group(int site) {
    Check_Site_Number(site);
    Check_Operator_Count();
    return Checked_Atom_Count(site);
}

std::string Site_Number_Text(int site) {
    return site < 100 ? runtime::Format("(i2)", site) : std::to_string(site);
}

// The view points at the single letter inside the run's state, with no terminating zero, so it
// must be used with its length and not outlive that record.
std::string_view Lattice_Text() { return {&State().Lattice_Letter, 1}; }

int Lattice_Point_Count() {
    Modalis_State& state = State();
    // The smaller of the declared number and the stored vectors keeps Lattice_Point inside the
    // list. With an empty list the result is still 1, so loops over lattice points run once, with
    // the zero vector.
    const int n = std::min<int>(state.Space_Group.Num_Lattice_Points, int(state.Space_Group.Centring_Vectors.size()));
    return std::max(n, 1);
}

const Vec3<float>& Lattice_Point(int h) {
    static const Vec3<float> origin{};
    // Point 1 and any h out of range give the zero vector; it is static, so the returned reference
    // stays valid.
    if (h < 2 || h > Lattice_Point_Count()) return origin;
    return State().Space_Group.Centring_Vectors[std::size_t(h - 1)];
}

Vec3<float> Apply_Operator(const Mat3<int>& r, const Vec3<float>& t, const Vec3<float>& x) {
    Vec3<float> y{};
    for (std::size_t i = 0; i < 3; ++i)
        y[i] = float(r[i][0]) * x[0] + float(r[i][1]) * x[1] + float(r[i][2]) * x[2] + t[i];
    return y;
}

void Reduce_Into_Cell(Vec3<float>& v, Vec3<float>& shift) {
    for (std::size_t i = 0; i < 3; ++i) {
        // An infinite or NaN component has no cell to go to, so it and its shift stay unchanged.
        if (!std::isfinite(v[i])) continue;
        // For -0.25 the floor is -1, giving 0.75 and shift + 1; for 2.5 it is 2, giving 0.5 and
        // shift - 2. The shift is added to, not reset, so callers start it at zero.
        const float k = std::floor(v[i]);
        v[i] -= k;
        shift[i] -= k;
        if (v[i] >= 1.0f) {  // a tiny negative value that rounds up to 1 after the step
            v[i] -= 1.0f;
            shift[i] -= 1.0f;
        }
    }
}

std::string Operator_Text_Without_Blanks(const Mat3<int>& r, const Vec3<float>& t) {
    std::string text;
    LTMD_Space_Group_Operations::Operator_Text_From_Matrix(r, t, text);
    // Blanks go before the cut, so they take up none of the 60 columns.
    return Cut(LTMD_Text_Utilities::Remove_Blanks(text), Op_Pair_Text_Length);
}

std::string Cut(std::string text, std::size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

}  // namespace Modalis::Site_Common
