// Buffer files with the scripted person: the header and list read line by line, the listed
// files admitted in order with one reading mode (variances kept), an unreadable file said and
// passed over, malformed buffer files, and a saved list that reads back into the same profiles.
#include "plotter/io/buffer_files.hpp"
#include "plotter/io/pattern_files.hpp"

#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "tests/support/files.hpp"

#include "library/patterns/pattern_by_mode.hpp"
#include "library/messages/messages.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Plotter;

Gui::Scripted_Answer File_Answer(const std::string& file) {
    Gui::Scripted_Answer answer;
    answer.file = file;
    return answer;
}
Gui::Scripted_Answer Button_Answer(int button) {
    Gui::Scripted_Answer answer;
    answer.exit_button = button;
    return answer;
}
// The format dialog answered with a reading mode (1 free format, 9 XYSIGMA).
Gui::Scripted_Answer Mode_Answer(int mode) {
    Gui::Scripted_Answer answer;
    answer.fields = {{1002, std::to_string(mode)}};
    return answer;
}
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// An XYSIGMA pattern: n points from x0 in steps of 0.1 degrees, counts c and sigma sqrt(c).
std::string Xy_Pattern(int n, double x0, double counts) {
    std::ostringstream out;
    out << "XYDATA\n";
    for (int i = 0; i < n; ++i) out << x0 + 0.1 * i << ' ' << counts + i << ' ' << std::sqrt(counts + i) << '\n';
    return out.str();
}

Diffraction_Pattern Read_Directly(const fs::path& file, const char* mode) {
    Diffraction_Pattern pattern;
    LTMD_Diffraction_Patterns::Read_Pattern_By_Mode(file.string(), pattern, mode);
    EXPECT_FALSE(LTMD_Diffraction_Patterns::Pattern_Error_Flag);
    pattern.Y.resize(static_cast<std::size_t>(pattern.Point_Count));
    pattern.Variance.resize(static_cast<std::size_t>(pattern.Point_Count));
    return pattern;
}

// The meaningful points of an array (a reader may allocate more than it fills).
std::vector<float> First_Points(const std::vector<float>& values, int count) {
    return {values.begin(), values.begin() + std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(values.size()))};
}

class BufferFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Reset_Headless_Messages();
        fs::create_directories(sub_);
        // The refinement's example data, and a copy in the folder with a blank.
        fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.dat", dir_.path() / "pbso4.dat");
        fs::copy_file(dir_.path() / "pbso4.dat", sub_ / "pbso4 copy.dat");
        for (int i = 1; i <= 3; ++i) Write(dir_.path() / ("s" + std::to_string(i) + ".xy"), Xy_Pattern(50, 10.0, 100.0 * i));
    }
    void TearDown() override {
        Gui::Remove_Script();
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
    static std::vector<std::string> Error_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }
    // Loads the buffer file by name, the format dialog answered with the mode.
    static void Load(const fs::path& buffer, int mode) {
        Gui::Install_Script({}, {Mode_Answer(mode)});
        Load_Buffer_File(buffer.string());
        Gui::Remove_Script();
    }
    std::string Folder() const { return dir_.path().string(); }

    test_support::Scratch_Directory dir_{"buffer_files"};
    fs::path sub_ = dir_.path() / "sub dir";
};

// ---- the list -------------------------------------------------------------------------------

struct List_Case {
    std::string name, text;
    std::optional<std::string> title;
    std::vector<Buffer_Entry> entries;  // path, directory, file name
};

