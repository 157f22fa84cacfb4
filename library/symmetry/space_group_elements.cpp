// Symmetry-element symbols of operators (International Tables A, 11.1.2; geometric
// interpretation after Fischer & Koch, ITA section 11.2).
#include "library/symmetry/space_group_elements.hpp"

#include <cmath>

#include "library/maths/error_pair.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_utilities.hpp"
#include "library/maths/vector_geometry.hpp"
#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

// Absolute tolerance, in fractions of a cell edge, for the comparisons below. Coordinates such as
// 1/3 or 1/6 have no exact float value, so a plain equality test would miss them.
constexpr float Eps = 0.0002f;

// A point, line or plane in parametric form: coordinate i is x0[i] + m[i] times the letter that
// ip[i] picks, with 1, 2, 3 for x, y, z. A coordinate with a zero multiplier is the constant
// x0[i]; with all multipliers zero the set is a single point.
struct Location {
    Vec3<float> x0{};
    Vec3<float> m{};
    Vec3<int> ip{};
};

// The text carries an explicit leading '+' for positive values, which Parametric_Point_Text relies
// on when it joins a constant to a letter and strips where a coordinate begins.
std::string fraction_text(float x) {
    std::string t;
    LTMD_Text_Utilities::Real_To_Fraction_Text_Upto24(x, t);
    return t;
}

Vec3<float> apply(const Mat3<int>& w, const Vec3<float>& v) {
    Vec3<float> r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = float(w[i][0]) * v[0] + float(w[i][1]) * v[1] + float(w[i][2]) * v[2];
    return r;
}

Mat3<int> minus_identity(Mat3<int> w) {
    for (std::size_t i = 0; i < 3; ++i) w[i][i] -= 1;
    return w;
}

// Points x with (W - I) x = -t.
Location fixed_points(const Mat3<int>& w, const Vec3<float>& t) {
    Location l;
    // W x + t = x rearranges to this system. For W = diag(1,-1,1) and t = (0,1/2,0) the middle row
    // gives -2y = -1/2, so y = 1/4. A translation with a glide or screw part leaves no fixed
    // point, so callers take that part out of t first.
    LTMD_Vector_Geometry::Solve_Integer_System_3x3(minus_identity(w), {-t[0], -t[1], -t[2]}, l.x0, l.m, l.ip);
    return l;
}

// Zero multipliers send each coordinate through the constant branch of Parametric_Point_Text.
std::string point_text(const Vec3<float>& x0) {
    std::string s;
    Parametric_Point_Text(x0, Vec3<float>{}, Vec3<int>{}, s);
    return s;
}

std::string location_text(const Location& l) {
    std::string s;
    Parametric_Point_Text(l.x0, l.m, l.ip, s);
    return s;
}

bool near(float a, float b) { return std::fabs(a - b) <= Eps; }

bool all_near_zero(const Vec3<float>& v) { return std::fabs(v[0]) <= Eps && std::fabs(v[1]) <= Eps && std::fabs(v[2]) <= Eps; }

