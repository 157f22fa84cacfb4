// The working storage a job holds for a routine: made on the first call and kept for the job's
// life, one storage for each job, and destroyed as the routine's own type.
#include "refinement/model/work_slot.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "refinement/model/refinement_job.hpp"

namespace {

using Refinement_Model::Work_Slot;

// Counts the live objects of the type, so that a slot's end can be seen to destroy its own.
struct Counted {
    static inline int live = 0;
    std::vector<float> rows;
    Counted() { ++live; }
    ~Counted() { --live; }
};

TEST(Work_Slot, KeepsTheSameStorageFromOneCallToTheNext) {
    Work_Slot slot;
    std::vector<float>& first = slot.Get<std::vector<float>>();
    first.resize(1000, 2.0f);
    const float* data = first.data();
    std::vector<float>& again = slot.Get<std::vector<float>>();
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.data(), data);  // grown once, not allocated again
    EXPECT_EQ(again.size(), 1000u);
}

TEST(Work_Slot, DestroysItsStorageAsTheRoutinesTypeOnceMoved) {
    ASSERT_EQ(Counted::live, 0);
    {
        Work_Slot slot;
        slot.Get<Counted>().rows.resize(10);
        slot.Get<Counted>();
        EXPECT_EQ(Counted::live, 1);
        Work_Slot moved(std::move(slot));
        EXPECT_EQ(Counted::live, 1);
        EXPECT_EQ(moved.Get<Counted>().rows.size(), 10u);
        Work_Slot other;
        other.Get<Counted>();
        EXPECT_EQ(Counted::live, 2);
        other = std::move(moved);  // other's own storage goes
        EXPECT_EQ(Counted::live, 1);
        EXPECT_EQ(other.Get<Counted>().rows.size(), 10u);
    }
    EXPECT_EQ(Counted::live, 0);
}

// Two jobs: each structure-factor routine writes into storage of the job it works for, and a
// new job starts with none of the other's.
TEST(Work_Slot, EachJobHasStructureFactorWorkOfItsOwn) {
    auto first = std::make_unique<Refinement_Model::Refinement_Job>();
    auto second = std::make_unique<Refinement_Model::Refinement_Job>();
    first->Structure_Factor_Work.Nuclear.Get<std::vector<float>>().assign(4, 1.0f);
    std::vector<float>& other = second->Structure_Factor_Work.Nuclear.Get<std::vector<float>>();
    EXPECT_TRUE(other.empty());
    other.assign(2, 5.0f);
    EXPECT_EQ(first->Structure_Factor_Work.Nuclear.Get<std::vector<float>>(), std::vector<float>(4, 1.0f));
}

}  // namespace