TEST(BufferList, HeaderAndListAreReadLineByLine) {
    const std::string folder = "/data/runs";
    const std::vector<List_Case> cases = {
        {"empty", "", std::nullopt, {}},
        {"first_line_blank", "   \n/x/a.dat\n", std::nullopt, {}},
        {"header_then_list",
         "! a comment\n  # another\nCOMMENT first title\n  TITLE The series at 300 K\n/x/a.dat\nb.dat\n",
         "The series at 300 K",
         {{"/x/a.dat", "/x", "a.dat"}, {"/data/runs/b.dat", "", "b.dat"}}},
        // Keywords are matched in upper case only: a lower-case one is the first path.
        {"lower_case_keyword", "TITLE  Kept\ncomment x\n", " Kept", {{"/data/runs/comment x", "", "comment x"}}},
        // The title is the 50 characters after the keyword and one more character.
        {"long_title", "COMMENT:" + std::string(60, 'T') + "\n", std::string(50, 'T'), {}},
        {"keyword_alone", "TITLE\n", "", {}},
        // A separator in the first position leaves the directory blank.
        {"leading_separator", "/a.dat\n", std::nullopt, {{"/data/runs/a.dat", "", "a.dat"}}},
        {"backslashes_crlf", "C:\\data\\  a b.dat\r\nc.dat\r\n", std::nullopt,
         {{"C:\\data\\  a b.dat", "C:\\data", "a b.dat"}, {"/data/runs/c.dat", "", "c.dat"}}},
        {"blank_line_ends", "/x/a.dat\n\n/x/b.dat\n", std::nullopt, {{"/x/a.dat", "/x", "a.dat"}}},
        {"no_last_line_end", "/x/a.dat\n/x/b", std::nullopt, {{"/x/a.dat", "/x", "a.dat"}, {"/x/b", "/x", "b"}}},
        {"name_with_leading_blanks", "   a.dat  \n", std::nullopt, {{"/data/runs/a.dat", "", "a.dat"}}},
    };
    for (const List_Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream input(c.text);
        const Buffer_List list = Read_Buffer_List(input, folder, 10);
        EXPECT_EQ(list.Title, c.title);
        ASSERT_EQ(list.Entries.size(), c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(list.Entries[i].Path, c.entries[i].Path);
            EXPECT_EQ(list.Entries[i].Directory, c.entries[i].Directory);
            EXPECT_EQ(list.Entries[i].File_Name, c.entries[i].File_Name);
        }
    }
}

TEST(BufferList, LinesAndEntriesAreBounded) {
    // A line is cut at 256 characters; the rest of it is passed over, not read as a line.
    const std::string long_name = std::string(300, 'n');
    std::istringstream input("/x/" + long_name + "\n/x/next.dat\n" + std::string(5, '\n'));
    const Buffer_List list = Read_Buffer_List(input, "", 10);
    ASSERT_EQ(list.Entries.size(), 2u);
    EXPECT_EQ(list.Entries[0].Path.size(), Buffer_Line_Width);
    // The file name as a profile keeps it: 250 characters.
    EXPECT_EQ(list.Entries[0].File_Name, std::string(Profile_File_Name_Width, 'n'));
    EXPECT_EQ(list.Entries[1].File_Name, "next.dat");
    // No buffer folder: a name alone is read as it is.
    std::istringstream bare("a.dat\n");
    EXPECT_EQ(Read_Buffer_List(bare, "", 10).Entries.at(0).Path, "a.dat");
    // At most the entries asked for.
    std::string many;
    for (int i = 0; i < 50; ++i) many += "/x/f" + std::to_string(i) + ".dat\n";
    std::istringstream input_many(many);
    EXPECT_EQ(Read_Buffer_List(input_many, "", 7).Entries.size(), 7u);
}

// ---- loading --------------------------------------------------------------------------------

