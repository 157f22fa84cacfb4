// Files written whole: the target is replaced only by a complete file, and every failure leaves
// the earlier file as it was and no temporary file behind.
#include "platform/runtime/whole_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/binary.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using runtime::Io_Result;
using runtime::Whole_File;
using test_support::Read_File;

class Whole_Files : public ::testing::Test {
public:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("refinora_whole_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    void Put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // The names in the directory, sorted, to show that nothing was left behind.
    std::string Listing() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        std::string s;
        for (const std::string& n : names) s += n + ";";
        return s;
    }
};

TEST_F(Whole_Files, CommitReplacesTheTargetWithTheWholeFile) {
    const std::string target = Path("out.txt");
    Put("out.txt", "earlier file, longer than the new one\n");
    Whole_File f;
    ASSERT_TRUE(f.Open(target));
    const int unit = f.Unit();
    EXPECT_GE(unit, runtime::Min_Unit);
    EXPECT_EQ(runtime::Temporary_Files_Of(target), std::vector<std::string>{*runtime::Connected_Name(unit)});
    EXPECT_TRUE(f.Check(runtime::Write_Line(unit, "first")));
    EXPECT_TRUE(f.Check(runtime::Write(unit, "(A,I3)", "n=", 42)));
    // Until the commit the target is the earlier file.
    EXPECT_EQ(Read_File(target), "earlier file, longer than the new one\n");
    ASSERT_TRUE(f.Commit()) << f.Failure().message;
    EXPECT_EQ(Read_File(target), "first\nn= 42\n");
    EXPECT_EQ(Listing(), "out.txt;");
    EXPECT_FALSE(runtime::Is_Connected(unit));
    EXPECT_TRUE(f.Failure().ok());
    EXPECT_EQ(f.Unit(), -1);
    // A second commit has nothing to commit and leaves the file alone.
    EXPECT_FALSE(f.Commit());
    EXPECT_EQ(Read_File(target), "first\nn= 42\n");
}

TEST_F(Whole_Files, StreamFormAndGivenUnit) {
    const std::string target = Path("grid.bin");
    Whole_File f;
    ASSERT_TRUE(f.Open(target, runtime::Form::Stream, 321));
    EXPECT_EQ(f.Unit(), 321);
    f.Check(runtime::Write_Unformatted(321, std::int32_t(7), std::string_view("ab")));
    ASSERT_TRUE(f.Commit());
    EXPECT_EQ(Read_File(target), std::string("\x07\0\0\0ab", 6));
    EXPECT_FALSE(runtime::Is_Connected(321));
}

TEST_F(Whole_Files, BackslashesSeparateDirectories) {
    fs::create_directory(dir / "sub");
    Whole_File f;
    ASSERT_TRUE(f.Open(Path("sub") + "\\out.txt"));
    f.Check(runtime::Write_Line(f.Unit(), "x"));
    ASSERT_TRUE(f.Commit()) << f.Failure().message;
    EXPECT_EQ(Read_File(dir / "sub" / "out.txt"), "x\n");
    EXPECT_EQ(Listing(), "sub;");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);
}

