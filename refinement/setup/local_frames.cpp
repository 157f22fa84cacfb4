/*
 * Builds local Cartesian axes from atom positions or from two vectors, prints the peak-shift
 * formulas, and divides observed intensities by an incident-spectrum model. The atom route
 * resolves four labels to fractional coordinates, turns their differences into Cartesian vectors
 * and orthogonalises them by two cross products; input it cannot use ends in a listing warning and
 * a unit matrix. The normalisation overwrites the intensities and variances held in the job, so a
 * second call on the same data would divide again. The functions callable from outside do not call
 * one another; they share only the small helpers at the top.
 */
#include "refinement/setup/local_frames.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/maths/vector_products.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
using LTMD::Vec3;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Vector_Geometry::Vector_Cross_Product_Real;

// Lower bound for a vector that is to be divided by its length. The tests are written as !(length
// >= bound), so a NaN length is refused as well.
constexpr float Smallest_Length = 1.0e-7f;
constexpr std::size_t Label_Length = 6;

void Listing(std::string_view line) { runtime::Write_Line(Listing_Unit, line); }

float Length(const Vec3<float>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void Unit_Matrix(Real33& R) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R[std::size_t(i)][std::size_t(j)] = i == j ? 1.0f : 0.0f;
}

// Does not touch R: the caller must already have set the unit matrix that the message announces.
void Frame_Warning(std::string_view line) {
    Listing("");
    Listing("  => WARNING! The given atom information cannot be used for calculating the rotation matrix");
    Listing("     The input line is:" + std::string(Trim_Blanks(line)) +
            " -> The rotation matrix is fixed to be the unit matrix");
    Listing("");
}

// An item read as null is refused, so an axis number that the line did not give is not accepted.
// nulls[0] is looked at only after a successful read.
bool Read_Axis(const std::string& word, int& axis) {
    std::vector<bool> nulls;
    return runtime::Read_List_Nulls(word, nulls, axis).ok() && !nulls[0];
}

// Fractional coordinates of the first atom of the phase with this label.
bool Find_Atom(const Refinement_Job& job, int atoms_before, int nat, std::string_view label, Vec3<float>& x) {
    // The phase's atoms are the nat entries after atoms_before, bounded by the table size. With
    // atoms_before = 10 and nat = 3, indices 10 to 12 are searched; if a label occurs twice, the
    // first one counts.
    for (int i = atoms_before; i < atoms_before + nat && i < Max_Atoms; ++i) {
        if (i < 0) continue;
        const Atom_Record& a = job.Atom[std::size_t(i)];
        // Only trailing blanks of the stored label are dropped, and the comparison is exact,
        // including upper and lower case. x stays as it was when nothing matches.
        if (Trim_Right(a.Atom) != label) continue;
        x = {a.Param[0], a.Param[1], a.Param[2]};
        return true;
    }
    return false;
}

Vec3<float> To_Cartesian(const LTMD::Mat3<float>& m, const Vec3<float>& d) {
    Vec3<float> c{};
    for (std::size_t i = 0; i < 3; ++i) c[i] = m[i][0] * d[0] + m[i][1] * d[1] + m[i][2] * d[2];
    return c;
}

}  // namespace

