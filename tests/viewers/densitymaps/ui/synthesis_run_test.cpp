// The synthesis run through a stand-in program started by argument vector, the loading of the
// map it writes, the Open command's dispatch by extension, the listing window, and the main
// window's start-up menu states and exit sequence, driven through the scripted person.
#include "viewers/densitymaps/ui/densmap_program.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "library/crystal/atom_lists_binary.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_binary.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "viewers/densitymaps/data/data_state.hpp"

namespace {

namespace fs = std::filesystem;
namespace C = Densmap::Commands;
using namespace Densmap;

std::string Read_All(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keyword lines of a synthesis description in sorted order, comments and blank lines left
// out: each its keyword (four letters, capitals) and its other words, numbers as their values;
// what a reader takes from the file, whatever the layout. Keywords and symbols are read without
// their case; the title and the atoms' labels keep theirs. The default F000 line ("F000 0 1")
// says what a file without one says, and is left out too.
std::vector<std::string> Values_Of_Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, joined, keyword;
        for (int position = 0; words >> word; ++position) {
            if (joined.empty() && word[0] == '!') break;
            if (position == 0) {
                word = word.substr(0, 4);
                for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                keyword = word;
            } else if (keyword != "TITL" && !(keyword == "ATOM" && position == 1)) {
                for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            char* end = nullptr;
            const double value = std::strtod(word.c_str(), &end);
            if (end != word.c_str() && *end == '\0') {
                std::ostringstream number;
                number << value;
                word = number.str();
            }
            joined += (joined.empty() ? "" : " ") + word;
        }
        if (!joined.empty() && joined != "F000 0 1") lines.push_back(joined);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void Write_All(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The bytes of a real binary map, as the fake synthesis program writes it, for the tests that
// open maps by name (the readers check what they read).
std::string Map_Bytes() {
    static const std::string bytes = [] {
        const fs::path dir = fs::temp_directory_path() / ("densmap_map_maker_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        Write_All(dir / "job.inp", "title\n");
        std::string program = DENSMAP_FAKE_MAPSYNTH, input = (dir / "job.inp").string();
        char* argv[] = {program.data(), input.data(), nullptr};
        pid_t pid = 0;
        std::string made;
        int status = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 && waitpid(pid, &status, 0) == pid &&
            WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::ifstream in(dir / "job.bin", std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            made = text.str();
        }
        fs::remove_all(dir);
        return made;
    }();
    return bytes;
}

// Reads the map the stand-in program wrote item by item with the library's record readers, so
// that the map the tests load is one in the layout the viewer reads: grid and the density of
// point (i, j, k), or -1 when the file does not hold the items whole.
float Map_Point(const fs::path& path, int i, int j, int k, std::array<int, 3>& grid) {
    const int unit = runtime::Free_Unit();
    runtime::Open_Options options;
    options.form = runtime::Form::Stream;
    if (!runtime::Open(unit, path.string(), options).ok()) return -1;
    std::string title, version, name;
    bool ok = runtime::Read_Unformatted(unit, runtime::Fixed(title, 80), runtime::Fixed(version, 5)).ok();
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    bool record_ok = false;
    LTMD_Unit_Cell::Load_Cell_Record(cell, unit, record_ok);
    ok = ok && record_ok;
    LTMD_Space_Group_Operations::Load_Space_Group_Record(group, unit, record_ok);
    ok = ok && record_ok;
    LTMD_Atom_Lists::Load_Atom_List_Record(atoms, unit, record_ok);
    ok = ok && record_ok;
    for (int n = 0; n < 4; ++n) ok = ok && runtime::Read_Unformatted(unit, runtime::Fixed(name, 150)).ok();
    int integer = 0;
    float real = 0;
    for (int n = 0; n < 10; ++n) ok = ok && runtime::Read_Unformatted(unit, integer).ok();   // columns, list option
    for (int n = 0; n < 5; ++n) ok = ok && runtime::Read_Unformatted(unit, real).ok();      // limits, F000, scale
    ok = ok && runtime::Read_Unformatted(unit, integer).ok();                              // kind
    for (int n = 0; n < 3; ++n) ok = ok && runtime::Read_Unformatted(unit, real).ok();
    ok = ok && runtime::Read_Unformatted(unit, integer).ok() && integer == 0;              // no peaks
    ok = ok && runtime::Read_Unformatted(unit, grid[0], grid[1], grid[2]).ok();
    for (int n = 0; n < 13; ++n) ok = ok && runtime::Read_Unformatted(unit, real).ok();     // min ... sigma
    std::vector<float> values(ok ? std::size_t(grid[0]) * grid[1] * grid[2] : 0);
    for (float& v : values) ok = ok && runtime::Read_Unformatted(unit, v).ok();
    ok = ok && runtime::Read_Unformatted(unit, real).end_of_file();
    runtime::Close(unit);
    if (!ok) return -1;
    return values[std::size_t(i - 1) + grid[0] * (std::size_t(j - 1) + grid[1] * std::size_t(k - 1))];
}

class DensmapShell : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Install_Densmap_Message_Boxes();
        folder_ = fs::temp_directory_path() / ("densmap_shell_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home");
        old_directory_ = fs::current_path();
        fs::current_path(folder_);
        setenv("HOME", (folder_ / "home").c_str(), 1);
        Gui::Map_Program_Name("mapsynth", DENSMAP_FAKE_MAPSYNTH);
        Gui::Set_Run_Launches_While_Scripted(true);
        Script({});
        Reset_Program_State();
        Initialise_Densmap();
        Settings_Part().Densmap_Settings.output_viewer = 0;
        // The program's state lives on from test to test: none starts with unsaved settings.
        Settings_Part().Densmap_Settings.settings_modified = false;
    }
    void TearDown() override {
        Gui::Remove_Script();
        Gui::Set_Run_Launches_While_Scripted(false);
        Gui::Map_Program_Name("mapsynth", "");
        fs::current_path(old_directory_);
        fs::remove_all(folder_);
    }
    static void Script(std::deque<Gui::Message> messages, std::deque<Gui::Scripted_Answer> answers = {}) {
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Gui::Install_Script(std::move(messages), std::move(answers));
    }
    static std::vector<std::string> Error_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : Gui::Recorded().boxes)
            if (box.title == "Error Message") texts.push_back(box.text);
        return texts;
    }
    // An input file ready to run, as the Open command leaves it.
    void Fourier_Input(const std::string& name, const std::string& text = "title test\n") {
        Write_All(folder_ / name, text);
        Settings_Part().Fourier_Input_Data.input_kind = Input_Fourier;
        Settings_Part().Fourier_Input_Data.input_file = name;
        Settings_Part().Fourier_Input_Data.code_name = Name_Without_Extension(name);
        Settings_Part().Fourier_Input_Data.input_error = Settings_Part().Fourier_Input_Data.input_cancelled = false;
    }
    // The refinement's file in the test folder, its title made one that the dialog's field
    // holds whole.
    void Write_Pbso4_Input() {
        std::string text = Read_All(fs::path(REFINORA_TEST_DATA) / "pbso4.inp");
        const std::size_t from = text.find("\nTitl") + 1, to = text.find('\n', from);
        text.replace(from, to - from, "Titl  PbSO4 anglesite, Rietveld refinement");
        Write_All(folder_ / "pbso4.inp", text);
    }
    static Gui::Message Command(int number) {
        Gui::Message m;
        m.kind = Gui::Message_Kind::Command;
        m.value = number;
        return m;
    }

    fs::path folder_, old_directory_;
};

TEST_F(DensmapShell, StartUpMenuStates) {
    for (int item : {C::Edit_Title, C::Edit_Scan_Peaks, C::Fourier_Program, C::Output_Fourier, C::Plot, C::Save})
        EXPECT_FALSE(Gui::Menu_Enabled(item)) << item;
    for (int item : {C::New, C::Open, C::Print_File, C::Exit, C::Help, C::About, C::Quit})
        EXPECT_TRUE(Gui::Menu_Enabled(item)) << item;
    EXPECT_FALSE(Main_Menu_Enabled(C::Edit_Popup));
    EXPECT_FALSE(Main_Menu_Enabled(C::Calculations_Popup));
    EXPECT_EQ(Gui::Status_Text(2).rfind("Date: ", 0), 0u);

    // Enabling the popup enables its items but keeps an item disabled on its own.
    Set_Main_Menu_Enabled(C::Calculations_Popup, true);
    EXPECT_FALSE(Gui::Menu_Enabled(C::Fourier_Program));
    EXPECT_FALSE(Gui::Menu_Enabled(C::Output_Fourier));
    Set_Main_Menu_Enabled(C::Fourier_Program, true);
    EXPECT_TRUE(Gui::Menu_Enabled(C::Fourier_Program));
    Set_Main_Menu_Enabled(C::Calculations_Popup, false);
    EXPECT_FALSE(Gui::Menu_Enabled(C::Fourier_Program));
    EXPECT_TRUE(Main_Menu_Enabled(C::Fourier_Program));

    // The graphics part saves and restores five states.
    Set_Main_Menu_Enabled(C::Edit_Popup, true);
    Save_Main_Menu_States();
    EXPECT_EQ(Settings_Part().Densmap_Settings.saved_menu_states, (std::array<int, 5>{1, 0, 0, 1, 1}));
    for (int item : C::Saved_Menu_Items) Set_Main_Menu_Enabled(item, false);
    Restore_Main_Menu_States();
    EXPECT_TRUE(Main_Menu_Enabled(C::Edit_Popup));
    EXPECT_TRUE(Gui::Menu_Enabled(C::Edit_Title));
    EXPECT_FALSE(Gui::Menu_Enabled(C::Plot));
    EXPECT_TRUE(Gui::Menu_Enabled(C::Print_File));
}

TEST_F(DensmapShell, RunPassesTheNameAsOneArgumentAndLoadsTheNewMap) {
    Fourier_Input("my run \"1\".inp");
    Script({Command(C::Fourier_Program)});
    Run_Main_Window_Loop();

    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0].back(), "my run \"1\".inp");
    EXPECT_EQ(Read_All(folder_ / "my run \"1\".args"), "my run \"1\".inp\n");
    EXPECT_TRUE(Error_Texts().empty());
    EXPECT_TRUE(Settings_Part().Densmap_Settings.synthesis_done);
    EXPECT_FALSE(Settings_Part().Fourier_Input_Data.input_error);
    EXPECT_EQ(Settings_Part().Fourier_Input_Data.bin_file, "my run \"1\".bin");
    std::array<int, 3> grid{};
    EXPECT_EQ(Map_Point(folder_ / "my run \"1\".bin", 2, 3, 4, grid), 321.0f);
    EXPECT_EQ(grid, (std::array<int, 3>{4, 4, 4}));
    for (int item : {C::Plot, C::Save, C::Print_File, C::Edit_Title})
        EXPECT_TRUE(Gui::Menu_Enabled(item)) << item;
    // The map came from an input file: it is not run again until the input changes.
    EXPECT_FALSE(Gui::Menu_Enabled(C::Fourier_Program));
    EXPECT_EQ(Gui::Status_Text(1), "File: my run \"1\".inp");
}

