// The job-file opener: names, units, fallbacks and failure texts of every option.
#include "refinement/model/job_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
namespace fs = std::filesystem;

class JobFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job.Control_File_Code = "job";
        Job.NPATT = 3;
        for (auto& p : Per_Pattern_Block) {
            p.Data_File_Name.clear();
            p.Data_File_Extension.clear();
            p.Resolution_File_Name.clear();
            p.Int = false;
        }
        Job_File_State = Job_File_State_Record{};
        Clear();
    }
    void TearDown() override {
        for (int unit = 1; unit <= 40; ++unit)
            if (unit != runtime::Output_Unit) runtime::Close(unit);
        Screen_Message_Flavour = Screen_Flavour::Console;
    }
    static void Clear() {
        Job_Error = false;
        Job_Error_Message.clear();
    }
    void Touch(const std::string& name, const std::string& text = "x\n") const {
        std::ofstream(dir_.path() / name, std::ios::binary) << text;
    }
    // The file name the unit is connected to, without the directory.
    // The name of the file on the unit; for the summary and the profile file, written whole, the
    // name of the file their temporary file (<name>.<8 hex digits>.tmp) replaces when closed.
    static std::string Name_On(int unit) {
        const auto name = runtime::Connected_Name(unit);
        if (!name) return "<not connected>";
        static const std::regex temporary(R"(^(.*)\.[0-9a-f]{8}\.tmp$)");
        const std::string file = fs::path(*name).filename().string();
        std::smatch whole;
        return std::regex_match(file, whole, temporary) ? whole[1].str() : file;
    }
    // Opens and tells what came of it: the name on the unit, or the error message.
    static std::string Open(int option, int pattern, int phase, int unit) {
        Clear();
        runtime::Close(unit);
        Open_Job_Files(Process_Job, option, pattern, phase);
        return Job_Error ? "error: " + Job_Error_Message : Name_On(unit);
    }
    // The file of `option` (no phase) gives `error` while `name` is missing and opens once it exists.
    void Expect_Opened_Once_Made(int option, int pattern, int unit, const std::string& error,
                                 const std::string& name) const {
        SCOPED_TRACE(name);
        EXPECT_EQ(Open(option, pattern, 0, unit), error);
        Touch(name);
        EXPECT_EQ(Open(option, pattern, 0, unit), name);
    }

    test_support::Scratch_Directory dir_{"job_files_" +
                                             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()),
                                         true};
};

TEST_F(JobFiles, NumberingOptionDoesNothingElse) {
    Job_Error = true;
    Job_Error_Message = "kept";
    Job_File_State.Pattern_File_Suffix = "sfx";
    Open_Job_Files(Process_Job, Pattern_Numbering_Option, 5, 0);
    EXPECT_TRUE(Job_File_State.Pattern_File_Numbering);
    EXPECT_EQ(Job_File_State.Pattern_File_Suffix, "sfx");
    EXPECT_TRUE(Job_Error);
    EXPECT_EQ(Job_Error_Message, "kept");
}

TEST_F(JobFiles, PatternSuffixes) {
    struct Case {
        bool numbering;
        int pattern;
        const char* suffix;
    };
    const Case cases[] = {{false, 1, ""}, {false, 12, ""}, {true, 7, "_7"}, {true, 12, "_12"},
                          {true, 100, "_100"}, {true, 0, "_"}, {true, 1, "_1"}};
    for (const Case& c : cases) {
        Job_File_State.Pattern_File_Numbering = c.numbering;
        Open(7, c.pattern, 0, 9);
        EXPECT_EQ(Job_File_State.Pattern_File_Suffix, c.suffix) << c.pattern;
    }
    // The suffix is built for an illegal option too.
    Job_File_State.Pattern_File_Numbering = true;
    Open(23, 4, 0, 9);
    EXPECT_EQ(Job_File_State.Pattern_File_Suffix, "_4");
}

