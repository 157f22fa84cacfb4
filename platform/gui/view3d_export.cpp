// Off-screen export of a 3D mesh: an OpenGL 2.1 compatibility context on an off-screen
// surface renders into a framebuffer object, which is written as a PNG.
#include "platform/gui/view3d.hpp"
#include "platform/gui/view3d_draw.hpp"
#include "platform/gui/view3d_qt.hpp"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSaveFile>

#include <memory>

namespace Gui {

namespace View3d_Detail {

// Renders a mesh without a window and hands the picture on as a PNG file or as packed pixels. Both
// entry points go through Render_Off_Screen, which sets up a surface, a context and a framebuffer
// for that one call, draws the mesh and reads the picture back before they are destroyed. Errors
// travel as text and an empty string means success, so the callers stop at the first non-empty
// result. The 3D widget uses the same surface format and PNG writer.
QSurfaceFormat View_Format()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

std::string Write_Png(const QImage& image, const std::string& path)
{
    if (path.empty()) return "No file name given for the PNG image";
    // QSaveFile writes a temporary file beside the target and renames it on commit.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly))
        return "Cannot write the file " + path + ": " + file.errorString().toStdString();
    // Cancelling means the temporary file never replaces the target, so a picture already at that
    // path survives a failed encode.
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return "Cannot write the PNG image " + path;
    }
    if (!file.commit()) return "Cannot write the file " + path + ": " + file.errorString().toStdString();
    return {};
}

}  // namespace View3d_Detail

namespace {

// Draws the mesh into an off-screen framebuffer and reads the picture back.
std::string Render_Off_Screen(const Mesh& mesh, const Camera& camera, int width, int height,
                              const Scene_Look& look, QImage& image)
{
    // Checked before any OpenGL object exists: 16384 passes, 0 and 16385 do not. A permitted size
    // can still fail below if the driver refuses the framebuffer.
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        return "Bad image size for the 3D export: " + std::to_string(width) + " x " +
               std::to_string(height);
    if (QGuiApplication::instance() == nullptr)
        return "The 3D export needs the window kit's application to be started";

    // Declared before the context so that it is destroyed after it; the context is current on this
    // surface while drawing.
    QOffscreenSurface surface;
    surface.setFormat(View3d_Detail::View_Format());
    surface.create();
    if (!surface.isValid()) return "No OpenGL surface available for the 3D export";
    QOpenGLContext context;
    context.setFormat(View3d_Detail::View_Format());
    if (!context.create() || !context.makeCurrent(&surface))
        return "No OpenGL context available for the 3D export";

    {
        // Four samples smooth the edges; a driver without multisampling gets a plain buffer.
        QOpenGLFramebufferObjectFormat fbo_format;
        // A framebuffer object has no depth or stencil buffer unless asked, whatever the surface
        // format holds.
        fbo_format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        fbo_format.setSamples(4);
        auto fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, fbo_format);
        if (!fbo->isValid()) {
            fbo_format.setSamples(0);
            fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, fbo_format);
        }
        if (!fbo->isValid() || !fbo->bind()) {
            context.doneCurrent();
            return "No OpenGL framebuffer of " + std::to_string(width) + " x " +
                   std::to_string(height) + " available for the 3D export";
        }
        View3d_Detail::Draw_Scene(mesh, View3d_Detail::Prepare_Mesh(mesh), camera, look, width,
                                  height);
        // toImage resolves the multisampled buffer and flips OpenGL's bottom-up rows, so row 0 is
        // the top of the picture.
        image = fbo->toImage();
        fbo->release();
    }
    context.doneCurrent();
    if (image.isNull()) return "The 3D export could not read back its image";
    // Fixes the layout at 32 bits per pixel, which Render_3D_Image relies on when it reads the
    // rows as QRgb.
    image = image.convertToFormat(QImage::Format_RGB32);
    return {};
}

}  // namespace

std::string Export_3D_Png(const Mesh& mesh, const Camera& camera, int width, int height,
                          const std::string& path, const Scene_Look& look)
{
    QImage image;
    if (std::string error = Render_Off_Screen(mesh, camera, width, height, look, image); !error.empty())
        return error;
    return View3d_Detail::Write_Png(image, path);
}

// On an error the picture keeps its former content, because its fields are assigned only after the
// render has succeeded.
std::string Render_3D_Image(const Mesh& mesh, const Camera& camera, int width, int height,
                            Graphics::Image& picture, const Scene_Look& look)
{
    QImage image;
    if (std::string error = Render_Off_Screen(mesh, camera, width, height, look, image); !error.empty())
        return error;
    picture.width = image.width();
    picture.height = image.height();
    // Row-major without padding: row 2, column 3 of a picture 10 wide is element 23. The top byte
    // of each pixel is forced to FF, which makes it opaque.
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int row = 0; row < picture.height; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int column = 0; column < picture.width; ++column)
            picture.pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width) +
                           static_cast<std::size_t>(column)] = 0xFF000000u | (line[column] & 0x00FFFFFFu);
    }
    return {};
}

}  // namespace Gui
