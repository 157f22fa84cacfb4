// Anisotropic strain: symmetry of the quartic and harmonic forms under the Laue groups of the
// library's space groups, the cell-parameter variance model against a numerical propagation of
// the cell's errors into 1/d^2, the older models, derivatives by finite differences, scales
// and the reflection limit.
#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/space_group_constructor.hpp"
#include "tests/refinement/broadening/broadening_test_support.hpp"

namespace {

using namespace broadening_test;
using Refinement_Broadening::STRAIN;

struct Strain_Test : Broadening_Model {
    Quadratic_Form form{};

    float Dst(float h, float k, float l, Derivative_Row* d = nullptr) {
        float dst = -1.0f;
        STRAIN(Refinement_Model::Process_Job, 1, 1, h, k, l, 1, dst, float(Q_Of(form, h, k, l)), form, d);
        return dst;
    }
    // Every derivative entry against a central difference in its coefficient (slots 18 ..).
    void Check_Derivatives(float h, float k, float l, double tolerance) {
        Derivative_Row d{};
        Dst(h, k, l, &d);
        for (int j = 1; j <= 21; ++j) {
            float& s = Slot(17 + j);
            const float keep = s;
            const float e = std::max(1e-3f, 1e-3f * std::fabs(keep));
            s = keep + e;
            const double up = Dst(h, k, l);
            s = keep - e;
            const double down = Dst(h, k, l);
            s = keep;
            const double fd = (up - down) / (2.0 * e);
            EXPECT_NEAR(d[std::size_t(j - 1)], fd, tolerance * std::max(1.0, std::fabs(fd))) << "entry " << j;
        }
    }
    void Random_Coefficients(unsigned seed, float low, float high) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> u(low, high);
        for (int s = 18; s <= 32; ++s) Slot(s) = u(rng);
    }
};

