// Commensurate cell factors of a few sets of propagation vectors against values worked out by
// hand, and the moment of an atom in a cell of the commensurate cell against the sum formed here
// with the rotation written out as a matrix.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/commensurate_cell.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Atom_Moment_Components;
using Refinement_Calc::Commensurate_Cell_Factors;

struct Factor_Case {
    std::string name;
    std::vector<Real3> vectors;
    std::vector<int> flagged;  // 1-based vectors whose magnetic flag is set
    std::array<int, 3> expected;
};

TEST(Commensurate_Cell, FactorsOfVectorSets) {
    const std::vector<Factor_Case> cases = {
        {"half_along_a", {{0.5f, 0.0f, 0.0f}}, {}, {2, 1, 1}},
        {"third_third_zero", {{1.0f / 3.0f, 1.0f / 3.0f, 0.0f}}, {}, {3, 3, 1}},
        {"quarter_along_c", {{0.0f, 0.0f, 0.25f}}, {}, {1, 1, 4}},
        {"half_and_third", {{0.5f, 0.0f, 1.0f / 3.0f}}, {}, {2, 1, 3}},
        {"two_vectors_lcm", {{0.25f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}}, {}, {4, 2, 1}},
        {"rounded_two_thirds_and_tenth", {{0.6667f, 0.1f, -0.4f}}, {}, {3, 10, 5}},
        {"integral_components", {{1.0f, -2.0f, 0.0f}}, {}, {1, 1, 1}},
        {"beyond_one_cell", {{1.5f, 0.0f, 0.0f}}, {}, {2, 1, 1}},
        // No fraction p/q of the search comes near 300.5: its fractional part gives 2.
        {"beyond_the_search", {{300.5f, 0.0f, 0.0f}}, {}, {2, 1, 1}},
        {"flagged_vector_counts_one", {{0.25f, 0.0f, 0.0f}, {0.5f, 1.0f / 3.0f, 0.0f}}, {2}, {4, 1, 1}},
    };
    for (const Factor_Case& c : cases) {
        Reset_Model_Defaults(Process_Job);
        Phase_Record& ph = Phase[0];
        for (std::size_t i = 0; i < c.vectors.size(); ++i) ph.Propagation_Vectors[i] = c.vectors[i];
        for (int f : c.flagged) ph.Moment_Kvec_Used[std::size_t(f)] = true;
        EXPECT_EQ(Commensurate_Cell_Factors(Refinement_Model::Process_Job, 1, int(c.vectors.size())), c.expected)
            << c.name;
        EXPECT_EQ(Commensurate_Cell_Factors(Refinement_Model::Process_Job, 1, 0), (std::array<int, 3>{1, 1, 1}))
            << c.name;
    }
    EXPECT_EQ(Commensurate_Cell_Factors(Refinement_Model::Process_Job, 0, 1), (std::array<int, 3>{1, 1, 1}));

    // Components just within 0.001 of 1/811, 1/809, 1/797 and 1/787 (four primes): three give
    // 811 x 809 x 797 = 522910903 cells along a, the fourth a multiple beyond the integer range,
    // reported (in 32 bits it wrapped to a negative count).
    Reset_Model_Defaults(Process_Job);
    const int primes[] = {811, 809, 797, 787};
    for (std::size_t i = 0; i < 4; ++i)
        Phase[0].Propagation_Vectors[i] = {float(1.0 / primes[i] - 0.0009995), 0.0f, 0.0f};
    bool too_large = true;
    EXPECT_EQ(Commensurate_Cell_Factors(Refinement_Model::Process_Job, 1, 3, &too_large),
              (std::array<int, 3>{522910903, 1, 1}));
    EXPECT_FALSE(too_large);
    const auto beyond = Commensurate_Cell_Factors(Refinement_Model::Process_Job, 1, 4, &too_large);
    EXPECT_TRUE(too_large);
    EXPECT_GT(beyond[0], 0);
    EXPECT_EQ(beyond[1], 1);
    EXPECT_EQ(beyond[2], 1);
    EXPECT_EQ(Commensurate_Cell_Factors(Refinement_Model::Process_Job, Max_Phases + 1, 1),
              (std::array<int, 3>{1, 1, 1}));
    Reset_Model_Defaults(Process_Job);
}

