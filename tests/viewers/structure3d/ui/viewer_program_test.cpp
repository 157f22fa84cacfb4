// The whole viewer program driven by the scripted person, its resources, and Export Graphics on
// the OpenGL surface of the main dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gui/gl_surface.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/runtime/installed_tree.hpp"
#include "tests/viewers/structure3d/ui/viewer_test_support.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;
using namespace Viewer_Test;

// Drives the viewer as a person would: a script of kit messages and dialog answers is installed,
// the program or one of its hooks is run, and the tests then read the state parts, the kit's
// record of boxes and help pages, and the written files. Run passes a command line to Viewer_Main
// on the fixture's own state record. The script has to be installed before Run, since the program
// takes its messages from it until it exits. The two surface tests skip Run: they show the main
// dialog themselves, attach the OpenGL surface, and release it again before they end.
class ViewerProgram : public Viewer_Fixture {
protected:
    int Run(std::vector<std::string> words) {
        std::vector<char*> argv;
        // The pointers lead into the strings of words, which is held by value and so outlives the
        // call to Viewer_Main. The closing nullptr follows the C rule for argv and is not counted
        // in the first argument.
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        return Viewer_Main(static_cast<int>(words.size()), argv.data(), *state);
    }
    static std::uint32_t Little_Endian(const std::string& bytes, std::size_t at) {
        std::uint32_t value = 0;
        // Starts at the highest byte, so the bytes 58 02 00 00 give 0x258 = 600. The cast to
        // unsigned char matters from 0x80 upwards: where char is signed, such a byte would extend
        // its sign over the higher bits.
        for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes[at + std::size_t(k)]);
        return value;
    }
    static std::uint32_t Big_Endian(const std::string& bytes, std::size_t at) {
        std::uint32_t value = 0;
        // Reads the highest byte first: 00 00 01 E0 gives 0x1E0 = 480.
        for (int k = 0; k < 4; ++k) value = value << 8 | static_cast<unsigned char>(bytes[at + std::size_t(k)]);
        return value;
    }
};

// Works on the resources alone, with neither a script nor a run of the program. The dialog is
// loaded without being shown, and is unloaded at the end so that it does not stay behind for the
// next test.
TEST_F(ViewerProgram, ResourcesGiveTheMenuToolBarsAndMainDialog) {
    Install_Viewer_Resources();
    for (int command : {40002, 40003, 40004, 40005, 40006, 40007, 40028, 40013, 40021, 40015, 40016, 40018, 40012,
                        40019, 40020, 40017, 40029, 40026, 40025, 40023, 40014, 40024, 40009})
        EXPECT_TRUE(Gui::Menu_Item_Exists(command)) << command;
    EXPECT_FALSE(Gui::Menu_Enabled(40018));  // Polyhedra is greyed
    EXPECT_EQ(Gui::Shown_Tool_Bars(), (std::vector<int>{File_Tool_Bar, Display_Tool_Bar}));
    const struct { int number; const char* tip; } tips[] = {
        {40101, "Change cell color"}, {40108, "Background color"}, {40111, "Hide H atoms"},
        {40116, "Display H atoms"},   {40120, "Save as ..."},      {40121, "Edit *.scn file"},
    };
    for (const auto& row : tips) EXPECT_EQ(Viewer_Tool_Tip(row.number), row.tip);
    // A number without a tip yields an empty string rather than a failure.
    EXPECT_EQ(Viewer_Tool_Tip(40122), "");
    ASSERT_TRUE(Gui::Load_Dialog(Main_Dialog));
    // The dialog's starting controls agree with the state that Reset_State sets: mouse mode 1, and
    // continuous reading off.
    EXPECT_EQ(Gui::Get_Option(Main_Dialog, Mouse_Mode_Control).value, 1);
    EXPECT_FALSE(Gui::Get_Check(Main_Dialog, Main_Continuous_Check).value);
    Gui::Unload_Dialog(Main_Dialog);
}

TEST_F(ViewerProgram, RunsFromTheCommandLineFileToExit) {
    Viewer_State& viewer = Viewer_Part();
    const fs::path file = folder / "nacl.scn";
    Write_File(file, "CELL 5.64 5.64 5.64 90 90 90\n");
    // The variable may be set in the environment of whoever runs the tests, and would then lead
    // Help to another page.
    unsetenv("REFINORA");
    // Reads are compared as a difference, so the test does not rely on the counter starting at
    // zero.
    const long reads = viewer.Scene_Read_Count;
    Gui::Install_Script({Command(40024), Command(40013), Command(40007)});
    // The name is given in quotes and without its extension; the checks below expect the program
    // to strip the quotes and find nacl.scn.
    EXPECT_EQ(Run({"scenexa", "\"" + (folder / "nacl").string() + "\""}), 0);
    EXPECT_EQ(viewer.Scene_Read_Count, reads + 1);
    EXPECT_EQ(viewer.Last_Read_Name, file.string());
    EXPECT_EQ(viewer.Scene_File_Name, file.string());
    // REFINORA unset: the page the build rendered.
    EXPECT_EQ(Gui::Recorded().help_opened, std::vector<std::string>{runtime::Help_Page(Scenexa_Document)});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_FALSE(viewer.File_Being_Edited);
}

