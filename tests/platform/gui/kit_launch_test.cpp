// The launcher and help: argument vectors recorded under a script, real programs started
// without a shell and their exit codes read, help files that are not there reported.
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_timers.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_windows.hpp"

#include "gui_test_support.hpp"

#include <QApplication>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>

namespace {

// Starts programs through Gui::Launch_And_Wait, which returns an exit code and a message, and
// Gui::Launch, which returns the message alone; an empty message means no failure to start. Under
// a script the argument vectors go to Gui::Recorded() and a set exit code answers, unless real
// launches are asked for. Without one, small system programs such as touch and false show by their
// files and exit codes what was run. TearDown removes only the script, so tests that change name
// mappings, PATH or the run-for-real flag put them back themselves.
class Kit_Launch : public ::testing::Test {
protected:
    void SetUp() override { Gui_Test::Start_Headless(); }
    void TearDown() override { Gui::Remove_Script(); }
};

TEST_F(Kit_Launch, ScriptedLaunchesAreRecordedAndAnsweredWithTheScriptedCode)
{
    Gui::Install_Script({});
    Gui::Set_Scripted_Launch_Exit_Code(3);
    const std::vector<std::string> job = {"refx", "pbso4; rm -rf /", "-x"};
    const Gui::Launch_Result result = Gui::Launch_And_Wait(job);
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(Gui::Launch({"tabex", "pbso4.rcf"}), "");
    ASSERT_EQ(Gui::Recorded().launches.size(), 2u);
    EXPECT_EQ(Gui::Recorded().launches[0], job);
    EXPECT_EQ(Gui::Recorded().launches[1], (std::vector<std::string>{"tabex", "pbso4.rcf"}));
    // An empty vector names no program, so it gets a message even under a script.
    EXPECT_EQ(Gui::Launch_And_Wait({}).message, "No program to start");
}

TEST_F(Kit_Launch, RealProgramsRunWithoutAShellAndTheirExitCodesAreRead)
{
    EXPECT_EQ(Gui::Launch_And_Wait({"true"}).exit_code, 0);
    // A nonzero exit code is the program's own result and leaves the message empty; the message is
    // for a program that could not be started.
    const Gui::Launch_Result failed = Gui::Launch_And_Wait({"false"});
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_EQ(failed.message, "");

    // An argument with shell characters reaches the program as one argument, untouched.
    const std::filesystem::path marker = std::filesystem::temp_directory_path() / "kit_launch_marker";
    std::filesystem::remove(marker);
    // A shell would split this at the semicolon, make the plain marker and return 1 from false. As
    // one argument it makes touch create a file whose name ends in "; false" and return 0.
    const Gui::Launch_Result touched = Gui::Launch_And_Wait({"touch", marker.string() + "; false"});
    EXPECT_EQ(touched.exit_code, 0);
    EXPECT_TRUE(std::filesystem::exists(marker.string() + "; false"));
    EXPECT_FALSE(std::filesystem::exists(marker));
    std::filesystem::remove(marker.string() + "; false");

    const Gui::Launch_Result missing = Gui::Launch_And_Wait({"no-such-program-here"});
    EXPECT_EQ(missing.message, "Program not installed: no-such-program-here");
    EXPECT_EQ(Gui::Launch({"no-such-program-here"}), "Program not installed: no-such-program-here");
    EXPECT_EQ(Gui::Launch_And_Wait({"/nonexistent/refx"}).message, "Program not installed: /nonexistent/refx");
}

TEST_F(Kit_Launch, TimersKeepTickingWhileALaunchWaits)
{
    // The ticks need a running event loop, so they can be queued after the launch only if
    // Launch_And_Wait keeps that loop going during the 0.3 seconds of sleep.
    Gui::Start_Timer(21, 10);
    EXPECT_EQ(Gui::Launch_And_Wait({"sleep", "0.3"}).exit_code, 0);
    // Stopped before the count, so that no new ticks arrive while the loop below empties the
    // queue.
    Gui::Stop_Timer(21);
    int ticks = 0;
    while (Gui::Peek_Message().kind != Gui::Message_Kind::None) {
        const Gui::Message m = Gui::Get_Message();
        ticks += m.kind == Gui::Message_Kind::Timer && m.value == 21;
    }
    // A queued tick shows the loop ran during the wait (ticks melt into no fewer than one).
    EXPECT_GE(ticks, 1);
}

TEST_F(Kit_Launch, ClicksWhileALaunchWaitsAreIgnored)
{
    Gui::Show_Root_Window();
    const int window = Gui::Create_Graphics_Window("Plot", nullptr, {0, 0, 200, 150});
    QWidget* widget = Gui::Internal::Child_Widget(window);
    QApplication::processEvents();
    // Showing the windows can queue messages of its own; with those taken out, the None expected
    // after the launch speaks of the click alone.
    Gui_Test::Drain_Messages();
    auto click = [widget] {
        // postEvent takes ownership of the event, which is why it is made with new and not deleted
        // here.
        QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, QPointF(10, 10),
                                                            widget->mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
    };
    // The timer fires after 50 ms, well inside the 300 ms the program runs, so the click arrives
    // during the wait.
    QTimer::singleShot(50, click);
    EXPECT_EQ(Gui::Launch_And_Wait({"sleep", "0.3"}).exit_code, 0);
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::None);
    // The same click after the wait is the user's again.
    click();
    EXPECT_EQ(Gui::Get_Message().kind, Gui::Message_Kind::Mouse_Down);
    Gui::Close_Child_Window(window);
}

