// Bond-valence sums and global instability indices: three oxides against valences summed here
// over a neighbour search of the test's own, the listing and the summary file against fixtures,
// the instability functions and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/geometry/bond_valence.hpp"
#include "library/geometry/distance_geometry.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Bond_Valence;
using LTMD::Vec3;
namespace DG = LTMD_Distance_Geometry;

struct Site {
    const char* label;
    const char* chem;
    float charge;
    int mult;
    Vec3<float> x;
};

struct Oxide {
    const char* name;
    const char* group;
    Vec3<float> lengths, angles;
    std::vector<Site> sites;
    // d0 of each cation with O-2 (published, b = 0.37), in the order of the sites' cations.
    std::vector<std::pair<std::string, double>> d0;
};

std::vector<Oxide> oxides() {
    return {
        {"rutile TiO2", "P 42/m n m", {4.5937f, 4.5937f, 2.9587f}, {90, 90, 90},
         {{"Ti1", "Ti", 4, 2, {0, 0, 0}}, {"O1", "O", -2, 4, {0.3048f, 0.3048f, 0}}}, {{"TI+4", 1.815}}},
        {"corundum Al2O3", "R -3 c", {4.7589f, 4.7589f, 12.991f}, {90, 90, 120},
         {{"Al1", "Al", 3, 12, {0, 0, 0.35216f}}, {"O1", "O", -2, 18, {0.30624f, 0, 0.25f}}}, {{"AL+3", 1.620}}},
        {"perovskite SrTiO3", "P m -3 m", {3.905f, 3.905f, 3.905f}, {90, 90, 90},
         {{"Sr1", "Sr", 2, 1, {0.5f, 0.5f, 0.5f}}, {"Ti1", "Ti", 4, 1, {0, 0, 0}}, {"O1", "O", -2, 3, {0.5f, 0, 0}}},
         {{"SR+2", 2.118}, {"TI+4", 1.815}}},
    };
}

struct Built {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    Bond_Valence_Atom_List_Type list;
};

Built build(const Oxide& o) {
    Built b;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(o.lengths, o.angles, b.cell);
    LTMD_Space_Group_Operations::Set_SpaceGroup(o.group, b.group);
    LTMD_Atom_Lists::Allocate_Atom_List(int(o.sites.size()), b.atoms);
    Allocate_Bond_Valence_Atom_List(int(o.sites.size()), b.list);
    for (std::size_t i = 0; i < o.sites.size(); ++i) {
        auto& a = b.atoms.Atom[i];
        a.Label = o.sites[i].label;
        a.Chem_Symbol = o.sites[i].chem;
        a.Charge = o.sites[i].charge;
        a.Multiplicity = o.sites[i].mult;
        a.Occ = 1.0f;
        a.X = o.sites[i].x;
        a.X_Std = {0.0002f, 0.0002f, 0.0002f};
        b.list.Atoms[i] = a;
    }
    return b;
}

constexpr double Pi = 3.141592653589793;

// Cartesian length of a fractional difference (a along x).
double cart_length(const Oxide& o, const Vec3<double>& f) {
    const double ca = std::cos(o.angles[0] * Pi / 180), cb = std::cos(o.angles[1] * Pi / 180);
    const double cg = std::cos(o.angles[2] * Pi / 180), sg = std::sin(o.angles[2] * Pi / 180);
    const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    const double a = o.lengths[0], b = o.lengths[1], c = o.lengths[2];
    const double x = a * f[0] + b * cg * f[1] + c * cb * f[2];
    const double y = b * sg * f[1] + c * (ca - cb * cg) / sg * f[2];
    const double z = c * v / sg * f[2];
    return std::sqrt(x * x + y * y + z * z);
}

