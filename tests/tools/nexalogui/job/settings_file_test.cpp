// The suite's settings file as the front-end reads it: where it is, the VESTA line it takes,
// and files that hold nothing useful.
#include "tools/nexalogui/job/input_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "job_test_folder.hpp"

namespace {

using namespace Nexalogui;
class NexaloSettingsFile : public Nexalogui_Test::Job_Folder {};
namespace fs = std::filesystem;

TEST(NexaloSettingsName, ByTheSystemTagTheInstallationAndHome) {
    EXPECT_EQ(Settings_File_Name("LINU", "/opt/refinora", '/', "/home/user"), "/home/user/.vpf/tesseron.set");
    EXPECT_EQ(Settings_File_Name("MACO", "", '/', "/Users/user"), "/Users/user/.vpf/tesseron.set");
    EXPECT_EQ(Settings_File_Name("LINU", "/opt/refinora", '/', ""), "");
    EXPECT_EQ(Settings_File_Name("WIND", "C:\\Refinora", '\\', "C:\\Users\\user"), "C:\\Refinora\\tesseron.set");
    EXPECT_EQ(Settings_File_Name("WIND", "", '\\', ""), "tesseron.set");
}

TEST_F(NexaloSettingsFile, TheFirstVestaLineGivesThePath) {
    struct Case {
        const char* name;
        std::string text;
        const char* path;
    };
    const Case cases[] = {
        {"blanks around the value", "LastDirectory = /tmp\nVESTA =    /opt/VESTA/VESTA   \n", "/opt/VESTA/VESTA"},
        {"line indented", "   VESTA=/usr/bin/vesta\n", "/usr/bin/vesta"},
        {"lower-case key", "vesta = /usr/bin/vesta\n", ""},
        {"second line never read", "VESTA = /first\nVESTA = /second\n", "/first"},
        {"comment and blank lines skipped", "! VESTA = /commented\n\n   \nVESTA = /taken\n", "/taken"},
        {"quotes kept", "VESTA = \"/opt/my vesta/VESTA\" -nogui\n", "\"/opt/my vesta/VESTA\" -nogui"},
        {"key followed by more letters", "VESTAPATH = /longer/key\n", "/longer/key"},
        {"no equals sign", "VESTA /usr/bin/vesta\n", ""},
        // A path of 300 characters, as the toolbar stores it (up to 512), comes back whole.
        {"long path", "  VESTA = /opt/" + std::string(280, 'v') + "/VESTA\n", nullptr},
        {"CR LF ends", "VESTA = /dos/vesta\r\nEditor = x\r\n", "/dos/vesta"},
        // Malformed files: empty, junk, truncated, oversized.
        {"empty", "", ""},
        {"junk", std::string("\xff\xfe\0\x01VESTA\x80\n", 11), ""},
        {"truncated", "VESTA", ""},
        {"oversized", "VESTA = /" + std::string(10000, 'a') + "\n", ""},
    };
    for (const Case& c : cases) {
        test_support::Write_File(root_ / "tesseron.set", c.text);
        const std::string path = Read_Vesta_Path((root_ / "tesseron.set").string());
        if (std::string(c.name) == "oversized") {
            // Only the first 600 characters of a line are read (the toolbar writes paths of 512).
            EXPECT_EQ(path, "/" + std::string(591, 'a'));
        } else if (std::string(c.name) == "long path") {
            EXPECT_EQ(path, "/opt/" + std::string(280, 'v') + "/VESTA");
        } else {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
    EXPECT_EQ(Read_Vesta_Path((root_ / "missing.set").string()), "");
    EXPECT_EQ(Read_Vesta_Path(""), "");
}

}  // namespace
