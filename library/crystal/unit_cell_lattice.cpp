// Lattice-vector searches: plane bases, twofold axes, lattice type and conventional cell.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/crystal/unit_cell_internal.hpp"
#include "library/maths/numerics.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_geometry.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Unit_Cell {

using LTMD_Numerics::Arccos_Deg_Single;
using LTMD_Numerics::Integer_Vector_Coprime;
using LTMD_Numerics::Integer_Vectors_Colinear;

namespace {

// Loop limit of the plane search: min(3m, NINT(x + 1)), guarded against an infinite x; 3m is
// taken in a wider integer, so that a large index m cannot overflow it.
int plane_limit(int m, double x) {
    // With m = 0, the zero vector, this bound is 0. The scan then holds just the pair (0, 0),
    // which is skipped, so the later remainder by the leading component never divides by zero.
    const long long three_m = std::min<long long>(3LL * m, std::numeric_limits<int>::max());
    const double r = x + 1.0;
    // Written as a negated less-than so that an infinite or NaN r also takes the 3m branch;
    // rounding such a value to an int would be meaningless. With m = 1 and x = 1.25, r = 2.25 is
    // below 3 and the limit is 2; with x = 5 the limit is 3.
    if (!(r < static_cast<double>(three_m))) return static_cast<int>(three_m);
    return static_cast<int>(std::lround(r));
}

bool coprime(const Vec3<int>& v) { return Integer_Vector_Coprime(v); }

Vec3<int> add(const Vec3<int>& a, const Vec3<int>& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3<int> negated(const Vec3<int>& a) { return {-a[0], -a[1], -a[2]}; }

}  // namespace

// Scans two components of x and solves v . x = 0 for the third, so perpendicularity is exact
// integer arithmetic and the metric serves just for lengths. Example: cubic edge 4, vector
// (0,0,1), direct, length 5. Both limits are 2, squared lengths are 16(i^2 + n^2) against 25, and
// (1,0,0) then (0,1,0) are kept. When found comes back false, the plane vectors can still hold
// start values, so test found before using them.
void Plane_Perpendicular_Vectors(float length, const Vec3<int>& vector, const Cell_Type& cell,
                                 Plane_Basis_Type& plane, bool& found, std::optional<bool> direct) {
    plane.Plane_Tag = 0;
    plane.Plane_Normal = vector;
    found = false;
    const int m = std::max({std::abs(vector[0]), std::abs(vector[1]), std::abs(vector[2])});

    // Leading component: the largest in magnitude, the earlier one on ties.
    int k = 0;
    if (std::abs(vector[1]) > std::abs(vector[0])) k = 1;
    if (std::abs(vector[2]) > std::abs(vector[0]) && std::abs(vector[2]) > std::abs(vector[1])) k = 2;
    Vec3<int> v = vector;
    // Reversing the vector does not change which x are perpendicular to it, and it makes the
    // divisor v[k] positive.
    if (v[k] < 0) v = negated(v);
    // p and q are the two indices other than k, in increasing order: (1,2), (0,2) or (0,1).
    const int p = k == 0 ? 1 : 0, q = k == 2 ? 1 : 2;

    // Presence alone selects the direct lattice; an optional holding false selects it too.
    const bool is_direct = direct.has_value();
    const Mat3<float>& g = is_direct ? cell.GD : cell.GR;
    // Squared length limit, so candidates are compared without a square root. Reciprocal vectors
    // have the inverse unit, hence 1/length^2.
    const float l2 = is_direct ? length * length : 1.0f / (length * length);
    const double ap = cell.Lengths[p], aq = cell.Lengths[q];
    // A reciprocal vector no longer than 1/length has an index along axis p of at most ap/length,
    // the projection on that axis. With ap = 10 and length = 2 that is 5, made 6 by the margin of
    // one, or 3 when m = 1.
    const int i_max = plane_limit(m, is_direct ? length / ap : ap / length);
    const int n_max = plane_limit(m, is_direct ? length / aq : aq / length);

    float best_1 = 100000.0f, best_2 = 100000.0f;
    // Start values that stand for no result; the counters tell whether real vectors have replaced
    // them.
    Vec3<int> first = {71, 121, 113}, second = {117, 91, -111};
    int first_count = 0, second_count = 0;
    for (int i = i_max; i >= -i_max; --i) {
        for (int n = n_max; n >= -n_max; --n) {
            if (i == 0 && n == 0) continue;
            // Formed in 64 bits, because products of two int values can exceed the int range.
            const long long t = -(static_cast<long long>(i) * v[p] + static_cast<long long>(n) * v[q]);
            // The third component must be an integer for x to be a lattice vector; other pairs (i,
            // n) have no solution.
            if (t % v[k] != 0) continue;
            Vec3<int> x{};
            x[k] = static_cast<int>(t / v[k]);
            x[p] = i;
            x[q] = n;
            const Vec3<float> xf = detail::to_float(x);
            const float mm = detail::dot(xf, detail::mat_vec(g, xf));
            if (mm < 1.0e-20f || mm > l2) continue;
            // Strict comparisons keep the first vector met among equals. The opposite -x has the
            // same length and is colinear with x, so it cannot take the second place.
            if (mm < best_1) {
                // The old shortest vector moves to second place when the new one has another
                // direction. A shorter vector along the same line just replaces the first, and the
                // second stays independent of it.
                if (!Integer_Vectors_Colinear(x, first, 3)) {
                    second = first;
                    best_2 = best_1;
                    // The start value moving down is not a find, so it is not counted.
                    if (first_count > 0) ++second_count;
                }
                first = x;
                best_1 = mm;
                ++first_count;
            } else if (mm < best_2 && !Integer_Vectors_Colinear(x, first, 3)) {
                second = x;
                best_2 = mm;
                ++second_count;
            }
        }
    }
    found = first_count > 0 && second_count > 0;

    // Prefer the sense with fewer negative components.
    auto oriented = [](Vec3<int> x) {
        int negative = 0, zero = 0;
        for (int c : x) {
            negative += c < 0;
            zero += c == 0;
        }
        // (-1,-1,0) becomes (1,1,0) and (0,-1,0) becomes (0,1,0), while (1,-1,0) stays as it is.
        // Reversal keeps the vector in the plane and its length.
        if (negative >= 2 || (negative == 1 && zero == 2)) x = negated(x);
        return x;
    };
    plane.Plane_Vector_1 = oriented(first);
    plane.Plane_Vector_2 = oriented(second);
}

// Tests each small row u against small plane normals h. A twofold axis needs the two nearly
// parallel, with |u . h| equal to 1 or 2. The set is reset first, and the Cartesian matrix is
// stored with it because the conventional-cell search later converts indices with that matrix.
void Find_Lattice_Diads(const Cell_Type& cell, float tolerance, Lattice_Diad_Set_Type& diads) {
    diads = Lattice_Diad_Set_Type{};
    diads.Diad_Cart_Matrix = cell.Cr_Orth_cel;
    using LTMD_Vector_Geometry::Vector_Cross_Product_Real;
    const Vec3<float> a = detail::column(cell.Cr_Orth_cel, 0), b = detail::column(cell.Cr_Orth_cel, 1),
                      c = detail::column(cell.Cr_Orth_cel, 2);
    // Reciprocal axes without the factor 2 pi: b x c / V has product 1 with a and 0 with b and c.
    // The integer product u . h therefore equals the Cartesian product of the two vectors.
    Vec3<float> rec[3] = {Vector_Cross_Product_Real(b, c), Vector_Cross_Product_Real(c, a),
                          Vector_Cross_Product_Real(a, b)};
    for (auto& r : rec)
        for (float& x : r) x /= cell.Volume;

    struct Axis {
        Vec3<float> cart;
        Vec3<int> u, h;
        int dot;
        float angle, length;
    };
    std::vector<Axis> axes;
    // With indices up to 2, the triple product of this probe with two rows vanishes only when the
    // rows are parallel, so the integer test finds repeats without a tolerance.
    const Vec3<int> probe = {17, 41, 71};
    // u and -u are one axis, so u1 need not be negative. The plane u1 = 0 still yields both
    // senses: (0,-1,0) comes after (0,1,0) and is dropped by the probe test.
    for (int u1 = 2; u1 >= 0; --u1)
        for (int u2 = 2; u2 >= -2; --u2)
            for (int u3 = 2; u3 >= -2; --u3) {
                // Keeps the list within the fixed arrays of the result; with a wide tolerance more
                // rows could qualify. The axes found so far are still sorted and returned.
                if (static_cast<int>(axes.size()) == Max_Lattice_Diads) goto sorted;
                const Vec3<int> u = {u1, u2, u3};
                if (!coprime(u)) continue;
                const Vec3<float> uc = detail::mat_vec(cell.Cr_Orth_cel, detail::to_float(u));
                // The first h that makes u a twofold axis; u is then stored once, unless it
                // repeats a stored axis (zero triple product with a fixed probe vector).
                bool done = false;
                for (int h1 = 2; h1 >= 0 && !done; --h1)
                    for (int h2 = 2; h2 >= -2 && !done; --h2)
                        for (int h3 = 2; h3 >= -2 && !done; --h3) {
                            const Vec3<int> h = {h1, h2, h3};
                            if (!coprime(h)) continue;
                            const int dot = std::abs(detail::dot(u, h));
                            // In a primitive cubic lattice (1,1,0) with h = (1,1,0) gives 2 and
                            // passes, while (1,1,1) with h = (1,1,1) gives 3 and is rejected,
                            // although u and h are exactly parallel.
                            if (dot != 1 && dot != 2) continue;
                            Vec3<float> hc{};
                            for (int i = 0; i < 3; ++i) hc[i] = h1 * rec[0][i] + h2 * rec[1][i] + h3 * rec[2][i];
                            // |u x h| / |u . h| is the tangent of the angle between them. Taking
                            // the product's absolute value makes the sense of h irrelevant.
                            const float angle = LTMD_Numerics::Arctan_Deg_Single(
                                detail::norm(Vector_Cross_Product_Real(uc, hc)) / static_cast<float>(dot));
                            // The negated form also rejects an angle that is NaN.
                            if (!(tolerance >= std::abs(angle))) continue;
                            // Ends the search over h, so the stored h, product and angle belong to
                            // the first pairing within tolerance, which need not be the closest
                            // one.
                            done = true;
                            for (const Axis& w : axes)
                                if (LTMD_Vector_Geometry::Scalar_Triple_Product_Integer(probe, u, w.u) == 0) goto next_u;
                            axes.push_back({uc, u, h, dot, angle, detail::norm(uc)});
                        }
            next_u:;
            }
sorted:
    const int n = static_cast<int>(axes.size());
    std::array<float, Max_Lattice_Diads> lengths{};
    std::array<int, Max_Lattice_Diads> order{};
    for (int i = 0; i < n; ++i) lengths[i] = axes[i].length;
    LTMD_Numerics::Sort_Index_Real(lengths, n, order);
    for (int i = 0; i < n; ++i) {
        // Sort_Index_Real numbers its positions from 1, hence the shift.
        const Axis& x = axes[order[i] - 1];
        diads.Diad_Cart_Axes[i] = x.cart;
        diads.Diad_Direct_Axes[i] = x.u;
        diads.Diad_Recip_Axes[i] = x.h;
        diads.Diad_Dot[i] = x.dot;
        diads.Diad_Angle[i] = x.angle;
        diads.Diad_Length[i] = x.length;
    }
    diads.Diad_Count = n;
    diads.Diad_Tolerance = tolerance;
}

namespace {

// Short lattice vectors tried as cell axes: i, j in -3..3, k in 0..3, co-prime.
const std::vector<Vec3<int>>& candidate_vectors() {
    // Built once, on first use. The order matters: searches that take the first match, or keep the
    // first among equal lengths, depend on it. Since k starts at 0, opposite senses both occur
    // just for k = 0.
    static const std::vector<Vec3<int>> list = [] {
        std::vector<Vec3<int>> v;
        for (int i = -3; i <= 3; ++i)
            for (int j = -3; j <= 3; ++j)
                for (int k = 0; k <= 3; ++k)
                    if (coprime({i, j, k})) v.push_back({i, j, k});
        return v;
    }();
    return list;
}

// Refers to the caller's axis set without copying it, so it must not outlive that set.
struct Conventional_Search {
    const Lattice_Diad_Set_Type& diads;
    float perpendicular_cosine;  // |cos| below this counts as perpendicular

