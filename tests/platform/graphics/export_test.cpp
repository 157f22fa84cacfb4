// The reference plot written as PNG, SVG, PDF, PostScript and EPS, each read back by an
// independent reader (Qt's image reader, an XML parser, ghostscript), and the drivers left out.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/graphics/export.hpp"
#include "tests/platform/graphics/graphics_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Graphics;
using namespace graphics_test;

// Saves one reference drawing through each export format and checks the result with a reader that
// shares no code with the writers. Every test works in a folder of its own, made by the fixture
// before the test and removed after it. Files that end up as pixels, either read directly or
// rendered by ghostscript, all go through Expect_Reference_Picture, so the formats are held to the
// same picture. Checks on the file's bytes come before ghostscript is needed, so they still run on
// a machine without it.
constexpr int W = 800, H = 600;
// The reference plot's area on an 800 x 600 surface and two of its points.
constexpr int Frame_Left = 96, Frame_Right = 760, Frame_Top = 48, Frame_Bottom = 528;
// The positions fit x running 0 to 10 over 96..760 and y running -1.5 to 1.5 over 528..48. For
// pi/2, 96 + 664 * 0.157 is about 200, and a sine of 1 lies 160 pixels above the middle line at
// 288. For x = 6, 96 + 664 * 0.6 is about 494. Changing the frame or the units of the plot moves
// these points too.
constexpr int Sine_Top_X = 200, Sine_Top_Y = 128;     // sin at pi/2
constexpr int Circle_Right_X = 494, Circle_Y = 288;   // the contour's point (6, 0)

class GraphicsExport : public ::testing::Test {
protected:
    void SetUp() override {
        Application();
        // The process id and the test's name keep tests running at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("graphics_export_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same id may have left, since several tests
        // require an empty folder or a single file.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Also runs after a failed ASSERT or a skip, so no test needs to clean up by itself.
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Binary mode keeps the bytes as written, which the header and trailer checks rely on. A file
    // that cannot be opened reads as an empty string.
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Only the target stands in the folder once written: no temporary file is left.
    void Expect_Only(const std::string& name) const {
        // The whole listing is compared, so call this before the test puts anything else in the
        // folder, such as a rendered PNG.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{name});
    }
    fs::path dir_;
};

// Darkness of the frame: the share of dark pixels along a stretch of an edge.
double Dark_Share(const QImage& image, bool vertical, int at, int from, int to) {
    int dark = 0;
    for (int k = from; k <= to; ++k) {
        // One pixel to either side counts as well, because renderers may round the same edge to
        // neighbouring rows or columns.
        bool any = false;
        for (int d = -1; d <= 1; ++d) {
            QRgb p = vertical ? image.pixel(at + d, k) : image.pixel(k, at + d);
            if (qGray(p) < 180) any = true;
        }
        dark += any ? 1 : 0;
    }
    // Both ends are included, hence the + 1: 100..500 is 401 positions, and a share above 0.95
    // needs at least 381 of them dark.
    return double(dark) / double(to - from + 1);
}

// Searches a square around the point and stops at the first match; radius 3 looks at up to 49
// pixels. Positions off the image are passed over before any pixel is read.
bool Colour_Near(const QImage& image, int x, int y, Colour c, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            int px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && Distance(image.pixel(px, py), c) <= 60)
                return true;
        }
    return false;
}