TEST_F(DensmapShell, NameLikeAnOptionIsPassedAsAFile) {
    Fourier_Input("-v.inp");
    Script({});
    Run_Mapsynth();
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    EXPECT_EQ(Gui::Recorded().launches[0].back(), "./-v.inp");
    EXPECT_TRUE(Settings_Part().Densmap_Settings.synthesis_done);
    EXPECT_TRUE(fs::exists(folder_ / "-v.bin"));
}

// A failed run never lets an older map pass as its result.
TEST_F(DensmapShell, FailedRunDoesNotLoadAnOldMap) {
    Settings_State& settings = Settings_Part();
    struct Case {
        const char* what;
        std::string input_text;
        std::string program;
        std::string message_start;
    };
    const Case cases[] = {
        {"non-zero exit status", "#fake exit 3\n", DENSMAP_FAKE_MAPSYNTH,
         "Error executing Fourier Calculations: the program ended with status 3"},
        {"status 0 without a new map", "#fake no-map\n", DENSMAP_FAKE_MAPSYNTH,
         "Error executing Fourier Calculations: no new binary file old.bin"},
        {"program not installed", "title x\n", (fs::temp_directory_path() / "no_such_mapsynth_here").string(),
         "Error executing Fourier Calculations: Program not installed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write_All(folder_ / "old.bin", "an older map");
        Fourier_Input("old.inp", c.input_text);
        Gui::Map_Program_Name("mapsynth", c.program);
        Set_Main_Menu_Enabled(C::Plot, false);
        settings.Map_View_State.display_mode = 4;
        settings.Fourier_Input_Data.bin_file = "untouched";
        Script({Command(C::Fourier_Program)});
        Run_Main_Window_Loop();
        const auto errors = Error_Texts();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(c.message_start, 0), 0u) << errors[0];
        EXPECT_TRUE(settings.Fourier_Input_Data.input_error);
        EXPECT_FALSE(settings.Densmap_Settings.synthesis_done);
        EXPECT_FALSE(Gui::Menu_Enabled(C::Plot));
        EXPECT_EQ(settings.Map_View_State.display_mode, 4);   // no map was read
        EXPECT_EQ(settings.Fourier_Input_Data.bin_file, "untouched");

        // Loading without a run of its own runs first, and stops there as well.
        settings.Fourier_Input_Data.input_error = false;
        Script({});
        Load_Synthesis_Result(false);
        EXPECT_EQ(Error_Texts().size(), 1u);
        EXPECT_EQ(settings.Map_View_State.display_mode, 4);
        EXPECT_EQ(Read_All(folder_ / "old.bin"), "an older map");
    }
}