// Glide letter of a glide vector g (ITA 11.1.2): a, b, c, n, d, or g for any other glide.
char glide_letter(const Vec3<float>& g) {
    // The tests run in sequence and a later match replaces an earlier one; 'g' remains when none
    // matches. The a, b, c and n tests use g as given, only the d test uses the reduced vector.
    char letter = 'g';
    if (near(g[0], 0.5f) && near(g[1], 0.0f) && near(g[2], 0.0f)) letter = 'a';
    if (near(g[1], 0.5f) && near(g[0], 0.0f) && near(g[2], 0.0f)) letter = 'b';
    if (near(g[2], 0.5f) && near(g[0], 0.0f) && near(g[1], 0.0f)) letter = 'c';

    static constexpr float H = 0.5f;
    static constexpr Vec3<float> N_Glides[] = {{H, H, 0}, {0, H, H}, {H, 0, H}, {H, H, H},
                                               {-H, H, H}, {H, -H, H}, {H, H, -H}};
    for (const Vec3<float>& n : N_Glides)
        if (near(g[0], n[0]) && near(g[1], n[1]) && near(g[2], n[2])) letter = 'n';

    // Diamond glides on the vector reduced into (-1/2, 1/2]: Q a component 1/4, A of absolute
    // value 1/4, M equal to -1/4, 0 zero.
    Vec3<float> f;
    for (std::size_t i = 0; i < 3; ++i) {
        // The offset makes the value positive for components above -10, so that truncation acts as
        // a floor. A component of 3/4 becomes 10.75, then 0.75, then -1/4; one of -0.0001 comes
        // back as about -0.0001 and still counts as zero.
        const float y = g[i] + 10.0f;
        f[i] = y - std::trunc(y);
        if (f[i] > 0.5f) f[i] -= 1.0f;
    }
    const auto matches = [](char c, float v) {
        switch (c) {
            case 'Q': return near(v, 0.25f);
            case 'A': return near(std::fabs(v), 0.25f);
            case 'M': return near(v, -0.25f);
            default: return near(v, 0.0f);
        }
    };
    // Each character is checked against the component in the same position: (1/4, 3/4, 0) reduces
    // to (1/4, -1/4, 0) and matches "QA0".
    static constexpr const char* D_Glides[] = {"QA0", "0QA", "A0Q", "QQA", "AQQ", "QAQ", "MQA", "AMQ", "QAM"};
    for (const char* d : D_Glides)
        if (matches(d[0], f[0]) && matches(d[1], f[1]) && matches(d[2], f[2])) letter = 'd';
    return letter;
}

// Sense of a rotation about an axis: the sign of the triple product of the axis direction, a
// point off the axis and its image. Rotoinversions take the opposite sign.
char rotation_sense(const Mat3<int>& w, const Vec3<float>& t, const Location& axis, bool proper) {
    // P1 and P2 are two points of the axis, P2 being reached by setting the free parameter to 1,
    // so P2 - P1 is the axis direction.
    const Vec3<float> p1 = axis.x0;
    Vec3<float> p2 = axis.x0;
    for (std::size_t i = 0; i < 3; ++i)
        if (axis.ip[i] != 0) p2[i] += axis.m[i];

    // Q starts as a vector perpendicular to P2 in the coordinate dot product. The branch is chosen
    // by a positive coordinate of P2 because that coordinate is the divisor.
    Vec3<float> q{};
    if (p2[0] > 0.0f) {
        q[2] = 0.5f * p2[2];
        q[1] = 0.7f * p2[1];
        q[0] = -(p2[1] * q[1] + p2[2] * q[2]) / p2[0];
    } else if (p2[1] > 0.0f) {
        q[0] = 0.5f * p2[0];
        q[2] = 0.7f * p2[2];
        q[1] = -(p2[0] * q[0] + p2[2] * q[2]) / p2[1];
    } else if (p2[2] > 0.0f) {
        q[0] = 0.5f * p2[0];
        q[1] = 0.7f * p2[1];
        q[2] = -(p2[0] * q[0] + p2[1] * q[1]) / p2[2];
    } else {
        // No positive coordinate: any point off the axis serves; take one off every coordinate
        // of P1 through the replacement rule below.
        q = p1;
    }
    static constexpr float Shift[3] = {0.5f, 1.0f, 1.5f};
    // A coordinate shared with P1 is moved away from it. Since q*q - q + 0.5 is never below 1/4,
    // the new value cannot fall back on the old one, and the unequal shifts keep Q off simple
    // diagonals through the origin.
    for (std::size_t i = 0; i < 3; ++i)
        if (near(q[i], p1[i])) q[i] = q[i] * q[i] + Shift[i];

    const Vec3<float> wq = apply(w, q);
    // The full translation may be used, screw part included: it only adds a multiple of the first
    // row to the third row below, which leaves the determinant unchanged.
    const Vec3<float> qp = {wq[0] + t[0], wq[1] + t[1], wq[2] + t[2]};
    Mat3<float> rows;
    for (std::size_t i = 0; i < 3; ++i) {
        rows[0][i] = p2[i] - p1[i];
        rows[1][i] = q[i] - p1[i];
        rows[2][i] = qp[i] - p1[i];
    }
    // Only the sign matters, so fractional coordinates suffice. For W = -y,x,z with P1 = 0 and P2
    // = (0,0,1), Q becomes (0.5,1,1.5) and its image (-1,0.5,1.5); the determinant is 1.25, hence
    // '+'.
    const float d = LTMD_Vector_Geometry::Determinant_3x3_Real(rows);
    if (proper) return d > 0.0f ? '+' : '-';
    return d > 0.0f ? '-' : '+';
}

