// Numor loading: the instrument found in a path, the Numfetch instruction line and file, the
// range and file commands that replace the loaded profiles, the checks that drop a numor, and
// compressed numors expanded by the Compression program of the preferences.
#include "plotter/io/pattern_files.hpp"

#include "plotter/config/configuration.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "platform/gui/kit_launch.hpp"
#include "tests/plotter/io/numor_test_files.hpp"
#include "tests/support/files.hpp"

#include "library/instrument/data_directories.hpp"
#include "library/instrument/numor_locate.hpp"
#include "library/instrument/numor_pattern.hpp"
#include "library/instrument/numor_read.hpp"
#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

using Answer = Gui::Scripted_Answer;
using Fields = std::vector<std::pair<int, std::string>>;

Answer Dialog_Answer(int button, Fields fields) { return Answer{button, std::move(fields), {}, {}, {}, {}}; }
Answer Files_Answer(std::vector<std::string> files) {
    Answer a;
    a.files = std::move(files);
    if (a.files.size() == 1) a.file = a.files.front();
    return a;
}

class NumorLoading : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui_Test::Drain_Messages();
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
        // The decompression program really runs, as the preferences name it.
        Gui::Set_Run_Launches_While_Scripted(true);
        Set_Compression("gzip -d");
        const char* temp = std::getenv("TEMP");
        saved_temp = temp ? temp : "";
        had_temp = temp != nullptr;
        fs::create_directories(temp_dir);
        setenv("TEMP", temp_dir.string().c_str(), 1);
    }
    void TearDown() override {
        Gui::Remove_Script();
        Reset_Plotter_State();
        Gui::Set_Run_Launches_While_Scripted(false);
        if (had_temp) setenv("TEMP", saved_temp.c_str(), 1);
        else unsetenv("TEMP");
        LTMD_Instrument_Data::Set_Data_Directories();
    }
    static void Set_Compression(std::string_view command) {
        Set_Program_Command(Shared_State().Plot_Preferences.Environment_Preferences.Compression_Program, command,
                            Program_Text_Width);
    }
    // A store that held 25 TOF profiles: the numors replace them.
    static void Preload_Tof_Profiles() {
        Shared_State().nperfiles = 25;
        for (int i = 0; i < 25; ++i) Shared_State().Profile_Data[std::size_t(i)].Scattering_Variable = "TOF";
        Shared_State().Present_Xspace = "TOF";
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : LTMD_Messages::Recorded_Boxes) texts.push_back(b.text);
        return texts;
    }
    // The numors dialog answered OK: P14 (item 2), the folder, the range and further fields.
    static Answer Range_Answer(const fs::path& folder, int first, int last, Fields more = {}) {
        Fields f{{Numors_Instrument_List, "2"},
                 {Numors_Data_Directory, folder.string()},
                 {Numors_First, std::to_string(first)},
                 {Numors_Last, std::to_string(last)}};
        f.insert(f.end(), more.begin(), more.end());
        return Dialog_Answer(1, f);
    }
    test_support::Scratch_Directory dir{"numor_loading", true};
    fs::path temp_dir = dir.path() / "tmp";
    std::string saved_temp;
    bool had_temp = false;
};

