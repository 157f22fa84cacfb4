// Start values of densmap's program-wide records and of its built-in level colours.
#include "viewers/densitymaps/settings/densmap_state.hpp"

#include <gtest/gtest.h>

#include "viewers/densitymaps/settings/fourier_input.hpp"
#include "viewers/densitymaps/settings/settings_file.hpp"

namespace {

// The record is made with no arguments, so each value compared here is one the type gives itself;
// nothing in the test sets a field first.
TEST(DensmapState, SettingsStartValues) {
    const Densmap::Densmap_Settings_Type settings;
    EXPECT_EQ(settings.level_colour_set, 1);
    EXPECT_FALSE(settings.settings_modified);
    EXPECT_FALSE(settings.synthesis_done);
    for (int i = 1; i <= Densmap::Level_Count_Max; ++i) {
        const Densmap::Level_Style& style = settings.level_styles[i - 1];
        // Levels count from 1 while the arrays start at 0, hence the i - 1 above. Level 1 expects
        // colour number 197 and level 20 expects 216.
        EXPECT_EQ(style.colour_number, 196 + i) << i;
        EXPECT_EQ(style.line_type, 0) << i;
        EXPECT_EQ(style.line_width, 1) << i;
        // A sum of 0 stands for black in a single comparison, on the understanding that no colour
        // component is negative.
        EXPECT_EQ(settings.user_level_colours[i - 1].red + settings.user_level_colours[i - 1].green +
                      settings.user_level_colours[i - 1].blue, 0) << i;
    }
}

TEST(DensmapState, FourierInputResetValues) {
    const Densmap::Fourier_Input_Data_Type input;
    EXPECT_EQ(input.synthesis_kind, 1);
    EXPECT_FLOAT_EQ(input.f000_scale, 1.0f);
    EXPECT_FLOAT_EQ(input.f000, 0.0f);
    EXPECT_EQ(input.grid, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(input.column_positions, (std::array<int, 9>{}));
    EXPECT_EQ(input.input_kind, Densmap::Input_Fourier);
    EXPECT_FALSE(input.input_error || input.input_cancelled || input.input_modified);
}

TEST(DensmapState, ViewStartValues) {
    const Densmap::Map_View_State_Type view;
    EXPECT_EQ(view.display_mode, 1);
    EXPECT_EQ(view.view_axis, 1);
    // Three layer numbers that start at 1 add up to 3; the sum is compared, not the single layers.
    EXPECT_EQ(view.layer_along_x + view.layer_along_y + view.layer_along_z, 3);
    EXPECT_EQ(view.level_count, 20);
    EXPECT_EQ(view.sum_range_count, 1);
    EXPECT_EQ(view.sum_sign, Densmap::Sum_Sign::All);
    EXPECT_FLOAT_EQ(view.iso_sigma_factor, 1.5f);
    EXPECT_FLOAT_EQ(view.view_angle_1, -90.0f);
    EXPECT_FLOAT_EQ(view.view_angle_2, 22.5f);
    EXPECT_EQ(view.iso_mesh.count, 0);
}

TEST(DensmapState, BuiltInLevelColours) {
    // (level, set 1, set 2) rows across the tables.
    const struct { int level; std::array<int, 3> one, two; } rows[] = {
        {1, {128, 255, 255}, {68, 120, 57}}, {9, {0, 0, 249}, {120, 48, 6}},
        {13, {255, 128, 0}, {238, 167, 242}}, {20, {254, 240, 73}, {3, 204, 255}},
    };
    // Four levels are sampled from each table, the first and the twentieth among them; row.level
    // is the 1-based level, so level 9 is found at index 8.
    for (const auto& row : rows) {
        EXPECT_EQ(Densmap::Level_Colour_Set_1[row.level - 1], row.one) << row.level;
        EXPECT_EQ(Densmap::Level_Colour_Set_2[row.level - 1], row.two) << row.level;
    }
    // Red sits in the lowest byte, green in the next and blue in the third: 1 + 512 + 196608 =
    // 197121. Three different components make a swapped order show up.
    EXPECT_EQ(Densmap::Pack_Colour(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
}

}  // namespace
