// Retrieval of the numors: the numbers taken from the ranges, missing numors, compressed numors
// extracted by the archiver (an argument vector, no command interpreter) and their copies
// removed, and the information mode.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/instrument/numor_read.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/process.hpp"
#include "tests/tools/numfetch/numfetch_fixture.hpp"
#include "tests/support/files.hpp"

using namespace Numfetch;
using namespace numfetch_test;

namespace {

bool Have_7z() { return fs::exists("/usr/bin/7z"); }

// Compresses `file` into `file`.Z with 7z (a gzip stream named as the data tree names it) and
// removes the plain file.
void Compress_With_7z(const fs::path& file) {
    const fs::path archive = file.string() + ".Z";
    const std::string failure =
        runtime::Run_Program_To_File({"/usr/bin/7z", "a", "-tgzip", "-bd", archive.string() + ".gz", file.string()},
                                     (file.parent_path() / "7z.out").string());
    ASSERT_EQ(failure, "");
    fs::rename(archive.string() + ".gz", archive);
    fs::remove(file);
    fs::remove(file.parent_path() / "7z.out");
}

class Numfetch_Retrieval : public Numfetch_Test {
protected:
    void SetUp() override {
        Numfetch_Test::SetUp();
        data = Dir() / "data";
        fs::create_directories(data);
    }
    // Options of a job on the data directory (parsed, so that every setting is as a job has it).
    void Job(const std::string& options, const fs::path& directory) {
        int error = -1;
        Screen([&] { Parse_Numfetch_Options(options + " -dir \"" + directory.string() + "\"", error); });
        ASSERT_EQ(error, 0);
    }
    void Numor(int number, const fs::path& directory = {}) {
        Make_P02(number, 40, 1000.0, 10.0, unsigned(number)).Write((directory.empty() ? data : directory) / runtime::Format("(I6.6)", number));
    }
    fs::path data;
};

}  // namespace