void cut(std::string& s, std::size_t length) {
    // Shortening may leave a blank at the new end, so trimming comes second.
    if (s.size() > length) s.resize(length);
    s.resize(LTMD_Text_Utilities::Trim_Right(s).size());
}

bool has_coordinate_letter(std::string_view s) { return s.find_first_of("xyz") != std::string_view::npos; }

// Removes a constant term (before or after the linear part) joined by `sign`; true when the
// component changed.
bool remove_constant_term(std::string& s, char sign) {
    // Looks for a trailing constant first: "x+1/2" becomes "x". The test for letters after the
    // sign protects a linear term such as the "+y" of "x+y".
    const std::size_t last = s.rfind(sign);
    if (last != std::string::npos && !has_coordinate_letter(std::string_view(s).substr(last + 1))) {
        s.erase(last);
        return true;
    }
    const std::size_t first = s.find(sign);
    // Handles a leading constant. A '+' goes with it, while a '-' belongs to the term that follows
    // and stays: "1/2+x" gives "x", "1/2-x" gives "-x". A sign at position 0 has nothing before
    // it, so "-x" is left alone.
    if (first != std::string::npos && first >= 1 && !has_coordinate_letter(std::string_view(s).substr(0, first))) {
        s.erase(0, sign == '+' ? first + 1 : first);
        return true;
    }
    return false;
}

}  // namespace

void Parametric_Point_Text(const Vec3<float>& x0, const Vec3<float>& m, const Vec3<int>& ip, std::string& text,
                           std::size_t length) {
    static constexpr char Letters[3] = {'x', 'y', 'z'};
    // A half multiplier (the line x,x/2,0 or the plane x,x/2,z of the hexagonal axes) is
    // written with integers by doubling its parameter: the multipliers of every coordinate
    // that follows that parameter are doubled and the others kept, so the plane reads 2x,x,z
    // and not 2x,x,2z.
    Vec3<bool> half{};
    // Taken from the unmodified multipliers, so the doubling below does not depend on the order of
    // the coordinates.
    for (std::size_t i = 0; i < 3; ++i) half[i] = fraction_text(m[i]).find("1/2") != std::string::npos;
    Vec3<float> mult = m;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            if (half[j] && ip[j] == ip[i]) {
                mult[i] *= 2.0f;
                // Stops after one doubling even if several coordinates sharing the parameter are
                // halves: 1/2, 1/2, 1 on one letter becomes 1, 1, 2 and not 2, 2, 4.
                break;
            }
    std::string s;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::fabs(mult[i]) <= Eps) {
            std::string f = fraction_text(x0[i]);
            if (!f.empty() && f.front() == '+') f.erase(0, 1);
            s += f;
        } else {
            // A multiplier of one is written as the bare letter or "-" and the letter. Only the
            // multiplier loses its '+'; the constant added afterwards keeps its sign as the
            // joiner, as in "x+1/4".
            std::string f = fraction_text(mult[i]);
            if (f == "+1")
                f.clear();
            else if (f == "-1")
                f = "-";
            else if (!f.empty() && f.front() == '+')
                f.erase(0, 1);
            s += f;
            if (ip[i] >= 1 && ip[i] <= 3) s += Letters[ip[i] - 1];
            if (std::fabs(x0[i]) > Eps) s += fraction_text(x0[i]);
        }
        if (i < 2) s += ", ";
    }
    s = LTMD_Text_Utilities::Remove_Blanks(s);
    cut(s, length);
    text = std::move(s);
}

