// The window kit's text panes and graphics windows.
#include "platform/gui/kit_windows.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_messages.hpp"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace Gui {
namespace {

// Builds text panes, graphics windows and the root window's drawing area, and turns their mouse,
// key and size events into messages. Calls name a window by its handle, which is looked up anew
// each time; a handle of the wrong kind gives no action or an empty answer. Drawing is lazy: a
// redraw request marks the surface stale, and the next paint runs the program's callback into an
// image. The overlay then goes on a copy of that image and the rubber band on the painter, so
// changing either does not run the callback again.
constexpr uint32_t White = 0xFFFFFFFFu;

// Named keys are matched first, then any key whose text is one character from 1 to 255, so "a"
// gives 97. The answer 0 means no number, and the key handlers then leave the event to Qt.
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
    // A wider character is refused, not cut down: the euro sign, 0x20AC, would otherwise arrive as
    // some other number or overflow a byte table.
    if (text.size() == 1 && text[0].unicode() > 0 && text[0].unicode() < 256)
        return text[0].unicode();
    return 0;
}

// What a graphics window and the root's graphics surface share: the program's callback, the
// last image it drew, the graphics units, the rubber band and the overlay over the image.
struct Surface {
    // Stays 0 for the root's surface; a graphics window gets its number once it has been added as
    // a child window.
    int handle = 0;
    QWidget* widget = nullptr;  // where it is painted
    Draw_Callback draw;
    Image image;
    // Set when the size, the callback or the program asks for a new image; cleared only by Draw.
    bool stale = true;
    int draw_count = 0;
    Data_Window units;
    // Held in data units, not pixels, so the band keeps its place over the data when the window
    // changes size.
    Rubber_Band band;
    Graphics::Drawing overlay;
    Image overlaid;  // the image with the overlay drawn on it
    // Set after each draw and each change of overlay, so that repaints for the rubber band reuse
    // the finished copy.
    bool overlaid_stale = true;
    Cursor_Shape cursor = Cursor_Shape::Arrow;

    void Draw()
    {
        // At least one pixel each way, so the callback gets a buffer that is not empty even for a
        // widget of no size.
        const int w = std::max(1, widget->width()), h = std::max(1, widget->height());
        image.width = w;
        image.height = h;
        // The buffer is white before the callback runs, so the callback need only draw what
        // differs; with no callback the window is plain white.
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
        overlaid_stale = true;
        ++draw_count;
    }

    void Draw_If_Needed()
    {
        // The size is compared too, so an image that no longer matches the widget is drawn again
        // even if nothing marked it stale.
        if (stale || image.width != widget->width() || image.height != widget->height())
            Draw();
    }

    // The image to show: the last one, or a copy with the overlay on it.
    const Image& Base()
    {
        if (!overlay)
            return image;
        if (overlaid_stale) {
            // The overlay goes on a copy because the image itself must stay as the callback left
            // it: Graphics_Window_Image hands it out, and a later overlay starts from it.
            overlaid = image;
            if (overlaid.width > 0 && overlaid.height > 0)
                Graphics::Draw_On_Image(overlaid, overlay);
            overlaid_stale = false;
        }
        return overlaid;
    }

