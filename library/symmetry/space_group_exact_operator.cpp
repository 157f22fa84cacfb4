// Exact symmetry operator: its algebra and its conversion to and from the record's operator.
#include "library/symmetry/space_group_exact_operator.hpp"

#include <cmath>
#include <numeric>

#include "library/maths/vector_products.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

using Long3 = std::array<long, 3>;

// The sums run in long, so Changed_Basis can multiply larger numerators than an int product would
// allow.
Long3 rotated(const Mat3<int>& r, const Long3& v) {
    Long3 w{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) w[i] += long(r[i][j]) * v[j];
    return w;
}

Long3 scaled(const Exact_Translation& t, long factor) {
    return {long(t[0]) * factor, long(t[1]) * factor, long(t[2]) * factor};
}

}  // namespace

Mat3<int> Negated_Rotation(const Mat3<int>& r) {
    Mat3<int> n = r;
    for (auto& row : n)
        for (int& v : row) v = -v;
    return n;
}

// Entry (i,j) is row i of a times column j of b, summed in int with no range test; a caller that
// may meet growing entries has to bound them itself, as Combine_Wrapped does.
Mat3<int> Rotation_Product(const Mat3<int>& a, const Mat3<int>& b) {
    Mat3<int> c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}

int Rotation_Determinant(const Mat3<int>& r) { return LTMD_Vector_Geometry::Determinant_3x3_Integer(r); }

Exact_Operator Over_Denominator(const Exact_Operator& op, int denominator) {
    if (denominator == op.Denominator) return op;
    Exact_Operator r = op;
    // The division is exact only when the new denominator is a multiple of the old one: 6/12 over
    // 24 has factor 2 and becomes 12/24.
    const int factor = denominator / op.Denominator;
    for (int& t : r.Translation) t *= factor;
    r.Denominator = denominator;
    return r;
}

Exact_Operator Wrapped(const Exact_Operator& op) {
    Exact_Operator r = op;
    for (int& t : r.Translation) t = Modulo(t, op.Denominator);
    return r;
}

Exact_Operator Combine(const Exact_Operator& a, const Exact_Operator& b) {
    // Twelfths and eighths meet over 24, so both translations stay whole numerators.
    const int d = std::lcm(a.Denominator, b.Denominator);
    const Exact_Operator x = Over_Denominator(a, d), y = Over_Denominator(b, d);
    Exact_Operator c;
    c.Denominator = d;
    c.Rotation = Rotation_Product(x.Rotation, y.Rotation);
    for (int i = 0; i < 3; ++i) {
        int s = x.Translation[i];
        for (int k = 0; k < 3; ++k) s += x.Rotation[i][k] * y.Translation[k];
        c.Translation[i] = s;
    }
    return c;
}

bool Inverse(const Exact_Operator& op, Exact_Operator& inverse) {
    const int det = Determinant(op);
    if (det != 1 && det != -1) return false;
    Exact_Operator r;
    r.Denominator = op.Denominator;
    // R^-1 = adj(R) / det, and det is its own inverse.
    const Mat3<int> adj = LTMD_Vector_Geometry::Adjugate_3x3_Integer(op.Rotation);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.Rotation[i][j] = det * adj[i][j];
    // This uses the inverse rotation just filled in, so it must follow that loop. A half-cell
    // screw along z with translation (0,0,6) gets (0,0,-6), not (0,0,6).
    for (int i = 0; i < 3; ++i) {
        int s = 0;
        for (int k = 0; k < 3; ++k) s += r.Rotation[i][k] * op.Translation[k];
        r.Translation[i] = -s;
    }
    // Written only at the end, so `inverse` may be the same object as `op`.
    inverse = r;
    return true;
}

Exact_Operator Inverted_Operator(const Exact_Operator& g, const Exact_Translation& inversion) {
    Exact_Operator r;
    r.Denominator = g.Denominator;
    r.Rotation = Negated_Rotation(g.Rotation);
    // With inversion 6 and translation 9 over 12, the difference -3 wraps to 9.
    for (int i = 0; i < 3; ++i) r.Translation[i] = Modulo(long(inversion[i]) - g.Translation[i], g.Denominator);
    return r;
}

