// Print and export of the view: the names the files get, the size of a file output, the dark
// background printed white, PostScript written to the chosen name, the formats the kit cannot
// write, and the layer export leaving the input map's name alone.
#include "viewers/densitymaps/ui/densmap_program.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_launch.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Densmap;

TEST(DensmapExportNames, ExtensionReplacesTheLastOne) {
    struct Case {
        std::string chosen, extension, expected;
    };
    const Case cases[] = {
        {"/data/run.1/map", "ps", "/data/run.1/map.ps"},
        {"view.eps", "ps", "view.ps"},
        {"a.b.c", "asc", "a.b.asc"},
        {"plain", "asc", "plain.asc"},
        {"dir.x/y.old", "ps", "dir.x/y.ps"},
    };
    for (const Case& c : cases) EXPECT_EQ(Export_File_Name(c.chosen, c.extension), c.expected) << c.chosen;
}

TEST(DensmapExportNames, LoadNamesCutAtTheLastDot) {
    EXPECT_EQ(Derived_File_Name("x.asc.old", "bin"), "x.asc.bin");
    EXPECT_EQ(Derived_File_Name("job", "fout"), "job.fout");
    EXPECT_EQ(File_Extension("a.b.INP"), "inp");
    EXPECT_EQ(File_Extension("run.1/map"), "");
    EXPECT_EQ(Name_Without_Extension("run.1/map.bin"), "run.1/map");
}

TEST(DensmapExportSize, KeepsTheWindowProportions) {
    struct Case {
        int w, h;
        double page_w, page_h;
        std::array<int, 2> expected;
    };
    const Case cases[] = {
        {800, 400, 842, 595, {842, 421}},   // width bound
        {400, 400, 842, 595, {595, 595}},   // height bound
        {301, 100, 600, 400, {600, 199}},   // 199.33 rounds down
        {0, 100, 842, 595, {0, 0}},         // no window: nothing to size
    };
    for (const Case& c : cases)
        EXPECT_EQ(File_Output_Size(c.w, c.h, c.page_w, c.page_h), c.expected) << c.w << "x" << c.h;
}

TEST(DensmapExportColours, DarkBackgroundPrintsWhite) {
    Graphics::Image view = Graphics::Make_Image(3, 1, {0, 0, 0, 255});
    view.pixels[1] = Graphics::To_Argb({9, 9, 9, 255});
    view.pixels[2] = Graphics::To_Argb({10, 0, 0, 255});
    const std::uint32_t white = Graphics::To_Argb({255, 255, 255, 255});
    struct Case {
        int background;
        std::array<std::uint32_t, 3> expected;
    };
    const std::array<std::uint32_t, 3> kept = {view.pixels[0], view.pixels[1], view.pixels[2]};
    const std::array<std::uint32_t, 3> whitened = {white, white, view.pixels[2]};
    // Dark or light by luma, not by packed value: yellow (65535), red (255), green (65280) and
    // light cyan (3997590) are light, whatever their small packed values.
    const Case cases[] = {
        {0, whitened},
        {4013372, whitened},                      // grey 60, 61, 61
        {Pack_Colour(0, 0, 255), whitened},       // dark blue
        {Pack_Colour(62, 62, 62), kept},
        {4013373, kept},                          // grey 61, 61, 61
        {Pack_Colour(255, 255, 0), kept},         // yellow
        {Pack_Colour(255, 0, 0), kept},           // red
        {Pack_Colour(0, 255, 0), kept},           // green
        {3997590, kept},                          // light cyan
        {Pack_Colour(255, 255, 255), kept},
        {-1, kept},
    };
    for (const Case& c : cases) {
        const Graphics::Image out = Hardcopy_Image(view, c.background);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out.pixels[i], c.expected[i]) << c.background << " pixel " << i;
    }
}

class DensmapExport : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Install_Densmap_Message_Boxes();
        folder_ = fs::temp_directory_path() / ("densmap_export_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "run.1");
        Settings_Part().Map_View_State.display_mode = 1;
        Settings_Part().Map_View_State.background_colour = 0;
        Settings_Part().Map_View_State.window_bitmap = Graphics::Make_Image(40, 20, {0, 0, 0, 255});
        Settings_Part().Fourier_Input_Data.code_name = "job";
    }
    void TearDown() override {
        Gui::Remove_Script();
        fs::remove_all(folder_);
    }
    static void Answer(const std::string& file) {
        Gui::Remove_Script();
        Gui::Scripted_Answer answer;
        answer.file = file;
        Gui::Install_Script({}, {answer});
    }
    fs::path folder_;
};

TEST_F(DensmapExport, PostScriptGoesToTheChosenName) {
    Answer((folder_ / "run.1" / "map").string());
    Export_View_PostScript();
    const fs::path written = folder_ / "run.1" / "map.ps";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_TRUE(test_support::No_Temporary_Files(written.string()));
    std::ifstream in(written);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("%!PS", 0), 0u);
    EXPECT_TRUE(Gui::Recorded().boxes.empty());

    Answer((folder_ / "view.eps").string());
    Export_View_PostScript();
    EXPECT_TRUE(fs::exists(folder_ / "view.ps"));
    EXPECT_FALSE(fs::exists(folder_ / "view.eps"));

    // A cancelled dialog writes nothing.
    Answer("");
    Export_View_PostScript();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