    void Paint(QPainter& painter)
    {
        const Image& base = Base();
        if (base.width <= 0 || base.height <= 0)
            return;
        // The QImage only wraps the pixels and does not copy them, so the base image must stay
        // unchanged until drawImage is done. A row takes four bytes a pixel, with no padding.
        const QImage view(reinterpret_cast<const uchar*>(base.pixels.data()), base.width, base.height,
                          base.width * 4, QImage::Format_ARGB32);
        painter.drawImage(0, 0, view);
        if (band.kind == Band_Kind::None)
            return;
        double ax = 0, ay = 0, bx = 0, by = 0;
        // The corners are scaled by the image's size, not the widget's, so the band also fits when
        // Shown_Image paints into a picture.
        Units_To_Pixel(units, base.width, base.height, band.x0, band.y0, ax, ay);
        Units_To_Pixel(units, base.width, base.height, band.x1, band.y1, bx, by);
        // Black dashes over white: seen on any background, like an inverting band; or the
        // program's own colour.
        const int passes = band.colour == 0 ? 2 : 1;
        // With colour 0 the first pass lays a solid white line and the second puts black dashes on
        // it; the order matters, as a white line drawn last would hide the dashes. Any other
        // colour takes one solid pass.
        for (int pass = 0; pass < passes; ++pass) {
            QPen pen(pass == 0 ? Qt::white : Qt::black, 1, pass == 0 ? Qt::SolidLine : Qt::DashLine);
            if (band.colour != 0)
                pen = QPen(QColor::fromRgba(band.colour), 1, Qt::SolidLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // The two corners may come in any order: a drag up and to the left gives a negative
            // width and height, which normalized turns round.
            if (band.kind == Band_Kind::Line)
                painter.drawLine(QPointF(ax, ay), QPointF(bx, by));
            else
                painter.drawRect(QRectF(QPointF(ax, ay), QPointF(bx, by)).normalized());
        }
    }

    // The position comes in widget pixels and leaves in the window's data units. The value is the
    // button number, or 0 for a move.
    void Post(Message_Kind kind, const QPointF& position, int value) const
    {
        Message message;
        message.kind = kind;
        message.window = handle;
        message.value = value;
        Pixel_To_Units(units, widget->width(), widget->height(), position.x(), position.y(), message.x, message.y);
        Post_Message(message);
    }

    // Sends whatever Key_Number answers, 0 included, so callers test for 0 first. The position in
    // the message keeps its default.
    void Post_Key(QKeyEvent* event) const
    {
        Message message;
        message.kind = Message_Kind::Key;
        message.window = handle;
        message.value = Key_Number(*event);
        Post_Message(message);
    }
};

// A graphics window: keeps the last image the program drew and paints it, with the overlay and
// the rubber band over it, until the program or a new size asks for another.
class Graphics_View : public QWidget {
public:
    Surface surface;

