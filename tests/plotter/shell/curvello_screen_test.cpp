// curvello on the screen: the built program under a private X server, started as a person
// starts it on the refinement profile file of the bundled example (written by refx for
// examples/pbso4, see scripts/make_quickview_prf.sh), in a 1000 x 700 window. The single-profile
// toolbar names each tool on its button, the file's long title fits the plot's width, and the
// plot shows the observed points across the whole pattern with the calculated curve and the
// reflection markers under them. The picture is the README's (REFINORA_PICTURES).
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "tests/support/files.hpp"
#include "tests/support/screen_program.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::Find_Text;
using test_support::Screen_Program;

const fs::path Example_Prf = fs::path(REFINORA_RCF_DATA) / ".." / ".." / "data" / "plotter" / "quickview" / "pbso4.prf";

// The menu bar and the two toolbars of the window.
constexpr int Bars_Height = 95;

bool Black(QRgb p) { return qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40; }
bool Observed_Red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80; }
bool Marker_Green(QRgb p) { return qRed(p) < 60 && qGreen(p) > 100 && qGreen(p) < 160 && qBlue(p) < 60; }

// The plot area's frame: the black box, found as the rows and columns that black pixels cross
// for most of the box's length.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool Found() const { return right - left > 200 && bottom - top > 200; }
};

Frame Find_Frame(const QImage& picture) {
    std::vector<int> rows, columns;
    for (int y = Bars_Height; y < picture.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < picture.width(); ++x) longest = std::max(longest, run = Black(picture.pixel(x, y)) ? run + 1 : 0);
        if (longest > picture.width() / 2) rows.push_back(y);
    }
    for (int x = 0; x < picture.width(); ++x) {
        int run = 0, longest = 0;
        for (int y = Bars_Height; y < picture.height(); ++y) longest = std::max(longest, run = Black(picture.pixel(x, y)) ? run + 1 : 0);
        if (longest > (picture.height() - Bars_Height) / 2) columns.push_back(x);
    }
    Frame frame;
    if (rows.size() < 2 || columns.size() < 2) return frame;
    frame = {columns.front(), columns.back(), rows.front(), rows.back()};
    return frame;
}

// What the test reads off the window's picture.
constexpr int Bins = 20;
const char* const Tool_Labels[] = {"Fit on", "Fit off", "Peaks on", "Peaks off", "Background on", "Background off"};

struct View {
    std::vector<std::optional<QRect>> labels;  // of Tool_Labels, where shown
    Frame frame;
    int title = 0, title_left = 0, title_right = -1;
    int observed_bins = 0, marker_columns = 0;
    // The profile drawn across the plot and the tool bar painted.
    bool Drawn() const {
        return frame.Found() && std::all_of(labels.begin(), labels.end(), [](const auto& l) { return l.has_value(); }) &&
               title > 300 && observed_bins == Bins && marker_columns > 100;
    }
};

View Read_View(const QImage& picture) {
    View view;
    const QRect bars(0, 0, picture.width(), Bars_Height);
    for (const char* label : Tool_Labels) view.labels.push_back(Find_Text(picture, label, bars));
    view.frame = Find_Frame(picture);
    const Frame& frame = view.frame;
    if (!frame.Found()) return view;
    // The title over the plot area: what differs from the ground above the frame.
    const QRgb ground = picture.pixel(5, frame.top - 5);
    view.title_left = picture.width();
    for (int y = std::max(Bars_Height, frame.top - 50); y < frame.top - 1; ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            if (std::abs(qRed(p) - qRed(ground)) + std::abs(qGreen(p) - qGreen(ground)) + std::abs(qBlue(p) - qBlue(ground)) < 90)
                continue;
            ++view.title;
            view.title_left = std::min(view.title_left, x);
            view.title_right = std::max(view.title_right, x);
        }
    // The bins of the pattern's width that red observed points reach, the columns with green
    // reflection markers.
    for (int b = 0; b < Bins; ++b) {
        bool seen = false;
        for (int x = frame.left + 1 + b * (frame.right - frame.left - 2) / Bins;
             x < frame.left + 1 + (b + 1) * (frame.right - frame.left - 2) / Bins && !seen; ++x)
            for (int y = frame.top + 1; y < frame.bottom && !seen; ++y) seen = Observed_Red(picture.pixel(x, y));
        view.observed_bins += seen ? 1 : 0;
    }
    for (int x = frame.left + 1; x < frame.right; ++x) {
        bool seen = false;
        for (int y = frame.top + 1; y < frame.bottom && !seen; ++y) seen = Marker_Green(picture.pixel(x, y));
        view.marker_columns += seen ? 1 : 0;
    }
    return view;
}

