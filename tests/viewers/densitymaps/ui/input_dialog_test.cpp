// The Input Data dialog through the scripted person: OK without edits keeps the record, a typed
// change changes that field alone, a bad entry is refused with its message and the dialog stays
// open, Cancel stores nothing; the New command writes the file.
#include "viewers/densitymaps/ui/input_dialog.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/units.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "viewers/densitymaps/settings/fourier_input.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

namespace fs = std::filesystem;
using Densmap::Settings_Part;
using Densmap::Fourier_Input_Data_Type;
using Answer = Gui::Scripted_Answer;
namespace C = Densmap::Commands;

// Scripted answers with their fields named: the button pressed and the control values typed.
Answer press(int button, std::vector<std::pair<int, std::string>> fields = {}) {
    // The pairs keep their order and may repeat a control, which the atom grid needs: one answer
    // can carry several entries for 1007, each naming its own row and column. Without fields the
    // answer is a bare button press.
    Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

// A file dialog's answer: the button and the path chosen.
Answer choose_file(int button, std::string path) {
    // Built on press with no control values, so the answer carries just the button and the path.
    Answer a = press(button);
    a.file = std::move(path);
    return a;
}

// A record as a loaded map may bring it: more digits than the fields show, kind 7, a group
// the settings table knows.
Fourier_Input_Data_Type Loaded_Record() {
    // The extra digits are there to catch rounding: a cell length of 10.12345 or an F000 of
    // 123.4567 rebuilt from its shortened text would no longer equal the value read, and
    // Expect_Same would fail.
    const std::string text =
        "title layered oxide\ncell 10.12345 5.4321 7.25 90 104.55123 90\nspgr P 1 21/c 1\n"
        "atom fe1 0.123456 0.25 0.5 0.75\natom o1 -0.1 0.2 0.3\n"
        "four user\ngrid 48 60 1200\nf000 123.4567 0.987654\nrefl sran 0.0512345 0.75\nrefl sigm 2.5\n"
        "file fou layered.fou\nform h k l x fo a b c d e f ph\nlist dist 1.23456 3.1 2.8\nscan 25\nend\n";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before it is opened for reading. The path is relative, so the current folder must already be
    // the test's own.
    std::ofstream("loaded.inp") << text;
    // The reader fills the shared record, so it is emptied first and nothing from an earlier test
    // can stay in it.
    Settings_Part().Fourier_Input_Data = Fourier_Input_Data_Type{};
    const int unit = runtime::Free_Unit();
    runtime::Open(unit, "loaded.inp");
    Densmap::Read_Fourier_Input(unit);
    runtime::Close(unit);
    // A copy: the assignments below do not reach the shared record, which is why SetUp stores the
    // returned value there again.
    Fourier_Input_Data_Type d = Settings_Part().Fourier_Input_Data;
    d.code_name = "layered";
    d.working_directory = "/data/maps";
    d.output_file = "layered.fout";
    d.atoms.Atom[0].Biso = 0.413321f;
    d.input_file = "layered.inp";
    return d;
}

// The fields the dialog owns, compared exactly.
void Expect_Same(const Fourier_Input_Data_Type& a, const Fourier_Input_Data_Type& b) {
    // Numbers are compared exactly, with no tolerance, so a value that went through a shortened
    // text and back is caught. The flags input_modified, input_cancelled and input_error are left
    // out because they change with the way the dialog ends; the tests check them on their own.
    EXPECT_EQ(a.title, b.title);
    EXPECT_EQ(a.code_name, b.code_name);
    EXPECT_EQ(a.working_directory, b.working_directory);
    EXPECT_EQ(a.output_file, b.output_file);
    EXPECT_EQ(a.binary_output_on, b.binary_output_on);
    EXPECT_EQ(a.cell.Lengths, b.cell.Lengths);
    EXPECT_EQ(a.cell.Angles, b.cell.Angles);
    EXPECT_EQ(a.space_group_symbol, b.space_group_symbol);
    EXPECT_EQ(a.synthesis_kind, b.synthesis_kind);
    EXPECT_EQ(a.f000, b.f000);
    EXPECT_EQ(a.f000_scale, b.f000_scale);
    EXPECT_EQ(a.grid, b.grid);
    EXPECT_EQ(a.atoms_file, b.atoms_file);
    // The count and the list are separate fields that must change together, so both are compared.
    EXPECT_EQ(a.atoms.N_Atoms, b.atoms.N_Atoms);
    EXPECT_TRUE(a.atoms.Atom == b.atoms.Atom);
    EXPECT_EQ(a.reflections_file, b.reflections_file);
    EXPECT_EQ(a.s_min, b.s_min);
    EXPECT_EQ(a.s_max, b.s_max);
    EXPECT_EQ(a.sigma_cut, b.sigma_cut);
    EXPECT_EQ(a.column_positions, b.column_positions);
    EXPECT_EQ(a.peak_count, b.peak_count);
    EXPECT_EQ(a.list_mode, b.list_mode);
    EXPECT_EQ(a.distance_min, b.distance_min);
    EXPECT_EQ(a.distance_max, b.distance_max);
    EXPECT_EQ(a.angle_distance_max, b.angle_distance_max);
}

// Gives each test a temporary current folder, a small menu, a status bar and the loaded record,
// both in the shared settings and as record_ for comparison.
class DensmapInputDialog : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui_Test::Drain_Messages();
        std::string pattern = (fs::temp_directory_path() / "densmap_dialog_XXXXXX").string();
        // mkdtemp writes the final name over the six X characters, so it needs a writable buffer
        // that ends in a null character.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        folder_ = buffer.data();
        // Remembered before the change, because TearDown has to leave the temporary folder before
        // it removes it.
        previous_ = fs::current_path();
        fs::current_path(folder_);
        // Boxes recorded by an earlier test would otherwise show up in Boxes().
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        std::vector<Gui::Menu_Item> items;
        // The tests set or read the enabled state of Plot, Save and Fourier_Program, so these
        // items have to be in the menu.
        for (int item : {C::Edit_Popup, C::Calculations_Popup, C::Fourier_Program, C::Save, C::Print_File, C::Plot})
            items.push_back(Gui::Menu_Command(item, "item " + std::to_string(item)));
        Gui::Set_Menu({Gui::Menu_Sub("File", items)});
        Gui::Set_Status_Parts({100, 100, 0});
        // Must come after the change of folder, since loading writes loaded.inp into the current
        // one.
        record_ = Loaded_Record();
        Settings_Part().Fourier_Input_Data = record_;
    }
    void TearDown() override {
        Gui::Remove_Script();
        // The order matters: removing the folder first would leave the process in a current folder
        // that no longer exists.
        fs::current_path(previous_);
        fs::remove_all(folder_);
    }
    // Texts of the boxes recorded since the last reset, in order. Comparing the whole list with
    // one expected text also proves that no second box was shown.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : LTMD_Messages::Recorded_Boxes) texts.push_back(b.text);
        return texts;
    }
    // The reference record. A test may alter it before copying it into the settings, and compares
    // the result with it afterwards.
    Fourier_Input_Data_Type record_;
    fs::path folder_, previous_;
};

