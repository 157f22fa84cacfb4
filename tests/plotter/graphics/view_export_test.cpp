// Printing and exporting the main view: the format dialog and the file dialog answered by a
// script, each format's file checked for what makes it valid (PNG signature and size, SVG as
// XML with its picture and label, PDF header and trailer, PostScript header and showpage), the
// label at the lower right, and the drivers and systems that have no output here.
#include "plotter/graphics/view_export.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <QImage>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

std::string Read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Starts_With(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// Blue ink of the label: clearly blue, little red or green.
bool Bluish(QRgb p) { return qBlue(p) > 160 && qRed(p) < 110 && qGreen(p) < 110; }

// The box of the bluish pixels of a picture: columns and rows, -1 when there are none.
struct Ink_Box {
    int left = -1, right = -1, top = -1, bottom = -1, count = 0;
};
Ink_Box Blue_Box(const QImage& image, int from_row = 0) {
    Ink_Box box;
    for (int r = from_row; r < image.height(); ++r)
        for (int c = 0; c < image.width(); ++c) {
            if (!Bluish(image.pixel(c, r))) continue;
            if (box.count++ == 0) {
                box.left = box.right = c;
                box.top = box.bottom = r;
            }
            box.left = std::min(box.left, c);
            box.right = std::max(box.right, c);
            box.top = std::min(box.top, r);
            box.bottom = std::max(box.bottom, r);
        }
    return box;
}

// The label sits against the lower right corner: its right end 1 per cent of the width in,
// its foot 2 per cent of the height up, its ink about 1.5 per cent of the height tall.
void Expect_Label_At_Lower_Right(const QImage& image) {
    const int w = image.width(), h = image.height();
    // Below the plot frame's scale numbers, where nothing else is blue.
    const Ink_Box box = Blue_Box(image, static_cast<int>(0.94 * h));
    ASSERT_GT(box.count, 20);
    EXPECT_NEAR(box.right, 0.99 * w, 0.006 * w);
    EXPECT_LE(box.bottom, 0.98 * h + 2);
    EXPECT_GE(box.bottom, 0.98 * h - 0.01 * h);
    EXPECT_GT(box.left, 0.6 * w);
    EXPECT_LT(box.bottom - box.top, 0.03 * h);
}

// Names of the SVG elements, and the texts of its text elements.
void Svg_Contents(const std::string& svg, std::vector<std::string>& elements, std::string& texts, bool& well_formed) {
    QXmlStreamReader xml(QString::fromStdString(svg));
    bool in_text = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            elements.push_back(xml.name().toString().toStdString());
            in_text = xml.name() == QStringLiteral("text");
        } else if (xml.isEndElement()) {
            in_text = false;
        } else if (xml.isCharacters() && in_text) {
            texts += xml.text().toString().toStdString();
        }
    }
    well_formed = !xml.hasError();
}

