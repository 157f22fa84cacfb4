// The editor's model reset: the non-zero defaults of a new control file with one phase, every
// other value cleared, NPATT kept, the reading error and the run-wide tables of an earlier
// file gone, and the same model from a second reset.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "editor/model/editor_limits.hpp"
#include "editor/model/editor_reset.hpp"
#include "library/maths/text_findfmt.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/control_file_reset.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;

// Values left in the model by an earlier file, everywhere the defaults table speaks of.
void Dirty_Model() {
    // Apart from NPATT, each value set here differs from the default checked later, so a field the
    // reset skips fails its check: Nph 5 must become 1, Eps 0.5 must become 0.1. NPATT is the
    // exception and must still be 3 afterwards.
    Job.NPATT = 3;
    Job.Nph = 5;
    Job.Rcf = 0;
    Job.NCY = 40;
    Job.Eps = 0.5f;
    Job.R_at = 0.3f;
    Job.Cry = 2;
    // Goes over the whole block rather than the first NPATT patterns, because the defaults are
    // also expected in patterns that are not in use.
    for (Pattern_Record& p : Per_Pattern_Block) {
        p.Job = 1;
        p.Npr = 5;
        p.Nba = 7;
        p.Lambda1 = 2.0f;
        p.Lambda2 = 2.1f;
        p.Ratio = 0.1f;
        p.Thmin = 3.0f;
        p.Ioc = 0;
        // Index 13 counts from 0, so this is the place the checks call "background place 14".
        p.Pattern_Value[13] = 99.0f;
        p.Pattern_Code[13] = 21.0f;
        for (Phase_Pattern_Record& pp : p.Phase) {
            pp.Profile_Value[0] = 5.0f;
            pp.Profile_Value[2] = 0.3f;
            pp.Contribution = 1;
            pp.Jtyp = 1;
        }
    }
    for (Phase_Record& ph : Phase) {
        ph.Nat = 4;
        ph.Jbt = 1;
        ph.Nvk = 2;
        ph.Max_dst = 9.0f;
        ph.Max_Amplitude = 7.0f;
        ph.Last_Further_Slot = 140;
    }
    for (Atom_Record& a : Atom) {
        a.Param[0] = 0.25f;
        a.Code[0] = 11.0f;
        a.Atom = "Fe1";
    }
    Laue_File_Names.Rows = 1;
    Laue_File_Names.Name.assign(Max_Patterns, "set");
    // The reading error is held by the text utilities, outside the job's records, so clearing the
    // records alone would leave code 100 and a count of 1 behind.
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 100;
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Message_Count = 1;
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Message_Lines[0] = "an old error";
    Job_Error = true;
    Job_Error_Message = "an old job error";
}

