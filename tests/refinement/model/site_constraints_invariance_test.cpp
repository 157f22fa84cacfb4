// The site and cell constraints checked against the symmetry itself: for every space-group type
// in its standard setting and every Wyckoff position of it, a random parameter set built from
// the derived codes must be left unchanged by every operator of the site (or of the point group
// for the cell), with as many independent parameters as the symmetry allows.
#include "refinement/model/site_constraints.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/wyckoff_table.hpp"
#include "refinement/model/cell_constraints.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
namespace SG = LTMD_Space_Group_Operations;
using LTMD::Mat3;

constexpr double Pi = 3.14159265358979323846;

// Rank of a set of rows (Gaussian elimination with partial pivoting).
int Rank(std::vector<std::vector<double>> rows) {
    // Without rows there is no rows[0] to take the column count from.
    if (rows.empty()) return 0;
    const std::size_t cols = rows[0].size();
    int rank = 0;
    for (std::size_t c = 0; c < cols && rank < int(rows.size()); ++c) {
        std::size_t best = std::size_t(rank);
        for (std::size_t r = std::size_t(rank); r < rows.size(); ++r)
            if (std::fabs(rows[r][c]) > std::fabs(rows[best][c])) best = r;
        // No remaining row has a usable pivot here, so the column adds nothing to the rank and the
        // same row is tried on the next column. The limit also stops rounding residue from being
        // counted as a pivot.
        if (std::fabs(rows[best][c]) < 1e-9) continue;
        std::swap(rows[best], rows[std::size_t(rank)]);
        // Rows above the pivot are cleared as well as those below. The rows were passed by value,
        // so the caller's matrix stays as it was.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (r == std::size_t(rank)) continue;
            // The factor is taken before the inner loop, because that loop overwrites rows[r][c]
            // itself.
            const double f = rows[r][c] / rows[std::size_t(rank)][c];
            for (std::size_t k = 0; k < cols; ++k) rows[r][k] -= f * rows[std::size_t(rank)][k];
        }
        ++rank;
    }
    return rank;
}

// A refinement code taken apart: n is the parameter number, 0 for none, and m the multiplier,
// which carries the sign of the code.
struct Split {
    int n;
    double m;
};
Split Decode(float c) {
    const double a = std::fabs(double(c));
    const int n = int(a / 10.0 + 1e-6);
    return {n, (a - 10.0 * n) * (c < 0 ? -1.0 : 1.0)};
}

// One value per parameter number; a bare multiplier (n = 0, m != 0) is a parameter of its own.
struct Random_Parameters {
    // Held by reference, so the draws continue the sequence of the test instead of restarting it
    // for the next site.
    std::mt19937& rng;
    std::map<int, double> by_number{};
    // Counts down from -1, so keys made for bare multipliers cannot meet a positive parameter
    // number or each other.
    int next_bare = -1;
    // The first call for a number draws a value between 0.2 and 1.0 times scale; later calls
    // return that same value and ignore scale, which is what ties coded components together. The
    // lower bound keeps a shift from being too small to reveal a wrong tie. Callers must sort out
    // fixed components first, because a call with n = 0 adds a parameter whatever m is.
    double Value_For(const Split& s, double scale) {
        int key = s.n;
        if (key == 0) key = next_bare--;
        auto it = by_number.find(key);
        if (it == by_number.end())
            it = by_number.emplace(key, std::uniform_real_distribution<double>(0.2, 1.0)(rng) * scale).first;
        return it->second;
    }
    // Meaningful only after the codes of the site or cell have gone through Value_For.
    int Count() const { return int(by_number.size()); }
};

struct Site_Case {
    std::size_t group;    // index into the list of groups
    std::string wyckoff;  // position text, "x,y,z" for the general position
    int multiplicity;     // of the orbit
};

// The 230 types in their standard settings, then the other settings that the Wyckoff table
// lists (cell and origin choices, rhombohedral axes).
std::vector<SG::Symmetry_Group_Type> All_Groups() {
    std::vector<SG::Symmetry_Group_Type> groups(230);
    for (int n = 1; n <= 230; ++n) {
        SG::Set_SpaceGroup(std::to_string(n), groups[std::size_t(n - 1)]);
        EXPECT_FALSE(SG::Space_Group_Error) << n << ": " << SG::Space_Group_Error_Message;
    }
    LTMD_Group_Symbols_Data::Fill_Wyckoff_Orbits_Table();
    for (const auto& row : LTMD_Group_Symbols_Data::Wyckoff_Orbits_Table) {
        SG::Symmetry_Group_Type g;
        SG::Set_SpaceGroup(row.HM_Symbol, g);
        EXPECT_FALSE(SG::Space_Group_Error) << row.HM_Symbol << ": " << SG::Space_Group_Error_Message;
        // The first 230 entries stay in number order because other settings are appended behind
        // them. The reference is fetched again for the next row, since push_back may move the
        // vector's storage.
        const auto& standard = groups[std::size_t(g.IT_Number - 1)];
        // The Hall symbol tells settings of one type apart, so a row that describes the standard
        // setting adds no second copy.
        if (g.Hall_Symbol != standard.Hall_Symbol) groups.push_back(g);
    }
    return groups;
}

