// Distances, angles and their standard uncertainties of the search with uncertainties, against
// a minimum-image search over operators and lattice translations written here in double
// precision, with uncertainties from finite differences of the distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/geometry/distance_geometry.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Distance_Geometry;
using LTMD::Vec3;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;

constexpr double Pi = 3.141592653589793;

// One atom of the asymmetric unit: x is its fractional position and sx the standard uncertainties
// of those fractions. A zero in sx marks a coordinate that adds nothing to the expected
// uncertainty. aniso makes build() give the atom a displacement tensor, which the reference
// calculation ignores, so the tensor must leave distances and uncertainties unchanged.
struct Site {
    const char* label;
    Vec3<float> x;
    Vec3<float> sx;
    bool aniso = false;
};

// Input of one parameterised case. frame is the single character handed to the cell setup, dmax
// limits the distance search, and dangl limits the two legs of an angle. Lengths are in angstroms
// and angles in degrees, as are their uncertainties.
struct Structure {
    const char* name;
    const char* group;
    Vec3<float> lengths, angles, lengths_std, angles_std;
    char frame;
    std::vector<Site> sites;
    float dmax, dangl;
};

// Cell parameters: a, b, c, alpha, beta, gamma (degrees).
using Params = std::array<double, 6>;

// Cartesian difference of a fractional difference, a along x (Giacovazzo, Fundamentals of
// Crystallography, p. 75), independent of the library's matrix.
Vec3<double> cartesian(const Params& p, const Vec3<double>& f) {
    const double ca = std::cos(p[3] * Pi / 180), cb = std::cos(p[4] * Pi / 180), cg = std::cos(p[5] * Pi / 180);
    const double sg = std::sin(p[5] * Pi / 180);
    // v is the volume of a cell with these angles and unit edges. For angles 90, 90, 120 it is
    // sqrt(1 - 0.25) = 0.866, which equals sin(gamma), so the z component reduces to c times f[2];
    // there the fraction (0, 1, 0) maps to (-b/2, 0.866 b, 0).
    const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    return {p[0] * f[0] + p[1] * cg * f[1] + p[2] * cb * f[2], p[1] * sg * f[1] + p[2] * (ca - cb * cg) / sg * f[2],
            p[2] * v / sg * f[2]};
}

