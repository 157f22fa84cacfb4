// The settings file: the line helpers, where the file is looked for, and the application, web,
// user and device passes.
#include "calculator/shell/settings_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "tests/calculator/shell/settings_test_support.hpp"

namespace {

using Calculator::Shared_State;
using Settings_Test::Debug_Line;

namespace fs = std::filesystem;

// ---------------------------------------------------------------- line helpers

TEST(SettingsLineHelpers, PrepareCutsCommentsAndAdjusts) {
    // A "!" in the first column makes the whole line a comment and gives nullopt. Further in, it
    // only cuts off the rest, so a line can come back empty instead. Trailing blanks go in both
    // modes; left_adjust decides only about the leading ones.
    struct Case {
        const char* line;
        bool left_adjust;
        std::optional<std::string> prepared;
    };
    const Case cases[] = {
        {"! a comment", true, std::nullopt},
        {"!", true, std::nullopt},
        {"   ! indented comment", true, std::string()},  // not a comment line: blank after the cut
        {"  key = value ! note", true, std::string("key = value")},
        {"  key = value ! note", false, std::string("  key = value")},
        {"\tkey=1", true, std::string("\tkey=1")},  // only blanks are leading white space
        {"key = a!b!c", true, std::string("key = a")},
        {"", true, std::string()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Calculator::Prepare_Settings_Line(c.line, c.left_adjust), c.prepared) << "line: " << c.line;
}

// The value starts after the first "=", so later ones belong to it, and blanks are removed at both
// ends. The long case shows the order of steps: the 256 characters kept include the blank after
// "=", which leaves 255 letters once that blank is removed.
TEST(SettingsLineHelpers, ValueAndKeyMatch) {
    EXPECT_EQ(Calculator::Settings_Value("wave  =   0.71073  "), "0.71073");
    EXPECT_EQ(Calculator::Settings_Value("url = a=b"), "a=b");
    EXPECT_EQ(Calculator::Settings_Value("key ="), "");
    EXPECT_EQ(Calculator::Settings_Value("no equal sign"), "");
    // At most 256 characters after the "=", then left-adjusted.
    EXPECT_EQ(Calculator::Settings_Value("k = " + std::string(300, 'v')), std::string(255, 'v'));

    // Leading characters, case ignored on both sides, "=" required.
    EXPECT_TRUE(Calculator::Settings_Key_Matches("diffractometer = APEX", "diffracto"));
    // The key needs to match only the start of the line, so WAVE_A answers to wave. A leading
    // blank prevents the match, which is why a line has to be left-adjusted before its key is
    // tested.
    EXPECT_TRUE(Calculator::Settings_Key_Matches("WAVE_A = 1", "wave"));
    EXPECT_TRUE(Calculator::Settings_Key_Matches("cif_torsion_limit = 160", "CIF_torsion_limit"));
    EXPECT_FALSE(Calculator::Settings_Key_Matches("wave 1.5", "wave"));
    EXPECT_FALSE(Calculator::Settings_Key_Matches("wa = 1", "wave"));
    EXPECT_FALSE(Calculator::Settings_Key_Matches(" wave = 1", "wave"));
}

// Each rule moves a switch in one direction. Settings_Switch_On can turn false into true and
// leaves true alone even for "0"; Settings_Switch_Off does the reverse. Words such as "true" and
// "false" are not recognised and change nothing.
TEST(SettingsLineHelpers, SwitchesMoveOnlyAwayFromStartUp) {
    struct Case {
        bool start;
        const char* text;
        bool on_rule;  // Settings_Switch_On, else Settings_Switch_Off
        bool result;
    };
    const Case cases[] = {
        {false, "1", true, true},   {false, "yes", true, true}, {false, "Y", true, true},
        {false, "true", true, false}, {false, "", true, false}, {true, "0", true, true},
        {true, "0", false, false},  {true, "No", false, false}, {true, "false", false, true},
        {true, "", false, true},    {false, "1", false, false},
    };
    for (const Case& c : cases) {
        // The switch is changed in place, so it has to hold the start-up value before the call.
        bool value = c.start;
        if (c.on_rule) Calculator::Settings_Switch_On(value, c.text);
        else Calculator::Settings_Switch_Off(value, c.text);
        EXPECT_EQ(value, c.result) << c.start << " '" << c.text << "' " << c.on_rule;
    }
}

TEST(SettingsLineHelpers, NumbersInFreeFormat) {
    // The read member is the expected return value. When it is false, the variable must still hold
    // the 9.0 it had before the call.
    struct Case {
        const char* text;
        bool read;
        float value;
    };
    // A blank or a comma ends the number, so "7,8" reads as 7, but a bracket does not, so "150(2)"
    // is refused. Texts for infinity or NaN and values beyond the range of a float are refused
    // too. A fraction is divided out, " 1/2 A" giving 0.5, and needs a denominator that is a
    // number other than zero.
    const Case cases[] = {
        {"1.5406", true, 1.5406f}, {"  2.5  3.5", true, 2.5f}, {"7,8", true, 7.0f}, {"-3e-1", true, -0.3f},
        {"abc", false, 9.0f},      {"", false, 9.0f},          {"/", false, 9.0f},   {"NaN", false, 9.0f},
        {"Infinity", false, 9.0f}, {"1e99", false, 9.0f},      {"150(2)", false, 9.0f},
        // A fraction is read whole, never as its numerator.
        {"7/2", true, 3.5f},       {" 1/2 A", true, 0.5f},     {"-10/4,", true, -2.5f}, {"7/0", false, 9.0f},
        {"7/", false, 9.0f},       {"7/x", false, 9.0f},
    };
    for (const Case& c : cases) {
        float value = 9.0f;
        EXPECT_EQ(Calculator::Settings_Real(c.text, value), c.read) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
    // The first call replaces 4 by 250000, and the refused texts after it must leave that in
    // place. 99999999999 is refused because it does not fit a 32-bit int.
    int count = 4;
    EXPECT_TRUE(Calculator::Settings_Integer("250000 reflections", count));
    EXPECT_EQ(count, 250000);
    EXPECT_FALSE(Calculator::Settings_Integer("3.5", count));
    EXPECT_FALSE(Calculator::Settings_Integer("many", count));
    EXPECT_FALSE(Calculator::Settings_Integer("99999999999", count));
    EXPECT_FALSE(Calculator::Settings_Integer("30/2", count));  // a count is no fraction
    EXPECT_EQ(count, 250000);
}

// ---------------------------------------------------------------- location

using SettingsLocation = Settings_Test::Settings_File_Test;

// Three files compete here, each with another user name, so the name that is read tells which one
// was used. The folders from the environment variables are still recorded although neither of
// their settings files is read.
TEST_F(SettingsLocation, LocalFileWinsAndThePlotterComesFromCurvello) {
    const fs::path other = folder_.path() / "other";
    const fs::path plotter = folder_.path() / "plotter";
    fs::create_directories(other);
    fs::create_directories(plotter);
    Calculator_Test::Write_File(other / "vernadin.ini", "[USER]\nname = Other\n");
    Calculator_Test::Write_File(plotter / "vernadin.ini", "[USER]\nname = Plotter\n");
    vernadin_.Set(other.string());
    // The trailing slash is there to be removed: the recorded path must come without it, and the
    // program path must not get a double one.
    curvello_.Set(plotter.string() + "/");
    EXPECT_EQ(Read_Ini("[USER]\nname = Local\n"), "");
    // A file found in the current folder is recorded by its bare name, while the style sheet still
    // comes from the VERNADIN folder.
    EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_ini, "vernadin.ini");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "Local");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_path, other.string());
    EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_css, other.string() + "/vernadin.css");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.Curvello_path, plotter.string());
    EXPECT_EQ(Shared_State().SETTINGS_DATA.Curvello_exe, plotter.string() + "/curvello");
}

