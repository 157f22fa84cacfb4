// The sections of the settings file are read in passes over the same lines: every pass starts
// from the first line whatever the passes before it read, and ends where the file (or its first
// unreadable line) ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/settings_file.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "tests/calculator/shell/settings_test_support.hpp"

namespace {

using Calculator::Shared_State;

// What a reading leaves behind: the records the jobs read and the screen text.
struct Reading {
    Calculator::Settings_Data settings;
    Calculator::Cif_Parameter cif;
    Calculator::Keyword_Flags flags;
    float wavelength = 0.0f;
    std::string screen;
};

class SettingsPasses : public Settings_Test::Settings_File_Test {
  protected:
    Reading Read_From_Start(const std::string& text) {
        SetUp();
        Reading r;
        r.screen = Read_Ini(text);
        r.settings = Shared_State().SETTINGS_DATA;
        r.cif = Shared_State().CIF_PARAMETER;
        r.flags = Shared_State().KEYWORD_FLAGS;
        r.wavelength = Shared_State().CELL_AND_BEAM_DATA.wavelength;
        return r;
    }
    static void Expect_Same(const Reading& a, const Reading& b) {
        EXPECT_TRUE(a.settings == b.settings);
        EXPECT_TRUE(a.cif == b.cif);
        EXPECT_TRUE(a.flags == b.flags);
        EXPECT_EQ(a.wavelength, b.wavelength);
        EXPECT_EQ(a.screen, b.screen);
    }
};

// One section of each reader; each block ends with a blank line.
const std::vector<std::string> Blocks = {
    "[PROGRAMS]\nstructure_solution_name = SHELXT\n\n",
    "[USER]\nname = Curie\nteam = radium\n\n",
    "[DEVICE]\ndiffractometer = KCCD\nradiation = X_MO\nwave = 0.71073\n\n",
    "[WEB ADDRESS]\ncod = http://cod\n\n",
    "[PARAMETERS]\ni_sig = 4.5\n\n",
    "[ARRAYS DIMENSIONS]\nhkl_reflections = 1000\n\n",
    "[USER SHORTCUTS]\nLM = LIST_MAT\n\n",
    "[OPTIONS]\nexpert_mode = yes\n\n",
    "[EXTERNAL APPLICATIONS]\nbrowser = /bin/sh\n\n",
};

std::string Joined(const std::vector<std::string>& blocks) {
    std::string text;
    for (const std::string& block : blocks) text += block;
    return text;
}

TEST_F(SettingsPasses, SectionsInAnyOrderGiveTheSameSettings) {
    const Reading forward = Read_From_Start(Joined(Blocks));
    EXPECT_EQ(forward.settings.Structure_solution_name, "SHELXT");
    EXPECT_EQ(forward.settings.USER_name, "Curie");
    EXPECT_EQ(forward.settings.USER_team, "radium");
    EXPECT_EQ(forward.settings.DEVICE_diffractometer, "KCCD");
    EXPECT_EQ(forward.settings.DEVICE_wave, "0.71073");
    EXPECT_TRUE(forward.flags.KEYWORD_BEAM);
    EXPECT_EQ(forward.settings.WEB_count, 1);
    EXPECT_EQ(forward.settings.WEB_address[0], "http://cod");
    EXPECT_EQ(forward.settings.SEARCH_I_sig, 4.5f);
    EXPECT_EQ(forward.settings.Max_ref, 1000);
    EXPECT_EQ(forward.settings.SHORTCUT_DETAILS[0], "LIST_MAT");
    EXPECT_TRUE(forward.settings.Expert_mode);
    EXPECT_EQ(forward.settings.MY_BROWSER.command, "/bin/sh");

    std::vector<std::string> reversed(Blocks.rbegin(), Blocks.rend());
    std::vector<std::string> rotated = Blocks;
    std::rotate(rotated.begin(), rotated.begin() + 4, rotated.end());
    for (const auto& [name, blocks] : {std::pair{"reversed", reversed}, std::pair{"rotated", rotated}}) {
        SCOPED_TRACE(name);
        Expect_Same(Read_From_Start(Joined(blocks)), forward);
    }
}

TEST_F(SettingsPasses, RepeatedMissingAndDamagedLines) {
    const std::string long_name(300, 'n');
    struct Case {
        const char* name;
        std::string ini;
        // The same settings written out as the file would have to say them.
        std::string same_as;
    };
    const std::vector<Case> cases = {
        // A later body of the same section changes what it names again; web entries add up.
        {"repeated", "[USER]\nname = Curie\n\n[WEB]\na = http://a\n\n[USER]\nname = Meitner\n\n[WEB]\nb = http://b\n",
         "[WEB]\na = http://a\nb = http://b\n\n[USER]\nname = Meitner\n"},
        // Sections that are absent leave the start-up values.
        {"missing", "! nothing but a comment\n", ""},
        {"no last line end", "[PARAMETERS]\ni_sig = 4.5\n\n[USER]\nname = Curie", "[USER]\nname = Curie\n\n[PARAMETERS]\ni_sig = 4.5\n"},
        // A line is cut at 256 characters before its trailing blanks go.
        {"long line", "[USER]\nname = " + long_name + "   \n\n[PROGRAMS]\nstructure_solution_name = X\n",
         "[PROGRAMS]\nstructure_solution_name = X\n\n[USER]\nname = " + long_name.substr(0, 256 - 7) + "\n"},
        {"carriage returns and blanks", "[USER]  \r\nname = Curie   \r\n\r\n[DEVICE]\r\nradiation = NEUT\r\n",
         "[DEVICE]\nradiation = NEUT\n\n[USER]\nname = Curie\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Expect_Same(Read_From_Start(c.ini), Read_From_Start(c.same_as));
    }
    const Reading repeated = Read_From_Start(cases[0].ini);
    EXPECT_EQ(repeated.settings.USER_name, "Meitner");
    EXPECT_EQ(repeated.settings.WEB_count, 2);
    const Reading long_line = Read_From_Start(cases[3].ini);
    EXPECT_EQ(long_line.settings.USER_name, long_name.substr(0, 256 - 7));
    EXPECT_EQ(long_line.settings.Structure_solution_name, "X");
}

// The sections after [DEVICE] read from the open unit start at its first line, however far the
// unit has been read, and leave it at its first line.
TEST_F(SettingsPasses, SectionsReadFromTheOpenUnitStartAtItsFirstLine) {
    Write_Ini("[PARAMETERS]\ni_sig = 4.5\n\n[OPTIONS]\nexpert_mode = yes\n");
    ASSERT_TRUE(runtime::Open(Calculator::SETTINGS_UNIT, "vernadin.ini").ok());
    std::string line;
    ASSERT_TRUE(runtime::Read_Line(Calculator::SETTINGS_UNIT, line).ok());
    ASSERT_TRUE(runtime::Read_Line(Calculator::SETTINGS_UNIT, line).ok());
    Calculator::READ_INI_PARAMETERS_SECTIONS();
    EXPECT_EQ(Shared_State().SETTINGS_DATA.SEARCH_I_sig, 4.5f);
    EXPECT_TRUE(Shared_State().SETTINGS_DATA.Expert_mode);
    ASSERT_TRUE(runtime::Read_Line(Calculator::SETTINGS_UNIT, line).ok());
    EXPECT_EQ(line, "[PARAMETERS]");
}

}  // namespace