double distance(const Params& p, const Vec3<double>& a, const Vec3<double>& b) {
    const Vec3<double> c = cartesian(p, {b[0] - a[0], b[1] - a[1], b[2] - a[2]});
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

// Computes R x + w + t in fractional coordinates. The float inputs are widened before the
// arithmetic, so rounding in this sum does not add to the difference from the library's result. No
// reduction into the cell takes place: t decides which copy is returned.
Vec3<double> image(const LTMD_Space_Group_Operations::Symmetry_Operator_Type& op, const Vec3<float>& x,
                   const Vec3<double>& t) {
    Vec3<double> y{};
    for (int r = 0; r < 3; ++r)
        y[r] = op.Rotation[r][0] * double(x[0]) + op.Rotation[r][1] * double(x[1]) + op.Rotation[r][2] * double(x[2]) +
               double(op.Translation[r]) + t[r];
    return y;
}

Vec3<double> to_double(const Vec3<float>& v) { return {double(v[0]), double(v[1]), double(v[2])}; }

// One end of a distance: the image R u + t of atom `atom` (coordinates u, uncertainties s).
struct End {
    // The default is the identity. The end keeps u and the operator apart instead of storing the
    // finished point, so that a shift of the atom passes through the rotation: under an inversion
    // a step +h in u moves the image by -h.
    LTMD::Mat3<int> r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Vec3<double> u{}, t{};
    int atom = 0;
    Vec3<float> s{};
    Vec3<double> point() const {
        Vec3<double> y{};
        for (int i = 0; i < 3; ++i) y[i] = r[i][0] * u[0] + r[i][1] * u[1] + r[i][2] * u[2] + t[i];
        return y;
    }
};

// The end of the image of atom j under operator op plus the translation t.
End image_end(const LTMD_Space_Group_Operations::Symmetry_Operator_Type& op, int j, const Vec3<float>& u,
              const Vec3<double>& t, const Vec3<float>& s) {
    End e;
    e.r = op.Rotation;
    e.u = to_double(u);
    // The translation of the operator and that of the lattice are merged, since both stay constant
    // while coordinates and cell parameters are varied.
    for (int c = 0; c < 3; ++c) e.t[c] = double(op.Translation[c]) + t[c];
    e.atom = j;
    e.s = s;
    return e;
}

// First-order uncertainty of the distance between two ends from central differences over the
// coordinates of their atoms (one atom moving both ends when both are its images) and the six
// cell parameters.
double sigma_by_differences(const Params& p, const Params& sp, const End& e0, const End& e1) {
    // s2 gathers the squared products of slope and uncertainty, treating the coordinates and cell
    // parameters as uncorrelated. The result is in angstroms because each slope is taken per unit
    // of the uncertainty it is multiplied by.
    double s2 = 0;
    const double h = 1e-6;
    const auto d = [&](const Params& q, const End& a, const End& b) { return distance(q, a.point(), b.point()); };
    for (int which = 0; which < 2; ++which) {
        // When both ends are images of one atom, the first pass has already moved both. A second
        // pass would count the same three coordinates twice.
        if (which == 1 && e0.atom == e1.atom) break;
        const End& mover = which == 0 ? e0 : e1;
        for (int c = 0; c < 3; ++c) {
            End a0 = e0, a1 = e1, b0 = e0, b1 = e1;
            // a0 and a1 are the ends after the step +h, b0 and b1 after -h. Each end that belongs
            // to the moving atom is shifted. For an atom and its own lattice translation both ends
            // shift alike, the slope is zero and just the cell parameters contribute; for an atom
            // and its inverted image the two shifts are opposite and add up.
            for (auto [a, b] : {std::pair<End*, End*>{&a0, &b0}, std::pair<End*, End*>{&a1, &b1}})
                if (a->atom == mover.atom) a->u[c] += h, b->u[c] -= h;
            const double g = (d(p, a0, a1) - d(p, b0, b1)) / (2 * h);
            s2 += g * g * double(mover.s[c]) * double(mover.s[c]);
        }
    }
    for (int q = 0; q < 6; ++q) {
        Params a = p, b = p;
        // Lengths are stepped by 1e-6 angstrom and angles by 1e-5 degree. The angle slope is
        // therefore per degree and must be multiplied by an uncertainty in degrees.
        const double step = q < 3 ? 1e-6 : 1e-5;
        a[q] += step, b[q] -= step;
        const double g = (d(a, e0, e1) - d(b, e0, e1)) / (2 * step);
        s2 += g * g * sp[q] * sp[q];
    }
    return std::sqrt(s2);
}

// The four structures: atoms on special positions (rutile), hexagonal (wurtzite), monoclinic
// with cell uncertainties in the library's default Cartesian frame, and an orthorhombic one with
// an anisotropic atom.
std::vector<Structure> structures() {
    // The limits decide what each case exercises. In rutile the Ti-O contacts at about 1.95 and
    // 1.98 lie below dangl = 2.1 and form angles, while Ti-Ti along c at 2.9587 lies just below
    // dmax = 3.0 and enters the distance list alone. Coordinates fixed by symmetry carry zero
    // uncertainty.
    return {
        {"rutile", "P 42/m n m", {4.5937f, 4.5937f, 2.9587f}, {90, 90, 90}, {0.0004f, 0.0004f, 0.0003f}, {0, 0, 0}, 'C',
         {{"Ti", {0, 0, 0}, {0, 0, 0}}, {"O", {0.3048f, 0.3048f, 0}, {0.0002f, 0.0002f, 0}}}, 3.0f, 2.1f},
        {"wurtzite", "P 63 m c", {3.2496f, 3.2496f, 5.2042f}, {90, 90, 120}, {0.0002f, 0.0002f, 0.0004f}, {0, 0, 0}, 'C',
         {{"Zn", {1.0f / 3, 2.0f / 3, 0}, {0, 0, 0}}, {"O", {1.0f / 3, 2.0f / 3, 0.3819f}, {0, 0, 0.0005f}}}, 3.4f, 2.1f},
        {"monoclinic", "P 1 21/c 1", {7.512f, 9.034f, 11.217f}, {90, 104.37f, 90}, {0.002f, 0.003f, 0.004f},
         {0, 0.03f, 0}, 'C',
         {{"C1", {0.1123f, 0.2345f, 0.3456f}, {0.0003f, 0.0004f, 0.0002f}},
          {"C2", {0.2101f, 0.3012f, 0.4321f}, {0.0005f, 0.0003f, 0.0004f}},
          {"O1", {0.3330f, 0.2501f, 0.4709f}, {0.0002f, 0.0002f, 0.0002f}},
          {"N12", {0.0510f, 0.1220f, 0.3910f}, {0.0004f, 0.0006f, 0.0003f}}},
         3.2f, 1.9f},
        {"aniso", "P n m a", {5.7f, 7.6f, 5.4f}, {90, 90, 90}, {0.001f, 0.001f, 0.001f}, {0, 0, 0}, 'A',
         {{"Ca", {0.0f, 0.0f, 0.5f}, {0, 0, 0}},
          {"Ti1", {0.0322f, 0.25f, 0.0071f}, {0.0002f, 0, 0.0003f}, true},
          {"O1", {0.4714f, 0.25f, 0.0867f}, {0.0006f, 0, 0.0007f}},
          {"O2", {0.2968f, 0.0440f, 0.7106f}, {0.0004f, 0.0003f, 0.0004f}}},
         3.1f, 2.5f},
    };
}

// The library objects made from a Structure, together with the cell in the layout of the reference
// functions: p holds the parameters and sp their uncertainties, both in the order of Params.
struct Built {
    LTMD_Unit_Cell::Cell_Type cell;
    Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    Params p{}, sp{};
};

Built build(const Structure& s) {
    Built b;
    // frame is one char without a terminating zero, so the view is given its length of 1
    // explicitly.
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(s.lengths, s.angles, b.cell, std::string_view(&s.frame, 1), s.lengths_std,
                                     s.angles_std);
    // A failed symbol is not handled here. A test that wants to stop on it reads Space_Group_Error
    // after build() returns.
    LTMD_Space_Group_Operations::Set_SpaceGroup(s.group, b.group);
    LTMD_Atom_Lists::Allocate_Atom_List(int(s.sites.size()), b.atoms);
    for (std::size_t i = 0; i < s.sites.size(); ++i) {
        auto& a = b.atoms.Atom[i];
        a.Label = s.sites[i].label;
        a.X = s.sites[i].x;
        a.X_Std = s.sites[i].sx;
        if (s.sites[i].aniso) {
            a.Thermal_Type = "aniso";
            a.U_Type = "u_ij";
            a.U = {0.012f, 0.009f, 0.015f, 0.001f, -0.002f, 0.0005f};
        }
    }
    for (int c = 0; c < 3; ++c) {
        // The reference takes the parameters back from the cell, so both sides start from the same
        // float values, for example 104.37f and not the double 104.37.
        b.p[c] = b.cell.Lengths[c];
        b.p[3 + c] = b.cell.Angles[c];
        b.sp[c] = b.cell.Lengths_Std[c];
        b.sp[3 + c] = b.cell.Angles_Std[c];  // degrees, as the difference step
    }
    return b;
}

// Neighbour distances of atom i found by a plain search: every operator, translations -4..4,
// images of one partner counted once.
std::vector<std::pair<int, double>> reference_neighbours(const Built& b, int i, double dmax) {
    std::vector<std::pair<int, double>> found;
    const Vec3<double> x0 = to_double(b.atoms.Atom[std::size_t(i)].X);
    for (int j = 0; j < b.atoms.N_Atoms; ++j) {
        // The list of accepted images starts afresh for each partner and begins with the centre,
        // so the atom is not reported as its own neighbour. Two different partners are never
        // compared with each other.
        std::vector<Vec3<double>> kept = {x0};
        for (int k = 0; k < b.group.Multiplicity; ++k)
            for (int t1 = -4; t1 <= 4; ++t1)
                for (int t2 = -4; t2 <= 4; ++t2)
                    for (int t3 = -4; t3 <= 4; ++t3) {
                        const Vec3<double> x = image(b.group.SYMOP[std::size_t(k)], b.atoms.Atom[std::size_t(j)].X,
                                                     {double(t1), double(t2), double(t3)});
                        // On a special position several operators yield the same image. The O of
                        // rutile has 4 positions under 16 operators, so without this test every
                        // Ti-O contact would be counted four times. The threshold is a sum of
                        // fractional differences, not a length.
                        bool seen = false;
                        for (const auto& q : kept)
                            seen = seen || std::abs(q[0] - x[0]) + std::abs(q[1] - x[1]) + std::abs(q[2] - x[2]) < 1e-4;
                        if (seen) continue;
                        const double d = distance(b.p, x0, x);
                        // Images outside the limits are dropped before they enter the kept list,
                        // which therefore holds the centre and real neighbours.
                        if (d > dmax || d < 0.001) continue;
                        kept.push_back(x);
                        // Partners are numbered from 1 here, as in the table the result is
                        // compared with.
                        found.push_back({j + 1, d});
                    }
    }
    // Sorting by partner and then distance gives an order that does not depend on the sequence of
    // operators and translations. The caller sorts the table's entries in the same way before
    // pairing them.
    std::sort(found.begin(), found.end());
    return found;
}

class DistanceSearch : public ::testing::TestWithParam<Structure> {
protected:
    // The error flag and message are shared by all tests in the process; one left by an earlier
    // test would fail the assertions of the next.
    void SetUp() override { Clear_Distance_Geometry_Error(); }
};

// Each atom is checked in two ways. Every slot must reproduce its own distance and uncertainty
// from the operator and translation it records, and the sorted row must equal the plain search,
// which reveals missing and surplus neighbours that the first check cannot see.
TEST_P(DistanceSearch, DistancesAndUncertaintiesMatchMinimumImageSearch) {
    const Structure& s = GetParam();
    const Built b = build(s);
    ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << LTMD_Space_Group_Operations::Space_Group_Error_Message;
    // The results come back through the global Coordination_Table, which the reference t below
    // reads. Another search would overwrite it.
    Write_Restraints_File(s.dmax, s.dangl, b.cell, b.group, b.atoms);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    const Coordination_Table_Type& t = Coordination_Table;
    ASSERT_EQ(t.NAT_TABLE, b.atoms.N_Atoms);
    std::size_t total = 0;
    for (int i = 0; i < b.atoms.N_Atoms; ++i) {
        const auto expected = reference_neighbours(b, i, s.dmax);
        total += expected.size();
        std::vector<std::pair<int, double>> got;
        const Vec3<double> x0 = to_double(b.atoms.Atom[std::size_t(i)].X);
        for (int n = 0; n < t.COORD_NUM[std::size_t(i)]; ++n) {
            // Row i and slot n count from 0, but the stored partner j and operator k count from 1,
            // hence the j - 1 and k - 1 in the lookups below.
            const int j = t.N_COOATM(i, n), k = t.N_SYMOP(i, n);
            ASSERT_GE(j, 1);
            ASSERT_LE(j, b.atoms.N_Atoms);
            if (n > 0) {
                EXPECT_GE(j, t.N_COOATM(i, n - 1)) << "slots are ordered by partner";
            }
            got.push_back({j, t.DIST(i, n)});
            // Operator and translation of the slot give back its distance.
            const Vec3<double> x = image(b.group.SYMOP[std::size_t(k - 1)], b.atoms.Atom[std::size_t(j - 1)].X,
                                         to_double(t.NEIGHB_TRANSL(i, n)));
            const double d = distance(b.p, x0, x);
            EXPECT_NEAR(t.DIST(i, n), d, 2e-4) << s.name << " atom " << i + 1 << " slot " << n + 1;
            const auto& centre = b.atoms.Atom[std::size_t(i)];
            // The centre is entered through SYMOP[0] with no translation, which requires that
            // operator to be the identity. Its atom number is given as i + 1 because j counts from
            // 1; with i the reference would fail to recognise a contact between two images of the
            // same atom and would vary them independently.
            const double sd = sigma_by_differences(
                b.p, b.sp, image_end(b.group.SYMOP[0], i + 1, centre.X, {0, 0, 0}, centre.X_Std),
                image_end(b.group.SYMOP[std::size_t(k - 1)], j, b.atoms.Atom[std::size_t(j - 1)].X,
                          to_double(t.NEIGHB_TRANSL(i, n)), b.atoms.Atom[std::size_t(j - 1)].X_Std));
            // The tolerance is 0.2 % of the expected value plus a small constant, so that an
            // expected uncertainty of zero can still be compared.
            EXPECT_NEAR(t.DIST_SIG(i, n), sd, 2e-3 * sd + 2e-6) << s.name << " atom " << i + 1 << " slot " << n + 1;
        }
        std::sort(got.begin(), got.end());
        // A differing length must stop the test here, since the loop below indexes both lists with
        // the same n.
        ASSERT_EQ(got.size(), expected.size()) << s.name << " atom " << i + 1;
        for (std::size_t n = 0; n < got.size(); ++n) {
            EXPECT_EQ(got[n].first, expected[n].first);
            EXPECT_NEAR(got[n].second, expected[n].second, 2e-4);
        }
    }
    // Without this check a search and a reference that both found nothing would pass.
    EXPECT_GT(total, 0u);
}

// Value and uncertainty of a value(su) text: "109.47(3)" is 109.47 and 0.03.
std::pair<double, double> value_and_su(const std::string& text) {
    const std::size_t open = text.find('(');
    const std::string v = text.substr(0, open);
    double su = 0;
    // The digits in brackets count in units of the last decimal. For 109.47(3) there are two
    // decimals, so 3 becomes 3 * 0.01 = 0.03; for 92(2) there are none and the uncertainty is 2.
    // Text without a bracket is read as a value with uncertainty 0. std::stod stops by itself at
    // the closing bracket.
    if (open != std::string::npos) {
        const std::size_t point = v.find('.');
        const int decimals = point == std::string::npos ? 0 : int(v.size() - point - 1);
        su = std::stod(text.substr(open + 1)) * std::pow(10.0, -decimals);
    }
    return {std::stod(v), su};
}

// Operator and translation of a CIF site code "2_565".
void site(const std::string& code, int& op, Vec3<double>& t) {
    const std::size_t u = code.find('_');
    op = std::stoi(code.substr(0, u));
    // Each axis has one digit with 5 meaning no shift, so 2_565 gives operator 2 and the
    // translation (0, 1, 0). One digit can express shifts from -5 to 4.
    for (int c = 0; c < 3; ++c) t[c] = double(code[u + 1 + std::size_t(c)] - '0') - 5;
}

// Reads the angle rows of the written CIF back and recomputes every angle from the site codes in
// the row. This ties the printed labels, codes, values and uncertainties together; it does not
// check that the list of angles is complete.
TEST_P(DistanceSearch, CifAnglesMatchVectorAngles) {
    const Structure& s = GetParam();
    const Built b = build(s);
    // Maps a label to its index counted from 0. The labels of a structure must differ, as a later
    // atom would replace an earlier one of the same name.
    std::map<std::string, int> by_label;
    for (int i = 0; i < b.atoms.N_Atoms; ++i) by_label[b.atoms.Atom[std::size_t(i)].Label] = i;
    const std::string name = std::string("distance_cif_angles_") + s.name;
    test_support::Report_File cif(71, name);
    ASSERT_TRUE(cif.opened());
    // Unit 71 is the one the Report_File above was made with, and it must exist before the call so
    // that its output can be read afterwards.
    Write_Restraints_File(s.dmax, s.dangl, b.cell, b.group, b.atoms, std::nullopt, std::nullopt, 71);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    std::istringstream in(cif.Output());
    std::string text;
    bool in_angles = false;
    int angles = 0;
    while (std::getline(in, text)) {
        // This is the last heading of the angle loop. Every line after it is taken as a data row
        // up to the end of the output, so the angle loop has to come last.
        if (text == "   _geom_angle_publ_flag") {
            in_angles = true;
            continue;
        }
        if (!in_angles) continue;
        std::istringstream words(text);
        std::string lj, li, lk, value, sj, sk;
        // The centre of the angle is the second label, and the two site codes belong to the first
        // and third atoms. An unknown label makes at() throw instead of silently choosing an atom.
        words >> lj >> li >> lk >> value >> sj >> sk;
        const int i = by_label.at(li), j = by_label.at(lj), k = by_label.at(lk);
        int opj = 0, opk = 0;
        Vec3<double> tj{}, tk{};
        site(sj, opj, tj);
        site(sk, opk, tk);
        const Vec3<double> x0 = to_double(b.atoms.Atom[std::size_t(i)].X);
        const Vec3<double> xj = image(b.group.SYMOP[std::size_t(opj - 1)], b.atoms.Atom[std::size_t(j)].X, tj);
        const Vec3<double> xk = image(b.group.SYMOP[std::size_t(opk - 1)], b.atoms.Atom[std::size_t(k)].X, tk);
        const Vec3<double> u = cartesian(b.p, {xj[0] - x0[0], xj[1] - x0[1], xj[2] - x0[2]});
        const Vec3<double> v = cartesian(b.p, {xk[0] - x0[0], xk[1] - x0[1], xk[2] - x0[2]});
        const double dij = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        const double dik = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // For a straight angle rounding can bring the cosine slightly below -1, where acos returns
        // NaN; the clamp prevents that.
        const double theta =
            std::acos(std::clamp((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (dij * dik), -1.0, 1.0)) * 180 / Pi;
        const auto [angle, su] = value_and_su(value);
        // Both legs must respect the angle limit, and the search is expected to list angles above
        // 45 degrees, with a small margin for rounding on each bound.
        EXPECT_LE(dij, s.dangl + 1e-4);
        EXPECT_LE(dik, s.dangl + 1e-4);
        EXPECT_GT(theta, 45.0 - 1e-3);
        const double digits = su > 0 ? su : 1e-5;  // the text rounds to the digits of its uncertainty
        EXPECT_NEAR(angle, theta, std::max(digits, 2e-3)) << text;
        // The uncertainty of the angle at the centre from those of the three distances:
        // sqrt((djk sjk / (dij dik))^2 + (sij/dij)^2 + (sik/dik)^2), in degrees.
        const double djk = distance(b.p, xj, xk);
        const auto si = b.atoms.Atom[std::size_t(i)].X_Std, sj_ = b.atoms.Atom[std::size_t(j)].X_Std,
                   sk_ = b.atoms.Atom[std::size_t(k)].X_Std;
        // All three ends use atom numbers counted from 0. What matters is that they agree with
        // each other, because the numbers serve to detect two ends on the same atom.
        const End ei = image_end(b.group.SYMOP[0], i, b.atoms.Atom[std::size_t(i)].X, {0, 0, 0}, si);
        const End ej = image_end(b.group.SYMOP[std::size_t(opj - 1)], j, b.atoms.Atom[std::size_t(j)].X, tj, sj_);
        const End ek = image_end(b.group.SYMOP[std::size_t(opk - 1)], k, b.atoms.Atom[std::size_t(k)].X, tk, sk_);
        const double sij = sigma_by_differences(b.p, b.sp, ei, ej);
        const double sik = sigma_by_differences(b.p, b.sp, ei, ek);
        const double sjk = sigma_by_differences(b.p, b.sp, ek, ej);
        const double expected_su =
            std::sqrt(std::pow(djk * sjk / (dij * dik), 2) + std::pow(sij / dij, 2) + std::pow(sik / dik, 2)) * 180 / Pi;
        // The tolerance is half a unit of the leading digit. For an expected 0.034 the logarithm
        // rounds down to -2, giving 0.5 * 0.01 = 0.005, so a printed 0.03 is accepted.
        if (expected_su >= 1e-5) {
            // The printed uncertainty is the true one rounded to one or two significant digits.
            EXPECT_NEAR(su, expected_su, 0.5 * std::pow(10.0, std::floor(std::log10(expected_su)) - 0) + 1e-9) << text;
        }
        ++angles;
    }
    // If the heading were never found, no row would be examined and the test would otherwise pass.
    EXPECT_GT(angles, 0);
}

// The structure's name becomes part of the test name, so it must be unique within the list and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Structures, DistanceSearch, ::testing::ValuesIn(structures()),
                         [](const auto& info) { return std::string(info.param.name); });

// The 300-atom structure of the distance-search benchmark against gemmi's NeighborSearch
// (distance_gemmi_fixture.py): the same neighbours of every atom at the same distances.
TEST(DistanceSearchAgainstGemmi, EveryAtomOfALargeMonoclinicStructure) {
    Clear_Distance_Geometry_Error();
    Built b;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({25.1f, 28.3f, 31.8f}, {90.0f, 101.0f, 90.0f}, b.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", b.group);
    LTMD_Atom_Lists::Allocate_Atom_List(300, b.atoms);
    const double alpha[3] = {0.8191725133961645, 0.6710436067037893, 0.5497004779019703};
    for (int i = 1; i <= 300; ++i)
        for (int c = 0; c < 3; ++c) {
            // Positions are the fractional parts of 0.5 + i * alpha, which gives the same
            // scattered atoms on every run without a random generator. For i = 1 the first
            // coordinate is 1.3192 - 1 = 0.3192. The expected distances hold just for these
            // positions, so formula, multipliers and cell must stay in step with the data file.
            const double v = 0.5 + double(i) * alpha[c];
            b.atoms.Atom[std::size_t(i - 1)].X[c] = float(v - std::floor(v));
        }
    Write_Restraints_File(3.2f, 0.0f, b.cell, b.group, b.atoms);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    std::istringstream in(test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/distance_gemmi_p21c.txt"));
    std::string text;
    std::getline(in, text);  // heading
    int atoms = 0;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        // A row holds the atom number counted from 1, the number of neighbours, and then that many
        // distances.
        int i = 0, count = 0;
        words >> i >> count;
        std::vector<float> expected(static_cast<std::size_t>(count));
        for (float& d : expected) words >> d;
        std::vector<float> got;
        for (int n = 0; n < Coordination_Table.COORD_NUM[std::size_t(i - 1)]; ++n) got.push_back(Coordination_Table.DIST(i - 1, n));
        // The table is ordered by partner, while the file gives bare distances, which must be in
        // ascending order because only this side is sorted.
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), expected.size()) << "atom " << i;
        for (std::size_t n = 0; n < got.size(); ++n) EXPECT_NEAR(got[n], expected[n], 2e-4) << "atom " << i;
        ++atoms;
    }
    // A truncated or empty data file would otherwise pass with fewer comparisons.
    EXPECT_EQ(atoms, 300);
}

