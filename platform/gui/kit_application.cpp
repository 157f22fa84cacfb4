// The window kit's application, root window and child windows by handle.
#include "platform/gui/kit_application.hpp"

#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_messages.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QSaveFile>
#include <QStatusBar>
#include <QStringDecoder>
#include <QToolBar>
#include <QVBoxLayout>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace Gui {
namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The value given to one of Qt's own options on the command line ("-platform offscreen").
std::optional<std::string> Qt_Option(int argc, char** argv, const std::string& option)
{
    for (int k = 1; k + 1 < argc && argv != nullptr; ++k)
        if (argv[k] != nullptr && option == argv[k] && argv[k + 1] != nullptr)
            return std::string(argv[k + 1]);
    return std::nullopt;
}

bool X_Display_Reachable(const std::string& display)
{
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

bool Display_Reachable(int argc, char** argv)
{
    std::string platform = Qt_Option(argc, argv, "-platform").value_or(Environment("QT_QPA_PLATFORM"));
    // "name:options", or a list "first;second" that Qt tries in turn.
    if (platform.find(';') != std::string::npos)
        return true;
    platform = platform.substr(0, platform.find(':'));
    if (!platform.empty() && platform != "xcb")
        return true;
    if (platform.empty() && !Environment("WAYLAND_DISPLAY").empty())
        return true;
    const std::string display = Qt_Option(argc, argv, "-display").value_or(Environment("DISPLAY"));
    return !display.empty() && X_Display_Reachable(display);
}

// Set while the kit's windows are taken down at the program's end: closes then are not the
// user's and post nothing.
bool shutting_down = false;

// The root window: a close by the user becomes a Close_Request message; the program decides.
class Root_Window : public QMainWindow {
public:
    bool closing_for_good = false;

protected:
    // A window that grows with what it shows (a form filled, a bar added) stays on the screen.
    void resizeEvent(QResizeEvent* event) override
    {
        QMainWindow::resizeEvent(event);
        if (isVisible())
            Internal::Keep_On_Screen(*this);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (closing_for_good || shutting_down) {
            event->accept();
            return;
        }
        event->ignore();
        Message message;
        message.kind = Message_Kind::Close_Request;
        Post_Message(message);
    }
};

// A child window's frame: its close button asks the program too.
class Child_Frame : public QMdiSubWindow {
public:
    int handle = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (shutting_down) {
            event->accept();
            return;
        }
        event->ignore();
        Message message;
        message.kind = Message_Kind::Close_Request;
        message.window = handle;
        Post_Message(message);
    }
};

// What a child window's frame holds: its own tool bar (when it has one), the program's widget,
// its own status bar (when it has one).
class Child_Body : public QWidget {
public:
    QVBoxLayout* layout = new QVBoxLayout(this);
    QMenuBar* menu = nullptr;
    QToolBar* tools = nullptr;
    QStatusBar* status = nullptr;

    explicit Child_Body(QWidget* content)
    {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(content, 1);
    }
};

// The application and the windows live until End_Application. A program that ends without
// it leaves them to the operating system: taking them down from a static destructor would
// run after Qt's own globals are gone.
struct Application_State {
    QApplication* application = nullptr;
    std::string name;
    Root_Window* root = nullptr;
    QMdiArea* area = nullptr;
    std::map<int, QPointer<QWidget>> children;
    int next_handle = 1;
};

Application_State& State()
{
    static Application_State* state = new Application_State;
    return *state;
}

Root_Window& Root_Window_Of_State()
{
    Application_State& state = State();
    if (state.root == nullptr) {
        state.root = new Root_Window;
        state.root->setWindowTitle(Internal::To_QString(state.name));
        state.area = Internal::Make_Root_Area(state.root);
        state.root->setCentralWidget(state.area);
        state.root->resize(800, 600);
    }
    return *state.root;
}

}  // namespace

