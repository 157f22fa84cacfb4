// The search cost of a rigid-body phase on the block path against the same cost computed
// reflection by reflection with the rigid-body structure factors: a free anisotropic atom, a
// standard group and a satellite group, after moves of the group parameters, in centric and
// acentric groups, powder and single-crystal forms and with stored parts; no allocation per
// evaluation.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/rigid_body_setup.hpp"
#include "refinement/search/search_cost.hpp"
#include "refinement/search/search_structure_factors.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/search/search_phase_fixture.hpp"

namespace {

using namespace Refinement_Model;
using namespace search_fixture;
using Refinement_Search::Annealing_Cost_Function;

constexpr int Reflections = 60;
constexpr int Rigid_Atoms = 8;

float& P(int atom, int slot) { return Atom[std::size_t(atom - 1)].Param[std::size_t(slot - 1)]; }

// Atom 1 free and anisotropic, atoms 2-5 a standard group with Cartesian internal coordinates,
// atoms 6-8 a satellite of group 1 with its origin at atom 3 and z along atom 3 - atom 5.
void Put_Rigid_Body_Phase() {
    Phase_Record& ph = Phase[0];
    ph.Jbt = 4;
    ph.Nat = Rigid_Atoms;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.1f, 9.3f, 8.6f}, {90.0f, 104.0f, 90.0f}, ph.Cell);
    ph.Cr_Orth_Matrix = ph.Cell.Cr_Orth_cel;
    ph.Orth_Cr_Matrix = ph.Cell.Orth_Cr_cel;
    ph.Intensity_Multiplier = 2;
    ph.Structure_Factor_Multiplier = 1.5f;
    for (int i = 1; i <= Rigid_Atoms; ++i) {
        Atom_Record& a = Atom[std::size_t(i - 1)];
        for (int s = 6; s <= 18; ++s) P(i, s) = 0.0f;
        a.N_t = 0;
        a.Mag = i >= 2 && i <= 5 ? 1 : 0;
    }
    Atom[0].N_t = 2;
    const std::array<float, 6> beta = {0.006f, 0.004f, 0.005f, 0.0007f, -0.0011f, 0.0004f};
    for (int m = 0; m < 6; ++m) P(1, 13 + m) = beta[std::size_t(m)];
    const std::array<std::array<float, 3>, 4> c = {{{0.3f, -0.2f, 0.1f}, {1.4f, 0.2f, -0.3f}, {1.9f, 1.5f, 0.2f}, {-0.6f, 1.1f, 0.9f}}};
    for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 3; ++m) P(2 + k, 9 + m) = c[std::size_t(k)][std::size_t(m)];
    P(2, 7) = 1.1f, P(2, 8) = -0.7f, P(2, 12) = 0.21f, P(2, 13) = 0.34f, P(2, 14) = 0.58f, P(2, 15) = 0.45f;
    const std::array<std::array<float, 3>, 3> s = {{{1.1f, 0.8f, 0.3f}, {1.6f, 1.9f, -2.2f}, {0.7f, 2.6f, 1.4f}}};
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m) P(6 + k, 9 + m) = s[std::size_t(k)][std::size_t(m)];
    P(6, 6) = 2.01f, P(6, 15) = 0.35f, P(6, 16) = 3.05f;
}

// A move of the group parameters: orientation, origin and the satellite's own angle.
void Move(int step) {
    const float d = 0.05f * float(step);
    P(2, 7) += 0.13f + d, P(2, 8) -= 0.21f, P(2, 15) += 0.3f;
    P(2, 12) += 0.017f, P(2, 13) -= 0.011f * float(step % 3), P(2, 14) += 0.023f;
    P(6, 15) -= 0.4f + d;
    P(1, 1) += 0.01f;
    P(4, 4) += 0.1f;  // B of a grouped atom
}

struct Form_Case {
    std::string name;
    const char* symbol;
    int irf, ipow;
};

