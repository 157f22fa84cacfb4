// The numor header viewer: one header block per chosen numor, as the instrument library writes
// it, for powder and single-crystal instruments; the store untouched; the listing file written
// in a private folder of the temporary directory and gone once shown or refused, a user's file
// of the same name in the numor folder untouched; instruments without a header reader and
// unreadable numors.
#include "plotter/io/pattern_files.hpp"

#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/units.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/io/io_part.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "platform/gui/kit_launch.hpp"
#include "tests/plotter/io/numor_test_files.hpp"
#include "tests/support/files.hpp"

#include "library/instrument/data_directories.hpp"
#include "library/instrument/numor_locate.hpp"
#include "library/instrument/numor_read.hpp"
#include "library/instrument/numor_reports.hpp"
#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;
namespace Instr = LTMD_Instrument_Data;

// Each test saves numor files in a scratch directory, scripts the answers to the dialogs, runs
// View_Numor_Headers, and then looks at the pane text, the recorded message boxes and the folders.
// Where a listing is expected, it is built by calling the library's reader and writer directly, so
// no header text is spelled out here. The plotter state, the recorded boxes and the environment
// belong to the whole process, which is why SetUp puts them in a known condition and TearDown puts
// the environment back.
class NumorHeaders : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui_Test::Drain_Messages();
        Reset_Plotter_State();
        LTMD_Messages::Recorded_Boxes.clear();
        LTMD_Messages::Headless_Screen_Unit = 0;
        Shared_State().Numor_Directory = dir.path().string() + "/";
        // The tests read 0 as "no viewer was opened", so a pane number from an earlier test must
        // not survive.
        Io_Part().Numor_Viewer_Pane = 0;
        Gui::Set_Run_Launches_While_Scripted(true);
        Set_Program_Command(Shared_State().Plot_Preferences.Environment_Preferences.Compression_Program, "gzip -d",
                            Program_Text_Width);
        fs::create_directories(temp_dir);
        // The value is copied into a string because a later setenv may invalidate the pointer
        // getenv returned. The flag tells an unset variable from one set to nothing, which
        // TearDown must restore differently.
        const char* temp = std::getenv("TEMP");
        had_temp = temp != nullptr;
        if (temp) saved_temp = temp;
        setenv("TEMP", temp_dir.string().c_str(), 1);
        fs::create_directories(private_dir);
        const char* tmpdir = std::getenv("TMPDIR");
        had_tmpdir = tmpdir != nullptr;
        if (tmpdir) saved_tmpdir = tmpdir;
        setenv("TMPDIR", private_dir.string().c_str(), 1);
        // A decoy: it has the listing's name and lies in the numor folder, so a listing written
        // there would overwrite it and Listing_Left would notice.
        test_support::Write_File(dir.path() / Numor_Listing_File, Users_Notes);
        Shared_State().nperfiles = 3;  // the loaded profiles stay as they are
    }
    void TearDown() override {
        Gui::Remove_Script();
        Reset_Plotter_State();
        Gui::Set_Run_Launches_While_Scripted(false);
        if (had_temp) setenv("TEMP", saved_temp.c_str(), 1);
        else unsetenv("TEMP");
        if (had_tmpdir) setenv("TMPDIR", saved_tmpdir.c_str(), 1);
        else unsetenv("TMPDIR");
        // Called once TEMP and TMPDIR are back, so that no directory taken from them is a scratch
        // folder.
        Instr::Set_Data_Directories();
    }
    // Must run before View_Numor_Headers. The file choice goes to the front of the queue, and
    // "more" holds the answers for dialogs that follow it: Choose({f}, {cancel}) answers the file
    // dialog with f and the next one with cancel.
    static void Choose(std::vector<std::string> files, std::deque<Gui::Scripted_Answer> more = {}) {
        Gui::Scripted_Answer a;
        a.files = std::move(files);
        more.push_front(a);
        Gui::Install_Script({}, more);
    }
    // What the library writes for these numors, one block after the other.
    std::string Expected_Listing(const std::function<void(int unit)>& write) {
        const std::string path = (dir.path() / "expected.txt").string();
        const int unit = runtime::Free_Unit();
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand
        // in a function that returns a string.
        EXPECT_TRUE(runtime::Open(unit, path, o).ok());
        write(unit);
        // Closed before the file is read back, so that the text is complete on disk.
        runtime::Close(unit);
        return test_support::Read_File(path);
    }
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const auto& b : LTMD_Messages::Recorded_Boxes) texts.push_back(b.text);
        return texts;
    }
    // The listing is gone from the temporary directory, and the user's own file of its name is
    // as it was.
    bool Listing_Left() const {
        // True if either half fails: anything left in the private folder, even an empty subfolder,
        // or a user's file that is changed.
        return !fs::is_empty(private_dir) || test_support::Read_File(dir.path() / Numor_Listing_File) != Users_Notes;
    }

    static constexpr const char* Users_Notes = "the user's own notes\n";
    // Declared before the two paths below, which are built from it; members are initialised in the
    // order of declaration.
    test_support::Scratch_Directory dir{"numor_headers"};
    fs::path temp_dir = dir.path() / "tmp";
    fs::path private_dir = dir.path() / "private";
    std::string saved_temp, saved_tmpdir;
    bool had_temp = false, had_tmpdir = false;
};