TEST_F(SettingsLocation, VernadinFolderInQuotesWithTrailingBackslash) {
    const fs::path dir = folder_.path() / "my settings";
    fs::create_directories(dir);
    Calculator_Test::Write_File(dir / "vernadin.ini", "[USER]\nname = Quoted\n");
    // The variable holds a quote, the folder, a backslash and a quote. Both quotes have to go
    // before the backslash is the last character and can be removed; the file names are then
    // joined with a slash.
    vernadin_.Set("\"" + dir.string() + "\\\"");
    Debug_On();
    EXPECT_EQ(Read_Settings(), "");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_path, dir.string());
    EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_css, dir.string() + "/vernadin.css");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_report_css, dir.string() + "/vernadin_report.css");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_ini, dir.string() + "/vernadin.ini");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "Quoted");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.Curvello_exe, "");
    const std::vector<std::string> lines = Debug_Lines();
    // Only the start of the trace is compared. The minimum keeps the end iterator inside the
    // vector when fewer than 12 lines were written, so a short trace fails the comparison instead
    // of reading past the end.
    const std::vector<std::string> head(lines.begin(), lines.begin() + std::min<std::size_t>(lines.size(), 12));
    // With no Curvello folder set, the trace gets a notice, and both Curvello entries are still
    // listed with empty values.
    const std::vector<std::string> expected = {
        " . debug_level 2 :  routine = READ_VERNADIN_INI",
        "",
        "Curvello not installed or wrong Curvello environment variable.",
        "",
        "",
        Debug_Line("VERNADIN_ini", dir.string() + "/vernadin.ini"),
        Debug_Line("VERNADIN_css", dir.string() + "/vernadin.css"),
        Debug_Line("VERNADIN_report_css", dir.string() + "/vernadin_report.css"),
        "",
        Debug_Line("Curvello_path", ""),
        Debug_Line("Curvello_exe", ""),
        "",
    };
    EXPECT_EQ(head, expected);
}

