// Screenshots of the root window for the window tests: saved as a PNG file and read back.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

#include "platform/gui/kit_application.hpp"

namespace Gui_Test {

// The root window saved as the PNG file png and read back in 32-bit RGB; a failed save is a
// test failure and gives a null image, as a file that cannot be read does.
inline QImage Root_Window_Shot(const std::filesystem::path& png)
{
    const std::string failure = Gui::Save_Window_Png(0, png.string());
    EXPECT_EQ(failure, "");
    if (!failure.empty())
        return {};
    return QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
}

}  // namespace Gui_Test