struct Rigid_Body_Cost : ::testing::Test {
    void TearDown() override {
        Refinement_Calc::Rigid_Body_Model = Refinement_Calc::Rigid_Body_Model_Record{};
        Tear_Down();
    }
    // Costs and F^2 of `moves` moves from the start; the block path when `block`, else the
    // table is made one reflection short so that the cost calls the rigid-body routine per
    // reflection.
    static std::vector<float> Run(const Form_Case& c, bool block, int moves, std::vector<float>& ff) {
        Tear_Down();
        Set_Up_Phase(Reflections, 8000, c.symbol);
        Refinement_Calc::Rigid_Body_Model = Refinement_Calc::Rigid_Body_Model_Record{};
        Put_Rigid_Body_Phase();
        Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
        pp.Irf = c.irf;
        pp.iPow = c.ipow;
        Job.Nscalef = 0;
        Job.Current_Cycle = 1;
        auto& a = Reflection_Arrays;
        for (int row = 1; row <= Reflections; ++row) {
            a.FOBS(row - 1, 0) = 50.0f + float(row % 9) * 7.0f;
            a.SIGM(row - 1, 0) = 3.0f;
            a.ASFA(row - 1, 0) = c.irf == 3 ? 0.4f * std::sin(float(row)) : 0.0f;
            a.BSFA(row - 1, 0) = c.irf == 3 ? 0.3f * std::cos(float(row)) : 0.0f;
        }
        // Both runs tabulate all reflections (the same extinction corrections); the reference
        // run's table then ends one reflection short.
        Refinement_Search::Tabulate_Atom_Reflection_Terms(Process_Job, 1, 1, 0, Reflections, 1, Monoclinic_Metric().g);
        if (!block) Refinement_Search::Tabulate_Atom_Reflection_Terms(Process_Job, 1, 1, 0, Reflections - 1, 1, Monoclinic_Metric().g);
        std::vector<float> costs;
        ff.clear();
        for (int step = 0; step <= moves; ++step) {
            if (step > 0) Move(step);
            ++Job.Current_Cycle;
            float cost = -1.0f;
            Annealing_Cost_Function(Process_Job, 1, 1, 0, Reflections, 1, 1000.0f, cost);
            costs.push_back(cost);
            for (int row = 1; row <= Reflections; ++row) ff.push_back(a.FF(row - 1, 0));
        }
        return costs;
    }
};

TEST_F(Rigid_Body_Cost, BlockCostEqualsTheReflectionByReflectionCost) {
    const std::vector<Form_Case> cases = {{"centric powder", "P 21/c", 0, 0},
                                          {"acentric powder", "P 21", 0, 0},
                                          {"acentric single crystal", "P 21", 4, 1},
                                          {"stored parts", "P 21", 3, 0}};
    for (const Form_Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> ff_block, ff_reference;
        const std::vector<float> block = Run(c, true, 6, ff_block);
        const std::vector<float> reference = Run(c, false, 6, ff_reference);
        ASSERT_EQ(block.size(), reference.size());
        ASSERT_EQ(ff_block.size(), ff_reference.size());
        for (std::size_t i = 0; i < block.size(); ++i) {
            EXPECT_GT(reference[i], 0.0f);
            EXPECT_NEAR(block[i], reference[i], 1e-5f * std::fabs(reference[i])) << "move " << i;
        }
        float largest = 0.0f;
        for (const float v : ff_reference) largest = std::max(largest, std::fabs(v));
        for (std::size_t i = 0; i < ff_block.size(); ++i)
            EXPECT_NEAR(ff_block[i], ff_reference[i], 1e-5f * std::fabs(ff_reference[i]) + 1e-6f * largest)
                << "move " << i / Reflections << " row " << i % Reflections + 1;
        // The moves changed the structure factors.
        EXPECT_NE(ff_block.front(), ff_block[ff_block.size() - Reflections]);
        // The stored parts are kept.
        if (c.irf == 3) {
            EXPECT_FLOAT_EQ(Reflection_Arrays.ASFA(4, 0), 0.4f * std::sin(5.0f));
        }
    }
}

TEST_F(Rigid_Body_Cost, AnEvaluationAllocatesNothingOnceWarm) {
    std::vector<float> ff;
    Run({"acentric powder", "P 21", 0, 0}, true, 1, ff);
    const long long before = benchmark_support::Allocations.load();
    for (int step = 0; step < 3; ++step) {
        Move(step + 2);
        ++Job.Current_Cycle;
        float cost = -1.0f;
        Annealing_Cost_Function(Process_Job, 1, 1, 0, Reflections, 1, 1000.0f, cost);
    }
    EXPECT_EQ(benchmark_support::Allocations.load() - before, 0);
}

}  // namespace