class ViewExport : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Reset_Headless_Messages();
        folder_ = fs::temp_directory_path() / ("view_export_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        Shared_State().Program_Name = "Curvello-2006";
        Shared_State().Program_Version = "Version: 0.50";
        // One red Gaussian peak on a flat background, shown as the single-profile plot.
        Diffraction_Pattern& p = Shared_State().Profile_Data[0];
        p = Diffraction_Pattern{};
        Shared_State().Profile_Files[0] = Profile_File_Record{};
        Shared_State().Profile_Files[0].Kind = "XYDATA";
        const int n = 401;
        p.Point_Count = n;
        for (int k = 0; k < n; ++k) {
            const float x = 10.0f + 0.05f * k;
            p.X.push_back(x);
            p.Y.push_back(100.0f + 900.0f * std::exp(-0.5f * (x - 20.0f) * (x - 20.0f)));
        }
        p.Variance.assign(n, 1.0f);
        p.Y_Calc.assign(n, 0.0f);
        p.X_Min = 10.0f;
        p.X_Max = 30.0f;
        p.Y_Min = 100.0f;
        p.Y_Max = 1000.0f;
        Shared_State().nperfiles = 1;
        for (Profile_Style_Row& row : Shared_State().Plot_Preferences.Profile_Style) {
            row.Line_Colour = Pack_Colour(255, 0, 0);
            row.Marker_Type = 1;
        }
        Plot_ReMake();
    }
    void TearDown() override {
        Gui::Remove_Script();
        LTMD_Messages::Headless_Screen_Unit = 6;
        Reset_Plotter_State();
        fs::remove_all(folder_);
    }

    static Gui::Scripted_Answer Format_Answer(int option, int button = 1) {
        Gui::Scripted_Answer answer;
        answer.exit_button = button;
        answer.fields = {{Export_Format_Group, std::to_string(option)}};
        return answer;
    }
    static Gui::Scripted_Answer File_Answer(const std::string& file) {
        Gui::Scripted_Answer answer;
        answer.file = file;
        return answer;
    }
    static void Run(const std::function<void()>& operation, std::deque<Gui::Scripted_Answer> answers) {
        LTMD_Messages::Reset_Headless_Messages();
        Gui::Install_Script({}, std::move(answers));
        operation();
        Gui::Remove_Script();
    }
    static std::vector<std::string> Error_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes)
            if (box.kind == LTMD_Messages::Box_Kind::Error) texts.push_back(box.text);
        return texts;
    }

    fs::path folder_;
};

TEST_F(ViewExport, EachFormatIsWrittenAsAValidFileWithTheLabel) {
    struct Case {
        int option;
        const char* name;
        std::function<void(const std::string&)> check;
    };
    const std::vector<Case> cases{
        {1, "view.ps",
         [](const std::string& bytes) {
             EXPECT_TRUE(Starts_With(bytes, "%!PS-Adobe-3.0\n"));
             EXPECT_NE(bytes.find("showpage"), std::string::npos);
             EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
             EXPECT_NE(bytes.find("Curvello-2006 Version: 0.50"), std::string::npos);
             // The 2-D plot as lines and texts, not as a picture.
             EXPECT_EQ(bytes.find("colorimage"), std::string::npos);
         }},
        {1, "view.eps",
         [](const std::string& bytes) {
             EXPECT_TRUE(Starts_With(bytes, "%!PS-Adobe-3.0 EPSF-3.0\n"));
             EXPECT_NE(bytes.find("%%BoundingBox:"), std::string::npos);
         }},
        {1, "view.pdf",
         [](const std::string& bytes) {
             EXPECT_TRUE(Starts_With(bytes, "%PDF-"));
             const std::size_t end = bytes.find_last_not_of("\r\n");
             ASSERT_NE(end, std::string::npos);
             EXPECT_EQ(bytes.substr(end - 4, 5), "%%EOF");
             EXPECT_NE(bytes.find("trailer"), std::string::npos);
         }},
        {2, "view.svg",
         [](const std::string& bytes) {
             std::vector<std::string> elements;
             std::string texts;
             bool well_formed = false;
             Svg_Contents(bytes, elements, texts, well_formed);
             EXPECT_TRUE(well_formed);
             ASSERT_FALSE(elements.empty());
             EXPECT_EQ(elements.front(), "svg");
             EXPECT_EQ(std::find(elements.begin(), elements.end(), "image"), elements.end());
             EXPECT_GT(std::count(elements.begin(), elements.end(), "path") +
                           std::count(elements.begin(), elements.end(), "polyline"),
                       5);
             EXPECT_NE(texts.find("Curvello-2006 Version: 0.50"), std::string::npos);
             // The scale numbers are texts too.
             EXPECT_NE(texts.find("20"), std::string::npos);
         }},
        {3, "view.png",
         [](const std::string& bytes) {
             ASSERT_GE(bytes.size(), 8u);
             EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
             QImage image;
             ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                            static_cast<int>(bytes.size()), "PNG"));
             EXPECT_EQ(image.width(), Shared_State().Plot_Bitmap.width);
             EXPECT_EQ(image.height(), Shared_State().Plot_Bitmap.height);
             // The red peak of the view is in the picture, and the label under it.
             int red = 0;
             for (int r = 0; r < image.height(); ++r)
                 for (int c = 0; c < image.width(); ++c) {
                     const QRgb p = image.pixel(c, r);
                     if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60) ++red;
                 }
             EXPECT_GT(red, 200);
             Expect_Label_At_Lower_Right(image);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder_ / c.name;
        const int redraws = Shared_State().Plot_Redraw_Count;
        Run(Export_Plot_Graphics, {Format_Answer(c.option), File_Answer(path.string())});
        EXPECT_TRUE(Error_Texts().empty());
        EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Export_Format_Dialog});
        EXPECT_EQ(Shared_State().Plot_Redraw_Count, redraws + 1);
        ASSERT_TRUE(fs::exists(path));
        c.check(Read_File(path));
    }
}