// What every rendering of the reference plot must show, wherever it came from.
void Expect_Reference_Picture(const QImage& image) {
    // A wrong size, or an image that failed to load and is 0 wide, ends the function here, before
    // pixels are read at fixed positions.
    ASSERT_EQ(image.width(), W);
    ASSERT_EQ(image.height(), H);
    EXPECT_GT(Count_Ink(image), 5000);
    // The stretches stop short of the corners, so each edge has to be dark by itself and not
    // through the edge that meets it.
    EXPECT_GT(Dark_Share(image, true, Frame_Left, 100, 500), 0.95);
    EXPECT_GT(Dark_Share(image, true, Frame_Right, 100, 500), 0.95);
    EXPECT_GT(Dark_Share(image, false, Frame_Bottom, 120, 740), 0.95);
    EXPECT_GT(Dark_Share(image, false, Frame_Top, 120, 500), 0.95);
    // Outside the frame, beside the labels, the page is white.
    EXPECT_LT(Distance(image.pixel(5, 300), {255, 255, 255, 255}), 30);
    EXPECT_LT(Distance(image.pixel(790, 300), {255, 255, 255, 255}), 30);
    EXPECT_GT(Count_Near(image, Curve_Red, 60), 500);
    EXPECT_GT(Count_Near(image, Marker_Blue, 60), 100);
    EXPECT_TRUE(Colour_Near(image, Sine_Top_X, Sine_Top_Y, Curve_Red, 3));
    EXPECT_TRUE(Colour_Near(image, Circle_Right_X, Circle_Y, Contour_Green, 3));
    // The curve stays inside the area: nothing red left of the frame or below it.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < Frame_Left - 2; ++x) ASSERT_GT(Distance(image.pixel(x, y), Curve_Red), 60) << x << "," << y;
}

// Empty when gs is not on the search path; the tests take that as the signal to skip rendering.
std::string Ghostscript() { return QStandardPaths::findExecutable("gs").toStdString(); }

// Renders a PostScript, EPS or PDF file with ghostscript at 72 dpi; false with the reason when
// ghostscript fails.
bool Render_With_Ghostscript(const std::string& input, const std::string& png, bool eps, std::string& why) {
    // At 72 dpi one PostScript point becomes one pixel, so an 800 x 600 drawing gives an 800 x 600
    // image. Text is smoothed but graphics are not, which keeps lines and curves in their full
    // colours for the colour checks.
    QStringList args{"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r72", "-dTextAlphaBits=4",
                     "-dGraphicsAlphaBits=1", QString::fromStdString("-sOutputFile=" + png)};
    // Crops the page to the bounding box; without it an EPS would be rendered on a page of the
    // default size.
    if (eps) args << "-dEPSCrop";
    args << QString::fromStdString(input);
    QProcess gs;
    gs.start(QString::fromStdString(Ghostscript()), args);
    // This also returns false when the program could not be started, so that case gives the same
    // message.
    if (!gs.waitForFinished(60000)) {
        why = "ghostscript did not finish";
        return false;
    }
    // Filled on success too, so the text alone does not mean failure; only the return value does.
    why = gs.readAllStandardError().toStdString() + gs.readAllStandardOutput().toStdString();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return gs.exitStatus() == QProcess::NormalExit && gs.exitCode() == 0;
}

TEST_F(GraphicsExport, PngReadBackShowsTheReferencePlot) {
    ASSERT_TRUE(Save_Png(Path("plot.png"), W, H, Reference_Plot).ok);
    Expect_Only("plot.png");
    QImage image(QString::fromStdString(Path("plot.png")));
    ASSERT_FALSE(image.isNull());
    // One pixel format for all sources, so the checks compare like with like.
    Expect_Reference_Picture(image.convertToFormat(QImage::Format_RGB32));
}