TEST_F(NumorLoading, InstrumentFromPath) {
    const struct {
        const char* path;
        const char* code;
    } cases[] = {
        {"/data/P14/000123", "P14"},
        {"C:\\raw\\081\\P14\\000123", "P14"},
        {"/raw/data-1xyz/P02/000005", "P02"},
        {"/raw/data/p14/000123", "p14"},        // case as written; the viewer upper-cases it
        {"/raw/data/P14long/000001", "P14l"},   // the first four characters
        {"/raw/Data/P14/000123", ""},           // a capital letter does not mark
        {"/raw/000/P14/000123", ""},            // a three-digit number must be 1 or more
        {"/raw/12/P14/000123", ""},
        {"/raw/P14/data", ""},                  // the marking component is the last one
        {"/raw//data/P05/x", "P05"},            // an empty component is passed over
        {"000123", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Instrument_From_Path(c.path), c.code) << c.path;
}

TEST_F(NumorLoading, NumfetchInstructionLine) {
    Numfetch_Request base;
    base.Instrument = "P14";
    base.Data_Directory = "/data/my runs ";
    base.First_Numor = 1234;
    base.Last_Numor = 1240;
    const std::string head = "-ins P14 -dir \"/data/my runs\" -num 1234    1240";
    const struct {
        void (*change)(Numfetch_Request&);
        const char* tail;
    } cases[] = {
        {[](Numfetch_Request&) {}, " -nor 10000.00 -fmt 1"},
        {[](Numfetch_Request& r) { r.Monitor = 99.0f; }, " -fmt 1"},
        {[](Numfetch_Request& r) { r.Monitor = 99.01f; }, " -nor 99.01 -fmt 1"},
        {[](Numfetch_Request& r) { r.Monitor = 0.0f; r.Format = 2; }, " -fmt 2"},
        {[](Numfetch_Request& r) { r.Monitor = 0.0f; r.Prepend_Code = true; r.Code_File = "code.txt"; },
         " -fmt 1 -cod \"code.txt\""},
        {[](Numfetch_Request& r) { r.Monitor = 0.0f; r.Append_Temperature = true; r.Adding_Mode = 2; r.Block_Size = 5; },
         " -fmt 1 -lab T -add N 5"},
        // The largest block the dialog allows, written whole.
        {[](Numfetch_Request& r) { r.Monitor = 0.0f; r.Adding_Mode = 2; r.Block_Size = 100000; }, " -fmt 1 -add N 100000"},
        {[](Numfetch_Request& r) { r.Monitor = 0.0f; r.Adding_Mode = 3; }, " -fmt 1 -add"},
        {[](Numfetch_Request& r) { r.Monitor = 0.0f; r.Adding_Mode = 4; r.Temperature_Interval = 0.25f; },
         " -fmt 1 -add T 0.250"},
    };
    for (const auto& c : cases) {
        Numfetch_Request r = base;
        c.change(r);
        EXPECT_EQ(Numfetch_Instruction_Line(r), head + c.tail);
    }
}

TEST_F(NumorLoading, RangeReplacesTheLoadedProfiles) {
    const fs::path data = dir.path() / "data" / "P14";
    for (int n = 5; n <= 7; ++n)
        Numor_Test::Save(Numor_Test::P14(102600 + n, 3.0f + float(n), 40, 100 * n), data / ("00000" + std::to_string(n)));
    Preload_Tof_Profiles();
    Gui::Install_Script({}, {Range_Answer(data, 5, 7)});
    Load_Instrument_Numors();
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    ASSERT_EQ(Shared_State().nperfiles, 3);
    EXPECT_EQ(Shared_State().Present_Xspace, "2theta");  // the x-space of the replaced profiles is gone
    EXPECT_TRUE(Shared_State().Uniform_Series);
    for (int n = 5; n <= 7; ++n) {
        const Diffraction_Pattern& p = Shared_State().Profile_Data[std::size_t(n - 5)];
        const Profile_File_Record& f = Shared_State().Profile_Files[std::size_t(n - 5)];
        const std::string path = (data / ("00000" + std::to_string(n))).string();
        EXPECT_EQ(f.File_Name, path);
        EXPECT_EQ(f.Directory, "");
        EXPECT_EQ(f.Kind, "DATA");
        EXPECT_EQ(f.Reading_Mode, "P14");
        // The profile is the library's conversion of the numor, variances included.
        LTMD_Instrument_Data::Powder_Numor_Record record;
        LTMD_Instrument_Data::Read_Powder_Numor(path, "P14", record);
        Diffraction_Pattern expected;
        LTMD_Instrument_Data::Numors_To_Powder_Pattern(
            std::span<const LTMD_Instrument_Data::Powder_Numor_Record>(&record, 1), 1, {true}, expected);
        ASSERT_EQ(p.Point_Count, 40);
        EXPECT_FLOAT_EQ(p.X[0], 3.0f + float(n));
        EXPECT_EQ(p.X, expected.X);
        EXPECT_EQ(p.Y, expected.Y);
        EXPECT_FLOAT_EQ(p.Y[3], float(100 * n + 3));
        ASSERT_EQ(p.Variance.size(), 40u);  // kept by the end steps
        EXPECT_EQ(p.Variance, expected.Variance);
    }
    EXPECT_EQ(Shared_State().Recent_Files[0], (data / "000007").string());
    EXPECT_EQ(Shared_State().Recent_Files[1], (data / "000006").string());
}

TEST_F(NumorLoading, MissingNumorEndsTheCommandKeepingWhatWasAdmitted) {
    const fs::path data = dir.path() / "raw";
    Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "000005");
    Gui::Install_Script({}, {Range_Answer(data, 5, 9)});
    Load_Instrument_Numors();
    EXPECT_EQ(Shared_State().nperfiles, 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("000006"), std::string::npos) << Boxes()[0];
    EXPECT_FALSE(Shared_State().Uniform_Series);  // no end steps
}

