// The settings file densmap.set, the palette of the contour levels and the remembered working
// directory (densmap.dir, .densmap_dir on UNIX, and the LastDirectory line of tesseron.set).
#pragma once

#include <array>
#include <string>

#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

// The two built-in colour sets of the contour levels, level 1 first.
inline constexpr std::array<std::array<int, 3>, Level_Count_Max> Level_Colour_Set_1 = {{
    {128, 255, 255}, {55, 255, 255}, {0, 255, 255},  {181, 218, 255}, {77, 166, 255},
    {6, 131, 255},   {153, 153, 255}, {94, 94, 255}, {0, 0, 249},     {0, 0, 170},
    {231, 81, 16},   {241, 107, 50}, {255, 128, 0},  {255, 152, 49},  {230, 169, 9},
    {247, 189, 36},  {249, 205, 89}, {206, 191, 2},  {251, 232, 2},   {254, 240, 73}}};
inline constexpr std::array<std::array<int, 3>, Level_Count_Max> Level_Colour_Set_2 = {{
    {68, 120, 57},   {73, 150, 57},  {76, 186, 54},  {44, 252, 3},    {166, 163, 72},
    {199, 194, 55},  {224, 218, 33}, {250, 242, 0},  {120, 48, 6},    {158, 67, 14},
    {214, 91, 19},   {250, 144, 82}, {238, 167, 242}, {223, 99, 230}, {226, 50, 235},
    {242, 3, 255},   {31, 95, 115},  {37, 132, 161}, {18, 161, 204},  {3, 204, 255}}};

// Sets program_directory and settings_file from the environment variable named and reads
// densmap.set: colours, level set, level styles and user colours, browser (UNIX).
void Read_Settings_File(const std::string& variable);

// Writes densmap.set into the directory the environment variable names (created if missing).
void Write_Settings_File(const std::string& variable);

// Palette entries 0 and 120 from the background and foreground colours, 197 to 216 from the
// current level_colour_set (1 or any value outside 1 to 3: set 1).
void Load_Level_Palette();

// Mode starting with "w" (either case): remember the current directory; anything else or no
// mode: change to the remembered directory.
void Last_Directory(const std::string& mode = "");

}  // namespace Densmap