// Dispatches on the rotation type of W, then splits t into an intrinsic part, printed in brackets,
// and a location part that fixes where the element lies. A type handled by no branch yields an
// empty symbol.
void Symmetry_Element_Symbol(const Mat3<int>& w, const Vec3<float>& t, std::string& symbol, std::size_t length) {
    Clear_Space_Group_Error();
    symbol.clear();
    const int n = Rotation_Type_From_Matrix(w);
    std::string s;

    if (n == 1) {
        if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) <= 3.0f * Eps)
            s = "1";
        else
            s = "t (" + point_text(t) + ")";
    } else if (n == -1) {
        // The centre solves -x + t = x, so it lies at t/2 and needs no call of the solver.
        s = "-1 " + point_text({0.5f * t[0], 0.5f * t[1], 0.5f * t[2]});
    } else if (n == -2) {
        // Applying a reflection twice gives W t + t, twice the component of t in the plane. For W
        // = diag(1,-1,1) and t = (0,1/2,1/2) this is (0,0,1): the glide is (0,0,1/2), the rest
        // (0,1/2,0) puts the plane at y = 1/4, and the symbol is "c x,1/4,z".
        const Vec3<float> wt = apply(w, t);
        const Vec3<float> tt = {wt[0] + t[0], wt[1] + t[1], wt[2] + t[2]};
        if (all_near_zero(tt)) {
            s = "m " + location_text(fixed_points(w, t));
        } else {
            const Vec3<float> g = {0.5f * tt[0], 0.5f * tt[1], 0.5f * tt[2]};
            const Vec3<float> tl = {t[0] - g[0], t[1] - g[1], t[2] - g[2]};
            const std::string where = location_text(fixed_points(w, tl));
            const char letter = glide_letter(g);
            // These letters already state the glide vector; for n, d and g it has to be written
            // out.
            if (letter == 'a' || letter == 'b' || letter == 'c')
                s = std::string(1, letter) + " " + where;
            else
                s = std::string(1, letter) + " (" + point_text(g) + ") " + where;
        }
    } else if (n >= 2) {
        // Intrinsic (screw) part: (t + W t + ... + W^(n-1) t) / n.
        Vec3<float> tt = t;
        // Holds W^k when pass k begins, so the sum takes in each power up to n-1. For W =
        // diag(-1,-1,1) and t = (1/2,0,1/2) the sum is (0,0,1), the screw part (0,0,1/2) and the
        // axis 1/4,0,z.
        Mat3<int> power = w;
        for (int k = 1; k < n; ++k) {
            const Vec3<float> pt = apply(power, t);
            for (std::size_t i = 0; i < 3; ++i) tt[i] += pt[i];
            power = Rotation_Product(power, w);
        }
        const bool screw = !all_near_zero(tt);
        Vec3<float> sv{};
        Vec3<float> tl = t;
        if (screw) {
            for (std::size_t i = 0; i < 3; ++i) {
                sv[i] = tt[i] / float(n);
                tl[i] = t[i] - sv[i];
            }
        }
        const Location axis = fixed_points(w, tl);
        s = std::to_string(n);
        // A half turn is the same in both directions, so a twofold axis carries no sign.
        if (n != 2) s += rotation_sense(w, t, axis, true);
        if (screw) s += " (" + point_text(sv) + ")";
        s += " " + location_text(axis);
    } else if (n == -3 || n == -4 || n == -6) {
        // A rotoinversion of these orders fixes exactly one point, its centre. The axis comes from
        // the operator applied twice, a proper rotation with matrix W W and translation W t + t,
        // whose fixed points form the whole line.
        const Location centre = fixed_points(w, t);
        const Vec3<float> wt = apply(w, t);
        const Location axis = fixed_points(Rotation_Product(w, w), {wt[0] + t[0], wt[1] + t[1], wt[2] + t[2]});
        s = std::to_string(n);
        s += rotation_sense(w, t, axis, false);
        s += " " + location_text(axis) + "; " + point_text(centre.x0);
    }
    cut(s, length);
    symbol = std::move(s);
}

void Symmetry_Element_Symbol_From_Operator(const Symmetry_Operator_Type& op, std::string& symbol, std::size_t length) {
    Symmetry_Element_Symbol(op.Rotation, op.Translation, symbol, length);
}