// Structures where a search is easy to get wrong (an oblique triclinic cell with a short and a
// long axis and atoms outside the cell, a C-centred cell with atoms on two-fold axes and inversion
// centres, a rhombohedral group on hexagonal axes, two origin-choice-1 groups whose inversion
// centres lie away from the origin, where the shortest Ni-Ni contact of the orthorhombic one goes
// through such a centre) against cctbx's pair_asu_table
// (scripts/tests/distance_cctbx_fixture.py): the full sorted neighbour list of every atom, with each
// neighbour's position, distance and uncertainty (numerical Jacobian over the coordinates and the
// cell, the image's coordinates being the operator's image of its atom's).
struct Cctbx_Neighbour {
    // A neighbour by partner number, distance, uncertainty and fractional position. Partner
    // numbers count from 1.
    int j = 0;
    double d = 0, sd = 0;
    Vec3<double> x{};
    bool operator<(const Cctbx_Neighbour& o) const {
        if (j != o.j) return j < o.j;
        // Distances within 1e-4 count as equal and the position decides. Symmetry-equivalent
        // contacts have the same true distance, and rounding noise must not order them differently
        // in the two lists that are paired entry by entry.
        if (std::abs(d - o.d) > 1e-4) return d < o.d;
        for (int c = 0; c < 3; ++c)
            if (std::abs(x[c] - o.x[c]) > 1e-4) return x[c] < o.x[c];
        return false;
    }
};

