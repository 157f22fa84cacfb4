// The editor's control-file operations as a person uses them: the job from the command line,
// Open, Save, Save As, Reload, New and Close with the question before unsaved edits are
// dropped, refused files, the sign conventions of Nba and Nvk, and the watch for changes made
// by another program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "editor/model/editor_limits.hpp"
#include "editor/shell/control_files.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_messages.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using Refinement_Model::Job;
using Refinement_Model::Per_Pattern_Block;
using Refinement_Model::Phase;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

Gui::Scripted_Answer File_Answer(const fs::path& file) {
    Gui::Scripted_Answer a;
    a.file = file.string();
    return a;
}

Gui::Scripted_Answer Button(int exit_button) {
    Gui::Scripted_Answer a;
    a.exit_button = exit_button;
    return a;
}

class editor_control_files : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        fs::current_path(fs::temp_directory_path());
        dir_ = std::make_unique<test_support::Scratch_Directory>(
            std::string("editor_files_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        for (const char* f : {"xray_one_phase.rcf", "xray_one_phase.dat", "xray_neutron_two_phases.rcf",
                              "xray_neutron_x.dat", "xray_neutron_n.dat", "magnetic_basis_functions.rcf"})
            if (fs::exists(fs::path(REFINORA_RCF_DATA) / f)) fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, Dir() / f);
        Editor::Install_Editor_Message_Boxes();
        Editor::Shell_Part().File_State = Editor::Editor_File_State{};
        Editor::Shell_Part().Settings.LastDirectory.clear();
        Gui::Install_Script({});
    }
    void TearDown() override {
        Gui::Remove_Script();
        fs::current_path(fs::temp_directory_path());
        dir_.reset();
    }
    const fs::path& Dir() const { return dir_->path(); }
    std::string Code(const char* stem) const { return (Dir() / stem).string(); }

    // Opens the file through the open dialog; the boxes shown come back.
    std::vector<Gui::Script_Record::Box> Open(const fs::path& file, std::deque<Gui::Scripted_Answer> more = {}) {
        more.push_front(File_Answer(file));
        Gui::Install_Script({}, more);
        Editor::Open_Control_File();
        return Gui::Recorded().boxes;
    }

    std::unique_ptr<test_support::Scratch_Directory> dir_;
};

TEST(editor_job_code, FolderKeptAndOnlyTheControlFileExtensionCut) {
    const struct {
        const char* name;
        const char* code;
    } cases[] = {
        {"/data/lamno3.rcf", "/data/lamno3"},
        {"my.job.rcf", "my.job"},
        {"lamno3", "lamno3"},
        {"/data.d/lamno3", "/data.d/lamno3"},  // a dot in the folder only
        {"  /w/x y.rcf  ", "/w/x y"},
        {"/w/PBSO4.RCF", "/w/PBSO4"},
        {"/w/al2o3.v2", "/w/al2o3.v2"},  // a versioned name is a job of its own
        {"/w/a.rcf.bak", "/w/a.rcf.bak"},
        {"/w.rcf/x", "/w.rcf/x"},
        {".rcf", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Editor::Job_Code_Of(c.name), c.code) << c.name;

    std::string program = "tabex", argument = "/data/my.job.rcf";
    char* argv[] = {program.data(), argument.data(), nullptr};
    Editor::Take_Command_Line_File(2, argv);
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "/data/my.job");
    Editor::Take_Command_Line_File(1, argv);
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "");

    // A long path is taken whole.
    const std::string folder = "/" + std::string(120, 'x') + "/" + std::string(120, 'y') + "/z";
    std::string long_argument = folder + "/pbso4.rcf";
    char* long_argv[] = {program.data(), long_argument.data(), nullptr};
    Editor::Take_Command_Line_File(2, long_argv);
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, folder + "/pbso4");
}

TEST_F(editor_control_files, OpenLoadsTheJobAndAMissingFileIsReported) {
    EXPECT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, Code("xray_one_phase"));
    EXPECT_FALSE(Editor::Shell_Part().File_State.Created_In_Editor);
    EXPECT_GT(Editor::Shell_Part().File_State.File_Stamp[0], 0);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Editor::Shell_Part().Settings.LastDirectory, Dir().string());
    EXPECT_EQ(fs::current_path(), Dir());

    // Cancelled: nothing changes.
    Gui::Install_Script({}, {File_Answer("")});
    Editor::Open_Control_File();
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, Code("xray_one_phase"));

    Editor::Shell_Part().File_State.Job_Code = Code("absent");
    Gui::Install_Script({});
    Editor::Load_Control_File();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "The required input file wasn't found");
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "");
}

