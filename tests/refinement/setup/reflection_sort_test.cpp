#include "refinement/setup/reflection_sort.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

constexpr int Rows = 40;
constexpr int Patterns = 2;

template <class T>
void Make(Model_Array<T>& a, std::int64_t inner, std::int64_t columns) {
    a.assign(std::size_t(Rows * inner * columns), T{});
    a.Rows = Rows;
    a.Inner = inner;
    a.Columns = columns;
    a.Allocated = true;
}

Reflection_Arrays_Record& R() { return Reflection_Arrays; }

// The float arrays that carry a reflection's identity in their value, with the offset each adds.
std::vector<std::pair<Model_Array<float>*, float>> Float_Arrays() {
    auto& r = R();
    return {{&r.FF, 0.01f},   {&r.FHASEN, 0.02f}, {&r.HALFL, 0.03f}, {&r.HALFG, 0.04f}, {&r.GAM, 0.05f},
            {&r.GGI, 0.06f},  {&r.CCI, 0.07f},    {&r.ALFI, 0.08f},  {&r.BETI, 0.09f},  {&r.SL_I, 0.10f},
            {&r.DL_I, 0.11f}, {&r.ASFA, 0.12f},   {&r.BSFA, 0.13f},  {&r.FOBS, 0.14f},  {&r.SIGM, 0.15f},
            {&r.CORR, 0.16f}};
}

// Identity of reflection slot s (1-based) of pattern p before the sort.
int Id(int s, int p) { return 100 * p + s; }

// Every array of slot s, pattern p, holds a value derived from `id`; the position is `key`.
void Fill_Slot(int s, int p, int id, float key) {
    auto& r = R();
    const int i = s - 1, c = p - 1;
    r.IREFS(i, c) = id;
    r.MLT(i, c) = id + 1;
    r.ICOD(i, c) = id + 2;
    r.IHKL(i, c) = id + 3;
    r.SPEC_REF(i, c) = Logical_Flag(id % 251);
    r.Code_ph(i, c) = char(id % 97);
    for (int j = 0; j < 15; ++j) r.extraSXinfo(i, c).Value[j] = float(id) + 0.001f * float(j);
    for (auto [a, add] : Float_Arrays()) (*a)(i, c) = float(id) + add;
    for (int q = 0; q < 6; ++q) r.REFS(i, q, c) = q == 1 ? key : float(id) + 0.2f * float(q);
}

// Whether slot s of pattern p holds, in every array, the values of reflection `id`.
::testing::AssertionResult Slot_Holds(int s, int p, int id) {
    auto& r = R();
    const int i = s - 1, c = p - 1;
    auto fail = [&](const std::string& what) {
        return ::testing::AssertionFailure() << "slot " << s << " pattern " << p << " id " << id << ": " << what;
    };
    if (r.IREFS(i, c) != id) return fail("IREFS");
    if (r.MLT(i, c) != id + 1 || r.ICOD(i, c) != id + 2 || r.IHKL(i, c) != id + 3) return fail("MLT/ICOD/IHKL");
    if (r.SPEC_REF(i, c) != Logical_Flag(id % 251)) return fail("SPEC_REF");
    if (r.Code_ph(i, c) != char(id % 97)) return fail("Code_ph");
    for (int j = 0; j < 15; ++j)
        if (r.extraSXinfo(i, c).Value[j] != float(id) + 0.001f * float(j)) return fail("extraSXinfo");
    for (auto [a, add] : Float_Arrays())
        if ((*a)(i, c) != float(id) + add) return fail("a real array");
    for (int q = 0; q < 6; ++q)
        if (q != 1 && r.REFS(i, q, c) != float(id) + 0.2f * float(q)) return fail("REFS");
    return ::testing::AssertionSuccess();
}

// The order the sort must give: odd-even transposition passes until one makes no exchange,
// a pair exchanged unless key(j+1) - key(j) >= 0.
std::vector<int> Transposition_Order(const std::vector<float>& key) {
    const int b = int(key.size());
    std::vector<int> idx(key.size());
    for (int i = 0; i < b; ++i) idx[std::size_t(i)] = i;
    for (bool exchanged = true; exchanged;) {
        exchanged = false;
        for (int start : {0, 1})
            for (int j = start; j + 1 < b; j += 2)
                if (!(key[std::size_t(idx[std::size_t(j + 1)])] - key[std::size_t(idx[std::size_t(j)])] >= 0.0f)) {
                    std::swap(idx[std::size_t(j)], idx[std::size_t(j + 1)]);
                    exchanged = true;
                }
    }
    return idx;
}

class ReflectionSort : public ::testing::Test {
protected:
    std::mt19937 random{2112};

    void SetUp() override {
        Job = Job_Control_Record{};
        Job.NPATT = Patterns;
        for (int p = 0; p < Patterns; ++p) Per_Pattern_Block[std::size_t(p)] = Pattern_Record{};
        auto& r = R();
        for (auto [a, add] : Float_Arrays()) Make(*a, 1, Patterns);
        Make(r.IREFS, 1, Patterns);
        Make(r.MLT, 1, Patterns);
        Make(r.ICOD, 1, Patterns);
        Make(r.IHKL, 1, Patterns);
        Make(r.SPEC_REF, 1, Patterns);
        Make(r.extraSXinfo, 1, Patterns);
        Make(r.Code_ph, 1, Max_Patterns);
        Make(r.REFS, 6, Patterns);
    }