TEST_F(Kit_Launch, HelpOpensHtmlFilesThatExistAndSaysWhenOneIsNotInstalled)
{
    const std::filesystem::path page = std::filesystem::temp_directory_path() / "kit_help_page.html";
    std::ofstream(page) << "<html></html>\n";
    Gui::Install_Script({});
    EXPECT_TRUE(Gui::Open_Help(page.string()));
    EXPECT_FALSE(Gui::Open_Help("/nowhere/manual.html"));
    // Cutting four characters turns kit_help_page.html into "kit_help_page." and adding CHM names
    // a file this test has not made, so the request ends in a message box.
    EXPECT_FALSE(Gui::Open_Help(page.string().substr(0, page.string().size() - 4) + "CHM"));
    const Gui::Script_Record& record = Gui::Recorded();
    ASSERT_EQ(record.help_opened.size(), 1u);
    EXPECT_EQ(record.help_opened[0], page.string());
    ASSERT_EQ(record.boxes.size(), 2u);
    EXPECT_EQ(record.boxes[0].text, "Help file not installed: /nowhere/manual.html");
    EXPECT_EQ(record.boxes[1].text.rfind("Help file not installed: ", 0), 0u);
    std::filesystem::remove(page);
}

// A folder of its own under the temporary folder, removed at the end.
struct Temp_Folder {
    std::filesystem::path path;
    explicit Temp_Folder(const std::string& name) : path(std::filesystem::temp_directory_path() / name)
    {
        // Whatever an earlier run left under this name goes first, so a file found later was made
        // by the present test.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Temp_Folder() { std::filesystem::remove_all(path); }
};

// Makes a program whose exit code tells which copy was run. The stream is a temporary, so the file
// is flushed and closed at the end of its statement, before it is made executable and the caller
// starts it.
void Write_Program(const std::filesystem::path& path, int exit_code)
{
    std::ofstream(path) << "#!/bin/sh\nexit " << exit_code << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Gui::Launch does not wait for the program, so its effect has to be polled for. 200 tries of 10
// ms allow about 2 seconds, and a file that is already there is reported at once.
bool Appears(const std::filesystem::path& path)
{
    for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
        QThread::msleep(10);
    return std::filesystem::exists(path);
}

TEST_F(Kit_Launch, ProgramsRunInTheWorkingFolderAsked)
{
    Temp_Folder folder("kit_launch_folder");
    const Gui::Launch_Options options{folder.path.string()};
    EXPECT_EQ(Gui::Launch_And_Wait({"touch", "made_here"}, options).exit_code, 0);
    EXPECT_TRUE(std::filesystem::exists(folder.path / "made_here"));
    EXPECT_EQ(Gui::Launch({"touch", "made_detached"}, options), "");
    EXPECT_TRUE(Appears(folder.path / "made_detached"));

    const Gui::Launch_Options missing{(folder.path / "absent").string()};
    EXPECT_EQ(Gui::Launch_And_Wait({"touch", "x"}, missing).message, "No such folder: " + missing.working_folder);
    EXPECT_EQ(Gui::Launch({"touch", "x"}, missing), "No such folder: " + missing.working_folder);

    // Scripted, the folder is recorded beside each vector (empty where none was asked).
    Gui::Install_Script({});
    Gui::Launch_And_Wait({"refx", "pbso4"}, options);
    Gui::Launch({"tabex", "pbso4.rcf"});
    // Entries share their index with launches: refx at 0 has the folder, tabex at 1 was started
    // without options and has the empty text.
    EXPECT_EQ(Gui::Recorded().launch_folders, (std::vector<std::string>{folder.path.string(), ""}));
    EXPECT_EQ(Gui::Recorded().launches.size(), 2u);
}

TEST_F(Kit_Launch, TheSuitesNamesAreMappedToTheInstalledOnes)
{
    Gui::Map_Program_Name("curvello-2006", "curvello");
    Gui::Map_Program_Name("wrefx.exe", "wrefx");
    EXPECT_EQ(Gui::Mapped_Program_Name("curvello-2006"), "curvello");
    EXPECT_EQ(Gui::Mapped_Program_Name("curvello"), "curvello");
    // Only a bare name that matches in full is mapped; the same name behind a path comes back
    // unchanged.
    EXPECT_EQ(Gui::Mapped_Program_Name("/opt/curvello-2006"), "/opt/curvello-2006");
    Gui::Install_Script({});
    Gui::Launch({"curvello-2006", "pbso4.prf"});
    Gui::Launch_And_Wait({"wrefx.exe", "pbso4", "pbso4.dat"});
    Gui::Launch({"tabex", "curvello-2006"});
    // The record holds the names after mapping. Only the first element is mapped: curvello-2006 as
    // an argument of tabex stays as it is.
    const std::vector<std::vector<std::string>> expected = {
        {"curvello", "pbso4.prf"}, {"wrefx", "pbso4", "pbso4.dat"}, {"tabex", "curvello-2006"}};
    EXPECT_EQ(Gui::Recorded().launches, expected);
    Gui::Remove_Script();

    // A mapping is followed for real too, and can be taken away.
    Gui::Map_Program_Name("suite-false", "false");
    EXPECT_EQ(Gui::Launch_And_Wait({"suite-false"}).exit_code, 1);
    // An empty second name takes the mapping away, so the next launch looks for suite-false itself
    // and finds nothing.
    Gui::Map_Program_Name("suite-false", "");
    EXPECT_EQ(Gui::Launch_And_Wait({"suite-false"}).message, "Program not installed: suite-false");
    Gui::Map_Program_Name("curvello-2006", "");
    Gui::Map_Program_Name("wrefx.exe", "");
}

TEST_F(Kit_Launch, AProgramBesideTheRunningOneComesBeforeOneOnThePath)
{
    const std::string name = "kit_launch_beside_probe";
    const std::filesystem::path beside =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / name;
    Temp_Folder on_path("kit_launch_path");
    Write_Program(on_path.path / name, 3);
    const std::string old_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // The probe's folder goes in front of the old PATH, so the programs already on it stay within
    // reach.
    setenv("PATH", (on_path.path.string() + ":" + old_path).c_str(), 1);
    // Exit code 3 means the copy on PATH ran, 7 the one beside the test program. The first launch
    // comes before the second copy exists, which shows that PATH is used when nothing stands
    // beside.
    EXPECT_EQ(Gui::Launch_And_Wait({name}).exit_code, 3);
    Write_Program(beside, 7);
    EXPECT_EQ(Gui::Launch_And_Wait({name}).exit_code, 7);
    // This copy lies outside the Temp_Folder, so no destructor removes it.
    std::filesystem::remove(beside);
    setenv("PATH", old_path.c_str(), 1);
}

TEST_F(Kit_Launch, LaunchesRunForRealUnderAScriptOnlyWhenAsked)
{
    Temp_Folder folder("kit_launch_scripted");
    const std::filesystem::path made = folder.path / "made";
    for (const bool real : {false, true}) {
        SCOPED_TRACE(real);
        std::filesystem::remove(made);
        Gui::Install_Script({});
        Gui::Set_Scripted_Launch_Exit_Code(5);
        Gui::Set_Run_Launches_While_Scripted(real);
        const Gui::Launch_Result result = Gui::Launch_And_Wait({"touch", made.string()});
        // With real false the set code 5 answers and no file appears; with real true touch runs,
        // returns its own 0 and makes the file. The vector is recorded in both rounds.
        EXPECT_EQ(result.exit_code, real ? 0 : 5);
        EXPECT_EQ(std::filesystem::exists(made), real);
        ASSERT_EQ(Gui::Recorded().launches.size(), 1u);
        EXPECT_EQ(Gui::Recorded().launches[0][0], "touch");
        const Gui::Launch_Result missing = Gui::Launch_And_Wait({"no-such-program-here"});
        // A launch that is only recorded does not look for the program, so a missing one gives no
        // message.
        EXPECT_EQ(missing.message, real ? "Program not installed: no-such-program-here" : "");
    }
    Gui::Set_Run_Launches_While_Scripted(false);
}

}  // namespace