// There is no local file and the VERNADIN folder is not given, so the search goes on to the
// Curvello folder. Its trailing backslash is removed just as a slash is.
TEST_F(SettingsLocation, PlotterFolderIsTheLastPlaceToLook) {
    const fs::path plotter = folder_.path() / "plotter";
    fs::create_directories(plotter);
    Calculator_Test::Write_File(plotter / "vernadin.ini", "[USER]\nname = Plotter\n");
    curvello_.Set(plotter.string() + "\\");
    EXPECT_EQ(Read_Settings(), "");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_ini, plotter.string() + "/vernadin.ini");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.Curvello_exe, plotter.string() + "/curvello");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "Plotter");
}

TEST_F(SettingsLocation, MissingFileGivesTheDefaults) {
    struct Case {
        std::string variable;  // VERNADIN
        std::string named;     // the path the message names
    };
    // This folder is never created, so the variable is set but leads to no file.
    const std::string dir = (folder_.path() / "nowhere").string();
    const Case cases[] = {
        {dir, dir + "/vernadin.ini"},
        {"'" + dir + "'", "'" + dir + "/vernadin.ini'"},  // single quotes stay: the test fails
    };
    for (const Case& c : cases) {
        // The shared state goes back to its start values for each row; otherwise the defaults
        // loaded by the first row could make the second one pass.
        SetUp();
        vernadin_.Set(c.variable);
        EXPECT_EQ(Read_Settings(), "   \n  !! " + c.named + " does not exist. Default values will be used.\n   \n");
        // The file name is left empty when the file is missing, and the CIF texts are taken from
        // the APEX copy.
        EXPECT_EQ(Shared_State().SETTINGS_DATA.VERNADIN_ini, "");
        EXPECT_EQ(Shared_State().CIF_PARAMETER.MEASUREMENT_device_type, Calculator::Shared_State().CIF_PARAMETER_APEX.MEASUREMENT_device_type);
        EXPECT_EQ(Shared_State().CIF_PARAMETER.COMPUTING_data_collection, Calculator::Shared_State().CIF_PARAMETER_APEX.COMPUTING_data_collection);
    }
}

TEST_F(SettingsLocation, MissingFileInDebugMode) {
    vernadin_.Set((folder_.path() / "nowhere").string());
    Debug_On();
    Read_Settings();
    const std::vector<std::string> lines = Debug_Lines();
    const std::string message =
        " !! " + (folder_.path() / "nowhere" / "vernadin.ini").string() + " does not exist. Default values will be used.";
    // Other trace lines come before the message, so it is searched for by its full text. The two
    // assertions below make sure that a line exists on either side before it is read.
    const auto at = std::find(lines.begin(), lines.end(), message);
    ASSERT_NE(at, lines.end());
    ASSERT_GT(at - lines.begin(), 0);
    EXPECT_EQ(*(at - 1), "");
    ASSERT_NE(at + 1, lines.end());
    EXPECT_EQ(*(at + 1), "");
    // The default values follow.
    EXPECT_GT(lines.end() - at, 3);
}

// With no local file and no folder to look in, the reader stops early. Unlike the case of a named
// but missing file, it prints no message and does not load the APEX defaults.
TEST_F(SettingsLocation, NoPlaceKnownChangesNothing) {
    // Both are copies taken before the reading. References would follow the shared state and
    // compare equal whatever happened.
    const Calculator::Settings_Data before = Shared_State().SETTINGS_DATA;
    const Calculator::Cif_Parameter cif_before = Shared_State().CIF_PARAMETER;
    Debug_On();
    EXPECT_EQ(Read_Settings(), "");
    EXPECT_TRUE(Shared_State().SETTINGS_DATA == before);
    EXPECT_TRUE(Shared_State().CIF_PARAMETER == cif_before);
    EXPECT_EQ(Debug_Lines(), (std::vector<std::string>{" . debug_level 2 :  routine = READ_VERNADIN_INI", "",
                                                      "No environment variable defined for VERNADIN.", ""}));
}