std::vector<Site_Case> All_Sites(const std::vector<SG::Symmetry_Group_Type>& groups) {
    std::vector<Site_Case> cases;
    for (std::size_t n = 0; n < groups.size(); ++n) {
        const SG::Symmetry_Group_Type& g = groups[n];
        // The general position is added by hand with the full multiplicity of the group, which
        // makes the expected stabiliser order 1.
        cases.push_back({n, "x,y,z", g.Multiplicity});
        // Every position of each special orbit, not only its representative: the images lie on
        // symmetry elements of other orientations and locations.
        for (int k = 0; k < g.Wyckoff.Num_Orbits; ++k) {
            const auto& orbit = g.Wyckoff.Orbits[std::size_t(k)];
            for (int j = 0; j < orbit.Num_Positions; ++j)
                cases.push_back({n, orbit.Positions[std::size_t(j)], orbit.Multiplicity});
        }
    }
    return cases;
}

// A generic point of the Wyckoff position: its free parameters at random values.
Vec3<float> Point_Of(const std::string& wyckoff, std::mt19937& rng) {
    Mat3<int> m{};
    Vec3<float> t{};
    // The text becomes a matrix and a translation: "x,x,1/2" gives rows (1,0,0), (1,0,0), (0,0,0)
    // and translation (0,0,1/2), so the sum below yields a point with equal x and y at z = 1/2.
    SG::Read_Operator_Text(wyckoff, 1, m, &t, false);
    // Values kept away from the multiples of 1/48, so that neither a parameter nor twice it
    // lands by chance on a more special point (the stabiliser is found within 0.0004).
    std::uniform_real_distribution<double> u(0.05, 0.45);
    const auto draw = [&]() {
        for (;;) {
            const double v = u(rng), f = v * 48.0;
            // The margin is 0.15/48, about 0.003, well above the stabiliser's tolerance. A draw of
            // 0.25 gives f = 12 and is rejected; 0.26 gives 12.48 and is kept.
            if (std::fabs(f - std::round(f)) > 0.15) return v;
        }
    };
    const double p[3] = {draw(), draw(), draw()};
    Vec3<float> x{};
    for (int i = 0; i < 3; ++i)
        x[std::size_t(i)] = float(m[std::size_t(i)][0] * p[0] + m[std::size_t(i)][1] * p[1] +
                                  m[std::size_t(i)][2] * p[2] + t[std::size_t(i)]);
    return x;
}

// A point of the position whose stabiliser has the order of the position itself: a draw that
// falls within the stabiliser's tolerance of a more special point is drawn again.
Vec3<float> Generic_Point(const Site_Case& c, const SG::Symmetry_Group_Type& g, std::mt19937& rng,
                          Site_Stabilizer_Type& st) {
    // The limit keeps a position that never reaches the expected order from looping forever; it is
    // reported instead.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Vec3<float> x = Point_Of(c.wyckoff, rng);
        Compute_Site_Stabilizer(x, g, st);
        // The order of a site's stabiliser times the multiplicity of its orbit equals the order of
        // the group: a position of multiplicity 4 in a group of 8 needs exactly 2 operators. On
        // success st belongs to the returned point, and the tests go on to use it.
        if (st.Count * c.multiplicity == g.Multiplicity) return x;
    }
    ADD_FAILURE() << g.HM_Symbol << " " << c.wyckoff << ": no point with the order of its stabiliser";
    // The failure is not fatal, so the caller continues with this default point while st still
    // describes the last rejected draw.
    return {};
}

// Operator_Indices count from 1, hence the subtraction before indexing SYMOP. Translations are
// left out because a tensor does not depend on them.
std::vector<Mat3<int>> Site_Rotations(const SG::Symmetry_Group_Type& g, const Site_Stabilizer_Type& st) {
    std::vector<Mat3<int>> r;
    for (int k = 0; k < st.Count; ++k) r.push_back(g.SYMOP[std::size_t(st.Operator_Indices[std::size_t(k)] - 1)].Rotation);
    return r;
}