TEST_F(BufferFiles, ListedFilesBecomeProfilesInOrderWithTheirVariances) {
    const fs::path buffer = dir_.path() / "set.buf";
    Write(buffer, "! three runs\nTITLE  Three runs\n" + (sub_ / "pbso4 copy.dat").string() + "\npbso4.dat\n/pbso4.dat\n");
    Load(buffer, 1);
    EXPECT_TRUE(Error_Texts().empty()) << Error_Texts().front();
    ASSERT_EQ(Shared_State().nperfiles, 3);
    const std::vector<std::pair<std::string, std::string>> records{
        {"pbso4 copy.dat", sub_.string()}, {"pbso4.dat", ""}, {"pbso4.dat", ""}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Diffraction_Pattern& p = Shared_State().Profile_Data[static_cast<std::size_t>(i)];
        const Profile_File_Record& r = Shared_State().Profile_Files[static_cast<std::size_t>(i)];
        EXPECT_EQ(r.File_Name, records[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(r.Directory, records[static_cast<std::size_t>(i)].second);
        EXPECT_EQ(r.Kind, "DATA");
        EXPECT_EQ(r.Reading_Mode, "FreeFormat");
        EXPECT_EQ(p.Point_Count, 5501);
        EXPECT_FLOAT_EQ(p.X.front(), 10.0f);
        EXPECT_NEAR(p.X.back(), 120.0f, 1e-3);
        // The variances stay with the profile (counts here); the calculated curve is not kept.
        ASSERT_TRUE(p.Variance_Allocated);
        ASSERT_EQ(p.Variance.size(), static_cast<std::size_t>(p.Point_Count));
        EXPECT_FLOAT_EQ(p.Variance[0], p.Y[0]);
        EXPECT_FALSE(p.Y_Calc_Allocated);
    }
    EXPECT_TRUE(Shared_State().Uniform_Series);
    EXPECT_EQ(Shared_State().Plot_Preferences.Graph2D_Preferences.Multi_Title, " Three runs");
    EXPECT_EQ(Shared_State().Present_Xspace, "2theta");
    // The buffer file, not the files it lists, heads the recent files.
    EXPECT_EQ(Shared_State().Recent_Files[0], buffer.string());
    EXPECT_EQ(Shared_State().Recent_Files[1], "-");
}

TEST_F(BufferFiles, AnUnreadableFileIsSaidAndPassedOverAndTheOthersStay) {
    const fs::path buffer = dir_.path() / "set.buf";
    Write(buffer, "s1.xy\nmissing.xy\ns2.xy\n");
    Write(dir_.path() / "one.buf", "s3.xy\n");
    Load(dir_.path() / "one.buf", 9);
    ASSERT_EQ(Shared_State().nperfiles, 1);
    Load(buffer, 9);
    ASSERT_EQ(Shared_State().nperfiles, 3);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "s3.xy");
    EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "s1.xy");
    EXPECT_EQ(Shared_State().Profile_Files[2].File_Name, "s2.xy");
    // As the library's reader reads the file by itself, variances (sigma squared) included.
    const Diffraction_Pattern direct = Read_Directly(dir_.path() / "s2.xy", "XYSIGMA");
    ASSERT_EQ(Shared_State().Profile_Data[2].Point_Count, direct.Point_Count);
    EXPECT_EQ(First_Points(Shared_State().Profile_Data[2].Y, direct.Point_Count), direct.Y);
    EXPECT_EQ(First_Points(Shared_State().Profile_Data[2].Variance, direct.Point_Count), direct.Variance);
    EXPECT_NEAR(Shared_State().Profile_Data[2].Variance[0], Shared_State().Profile_Data[2].Y[0], 0.01);
    ASSERT_EQ(Error_Texts().size(), 1u);
    EXPECT_EQ(Error_Texts()[0].rfind("ERROR Opening file: missing.xy\r", 0), 0u) << Error_Texts()[0];
    // The store held a profile before: the three are not one series.
    EXPECT_FALSE(Shared_State().Uniform_Series);
}

TEST_F(BufferFiles, TheDialogsDecideWhetherAnythingIsRead) {
    const fs::path buffer = dir_.path() / "set.buf";
    Write(buffer, "s1.xy\ns2.xy\n");
    // The file dialog cancelled: nothing, not even the recent files.
    Gui::Install_Script({}, {File_Answer("")});
    Load_Buffer_File("");
    EXPECT_EQ(Shared_State().Recent_Files[0], "-");
    Gui::Remove_Script();
    // Chosen in the file dialog, the format dialog cancelled: the name is remembered all the same.
    Gui::Install_Script({}, {File_Answer(buffer.string()), Button_Answer(2)});
    Load_Buffer_File("  ");
    Gui::Remove_Script();
    EXPECT_EQ(Shared_State().nperfiles, 0);
    EXPECT_EQ(Shared_State().Recent_Files[0], buffer.string());
    // A missing buffer file: "No" ends at once; "Yes" goes on to the format dialog and the read.
    const std::string missing = (dir_.path() / "gone.buf").string();
    Gui::Install_Script({}, {Button_Answer(2)});
    Load_Buffer_File(missing);
    EXPECT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "File doesn't exist");
    EXPECT_EQ(Gui::Recorded().boxes[0].text, "File doesn't exist...");
    Gui::Remove_Script();
    EXPECT_EQ(Shared_State().Recent_Files[0], buffer.string());
    Gui::Install_Script({}, {Button_Answer(1), Mode_Answer(9)});
    Load_Buffer_File(missing);
    Gui::Remove_Script();
    EXPECT_EQ(Shared_State().Recent_Files[0], missing);
    EXPECT_EQ(Error_Texts(), (std::vector<std::string>{"Unable to read buffer file "}));
    EXPECT_EQ(Shared_State().nperfiles, 0);
}

