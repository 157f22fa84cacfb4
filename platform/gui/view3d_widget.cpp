// The 3D view window: a QOpenGLWidget with an OpenGL 2.1 compatibility context that draws the
// retained mesh and turns, zooms and pans it with the mouse.
#include "platform/gui/view3d.hpp"
#include "platform/gui/view3d_draw.hpp"
#include "platform/gui/view3d_qt.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_internal.hpp"

#include <QMouseEvent>
#include <QOpenGLWidget>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace Gui {

namespace {

// Shows a mesh in a Qt OpenGL widget and either lets the mouse turn, pan and zoom it or passes
// mouse events to a listener. The View_3D methods store into the widget's public fields, and those
// that alter the picture schedule a repaint, in which paintGL reads the fields. Mouse changes to
// the camera end in Changed, which also calls the camera callback; Set_Camera repaints without
// calling it. Open_View_3D_Window puts the widget into a kit window and routes its mouse events to
// the message queue.
class Mesh_Widget final : public QOpenGLWidget {
public:
    Mesh mesh;
    View3d_Detail::Prepared_Mesh prepared;
    bool prepared_stale = true;
    Camera camera;
    Scene_Look look;
    bool mouse_control = true;
    std::function<void(const Camera&)> on_camera_changed;
    std::function<void(const Message&)> listener;
    int window = 0;
    double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0;

    Mesh_Widget()
    {
        // QOpenGLWidget takes its format only before its context is created, so the constructor is
        // the place for it.
        setFormat(View3d_Detail::View_Format());
        setMinimumSize(16, 16);
    }

protected:
    void paintGL() override
    {
        // Preparing here rather than in Set_Mesh means that several meshes set between two paints
        // cost one preparation, of the last one.
        if (prepared_stale) {
            prepared = View3d_Detail::Prepare_Mesh(mesh);
            prepared_stale = false;
        }
        // Widget sizes are in logical pixels and the viewport in device pixels: a width of 400 at
        // a ratio of 1.5 draws 600.
        const qreal ratio = devicePixelRatioF();
        View3d_Detail::Draw_Scene(mesh, prepared, camera, look, static_cast<int>(width() * ratio),
                                  static_cast<int>(height() * ratio));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        last_ = event->position();
        button_ = event->button();
        if (!mouse_control)
            Tell(Message_Kind::Mouse_Down, Internal::Mouse_Button_Number(event->button()), event->position());
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        button_ = Qt::NoButton;
        if (!mouse_control)
            Tell(Message_Kind::Mouse_Up, Internal::Mouse_Button_Number(event->button()), event->position());
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!mouse_control) {
            Tell(Message_Kind::Mouse_Move, 0, event->position());
            return;
        }
        if (button_ == Qt::NoButton) return;
        const QPointF delta = event->position() - last_;
        // Moves on with each event so that the next delta holds only the new movement.
        last_ = event->position();
        if (button_ == Qt::LeftButton) {
            // A drag across the whole width or height turns the model by 180 degrees.
            camera.rotation_y += 180.0 * delta.x() / std::max(width(), 1);
            camera.rotation_x += 180.0 * delta.y() / std::max(height(), 1);
            // Brings the turn back into -180 to 180, so 190 becomes -170, while the tilt is
            // stopped just short of the poles.
            camera.rotation_y = std::remainder(camera.rotation_y, 360.0);
            camera.rotation_x = std::clamp(camera.rotation_x, -89.9, 89.9);
        } else if (button_ == Qt::RightButton) {
            // Pan by what the pointer moved over, measured at the target.
            const double distance =
                std::hypot(camera.eye.x - camera.target.x, camera.eye.y - camera.target.y,
                           camera.eye.z - camera.target.z);
            // Height of the scene visible at the target. The field of view is in degrees, so pi /
            // 360 gives half of it in radians: distance 10, 90 degrees and zoom 1 show 20 units,
            // and 20 pixels of a 400 pixel high widget pan by 1.
            const double visible = 2.0 * distance *
                                   std::tan(camera.field_of_view * 3.14159265358979323846 / 360.0) /
                                   std::max(camera.zoom, 1e-6);
            // Both directions divide by the height because the visible extent is vertical. The y
            // term is subtracted since Qt's y grows downwards.
            camera.pan_x += visible * delta.x() / std::max(height(), 1);
            camera.pan_y -= visible * delta.y() / std::max(height(), 1);
        } else {
            return;
        }
        Changed();
    }