TEST_F(SettingsLocation, LocalFileFoundWithoutRegardToCase) {
    // Where file names are case-sensitive, the exact name vernadin.ini does not exist here, so the
    // file is found only by a comparison that ignores case.
    Calculator_Test::Write_File(folder_.path() / "VERNADIN.INI", "[USER]\nname = Upper\n");
    Read_Settings();
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "Upper");
}

// ---------------------------------------------------------------- applications

using SettingsApplications = Settings_Test::Settings_File_Test;

// The command keeps its text exactly, quotes included, whether or not its program is found. The
// defined flag is a separate result and tells whether the program was found.
TEST_F(SettingsApplications, CommandsKeepTheirTextAndTestTheirFile) {
    const fs::path program = folder_.path() / "My Programs" / "Browse";
    fs::create_directories(program.parent_path());
    Calculator_Test::Write_File(program, "#!/bin/sh\n");
    Read_Ini("[EXTERNAL APPLICATIONS]\n"
             "browser = \"" + program.string() + "\"\n"
             "editor = /no/such/editor\n"
             "word = first\n"
             "Word = soffice --writer\n"   // the later line wins
             "! PDFLATEX = commented out\n");
    // The quotes stay in the command because the launcher splits the text again later, and the
    // folder name holds a blank.
    EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_BROWSER.command, "\"" + program.string() + "\"");
    EXPECT_TRUE(Shared_State().SETTINGS_DATA.MY_BROWSER.defined);
    EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_EDITOR.command, "/no/such/editor");
    EXPECT_FALSE(Shared_State().SETTINGS_DATA.MY_EDITOR.defined);
    EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_WORD.command, "soffice --writer");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_PDFLATEX.command, "");
    EXPECT_FALSE(Shared_State().SETTINGS_DATA.MY_PDFLATEX.defined);
}

// A program is defined when the launcher can start it: the first word of the command, on the
// search path when it is a bare name, with the options after it.
TEST_F(SettingsApplications, ProgramsOnTheSearchPathAndWithOptionsAreDefined) {
    const fs::path bin = folder_.path() / "bin";
    fs::create_directories(bin / "my apps");
    // Owner permissions include the right to execute, so each of these files can count as a
    // program.
    for (const fs::path& program : {bin / "mybrowser", bin / "my apps" / "rec.sh"}) {
        Calculator_Test::Write_File(program, "#!/bin/sh\n");
        fs::permissions(program, fs::perms::owner_all);
    }
    // This file is executable as well, so its place outside the search path is the only thing that
    // can rule it out.
    Calculator_Test::Write_File(folder_.path() / "localbrowser", "#!/bin/sh\n");
    fs::permissions(folder_.path() / "localbrowser", fs::perms::owner_all);
    const Settings_Test::Environment_Variable path("PATH");
    // The bin folder is put in front of the usual ones, so the bare name mybrowser resolves to the
    // file written above.
    path.Set(bin.string() + ":/usr/bin:/bin");
    struct Case {
        std::string command;
        bool defined;
    };
    // Options after the program do not affect the result. An unquoted path with blanks counts
    // because the complete text names an existing file. In the last row the added x makes the
    // first word a file that does not exist.
    const Case cases[] = {
        {"mybrowser", true},
        {"mybrowser --new-window", true},
        {"\"" + (bin / "my apps" / "rec.sh").string() + "\" --new-window", true},
        {(bin / "my apps" / "rec.sh").string(), true},  // a path with blanks, unquoted
        {"nosuchbrowser --new-window", false},
        {"localbrowser", false},  // a file of the current folder is not on the search path
        {(bin / "mybrowser").string() + "x --new-window", false},
    };
    for (const Case& c : cases) {
        // The start values are restored for each row, so a flag set by an earlier command cannot
        // carry over.
        SetUp();
        Read_Ini("[EXTERNAL APPLICATIONS]\nbrowser = " + c.command + "\n");
        EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_BROWSER.command, c.command);
        EXPECT_EQ(Shared_State().SETTINGS_DATA.MY_BROWSER.defined, c.defined) << c.command;
    }
}