TEST_F(DensmapShell, NothingRunsAfterACancelledOrFailedInput) {
    for (bool cancelled : {true, false}) {
        Fourier_Input("x.inp");
        Settings_Part().Fourier_Input_Data.input_cancelled = cancelled;
        Settings_Part().Fourier_Input_Data.input_error = !cancelled;
        Script({Command(C::Fourier_Program)});
        Run_Main_Window_Loop();
        EXPECT_TRUE(Gui::Recorded().launches.empty());
        EXPECT_TRUE(Gui::Recorded().boxes.empty());
        EXPECT_FALSE(fs::exists(folder_ / "x.bin"));
    }
}

TEST_F(DensmapShell, OpenDispatchesByTheLastExtension) {
    Settings_State& settings = Settings_Part();
    Write_All(folder_ / "data" / "plain.inp", "title\n");
    Write_All(folder_ / "data" / "a.b.inp", "title\n");
    Write_All(folder_ / "data" / "x.asc.old", "");
    Write_All(folder_ / "data" / "y.asc", "");
    ASSERT_FALSE(Map_Bytes().empty()) << "the fake synthesis program wrote no map";
    Write_All(folder_ / "data" / "y.bin", Map_Bytes());
    Write_All(folder_ / "data" / "z.asc", "");
    Write_All(folder_ / "data" / "m.BIN", Map_Bytes());
    Write_All(folder_ / "run.1" / "map.inp", "title\n");
    struct Case {
        std::string chosen;
        std::string error;
        int kind;
        std::string input_file, bin_file, ascii_file, code_name;
    };
    const std::string data = (folder_ / "data").string();
    const Case cases[] = {
        {data + "/plain", "", Input_Fourier, "plain.inp", "", "", "plain"},
        {data + "/a.b.inp", "", Input_Fourier, "a.b.inp", "", "", "a.b"},
        {(folder_ / "run.1" / "map").string(), "", Input_Fourier, "map.inp", "", "", "map"},
        {data + "/y.asc", "", Input_Ascii_Map, "", "y.bin", "y.asc", "y"},
        // Refused: the record stays the one of the file opened before (y.asc).
        {data + "/x.asc.old", "Input file type is unknown", Input_Ascii_Map, "", "y.bin", "y.asc", "y"},
        {data + "/z.asc", "Error opening the binary file", Input_Ascii_Map, "", "y.bin", "y.asc", "y"},
        {data + "/m.BIN", "", Input_Binary_Map, "", "m.BIN", "", "m"},
        {data + "/none.inp", "Input Control File Not Found", Input_Binary_Map, "", "m.BIN", "", "m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        fs::current_path(folder_);
        Gui::Scripted_Answer answer;
        answer.file = c.chosen;
        Script({}, {answer});
        Open_Input_File();
        const auto errors = Error_Texts();
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(fs::current_path(), fs::path(c.chosen).parent_path());
            EXPECT_EQ(settings.Fourier_Input_Data.working_directory, fs::current_path().string());
            EXPECT_TRUE(Main_Menu_Enabled(C::Edit_Popup));
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], c.error);
            EXPECT_EQ(fs::current_path(), folder_);   // the folder of the refused file is left
        }
        EXPECT_EQ(settings.Fourier_Input_Data.input_error, !c.error.empty());
        EXPECT_EQ(settings.Fourier_Input_Data.input_kind, c.kind);
        EXPECT_EQ(settings.Fourier_Input_Data.input_file, c.input_file);
        if (!c.bin_file.empty()) {
            EXPECT_EQ(settings.Fourier_Input_Data.bin_file, c.bin_file);
        }
        EXPECT_EQ(settings.Fourier_Input_Data.ascii_map_file, c.ascii_file);
        EXPECT_EQ(settings.Fourier_Input_Data.code_name, c.code_name);
    }

    // A cancelled dialog blanks the working directory and marks the input cancelled.
    Script({}, {Gui::Scripted_Answer{}});
    Open_Input_File();
    EXPECT_TRUE(settings.Fourier_Input_Data.input_cancelled);
    EXPECT_TRUE(settings.Fourier_Input_Data.working_directory.empty());
}