// In the calculation mode the tool's overlay lies over the window's picture: the page has it
// too, as a picture (PNG) and as lines (SVG).
TEST_F(ViewExport, TheCalculationToolsOverlayIsOnThePage) {
    Set_Mode_Calculation(3);
    Shared_State().Background_Point_Count = 3;
    Shared_State().Background_Points[0] = {12.0f, 150.0f};
    Shared_State().Background_Points[1] = {20.0f, 300.0f};
    Shared_State().Background_Points[2] = {28.0f, 150.0f};
    // The inner colour of the point markers, (0, 0, 200), appears nowhere else in the view.
    auto marker_pixels = [](const QImage& image) {
        int count = 0;
        for (int r = 0; r < image.height(); ++r)
            for (int c = 0; c < image.width(); ++c) {
                const QRgb p = image.pixel(c, r);
                if (qRed(p) < 30 && qGreen(p) < 30 && qBlue(p) > 170 && qBlue(p) < 230) ++count;
            }
        return count;
    };
    const fs::path png = folder_ / "tool.png";
    Run(Export_Plot_Graphics, {Format_Answer(3), File_Answer(png.string())});
    EXPECT_TRUE(Error_Texts().empty());
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png.string()), "PNG"));
    EXPECT_GT(marker_pixels(image), 30);

    const fs::path svg = folder_ / "tool.svg";
    Run(Export_Plot_Graphics, {Format_Answer(2), File_Answer(svg.string())});
    EXPECT_TRUE(Error_Texts().empty());
    EXPECT_NE(Read_File(svg).find("#0000c8"), std::string::npos);
}

// A view that is not the 2-D plot (here the title screen) goes to a vector file as its picture.
TEST_F(ViewExport, OtherViewsGoToVectorFilesAsTheirPicture) {
    Shared_State().nperfiles = 0;
    Shared_State().Plot_Mode = "none";
    const fs::path path = folder_ / "title.svg";
    Run(Export_Plot_Graphics, {Format_Answer(2), File_Answer(path.string())});
    EXPECT_TRUE(Error_Texts().empty());
    std::vector<std::string> elements;
    std::string texts;
    bool well_formed = false;
    Svg_Contents(Read_File(path), elements, texts, well_formed);
    EXPECT_TRUE(well_formed);
    EXPECT_NE(std::find(elements.begin(), elements.end(), "image"), elements.end());
    EXPECT_NE(texts.find("Curvello-2006 Version: 0.50"), std::string::npos);
}

TEST_F(ViewExport, TheMetafileIsOfferedOnWindowsOnlyAndTheDriversWithoutWriterSaySo) {
    struct Case {
        const char* os;
        int option;
        const char* error;  // empty: a PostScript file is written
    };
    const std::vector<Case> cases{
        // The disabled metafile option cannot be chosen: the first format stays chosen.
        {"LINU", 6, ""},
        {"MACO", 6, ""},
        {"WIND", 6, "Output driver not available in this build: Windows metafile (WMF, EMF)"},
        {"LINU", 4, "Output driver not available in this build: DXF"},
        {"LINU", 5, "Output driver not available in this build: CGM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.os << " option " << c.option);
        Shared_State().Os_Tag = c.os;
        const fs::path path = folder_ / "chosen.ps";
        fs::remove(path);
        Run(Export_Plot_Graphics, {Format_Answer(c.option), File_Answer(path.string())});
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(Error_Texts().empty());
            ASSERT_TRUE(fs::exists(path));
            EXPECT_TRUE(Starts_With(Read_File(path), "%!PS-Adobe-3.0"));
        } else {
            EXPECT_EQ(Error_Texts(), std::vector<std::string>{c.error});
            EXPECT_FALSE(fs::exists(path));
        }
    }
}