TEST_F(BufferFiles, MalformedBufferFilesLoadWhatTheyCanAndNeverMore) {
    const std::string pbso4 = (dir_.path() / "pbso4.dat").string();
    // A listed pattern cut short in the middle of a line.
    Write(dir_.path() / "cut.dat", Read(pbso4).substr(0, 500));
    struct Case {
        std::string name, text;
        int profiles;   // admitted
        int errors;     // boxes shown
    };
    const std::vector<Case> cases = {
        {"empty", "", 0, 0},
        {"only_header", "! nothing\nTITLE none\n", 0, 0},
        {"junk", std::string("\x01\x02\xff\xfe binary\n\x7f\x80\x81\n"), 0, 2},
        {"truncated_last_line", "pbso4.dat\n" + pbso4.substr(0, pbso4.size() - 2), 1, 1},
        {"oversized_line", std::string(100000, 'x') + "\npbso4.dat\n", 1, 1},
        {"listed_folder", (dir_.path() / "sub dir").string() + "\n", 0, 1},
        {"listed_truncated_pattern", "cut.dat\n", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Plotter_State();
        LTMD_Messages::Reset_Headless_Messages();
        const fs::path buffer = dir_.path() / (c.name + ".buf");
        Write(buffer, c.text);
        Load(buffer, 1);
        if (c.profiles >= 0) {
            EXPECT_EQ(Shared_State().nperfiles, c.profiles);
            EXPECT_EQ(static_cast<int>(Error_Texts().size()), c.errors);
        } else {
            // Admitted or refused with a box, by what the reader makes of it.
            EXPECT_EQ(Shared_State().nperfiles + static_cast<int>(Error_Texts().size()), 1);
        }
        for (int slot = 1; slot <= Shared_State().nperfiles; ++slot) {
            const Diffraction_Pattern& p = Shared_State().Profile_Data[static_cast<std::size_t>(slot - 1)];
            EXPECT_EQ(p.X.size(), static_cast<std::size_t>(p.Point_Count));
        }
        EXPECT_FALSE(Shared_State().Uniform_Series);
    }
}

TEST_F(BufferFiles, AFullStoreStopsTheListWithOneMessage) {
    Shared_State().nperfiles = Max_Profiles - 1;
    for (int slot = 1; slot <= Shared_State().nperfiles; ++slot) Shared_State().Profile_Files[static_cast<std::size_t>(slot - 1)].Kind = "DATA";
    Shared_State().Present_Xspace = "2theta";
    const fs::path buffer = dir_.path() / "set.buf";
    Write(buffer, "s1.xy\ns2.xy\ns3.xy\n");
    Load(buffer, 9);
    EXPECT_EQ(Shared_State().nperfiles, Max_Profiles);
    EXPECT_EQ(Shared_State().Profile_Files[Max_Profiles - 1].File_Name, "s1.xy");
    EXPECT_EQ(Error_Texts(), (std::vector<std::string>{"The maximum number of profiles has been attained!"}));
}

// ---- saving ---------------------------------------------------------------------------------

TEST_F(BufferFiles, SavedDataProfilesReadBackIntoTheSameProfiles) {
    // One profile with its directory, one read from the buffer's folder (no directory), and a
    // profile of another kind between them, which is not listed.
    const fs::path first = dir_.path() / "first.buf";
    Write(first, (dir_.path() / "s1.xy").string() + "\ns2.xy\n");
    Load(first, 9);
    ASSERT_EQ(Shared_State().nperfiles, 2);
    Shared_State().nperfiles = 3;
    Shared_State().Profile_Files[2] = Shared_State().Profile_Files[1];
    Shared_State().Profile_Data[2] = Shared_State().Profile_Data[1];
    Shared_State().Profile_Files[1].Kind = "RIETV";
    Shared_State().Profile_Files[1].File_Name = "refined.dat";

    const fs::path saved = dir_.path() / "saved.buf";
    Gui::Install_Script({}, {File_Answer(saved.string())});
    Save_Buffer_File();
    Gui::Remove_Script();
    EXPECT_TRUE(Error_Texts().empty());
    EXPECT_EQ(Read(saved), Folder() + "/s1.xy\n/s2.xy\n");
    EXPECT_TRUE(test_support::No_Temporary_Files(saved.string()));

    // Read back: the same names and directories, in the same order.
    Reset_Plotter_State();
    Load(saved, 9);
    ASSERT_EQ(Shared_State().nperfiles, 2);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "s1.xy");
    EXPECT_EQ(Shared_State().Profile_Files[0].Directory, Folder());
    EXPECT_EQ(Shared_State().Profile_Files[1].File_Name, "s2.xy");
    EXPECT_EQ(Shared_State().Profile_Files[1].Directory, "");
    const Diffraction_Pattern direct = Read_Directly(dir_.path() / "s2.xy", "XYSIGMA");
    EXPECT_EQ(First_Points(Shared_State().Profile_Data[1].Y, direct.Point_Count), direct.Y);
}