// A map file whose header is refused, opened after a good map or made by a run: the record,
// the arrays and the folder stay those of the map before, and Plot stays as it was (enabled
// only where a map backs the record), so that Plot never sizes its pictures from the refused
// grid. Oracle: the grid, the values and the title of the good map, read back from its bytes.
TEST_F(DensmapShell, RefusedMapLeavesTheEarlierMapInForce) {
    Settings_State& settings = Settings_Part();
    const std::string good = Map_Bytes();
    ASSERT_FALSE(good.empty()) << "the fake synthesis program wrote no map";
    // The grid item (three 4-byte integers) stands 56 + 8 bytes before the 64 values.
    const std::size_t grid_at = good.size() - 4 * 64 - 8 - 56;
    std::int32_t grid_item[3];
    std::memcpy(grid_item, good.data() + grid_at, sizeof grid_item);
    ASSERT_EQ(grid_item[0], 4);
    ASSERT_EQ(grid_item[2], 4);
    const auto with_grid = [&](std::int32_t n) {
        std::string bytes = good;
        const std::int32_t item[3] = {n, n, n};
        std::memcpy(bytes.data() + grid_at, item, sizeof item);
        return bytes;
    };
    Write_All(folder_ / "good.bin", good);
    Write_All(folder_ / "maps" / "huge.bin", with_grid(65536));
    Write_All(folder_ / "maps" / "capped.bin", with_grid(4096));
    Write_All(folder_ / "maps" / "short.bin", good.substr(0, good.size() - 40));
    Write_All(folder_ / "maps" / "huge.map", "MAP\nbad\nCELL 5 5 5 90 90 90\nSPGR P 1\n  GRID 65536 65536 65536 0 1 0 1 0 1\n"
                                           "DENSITY_MAP\n1 2 3\n");
    const struct {
        const char* name;
        std::string message;
    } refused[] = {
        {"huge.bin", "Error reading the binary file...(Grid size of FFT...)"},
        {"capped.bin", "Error reading the binary file...(Grid size of FFT...)"},
        {"short.bin", "Error reading the binary file...(Density Map...)"},
        {"huge.map", "Opening the Ascii File in MAP format (Grid Dimensions)"},
    };
    const auto open = [&](const fs::path& file) {
        Gui::Scripted_Answer answer;
        answer.file = file.string();
        Script({}, {answer});
        Open_Input_File();
    };

    // From the start, with no map: a refused map leaves none, and Plot disabled.
    open(folder_ / "maps" / "huge.bin");
    EXPECT_TRUE(settings.Fourier_Input_Data.input_error);
    EXPECT_FALSE(Map_Loaded());
    EXPECT_FALSE(Main_Menu_Enabled(C::Plot));

    open(folder_ / "good.bin");
    ASSERT_FALSE(settings.Fourier_Input_Data.input_error) << Error_Texts().front();
    ASSERT_TRUE(Main_Menu_Enabled(C::Plot));
    const auto earlier_density = Data_Part().Loaded_Density_Map.density;
    const auto earlier_title = settings.Fourier_Input_Data.title;
    ASSERT_EQ(earlier_density.size(), 64u);
    std::array<int, 3> grid{};
    ASSERT_EQ(Map_Point(folder_ / "good.bin", 2, 3, 4, grid), earlier_density[1 + 4 * (2 + 4 * 3)]);
    const auto still_the_earlier_map = [&] {
        EXPECT_TRUE(settings.Fourier_Input_Data.input_error);
        EXPECT_EQ(settings.Fourier_Input_Data.grid, grid);
        EXPECT_EQ(settings.Fourier_Input_Data.title, earlier_title);
        EXPECT_EQ(settings.Fourier_Input_Data.bin_file, "good.bin");
        EXPECT_EQ(Data_Part().Loaded_Density_Map.density, earlier_density);
        EXPECT_EQ(Data_Part().Loaded_Density_Map.display_grid.size(), 125u);
        EXPECT_TRUE(Map_Loaded());
        EXPECT_TRUE(Main_Menu_Enabled(C::Plot));
        EXPECT_EQ(fs::current_path(), folder_);
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.name);
        open(folder_ / "maps" / row.name);
        const auto errors = Error_Texts();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], row.message);
        still_the_earlier_map();
    }

    // A run whose map is refused keeps the map shown before as well.
    Fourier_Input("good.inp", "title\n#fake grid 65536\n");
    Script({});
    Load_Synthesis_Result(false);
    ASSERT_EQ(Error_Texts().size(), 1u);
    EXPECT_EQ(Error_Texts()[0], "Error reading the binary file...(Grid size of FFT...)");
    EXPECT_EQ(settings.Fourier_Input_Data.input_file, "good.inp");
    still_the_earlier_map();
}

// A description saved from a map names the map's group: a MAP text file's SPGR line, a binary
// map's group (the stand-in writes its maps in P 1).
TEST_F(DensmapShell, AnInputSavedFromAMapKeepsItsGroup) {
    Write_All(folder_ / "second.map",
              "! map as text\nSecond map, doubled values\nCELL 8.4820 5.3980 6.9590 90 90 90\nSPGR P n m a\n"
              "ATOM Pb   Pb   0.18790  0.25000  0.16670  1.500 1.0\nGRID 2 2 2  0 1 0 1 0 1\nDENSITY_MAP\n"
              "1 2 3 4 5 6 7 8\n");
    ASSERT_FALSE(Map_Bytes().empty()) << "the fake synthesis program wrote no map";
    Write_All(folder_ / "job.bin", Map_Bytes());
    const struct {
        const char* map;
        const char* group;   // the Spgr line saved, as Values_Of_Lines gives it
    } cases[] = {{"second.map", "SPGR p n m a"}, {"job.bin", "SPGR p 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        fs::current_path(folder_);
        Gui::Scripted_Answer open, save, no_reflections, no;
        open.file = (folder_ / c.map).string();
        save.file = (folder_ / "from_map.inp").string();
        no.exit_button = 2;
        Script({Command(C::Open), Command(C::Leave_Graphics), Command(C::Save), Command(C::Exit)},
               {open, save, no_reflections, no, no});
        Run_Main_Window_Loop();
        EXPECT_TRUE(Error_Texts().empty());
        const std::vector<std::string> lines = Values_Of_Lines(Read_All(folder_ / "from_map.inp"));
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.group), lines.end()) << Read_All(folder_ / "from_map.inp");
    }
}