TEST_F(JobFiles, NamesOfTheWrittenFiles) {
    Per_Pattern_Block[1].Data_File_Name = "data2";
    struct Case {
        int option, pattern, phase, unit;
        bool numbering;
        const char* name;
    };
    const Case cases[] = {
        {3, 2, 0, 3, true, "job.sym"},
        {7, 2, 0, 9, true, "job_2.fou"},
        {7, 1, 0, 9, false, "job.fou"},  // one pattern: never "_1"
        {8, 2, 0, 10, true, "job_2.hkl"},
        {10, 2, 3, 16, true, "job3_2.hkl"},
        {11, 2, 0, 17, true, "job_2.prf"},
        {11, 2, -1, 17, true, "job_2.prf"},
        {11, 2, 1, 17, true, "job_2.prf"},
        {11, 2, -3, 17, true, "job_23.prf"},
        {11, 1, -12, 17, false, "job12.prf"},
        {14, 2, 0, 14, true, "job.sim"},
        {15, 2, 2, 18, true, "job2.sch"},
        {16, 2, 0, 19, true, "job.new"},
        {17, 2, 0, 21, true, "job_2.inp"},
        {17, 0, 0, 21, true, "job.ins"},
        {18, 2, 4, 22, true, "job4.atm"},
        {19, 2, 4, 23, true, "job4_2.sub"},
        {22, 1, 1, 26, true, "job1_cltr.int"},  // pattern 1 without "_1"
        {22, 2, 1, 26, true, "job1_2_cltr.int"},
        {22, 12, 16, 26, true, "job16_12_cltr.int"},
        {24, 2, 1, 29, true, "job1_2.mic"},
        {25, 0, 0, 31, true, "job.spf"},
        {26, 0, 0, 32, true, "edma.input"},
    };
    for (const Case& c : cases) {
        Job_File_State.Pattern_File_Numbering = c.numbering;
        EXPECT_EQ(Open(c.option, c.pattern, c.phase, c.unit), c.name) << "option " << c.option;
        EXPECT_EQ(Job_File_State.Current_Unit, c.unit) << "option " << c.option;
    }
}

TEST_F(JobFiles, ListingAndSummary) {
    EXPECT_EQ(Open(2, 0, 0, 7), "job.out");
    EXPECT_EQ(Name_On(8), "job.sum");
    // A listing that cannot be created is reported (the caller stops with it).
    Job.Control_File_Code = "missing_directory/job";
    EXPECT_EQ(Open(2, 0, 0, 7), "error:  => Error opening file: missing_directory/job.out Unit: 7 (no such folder)");
}

TEST_F(JobFiles, ParameterFileIsAppended) {
    EXPECT_EQ(Open(4, 0, 0, 2), "job.rpa");
    runtime::Write_Line(2, "first");
    runtime::Close(2);
    EXPECT_EQ(Open(4, 0, 0, 2), "job.rpa");
    runtime::Write_Line(2, "second");
    runtime::Close(2);
    EXPECT_EQ(test_support::Read_File(dir_.path() / "job.rpa"), "first\nsecond\n");
    EXPECT_EQ(Open(9, 0, 0, 11), "job.sav");
}

TEST_F(JobFiles, ObservedDataSearchesTheExtensions) {
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Data_File_Name = "scan";
    Touch("scan.xrdml");
    EXPECT_EQ(Open(5, 1, 0, 4), "scan.xrdml");
    EXPECT_EQ(p.Data_File_Extension, ".xrdml");
    // The first of the list that exists.
    p.Data_File_Extension.clear();
    Touch("scan.csv");
    EXPECT_EQ(Open(5, 1, 0, 4), "scan.csv");
    EXPECT_EQ(p.Data_File_Extension, ".csv");
    Touch("scan.dat");
    p.Data_File_Extension.clear();
    EXPECT_EQ(Open(5, 1, 0, 4), "scan.dat");
    EXPECT_EQ(p.Data_File_Extension, ".dat");
    // A given extension that does not open goes on with ".uxd", not ".dat".
    p.Data_File_Extension = ".xy";
    EXPECT_EQ(Open(5, 1, 0, 4), "scan.csv");
    EXPECT_EQ(p.Data_File_Extension, ".csv");
    // Nothing opens: the message, and the extension keeps the last one tried.
    p.Data_File_Name = "none";
    p.Data_File_Extension.clear();
    const std::string others = " (also looked for .uxd, .acq, .csv, .udf, .jcp, .xrdml)";
    EXPECT_EQ(Open(5, 1, 0, 4),
              "error:  ==> Error opening the data file of pattern 1: none (looked for none.dat): not found" + others);
    EXPECT_EQ(p.Data_File_Extension, ".xrdml");
    p.Data_File_Name.clear();
    EXPECT_EQ(Open(5, 1, 0, 4), "error:  ==> Error opening the data file of pattern 1: .xrdml: not found" + others);
    // The name given with its extension says why it did not open: a folder, an empty file.
    p.Data_File_Name = "run";
    p.Data_File_Extension = ".xye";
    fs::create_directory(dir_.path() / "run.xye");
    EXPECT_EQ(Open(5, 1, 0, 4),
              "error:  ==> Error opening the data file of pattern 1: run.xye: is a directory" + others);
    p.Data_File_Extension = ".dat";
    Touch("run.dat", "");
    EXPECT_EQ(Open(5, 1, 0, 4), "error:  ==> Error opening the data file of pattern 1: run.dat: empty");
    EXPECT_FALSE(runtime::Is_Connected(4));
}