// A key is the whole name before "=" in the applications section: a value or a key elsewhere
// that holds the word names no program.
TEST_F(SettingsApplications, KeysAreWholeNamesOfTheirSection) {
    // Each line is a near miss. my_browser contains browser but is another name, Wordsworth and
    // Editorial hold program keys inside their values, the browser line stands in the user
    // section, and PDFLATEX is part of a device value.
    Read_Ini("[EXTERNAL APPLICATIONS]\n"
             "editor = /usr/bin/vi\n"
             "my_browser = /opt/other\n"
             "\n"
             "[USER]\n"
             "name = Wordsworth\n"
             "team = Editorial board\n"
             "browser = /opt/not/here\n"
             "\n"
             "[DEVICE]\n"
             "lab = PDFLATEX = no\n");
    const Calculator::Settings_Data& s = Shared_State().SETTINGS_DATA;
    EXPECT_EQ(s.MY_EDITOR.command, "/usr/bin/vi");
    // The expected flag is looked up on the machine that runs the test, since vi need not be
    // installed there.
    EXPECT_EQ(s.MY_EDITOR.defined, fs::exists("/usr/bin/vi"));
    EXPECT_EQ(s.MY_WORD.command, "");
    EXPECT_EQ(s.MY_BROWSER.command, "");
    EXPECT_EQ(s.MY_PDFLATEX.command, "");
    EXPECT_EQ(s.USER_name, "Wordsworth");
    EXPECT_EQ(s.USER_team, "Editorial board");
}

// ---------------------------------------------------------------- web

using SettingsWeb = Settings_Test::Settings_File_Test;

// Both web headers feed the same list, which goes on counting from one body to the next. A comment
// line is skipped without using an entry, whereas a line without "=" uses one and leaves its name
// empty.
TEST_F(SettingsWeb, EntriesUpToTenOverEveryBody) {
    std::string text = "[web address]\n"
                       "  Crystallography Open Database = http://cod.example/search?a=b ! the COD\n"
                       "no equal sign here\n"
                       "! skipped\n"
                       "icsd=http://icsd.example\n"
                       "\n"
                       "[OTHER]\n"
                       "[WEB]\n";
    // The first body fills entries 0 to 2, so site3 lands in entry 3 and site9 in entry 9, the
    // last of the ten. site10 and the eleventh line find the list full and are dropped.
    for (int i = 3; i <= 10; ++i) text += "site" + std::to_string(i) + " = http://" + std::to_string(i) + "\n";
    text += "eleventh = http://11\n";
    Read_Ini(text);
    const Calculator::Settings_Data& s = Shared_State().SETTINGS_DATA;
    // The count is asserted because the entries checked below have a meaning only when the list
    // was filled this far.
    ASSERT_EQ(s.WEB_count, 10);
    // Names are put in capitals and cut to 16 characters: two leading blanks and 14 letters
    // remain. The address is cut at the comment mark and split at the first "=", so its own "a=b"
    // survives.
    EXPECT_EQ(s.WEB_name[0], "  CRYSTALLOGRAPH");  // leading blanks stay, cut at 16
    EXPECT_EQ(s.WEB_address[0], "http://cod.example/search?a=b");
    EXPECT_EQ(s.WEB_name[1], "");                 // a line without "=" takes an entry
    EXPECT_EQ(s.WEB_name[2], "ICSD");
    EXPECT_EQ(s.WEB_address[2], "http://icsd.example");
    EXPECT_EQ(s.WEB_name[3], "SITE3");
    EXPECT_EQ(s.WEB_name[9], "SITE9");
}

TEST_F(SettingsWeb, BodyEndsAtABracketLine) {
    // The bracket line stops the web body, so b is not counted as a second address. Its key names
    // no user field either, and the user name keeps its start value "?".
    Read_Ini("[WEB ADDRESS]\na = http://a\n[USER]\nb = http://b\n");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.WEB_count, 1);
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "?");
}

// ---------------------------------------------------------------- user

using SettingsUser = Settings_Test::Settings_File_Test;

TEST_F(SettingsUser, HeadersWithCaseAndKeysByTheirLeadingCharacters) {
    // Both [user] and [AUTHOR(S)] open a user body, and the later name replaces the earlier one.
    // The line first_name does not touch the name because a key is matched from the start of the
    // line. An unknown key is ignored, and [USER SHORTCUTS] is a section of its own, so its name
    // line does not count here.
    Read_Ini("[user]\nname = Lower\n\n"
             "[AUTHOR(S)]\nName = Curie ! surname\nfirst_name = Marie\naddress = Rue d'Ulm = Paris\n"
             "email = mc@example.org\nwebsite = https://example.org\nteam =\nunknown = x\n\n"
             "[USER SHORTCUTS]\nname = Shortcut\n");
    const Calculator::Settings_Data& s = Shared_State().SETTINGS_DATA;
    EXPECT_EQ(s.USER_name, "Curie");
    EXPECT_EQ(s.USER_first_name, "Marie");
    EXPECT_EQ(s.USER_address, "Rue d'Ulm = Paris");
    EXPECT_EQ(s.USER_email, "mc@example.org");
    EXPECT_EQ(s.USER_web, "https://example.org");
    // A key with nothing after "=" stores an empty text, which differs from the "?" of a field
    // that was never given.
    EXPECT_EQ(s.USER_team, "");
}