TEST_F(DensmapShell, OpenedMapIsReloadedFromItsOwnFile) {
    Settings_State& settings = Settings_Part();
    // A map opened by name is reloaded from that file, not from a name derived elsewhere.
    ASSERT_FALSE(Map_Bytes().empty()) << "the fake synthesis program wrote no map";
    Write_All(folder_ / "first.bin", Map_Bytes());
    Gui::Scripted_Answer answer;
    answer.file = (folder_ / "first.bin").string();
    Script({}, {answer});
    Open_Input_File();
    ASSERT_FALSE(settings.Fourier_Input_Data.input_error);
    settings.Map_View_State.display_mode = 3;
    Load_Synthesis_Result(false);
    EXPECT_TRUE(Error_Texts().empty());
    EXPECT_EQ(settings.Fourier_Input_Data.bin_file, "first.bin");
    EXPECT_EQ(settings.Map_View_State.display_mode, 1);   // the view was reset for the load
    EXPECT_TRUE(Gui::Menu_Enabled(C::Plot));
    // No input file is there to run again.
    EXPECT_FALSE(Gui::Menu_Enabled(C::Fourier_Program));
}

// A second description opened after one with atoms: a file without atom lines (the rock salt
// one, whose atoms come from the group) is saved without atoms, every value its own.
TEST_F(DensmapShell, ASecondInputOpenedHasItsOwnAtomsOnly) {
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "pbso4.inp", folder_ / "pbso4.inp");
    const std::string nacl = "Titl  NaCl rock salt, no atoms used\nCell   5.6400 5.6400 5.6400 90 90 90\n"
                             "Spgr F m -3 m\nFourier Fobs\nFile fou nacl.fou\nFile bin\nForm h k l A B fo\nEnd\n";
    Write_All(folder_ / "nacl.inp", nacl);
    Gui::Scripted_Answer first, second, save;
    first.file = (folder_ / "pbso4.inp").string();
    second.file = (folder_ / "nacl.inp").string();
    save.file = (folder_ / "nacl_saved.inp").string();
    Script({Command(C::Open), Command(C::Open), Command(C::Save), Command(C::Exit)}, {first, second, save});
    Run_Main_Window_Loop();
    EXPECT_TRUE(Error_Texts().empty());
    const std::string saved = Read_All(folder_ / "nacl_saved.inp");
    EXPECT_EQ(saved.find("Atom"), std::string::npos) << saved;
    EXPECT_EQ(Values_Of_Lines(saved), Values_Of_Lines(nacl));
}

TEST_F(DensmapShell, ListingWindowShowsTheFoutFileAndIsReused) {
    Settings_State& settings = Settings_Part();
    Fourier_Input("job.inp");
    Write_All(folder_ / "job.fout", "the fout listing\n");
    Write_All(folder_ / "job.out", "the out listing\n");
    Script({Command(C::Output_Fourier), Command(C::Output_Fourier)});
    Run_Main_Window_Loop();
    const int pane = settings.Densmap_Settings.output_viewer;
    ASSERT_GT(pane, 0);
    EXPECT_EQ(Gui::Pane_Text(pane), "the fout listing\n");
    EXPECT_EQ(settings.Fourier_Input_Data.output_file, "job.fout");

    // Its close box closes only that window; the next command opens a new one.
    Gui::Message close;
    close.kind = Gui::Message_Kind::Close_Request;
    close.window = pane;
    fs::remove(folder_ / "job.fout");
    Script({close, Command(C::Output_Fourier)});
    Run_Main_Window_Loop();
    EXPECT_GT(settings.Densmap_Settings.output_viewer, 0);
    EXPECT_NE(settings.Densmap_Settings.output_viewer, pane);
    EXPECT_EQ(Gui::Pane_Text(settings.Densmap_Settings.output_viewer), "the out listing\n");
}

TEST_F(DensmapShell, ExitAsksAndRemembersTheDirectory) {
    struct Case {
        const char* what;
        Gui::Message ending;
        int settings_answer;
        bool settings_written;
    };
    Gui::Message close_box;
    close_box.kind = Gui::Message_Kind::Close_Request;
    const Case cases[] = {
        {"Exit, No to both", Command(C::Exit), 2, false},
        {"close box, No to both", close_box, 2, false},
        {"Quit, Yes to the settings", Command(C::Quit), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder_ / "home");
        fs::create_directories(folder_ / "home");
        Settings_Part().Fourier_Input_Data.input_modified = true;
        Settings_Part().Densmap_Settings.settings_modified = true;
        Gui::Scripted_Answer no;
        no.exit_button = 2;
        Gui::Scripted_Answer settings;
        settings.exit_button = c.settings_answer;
        Script({c.ending, Command(C::About)}, {no, settings});
        Run_Main_Window_Loop();
        const auto& boxes = Gui::Recorded().boxes;
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "Do you want to save the last modifications?");
        EXPECT_EQ(boxes[1].text, "Do you want to save the present settings?");
        EXPECT_EQ(fs::exists(folder_ / "home" / ".vpf" / "densmap.set"), c.settings_written);
        EXPECT_EQ(Read_All(folder_ / "home" / ".densmap_dir"), fs::current_path().string() + "\n");
        // The loop ended at the exit: the About box after it was never shown.
        EXPECT_TRUE(Gui::Recorded().dialogs_shown.empty());
    }
}