TEST_F(JobFiles, ReflectionInputFallbacksChooseTheOutputName) {
    Job_File_State.Pattern_File_Numbering = true;
    Pattern_Record& p = Per_Pattern_Block[1];
    p.Data_File_Name = "obs";
    const std::string missing =
        "error:  => Error opening a (hkl)-file: job2.hkl,hkl2.hkl,obs_2.int Unit:15 (job2_2.hkl: not found)";
    EXPECT_EQ(Open(6, 2, 2, 15), missing);
    Touch("job2_2.int");
    EXPECT_EQ(Open(6, 2, 2, 15), "job2_2.int");
    EXPECT_TRUE(Job_File_State.Reflection_Input_Fallback);
    EXPECT_EQ(Open(10, 2, 2, 16), "hkl_out2_2.hkl");
    Touch("hkl2_2.hkl");
    EXPECT_EQ(Open(6, 2, 2, 15), "hkl2_2.hkl");
    Touch("obs_2.int");
    EXPECT_EQ(Open(6, 2, 2, 15), "obs_2.int");
    Touch("job2_2.hkl");
    EXPECT_EQ(Open(6, 2, 2, 15), "job2_2.hkl");
    EXPECT_FALSE(Job_File_State.Reflection_Input_Fallback);
    EXPECT_EQ(Open(10, 2, 2, 16), "job2_2.hkl");
    // Integrated intensities: the data file itself first.
    p.Int = true;
    p.Data_File_Extension = ".int";
    Touch("obs.int");
    EXPECT_EQ(Open(6, 2, 2, 15), "obs.int");
}

TEST_F(JobFiles, InputFilesWithFallbacks) {
    Job_File_State.Pattern_File_Numbering = true;
    Per_Pattern_Block[1].Data_File_Name = "obs";
    EXPECT_EQ(Open(12, 2, 0, 12),
              "error:  => Error opening a BAC-file: job_2.bac   - or - obs.bac");
    EXPECT_FALSE(fs::exists(dir_.path() / "job_2.bac"));  // names that do not exist are not opened
    Touch("obs.bac");
    EXPECT_EQ(Open(12, 2, 0, 12), "obs.bac");
    Touch("job_2.bac");
    EXPECT_EQ(Open(12, 2, 0, 12), "job_2.bac");
    EXPECT_EQ(Open(-12, 2, 0, 12), "job_2.bac");

    Expect_Opened_Once_Made(20, 0, 24, "error:  => Error opening file: global.shp Unit:24 (not found)", "global.shp");
    Touch("job.shp");
    EXPECT_EQ(Open(20, 0, 0, 24), "job.shp");

    Expect_Opened_Once_Made(21, 2, 25, "error:  => Error opening file: cor_2.cor Unit:25 (not found)", "cor_2.cor");

    Per_Pattern_Block[1].Resolution_File_Name = "inst.irf";
    Expect_Opened_Once_Made(13, 2, 13, "error: Error opening Instrumental Resolution File: inst.irf: not found",
                            "inst.irf");

    Expect_Opened_Once_Made(1, 0, 1, "error:  => Error opening file: job.rcf Unit: 1 (not found)", "job.rcf");
    EXPECT_EQ(Open(-1, 0, 0, 1), "error:  => Error opening file: job.new Unit: 1 (not found)");
    fs::create_directory(dir_.path() / "job.new");
    EXPECT_EQ(Open(-1, 0, 0, 1), "error:  => Error opening file: job.new Unit: 1 (is a directory)");
}

