// A control file read after larger jobs gives the model it gave when read first: the reset of
// the large tables (profile slots, symmetry lines, further-parameter names, soft constraints),
// which clears only the part of each table a job wrote, leaves nothing of the jobs before.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "refinement/model/model_records.hpp"
#include "tests/refinement/model/control_file_harness.hpp"

namespace {

using namespace Refinement_Model;

// Value copy of both global tables, so that later readings can overwrite the globals while the
// first result stays. The arrays have the full dimensions, because leftovers would sit in slots
// the small file does not fill.
struct Model_Copy {
    std::array<Pattern_Record, Max_Patterns> patterns;
    std::array<Phase_Record, Max_Phases> phases;
};

// The full-size arrays live on the heap, and the test's stack frame holds only the pointer.
std::unique_ptr<Model_Copy> Copy_Of_Model() {
    auto copy = std::make_unique<Model_Copy>();
    copy->patterns = Per_Pattern_Block;
    copy->phases = Phase;
    return copy;
}

// Compares the globals with the copy and stops at the first difference. An ASSERT here returns
// from this function only, so the caller's loop still goes on to its next file.
void Expect_Same_Tables(const Model_Copy& first) {
    for (int p = 0; p < Max_Patterns; ++p) {
        const Pattern_Record& now = Per_Pattern_Block[std::size_t(p)];
        const Pattern_Record& then = first.patterns[std::size_t(p)];
        for (int n = 0; n < Max_Phases; ++n) {
            SCOPED_TRACE("pattern slot " + std::to_string(p + 1) + ", phase slot " + std::to_string(n + 1));
            const Phase_Pattern_Record& a = now.Phase[std::size_t(n)];
            const Phase_Pattern_Record& b = then.Phase[std::size_t(n)];
            // Whole arrays are compared with exact equality: the same text read twice has to give
            // the same bits. A failure prints no contents, so the trace above is what names the
            // slot.
            ASSERT_TRUE(a.Profile_Value == b.Profile_Value);
            ASSERT_TRUE(a.Profile_Code == b.Profile_Code);
            ASSERT_TRUE(a.Profile_Param_Number == b.Profile_Param_Number);
            ASSERT_EQ(a.Contribution, b.Contribution);
        }
    }
    for (int n = 0; n < Max_Phases; ++n) {
        SCOPED_TRACE("phase slot " + std::to_string(n + 1));
        const Phase_Record& a = Phase[std::size_t(n)];
        const Phase_Record& b = first.phases[std::size_t(n)];
        ASSERT_EQ(a.N_Symmetry_Lines, b.N_Symmetry_Lines);
        ASSERT_TRUE(a.Symmetry_Lines == b.Symmetry_Lines);
        ASSERT_TRUE(a.Further_Parameter_Name == b.Further_Parameter_Name);
        ASSERT_EQ(a.Phase_Name, b.Phase_Name);
        ASSERT_EQ(a.Nat, b.Nat);
        // Runs to the table's end and not to a count, since an entry left behind a correct count
        // would otherwise go unnoticed.
        for (int k = 0; k < Max_Soft_Constraints; ++k) {
            const auto& d = a.Distance_Constraint[std::size_t(k)];
            const auto& e = b.Distance_Constraint[std::size_t(k)];
            ASSERT_EQ(d.Dist_Labels, e.Dist_Labels) << "distance " << k + 1;
            ASSERT_EQ(d.Dist_Value, e.Dist_Value) << "distance " << k + 1;
            ASSERT_EQ(d.Dist_Atoms, e.Dist_Atoms) << "distance " << k + 1;
            const auto& g = a.Angle_Constraint[std::size_t(k)];
            const auto& h = b.Angle_Constraint[std::size_t(k)];
            ASSERT_EQ(g.Angle_Labels, h.Angle_Labels) << "angle " << k + 1;
            ASSERT_EQ(g.Angle_Value, h.Angle_Value) << "angle " << k + 1;
            ASSERT_EQ(a.Moment_Constraint[std::size_t(k)].Moment_Name, b.Moment_Constraint[std::size_t(k)].Moment_Name)
                << "moment " << k + 1;
            ASSERT_EQ(a.Moment_Constraint[std::size_t(k)].Moment_Value, b.Moment_Constraint[std::size_t(k)].Moment_Value)
                << "moment " << k + 1;
        }
    }
}

// What a large job leaves at the far ends of the tables: the last profile slot of the last
// phase in the last pattern, the last symmetry line, further name and soft constraints.
void Fill_Far_Ends() {
    // The values go straight into the globals without a reading, so N_Symmetry_Lines and the other
    // counts still describe the small file. A reset that trusted those counts would miss these
    // entries.
    for (Pattern_Record& pat : Per_Pattern_Block)
        for (Phase_Pattern_Record& pp : pat.Phase) {
            pp.Profile_Value[Profile_Slots - 1] = 3.0f;
            pp.Profile_Code[Profile_Slots - 1] = 31.0f;
            pp.Profile_Param_Number[Profile_Slots - 1] = 4;
        }
    for (Phase_Record& ph : Phase) {
        ph.Symmetry_Lines[Max_Symmetry_Lines - 1] = "SYMM x,y,z";
        ph.Further_Parameter_Name[Profile_Slots - 1] = "Amp1";
        ph.Distance_Constraint[Max_Soft_Constraints - 1].Dist_Labels[1] = "O1";
        ph.Distance_Constraint[Max_Soft_Constraints - 1].Dist_Value = 2.0f;
        ph.Angle_Constraint[Max_Soft_Constraints - 1].Angle_Labels[2] = "O2";
        ph.Moment_Constraint[Max_Soft_Constraints - 1].Moment_Name = "Fe";
    }
}

TEST(ResetAfterLargerJob, SmallFileReadAfterLargerOnesLeavesNoTraceOfThem) {
    const std::string small = "xray_one_phase.rcf";
    ASSERT_EQ(rcf_harness::Read_Fixture(small).code, 0);
    const std::unique_ptr<Model_Copy> first = Copy_Of_Model();
    // Guards against an empty comparison: two readings that both gave nothing would agree.
    ASSERT_EQ(Phase[0].Nat > 0, true);

    // The small file is read again after every other fixture, so a leftover is traced to the file
    // read just before it.
    for (const auto& f : rcf_fixtures::Control_File_Fixtures) {
        if (f.file == small) continue;
        SCOPED_TRACE(f.file);
        // A larger file that fails is recorded but the comparison still runs, since a partial
        // reading can leave traces too. The small file must succeed, or there is nothing to
        // compare.
        EXPECT_EQ(rcf_harness::Read_Fixture(f.file).code, 0);
        ASSERT_EQ(rcf_harness::Read_Fixture(small).code, 0);
        Expect_Same_Tables(*first);
    }

    Fill_Far_Ends();
    ASSERT_EQ(rcf_harness::Read_Fixture(small).code, 0);
    Expect_Same_Tables(*first);
}

}  // namespace