    void Set_Counts(int pattern, const std::vector<int>& counts) {
        Job.Nph = int(counts.size());
        for (std::size_t ph = 0; ph < counts.size(); ++ph)
            Per_Pattern_Block[std::size_t(pattern - 1)].Phase[ph].Reflection_Count = counts[ph];
    }
    // Positions with ties (whole multiples of 0.5 in a short range), every slot of both patterns.
    std::vector<float> Fill_All() {
        std::vector<float> keys;
        std::uniform_int_distribution<int> half_degrees(10, 30);
        for (int p = 1; p <= Patterns; ++p)
            for (int s = 1; s <= Rows; ++s) {
                const float key = 0.5f * float(half_degrees(random));
                Fill_Slot(s, p, Id(s, p), key);
                if (p == 1) keys.push_back(key);
            }
        return keys;
    }
    static float Key(int s, int p = 1) { return R().REFS(s - 1, 1, p - 1); }
};

// The block of phase 2 (of three) is ordered as the transposition sort orders it; every array
// moves with its reflection; the other blocks and the other pattern stay as they were.
TEST_F(ReflectionSort, PhaseBlockMovesEveryArrayWithItsReflection) {
    Set_Counts(1, {5, 12, 7});
    const std::vector<float> keys = Fill_All();
    const std::vector<float> block(keys.begin() + 5, keys.begin() + 17);
    const std::vector<int> expected = Transposition_Order(block);
    ASSERT_FALSE(std::is_sorted(block.begin(), block.end()));
    Sort_Reflections_By_Position(Process_Job, 1, Rows, 2);
    for (int i = 0; i < 12; ++i) {
        const int from = 6 + expected[std::size_t(i)];
        EXPECT_TRUE(Slot_Holds(6 + i, 1, Id(from, 1)));
        EXPECT_EQ(Key(6 + i), keys[std::size_t(from - 1)]);
    }
    for (int s = 1; s <= Rows; ++s) {
        if (s < 6 || s > 17) {
            EXPECT_TRUE(Slot_Holds(s, 1, Id(s, 1)));
        }
        EXPECT_TRUE(Slot_Holds(s, 2, Id(s, 2)));
    }
}

// Code 1000 orders the reflections of all phases together; each keeps its own values, and the
// phase of a reflection is then read from its IREFS.
TEST_F(ReflectionSort, AllPhasesInterleaveByPosition) {
    Set_Counts(2, {9, 14});
    Fill_All();
    std::vector<float> keys;
    for (int s = 1; s <= 23; ++s) keys.push_back(Key(s, 2));
    const std::vector<int> expected = Transposition_Order(keys);
    Sort_Reflections_By_Position(Process_Job, 2, Rows, All_Phases_Sort_Code);
    bool phase1_after_phase2 = false;
    for (int i = 0; i < 23; ++i) {
        const int from = 1 + expected[std::size_t(i)];
        EXPECT_TRUE(Slot_Holds(1 + i, 2, Id(from, 2)));
        if (i > 0) {
            EXPECT_LE(Key(i, 2), Key(i + 1, 2));
        }
        if (i > 0 && from <= 9 && R().IREFS(i - 1, 1) > Id(9, 2)) phase1_after_phase2 = true;
    }
    EXPECT_TRUE(phase1_after_phase2);  // the blocks no longer stand apart
    for (int s = 24; s <= Rows; ++s) EXPECT_TRUE(Slot_Holds(s, 2, Id(s, 2)));
    for (int s = 1; s <= Rows; ++s) EXPECT_TRUE(Slot_Holds(s, 1, Id(s, 1)));
}

// Blocks that need no work: no reflections, one, already in order (ties included), and phase
// codes that name no block.
TEST_F(ReflectionSort, BlocksThatStayAsTheyAre) {
    Set_Counts(1, {0, 1, 6, 4});
    Fill_All();
    const float ordered[6] = {10.0f, 11.0f, 11.0f, 12.5f, 12.5f, 14.0f};
    for (int i = 0; i < 6; ++i) R().REFS(1 + i, 1, 0) = ordered[i];
    for (int code : {1, 2, 3, 0, 17, -1, 999}) Sort_Reflections_By_Position(Process_Job, 1, Rows, code);
    for (int s = 1; s <= Rows; ++s) EXPECT_TRUE(Slot_Holds(s, 1, Id(s, 1)));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Key(2 + i), ordered[i]);
}

// Equal positions keep their order, in any arrangement of ties and at any size the job allows.
TEST_F(ReflectionSort, MatchesTheTranspositionSortOnManyBlocks) {
    for (int trial = 0; trial < 50; ++trial) {
        const int b = 2 + int(random() % (Rows - 1));
        Set_Counts(1, {b});
        const std::vector<float> keys = Fill_All();
        const std::vector<int> expected = Transposition_Order({keys.begin(), keys.begin() + b});
        Sort_Reflections_By_Position(Process_Job, 1, Rows, 1);
        for (int i = 0; i < b; ++i) ASSERT_TRUE(Slot_Holds(1 + i, 1, Id(1 + expected[std::size_t(i)], 1))) << trial;
    }
}

}  // namespace
