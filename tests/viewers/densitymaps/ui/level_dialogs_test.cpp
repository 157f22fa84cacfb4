// The level colours and styles dialogs and the level command through the scripted person.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "viewers/densitymaps/data/map_files.hpp"
#include "viewers/densitymaps/settings/settings_file.hpp"
#include "viewers/densitymaps/ui/input_dialog.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

using Answer = Gui::Scripted_Answer;
using namespace Densmap;

// Scripted answers with their fields named: the button pressed and the control values typed.
Answer press(int button, std::vector<std::pair<int, std::string>> fields = {}) {
    // Without fields the answer is a bare button press, with which a test accepts or cancels a
    // dialog as it stands.
    Answer a;
    a.exit_button = button;
    a.fields = std::move(fields);
    return a;
}

// A colour dialog's answer: the button and the colour chosen ("#rrggbb").
Answer choose_colour(int button, std::string colour) {
    // Takes its place in the script right after the swatch press that opens the colour dialog.
    Answer a = press(button);
    a.colour = std::move(colour);
    return a;
}

// The button for level colour 3. The same colour is index 2 in user_level_colours and entry
// First_Level_Entry + 3 in the palette.
constexpr int Swatch_3 = 1224;

// Resets the shared settings before each test. The loaded map's density values are not reset here,
// so a test that depends on them sets them itself.
class DensmapLevelDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui_Test::Drain_Messages();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        Settings_Part().Densmap_Settings = Densmap_Settings_Type{};
        Settings_Part().Map_View_State = Map_View_State_Type{};
        // With the palette at zero, the colours found there later must have been put there by the
        // dialog.
        Settings_Part().Palette.fill(0);
        // Every level gets its own colour, for example {2, 4, 6} at index 2, so a change that
        // lands on the wrong level shows.
        for (int i = 0; i < Level_Count_Max; ++i)
            Settings_Part().Densmap_Settings.user_level_colours[std::size_t(i)] = {i, 2 * i, 3 * i};
        Settings_Part().Map_View_State.user_colours_defined = true;
    }
    void TearDown() override { Gui::Remove_Script(); }
    // Packs a colour the way the palette holds it, so that the built-in sets can be compared with
    // palette entries.
    static int Packed(const std::array<int, 3>& c) { return Pack_Colour(c[0], c[1], c[2]); }
};

TEST_F(DensmapLevelDialogs, ChoosingSetTwoSetsThePaletteAndIsSaved) {
    Settings_State& settings = Settings_Part();
    Gui::Install_Script({}, {press(1, {{1198, "2"}})});
    Level_Colours_Dialog();
    // Levels count from one and the colour set from zero: level 1 is palette entry
    // First_Level_Entry + 1 and Level_Colour_Set_2[0].
    for (int i = 1; i <= Level_Count_Max; ++i)
        EXPECT_EQ(settings.Palette[std::size_t(First_Level_Entry + i)], Packed(Level_Colour_Set_2[std::size_t(i - 1)])) << i;
    EXPECT_EQ(settings.Densmap_Settings.level_colour_set, 2);
    EXPECT_TRUE(settings.Densmap_Settings.settings_modified);
    // OK on the set already chosen changes nothing to save.
    settings.Densmap_Settings.settings_modified = false;
    // The flag was cleared just before, so only this second OK could set it again.
    Gui::Install_Script({}, {press(1)});
    Level_Colours_Dialog();
    EXPECT_FALSE(settings.Densmap_Settings.settings_modified);
    EXPECT_EQ(settings.Palette[std::size_t(First_Level_Entry + 1)], Packed(Level_Colour_Set_2[0]));
}

TEST_F(DensmapLevelDialogs, UserSwatchEdits) {
    Settings_State& settings = Settings_Part();
    // A copy, not a reference, because the dialog changes the array it is compared with.
    const auto before = settings.Densmap_Settings.user_level_colours;
    // Edited and cancelled: the user set stays.
    Gui::Install_Script({}, {press(Swatch_3, {{1198, "3"}}), choose_colour(1, "#102030"), press(2)});
    Level_Colours_Dialog();
    // The colour dialog was accepted, but the dialog around it was cancelled: a new colour is held
    // back until the outer OK.
    EXPECT_EQ(settings.Densmap_Settings.user_level_colours[2].red, before[2].red);
    EXPECT_FALSE(settings.Densmap_Settings.settings_modified);
    // The choice of set 3 is dropped by Cancel as well.
    EXPECT_EQ(settings.Densmap_Settings.level_colour_set, 1);
    // Edited with the user set chosen and OK: colour 3 alone changes.
    Gui::Install_Script({}, {press(Swatch_3, {{1198, "3"}}), choose_colour(1, "#102030"), press(1)});
    Level_Colours_Dialog();
    const auto& after = settings.Densmap_Settings.user_level_colours;
    for (int i = 0; i < Level_Count_Max; ++i) {
        if (i == 2) continue;
        EXPECT_EQ(after[std::size_t(i)].red, before[std::size_t(i)].red) << i;
        EXPECT_EQ(after[std::size_t(i)].blue, before[std::size_t(i)].blue) << i;
    }
    // "#102030" splits into the bytes 0x10, 0x20 and 0x30 for red, green and blue.
    EXPECT_EQ(after[2].red, 0x10);
    EXPECT_EQ(after[2].green, 0x20);
    EXPECT_EQ(after[2].blue, 0x30);
    EXPECT_EQ(settings.Palette[std::size_t(First_Level_Entry + 3)], Pack_Colour(0x10, 0x20, 0x30));
    EXPECT_TRUE(settings.Densmap_Settings.settings_modified);
    // A swatch press while a built-in set is chosen opens no colour dialog.
    Gui::Install_Script({}, {press(Swatch_3, {{1198, "1"}}), choose_colour(1, "#ffffff")});
    Level_Colours_Dialog();
    // Still the red of the edit before; white, if taken, would have made it 0xff.
    EXPECT_EQ(settings.Densmap_Settings.user_level_colours[2].red, 0x10);
}