TEST(CurvelloScreen, TheSingleProfileViewNamesItsToolsAndFitsItsTitle) {
    test_support::Example_Folder dir("pbso4");
    fs::copy_file(Example_Prf, "pbso4.prf");
    Screen_Program screen(CURVELLO_PROGRAM, {"pbso4.prf", "1000", "700"}, dir.path(), {{"REFINORA", dir.path().string()}});
    if (!screen.Problem().empty()) GTEST_SKIP() << screen.Problem();

    // A first start has no preferences file: the program writes the defaults without a box.
    // Looked at once the profile is drawn and the tool bars are painted (on a loaded machine the
    // frame comes first).
    const std::optional<Screen_Program::Look> look = screen.Look_At(
        "Curvello-2006", [](const Screen_Program::Look& seen) { return Read_View(seen.picture).Drawn(); },
        test_support::Screen_Wait, {}, test_support::Title_Match::Start);
    ASSERT_TRUE(look) << test_support::Read_File("stderr.txt");
    const QRect window = look->window.place;
    EXPECT_EQ(window.width(), 1000);
    EXPECT_EQ(window.height(), 700);
    EXPECT_GE(window.x(), 0);
    EXPECT_GE(window.y(), 0);
    EXPECT_LE(window.x() + window.width(), 1280);
    EXPECT_LE(window.y() + window.height(), 1024);
    const QImage& picture = look->picture;
    test_support::Keep_Picture(picture, "curvello_main_window.png");
    const View view = Read_View(picture);

    // The six buttons of the profile-fitting, peak and background tools each say which tool and
    // which way they switch it; the sub-menus' "Enable" and "Disabled" are not on the toolbar.
    const QRect bars(0, 0, picture.width(), Bars_Height);
    for (std::size_t k = 0; k < view.labels.size(); ++k) {
        const std::optional<QRect>& place = view.labels[k];
        if (!place) {
            ADD_FAILURE() << Tool_Labels[k] << " is not on the toolbar";
            continue;
        }
        EXPECT_LT(place->right(), picture.width() - 20) << Tool_Labels[k] << " is cut off at the window's edge";
    }
    EXPECT_FALSE(Find_Text(picture, "Enable", bars));
    EXPECT_FALSE(Find_Text(picture, "Disabled", bars));

    const Frame& frame = view.frame;
    ASSERT_TRUE(frame.Found());
    // The title stands over the plot area and within its width, not cut at the window's edges.
    EXPECT_GT(view.title, 300);
    EXPECT_GE(view.title_left, frame.left - 2);
    EXPECT_LE(view.title_right, frame.right + 2);

    // The observed points (red) run across the whole pattern, and the reflection markers (green)
    // stand under the curves all along it.
    EXPECT_EQ(view.observed_bins, Bins);
    EXPECT_GT(view.marker_columns, 100);
}