// Each way a rewrite can fail: the open, a write, the close (a full disk), the rename and
// abandoning before the commit. The earlier file stays, nothing else is left, the unit is free.
TEST_F(Whole_Files, EveryFailureKeepsTheEarlierFileAndLeavesNoTemporary) {
    struct Case {
        const char* name;
        std::string target;
        std::function<void(const Whole_Files&)> prepare;
        std::function<void(Whole_File&)> write;
        bool opens;
        int iostat;  // of Failure() after the commit
        std::string listing;
    };
    const std::string big(100000, 'x');  // beyond any stream buffer
    const auto earlier = [](const Whole_Files& t) { t.Put("out.txt", "earlier\n"); };
    const auto line = [&big](Whole_File& f) { f.Check(runtime::Write_Line(f.Unit(), big)); };
    const Case cases[] = {
        {"no such directory", Path("missing/out.txt"), earlier, line, false, Io_Result::Open_Failed, "out.txt;"},
        {"empty name", "", earlier, line, false, Io_Result::Open_Failed, "out.txt;"},
        {"write in the wrong form", Path("out.txt"), earlier,
         [](Whole_File& f) {
             f.Check(runtime::Write_Line(f.Unit(), "fine"));
             f.Check(runtime::Write_Unformatted(f.Unit(), 1));
             f.Check(runtime::Write_Line(f.Unit(), "after the failure"));
         },
         true, Io_Result::Wrong_Form, "out.txt;"},
        {"target is a directory", Path("out.txt"), [](const Whole_Files& t) { fs::create_directory(t.dir / "out.txt"); },
         line, true, Io_Result::Rename_Failed, "out.txt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.prepare(*this);
        const int free_before = runtime::Free_Unit();
        Whole_File f;
        EXPECT_EQ(f.Open(c.target), c.opens) << f.Failure().message;
        if (c.opens) c.write(f);
        EXPECT_FALSE(f.Commit());
        EXPECT_EQ(f.Failure().iostat, c.iostat) << f.Failure().message;
        EXPECT_FALSE(f.Failure().message.empty());
        EXPECT_EQ(Listing(), c.listing);
        if (fs::is_regular_file(dir / "out.txt")) {
            EXPECT_EQ(Read_File(dir / "out.txt"), "earlier\n");
        }
        EXPECT_EQ(runtime::Free_Unit(), free_before);
    }
    EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(Whole_Files, AbandoningBeforeTheCommitKeepsTheEarlierFile) {
    Put("out.txt", "earlier\n");
    int unit = -1;
    {
        Whole_File f;
        ASSERT_TRUE(f.Open(Path("out.txt")));
        unit = f.Unit();
        f.Check(runtime::Write_Line(unit, "half a file"));
        const std::vector<std::string> temporary = runtime::Temporary_Files_Of(Path("out.txt"));
        ASSERT_EQ(temporary.size(), 1u);
        EXPECT_EQ(Listing(), "out.txt;" + fs::path(temporary[0]).filename().string() + ";");
    }
    EXPECT_EQ(Read_File(Path("out.txt")), "earlier\n");
    EXPECT_EQ(Listing(), "out.txt;");
    EXPECT_FALSE(runtime::Is_Connected(unit));

    // Opening again abandons the file under way.
    Whole_File f;
    ASSERT_TRUE(f.Open(Path("out.txt")));
    f.Check(runtime::Write_Line(f.Unit(), "lost"));
    ASSERT_TRUE(f.Open(Path("other.txt")));
    f.Check(runtime::Write_Line(f.Unit(), "kept"));
    ASSERT_TRUE(f.Commit());
    EXPECT_EQ(Read_File(Path("out.txt")), "earlier\n");
    EXPECT_EQ(Read_File(Path("other.txt")), "kept\n");
    EXPECT_EQ(Listing(), "other.txt;out.txt;");
}

TEST_F(Whole_Files, TwoWritersInOneDirectory) {
    // Different targets: each has its own temporary file.
    Whole_File a, b;
    ASSERT_TRUE(a.Open(Path("a.txt")));
    ASSERT_TRUE(b.Open(Path("b.txt")));
    EXPECT_NE(a.Unit(), b.Unit());
    a.Check(runtime::Write_Line(a.Unit(), "a"));
    b.Check(runtime::Write_Line(b.Unit(), "b"));
    ASSERT_TRUE(b.Commit());
    ASSERT_TRUE(a.Commit());
    EXPECT_EQ(Read_File(Path("a.txt")), "a\n");
    EXPECT_EQ(Read_File(Path("b.txt")), "b\n");

    // The same target: the second writer is refused rather than mixed into the first one's file.
    Whole_File first, second;
    ASSERT_TRUE(first.Open(Path("a.txt")));
    first.Check(runtime::Write_Line(first.Unit(), "first"));
    EXPECT_FALSE(second.Open(Path("a.txt")));
    EXPECT_EQ(second.Failure().iostat, Io_Result::Already_Connected);
    EXPECT_FALSE(second.Commit());
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(Read_File(Path("a.txt")), "first\n");
    EXPECT_EQ(Listing(), "a.txt;b.txt;");

    // A given unit already in use is refused and its file left alone.
    test_support::Report_File other(330, "whole_file_other");
    ASSERT_TRUE(other.opened());
    Whole_File taken;
    EXPECT_FALSE(taken.Open(Path("c.txt"), runtime::Form::Formatted, 330));
    EXPECT_EQ(taken.Failure().iostat, Io_Result::Already_Connected);
    EXPECT_TRUE(runtime::Is_Connected(330));
    EXPECT_EQ(Listing(), "a.txt;b.txt;");
}

// The steps for holders that keep their own unit: a unit that does not hold the temporary file
// of the target is neither closed nor renamed.
// A target that is a symbolic link (or a chain of them) stays one: the file it names is
// replaced, beside which the temporary file stood, and that file keeps its mode.
TEST_F(Whole_Files, LinksStayLinksAndModesAreKept) {
    fs::create_directory(dir / "store");
    Put("store/real.txt", "earlier\n");
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(dir / "store/real.txt", mode);
    fs::create_symlink("store/real.txt", dir / "middle.txt");
    fs::create_symlink(dir / "middle.txt", dir / "out.txt");
    runtime::Whole_File file;
    ASSERT_TRUE(file.Open(Path("out.txt")));
    EXPECT_EQ(runtime::Temporary_Files_Of(Path("out.txt")), std::vector<std::string>{*runtime::Connected_Name(file.Unit())});
    EXPECT_EQ(fs::path(*runtime::Connected_Name(file.Unit())).parent_path(), dir / "store");
    file.Check(runtime::Write_Line(file.Unit(), "new"));
    ASSERT_TRUE(file.Commit());
    EXPECT_TRUE(fs::is_symlink(dir / "out.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "middle.txt"));
    EXPECT_EQ(Read_File(dir / "store/real.txt"), "new\n");
    EXPECT_EQ(fs::status(dir / "store/real.txt").permissions(), mode);
    EXPECT_TRUE(runtime::Temporary_Files_Of(Path("out.txt")).empty());

    // a write-protected file that root rewrites whole (as an open in place would write into
    // it) stays write-protected; for another user it is refused (ProtectedTargetsAreRefused)
    if (::geteuid() == 0) {
        Put("protected.txt", "earlier\n");
        fs::permissions(dir / "protected.txt", fs::perms::owner_read | fs::perms::group_read);
        ASSERT_TRUE(file.Open(Path("protected.txt")));
        file.Check(runtime::Write_Line(file.Unit(), "new"));
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(fs::status(dir / "protected.txt").permissions(), fs::perms::owner_read | fs::perms::group_read);
    }

    // a loop of links is not followed: the write fails and leaves the links
    fs::create_symlink(dir / "loop2.txt", dir / "loop1.txt");
    fs::create_symlink(dir / "loop1.txt", dir / "loop2.txt");
    ASSERT_TRUE(file.Open(Path("loop1.txt")));
    file.Check(runtime::Write_Line(file.Unit(), "new"));
    file.Commit();
    EXPECT_TRUE(fs::is_symlink(dir / "loop2.txt"));
}

// An input of the run is never the target of a whole write, under any name; a set of a job
// installed inside the set of its series adds to it, so the series' files stay guarded while
// the job runs, written whole or in place.
TEST_F(Whole_Files, InputsOfTheRunAreNotWrittenOver) {
    Put("data.xy", "points\n");
    Put("later.xy", "later points\n");
    fs::create_symlink("data.xy", dir / "data.out");
    fs::create_hard_link(dir / "later.xy", dir / "copy.prf");
    runtime::Run_Inputs inputs;
    inputs.Add(Path("data.xy"));
    inputs.Add(Path("later.xy"));
    runtime::Run_Inputs job_inputs;
    for (const char* name : {"data.xy", "data.out", "copy.prf"}) {
        SCOPED_TRACE(name);
        const std::string input = Path(std::string(name) == "copy.prf" ? "later.xy" : "data.xy");
        const std::string refusal = "the output " + Path(name) + " is the input file " + input + ": it is not written over";
        runtime::Whole_File file;
        EXPECT_FALSE(file.Open(Path(name)));
        EXPECT_EQ(file.Failure().message, refusal);
        EXPECT_EQ(runtime::Copy_File_Whole(Path("data.xy"), Path(name)), refusal);
        runtime::Open_Options in_place;
        in_place.status = runtime::Status::Replace;
        in_place.access = runtime::Access::Write;
        EXPECT_EQ(runtime::Open(42, Path(name), in_place).message, refusal);
    }
    EXPECT_EQ(Read_File(dir / "data.xy"), "points\n");
    EXPECT_EQ(Read_File(dir / "later.xy"), "later points\n");
    EXPECT_EQ(Listing(), "copy.prf;data.out;data.xy;later.xy;");
    runtime::Clear_Failed_Writes();
}

// Runs the test's part in a child process and gives its exit status (-1 when it did not exit).
int In_Child(const std::function<int()>& part) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(part());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The three ways a file is written whole; the failure's text (empty on success).
std::string Write_Whole(const std::string& how, const std::string& target, const std::string& source) {
    if (how == "copy") return runtime::Copy_File_Whole(source, target);
    if (how == "committed by Close") {
        const Io_Result opened = runtime::Open_Whole_Unit(43, target);
        if (!opened.ok()) return opened.message;
        runtime::Write_Line(43, "new");
        return runtime::Close(43).message;
    }
    Whole_File f;
    if (f.Open(target)) {
        f.Check(runtime::Write_Line(f.Unit(), "new"));
        f.Commit();
    }
    return f.Failure().message;
}

// What an open in place refuses, a whole write refuses too, naming the file: a result its owner
// made read-only (mode 0444; the rename would replace it all the same), and a link that another
// user planted in a sticky folder that anyone may write to (the system's fs.protected_symlinks
// rule, whatever the setting: root's file at its end would become the output), which an open in
// place refuses as well. The target stays, no temporary is left.
TEST_F(Whole_Files, ProtectedTargetsAreRefused) {
    Put("source.txt", "new\n");
    const char* ways[] = {"whole file", "copy", "committed by Close"};
    // the read-only result, written by its owner: as root the test's part runs as nobody
    fs::permissions(dir, fs::perms::all);
    Put("result.kup", "earlier\n");
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Path("result.kup").c_str(), 65534, 65534), 0);
    }
    fs::permissions(dir / "result.kup", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const char* how : ways) {
        SCOPED_TRACE(how);
        const std::string refusal = "cannot write " + Path("result.kup") + ": it is write-protected";
        EXPECT_EQ(In_Child([&] {
                      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
                      runtime::Clear_Failed_Writes();
                      if (Write_Whole(how, Path("result.kup"), Path("source.txt")) != refusal) return 3;
                      return runtime::Failed_Write_Count() == 1 ? 0 : 4;
                  }),
                  0);
        EXPECT_EQ(Read_File(dir / "result.kup"), "earlier\n");
        EXPECT_TRUE(test_support::No_Temporary_Files(dir / "result.kup"));
    }

    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a link of another user";
    fs::create_directory(dir / "sticky");
    fs::create_directory(dir / "elsewhere");
    fs::permissions(dir / "sticky", fs::perms::all | fs::perms::sticky_bit);
    Put("elsewhere/roots.txt", "root's file\n");
    fs::create_symlink("../elsewhere/roots.txt", dir / "sticky" / "job.kup");
    ASSERT_EQ(::lchown(Path("sticky/job.kup").c_str(), 65534, 65534), 0);
    for (const char* how : ways) {
        SCOPED_TRACE(how);
        runtime::Clear_Failed_Writes();
        EXPECT_EQ(Write_Whole(how, Path("sticky/job.kup"), Path("source.txt")),
                  "cannot write " + Path("sticky/job.kup") + ": the link " + Path("sticky/job.kup") +
                      " is another user's, in a sticky folder that anyone may write to: it is not followed");
        EXPECT_EQ(runtime::Failed_Write_Count(), 1);
        EXPECT_EQ(Read_File(dir / "elsewhere/roots.txt"), "root's file\n");
        EXPECT_TRUE(fs::is_symlink(dir / "sticky/job.kup"));
        EXPECT_TRUE(test_support::No_Temporary_Files(dir / "elsewhere/roots.txt"));
    }
    // An open in place (a listing, a log; replaced or appended to) keeps the same rule, also
    // for the planted link further down a chain that begins with a link of root's.
    fs::create_symlink("job.kup", dir / "sticky" / "run.log");
    for (const bool append : {false, true})
        for (const char* name : {"sticky/job.kup", "sticky/run.log"}) {
            SCOPED_TRACE(std::string(name) + (append ? ", appended to" : ", replaced"));
            runtime::Open_Options options;
            options.status = append ? runtime::Status::Unknown : runtime::Status::Replace;
            options.access = runtime::Access::Write;
            options.append = append;
            runtime::Clear_Failed_Writes();
            EXPECT_EQ(runtime::Open(44, Path(name), options).message,
                      "cannot write " + Path(name) + ": the link " + Path("sticky/job.kup") +
                          " is another user's, in a sticky folder that anyone may write to: it is not followed");
            EXPECT_EQ(runtime::Failed_Write_Count(), 1);
            EXPECT_FALSE(runtime::Is_Connected(44));
            EXPECT_EQ(Read_File(dir / "elsewhere/roots.txt"), "root's file\n");
        }
    fs::remove(dir / "sticky" / "run.log");
    // the folder's owner's link, or one in a folder without the sticky bit, is followed
    ASSERT_EQ(::lchown(Path("sticky/job.kup").c_str(), 0, 0), 0);
    EXPECT_EQ(Write_Whole("copy", Path("sticky/job.kup"), Path("source.txt")), "");
    EXPECT_EQ(Read_File(dir / "elsewhere/roots.txt"), "new\n");
    ASSERT_EQ(::lchown(Path("sticky/job.kup").c_str(), 65534, 65534), 0);
    fs::permissions(dir / "sticky", fs::perms::all);
    EXPECT_EQ(Write_Whole("whole file", Path("sticky/job.kup"), Path("source.txt")), "");
    runtime::Clear_Failed_Writes();
}

// A backslash is an ordinary character of a name on this system: an input read as "a.b\c.dat"
// (a file of the folder, not c.dat in a folder a.b) is guarded by the name the system knows, so
// that a symbolic or hard link to it is refused as an output by every way of writing (the guard
// had kept "a.b/c.dat", which is no file). A name with a backslash whose folder does not exist
// is written under its name as written, beside the input it comes from.
TEST_F(Whole_Files, AnInputNamedWithABackslashIsGuardedByTheNameTheSystemKnows) {
    Put("a.b\\c.dat", "points\n");
    fs::create_symlink("a.b\\c.dat", dir / "x.log");
    fs::create_hard_link(dir / "a.b\\c.dat", dir / "y.log");
    runtime::Run_Inputs inputs;
    inputs.Add(Path("a.b\\c.dat"));
    for (const char* name : {"x.log", "y.log", "a.b\\c.dat"}) {
        const std::string refusal =
            "the output " + Path(name) + " is the input file " + Path("a.b\\c.dat") + ": it is not written over";
        for (const char* how : {"whole file", "copy", "committed by Close"}) {
            SCOPED_TRACE(std::string(name) + ", " + how);
            EXPECT_EQ(Write_Whole(how, Path(name), Path("a.b\\c.dat")), refusal);
        }
        for (const bool append : {false, true}) {
            SCOPED_TRACE(std::string(name) + (append ? ", appended to" : ", replaced"));
            runtime::Open_Options options;
            options.status = append ? runtime::Status::Unknown : runtime::Status::Replace;
            options.access = runtime::Access::Write;
            options.append = append;
            EXPECT_EQ(runtime::Open(44, Path(name), options).message, refusal);
            EXPECT_FALSE(runtime::Is_Connected(44));
        }
    }
    EXPECT_EQ(Read_File(dir / "a.b\\c.dat"), "points\n");
    // the copy of a result and a listing named after it stand beside it
    EXPECT_EQ(Write_Whole("copy", Path("b\\yy1.prf"), Path("a.b\\c.dat")), "");
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(44, Path("b\\yy1.out"), write).ok());
    runtime::Write_Line(44, "listing");
    EXPECT_TRUE(runtime::Close(44).ok());
    EXPECT_EQ(Read_File(dir / "b\\yy1.prf"), "points\n");
    EXPECT_EQ(Read_File(dir / "b\\yy1.out"), "listing\n");
    EXPECT_EQ(Listing(), "a.b\\c.dat;b\\yy1.out;b\\yy1.prf;x.log;y.log;");
    runtime::Clear_Failed_Writes();
}