bool Changed_Basis(const Exact_Operator& s, const Exact_Operator& from, const Exact_Operator& to,
                   Exact_Operator& result) {
    // With A = T_from and B = T_to: the rotation is B adj(A) W A adj(B) / (det A det B), and the
    // translation B A^-1 (W a + w - a) + b - W' b, over the common denominator times det A.
    const int d = std::lcm(s.Denominator, std::lcm(from.Denominator, to.Denominator));
    const int det_a = Determinant(from), det_b = Determinant(to);
    if (det_a == 0 || det_b == 0) return false;
    const Exact_Operator w = Over_Denominator(s, d), a = Over_Denominator(from, d), b = Over_Denominator(to, d);
    const Mat3<int> adj_a = LTMD_Vector_Geometry::Adjugate_3x3_Integer(a.Rotation);
    const Mat3<int> adj_b = LTMD_Vector_Geometry::Adjugate_3x3_Integer(b.Rotation);
    // B adj(A) is det A times B A^-1; the translation below reuses it and so carries the same
    // factor det A.
    const Mat3<int> left = Rotation_Product(b.Rotation, adj_a);
    const Mat3<int> n = Rotation_Product(Rotation_Product(left, w.Rotation), Rotation_Product(a.Rotation, adj_b));
    const long scale = long(det_a) * det_b;
    Exact_Operator r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // A remainder means a fractional entry. With from = diag(2,1,1), to the identity and a
            // fourfold rotation about z, one entry is -1 over scale 2, so the change is refused.
            if (n[i][j] % scale != 0) return false;
            r.Rotation[i][j] = static_cast<int>(n[i][j] / scale);
        }
    Long3 u = rotated(w.Rotation, scaled(a.Translation, 1));
    for (int i = 0; i < 3; ++i) u[i] += long(w.Translation[i]) - a.Translation[i];
    const Long3 v = rotated(left, u);
    // Needs the finished new rotation, hence its place after the division loop.
    const Long3 wb = rotated(r.Rotation, scaled(b.Translation, 1));
    // The denominator must stay positive, so a negative det A hands its sign to the numerators: d
    // = 12 and det A = -2 give denominator 24 with the numerators negated.
    const int sign = det_a < 0 ? -1 : 1;
    for (int i = 0; i < 3; ++i)
        r.Translation[i] = static_cast<int>(sign * (v[i] + long(det_a) * (long(b.Translation[i]) - wb[i])));
    r.Denominator = d * sign * det_a;
    result = r;
    return true;
}

long Nearest_Integer(long numerator, long denominator) {
    // Adds one half before the truncating division, on the absolute value so that both signs round
    // alike: -7/2 gives (14 + 2) / 4 = 4, then -4.
    const long q = (2 * std::labs(numerator) + denominator) / (2 * denominator);
    return numerator < 0 ? -q : q;
}

long Nearest_Numerator(float t, int denominator) {
    double x = double(denominator) * double(t);
    if (!std::isfinite(x)) return 0;
    // Keeps the result within the int that To_Exact_Operator casts it to. Smaller values keep
    // their whole cells: 1.5 over 12 gives 18, not 6.
    if (std::fabs(x) > 1.0e9) x = std::fmod(x, double(denominator));
    return std::lround(x);
}

Exact_Operator To_Exact_Operator(const Symmetry_Operator_Type& op, int denominator) {
    Exact_Operator e;
    e.Rotation = op.Rotation;
    e.Denominator = denominator;
    // Snapping is silent: 0.3333 becomes 4/12, but 0.2 becomes 2/12, so a caller that must refuse
    // such values has to test them beforehand.
    for (int i = 0; i < 3; ++i) e.Translation[i] = int(Nearest_Numerator(op.Translation[i], denominator));
    return e;
}

Symmetry_Operator_Type To_Symmetry_Operator(const Exact_Operator& op) {
    Symmetry_Operator_Type s;
    s.Rotation = op.Rotation;
    for (int i = 0; i < 3; ++i) s.Translation[i] = float(op.Translation[i]) / float(op.Denominator);
    return s;
}

}  // namespace LTMD_Space_Group_Operations
