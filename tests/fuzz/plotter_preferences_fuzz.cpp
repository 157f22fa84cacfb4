// Fuzz target: the plotter's preferences file (curvo050.set).
//
// Input: the whole file, read into fresh records.
//
// Checks: the reading never crashes, hangs or allocates without bound; it fails with a message
// or succeeds without one; every choice read (line styles, pitches, markers, positions, fonts,
// text styles, contour kind, granularity, levels, shading) and the window size stand within
// their lists and bounds, and the texts within their widths; the file written from what was read
// has 59 lines and reads back without failure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plotter/config/preferences_file.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

using namespace Plotter;

// Takes both records by const reference and stops at the first value out of bounds. The caller
// runs it whether or not the read failed, so the reader must leave usable values behind even when
// it gives up partway; a field the text never reached is checked with its start value.
void Check_Ranges(const Plot_Preferences_Record& p, const Main_Window_Preferences_Record& m) {
    // Both ends count as inside: with bounds 1 and 5, the values 1 and 5 pass while 0 and 6 fail.
    const auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    FUZZ_CHECK(within(m.Window_Width, Window_Size_Min, Window_Size_Max), "window width outside its bounds");
    FUZZ_CHECK(within(m.Window_Height, Window_Size_Min, Window_Size_Max), "window height outside its bounds");
    for (const auto& row : p.Profile_Style) {
        // Profile styles may go down to -1, whereas the two curve styles of the Prf record start
        // at 0, so the two checks can't share one lower bound.
        FUZZ_CHECK(within(row.Line_Style, -1, 4), "profile line style outside its list");
        FUZZ_CHECK(within(row.Line_Pitch, 1, 5), "profile pitch outside its list");
        FUZZ_CHECK(within(row.Marker_Type, 1, 8), "profile marker outside its list");
    }
    const auto& g = p.Graph2D_Preferences;
    FUZZ_CHECK(within(g.Title_Position, 1, 4) && within(g.XLabel_Position, 1, 4), "position outside its list");
    FUZZ_CHECK(within(g.YLabel_Orientation, 1, 10), "label orientation outside its list");
    FUZZ_CHECK(within(g.Legend_Position, 1, 4), "legend position outside its list");
    for (int font : {g.Title_Font, g.XLabel_Font, g.YLabel_Font, g.XScale_Font, g.YScale_Font, g.Legend_Font})
        FUZZ_CHECK(within(font, 1, 4), "font outside its list");
    for (int style : {g.Title_Style, g.XLabel_Style, g.YLabel_Style, g.XScale_Style, g.YScale_Style, g.Legend_Style})
        FUZZ_CHECK(within(style, 1, 9), "text style outside its list");
    const auto& prf = p.Prf_Preferences;
    FUZZ_CHECK(within(prf.Ycalc_Line_Style, 0, 4) && within(prf.Ydif_Line_Style, 0, 4), "curve style outside its list");
    for (int pitch : {prf.Ycalc_Pitch, prf.Ydif_Pitch, prf.Reflection_Pitch})
        FUZZ_CHECK(within(pitch, 1, 5), "curve pitch outside its list");
    FUZZ_CHECK(within(prf.Ycalc_Marker_Type, 1, 8) && within(prf.Ydif_Marker_Type, 1, 8), "curve marker outside its list");
    const auto& c = p.Contour2D_Preferences;
    FUZZ_CHECK(within(c.Graph_Type, 1, 5), "contour kind outside its list");
    // Granularity must equal one of the listed values, so a number lying between two of them fails
    // here although a range test would let it through.
    FUZZ_CHECK(std::find(Granularity_Values.begin(), Granularity_Values.end(), c.Granularity) != Granularity_Values.end(),
               "granularity not one of its values");
    FUZZ_CHECK(within(c.Levels, Contour_Levels_Min, Contour_Levels_Max), "levels outside their range");
    FUZZ_CHECK(within(p.Surface3D_Preferences.Shading_Type, 1, 4), "shading outside its list");

    const auto& env = p.Environment_Preferences;
    FUZZ_CHECK(env.Install_Path.size() <= static_cast<std::size_t>(Install_Path_Width), "installation folder beyond its width");
    // The list holds pointers, so the loop looks at the records' own programs without copying
    // their texts.
    for (const Program_Command* program : {&env.Editor_Program, &env.Browser_Program, &env.Pdf_Reader_Program,
                                           &env.Cif_Viewer_Program, &env.Ps_Viewer_Program, &env.Compression_Program})
        FUZZ_CHECK(program->Text.size() <= static_cast<std::size_t>(Program_Text_Width), "program text beyond its width");
    FUZZ_CHECK(env.Console_Prefix.Text.size() <= static_cast<std::size_t>(Console_Prefix_Width) &&
                   env.Refinement_Exe.size() <= static_cast<std::size_t>(Program_Name_Width),
               "program name beyond its width");
    // The contour title may have 120 characters, the other four titles 50 each.
    FUZZ_CHECK(g.Single_Title.size() <= 50 && g.Multi_Title.size() <= 50 && c.Title.size() <= 120 &&
                   p.Graph3D_Preferences.Title.size() <= 50 && p.Surface3D_Preferences.Title.size() <= 50,
               "title beyond its width");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view carries its own length, so NUL bytes in the input reach the reader and an empty
    // input gives an empty text.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // New records for each input keep values of an earlier one from hiding or causing a failure.
    Plot_Preferences_Record preferences;
    Main_Window_Preferences_Record main_window;
    const Preferences_Read read = Read_Preferences_Text(text, preferences, main_window);
    // The two flags must differ: a failure needs a text (true against false), a success needs none
    // (false against true).
    FUZZ_CHECK(read.failed != read.message.empty(), "a failure without a message, or a message without one");
    Check_Ranges(preferences, main_window);

    // Writing also follows a failed read, from whatever the records then hold.
    const std::string written = Preferences_File_Text(preferences, main_window);
    // Counts line ends, so the last line needs its own, and a line break kept inside a title or
    // path would give 60 or more.
    FUZZ_CHECK(std::count(written.begin(), written.end(), '\n') == 59, "the file written is not 59 lines");
    Plot_Preferences_Record again;
    Main_Window_Preferences_Record again_window;
    // Only success is required of the second reading; its values are not compared with the first
    // ones.
    const Preferences_Read reread = Read_Preferences_Text(written, again, again_window);
    FUZZ_CHECK(!reread.failed, "the file written does not read back: " + reread.message);
    return 0;
}
