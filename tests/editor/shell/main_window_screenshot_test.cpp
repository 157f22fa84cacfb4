// The editor's main window as a picture under the offscreen platform: a job read from its
// control file shows its picture, the section buttons and the status bar's job line.
#include "editor/shell/control_files.hpp"
#include "editor/shell/editor_state.hpp"
#include "editor/shell/main_window.hpp"
#include "platform/gui/kit_application.hpp"
#include "editor_test_folder.hpp"

#include <QColor>
#include <QImage>

#include <cstdlib>

namespace {

using Editor_Test::Editor_Folder;
namespace fs = std::filesystem;

class MainWindowPicture : public Editor_Folder {};

TEST_F(MainWindowPicture, AJobShowsItsPictureButtonsAndStatus) {
    fs::copy_file(std::string(REFINORA_RCF_DATA) + "/xray_one_phase.rcf", root_ / "lamno3.rcf");
    QImage job(240, 160, QImage::Format_RGB32);
    job.fill(QColor(200, 30, 40));
    ASSERT_TRUE(job.save(QString::fromStdString((root_ / "lamno3.png").string()), "PNG"));

    Editor::Open_Editor_Main_Window();
    Editor::File_State.Job_Code = "lamno3";
    Editor::Load_Control_File();
    ASSERT_EQ(Editor::File_State.Job_Code, "lamno3");
    Gui::Show_Root_Window();
    Gui::Process_Paint_Events();

    const fs::path png = root_ / "tabex.png";
    ASSERT_EQ(Gui::Save_Window_Png(0, png.string()), "");
    QImage shot(QString::fromStdString(png.string()));
    ASSERT_FALSE(shot.isNull());
    shot = shot.convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(shot.width(), 400);
    EXPECT_GT(shot.height(), 250);
    long picture = 0, dark = 0, light = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = QColor::fromRgb(shot.pixel(x, y));
            if (c.red() == 200 && c.green() == 30 && c.blue() == 40) ++picture;
            if (c.red() + c.green() + c.blue() < 200) ++dark;
            if (c.red() + c.green() + c.blue() > 600) ++light;
        }
    // The job picture is shown (scaled into its control), text and frames are drawn, and the
    // window is not one colour.
    EXPECT_GT(picture, 2000);
    EXPECT_GT(dark, 500);
    EXPECT_GT(light, 1000);
    EXPECT_EQ(Gui::Status_Text(0), "lamno3");
    if (const char* keep = std::getenv("REFINORA_SCREENSHOT")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
}

}  // namespace