// A link on the way to an output, not only at its end, is followed only as the system's rule
// for sticky folders allows: a link to a folder that another user planted in a sticky folder
// anyone may write to (root's folder at its end, holding root's x.log), met directly, at the end
// of root's own link or down a link's target, is refused by every way of writing, naming the
// planted link; root's file and folder stay as they were. Root's own link there is followed.
TEST_F(Whole_Files, AFolderLinkPlantedOnTheWayIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a link of another user";
    fs::create_directory(dir / "sticky");
    fs::create_directory(dir / "roots");
    fs::permissions(dir / "sticky", fs::perms::all | fs::perms::sticky_bit);
    Put("roots/x.log", "root's log\n");
    Put("source.txt", "new\n");
    fs::create_directory_symlink("../roots", dir / "sticky" / "lk");
    ASSERT_EQ(::lchown(Path("sticky/lk").c_str(), 65534, 65534), 0);
    fs::create_directory_symlink("lk", dir / "sticky" / "mine");
    fs::create_directory(dir / "sticky" / "sub");
    fs::create_directory_symlink("../lk", dir / "sticky" / "sub" / "up");
    struct Case {
        const char* output;
        const char* link;  // the planted link the refusal names
    };
    const Case cases[] = {
        {"sticky/lk/x.log", "sticky/lk"},
        {"sticky/mine/x.log", "sticky/lk"},
        {"sticky/sub/up/x.log", "sticky/sub/../lk"},
        {"sticky/lk/../roots/x.log", "sticky/lk"},
    };
    for (const Case& c : cases) {
        const std::string refusal = "cannot write " + Path(c.output) + ": the link " + Path(c.link) +
                                    " is another user's, in a sticky folder that anyone may write to: it is not followed";
        for (const char* how : {"whole file", "copy", "committed by Close"}) {
            SCOPED_TRACE(std::string(c.output) + ", " + how);
            runtime::Clear_Failed_Writes();
            EXPECT_EQ(Write_Whole(how, Path(c.output), Path("source.txt")), refusal);
            EXPECT_EQ(runtime::Failed_Write_Count(), 1);
        }
        for (const bool append : {false, true}) {
            SCOPED_TRACE(std::string(c.output) + (append ? ", appended to" : ", replaced"));
            runtime::Open_Options options;
            options.status = append ? runtime::Status::Unknown : runtime::Status::Replace;
            options.access = runtime::Access::Write;
            options.append = append;
            EXPECT_EQ(runtime::Open(44, Path(c.output), options).message, refusal);
            EXPECT_FALSE(runtime::Is_Connected(44));
        }
        EXPECT_EQ(Read_File(dir / "roots/x.log"), "root's log\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "roots"), fs::directory_iterator()), 1);
    }
    // the folder's owner's link is followed
    ASSERT_EQ(::lchown(Path("sticky/lk").c_str(), 0, 0), 0);
    EXPECT_EQ(Write_Whole("copy", Path("sticky/mine/x.log"), Path("source.txt")), "");
    EXPECT_EQ(Read_File(dir / "roots/x.log"), "new\n");
    runtime::Clear_Failed_Writes();
}

// An output opened in place (a listing, a log) that is a FIFO no process reads fails at once,
// as a whole write does, for every way of opening it; read by a process, it is written.
TEST_F(Whole_Files, AFifoOpenedInPlaceFailsAtOnceWhenNobodyReadsIt) {
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0666), 0);
    fs::create_symlink("fifo", dir / "run.out");
    struct Way {
        const char* what;
        runtime::Status status;
        runtime::Access access;
        bool append;
    };
    const Way ways[] = {{"replace", runtime::Status::Replace, runtime::Access::Write, false},
                        {"append", runtime::Status::Unknown, runtime::Access::Write, true},
                        {"read and write", runtime::Status::Unknown, runtime::Access::Read_Write, false}};
    for (const Way& w : ways) {
        SCOPED_TRACE(w.what);
        runtime::Open_Options options;
        options.status = w.status;
        options.access = w.access;
        options.append = w.append;
        runtime::Clear_Failed_Writes();
        const Io_Result opened = runtime::Open(44, Path("run.out"), options);
        if (w.access == runtime::Access::Read_Write) {
            // opened for reading too, the FIFO has its reader: the system lets the open through
            EXPECT_TRUE(opened.ok()) << opened.message;
            runtime::Close(44);
            continue;
        }
        EXPECT_EQ(opened.message, "cannot write " + Path("run.out") + ": it is a FIFO that no process reads");
        EXPECT_EQ(runtime::Failed_Write_Count(), 1);
        EXPECT_FALSE(runtime::Is_Connected(44));
        EXPECT_EQ(runtime::Output_File_Problem(Path("run.out")), "it is a FIFO that no process reads");
    }
    const int reader = ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(44, Path("run.out"), options).ok());
    EXPECT_TRUE(runtime::Write_Line(44, "listing").ok());
    EXPECT_TRUE(runtime::Close(44).ok());
    char bytes[32] = {};
    EXPECT_EQ(::read(reader, bytes, sizeof bytes), 8);
    EXPECT_EQ(std::string(bytes), "listing\n");
    ::close(reader);
    EXPECT_EQ(fs::status(dir / "fifo").type(), fs::file_type::fifo);
    runtime::Clear_Failed_Writes();
}