// Distances from atom i to every distinct image of every atom of the other sign, over all
// operators and translations -2..2, within the bonding limit of the species radii.
std::vector<std::pair<double, std::size_t>> bonded_distances(const Oxide& o, const Built& b, int i,
                                                             double limit_factor) {
    std::vector<std::pair<double, std::size_t>> found;
    const auto& ai = b.list.Atoms[std::size_t(i)];
    for (std::size_t j = 0; j < o.sites.size(); ++j) {
        const auto& aj = b.list.Atoms[j];
        if ((ai.Charge < 0) == (aj.Charge < 0)) continue;
        const double limit = (b.list.Species_Radii[std::size_t(ai.Ind[0] - 1)] +
                              b.list.Species_Radii[std::size_t(aj.Ind[0] - 1)]) * limit_factor;
        std::vector<Vec3<double>> seen;
        for (const auto& op : b.group.SYMOP)
            for (int t1 = -2; t1 <= 2; ++t1)
                for (int t2 = -2; t2 <= 2; ++t2)
                    for (int t3 = -2; t3 <= 2; ++t3) {
                        Vec3<double> y{};
                        const Vec3<int> t{t1, t2, t3};
                        for (int r = 0; r < 3; ++r)
                            y[r] = op.Rotation[r][0] * double(aj.X[0]) + op.Rotation[r][1] * double(aj.X[1]) +
                                   op.Rotation[r][2] * double(aj.X[2]) + double(op.Translation[r]) + t[r];
                        bool dup = false;
                        for (const auto& q : seen)
                            dup = dup || std::abs(q[0] - y[0]) + std::abs(q[1] - y[1]) + std::abs(q[2] - y[2]) < 1e-4;
                        if (dup) continue;
                        seen.push_back(y);
                        const double d = cart_length(o, {y[0] - ai.X[0], y[1] - ai.X[1], y[2] - ai.X[2]});
                        if (d > 0.001 && d <= limit) found.push_back({d, j});
                    }
    }
    return found;
}

// The numbers of the lines of the summary file after its three header lines.
std::vector<std::vector<double>> summary_numbers(const std::string& text, std::vector<std::string>& labels) {
    std::istringstream in(text);
    std::string line;
    std::vector<std::vector<double>> rows;
    for (int k = 0; k < 3 && std::getline(in, line); ++k) {
    }
    while (std::getline(in, line)) {
        if (line.rfind(" =>", 0) == 0) break;
        labels.push_back(line.substr(4, 4));
        std::string numbers = line.substr(12);
        for (char& ch : numbers)
            if (ch == '(' || ch == ')') ch = ' ';
        std::istringstream ns(numbers);
        std::vector<double> v;
        double x;
        while (ns >> x) v.push_back(x);
        rows.push_back(v);
    }
    return rows;
}

class BondValenceSums : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Bond_Valence_Error();
        DG::Clear_Distance_Geometry_Error();
        dir_.emplace("bvs_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()), true);
    }
    void TearDown() override {
        dir_.reset();
        Clear_Bond_Valence_Error();
    }
    std::optional<test_support::Scratch_Directory> dir_;
};