// What the read of the command line's file notes reaches the person in one box at start-up:
// a space group that names no group (the scene then has P 1) and an atom line it refused.
TEST_F(ViewerProgram, WhatTheReadNotesIsShownInABox) {
    const fs::path file = folder / "odd.scn";
    Write_File(file, "CELL 5 5 5 90 90 90\nSPACEG Q99/z\nATOM O2 O NaN 0.2 0.3\n");
    Gui::Install_Script({Command(40007)});
    // The script holds just the exit command, so a box recorded here comes from the start-up read
    // and not from a later command.
    EXPECT_EQ(Run({"scenexa", file.string()}), 0);
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    const std::string& text = Gui::Recorded().boxes[0].text;
    // rfind with start position 0 can match at the beginning only, which makes this a test of the
    // prefix without a search through the whole text.
    EXPECT_EQ(text.rfind("Reading " + file.string() + ":\n", 0), 0u) << text;
    EXPECT_NE(text.find("Space group \"Q99/z\" is not known: the group is P 1"), std::string::npos) << text;
    EXPECT_NE(text.find("An atom with a value that is not a finite number is ignored: ATOM O2 O NaN"), std::string::npos)
        << text;
    // Multiplicity 1 confirms that the scene really holds P 1, and not merely that the box says
    // so.
    EXPECT_EQ(Scene_Part().Scene_Group->Multiplicity, 1);

    // A file that reads without a note shows no box.
    Write_File(file, "CELL 5 5 5 90 90 90\nSPACEG Pnma\n");
    Gui::Install_Script({Command(40007)});
    EXPECT_EQ(Run({"scenexa", file.string()}), 0);
    // The first run left one box, so an empty list also shows that the record starts afresh for
    // the second run. Multiplicity 8 below is that of the general position of Pnma.
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Scene_Part().Scene_Group->Multiplicity, 8);
}

TEST_F(ViewerProgram, EndsOnTheRootCloseRequestWithoutAFileAndOpensHelp) {
    // With the variable set, Help is expected to open Html/scenexa.html under that directory, so
    // the page is created there before the run.
    setenv("REFINORA", folder.c_str(), 1);
    fs::create_directories(folder / "Html");
    Write_File(folder / "Html" / "scenexa.html", "<html></html>");
    const long reads = Viewer_Part().Scene_Read_Count;
    Gui::Install_Script({Command(40024)});  // then the kit's close request of the root window
    EXPECT_EQ(Run({"scenexa"}), 0);
    // Without a file on the command line nothing may be read, hence the same count as before the
    // run.
    EXPECT_EQ(Viewer_Part().Scene_Read_Count, reads);
    ASSERT_EQ(Gui::Recorded().help_opened.size(), 1u);
    EXPECT_EQ(Gui::Recorded().help_opened[0], (folder / "Html" / "scenexa.html").string());
    unsetenv("REFINORA");
}