    Graphics_View()
    {
        surface.widget = this;
        // Without tracking, Qt reports moves only while a button is held.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // Tells Qt not to clear the background before a paint, which avoids flicker; the image
        // must therefore cover the whole widget.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(16, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        surface.Draw_If_Needed();
        QPainter painter(this);
        surface.Paint(painter);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        // Marked before the message goes out; the paint that follows draws at the new size whether
        // or not the program handles the message.
        surface.stale = true;
        Message message;
        message.kind = Message_Kind::Resize;
        message.window = surface.handle;
        // In a Resize message x and y are the new size in pixels, not a position in data units.
        message.x = event->size().width();
        message.y = event->size().height();
        Post_Message(message);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        surface.Post(Message_Kind::Mouse_Down, event->position(), Internal::Mouse_Button_Number(event->button()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        surface.Post(Message_Kind::Mouse_Up, event->position(), Internal::Mouse_Button_Number(event->button()));
    }
    void mouseMoveEvent(QMouseEvent* event) override { surface.Post(Message_Kind::Mouse_Move, event->position(), 0); }

    void keyPressEvent(QKeyEvent* event) override
    {
        // A key without a number, such as Shift alone, goes to QWidget, which passes it on to the
        // parent.
        if (Key_Number(*event) == 0) {
            QWidget::keyPressEvent(event);
            return;
        }
        surface.Post_Key(event);
    }
};

// The root window's client area: the child windows' area, and behind them, once the program
// sets a draw callback, the root's own graphics surface (window 0).
class Root_Area : public QMdiArea {
public:
    Surface surface;
    // No real size is -1, so the first resize is posted for certain.
    int posted_width = -1, posted_height = -1;

    explicit Root_Area(QWidget* parent) : QMdiArea(parent)
    {
        // A scroll area shows its contents on its viewport, so that is the widget to measure,
        // paint and update, not the area itself.
        surface.widget = viewport();
        viewport()->setMouseTracking(true);
        // Remembered here so that Set_Root_Graphics can put it back when the callback is taken
        // away.
        plain_focus = focusPolicy();
    }

    // Keys go to the surface while it draws; without graphics the area takes focus as before.
    Qt::FocusPolicy plain_focus = Qt::NoFocus;

    // The callback alone decides the mode: while one is set, mouse, key and paint events go to the
    // surface, otherwise to QMdiArea.
    bool Active() const { return static_cast<bool>(surface.draw); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!Active()) {
            QMdiArea::paintEvent(event);
            return;
        }
        surface.Draw_If_Needed();
        // Qt delivers this event for the viewport, so the painter must be opened there and not on
        // the area.
        QPainter painter(viewport());
        surface.Paint(painter);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QMdiArea::resizeEvent(event);
        surface.stale = true;
        // A repeated event of the same size still marks the surface stale above, but posts no
        // second message.
        if (width() == posted_width && height() == posted_height)
            return;
        posted_width = width();
        posted_height = height();
        Message message;
        message.kind = Message_Kind::Resize;
        message.x = posted_width;
        message.y = posted_height;
        Post_Message(message);
    }

    void showEvent(QShowEvent* event) override
    {
        QMdiArea::showEvent(event);
        if (Active()) {
            Message message;
            message.kind = Message_Kind::Expose;
            Post_Message(message);
        }
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (Active())
            surface.Post(Message_Kind::Mouse_Down, event->position(), Internal::Mouse_Button_Number(event->button()));
        else
            QMdiArea::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (Active())
            surface.Post(Message_Kind::Mouse_Up, event->position(), Internal::Mouse_Button_Number(event->button()));
        else
            QMdiArea::mouseReleaseEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (Active())
            surface.Post(Message_Kind::Mouse_Move, event->position(), 0);
        else
            QMdiArea::mouseMoveEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (Active() && Key_Number(*event) != 0)
            surface.Post_Key(event);
        else
            QMdiArea::keyPressEvent(event);
    }
};

// Null when there is neither a root window nor an application, so questions about window 0 before
// the start get an empty answer. Also null when the central widget is of another type.
Root_Area* The_Root_Area()
{
    if (!Internal::Root_Exists() && QCoreApplication::instance() == nullptr)
        return nullptr;
    return dynamic_cast<Root_Area*>(Internal::Root().centralWidget());
}

// A text pane with an entry field: the text above, the one-line field below.
class Pane_With_Entry : public QWidget {
public:
    QPlainTextEdit* text = new QPlainTextEdit;
    QLineEdit* entry = new QLineEdit;

