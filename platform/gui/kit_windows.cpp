// The window kit's text panes and graphics windows.
#include "platform/gui/kit_windows.hpp"

#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_messages.hpp"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace Gui {
namespace {

constexpr uint32_t White = 0xFFFFFFFFu;

int Button_Number(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    default: return 0;
    }
}

int Key_Number(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Escape: return Key_Escape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return Key_Return;
    case Qt::Key_Left: return Key_Left;
    case Qt::Key_Right: return Key_Right;
    case Qt::Key_Up: return Key_Up;
    case Qt::Key_Down: return Key_Down;
    case Qt::Key_PageUp: return Key_Page_Up;
    case Qt::Key_PageDown: return Key_Page_Down;
    case Qt::Key_Home: return Key_Home;
    case Qt::Key_End: return Key_End;
    case Qt::Key_Delete: return Key_Delete;
    default: break;
    }
    const QString text = event.text();
    if (text.size() == 1 && text[0].unicode() > 0 && text[0].unicode() < 256)
        return text[0].unicode();
    return 0;
}

// A graphics window: keeps the last image the program drew and paints it, with the rubber
// band over it, until the program or a new size asks for another.
class Graphics_View : public QWidget {
public:
    int handle = 0;
    Draw_Callback draw;
    Image image;
    bool stale = true;
    int draw_count = 0;
    Data_Window units;
    Rubber_Band band;

    Graphics_View()
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(16, 16);
    }

    void Draw()
    {
        const int w = std::max(1, width()), h = std::max(1, height());
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), White);
        if (draw)
            draw(image);
        // A callback that resized the target without filling it is shown blank, not read past.
        if (image.width <= 0 || image.height <= 0
            || image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) {
            image.width = w;
            image.height = h;
            image.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), White);
        }
        stale = false;
        ++draw_count;
    }

    void Post(Message_Kind kind, const QPointF& position, int value)
    {
        Message message;
        message.kind = kind;
        message.window = handle;
        message.value = value;
        Pixel_To_Units(units, width(), height(), position.x(), position.y(), message.x, message.y);
        Post_Message(message);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (stale || image.width != width() || image.height != height())
            Draw();
        QPainter painter(this);
        const QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                          image.width * 4, QImage::Format_ARGB32);
        painter.drawImage(0, 0, view);
        if (band.kind == Band_Kind::None)
            return;
        double ax = 0, ay = 0, bx = 0, by = 0;
        Units_To_Pixel(units, width(), height(), band.x0, band.y0, ax, ay);
        Units_To_Pixel(units, width(), height(), band.x1, band.y1, bx, by);
        // Black dashes over white: seen on any background, like an inverting band; or the
        // program's own colour.
        const int passes = band.colour == 0 ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            QPen pen(pass == 0 ? Qt::white : Qt::black, 1, pass == 0 ? Qt::SolidLine : Qt::DashLine);
            if (band.colour != 0)
                pen = QPen(QColor::fromRgba(band.colour), 1, Qt::SolidLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (band.kind == Band_Kind::Line)
                painter.drawLine(QPointF(ax, ay), QPointF(bx, by));
            else
                painter.drawRect(QRectF(QPointF(ax, ay), QPointF(bx, by)).normalized());
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        stale = true;
        Message message;
        message.kind = Message_Kind::Resize;
        message.window = handle;
        message.x = event->size().width();
        message.y = event->size().height();
        Post_Message(message);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        Post(Message_Kind::Mouse_Down, event->position(), Button_Number(event->button()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        Post(Message_Kind::Mouse_Up, event->position(), Button_Number(event->button()));
    }
    void mouseMoveEvent(QMouseEvent* event) override { Post(Message_Kind::Mouse_Move, event->position(), 0); }

    void keyPressEvent(QKeyEvent* event) override
    {
        const int key = Key_Number(*event);
        if (key == 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        Message message;
        message.kind = Message_Kind::Key;
        message.window = handle;
        message.value = key;
        Post_Message(message);
    }
};

// A text pane with an entry field: the text above, the one-line field below.
class Pane_With_Entry : public QWidget {
public:
    QPlainTextEdit* text = new QPlainTextEdit;
    QLineEdit* entry = new QLineEdit;

    Pane_With_Entry()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(text, 1);
        layout->addWidget(entry);
    }
};

QPlainTextEdit* Pane(int handle)
{
    QWidget* widget = Internal::Child_Widget(handle);
    if (auto* with_entry = dynamic_cast<Pane_With_Entry*>(widget))
        return with_entry->text;
    return dynamic_cast<QPlainTextEdit*>(widget);
}

Graphics_View* View(int handle)
{
    return dynamic_cast<Graphics_View*>(Internal::Child_Widget(handle));
}

// The platform's fixed font, or else the first fixed-pitch family installed (some platforms,
// the offscreen one among them, name a fixed font they cannot find).
QFont Fixed_Pitch_Font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    font.setStyleHint(QFont::TypeWriter);
    font.setFamily(QStringLiteral("monospace"));
    if (QFontInfo(font).fixedPitch())
        return font;
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family)) {
            font.setFamily(family);
            break;
        }
    return font;
}