TEST_F(NumorLoading, ANumorThatFailsACheckLeavesItsSlotToTheNext) {
    const fs::path data = dir.path() / "raw";
    // One cell only: no x range.
    Numor_Test::Save(Numor_Test::P14(102605, 5.0f, 1), data / "000005");
    Numor_Test::Save(Numor_Test::P14(102606, 6.0f), data / "000006");
    Gui::Install_Script({}, {Range_Answer(data, 5, 6)});
    Load_Instrument_Numors();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "ERROR Opening file: " + (data / "000005").string() + "\rxmin value >= xmax value");
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].X[0], 6.0f);
    EXPECT_EQ(Shared_State().Recent_Files[0], (data / "000006").string());
    EXPECT_EQ(Shared_State().Recent_Files[1], "-");
}

TEST_F(NumorLoading, CancelOrAnInvertedRange) {
    Preload_Tof_Profiles();
    Gui::Install_Script({}, {Dialog_Answer(2, {})});
    Load_Instrument_Numors();
    EXPECT_EQ(Shared_State().nperfiles, 25);
    EXPECT_TRUE(Boxes().empty());

    // Final below initial: the message, no file written even when asked, nothing loaded.
    Gui::Install_Script({}, {Range_Answer(dir.path(), 9, 5, {{Numors_Save_Numfetch, "1"}})});
    Load_Instrument_Numors();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "No Numors for allocating are present!!!");
    EXPECT_EQ(Shared_State().nperfiles, 0);
    EXPECT_FALSE(fs::exists(dir.path() / "numfetch.inp"));
}

TEST_F(NumorLoading, SaveOnlyWritesTheNumfetchFileAndLoadsNothing) {
    Preload_Tof_Profiles();
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    Answer browse = Dialog_Answer(Numors_Browse_Output, {});
    Answer folder;
    folder.file = out.string();
    Gui::Install_Script({}, {browse, folder,
                             Range_Answer("/data/P14", 1234, 1240,
                                          {{Numors_Save_Only, "1"}, {Numors_Monitor, "99"}, {Numors_Format, "2"},
                                           {Numors_Adding_Mode, "3"}, {Numors_Numfetch_Name, "run.inp"}})});
    Load_Instrument_Numors();
    EXPECT_EQ(Shared_State().nperfiles, 25);
    const std::string line = "-ins P14 -dir \"/data/P14\" -num 1234    1240 -fmt 2 -add";
    EXPECT_EQ(test_support::Read_File(out / "run.inp"), line + "\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Input File for Numfetch: " + (out / "run.inp").string() +
                              " has been created \rThe directory to store data files is: \r" + out.string() +
                              "\rThe written command line is: \r" + line);
}

TEST_F(NumorLoading, NumfetchFileWithoutOutputFolderThenTheRangeLoads) {
    const fs::path data = dir.path() / "raw";
    Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "000005");
    Gui::Install_Script({}, {Range_Answer(data, 5, 5, {{Numors_Save_Numfetch, "1"}})});
    Load_Instrument_Numors();
    EXPECT_EQ(Shared_State().nperfiles, 1);
    const std::string line = "-ins P14 -dir \"" + data.string() + "\" -num 5       5 -nor 10000.00 -fmt 1";
    EXPECT_EQ(test_support::Read_File(dir.path() / "numfetch.inp"), line + "\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "Input File for Numfetch: numfetch.inp has been created \rThe written command line is: \r" + line);
}

TEST_F(NumorLoading, BrowseFillsTheRangeFromTheFolder) {
    const fs::path data = dir.path() / "browse";
    for (const char* name : {"000012", "000007.Z", "000030", "notes.txt", "abc123"})
        Numor_Test::Save(Numor_Test::P14(102600, 1.0f), data / name);
    Answer folder;
    folder.file = data.string();
    // Browse, then OK with the range the browse put: 7 to 30; Cancel of the viewer is not needed.
    Gui::Install_Script({}, {Dialog_Answer(Numors_Browse_Data, {}), folder, Dialog_Answer(1, {{Numors_Save_Only, "1"}})});
    std::string instrument, directory;
    int first = 0, last = 0;
    bool compressed = false, save_only = false;
    Instrument_Numors_Dialog(instrument, directory, first, last, compressed, save_only);
    EXPECT_EQ(instrument, "P02");
    EXPECT_EQ(directory, data.string());
    EXPECT_EQ(first, 7);
    EXPECT_EQ(last, 30);
    EXPECT_TRUE(save_only);
}

