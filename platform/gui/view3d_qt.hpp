// The 3D view's Qt side, for the kit's own window code only (programs use view3d.hpp).
#pragma once

#include "platform/gui/view3d.hpp"

#include <QImage>
#include <QSurfaceFormat>
#include <QWidget>

#include <string>

namespace Gui {

namespace View3d_Detail {
// The OpenGL 2.1 compatibility format with a depth buffer that every 3D view asks for.
QSurfaceFormat View_Format();
// Writes the image as a PNG through a temporary file and a rename; empty text on success.
std::string Write_Png(const QImage& image, const std::string& path);
}  // namespace View3d_Detail

// The view's widget, so that the kit can place it in one of its windows.
QWidget* View_Widget(View_3D& view);

}  // namespace Gui