// A file the reader refuses (more patterns than the editor holds, junk, an empty or a cut
// file) shows the reader's message and leaves no job: nothing half read is shown as loaded.
TEST_F(editor_control_files, RefusedFilesShowTheMessageAndLeaveNoJob) {
    const std::string two = Read(Dir() / "xray_neutron_two_phases.rcf");
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"eight patterns", Replaced(two, "NPATT   2   1   1", "NPATT   8   1   1   1   1   1   1   1   1"),
         "outside 1 to 7"},
        {"cut after the head", two.substr(0, two.find("!Job Npr")), ""},
        {"empty", "", ""},
        {"junk", "\x01\x02 not a control file\n###\n", ""},
    };
    for (const auto& c : cases) {
        Write(Dir() / "refused.rcf", c.text);
        const auto boxes = Open(Dir() / "refused.rcf");
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].title, "Error Message") << c.what;
        EXPECT_NE(boxes[0].text.find(c.message), std::string::npos) << c.what << ": " << boxes[0].text;
        EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "") << c.what;
        EXPECT_EQ(Job.NPATT, 0) << c.what;
        EXPECT_EQ(Job.Nph, 0) << c.what;
    }
    // The editor reads the next file whole after a refused one.
    EXPECT_TRUE(Open(Dir() / "xray_neutron_two_phases.rcf").empty());
    EXPECT_EQ(Job.NPATT, 2);
}

// Nba is held with the file's sign, Nvk of paired vectors doubled; both come back through any
// number of saves and reads.
TEST_F(editor_control_files, NbaSignAndPairedVectorsKeptThroughSaves) {
    const std::string one = Read(Dir() / "xray_one_phase.rcf");
    // Six background points given with a negative Nba (points interpolated otherwise).
    Write(Dir() / "xray_one_phase.rcf",
          Replaced(Replaced(one, "   0   7   1   4   2   0   1", "   0   7   1  -6   2   0   1"),
                   "  110.0000   140.0000    0.00\n",
                   "  110.0000   140.0000    0.00\n  120.0000   135.0000    0.00\n  130.0000   130.0000    0.00\n"));
    ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
    EXPECT_EQ(Per_Pattern_Block[0].Nba, -6);
    for (int i = 0; i < 2; ++i) {
        Editor::Shell_Part().File_State.Modified = true;
        Editor::Save_Control_File();
        EXPECT_EQ(Per_Pattern_Block[0].Nba, -6);
        EXPECT_NE(Read(Dir() / "xray_one_phase.rcf").find("   0   7   1  -6   2"), std::string::npos);
        Gui::Install_Script({});
        Editor::Reload_Control_File();
        EXPECT_TRUE(Gui::Recorded().boxes.empty());
        EXPECT_EQ(Per_Pattern_Block[0].Nba, -6);
    }

    const std::string mag = Read(Dir() / "magnetic_basis_functions.rcf");
    Write(Dir() / "magnetic_basis_functions.rcf",
          Replaced(mag, "0.000   1   5   0", "0.000  -1   5   0"));
    ASSERT_TRUE(Open(Dir() / "magnetic_basis_functions.rcf").empty());
    EXPECT_EQ(Phase[0].Minus_K_Distinct, 'Y');
    EXPECT_EQ(Phase[0].Nvk, 2);
    for (int i = 0; i < 2; ++i) {
        Editor::Save_Control_File();
        EXPECT_EQ(Phase[0].Nvk, 2);
        EXPECT_NE(Read(Dir() / "magnetic_basis_functions.rcf").find("  -1   5   0"), std::string::npos);
        Editor::Load_Control_File();
        EXPECT_EQ(Phase[0].Nvk, 2);
    }
}