TEST_F(DensmapLevelDialogs, StylesConfirmedBeforeCancelAreKept) {
    Settings_State& settings = Settings_Part();
    // A copy of the styles as they were, whereas s below is a reference and therefore also shows
    // what the later dialogs store.
    const auto before = settings.Densmap_Settings.level_styles;
    // Button 1 stores the style of the level chosen in 1246 and keeps the dialog open; the Cancel
    // that follows does not take it back. Level 2 is index 1.
    Gui::Install_Script({}, {press(1, {{1246, "2"}, {1245, "3"}, {1247, "3"}}), press(2)});
    Level_Styles_Dialog();
    const auto& s = settings.Densmap_Settings.level_styles;
    EXPECT_EQ(s[1].line_width, 3);
    EXPECT_EQ(s[1].line_type, 3);
    for (int i = 0; i < Level_Count_Max; ++i) {
        if (i != 1) {
            EXPECT_EQ(s[std::size_t(i)].line_type, before[std::size_t(i)].line_type) << i;
        }
    }
    EXPECT_TRUE(settings.Densmap_Settings.settings_modified);
    // Finish takes the last level too; nothing pressed before Cancel changes nothing.
    settings.Densmap_Settings.settings_modified = false;
    Gui::Install_Script({}, {press(2, {{1246, "5"}, {1245, "4"}})});
    Level_Styles_Dialog();
    // Here values were typed but never confirmed, so Cancel drops them and there is nothing to
    // save.
    EXPECT_FALSE(settings.Densmap_Settings.settings_modified);
    // Finish is the only answer in this script: it stores the style of level 20, index 19, and
    // closes the dialog in one press.
    Gui::Install_Script({}, {press(1254, {{1246, "20"}, {1245, "5"}, {1247, "4"}})});
    Level_Styles_Dialog();
    EXPECT_EQ(s[19].line_width, 5);
    EXPECT_EQ(s[19].line_type, 4);
}