TEST_F(ViewerProgram, ExportDrawsIntoAPictureAndLeavesTheViewAsItWas) {
    Viewer_State& viewer = Viewer_Part();
    Render_State& render = Render_Part();
    Install_Viewer_Resources();
    Install_Viewer_Hooks();
    ASSERT_TRUE(Gui::Show_In_Root_Window(Main_Dialog));
    Gui::Install_Script({});
    // Both conditions are needed: what follows draws on the surface and grabs its pixels, which
    // means nothing in a build without one.
    if (!Attach_Viewer_Surface() || !Gui::GL_Surface_Attached(Main_Dialog, Graphics_Control))
        GTEST_SKIP() << "no OpenGL surface in this tree";
    Set_Scene_Cell({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    // Pure opaque red is easy to recognise later: 0xffff0000 in a grabbed image, and the bytes 0,
    // 0, 255 in the bitmap.
    render.Background_Colour = {1.0f, 0.0f, 0.0f, 1.0f};
    Draw_Viewer_Frame();
    const int width = render.Window_Width, height = render.Window_Height;
    const Graphics::Image before = Gui::Grab_GL_Surface(Main_Dialog, Graphics_Control);
    // A surface can attach and still give no drawn pixels. The colour checks further down depend
    // on this flag, while the size and state checks are made in either case.
    const bool frame_drawn = !before.pixels.empty() && before.pixels[0] == 0xffff0000u;

    const fs::path scene = folder / "nacl.scn";
    viewer.Scene_File_Name = scene.string();
    const fs::path png = folder / "nacl.png", bmp = folder / "nacl.bmp";
    Gui::Scripted_Answer first, second;
    first.file = png.string();
    second.file = bmp.string();
    // One answer for each export, in order: the first call gets the .png name and the second the
    // .bmp name, and the extension is what selects the format.
    Gui::Install_Script({}, {first, second});
    Export_Bitmap();
    Export_Bitmap();
    for (const auto& box : Gui::Recorded().boxes) ADD_FAILURE() << box.text;

    const std::string png_bytes = Read_File(png), bmp_bytes = Read_File(bmp);
    ASSERT_GT(png_bytes.size(), 24u);
    EXPECT_EQ(png_bytes.substr(1, 3), "PNG");
    // A PNG holds its width at byte 16 and its height at byte 20, both big-endian. The picture is
    // 600 by 480 whatever size the view has.
    EXPECT_EQ(Big_Endian(png_bytes, 16), 600u);
    EXPECT_EQ(Big_Endian(png_bytes, 20), 480u);
    ASSERT_GT(bmp_bytes.size(), 54u);
    EXPECT_EQ(bmp_bytes.substr(0, 2), "BM");
    EXPECT_EQ(Little_Endian(bmp_bytes, 18), 600u);
    const auto rows = static_cast<std::int32_t>(Little_Endian(bmp_bytes, 22));
    // A negative height in a BMP means that the rows run from the top down. Both orders are
    // accepted, as the first stored pixel is a corner either way.
    EXPECT_TRUE(rows == 480 || rows == -480) << rows;
    if (frame_drawn) {
        // The first pixel of the picture's data is a corner: the background.
        const std::size_t data = Little_Endian(bmp_bytes, 10);
        ASSERT_GT(bmp_bytes.size(), data + 3);
        EXPECT_EQ(static_cast<unsigned char>(bmp_bytes[data + 2]), 255);  // red (stored B, G, R)
        EXPECT_EQ(static_cast<unsigned char>(bmp_bytes[data + 1]), 0);
    }
    // The view, the area and the scene file are as they were.
    EXPECT_EQ(render.Window_Width, width);
    EXPECT_EQ(render.Window_Height, height);
    EXPECT_EQ(viewer.Scene_File_Name, scene.string());
    EXPECT_EQ(viewer.Bitmap_File_Name, bmp.string());
    const Graphics::Image after = Gui::Grab_GL_Surface(Main_Dialog, Graphics_Control);
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    // Compares the whole image, so one pixel left over from the export would show.
    EXPECT_TRUE(after.pixels == before.pixels);
    if (frame_drawn) {
        // What a person sees of the main dialog holds the frame's background.
        const Graphics::Image shown = Gui::Dialog_Picture(Main_Dialog);
        EXPECT_GT(std::count(shown.pixels.begin(), shown.pixels.end(), 0xffff0000u), 100000);
    }
    // The surface is released while its dialog is still loaded, and the hook is cleared so that a
    // later frame does not call it.
    Gui::Release_GL_Surface(Main_Dialog, Graphics_Control);
    Render_Part().Swap_Buffers_Hook = nullptr;
    Gui::Unload_Dialog(Main_Dialog);
}

TEST_F(ViewerProgram, OnTheSurfaceADragDrawsCoarseUntilTheButtonComesUp) {
    Render_State& render = Render_Part();
    Install_Viewer_Resources();
    Install_Viewer_Hooks();
    ASSERT_TRUE(Gui::Show_In_Root_Window(Main_Dialog));
    Gui::Install_Script({});
    // Emptied first, so that finding it set after Attach_Viewer_Surface proves that the attach
    // installed it.
    Scene_Part().Axis_Letter_Hook = nullptr;
    if (!Attach_Viewer_Surface()) GTEST_SKIP() << "no OpenGL surface in this tree";
    EXPECT_TRUE(Scene_Part().Axis_Letter_Hook);
    EXPECT_TRUE(Render_Part().Swap_Buffers_Hook);
    EXPECT_GT(render.Window_Width, 0);
    EXPECT_GT(render.Window_Height, 0);
    // Starts from full detail, otherwise the press could make no visible change.
    render.Full_Quality = true;
    Dispatch_Viewer_Message(Mouse(Gui::Message_Kind::Mouse_Down, 10, 10));
    // Noted between press and release, because the release is expected to restore the flag.
    const bool coarse = !render.Full_Quality;
    Dispatch_Viewer_Message(Mouse(Gui::Message_Kind::Mouse_Up, 10, 10));
    // Where the primitives are built the press switches them to coarse detail and the release back.
    if (coarse) {
        EXPECT_TRUE(render.Full_Quality);
    }
    EXPECT_FALSE(Viewer_Part().Mouse_Button_Held);
    Gui::Release_GL_Surface(Main_Dialog, Graphics_Control);
    Render_Part().Swap_Buffers_Hook = nullptr;
    Scene_Part().Axis_Letter_Hook = nullptr;
    Gui::Unload_Dialog(Main_Dialog);
}

}  // namespace
