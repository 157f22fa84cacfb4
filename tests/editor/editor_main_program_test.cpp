// The whole editor program headless: started without a control file, driven by the scripted
// source through About to Exit, and started again to end on the close request the kit sends
// once the script is spent. Each run returns 0 and leaves tabex.set in $HOME/.vpf.
#include "editor/editor_program.hpp"
#include "editor/editor_record.hpp"

#include "editor/shell/main_window.hpp"
#include "platform/gui/kit_messages.hpp"
#include "refinement/model/model_records.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int Run_Editor() {
    std::string name = "tabex";
    char* argv[] = {name.data(), nullptr};
    Editor::Editor_State state;
    return Editor::Editor_Main(1, argv, state);
}

TEST(EditorProgram, RunsToExitAndToTheCloseRequestWritingItsSettings) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path kept_folder = fs::current_path();
    const fs::path root = fs::temp_directory_path() / ("tabex_program_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "work");
    setenv("HOME", root.c_str(), 1);
    fs::current_path(root / "work");

    Gui::Message about, exit;
    about.kind = exit.kind = Gui::Message_Kind::Command;
    about.value = Editor::Command::About;
    exit.value = Editor::Command::Exit;
    Gui::Install_Script({about, exit});
    EXPECT_EQ(Run_Editor(), 0);
    const std::vector<int>& shown = Gui::Recorded().dialogs_shown;
    EXPECT_NE(std::find(shown.begin(), shown.end(), Editor::Main_Dialog), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), Editor::About_Dialog), shown.end());
    const std::vector<std::string> settings = Lines(root / ".vpf" / "tabex.set");
    EXPECT_NE(std::find(settings.begin(), settings.end(), "  Refinora = refx"), settings.end());
    EXPECT_NE(std::find(settings.begin(), settings.end(), "  LastDirectory = " + (root / "work").string()), settings.end());

    // The second run reads what the first wrote and ends when the script is spent.
    fs::remove(root / ".vpf" / "tabex.set");
    std::ofstream(root / ".vpf" / "tabex.set") << "  Editor = gedit\n";
    Gui::Install_Script({});
    EXPECT_EQ(Run_Editor(), 0);
    const std::vector<std::string> again = Lines(root / ".vpf" / "tabex.set");
    EXPECT_NE(std::find(again.begin(), again.end(), "  Editor = gedit"), again.end());
    Gui::Remove_Script();

    fs::current_path(kept_folder);
    fs::remove_all(root);
}

// A start and an Exit rewrite tabex.set without changing what the user wrote in it: values
// longer than 80 characters come back whole (an editor command of 109, a tool's command of
// 120), and the lines after an eleventh tool are read (the Editor and the Browser after it)
// and written back, the tools after the tenth with them. The person is told, once, that the
// menu holds ten tools.
// A fresh $HOME with its .vpf folder, worked in from its folder "work"; removed at the end.
struct Home_Folder {
    fs::path kept = fs::current_path();
    fs::path root;
    explicit Home_Folder(const std::string& name) : root(fs::temp_directory_path() / (name + std::to_string(::getpid()))) {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        fs::remove_all(root);
        fs::create_directories(root / "work");
        fs::create_directories(root / ".vpf");
        setenv("HOME", root.c_str(), 1);
        fs::current_path(root / "work");
    }
    ~Home_Folder() {
        fs::current_path(kept);
        fs::remove_all(root);
    }
};

TEST(EditorProgram, AStartAndExitKeepWhatTheUserWroteInTheSettings) {
    const Home_Folder home("tabex_settings_");
    const fs::path& root = home.root;

    const std::string editor =
        "/opt/local/applications/editors/gnome-text-editor-42/bin/with-a-long-path-to-it/wrapped/gedit-wrapper";
    const std::string tool = "/usr/local/bin/a-program-with-a-rather-long-name --with --options --and-more --file=x.dat";
    std::vector<std::string> wrote = {"  Refinora = " + tool, "  Tools Defined = " + tool + " Text= Long one"};
    for (int k = 2; k <= 11; ++k) wrote.push_back("  Tools Defined = tool" + std::to_string(k) + " Text= Tool " + std::to_string(k));
    wrote.push_back("  Editor = " + editor);
    wrote.push_back("  Browser = firefox");
    {
        std::ofstream out(root / ".vpf" / "tabex.set");
        for (const std::string& line : wrote) out << line << "\n";
    }
    Gui::Message exit;
    exit.kind = Gui::Message_Kind::Command;
    exit.value = Editor::Command::Exit;
    Gui::Install_Script({exit});
    EXPECT_EQ(Run_Editor(), 0);
    const std::vector<std::string> settings = Lines(root / ".vpf" / "tabex.set");
    for (const std::string& line : wrote)
        EXPECT_NE(std::find(settings.begin(), settings.end(), line), settings.end()) << line;
    std::vector<std::string> infos;
    for (const auto& box : Gui::Recorded().boxes) infos.push_back(box.text);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("defines more than 10 tools"), std::string::npos) << infos[0];
    Gui::Remove_Script();
}

// The program's virtual size now, in bytes (0 when /proc cannot tell).
long long Virtual_Size() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    return 0;
}

// Started without a control file, Templates > Simple Calculations and OK make the one-phase
// X-ray calculation job, with the model's arrays of the standard dimensions: the run stays
// within 1 GB more than the program had at its start (a test-local limit), and Exit with
// "No" to the unsaved-changes question ends it.
TEST(EditorProgram, TheTemplateWithNoJobOpenMakesItsJobInModestMemory) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path kept_folder = fs::current_path();
    const fs::path root = fs::temp_directory_path() / ("tabex_template_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "work");
    setenv("HOME", root.c_str(), 1);
    fs::current_path(root / "work");

    Gui::Message simple, exit;
    simple.kind = exit.kind = Gui::Message_Kind::Command;
    simple.value = Editor::Command::Simple_Template;
    exit.value = Editor::Command::Exit;
    Gui::Scripted_Answer ok, no;
    ok.exit_button = 1;
    no.exit_button = 2;
    Gui::Install_Script({simple, exit}, {ok, no});

    rlimit kept{};
    ASSERT_EQ(getrlimit(RLIMIT_AS, &kept), 0);
    const long long start = Virtual_Size();
    ASSERT_GT(start, 0);
    rlimit capped = kept;
    capped.rlim_cur = rlim_t(start + (1LL << 30));
    if (kept.rlim_cur != RLIM_INFINITY && kept.rlim_cur < capped.rlim_cur) capped.rlim_cur = kept.rlim_cur;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    std::string name = "tabex";
    char* argv[] = {name.data(), nullptr};
    Editor::Editor_State state;
    int status = -1;
    EXPECT_NO_THROW(status = Editor::Editor_Main(1, argv, state));
    setrlimit(RLIMIT_AS, &kept);
    EXPECT_EQ(status, 0);
    const Refinement_Model::Refinement_Job& job = *state.Model;
    EXPECT_EQ(job.Job.NPATT, 1);
    EXPECT_EQ(job.Job.Nph, 1);
    EXPECT_EQ(job.Per_Pattern_Block[0].Job, 2);
    EXPECT_EQ(job.Per_Pattern_Block[0].Phase[0].Contribution, 1);
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_NE(Gui::Recorded().boxes[0].text.find("unsaved changes"), std::string::npos);
    Gui::Remove_Script();

    fs::current_path(kept_folder);
    fs::remove_all(root);
}

}  // namespace