// Opens the dialog once on each tab and presses OK with nothing typed. OK sets input_modified even
// though no value differs, so the flag means that the dialog was accepted, not that something
// changed.
TEST_F(DensmapInputDialog, OkWithoutEditsKeepsTheRecordOnEveryTab) {
    Densmap::Settings_State& settings = Densmap::Settings_Part();
    for (int command : {C::Edit_Title, C::Edit_Data_Files, C::Edit_Cell, C::Edit_Space_Group, C::Edit_Fourier,
                        C::Edit_Atoms, C::Edit_Reflections, C::Edit_Scan_Peaks, C::Edit_List_Informations}) {
        SCOPED_TRACE(command);
        // Restored in every round, so a tab that spoiled the record cannot make the next one fail.
        settings.Fourier_Input_Data = record_;
        Gui::Set_Menu_Enabled(C::Plot, true);
        Gui::Install_Script({}, {press(1)});
        Densmap::Edit_Input_Tab(command);
        Expect_Same(settings.Fourier_Input_Data, record_);
        EXPECT_TRUE(settings.Fourier_Input_Data.input_modified);
        EXPECT_FALSE(settings.Fourier_Input_Data.input_cancelled);
        // The boxes are not reset inside the loop, so this covers the tabs already visited as
        // well.
        EXPECT_TRUE(Boxes().empty());
    }
    // A symbol that no setting carries is said to be undetermined and kept as it was.
    record_.space_group_symbol = "Q 9 9";
    settings.Fourier_Input_Data = record_;
    Gui::Install_Script({}, {press(1)});
    Densmap::Edit_Input_Tab(C::Edit_Space_Group);
    Expect_Same(settings.Fourier_Input_Data, record_);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Space Group undetermined"});
}