void Symmetry_Element_Symbol_From_Text(std::string_view text, std::string& symbol, std::size_t length) {
    // Both start at zero, and the symbol is still attempted when the reading reports an error.
    Mat3<int> w{};
    Vec3<float> t{};
    Read_Operator_Text(text, 1, w, &t);
    // The symbol routine clears the error pair; an error of the reading is kept for the caller.
    LTMD_Error_Pairs::Saved_Error_Pair saved(Space_Group_Error, Space_Group_Error_Message);
    // Only a failed reading has an error worth putting back; otherwise the outcome of the symbol
    // routine stands.
    if (!saved.Saved_Flag()) saved.Release();
    Symmetry_Element_Symbol(w, t, symbol, length);
}

// Classifies by the linear part alone. Translations are discarded, so a rotation cannot be told
// from a screw, nor a mirror from a glide, which is why the symbols name alternatives.
void Operator_Element_Symbol(std::string_view text, bool& valid, std::string* symbol, std::size_t length) {
    Clear_Space_Group_Error();
    valid = false;

    std::array<std::string, 3> parts;
    // Splits at the first and last comma. Without a comma the whole text is the first component;
    // with a single one the middle component stays empty.
    const std::size_t first = text.find(',');
    const std::size_t last = text.rfind(',');
    if (first == std::string_view::npos) {
        parts[0] = std::string(text);
    } else {
        parts[0] = std::string(text.substr(0, first));
        if (last > first) parts[1] = std::string(text.substr(first + 1, last - first - 1));
        parts[2] = std::string(text.substr(last + 1));
    }

    Mat3<float> m{};
    {
        // The expression reader's own complaints are not this routine's result.
        const LTMD_Error_Pairs::Saved_Error_Pair saved(LTMD_Text_Utilities::Text_Utilities_Error,
                                                       LTMD_Text_Utilities::Text_Utilities_Error_Message);
        for (std::size_t i = 0; i < 3; ++i) {
            std::string c = LTMD_Text_Utilities::Lower_Case_Copy(LTMD_Text_Utilities::Remove_Blanks(parts[i]));
            // The minus form is tried only if no constant was joined by '+': "-1/2+x" is settled
            // by the first call, "1/2-x" needs the second.
            if (!remove_constant_term(c, '+')) remove_constant_term(c, '-');
            Vec3<float> coef{};
            LTMD_Text_Utilities::Parse_Linear_Expression(c, coef, "xyz");
            m[i] = coef;
        }
    }

    // Total distance of the nine elements from their nearest integers.
    float difference = 0.0f;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) difference += std::fabs(m[i][j] - std::round(m[i][j]));
    const float det = LTMD_Vector_Geometry::Determinant_3x3_Real(m);
    const long d = std::lround(det);

    if (symbol) {
        // With the determinant, the trace identifies the rotation type: "-y,x,z" has determinant 1
        // and trace 1, a fourfold axis, while "x,-y,z" has determinant -1 and trace 1, a mirror or
        // glide.
        const long tr = std::lround(m[0][0] + m[1][1] + m[2][2]);
        std::string_view s;
        if (d == 1) {
            switch (tr) {
                case 3: s = "1"; break;
                case 2: s = "6 or 61,62,..."; break;
                case 1: s = "4 or 41,42..."; break;
                case 0: s = "3 or 31/32"; break;
                case -1: s = "2 or 21"; break;
                default: break;
            }
        } else if (d == -1) {
            switch (tr) {
                case 1: s = "m or g"; break;
                case 0: s = "-3"; break;
                case -1: s = "-4"; break;
                case -2: s = "-6"; break;
                case -3: s = "-1"; break;
                default: break;
            }
        }
        // When no type fits, the caller's previous text is kept, so the argument is input as well
        // as output. This happens before the validity checks, and a symbol is therefore written
        // for rejected operators too.
        std::string out(s.empty() ? LTMD_Text_Utilities::Trim_Right(*symbol) : s);
        out += "  [undet. loc.]";
        cut(out, length);
        *symbol = std::move(out);
    }

    // Non-integer elements are reported ahead of a wrong determinant when both apply.
    if (difference > Eps)
        Set_Space_Group_Error("The matrix corresponding to a generator has non-integer values!");
    else if (std::fabs(std::fabs(det) - 1.0f) > Eps)
        Set_Space_Group_Error(
            "The matrix corresponding to a generator has a determinant with absolute value different of 1.0");
    else
        valid = true;
}

}  // namespace LTMD_Space_Group_Operations
