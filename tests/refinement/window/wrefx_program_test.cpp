// The built window program. Without a display the command line's job runs on the engine, its
// pane lines go to standard output, and the remembered directory is written at the end. Under
// a private X display the main window shows the job's listing and live plot (checked on the
// screenshot the program saves after the job), and the stop-request file ends a job early.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/xvfb_display.hpp"

namespace {

namespace fs = std::filesystem;

// The environment of this process with some variables set (a value) or removed (nothing).
std::vector<std::string> Environment_With(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> result;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (changes.count(name) == 0) result.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) result.push_back(name + "=" + *value);
    return result;
}

// The built program started in the current directory with its own environment, standard
// output to stdout.txt and standard error to stderr.txt; stopped when the object goes.
class Running_Program {
public:
    Running_Program(const std::string& program, const std::vector<std::string>& args,
                    std::vector<std::string> environment) {
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Running_Program() { Stop(); }
    Running_Program(const Running_Program&) = delete;
    Running_Program& operator=(const Running_Program&) = delete;

    bool Started() const { return pid_ > 0; }

    // Waits until the file exists or the program has ended; true when the file is there.
    bool Wait_For_File(const fs::path& path, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (fs::exists(path)) return true;
            int status = 0;
            if (pid_ > 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return fs::exists(path);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return fs::exists(path);
    }

    // The exit status once the program has ended by itself; -1 when it had to be stopped.
    int Wait_For_End(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
        return -1;
    }

    // A window program runs until its user leaves: the test ends it.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

void Copy_Example() {
    for (const char* name : {"pbso4.rcf", "pbso4.dat"}) fs::copy_file(fs::path(REFINORA_EXAMPLES) / name, name);
}

TEST(Wrefx_Program, RunsTheCommandLineJob) {
    test_support::Scratch_Directory dir("wrefx_program", true);
    Copy_Example();
    // No display: the program runs the job without a window.
    const std::vector<std::string> environment = Environment_With(
        {{"HOME", dir.path().string()}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
         {"QT_QPA_PLATFORM", std::nullopt}, {"REFINORA", std::nullopt}});
    Running_Program program(WREFX_PROGRAM, {"pbso4.rcf"}, environment);
    const int status = program.Wait_For_End(std::chrono::seconds(120));

    ASSERT_EQ(status, 0);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_NE(out.find(" =>  ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF"), std::string::npos) << out;
    EXPECT_NE(out.find(" => Reading control file"), std::string::npos);
    EXPECT_NE(out.find(" => END"), std::string::npos);
    EXPECT_TRUE(fs::exists("pbso4.out"));
    EXPECT_EQ(test_support::Read_Lines(".refinora_dir"),
              (std::vector<std::string>{dir.path().string() + "/", "pbso4"}));
}

// The program on a private X display with the job of the command line, until its screenshot
// (saved once the job has ended) is there; empty when it could not be run there.
std::string Run_On_Display(const test_support::Xvfb_Display& display, const fs::path& dir, const fs::path& shot) {
    Running_Program program(WREFX_PROGRAM, {"pbso4.rcf"},
                            Environment_With({{"HOME", dir.string()},
                                              {"DISPLAY", display.Name()},
                                              {"QT_QPA_PLATFORM", std::string("xcb")},
                                              {"WAYLAND_DISPLAY", std::nullopt},
                                              {"REFINORA", std::nullopt},
                                              {"REFINORA_SCREENSHOT", shot.string()}}));
    if (!program.Started()) return "the program did not start";
    if (!program.Wait_For_File(shot, std::chrono::seconds(120)))
        return "no screenshot; standard error: " + test_support::Read_File("stderr.txt");
    program.Stop();
    return {};
}

// The pixels of a region by kind of colour.
struct Colour_Count {
    int red = 0, black = 0, blue = 0, green = 0;
};

Colour_Count Count_Colours(const QImage& image, int x0, int y0, int x1, int y1) {
    Colour_Count n;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const QColor c(image.pixel(x, y));
            const int r = c.red(), g = c.green(), b = c.blue();
            if (r > 200 && g < 80 && b < 80) ++n.red;
            else if (b > 200 && r < 80 && g < 80) ++n.blue;
            else if (g > 90 && r < 80 && b < 80) ++n.green;
            else if (r < 60 && g < 60 && b < 60) ++n.black;
        }
    return n;
}

// Dark enough to be a black line, also where smoothing spreads it over two pixels.
bool Dark(const QImage& image, int x, int y) {
    const QColor c(image.pixel(x, y));
    return std::max({c.red(), c.green(), c.blue()}) < 128;
}

// Rows of the image from..to where dark pixels run over more than half the width: the plot
// area's frame and axis.
std::vector<int> Long_Dark_Rows(const QImage& image, int from, int to) {
    std::vector<int> rows;
    for (int y = from; y < to; ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x) dark += Dark(image, x, y);
        if (dark > image.width() / 2) rows.push_back(y);
    }
    return rows;
}

TEST(Wrefx_Program, TheMainWindowShowsTheListingAndTheLivePlotOfTheJob) {
    test_support::Xvfb_Display display;
    if (!display.Running()) GTEST_SKIP() << display.Problem();
    test_support::Scratch_Directory dir("wrefx_window", true);
    Copy_Example();
    const fs::path shot = dir.path() / "main_window.png";
    const std::string problem = Run_On_Display(display, dir.path(), shot);
    ASSERT_EQ(problem, "");

    // The job ran to convergence within its ten cycles and wrote its files.
    EXPECT_NE(test_support::Read_File("pbso4.sum").find(" => MaxCycle: 10"), std::string::npos);
    EXPECT_NE(test_support::Read_File("pbso4.out").find(" =>  Convergence reached at this CYCLE !!!!"), std::string::npos);
    EXPECT_NE(test_support::Read_File("pbso4.sum").find("Run finished at:"), std::string::npos);
    EXPECT_TRUE(fs::exists("pbso4.out"));

    const QImage image = QImage(QString::fromStdString(shot.string())).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    // 0.7 of the display's 1280 x 1024 pixels.
    EXPECT_EQ(image.width(), 896);
    EXPECT_EQ(image.height(), 717);

    // The plot pane is the lower part of the window: its plot area is framed in black.
    const int top = image.height() * 2 / 5;
    const std::vector<int> rows = Long_Dark_Rows(image, top, image.height());
    ASSERT_GE(rows.size(), 2u) << "no frame of the plot area";
    const int area_top = rows.front(), area_bottom = rows.back();
    ASSERT_GT(area_bottom - area_top, 100);
    // The frame's sides: columns dark over nearly the whole height between those rows.
    std::vector<int> columns;
    for (int x = 0; x + 1 < image.width(); ++x) {
        int dark = 0;
        for (int y = area_top; y <= area_bottom; ++y) dark += Dark(image, x, y) || Dark(image, x + 1, y);
        if (dark > (area_bottom - area_top) * 9 / 10) columns.push_back(x);
    }
    ASSERT_GE(columns.size(), 2u) << "no frame sides";
    const int area_left = columns.front(), area_right = columns.back();

    // Inside the frame (its ticks left out): the observed points in red, the calculated
    // profile in black, the difference curve in blue and the reflection marks in green.
    const int inset_x = (area_right - area_left) / 25, inset_y = (area_bottom - area_top) / 25;
    const Colour_Count inside =
        Count_Colours(image, area_left + inset_x, area_top + inset_y, area_right - inset_x, area_bottom - inset_y);
    EXPECT_GT(inside.red, 200);
    EXPECT_GT(inside.black, 200);
    EXPECT_GT(inside.blue, 200);
    EXPECT_GT(inside.green, 50);
    // The difference curve runs below the observed pattern, the marks between the two.
    double red_y = 0, blue_y = 0;
    int red_n = 0, blue_n = 0;
    for (int y = area_top + inset_y; y < area_bottom - inset_y; ++y)
        for (int x = area_left + inset_x; x < area_right - inset_x; ++x) {
            const QColor c(image.pixel(x, y));
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80) red_y += y, ++red_n;
            if (c.blue() > 200 && c.red() < 80 && c.green() < 80) blue_y += y, ++blue_n;
        }
    ASSERT_GT(red_n, 0);
    ASSERT_GT(blue_n, 0);
    EXPECT_LT(red_y / red_n, blue_y / blue_n);