// A temporary file whose unit is closed without its commit (a run that stopped before it, its
// units closed as it ends) goes with the unit; those a program leaves open at its end are
// removed by Remove_Temporary_Files. The earlier file stays in both cases.
TEST_F(Whole_Files, TemporariesNeverCommittedAreRemoved) {
    Put("run.fou", "earlier\n");
    int unit = -1;
    ASSERT_TRUE(runtime::Open_Temporary(Path("run.fou"), runtime::Form::Formatted, unit).ok());
    runtime::Write_Line(unit, "half a map");
    ASSERT_EQ(runtime::Temporary_Files_Of(Path("run.fou")).size(), 1u);
    EXPECT_TRUE(runtime::Close(unit).ok());
    EXPECT_EQ(Listing(), "run.fou;");

    Put("run.hkl", "earlier\n");
    ASSERT_TRUE(runtime::Open_Temporary(Path("run.hkl"), runtime::Form::Formatted, unit).ok());
    std::string bare;
    const int fd = runtime::Create_Temporary_File(Path("run.fou"), bare);
    ASSERT_GE(fd, 0);
    ::close(fd);
    runtime::Remove_Temporary_Files();
    EXPECT_EQ(Listing(), "run.fou;run.hkl;");
    runtime::Close(unit);
    EXPECT_EQ(Read_File(dir / "run.fou"), "earlier\n");
    EXPECT_EQ(Read_File(dir / "run.hkl"), "earlier\n");
}

