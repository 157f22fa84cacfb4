// The window kit's launcher over QProcess and help over QDesktopServices.
#include "platform/gui/kit_launch.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/folders.hpp"
#include "platform/runtime/installed_tree.hpp"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <map>

namespace Gui {
namespace {

// Swallows what the user types or clicks while a started program runs.
class Input_Blocker : public QObject {
protected:
    // Installed on the application object, this sees events for its objects before they do, and
    // returning true ends their delivery. Paint and timer events fall to the default case, so the
    // windows stay drawn while input is dropped.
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

// Settings shared by the launches in the process. `names` is keyed by the first argument as the
// caller writes it and holds the name to start instead.
struct Launch_Settings {
    bool run_while_scripted = false;
    std::map<std::string, std::string> names;
};

Launch_Settings& Settings()
{
    static Launch_Settings settings;
    return settings;
}

// A directory can carry the execute permission too, so isFile() is needed to refuse it.
bool Executable_File(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The program's path: as given when it names a directory, else the suite's program beside the
// running one, else searched on PATH; empty when there is no such executable.
QString Program_Path(const std::string& name)
{
    const QString program = Internal::To_QString(name);
    // One "/" anywhere is enough: "./tool" is checked as it stands, against this process's current
    // folder, and is never looked for beside the program or on PATH.
    if (name.find('/') != std::string::npos)
        return Executable_File(program) ? program : QString();
    // applicationDirPath() needs an application object; without one the search goes straight to
    // PATH.
    if (QCoreApplication::instance() != nullptr) {
        const QString beside = QCoreApplication::applicationDirPath() + QLatin1Char('/') + program;
        if (Executable_File(beside))
            return beside;
    }
    return QStandardPaths::findExecutable(program);
}

// Needs at least one argument, since front() of an empty vector is undefined; both callers check
// that first. Only the program's name changes, the other arguments pass through untouched.
std::vector<std::string> Mapped(const std::vector<std::string>& arguments)
{
    std::vector<std::string> mapped = arguments;
    mapped.front() = Mapped_Program_Name(arguments.front());
    return mapped;
}

// Records a launch made under a script; true when it is to run for real all the same.
bool Recorded_Only(const std::vector<std::string>& arguments, const Launch_Options& options)
{
    if (!Script_Installed())
        return false;
    // Both lists grow together, so entry i of one belongs to entry i of the other.
    Record().launches.push_back(arguments);
    Record().launch_folders.push_back(options.working_folder);
    // True tells the caller to stop here: a script is installed and real runs are off. Without a
    // script, or with real runs on, the result is false and the launch goes ahead.
    return !Settings().run_while_scripted;
}

// An empty text when the working folder can be used, else what is wrong with it.
std::string Folder_Problem(const Launch_Options& options)
{
    if (options.working_folder.empty() || QFileInfo(Internal::To_QString(options.working_folder)).isDir())
        return {};
    return "No such folder: " + options.working_folder;
}

// The first argument is the program, which QProcess takes separately; a vector of one gives an
// empty list.
QStringList Arguments_After_First(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (size_t i = 1; i < arguments.size(); ++i)
        list << Internal::To_QString(arguments[i]);
    return list;
}

}  // namespace

// Each early return leaves exit_code at -1 with a message, except a recorded launch. Recording
// comes before the program and folder checks, so a script can launch programs that are not
// installed.
Launch_Result Launch_And_Wait(const std::vector<std::string>& given, const Launch_Options& options)
{
    Launch_Result result;
    if (given.empty() || given.front().empty()) {
        result.message = "No program to start";
        return result;
    }
    const std::vector<std::string> arguments = Mapped(given);
    if (Recorded_Only(arguments, options)) {
        result.exit_code = Internal::Scripted_Launch_Exit_Code();
        return result;
    }
    const QString program = Program_Path(arguments.front());
    if (program.isEmpty()) {
        result.message = "Program not installed: " + arguments.front();
        return result;
    }
    if (const std::string problem = Folder_Problem(options); !problem.empty()) {
        result.message = problem;
        return result;
    }
    QProcess process;
    process.setProgram(program);
    if (!options.working_folder.empty())
        process.setWorkingDirectory(Internal::To_QString(options.working_folder));
    process.setArguments(Arguments_After_First(arguments));
    // A program that reads its standard input meets the end of file at once instead of waiting for
    // text nobody will type.
    process.setStandardInputFile(QProcess::nullDevice());
    // A kept output is passed on to ours as it comes, so the terminal shows what it showed.
    const auto keep_output = [&process, &options] {
        const QByteArray chunk = process.readAllStandardOutput();
        std::fwrite(chunk.constData(), 1, std::size_t(chunk.size()), stdout);
        std::fflush(stdout);
        options.output->append(chunk.constData(), std::size_t(chunk.size()));
    };
    if (options.output != nullptr) {
        // Cleared only once the checks above have passed: after an earlier return the caller's
        // text is as it was.
        options.output->clear();
        // Merging sends standard error through the standard output channel, so one read in
        // keep_output collects both.
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, keep_output);
    } else {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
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
        // A program that has already ended will not emit finished again, and the loop would then
        // never quit.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        application->removeEventFilter(&blocker);
    } else {
        // With no application there is no event loop to run; this call blocks and still reads the
        // program's output meanwhile.
        process.waitForFinished(-1);
    }
    // Takes whatever is still buffered after the last signal; with nothing left it adds nothing.
    if (options.output != nullptr)
        keep_output();
    // After a crash exitCode() means nothing, so exit_code stays -1; output kept up to then
    // remains with the caller.
    if (process.exitStatus() == QProcess::CrashExit) {
        result.message = arguments.front() + " was stopped before its end";
        return result;
    }
    // A non-zero status is no failure of the launch: message stays empty and the caller judges the
    // code.
    result.exit_code = process.exitCode();
    return result;
}

Launch_Result Launch_And_Wait_Busy(const std::vector<std::string>& arguments, const std::string& status,
                                   int running_dialog)
{
    Set_Cursor(0, Cursor_Shape::Wait);
    Set_Status_Text(0, status);
    if (Load_Dialog(running_dialog))
        Show_Modeless(running_dialog);
    Process_Paint_Events();
    Launch_Options options;
    // Named outright instead of left empty, so that a script's record shows the folder.
    options.working_folder = runtime::Current_Folder();
    const Launch_Result result = Launch_And_Wait(arguments, options);
    // Reached after a failed launch as well, since failures come back in the result. The cursor
    // becomes the arrow and the status text empty, whatever they were before the call.
    Unload_Dialog(running_dialog);
    Set_Cursor(0, Cursor_Shape::Arrow);
    Set_Status_Text(0, "");
    return result;
}

std::string Launch(const std::vector<std::string>& given, const Launch_Options& options)
{
    if (given.empty() || given.front().empty())
        return "No program to start";
    const std::vector<std::string> arguments = Mapped(given);
    if (Recorded_Only(arguments, options))
        return {};
    const QString program = Program_Path(arguments.front());
    if (program.isEmpty())
        return "Program not installed: " + arguments.front();
    if (std::string problem = Folder_Problem(options); !problem.empty())
        return problem;
    // The program is detached and outlives ours, so its exit status is never learned; an empty
    // folder means our own.
    if (!QProcess::startDetached(program, Arguments_After_First(arguments), Internal::To_QString(options.working_folder)))
        return "Cannot start " + arguments.front();
    return {};
}

std::string Launch_Problem(const std::string& given)
{
    if (given.empty())
        return "No program to start";
    const std::string name = Mapped_Program_Name(given);
    // Under a script whose launches are only recorded, nothing is started: nothing can be missing.
    if (Script_Installed() && !Settings().run_while_scripted)
        return {};
    if (Program_Path(name).isEmpty())
        return "Program not installed: " + name;
    return {};
}

void Set_Run_Launches_While_Scripted(bool on) { Settings().run_while_scripted = on; }

void Map_Program_Name(const std::string& from, const std::string& to)
{
    if (to.empty())
        Settings().names.erase(from);
    else
        Settings().names[from] = to;
}

// Looks up one step only: with "a" mapped to "b" and "b" to "c", a launch of "a" starts "b".
std::string Mapped_Program_Name(const std::string& name)
{
    const auto found = Settings().names.find(name);
    return found == Settings().names.end() ? name : found->second;
}

namespace {
std::vector<std::string>& Help_Browser()
{
    static std::vector<std::string> browser;
    return browser;
}
}  // namespace

void Set_Help_Browser(const std::vector<std::string>& command) { Help_Browser() = command; }

bool Open_Help(const std::string& path)
{
    const QFileInfo info(Internal::To_QString(path));
    // The suffix is what follows the last dot, in any case: "guide.v2.CHM" is refused even when
    // the file exists.
    if (info.suffix().compare(QStringLiteral("chm"), Qt::CaseInsensitive) == 0 || !info.isFile()) {
        Message_Box("Help", "Help file not installed: " + path, Box_Buttons::Ok, Box_Icon::Exclamation);
        return false;
    }
    // Under a script a configured browser still goes through Launch, so the page is recorded as
    // opened help and the command as a launch.
    if (!Help_Browser().empty()) {
        if (Script_Installed()) Record().help_opened.push_back(path);
        std::vector<std::string> arguments = Help_Browser();
        arguments.push_back(Internal::To_Std(info.absoluteFilePath()));
        const std::string failure = Launch(arguments);
        if (!failure.empty())
            Message_Box("Help", "The help browser could not be started: " + failure, Box_Buttons::Ok, Box_Icon::Exclamation);
        return failure.empty();
    }
    if (Script_Installed()) {
        Record().help_opened.push_back(path);
        return true;
    }
    // fromLocalFile keeps a "#" in a file name as part of the path, where parsing the text as a
    // URL would cut it off there.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool Open_Help_Or_Document(const std::string& page, std::string_view document)
{
    const QFileInfo info(Internal::To_QString(page));
    const bool usable = !page.empty() && info.isFile() &&
                        info.suffix().compare(QStringLiteral("chm"), Qt::CaseInsensitive) != 0;
    if (!usable) {
        const std::string shipped = runtime::Help_Page(document);
        if (!shipped.empty())
            return Open_Help(shipped);
    }
    // Also reached when no shipped page was found: Open_Help then repeats the check, and its box
    // names the page asked for.
    return Open_Help(page);
}

}  // namespace Gui