bool Require_Display(const std::string& program_name, int argc, char** argv)
{
    if (Display_Reachable(argc, argv))
        return true;
    std::fprintf(stderr, "%s needs a display: set DISPLAY, or run it under xvfb-run\n", program_name.c_str());
    return false;
}

bool Start_Application(int& argc, char** argv, const std::string& program_name)
{
    Application_State& state = State();
    state.name = program_name;
    if (QApplication::instance() == nullptr)
        state.application = new QApplication(argc, argv);
    // A start after End_Application: the user's closes ask the program again.
    shutting_down = false;
    QApplication::setApplicationName(Internal::To_QString(program_name));
    if (state.root)
        state.root->setWindowTitle(Internal::To_QString(program_name));
    return QGuiApplication::primaryScreen() != nullptr;
}

// A widget application of the kit, not the bare application the graphics engine starts when it
// draws without the kit: no window can be made in that one.
bool Application_Started() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void Set_Root_Title(const std::string& title) { Root_Window_Of_State().setWindowTitle(Internal::To_QString(title)); }

std::string Root_Title() { return Internal::To_Std(Root_Window_Of_State().windowTitle()); }

void Set_Root_Size(int width, int height)
{
    Root_Window& root = Root_Window_Of_State();
    root.resize(width, height);
    if (root.isVisible())
        Internal::Keep_On_Screen(root);
}

void Set_Root_Stays_On_Top(bool on) { Root_Window_Of_State().setWindowFlag(Qt::WindowStaysOnTopHint, on); }

bool Root_Stays_On_Top() { return Root_Window_Of_State().windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

void Show_Root_Window() { Internal::Show_Widget(Root_Window_Of_State()); }

void Screen_Size(int& width, int& height)
{
    width = height = 0;
    if (QGuiApplication::instance() == nullptr)
        return;
    const QScreen* screen = State().root != nullptr ? State().root->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    width = screen->geometry().width();
    height = screen->geometry().height();
}

void Root_Client_Size(int& width, int& height)
{
    Root_Window& root = Root_Window_Of_State();
    // The layout follows a new menu or size only when Qt gets round to it: lay the window out
    // now, as it will be shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (root.layout() != nullptr) {
        root.layout()->invalidate();
        root.layout()->activate();
    }
    const QWidget* area = State().area;
    width = area != nullptr ? area->width() : 0;
    height = area != nullptr ? area->height() : 0;
}

void Process_Paint_Events()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void End_Application()
{
    Application_State& state = State();
    shutting_down = true;
    Internal::Unload_All_Dialogs();
    delete state.root;
    state.root = nullptr;
    state.area = nullptr;
    state.children.clear();
    delete state.application;  // the kit's timers are its children
    state.application = nullptr;
}

void Close_Root_Window()
{
    Application_State& state = State();
    if (state.root == nullptr)
        return;
    state.root->closing_for_good = true;
    state.root->close();
}

void Close_Child_Window(int handle)
{
    Application_State& state = State();
    const auto found = state.children.find(handle);
    if (found == state.children.end())
        return;
    if (QWidget* widget = found->second.data()) {
        QWidget* frame = widget->parentWidget();
        while (frame != nullptr && dynamic_cast<Child_Frame*>(frame) == nullptr)
            frame = frame->parentWidget();
        if (frame != nullptr) {
            if (state.area != nullptr)
                state.area->removeSubWindow(frame);
            delete frame;
        } else {
            delete widget;
        }
    }
    state.children.erase(found);
}

std::string Save_Window_Png(int handle, const std::string& path)
{
    QWidget* widget = Internal::Child_Widget(handle);
    if (widget == nullptr)
        return "No window with handle " + std::to_string(handle);
    const QImage image = widget->grab().toImage();
    if (image.isNull())
        return "The window could not be captured";
    QSaveFile file(Internal::To_QString(path));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
        return "Cannot write " + path + ": " + Internal::To_Std(file.errorString());
    return {};
}

}  // namespace Gui