// The control file, the reflection input and the other inputs open read-only: a write to
// their unit fails and the file stays as it was (whoever runs the test, root included).
TEST_F(JobFiles, InputsOpenReadOnly) {
    Touch("job.rcf", "control\n");
    Touch("job1.hkl", "reflections\n");
    Per_Pattern_Block[0].Data_File_Name = "obs";
    Touch("obs.dat", "data\n");
    Per_Pattern_Block[0].Resolution_File_Name = "inst.irf";
    Touch("inst.irf", "resolution\n");
    const struct {
        int option, phase, unit;
        const char* name;
    } inputs[] = {{1, 0, 1, "job.rcf"}, {6, 1, 15, "job1.hkl"}, {5, 0, 4, "obs.dat"}, {13, 0, 13, "inst.irf"}};
    for (const auto& c : inputs) {
        SCOPED_TRACE(c.name);
        const std::string before = test_support::Read_File(dir_.path() / c.name);
        ASSERT_EQ(Open(c.option, 1, c.phase, c.unit), c.name);
        EXPECT_FALSE(runtime::Write_Line(c.unit, "written").ok());
        runtime::Close(c.unit);
        EXPECT_EQ(test_support::Read_File(dir_.path() / c.name), before);
    }
}

// While the job's inputs are installed, no output replaces one: the data file named like the
// listing, a profile file, or a link to the data file under an output's name.
TEST_F(JobFiles, OutputsNeverReplaceTheJobsInputs) {
    runtime::Run_Inputs inputs;
    Pattern_Record& p = Per_Pattern_Block[0];
    p.Data_File_Name = "job";
    p.Data_File_Extension = ".out";
    Touch("job.out", "points\n");
    Touch("obs.dat", "points\n");
    fs::create_symlink("obs.dat", dir_.path() / "job.fou");
    Add_Job_Inputs(Process_Job);
    EXPECT_EQ(Open(2, 0, 0, 7),
              "error:  => Error opening file: job.out Unit: 7 (the output job.out is the input file job.out: it is not "
              "written over)");
    // a data file that joins when it is opened
    p.Data_File_Name = "obs";
    p.Data_File_Extension.clear();
    EXPECT_EQ(Open(5, 1, 0, 4), "obs.dat");
    EXPECT_EQ(Open(7, 1, 0, 9),
              "error:  => Error opening file: job.fou Unit: 9 (the output job.fou is the input file obs.dat: it is not "
              "written over)");
    for (const char* name : {"job.out", "obs.dat"}) EXPECT_EQ(test_support::Read_File(dir_.path() / name), "points\n");
    // other outputs open as before
    EXPECT_EQ(Open(11, 1, 0, 17), "job.prf");
}

