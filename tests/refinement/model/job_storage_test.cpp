// The program's job record on its own storage: the record it gives must be the one a plain
// `new Refinement_Job()` gives, whatever the pages under it.
#include "refinement/model/job_storage.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/runtime/large_pages.hpp"

namespace {

using namespace Refinement_Model;

TEST(JobStorage, RecordIsTheFreshlyConstructedOne) {
    const Job_Pointer job = Make_Refinement_Job();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(job.get()) % runtime::Large_Page_Bytes, 0u);
    const auto plain = std::make_unique<Refinement_Job>();
    // Values from the start, the middle and the far end of the record.
    EXPECT_EQ(job->Refinement_Limits.MaxPOINT, plain->Refinement_Limits.MaxPOINT);
    EXPECT_EQ(job->Refinement_Limits.MaxOVERL, plain->Refinement_Limits.MaxOVERL);
    EXPECT_FALSE(job->Arrays_Allocated);
    EXPECT_EQ(job->Array_Memory_Total, 0);
    EXPECT_EQ(job->Per_Pattern_Block.Written(), plain->Per_Pattern_Block.Written());
    EXPECT_EQ(job->Atom.Written(), plain->Atom.Written());
    const Pattern_Record& last = job->Per_Pattern_Block.values().back();
    const Pattern_Record& plain_last = plain->Per_Pattern_Block.values().back();
    EXPECT_EQ(last.Thmin, plain_last.Thmin);
    EXPECT_EQ(last.Npr, plain_last.Npr);
    EXPECT_EQ(last.Phase.back().Profile_Value[0], plain_last.Phase.back().Profile_Value[0]);
    EXPECT_EQ(last.Data_File_Name, plain_last.Data_File_Name);
    EXPECT_EQ(job->Atom.values().back().Param, plain->Atom.values().back().Param);
    EXPECT_EQ(job->Phase.values().back().Nat, plain->Phase.values().back().Nat);
}

TEST(JobStorage, RecordsComeAndGoInTurn) {
    // Each record is ended and its storage freed: several in turn, a second while one lives.
    for (int i = 0; i < 3; ++i) {
        Job_Pointer first = Make_Refinement_Job();
        first->Refinement_Limits.MaxPOINT = 10 + i;
        const Job_Pointer second = Make_Refinement_Job();
        EXPECT_NE(first.get(), second.get());
        EXPECT_EQ(second->Refinement_Limits.MaxPOINT, Refinement_Limits_Record{}.MaxPOINT);
        first.reset();
        EXPECT_EQ(second->Refinement_Limits.MaxPOINT, Refinement_Limits_Record{}.MaxPOINT);
    }
}

}  // namespace
