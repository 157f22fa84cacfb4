// Broken and hostile settings files: each is read to its end with the warnings the reader
// gives, the settings it cannot use keep their values, and nothing grows past its bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "tests/calculator/shell/settings_test_support.hpp"

namespace {

using Calculator::Shared_State;

namespace fs = std::filesystem;
using namespace std::string_literals;

// Run turns each of these into folders, a file and the VERNADIN variable. Only the first two give
// the reader a file it can read; the other three put an absent file or a folder at the path it
// tries.
enum class Place {
    Current_Folder,     // vernadin.ini in the current folder
    Vernadin_Folder,    // in the folder VERNADIN names
    Missing,            // VERNADIN names a folder without the file
    Folder_In_Current,  // vernadin.ini is a folder of the current folder, no variable set
    Folder_In_Vernadin, // vernadin.ini is a folder of the folder VERNADIN names
};

// One row of the table. content is used only by the two places that write a file, so the rows for
// the other three pass an empty string.
struct Case {
    const char* name;
    Place place;
    std::string content;
    bool warns;  // the missing-file lines on the screen
    // Runs after the first reading and before the reset, so it looks at the shared state exactly
    // as that reading left it.
    std::function<void()> check;
};

// The sequence of std::mt19937 is fixed by the standard for a given seed, so a row meets the same
// bytes on every run and a failure can be repeated. Keeping the low 8 bits allows any byte,
// including NUL, line ends and '='.
std::string Junk(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (char& c : text) c = static_cast<char>(random() & 0xFF);
    return text;
}

// Every count within its table, every text within its field, no number that is not finite.
void Check_Bounds() {
    const Calculator::Settings_Data& s = Shared_State().SETTINGS_DATA;
    EXPECT_GE(s.WEB_count, 0);
    // A full table is allowed, so the count may equal the size, while the indices walked below end
    // at 9.
    EXPECT_LE(s.WEB_count, 10);
    EXPECT_GE(s.SHORTCUT_count, 0);
    EXPECT_LE(s.SHORTCUT_count, 10);
    EXPECT_GE(s.USER_MAT_count, 0);
    EXPECT_LE(s.USER_MAT_count, 5);
    // Pointers let the loop visit the fields in place without copying the strings.
    for (const std::string* text : {&s.USER_name, &s.USER_first_name, &s.USER_address, &s.USER_email, &s.USER_web,
                                    &s.USER_team, &s.DEVICE_diffractometer, &s.DEVICE_lab, &s.DEVICE_radiation,
                                    &s.DEVICE_wave, &s.MY_BROWSER.command, &s.MY_EDITOR.command, &s.MY_WORD.command,
                                    &s.MY_PDFLATEX.command, &s.Structure_solution_name})
        EXPECT_LE(text->size(), 256u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_LE(s.WEB_name[i].size(), 16u);
        EXPECT_LE(s.WEB_address[i].size(), 256u);
        EXPECT_LE(s.SHORTCUT_KW[i].size(), 32u);
        EXPECT_LE(s.SHORTCUT_DETAILS[i].size(), 32u);
    }
    // These texts hold the whole line with its key, as in "mat_3 =", so the bound is that of a
    // line and not of a value.
    for (const std::string& text : Calculator::Shared_State().USER_MAT_TEXT) EXPECT_LE(text.size(), 256u);
    EXPECT_LE(Calculator::Shared_State().CIF_CELL_MEASUREMENT.temperature.size(), 64u);
    // isfinite is false for NaN and for both infinities. A value such as 1e40, beyond the float
    // maximum of about 3.4e38, would show up here if it were converted without a check.
    EXPECT_TRUE(std::isfinite(Shared_State().CELL_AND_BEAM_DATA.wavelength));
    // Walks the whole table and not just the user's slots, so a bad value stored at a wrong index
    // is caught too.
    for (const auto& matrix : Calculator::Shared_State().TRANSF_MAT)
        for (const auto& row : matrix)
            for (const float value : row) EXPECT_TRUE(std::isfinite(value));
    // A settings unit left connected after a reading is a failure, even when the values are right.
    EXPECT_FALSE(runtime::Is_Connected(Calculator::SETTINGS_UNIT));
}

// Adds the layout step to the shared fixture, whose scratch folder, VERNADIN setter and reading
// helpers it uses.
class SettingsHostile : public Settings_Test::Settings_File_Test {
  protected:
    // Lays the file out as the case asks and reads it; returns the screen output.
    std::string Run(const Case& c) {
        // Made for every place, so that VERNADIN can name a folder that exists even when the file
        // in it does not.
        const fs::path elsewhere = folder_.path() / "elsewhere";
        fs::create_directories(elsewhere);
        switch (c.place) {
            case Place::Current_Folder: Write_Ini(c.content); break;
            case Place::Vernadin_Folder:
                Calculator_Test::Write_File(elsewhere / "vernadin.ini", c.content);
                vernadin_.Set(elsewhere.string());
                break;
            case Place::Missing: vernadin_.Set(elsewhere.string()); break;
            // The name exists but is a folder, so a test for mere existence would not be enough
            // for the reader.
            case Place::Folder_In_Current: fs::create_directories(folder_.path() / "vernadin.ini"); break;
            case Place::Folder_In_Vernadin:
                fs::create_directories(elsewhere / "vernadin.ini");
                vernadin_.Set(elsewhere.string());
                break;
        }
        return Read_Settings();
    }
};

TEST_F(SettingsHostile, EveryFileIsReadToItsEnd) {
    const std::string long_value(10000, 'x');
    // Built once before the loop, so it relies on the scratch folder keeping its path through the
    // TearDown and SetUp of each row. A folder in place of the file in the VERNADIN folder gives
    // this same message.
    const std::string missing_message = "   \n  !! " + (folder_.path() / "elsewhere" / "vernadin.ini").string() +
                                        " does not exist. Default values will be used.\n   \n";
    const std::vector<Case> cases = {
        {"unknown sections", Place::Current_Folder,
         "[NOTHING]\nfoo = bar\n[ALSO UNKNOWN]\n\x01=\x02\n[user ]\nname = no\n", false,
         [] {
             // "[user ]" differs from "[USER]" in case and by a blank, so the name under it is not
             // taken and the start-up "?" stays.
             EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "?");
             EXPECT_EQ(Shared_State().SETTINGS_DATA.WEB_count, 0);
             EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_MAT_count, 0);
         }},
        {"bad numbers", Place::Current_Folder,
         "[DEVICE]\nwave = 1.2.3\ntemperature = ,\n\n"
         "[USER TRANSFORMATION MATRICES]\nmat_1 = a b c d e f g h i\nmat_2 = 1e40 0 0 0 1 0 0 0 1\nmat_3 =\n",
         false,
         [] {
             // "1.2.3" is refused whole and not read as 1.2, so neither the wavelength nor its
             // keyword flag changes.
             EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.0f);
             EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
             EXPECT_EQ(Calculator::Shared_State().CIF_CELL_MEASUREMENT.temperature, "?");
             const LTMD::Mat3<float> identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
             // The user matrices mat_1 to mat_3 lie in slots 33 to 35. Words, an overflowing 1e40
             // and an empty value all leave the identity there.
             for (int k = 1; k <= 3; ++k) EXPECT_EQ(Calculator::Shared_State().TRANSF_MAT[32 + k], identity) << k;
             // A row whose numbers are refused still counts and keeps its text.
             EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_MAT_count, 3);
             EXPECT_EQ(Calculator::Shared_State().USER_MAT_TEXT[2], "mat_3 =");
         }},
        {"10,000-character lines", Place::Current_Folder,
         "[USER]\nname = " + long_value + "\n\n[WEB]\n" + std::string(10000, 'y') + "=z\nok = http://ok\n\n"
         "[USER SHORTCUTS]\n" + long_value + " = " + long_value + "\n\n" +
         "[EXTERNAL APPLICATIONS]\nbrowser = " + long_value + "\n",
         false,
         [] {
             // The line is cut at 256 characters and "name = " takes 7 of them, which leaves 249
             // for the value.
             EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, std::string(256 - 7, 'x'));
             EXPECT_EQ(Shared_State().SETTINGS_DATA.WEB_count, 2);  // the cut line has no "=" left: an entry, unchanged
             // Names are stored in upper case. The index is 1 because the cut line before it
             // already took entry 0.
             EXPECT_EQ(Shared_State().SETTINGS_DATA.WEB_name[1], "OK");
             EXPECT_EQ(Shared_State().SETTINGS_DATA.SHORTCUT_count, 0);  // cut before its "="
             // "browser = " takes 10 of the 256 characters, which leaves 246. The text is stored
             // even though the application is not marked as defined.
             EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_BROWSER.command, std::string(256 - 10, 'x'));
             EXPECT_FALSE(Shared_State().SETTINGS_DATA.MY_BROWSER.defined);
         }},
        {"binary junk", Place::Current_Folder, Junk(1 << 16, 1), false, [] {}},
        {"binary junk among sections", Place::Current_Folder,
         "[USER]\n" + Junk(5000, 2) + "\n[DEVICE]\nwave=" + Junk(300, 3) + "\n[USER SHORTCUTS]\n" +
             Junk(2000, 4) + "\n[USER TRANSFORMATION MATRICES]\nmat_1 =" + Junk(500, 5) + "\n",
         false, [] {}},
        {"NUL bytes and a line without its end", Place::Current_Folder,
         "[USER]\nname = a\0b\n[WEB]\nnul\0 = x\0y\n\n[USER]\nteam = last"s, false,
         [] {
             // The s suffix keeps the bytes after a NUL, which a plain literal would lose.
             // Adjacent literals join before the suffix applies, so in the content it covers the
             // NULs of the earlier lines as well.
             EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "a\0b"s);
             EXPECT_EQ(Shared_State().SETTINGS_DATA.WEB_name[0], "NUL\0"s);
             EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_team, "last");
         }},
        {"carriage returns alone", Place::Current_Folder, "[USER]\rname = x\r\r[DEVICE]\rwave = 1\r", false,
         [] { EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "?"); }},
        {"lines of nothing but '='", Place::Current_Folder,
         "=\n[USER]\n=\n\n[WEB]\n=\n\n[DEVICE]\n=\n\n[USER SHORTCUTS]\n=\n\n[USER TRANSFORMATION MATRICES]\n=\n"
         "\n[PROGRAMS]\n=\n",
         false,
         [] {
             // A lone "=" is an entry with an empty name for the web and shortcut tables, but it
             // is no matrix line, so that count stays 0.
             EXPECT_EQ(Shared_State().SETTINGS_DATA.WEB_count, 1);
             EXPECT_EQ(Shared_State().SETTINGS_DATA.WEB_name[0], "");
             EXPECT_EQ(Shared_State().SETTINGS_DATA.SHORTCUT_count, 1);
             EXPECT_EQ(Shared_State().SETTINGS_DATA.SHORTCUT_KW[0], "");
             EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_MAT_count, 0);
             // "=" alone contains no application key.
             EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_BROWSER.command, "");
         }},
        {"headers on the last line", Place::Current_Folder, "[USER]\n[DEVICE]\n[WEB]", false, [] {}},
        {"an empty file", Place::Current_Folder, "", false,
         [] {
             EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_ini, "vernadin.ini");
             EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "?");
         }},
        {"a file in the VERNADIN folder", Place::Vernadin_Folder, "[USER]\nname = There\n", false,
         [] { EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "There"); }},
        {"a missing file", Place::Missing, "", true,
         [] {
             // An empty name records that no file was read; after a reading, even of an empty
             // file, it is "vernadin.ini".
             EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_ini, "");
             EXPECT_EQ(Calculator::Shared_State().CIF_PARAMETER.COMPUTING_data_collection,
                       Calculator::Shared_State().CIF_PARAMETER_APEX.COMPUTING_data_collection);
         }},
        {"a folder named vernadin.ini in the current folder", Place::Folder_In_Current, "", false,
         [] { EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_ini, ""); }},
        {"a folder named vernadin.ini in the VERNADIN folder", Place::Folder_In_Vernadin, "", true,
         [] { EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_ini, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once for the whole test, so the rows must renew the fixture by
        // hand or they would see the settings of the row before.
        TearDown();
        SetUp();
        // Each case in a fresh folder of its own.
        fs::remove_all(folder_.path() / "vernadin.ini");
        // Without this the file from the VERNADIN row would still be there for the missing-file
        // row, and would block the folder of the same name in the last row.
        fs::remove_all(folder_.path() / "elsewhere");
        ::unsetenv("VERNADIN");
        const std::string screen = Run(c);
        // The comparison is exact, so a row without warnings must leave the screen empty.
        EXPECT_EQ(screen, c.warns ? missing_message : "");
        c.check();
        // For the rows with an empty check, such as the binary junk, these bounds and the repeated
        // reading are the real test.
        Check_Bounds();
        // A second reading of the same file (a reset) gives the same settings.
        const Calculator::Settings_Data first = Shared_State().SETTINGS_DATA;
        // Puts the start-up values back while the file and VERNADIN stay as they are, so the next
        // reading starts from the same point as the first.
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
        Read_Settings();
        // first is a copy, so the reset cannot alter it. A failure says only that something
        // differs, so compare the fields by hand to find which.
        EXPECT_TRUE(Shared_State().SETTINGS_DATA == first);
    }
}

}  // namespace