// The "! Current global Chi2" line the next run's write-back compares with stays through an
// edit and a save; a file without it gets none.
TEST_F(editor_control_files, SaveKeepsTheChi2HeaderLine) {
    ASSERT_NE(Read(Dir() / "xray_one_phase.rcf").find("! Current global Chi2 (Bragg contrib.) =      3.250"), std::string::npos);
    ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
    Job.NCY = 9;
    Editor::Shell_Part().File_State.Modified = true;
    Editor::Save_Control_File();
    const std::vector<std::string> lines = test_support::Read_Lines(Dir() / "xray_one_phase.rcf");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("! Current global Chi2 (Bragg contrib.) = ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("3.250"), std::string::npos) << lines[1];
    Editor::Load_Control_File();
    EXPECT_FLOAT_EQ(Job.Reference_Chi2, 3.25f);

    std::string text = Read(Dir() / "xray_one_phase.rcf");
    text.erase(text.find("! Current global Chi2"), lines[1].size() + 1);
    Write(Dir() / "xray_one_phase.rcf", text);
    ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
    Editor::Shell_Part().File_State.Modified = true;
    Editor::Save_Control_File();
    EXPECT_EQ(Read(Dir() / "xray_one_phase.rcf").find("Current global Chi2"), std::string::npos);
}

// The writer lays the control file out anew and does not carry the person's own comment lines.
// A plain Save, no edit, keeps the file it replaces under the next free backup name when a
// comment line of it is not in the saved file, and says so; a file whose comments are all
// written again (headings in the writer's own spacing) gets no backup.
TEST_F(editor_control_files, ASaveThatDropsCommentLinesKeepsTheReplacedFile) {
    const fs::path file = Dir() / "xray_one_phase.rcf";
    const std::string fixture = Read(file);
    const std::string noted = Replaced(
        Replaced(fixture, "! Current global Chi2", "! USER NOTE 1: sample batch 17, measured 2026-03-02\n! Current global Chi2"),
        "Pb     PB", "! USER NOTE 2: Pb kept isotropic, see notebook p. 42\nPb     PB");
    const struct {
        const char* name;
        std::string text;                    // the control file before the Save
        std::vector<const char*> earlier;    // backups already there
        const char* backup;                  // the one the Save makes, or none
    } cases[] = {
        {"notes in the header and between atoms", noted, {}, ".bak"},
        {"earlier backups are left alone", noted, {".bak", ".bak2"}, ".bak3"},
        {"only the file's own headings", fixture, {}, nullptr},
    };
    // The backups of the control file in the folder, by their ending.
    const auto backups = [&] {
        std::set<std::string> endings;
        for (const auto& entry : fs::directory_iterator(Dir())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("xray_one_phase.rcf.", 0) == 0) endings.insert(name.substr(name.find(".rcf.") + 4));
        }
        return endings;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& e : backups()) fs::remove(file.string() + e);
        Write(file, c.text);
        for (const char* e : c.earlier) Write(file.string() + e, std::string("kept before: ") + e);
        ASSERT_TRUE(Open(file).empty());
        Gui::Install_Script({});
        Editor::Save_Control_File();
        const std::vector<Gui::Script_Record::Box> boxes = Gui::Recorded().boxes;
        EXPECT_FALSE(Editor::Shell_Part().File_State.Modified);
        EXPECT_EQ(Read(file).find("USER NOTE"), std::string::npos);
        for (const char* e : c.earlier) EXPECT_EQ(Read(file.string() + e), std::string("kept before: ") + e) << e;
        std::set<std::string> expected(c.earlier.begin(), c.earlier.end());
        if (c.backup == nullptr) {
            EXPECT_TRUE(boxes.empty()) << boxes.front().text;
            EXPECT_EQ(backups(), expected);
            continue;
        }
        expected.insert(c.backup);
        const std::string backup = file.string() + c.backup;
        EXPECT_EQ(Read(backup), c.text);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("kept as " + backup), std::string::npos) << boxes[0].text;
        EXPECT_EQ(backups(), expected);

        // Saved again: nothing more to lose, no other backup.
        Gui::Install_Script({});
        Editor::Save_Control_File();
        EXPECT_TRUE(Gui::Recorded().boxes.empty());
        EXPECT_EQ(backups(), expected);
    }
}