// ---------------------------------------------------------------- device

using SettingsDevice = Settings_Test::Settings_File_Test;

TEST_F(SettingsDevice, MolybdenumRadiationSelectsTheAnticathode) {
    // The radiation line and the wave line act on different values. The wavelength for the
    // calculations becomes the first wavelength of the chosen anticathode, while the text for the
    // CIF is the 0.5 of the wave line. The temperature keeps only its first word, so the unit is
    // dropped.
    Read_Ini("[device]\nlab = Lab 3\nradiation = x_mo\nwave = 0.5\ntemperature = 150(2) K\n");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.X_rays);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.neutrons);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    EXPECT_TRUE(Shared_State().X_TARGET[1].selected);
    EXPECT_EQ(Shared_State().X_TARGET[1].label, "Mo");
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, Shared_State().X_TARGET[1].wave[0]);
    EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_type, "MoK\\a");
    EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_wavelength, "0.5");
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.temperature, "150(2)");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.DEVICE_lab, "Lab 3");
}

TEST_F(SettingsDevice, RadiationTexts) {
    // The four flags and the wavelength are the state expected after reading. A cif_type of "?" is
    // a mark of this table and means that the radiation type must stay as it was.
    struct Case {
        const char* radiation;
        bool x_rays, neutrons, beam, wave_flag;
        float wavelength;
        const char* cif_type;
    };
    // The wave line sets 1.25 in each row, and X_CU and x_ag then replace it by the wavelength of
    // their anticathode. The text "neut" has to match as a whole: "neutrons" leaves the X-ray beam
    // alone, though its wave line still sets the wavelength and the flag.
    const Case cases[] = {
        {"X", true, false, true, false, 1.25f, "?"},     // no anticathode: the WAVE flag is cleared
        {"X_CU", true, false, true, true, 1.5406f, "CuK\\a"},
        {"x_ag", true, false, true, true, 0.55942f, "AgK\\a"},
        {"neut", false, true, true, true, 1.25f, "?"},
        {"neutrons", true, false, false, true, 1.25f, "?"},  // changes nothing
    };
    for (const Case& c : cases) {
        SetUp();
        // Saved after the reset and before the reading, as the value to compare with in the rows
        // that leave the type unchanged.
        const std::string cif_type = Shared_State().CIF_PARAMETER.RADIATION_type;
        // The beam type, which the calculations read, starts as X-rays and follows the flags.
        Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE = "x-rays";
        Read_Ini(std::string("[DEVICE]\nradiation = ") + c.radiation + "\nwave = 1.25\n");
        EXPECT_EQ(Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE, c.neutrons ? "neutrons" : "x-rays") << c.radiation;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.X_rays, c.x_rays) << c.radiation;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.neutrons, c.neutrons) << c.radiation;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM, c.beam) << c.radiation;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE, c.wave_flag) << c.radiation;
        EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, c.wavelength) << c.radiation;
        EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_type, std::string(c.cif_type) == "?" ? cif_type : c.cif_type)
            << c.radiation;
    }
}

TEST_F(SettingsDevice, DiffractometerSelectsItsTexts) {
    // A null copy stands for a text that selects no diffractometer, so the CIF values must stay as
    // they were before the reading.
    struct Case {
        const char* diffractometer;
        const Calculator::Cif_Parameter* copy;
    };
    // The name has to stand at the start of the text, in capitals or not: "KCCD Nonius" is
    // accepted, but "Bruker APEXII" is not. Excalibur is accepted as another spelling for the
    // XCALIBUR texts.
    const Case cases[] = {
        {"apexII", &Calculator::Shared_State().CIF_PARAMETER_APEX},
        {"Bruker APEXII", nullptr},
        {"KCCD Nonius", &Calculator::Shared_State().CIF_PARAMETER_KCCD},
        {"Excalibur", &Calculator::Shared_State().CIF_PARAMETER_XCALIBUR},
        {"supernova", &Calculator::Shared_State().CIF_PARAMETER_SUPERNOVA},
        {"D8_VENTURE_MO", &Calculator::Shared_State().CIF_PARAMETER_D8_VENTURE_MO},
    };
    for (const Case& c : cases) {
        SetUp();
        // A copy, not a reference, because it is the expected result when the reading selects
        // nothing.
        const Calculator::Cif_Parameter before = Shared_State().CIF_PARAMETER;
        Read_Ini(std::string("[DEVICE]\ndiffractometer = ") + c.diffractometer + "\n");
        const Calculator::Cif_Parameter& expected = c.copy ? *c.copy : before;
        EXPECT_EQ(Shared_State().CIF_PARAMETER.MEASUREMENT_device_type, expected.MEASUREMENT_device_type) << c.diffractometer;
        EXPECT_EQ(Shared_State().CIF_PARAMETER.DIFFRACTION_detector, expected.DIFFRACTION_detector) << c.diffractometer;
        EXPECT_EQ(Shared_State().CIF_PARAMETER.COMPUTING_data_reduction, expected.COMPUTING_data_reduction) << c.diffractometer;
        // The text of the line is recorded as written even when it selects no diffractometer.
        EXPECT_EQ(Shared_State().SETTINGS_DATA.DEVICE_diffractometer, c.diffractometer);
    }
}