TEST_F(NumorHeaders, PowderHeadersInTheOrderChosen) {
    // The three-digit folder marks the next component, P14, as the instrument, as a folder named
    // "data" does in other tests.
    const fs::path data = dir.path() / "081" / "P14";
    const std::string a = Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "000005");
    const std::string b = Numor_Test::Save(Numor_Test::P14(102606, 6.0f), data / "000006");
    // Numor 6 before numor 5, so a viewer that sorted its files would fail the comparison.
    Choose({b, a});
    View_Numor_Headers();
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    const std::string expected = Expected_Listing([&](int unit) {
        Instr::Powder_Numor_Record r;
        for (const std::string& f : {b, a}) {
            Instr::Read_Powder_Numor(f, "P14", r, true);
            Instr::Write_Powder_Numor_Info(r, unit);
        }
    });
    ASSERT_NE(Io_Part().Numor_Viewer_Pane, 0);
    // Without this, an empty pane and an empty expected listing would count as a match.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(Gui::Pane_Text(Io_Part().Numor_Viewer_Pane), expected);
    EXPECT_FALSE(Listing_Left());
    EXPECT_EQ(Shared_State().nperfiles, 3);
}

TEST_F(NumorHeaders, LowerCaseCodeAndCompressedNumors) {
    const fs::path data = dir.path() / "data" / "p14";
    const std::string plain = Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "000005");
    // With -c gzip writes to standard output and keeps the plain file, which the expected listing
    // is read from below.
    ASSERT_EQ(std::system(("gzip -c '" + plain + "' > '" + plain + ".Z'").c_str()), 0);
    Choose({plain + ".Z"});
    View_Numor_Headers();
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    const std::string expected = Expected_Listing([&](int unit) {
        Instr::Powder_Numor_Record r;
        Instr::Read_Powder_Numor(plain, "P14", r, true);
        Instr::Write_Powder_Numor_Info(r, unit);
    });
    EXPECT_EQ(Gui::Pane_Text(Io_Part().Numor_Viewer_Pane), expected);
    EXPECT_TRUE(fs::is_empty(temp_dir));
    // gzip -d normally removes its input, so the surviving file shows that a copy was expanded.
    EXPECT_TRUE(fs::exists(plain + ".Z"));
}

TEST_F(NumorHeaders, SingleCrystalHeaders) {
    const fs::path data = dir.path() / "data" / "P07";
    const std::string f = Numor_Test::Save(numor_fixture::Make_Sxtal("P07", 2, 4, 16), data / "012345");
    Choose({f});
    View_Numor_Headers();
    ASSERT_TRUE(Boxes().empty()) << Boxes().front();
    const std::string expected = Expected_Listing([&](int unit) {
        Instr::Sxtal_Numor_Record r;
        Instr::Read_Sxtal_Numor(f, "P07", r, true);
        Instr::Write_Sxtal_Hkl_Numor_Info(r, unit);
    });
    EXPECT_EQ(Gui::Pane_Text(Io_Part().Numor_Viewer_Pane), expected);
}

TEST_F(NumorHeaders, InstrumentsWithoutAHeaderReader) {
    for (const char* code : {"P08", "P11", "P24"}) {
        // SetUp runs once for the whole test, so each instrument needs its own clean start.
        LTMD_Messages::Recorded_Boxes.clear();
        Io_Part().Numor_Viewer_Pane = 0;
        const fs::path data = dir.path() / "data" / code;
        // The contents are a P14 numor each time; only the folder name differs, so the refusal
        // follows from the code in the path.
        const std::string f = Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "000005");
        Choose({f, f});
        View_Numor_Headers();
        ASSERT_EQ(Boxes().size(), 1u);  // once, not once per file
        EXPECT_EQ(Boxes()[0], std::string("Impossible to read Numor of Instrument ") + code);
        ASSERT_NE(Io_Part().Numor_Viewer_Pane, 0);  // the viewer opens on the empty listing
        EXPECT_EQ(Gui::Pane_Text(Io_Part().Numor_Viewer_Pane), "");
        EXPECT_FALSE(Listing_Left());
    }
}

TEST_F(NumorHeaders, UnreadableNumorIsReportedAndNotShown) {
    const fs::path data = dir.path() / "data" / "P14";
    const std::string good = Numor_Test::Save(Numor_Test::P14(102605, 5.0f), data / "000005");
    const std::string missing = (data / "000009").string();
    // The unreadable numor stands between two good ones, so one header that can be read is not
    // enough to open the viewer.
    Choose({good, missing, good});
    View_Numor_Headers();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("000009"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(Io_Part().Numor_Viewer_Pane, 0);
    EXPECT_FALSE(Listing_Left());

    // No choice, or no instrument: nothing happens.
    LTMD_Messages::Recorded_Boxes.clear();
    Choose({});
    View_Numor_Headers();
    // The folder "x" marks no instrument, so the viewer has to ask for one, and the second
    // scripted answer cancels that dialog.
    const std::string elsewhere = Numor_Test::Save(Numor_Test::P14(102605, 5.0f), dir.path() / "x" / "000005");
    Gui::Scripted_Answer cancel;
    cancel.exit_button = 2;
    Choose({elsewhere}, {cancel});
    View_Numor_Headers();
    EXPECT_TRUE(Boxes().empty());
    // The pane is not reset between the two halves, so this covers the unreadable numor, the empty
    // choice and the cancelled instrument together.
    EXPECT_EQ(Io_Part().Numor_Viewer_Pane, 0);
    EXPECT_EQ(Shared_State().nperfiles, 3);
}

}  // namespace