class SiteInvariance : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tests share one list. The order
    // matters: All_Sites reads the finished groups, and its cases keep indices into groups_.
    static void SetUpTestSuite() {
        groups_ = All_Groups();
        cases_ = All_Sites(groups_);
    }
    static inline std::vector<SG::Symmetry_Group_Type> groups_;
    static inline std::vector<Site_Case> cases_;
};

TEST_F(SiteInvariance, PositionCodesKeepEverySiteOperator) {
    // A fixed seed repeats the same draws on the next run, so a reported site can be reproduced.
    std::mt19937 rng(20);
    for (const Site_Case& c : cases_) {
        const SG::Symmetry_Group_Type& g = groups_[c.group];
        Site_Stabilizer_Type st;
        const Vec3<float> x0 = Generic_Point(c, g, rng, st);
        int lcode = 0;
        // Bare codes of 1 ask for all three coordinates to be refined; the call replaces them with
        // numbered, tied or zero codes.
        Vec3<float> codes = {1.0f, 1.0f, 1.0f};
        Get_atompos_ctr(x0, g, lcode, codes, &st);

        // Shifts of the refined parameters, tied coordinates by their multipliers.
        Random_Parameters par{rng};
        double x[3];
        for (int i = 0; i < 3; ++i) {
            const Split s = Decode(codes[std::size_t(i)]);
            // Coordinates with the same number move together: codes 11.0 and 10.5 with a drawn
            // value of 0.06 shift by 0.06 and 0.03. A coordinate without a number stays at x0.
            x[i] = x0[std::size_t(i)] + (s.n == 0 ? 0.0 : s.m * par.Value_For(s, 0.1));
        }
        bool ok = true;
        std::vector<std::vector<double>> rows;
        for (int k = 0; k < st.Count; ++k) {
            const auto& op = g.SYMOP[std::size_t(st.Operator_Indices[std::size_t(k)] - 1)];
            for (int i = 0; i < 3; ++i) {
                double y = op.Translation[std::size_t(i)];
                for (int j = 0; j < 3; ++j) y += op.Rotation[std::size_t(i)][std::size_t(j)] * x[j];
                const double d = y - x[i];
                // The image may differ from the point by whole lattice translations. For the
                // operator -x at x = 0.5 the difference is -1, which counts as unchanged.
                if (std::fabs(d - std::round(d)) > 1e-4) ok = false;
                std::vector<double> row(3);
                // A shift v is allowed when (R - I)v = 0 for the operators of the site, so the
                // number of free coordinates is 3 minus the rank of these rows. A twofold axis
                // along z gives (-2,0,0), (0,-2,0), (0,0,0): rank 2, one free coordinate.
                for (int j = 0; j < 3; ++j) row[std::size_t(j)] = op.Rotation[std::size_t(i)][std::size_t(j)] - (i == j);
                rows.push_back(row);
            }
        }
        const int free = 3 - Rank(rows);
        // Invariance alone would also hold if every coordinate were fixed; comparing the counts
        // catches codes that are too strict.
        const bool full = par.Count() == free;
        if (!ok || !full) {
            ADD_FAILURE() << g.IT_Number << " " << g.HM_Symbol << " site " << c.wyckoff << ": codes " << codes[0]
                          << " " << codes[1] << " " << codes[2] << (ok ? "" : " not invariant") << "; parameters "
                          << par.Count() << ", the site allows " << free;
        }
    }
}