// Every file the set-up will read joins the run's inputs before the listing is created, by the
// name its reader opens it by: an output that is a link to one is refused naming both.
TEST_F(JobFiles, EveryFileTheRunReadsIsAnInputFromTheStart) {
    struct Kind {
        const char* what;
        std::function<void(Pattern_Record&)> set;
        const char* file;
    };
    const Kind kinds[] = {
        {"background file (the data file's name)",
         [](Pattern_Record& p) {
             p.Nba = 2;
             p.Nba_Sign = -1;
         },
         "obs.bac"},
        {"additional background profile",
         [](Pattern_Record& p) {
             p.MORE = 2;
             p.N_Background_Profiles = 1;
             p.Background_Profile_Codes[0] = "extra";
         },
         "extra.bac"},
        {"resolution file", [](Pattern_Record& p) { p.Resolution_File_Name = "inst.irf"; }, "inst.irf"},
        {"histogram file", [](Pattern_Record& p) { p.Histogram_File_Name = "spectrum.his"; }, "spectrum.his"},
        // read by a simulated-annealing job only (a profile-matching job writes it)
        {"profile intensities",
         [](Pattern_Record& p) {
             p.Profile_Intensity_File_Name = "prof";
             Job.Cry = 3;
         },
         "prof.spr"},
        {"variance correction", [](Pattern_Record& p) { p.Iwg = 3; }, "obs.wgt"},
        {"numerical peak shape", [](Pattern_Record& p) { p.Npr = 8; }, "global.shp"},
        {"intensity corrections", [](Pattern_Record& p) { p.Cor = 1; }, "job.cor"},
        {"integrated intensities",
         [](Pattern_Record& p) {
             p.Phase[0].Irf = 4;
             p.Data_File_Extension = ".int";
         },
         "obs.int"},
        {"intensities under a fallback name", [](Pattern_Record& p) { p.Phase[1].Irf = -4; }, "hkl2.hkl"},
        {"reflection file of a phase",
         [](Pattern_Record& p) {
             p.Phase[1].Irf = 2;
             p.Phase[1].Reflection_File = "refl.hkl";
         },
         "refl.hkl"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        SetUp();
        Job.NPATT = 1;
        Job.Nph = 2;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Data_File_Name = "obs";
        Touch("obs.dat");
        k.set(p);
        Touch(k.file, "kept\n");
        fs::create_symlink(k.file, dir_.path() / "job.sym");
        {
            runtime::Run_Inputs inputs;
            Add_Job_Inputs(Process_Job);
            EXPECT_EQ(Open(3, 0, 0, 3), std::string("error:  => Error opening file: job.sym Unit: 3 (the output job.sym is the "
                                                    "input file ") +
                                            k.file + ": it is not written over)");
        }
        EXPECT_EQ(test_support::Read_File(dir_.path() / k.file), "kept\n");
        fs::remove(dir_.path() / "job.sym");
        fs::remove(dir_.path() / k.file);
    }
    // the job's own reflection list, read and written back by design, is no such input
    SetUp();
    Job.NPATT = 1;
    Job.Nph = 1;
    Per_Pattern_Block[0].Data_File_Name = "obs";
    Per_Pattern_Block[0].Phase[0].Irf = 2;
    Touch("obs.dat");
    Touch("job1.hkl");
    runtime::Run_Inputs inputs;
    Add_Job_Inputs(Process_Job);
    EXPECT_EQ(Open(8, 1, 1, 10), "job.hkl");
    EXPECT_EQ(runtime::Input_Written_By("job1.hkl"), std::nullopt);
    // nor is the profile-intensity file of a job that writes it (profile matching, Ipr -1)
    SetUp();
    Job.NPATT = 1;
    Job.Nph = 1;
    Per_Pattern_Block[0].Data_File_Name = "obs";
    Per_Pattern_Block[0].Profile_Intensity_File_Name = "job";
    Touch("obs.dat");
    Touch("job.spr");
    runtime::Run_Inputs written;
    Add_Job_Inputs(Process_Job);
    EXPECT_EQ(runtime::Input_Written_By("job.spr"), std::nullopt);
    EXPECT_NE(runtime::Input_Written_By("obs.dat"), std::nullopt);
}

// The comment mark of a title is the word "COMM", not the first letters of another word.
TEST(JobTitle, CommMarkIsAWholeWord) {
    struct Case {
        const char* title;
        bool marked;
        const char* without;
    } cases[] = {
        {"COMM PbSO4 at 295 K", true, " PbSO4 at 295 K"},
        {"COMM", true, ""},
        {"COMM\tPbSO4", true, "\tPbSO4"},
        {"COMMENSURATE phase of Fe3O4", false, "COMMENSURATE phase of Fe3O4"},
        {"COMMercial powder", false, "COMMercial powder"},
        {"COM", false, "COM"},
        {"", false, ""},
        {" COMM indented", false, " COMM indented"},
        {"comm lower case", false, "comm lower case"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Title_Begins_With_Comm(c.title), c.marked) << c.title;
        EXPECT_EQ(Title_Without_Comm(c.title), c.without) << c.title;
    }
}

TEST_F(JobFiles, StartingJobsCreateTheControlFileInTheWindowBuild) {
    Job.Control_File_Code = "starting_job";
    EXPECT_EQ(Open(1, 0, 0, 1), "error:  => Error opening file: starting_job.rcf Unit: 1 (not found)");
    Screen_Message_Flavour = Screen_Flavour::Window;
    EXPECT_EQ(Open(1, 0, 0, 1), "starting_job.rcf");
}

TEST_F(JobFiles, IllegalOptions) {
    for (int option : {0, 23, -5, -2, -11, -13, 27, 999}) {
        EXPECT_EQ(Open(option, 1, 1, 9), "error:  => Illegal option nopf:" + std::to_string(option));
    }
    // The flag is set, never cleared: a good call after a failed one leaves it set.
    Open_Job_Files(Process_Job, 7, 1, 0);
    EXPECT_TRUE(Job_Error);
}

}  // namespace