// A title longer than 80 characters (the refinement writes titles of any length) stays whole
// through an OK on any tab, and a long one typed is kept whole too.
TEST_F(DensmapInputDialog, ALongTitleStaysWhole) {
    const std::string long_title =
        "PbSO4 anglesite, X-ray Cu K-alpha1,2: Rietveld refinement of the simulated pattern, run 12 of series B "
        "(final), 295 K";
    const std::string typed = long_title + ", Fo synthesis to 0.6 A";
    // Each case names the tab opened, the text typed and the title that must remain. The first one
    // edits the cell only, to show that an OK given on another tab leaves the title whole.
    const struct {
        const char* what;
        int command;
        std::vector<std::pair<int, std::string>> fields;
        std::string title;
    } cases[] = {
        {"cell edited", C::Edit_Cell, {{1009, "12.5"}}, long_title},
        {"title tab, OK alone", C::Edit_Title, {}, long_title},
        {"long title typed", C::Edit_Title, {{1147, typed}}, typed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        record_.title = long_title;
        Settings_Part().Fourier_Input_Data = record_;
        Gui::Install_Script({}, {press(1, c.fields)});
        Densmap::Edit_Input_Tab(c.command);
        // Only the title is compared, because the first case does change a cell length.
        EXPECT_EQ(Settings_Part().Fourier_Input_Data.title, c.title);
        EXPECT_TRUE(Settings_Part().Fourier_Input_Data.input_modified);
    }
}

// One typed change and the record it must leave.
struct Edit_Case {
    // The answers are used up in order by one dialog. An answer with button 0 sets controls and
    // leaves the dialog open, so a choice can take effect before the next answer uses what depends
    // on it. The function expected turns a copy of the loaded record into the one the dialog must
    // leave.
    const char* name;
    int command;
    std::vector<Answer> answers;
    std::function<void(Fourier_Input_Data_Type&)> expected;
};

TEST_F(DensmapInputDialog, ATypedChangeChangesThatFieldAlone) {
    // Grid entries read "row,column,text", counted from one: "2,3,0.75" is the second atom's y,
    // held in Atom[1].X[1]. Column 1 is the label, 2 to 4 the coordinates, 5 the occupancy and 6
    // Biso. In the case "grid z" the loaded grid 48 60 1200 becomes 48 60 80, while the automatic
    // grid is held as three zeros. A group chosen by number is stored as its symbol, so 62 gives
    // "P N M A".
    const std::vector<Edit_Case> cases = {
        {"title", C::Edit_Title, {press(1, {{1147, "new title"}})}, [](auto& d) { d.title = "new title"; }},
        {"cell b", C::Edit_Cell, {press(1, {{1009, "12.5"}})}, [](auto& d) { d.cell.Lengths[1] = 12.5f; }},
        {"code name", C::Edit_Data_Files, {press(1, {{1028, "other"}, {1063, "1"}})},
         [](auto& d) { d.code_name = "other"; d.binary_output_on = 1; }},
        {"group by IT number", C::Edit_Space_Group, {press(0, {{1021, "1"}}), press(1, {{1020, "62"}})},
         [](auto& d) { d.space_group_symbol = "P N M A"; }},
        {"group by Hall symbol", C::Edit_Space_Group, {press(0, {{1021, "3"}}), press(1, {{1018, "1"}})},
         [](auto& d) { d.space_group_symbol = "P 1"; }},
        {"kind", C::Edit_Fourier, {press(1, {{1016, "3"}})}, [](auto& d) { d.synthesis_kind = 3; }},
        {"automatic grid", C::Edit_Fourier, {press(1, {{1019, "1"}})}, [](auto& d) { d.grid = {0, 0, 0}; }},
        {"grid z", C::Edit_Fourier, {press(1, {{1027, "80"}})}, [](auto& d) { d.grid[2] = 80; }},
        {"atom y", C::Edit_Atoms, {press(1, {{1007, "2,3,0.75"}})}, [](auto& d) { d.atoms.Atom[1].X[1] = 0.75f; }},
        {"one more atom", C::Edit_Atoms,
         {press(0, {{1268, "3"}}), press(1, {{1007, "3,1,c9"}, {1007, "3,2,0.5"}, {1007, "3,3,0.5"}, {1007, "3,4,0.5"},
                                             {1007, "3,5,1"}, {1007, "3,6,0.3"}})},
         [](auto& d) {
             d.atoms.N_Atoms = 3;
             // The copy only makes room for a third atom. The defaults set next, and then the
             // typed values, define what it must hold.
             d.atoms.Atom.push_back(d.atoms.Atom[1]);
             LTMD_Atom_Lists::Set_Atom_Defaults(d.atoms.Atom[2]);
             d.atoms.Atom[2].Label = "c9";
             // Nobody types the chemical symbol: it is derived from the label, so "c9" gives "C",
             // while the label keeps its lower case.
             d.atoms.Atom[2].Chem_Symbol = "C";
             d.atoms.Atom[2].X = {0.5f, 0.5f, 0.5f};
             d.atoms.Atom[2].Occ = 1.0f;
             d.atoms.Atom[2].Biso = 0.3f;
         }},
        {"no atoms", C::Edit_Atoms, {press(1, {{1003, "1"}})}, [](auto& d) { d.atoms = {}; }},
        {"s max", C::Edit_Reflections, {press(1, {{1149, "0.9"}})}, [](auto& d) { d.s_max = 0.9f; }},
        {"peaks off", C::Edit_Scan_Peaks, {press(1, {{1031, "0"}})}, [](auto& d) { d.peak_count = 0; d.scan_peaks_on = 0; }},
        {"atom list too", C::Edit_List_Informations, {press(1, {{1064, "1"}, {1126, "2.5"}})},
         [](auto& d) { d.list_mode = 3; d.angle_distance_max = 2.5f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings_Part().Fourier_Input_Data = record_;
        LTMD_Messages::Reset_Headless_Messages();
        Gui::Install_Script({}, std::deque<Answer>(c.answers.begin(), c.answers.end()));
        Densmap::Edit_Input_Tab(c.command);
        // The change is applied to a copy, so record_ stays the starting point for the next case,
        // and comparing the whole record shows that no other compared field moved.
        Fourier_Input_Data_Type expected = record_;
        c.expected(expected);
        Expect_Same(Settings_Part().Fourier_Input_Data, expected);
        EXPECT_TRUE(Boxes().empty());
    }
}

// Each case types a bad entry, presses OK, expects one message and then cancels. The last part
// corrects the entry in place of cancelling.
TEST_F(DensmapInputDialog, BadEntriesAreRefusedAndCancelStoresNothing) {
    Densmap::Settings_State& settings = Densmap::Settings_Part();
    // Some cases also type a valid title, "changed", next to the bad entry; it must be dropped
    // with the rest. The values 1e39, -4e38 and 3.5e38 are readable numbers, but single precision
    // ends near 3.4e38, so they are refused like unreadable text.
    const struct {
        const char* name;
        int command;
        std::vector<std::pair<int, std::string>> fields;
        std::string message;
    } cases[] = {
        {"blank code name", C::Edit_Data_Files, {{1147, "changed"}, {1028, ""}}, "Some fields are undefined on Data File Dialog"},
        {"unreadable a", C::Edit_Cell, {{1147, "changed"}, {1008, "abc"}}, "Some fields are undefined on Cell parameters"},
        {"a outside its range", C::Edit_Cell, {{1008, "500"}}, "Some fields are undefined on Cell parameters"},
        {"empty F000", C::Edit_Fourier, {{1014, ""}}, "Some fields on Fourier FFT are undefined"},
        // Numbers beyond single precision would be kept as infinity and written so to the file.
        {"F000 beyond single precision", C::Edit_Fourier, {{1014, "1e39"}}, "Some fields on Fourier FFT are undefined"},
        {"B beyond single precision", C::Edit_Atoms, {{1007, "1,6,-4e38"}}, "Some fields on Atoms informations are undefined"},
        {"S max beyond single precision", C::Edit_Reflections, {{1149, "1E39"}}, "Some fields are undefined on Reflections Information"},
        {"d max beyond single precision", C::Edit_List_Informations, {{1122, "3.5e38"}}, "Some fields are undefined on List Information"},
        {"numeric label", C::Edit_Atoms, {{1007, "1,1,123"}}, "Some fields on Atoms informations are undefined"},
        {"label that the file would cut to a number", C::Edit_Atoms, {{1007, "1,1,1e10x"}}, "Some fields on Atoms informations are undefined"},
        {"label with a blank", C::Edit_Atoms, {{1007, "1,1,o 1"}}, "Some fields on Atoms informations are undefined"},
        {"unreadable coordinate", C::Edit_Atoms, {{1007, "2,2,x"}}, "Some fields on Atoms informations are undefined"},
        {"file atoms without a name", C::Edit_Atoms, {{1003, "2"}}, "Some fields on Atoms informations are undefined"},
        {"no reflections file", C::Edit_Reflections, {{1050, ""}}, "You need select a reflection file"},
        {"unreadable sigma", C::Edit_Reflections, {{1150, "--"}}, "Some fields are undefined on Reflections Information"},
        {"unreadable distance", C::Edit_List_Informations, {{1119, "1..2"}}, "Some fields are undefined on List Information"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        settings.Fourier_Input_Data = record_;
        // Cancel must not clear this flag, or the edits made before would no longer count as
        // unsaved.
        settings.Fourier_Input_Data.input_modified = true;  // unsaved edits from before
        Gui::Set_Menu_Enabled(C::Plot, true);
        LTMD_Messages::Reset_Headless_Messages();
        // The refused OK keeps the dialog open: the person then cancels it.
        Gui::Install_Script({}, {press(1, c.fields), press(2)});
        Densmap::Edit_Input_Tab(c.command);
        // Exactly one box: the refused OK gives it, and the Cancel after it adds none.
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.message});
        EXPECT_TRUE(settings.Fourier_Input_Data.input_cancelled);
        // The refusal leaves no error behind once the dialog is cancelled; input_cancelled alone
        // records how it ended.
        EXPECT_FALSE(settings.Fourier_Input_Data.input_error);
        EXPECT_TRUE(settings.Fourier_Input_Data.input_modified);
        // Plot stays enabled because nothing was stored. An accepted OK disables it, as the end of
        // this test shows.
        EXPECT_TRUE(Gui::Menu_Enabled(C::Plot));
        Expect_Same(settings.Fourier_Input_Data, record_);
    }
    // A refused entry corrected in the same dialog is then taken.
    settings.Fourier_Input_Data = record_;
    LTMD_Messages::Reset_Headless_Messages();
    // Both answers go to the same dialog. The first is refused, the second replaces the text in
    // the same control and is accepted, so just one message is recorded.
    Gui::Install_Script({}, {press(1, {{1008, "abc"}}), press(1, {{1008, "11"}})});
    Densmap::Edit_Input_Tab(C::Edit_Cell);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Some fields are undefined on Cell parameters"});
    EXPECT_EQ(settings.Fourier_Input_Data.cell.Lengths[0], 11.0f);
    // Plot was still enabled after the loop above, so it is this accepted OK that disables it.
    EXPECT_FALSE(Gui::Menu_Enabled(C::Plot));
    EXPECT_TRUE(Gui::Menu_Enabled(C::Save));
}

TEST_F(DensmapInputDialog, NewFillsTheDialogAndWritesTheInputFile) {
    Densmap::Settings_State& settings = Densmap::Settings_Part();
    // New starts here from an empty record, not from the loaded one, so what the file holds comes
    // from the typed values or the defaults.
    settings.Fourier_Input_Data = Fourier_Input_Data_Type{};
    settings.Fourier_Input_Data.input_cancelled = true;  // left from an earlier cancel
    const std::string wd = folder_.string();
    // The first answer fills the controls and leaves the dialog open, the second presses OK, and
    // the third is for the file dialog. The cell of 5 5 5 90 90 90 fits the cubic group 221.
    Gui::Install_Script(
        {}, {press(0, {{1147, "fresh map"}, {1028, "fresh"}, {1078, wd}, {1008, "5"}, {1009, "5"}, {1010, "5"},
                       {1011, "90"}, {1012, "90"}, {1013, "90"}, {1020, "221"}, {1050, "fresh.fou"}}),
             press(1), choose_file(1, (folder_ / "fresh.inp").string())});
    Densmap::New_Fourier_Input();
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    // The flag set above must be cleared by New itself; otherwise the old cancel would pass for a
    // cancel of this dialog.
    EXPECT_FALSE(settings.Fourier_Input_Data.input_cancelled);
    EXPECT_FALSE(settings.Fourier_Input_Data.input_error);
    // The file dialog returned a full path, but the record keeps the name without its folder.
    EXPECT_EQ(settings.Fourier_Input_Data.input_file, "fresh.inp");
    // Read back from disk, so New must have finished writing the file before it returned.
    std::ifstream in(folder_ / "fresh.inp");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(" Title  fresh map"), std::string::npos);
    // Only the number 221 was typed; the file gets the symbol that belongs to it.
    EXPECT_NE(text.str().find(" Spgr P M -3 M"), std::string::npos);
    // No synthesis kind was typed, so this line comes from the default of an empty record.
    EXPECT_NE(text.str().find(" Fourier fobs\n"), std::string::npos);
    EXPECT_EQ(Gui::Status_Text(1), "File: fresh.inp");
    EXPECT_TRUE(Gui::Menu_Enabled(C::Fourier_Program));
}

}  // namespace
