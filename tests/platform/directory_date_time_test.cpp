// Directory test and date-time stamp.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "platform/runtime/directory_date_time.hpp"
#include "tests/support/files.hpp"

using namespace LTMD_Directory_Date_Time;
namespace fs = std::filesystem;

namespace {
class DirectoryDateTime : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / (std::string("refinora_directory_date_time_") + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sub");
        std::ofstream(dir_ / "plain.txt") << "x";
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};
}  // namespace

TEST_F(DirectoryDateTime, DirectoryExists) {
    const std::string d = dir_.string();
    struct Case { std::string name; bool want; std::string asked; };
    const Case cases[] = {
        {"", false, ""},
        {"     ", false, ""},
        {d, true, d + "\\"},
        {d + "\\", true, d + "\\"},
        {d + "/", true, d + "/\\"},
        {d + "   ", true, d + "\\"},
        {d + "/sub", true, d + "/sub\\"},
        {d + "\\sub\\", true, d + "\\sub\\"},
        {d + "/plain.txt", false, d + "/plain.txt\\"},
        {d + "/missing", false, d + "/missing\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Directory_Exists(c.name), c.want) << "'" << c.name << "'";
        EXPECT_EQ(Directory_Name, c.asked) << "'" << c.name << "'";
    }
    // Nothing was created by asking.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    // A long name is asked about whole, not cut.
    const std::string long_name = "/" + std::string(600, 'q');
    EXPECT_FALSE(Directory_Exists(long_name));
    EXPECT_EQ(Directory_Name, long_name + "\\");
}

// The shell's own test of a directory, on the name as written.
bool shell_test_d(const std::string& name) {
    const std::string command = "test -d '" + name + "'";
    return std::system(command.c_str()) == 0;
}

TEST_F(DirectoryDateTime, LongNamesAndBackslashesInNames) {
    const std::string d = dir_.string();
    const std::string deep = d + "/" + std::string(200, 'x') + "/" + std::string(200, 'y') + "/" + std::string(200, 'z');
    fs::create_directories(deep);
    fs::create_directories(dir_ / "back\\slash");
    fs::create_directories(dir_ / "only/forward");
    ASSERT_GT(deep.size(), 600u);
    // The names as written, judged against the shell.
    for (const std::string& name : {deep, deep + "/", d + "/back\\slash", d + "/back\\slash/", d + "/back\\missing",
                                    d + "/only\\forward", std::string(deep, 0, 512)}) {
        EXPECT_EQ(Directory_Exists(name), shell_test_d(name)) << "'" << name << "'";
    }
    // As the instrument paths hand them on: a backslash appended as the separator, or
    // backslashes between the directories.
    struct Case { std::string name; bool want; };
    const Case cases[] = {
        {deep + "\\", true},
        {d + "/back\\slash\\", true},
        {d + "\\only\\forward\\", true},
        {d + "/back\\missing\\", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Directory_Exists(c.name), c.want) << "'" << c.name << "'";
        EXPECT_EQ(Directory_Name, c.name) << "'" << c.name << "'";
    }
}

TEST_F(DirectoryDateTime, StampsFromTheirTexts) {
    detail::Set_Date_Time_Texts(2027, 1, 1, 0, 0, 7, 42);
    EXPECT_EQ(Date_Text, "20270101");
    EXPECT_EQ(Time_Text, "000007.042");
    EXPECT_EQ(detail::Date_Time_Line(), " => Date: 01/01/2027  Time: 00:00:07.042");
    EXPECT_EQ(detail::Date_Time_Comment(), "#   Date: 01/01/2027  Time: 00:00:07.042");
    EXPECT_EQ(detail::Date_Time_Comment().size(), 40u);
    detail::Set_Date_Time_Texts(1999, 12, 31, 23, 59, 59, 999);
    EXPECT_EQ(detail::Date_Time_Line(), " => Date: 31/12/1999  Time: 23:59:59.999");
}

TEST_F(DirectoryDateTime, WriteDateTimeLineToATextAndAUnit) {
    const std::regex comment(R"(#   Date: (\d\d)/(\d\d)/(\d{4})  Time: (\d\d):(\d\d):(\d\d)\.\d{3})");
    struct Case { std::size_t length; std::size_t want_size; };
    for (const Case& c : {Case{132, 40}, Case{40, 40}, Case{20, 20}}) {
        std::string text = "old";
        Write_Date_Time_Line(std::nullopt, &text, c.length);
        ASSERT_EQ(text.size(), c.want_size);
        if (c.length >= 40) {
            EXPECT_TRUE(std::regex_match(text, comment)) << text;
        }
        // A field of 20 holds "#   Date: " and the first ten characters of the date.
        if (c.length == 20) {
            EXPECT_TRUE(std::regex_match(text, std::regex(R"(#   Date: \d\d/\d\d/\d{4})"))) << text;
        }
    }
    // The date is today's (local time), allowing for a call at midnight.
    std::string text;
    const std::time_t before = std::time(nullptr);
    Write_Date_Time_Line(std::nullopt, &text);
    const std::time_t after = std::time(nullptr);
    const auto date_of = [](std::time_t t) {
        char b[16];
        std::strftime(b, sizeof b, "%d/%m/%Y", std::localtime(&t));
        return std::string(b);
    };
    const std::string date = text.substr(10, 10);
    EXPECT_TRUE(date == date_of(before) || date == date_of(after)) << text;

    // On a unit: an empty line and the line, showing the same instant as the text.
    test_support::Report_File report(41, "date_time_line");
    ASSERT_TRUE(report.opened());
    std::string both;
    Write_Date_Time_Line(41, &both);
    const std::string out = report.Output();
    EXPECT_EQ(out, "\n => Date: " + both.substr(10, 10) + "  Time: " + both.substr(28, 12) + "\n");
    // With neither argument only the clock is read.
    Date_Text.clear();
    Write_Date_Time_Line();
    EXPECT_EQ(Date_Text.size(), 8u);
}