int Rotation_Code(const LTMD::Mat3<int>& m) {
    namespace sg = LTMD_Space_Group_Operations;
    int index = 0;
    sg::Reference_Rotation_Index(m, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
    return index;
}

struct Moment_Components : ::testing::Test {
    // A tetragonal-like cell with unequal lengths, so that dividing before or after the rotation
    // gives different vectors; operator 2 carries a four-fold rotation about c (negated) with a
    // phase factor in set 1, operator 1 the identity.
    const LTMD::Mat3<int> Four = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Phase_Record& ph = Phase[0];
        ph.Cell.Lengths = {4.0f, 5.0f, 7.0f};
        ph.Nvk = 2;
        ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
        ph.Propagation_Vectors[1] = {0.0f, 1.0f / 3.0f, 0.0f};
        ph.DepMat = 2;
        ph.Shift_Matrix[0][0] = 1;
        ph.Shift_Phase[0][0] = 0.0f;
        ph.Shift_Matrix[0][1] = -Rotation_Code(Four);
        ph.Shift_Phase[0][1] = 0.125f;
        ph.Shift_Matrix[1][0] = 1;
        ph.Shift_Matrix[1][1] = 1;
        ph.Shift_Phase[1][1] = -0.3f;
        Atom_Record& a = Atom[0];
        a.Nki = 2;
        a.Dep = {1, 2};
        a.Dvek = {1, 2};
        const std::array<float, 14> values = {0.3f, -0.2f, 0.5f, 0.1f, 0.4f, -0.6f, 0.07f,
                                              -0.25f, 0.15f, 0.0f, 0.2f, 0.0f, 0.35f, 0.4f};
        for (std::size_t i = 0; i < values.size(); ++i) a.Param[18 + i] = values[i];
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }

    // Sum formed with the matrices themselves, in double precision.
    std::array<double, 3> Expected(int op, const std::array<int, 3>& t) const {
        const Phase_Record& ph = Phase[0];
        const Atom_Record& a = Atom[0];
        const LTMD::Mat3<int> identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        std::array<double, 3> m{};
        for (int e = 0; e < a.Nki; ++e) {
            const int set = a.Dep[std::size_t(e)];
            LTMD::Mat3<int> r = identity;
            double sign = 1.0;
            if (set == 1 && op == 2) {
                r = Four;
                sign = -1.0;
            }
            const double psi = ph.Shift_Phase[std::size_t(set - 1)][std::size_t(op - 1)];
            const Real3& k = ph.Propagation_Vectors[std::size_t(a.Dvek[std::size_t(e)] - 1)];
            const std::size_t s = std::size_t(18 + 7 * e);
            const double arg = 2.0 * M_PI * (k[0] * t[0] + k[1] * t[1] + k[2] * t[2] + psi + a.Param[s + 6]);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    const double len = ph.Cell.Lengths[std::size_t(j)];
                    const double re = a.Param[s + std::size_t(j)] / len, im = a.Param[s + 3 + std::size_t(j)] / len;
                    m[std::size_t(i)] += sign * r[i][j] * (std::cos(arg) * re + std::sin(arg) * im);
                }
        }
        return m;
    }
};

TEST_F(Moment_Components, SumOverEntriesWithRotationAndPhaseFactors) {
    const std::vector<std::pair<int, std::array<int, 3>>> cells = {
        {1, {0, 0, 0}}, {2, {0, 0, 0}}, {2, {1, 0, 0}}, {1, {1, 2, 3}}, {2, {1, 2, 3}}, {2, {-1, 1, 2}}};
    for (const auto& [op, t] : cells) {
        const Real3 got = Atom_Moment_Components(Refinement_Model::Process_Job, 1, 1, op, t[0], t[1], t[2]);
        const std::array<double, 3> want = Expected(op, t);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 2e-6) << "operator " << op << " cell " << t[0] << t[1] << t[2] << " component " << i;
    }
    // The origin cell with only the identity: the phases alone enter.
    const Real3 origin = Atom_Moment_Components(Refinement_Model::Process_Job, 1, 1, 1, 0, 0, 0);
    const double c = std::cos(2.0 * M_PI * 0.07), s = std::sin(2.0 * M_PI * 0.07);
    const double c2 = std::cos(2.0 * M_PI * 0.4), s2 = std::sin(2.0 * M_PI * 0.4);
    EXPECT_NEAR(origin[0], c * 0.3 / 4.0 + s * 0.1 / 4.0 + c2 * -0.25 / 4.0 + s2 * 0.2 / 4.0, 2e-6);
}

TEST_F(Moment_Components, ZeroWithoutEntriesOrOutsideTheTables) {
    Atom[0].Nki = 0;
    EXPECT_EQ(Atom_Moment_Components(Refinement_Model::Process_Job, 1, 1, 2, 1, 1, 1), (Real3{0.0f, 0.0f, 0.0f}));
    Atom[0].Nki = 1;
    Atom[0].Dep[0] = Max_Magnetic_Matrices + 1;  // no such set
    EXPECT_EQ(Atom_Moment_Components(Refinement_Model::Process_Job, 1, 1, 2, 1, 1, 1), (Real3{0.0f, 0.0f, 0.0f}));
    Atom[0].Dep[0] = 1;
    Phase[0].Shift_Matrix[0][1] = 99;  // no such rotation
    EXPECT_EQ(Atom_Moment_Components(Refinement_Model::Process_Job, 1, 1, 2, 1, 1, 1), (Real3{0.0f, 0.0f, 0.0f}));
    // A zero cell length drops its component instead of dividing by it.
    Phase[0].Cell.Lengths = {4.0f, 0.0f, 7.0f};
    const Real3 m = Atom_Moment_Components(Refinement_Model::Process_Job, 1, 1, 1, 0, 0, 0);
    EXPECT_TRUE(std::isfinite(m[0]) && std::isfinite(m[1]) && std::isfinite(m[2]));
    EXPECT_EQ(m[1], 0.0f);
    // Arguments outside the tables.
    EXPECT_EQ(Atom_Moment_Components(Refinement_Model::Process_Job, 1, 0, 1, 0, 0, 0), (Real3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(Atom_Moment_Components(Refinement_Model::Process_Job, 1, 1, Max_Operators + 1, 0, 0, 0),
              (Real3{0.0f, 0.0f, 0.0f}));
}

}  // namespace