namespace Gui::Internal {

Graphics::Image Image_From_QImage(const QImage& picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    Graphics::Image image;
    if (argb.isNull()) return image;
    image.width = argb.width();
    image.height = argb.height();
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
        std::copy(line, line + image.width, image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
    }
    return image;
}

QString To_QString(const std::string& text)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString result = decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (decoder.hasError())
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return result;
}

std::string To_Std(const QString& text) { return text.toStdString(); }

QMainWindow& Root() { return Root_Window_Of_State(); }

bool Root_Exists() { return State().root != nullptr; }

int Add_Child_Window(QWidget* widget, const std::string& title, int x, int y, int width, int height)
{
    Root_Window_Of_State();
    Application_State& state = State();
    const int handle = state.next_handle++;
    auto* frame = new Child_Frame;
    frame->handle = handle;
    frame->setWidget(new Child_Body(widget));
    frame->setWindowTitle(To_QString(title));
    state.area->addSubWindow(frame);
    state.children[handle] = widget;
    frame->show();
    if (width > 0 && height > 0)
        frame->setGeometry(x, y, width, height);
    else
        state.area->tileSubWindows();
    return handle;
}

QWidget* Child_Widget(int handle)
{
    Application_State& state = State();
    if (handle == 0)
        return &Root_Window_Of_State();
    const auto found = state.children.find(handle);
    return found == state.children.end() ? nullptr : found->second.data();
}

void Release_Child_Window(int handle)
{
    Application_State& state = State();
    const auto found = state.children.find(handle);
    if (found == state.children.end())
        return;
    QWidget* frame = Child_Frame_Of(handle);
    if (QWidget* widget = found->second.data()) {
        widget->hide();
        widget->setParent(nullptr);
    }
    state.children.erase(found);
    if (frame != nullptr) {
        if (state.area != nullptr)
            state.area->removeSubWindow(frame);
        delete frame;
    }
}

QWidget* Child_Frame_Of(int handle)
{
    if (handle == 0)
        return nullptr;
    QWidget* frame = Child_Widget(handle);
    while (frame != nullptr && dynamic_cast<Child_Frame*>(frame) == nullptr)
        frame = frame->parentWidget();
    return frame;
}

namespace {
Child_Body* Body_Of(int handle)
{
    QWidget* widget = handle == 0 ? nullptr : Child_Widget(handle);
    return widget == nullptr ? nullptr : dynamic_cast<Child_Body*>(widget->parentWidget());
}
}  // namespace

QToolBar* Child_Tool_Bar(int handle, bool create)
{
    Child_Body* body = Body_Of(handle);
    if (body == nullptr)
        return nullptr;
    if (body->tools == nullptr && create) {
        body->tools = new QToolBar;
        body->layout->insertWidget(0, body->tools);
    }
    return body->tools;
}

QMenuBar* Child_Menu_Bar(int handle, bool create)
{
    Child_Body* body = Body_Of(handle);
    if (body == nullptr)
        return nullptr;
    if (body->menu == nullptr && create) {
        body->menu = new QMenuBar;
        body->menu->setNativeMenuBar(false);
        body->layout->insertWidget(0, body->menu);
    }
    return body->menu;
}

QStatusBar* Child_Status_Bar(int handle, bool create)
{
    Child_Body* body = Body_Of(handle);
    if (body == nullptr)
        return nullptr;
    if (body->status == nullptr && create) {
        body->status = new QStatusBar;
        body->status->setSizeGripEnabled(false);
        body->layout->addWidget(body->status);
    }
    return body->status;
}

void Show_Widget(QWidget& widget)
{
    widget.setAttribute(Qt::WA_DontShowOnScreen, Script_Installed());
    Keep_On_Screen(widget);
    widget.show();
}

}  // namespace Gui::Internal

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of sanitized builds: the font library keeps its configuration for the
// whole process and never frees it, and D-Bus keeps the connection cache of the X platform until
// the process ends; neither is a leak of the kit's.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
#endif