std::vector<Structure> cctbx_structures() {
    // The names are the keys of the reference file, and the order of the sites fixes the atom
    // numbers used there. The trailing 0.0f is the angle limit; these cases compare distances
    // alone.
    return {
        {"oblique", "P -1", {3.05f, 12.4f, 5.6f}, {61.3f, 118.7f, 73.2f}, {0.001f, 0.004f, 0.002f}, {0.02f, 0.03f, 0.01f},
         'A',
         {{"Fe", {0, 0, 0}, {0, 0, 0}},
          {"O1", {0.5f, 0.5f, 0}, {0, 0, 0}},
          {"O2", {0.998f, 0.25f, 0.13f}, {0.0004f, 0.0002f, 0.0003f}},
          {"O3", {-0.03f, 0.97f, 1.02f}, {0.0006f, 0.0001f, 0.0005f}},
          {"C1", {0.31f, 0.77f, 0.49f}, {0.0009f, 0.0003f, 0.0007f}}},
         4.0f, 0.0f},
        {"centred", "C 1 2/c 1", {9.71f, 8.86f, 5.25f}, {90, 105.8f, 90}, {0.002f, 0.002f, 0.001f}, {0, 0.02f, 0}, 'A',
         {{"Si", {0, 0.3071f, 0.25f}, {0, 0.0002f, 0}},
          {"Mg", {0.25f, 0.25f, 0}, {0, 0, 0}},
          {"O1", {0.1152f, 0.0871f, 0.1425f}, {0.0003f, 0.0004f, 0.0006f}},
          {"O2", {0.3599f, 0.9921f, 0.9958f}, {0.0002f, 0.0003f, 0.0005f}}},
         3.3f, 0.0f},
        {"rhombohedral", "R -3 m", {4.98f, 4.98f, 17.06f}, {90, 90, 120}, {0.001f, 0.001f, 0.003f}, {0, 0, 0}, 'A',
         {{"Ca", {0, 0, 0}, {0, 0, 0}}, {"C", {0, 0, 0.25f}, {0, 0, 0}}, {"O", {0.2578f, 0, 0.25f}, {0.0004f, 0, 0}}},
         3.6f, 0.0f},
        {"origin1_orthorhombic", "P n n n:1", {5.1f, 5.3f, 5.5f}, {90, 90, 90}, {0.001f, 0.002f, 0.001f}, {0, 0, 0}, 'A',
         {{"Ni", {0.11f, 0.22f, 0.33f}, {0.0003f, 0.0002f, 0.0004f}}, {"O", {0, 0, 0}, {0, 0, 0}}}, 4.0f, 0.0f},
        {"origin1_tetragonal", "P 4/n:1", {6.2f, 6.2f, 4.1f}, {90, 90, 90}, {0.002f, 0.002f, 0.001f}, {0, 0, 0}, 'A',
         {{"Ca", {0, 0.5f, 0.2f}, {0, 0, 0.0005f}}, {"O", {0.13f, 0.31f, 0.71f}, {0.0004f, 0.0003f, 0.0006f}}}, 3.5f,
         0.0f},
    };
}