// A Save whose dialog is cancelled writes nothing and leaves the edit unsaved: Exit still asks
// about the last modifications, and Yes there writes the edited value.
TEST_F(DensmapShell, ACancelledSaveKeepsTheEditForTheExitQuestion) {
    struct Case {
        const char* what;
        int answer;          // to "Do you want to save the last modifications?"
        const char* cell;    // the Cell line of the file afterwards, as Values_Of_Lines gives it
    };
    const Case cases[] = {
        {"Yes at exit: the edit is saved", 1, "CELL 8.5 5.398 6.959 90 90 90"},
        {"No at exit: the file as it was", 2, "CELL 8.482 5.398 6.959 90 90 90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder_ / "pbso4.inp");
        fs::copy_file(fs::path(REFINORA_TEST_DATA) / "pbso4.inp", folder_ / "pbso4.inp");
        Gui::Scripted_Answer open, edit, cancelled, question, save;
        open.file = save.file = (folder_ / "pbso4.inp").string();
        edit.fields = {{1008, "8.5"}};
        question.exit_button = c.answer;
        Script({Command(C::Open), Command(C::Edit_Cell), Command(C::Save), Command(C::Exit)},
               {open, edit, cancelled, question, save});
        Run_Main_Window_Loop();
        EXPECT_TRUE(Error_Texts().empty());
        std::vector<std::string> texts;
        for (const auto& box : Gui::Recorded().boxes) texts.push_back(box.text);
        EXPECT_EQ(texts, std::vector<std::string>{"Do you want to save the last modifications?"});
        const std::vector<std::string> lines = Values_Of_Lines(Read_All(folder_ / "pbso4.inp"));
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.cell), lines.end()) << Read_All(folder_ / "pbso4.inp");
    }
}

// A Save that writes the file leaves nothing unsaved: Exit asks no question about the last
// modifications, before or after a synthesis. A Save that cannot write the file leaves the
// edit unsaved, and Exit still asks.
TEST_F(DensmapShell, ExitAfterASuccessfulSaveAsksNothing) {
    struct Case {
        const char* what;
        bool after_synthesis;
        const char* saved_as;   // below the test folder
        bool written;
    };
    const Case cases[] = {
        {"an edit, then Save", false, "pbso4.inp", true},
        {"an edit after the synthesis, then Save", true, "pbso4.inp", true},
        {"a Save into a missing folder", false, "missing/pbso4.inp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder_ / "pbso4.inp");
        fs::copy_file(fs::path(REFINORA_TEST_DATA) / "pbso4.inp", folder_ / "pbso4.inp");
        Gui::Scripted_Answer open, edit, save, error_ok, no;
        open.file = (folder_ / "pbso4.inp").string();
        save.file = (folder_ / c.saved_as).string();
        edit.fields = {{1008, "8.5"}};
        no.exit_button = 2;
        std::deque<Gui::Message> messages = {Command(C::Edit_Cell), Command(C::Save), Command(C::Exit)};
        std::deque<Gui::Scripted_Answer> answers = {edit, save};
        if (!c.written) answers.insert(answers.end(), {error_ok, no});
        if (c.after_synthesis) {
            messages.push_front(Command(C::Leave_Graphics));
        } else {
            messages.push_front(Command(C::Open));
            answers.push_front(open);
        }
        Script(messages, answers);
        if (c.after_synthesis) {
            Start_On_File("pbso4.inp");
            ASSERT_TRUE(Settings_Part().Densmap_Settings.synthesis_done);
        }
        Run_Main_Window_Loop();
        std::vector<std::string> texts;
        for (const auto& box : Gui::Recorded().boxes) texts.push_back(box.text);
        const std::vector<std::string> expected =
            c.written ? std::vector<std::string>{}
                      : std::vector<std::string>{"Cannot open the input file", "Do you want to save the last modifications?"};
        EXPECT_EQ(texts, expected);
        const std::vector<std::string> lines = Values_Of_Lines(Read_All(folder_ / "pbso4.inp"));
        const char* cell = c.written ? "CELL 8.5 5.398 6.959 90 90 90" : "CELL 8.482 5.398 6.959 90 90 90";
        EXPECT_NE(std::find(lines.begin(), lines.end(), cell), lines.end()) << Read_All(folder_ / "pbso4.inp");
    }
}

// A colour chosen, then a file opened (the same description, another, or one that is refused):
// the colour is still an unsaved setting, so Exit asks about it and Yes writes it.
TEST_F(DensmapShell, AnOpenKeepsUnsavedSettingsForTheExitQuestion) {
    struct Case {
        const char* what;
        const char* opened;   // below the test folder
        bool refused;
        bool map_shown;       // the map opened is shown, in a graphics window of its own
    };
    const Case cases[] = {
        {"the same description again", "pbso4.inp", false, false},
        {"a missing file", "no_such.inp", true, false},
        {"a map", "y.bin", false, true},
    };
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "pbso4.inp", folder_ / "pbso4.inp");
    const std::string map = Map_Bytes();
    ASSERT_FALSE(map.empty()) << "the fake synthesis program wrote no map";
    Write_All(folder_ / "y.bin", map);
    const fs::path written = folder_ / "home" / ".vpf" / "densmap.set";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(written);
        Settings_Part().Densmap_Settings.settings_modified = false;
        Gui::Scripted_Answer red, open, error_ok, yes;
        red.colour = "#ff0000";
        open.file = (folder_ / c.opened).string();
        error_ok.exit_button = yes.exit_button = 1;
        std::deque<Gui::Scripted_Answer> answers = {red, open, yes};
        if (c.refused) answers.insert(answers.begin() + 2, error_ok);
        std::deque<Gui::Message> messages = {Command(C::Background), Command(C::Leave_Graphics), Command(C::Open),
                                             Command(C::Exit)};
        if (c.map_shown) messages.insert(messages.begin() + 3, Command(C::Leave_Graphics));
        Script(messages, answers);
        Start_On_File("pbso4.inp");
        ASSERT_TRUE(Settings_Part().Densmap_Settings.synthesis_done);
        Run_Main_Window_Loop();
        EXPECT_EQ(Error_Texts().size(), c.refused ? 1u : 0u);
        std::vector<std::string> questions;
        for (const auto& box : Gui::Recorded().boxes)
            if (box.title != "Error Message") questions.push_back(box.text);
        EXPECT_EQ(questions, std::vector<std::string>{"Do you want to save the present settings?"});
        ASSERT_TRUE(fs::exists(written));
        // The file written holds the colour chosen (a graphics window starts on a black
        // background, so a map shown again is shown on black).
        if (c.map_shown) continue;
        EXPECT_EQ(Settings_Part().Map_View_State.background_colour, Pack_Colour(255, 0, 0));
        // (red is 255 in the packed colour; the background stands first on its line, 20 wide)
        EXPECT_NE(Read_All(written).find("\n" + std::string(17, ' ') + "255 "), std::string::npos) << Read_All(written);
    }
}