TEST_F(BufferFiles, AnExistingFileIsReplacedOnlyAfterYes) {
    Shared_State().nperfiles = 1;
    Shared_State().Profile_Files[0].Kind = "DATA";
    Shared_State().Profile_Files[0].Directory = "/d";
    Shared_State().Profile_Files[0].File_Name = "a.dat";
    const fs::path saved = dir_.path() / "saved.buf";
    struct Case {
        std::vector<Gui::Scripted_Answer> answers;
        std::string text;
    };
    Write(saved, "the earlier list\n");
    for (const Case& c : {Case{{File_Answer(saved.string()), Button_Answer(2)}, "the earlier list\n"},
                          Case{{File_Answer(saved.string())}, "the earlier list\n"},  // the box closed: No
                          Case{{File_Answer("")}, "the earlier list\n"},
                          Case{{File_Answer(saved.string()), Button_Answer(1)}, "/d/a.dat\n"}}) {
        Gui::Install_Script({}, {c.answers.begin(), c.answers.end()});
        Save_Buffer_File();
        EXPECT_EQ(Read(saved), c.text);
        if (c.answers.front().file.empty()) {
            EXPECT_TRUE(Gui::Recorded().boxes.empty());
        } else {
            ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
            EXPECT_EQ(Gui::Recorded().boxes[0].title, "Over Write BUF file?");
            EXPECT_EQ(Gui::Recorded().boxes[0].text, "The file exist,\rDo you want overwrite it?");
        }
        Gui::Remove_Script();
    }
    // A folder that cannot be written: said, and nothing left behind.
    const fs::path locked = dir_.path() / "locked";
    fs::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
    if (::access(locked.c_str(), W_OK) != 0) {
        Gui::Install_Script({}, {File_Answer((locked / "x.buf").string())});
        Save_Buffer_File();
        Gui::Remove_Script();
        ASSERT_EQ(Error_Texts().size(), 1u);
        EXPECT_EQ(Error_Texts()[0].rfind("Unable to write buffer file!\r", 0), 0u) << Error_Texts()[0];
        EXPECT_NE(Error_Texts()[0].find((locked / "x.buf").string()), std::string::npos) << Error_Texts()[0];
        EXPECT_TRUE(fs::is_empty(locked));
    }
    ::chmod(locked.c_str(), 0755);
}

// The chosen name is the file written, however long (the list was written under the first 200
// characters of a 223-character path, a file the user never named); a name the file system cannot
// hold (a part of 300 characters) is refused with the reason, and nothing is written.
TEST_F(BufferFiles, TheChosenNameIsWrittenWholeOrRefused) {
    Shared_State().nperfiles = 1;
    Shared_State().Profile_Files[0].Kind = "DATA";
    Shared_State().Profile_Files[0].Directory = Folder();
    Shared_State().Profile_Files[0].File_Name = "s1.xy";
    const fs::path deep = dir_.path() / std::string(120, 'd') / std::string(60, 'e');
    fs::create_directories(deep);
    const fs::path saved = deep / "my_saved_set.buf";
    ASSERT_GT(saved.string().size(), 220u);
    Gui::Install_Script({}, {File_Answer(saved.string())});
    Save_Buffer_File();
    Gui::Remove_Script();
    EXPECT_TRUE(Error_Texts().empty());
    EXPECT_EQ(Read(saved), Folder() + "/s1.xy\n");
    std::vector<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path() / std::string(120, 'd')))
        if (entry.is_regular_file()) written.push_back(entry.path().string());
    EXPECT_EQ(written, (std::vector<std::string>{saved.string()}));
    // Loaded by that name: the profile of the list.
    Reset_Plotter_State();
    Load(saved, 9);
    ASSERT_EQ(Shared_State().nperfiles, 1);
    EXPECT_EQ(Shared_State().Profile_Files[0].File_Name, "s1.xy");

    Shared_State().nperfiles = 1;
    Shared_State().Profile_Files[0].Kind = "DATA";
    LTMD_Messages::Reset_Headless_Messages();
    const fs::path too_long = deep / (std::string(300, 'f') + ".buf");
    Gui::Install_Script({}, {File_Answer(too_long.string())});
    Save_Buffer_File();
    Gui::Remove_Script();
    ASSERT_EQ(Error_Texts().size(), 1u);
    EXPECT_EQ(Error_Texts()[0].rfind("Unable to write buffer file!\r", 0), 0u);
    EXPECT_NE(Error_Texts()[0].find("too long"), std::string::npos) << Error_Texts()[0];
    written.clear();
    for (const auto& entry : fs::directory_iterator(deep)) written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, (std::vector<std::string>{"my_saved_set.buf"}));
}

}  // namespace
