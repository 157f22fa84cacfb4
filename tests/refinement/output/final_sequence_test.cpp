// Decisions of the end-of-run sequence: the scene file a magnetic phase is drawn in (by the
// "magph" key in an earlier phase's name) and the CIF files a job writes, by Cry and by the
// number of patterns, with distinct names for two patterns that share a data file.
#include "refinement/output/final_sequence.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"
#include "refinement/model/model_records.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Output;

struct Final_Sequence : ::testing::Test {
    void SetUp() override { Reset_Model_Defaults(Process_Job); }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }
};

TEST_F(Final_Sequence, MagneticSceneKey) {
    EXPECT_EQ(Magnetic_Scene_Key(3), "magph3 ");
    EXPECT_EQ(Magnetic_Scene_Key(12), "magph12");
    Job.Nph = 12;
    Phase[0].Phase_Name = "Nuclear phase magph3";  // a key at the end of the name line
    Phase[1].Phase_Name = "Other magph12";
    Phase[3].Phase_Name = "magph3 again";
    EXPECT_EQ(Magnetic_Scene_Host(Process_Job, 3), 1);   // the first phase that holds the key
    EXPECT_EQ(Magnetic_Scene_Host(Process_Job, 12), 2);
    EXPECT_EQ(Magnetic_Scene_Host(Process_Job, 1), 0);
    Phase[0].Phase_Name = "Nuclear phase magph31";  // "magph3" without its blank is another key
    EXPECT_EQ(Magnetic_Scene_Host(Process_Job, 3), 0);
}

TEST_F(Final_Sequence, CifFileNames) {
    Job.Control_File_Code = "job";
    const auto names = [] {
        std::vector<std::string> n;
        for (const Final_CIF_File& f : Final_CIF_Files(Process_Job))
            n.push_back((f.Powder ? "P " : "S ") + f.Name + " " + std::to_string(f.Pattern));
        return n;
    };
    Job.NPATT = 1;
    Per_Pattern_Block[0].Data_File_Name = "pbso4";
    EXPECT_EQ(names(), (std::vector<std::string>{"S job.cif 1", "P pbso4_prof.cif 1"}));
    Per_Pattern_Block[0].Int = true;
    EXPECT_EQ(names(), (std::vector<std::string>{"S job.cif 1"}));
    Per_Pattern_Block[0].Int = false;

    Job.NPATT = 3;
    Per_Pattern_Block[1].Data_File_Name = "xrd";
    Per_Pattern_Block[2].Data_File_Name = "pbso4";  // shares pattern 1's data file
    for (int t = 0; t < 3; ++t) Per_Pattern_Block[std::size_t(t)].Pattern_Flag = 1;
    EXPECT_EQ(names(), (std::vector<std::string>{"P job_1_prof.cif 1", "S job_1.cif 1", "P xrd_prof.cif 2",
                                                 "S job_2.cif 2", "P job_3_prof.cif 3", "S job_3.cif 3"}));
    Per_Pattern_Block[2].Pattern_Flag = 0;  // an inactive pattern writes nothing and shares nothing
    EXPECT_EQ(names(), (std::vector<std::string>{"P pbso4_prof.cif 1", "S job_1.cif 1", "P xrd_prof.cif 2",
                                                 "S job_2.cif 2"}));
    Job.Cry = 3;
    EXPECT_EQ(names(), (std::vector<std::string>{"S job.cif 1"}));
}

// No CIF of a run takes another's name: the powder CIF that would stand under the structure
// CIF's name (job corundum_prof, data corundum) or under an earlier powder CIF's (pattern 2's
// data file named as pattern 1's fallback) is given the job's own name, and the name it would
// have had is kept for the note.
TEST_F(Final_Sequence, CifFileNamesNeverClash) {
    struct Case {
        const char* code;
        std::vector<std::string> data;  // one data file a pattern
        std::vector<std::string> names, taken;
    } cases[] = {
        {"corundum_prof", {"corundum"}, {"S corundum_prof.cif 1", "P corundum_prof_prof.cif 1"}, {"", "corundum_prof.cif"}},
        {"corundum_prof", {"./corundum"}, {"S corundum_prof.cif 1", "P corundum_prof_prof.cif 1"}, {"", "./corundum_prof.cif"}},
        {"x", {"x"}, {"S x.cif 1", "P x_prof.cif 1"}, {"", ""}},
        {"job",
         {"run7", "job_1", "run7"},
         {"P job_1_prof.cif 1", "S job_1.cif 1", "P job_2_prof.cif 2", "S job_2.cif 2", "P job_3_prof.cif 3", "S job_3.cif 3"},
         {"", "", "job_1_prof.cif", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + (" " + c.data[0]));
        Reset_Model_Defaults(Process_Job);
        Job.Control_File_Code = c.code;
        Job.NPATT = int(c.data.size());
        for (std::size_t t = 0; t < c.data.size(); ++t) {
            Per_Pattern_Block[t].Data_File_Name = c.data[t];
            Per_Pattern_Block[t].Pattern_Flag = 1;
        }
        std::vector<std::string> names, taken;
        for (const Final_CIF_File& f : Final_CIF_Files(Process_Job)) {
            names.push_back((f.Powder ? "P " : "S ") + f.Name + " " + std::to_string(f.Pattern));
            taken.push_back(f.Name_Taken);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(taken, c.taken);
    }
}

// A job without phases still gets its pattern outputs: the R-factor table of each active
// pattern (with no phase block) and the final parameter list, and no phase heading.
TEST_F(Final_Sequence, JobWithoutPhases) {
    test_support::Scratch_Directory dir("final_sequence_no_phase", true);  // the job's files land here
    Job.Control_File_Code = "nophase";
    Refinement_Limits = {20, 10, 4, 4};
    Job.NPATT = 2;
    Allocate_Refinement_Arrays(Process_Job);
    Job.Nph = 0;
    Job.Rpa = 0;
    Job.Rcf = 0;
    Per_Pattern_Block[0].Pattern_Flag = 1;
    Per_Pattern_Block[1].Pattern_Flag = 0;
    std::vector<std::string> lines;
    {
        Screen_Message_Capture screen;
        test_support::Report_File listing(7, "final_sequence_no_phase_out");
        test_support::Report_File summary(8, "final_sequence_no_phase_sum");
        Write_Final_Results(Process_Job, 16);
        lines = test_support::Split_Lines(listing.Output());
    }
    Deallocate_Refinement_Arrays(Process_Job);
    Refinement_Limits = {};
    int tables = 0, phases = 0, headings = 0;
    bool parameters = false;
    for (const std::string& line : lines) {
        if (line.rfind("     BRAGG R-Factors and weight fractions for Pattern #", 0) == 0) ++tables;
        if (line.rfind(" => Phase:", 0) == 0) ++phases;
        if (line.rfind(" Pattern#", 0) == 0) ++headings;
        if (line == "      SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS:") parameters = true;
    }
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(phases, 0);
    EXPECT_EQ(headings, 0);
    EXPECT_TRUE(parameters);
}

}  // namespace