TEST_F(BondValenceSums, ThreeOxidesAgreeWithValencesSummedHere) {
    for (const Oxide& o : oxides()) {
        SCOPED_TRACE(o.name);
        Built b = build(o);
        ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error);
        Set_Species_From_Atoms(b.list, std::nullopt, 20.0f);
        Set_Bond_Valence_Tables(b.list);
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        for (const auto& [cation, value] : o.d0) {
            int c = 0;
            while (b.list.Species_Symbols[std::size_t(c)] != cation) ++c;
            EXPECT_FLOAT_EQ(Pair_BV_d0(c, b.list.Species_Count - 1), float(value)) << cation;
        }
        DG::Write_Restraints_File(3.5f, 0.0f, b.cell, b.group, b.atoms);
        ASSERT_FALSE(DG::Distance_Geometry_Error) << DG::Distance_Geometry_Error_Message;

        test_support::Report_File listing(71, "bvs_listing");
        Calc_BVS(b.list, 71, std::nullopt, std::nullopt, std::string_view("oxide"));
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        const std::string text = listing.Output();

        std::vector<std::string> labels;
        const auto rows = summary_numbers(test_support::Read_File("oxide_sum.bvs"), labels);
        ASSERT_EQ(rows.size(), o.sites.size());
        double r1_2 = 0, abs_w = 0, dev_w = 0, r1_2_w = 0, cell_total = 0;
        for (std::size_t i = 0; i < o.sites.size(); ++i) {
            const auto d = bonded_distances(o, b, int(i), 1.2);
            // s = exp((d0 - d) / 0.37) with the published d0 of the cation of each bond.
            auto d0_of = [&](std::size_t site) {
                const std::string& symbol = b.list.Species_Symbols[std::size_t(b.list.Atoms[site].Ind[0] - 1)];
                for (const auto& [cation, value] : o.d0)
                    if (symbol == cation) return value;
                return 0.0;
            };
            double sum = 0, sd = 0;
            for (const auto& [x, j] : d) {
                sd += x;
                sum += std::exp((d0_of(o.sites[i].charge > 0 ? i : j) - x) / 0.37);
            }
            const double v = o.sites[i].charge;
            const double r1 = sum - std::abs(v);
            r1_2 += r1 * r1;
            abs_w += std::abs(r1) * o.sites[i].mult;
            dev_w += std::abs(r1 / v) * 100 * o.sites[i].mult;
            r1_2_w += r1 * r1 * o.sites[i].mult;
            cell_total += o.sites[i].mult;
            // Summary columns: Neff, D, sigma D, distortion, valence, sum, sigma of the sum.
            const auto& row = rows[i];
            ASSERT_EQ(row.size(), 7u) << labels[i];
            EXPECT_EQ(labels[i], (std::string(o.sites[i].label) + "    ").substr(0, 4));
            EXPECT_NEAR(row[0], double(d.size()), 0.006);
            EXPECT_NEAR(row[1], sd / double(d.size()), 6e-5);
            EXPECT_NEAR(row[4], v, 1e-3);
            EXPECT_NEAR(row[5], sum, 1.5e-3) << labels[i];
        }
        const double gii[4] = {std::sqrt(r1_2 / double(o.sites.size())) * 100, abs_w * 100 / cell_total,
                               dev_w / cell_total, std::sqrt(r1_2_w / cell_total) * 100};
        // The index lines end the listing and the summary file alike.
        for (const std::string& where : {text, test_support::Read_File("oxide_sum.bvs")}) {
            std::istringstream in(where);
            std::string line;
            std::vector<double> got;
            while (std::getline(in, line))
                if (line.rfind(" =>  ", 0) == 0 && line.size() >= 87) got.push_back(std::stod(line.substr(80, 7)));
            ASSERT_EQ(got.size(), 4u);
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[std::size_t(k)], gii[k], 0.011 + 1e-3 * gii[k]) << k;
        }
    }
}

struct Neighbour {
    int atom;
    float d, sigma;
};

