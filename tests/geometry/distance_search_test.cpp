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

struct Site {
    const char* label;
    Vec3<float> x;
    Vec3<float> sx;
    bool aniso = false;
};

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
    const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    return {p[0] * f[0] + p[1] * cg * f[1] + p[2] * cb * f[2], p[1] * sg * f[1] + p[2] * (ca - cb * cg) / sg * f[2],
            p[2] * v / sg * f[2]};
}

double distance(const Params& p, const Vec3<double>& a, const Vec3<double>& b) {
    const Vec3<double> c = cartesian(p, {b[0] - a[0], b[1] - a[1], b[2] - a[2]});
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
}

Vec3<double> image(const LTMD_Space_Group_Operations::Symmetry_Operator_Type& op, const Vec3<float>& x,
                   const Vec3<double>& t) {
    Vec3<double> y{};
    for (int r = 0; r < 3; ++r)
        y[r] = op.Rotation[r][0] * double(x[0]) + op.Rotation[r][1] * double(x[1]) + op.Rotation[r][2] * double(x[2]) +
               double(op.Translation[r]) + t[r];
    return y;
}

Vec3<double> to_double(const Vec3<float>& v) { return {double(v[0]), double(v[1]), double(v[2])}; }

// First-order uncertainty of |x1 - x0| from central differences over both points' coordinates
// and the six cell parameters.
double sigma_by_differences(const Params& p, const Params& sp, const Vec3<double>& x0, const Vec3<double>& x1,
                            const Vec3<float>& s0, const Vec3<float>& s1) {
    double s2 = 0;
    const double h = 1e-6;
    for (int c = 0; c < 3; ++c) {
        Vec3<double> a = x0, b = x0;
        a[c] += h, b[c] -= h;
        const double g0 = (distance(p, a, x1) - distance(p, b, x1)) / (2 * h);
        a = x1, b = x1;
        a[c] += h, b[c] -= h;
        const double g1 = (distance(p, x0, a) - distance(p, x0, b)) / (2 * h);
        s2 += g0 * g0 * s0[c] * s0[c] + g1 * g1 * s1[c] * s1[c];
    }
    for (int q = 0; q < 6; ++q) {
        Params a = p, b = p;
        const double step = q < 3 ? 1e-6 : 1e-5;
        a[q] += step, b[q] -= step;
        const double g = (distance(a, x0, x1) - distance(b, x0, x1)) / (2 * step);
        s2 += g * g * sp[q] * sp[q];
    }
    return std::sqrt(s2);
}

// The four structures: atoms on special positions (rutile), hexagonal (wurtzite), monoclinic
// with cell uncertainties in the library's default Cartesian frame, and an orthorhombic one with
// an anisotropic atom.
std::vector<Structure> structures() {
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

struct Built {
    LTMD_Unit_Cell::Cell_Type cell;
    Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    Params p{}, sp{};
};

Built build(const Structure& s) {
    Built b;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(s.lengths, s.angles, b.cell, std::string_view(&s.frame, 1), s.lengths_std,
                                     s.angles_std);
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
        std::vector<Vec3<double>> kept = {x0};
        for (int k = 0; k < b.group.Multiplicity; ++k)
            for (int t1 = -4; t1 <= 4; ++t1)
                for (int t2 = -4; t2 <= 4; ++t2)
                    for (int t3 = -4; t3 <= 4; ++t3) {
                        const Vec3<double> x = image(b.group.SYMOP[std::size_t(k)], b.atoms.Atom[std::size_t(j)].X,
                                                     {double(t1), double(t2), double(t3)});
                        bool seen = false;
                        for (const auto& q : kept)
                            seen = seen || std::abs(q[0] - x[0]) + std::abs(q[1] - x[1]) + std::abs(q[2] - x[2]) < 1e-4;
                        if (seen) continue;
                        const double d = distance(b.p, x0, x);
                        if (d > dmax || d < 0.001) continue;
                        kept.push_back(x);
                        found.push_back({j + 1, d});
                    }
    }
    std::sort(found.begin(), found.end());
    return found;
}

class DistanceSearch : public ::testing::TestWithParam<Structure> {
protected:
    void SetUp() override { Clear_Distance_Geometry_Error(); }
};

