// File units: connection table, line records, name resolution.
#include "platform/runtime/units.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/folder_listing.hpp"
#include "platform/runtime/input_files.hpp"

namespace {

namespace fs = std::filesystem;

class Units : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("refinora_units_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        for (int u = runtime::Min_Unit; u <= runtime::Max_Unit; ++u) runtime::Close(u);
        fs::remove_all(dir);
    }
    std::string Make(const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return (dir / name).string();
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Units, ReadsLinesWithEitherEndingThenEndOfFile) {
    const std::string path = Make("mixed.txt", "first\r\nsecond\n\nlast without newline");
    ASSERT_TRUE(runtime::Open(10, path).ok());
    std::vector<std::string> lines;
    std::string line;
    runtime::Io_Result r;
    while ((r = runtime::Read_Line(10, line)).ok()) lines.push_back(line);
    EXPECT_TRUE(r.end_of_file());
    EXPECT_EQ(r.iostat, -1);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "last without newline"}));
    // Still at the end; rewind brings the first record back.
    EXPECT_EQ(runtime::Read_Line(10, line).iostat, -1);
    ASSERT_TRUE(runtime::Rewind(10).ok());
    ASSERT_TRUE(runtime::Read_Line(10, line).ok());
    EXPECT_EQ(line, "first");
}

// A unit rewound and written again holds only what was written once its file is ended there,
// on a unit for writing only as on one for reading and writing; it stays connected at the end.
TEST_F(Units, EndFileRemovesTheRecordsAfterThePosition) {
    for (const auto access : {runtime::Access::Write, runtime::Access::Read_Write}) {
        const std::string path = Make("ended.txt", "");
        ASSERT_TRUE(runtime::Open(12, path, {runtime::Status::Replace, access}).ok());
        for (const char* line : {"first", "second", "third"}) ASSERT_TRUE(runtime::Write_Line(12, line).ok());
        ASSERT_TRUE(runtime::Rewind(12).ok());
        ASSERT_TRUE(runtime::Write_Line(12, "only").ok());
        ASSERT_TRUE(runtime::End_File(12).ok());
        ASSERT_TRUE(runtime::Write_Line(12, "after").ok());
        ASSERT_TRUE(runtime::Close(12).ok());
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "only\nafter\n");
    }
    EXPECT_TRUE(runtime::End_File(13).ok());  // an unconnected unit: nothing to end
}

TEST_F(Units, BackspaceRereadsThePreviousRecord) {
    const std::string path = Make("b.txt", "one\n\nthree\n");
    ASSERT_TRUE(runtime::Open(11, path).ok());
    std::string line;
    ASSERT_TRUE(runtime::Read_Line(11, line).ok());
    ASSERT_TRUE(runtime::Read_Line(11, line).ok());
    EXPECT_EQ(line, "");
    ASSERT_TRUE(runtime::Backspace(11).ok());
    ASSERT_TRUE(runtime::Read_Line(11, line).ok());
    EXPECT_EQ(line, "");
    ASSERT_TRUE(runtime::Read_Line(11, line).ok());
    EXPECT_EQ(line, "three");
    ASSERT_TRUE(runtime::Backspace(11).ok());
    ASSERT_TRUE(runtime::Read_Line(11, line).ok());
    EXPECT_EQ(line, "three");
    // After the end of file, backspace leaves the unit before the end-of-file mark.
    EXPECT_EQ(runtime::Read_Line(11, line).iostat, -1);
    ASSERT_TRUE(runtime::Backspace(11).ok());
    ASSERT_TRUE(runtime::Backspace(11).ok());
    ASSERT_TRUE(runtime::Read_Line(11, line).ok());
    EXPECT_EQ(line, "three");
}