// The "Compression" program of the preferences (here the default of Linux, "gzip -d") runs on a
// copy in a folder of the program's own in the temporary directory, started by the launcher with
// its words and the copy's name; it leaves the expanded numor there, which is read and removed
// with its folder. The compressed file stays.
TEST_F(NumorLoading, CompressedNumorsAreExpandedByTheCompressionProgramOfThePreferences) {
    const fs::path data = dir.path() / "data" / "P14";
    const std::string plain = Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "plain");
    ASSERT_EQ(std::system(("gzip -c '" + plain + "' > '" + (data / "000005.Z").string() + "'").c_str()), 0);
    fs::remove(plain);
    Configure_System("LINU");
    ASSERT_EQ(Shared_State().Plot_Preferences.Environment_Preferences.Compression_Program.Text, "gzip -d");

    Gui::Install_Script({}, {Range_Answer(data, 5, 5, {{Numors_Compression, "2"}})});
    Load_Instrument_Numors();
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].X[0], 5.0f);
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{"gzip", "-d", "000005.Z"}));
    ASSERT_EQ(Gui::Recorded().launch_folders.size(), 1u);
    EXPECT_EQ(fs::path(Gui::Recorded().launch_folders[0]).parent_path(), temp_dir);
    // The entry names the compressed file; the expanded copy is gone again and the compressed
    // file stays.
    EXPECT_EQ(fs::path(Shared_State().Recent_Files[0]).filename(), "000005.Z");
    EXPECT_TRUE(fs::is_empty(temp_dir));
    EXPECT_TRUE(fs::exists(data / "000005.Z"));

    // The file command: the name without ".Z" is the profile's file name.
    Gui::Install_Script({}, {Files_Answer({(data / "000005.Z").string()})});
    Open_Numor_Files();
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "000005");
    EXPECT_TRUE(fs::is_empty(temp_dir));
}

// A program that cannot expand the numor: its message, no copy left, the data file untouched,
// nothing loaded.
TEST_F(NumorLoading, ACompressionProgramThatExpandsNothingIsSaid) {
    const fs::path data = dir.path() / "data" / "P14";
    const std::string plain = Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "plain");
    ASSERT_EQ(std::system(("gzip -c '" + plain + "' > '" + (data / "000005.Z").string() + "'").c_str()), 0);
    fs::remove(plain);
    const struct {
        const char* command;
        const char* said;
    } cases[] = {
        {"", "no Compression program is set in the preferences"},
        {"no_such_decompressor_here", "Program not installed: no_such_decompressor_here"},
        {"false", "false ended with exit status 1"},
        {"true", "true left no expanded file 000005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        LTMD_Messages::Recorded_Boxes.clear();
        Set_Compression(c.command);
        Gui::Install_Script({}, {Files_Answer({(data / "000005.Z").string()})});
        Open_Numor_Files();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], " Decompression failed, " + std::string(c.said) + ": " + (data / "000005.Z").string());
        EXPECT_EQ(Shared_State().nperfiles, 0);
        EXPECT_TRUE(fs::is_empty(temp_dir));
        EXPECT_TRUE(fs::exists(data / "000005.Z"));
    }
}

// The temporary directory is the data folder, which holds the user's own numor 000005 (another
// one) beside 000005.Z: the copy takes a name of the program's own, and the user's file is
// neither written over nor deleted, by either command.
TEST_F(NumorLoading, AnExpandedCopyLeavesTheUsersNumorOfTheSameNumber) {
    const fs::path data = dir.path() / "data" / "P14";
    const std::string plain = Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "plain");
    ASSERT_EQ(std::system(("gzip -c '" + plain + "' > '" + (data / "000005.Z").string() + "'").c_str()), 0);
    fs::remove(plain);
    const std::string users = Numor_Test::Save(Numor_Test::P14(102606, 7.0f), data / "000005");
    const std::string users_text = test_support::Read_File(users);
    setenv("TEMP", data.string().c_str(), 1);
    LTMD_Instrument_Data::Set_Data_Directories();
    const auto folder_files = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = folder_files();

    Gui::Install_Script({}, {Range_Answer(data, 5, 5, {{Numors_Compression, "2"}})});
    Load_Instrument_Numors();
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].X[0], 5.0f);  // the compressed numor's
    EXPECT_EQ(test_support::Read_File(users), users_text);
    EXPECT_EQ(folder_files(), before);

    Gui::Install_Script({}, {Files_Answer({(data / "000005.Z").string()})});
    Open_Numor_Files();
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_FLOAT_EQ(Shared_State().Profile_Data[0].X[0], 5.0f);
    EXPECT_EQ(test_support::Read_File(users), users_text);
    EXPECT_EQ(folder_files(), before);
}