// Space groups of each Laue class index of the anisotropic models, with a cell of that class.
struct Laue_Case {
    int index;
    const char* symbol;
    std::array<float, 6> cell;
};
const Laue_Case Laue_Cases[] = {
    {1, "P -1", {5.1f, 6.3f, 7.7f, 82.0f, 101.0f, 95.0f}},
    {2, "P 1 2/m 1", {5.1f, 6.3f, 7.7f, 90.0f, 103.0f, 90.0f}},
    {-2, "P 1 1 2/m", {5.1f, 6.3f, 7.7f, 90.0f, 90.0f, 97.0f}},
    {3, "P m m m", {5.1f, 6.3f, 7.7f, 90.0f, 90.0f, 90.0f}},
    {4, "P 4/m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 90.0f}},
    {5, "P 4/m m m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 90.0f}},
    {6, "R -3", {5.1f, 5.1f, 13.7f, 90.0f, 90.0f, 120.0f}},
    {7, "R -3 m", {5.1f, 5.1f, 13.7f, 90.0f, 90.0f, 120.0f}},
    {8, "P -3", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
    {9, "P -3 m 1", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
    {10, "P -3 1 m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
    {11, "P 6/m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
    {12, "P 6/m m m", {5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f}},
    {13, "P m -3", {6.2f, 6.2f, 6.2f, 90.0f, 90.0f, 90.0f}},
    {14, "P m -3 m", {6.2f, 6.2f, 6.2f, 90.0f, 90.0f, 90.0f}},
};

// DST is a property of the crystal: equivalent reflections (h' = h R for every rotation R of
// the Laue group) have the same broadening, for random coefficients of the class.
void Expect_Laue_Invariance(Strain_Test& t, int str) {
    for (const Laue_Case& c : Laue_Cases) {
        LTMD_Space_Group_Operations::Symmetry_Group_Type group;
        LTMD_Space_Group_Operations::Set_SpaceGroup(c.symbol, group);
        ASSERT_GT(group.Multiplicity, 0) << c.symbol;
        t.form = t.Set_Cell(c.cell[0], c.cell[1], c.cell[2], c.cell[3], c.cell[4], c.cell[5]);
        t.Phase1().Str = str;
        t.Phase1().Strain_Model = c.index;
        t.Random_Coefficients(unsigned(40 + c.index), -2.0f, 2.0f);
        double bound = 0;  // |DST| cannot exceed f0 (sum |S_j|)^2 for harmonics bounded by 1
        for (int s = 18; s <= 32; ++s) bound += std::fabs(t.Slot(s));
        bound = 1.8203743e-4 * bound * bound;
        for (const auto& hkl : {std::array<int, 3>{3, 1, 2}, {1, -2, 4}, {2, 5, -1}}) {
            const float ref = t.Dst(float(hkl[0]), float(hkl[1]), float(hkl[2]));
            EXPECT_NE(ref, 0.0f) << c.symbol;
            for (const auto& op : group.SYMOP) {
                std::array<int, 3> e{};
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) e[std::size_t(j)] += hkl[std::size_t(i)] * op.Rotation[std::size_t(i)][std::size_t(j)];
                ASSERT_NEAR(Q_Of(t.form, e[0], e[1], e[2]), Q_Of(t.form, hkl[0], hkl[1], hkl[2]), 1e-6) << c.symbol;
                EXPECT_NEAR(t.Dst(float(e[0]), float(e[1]), float(e[2])), ref,
                            2e-5 * std::fabs(ref) + (str == 4 ? 1e-6 * bound : 1e-12))
                    << c.symbol << " Str " << str << " (" << hkl[0] << hkl[1] << hkl[2] << ") -> (" << e[0] << e[1]
                    << e[2] << ")";
            }
        }
    }
}

TEST_F(Strain_Test, QuarticFormIsInvariantUnderTheLaueGroup) { Expect_Laue_Invariance(*this, 1); }

// With x along a, the harmonics Y43- and Y63- of -3m1 and -3m R follow their twofold axes along
// a; -31m, whose twofold axes lie along a + 2b, takes Y43+ and Y63+ instead.
TEST_F(Strain_Test, HarmonicFormIsInvariantUnderTheLaueGroup) { Expect_Laue_Invariance(*this, 4); }

// The same for the three trigonal classes with mirrors, on the sets of equivalent reflections
// that cctbx gives (data/make_trigonal_equivalents.py): each harmonic coefficient alone, then all
// of them at random values, must broaden every reflection of a set alike.
TEST_F(Strain_Test, TrigonalHarmonicsAgreeOverTheEquivalentsOfAnOutsideSymmetry) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/trigonal_equivalents.txt");
    ASSERT_TRUE(in.good());
    std::map<int, std::vector<std::vector<std::array<int, 3>>>> sets;
    int index = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("group ", 0) == 0) {
            index = std::stoi(line.substr(6));
            continue;
        }
        std::vector<std::array<int, 3>> set;
        std::istringstream items(line);
        for (std::string item; std::getline(items, item, ';');) {
            std::istringstream hkl(item);
            std::array<int, 3> h{};
            hkl >> h[0] >> h[1] >> h[2];
            set.push_back(h);
        }
        sets[index].push_back(set);
    }
    ASSERT_EQ(sets.size(), 3u);
    for (const auto& [laue, reflections] : sets) {
        SCOPED_TRACE("Laue index " + std::to_string(laue));
        form = laue == 7 ? Set_Cell(5.1f, 5.1f, 13.7f, 90.0f, 90.0f, 120.0f) : Set_Cell(5.1f, 5.1f, 7.7f, 90.0f, 90.0f, 120.0f);
        Phase1().Str = 4;
        Phase1().Strain_Model = laue;
        for (int term = 0; term <= 7; ++term) {  // Y00 with one of the seven terms; 7: all at random
            for (int s = 18; s <= 32; ++s) Slot(s) = 0.0f;
            if (term == 7) Random_Coefficients(unsigned(70 + laue), -2.0f, 2.0f);
            else Slot(18) = 1.0f, Slot(18 + term) = 1.0f;
            for (const auto& set : reflections) {
                const auto& r = set.front();
                const float ref = Dst(float(r[0]), float(r[1]), float(r[2]));
                for (const auto& e : set)
                    EXPECT_NEAR(Dst(float(e[0]), float(e[1]), float(e[2])), ref, 2e-5f * std::fabs(ref) + 1e-9f)
                        << "term " << term << " (" << r[0] << " " << r[1] << " " << r[2] << ") and (" << e[0] << " " << e[1]
                        << " " << e[2] << ")";
            }
        }
    }
}

TEST_F(Strain_Test, TriclinicQuarticFormHasTheFifteenMonomialsOfItsNames) {
    form = Set_Cell(5.1f, 6.3f, 7.7f, 82.0f, 101.0f, 95.0f);
    Phase1().Str = 1;
    Phase1().Strain_Model = 1;
    Random_Coefficients(7, 0.1f, 3.0f);
    // S_HKL multiplies h^H k^K l^L, in the order of the coefficient names.
    const char* names[15] = {"400", "040", "004", "220", "202", "022", "211", "121",
                             "112", "310", "301", "130", "103", "013", "031"};
    const double h = 2, k = -3, l = 1;
    const double q = Q_Of(form, h, k, l);
    double sum = 0;
    for (int j = 0; j < 15; ++j)
        sum += Slot(18 + j) * std::pow(h, names[j][0] - '0') * std::pow(k, names[j][1] - '0') * std::pow(l, names[j][2] - '0');
    EXPECT_NEAR(Dst(2, -3, 1), 1.8203743e-4 * sum / (q * q), 1e-5 * std::fabs(1.8203743e-4 * sum / (q * q)));
    Check_Derivatives(2, -3, 1, 1e-3);
}

TEST_F(Strain_Test, CubicQuarticAndIsotropicHarmonic) {
    form = Set_Cell(4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f);
    Phase1().Str = 1;
    Phase1().Strain_Model = 13;
    Slot(18) = 1.0f, Slot(19) = 1.0f;
    Derivative_Row d{};
    d.fill(9.0f);
    const float q = 1.0f / 16.0f;
    const float f = 1.8203743e-4f / (q * q);
    EXPECT_FLOAT_EQ(Dst(1, 0, 0, &d), f);
    EXPECT_FLOAT_EQ(d[0], f);
    EXPECT_EQ(d[1], 0.0f);
    for (int j = 2; j < 21; ++j) EXPECT_EQ(d[std::size_t(j)], 0.0f);

    // Harmonic model with Y00 = c alone: f0 c^2 in every direction, derivative 2 f0 c.
    Phase1().Str = 4;
    Slot(18) = 2.5f, Slot(19) = 0.0f;
    for (const auto& hkl : {std::array<float, 3>{1, 0, 0}, {1, 1, 1}, {3, -1, 2}}) {
        EXPECT_NEAR(Dst(hkl[0], hkl[1], hkl[2], &d), 1.8203743e-4f * 6.25f, 1e-9f);
        EXPECT_FLOAT_EQ(d[0], 2.0f * 1.8203743e-4f * 2.5f);
    }
    // K41 alone follows the cubic harmonic of the direction hkl/|hkl|.
    Slot(18) = 0.0f, Slot(19) = 1.5f;
    const double n2 = 14.0, s4 = (1.0 + 16.0 + 81.0) / (n2 * n2);
    const double e = 1.5 * (2.5 * s4 - 1.5);
    EXPECT_NEAR(Dst(1, 2, 3), 1.8203743e-4 * e * e, 1e-4 * 1.8203743e-4 * e * e);
    Check_Derivatives(1, 2, 3, 1e-3);
}

TEST_F(Strain_Test, NoStrainAndOutOfTableModelsGiveZero) {
    form = Set_Cell(4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f);
    Random_Coefficients(3, 0.5f, 2.0f);
    struct Case { int str, model; };
    for (const Case c : {Case{0, 0}, Case{0, 12}, Case{0, -3}, Case{4, 0}, Case{4, 15}, Case{4, -1}}) {
        Phase1().Str = c.str;
        Phase1().Strain_Model = c.model;
        Derivative_Row d{};
        d.fill(9.0f);
        EXPECT_EQ(Dst(1, 2, 3, &d), 0.0f) << c.str << " " << c.model;
        for (float v : d) EXPECT_EQ(v, 0.0f) << c.str << " " << c.model;
    }
}

// Variance of 1/d^2 from the cell's standard deviations and correlations, propagated through a
// numerical Jacobian of Q(a, b, c, alpha, beta, gamma) computed from the direct metric.
double Propagated_Variance(const std::array<double, 6>& cell, const std::array<double, 3>& hkl,
                           const std::vector<int>& params, const std::vector<double>& sigma,
                           const std::vector<std::vector<double>>& correlation) {
    const auto q_of = [&](std::array<double, 6> p) {
        const double d = M_PI / 180.0;
        const double ca = std::cos(p[3] * d), cb = std::cos(p[4] * d), cg = std::cos(p[5] * d);
        const double g[3][3] = {{p[0] * p[0], p[0] * p[1] * cg, p[0] * p[2] * cb},
                                {p[0] * p[1] * cg, p[1] * p[1], p[1] * p[2] * ca},
                                {p[0] * p[2] * cb, p[1] * p[2] * ca, p[2] * p[2]}};
        const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                           g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                           g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
        double q = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
                q += hkl[std::size_t(i)] * hkl[std::size_t(j)] * (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
            }
        return q;
    };
    std::vector<double> grad;
    for (const int p : params) {
        // A hexagonal cell keeps a = b: its a moves both.
        std::array<double, 6> up = cell, down = cell;
        const double e = 1e-5 * cell[std::size_t(p)];
        up[std::size_t(p)] += e, down[std::size_t(p)] -= e;
        if (params.size() == 2 && p == 0) up[1] = up[0], down[1] = down[0];
        grad.push_back((q_of(up) - q_of(down)) / (2 * e));
    }
    double v = 0;
    for (std::size_t i = 0; i < params.size(); ++i)
        for (std::size_t j = 0; j < params.size(); ++j) v += correlation[i][j] * sigma[i] * sigma[j] * grad[i] * grad[j];
    return v;
}

TEST_F(Strain_Test, CellVarianceModelPropagatesTheCellErrors) {
    const double f0 = 1.8203743e-4;
    // Monoclinic: sigmas of a, b, c, beta (degrees) and the six correlation angles.
    form = Set_Cell(5.1f, 6.3f, 7.7f, 90.0f, 103.0f, 90.0f);
    Phase1().Laue = 2;
    Phase1().Strain_Model = 0;
    const float sig[4] = {0.02f, 0.03f, 0.015f, 0.2f};
    const float phi[6] = {20.0f, -35.0f, 10.0f, 50.0f, -15.0f, 30.0f};
    for (int j = 0; j < 4; ++j) Slot(18 + j) = sig[j];
    for (int j = 0; j < 6; ++j) Slot(22 + j) = phi[j];
    std::vector<std::vector<double>> r(4, std::vector<double>(4, 1.0));
    int pair = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j, ++pair) r[i][j] = r[j][i] = std::sin(phi[pair] * M_PI / 180.0);
    for (const int str : {1, 2}) {  // Str 1 with no Laue index, and Str 2, both use it
        Phase1().Str = str;
        for (const auto& hkl : {std::array<double, 3>{2, 1, 3}, {1, -2, -2}, {0, 3, 1}}) {
            const double q = Q_Of(form, hkl[0], hkl[1], hkl[2]);
            const double v = Propagated_Variance({5.1, 6.3, 7.7, 90, 103, 90}, hkl, {0, 1, 2, 4},
                                                 {0.02, 0.03, 0.015, 0.2}, r);
            const double expected = f0 * v / (q * q);
            EXPECT_NEAR(Dst(float(hkl[0]), float(hkl[1]), float(hkl[2])), expected, 2e-4 * expected)
                << hkl[0] << hkl[1] << hkl[2];
        }
        Check_Derivatives(2, 1, 3, 2e-3);
    }
    // Hexagonal family: a (with b) and c, and one correlation angle.
    form = Set_Cell(3.1f, 3.1f, 5.2f, 90.0f, 90.0f, 120.0f);
    Phase1().Laue = 9;
    Phase1().Str = 1;
    Slot(18) = 0.01f, Slot(19) = 0.04f, Slot(20) = 25.0f;
    const double rho = std::sin(25.0 * M_PI / 180.0);
    const std::vector<std::vector<double>> rh{{1, rho}, {rho, 1}};
    for (const auto& hkl : {std::array<double, 3>{1, 1, 2}, {2, -1, 1}}) {
        const double q = Q_Of(form, hkl[0], hkl[1], hkl[2]);
        const double expected = f0 * Propagated_Variance({3.1, 3.1, 5.2, 90, 90, 120}, hkl, {0, 2}, {0.01, 0.04}, rh) / (q * q);
        EXPECT_NEAR(Dst(float(hkl[0]), float(hkl[1]), float(hkl[2])), expected, 2e-4 * expected);
    }
    Check_Derivatives(2, -1, 1, 2e-3);
}

TEST_F(Strain_Test, OlderModelsAndTheirDerivatives) {
    form = Set_Cell(5.3f, 5.9f, 7.1f, 90.0f, 90.0f, 96.0f);
    Phase1().Str = 0;
    Random_Coefficients(11, 0.3f, 1.7f);
    Phase1().Strain_Axis = {1.0f, 1.0f, 0.0f, float(Q_Of(form, 1, 1, 0))};
    for (int model = 1; model <= 11; ++model) {
        Phase1().Strain_Model = model;
        EXPECT_GT(Dst(2, 1, 3), 0.0f) << model;
        SCOPED_TRACE(model);
        Check_Derivatives(2, 1, 3, 2e-3);
    }
    // Model 7: the squared cosine of the angle between the scattering vector and the axis,
    // computed here from their Cartesian vectors.
    form = Set_Cell(4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f);
    Phase1().Strain_Model = 7;
    Phase1().Strain_Axis = {0.0f, 0.0f, 1.0f, float(Q_Of(form, 0, 0, 1))};
    Slot(18) = 2.0f;
    const double g[3] = {1 / 4.0, 2 / 5.0, 2 / 6.0};
    const double cos2 = g[2] * g[2] / (g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
    EXPECT_NEAR(Dst(1, 2, 2), 1.8203743e-4 * 4.0 * cos2 * cos2, 1e-9);
    // An axis never given (all zero) gives no strain, not 0/0.
    Phase1().Strain_Axis = {};
    EXPECT_EQ(Dst(1, 2, 2), 0.0f);
    // Model 9 normalises each term by (h^2 + k^2 + l^2)^2 and has no scale.
    Phase1().Strain_Model = 9;
    Slot(18) = 0.1f, Slot(19) = 0.2f, Slot(20) = 0.3f, Slot(21) = 0.4f;
    const double n2 = 9.0 * 9.0;
    EXPECT_NEAR(Dst(1, 2, 2), 0.1 + 0.2 * 16 / n2 + 0.3 * (16 + 4) / n2 + 0.4 * 4 / n2, 1e-6);
}

TEST_F(Strain_Test, ScaleByPatternKindAndReflectionLimit) {
    form = Set_Cell(4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f);
    Phase1().Str = 4;
    Phase1().Strain_Model = 14;
    Slot(18) = 2.0f;
    Pattern().Dtt1_Effective = 5000.0f;
    struct Case { int uni; float f0; };
    for (const Case c : {Case{0, 1.8203743e-4f}, Case{1, 2.5e-9f * 5000.0f * 5000.0f}, Case{2, 1.0e-8f * 5000.0f}, Case{10, 0.0f}}) {
        Pattern().Uni = c.uni;
        EXPECT_FLOAT_EQ(Dst(1, 1, 0), c.f0 * 4.0f) << c.uni;
    }
    // Reflection MaxREFLX is accepted, MaxREFLX + 1 stops the program.
    Screen_Message_Capture capture;
    float dst = 0.0f;
    const int max = Refinement_Limits.MaxREFLX;
    EXPECT_NO_THROW(STRAIN(Refinement_Model::Process_Job, 1, max, 1, 1, 0, 1, dst, 0.125f, form));
    EXPECT_THROW(STRAIN(Refinement_Model::Process_Job, 1, max + 1, 1, 1, 0, 1, dst, 0.125f, form), Refinement_Model::Refinement_Stop);
    ASSERT_FALSE(capture.Lines().empty());
    EXPECT_NE(capture.Lines().back().find("Too many reflections passed to STRAIN!"), std::string::npos);
}

}  // namespace