// A list of three atoms with species set up, and a coordination table written by hand:
// Al1_oct with three O1 at 1.5 A, a cation and an O2 out of reach; O1 with two Al1_oct and an
// anion; O2_free with only an Al1_oct beyond the bonding limit (0.5 + 1.4) x 1.2 = 2.28 A.
Bond_Valence_Atom_List_Type hand_made(std::vector<std::vector<Neighbour>> rows = {}) {
    Bond_Valence_Atom_List_Type list;
    Allocate_Bond_Valence_Atom_List(3, list);
    const char* labels[] = {"Al1_oct", "O1", "O2_free"};
    const char* chem[] = {"Al", "O", "O"};
    const float charge[] = {3, -2, -2}, occ[] = {1, 1, 0.5f}, occ_std[] = {0.02f, 0.01f, 0.005f};
    const int mult[] = {4, 6, 2};
    for (int i = 0; i < 3; ++i) {
        auto& a = list.Atoms[std::size_t(i)];
        a.Label = labels[i], a.Chem_Symbol = chem[i], a.Charge = charge[i];
        a.Occ = occ[i], a.Occ_Std = occ_std[i], a.Multiplicity = mult[i];
    }
    Set_Species_From_Atoms(list);
    if (rows.empty())
        rows = {{{2, 1.5f, 0.002f}, {2, 1.5f, 0.002f}, {1, 2.9f, 0.001f}, {2, 1.5f, 0.002f}, {3, 2.5f, 0.001f}},
                {{1, 1.5f, 0.001f}, {3, 2.7f, 0.001f}, {1, 1.5f, 0.001f}},
                {{1, 2.4f, 0.001f}}};
    int slots = 0;
    DG::Allocate_Coordination_Table(3, 1, 2.0f, slots);
    auto& t = DG::Coordination_Table;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        t.COORD_NUM[i] = int(rows[i].size());
        for (std::size_t n = 0; n < rows[i].size(); ++n) {
            t.N_COOATM(int(i), int(n)) = rows[i][n].atom;
            t.DIST(int(i), int(n)) = rows[i][n].d;
            t.DIST_SIG(int(i), int(n)) = rows[i][n].sigma;
        }
    }
    return list;
}