TEST_F(Numfetch_Retrieval, Numbers_Taken_From_The_Ranges) {
    struct Case {
        const char* options;
        std::vector<int> numbers;
        long long candidates;
    };
    const std::vector<Case> cases = {
        {"-num 100 105 110 112", {100, 101, 102, 103, 104, 105, 110, 111, 112}, 13},
        {"-num 100 110 3", {100, 103, 106, 109}, 4},
        {"-num 100 112 -5", {101, 102, 103, 104, 106, 107, 108, 109, 111, 112}, 13},
        {"-num 7", {7}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        Job(std::string("-ins P02 ") + c.options, data);
        Screen([] { Retrieve_Numors(); });
        EXPECT_EQ(Numor_Numbers_To_Fetch(), c.numbers);
        EXPECT_EQ(State().Numor_Candidates, c.candidates);
        EXPECT_EQ(State().Numors_Read, 0);  // no numor file in the data directory
    }
    // With several ranges and a step, the common progression from the first numor.
    State().Numor_Blocks = 2;
    State().Numor_Range = {{{10, 14}, {21, 25}}};
    State().First_Numor = 10;
    State().Last_Numor = 25;
    State().Numor_Step = 4;
    EXPECT_EQ(Numor_Numbers_To_Fetch(), (std::vector<int>{10, 14, 22}));
}

TEST_F(Numfetch_Retrieval, Missing_And_Unreadable_Numors_Are_Passed_Over) {
    Numor(101);
    Numor(103);
    std::ofstream(data / "102") << "not a numor\n";
    std::ofstream(data / "000102") << "not a numor\n";
    Job("-ins p02 -num 101 104", data);
    const std::string shown = Screen([] { Retrieve_Numors(); });
    EXPECT_EQ(State().Numors_Read, 2);
    EXPECT_EQ(State().Powder_Numors[0].Numor, 101);
    EXPECT_EQ(State().Powder_Numors[1].Numor, 103);
    const std::string dir = data.string() + "\\";
    EXPECT_NE(shown.find(" => Message Error: This numor does not correspond with P02 Format\n"), std::string::npos);
    EXPECT_NE(shown.find(" => Message Error: The Numor " + dir + "000104 doesn't exist\n"), std::string::npos);
}

// The archiver is started with its words and the archive's path as arguments: a directory whose
// name holds blanks and a semicolon is passed as it is, and its exit status is read.
TEST_F(Numfetch_Retrieval, Extraction_Goes_Through_An_Argument_Vector) {
    const fs::path odd = Dir() / "run 1; touch hacked";
    fs::create_directories(odd);
    std::ofstream(odd / "000205.Z") << "not an archive\n";
    Job("-ins P02 -num 205", odd);
    Set_Unzip_Command("false");
    const std::string shown = Screen([] { Retrieve_Numors(); });
    EXPECT_EQ(State().Numors_Read, 0);
    EXPECT_NE(shown.find(" => Message Error: The extraction of " + odd.string() + "\\000205.Z failed: false ended with exit status 1\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists("hacked"));
    EXPECT_FALSE(fs::exists(odd / "hacked"));
    Set_Unzip_Command();
}

TEST_F(Numfetch_Retrieval, Compressed_Numor_Is_Extracted_Read_And_Its_Copy_Removed) {
    if (!Have_7z()) GTEST_SKIP() << "/usr/bin/7z is absent";
    const fs::path odd = Dir() / "data set; 2";
    fs::create_directories(odd);
    Numor(301, odd);
    Numor(302, odd);
    Compress_With_7z(odd / "000302");
    std::ofstream(odd / "000303.Z") << "damaged archive\n";
    Numor(304, odd);
    Job("-ins P02 -num 301 304", odd);
    const std::string shown = Screen([] { Retrieve_Numors(); });
    ASSERT_EQ(State().Numors_Read, 3) << shown;
    EXPECT_EQ(State().Powder_Numors[1].Numor, 302);
    EXPECT_EQ(State().Powder_Numors[1].Counts.Rows, 40);
    EXPECT_TRUE(State().Numor_Decompressed[1]);
    EXPECT_FALSE(State().Numor_Decompressed[2]);  // 304, read after the damaged 303
    EXPECT_NE(shown.find("The extraction of " + odd.string() + "\\000303.Z failed"), std::string::npos);
    // The extracted copies are gone from the current directory; the data tree is as it was.
    EXPECT_FALSE(fs::exists("000302"));
    EXPECT_FALSE(fs::exists("000303"));
    EXPECT_TRUE(fs::exists(odd / "000302.Z"));
    EXPECT_TRUE(fs::exists(odd / "000304"));

    // A file of the numor's name in the current directory is never replaced.
    std::ofstream("000302") << "my own file\n";
    const std::string refused = Screen([] { Retrieve_Numors(); });
    EXPECT_EQ(State().Numors_Read, 2);
    EXPECT_NE(refused.find("The file 000302 of the current directory is in the way"), std::string::npos);
    EXPECT_EQ(test_support::Read_File("000302"), "my own file\n");
}

TEST_F(Numfetch_Retrieval, Extracted_Copy_Stays_When_The_Data_Directory_Is_Current) {
    if (!Have_7z()) GTEST_SKIP() << "/usr/bin/7z is absent";
    Numor(401, Dir());
    Compress_With_7z(Dir() / "000401");
    int error = -1;
    Screen([&] { Parse_Numfetch_Options("-ins P02 -num 401 -dir .", error); });
    ASSERT_EQ(error, 0);
    Screen([] { Retrieve_Numors(); });
    EXPECT_TRUE(State().Directory_Is_Current);
    EXPECT_EQ(State().Numors_Read, 1);
    EXPECT_TRUE(fs::exists("000401"));
}

TEST_F(Numfetch_Retrieval, Information_Mode) {
    Numor(101);
    std::ofstream(data / "000102") << "junk\n";
    Job("-ins p02 -num 101 102 -inf", data);
    int status = -1;
    const std::string shown = Screen([&] {
        try {
            Retrieve_Numors();
        } catch (const Numfetch_Stop& stop) {
            status = stop.status;
        }
    });
    EXPECT_EQ(status, Exit_Normal);
    const std::vector<std::string> info = test_support::Read_Lines("info_data_p02.inf");
    ASSERT_EQ(info.size(), 6u);
    EXPECT_EQ(info[0], "  INFORMATION ABOUT NUMORS 000101 TO 000102 FROM P02");
    EXPECT_EQ(info[1], "  " + std::string(62, '='));
    EXPECT_EQ(info[2], " ");
    EXPECT_EQ(info[3].size(), 132u);
    // The header as the library's reader gives it: counting time and monitor of the frame,
    // set-point, regulation and sample temperatures, wavelength.
    LTMD_Instrument_Data::Powder_Numor_Record r;
    LTMD_Instrument_Data::Read_Powder_Numor((data / "000101").string(), "P02", r, true);
    EXPECT_FLOAT_EQ(r.Count_Time, 60.0f);
    EXPECT_FLOAT_EQ(r.Temperatures[2], 10.0f);
    EXPECT_EQ(info[4], runtime::Format("(I8,2(2X,A),F8.2,F12.1,3F8.2,F12.5)", 101, runtime::Fixed(r.Title, 32),
                                       runtime::Fixed(r.Header, 32), 60.0f, 1000.0f, 10.5f, 10.25f, 10.0f, 1.594f));
    // The numor that cannot be read is named by its own number, which its reader never reached.
    EXPECT_EQ(info[5], runtime::Format("(I8,2(2X,A))", 102, runtime::Fixed("", 32), runtime::Fixed("", 32)));
    EXPECT_NE(shown.find(info[4] + "\n"), std::string::npos);
    EXPECT_NE(shown.find(" => The information about read Numors are in file: info_data_p02.inf\n"), std::string::npos);
    EXPECT_TRUE(test_support::No_Temporary_Files("info_data_p02.inf"));

    // With year and cycle the long heading; a single-crystal instrument has its own columns.
    Job("-ins P07 -num 101 102 -inf -yc 2011 3", data);
    Screen([] { EXPECT_THROW(Retrieve_Numors(), Numfetch_Stop); });
    const std::vector<std::string> sxtal = test_support::Read_Lines("info_data_P07.inf");
    ASSERT_GE(sxtal.size(), 4u);
    EXPECT_EQ(sxtal[0], "  INFORMATION ABOUT NUMORS 000101 TO 000102 OF CYCLE000003 AND YEAR 002011 FROM P07");
    EXPECT_EQ(sxtal[1], "  " + std::string(67, '='));
    EXPECT_EQ(sxtal[3].size(), 166u);
    ASSERT_EQ(sxtal.size(), 6u);  // neither file is a single-crystal numor
    EXPECT_EQ(sxtal[4].substr(0, 8), "     101");
    EXPECT_EQ(sxtal[5].substr(0, 8), "     102");
}
