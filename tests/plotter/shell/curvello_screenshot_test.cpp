// The plotter as a person sees it under a virtual X display: started with the refinement profile
// file of the bundled example, the reflection markers of its cell and space group turned on in
// the "HKL Gen" tool, and the main window saved as a picture. The markers stand where Bragg's
// law puts the reflections of the cell (computed here from the indices of each marker), and the
// picture shows the observed points, the calculated curve and every marker's line at the
// column its position gives. REFINORA_SCREENSHOT names a file that keeps the picture.
#include "plotter/shell/startup.hpp"

#include "plotter/markers/hkl_gen_tool.hpp"
#include "plotter/markers/reflection_markers.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shell/command_table.hpp"
#include "plotter/shell/config/configuration.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"

#include "../../platform/gui/gui_test_support.hpp"
#include "../support/program_fixture.hpp"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// Read by the leak sanitizer at exit: the connection cache D-Bus keeps for the X platform until
// the process ends is the system's, not the program's. Unused in a build without it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

// The refinement's own profile file of the bundled PbSO4 example (scripts/make_quickview_prf.sh).
const fs::path Example_Prf =
    fs::path(REFINORA_RCF_DATA) / ".." / ".." / "data" / "plotter" / "quickview" / "pbso4.prf";
// Its cell (Pnma) and first wavelength, as the file's title and second line give them.
constexpr double A = 8.48198, B = 5.39802, C = 6.95903, Lambda = 1.54056;

// Bragg's law for an orthorhombic cell: 1/d^2 = h^2/a^2 + k^2/b^2 + l^2/c^2, 2theta = 2 asin(lambda / 2d).
double Two_Theta(int h, int k, int l) {
    const double inverse_d2 = h * h / (A * A) + k * k / (B * B) + l * l / (C * C);
    return 2.0 * std::asin(Lambda * std::sqrt(inverse_d2) / 2.0) * 180.0 / M_PI;
}

bool Dark_Green(QRgb pixel) { return qRed(pixel) < 60 && qGreen(pixel) > 100 && qGreen(pixel) < 160 && qBlue(pixel) < 60; }

class CurvelloScreenshot : public Program_Test::Program_Fixture {
protected:
    void SetUp() override {
        Make_Folders("curvello_screenshot");
        fs::copy_file(Example_Prf, root_ / "start" / "pbso4.prf");
    }

    static void Press(int button) {
        Gui::Message m;
        m.kind = Gui::Message_Kind::Button;
        m.dialog = Hkl_Gen_Dialog;
        m.value = button;
        Message_Record = m;
        Hkl_Gen_Dialog_Events();
    }

};

TEST_F(CurvelloScreenshot, AProfileFileWithTheMarkersOfItsCell) {
    std::vector<std::string> words{"curvello", "pbso4.prf", "1000", "700"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    ASSERT_TRUE(Gui::Start_Application(argc, argv.data(), "curvello"));
    ASSERT_TRUE(init_configure());
    Gui::Install_Script({});
    Start_Plotter(argc, argv.data());
    ASSERT_EQ(nperfiles, 1);
    ASSERT_TRUE(Prf_Loaded);
    ASSERT_EQ(Plot_Mode, "single");

    // "HKL Gen": the set-up dialog takes the space group (the wavelength shown is the file's),
    // then the tool's cell fields take the refined cell and Start generates the markers.
    Gui::Scripted_Answer setup;
    setup.exit_button = 1;
    setup.fields = {{Hkl_Gen_Symbol_Field, "P n m a"}};
    Gui::Install_Script({}, {setup});
    ASSERT_TRUE(Run_Root_Command(Hkl_Gen_Command));
    ASSERT_TRUE(Hkl_Gen_Open);
    const double cell[3] = {A, B, C};
    for (int i = 0; i < 3; ++i) Gui::Put_Real(Hkl_Gen_Dialog, Hkl_Gen_Cell_Fields[i], cell[i]);
    Press(Hkl_Gen_Start_Button);
    ASSERT_EQ(Plot_Mode, "calculation");
    ASSERT_GT(Reflection_Marker_Count, 20);
    EXPECT_TRUE(Fault_Log.empty());

    // Every marker where Bragg's law puts its reflection, inside the plotted range.
    for (const Reflection_Marker& marker : Reflection_Markers) {
        std::istringstream indices(marker.Label);
        int h = 0, k = 0, l = 0;
        ASSERT_TRUE(indices >> h >> k >> l) << marker.Label;
        EXPECT_NEAR(marker.Position, Two_Theta(h, k, l), 2e-3) << marker.Label;
        EXPECT_GE(marker.Position, Plot_Xmin);
        EXPECT_LE(marker.Position, Plot_Xmax);
    }

    Gui_Test::Drain_Messages();
    const fs::path shot = root_ / "curvello.png";
    ASSERT_EQ(Gui::Save_Window_Png(0, shot.string()), "");
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT")) fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
    const QImage image = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());

    // The window's client area is the picture of the plot; the plot area spans its fractions.
    int client_width = 0, client_height = 0;
    Gui::Root_Client_Size(client_width, client_height);
    ASSERT_GT(client_width, 0);
    const int top = image.height() - client_height;  // the menu and tool bars above the picture
    const auto column = [&](float x) {
        const double fraction = (x - Drawn_Xmin) / (Drawn_Xmax - Drawn_Xmin);
        return static_cast<int>(std::lround((Plot_Area_Left + fraction * (Plot_Area_Right - Plot_Area_Left)) *
                                            client_width));
    };
    // A marker's line at its column (within two pixels), anywhere in the plot area's height.
    int found = 0;
    for (const Reflection_Marker& marker : Reflection_Markers) {
        const int x = column(marker.Position);
        bool seen = false;
        for (int dx = -2; dx <= 2 && !seen; ++dx)
            for (int y = std::max(0, top); y < image.height() && !seen; ++y)
                if (x + dx >= 0 && x + dx < image.width()) seen = Dark_Green(image.pixel(x + dx, y));
        found += seen ? 1 : 0;
    }
    EXPECT_EQ(found, Reflection_Marker_Count);
    // Observed points and curves: many pixels that are neither the background nor grey.
    int coloured = 0;
    for (int y = top; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qGreen(p)) > 60 || std::abs(qGreen(p) - qBlue(p)) > 60) ++coloured;
        }
    EXPECT_GT(coloured, 2000);

    Gui::Close_Root_Window();
    Gui::End_Application();
}

}  // namespace
