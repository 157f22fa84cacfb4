// Pictures saved as image files: PNG or BMP by the file's extension, written whole.
#include "platform/gui/kit_application.hpp"

#include "platform/gui/kit_internal.hpp"

#include <QImage>
#include <QSaveFile>

#include <cctype>

namespace Gui {

// Checks the extension, then the pixel count, and only then encodes the picture into a temporary
// file that replaces the target at the end; the result is empty on success, else the message to
// show.
std::string Save_Image_File(const Graphics::Image& image, const std::string& path)
{
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of("/\\");
    std::string extension;
    // A dot counts only after the last separator: "run.1/plot" has its dot at 3 and slash at 5, so
    // it has no extension and is refused.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) extension = path.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension != "PNG" && extension != "BMP")
        return "Pictures are saved as .png or .bmp files: " + path;
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return "No picture to save in " + path;
    // Borrows the caller's pixels without copying, so the size check above must come first.
    const QImage picture(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                         image.width * 4, QImage::Format_ARGB32);
    // BMP keeps no transparency: the picture is saved opaque.
    const QImage opaque = extension == "BMP" ? picture.convertToFormat(QImage::Format_RGB32) : picture.copy();
    QSaveFile file(Internal::To_QString(path));
    if (!file.open(QIODevice::WriteOnly)) return "Cannot write " + path + ": " + Internal::To_Std(file.errorString());
    if (!opaque.save(&file, extension.c_str())) {
        // Drops the temporary file, leaving an earlier picture at this path intact.
        file.cancelWriting();
        return "Cannot write the picture " + path;
    }
    // Only here does the new file take the path's name, so late write errors surface here.
    if (!file.commit()) return "Cannot write " + path + ": " + Internal::To_Std(file.errorString());
    return {};
}

}  // namespace Gui