TEST_F(Whole_Files, StepsLeaveOtherUnitsAlone) {
    test_support::Report_File other(331, "whole_file_steps");
    ASSERT_TRUE(other.opened());
    Put("out.txt", "earlier\n");
    EXPECT_EQ(runtime::Commit_Temporary(331, Path("out.txt"), true).iostat, Io_Result::Not_Connected);
    runtime::Abandon_Temporary(331, Path("out.txt"));
    EXPECT_TRUE(runtime::Is_Connected(331));
    EXPECT_EQ(Read_File(Path("out.txt")), "earlier\n");

    int unit = -1;
    ASSERT_TRUE(runtime::Open_Temporary(Path("out.txt"), runtime::Form::Formatted, unit).ok());
    runtime::Write_Line(unit, "new");
    EXPECT_EQ(runtime::Commit_Temporary(unit, Path("out.txt"), false).iostat, Io_Result::Io_Failure);
    EXPECT_EQ(Read_File(Path("out.txt")), "earlier\n");
    ASSERT_TRUE(runtime::Open_Temporary(Path("out.txt"), runtime::Form::Formatted, unit).ok());
    runtime::Write_Line(unit, "new");
    EXPECT_TRUE(runtime::Commit_Temporary(unit, Path("out.txt"), true).ok());
    EXPECT_EQ(Read_File(Path("out.txt")), "new\n");
    EXPECT_EQ(Listing(), "out.txt;");
}