std::map<std::pair<std::string, int>, std::vector<Cctbx_Neighbour>> cctbx_pairs() {
    std::map<std::pair<std::string, int>, std::vector<Cctbx_Neighbour>> pairs;
    std::istringstream in(test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/distance_cctbx_pairs.txt"));
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        std::string name;
        int i = 0;
        Cctbx_Neighbour n;
        words >> name >> i >> n.j >> n.d >> n.sd >> n.x[0] >> n.x[1] >> n.x[2];
        // Neighbours are grouped under the structure name and the number of the centre, counted
        // from 1, and may appear in the file in any order because each list is sorted afterwards.
        pairs[{name, i}].push_back(n);
    }
    for (auto& [key, list] : pairs) std::sort(list.begin(), list.end());
    return pairs;
}

class CctbxSearch : public ::testing::TestWithParam<Structure> {
protected:
    void SetUp() override { Clear_Distance_Geometry_Error(); }
};

TEST_P(CctbxSearch, EverySearchFindsEveryNeighbourOfCctbx) {
    const Structure& s = GetParam();
    Built b = build(s);
    ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << LTMD_Space_Group_Operations::Space_Group_Error_Message;
    const auto expected = cctbx_pairs();
    // The search with uncertainties, the plain search and the fill of the table.
    for (const int search : {0, 1, 2}) {
        // Search 0 yields operators and uncertainties, search 1 neither, and search 2 operators
        // without uncertainties. The two flags choose which comparisons apply.
        const bool with_sigma = search == 0, with_operator = search != 1;
        if (search == 0) {
            Write_Restraints_File(s.dmax, 0.0f, b.cell, b.group, b.atoms);
        } else if (search == 1) {
            Search_Distances_And_Angles(s.dmax, 0.0f, b.cell, b.group, b.atoms);
        } else {
            // The fill, unlike the other two searches, works on a table that must already be
            // allocated for this atom count. Allocation returns the number of slots per atom, from
            // which the size of the list of accepted positions is derived.
            int slots = 0;
            Allocate_Coordination_Table(b.atoms.N_Atoms, b.group.Multiplicity, s.dmax, slots);
            Fill_Coordination_Table(slots + 1, s.dmax, b.cell, b.group, b.atoms);
        }
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        const Coordination_Table_Type& t = Coordination_Table;
        for (int i = 0; i < b.atoms.N_Atoms; ++i) {
            const Vec3<double> x0 = to_double(b.atoms.Atom[std::size_t(i)].X);
            std::vector<Cctbx_Neighbour> got;
            for (int n = 0; n < t.COORD_NUM[std::size_t(i)]; ++n) {
                const int j = t.N_COOATM(i, n);
                Cctbx_Neighbour g{j, t.DIST(i, n), t.DIST_SIG(i, n), {}};
                if (with_operator) {
                    g.x = image(b.group.SYMOP[std::size_t(t.N_SYMOP(i, n) - 1)], b.atoms.Atom[std::size_t(j - 1)].X,
                                to_double(t.NEIGHB_TRANSL(i, n)));
                } else {
                    // The plain search records no operator: find the one whose image, with the
                    // recorded translation (centring included), lies at the recorded distance.
                    double best = 1e9;
                    // The position recovered here is not compared with the reference; it serves to
                    // order neighbours at equal distance. When several operators fit equally well,
                    // the first one is kept.
                    for (int k = 0; k < b.group.Multiplicity; ++k) {
                        const Vec3<double> x = image(b.group.SYMOP[std::size_t(k)], b.atoms.Atom[std::size_t(j - 1)].X,
                                                     to_double(t.NEIGHB_TRANSL(i, n)));
                        const double e = std::abs(distance(b.p, x0, x) - t.DIST(i, n));
                        if (e < best) best = e, g.x = x;
                    }
                }
                got.push_back(g);
            }
            std::sort(got.begin(), got.end());
            // at() throws if the file has no entry for this atom, so a misspelt name cannot pass
            // as an atom without neighbours.
            const auto& want = expected.at({s.name, i + 1});
            ASSERT_EQ(got.size(), want.size()) << s.name << " atom " << i + 1 << " search " << search;
            for (std::size_t n = 0; n < got.size(); ++n) {
                EXPECT_EQ(got[n].j, want[n].j) << s.name << " atom " << i + 1;
                EXPECT_NEAR(got[n].d, want[n].d, 2e-4) << s.name << " atom " << i + 1 << " neighbour " << n + 1;
                if (!with_operator) continue;
                // Positions are compared without reduction into the cell. For O3 of the oblique
                // case, given at (-0.03, 0.97, 1.02), a translation counted from reduced
                // coordinates would be off by whole cells and fail here even though the distance
                // agreed.
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[n].x[c], want[n].x[c], 1e-5) << s.name << " atom " << i + 1;
                if (with_sigma) {
                    EXPECT_NEAR(got[n].sd, want[n].sd, 2e-3 * want[n].sd + 2e-6)
                        << s.name << " atom " << i + 1 << " to " << got[n].j << " at " << got[n].d;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Structures, CctbxSearch, ::testing::ValuesIn(cctbx_structures()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