void Local_Frame_From_Atoms(const Refinement_Job& job, int atoms_before, int phase, std::string_view line, Real33& R) {
    // Set first, so that each early return below leaves a complete matrix. R is not written again
    // until all checks have passed.
    Unit_Matrix(R);
    std::array<std::string, 8> words;
    int count = 0;
    LTMD_Text_Utilities::Split_Words_Quoted(line, words, count, Label_Length);
    int ia = 0, ip = 0;
    // The word count is tested first because the axis reads need words 0 and 1, and the labels
    // below need words 2 to 5. Words beyond the sixth are accepted but not used. The phase test
    // protects the indexing of job.Phase that follows.
    if (count < 6 || count > int(words.size()) || !Read_Axis(words[0], ia) || !Read_Axis(words[1], ip) || ia < 1 ||
        ia > 3 || ip < 1 || ip > 3 || ia == ip || phase < 1 || phase > Max_Phases) {
        Frame_Warning(line);
        return;
    }
    // The axis numbers 1, 2 and 3 add up to 6, so the remainder is the unused one: Ia = 3 and Ip =
    // 1 give 2.
    const int third = 6 - ia - ip;
    const int nat = job.Phase[std::size_t(phase - 1)].Nat;
    std::array<Vec3<float>, 4> x{};
    for (std::size_t j = 0; j < 4; ++j) {
        std::string label(Trim_Blanks(words[j + 2]));
        // A quoted label is the text between its quotes.
        if (label.size() >= 2 && label.front() == '"' && label.back() == '"') label = label.substr(1, label.size() - 2);
        // Trimmed again because blanks may stand inside the quotes.
        label = std::string(Trim_Blanks(label));
        if (!Find_Atom(job, atoms_before, nat, label, x[j])) {
            Frame_Warning(line);
            return;
        }
    }
    // The Cartesian frame of the phase's cell (x along a), the one in which the density code
    // takes the crystal axes to the local ones.
    const LTMD::Mat3<float>& m = job.Phase[std::size_t(phase - 1)].Cell.Cr_Orth_cel;
    // Coordinates are subtracted as listed, with no lattice translation applied: from x = 0.95 to
    // x = 0.05 the component is -0.90, not 0.10.
    const Vec3<float> d1 = To_Cartesian(m, {x[1][0] - x[0][0], x[1][1] - x[0][1], x[1][2] - x[0][2]});
    const Vec3<float> d2 = To_Cartesian(m, {x[3][0] - x[2][0], x[3][1] - x[2][1], x[3][2] - x[2][2]});
    const float l1 = Length(d1);
    if (!(l1 >= Smallest_Length)) {
        Frame_Warning(line);
        return;
    }
    const Vec3<float> e1{d1[0] / l1, d1[1] / l1, d1[2] / l1};
    Vec3<float> e3 = Vector_Cross_Product_Real(e1, d2);
    const float l3 = Length(e3);
    // Since e1 has length 1, l3 is |d2| times the sine of the angle between the directions. One
    // test therefore catches both a coincident Atom3 and Atom4 and parallel directions.
    if (!(l3 >= Smallest_Length)) {
        Frame_Warning(line);
        return;
    }
    for (float& c : e3) c /= l3;
    // This is the direction of the part of d2 perpendicular to e1, so e2 points to the same side
    // as d2. It needs no normalising, as e3 and e1 are perpendicular unit vectors.
    const Vec3<float> e2 = Vector_Cross_Product_Real(e3, e1);
    for (std::size_t i = 0; i < 3; ++i) {
        R[i][std::size_t(ia - 1)] = e1[i];
        R[i][std::size_t(ip - 1)] = e2[i];
        R[i][std::size_t(third - 1)] = e3[i];
    }
}

// The ranges do not overlap: -1 belongs to the uniaxial model, -2 to -10 to the hkl conditions,
// and -102 goes with 101 to 114. Any other value, 0 included, reaches the "no shift model" line.
void Write_Shift_Model_Text(int ModS) {
    if (ModS == 1 || ModS == -1) {
        Listing(" => Uniaxial shifts along a direction [S1,S2,S3] ");
        Listing("     Shift of Bragg reflections of the form: ");
        Listing("             Shv = Shift1 * cos(Phi)    (Ishif= 1)");
        Listing("          or Shv = Shift1 * sin(Phi)    (Ishif=-1)");
        Listing("     Where Phi is the angle: between [hkl] and [S1,S2,S3]");
    } else if (ModS == 2) {
        Listing(" =>  Shift of Bragg reflections of the form (Ishif= 2): ");
        Listing("        Shv = coeff(hkl) * Shift1 * tan(theta)  ");
        Listing("     Where coeff(hkl) is a user-given coefficient for each");
        Listing("     reflection read in CODFILn.hkl");
    } else if (ModS >= -10 && ModS <= -2) {
        Listing(" =>  Shifts of Bragg reflections according to the expressions: ");
        Listing("        Shv =  Shift(i) * 2.0*d^2*tan(theta)*1.E-02   (TwoTheta space)");
        Listing("        Shv = -Shift(i) * d^3* Dtt1         *1.E-02   (T.O.F.   space)");
        Listing("        Shv =  Shift(i) * 0.5* Dtt1/d       *1.E-02   (Energy   space)");
        Listing("     Shift(i) is the refined parameter for reflections with hkl satisfying the ");
        Listing("     conditions given below, of the form: n1.H+n2.K+n3.L = n4. n + n5");
        Listing("     The presence of this type of shifts is typical of stacking and twin faults ");
    } else if ((ModS >= 101 && ModS <= 114) || ModS == -102) {
        Listing(" =>  Shifts of Bragg reflections according to the expressions: ");
        Listing("        Shv =  Shift * 2.0*d^2*tan(theta)*1.E-02   (TwoTheta space)");
        Listing("        Shv = -Shift * d^3* Dtt1         *1.E-02   (T.O.F.   space)");
        Listing("        Shv =  Shift * 0.5* Dtt1/d       *1.E-02   (Energy   space)");
        Listing("     Shift is calculated according to a general expression of the form:");
        Listing("     Shift = SUM(H+K+L=2){ D2_HKL h^H k^K l^L } + SUM(H+K+L=4){ D4_HKL h^H k^K l^L}");
        Listing("     The refined parameters are the coefficients of the quadratic, D2_HKL,");
        Listing("     and quartic, D4_HKL, forms. A maximum of 21 (6+15) parameters are refinable ");
    } else {
        runtime::Write(Listing_Unit, "(a,i6)", " ==> Sorry, no shift model available! ", ModS);
    }
}