TEST_F(DensmapShell, HelpOpensThePageBelowTheProgramFolderElseTheRenderedOne) {
    // No installation folder, or one without the page: the page the build rendered.
    const std::string rendered = runtime::Help_Page(Densmap_Document);
    ASSERT_TRUE(fs::is_regular_file(rendered)) << rendered;
    for (const std::string& folder : {std::string(), (folder_ / "install").string()}) {
        Settings_Part().Densmap_Settings.program_directory = folder;
        Script({Command(C::Help)});
        Run_Main_Window_Loop();
        EXPECT_EQ(Gui::Recorded().help_opened, std::vector<std::string>{rendered}) << folder;
    }
    Settings_Part().Densmap_Settings.program_directory = (folder_ / "install").string();
    Write_All(folder_ / "install" / "Html" / "mapsynth.html", "<html></html>");
    Script({Command(C::Help)});
    Run_Main_Window_Loop();
    ASSERT_EQ(Gui::Recorded().help_opened.size(), 1u);
    EXPECT_EQ(Gui::Recorded().help_opened[0], (folder_ / "install" / "Html" / "mapsynth.html").string());
}

// The refinement's own synthesis description (tests/.../data/pbso4.inp, written by refx on the
// pbso4 example run with Fou 3) named on the command line, the synthesis shown, Leave graphics,
// Save onto it: every value of the file is what was read (title, cell, group, atoms, reflection
// columns, list and scan lines), not the defaults of an empty description or the map's header
// (10 10 10, no group, an atom file, the columns h k l fo fc ...).
TEST_F(DensmapShell, TheCommandLinesInputIsReadAsOpenReadsIt) {
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "pbso4.inp", folder_ / "pbso4.inp");
    const std::vector<std::string> original = Values_Of_Lines(Read_All(folder_ / "pbso4.inp"));
    Gui::Scripted_Answer save;
    save.file = (folder_ / "pbso4.inp").string();
    Script({Command(C::Leave_Graphics), Command(C::Save), Command(C::Exit)}, {save});
    Start_On_File("pbso4.inp");
    EXPECT_TRUE(Settings_Part().Densmap_Settings.synthesis_done);
    Run_Main_Window_Loop();
    EXPECT_TRUE(Error_Texts().empty());
    EXPECT_EQ(Gui::Recorded().launches.size(), 1u);
    const std::vector<std::string> saved = Values_Of_Lines(Read_All(folder_ / "pbso4.inp"));
    EXPECT_EQ(saved, original);
}

// Open then Save of that file, unchanged: every value comes back (the title whole and in its
// case, the labels Pb and O1, coordinates to their fifth decimal, List dist with its two values).
TEST_F(DensmapShell, AnUnchangedInputSavesUnchangedInEveryValue) {
    fs::create_directories(folder_ / "job");
    fs::copy_file(fs::path(REFINORA_TEST_DATA) / "pbso4.inp", folder_ / "job" / "pbso4.inp");
    const std::string original = Read_All(folder_ / "job" / "pbso4.inp");
    Gui::Scripted_Answer open, save;
    open.file = save.file = (folder_ / "job" / "pbso4.inp").string();
    Script({Command(C::Open), Command(C::Save), Command(C::Exit)}, {open, save});
    Run_Main_Window_Loop();
    EXPECT_TRUE(Error_Texts().empty());
    const std::string saved = Read_All(folder_ / "job" / "pbso4.inp");
    EXPECT_EQ(Values_Of_Lines(saved), Values_Of_Lines(original));
    EXPECT_NE(saved.find("Rietveld refinement of the simulated pattern"), std::string::npos) << saved;
    // Saved again: the same file.
    Script({Command(C::Open), Command(C::Save), Command(C::Exit)}, {open, save});
    Run_Main_Window_Loop();
    EXPECT_EQ(Read_All(folder_ / "job" / "pbso4.inp"), saved);
}