TEST_F(ViewExport, CancelOrNoFileWritesNothingAndAFailedWriteIsReported) {
    const fs::path path = folder_ / "never.svg";
    // "Cancel" in the format dialog: no file dialog, no file, no message.
    Run(Export_Plot_Graphics, {Format_Answer(2, 2), File_Answer(path.string())});
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    // A cancelled file dialog ends silently.
    Run(Export_Plot_Graphics, {Format_Answer(2), File_Answer("")});
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
    // A folder that does not exist: the writer's reason in an error box.
    Run(Export_Plot_Graphics, {Format_Answer(3), File_Answer((folder_ / "missing" / "view.png").string())});
    ASSERT_EQ(Error_Texts().size(), 1u);
    EXPECT_FALSE(Error_Texts()[0].empty());
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
    // A bitmap name the bitmap driver does not write.
    Run(Export_Plot_Graphics, {Format_Answer(3), File_Answer((folder_ / "view.bmp").string())});
    ASSERT_EQ(Error_Texts().size(), 1u);
    EXPECT_NE(Error_Texts()[0].find("BMP"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_ / "view.bmp"));
}

TEST_F(ViewExport, PrintingWritesThePostScriptFileOnLinuxAndMacOnly) {
    struct Case {
        const char* os;
        const char* error;  // empty: the file is written
    };
    const std::vector<Case> cases{
        {"LINU", ""},
        {"MACO", ""},
        {"WIND", "Output driver not available in this build: Windows printing"},
        {"SUNO", "Error detecting the Operating System"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        Shared_State().Os_Tag = c.os;
        const fs::path path = folder_ / "filename.ps";
        fs::remove(path);
        Run(Export_View_PostScript, {File_Answer(path.string())});
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(Error_Texts().empty());
            const std::string bytes = Read_File(path);
            EXPECT_TRUE(Starts_With(bytes, "%!PS-Adobe-3.0\n"));
            EXPECT_NE(bytes.find("showpage"), std::string::npos);
            EXPECT_NE(bytes.find("Curvello-2006 Version: 0.50"), std::string::npos);
        } else {
            EXPECT_EQ(Error_Texts(), std::vector<std::string>{c.error});
            EXPECT_FALSE(fs::exists(path));
        }
    }
    // No name given for the print file.
    Shared_State().Os_Tag = "LINU";
    Run(Export_View_PostScript, {File_Answer("")});
    EXPECT_EQ(Error_Texts(), std::vector<std::string>{"Incorrect Filename"});
}

TEST_F(ViewExport, TheLabelIsTheTwoProgramTextsRightAlignedAtTheLowerRight) {
    Shared_State().Program_Name = "Curvello-2006   ";
    Shared_State().Program_Version = "Version: 0.50      ";
    EXPECT_EQ(Program_Label_Text(), "Curvello-2006 Version: 0.50");
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1200, 800}, {640, 900}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Shared_State().Plot_Bitmap = Graphics::Make_Image(w, h);
        Draw_Program_Label();
        QImage image(w, h, QImage::Format_ARGB32);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) image.setPixel(c, r, Shared_State().Plot_Bitmap.pixels[std::size_t(r) * w + c]);
        Expect_Label_At_Lower_Right(image);
        // Nothing else is drawn.
        EXPECT_EQ(Blue_Box(image).count, Blue_Box(image, static_cast<int>(0.94 * h)).count);
    }
}

}  // namespace