TEST_F(NumorLoading, FilesKeepTheirNameAndTheInstrumentComesFromThePathOrTheChoice) {
    const fs::path data = dir.path() / "081" / "P14";
    Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "000005");
    Numor_Test::Save(Numor_Test::P14(102606, 6.0f), data / "000006");
    Preload_Tof_Profiles();
    Gui::Install_Script({}, {Files_Answer({(data / "000006").string(), (data / "000005").string()})});
    Open_Numor_Files();
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    ASSERT_EQ(Shared_State().nperfiles, 2);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "000006");  // in the order chosen
    EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "000005");
    EXPECT_EQ(Shared_State().Recent_Files[0], "000005");
    EXPECT_TRUE(Shared_State().Uniform_Series);

    // A folder that names no instrument: the choice dialog, P14 as name 5 of the powder group.
    const fs::path other = dir.path() / "elsewhere";
    Numor_Test::Save(Numor_Test::P14(102607, 7.0f), other / "000007");
    Gui::Install_Script({}, {Files_Answer({(other / "000007").string()}), Dialog_Answer(1, {{Instrument_Name_List, "5"}})});
    Open_Numor_Files();
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "000007");

    // Cancelling the choice leaves the store as it was.
    Gui::Install_Script({}, {Files_Answer({(other / "000007").string()}), Dialog_Answer(2, {})});
    Open_Numor_Files();
    EXPECT_EQ(Shared_State().nperfiles, 1);
    Gui::Install_Script({}, {Files_Answer({})});
    Open_Numor_Files();
    EXPECT_EQ(Shared_State().nperfiles, 1);
}

TEST_F(NumorLoading, ChooseInstrumentFollowsGroupAndType) {
    EXPECT_EQ(Instrument_Names(1, 1), (std::vector<std::string>{"P01", "P02", "P03", "P05", "P14", "P24"}));
    EXPECT_EQ(Instrument_Names(4, 2), std::vector<std::string>{});
    EXPECT_EQ(Instrument_Types(4), (std::vector<std::string>{"Three-axis Spectrometers", ""}));
    EXPECT_TRUE(Instrument_Names(5, 1).empty());
    const struct {
        Fields fields;
        int button;
        const char* code;
    } cases[] = {
        {{}, 1, "P01"},
        {{{Instrument_Group_List, "3"}}, 1, "P17"},  // a new group puts its type 1 names
        {{{Instrument_Type_List, "2"}}, 1, "P26"},   // a new type puts its names
        {{{Instrument_Name_List, "3"}}, 2, ""},      // Cancel
    };
    for (const auto& c : cases) {
        Gui::Install_Script({}, {Dialog_Answer(c.button, c.fields)});
        std::string code = "xxxx";
        Choose_Instrument(code);
        EXPECT_EQ(code, c.code);
    }
}

}  // namespace

namespace {

using namespace Plotter;

// Past 20 profiles the end steps free more of the last profile's arrays, never its variances.
TEST_F(NumorLoading, ManyNumorsKeepTheVariancesOfTheLastOne) {
    const fs::path data = dir.path() / "many";
    for (int n = 1; n <= 21; ++n) {
        char name[8];
        std::snprintf(name, sizeof name, "%06d", n);
        Numor_Test::Save(Numor_Test::P14(102600 + n, float(n)), data / name);
    }
    Gui::Install_Script({}, {Range_Answer(data, 1, 21)});
    Load_Instrument_Numors();
    ASSERT_EQ(Shared_State().nperfiles, 21);
    EXPECT_EQ(Shared_State().Profile_Data[20].Variance.size(), 40u);
    EXPECT_TRUE(Shared_State().Profile_Data[20].Variance_Allocated);
}

}  // namespace