    Pane_With_Entry()
    {
        // Adding the two fields to this layout makes them children of the pane, which then deletes
        // them with itself.
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The stretch of 1 gives the text all spare height; the entry field keeps its one line.
        layout->addWidget(text, 1);
        layout->addWidget(entry);
    }
};

// Finds the text edit whether it is the child widget itself or sits above an entry field. Null for
// other widgets, which the pane functions answer with no action, an empty text, 0 or false.
QPlainTextEdit* Pane(int handle)
{
    QWidget* widget = Internal::Child_Widget(handle);
    if (auto* with_entry = dynamic_cast<Pane_With_Entry*>(widget))
        return with_entry->text;
    return dynamic_cast<QPlainTextEdit*>(widget);
}

Graphics_View* View(int handle)
{
    return handle == 0 ? nullptr : dynamic_cast<Graphics_View*>(Internal::Child_Widget(handle));
}

// The surface of a graphics window, or of the root window for 0.
Surface* Surface_Of(int handle)
{
    if (handle == 0) {
        Root_Area* area = The_Root_Area();
        return area == nullptr ? nullptr : &area->surface;
    }
    Graphics_View* view = View(handle);
    // The surface is a member of the widget, so the pointer lasts only as long as the window; look
    // it up again rather than keep it.
    return view == nullptr ? nullptr : &view->surface;
}

Qt::CursorShape Qt_Cursor(Cursor_Shape shape)
{
    switch (shape) {
    case Cursor_Shape::Arrow: return Qt::ArrowCursor;
    case Cursor_Shape::Cross: return Qt::CrossCursor;
    case Cursor_Shape::Move: return Qt::SizeAllCursor;
    case Cursor_Shape::Wait: return Qt::WaitCursor;
    }
    return Qt::ArrowCursor;
}

// The platform's fixed font, or else the first fixed-pitch family installed (some platforms,
// the offscreen one among them, name a fixed font they cannot find).
QFont Fixed_Pitch_Font()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // QFont holds only what was asked for; QFontInfo tells which font was really found, so the
    // test has to go through it.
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
    // With no fixed-pitch family installed this still asks for "monospace", and the text may show
    // in a proportional font.
    return font;
}

// The callers return references, so the empty image has to outlive the call.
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
    // The widget is what becomes the child window and the pane is the text edit within it; they
    // differ only when there is an entry field.
    if (entry_field) {
        auto* with_entry = new Pane_With_Entry;
        pane = with_entry->text;
        widget = with_entry;
    } else {
        pane = new QPlainTextEdit;
        widget = pane;
    }
    // Long lines run on and scroll sideways, which keeps columns in line.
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

// The line becomes a paragraph of its own, so it needs no line break at its end.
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

// Counts UTF-16 units, not bytes: "é" counts 1, a character beyond U+FFFF counts 2.
long Pane_Text_Length(int pane)
{
    QPlainTextEdit* edit = Pane(pane);
    return edit == nullptr ? 0 : static_cast<long>(edit->toPlainText().size());
}

// Stops only the user's editing; Set_Pane_Text and Append_Pane_Line still change the text.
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

int Open_Text_Viewer(const std::string& title, const std::string& text, int form_dialog, int least_width,
                     int least_height)
{
    constexpr int Margin = 10;
    if (form_dialog != 0) {
        Hide_Dialog(form_dialog);
        // The client area takes the room the dialog gave back before it is measured.
        Process_Paint_Events();
    }
    int width = 0, height = 0;
    Root_Client_Size(width, height);
    // A margin is left on all sides: a client area of 800 by 600 gives a pane of 780 by 580 at 10,
    // 10.
    Window_Place place{Margin, Margin, width - 2 * Margin, height - 2 * Margin};
    // If either side is too small, both take their least size. With a client area of 800 by 300
    // and a least size of 400 by 300, the height of 280 falls short and the pane becomes 400 by
    // 300.
    if (place.width < least_width || place.height < least_height)
        place = {Margin, Margin, least_width, least_height};
    const int pane = Create_Text_Pane(title, place);
    Set_Pane_Font(pane, Pane_Font::Fixed_Pitch);
    Set_Pane_Text(pane, text);
    Set_Pane_Read_Only(pane, true);
    return pane;
}

// Blocks until a close request for the pane or the root window comes; other messages taken
// meanwhile are dropped. The pane itself stays open, and closing it is left to the caller, as
// Close_Text_Viewer does.
void Wait_For_Pane_Close(int pane)
{
    for (;;) {
        const Message m = Get_Message();
        if (m.kind != Message_Kind::Close_Request)
            continue;
        if (m.window == pane)
            return;
        if (m.window == 0 && m.dialog == 0) {
            // A request to close the root window is put back, so that the program's own message
            // loop still sees it after this one ends.
            Post_Message(m);
            return;
        }
    }
}

// Undoes Open_Text_Viewer and needs the same dialog number, or 0 if none was hidden.
void Close_Text_Viewer(int pane, int form_dialog)
{
    Close_Child_Window(pane);
    if (form_dialog != 0)
        Show_In_Root_Window(form_dialog);
}

int Create_Graphics_Window(const std::string& title, Draw_Callback draw, const Window_Place& place)
{
    auto* view = new Graphics_View;
    // Set before the window is added, so that a paint during the adding already finds the
    // callback.
    view->surface.draw = std::move(draw);
    const int handle = Internal::Add_Child_Window(view, title, place.x, place.y, place.width, place.height);
    view->surface.handle = handle;
    return handle;
}

void Set_Draw_Callback(int window, Draw_Callback draw)
{
    if (window == 0) {
        Set_Root_Graphics(std::move(draw));
        return;
    }
    if (Graphics_View* view = View(window)) {
        view->surface.draw = std::move(draw);
        Redraw_Graphics_Window(window);
    }
}

// Only marks and asks; the callback runs at the next paint, so several calls before it cost one
// draw.
void Redraw_Graphics_Window(int window)
{
    if (Surface* surface = Surface_Of(window)) {
        surface->stale = true;
        surface->widget->update();
    }
}

// Runs the callback at once, stale or not, and answers the image without overlay or band. Draw
// clears the stale mark, so the update only shows the result. The reference is to the surface's
// own image, which the next draw overwrites.
const Image& Render_Graphics_Window(int window)
{
    Surface* surface = Surface_Of(window);
    if (surface == nullptr)
        return No_Image();
    surface->Draw();
    surface->widget->update();
    return surface->image;
}

// Answers the last image as it is, without drawing: empty before the first draw, and possibly
// older than the latest redraw request.
const Image& Graphics_Window_Image(int window)
{
    Surface* surface = Surface_Of(window);
    return surface == nullptr ? No_Image() : surface->image;
}

int Graphics_Draw_Count(int window)
{
    Surface* surface = Surface_Of(window);
    return surface == nullptr ? 0 : surface->draw_count;
}

// Changes how positions and the band are converted from now on, but asks for no repaint; call
// Redraw_Graphics_Window if the picture depends on the units.
void Set_Data_Window(int window, const Data_Window& units)
{
    if (Surface* surface = Surface_Of(window))
        surface->units = units;
}

Data_Window Graphics_Data_Window(int window)
{
    Surface* surface = Surface_Of(window);
    return surface == nullptr ? Data_Window{} : surface->units;
}

// Left, right, bottom and top are fractions of the window, and x0 to x1 and y0 to y1 are the data
// across them. With a width of 200, left 0.1, right 0.9 and data from 0 to 100, pixel 100 is
// fraction 0.5 and gives (0.5 - 0.1) / 0.8 * 100 = 50. Nothing is clamped: pixel 0 gives -12.5.
void Pixel_To_Units(const Data_Window& units, int width, int height, double px, double py, double& x, double& y)
{
    const double fx = width > 0 ? px / width : 0.0;
    // Pixels count down from the top and data up from the bottom, hence the turn: 25 of 100 pixels
    // down is fraction 0.75.
    const double fy = height > 0 ? 1.0 - py / height : 0.0;
    const double span_x = units.right - units.left, span_y = units.top - units.bottom;
    // A window of no extent would divide by zero, so each point then maps to the start of the
    // data.
    x = span_x != 0.0 ? units.x0 + (fx - units.left) / span_x * (units.x1 - units.x0) : units.x0;
    y = span_y != 0.0 ? units.y0 + (fy - units.bottom) / span_y * (units.y1 - units.y0) : units.y0;
}

// The inverse of Pixel_To_Units: in its example 50 gives 0.1 + 0.5 * 0.8 = 0.5, which is pixel 100
// again. A data range of no extent puts each point at the left or bottom edge.
void Units_To_Pixel(const Data_Window& units, int width, int height, double x, double y, double& px, double& py)
{
    const double span_x = units.x1 - units.x0, span_y = units.y1 - units.y0;
    const double fx = units.left + (span_x != 0.0 ? (x - units.x0) / span_x : 0.0) * (units.right - units.left);
    const double fy = units.bottom + (span_y != 0.0 ? (y - units.y0) / span_y : 0.0) * (units.top - units.bottom);
    px = fx * width;
    py = (1.0 - fy) * height;
}

// Only a repaint is asked for, so the band can follow the mouse without running the draw callback.
void Set_Rubber_Band(int window, const Rubber_Band& band)
{
    if (Surface* surface = Surface_Of(window)) {
        surface->band = band;
        surface->widget->update();
    }
}

void Clear_Rubber_Band(int window) { Set_Rubber_Band(window, Rubber_Band{}); }

void Set_Root_Graphics(Draw_Callback draw)
{
    Root_Area* area = The_Root_Area();
    if (area == nullptr)
        return;
    area->surface.draw = std::move(draw);
    // Must follow the new callback, as Active looks at it. An empty callback brings back the focus
    // policy the area was made with.
    area->setFocusPolicy(area->Active() ? Qt::StrongFocus : area->plain_focus);
    area->surface.stale = true;
    area->viewport()->update();
}

bool Root_Graphics_Set()
{
    const Root_Area* area = The_Root_Area();
    return area != nullptr && area->Active();
}

// The callback's image stays; just the copy with the overlay is rebuilt at the next paint. An
// empty drawing takes the overlay away.
void Set_Overlay(int window, Graphics::Drawing overlay)
{
    if (Surface* surface = Surface_Of(window)) {
        surface->overlay = std::move(overlay);
        surface->overlaid_stale = true;
        surface->widget->update();
    }
}

void Clear_Overlay(int window) { Set_Overlay(window, nullptr); }

bool Overlay_Set(int window)
{
    const Surface* surface = Surface_Of(window);
    return surface != nullptr && static_cast<bool>(surface->overlay);
}

// Paints the last image with its overlay and band into a picture of the same size, through the
// same Paint as the screen. The callback is not run, so the answer is empty before the first draw.
Image Shown_Image(int window)
{
    Surface* surface = Surface_Of(window);
    if (surface == nullptr || surface->image.width <= 0 || surface->image.height <= 0)
        return {};
    QImage picture(surface->image.width, surface->image.height, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    {
        // The block ends the painter before the picture is read.
        QPainter painter(&picture);
        surface->Paint(painter);
    }
    return Internal::Image_From_QImage(picture);
}

// A surface also remembers the shape for Window_Cursor; for other child windows the widget's own
// cursor is the only record.
void Set_Cursor(int window, Cursor_Shape shape)
{
    QWidget* widget = nullptr;
    if (Surface* surface = Surface_Of(window)) {
        surface->cursor = shape;
        widget = surface->widget;
    } else if (window != 0) {
        widget = Internal::Child_Widget(window);
    }
    if (widget != nullptr)
        widget->setCursor(Qt_Cursor(shape));
}

Cursor_Shape Window_Cursor(int window)
{
    if (const Surface* surface = Surface_Of(window))
        return surface->cursor;
    const QWidget* widget = window == 0 ? nullptr : Internal::Child_Widget(window);
    if (widget == nullptr)
        return Cursor_Shape::Arrow;
    // Reads the shape back from Qt's cursor; one the kit has no name for, such as a text beam, is
    // answered as Arrow.
    for (const Cursor_Shape shape : {Cursor_Shape::Cross, Cursor_Shape::Move, Cursor_Shape::Wait})
        if (widget->cursor().shape() == Qt_Cursor(shape))
            return shape;
    return Cursor_Shape::Arrow;
}

void Set_Child_Geometry(int window, const Window_Place& place)
{
    QWidget* frame = Internal::Child_Frame_Of(window);
    if (frame == nullptr)
        return;
    // A width or height of 0 or less keeps the present one, while the position is always taken:
    // 20, 30, 0, 400 moves the frame and sets its height alone.
    const int width = place.width > 0 ? place.width : frame->width();
    const int height = place.height > 0 ? place.height : frame->height();
    frame->setGeometry(place.x, place.y, width, height);
}

// Measures the frame, not the widget inside it, so the answer can be given back to
// Set_Child_Geometry unchanged.
Window_Place Child_Geometry(int window)
{
    const QWidget* frame = Internal::Child_Frame_Of(window);
    if (frame == nullptr)
        return {};
    const QRect g = frame->geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

}  // namespace Gui

namespace Gui::Internal {
QMdiArea* Make_Root_Area(QWidget* parent) { return new Root_Area(parent); }
QFont Fixed_Font() { return Fixed_Pitch_Font(); }
}  // namespace Gui::Internal

namespace Gui::Internal {

// The right button is 2 and the middle one 3, whereas Qt's own value for the middle button is 4,
// so a cast would not do. Other buttons give 0.
int Mouse_Button_Number(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    default: return 0;
    }
}

}  // namespace Gui::Internal