TEST(editor_reset, NonZeroDefaultsOfANewFile) {
    Dirty_Model();
    // The plain names Job, Phase, Atom and Per_Pattern_Block show this same job, which is why the
    // checks can read the result through them.
    Editor::Reset_Editor_Model(Process_Job);

    // Nothing in this test chooses the build beforehand; the reset alone has to leave the editor's
    // build in force.
    EXPECT_EQ(Model_Build_Kind, Model_Build::Editor);
    EXPECT_EQ(Job.NPATT, 3);  // the callers set it
    EXPECT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code, 0);
    EXPECT_EQ(LTMD_Text_Utilities::FindFMT_State.FindFMT_Message_Count, 0);
    EXPECT_FALSE(Job_Error);
    EXPECT_TRUE(Job_Error_Message.empty());
    EXPECT_FALSE(Laue_File_Names.Allocated());

    // The table of non-zero defaults: global, per pattern, pattern 1 only, per phase.
    const struct {
        const char* what;
        double value, expected;
    } globals[] = {
        {"Nph", double(Job.Nph), 1},     {"Rcf", double(Job.Rcf), 1},          {"NCY", double(Job.NCY), 1},
        {"Eps", double(Job.Eps), 0.1},   {"R_at", double(Job.R_at), 1.0},      {"R_an", double(Job.R_an), 1.0},
        {"R_pr", double(Job.R_pr), 1.0}, {"R_gl", double(Job.R_gl), 1.0},      {"Pattern to plot", double(Job.Plot_Pattern), 1},
        {"Cry", double(Job.Cry), 0},
    };
    // Integers and floats share one table as doubles. A float 0.1 widens to about 0.1000000015, so
    // exact comparison with 0.1 would fail, while 1e-6 is still far too small to hide a wrong
    // integer.
    for (const auto& g : globals) EXPECT_NEAR(g.value, g.expected, 1e-6) << g.what;

    for (int p = 0; p < Editor::Editor_Max_Patterns; ++p) {
        const Pattern_Record& r = Per_Pattern_Block[std::size_t(p)];
        // Built anew for each pattern because the wavelengths, their ratio and the weight depend
        // on p: Lambda1 is 1.54056 for p = 0 and 0 for p = 1.
        const struct {
            const char* what;
            double value, expected;
        } fields[] = {
            {"Job", double(r.Job), 2},         {"Npr", double(r.Npr), 7},        {"Prf", double(r.Prf), 1},
            {"Ioc", double(r.Ioc), 1},         {"Iabscor", double(r.Iabscor), 2}, {"Thmin", double(r.Thmin), 1.0},
            {"Step", double(r.Step), 0.02},    {"Thmax", double(r.Thmax), 150.0}, {"Cthm", double(r.Cthm), 0.91},
            {"Bkpos", double(r.Bkpos), 40.0},  {"Wdt", double(r.Wdt), 8.0},       {"Nba", double(r.Nba), 0},
            {"Lambda1", double(r.Lambda1), p == 0 ? 1.54056 : 0.0},
            {"Lambda2", double(r.Lambda2), p == 0 ? 1.54439 : 0.0},
            {"Ratio", double(r.Ratio), p == 0 ? 0.5 : 0.0},
            {"Lambda1 weight", double(r.Lambda1_Weight), p == 0 ? 1.0 : 0.0},
            {"background place 14", r.Pattern_Value[13], 0},  {"its code", r.Pattern_Code[13], 0},
        };
        for (const auto& f : fields) EXPECT_NEAR(f.value, f.expected, 1e-6) << "pattern " << p + 1 << " " << f.what;
        for (int n = 0; n < Max_Phases; ++n) {
            const Phase_Pattern_Record& pp = r.Phase[std::size_t(n)];
            // Only phase 1 of pattern 1 gets a starting profile. For p = 0, n = 1 or p = 1, n = 0
            // this is false, and Jtyp and the profile values must be 0.
            const bool first = p == 0 && n == 0;
            EXPECT_EQ(pp.Jtyp, first ? 2 : 0);
            EXPECT_EQ(pp.Contribution, 0);
            EXPECT_FLOAT_EQ(pp.Profile_Value[0], first ? 0.001f : 0.0f);   // Scale
            EXPECT_FLOAT_EQ(pp.Profile_Value[2], first ? 0.004133f : 0.0f);  // U
            EXPECT_FLOAT_EQ(pp.Profile_Value[3], first ? -0.007618f : 0.0f); // V
            EXPECT_FLOAT_EQ(pp.Profile_Value[4], first ? 0.006255f : 0.0f);  // W
            EXPECT_FLOAT_EQ(pp.Profile_Value[14], first ? 0.018961f : 0.0f); // X
        }
    }
    // Includes the phases beyond the single one Nph now counts: they too must hold 97, 2.5 and 2,
    // not zeros.
    for (const Phase_Record& ph : Phase) {
        EXPECT_EQ(ph.Nat, 0);
        EXPECT_EQ(ph.Jbt, 0);
        EXPECT_EQ(ph.Nvk, 0);
        EXPECT_EQ(ph.Last_Further_Slot, 97);
        EXPECT_FLOAT_EQ(ph.Max_dst, 2.5f);
        EXPECT_FLOAT_EQ(ph.Max_Amplitude, 2.0f);
    }
    for (const Atom_Record& a : Atom) {
        EXPECT_EQ(a.Param[0], 0.0f);
        EXPECT_EQ(a.Code[0], 0.0f);
        EXPECT_TRUE(a.Atom.empty());
    }
}

TEST(editor_reset, TwoResetsGiveTheSameModel) {
    Dirty_Model();
    Editor::Reset_Editor_Model(Process_Job);
    const auto profile = Per_Pattern_Block[0].Phase[0].Profile_Value;
    const auto places = Per_Pattern_Block[0].Pattern_Value;
    const float lambda = Per_Pattern_Block[0].Lambda1, dst = Phase[0].Max_dst;
    // The model is not dirtied in between, so this reset starts from the defaults themselves. A
    // default worked out from the value it replaces would drift here, and the comparisons below
    // allow no tolerance.
    Editor::Reset_Editor_Model(Process_Job);
    EXPECT_EQ(Per_Pattern_Block[0].Phase[0].Profile_Value, profile);
    EXPECT_EQ(Per_Pattern_Block[0].Pattern_Value, places);
    EXPECT_EQ(Per_Pattern_Block[0].Lambda1, lambda);
    EXPECT_EQ(Phase[0].Max_dst, dst);
}

// The control-file reader resets with the editor's reset once the editor's build is chosen.
TEST(editor_reset, TheReaderRunsTheEditorsReset) {
    Editor::Use_Editor_Build();
    // An assertion rather than an expectation, so that the test stops before an unset hook is
    // called.
    ASSERT_TRUE(Control_File_Reset_Hook);
    Dirty_Model();
    Control_File_Reset_Hook(Process_Job);
    EXPECT_FALSE(Laue_File_Names.Allocated());
    EXPECT_EQ(Job.Nph, 1);
}

// The reader's reset acts on the job being read and leaves every other job as it is.
TEST(editor_reset, TheReaderResetsTheJobItReadsOnly) {
    Editor::Use_Editor_Build();
    Dirty_Model();
    auto read = std::make_unique<Refinement_Job>();
    // These match what Dirty_Model left in the other job (Nph 5, Nat 4, "Fe1"), so afterwards the
    // values tell which of the two was reset.
    read->Job.Nph = 5;
    read->Phase[0].Nat = 4;
    read->Atom[0].Atom = "Fe1";
    Control_File_Reset_Hook(*read);
    EXPECT_EQ(read->Job.Nph, 1);
    EXPECT_EQ(read->Phase[0].Nat, 0);
    EXPECT_EQ(read->Atom[0].Atom, "");
    // A reset that ignored its argument and worked on Process_Job would give 1 here.
    EXPECT_EQ(Job.Nph, 5);
    EXPECT_EQ(Phase[0].Nat, 4);
    EXPECT_EQ(Atom[0].Atom, "Fe1");
}

}  // namespace
