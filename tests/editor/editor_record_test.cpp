// The editor's record: each part the scope installs is the one the groups' accessors reach, and
// leaving the scope puts back the record installed before.
#include "editor/editor_record.hpp"
#include "editor/model/editor_job.hpp"

#include <gtest/gtest.h>

namespace {

// Gives one field in each of four parts a value that differs from a fresh record's, so that a part
// left behind or mixed up shows.
void Mark(Editor::Editor_State& state) {
    state.Shell.File_State.Job_Code = "/data/one";
    state.Refinement.Current_Code = 21.0f;
    state.Dialogs.Restraints.Angle_Page = true;
    state.Output_Options.Cation_Columns = 3;
}

TEST(EditorRecord, EveryPartIsReachedThroughItsAccessorAndANewRecordStartsFresh) {
    Editor::Editor_State outer;
    Mark(outer);
    const Editor::Editor_State_Scope installed(outer);
    // Addresses are compared, not values, since a copy with equal contents would pass a comparison
    // of values.
    EXPECT_EQ(&Editor::Shell_Part(), &outer.Shell);
    EXPECT_EQ(&Editor::Refinement_Part(), &outer.Refinement);
    EXPECT_EQ(&Editor::Dialogs_Part(), &outer.Dialogs);
    EXPECT_EQ(&Editor::Output_Options_Part(), &outer.Output_Options);
    EXPECT_EQ(&Editor::Editor_Job(), outer.Model.get());
    // The job is marked separately, as Mark leaves the model alone.
    outer.Model->Job.Nph = 4;
    {
        Editor::Editor_State inner;
        // Declared after its record, the scope is destroyed first, so the outer record is back in
        // place before the inner one goes.
        const Editor::Editor_State_Scope again(inner);
        EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "");
        EXPECT_EQ(Editor::Refinement_Part().Current_Code, 0.0f);
        EXPECT_FALSE(Editor::Dialogs_Part().Restraints.Angle_Page);
        EXPECT_EQ(Editor::Output_Options_Part().Cation_Columns, 0);
        EXPECT_EQ(&Editor::Editor_Job(), inner.Model.get());
        EXPECT_NE(Editor::Editor_Job().Job.Nph, 4);
    }
    // The outer marks must have survived the inner scope untouched.
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "/data/one");
    EXPECT_EQ(Editor::Refinement_Part().Current_Code, 21.0f);
    EXPECT_TRUE(Editor::Dialogs_Part().Restraints.Angle_Page);
    EXPECT_EQ(Editor::Output_Options_Part().Cation_Columns, 3);
    EXPECT_EQ(Editor::Editor_Job().Job.Nph, 4);
}

}  // namespace