// Works in place, and w must still hold the input when u is formed. For example v = (2,0,0), w =
// (1,1,0) give v = (1,0,0), u = (0,0,1), w = (0,1,0). If the second length test fails, v is
// already normalised while w is unchanged.
void Orthonormal_Frame_From_Two_Vectors(Vec3<float>& v, Vec3<float>& w, Vec3<float>& u, int& status) {
    status = 1;
    const float lv = Length(v);
    if (!(lv >= Smallest_Length)) return;
    for (float& c : v) c /= lv;
    u = Vector_Cross_Product_Real(v, w);
    const float lu = Length(u);
    if (!(lu >= Smallest_Length)) return;
    for (float& c : u) c /= lu;
    w = Vector_Cross_Product_Real(u, v);
    status = 0;
}

// A result of 0 also comes back when nothing was done, for a pattern number out of range, another
// Cor_Variable or arrays with too few columns.
int Normalise_By_Incident_Spectrum(Refinement_Job& job, int n) {
    if (n < 1 || n > Max_Patterns) return 0;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    if (p.Cor_Variable != 1 && p.Cor_Variable != 2) return 0;
    auto& y = job.Pattern_Point_Arrays.Y;
    auto& var = job.Pattern_Point_Arrays.VAR;
    auto& txv = job.Pattern_Point_Arrays.TXV;
    if (n > y.Columns || n > var.Columns || n > txv.Columns) return 0;
    // The point count is cut to the shortest of the three arrays, so that the loop stays inside
    // each of them.
    const int npts = std::max(0, std::min<int>(p.NPTS, int(std::min({y.Rows, var.Rows, txv.Rows}))));
    const int d = std::max(0, std::min(p.Cor_Points, Correction_Points));
    // 1-based; coefficients beyond the d read count as 0.
    const auto c = [&](int k) { return k <= d ? p.Cor_Value[std::size_t(k - 1)] : 0.0f; };
    // For these models Cor_Abscissa holds standard deviations, not abscissae.
    const auto s = [&](int k) { return k <= d ? p.Cor_Abscissa[std::size_t(k - 1)] : 0.0f; };  // deviations of c
    // Exponential terms j use c(2j+2) and c(2j+3): only pairs inside the d coefficients read.
    const int terms = d >= 5 ? (d - 3) / 2 : 0;

    // S is the variance of P from the coefficient deviations, sum over k of (dP/dc_k s_k)^2; the
    // variance of y/P is then VAR/P^2 + (y/P)^2 S/P^2 (first-order propagation), never negative.
    int unchanged = 0;
    for (int i = 0; i < npts; ++i) {
        const float x = txv(i, n - 1);
        float P = 0.0f, S = 0.0f;
        if (p.Cor_Variable == 1) {
            float power = 1.0f;
            for (int k = 1; k <= d; ++k) {
                P += c(k) * power;
                // The derivative of P by c(k) is x^(k-1), which is the current power; it must be
                // used before the multiplication by x.
                S += s(k) * s(k) * power * power;
                power *= x;
            }
        } else {
            const float x2 = x * x;
            const float x5 = x2 * x2 * x;
            // At x = 0 this is not finite, and the test after the model then leaves the point
            // alone.
            const float g = std::exp(-c(3) / x2) / x5;
            P = c(1) + c(2) * g;
            // dP/dc1 = 1, dP/dc2 = g, dP/dc3 = -c2 g / x^2
            const float d3 = s(3) * c(2) / x2;
            S = s(1) * s(1) + g * g * (s(2) * s(2) + d3 * d3);
            for (int j = 1; j <= terms; ++j) {
                // a exp(-b x^2): dP/da = e, dP/db = -a x^2 e
                const float e = std::exp(-c(2 * j + 3) * x2);
                P += c(2 * j + 2) * e;
                const float db = s(2 * j + 3) * c(2 * j + 2) * x2;
                S += e * e * (s(2 * j + 2) * s(2 * j + 2) + db * db);
            }
        }
        const float yi = y(i, n - 1);
        // S is tested along with P so that intensity and variance are either both replaced or both
        // kept. With no coefficients P is 0, and every point is counted as unchanged.
        if (P == 0.0f || !std::isfinite(P) || !std::isfinite(S)) {
            ++unchanged;
            continue;
        }
        const float q = yi / P;
        y(i, n - 1) = q;
        // Uses q, the intensity already divided. With y = 10, VAR = 10, P = 2 and S = 0.04, q is 5
        // and the new variance is (10 + 25 * 0.04) / 4 = 2.75.
        var(i, n - 1) = (var(i, n - 1) + q * q * S) / (P * P);
    }
    return unchanged;
}

}  // namespace Refinement_Setup