    void wheelEvent(QWheelEvent* event) override
    {
        if (!mouse_control) {
            const int turn = event->angleDelta().y();
            // The wheel is reported as a press of button 4 (up) or 5 (down) with no release
            // following. A purely sideways scroll has no y part and is dropped.
            if (turn != 0) Tell(Message_Kind::Mouse_Down, turn > 0 ? 4 : 5, event->position());
            return;
        }
        // An ordinary wheel notch is 120 units; two notches give 1.1 squared, a zoom 1.21 times as
        // large.
        const double steps = event->angleDelta().y() / 120.0;
        camera.zoom = std::clamp(camera.zoom * std::pow(1.1, steps), 0.01, 100.0);
        Changed();
    }

private:
    QPointF last_;
    Qt::MouseButton button_ = Qt::NoButton;


    void Tell(Message_Kind kind, int value, const QPointF& at)
    {
        if (!listener) return;
        Message message;
        message.kind = kind;
        message.window = window;
        message.value = value;
        // Maps the pixel into the range from Set_Units: with x from 0 to 10 and a width of 200,
        // pixel 50 becomes 2.5. The y axis is flipped so that y1 is at the top edge.
        message.x = x0 + (x1 - x0) * at.x() / std::max(width(), 1);
        message.y = y1 - (y1 - y0) * at.y() / std::max(height(), 1);
        listener(message);
    }

    void Changed()
    {
        update();
        if (on_camera_changed) on_camera_changed(camera);
    }
};

}  // namespace

struct View_3D::Impl {
    Mesh_Widget widget;
};

View_3D::View_3D() : impl_(std::make_unique<Impl>()) {}
View_3D::~View_3D() = default;

void View_3D::Set_Mesh(Mesh mesh)
{
    impl_->widget.mesh = std::move(mesh);
    impl_->widget.prepared_stale = true;
    impl_->widget.update();
}
const Mesh& View_3D::Current_Mesh() const { return impl_->widget.mesh; }

void View_3D::Set_Camera(const Camera& camera)
{
    impl_->widget.camera = camera;
    impl_->widget.update();
}
const Camera& View_3D::Current_Camera() const { return impl_->widget.camera; }

void View_3D::Set_Look(const Scene_Look& look)
{
    impl_->widget.look = look;
    impl_->widget.update();
}
const Scene_Look& View_3D::Current_Look() const { return impl_->widget.look; }

// Turning this off stops camera movement and sends events to the listener; turning it on silences
// the listener but keeps it.
void View_3D::Set_Mouse_Control(bool on) { impl_->widget.mouse_control = on; }

void View_3D::Set_Camera_Changed(std::function<void(const Camera&)> on_camera_changed)
{
    impl_->widget.on_camera_changed = std::move(on_camera_changed);
}

void View_3D::Set_Mouse_Listener(std::function<void(const Message&)> listener, int window)
{
    impl_->widget.listener = std::move(listener);
    impl_->widget.window = window;
}

void View_3D::Set_Units(double x0, double x1, double y0, double y1)
{
    impl_->widget.x0 = x0;
    impl_->widget.x1 = x1;
    impl_->widget.y0 = y0;
    impl_->widget.y1 = y1;
}

void View_3D::Show(int width, int height, const std::string& title)
{
    impl_->widget.setWindowTitle(QString::fromStdString(title));
    impl_->widget.resize(std::max(width, 16), std::max(height, 16));
    impl_->widget.show();
}

void View_3D::Hide() { impl_->widget.hide(); }

void View_3D::Redraw() { impl_->widget.update(); }

std::string View_3D::Save_Png(const std::string& path)
{
    // grabFramebuffer renders the view into its own framebuffer, shown or not.
    const QImage image = impl_->widget.grabFramebuffer();
    if (image.isNull()) return "The 3D view has no picture to save (no OpenGL context)";
    return View3d_Detail::Write_Png(image.convertToFormat(QImage::Format_RGB32), path);
}

// The widget is a member of the view's Impl and dies with the view, so whoever receives this
// pointer must not delete it.
QWidget* View_Widget(View_3D& view) { return &view.Internals().widget; }

int Open_View_3D_Window(View_3D& view, const std::string& title, const Window_Place& place)
{
    // No window is made before the application has started, and 0 stands for that.
    if (!Application_Started()) return 0;
    Mesh_Widget& widget = view.Internals().widget;
    widget.hide();
    const int handle = Internal::Add_Child_Window(&widget, title, place.x, place.y, place.width, place.height);
    // From here the mouse belongs to the program. These lines replace any listener set earlier,
    // and the handle goes into each message so the receiver can tell the window.
    widget.mouse_control = false;
    widget.window = handle;
    widget.listener = [](const Message& message) { Post_Message(message); };
    widget.show();
    return handle;
}

void Close_View_3D_Window(View_3D& view, int handle)
{
    Mesh_Widget& widget = view.Internals().widget;
    // Taking the frame down must not take the view with it.
    if (Internal::Child_Widget(handle) == &widget)
        Internal::Release_Child_Window(handle);
    // Runs even when the handle belongs to another widget; with no listener, Tell returns at once
    // and nothing more is posted.
    widget.listener = nullptr;
    widget.window = 0;
}

}  // namespace Gui