    Vec3<float> cart(const Vec3<int>& u) const { return detail::mat_vec(diads.Diad_Cart_Matrix, detail::to_float(u)); }
    // Lies between 0 and 180 degrees. Reversing one of the vectors gives the supplement, which is
    // why pairs of axes can show 60 for 120 or 45 for 135.
    static float angle(const Vec3<float>& u, const Vec3<float>& v) {
        return Arccos_Deg_Single(detail::dot(u, v) / (detail::norm(u) * detail::norm(v)));
    }
    bool perpendicular(const Vec3<float>& u, const Vec3<float>& v) const {
        return std::abs(detail::dot(u, v) / (detail::norm(u) * detail::norm(v))) < perpendicular_cosine;
    }
    bool near(float angle_value, float target) const { return std::abs(angle_value - target) <= diads.Diad_Tolerance; }
    float diad_angle(int i, int j) const { return angle(diads.Diad_Cart_Axes[i], diads.Diad_Cart_Axes[j]); }
    int count() const { return diads.Diad_Count; }
    const Vec3<int>& axis(int i) const { return diads.Diad_Direct_Axes[i]; }
    float length(int i) const { return diads.Diad_Length[i]; }
};

// The transformation made right-handed by reversing its third axis when needed; returns its
// determinant, the number of lattice points of the cell it gives.
int right_handed(Mat3<int>& t) {
    // Reversing one row changes the sign of the determinant and not its size. Zero remains zero
    // and tells the caller that the rows are coplanar.
    if (LTMD_Vector_Geometry::Determinant_3x3_Integer(t) < 0) t[2] = negated(t[2]);
    return LTMD_Vector_Geometry::Determinant_3x3_Integer(t);
}


// The first centring letter whose combination of axes is not co-prime: b + c (A),
// a + b + c (I), a + b (C), a + c (B); nullptr when none.
const char* centring_of(const Mat3<int>& t, bool with_b) {
    // A sum with the common factor 2 means that half of it is a lattice vector, hence a centring
    // point: b = (0,1,1) and c = (0,-1,1) add to (0,0,2), giving A. The tests suit cells of two
    // points; an F cell would already pass the first one and be called A.
    if (!coprime(add(t[1], t[2]))) return "A";
    if (!coprime(add(add(t[0], t[1]), t[2]))) return "I";
    if (!coprime(add(t[0], t[1]))) return "C";
    if (with_b && !coprime(add(t[0], t[2]))) return "B";
    return nullptr;
}

// The text of a cell with one lattice point ("<system>, <primitive> cell") or two (its
// centring, when one is found); other counts leave the text alone.
void name_small_cell(int d, const Mat3<int>& t, const std::string& system, const char* primitive, bool with_b,
                     std::string& text) {
    if (d == 1) {
        text = system + ", " + primitive + " cell";
    } else if (d == 2) {
        if (const char* letter = centring_of(t, with_b)) text = system + ", " + letter + "-centred cell";
    }
}

// The transformation being built, its text and its success flag. A failure stores its
// reason (texts are kept unpadded).
struct Cell_Choice {
    // These refer to the caller's own outputs, so rows written before a failure remain visible in
    // the transformation.
    Mat3<int>& t;
    std::string& text;
    bool& ok;
    void fail(std::string_view why) {
        text = LTMD_Text_Utilities::Trim_Right(why);
        ok = false;
    }
};

// The steps below return the determinant of the transformation found, or nothing when the
// search stops here (the choice says why).

// Monoclinic: b along the axis, a and c the shortest vectors normal to it.
std::optional<int> monoclinic_axes(const Conventional_Search& s, Cell_Choice& r) {
    Mat3<int>& t = r.t;
    const Lattice_Diad_Set_Type& diads = s.diads;
    t[1] = diads.Diad_Direct_Axes[0];
    std::vector<Vec3<int>> normal;
    // Collects one vector for each direction normal to the axis; without the colinearity check, v
    // and -v could be taken as a and c.
    for (const Vec3<int>& v : candidate_vectors()) {
        if (!s.perpendicular(s.cart(v), diads.Diad_Cart_Axes[0])) continue;
        bool repeated = false;
        for (const Vec3<int>& w : normal) repeated = repeated || Integer_Vectors_Colinear(v, w, 3);
        if (!repeated) normal.push_back(v);
    }
    int ia = -1, ic = -1;
    for (int i = 0; i < static_cast<int>(normal.size()); ++i)
        if (ia < 0 || detail::norm(s.cart(normal[i])) < detail::norm(s.cart(normal[ia]))) ia = i;
    for (int i = 0; i < static_cast<int>(normal.size()); ++i)
        if (i != ia && (ic < 0 || detail::norm(s.cart(normal[i])) < detail::norm(s.cart(normal[ic])))) ic = i;
    // A missing axis becomes the zero vector, which makes the determinant 0; the caller then
    // clears ok and builds no cell.
    t[0] = ia >= 0 ? normal[ia] : Vec3<int>{};
    t[2] = ic >= 0 ? normal[ic] : Vec3<int>{};
    // Handedness is corrected by reversing b, which leaves the angle between a and c unchanged.
    if (LTMD_Vector_Geometry::Determinant_3x3_Integer(t) < 0) t[1] = negated(t[1]);
    // A positive product means beta is below 90. Reversing c turns 80 into 100 degrees, and
    // reversing b along with it keeps the determinant's sign.
    if (detail::dot(s.cart(t[0]), s.cart(t[2])) > 0.0f) {  // make beta at least 90
        t[1] = negated(t[1]);
        t[2] = negated(t[2]);
    }
    const int d = LTMD_Vector_Geometry::Determinant_3x3_Integer(t);
    name_small_cell(d, t, "Monoclinic", "primitive", false, r.text);
    if (d > 2) r.fail("Error in monoclinic cell");
    return d;
}

// Trigonal: two of the three axes (sorted by length in o) at 120 degrees (or 60, one of
// them reversed) and a lattice vector normal to both.
std::optional<int> trigonal_axes(const Conventional_Search& s, const int (&o)[3], Cell_Choice& r) {
    Mat3<int>& t = r.t;
    const int pairs[3][2] = {{1, 2}, {2, 0}, {0, 1}};  // (b,c), (c,a), (a,b)
    int chosen = -1, sense = 1;
    for (int p = 0; p < 3 && chosen < 0; ++p)
        if (s.near(s.diad_angle(o[pairs[p][0]], o[pairs[p][1]]), 120.0f)) chosen = p;
    // No pair at 120, so one at 60 is sought; sense -1 later reverses its second axis, which
    // brings the pair to 120.
    if (chosen < 0) {
        sense = -1;
        for (int p = 0; p < 3 && chosen < 0; ++p)
            if (s.near(s.diad_angle(o[pairs[p][0]], o[pairs[p][1]]), 60.0f)) chosen = p;
    }
    const char* trigonal_failure = "Trigonal/Rhombohedral test failed! Supply only one two-fold axis";
    if (chosen < 0) {
        r.fail(trigonal_failure);
        return std::nullopt;
    }
    const Mat3<int> abc = {s.axis(o[0]), s.axis(o[1]), s.axis(o[2])};
    // Rows 1 and 2: (b, s c), (a, s c) or (a, s b).
    const int first = chosen == 0 ? 1 : 0, other = chosen == 2 ? 1 : 2;
    t[0] = abc[first];
    t[1] = sense > 0 ? abc[other] : negated(abc[other]);
    const Vec3<float> r1 = s.cart(t[0]), r2 = s.cart(t[1]);
    bool found = false;
    // Takes the first candidate that fits within tolerance. Its sense does not matter, because
    // right_handed reverses it if needed.
    for (const Vec3<int>& v : candidate_vectors()) {
        const Vec3<float> vc = s.cart(v);
        if (s.perpendicular(vc, r1) && s.perpendicular(vc, r2)) {
            t[2] = v;
            found = true;
            break;
        }
    }
    if (!found) {
        r.fail(trigonal_failure);
        return std::nullopt;
    }
    const int d = right_handed(t);
    // One point is the hexagonal lattice itself, three a rhombohedral lattice on hexagonal axes.
    // With rows (1,-1,0), (0,1,-1), (1,1,1) the determinant is 3 and 2a + b + c = (3,0,0) is
    // divisible by 3, so the setting is obverse. Other counts leave the text unchanged.
    if (d == 1) {
        r.text = "Primitive hexagonal cell";
    } else if (d == 3) {
        // Obverse: the rhombohedral axis (2a + b + c)/3 is a lattice vector.
        r.text = coprime(add(add(add(t[0], t[0]), t[1]), t[2])) ? "Rhombohedral, reverse setting cell"
                                                                 : "Rhombohedral, obverse setting cell";
    }
    return d;
}

// Three axes: orthorhombic when they are mutually perpendicular, else trigonal.
std::optional<int> three_diad_axes(const Conventional_Search& s, Cell_Choice& r) {
    Mat3<int>& t = r.t;
    int o[3] = {0, 1, 2};
    // Gives a <= b <= c in the orthorhombic case whatever order the caller's set has; equal
    // lengths keep their order.
    std::stable_sort(o, o + 3, [&](int x, int y) { return s.length(x) < s.length(y); });
    const Vec3<float> &ca = s.diads.Diad_Cart_Axes[o[0]], &cb = s.diads.Diad_Cart_Axes[o[1]],
                      &cc = s.diads.Diad_Cart_Axes[o[2]];
    if (!(s.perpendicular(ca, cb) && s.perpendicular(cb, cc) && s.perpendicular(ca, cc)))
        return trigonal_axes(s, o, r);
    t = {s.axis(o[0]), s.axis(o[1]), s.axis(o[2])};
    const int d = right_handed(t);
    name_small_cell(d, t, "Orthorhombic", "Primitive", true, r.text);
    // An F cell holds four points: rows (-1,1,1), (1,-1,1), (1,1,-1) have determinant 4.
    if (d > 2) r.text = "Orthorhombic, F-centred cell";
    return d;
}

// Tetragonal: a and b from the pairs at 45 degrees, c the fourfold axis.
std::optional<int> tetragonal_axes(const Conventional_Search& s, Cell_Choice& r) {
    // The five axes are the fourfold one and, normal to it, a, b and their two diagonals. The
    // diagonals are longer by a factor of 1.414, so the shorter member of each 45 degree pair is a
    // or b.
    Mat3<int>& t = r.t;
    bool paired[Max_Lattice_Diads] = {};
    bool have_a = false, have_b = false;
    for (int i = 0; i < s.count(); ++i)
        for (int j = i + 1; j < s.count(); ++j) {
            const float ang = s.diad_angle(i, j);
            if (!s.near(ang, 45.0f) && !s.near(ang, 135.0f)) continue;
            paired[i] = paired[j] = true;
            const int shorter = s.length(i) <= s.length(j) ? i : j;
            if (!have_a) {
                t[0] = s.axis(shorter);
                have_a = true;
            } else {
                // Later pairs overwrite this row on purpose. With a, b and the diagonals in
                // positions 0 to 3, the pairs (0,2), (0,3), (1,2), (1,3) give a, a, b, b: the
                // first sets row 1 and the last leaves b here.
                t[1] = s.axis(shorter);
                have_b = true;
            }
        }
    // The fourfold axis is at 90 degrees to the others and so stays unpaired. If every axis was
    // paired, the zero row gives determinant 0, which the caller reports through ok.
    t[2] = {};
    for (int i = 0; i < s.count(); ++i)
        if (!paired[i]) {
            t[2] = s.axis(i);
            break;
        }
    if (!have_a || !have_b) {
        r.fail("Basis vectors a-b not found!");
        return std::nullopt;
    }
    const int d = right_handed(t);
    if (d == 1) {
        r.text = "Tetragonal, Primitive cell";
    } else if (d == 2) {
        r.text = "Tetragonal, I-centred cell";
    } else if (d > 2) {
        r.fail("Error in tetragonal cell");
        return std::nullopt;
    }
    return d;
}

// Hexagonal: two equal axes at 120 degrees and c normal to both.
std::optional<int> hexagonal_axes(const Conventional_Search& s, float length_tolerance, Cell_Choice& r) {
    Mat3<int>& t = r.t;
    int ia = -1, ib = -1;
    for (int i = 0; i < s.count() && ia < 0; ++i)
        for (int j = i + 1; j < s.count(); ++j)
            if (s.near(s.diad_angle(i, j), 120.0f) && std::abs(s.length(i) - s.length(j)) < length_tolerance) {
                ia = i;
                ib = j;
                break;
            }
    if (ia < 0) {
        r.ok = false;
        return std::nullopt;
    }
    t[0] = s.axis(ia);
    t[1] = s.axis(ib);
    int ic = -1;
    // The axis normal to both a and b; an in-plane axis can be at 90 degrees to one of them but
    // not to both.
    for (int k = 0; k < s.count() && ic < 0; ++k)
        if (s.near(s.diad_angle(k, ia), 90.0f) && s.near(s.diad_angle(k, ib), 90.0f)) ic = k;
    if (ic < 0) {
        r.fail("The c-axis of a hexagonal cell was not found!");
        return std::nullopt;
    }
    t[2] = s.axis(ic);
    const int d = right_handed(t);
    if (d == 1)
        r.text = "Hexagonal, Primitive cell";
    else if (d > 1)
        r.text = "Hexagonal, centred cell? possible mistake";
    return d;
}

// Cubic: three equal, mutually perpendicular axes.
std::optional<int> cubic_axes(const Conventional_Search& s, float length_tolerance, Cell_Choice& r) {
    Mat3<int>& t = r.t;
    // Equal length separates cube edges from face diagonals: two diagonals can be perpendicular,
    // but the third direction is then an edge. For an edge of 4 the lengths 4 and 5.66 differ by
    // far more than the default 0.2.
    auto square = [&](int i, int j) {
        return s.near(s.diad_angle(i, j), 90.0f) && std::abs(s.length(i) - s.length(j)) < length_tolerance;
    };
    bool found = false;
    for (int i = 0; i < s.count() && !found; ++i)
        for (int j = i + 1; j < s.count() && !found; ++j)
            for (int k = j + 1; k < s.count() && !found; ++k)
                if (square(i, j) && square(i, k) && square(j, k)) {
                    t = {s.axis(i), s.axis(j), s.axis(k)};
                    found = true;
                }
    if (!found || LTMD_Vector_Geometry::Determinant_3x3_Integer(t) == 0) {
        r.fail("Pseudo-cubic but tolerance too small ... ");
        return std::nullopt;
    }
    const int d = right_handed(t);
    name_small_cell(d, t, "Cubic", "Primitive", true, r.text);
    if (d > 2) r.text = "Cubic, F-centred cell";
    return d;
}

}  // namespace

void Lattice_Type_And_Conventional_Cell(const Lattice_Diad_Set_Type& diads, Cell_Type& cell,
                                        Mat3<int>& transformation, std::string& text, bool& ok,
                                        std::optional<float> tolerance) {
    Mat3<int>& t = transformation;
    // Starts from the identity, so an unsupported axis count returns the starting axes unchanged.
    t = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    ok = true;
    const float length_tolerance = tolerance.value_or(0.2f);
    // The cosine of 90 minus the tolerance: 3 degrees gives about 0.052, accepting angles between
    // 87 and 93.
    const Conventional_Search s{diads, LTMD_Numerics::Cosine_Deg_Single(90.0f - diads.Diad_Tolerance)};
    Cell_Choice choice{t, text, ok};

    std::optional<int> found;
    // The number of twofold axes identifies the crystal system. A triclinic lattice has none and
    // therefore ends in the default branch as a failure, with the cell untouched.
    switch (diads.Diad_Count) {
        case 1: found = monoclinic_axes(s, choice); break;
        case 3: found = three_diad_axes(s, choice); break;
        case 5: found = tetragonal_axes(s, choice); break;
        case 7: found = hexagonal_axes(s, length_tolerance, choice); break;
        case 9: found = cubic_axes(s, length_tolerance, choice); break;
        default:
            return choice.fail(runtime::Format("(A,I3)", "Wrong number of two-fold axes! ", diads.Diad_Count));
    }
    if (!found) return;

    // Axes that span no cell (a missing axis) cannot give one: report it instead of building
    // a record of zero volume.
    if (*found == 0) {
        ok = false;
        return;
    }
    // The cell parameters are measured from the Cartesian axes, not idealised: a cubic result
    // found within tolerance keeps its slightly unequal lengths and angles. The angles follow the
    // order alpha (b, c), beta (c, a), gamma (a, b).
    const Vec3<float> a = s.cart(t[0]), b = s.cart(t[1]), c = s.cart(t[2]);
    const float la = detail::norm(a), lb = detail::norm(b), lc = detail::norm(c);
    SET_CRYSTAL_CELL({la, lb, lc},
                     {Arccos_Deg_Single(detail::dot(b, c) / (lb * lc)), Arccos_Deg_Single(detail::dot(c, a) / (lc * la)),
                      Arccos_Deg_Single(detail::dot(a, b) / (la * lb))},
                     cell);
}

}  // namespace LTMD_Unit_Cell