TEST_P(DistanceSearch, DistancesAndUncertaintiesMatchMinimumImageSearch) {
    const Structure& s = GetParam();
    const Built b = build(s);
    ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << LTMD_Space_Group_Operations::Space_Group_Error_Message;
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
            const double sd = sigma_by_differences(b.p, b.sp, x0, x, b.atoms.Atom[std::size_t(i)].X_Std,
                                                   b.atoms.Atom[std::size_t(j - 1)].X_Std);
            EXPECT_NEAR(t.DIST_SIG(i, n), sd, 2e-3 * sd + 2e-6) << s.name << " atom " << i + 1 << " slot " << n + 1;
        }
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), expected.size()) << s.name << " atom " << i + 1;
        for (std::size_t n = 0; n < got.size(); ++n) {
            EXPECT_EQ(got[n].first, expected[n].first);
            EXPECT_NEAR(got[n].second, expected[n].second, 2e-4);
        }
    }
    EXPECT_GT(total, 0u);
}

// Value and uncertainty of a value(su) text: "109.47(3)" is 109.47 and 0.03.
std::pair<double, double> value_and_su(const std::string& text) {
    const std::size_t open = text.find('(');
    const std::string v = text.substr(0, open);
    double su = 0;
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
    for (int c = 0; c < 3; ++c) t[c] = double(code[u + 1 + std::size_t(c)] - '0') - 5;
}

TEST_P(DistanceSearch, CifAnglesMatchVectorAngles) {
    const Structure& s = GetParam();
    const Built b = build(s);
    std::map<std::string, int> by_label;
    for (int i = 0; i < b.atoms.N_Atoms; ++i) by_label[b.atoms.Atom[std::size_t(i)].Label] = i;
    const std::string name = std::string("distance_cif_angles_") + s.name;
    test_support::Report_File cif(71, name);
    ASSERT_TRUE(cif.opened());
    Write_Restraints_File(s.dmax, s.dangl, b.cell, b.group, b.atoms, std::nullopt, std::nullopt, 71);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    std::istringstream in(cif.Output());
    std::string text;
    bool in_angles = false;
    int angles = 0;
    while (std::getline(in, text)) {
        if (text == "   _geom_angle_publ_flag") {
            in_angles = true;
            continue;
        }
        if (!in_angles) continue;
        std::istringstream words(text);
        std::string lj, li, lk, value, sj, sk;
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
        const double theta =
            std::acos(std::clamp((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (dij * dik), -1.0, 1.0)) * 180 / Pi;
        const auto [angle, su] = value_and_su(value);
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
        const double sij = sigma_by_differences(b.p, b.sp, x0, xj, si, sj_);
        const double sik = sigma_by_differences(b.p, b.sp, x0, xk, si, sk_);
        const double sjk = sigma_by_differences(b.p, b.sp, xk, xj, sk_, sj_);
        const double expected_su =
            std::sqrt(std::pow(djk * sjk / (dij * dik), 2) + std::pow(sij / dij, 2) + std::pow(sik / dik, 2)) * 180 / Pi;
        if (expected_su >= 1e-5) {
            // The printed uncertainty is the true one rounded to one or two significant digits.
            EXPECT_NEAR(su, expected_su, 0.5 * std::pow(10.0, std::floor(std::log10(expected_su)) - 0) + 1e-9) << text;
        }
        ++angles;
    }
    EXPECT_GT(angles, 0);
}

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
        int i = 0, count = 0;
        words >> i >> count;
        std::vector<float> expected(static_cast<std::size_t>(count));
        for (float& d : expected) words >> d;
        std::vector<float> got;
        for (int n = 0; n < Coordination_Table.COORD_NUM[std::size_t(i - 1)]; ++n) got.push_back(Coordination_Table.DIST(i - 1, n));
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), expected.size()) << "atom " << i;
        for (std::size_t n = 0; n < got.size(); ++n) EXPECT_NEAR(got[n], expected[n], 2e-4) << "atom " << i;
        ++atoms;
    }
    EXPECT_EQ(atoms, 300);
}

}  // namespace