// The radiation and wave lines hold over the radiation of the diffractometer's copy: the CIF
// names the radiation of the run. A copy of the same radiation gives its wavelength when no wave
// line does; a copy of another radiation gives none, and the anticathode's K-alpha1 stands.
TEST_F(SettingsDevice, RadiationLinesHoldOverTheDeviceCopy) {
    struct Case {
        const char* lines;
        const char* type;
        const char* wavelength;
    };
    // A wavelength from a wave line keeps its digits as typed, so 0.7093 stays as it is. One taken
    // from the anticathode is written with five decimals, as in 1.54060. The APEX row with X_Cu
    // and no wave line must not show 0.71073, which belongs to molybdenum.
    const Case cases[] = {
        {"diffractometer = APEX\nradiation = X_Cu\nwave = 1.54178\n", "CuK\\a", "1.54178"},
        {"diffractometer = APEX\nradiation = X_Cu\n", "CuK\\a", "1.54060"},
        {"diffractometer = X2S\nradiation = X_Ag\n", "AgK\\a", "0.55942"},
        {"diffractometer = APEX\nradiation = X_Mo\n", "MoK\\a", "0.71073"},   // the copy's own radiation
        {"diffractometer = KCCD\nwave = 0.7093\n", "MoK\\a", "0.7093"},
        {"diffractometer = APEX\n", "MoK\\a", "0.71073"},
    };
    for (const Case& c : cases) {
        SetUp();
        Read_Ini(std::string("[DEVICE]\n") + c.lines);
        EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_type, c.type) << c.lines;
        EXPECT_EQ(Shared_State().CIF_PARAMETER.RADIATION_wavelength, c.wavelength) << c.lines;
    }
}

TEST_F(SettingsDevice, BodiesEndAtBlankCommentAndHeaderLines) {
    // The indented comment is blank once it is cut, so it ends the first body, and the radiation
    // line after it belongs to no section. A header that ends a body is used up in doing so and
    // opens no new one, so the wave line is not read. An empty line between two sections avoids
    // that. The second lab replaces the first.
    Read_Ini("[DEVICE]\nlab = First\n   ! an indented comment ends the body\nradiation = neut\n"
             "\n"
             "[DEVICE]\ndiffractometer = KCCD\nlab = Second\n"
             "[DEVICE]\nwave = 2.5\n");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.DEVICE_lab, "Second");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.DEVICE_radiation, "?");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.DEVICE_wave, "?");  // the third header ended the second body
    EXPECT_EQ(Shared_State().SETTINGS_DATA.DEVICE_diffractometer, "KCCD");
}

TEST_F(SettingsDevice, ValuesThatAreNoNumbersKeepWhatWasThere) {
    // The wavelength is set before the reading to a value the file does not contain, so that an
    // unwanted change would show.
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.75f;
    Read_Ini("[DEVICE]\nwave = unknown\ntemperature =\n");
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.75f);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    // The text of the line is recorded although it could not be read as a number; only the
    // wavelength and its flag are left alone. An empty temperature likewise leaves the "?" in
    // place.
    EXPECT_EQ(Shared_State().SETTINGS_DATA.DEVICE_wave, "unknown");
    EXPECT_EQ(Shared_State().CIF_CELL_MEASUREMENT.temperature, "?");
}

TEST_F(SettingsDevice, AWavelengthWrittenAsAFractionIsReadWhole) {
    Read_Ini("[DEVICE]\nwave = 1/2\n");
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.5f);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
    // The first reading has set the wave flag. Without this reset it would still be on, and the
    // check after the division by zero would fail.
    SetUp();
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.75f;
    Read_Ini("[DEVICE]\nwave = 1/0\n");
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 0.75f);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE);
}