// The number of the last line read, as a message names it: reads count, a backspace takes one
// back (not over the end-of-file mark), a rewind starts again.
TEST_F(Units, RecordsReadNumberTheLastLineRead) {
    const std::string path = Make("n.txt", "one\ntwo\nthree\n");
    EXPECT_EQ(runtime::Records_Read(11), 0);
    ASSERT_TRUE(runtime::Open(11, path).ok());
    std::string line;
    EXPECT_EQ(runtime::Records_Read(11), 0);
    for (long long k = 1; k <= 3; ++k) {
        ASSERT_TRUE(runtime::Read_Line(11, line).ok());
        EXPECT_EQ(runtime::Records_Read(11), k);
    }
    ASSERT_TRUE(runtime::Backspace(11).ok());
    EXPECT_EQ(runtime::Records_Read(11), 2);
    ASSERT_TRUE(runtime::Read_Line(11, line).ok());
    EXPECT_EQ(runtime::Read_Line(11, line).iostat, -1);
    EXPECT_EQ(runtime::Records_Read(11), 3);
    ASSERT_TRUE(runtime::Backspace(11).ok());
    EXPECT_EQ(runtime::Records_Read(11), 3);
    ASSERT_TRUE(runtime::Rewind(11).ok());
    EXPECT_EQ(runtime::Records_Read(11), 0);
}

TEST_F(Units, ConnectionTableAndFreeUnit) {
    EXPECT_TRUE(runtime::Is_Connected(6));
    EXPECT_FALSE(runtime::Is_Connected(5));
    EXPECT_FALSE(runtime::Is_Connected(0));
    EXPECT_FALSE(runtime::Is_Connected(500));
    EXPECT_EQ(runtime::Free_Unit(), 1);

    const std::string path = Make("a.txt", "x\n");
    for (int u = 1; u <= 5; ++u) ASSERT_TRUE(runtime::Open(u, path).ok()) << u;
    EXPECT_EQ(runtime::Free_Unit(), 7);  // 6 is standard output
    EXPECT_EQ(runtime::Connected_Name(3), path);
    EXPECT_FALSE(runtime::Connected_Name(8).has_value());
    ASSERT_TRUE(runtime::Close(5).ok());
    EXPECT_EQ(runtime::Free_Unit(), 5);
    EXPECT_TRUE(runtime::Close(77).ok());  // closing an unconnected unit is allowed

    for (int u = 1; u <= runtime::Max_Unit; ++u)
        if (!runtime::Is_Connected(u)) {
            ASSERT_TRUE(runtime::Open(u, path).ok()) << u;
        }
    EXPECT_EQ(runtime::Free_Unit(), -1);
}

TEST_F(Units, OpenFailuresAreReported) {
    const std::string path = Make("a.txt", "x\n");
    struct Case {
        int unit;
        std::string path;
        runtime::Open_Options options;
        int iostat;
    };
    const std::vector<Case> cases = {
        {0, path, {}, runtime::Io_Result::Bad_Unit},
        {500, path, {}, runtime::Io_Result::Bad_Unit},
        {12, (dir / "missing.txt").string(), {}, runtime::Io_Result::Open_Failed},
        {12, path, {runtime::Status::New, runtime::Access::Write}, runtime::Io_Result::Open_Failed},
        {12, (dir / "no_dir" / "x.txt").string(), {runtime::Status::Replace, runtime::Access::Write},
         runtime::Io_Result::Open_Failed},
        {12, "", {}, runtime::Io_Result::Open_Failed},
    };
    for (const Case& c : cases) {
        const runtime::Io_Result r = runtime::Open(c.unit, c.path, c.options);
        EXPECT_EQ(r.iostat, c.iostat) << c.unit << " " << c.path;
        EXPECT_FALSE(r.message.empty());
        EXPECT_FALSE(runtime::Is_Connected(12));
    }
    ASSERT_TRUE(runtime::Open(12, path).ok());
    EXPECT_EQ(runtime::Open(12, path).iostat, runtime::Io_Result::Already_Connected);
}