TEST_F(SiteInvariance, BetaCodesKeepEverySiteOperator) {
    std::mt19937 rng(104);
    for (const Site_Case& c : cases_) {
        const SG::Symmetry_Group_Type& g = groups_[c.group];
        Site_Stabilizer_Type st;
        const Vec3<float> x0 = Generic_Point(c, g, rng, st);
        int lcode = 0;
        std::array<float, 6> codes{1, 1, 1, 1, 1, 1};
        std::array<float, 6> betas{};
        // Six unrelated values, which in general break the site symmetry, so the call has to
        // correct them in place for the check of the returned values to pass.
        for (float& b : betas) b = std::uniform_real_distribution<float>(0.001f, 0.01f)(rng);
        get_atombet_ctr(x0, betas, g, lcode, codes, &st);

        Random_Parameters par{rng};
        std::array<double, 6> drawn{};
        for (int k = 0; k < 6; ++k) {
            const Split s = Decode(codes[std::size_t(k)]);
            // Unlike the position test, a coded component is replaced by its drawn value, not
            // shifted; a component without a number keeps the value the call returned.
            drawn[std::size_t(k)] = s.n == 0 ? betas[std::size_t(k)] : s.m * par.Value_For(s, 0.01);
        }
        const auto rotations = Site_Rotations(g, st);
        const auto invariant = [&](const std::array<double, 6>& b) {
            // The six components are stored in the order 11, 22, 33, 12, 13, 23.
            const double m[3][3] = {{b[0], b[3], b[4]}, {b[3], b[1], b[5]}, {b[4], b[5], b[2]}};
            for (const auto& r : rotations)
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        double v = 0;
                        for (int p = 0; p < 3; ++p)
                            for (int q = 0; q < 3; ++q)
                                v += r[std::size_t(i)][std::size_t(p)] * m[p][q] * r[std::size_t(j)][std::size_t(q)];
                        // The components lie around 0.001 to 0.01, so this tolerance is far below
                        // them yet leaves room for float rounding.
                        if (std::fabs(v - m[i][j]) > 1e-7) return false;
                    }
            return true;
        };
        // Dimension of the invariant tensors: rank of the averaging map on the six components.
        std::vector<std::vector<double>> image;
        // Sends the six unit tensors one by one through the sum of R m R^T over the site's
        // rotations. The sum is not divided by the number of operators, as a common factor leaves
        // the rank alone. For a twofold axis along z the 13 and 23 components cancel, leaving rank
        // 4.
        for (int e = 0; e < 6; ++e) {
            std::array<double, 6> b{};
            b[std::size_t(e)] = 1.0;
            const double m[3][3] = {{b[0], b[3], b[4]}, {b[3], b[1], b[5]}, {b[4], b[5], b[2]}};
            double avg[3][3] = {};
            for (const auto& r : rotations)
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int p = 0; p < 3; ++p)
                            for (int q = 0; q < 3; ++q)
                                avg[i][j] += r[std::size_t(i)][std::size_t(p)] * m[p][q] * r[std::size_t(j)][std::size_t(q)];
            image.push_back({avg[0][0], avg[1][1], avg[2][2], avg[0][1], avg[0][2], avg[1][2]});
        }
        const int free = Rank(image);
        std::array<double, 6> returned{};
        for (int k = 0; k < 6; ++k) returned[std::size_t(k)] = betas[std::size_t(k)];
        const bool ok = invariant(drawn), values_ok = invariant(returned);
        if (!ok || !values_ok || par.Count() != free)
            ADD_FAILURE() << g.IT_Number << " " << g.HM_Symbol << " site " << c.wyckoff << ": codes " << codes[0]
                          << " " << codes[1] << " " << codes[2] << " " << codes[3] << " " << codes[4] << " "
                          << codes[5] << (ok ? "" : " refined set not invariant")
                          << (values_ok ? "" : " returned values not invariant") << "; parameters " << par.Count()
                          << ", the site allows " << free;
    }
}

