// The construction of the irreps along small hand-made chains: extension by the p-th roots of
// D(g^p), induction of an orbit, the limits of a chain step.
#include "tools/modalis/group/little_group.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/tools/modalis/group/group_test_support.hpp"

namespace {

using namespace Modalis;

using Modalis_Group_Test::Op;
using Modalis_Group_Test::Unit;

// The chain of the generators (in order) closed as the program closes it, the buffers as the
// driver prepares them, and the construction run.
struct Chain {
    explicit Chain(const std::vector<Augmented_Op>& generators, const Vec3<float>& k) {
        State().Irrep_Mat_Mod.assign(1, Built_Matrices{});
        State().Irrep_Mat_Phase.assign(1, Built_Matrices{});
        State().Irrep_Char_Mod.assign(1, Built_Chars{});
        State().Irrep_Char_Phase.assign(1, Built_Chars{});
        State().Irrep_Dim_Buf.assign(1, {});
        State().Irrep_Mat_Mod[0][0][0][0][0][0] = 1.0f;
        elements[1] = Op(Unit);
        starts[0] = 1;
        int next = 2;
        Augmented_List source{};
        for (std::size_t g = 0; g < generators.size(); ++g) {
            source[1] = generators[g];
            starts[g + 1] = next;
            Extend_Group_By_Generator(source, 1, elements, next, next);
        }
        order = next - 1;
        Little_Group_Irreps_Zak(k, starts, int(generators.size()), order, int(generators.size()), elements,
                                num_elements, final_buffer, counts);
    }
    ~Chain() {
        State().Irrep_Mat_Mod.clear();
        State().Irrep_Mat_Phase.clear();
        State().Irrep_Char_Mod.clear();
        State().Irrep_Char_Phase.clear();
        State().Irrep_Dim_Buf.clear();
    }
    int Irreps() const { return counts[std::size_t(final_buffer - 1)]; }
    int Dim(int j) const { return State().Irrep_Dim_Buf[0][std::size_t(final_buffer - 1)][std::size_t(j - 1)]; }
    float Mod(int e, int j, int r = 1, int c = 1) const {
        return State().Irrep_Mat_Mod[0][std::size_t(final_buffer - 1)][std::size_t(e - 1)][std::size_t(j - 1)][std::size_t(r - 1)][std::size_t(c - 1)];
    }
    float Phase(int e, int j, int r = 1, int c = 1) const {
        return State().Irrep_Mat_Phase[0][std::size_t(final_buffer - 1)][std::size_t(e - 1)][std::size_t(j - 1)][std::size_t(r - 1)][std::size_t(c - 1)];
    }
    std::vector<float> Generator_Phases(int element) const {
        std::vector<float> phases;
        for (int j = 1; j <= Irreps(); ++j) phases.push_back(std::round(Phase(element, j) * 1000.0f) / 1000.0f);
        return phases;
    }
    Augmented_List elements{};
    std::array<int, Max_Generators + 1> starts{};
    std::array<int, 2> counts{};
    int order = 0, num_elements = 0, final_buffer = 0;
};

TEST(ModalisZak, TrivialGroup) {
    Chain c({}, {0.3f, 0.0f, 0.0f});
    EXPECT_EQ(c.num_elements, 1);
    EXPECT_EQ(c.final_buffer, 1);
    ASSERT_EQ(c.Irreps(), 1);
    EXPECT_EQ(c.Dim(1), 1);
    EXPECT_EQ(c.Mod(1, 1), 1.0f);
}

// One generator g: D(g) runs over the p-th roots of exp(2 pi i k.t(g^p)) D(e_k).
TEST(ModalisZak, ExtensionByRootsOfThePower) {
    struct Row {
        const char* what;
        Augmented_Op g;
        Vec3<float> k;
        std::vector<float> phases;  // of D(g) in 24ths, one per irrep
    };
    const std::vector<Row> rows = {
        {"inversion, k = 0", Op({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}), {0, 0, 0}, {0, 12}},
        {"2_1 screw at k = (0,0,1/2)", Op({{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0, 0, 12}), {0, 0, 0.5f}, {6, 18}},
        {"2_1 screw at k = (0,0,0.27)", Op({{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0, 0, 12}), {0, 0, 0.27f}, {3.24f, 15.24f}},
        {"three-fold, k = 0", Op({{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}}), {0, 0, 0}, {0, 8, 16}},
        {"3_1 screw at k = (0,0,1/2)", Op({{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}}, {0, 0, 8}), {0, 0, 0.5f}, {4, 12, 20}},
    };
    for (const Row& row : rows) {
        Chain c({row.g}, row.k);
        EXPECT_EQ(c.num_elements, int(row.phases.size())) << row.what;
        EXPECT_EQ(c.Generator_Phases(2), row.phases) << row.what;
        for (int j = 1; j <= c.Irreps(); ++j) EXPECT_NEAR(c.Mod(2, j), 1.0f, 1e-6) << row.what;
    }
}

// In 4mm (chain 2z, 4z, m_x) the irreps i and -i of the four-fold are swapped by the mirror
// and make one irrep of dimension 2, diagonal on the elements of H.
TEST(ModalisZak, OrbitOfTwoConjugateIrrepsInducesOneOfDimensionTwo) {
    Chain c({Op({{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}), Op({{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}),
             Op({{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}})},
            {0, 0, 0});
    ASSERT_EQ(c.num_elements, 8);
    ASSERT_EQ(c.Irreps(), 5);
    int two = 0;
    for (int j = 1; j <= 5; ++j)
        if (c.Dim(j) == 2) two = j;
    ASSERT_GT(two, 0);
    for (int e = 1; e <= 4; ++e) {
        EXPECT_NEAR(c.Mod(e, two, 1, 2), 0.0f, 1e-6) << e;
        EXPECT_NEAR(c.Mod(e, two, 2, 1), 0.0f, 1e-6) << e;
    }
    // at the four-fold (element 3): diag(i, -i) or diag(-i, i)
    EXPECT_NEAR(std::fabs(c.Phase(3, two, 1, 1) - c.Phase(3, two, 2, 2)), 12.0f, 1e-4);
    EXPECT_NEAR(std::fmod(c.Phase(3, two, 1, 1), 12.0f), 6.0f, 1e-4);
    // the mirror layer (elements 5 to 8) is off-diagonal
    for (int e = 5; e <= 8; ++e) EXPECT_NEAR(c.Mod(e, two, 1, 1), 0.0f, 1e-6) << e;
}

// A step whose index is not 2 or 3 (here a four-fold added in one step) is refused.
TEST(ModalisZak, StepOfIndexFourIsFatal) {
    Modalis_Group_Test::Expect_Fatal([] { Chain c({Op({{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}})}, {0, 0, 0}); },
                                     "is not of index 2 or 3");
    for (auto* v : {&State().Irrep_Mat_Mod, &State().Irrep_Mat_Phase}) v->clear();
    for (auto* v : {&State().Irrep_Char_Mod, &State().Irrep_Char_Phase}) v->clear();
    State().Irrep_Dim_Buf.clear();
}

// k incommensurate along a 4_2 axis (P4_2mc, k = (0,0,0.27)): conjugating by the mirror
// relates elements whose translations differ by a lattice vector along k, so the conjugation
// phases are not whole 24ths; kept real, the irreps still multiply right.
TEST(ModalisZak, IncommensurateVectorAlongAScrewAxis) {
    Little_Group_Representations(Result_Unit, {0.0f, 0.0f, 0.27f}, 0, "DT", "P 42 m c", false);
    ASSERT_EQ(State().Num_Ops, 8);
    bool fractional = false;
    for (int i = 0; i < 4; ++i) fractional = fractional || std::fabs(State().Conj_Phase[1][std::size_t(i)] - std::round(State().Conj_Phase[1][std::size_t(i)])) > 0.1f;
    EXPECT_TRUE(fractional);
    int squares = 0;
    for (int j = 0; j < State().Num_Irreps; ++j) squares += State().Irrep_Dims[std::size_t(j)] * State().Irrep_Dims[std::size_t(j)];
    EXPECT_EQ(squares, 8);
    EXPECT_EQ(State().Num_Irreps, 5);
}

}  // namespace