// With every backup name of the control file taken (.bak, .bak2 ... .bak99) a Save that would
// drop comment lines has nowhere to keep the file: it is refused with a box, and neither the
// file nor an earlier backup is replaced.
TEST_F(editor_control_files, ASaveWithEveryBackupNameTakenIsRefused) {
    const fs::path file = Dir() / "xray_one_phase.rcf";
    const std::string noted = Replaced(Read(file), "! Current global Chi2", "! USER NOTE: sample batch 17\n! Current global Chi2");
    Write(file, noted);
    std::vector<std::string> endings = {".bak"};
    for (int k = 2; k <= 99; ++k) endings.push_back(".bak" + std::to_string(k));
    for (const std::string& e : endings) Write(file.string() + e, "kept before: " + e);
    ASSERT_TRUE(Open(file).empty());
    Job.NCY = 7;
    Editor::Shell_Part().File_State.Modified = true;
    Gui::Install_Script({});
    Editor::Save_Control_File();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_NE(Gui::Recorded().boxes[0].text.find("the control file is not saved"), std::string::npos)
        << Gui::Recorded().boxes[0].text;
    EXPECT_TRUE(Read(file) == noted) << "the control file was replaced";
    for (const std::string& e : endings) EXPECT_TRUE(Read(file.string() + e) == "kept before: " + e) << e << " was replaced";
    EXPECT_FALSE(fs::exists(file.string() + ".bak100"));
    EXPECT_TRUE(Editor::Shell_Part().File_State.Modified);
}

TEST_F(editor_control_files, SaveAsWritesTheNewNameAndCancelledWritesNothing) {
    ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
    const std::string before = Read(Dir() / "xray_one_phase.rcf");
    Job.NCY = 7;
    Editor::Shell_Part().File_State.Modified = true;

    Gui::Install_Script({}, {File_Answer("")});
    Editor::Save_Control_File_As();
    EXPECT_EQ(Read(Dir() / "xray_one_phase.rcf"), before);
    EXPECT_TRUE(Editor::Shell_Part().File_State.Modified);

    Gui::Install_Script({}, {File_Answer(Dir() / "copy.rcf")});
    Editor::Save_Control_File_As();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, Code("copy"));
    EXPECT_EQ(Read(Dir() / "xray_one_phase.rcf"), before);
    ASSERT_TRUE(fs::exists(Dir() / "copy.rcf"));
    EXPECT_FALSE(Editor::Shell_Part().File_State.Modified);
    EXPECT_EQ(Editor::Shell_Part().File_State.File_Stamp, Editor::File_Stamp_Of(Code("copy") + ".rcf"));
    for (const auto& e : fs::directory_iterator(Dir()))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    Editor::Load_Control_File();
    EXPECT_EQ(Job.NCY, 7);

    // A file that cannot be written is reported and the edits stay unsaved.
    Editor::Shell_Part().File_State.Job_Code = (Dir() / "no_such_folder" / "x").string();
    Editor::Shell_Part().File_State.Modified = true;
    Gui::Install_Script({});
    Editor::Save_Control_File();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_TRUE(Editor::Shell_Part().File_State.Modified);
}