// The files a user may have left where the run-time writes: a link, a file or a folder under
// the name <target>.tmp, a symbolic or hard link from an output to an input. None is followed,
// written or removed: the temporary file is created new under a name of its own, so the whole
// write succeeds beside them; an output that is an input (by device and inode) is refused before
// a byte is written, naming both files.
TEST_F(Whole_Files, FilesTheRunDidNotCreateAreLeftAlone) {
    struct Case {
        const char* name;
        std::function<void(const Whole_Files&)> prepare;
        std::string refusal;  // the whole write's failure; empty: it succeeds
        bool streams;         // a write into out.txt through Open
        std::string listing;  // the folder after both
    };
    const auto input = [](const Whole_Files& t) { t.Put("in.dat", "input\n"); };
    const std::string is_input =
        "the output " + Path("out.txt") + " is the input file " + Path("in.dat") + ": it is not written over";
    const Case cases[] = {
        {"symbolic link named <target>.tmp", [&](const Whole_Files& t) {
             input(t);
             fs::create_symlink("in.dat", t.dir / "out.txt.tmp");
         }, "", true, "in.dat;out.txt;out.txt.tmp;"},
        {"symbolic link to /dev/full named <target>.tmp", [&](const Whole_Files& t) {
             input(t);
             fs::create_symlink("/dev/full", t.dir / "out.txt.tmp");
         }, "", true, "in.dat;out.txt;out.txt.tmp;"},
        {"hard link named <target>.tmp", [&](const Whole_Files& t) {
             input(t);
             fs::create_hard_link(t.dir / "in.dat", t.dir / "out.txt.tmp");
         }, "", true, "in.dat;out.txt;out.txt.tmp;"},
        {"user file named <target>.tmp", [&](const Whole_Files& t) {
             input(t);
             t.Put("out.txt.tmp", "input\n");
         }, "", true, "in.dat;out.txt;out.txt.tmp;"},
        {"directory named <target>.tmp", [&](const Whole_Files& t) {
             input(t);
             fs::create_directory(t.dir / "out.txt.tmp");
             t.Put("out.txt.tmp/inside", "input\n");
         }, "", true, "in.dat;out.txt;out.txt.tmp;"},
        {"nothing in the way", input, "", true, "in.dat;out.txt;"},
        {"output a symbolic link to the input", [&](const Whole_Files& t) {
             input(t);
             fs::create_symlink("in.dat", t.dir / "out.txt");
         }, is_input, false, "in.dat;out.txt;"},
        {"output a hard link to the input", [&](const Whole_Files& t) {
             input(t);
             fs::create_hard_link(t.dir / "in.dat", t.dir / "out.txt");
         }, is_input, false, "in.dat;out.txt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.prepare(*this);
        const fs::file_status before = fs::symlink_status(dir / "out.txt.tmp");
        runtime::Run_Inputs inputs;
        inputs.Add(Path("in.dat"));
        Whole_File whole;
        EXPECT_EQ(whole.Open(Path("out.txt")), c.refusal.empty()) << whole.Failure().message;
        if (c.refusal.empty()) {
            EXPECT_NE(*runtime::Connected_Name(whole.Unit()), Path("out.txt.tmp"));
            whole.Check(runtime::Write_Line(whole.Unit(), "whole"));
            EXPECT_TRUE(whole.Commit()) << whole.Failure().message;
            EXPECT_EQ(Read_File(dir / "out.txt"), "whole\n");
        } else {
            EXPECT_EQ(whole.Failure().message, c.refusal);
        }
        runtime::Open_Options write;
        write.status = runtime::Status::Replace;
        write.access = runtime::Access::Write;
        const Io_Result streamed = runtime::Open(341, Path("out.txt"), write);
        EXPECT_EQ(streamed.ok(), c.streams) << streamed.message;
        if (streamed.ok()) {
            runtime::Write_Line(341, "streamed");
            runtime::Close(341);
        } else {
            EXPECT_NE(streamed.message.find(Path("in.dat")), std::string::npos) << streamed.message;
        }
        EXPECT_EQ(Read_File(dir / "in.dat"), "input\n");
        EXPECT_EQ(Listing(), c.listing);
        EXPECT_TRUE(runtime::Temporary_Files_Of(Path("out.txt")).empty());
        // What stood under <target>.tmp is there as it was: the same kind, the same bytes.
        const fs::file_status after = fs::symlink_status(dir / "out.txt.tmp");
        EXPECT_EQ(after.type(), before.type());
        if (fs::is_symlink(after)) EXPECT_TRUE(fs::read_symlink(dir / "out.txt.tmp") == "in.dat" ||
                                               fs::read_symlink(dir / "out.txt.tmp") == "/dev/full");
        if (fs::is_regular_file(after)) EXPECT_EQ(Read_File(dir / "out.txt.tmp"), "input\n");
        if (fs::is_directory(after)) EXPECT_EQ(Read_File(dir / "out.txt.tmp/inside"), "input\n");
    }
}

// Every temporary file gets a name of its own, and only names of that form count as the
// run-time's: a user's out.txt.tmp or out.txt.backup.tmp is not one of them.
TEST_F(Whole_Files, TemporaryNamesAreFreshAndRecognised) {
    Put("out.txt.tmp", "user\n");
    Put("out.txt.backup.tmp", "user\n");
    Put("out.txt.0123456g.tmp", "user\n");
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i) {
        std::string temporary;
        const int fd = runtime::Create_Temporary_File(Path("out.txt"), temporary);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        ::close(fd);
        EXPECT_EQ(fs::path(temporary).parent_path(), dir);
        EXPECT_TRUE(temporary.starts_with(Path("out.txt.")) && temporary.ends_with(".tmp")) << temporary;
        names.push_back(temporary);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    EXPECT_EQ(runtime::Temporary_Files_Of(Path("out.txt")), names);
    for (const std::string& name : names) fs::remove(name);
    EXPECT_EQ(Listing(), "out.txt.0123456g.tmp;out.txt.backup.tmp;out.txt.tmp;");
}

// An input allowed a rewrite is replaced whole under its own name only.
TEST_F(Whole_Files, AnInputRewrittenWholeOnlyUnderItsOwnName) {
    Put("job.rcf", "control\n");
    fs::create_symlink("job.rcf", dir / "job.sum");
    runtime::Run_Inputs inputs;
    inputs.Allow_Rewrite(Path("job.rcf"));
    Whole_File file;
    EXPECT_FALSE(file.Open(Path("job.sum")));
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    EXPECT_FALSE(runtime::Open(342, Path("job.rcf"), write).ok());
    EXPECT_EQ(Read_File(dir / "job.rcf"), "control\n");
    ASSERT_TRUE(file.Open(Path("job.rcf"))) << file.Failure().message;
    file.Check(runtime::Write_Line(file.Unit(), "refined"));
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(Read_File(dir / "job.rcf"), "refined\n");
}

// A write beyond the file-size limit or the room of the file system fails with the system's
// reason and the target's name; the earlier file stays and no temporary file is left.
TEST_F(Whole_Files, AFullFileSystemOrFileSizeLimitIsAFailedWrite) {
    const std::string big(200000, 'x');
    const auto write_big = [&](const std::string& target, const std::string& cause) {
        Whole_File f;
        ASSERT_TRUE(f.Open(target)) << f.Failure().message;
        for (int i = 0; i < 4 && f.Failure().ok(); ++i) f.Check(runtime::Write_Line(f.Unit(), big));
        EXPECT_FALSE(f.Commit());
        EXPECT_EQ(f.Failure().iostat, Io_Result::Io_Failure);
        EXPECT_EQ(f.Failure().message, "cannot write " + target + ": " + cause);
        EXPECT_EQ(Read_File(target), "earlier\n");
        EXPECT_TRUE(runtime::Temporary_Files_Of(target).empty());
    };
    Put("out.txt", "earlier\n");
    {
        SCOPED_TRACE("file-size limit");
        // The limit alone, not Failing_Writes: the run-time itself keeps the signal of the limit
        // from ending the process.
        test_support::Lowered_Limit limit(RLIMIT_FSIZE, 65536);
        ASSERT_TRUE(limit.active());
        write_big(Path("out.txt"), std::strerror(EFBIG));
    }
    // A small file system of its own: only where the test may mount one.
    fs::create_directory(dir / "small");
    if (::mount("refinora_test", (dir / "small").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=128k") != 0)
        GTEST_SKIP() << "a file system of 128 KiB cannot be mounted here (" << std::strerror(errno)
                     << "): the full file system is shown by the file-size limit only";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount(at.c_str()); }
    } unmount{(dir / "small").string()};
    Put("small/out.txt", "earlier\n");
    write_big(Path("small/out.txt"), std::strerror(ENOSPC));
}

// A target that is a device or a FIFO, itself or at the end of its links, is written into in
// place: the node stays a node, no file takes its place and no temporary file is left. A device
// that refuses the bytes (/dev/full) and a FIFO that no process reads are failed writes, said
// with their cause and counted. Each case goes through a Whole_File, Copy_File_Whole and a unit
// that Close commits (Open_Whole_Unit).
TEST_F(Whole_Files, DevicesAndFifosAreWrittenInPlaceNeverReplaced) {
    Put("source.txt", "copied line\n");
    // Device nodes of the scratch folder (as root), where its file system lets a device be
    // opened: the null and the full device under other names. (The system's own /dev/null is
    // never a target here: a writer that replaced its target would replace it.)
    const auto make_device = [&](const char* name, unsigned minor) {
        if (::mknod(Path(name).c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) return false;
        const int fd = ::open(Path(name).c_str(), O_WRONLY);
        if (fd >= 0) ::close(fd);
        return fd >= 0;
    };
    const bool own_devices = make_device("mynull", 3) && make_device("myfull", 7);
    fs::create_symlink("mynull", dir / "to_null");
    fs::create_symlink("myfull", dir / "to_full");
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0666), 0);
    fs::create_symlink("fifo", dir / "to_fifo");
    struct Case {
        const char* name;
        bool fifo_read;      // a process reads the FIFO meanwhile
        std::string cause;   // the end of the failed write's message; empty when the bytes went in
    };
    std::vector<Case> cases = {
        {"to_fifo", true, ""},
        {"fifo", false, ": it is a FIFO that no process reads"},
    };
    if (own_devices) {
        cases.push_back({"mynull", false, ""});
        cases.push_back({"to_null", false, ""});
        cases.push_back({"myfull", false, std::string(": ") + std::strerror(ENOSPC)});
        cases.push_back({"to_full", false, std::string(": ") + std::strerror(ENOSPC)});
    }
    const auto kind_at_end = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0u;
    };
    for (const Case& c : cases) {
        for (const char* how : {"whole file", "copy", "committed by Close"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + how);
            const std::string target = Path(c.name);
            const unsigned kind = kind_at_end(target);
            // the reading end, open before the write (the line fits in the FIFO's buffer)
            const int reader = c.fifo_read ? ::open(Path("fifo").c_str(), O_RDONLY | O_NONBLOCK) : -1;
            if (c.fifo_read) {
                ASSERT_GE(reader, 0);
            }
            runtime::Clear_Failed_Writes();
            std::string failure;
            if (std::string(how) == "whole file") {
                Whole_File f;
                if (f.Open(target)) {
                    f.Check(runtime::Write_Line(f.Unit(), "copied line"));
                    f.Commit();
                }
                failure = f.Failure().message;
            } else if (std::string(how) == "copy") {
                failure = runtime::Copy_File_Whole(Path("source.txt"), target);
            } else {
                const int unit = 40;
                const Io_Result opened = runtime::Open_Whole_Unit(unit, target);
                if (opened.ok()) {
                    runtime::Write_Line(unit, "copied line");
                    failure = runtime::Close(unit).message;
                } else {
                    failure = opened.message;
                }
                EXPECT_FALSE(runtime::Is_Connected(unit));
            }
            if (c.cause.empty()) {
                EXPECT_EQ(failure, "");
            } else {
                EXPECT_TRUE(failure.starts_with("cannot write ") && failure.ends_with(c.cause)) << failure;
            }
            EXPECT_EQ(runtime::Failed_Write_Count() > 0, !c.cause.empty());
            if (c.fifo_read) {
                char bytes[64] = {};
                const ssize_t got = ::read(reader, bytes, sizeof bytes);
                ::close(reader);
                EXPECT_EQ(std::string(bytes, std::size_t(std::max<ssize_t>(got, 0))), "copied line\n");
            }
            EXPECT_EQ(kind_at_end(target), kind) << "the node is replaced";
            EXPECT_TRUE(test_support::No_Temporary_Files(target));
        }
    }
    runtime::Clear_Failed_Writes();
    if (!own_devices) GTEST_SKIP() << "no device node can be made and opened here: only FIFOs were written";
}