// The black pixels of a picture as the exported PostScript image holds them (hex triplets).
int Black_Pixels_In_PostScript(const fs::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t start = text.find("colorimage\n");
    if (start == std::string::npos) return -1;
    std::string hex;
    for (std::size_t i = start + 11; i < text.size() && text[i] != '>'; ++i)
        if (std::isxdigit(static_cast<unsigned char>(text[i]))) hex += text[i];
    int black = 0;
    for (std::size_t i = 0; i + 6 <= hex.size(); i += 6) black += hex.compare(i, 6, "000000") == 0 ? 1 : 0;
    return black;
}

// A black line on a light background (yellow, packed 65535) stays black in the exported file;
// on a black background it is printed white.
TEST_F(DensmapExport, BlackLinesOnALightBackgroundStayBlack) {
    for (const auto& [background, black_kept] : {std::pair{Pack_Colour(255, 255, 0), true}, std::pair{0, false}}) {
        SCOPED_TRACE(background);
        Settings_Part().Map_View_State.background_colour = background;
        const Graphics::Colour fill = background == 0 ? Graphics::Colour{0, 0, 0, 255} : Graphics::Colour{255, 255, 0, 255};
        Graphics::Image view = Graphics::Make_Image(40, 20, fill);
        for (int x = 0; x < 40; ++x) view.pixels[std::size_t(10 * 40 + x)] = Graphics::To_Argb({0, 0, 0, 255});
        Settings_Part().Map_View_State.window_bitmap = view;
        Answer((folder_ / "lines.ps").string());
        Export_View_PostScript();
        ASSERT_TRUE(fs::exists(folder_ / "lines.ps"));
        const int black = Black_Pixels_In_PostScript(folder_ / "lines.ps");
        ASSERT_GE(black, 0);
        if (black_kept) EXPECT_GE(black, 40);
        else EXPECT_EQ(black, 0);
        fs::remove(folder_ / "lines.ps");
    }
}

TEST_F(DensmapExport, FormatsTheKitCannotWriteSaySo) {
    Answer((folder_ / "x.wmf").string());
    Export_View_Metafile();
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_NE(Gui::Recorded().boxes[0].text.find("not available"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

// Print the actual view writes the view to the PostScript print file chosen in its dialog, the
// same page as the export; cancelled, nothing.
TEST_F(DensmapExport, PrintingTheViewWritesThePostScriptFileChosen) {
    Answer((folder_ / "printed").string());
    Print_View();
    ASSERT_TRUE(fs::exists(folder_ / "printed.ps"));
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    ASSERT_EQ(Gui::Recorded().file_dialogs.size(), 1u);
    EXPECT_EQ(Gui::Recorded().file_dialogs[0].first, "Print the actual view");
    Answer((folder_ / "exported.ps").string());
    Export_View_PostScript();
    const std::string printed = test_support::Read_File(folder_ / "printed.ps");
    EXPECT_EQ(printed.rfind("%!PS", 0), 0u);
    EXPECT_EQ(printed, test_support::Read_File(folder_ / "exported.ps"));
    EXPECT_EQ(Black_Pixels_In_PostScript(folder_ / "printed.ps"), 0);  // the black screen printed white
    Answer("");
    Print_View();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 3);
}

// Print File hands the chosen file to the system's print spooler by argument vector: the
// stand-in spooler keeps what it was given to print; a spooler that fails is said.
TEST_F(DensmapExport, PrintFileHandsTheChosenFileToTheSpooler) {
    const fs::path spooler = folder_ / "lpr";
    test_support::Write_File(spooler, "#!/bin/sh\n[ \"$1\" = fail.out ] && exit 3\ncat \"$1\" > \"$(dirname \"$0\")/spooled.txt\"\n");
    fs::permissions(spooler, fs::perms::owner_all);
    Gui::Map_Program_Name("lpr", spooler.string());
    Gui::Set_Run_Launches_While_Scripted(true);
    test_support::Write_File(folder_ / "run.1" / "job.fout", " Fourier listing\n peak 1  0.25 0.25 0.5\n");
    Answer((folder_ / "run.1" / "job.fout").string());
    Print_Text_File();
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
    // The spooler's name is mapped to the stand-in; the file goes as one argument.
    EXPECT_EQ(Gui::Recorded().launches[0], (std::vector<std::string>{spooler.string(), (folder_ / "run.1" / "job.fout").string()}));
    EXPECT_EQ(test_support::Read_File(folder_ / "spooled.txt"), test_support::Read_File(folder_ / "run.1" / "job.fout"));
    // Refused by the spooler: said, with its status.
    const fs::path kept = fs::current_path();
    fs::current_path(folder_);
    test_support::Write_File(folder_ / "fail.out", "x\n");
    Answer("fail.out");
    Print_Text_File();
    fs::current_path(kept);
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_NE(Gui::Recorded().boxes[0].text.find("status 3"), std::string::npos);
    // Cancelled: nothing is started.
    Answer("");
    Print_Text_File();
    EXPECT_TRUE(Gui::Recorded().launches.empty());
    Gui::Set_Run_Launches_While_Scripted(false);
    Gui::Map_Program_Name("lpr", "");
}

TEST_F(DensmapExport, AsciiExportKeepsTheInputMapName) {
    Settings_Part().Fourier_Input_Data.input_kind = Input_Ascii_Map;
    Settings_Part().Fourier_Input_Data.ascii_map_file = "given.asc";
    Answer((folder_ / "layer.txt").string());
    Export_View_Ascii();
    EXPECT_EQ(Settings_Part().Fourier_Input_Data.ascii_map_file, "given.asc");
}

}  // namespace