// A Save that fails, when the file cannot be made or while it is written (a full disk), shows
// an error box, leaves the file as it was and keeps the edits unsaved, so that Close asks.
TEST_F(editor_control_files, AFailedSaveIsShownAndTheEditsStayUnsaved) {
    const struct {
        const char* what;
        bool opens_fail;
        const char* words;
    } cases[] = {
        {"file not made", true, "Error opening file"},
        {"disk full", false, "Error writing file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
        const std::string before = Read(Dir() / "xray_one_phase.rcf");
        Job.NCY = 7;
        Editor::Shell_Part().File_State.Modified = true;
        Gui::Install_Script({});
        // The save tests its input stream as a basic_ios. A sanitizer build checks the first such
        // call through a pipe of its own, which it cannot make while no descriptor is free: one
        // call made here, before the limit, lets it check the save's calls from its cache.
        std::ifstream seen(Dir() / "xray_one_phase.rcf", std::ios::binary);
        ASSERT_TRUE(seen);
        {
            std::optional<test_support::Failing_Opens> no_file;
            std::optional<test_support::Failing_Writes> full;
            if (c.opens_fail) no_file.emplace();
            else full.emplace();
            Editor::Save_Control_File();
        }
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
        EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
        EXPECT_NE(Gui::Recorded().boxes[0].text.find("was not written"), std::string::npos) << Gui::Recorded().boxes[0].text;
        EXPECT_NE(Gui::Recorded().boxes[0].text.find(c.words), std::string::npos) << Gui::Recorded().boxes[0].text;
        EXPECT_EQ(Read(Dir() / "xray_one_phase.rcf"), before);
        EXPECT_TRUE(Editor::Shell_Part().File_State.Modified);

        Gui::Install_Script({}, {Button(3)});
        Editor::Close_Control_File();
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
        EXPECT_NE(Gui::Recorded().boxes[0].text.find("unsaved changes"), std::string::npos);
        EXPECT_EQ(Job.NCY, 7);
        Gui::Install_Script({}, {Button(2)});
        Editor::Close_Control_File();
    }
}

// Save As to a name with another extension saves a job of that name and leaves the control
// file of the name's stem (another job) alone; a control file that is there and that the save
// dialog did not ask about is replaced only when the person says so.
TEST_F(editor_control_files, SaveAsNeverReplacesAnotherJobUnasked) {
    fs::copy_file(Dir() / "xray_neutron_two_phases.rcf", Dir() / "al2o3.rcf");
    const std::string other = Read(Dir() / "al2o3.rcf");
    ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());

    Gui::Install_Script({}, {File_Answer(Dir() / "al2o3.v2")});
    Editor::Save_Control_File_As();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Read(Dir() / "al2o3.rcf"), other);
    const std::string own = Read(Dir() / "al2o3.v2.rcf");
    EXPECT_EQ(own.rfind("PbSO4 anglesite", 0), 0u);
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, Code("al2o3.v2"));

    // al2o3.v2.rcf is there now: No keeps it as it is, Yes replaces it.
    Write(Dir() / "al2o3.v2.rcf", "kept\n");
    Gui::Install_Script({}, {File_Answer(Dir() / "al2o3.v2"), Button(2)});
    Editor::Save_Control_File_As();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_NE(Gui::Recorded().boxes[0].text.find("al2o3.v2.rcf already exists"), std::string::npos);
    EXPECT_EQ(Read(Dir() / "al2o3.v2.rcf"), "kept\n");
    Gui::Install_Script({}, {File_Answer(Dir() / "al2o3.v2"), Button(1)});
    Editor::Save_Control_File_As();
    EXPECT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Read(Dir() / "al2o3.v2.rcf"), own);
    EXPECT_EQ(Read(Dir() / "al2o3.rcf"), other);

    // The first Save of a new job asks the same way.
    Editor::New_Control_File();
    Gui::Install_Script({}, {File_Answer(Dir() / "al2o3.v2"), Button(2)});
    Editor::Save_Control_File();
    EXPECT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Read(Dir() / "al2o3.v2.rcf"), own);
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "");
}

// A job named on the command line has a code without a folder. A Save As that writes nothing
// (the person keeps the file that is there, or the write fails) leaves the editor on the job's
// own file: the next Save writes the edits there, asks no question about a change by another
// program, and the file the person kept stays as it was.
TEST_F(editor_control_files, ASaveAsThatWritesNothingLeavesTheJobOnItsOwnFile) {
    const struct {
        const char* what;
        const char* chosen;    // in the folder other/
        bool there;            // other/xray_one_phase.rcf, another job, is there
        bool write_fails;
        const char* box;       // the words of the one box Save As shows
    } cases[] = {
        {"replacing refused", "xray_one_phase.RCF", true, false, "xray_one_phase.rcf already exists"},
        {"write refused", "copy.rcf", false, true, "was not written"},
    };
    fs::create_directory(Dir() / "other");
    fs::copy_file(Dir() / "xray_neutron_two_phases.rcf", Dir() / "other" / "kept.rcf");
    const std::string other = Read(Dir() / "other" / "kept.rcf");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(Dir() / "other" / "xray_one_phase.rcf");
        if (c.there) fs::copy_file(Dir() / "other" / "kept.rcf", Dir() / "other" / "xray_one_phase.rcf");
        fs::current_path(Dir());
        Editor::Shell_Part().File_State = Editor::Editor_File_State{};
        Editor::Shell_Part().File_State.Job_Code = "xray_one_phase";
        Gui::Install_Script({});
        Editor::Load_Control_File();
        ASSERT_TRUE(Gui::Recorded().boxes.empty());
        Job.NCY = 7;
        Editor::Shell_Part().File_State.Modified = true;

        Gui::Install_Script({}, {File_Answer(Dir() / "other" / c.chosen), Button(2)});
        {
            std::optional<test_support::Failing_Opens> no_opens;
            if (c.write_fails) no_opens.emplace();
            Editor::Save_Control_File_As();
        }
        ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
        EXPECT_NE(Gui::Recorded().boxes[0].text.find(c.box), std::string::npos) << Gui::Recorded().boxes[0].text;
        EXPECT_EQ(fs::current_path(), Dir());
        EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "xray_one_phase");
        EXPECT_TRUE(Editor::Shell_Part().File_State.Modified);

        Gui::Install_Script({}, {Button(2)});
        Editor::Save_Control_File();
        Editor::Check_External_Change();
        EXPECT_TRUE(Gui::Recorded().boxes.empty()) << Gui::Recorded().boxes.front().text;
        EXPECT_FALSE(Editor::Shell_Part().File_State.Modified);
        if (c.there) EXPECT_EQ(Read(Dir() / "other" / "xray_one_phase.rcf"), other);
        else EXPECT_FALSE(fs::exists(Dir() / "other" / "xray_one_phase.rcf"));
        EXPECT_FALSE(fs::exists(Dir() / "other" / c.chosen));
        Editor::Shell_Part().File_State.Job_Code = Code("xray_one_phase");
        Editor::Load_Control_File();
        EXPECT_EQ(Job.NCY, 7);
    }
}

