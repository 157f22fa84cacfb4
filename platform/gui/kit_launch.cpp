// The window kit's launcher over QProcess and help over QDesktopServices.
#include "platform/gui/kit_launch.hpp"

#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_messages.hpp"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace Gui {
namespace {

// Swallows what the user types or clicks while a started program runs.
class Input_Blocker : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        case QEvent::Close:
            // The root window's close would only queue a request; drop it while waiting.
            return watched->isWidgetType();
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

// The program's path: as given when it names a directory, else searched on PATH; empty
// when there is no such executable.
QString Program_Path(const std::string& name)
{
    const QString program = Internal::To_QString(name);
    if (name.find('/') != std::string::npos) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable() ? program : QString();
    }
    return QStandardPaths::findExecutable(program);
}

QStringList Arguments_After_First(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (size_t i = 1; i < arguments.size(); ++i)
        list << Internal::To_QString(arguments[i]);
    return list;
}

}  // namespace

Launch_Result Launch_And_Wait(const std::vector<std::string>& arguments)
{
    Launch_Result result;
    if (arguments.empty() || arguments.front().empty()) {
        result.message = "No program to start";
        return result;
    }
    if (Script_Installed()) {
        Record().launches.push_back(arguments);
        result.exit_code = Internal::Scripted_Launch_Exit_Code();
        return result;
    }
    const QString program = Program_Path(arguments.front());
    if (program.isEmpty()) {
        result.message = "Program not installed: " + arguments.front();
        return result;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(Arguments_After_First(arguments));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        result.message = "Cannot start " + arguments.front() + ": " + Internal::To_Std(process.errorString());
        return result;
    }
    Input_Blocker blocker;
    QCoreApplication* application = QCoreApplication::instance();
    if (application != nullptr) {
        application->installEventFilter(&blocker);
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        application->removeEventFilter(&blocker);
    } else {
        process.waitForFinished(-1);
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        result.message = arguments.front() + " was stopped before its end";
        return result;
    }
    result.exit_code = process.exitCode();
    return result;
}

std::string Launch(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments.front().empty())
        return "No program to start";
    if (Script_Installed()) {
        Record().launches.push_back(arguments);
        return {};
    }
    const QString program = Program_Path(arguments.front());
    if (program.isEmpty())
        return "Program not installed: " + arguments.front();
    if (!QProcess::startDetached(program, Arguments_After_First(arguments)))
        return "Cannot start " + arguments.front();
    return {};
}

bool Open_Help(const std::string& path)
{
    const QFileInfo info(Internal::To_QString(path));
    if (info.suffix().compare(QStringLiteral("chm"), Qt::CaseInsensitive) == 0 || !info.isFile()) {
        Message_Box("Help", "Help file not installed: " + path, Box_Buttons::Ok, Box_Icon::Exclamation);
        return false;
    }
    if (Script_Installed()) {
        Record().help_opened.push_back(path);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

}  // namespace Gui