// Every output that cannot be opened is a failed write with its cause: an input of the run, a
// temporary file that cannot be created. A name so long that a temporary name beside it would
// pass NAME_MAX is written whole under a shorter temporary name, which is recognised as its own.
TEST_F(Whole_Files, OpenFailuresAreFailedWritesAndLongNamesAreWritten) {
    Put("data.xy", "points\n");
    {
        runtime::Run_Inputs inputs;
        inputs.Add(Path("data.xy"));
        runtime::Clear_Failed_Writes();
        Whole_File f;
        EXPECT_FALSE(f.Open(Path("data.xy")));
        EXPECT_EQ(runtime::Failed_Write_Count(), 1);
        EXPECT_EQ(runtime::First_Failed_Write(), f.Failure().message);
    }
    {
        runtime::Clear_Failed_Writes();
        Whole_File f;
        bool opened = true;
        {
            test_support::Failing_Opens no_opens;
            opened = f.Open(Path("out.txt"));
        }
        EXPECT_FALSE(opened);
        EXPECT_EQ(f.Failure().message,
                  "cannot create a temporary file beside " + Path("out.txt") + ": " + std::strerror(EMFILE));
        EXPECT_EQ(runtime::Failed_Write_Count(), 1);
    }
    runtime::Clear_Failed_Writes();
    for (const std::size_t length : {std::size_t(242), std::size_t(243), std::size_t(NAME_MAX)}) {
        SCOPED_TRACE(length);
        const std::string name(length, 'c');
        Put(name, "earlier\n");
        Whole_File f;
        ASSERT_TRUE(f.Open(Path(name))) << f.Failure().message;
        const std::vector<std::string> temporary = runtime::Temporary_Files_Of(Path(name));
        ASSERT_EQ(temporary.size(), 1u);
        EXPECT_LE(fs::path(temporary[0]).filename().string().size(), std::size_t(NAME_MAX));
        f.Check(runtime::Write_Line(f.Unit(), "rewritten"));
        ASSERT_TRUE(f.Commit()) << f.Failure().message;
        EXPECT_EQ(Read_File(dir / name), "rewritten\n");
        EXPECT_TRUE(runtime::Temporary_Files_Of(Path(name)).empty());
        fs::remove(dir / name);
    }
    EXPECT_EQ(runtime::Failed_Write_Count(), 0);
}