// An input that cannot be read says which file and why; a file without read permission is
// one only for a user other than root, so that case is checked only then.
TEST_F(Units, InputProblemsSayWhy) {
    const std::string empty = Make("empty.txt", "");
    const std::string full = Make("full.txt", "x\n");
    fs::create_directory(dir / "folder");
    const struct {
        std::string path;
        const char* problem;
    } cases[] = {
        {(dir / "missing.txt").string(), "not found"},
        {(dir / "folder").string(), "is a directory"},
        {empty, "empty"},
        {full, ""},
        {(dir / "FULL.TXT").string(), ""},  // the case-insensitive match Open makes
        {(dir / std::string(300, 'n')).string(), "name too long"},
        {"", "no file name given"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(runtime::Input_File_Problem(c.path), c.problem) << c.path.substr(0, 80);
        if (*c.problem && c.path.size() < 200 && !c.path.empty()) {
            const runtime::Io_Result r = runtime::Open(12, c.path);
            if (std::string(c.problem) != "empty") {
                EXPECT_EQ(r.message, "cannot open " + c.path + ": " + c.problem);
            }
            runtime::Close(12);
        }
    }
    EXPECT_EQ(runtime::Input_Open_Failure((dir / "missing.txt").string(), "missing"),
              "missing (looked for " + (dir / "missing.txt").string() + "): not found");
    if (::geteuid() != 0) {
        const std::string locked = Make("locked.txt", "x\n");
        fs::permissions(locked, fs::perms::none);
        EXPECT_EQ(runtime::Input_File_Problem(locked), "permission denied");
    }
}

TEST(Quoted_Input, LongTextsAreQuotedOnOneLine) {
    EXPECT_EQ(runtime::Quoted_Input("job.rcf"), "job.rcf");
    const std::string fits(runtime::Quoted_Input_Length, 'a');
    EXPECT_EQ(runtime::Quoted_Input(fits), fits);
    const std::string code = std::string(50'000'000, 'x') + ".rcf";
    const std::string quoted = runtime::Quoted_Input(code);
    EXPECT_LE(quoted.size(), runtime::Quoted_Input_Length + 30);
    EXPECT_EQ(quoted, std::string(95, 'x') + " ... " + std::string(16, 'x') + ".rcf (50000004 characters)");
}

// The first line over a limit, counted from 1; an end of line (LF or CR LF) does not count, a
// last line without one does.
TEST_F(Units, FirstLineLongerThanALimit) {
    const struct {
        std::string text;
        std::optional<long long> line;
    } cases[] = {
        {"abc\ndefg\n", 2},
        {"abc\r\ndef\r\n", std::nullopt},
        {"abc\ndef", std::nullopt},
        {"abc\nabcdef", 2},
        {"", std::nullopt},
        {"a\nb\n" + std::string(200000, 'z') + "\nc\n", 3},
        {std::string(65536, 'q') + "\r\nabc\n", 1},
    };
    for (const auto& c : cases) {
        const std::string path = Make("lines.txt", c.text);
        const std::size_t limit = c.text.size() > 1000 && c.line == 1 ? 65535 : 3;
        EXPECT_EQ(runtime::First_Line_Longer_Than(path, limit), c.line) << c.text.substr(0, 20);
    }
    EXPECT_EQ(runtime::First_Line_Longer_Than((dir / "missing.txt").string(), 3), std::nullopt);
}

TEST_F(Units, SameFileUnderTwoNames) {
    const std::string a = Make("a.txt", "x\n");
    fs::create_symlink(a, dir / "link.txt");
    fs::create_hard_link(a, dir / "hard.txt");
    Make("b.txt", "x\n");
    EXPECT_TRUE(runtime::Same_File(a, a));
    EXPECT_TRUE(runtime::Same_File(a, (dir / "link.txt").string()));
    EXPECT_TRUE(runtime::Same_File((dir / "hard.txt").string(), a));
    EXPECT_TRUE(runtime::Same_File((dir / "A.TXT").string(), a));  // the name Open would resolve
    EXPECT_TRUE(runtime::Same_File((dir / "." / "new.txt").string(), (dir / "new.txt").string()));
    EXPECT_FALSE(runtime::Same_File((dir / "b.txt").string(), a));
    EXPECT_FALSE(runtime::Same_File((dir / "new.txt").string(), a));
    EXPECT_FALSE(runtime::Same_File("", a));
}

// While a set of inputs is installed, no unit is connected for writing to one of them, under
// any name; reading them stays allowed, and the set ends with its scope.
TEST_F(Units, InputsOfTheRunAreNeverOpenedForWriting) {
    const std::string data = Make("data.xy", "points\n");
    fs::create_symlink(data, dir / "link.out");
    {
        runtime::Run_Inputs inputs;
        inputs.Add(data);
        for (const runtime::Open_Options& o :
             {runtime::Open_Options{runtime::Status::Replace, runtime::Access::Write},
              runtime::Open_Options{runtime::Status::Old, runtime::Access::Read_Write},
              runtime::Open_Options{runtime::Status::Unknown, runtime::Access::Write, runtime::Form::Formatted, true}}) {
            for (const fs::path& name : {fs::path(data), dir / "link.out", dir / "DATA.XY"}) {
                const runtime::Io_Result r = runtime::Open(12, name.string(), o);
                EXPECT_EQ(r.iostat, runtime::Io_Result::Open_Failed) << name;
                EXPECT_EQ(r.message, "the output " + name.string() + " is the input file " + data +
                                         ": it is not written over");
                runtime::Close(12);
            }
        }
        EXPECT_TRUE(runtime::Open(12, data).ok());
        runtime::Close(12);
        EXPECT_EQ(runtime::Output_File_Problem(data), "the output " + data + " is the input file " + data +
                                                          ": it is not written over");
    }
    EXPECT_EQ(Slurp(data), "points\n");
    EXPECT_TRUE(runtime::Open(12, data, {runtime::Status::Replace, runtime::Access::Write}).ok());
    runtime::Close(12);
    EXPECT_EQ(runtime::Output_File_Problem((dir / "no_dir" / "x").string()), "no such folder");
    EXPECT_EQ(runtime::Output_File_Problem(dir.string()), "is a directory");
}

TEST_F(Units, WritingNeedsAConnectedWritableUnit) {
    EXPECT_EQ(runtime::Write_Line(20, "lost").iostat, runtime::Io_Result::Not_Connected);
    std::string line;
    EXPECT_EQ(runtime::Read_Line(20, line).iostat, runtime::Io_Result::Not_Connected);
    EXPECT_EQ(runtime::Write_Line(0, "x").iostat, runtime::Io_Result::Not_Connected);
    const std::string path = Make("r.txt", "keep\n");
    ASSERT_TRUE(runtime::Open(20, path).ok());
    EXPECT_GT(runtime::Write_Line(20, "over").iostat, 0);
    runtime::Close(20);
    EXPECT_EQ(Slurp(path), "keep\n");
}

TEST_F(Units, ReplaceWritesAndAppendExtends) {
    const std::string path = Make("out.txt", "old contents that are long\n");
    ASSERT_TRUE(runtime::Open(30, path, {runtime::Status::Replace, runtime::Access::Write}).ok());
    ASSERT_TRUE(runtime::Write_Line(30, "alpha").ok());
    ASSERT_TRUE(runtime::Write_Line(30, std::string_view{}).ok());  // empty view, null data
    ASSERT_TRUE(runtime::Close(30).ok());
    EXPECT_EQ(Slurp(path), "alpha\n\n");

    runtime::Open_Options append{runtime::Status::Old, runtime::Access::Write};
    append.append = true;
    ASSERT_TRUE(runtime::Open(30, path, append).ok());
    ASSERT_TRUE(runtime::Write_Line(30, "beta").ok());
    ASSERT_TRUE(runtime::Close(30).ok());
    EXPECT_EQ(Slurp(path), "alpha\n\nbeta\n");

    // A new file is created with the name as given.
    const fs::path fresh = dir / "NEW.DAT";
    ASSERT_TRUE(runtime::Open(31, fresh.string(), {runtime::Status::New, runtime::Access::Write}).ok());
    runtime::Close(31);
    EXPECT_TRUE(fs::exists(fresh));
}

TEST_F(Units, FlushHandsLinesOverAndReportsAFullDevice) {
    const std::string path = (dir / "flushed.txt").string();
    ASSERT_TRUE(runtime::Open(32, path, {runtime::Status::Replace, runtime::Access::Write}).ok());
    ASSERT_TRUE(runtime::Write_Line(32, "seen before the close").ok());
    ASSERT_TRUE(runtime::Flush(32).ok());
    EXPECT_EQ(Slurp(path), "seen before the close\n");
    runtime::Close(32);
    EXPECT_EQ(runtime::Flush(33).iostat, runtime::Io_Result::Not_Connected);
    EXPECT_TRUE(runtime::Flush(runtime::Output_Unit).ok());
    // A buffered line is accepted; the device's refusal shows at the flush.
    ASSERT_TRUE(runtime::Open(33, "/dev/full", {runtime::Status::Unknown, runtime::Access::Write}).ok());
    ASSERT_TRUE(runtime::Write_Line(33, "lost").ok());
    EXPECT_EQ(runtime::Flush(33).iostat, runtime::Io_Result::Io_Failure);
    runtime::Close(33);
}

TEST_F(Units, ScratchUnitsReadBackWhatTheyWrote) {
    ASSERT_TRUE(runtime::Open(40, "", {runtime::Status::Scratch, runtime::Access::Read_Write}).ok());
    ASSERT_TRUE(runtime::Write_Line(40, "temp").ok());
    ASSERT_TRUE(runtime::Rewind(40).ok());
    std::string line;
    ASSERT_TRUE(runtime::Read_Line(40, line).ok());
    EXPECT_EQ(line, "temp");
}

TEST_F(Units, NamesResolveExactlyThenCaseInsensitively) {
    Make("archive.cif", "lower\n");
    Make("Both.txt", "B\n");
    Make("both.txt", "b\n");
    const std::string d = dir.string();
    EXPECT_EQ(runtime::Resolve_File_Name(d + "/archive.cif"), d + "/archive.cif");
    EXPECT_EQ(runtime::Resolve_File_Name(d + "/ARCHIVE.CIF"), d + "/archive.cif");
    EXPECT_EQ(runtime::Resolve_File_Name(d + "\\ARCHIVE.CIF"), d + "/archive.cif");
    EXPECT_EQ(runtime::Resolve_File_Name(d + "/both.txt"), d + "/both.txt");  // exact name wins
    EXPECT_EQ(runtime::Resolve_File_Name(d + "/Both.txt"), d + "/Both.txt");
    EXPECT_FALSE(runtime::Resolve_File_Name(d + "/absent.cif").has_value());
    EXPECT_FALSE(runtime::File_Exists(d));  // a directory is not a file
    EXPECT_TRUE(runtime::File_Exists(d + "/Archive.Cif"));

    ASSERT_TRUE(runtime::Open(50, d + "/ARCHIVE.CIF").ok());
    std::string line;
    ASSERT_TRUE(runtime::Read_Line(50, line).ok());
    EXPECT_EQ(line, "lower");
}

// The other-case match takes a whole name: not one that ends or starts with the name, nor a
// folder of that name.
TEST_F(Units, OtherCaseMatchesAreWholeNamesOfFiles) {
    Make("xarchive.cif", "x\n");
    Make("rchive.cif", "r\n");
    Make("archive.cifx", "c\n");
    std::filesystem::create_directory(dir / "Data.Cif");
    Make("Data.Cif.bak", "d\n");
    const std::string d = dir.string();
    for (const char* name : {"/ARCHIVE.CIF", "/DATA.CIF", "/CHIVE.CIF"})
        EXPECT_FALSE(runtime::Resolve_File_Name(d + name).has_value()) << name;
    EXPECT_EQ(runtime::Resolve_File_Name(d + "/XARCHIVE.CIF"), d + "/xarchive.cif");
    EXPECT_EQ(runtime::Resolve_File_Name(d + "/RChive.cif"), d + "/rchive.cif");
    EXPECT_EQ(runtime::Resolve_File_Name(d + "/data.cif.BAK"), d + "/Data.Cif.bak");
    // The same answers from a listing kept for a run of look-ups.
    runtime::Folder_Listing_Scope kept;
    for (const char* name : {"/ARCHIVE.CIF", "/DATA.CIF", "/CHIVE.CIF"})
        EXPECT_FALSE(runtime::Resolve_File_Name(d + name).has_value()) << name;
    EXPECT_EQ(runtime::Resolve_File_Name(d + "/XARCHIVE.CIF"), d + "/xarchive.cif");
    EXPECT_EQ(runtime::Resolve_File_Name(d + "/data.cif.BAK"), d + "/Data.Cif.bak");
}

// A file written from its start gets the name as spelled, so a user's file whose name differs
// only in letter case stays as it was; appending, updating and reading take that file.
TEST_F(Units, WritingAnewLeavesAFileOfAnotherCaseAlone) {
    using runtime::Access;
    using runtime::Status;
    const struct {
        const char* what;
        runtime::Open_Options options;
        const char* written;  // the file that holds "new" afterwards
    } cases[] = {
        {"replace", {Status::Replace, Access::Write}, "out.txt"},
        {"unknown", {Status::Unknown, Access::Write}, "out.txt"},
        {"new", {Status::New, Access::Write}, "out.txt"},
        {"replace, read and write", {Status::Replace, Access::Read_Write}, "out.txt"},
        {"append", {Status::Unknown, Access::Write, runtime::Form::Formatted, true}, "OUT.TXT"},
        {"update in place", {Status::Old, Access::Read_Write}, "OUT.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir / "out.txt");
        Make("OUT.TXT", "mine\n");
        ASSERT_TRUE(runtime::Open(20, (dir / "out.txt").string(), c.options).ok());
        ASSERT_TRUE(runtime::Write_Line(20, "new").ok());
        ASSERT_TRUE(runtime::Close(20).ok());
        const std::string other = std::string(c.written) == "out.txt" ? "OUT.TXT" : "out.txt";
        EXPECT_NE(Slurp(dir / c.written).find("new\n"), std::string::npos);
        if (other == "OUT.TXT") EXPECT_EQ(Slurp(dir / other), "mine\n");
        else EXPECT_FALSE(fs::exists(dir / other));
    }
    // Reading still finds the file in another case.
    ASSERT_TRUE(runtime::Open(20, (dir / "out.txt").string()).ok());
    std::string line;
    ASSERT_TRUE(runtime::Read_Line(20, line).ok());
}

// A kept listing serves the look-ups of its scope; a file the thread opens for writing is seen
// at once, and after the scope every look-up lists its folder again.
TEST_F(Units, KeptListingsSeeFilesWrittenMeanwhile) {
    const std::string d = dir.string();
    {
        runtime::Folder_Listing_Scope kept;
        EXPECT_FALSE(runtime::File_Exists(d + "/NEW.TXT"));
        ASSERT_TRUE(runtime::Open(51, d + "/new.txt", {runtime::Status::Replace, runtime::Access::Write}).ok());
        ASSERT_TRUE(runtime::Close(51).ok());
        EXPECT_TRUE(runtime::File_Exists(d + "/NEW.TXT"));
        // One made by other means while the scope lasts is not seen in another case.
        Make("other.txt", "o\n");
        EXPECT_FALSE(runtime::File_Exists(d + "/OTHER.TXT"));
        EXPECT_TRUE(runtime::File_Exists(d + "/other.txt"));  // the exact name is always looked up
    }
    EXPECT_TRUE(runtime::File_Exists(d + "/OTHER.TXT"));
}

}  // namespace