// An energy-dispersive job refined by refx, whose profile file says so by the switch 2 that ends
// its second line (eight values): the window shows it as it shows the same file with a ninth
// value after the switch, which has always been read as energy: the same plot against energy,
// pixel for pixel, axis titles included. Before, the eight-value line's switch was passed over
// and the pattern was drawn as time of flight (Dtt1 above 10), or as 2theta shifted by the
// displacement terms.
TEST(CurvelloScreen, AnEnergyDispersiveProfileOfRefxIsDrawnAgainstEnergy) {
    test_support::Scratch_Directory dir("curvello_energy_screen", true);
    const fs::path job = fs::path(REFINORA_RCF_DATA) / ".." / "console" / "data" / "energy_dispersive";
    fs::create_directories("refx");
    fs::create_directories("nine");
    fs::copy_file(job / "pbso4_energy.dat", "refx/pbso4_energy.dat");
    // The job's output switches with Prf 3: the profile file in columns.
    std::vector<std::string> lines = test_support::Read_Lines(job / "pbso4_energy.rcf");
    ASSERT_GE(lines.size(), 7u);
    ASSERT_EQ(lines[6], "   0   0   1   0   0   0   0   0   0   0   0   0   0   0   0   0   0");
    lines[6] = "   0   0   1   0   0   0   0   0   0   3   0   0   0   0   0   0   0";
    std::string control;
    for (const std::string& line : lines) control += line + "\n";
    test_support::Write_File("refx/pbso4_energy.rcf", control);
    fs::current_path("refx");
    const int status = test_support::Run_Program(REFX_PROGRAM, {"pbso4_energy"});
    fs::current_path("..");
    ASSERT_EQ(status, 0) << test_support::Read_File("refx/stdout.txt");
    std::vector<std::string> profile = test_support::Read_Lines("refx/pbso4_energy.prf");
    ASSERT_GE(profile.size(), 2u);
    std::istringstream words(profile[1]);
    std::vector<std::string> values{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
    ASSERT_EQ(values.size(), 8u) << profile[1];
    ASSERT_EQ(values.back(), "2");  // the switch
    profile[1] += "    0";
    std::string nine;
    for (const std::string& line : profile) nine += line + "\n";
    test_support::Write_File("nine/pbso4_energy.prf", nine);

    // The window's picture under its bars once the pattern is drawn (the first start in each
    // folder writes its preferences there).
    const auto shown = [&](const fs::path& folder) -> std::optional<QImage> {
        fs::current_path(folder);
        Screen_Program screen(CURVELLO_PROGRAM, {"pbso4_energy.prf", "1000", "700"}, folder, {{"REFINORA", folder.string()}});
        fs::current_path(dir.path());
        if (!screen.Problem().empty()) return std::nullopt;
        const auto drawn = [](const QImage& picture) {
            const View view = Read_View(picture);
            return view.observed_bins == Bins && view.marker_columns > 100;
        };
        const std::optional<Screen_Program::Look> look = screen.Look_At(
            "Curvello-2006", [&](const Screen_Program::Look& seen) { return drawn(seen.picture); }, test_support::Screen_Wait,
            {}, test_support::Title_Match::Start);
        if (!look || !drawn(look->picture)) return QImage();
        return look->picture.copy(0, Bars_Height, look->picture.width(), look->picture.height() - Bars_Height);
    };
    const std::optional<QImage> reference = shown(dir.path() / "nine");
    if (!reference) GTEST_SKIP() << "no screen";
    ASSERT_FALSE(reference->isNull()) << "the nine-value file is not drawn";
    const std::optional<QImage> refx = shown(dir.path() / "refx");
    ASSERT_TRUE(refx && !refx->isNull()) << "refx's file is not drawn";
    ASSERT_EQ(refx->size(), reference->size());
    int differing = 0;
    for (int y = 0; y < refx->height(); ++y)
        for (int x = 0; x < refx->width(); ++x) differing += refx->pixel(x, y) != reference->pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// A summary of three sequential refinements, each block in the layout the refinement program
// writes: one phase and the two refined parameters Scale_ph1_pat1 and Cell_A_ph1_pat1.
std::string Three_Run_Summary() {
    std::string text;
    for (int run = 1; run <= 3; ++run) {
        text += "NEW_REFINEMENT       series_" + std::to_string(run) + ".dat\n";
        for (const char* key : {"NUMPAR ", "N_PATT ", "NPHASE "})
            text += runtime::Format("(A,I5)", key, std::string_view(key) == "NUMPAR " ? 2 : 1) + "\n";
        text += runtime::Format("(A,I5,2X,F10.4,I9)", "PARVAL ", run, 100.0f + 10.0f * float(run), 1000 + run) + "\n";
        text += runtime::Format("(A,G17.6)", "GLOBAL_CHI_2 ", 1.0f + 0.25f * float(run)) + "\n";
        const float phase[] = {5.0f + float(run), 0.1f, 300.0f + float(run), 0.01f, 100.0f, 0.5f};
        text += runtime::Format("(I6,A,2G18.8)", 1, "         R_Bragg(%):", phase[0], phase[1]) + "\n";
        text += runtime::Format("(I6,A,2G18.8)", 1, "   Unit_Cell_Volume:", phase[2], phase[3]) + "\n";
        text += runtime::Format("(I6,A,2G18.8)", 1, "    Weight_Fraction:", phase[4], phase[5]) + "\n";
        text += runtime::Format("(I6,A,2G18.8)", 1, "      Scale_ph1_pat1", 0.002f * float(run), 1.0e-5f) + "\n";
        text += runtime::Format("(I6,A,2G18.8)", 2, "     Cell_A_ph1_pat1", 5.43f + 0.001f * float(run), 1.0e-4f) + "\n";
    }
    return text;
}

// A summary of sequential refinements named on the command line opens in the generic graphics
// mode as one chosen under "Sequential results" does: the choice of curves lists the file's
// quantities (before, the program showed its title screen and nothing of the file).
TEST(CurvelloScreen, ASequentialSummaryOnTheCommandLineOffersItsQuantities) {
    test_support::Scratch_Directory dir("curvello_seq_screen", true);
    test_support::Write_File("series.seq", Three_Run_Summary());
    Screen_Program screen(CURVELLO_PROGRAM, {"series.seq", "1000", "700"}, dir.path(), {{"REFINORA", dir.path().string()}});
    if (!screen.Problem().empty()) GTEST_SKIP() << screen.Problem();
    // The title of the file's first block and its quantities, in both lists.
    const auto lists = [](const Screen_Program::Look& seen) {
        const QRect all = seen.picture.rect();
        return Find_Text(seen.picture, "series_1.dat", all) && Find_Text(seen.picture, "Unit_Cell_Volume", all) &&
               Find_Text(seen.picture, "Global Chi**2", QRect(all.width() / 2, 0, all.width() / 2, all.height()));
    };
    const std::optional<Screen_Program::Look> choice = screen.Look_At("Generic Graphics Plots", lists);
    ASSERT_TRUE(choice) << test_support::Read_File("stderr.txt");
    ASSERT_TRUE(lists(*choice));
    // Global Chi**2 ticked as a curve (its box, left of its name in the list of the y axis),
    // then OK: the mode's window draws chi-square against temperature, 1.25, 1.50 and 1.75 at
    // 110, 120 and 130 K, a red line rising from the frame's lower left to its upper right.
    const QRect right(choice->picture.width() / 2, 0, choice->picture.width() / 2, choice->picture.height());
    const QRect name = *Find_Text(choice->picture, "Global Chi**2", right);
    const QRect box(name.left() - 32, name.top() - 4, 16, name.height() + 8);
    const auto ink = [&](const QImage& picture) {
        return test_support::Count_Pixels(picture, box, [](QRgb p) { return qGray(p) < 100; });
    };
    screen.Screen().Click(choice->window, box.center().x(), box.center().y());
    const std::optional<Screen_Program::Look> ticked = screen.Look_At(
        "Generic Graphics Plots", [&](const Screen_Program::Look& seen) { return ink(seen.picture) > ink(choice->picture) + 5; });
    ASSERT_TRUE(ticked && ink(ticked->picture) > ink(choice->picture) + 5) << "the box of Global Chi**2 is not ticked";
    ASSERT_TRUE(screen.Click_Text(ticked->screen, "OK", ticked->window.place));

    struct Curve {
        Frame frame;
        QPoint first{-1, -1}, last{-1, -1};  // the leftmost and rightmost red pixels
    };
    const auto read_curve = [](const QImage& picture) {
        Curve curve;
        curve.frame = Find_Frame(picture);
        if (!curve.frame.Found()) return curve;
        for (int x = curve.frame.left + 1; x < curve.frame.right; ++x)
            for (int y = curve.frame.top + 1; y < curve.frame.bottom; ++y)
                if (Observed_Red(picture.pixel(x, y))) {
                    if (curve.first.x() < 0) curve.first = QPoint(x, y);
                    curve.last = QPoint(x, y);
                }
        return curve;
    };
    const auto drawn = [&](const Curve& c) {
        return c.frame.Found() && c.first.x() >= 0 && std::abs(c.first.x() - c.frame.left) <= 4 &&
               std::abs(c.first.y() - c.frame.bottom) <= 4 && std::abs(c.last.x() - c.frame.right) <= 4 &&
               std::abs(c.last.y() - c.frame.top) <= 4;
    };
    const std::optional<Screen_Program::Look> graph = screen.Look_At(
        "Curvello-2006", [&](const Screen_Program::Look& seen) { return drawn(read_curve(seen.picture)); },
        test_support::Screen_Wait, {}, test_support::Title_Match::Start);
    ASSERT_TRUE(graph);
    const Curve curve = read_curve(graph->picture);
    EXPECT_TRUE(drawn(curve)) << "frame " << curve.frame.left << ".." << curve.frame.right << " x " << curve.frame.top
                              << ".." << curve.frame.bottom << ", red from (" << curve.first.x() << "," << curve.first.y()
                              << ") to (" << curve.last.x() << "," << curve.last.y() << ")";
}

// A file of the command line that does not exist is named in the box that says so.
TEST(CurvelloScreen, AMissingFileOfTheCommandLineIsNamed) {
    for (const char* name : {"missing_run.prf", "missing_series.seq"}) {
        SCOPED_TRACE(name);
        test_support::Scratch_Directory dir("curvello_missing_screen", true);
        Screen_Program screen(CURVELLO_PROGRAM, {name, "1000", "700"}, dir.path(), {{"REFINORA", dir.path().string()}});
        if (!screen.Problem().empty()) GTEST_SKIP() << screen.Problem();
        const QString text = QString("ERROR 00: File not found: ") + name;
        const std::optional<Screen_Program::Look> box = screen.Look_At("Error Message", [&](const Screen_Program::Look& seen) {
            return bool(Find_Text(seen.picture, text, seen.picture.rect()));
        });
        ASSERT_TRUE(box);
        EXPECT_TRUE(Find_Text(box->picture, text, box->picture.rect()));
    }
}


// The steps of a peak fit in curvello's window, with what the status bar shows after each.
void Take_The_Fit_Steps(Screen_Program& screen, const std::string& width) {
    const auto drawn = [](const Screen_Program::Look& seen) {
        return Find_Frame(seen.picture).Found() && Find_Text(seen.picture, "Fit on", QRect(0, 0, seen.picture.width(), Bars_Height));
    };
    std::optional<Screen_Program::Look> look =
        screen.Look_At("Curvello-2006", drawn, test_support::Screen_Wait, {}, test_support::Title_Match::Start);
    ASSERT_TRUE(look && drawn(*look)) << test_support::Read_File("stderr.txt");
    ASSERT_EQ(look->window.place.width(), std::stoi(width));
    const Frame frame = Find_Frame(look->picture);
    const QRect place = look->window.place;
    ASSERT_TRUE(screen.Click_Text(look->screen, "Fit on", QRect(place.x(), place.y(), place.width(), Bars_Height)));

    // The status bar: the window's last rows.
    const auto bar = [](const QImage& picture) {
        return QRect(0, picture.height() - test_support::Status_Bar_Height, picture.width(), test_support::Status_Bar_Height);
    };
    const auto shows = [&](const Screen_Program::Look& seen, const QString& text) {
        return Find_Text(seen.picture, text, bar(seen.picture)).has_value() &&
               Find_Text(seen.picture, "X=", bar(seen.picture)).has_value();
    };
    const int y = (frame.top + frame.bottom) / 2;
    struct Step {
        const char* instruction;
        const char* start;  // its first words, shown once the step is taken
        int x;              // where the pointer goes in the plot
        bool click;         // the step is taken there
    } steps[] = {
        {"Select the range for fitting procedure on two Background points", "Select the range",
         frame.left + (frame.right - frame.left) / 5, false},
        {"Select now the upper limit on background points", "Select now the", frame.left + (frame.right - frame.left) / 5,
         true},
        {"From now, you only need add/delete peaks into the range define previously", "From now, you",
         frame.left + 4 * (frame.right - frame.left) / 5, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.instruction);
        const QString text = QString::fromLatin1(step.instruction), start = QString::fromLatin1(step.start);
        // A click whose release came before the program took its press is lost, and nothing
        // changes: it is made again until the step's first words show.
        for (int attempt = 0; attempt < 5; ++attempt) {
            if (step.click)
                screen.Screen().Held_Click(look->window, step.x, y, std::chrono::milliseconds(300));
            else
                screen.Screen().Move(look->window, step.x, y);
            look = screen.Look_At("Curvello-2006", [&](const Screen_Program::Look& seen) { return shows(seen, start); },
                                  std::chrono::seconds(step.click ? 10 : 90), {}, test_support::Title_Match::Start);
            ASSERT_TRUE(look);
            if (shows(*look, start)) break;
        }
        ASSERT_TRUE(shows(*look, start)) << "the step was not taken";
        // The whole instruction, once it is drawn.
        look = screen.Look_At("Curvello-2006", [&](const Screen_Program::Look& seen) { return shows(seen, text); },
                              std::chrono::seconds(10), {}, test_support::Title_Match::Start);
        ASSERT_TRUE(look);
        const std::optional<QRect> shown = Find_Text(look->picture, text, bar(look->picture));
        ASSERT_TRUE(shown) << "the instruction is not shown whole";
        // The read-out right of it, none of its parts over it.
        for (const char* readout : {"N=", "X=", "Y="}) {
            const std::optional<QRect> part = Find_Text(look->picture, readout, bar(look->picture));
            ASSERT_TRUE(part) << readout << " is not shown";
            EXPECT_GT(part->left(), shown->right() + 2) << readout << " stands over the instruction";
        }
    }
}

// The peak fit's steps on a pattern (the corundum example's .xye), in windows of two widths:
// "Fit on", then two background points and the peaks, each step told in the status bar while
// the pointer's read-out (point number, x and y under it) fills the parts beside it. Each
// instruction is read whole, and ends left of the read-out. Before, the first part kept its
// share of the bar's width: the longer instructions ran under the point number
// ("...define previousN=") or were cut ("Select the range for fitting procedure on two
// Background p").
TEST(CurvelloScreen, ThePeakFitsInstructionsAreReadWholeBesideTheReadout) {
    for (const char* width : {"1000", "800"}) {
        SCOPED_TRACE(width);
        test_support::Example_Folder dir("corundum");
        fs::copy_file(fs::path(REFINORA_RCF_DATA) / ".." / ".." / ".." / "examples" / "corundum" / "corundum.xye",
                      "corundum.xye");
        Screen_Program screen(CURVELLO_PROGRAM, {"corundum.xye", width, "700"}, dir.path(),
                              {{"REFINORA", dir.path().string()}});
        if (!screen.Problem().empty()) GTEST_SKIP() << screen.Problem();
        Take_The_Fit_Steps(screen, width);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace
