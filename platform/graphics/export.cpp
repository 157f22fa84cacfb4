// Hard copy of a drawing to PNG, SVG, PDF, PostScript and EPS files.
#include "platform/graphics/export.hpp"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/graphics/painter_canvas_internal.hpp"

namespace Graphics {
namespace {

Output_Result Failure(const std::string& path, const QString& reason) {
    return {false, "Cannot write " + path + ": " + reason.toStdString()};
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a file already
// at this path keeps its contents until Commit succeeds.
Output_Result Open(QSaveFile& file, const std::string& path) {
    if (path.empty()) return {false, "Cannot write a file without a name"};
    file.setFileName(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return Failure(path, file.errorString());
    return {};
}

Output_Result Commit(QSaveFile& file, const std::string& path, bool written) {
    if (!written) {
        // cancelWriting marks the file as failed, which makes the following commit discard the
        // temporary file and leave the target as it was.
        file.cancelWriting();
        file.commit();
        return Failure(path, file.errorString().isEmpty() ? QStringLiteral("the drawing could not be encoded") : file.errorString());
    }
    if (!file.commit()) return Failure(path, file.errorString());
    return {};
}

// Both limits are inclusive: 1 and 100000 pass, 0.5 and 100001 do not. Infinity and NaN are
// refused too.
bool Valid_Size(double w, double h) { return std::isfinite(w) && std::isfinite(h) && w >= 1 && h >= 1 && w <= 1e5 && h <= 1e5; }

Output_Result Bad_Size(const std::string& path) { return {false, "Cannot write " + path + ": the picture size is not valid"}; }

Output_Result Save_PostScript_File(const std::string& path, double width, double height, bool eps, const Drawing& drawing) {
    if (!Valid_Size(width, height)) return Bad_Size(path);
    QSaveFile file;
    if (auto r = Open(file, path); !r.ok) return r;
    std::string text = PostScript_Document(width, height, eps, drawing);
    // A short write counts as a failure, so a truncated document never replaces the target.
    bool written = file.write(text.data(), qint64(text.size())) == qint64(text.size());
    return Commit(file, path, written);
}

}  // namespace

Output_Result Save_Png(const std::string& path, int width, int height, const Drawing& drawing) {
    if (!Valid_Size(width, height)) return Bad_Size(path);
    // Qt needs an application object before text can be painted, so this comes ahead of the
    // drawing.
    Ensure_Gui_Application();
    Image image = Make_Image(width, height);
    Draw_On_Image(image, drawing);
    // The view shares the pixels of `image` without copying them, so `image` must live until the
    // save is done. Format_ARGB32 is the same 0xAARRGGBB layout, and a row takes four bytes per
    // pixel: 400 bytes for a width of 100.
    QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), width, height, width * 4, QImage::Format_ARGB32);
    QSaveFile file;
    if (auto r = Open(file, path); !r.ok) return r;
    return Commit(file, path, view.save(&file, "PNG"));
}

Output_Result Save_Svg(const std::string& path, int width, int height, const Drawing& drawing) {
    if (!Valid_Size(width, height)) return Bad_Size(path);
    Ensure_Gui_Application();
    QSaveFile file;
    if (auto r = Open(file, path); !r.ok) return r;
    {
        // The inner block ends the life of the painter and the generator before the file is
        // committed, so the end of the SVG is written first.
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setResolution(72);
        QPainter painter;
        if (!painter.begin(&svg)) return Commit(file, path, false);
        painter.fillRect(QRectF(0, 0, width, height), Qt::white);
        Painter_Canvas canvas(painter, width, height);
        // Calling an empty std::function would throw; with this test an empty drawing gives a
        // plain white picture.
        if (drawing) drawing(canvas);
        painter.end();
    }
    // Passing true does not hide write errors: QSaveFile remembers a failed write, and its commit
    // then returns false.
    return Commit(file, path, true);
}

Output_Result Save_Pdf(const std::string& path, double width, double height, const Drawing& drawing) {
    if (!Valid_Size(width, height)) return Bad_Size(path);
    Ensure_Gui_Application();
    QSaveFile file;
    if (auto r = Open(file, path); !r.ok) return r;
    {
        QPdfWriter pdf(&file);
        // One device unit per point.
        pdf.setResolution(72);
        // ExactMatch keeps the size asked for instead of snapping to a standard page that is
        // nearly as large. Zero margins put the canvas origin at the corner of the page.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                      QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setCreator(QStringLiteral("Refinora graphics"));
        QPainter painter;
        if (!painter.begin(&pdf)) return Commit(file, path, false);
        painter.fillRect(QRectF(0, 0, width, height), Qt::white);
        Painter_Canvas canvas(painter, width, height);
        if (drawing) drawing(canvas);
        // The painter must end, and the writer be destroyed, before Commit, because the closing
        // parts of the PDF are written then.
        painter.end();
    }
    return Commit(file, path, true);
}

Output_Result Save_PostScript(const std::string& path, double width, double height, const Drawing& drawing) {
    return Save_PostScript_File(path, width, height, false, drawing);
}

Output_Result Save_Eps(const std::string& path, double width, double height, const Drawing& drawing) {
    return Save_PostScript_File(path, width, height, true, drawing);
}

std::string Driver_Not_Available(const std::string& name) { return "Output driver not available in this build: " + name; }

Output_Result Save_With_Driver(const std::string& driver, const std::string& path, double width, double height,
                               const Drawing& drawing) {
    std::string key = driver;
    // The unsigned char parameter matters: toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The clamp comes before the rounding so that a huge size cannot overflow int. 640.5 gives
    // 641, and 0.4 gives 0, which Valid_Size then refuses. A width of 200000 is cut to 100000 for
    // PNG and SVG, whereas PDF, PS and EPS get it unchanged and refuse it.
    auto pixels = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1e5))); };
    if (key == "PNG") return Save_Png(path, pixels(width), pixels(height), drawing);
    if (key == "SVG") return Save_Svg(path, pixels(width), pixels(height), drawing);
    if (key == "PDF") return Save_Pdf(path, width, height, drawing);
    if (key == "PS" || key == "POSTSCRIPT") return Save_PostScript(path, width, height, drawing);
    if (key == "EPS" || key == "EPSF") return Save_Eps(path, width, height, drawing);
    // The message carries the name as the caller spelled it, not the upper-cased key.
    return {false, Driver_Not_Available(driver)};
}

}  // namespace Graphics