// Follows one view state through several openings of the dialog, so each step starts from what the
// one before left. The bounds in densities and in sigma units are two separate pairs, and editing
// one must not disturb the other.
TEST_F(DensmapLevelDialogs, LevelRangeInDensitiesAndSigmaUnits) {
    Settings_Part().Map_View_State.display_mode = 1;
    Data_Part().Loaded_Density_Map.density_min = -4.0f;
    Data_Part().Loaded_Density_Map.density_max = 6.0f;
    Data_Part().Loaded_Density_Map.density_sigma = 0.5f;
    // Sigma values -2 and 3 are held as densities -1 and 1.5.
    Gui::Install_Script({}, {press(0, {{1179, "2"}}), press(1, {{1088, "8"}, {1089, "-2"}, {1090, "3"}})});
    Define_Map_Levels();
    // A reference, so the checks after each later call read the current state.
    auto& v = Settings_Part().Map_View_State;
    EXPECT_EQ(v.level_count, 8);
    EXPECT_EQ(v.level_type, Level_Type::Sigma_Values);
    EXPECT_TRUE(v.user_level_range);
    EXPECT_FLOAT_EQ(v.sigma_bounds[0], -1.0f);
    EXPECT_FLOAT_EQ(v.sigma_bounds[1], 1.5f);
    // The density pair still equals the map's minimum and maximum, since only the sigma pair was
    // typed.
    EXPECT_FLOAT_EQ(v.density_bounds[0], -4.0f);
    EXPECT_FLOAT_EQ(v.density_bounds[1], 6.0f);
    // Reopened: OK without edits keeps them; leaving with densities keeps the sigma pair.
    Gui::Install_Script({}, {press(1)});
    // The held densities -1 and 1.5 are shown in sigma units again, so an unedited OK must bring
    // back the same pair and not scale it a second time.
    Define_Map_Levels();
    EXPECT_FLOAT_EQ(v.sigma_bounds[0], -1.0f);
    EXPECT_FLOAT_EQ(v.sigma_bounds[1], 1.5f);
    // Switches back to densities and types the lower bound alone; the upper one stays at 6.
    Gui::Install_Script({}, {press(0, {{1179, "1"}}), press(1, {{1089, "-3.5"}})});
    Define_Map_Levels();
    EXPECT_EQ(v.level_type, Level_Type::Density_Values);
    EXPECT_FLOAT_EQ(v.density_bounds[0], -3.5f);
    EXPECT_FLOAT_EQ(v.density_bounds[1], 6.0f);
    EXPECT_FLOAT_EQ(v.sigma_bounds[0], -1.0f);
    // Cancel puts the count and the type back.
    Gui::Install_Script({}, {press(2, {{1088, "3"}})});
    Define_Map_Levels();
    EXPECT_EQ(v.level_count, 8);
    EXPECT_EQ(v.level_type, Level_Type::Density_Values);
    // A bad bound is refused and the dialog stays open; so is one that single precision cannot
    // hold, as a density or once turned from sigma units into one.
    Data_Part().Loaded_Density_Map.density_sigma = 4.0f;
    // In the last case 1e38 itself fits single precision, but times the sigma of 4 it gives 4e38,
    // above the limit near 3.4e38. The first answer of that case switches to sigma units.
    const std::vector<Answer> refused[] = {{press(1, {{1089, "low"}})},
                                           {press(1, {{1089, "1e39"}})},
                                           {press(0, {{1179, "2"}}), press(1, {{1090, "1e38"}})}};
    for (const auto& answers : refused) {
        SCOPED_TRACE(answers.back().fields.back().second);
        LTMD_Messages::Reset_Headless_Messages();
        std::deque<Answer> script(answers.begin(), answers.end());
        // A refused OK leaves the dialog open, so the script needs a Cancel to end it.
        script.push_back(press(2));
        Gui::Install_Script({}, script);
        Define_Map_Levels();
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);
        EXPECT_FLOAT_EQ(v.density_bounds[0], -3.5f);
        // Still 1.5 although the map's sigma is now 4: the sigma pair is held as densities and
        // does not follow a new sigma.
        EXPECT_FLOAT_EQ(v.sigma_bounds[1], 1.5f);
    }
}

TEST_F(DensmapLevelDialogs, MapWithoutSpreadHasNoSigmaUnits) {
    Settings_State& settings = Settings_Part();
    settings.Map_View_State.display_mode = 2;
    Data_Part().Loaded_Density_Map.density_min = 1.0f;
    Data_Part().Loaded_Density_Map.density_max = 1.0f;
    Data_Part().Loaded_Density_Map.density_sigma = 0.0f;
    // Sigma units are already chosen here, and the script asks for them again. With a sigma of
    // zero both must give way to densities.
    settings.Map_View_State.level_type = Level_Type::Sigma_Values;
    // The styles button does nothing outside mode 1.
    Gui::Install_Script({}, {press(0, {{1179, "2"}}), press(1244), press(1)});
    Define_Map_Levels();
    // Button 1244 was pressed in display mode 2, so the styles dialog, 117, must not be among
    // those shown.
    for (int shown : Gui::Recorded().dialogs_shown) EXPECT_NE(shown, 117);
    EXPECT_EQ(settings.Map_View_State.level_type, Level_Type::Density_Values);
    // Turning a density into sigma units divides by sigma, which is zero here; no infinity or NaN
    // may end up in the bounds.
    EXPECT_TRUE(std::isfinite(settings.Map_View_State.sigma_bounds[0]));
    EXPECT_FLOAT_EQ(settings.Map_View_State.density_bounds[0], 1.0f);
}

TEST_F(DensmapLevelDialogs, IsosurfaceLevel) {
    auto& v = Settings_Part().Map_View_State;
    // In this mode Define_Map_Levels asks for one level, held as a factor of sigma, in place of a
    // range.
    v.display_mode = 4;
    v.iso_sigma_factor = 1.25f;  // more digits than the field shows
    Data_Part().Loaded_Density_Map.density_sigma = 2.0f;
    // The cases run in order on the same state, so a refused entry after "new level" must leave
    // 2.5. The text 1.25001 counts as unedited, and the stored 1.25 stays. The factor 3e38 fits
    // single precision, but with a sigma of 2 the level would be 6e38, which does not.
    const struct {
        const char* name;
        Answer answer;
        float expected;
    } cases[] = {
        {"cancelled", press(2, {{1256, "3.0"}}), 1.25f},
        {"unedited", press(1), 1.25f},
        {"same value", press(1, {{1256, "1.25001"}}), 1.25f},
        {"new level", press(1, {{1256, "2.5"}}), 2.5f},
        {"not a number", press(1, {{1256, "x"}}), 2.5f},
        {"beyond single precision", press(1, {{1256, "1e39"}}), 2.5f},
        {"level beyond single precision", press(1, {{1256, "3e38"}}), 2.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gui::Install_Script({}, {c.answer});
        Define_Map_Levels();
        EXPECT_FLOAT_EQ(v.iso_sigma_factor, c.expected);
    }
}

}  // namespace