    // The listing pane above shows text: dark pixels in the upper part of the window.
    const Colour_Count listing = Count_Colours(image, 0, image.height() / 10, image.width(), top);
    EXPECT_GT(listing.black, 500);
}

TEST(Wrefx_Program, TheFinishRequestOfTheStopFileEndsTheJobAfterTheCurrentCycleWithItsFiles) {
    test_support::Xvfb_Display display;
    if (!display.Running()) GTEST_SKIP() << display.Problem();
    test_support::Scratch_Directory dir("wrefx_stop_file", true);
    Copy_Example();
    // Ls2 of pattern 1 becomes -4: the cycles read the stop-request file.
    std::vector<std::string> lines = test_support::Read_Lines("pbso4.rcf");
    bool changed = false;
    const auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> w;
        for (std::string f; in >> f;) w.push_back(f);
        return w;
    };
    for (std::size_t k = 0; k + 1 < lines.size() && !changed; ++k) {
        if (lines[k].rfind("!Ipr", 0) != 0) continue;
        const std::vector<std::string> heading = words(lines[k].substr(1));
        const auto column = std::find(heading.begin(), heading.end(), "Ls2");
        ASSERT_NE(column, heading.end());
        std::vector<std::string> fields = words(lines[k + 1]);
        ASSERT_GT(fields.size(), std::size_t(column - heading.begin()));
        fields[std::size_t(column - heading.begin())] = "-4";
        std::string line;
        for (const std::string& f : fields) line += "   " + f;
        lines[k + 1] = line;
        changed = true;
    }
    ASSERT_TRUE(changed);
    {
        std::ofstream out("pbso4.rcf", std::ios::trunc);
        for (const std::string& l : lines) out << l << '\n';
    }
    // REFINORA unset: the file is read in the working directory.
    std::ofstream("refinora.tmp") << "  REFINORA FINISH REQUIRED\n";

    const std::string problem = Run_On_Display(display, dir.path(), dir.path() / "shot.png");
    ASSERT_EQ(problem, "");
    // Ended after the first cycle, not at the tenth where the example ends without the
    // request, and finished with the final calculations and their output.
    const std::string summary = test_support::Read_File("pbso4.sum");
    const std::string listing = test_support::Read_File("pbso4.out");
    EXPECT_EQ(listing.find("CYCLE No.:   10"), std::string::npos);
    EXPECT_EQ(summary.find("=> Cycle: 10"), std::string::npos);
    EXPECT_NE(summary.find("Bragg R-factor:"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Run finished at:"), std::string::npos);
    EXPECT_NE(listing.find("CPU Time:"), std::string::npos);
    EXPECT_TRUE(fs::exists("refinora.tmp")) << "the request stays";
}

}  // namespace