TEST_F(BondValenceSums, ListingAndSummaryMatchTheirLayouts) {
    const auto list = hand_made();
    Set_Bond_Valence_Tables(list);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    // d0 = 1.5 from a user line makes every bond valence exactly 1.
    const std::vector<std::string> lines = {"Al+3 O-2 1.5 0.37"};
    test_support::Report_File listing(72, "bvs_fixture");
    Calc_BVS(list, 72, 1, lines, std::string_view("abc"));
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    EXPECT_EQ(listing.Output(), test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/bond_valence_listing.lis"));
    EXPECT_EQ(test_support::Read_File("abc_sum.bvs"),
              test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/bond_valence_summary.bvs"));
    EXPECT_TRUE(test_support::No_Temporary_Files("abc_sum.bvs"));

    // Without a file code: summary.bvs and the short title.
    // The lines changed the pair tables; a new set-up restores the table's parameters.
    Set_Bond_Valence_Tables(list);
    test_support::Report_File again(72, "bvs_fixture2");
    Calc_BVS(list, 72);
    const std::string text = again.Output();
    EXPECT_NE(text.find("   (data read from internal table)\n"), std::string::npos);
    EXPECT_NE(text.find(" d0= 1.620    B0= 0.370   => Reference: I.D.Brown Private communication\n"), std::string::npos);
    const std::string summary = test_support::Read_File("summary.bvs");
    EXPECT_EQ(summary.substr(0, summary.find('\n', 53) + 1),
              "  Calc_BVS: bond-valence sums, version of March-2005\n  Title: Summary of Bond-Valence calculations \n");
}

TEST_F(BondValenceSums, BondingLimitAndTolerance) {
    // The limit (0.5 + 1.4) x (1 + t): a neighbour exactly at it is bonded, one beyond is not;
    // a tolerance of 0.1 percent or less counts as 20.
    const float limit = (0.5f + 1.4f) * 1.2f;
    struct Case {
        float tolerance, d;
        bool bonded;
    };
    for (const Case& c : {Case{20, limit, true}, Case{20, std::nextafter(limit, 3.0f), false}, Case{0.1f, limit, true},
                          Case{0.0f, std::nextafter(limit, 3.0f), false}, Case{30, 2.4f, true}}) {
        SCOPED_TRACE(c.tolerance);
        auto list = hand_made({{{2, 1.5f, 0.002f}}, {{1, 1.5f, 0.001f}}, {{1, c.d, 0.001f}}});
        list.Tolerance = c.tolerance;
        Set_Bond_Valence_Tables(list);
        test_support::Report_File listing(73, "bvs_limit");
        Calc_BVS(list, 73);
        const std::string text = listing.Output();
        EXPECT_EQ(text.find("Warning!! atom: O2_free") == std::string::npos, c.bonded);
        EXPECT_EQ(text.find(" (O2_f)-(Al1_) :") != std::string::npos, c.bonded);
    }
}

TEST_F(BondValenceSums, BondValenceWithUncertainty) {
    float s = 0, ss = 0;
    Calc_Bond_Valence_Sigma(1.759f, 0.37f, 1.759f, 0.003f, s, ss);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(ss, 0.003f / 0.37f);
    Calc_Bond_Valence_Sigma(1.759f, 0.37f, 2.0f, 0.003f, s, ss);
    EXPECT_NEAR(s, std::exp((1.759 - 2.0) / 0.37), 1e-6);
    Calc_Bond_Valence_Sigma(1.759f, 0.0f, 2.0f, 0.003f, s, ss);  // no valence without a positive b
    EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(ss, 0.0f);
}

TEST_F(BondValenceSums, InstabilityFunctions) {
    // Al1_oct: three bonds of valence exp((1.620 - 1.5)/0.37); O1: two; O2_free none.
    auto list = hand_made();
    Set_Bond_Valence_Tables(list);
    ASSERT_FALSE(Bond_Valence_Error);
    const double s = std::exp((1.620 - 1.5) / 0.37);
    const double r_al = 3 * s - 3, r_o1 = 2 * s - 2, r_o2 = -2;
    const double total = 4 + 6 + 1;
    float gii = 0, repulsion = -1;
    Bond_Valence_Instability(list, gii, &repulsion);
    EXPECT_NEAR(gii, (std::abs(r_al) * 4 + std::abs(r_o1) * 6 + std::abs(r_o2) * 1) * 100 / total, 2e-3);
    // Like charges: Al1_oct-Al1_oct at 2.9 and O1-O2_free at 2.7 A.
    const double rep = std::pow(0.8 * 1.0 / 2.9, 18) + std::pow(0.8 * 2.8 / 2.7, 18);
    EXPECT_NEAR(repulsion, rep, 1e-6 * rep);
    EXPECT_FLOAT_EQ(list.Atoms[0].Free_Var[2], 3.0f);
    EXPECT_FLOAT_EQ(list.Atoms[2].Free_Var[2], 0.0f);
    Bond_Valence_Instability(list, gii, nullptr, true);
    EXPECT_NEAR(gii, std::sqrt((r_al * r_al * 4 + r_o1 * r_o1 * 6 + r_o2 * r_o2 * 1) / total) * 100, 2e-3);

    // An atom marked in its fifth free value is left out, its third free value unwritten.
    list.Atoms[2].Free_Var[4] = 0.5f;
    list.Atoms[2].Free_Var[2] = 7.0f;
    Bond_Valence_Instability(list, gii);
    EXPECT_NEAR(gii, (std::abs(r_al) * 4 + std::abs(r_o1) * 6) * 100 / total, 2e-3);
    EXPECT_FLOAT_EQ(list.Atoms[2].Free_Var[2], 7.0f);

    // Coulomb form: every atom; like charges add V_i V_k / d + ((r_i + r_k) / d)^18.
    float coulomb = -1;
    Bond_Valence_Instability_Coulomb(list, gii, coulomb);
    const double expected = 9.0 / 2.9 + std::pow(1.0 / 2.9, 18) + 4.0 / 2.7 + std::pow(2.8 / 2.7, 18);
    EXPECT_NEAR(coulomb, expected, 1e-5 * expected);
    EXPECT_NEAR(gii, (std::abs(r_al) * 4 + std::abs(r_o1) * 6 + 2.0) * 100 / total, 2e-3);
}

TEST_F(BondValenceSums, LinesGivenToTheSumsStayForTheInstabilityIndex) {
    // The lines of Calc_BVS override the tables' AL+3-O-2 parameters, and the instability index
    // computed afterwards sums valences exp((d0 - 1.5) / b) with them: three bonds of Al1_oct,
    // two of O1, none of O2_free. A steep line (b = 0.01, written in the exponent form "1.-2")
    // is accepted and gives valences beyond single precision, so the index is not finite.
    struct Case {
        const char* line;
        float d0, b;
        bool finite;
    };
    for (const Case& c : {Case{"Al+3 O-2 1.5 0.37", 1.5f, 0.37f, true}, Case{"o-2 al+3 1.6 0.5", 1.6f, 0.5f, true},
                          Case{"Al+3 O-2 4 1.-2", 4.0f, 0.01f, false}}) {
        SCOPED_TRACE(c.line);
        auto list = hand_made();
        Set_Bond_Valence_Tables(list);
        ASSERT_FALSE(Bond_Valence_Error);
        const std::vector<std::string> lines = {c.line};
        test_support::Report_File listing(77, "bvs_lines_stay");
        Calc_BVS(list, 77, 1, lines);
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
        EXPECT_FLOAT_EQ(Pair_BV_d0(0, 1), c.d0);
        EXPECT_FLOAT_EQ(Pair_BV_B0(1, 0), c.b);
        float gii = -1;
        Bond_Valence_Instability(list, gii);
        EXPECT_FALSE(Bond_Valence_Error);
        EXPECT_EQ(std::isfinite(gii), c.finite);
        if (!c.finite) continue;
        const double s = std::exp((double(c.d0) - 1.5) / double(c.b));
        const double total = 4 + 6 + 1;
        EXPECT_NEAR(gii, (std::abs(3 * s - 3) * 4 + std::abs(2 * s - 2) * 6 + 2.0 * 1) * 100 / total, 2e-3);
    }
}

TEST_F(BondValenceSums, MismatchesAreRefusedBeforeAnyOutput) {
    struct Case {
        const char* name;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"table of fewer atoms", " The coordination table does not belong to the atom list"},
        {"neighbour outside the list", " The coordination table does not belong to the atom list"},
        {"pair tables of another list", " The bond-valence pair tables are not set for the species of the atom list"},
        {"atom without species", " The atom O1 has no species of the atom list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = hand_made();
        Set_Bond_Valence_Tables(list);
        const std::string name = c.name;
        if (name == "table of fewer atoms") {
            int slots = 0;
            DG::Allocate_Coordination_Table(2, 1, 2.0f, slots);
        } else if (name == "neighbour outside the list") {
            DG::Coordination_Table.N_COOATM(1, 0) = 4;
        } else if (name == "pair tables of another list") {
            Pair_BV_d0 = LTMD::Matrix<float>(3, 3, 1.0f);
        } else {
            list.Atoms[1].Ind[0] = 0;
        }
        test_support::Report_File listing(74, "bvs_refused");
        Calc_BVS(list, 74);
        EXPECT_TRUE(Bond_Valence_Error);
        EXPECT_EQ(Bond_Valence_Error_Message, c.message);
        EXPECT_EQ(listing.Output(), "");
        EXPECT_FALSE(std::filesystem::exists("summary.bvs"));
        float gii = -1;
        Clear_Bond_Valence_Error();
        Bond_Valence_Instability(list, gii);
        EXPECT_TRUE(Bond_Valence_Error);
        EXPECT_EQ(gii, 0.0f);
        Clear_Bond_Valence_Error();
    }
}

TEST_F(BondValenceSums, SummaryThatCannotBeWrittenIsReported) {
    const auto list = hand_made();
    Set_Bond_Valence_Tables(list);
    test_support::Report_File listing(75, "bvs_nodir");
    Calc_BVS(list, 75, std::nullopt, std::nullopt, std::string_view("no_such_dir/abc"));
    EXPECT_TRUE(Bond_Valence_Error);
    EXPECT_EQ(Bond_Valence_Error_Message, " The summary file cannot be written: no_such_dir/abc_sum.bvs");
    EXPECT_NE(listing.Output().find("Normalized   GII(c)"), std::string::npos);  // the listing is whole
}

TEST_F(BondValenceSums, SummaryNamesEveryAtomAndLeavesUndefinedIndicesUndefined) {
    // Two oxygens whose labels share their first four characters, both bonded to Al1_oct.
    auto list = hand_made({{{2, 1.5f, 0.002f}, {3, 1.5f, 0.002f}}, {{1, 1.5f, 0.001f}}, {{1, 1.5f, 0.001f}}});
    list.Atoms[1].Label = "O1011";
    list.Atoms[2].Label = "O1012";
    Set_Bond_Valence_Tables(list);
    ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    {
        test_support::Report_File listing(76, "bvs_labels");
        Calc_BVS(list, 76, std::nullopt, std::nullopt, std::string_view("lab"));
        ASSERT_FALSE(Bond_Valence_Error) << Bond_Valence_Error_Message;
    }
    const std::vector<std::string> lines = test_support::Read_Lines("lab_sum.bvs");
    ASSERT_GE(lines.size(), 6u);
    const std::string want[] = {"    Al1_oct      1.50", "    O1011        1.00", "    O1012        1.00"};
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(lines[3 + k].substr(0, want[k].size()), want[k]) << lines[3 + k];

    // A cell holding no atoms (every occupancy 0): the normalised indices have no value; they
    // are written as NaN, not as the 0.00 of a perfect structure, and the sums say so.
    list.Cell_Atom_Total = 0.0f;
    test_support::Report_File listing(77, "bvs_empty_cell");
    Calc_BVS(list, 77, std::nullopt, std::nullopt, std::string_view("empty"));
    EXPECT_TRUE(Bond_Valence_Error);
    EXPECT_EQ(Bond_Valence_Error_Message,
              " The normalized GII(a,b,c) are undefined: the unit cell holds no atoms (all occupancies 0)");
    const std::string summary = test_support::Read_File("empty_sum.bvs");
    for (const char* index : {"GII(a)", "GII(b)", "GII(c)"}) {
        const std::size_t at = summary.find(index);
        ASSERT_NE(at, std::string::npos) << index;
        const std::string line = summary.substr(at, summary.find('\n', at) - at);
        EXPECT_NE(line.find("=    NaN "), std::string::npos) << line;
    }
    EXPECT_NE(listing.Output().find("/N_Atoms_UCell}=    NaN /100"), std::string::npos);
}

TEST_F(BondValenceSums, PairsWithoutParametersAndFailingLines) {
    // An empty pair entry (d0 0) is never summed: the listing stops after its header.
    auto list = hand_made();
    Set_Bond_Valence_Tables(list);
    Pair_BV_d0(0, 1) = Pair_BV_d0(1, 0) = 0.0f;
    {
        test_support::Report_File listing(76, "bvs_empty_pair");
        Calc_BVS(list, 76);
        EXPECT_EQ(Bond_Valence_Error_Message, " No bond-valence parameters for the pair AL+3-O-2");
        const std::string text = listing.Output();
        EXPECT_NE(text.find("   (data read from internal table)"), std::string::npos);
        EXPECT_EQ(text.find("Type  1"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists("summary.bvs"));
    }
    // A line that fails leaves the tables as they were; the listing is written whole and the
    // failure is reported at the end.
    Set_Bond_Valence_Tables(list);
    const std::vector<std::string> lines = {"Al+3 O-2 one"};
    test_support::Report_File listing(76, "bvs_bad_line");
    Calc_BVS(list, 76, 1, lines);
    EXPECT_EQ(Bond_Valence_Error_Message, "Cation-Anion D0,b parameters must be numbers: Al+3 O-2 one");
    const std::string text = listing.Output();
    EXPECT_NE(text.find(" d0= 1.620    B0= 0.370"), std::string::npos);
    EXPECT_NE(text.find("Normalized   GII(c)"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("summary.bvs"));
}

}  // namespace