TEST_F(SiteInvariance, CellCodesAndValuesKeepThePointGroup) {
    std::mt19937 rng(106);
    for (const SG::Symmetry_Group_Type& g : groups_) {
        // The constraint code works on shared records, so the phase is reset to drop what the
        // previous group left there.
        Phase[0] = Phase_Record{};
        Phase[0].Phase_Space_Group = g;
        Phase[0].Laue = SG::Laue_Class_Number(g.Laue_Class);
        Phase[0].Cell_Stored = true;
        auto& code = Per_Pattern_Block[0].Phase[0].Profile_Code;
        std::array<float, 6> cell{};
        // These ranges give a valid but generic cell that satisfies no symmetry by itself, so any
        // equal lengths or right angles must come from CELL_const.
        std::uniform_real_distribution<float> len(3.0f, 12.0f), ang(75.0f, 105.0f);
        cell = {len(rng), len(rng), len(rng), ang(rng), ang(rng), ang(rng)};

        // Values: the cell that CELL_const builds.
        Job.Working_Cell = cell;
        // Elements 5 to 10 of the profile codes belong to the six cell parameters. With all of
        // them zero, this call tests only the values.
        for (int i = 0; i < 6; ++i) code[std::size_t(5 + i)] = 0.0f;
        CELL_const(Process_Job, 1, 1);
        // Copied now, because the working cell is overwritten for the second half of the test.
        const std::array<float, 6> built = Job.Working_Cell;

        // Codes: numbering mode from bare codes, then a random set under those codes.
        Job.Working_Cell = cell;
        for (int i = 0; i < 6; ++i) code[std::size_t(5 + i)] = 1.0f;
        int counter = 0;
        // Passing the counter selects numbering: the bare codes of 1 are rewritten in place, and
        // the loop below reads them back.
        CELL_const(Process_Job, 1, 1, &counter);
        Random_Parameters par{rng};
        std::array<double, 6> drawn{};
        for (int i = 0; i < 6; ++i) {
            const Split s = Decode(code[std::size_t(5 + i)]);
            const double scale = i < 3 ? 10.0 : 1.0;
            // The test is on m here, so a bare multiplier counts as a parameter of its own, and
            // only a zero code keeps the value left in the working cell. Before the multiplier,
            // drawn lengths run from 4 to 12 (2 + 10 * 0.2 up to 2 + 10 * 1.0) and angles from 84
            // to 100 degrees.
            drawn[std::size_t(i)] = s.m == 0.0 ? Job.Working_Cell[std::size_t(i)]
                                               : s.m * (i < 3 ? 2.0 + par.Value_For(s, scale)
                                                              : 80.0 + 20.0 * par.Value_For(s, scale));
        }
        // Builds the metric tensor from lengths and angles in degrees and compares it with its
        // image under the rotations. The parameter is generic because the built cell holds floats
        // and the drawn one doubles.
        const auto metric_invariant = [&](const auto& c) {
            const double ca = std::cos(c[3] * Pi / 180), cb = std::cos(c[4] * Pi / 180), cg = std::cos(c[5] * Pi / 180);
            const double gm[3][3] = {{c[0] * c[0], c[0] * c[1] * cg, c[0] * c[2] * cb},
                                     {c[0] * c[1] * cg, c[1] * c[1], c[1] * c[2] * ca},
                                     {c[0] * c[2] * cb, c[1] * c[2] * ca, c[2] * c[2]}};
            for (int k = 0; k < g.Num_Ops; ++k) {
                const auto& r = g.SYMOP[std::size_t(k)].Rotation;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        double v = 0;
                        for (int p = 0; p < 3; ++p)
                            for (int q = 0; q < 3; ++q)
                                v += r[std::size_t(p)][std::size_t(i)] * gm[p][q] * r[std::size_t(q)][std::size_t(j)];
                        // Elements can exceed 100, so the tolerance grows with them: about 0.01
                        // for an element of 100, and 0.0001 for one that should be zero.
                        if (std::fabs(v - gm[i][j]) > 1e-4 * (1.0 + std::fabs(gm[i][j]))) return false;
                    }
            }
            return true;
        };
        // Free metric parameters: rank of the averaging map on the six metric components.
        std::vector<std::vector<double>> image;
        // The same rank argument as for the betas, with the metric's transformation and the
        // group's operators. A cubic group leaves rank 1, the single length; with only the
        // identity or an inversion all 6 remain.
        for (int e = 0; e < 6; ++e) {
            std::array<double, 6> b{};
            b[std::size_t(e)] = 1.0;
            const double m[3][3] = {{b[0], b[3], b[4]}, {b[3], b[1], b[5]}, {b[4], b[5], b[2]}};
            double avg[3][3] = {};
            for (int k = 0; k < g.Num_Ops; ++k) {
                const auto& r = g.SYMOP[std::size_t(k)].Rotation;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        for (int p = 0; p < 3; ++p)
                            for (int q = 0; q < 3; ++q)
                                avg[i][j] += r[std::size_t(p)][std::size_t(i)] * m[p][q] * r[std::size_t(q)][std::size_t(j)];
            }
            image.push_back({avg[0][0], avg[1][1], avg[2][2], avg[0][1], avg[0][2], avg[1][2]});
        }
        const int free = Rank(image);
        // The two results are kept apart so that the message tells a wrong cell value from a wrong
        // set of codes.
        const bool values_ok = metric_invariant(built), codes_ok = metric_invariant(drawn);
        if (!values_ok || !codes_ok || par.Count() != free)
            ADD_FAILURE() << g.IT_Number << " " << g.HM_Symbol << " Laue " << Phase[0].Laue << " (" << g.Laue_Class << ")"
                          << (values_ok ? "" : " cell not invariant") << (codes_ok ? "" : " coded set not invariant")
                          << "; parameters " << par.Count() << ", the metric allows " << free;
    }
}

}  // namespace
