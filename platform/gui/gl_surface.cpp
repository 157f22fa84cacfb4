// The OpenGL surface of a dialog's Image control: a QOpenGLWidget with the kit's OpenGL 2.1
// compatibility format laid over the control's picture, its callbacks, its mouse and size
// messages, and drawing outside the callbacks, read-back and export into a framebuffer object.
//
// The widget draws into its own framebuffer object, which Qt puts on the screen. Its update
// behaviour keeps that framebuffer between paints, so that what a program draws after
// Make_GL_Current stays there: Swap_GL_Surface finishes the drawing and asks Qt to show the
// framebuffer, and Grab_GL_Surface reads the same framebuffer back.
#include "platform/gui/gl_surface.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/view3d_qt.hpp"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace Gui {
namespace {

// The size a surface asks for when its control shows no picture to take the size of.
constexpr int Default_Width = 400;
constexpr int Default_Height = 300;
constexpr int Largest_Export = 16384;

std::string Which(int dialog, int control)
{
    return "control " + std::to_string(control) + " of dialog " + std::to_string(dialog);
}

class Surface_Widget final : public QOpenGLWidget {
public:
    Surface_Widget(int dialog, int control, GL_Surface_Callbacks callbacks)
        : dialog_(dialog), control_(control), callbacks_(std::move(callbacks))
    {
        setFormat(View3d_Detail::View_Format());
        // What was drawn outside paint stays in the framebuffer until it is drawn over.
        setUpdateBehavior(QOpenGLWidget::PartialUpdate);
        setMouseTracking(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void Replace_Callbacks(GL_Surface_Callbacks callbacks)
    {
        callbacks_ = std::move(callbacks);
        if (!Ready()) return;
        // The new owner sets up the context it takes over as the first one did.
        makeCurrent();
        if (callbacks_.initialise) Call(callbacks_.initialise);
        notified_width_ = notified_height_ = -1;
        Notice_Size(Device_Width(), Device_Height());
    }

    // Makes the context and the framebuffer now rather than at the first paint; false when no
    // context could be made.
    bool Ensure_Ready()
    {
        if (!Ready()) grabFramebuffer();
        return Ready();
    }

    bool Ready() const { return context() != nullptr && context()->isValid(); }

    int Device_Width() const { return static_cast<int>(std::lround(width() * devicePixelRatioF())); }
    int Device_Height() const { return static_cast<int>(std::lround(height() * devicePixelRatioF())); }

    // The program draws now: the context current, its framebuffer (or the export's) bound and
    // the viewport over the whole of it.
    void Begin_Drawing()
    {
        QOpenGLFunctions* gl = context()->functions();
        if (export_target) {
            context()->makeCurrent(context()->surface());
            export_target->bind();
            gl->glViewport(0, 0, export_target->width(), export_target->height());
            return;
        }
        makeCurrent();
        gl->glViewport(0, 0, Device_Width(), Device_Height());
    }

    void Show_Drawing()
    {
        // A swap inside paint is the paint's own (Qt shows it afterwards); one inside an export
        // belongs to the export's picture, not to the screen.
        if (in_paint_ || export_target) return;
        if (QOpenGLContext::currentContext() == context()) context()->functions()->glFlush();
        update();
    }

    bool In_Callback() const { return in_callback_ > 0; }

    // Set while Export_GL_Surface draws: where the program's drawing goes.
    QOpenGLFramebufferObject* export_target = nullptr;

    template <class F>
    void Call(const F& f)
    {
        ++in_callback_;
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{in_callback_};
        f();
    }

protected:
    void initializeGL() override
    {
        // A context made anew (the first one, or after the dialog moved to another window)
        // holds none of the program's lists: it sets them up again.
        notified_width_ = notified_height_ = -1;
        if (callbacks_.initialise) Call(callbacks_.initialise);
    }

    void resizeGL(int width, int height) override { Notice_Size(width, height); }

    void paintGL() override
    {
        Notice_Size(Device_Width(), Device_Height());
        if (!callbacks_.paint) return;
        in_paint_ = true;
        Call(callbacks_.paint);
        in_paint_ = false;
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        Tell(Message_Kind::Mouse_Down, Internal::Mouse_Button_Number(event->button()), event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        Tell(Message_Kind::Mouse_Up, Internal::Mouse_Button_Number(event->button()), event);
    }
    void mouseMoveEvent(QMouseEvent* event) override { Tell(Message_Kind::Mouse_Move, control_, event); }

private:
    int dialog_, control_;
    GL_Surface_Callbacks callbacks_;
    int notified_width_ = -1, notified_height_ = -1;
    int in_callback_ = 0;
    bool in_paint_ = false;


    void Tell(Message_Kind kind, int value, const QMouseEvent* event)
    {
        Message message;
        message.kind = kind;
        message.dialog = dialog_;
        message.value = value;
        const qreal ratio = devicePixelRatioF();
        message.x = std::round(event->position().x() * ratio);
        message.y = std::round(event->position().y() * ratio);
        Post_Message(message);
    }

    // The program hears of each new size once, in pixels: the callback with the context
    // current, and a Resize message of the dialog.
    void Notice_Size(int width, int height)
    {
        if (width == notified_width_ && height == notified_height_) return;
        notified_width_ = width;
        notified_height_ = height;
        if (callbacks_.resize) Call([&] { callbacks_.resize(width, height); });
        Message message;
        message.kind = Message_Kind::Resize;
        message.dialog = dialog_;
        message.value = control_;
        message.x = width;
        message.y = height;
        Post_Message(message);
    }
};

struct Attached {
    QPointer<Surface_Widget> widget;
    QPointer<QWidget> control;  // the Image control's own widget, under the surface
    QSizePolicy control_policy;
    QSize control_minimum;
};

std::map<std::pair<int, int>, Attached>& Surfaces()
{
    static auto* surfaces = new std::map<std::pair<int, int>, Attached>;
    return *surfaces;
}

// The surface of the control, when one is attached and its dialog still exists (unloading a
// dialog takes its surface with it).
Surface_Widget* Find(int dialog, int control)
{
    auto& surfaces = Surfaces();
    const auto found = surfaces.find({dialog, control});
    if (found == surfaces.end()) return nullptr;
    if (found->second.widget.isNull() || found->second.control.isNull() ||
        Internal::Image_Control_Widget(dialog, control) != found->second.control.data()) {
        delete found->second.widget.data();
        surfaces.erase(found);
        return nullptr;
    }
    return found->second.widget.data();
}

// Whether this platform gives an OpenGL 2.1 context at all, asked once per application: the
// surface's widget is not put into a window that cannot show it.
bool Context_Possible(std::string& reason)
{
    static QCoreApplication* asked_of = nullptr;
    static std::string answer;
    if (asked_of != QCoreApplication::instance()) {
        asked_of = QCoreApplication::instance();
        answer.clear();
        QOffscreenSurface surface;
        surface.setFormat(View3d_Detail::View_Format());
        surface.create();
        QOpenGLContext context;
        context.setFormat(View3d_Detail::View_Format());
        if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) {
            answer = "no OpenGL context can be made on this display";
        } else {
            const QSurfaceFormat made = context.format();
            const int version = made.majorVersion() * 10 + made.minorVersion();
            if (version < 21 || made.profile() == QSurfaceFormat::CoreProfile)
                answer = "no OpenGL 2.1 compatibility context can be made on this display (got " +
                         std::to_string(made.majorVersion()) + "." + std::to_string(made.minorVersion()) + ")";
            context.doneCurrent();
        }
    }
    reason = answer;
    return answer.empty();
}

void Say(std::string* error, const std::string& text)
{
    if (error) *error = text;
}

// Takes the surface out of its control and frees it (later when one of its own callbacks is
// running: it must not go from under itself).
void Take_Away(Attached& attached)
{
    Surface_Widget* widget = attached.widget.data();
    if (QWidget* control = attached.control.data()) {
        control->setSizePolicy(attached.control_policy);
        control->setMinimumSize(attached.control_minimum);
        if (widget) {
            widget->hide();
            if (QLayout* layout = control->layout()) layout->removeWidget(widget);
        }
        delete control->layout();
        control->updateGeometry();
        control->update();
    }
    if (!widget) return;
    if (widget->In_Callback()) {
        widget->deleteLater();
    } else {
        delete widget;
    }
}

Graphics::Image Opaque_Image(const QImage& picture)
{
    // The kit's pictures are opaque: the alpha the drawing left in the framebuffer is not ours.
    return Internal::Image_From_QImage(picture.convertToFormat(QImage::Format_RGB32));
}

}  // namespace

bool Attach_GL_Surface(int dialog, int control, GL_Surface_Callbacks callbacks, std::string* error)
{
    if (!Application_Started()) {
        Say(error, "The window kit's application is not started");
        return false;
    }
    std::string reason;
    QWidget* picture = Internal::Image_Control_Widget(dialog, control, &reason);
    if (picture == nullptr) {
        Say(error, "No OpenGL surface for " + Which(dialog, control) + ": " + reason);
        return false;
    }
    if (Surface_Widget* existing = Find(dialog, control)) {
        existing->Replace_Callbacks(std::move(callbacks));
        return true;
    }
    if (!Context_Possible(reason)) {
        Say(error, "No OpenGL surface for " + Which(dialog, control) + ": " + reason);
        return false;
    }

    auto* widget = new Surface_Widget(dialog, control, std::move(callbacks));
    // The surface covers the control: as large as the picture it shows, else a size to draw
    // in, and it grows with the dialog.
    const QSize shown = picture->sizeHint();
    widget->setMinimumSize(shown.width() > 32 && shown.height() > 32 ? shown : QSize(Default_Width, Default_Height));
    Attached attached;
    attached.widget = widget;
    attached.control = picture;
    attached.control_policy = picture->sizePolicy();
    attached.control_minimum = picture->minimumSize();
    delete picture->layout();
    auto* layout = new QVBoxLayout(picture);
    layout->setContentsMargins(0, 0, 0, 0);
    // The control is a picture label, whose own size hint knows nothing of the surface: the
    // layout gives it the surface's minimum size so that the dialog makes room for it.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(widget);
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    picture->updateGeometry();
    if (picture->isVisible()) widget->show();
    Internal::Lay_Out_Now(picture);

    if (!widget->Ensure_Ready()) {
        Take_Away(attached);
        Say(error, "No OpenGL surface for " + Which(dialog, control) + ": its OpenGL 2.1 context could not be made");
        return false;
    }
    Surfaces()[{dialog, control}] = attached;
    return true;
}

void Release_GL_Surface(int dialog, int control)
{
    auto& surfaces = Surfaces();
    const auto found = surfaces.find({dialog, control});
    if (found == surfaces.end()) return;
    Attached attached = found->second;
    surfaces.erase(found);
    Take_Away(attached);
}

bool GL_Surface_Attached(int dialog, int control) { return Find(dialog, control) != nullptr; }

bool Make_GL_Current(int dialog, int control)
{
    Surface_Widget* widget = Find(dialog, control);
    if (widget == nullptr || !widget->Ensure_Ready()) return false;
    widget->Begin_Drawing();
    return true;
}

void Swap_GL_Surface(int dialog, int control)
{
    if (Surface_Widget* widget = Find(dialog, control)) widget->Show_Drawing();
}

void Update_GL_Surface(int dialog, int control)
{
    if (Surface_Widget* widget = Find(dialog, control)) widget->update();
}

int GL_Surface_Width(int dialog, int control)
{
    Surface_Widget* widget = Find(dialog, control);
    return widget ? widget->Device_Width() : 0;
}

int GL_Surface_Height(int dialog, int control)
{
    Surface_Widget* widget = Find(dialog, control);
    return widget ? widget->Device_Height() : 0;
}

Graphics::Image Grab_GL_Surface(int dialog, int control)
{
    Surface_Widget* widget = Find(dialog, control);
    if (widget == nullptr || !widget->Ensure_Ready()) return {};
    const QImage picture = widget->grabFramebuffer();
    // A grab from inside an export's drawing leaves the drawing going into the export.
    if (widget->export_target) widget->Begin_Drawing();
    if (picture.isNull()) return {};
    return Opaque_Image(picture);
}

Graphics::Image Export_GL_Surface(int dialog, int control, int width, int height, const std::function<void()>& draw,
                                  std::string* error)
{
    Surface_Widget* widget = Find(dialog, control);
    if (widget == nullptr) {
        Say(error, "No OpenGL surface is attached to " + Which(dialog, control));
        return {};
    }
    if (width < 1 || height < 1 || width > Largest_Export || height > Largest_Export) {
        Say(error, "Bad size for the picture of " + Which(dialog, control) + ": " + std::to_string(width) + " x " +
                       std::to_string(height));
        return {};
    }
    if (widget->export_target) {
        Say(error, "The surface of " + Which(dialog, control) + " is already exporting a picture");
        return {};
    }
    if (!widget->Ensure_Ready()) {
        Say(error, "The surface of " + Which(dialog, control) + " has no OpenGL context");
        return {};
    }
    QPointer<Surface_Widget> guard = widget;
    widget->makeCurrent();
    QOpenGLContext* context = widget->context();
    QOpenGLFunctions* gl = context->functions();
    GLint previous_binding = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_binding);
    gl->glGetIntegerv(GL_VIEWPORT, viewport);