// The first Save of a job made here asks for a name (the job has none, or the control file of
// its name is another job's and the person keeps it). When the file chosen then cannot be
// written, the job keeps its own name and the editor its folder: the next Save asks again and
// writes the job's own file, never the name of the failed write.
TEST_F(editor_control_files, AFirstSaveThatWritesNothingLeavesTheNewJobItsOwnName) {
    const struct {
        const char* what;
        const char* code;  // the new job's code, in the folder the editor works in
    } cases[] = {
        {"imported job whose control file is another's", "xray_one_phase"},
        {"new job without a name", ""},
    };
    fs::create_directory(Dir() / "other");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool named = *c.code != '\0';
        fs::current_path(Dir());
        Editor::Shell_Part().File_State = Editor::Editor_File_State{};
        Editor::Shell_Part().File_State.Job_Code = "xray_one_phase";
        Gui::Install_Script({});
        Editor::Load_Control_File();
        ASSERT_TRUE(Gui::Recorded().boxes.empty());
        Write(Dir() / "xray_one_phase.rcf", "another job\n");
        Editor::Shell_Part().File_State.Job_Code = c.code;
        Job.Control_File_Code = c.code;
        Editor::Shell_Part().File_State.Created_In_Editor = true;
        Editor::Shell_Part().File_State.Written_By_Save = false;
        Job.NCY = 7;
        Editor::Shell_Part().File_State.Modified = true;

        // Keep the file that is there (for the named job), choose other/copy.rcf: the write fails.
        std::deque<Gui::Scripted_Answer> first = {File_Answer(Dir() / "other" / "copy.rcf")};
        if (named) first.push_front(Button(2));
        Gui::Install_Script({}, first);
        {
            test_support::Failing_Opens no_opens;
            Editor::Save_Control_File();
        }
        ASSERT_FALSE(Gui::Recorded().boxes.empty());
        EXPECT_NE(Gui::Recorded().boxes.back().text.find("was not written"), std::string::npos)
            << Gui::Recorded().boxes.back().text;
        EXPECT_EQ(fs::current_path(), Dir());
        EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, c.code);
        EXPECT_EQ(Job.Control_File_Code, c.code);
        EXPECT_TRUE(Editor::Shell_Part().File_State.Modified);

        // The next Save asks about the job's own name again; this time it is written.
        if (named) Gui::Install_Script({}, {Button(1)});
        else Gui::Install_Script({}, {File_Answer(Dir() / "new.rcf")});
        Editor::Save_Control_File();
        EXPECT_EQ(Gui::Recorded().boxes.size(), named ? 1u : 0u);
        EXPECT_FALSE(fs::exists(Dir() / "other" / "copy.rcf"));
        EXPECT_FALSE(fs::exists(Dir() / "copy.rcf"));
        EXPECT_FALSE(Editor::Shell_Part().File_State.Modified);
        const fs::path own = Dir() / (named ? "xray_one_phase.rcf" : "new.rcf");
        ASSERT_TRUE(fs::exists(own));
        EXPECT_NE(Read(own), "another job\n");
        EXPECT_NE(Read(own).find("RCF-file: " + (named ? std::string(c.code) : Code("new"))), std::string::npos);
        Editor::Shell_Part().File_State.Job_Code = (Dir() / own.stem()).string();
        Editor::Load_Control_File();
        EXPECT_EQ(Job.NCY, 7);
    }
}