const Image& No_Image()
{
    static const Image empty;
    return empty;
}

}  // namespace

int Create_Text_Pane(const std::string& title, const Window_Place& place, bool entry_field)
{
    QWidget* widget = nullptr;
    QPlainTextEdit* pane = nullptr;
    if (entry_field) {
        auto* with_entry = new Pane_With_Entry;
        pane = with_entry->text;
        widget = with_entry;
    } else {
        pane = new QPlainTextEdit;
        widget = pane;
    }
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    return Internal::Add_Child_Window(widget, title, place.x, place.y, place.width, place.height);
}

bool Pane_Has_Entry_Field(int pane)
{
    return dynamic_cast<Pane_With_Entry*>(Internal::Child_Widget(pane)) != nullptr;
}

void Set_Pane_Text(int pane, const std::string& text)
{
    if (QPlainTextEdit* edit = Pane(pane))
        edit->setPlainText(Internal::To_QString(text));
}

void Append_Pane_Line(int pane, const std::string& line)
{
    if (QPlainTextEdit* edit = Pane(pane))
        edit->appendPlainText(Internal::To_QString(line));
}

std::string Pane_Text(int pane)
{
    QPlainTextEdit* edit = Pane(pane);
    return edit == nullptr ? std::string() : Internal::To_Std(edit->toPlainText());
}

long Pane_Text_Length(int pane)
{
    QPlainTextEdit* edit = Pane(pane);
    return edit == nullptr ? 0 : static_cast<long>(edit->toPlainText().size());
}

void Set_Pane_Read_Only(int pane, bool read_only)
{
    if (QPlainTextEdit* edit = Pane(pane))
        edit->setReadOnly(read_only);
}

bool Pane_Read_Only(int pane)
{
    QPlainTextEdit* edit = Pane(pane);
    return edit != nullptr && edit->isReadOnly();
}

void Set_Pane_Font(int pane, Pane_Font font)
{
    if (QPlainTextEdit* edit = Pane(pane))
        edit->setFont(font == Pane_Font::Fixed_Pitch ? Fixed_Pitch_Font()
                                                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

int Create_Graphics_Window(const std::string& title, Draw_Callback draw, const Window_Place& place)
{
    auto* view = new Graphics_View;
    view->draw = std::move(draw);
    const int handle = Internal::Add_Child_Window(view, title, place.x, place.y, place.width, place.height);
    view->handle = handle;
    return handle;
}

void Set_Draw_Callback(int window, Draw_Callback draw)
{
    if (Graphics_View* view = View(window)) {
        view->draw = std::move(draw);
        Redraw_Graphics_Window(window);
    }
}

void Redraw_Graphics_Window(int window)
{
    if (Graphics_View* view = View(window)) {
        view->stale = true;
        view->update();
    }
}

const Image& Render_Graphics_Window(int window)
{
    Graphics_View* view = View(window);
    if (view == nullptr)
        return No_Image();
    view->Draw();
    view->update();
    return view->image;
}

const Image& Graphics_Window_Image(int window)
{
    Graphics_View* view = View(window);
    return view == nullptr ? No_Image() : view->image;
}

int Graphics_Draw_Count(int window)
{
    Graphics_View* view = View(window);
    return view == nullptr ? 0 : view->draw_count;
}

void Set_Data_Window(int window, const Data_Window& units)
{
    if (Graphics_View* view = View(window))
        view->units = units;
}

Data_Window Graphics_Data_Window(int window)
{
    Graphics_View* view = View(window);
    return view == nullptr ? Data_Window{} : view->units;
}

void Pixel_To_Units(const Data_Window& units, int width, int height, double px, double py, double& x, double& y)
{
    const double fx = width > 0 ? px / width : 0.0;
    const double fy = height > 0 ? 1.0 - py / height : 0.0;
    const double span_x = units.right - units.left, span_y = units.top - units.bottom;
    x = span_x != 0.0 ? units.x0 + (fx - units.left) / span_x * (units.x1 - units.x0) : units.x0;
    y = span_y != 0.0 ? units.y0 + (fy - units.bottom) / span_y * (units.y1 - units.y0) : units.y0;
}

void Units_To_Pixel(const Data_Window& units, int width, int height, double x, double y, double& px, double& py)
{
    const double span_x = units.x1 - units.x0, span_y = units.y1 - units.y0;
    const double fx = units.left + (span_x != 0.0 ? (x - units.x0) / span_x : 0.0) * (units.right - units.left);
    const double fy = units.bottom + (span_y != 0.0 ? (y - units.y0) / span_y : 0.0) * (units.top - units.bottom);
    px = fx * width;
    py = (1.0 - fy) * height;
}

void Set_Rubber_Band(int window, const Rubber_Band& band)
{
    if (Graphics_View* view = View(window)) {
        view->band = band;
        view->update();
    }
}

void Clear_Rubber_Band(int window) { Set_Rubber_Band(window, Rubber_Band{}); }

}  // namespace Gui