// A file opened by Open_Whole_Unit stands under its name only once Close commits it; a write
// that failed on the unit keeps the earlier file.
TEST_F(Whole_Files, AUnitWrittenWholeIsCommittedByClose) {
    Put("run.sum", "earlier summary\n");
    const int unit = 41;
    ASSERT_TRUE(runtime::Open_Whole_Unit(unit, Path("run.sum")).ok());
    runtime::Write_Line(unit, "new summary");
    EXPECT_EQ(Read_File(dir / "run.sum"), "earlier summary\n");
    EXPECT_TRUE(runtime::Close(unit).ok());
    EXPECT_EQ(Read_File(dir / "run.sum"), "new summary\n");
    EXPECT_EQ(Listing(), "run.sum;");

    runtime::Clear_Failed_Writes();
    ASSERT_TRUE(runtime::Open_Whole_Unit(unit, Path("run.sum")).ok());
    {
        test_support::Lowered_Limit limit(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(limit.active());
        runtime::Write_Line(unit, std::string(100000, 'x'));
    }
    EXPECT_FALSE(runtime::Close(unit).ok());
    EXPECT_EQ(Read_File(dir / "run.sum"), "new summary\n");
    EXPECT_EQ(Listing(), "run.sum;");
    EXPECT_GE(runtime::Failed_Write_Count(), 1);

    // A short file whose bytes are still in the stream's buffer when it is committed: the
    // failure of their write is the commit's failure.
    for (const bool by_close : {false, true}) {
        SCOPED_TRACE(by_close ? "committed by Close" : "Whole_File");
        test_support::Lowered_Limit limit(RLIMIT_FSIZE, 0);
        ASSERT_TRUE(limit.active());
        std::string failure;
        if (by_close) {
            ASSERT_TRUE(runtime::Open_Whole_Unit(unit, Path("run.sum")).ok());
            EXPECT_TRUE(runtime::Write_Line(unit, "short").ok());
            failure = runtime::Close(unit).message;
        } else {
            Whole_File f;
            ASSERT_TRUE(f.Open(Path("run.sum")));
            EXPECT_TRUE(f.Check(runtime::Write_Line(f.Unit(), "short")));
            EXPECT_FALSE(f.Commit());
            failure = f.Failure().message;
        }
        EXPECT_EQ(failure, "cannot write " + Path("run.sum") + ": " + std::strerror(EFBIG));
        EXPECT_EQ(Read_File(dir / "run.sum"), "new summary\n");
        EXPECT_EQ(Listing(), "run.sum;");
    }
    runtime::Clear_Failed_Writes();
}

// A file rewritten by root keeps its owner and group as well as its mode.
TEST_F(Whole_Files, OwnerAndGroupAreKeptWhereTheProcessMay) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    Put("theirs.txt", "earlier\n");
    ASSERT_EQ(::chown(Path("theirs.txt").c_str(), 65534, 65534), 0);
    fs::permissions(dir / "theirs.txt", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Whole_File f;
    ASSERT_TRUE(f.Open(Path("theirs.txt")));
    f.Check(runtime::Write_Line(f.Unit(), "rewritten"));
    ASSERT_TRUE(f.Commit());
    struct stat st {};
    ASSERT_EQ(::stat(Path("theirs.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Read_File(dir / "theirs.txt"), "rewritten\n");
}

// SIGTERM, SIGINT and SIGHUP during a whole write remove the temporary file and end the process
// by the signal; the earlier file stays. A signal the program ignores stays ignored.
TEST_F(Whole_Files, TerminatingSignalsRemoveTheTemporaryFiles) {
    const std::string target = Path("out.txt");
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        Put("out.txt", "earlier\n");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Whole_File f;
            Whole_File second;
            if (!f.Open(target) || !second.Open(Path("other.txt"))) ::_exit(3);
            f.Check(runtime::Write_Line(f.Unit(), "half a file"));
            ::raise(signal_number);
            ::_exit(4);  // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_EQ(Read_File(target), "earlier\n");
        EXPECT_EQ(Listing(), "out.txt;");
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGHUP, SIG_IGN);  // as under nohup
        Whole_File f;
        if (!f.Open(target)) ::_exit(3);
        f.Check(runtime::Write_Line(f.Unit(), "whole"));
        ::raise(SIGHUP);
        ::_exit(f.Commit() ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Read_File(target), "whole\n");
}

// The lock of a job's control file refuses a second holder (another process) while the first
// runs, also after the first has rewritten the file whole; it is free once let go.
TEST_F(Whole_Files, TheJobLockRefusesASecondRunAndStaysThroughTheRewrite) {
    const std::string control = Path("job.rcf");
    Put("job.rcf", "title\n");
    const auto other_process_locks = [&] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(runtime::Lock_Job_File(control).empty() ? 0 : 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_EQ(runtime::Lock_Job_File(control), "");
    EXPECT_FALSE(other_process_locks());
    // taken again for the same file (a log that waits for the job, then the job), it stays held
    ASSERT_EQ(runtime::Lock_Job_File(control), "");
    EXPECT_FALSE(other_process_locks());
    {
        Whole_File f;
        ASSERT_TRUE(f.Open(control));
        f.Check(runtime::Write_Line(f.Unit(), "refined"));
        ASSERT_TRUE(f.Commit());
    }
    EXPECT_EQ(Read_File(dir / "job.rcf"), "refined\n");
    EXPECT_FALSE(other_process_locks()) << "the rewritten file is not locked";
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string refused = runtime::Lock_Job_File(control);
        ::_exit(refused == "the control file " + control + " is in use by another run of the job" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    runtime::Unlock_Job_File();
    EXPECT_TRUE(other_process_locks());
    EXPECT_EQ(runtime::Lock_Job_File(Path("missing.rcf")), "");  // the job's reading says why
    EXPECT_EQ(Listing(), "job.rcf;");
}

}  // namespace