    QImage picture;
    std::string problem;
    {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        QOpenGLFramebufferObject target(width, height, format);
        if (!target.isValid() || !target.bind()) {
            problem = "No OpenGL framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                      " can be made for the picture of " + Which(dialog, control);
        } else {
            gl->glViewport(0, 0, width, height);
            widget->export_target = &target;
            struct Done {
                QPointer<Surface_Widget>& widget;
                ~Done()
                {
                    if (widget) widget->export_target = nullptr;
                }
            } done{guard};
            if (draw) widget->Call(draw);
            if (guard && QOpenGLContext::currentContext() != context) context->makeCurrent(context->surface());
            if (guard) picture = target.toImage();
        }
        if (!guard) problem = "The surface of " + Which(dialog, control) + " went while its picture was drawn";
    }
    if (guard) {
        // Back to the surface's own framebuffer and viewport, as the program left them.
        widget->makeCurrent();
        if (static_cast<GLuint>(previous_binding) != widget->defaultFramebufferObject())
            gl->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_binding));
        gl->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
    if (problem.empty() && picture.isNull()) problem = "The picture of " + Which(dialog, control) + " could not be read back";
    if (!problem.empty()) {
        Say(error, problem);
        return {};
    }
    return Opaque_Image(picture);
}

}  // namespace Gui