TEST_F(SettingsDevice, DebugDumpOfAKccdDevice) {
    Debug_On();
    Read_Ini("[DEVICE]\ndiffractometer = KCCD\nlab = L\nradiation = X_MO\nwave = 0.71073\n");
    // A reference is enough here because the expected lines are built from it after the reading,
    // when the values are final.
    const Calculator::Cif_Parameter& p = Shared_State().CIF_PARAMETER;
    // The order of these lines is part of the test: the four device lines come first, then the
    // measurement, diffraction, radiation and computing texts. A field added to the dump in
    // between needs a line here too.
    const std::vector<std::string> expected = {
        Debug_Line("DEVICE_diffractometer", "KCCD"),
        Debug_Line("DEVICE_lab", "L"),
        Debug_Line("DEVICE_radiation", "X_MO"),
        Debug_Line("DEVICE_wave", "0.71073"),
        Debug_Line("MEASUREMENT_device_type", p.MEASUREMENT_device_type),
        Debug_Line("MEASUREMENT_method", p.MEASUREMENT_method),
        Debug_Line("MEASUREMENT_device", p.MEASUREMENT_device),
        Debug_Line("DIFFRACTION_source", p.DIFFRACTION_source),
        Debug_Line("DIFFRACTION_detector", p.DIFFRACTION_detector),
        Debug_Line("DIFFRACTION_detector_area", p.DIFFRACTION_detector_area),
        Debug_Line("RADIATION_wavelength", p.RADIATION_wavelength),
        Debug_Line("RADIATION_type", p.RADIATION_type),
        Debug_Line("RADIATION_source", p.RADIATION_source),
        Debug_Line("RADIATION_monochromator", p.RADIATION_monochromator),
        Debug_Line("RADIATION_probe", p.RADIATION_probe),
        Debug_Line("COMPUTING_data_collection", p.COMPUTING_data_collection),
        Debug_Line("COMPUTING_cell_refinement", p.COMPUTING_cell_refinement),
        Debug_Line("COMPUTING_data_reduction", p.COMPUTING_data_reduction),
    };
    const std::vector<std::string> lines = Debug_Lines();
    // The device block stands somewhere within a longer trace, so its first line is searched for.
    // The length is then asserted, so that the block taken from there cannot reach past the end.
    const auto first = std::find(lines.begin(), lines.end(), expected.front());
    ASSERT_NE(first, lines.end());
    ASSERT_GE(lines.end() - first, static_cast<long>(expected.size()));
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected.size())), expected);
    // The comparison above only shows that the dump agrees with the current values. This line ties
    // those values to the KCCD copy.
    EXPECT_EQ(p.DIFFRACTION_source, Calculator::Shared_State().CIF_PARAMETER_KCCD.DIFFRACTION_source);
}

// ---------------------------------------------------------------- whole readings

using SettingsReading = Settings_Test::Settings_File_Test;

TEST_F(SettingsReading, CrLfLinesAndASecondReadingGiveTheSameSettings) {
    // Each line ends in a carriage return as well as a newline. If the carriage return were kept,
    // the values would end in it and the empty lines would not count as blank, so the bodies would
    // not end where they should.
    Write_Ini("[USER]\r\nname = Curie\r\n\r\n[WEB]\r\ncod = http://cod\r\n\r\n"
              "[DEVICE]\r\ndiffractometer = APEX\r\nradiation = X_CU\r\n\r\n"
              "[USER SHORTCUTS]\r\nLM = LIST_MAT\r\n");
    Read_Settings();
    EXPECT_EQ(Shared_State().SETTINGS_DATA.USER_name, "Curie");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.WEB_address[0], "http://cod");
    EXPECT_EQ(Shared_State().SETTINGS_DATA.SHORTCUT_DETAILS[0], "LIST_MAT");
    // All three are copies of the state after the first reading, kept because the second one
    // writes to the same shared objects.
    const Calculator::Settings_Data first = Shared_State().SETTINGS_DATA;
    const Calculator::Cif_Parameter first_cif = Shared_State().CIF_PARAMETER;
    const Calculator::Keyword_Flags first_flags = Shared_State().KEYWORD_FLAGS;
    // The reset runs the table, the start-up values and the reader again.
    Calculator::DEF_TRANSFORMATION_MATRIX();
    // The start values have to be restored between the readings, so that lists filled by counting
    // begin again from nothing. The web list must hold one entry after the second reading, not
    // two.
    Calculator::VERNADIN_INIT();
    Read_Settings();
    EXPECT_TRUE(Shared_State().SETTINGS_DATA == first);
    EXPECT_TRUE(Shared_State().CIF_PARAMETER == first_cif);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS == first_flags);
    // The reader has to release its unit when it is done, so that a later reading can open the
    // file again.
    EXPECT_FALSE(runtime::Is_Connected(Calculator::SETTINGS_UNIT));
}

}  // namespace