// A control file named in capitals (PBSO4.RCF), from the command line by a long path or
// through Open, is read, and Save writes into it, not into a second file beside it.
TEST_F(editor_control_files, AnUpperCaseControlFileByALongPathIsReadAndSavedInPlace) {
    const fs::path folder = Dir() / std::string(120, 'x') / std::string(120, 'y');
    fs::create_directories(folder);
    fs::copy_file(Dir() / "xray_one_phase.rcf", folder / "JOB.RCF");
    fs::copy_file(Dir() / "xray_one_phase.dat", folder / "JOB.dat");
    std::string program = "tabex", argument = (folder / "JOB.RCF").string();
    ASSERT_GT(argument.size(), 250u);
    char* argv[] = {program.data(), argument.data(), nullptr};
    Editor::Take_Command_Line_File(2, argv);
    Gui::Install_Script({});
    Editor::Load_Control_File();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_GT(Editor::Shell_Part().File_State.File_Stamp[0], 0);

    EXPECT_TRUE(Open(folder / "JOB.RCF").empty());
    EXPECT_EQ(Job.Nph, 1);
    Job.NCY = 7;
    Editor::Shell_Part().File_State.Modified = true;
    Editor::Save_Control_File();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_FALSE(fs::exists(folder / "JOB.rcf"));
    EXPECT_EQ(Editor::Shell_Part().File_State.File_Stamp, Editor::File_Stamp_Of((folder / "JOB.RCF").string()));
    Editor::Load_Control_File();
    EXPECT_EQ(Job.NCY, 7);

    // Save As a name in capitals writes that file.
    const std::string job = Read(folder / "JOB.RCF");
    Gui::Install_Script({}, {File_Answer(folder / "COPY.RCF")});
    Editor::Save_Control_File_As();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_NE(Read(folder / "COPY.RCF").find("RCF-file: " + (folder / "COPY").string()), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "COPY.rcf"));
    EXPECT_EQ(Read(folder / "JOB.RCF"), job);
}

// Close, Open and New ask before unsaved edits are dropped: Yes saves, No discards, Cancel
// stays. Without edits nothing is asked and nothing written.
TEST_F(editor_control_files, UnsavedEditsAreAskedAbout) {
    ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
    const std::string before = Read(Dir() / "xray_one_phase.rcf");
    const auto stamp = Editor::Shell_Part().File_State.File_Stamp;

    Job.NCY = 9;
    Editor::Shell_Part().File_State.Modified = true;
    Gui::Install_Script({}, {Button(3)});
    Editor::Close_Control_File();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].buttons, 3);
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, Code("xray_one_phase"));
    EXPECT_EQ(Job.NCY, 9);

    Gui::Install_Script({}, {Button(3)});
    Editor::New_Control_File();
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, Code("xray_one_phase"));
    Gui::Install_Script({}, {Button(3)});
    Editor::Open_Control_File();
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, Code("xray_one_phase"));
    EXPECT_EQ(Read(Dir() / "xray_one_phase.rcf"), before);

    Gui::Install_Script({}, {Button(2)});
    Editor::Close_Control_File();
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "");
    EXPECT_EQ(Read(Dir() / "xray_one_phase.rcf"), before);
    EXPECT_EQ(Job.NPATT, 0);

    ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
    Job.NCY = 9;
    Editor::Shell_Part().File_State.Modified = true;
    Gui::Install_Script({}, {Button(1)});
    Editor::Close_Control_File();
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "");
    Editor::Shell_Part().File_State.Job_Code = Code("xray_one_phase");
    Editor::Load_Control_File();
    EXPECT_EQ(Job.NCY, 9);
    EXPECT_NE(Editor::Shell_Part().File_State.File_Stamp, stamp);

    // No edits: Close asks nothing and writes nothing.
    const std::string saved = Read(Dir() / "xray_one_phase.rcf");
    fs::last_write_time(Dir() / "xray_one_phase.rcf", fs::file_time_type::clock::now() - std::chrono::hours(2));
    const auto old_time = fs::last_write_time(Dir() / "xray_one_phase.rcf");
    Gui::Install_Script({});
    Editor::Close_Control_File();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(fs::last_write_time(Dir() / "xray_one_phase.rcf"), old_time);
    EXPECT_EQ(Read(Dir() / "xray_one_phase.rcf"), saved);
}