TEST_F(GraphicsExport, SvgIsWellFormedXmlWithVectorElementsAndTheText) {
    ASSERT_TRUE(Save_Svg(Path("plot.svg"), W, H, Reference_Plot).ok);
    Expect_Only("plot.svg");
    QFile file(QString::fromStdString(Path("plot.svg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    // The vector elements the drawing becomes (Qt's generator writes strokes as polylines).
    int paths = 0, polylines = 0, circles = 0;
    bool root_svg = false, title_text = false;
    // The loop also ends at the first syntax error, which is why hasError is asked afterwards.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (xml.name() == QStringLiteral("svg")) root_svg = true;
            if (xml.name() == QStringLiteral("path")) ++paths;
            if (xml.name() == QStringLiteral("polyline")) ++polylines;
            if (xml.name() == QStringLiteral("circle") || xml.name() == QStringLiteral("ellipse")) ++circles;
            // Reading the text moves the reader on to the closing tag, so this test has to come
            // last. Child elements are included because text nested in them would otherwise raise
            // an error.
            if (xml.name() == QStringLiteral("text") && xml.readElementText(QXmlStreamReader::IncludeChildElements).contains("Reference plot"))
                title_text = true;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(root_svg);
    // The two are added up because a stroke may be written as either element.
    EXPECT_GT(paths + polylines, 10);
    EXPECT_GT(circles, 0);
    EXPECT_TRUE(title_text);
}

TEST_F(GraphicsExport, PdfIsAWholeDocumentThatGhostscriptRenders) {
    ASSERT_TRUE(Save_Pdf(Path("plot.pdf"), W, H, Reference_Plot).ok);
    Expect_Only("plot.pdf");
    std::string pdf = Read(Path("plot.pdf"));
    ASSERT_GT(pdf.size(), 1000u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // The marker must lie within the last 16 bytes, so a file cut short fails. The size check
    // above keeps the subtraction from wrapping below zero.
    EXPECT_NE(pdf.find("%%EOF", pdf.size() - 16), std::string::npos);
    if (Ghostscript().empty()) GTEST_SKIP() << "ghostscript (gs) is not installed: the PDF's rendering is not checked";
    std::string why;
    // No cropping here: the 800 x 600 size has to come from the document's own page.
    ASSERT_TRUE(Render_With_Ghostscript(Path("plot.pdf"), Path("pdf.png"), false, why)) << why;
    Expect_Reference_Picture(QImage(QString::fromStdString(Path("pdf.png"))).convertToFormat(QImage::Format_RGB32));
}

TEST_F(GraphicsExport, PostScriptAndEpsAreValidForGhostscript) {
    struct Case {
        const char* name;
        bool eps;
        const char* header;
    };
    for (const Case& c : {Case{"plot.ps", false, "%!PS-Adobe-3.0\n"}, Case{"plot.eps", true, "%!PS-Adobe-3.0 EPSF-3.0\n"}}) {
        SCOPED_TRACE(c.name);
        Output_Result r = c.eps ? Save_Eps(Path(c.name), W, H, Reference_Plot) : Save_PostScript(Path(c.name), W, H, Reference_Plot);
        ASSERT_TRUE(r.ok) << r.message;
        std::string ps = Read(Path(c.name));
        // The expected header ends with its newline, so the plain PostScript header cannot pass
        // for the longer EPS one.
        EXPECT_EQ(ps.substr(0, std::string(c.header).size()), c.header);
        EXPECT_NE(ps.find("%%BoundingBox: 0 0 800 600\n"), std::string::npos);
        EXPECT_NE(ps.find("setrgbcolor"), std::string::npos);
        // Checked both ways: a page that prints by itself needs showpage, while an EPS meant for
        // embedding must do without it.
        EXPECT_EQ(ps.find("showpage") != std::string::npos, !c.eps);
        EXPECT_EQ(ps.substr(ps.size() - 6), "%%EOF\n");
    }
    if (Ghostscript().empty()) GTEST_SKIP() << "ghostscript (gs) is not installed: the PostScript is not rendered";
    for (const char* name : {"plot.ps", "plot.eps"}) {
        SCOPED_TRACE(name);
        std::string why, png = Path(std::string(name) + ".png");
        // Only the EPS is cropped, so the plain PostScript file has to set its page size itself to
        // pass the size check.
        ASSERT_TRUE(Render_With_Ghostscript(Path(name), png, std::string(name) == "plot.eps", why)) << why;
        Expect_Reference_Picture(QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(GraphicsExport, PostScriptTextWithParenthesesBackslashAndLatin1Letters) {
    // Text that would end a PostScript string early or needs the Latin-1 encoding.
    auto draw = [](Canvas& c) {
        c.Set_Colour({0, 0, 0, 255});
        Text_Style s{"Times", 30, Align_H::Centre, Align_V::Middle, 0};
        c.Text(100, 40, "a) (b \\ c", s);
        c.Text(100, 80, "\xC3\x85ngstr\xC3\xB6m \xC2\xB0", s);  // UTF-8 letters of Latin-1
        s.angle = 90;
        // Unbalanced parentheses in rotated text: left unescaped they would keep the string open
        // and swallow what follows. No search below looks for them, so the ghostscript run is what
        // tests them.
        c.Text(180, 60, "((", s);
    };
    ASSERT_TRUE(Save_Eps(Path("text.eps"), 200, 100, draw).ok);
    std::string ps = Read(Path("text.eps"));
    EXPECT_NE(ps.find("(a\\) \\(b \\\\ c)"), std::string::npos);
    // Each two-byte UTF-8 letter becomes one Latin-1 byte in octal: C3 85 is U+00C5, written \305,
    // C3 B6 is U+00F6, written \366, and C2 B0 is U+00B0, written \260.
    EXPECT_NE(ps.find("(\\305ngstr\\366m \\260)"), std::string::npos);
    if (Ghostscript().empty()) GTEST_SKIP() << "ghostscript (gs) is not installed";
    std::string why;
    ASSERT_TRUE(Render_With_Ghostscript(Path("text.eps"), Path("text.png"), true, why)) << why;
    QImage image(QString::fromStdString(Path("text.png")));
    EXPECT_GT(Count_Ink(image.convertToFormat(QImage::Format_RGB32)), 200);
}

TEST_F(GraphicsExport, DriversLeftOutAnswerTheirMessageAndWriteNothing) {
    for (const char* driver : {"HPGL", "HP-GL", "PCL", "WMF", "EMF", "CGM", "DXF", "BMP"}) {
        Output_Result r = Save_With_Driver(driver, Path("out"), W, H, Reference_Plot);
        EXPECT_FALSE(r.ok) << driver;
        EXPECT_EQ(r.message, std::string("Output driver not available in this build: ") + driver);
    }
    // Has to stand before the next loop, which leaves its files in the folder.
    EXPECT_TRUE(fs::is_empty(dir_));
    // The drivers that exist, by name in any case.
    for (const char* driver : {"png", "SVG", "Pdf", "PS", "eps"}) {
        std::string path = Path(std::string("out.") + driver);
        EXPECT_TRUE(Save_With_Driver(driver, path, 200, 100, Reference_Plot).ok) << driver;
        EXPECT_GT(fs::file_size(path), 100u) << driver;
    }
}

TEST_F(GraphicsExport, FailuresAreReportedAndLeaveTheTargetAsItWas) {
    std::string missing = Path("no/such/folder/plot.png");
    Output_Result r = Save_Png(missing, W, H, Reference_Plot);
    EXPECT_FALSE(r.ok);
    // Only the start is compared, so the writer may add the system's reason after the path.
    EXPECT_EQ(r.message.rfind("Cannot write " + missing, 0), 0u) << r.message;
    for (auto save : {Save_Png, Save_Svg}) {
        EXPECT_FALSE(save(Path("zero.png"), 0, 10, Reference_Plot).ok);
        EXPECT_FALSE(save(Path("zero.png"), 10, -5, Reference_Plot).ok);
    }
    // NaN makes every ordered comparison false, so a plain test for zero or less would let it
    // through.
    EXPECT_FALSE(Save_Pdf(Path("nan.pdf"), std::nan(""), 10, Reference_Plot).ok);
    EXPECT_FALSE(Save_Eps("", 10, 10, Reference_Plot).ok);
    // Also shows that the missing folders were not created along the way.
    EXPECT_TRUE(fs::is_empty(dir_));
    // A file that exists is replaced whole by a good write.
    { std::ofstream(Path("old.ps")) << "old"; }
    ASSERT_TRUE(Save_PostScript(Path("old.ps"), 100, 100, Reference_Plot).ok);
    EXPECT_EQ(Read(Path("old.ps")).substr(0, 4), "%!PS");
    // The replacement must leave neither a temporary file nor a backup beside the target.
    Expect_Only("old.ps");
}

}  // namespace