// An edit after the synthesis is an edit of the description the map was made from, not of the
// map's header (the stand-in's cubic P 1 cell, its own title, no atoms, its columns): Save
// writes the file read with the one value changed, also after a Save that was cancelled. A new
// title is also the one shown with the map.
TEST_F(DensmapShell, AnEditAfterTheSynthesisSavesTheDescriptionWithTheEditAlone) {
    struct Case {
        const char* what;
        int command;
        std::pair<int, std::string> typed;
        const char* line_read;   // the value line the edit changes, as Values_Of_Lines gives it
        const char* line_saved;
        bool save_cancelled_first;
    };
    const Case cases[] = {
        {"cell a", C::Edit_Cell, {1008, "8.5"}, "CELL 8.482 5.398 6.959 90 90 90", "CELL 8.5 5.398 6.959 90 90 90", false},
        {"cell a, a Save cancelled first", C::Edit_Cell, {1008, "8.5"}, "CELL 8.482 5.398 6.959 90 90 90",
         "CELL 8.5 5.398 6.959 90 90 90", true},
        {"title", C::Edit_Title, {1147, "PbSO4 at 100 K"}, "TITL PbSO4 anglesite, Rietveld refinement", "TITL PbSO4 at 100 K", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write_Pbso4_Input();
        std::vector<std::string> expected = Values_Of_Lines(Read_All(folder_ / "pbso4.inp"));
        const auto changed = std::find(expected.begin(), expected.end(), c.line_read);
        ASSERT_NE(changed, expected.end());
        *changed = c.line_saved;
        std::sort(expected.begin(), expected.end());

        Gui::Scripted_Answer ok, save, cancelled;
        ok.fields = {c.typed};
        save.file = (folder_ / "pbso4.inp").string();
        std::deque<Gui::Message> messages = {Command(C::Leave_Graphics), Command(c.command), Command(C::Save)};
        std::deque<Gui::Scripted_Answer> answers = {ok, save};
        if (c.save_cancelled_first) {
            messages.insert(messages.begin() + 2, Command(C::Save));
            answers.insert(answers.begin() + 1, cancelled);
        }
        messages.push_back(Command(C::Exit));
        Script(messages, answers);
        Start_On_File("pbso4.inp");
        ASSERT_TRUE(Settings_Part().Densmap_Settings.synthesis_done);
        Run_Main_Window_Loop();
        EXPECT_TRUE(Error_Texts().empty());
        EXPECT_EQ(Values_Of_Lines(Read_All(folder_ / "pbso4.inp")), expected) << Read_All(folder_ / "pbso4.inp");
        if (c.command == C::Edit_Title) EXPECT_EQ(Settings_Part().Fourier_Input_Data.title, "PbSO4 at 100 K");
    }
}

// The title shown with the map after an edit of the description: the one typed into the title
// field, on whichever tab the OK was pressed; the map's own title (the stand-in's) when the
// title was left as it was, also after an OK on the title tab. Save writes the typed one.
TEST_F(DensmapShell, TheMapsTitleFollowsATitleTypedOnAnyTabAndNoOther) {
    struct Case {
        const char* what;
        int command;
        std::vector<std::pair<int, std::string>> typed;
        bool title_typed;   // "PbSO4 at 100 K" is the title shown and saved
    };
    const Case cases[] = {
        {"title typed on the title tab", C::Edit_Title, {{1147, "PbSO4 at 100 K"}}, true},
        {"title typed on the cell tab", C::Edit_Cell, {{1147, "PbSO4 at 100 K"}}, true},
        {"title typed on the atoms tab", C::Edit_Atoms, {{1147, "PbSO4 at 100 K"}}, true},
        {"title tab, OK alone", C::Edit_Title, {}, false},
        {"cell a typed", C::Edit_Cell, {{1008, "8.5"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write_Pbso4_Input();

        Gui::Scripted_Answer ok, save;
        ok.fields = c.typed;
        save.file = (folder_ / "saved.inp").string();
        Script({Command(C::Leave_Graphics), Command(c.command), Command(C::Save), Command(C::Exit)}, {ok, save});
        Start_On_File("pbso4.inp");
        ASSERT_TRUE(Settings_Part().Densmap_Settings.synthesis_done);
        const std::string map_title = Settings_Part().Fourier_Input_Data.title;
        ASSERT_EQ(map_title.rfind("Fake synthesis of ", 0), 0u) << map_title;
        Run_Main_Window_Loop();
        EXPECT_TRUE(Error_Texts().empty());
        EXPECT_EQ(Settings_Part().Fourier_Input_Data.title, c.title_typed ? "PbSO4 at 100 K" : map_title);
        const std::vector<std::string> saved = Values_Of_Lines(Read_All(folder_ / "saved.inp"));
        const std::string titl = c.title_typed ? "TITL PbSO4 at 100 K" : "TITL PbSO4 anglesite, Rietveld refinement";
        EXPECT_NE(std::find(saved.begin(), saved.end(), titl), saved.end()) << Read_All(folder_ / "saved.inp");
    }
}

// An Open that is refused after a synthesis leaves the session as it was: the description the
// map was made from (as read, or with the edit made since) is still the one Save writes, not the
// map's header (the stand-in's title, cell and columns).
TEST_F(DensmapShell, ARefusedOpenAfterTheSynthesisKeepsTheDescriptionForSave) {
    struct Case {
        const char* what;
        const char* refused;        // the file chosen in the Open dialog, below the test folder
        const char* message;
        bool cell_edited_first;     // a = 8.5 typed before the Open
    };
    const Case cases[] = {
        {"a missing file", "no_such.inp", "Input Control File Not Found", false},
        {"an unknown type", "pbso4.txt", "Input file type is unknown", false},
        {"a map cut short", "short.bin", "Error reading the binary file...(Density Map...)", false},
        {"a missing file after an edit", "no_such.inp", "Input Control File Not Found", true},
    };
    const std::string good = Map_Bytes();
    ASSERT_FALSE(good.empty()) << "the fake synthesis program wrote no map";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(folder_ / "pbso4.inp");
        fs::copy_file(fs::path(REFINORA_TEST_DATA) / "pbso4.inp", folder_ / "pbso4.inp");
        Write_All(folder_ / "pbso4.txt", "not a description\n");
        Write_All(folder_ / "short.bin", good.substr(0, good.size() - 40));
        std::vector<std::string> expected = Values_Of_Lines(Read_All(folder_ / "pbso4.inp"));
        if (c.cell_edited_first) {
            const auto cell = std::find(expected.begin(), expected.end(), "CELL 8.482 5.398 6.959 90 90 90");
            ASSERT_NE(cell, expected.end());
            *cell = "CELL 8.5 5.398 6.959 90 90 90";
        }
        std::sort(expected.begin(), expected.end());

        const std::string read = Read_All(folder_ / "pbso4.inp");
        Gui::Scripted_Answer edit, open, error_ok, save;
        edit.fields = {{1008, "8.5"}};
        error_ok.exit_button = 1;
        open.file = (folder_ / c.refused).string();
        save.file = (folder_ / "pbso4.inp").string();
        std::deque<Gui::Message> messages = {Command(C::Leave_Graphics), Command(C::Open), Command(C::Save),
                                             Command(C::Exit)};
        std::deque<Gui::Scripted_Answer> answers = {open, error_ok, save};
        if (c.cell_edited_first) {
            messages.insert(messages.begin() + 1, Command(C::Edit_Cell));
            answers.push_front(edit);
        }
        Script(messages, answers);
        Start_On_File("pbso4.inp");
        ASSERT_TRUE(Settings_Part().Densmap_Settings.synthesis_done);
        Run_Main_Window_Loop();
        EXPECT_EQ(Error_Texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(Settings_Part().Densmap_Settings.synthesis_done);
        // Written by Save (in the program's own layout), with the values read.
        const std::string saved = Read_All(folder_ / "pbso4.inp");
        EXPECT_NE(saved, read);
        EXPECT_EQ(Values_Of_Lines(saved), expected) << saved;
    }
}

}  // namespace