TEST_F(editor_control_files, NewMakesAnEmptyJobThatSaveNames) {
    Editor::New_Control_File();
    EXPECT_TRUE(Editor::Shell_Part().File_State.Created_In_Editor);
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "");
    EXPECT_EQ(Job.NPATT, 0);
    EXPECT_EQ(Job.Nph, 0);
    EXPECT_EQ(Job.Title, "COMM ");
    EXPECT_TRUE(Job.Single_Pattern_Layout);

    Gui::Install_Script({}, {File_Answer("")});
    Editor::Save_Control_File();
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "");
    EXPECT_TRUE(fs::is_empty(Dir()) || !fs::exists(Dir() / "new.rcf"));

    Gui::Install_Script({}, {File_Answer(Dir() / "new.rcf")});
    Editor::Save_Control_File();
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, Code("new"));
    ASSERT_TRUE(fs::exists(Dir() / "new.rcf"));
    EXPECT_TRUE(Editor::Shell_Part().File_State.Written_By_Save);
}

TEST_F(editor_control_files, ReloadReportsAFileItCannotRead) {
    ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
    Write(Dir() / "xray_one_phase.rcf", "title only\n");
    Gui::Install_Script({});
    Editor::Reload_Control_File();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Error Message");
    EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code, "");

    Gui::Install_Script({});
    Editor::Shell_Part().File_State.Job_Code = Code("gone");
    Editor::Reload_Control_File();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_NE(Gui::Recorded().boxes[0].text.find("wasn't found"), std::string::npos);
}

// The watch asks once per change: a later time or a different size at the same time asks, an
// earlier time does not (and keeps the stamp), a missing or empty file is not watched.
TEST_F(editor_control_files, ExternalChangeIsAskedOncePerChange) {
    ASSERT_TRUE(Open(Dir() / "xray_one_phase.rcf").empty());
    const auto now = Editor::Shell_Part().File_State.File_Stamp;
    auto earlier = now;
    earlier[1] -= 1;  // a year before
    auto later = now;
    later[1] += 1;
    auto other_size = now;
    other_size[0] += 1;
    const struct {
        const char* what;
        std::array<int, 7> stamp;
        bool asked;
    } cases[] = {
        {"unchanged", now, false},
        {"file newer than the stamp", earlier, true},
        {"file older than the stamp", later, false},
        {"same time, other size", other_size, true},
    };
    for (const auto& c : cases) {
        Editor::Shell_Part().File_State.File_Stamp = c.stamp;
        Gui::Install_Script({}, {Button(2)});
        Editor::Check_External_Change();
        EXPECT_EQ(Gui::Recorded().boxes.size(), c.asked ? 1u : 0u) << c.what;
        EXPECT_EQ(Editor::Shell_Part().File_State.File_Stamp, c.asked ? now : c.stamp) << c.what;
        if (c.asked) {
            EXPECT_EQ(Gui::Recorded().boxes[0].text, "The RCF File was modified by external program\r\nRe-load RCF File?");
            Gui::Install_Script({});
            Editor::Check_External_Change();
            EXPECT_TRUE(Gui::Recorded().boxes.empty()) << c.what << ": asked again";
        }
    }
    // Yes reads the file again.
    Job.NCY = 99;
    Editor::Shell_Part().File_State.File_Stamp = earlier;
    Gui::Install_Script({}, {Button(1)});
    Editor::Check_External_Change();
    EXPECT_NE(Job.NCY, 99);

    Write(Dir() / "xray_one_phase.rcf", "");
    Editor::Shell_Part().File_State.File_Stamp = earlier;
    Gui::Install_Script({});
    Editor::Check_External_Change();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
}

}  // namespace
