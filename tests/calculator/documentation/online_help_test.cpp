// The banners, the command-line help, the keyword help of a request and its word table, the
// keyword help table and the expert list.
#include "calculator/documentation/online_help.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/documentation/keyword_help.hpp"
#include "calculator/documentation/text_tables.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/keyword_names.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// The screen lines printed while run() runs, without the two columns WRITE_INFO puts first.
template <class Run>
std::vector<std::string> Printed(Run run) {
    testing::internal::CaptureStdout();
    run();
    std::vector<std::string> lines;
    std::istringstream in(testing::internal::GetCapturedStdout());
    // A line shorter than two characters is kept whole, because substr(2) on it would throw
    // std::out_of_range. A printed line of three blanks comes back as " ", which is why blank
    // screen lines are compared with " " below.
    for (std::string line; std::getline(in, line);) lines.push_back(line.size() >= 2 ? line.substr(2) : line);
    return lines;
}

// Code under test and tests share one Shared_State(), so each test starts from a fresh
// initialisation and takes nothing from the test before it.
class Online_Help_Test : public testing::Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        // The text tables are emptied as well, so a test that reads HELP_LINE or CLA_LINE directly
        // must first call the DEF_ routine that fills them, or it sees zero counts and empty
        // lines.
        Shared_State().TEXT_MODULE = Text_Module{};
    }
    // Puts the words into HELP_ARG from index 0 and sets NB_HELP to their number. Slots past that
    // number keep the words of an earlier request, so NB_HELP alone bounds what is read. The
    // caller must not pass more words than HELP_ARG has slots, since the index is not checked.
    void Request(const std::vector<std::string>& words) {
        Shared_State().KEYWORD_FLAGS.NB_HELP = static_cast<int>(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) Shared_State().KEYWORD_FLAGS.HELP_ARG[i] = words[i];
    }
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(Online_Help_Test, the_banner_box_closes_at_column_63_for_any_text_length) {
    struct Row {
        std::string version, mail, url;
    };
    // The first row fits its fields, the second has a version that must be cut, and the third has
    // an empty version with addresses far too long for the box.
    const std::vector<Row> rows = {
        {"Feb. 2015", std::string(31, 'm'), std::string(34, 'u')},
        {"a version text longer than sixteen", "a@b", "http://x"},
        {"", std::string(70, 'm'), std::string(90, 'u')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        Shared_State().SETTINGS_DATA.VERNADIN_version = row.version;
        Shared_State().SETTINGS_DATA.VERNADIN_mail = row.mail;
        Shared_State().SETTINGS_DATA.VERNADIN_url = row.url;
        const std::vector<std::string> lines = Printed(WRITE_VERNADIN_TITLE);
        ASSERT_EQ(lines.size(), 18u);
        EXPECT_EQ(lines.front(), " ");
        EXPECT_EQ(lines.back(), " ");
        // The first and last lines are the blank ones around the box, so the loop covers the 16
        // lines between them.
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            SCOPED_TRACE(lines[i]);
            EXPECT_EQ(lines[i].back(), '*');
            // Mail and URL follow a label of 23 columns, so 37 characters end at column 60 and the
            // closing star stays in column 63. A longer address is not cut but pushes the star to
            // the right; then the star must still be the last character, at whatever column it
            // lands.
            const bool long_address = (i == 13 && row.mail.size() > 37) || (i == 14 && row.url.size() > 37);
            if (!long_address) {
                EXPECT_EQ(lines[i].size(), 63u);
            }
        }
        // The version field is exactly 16 wide: "a version text longer than sixteen" becomes "a
        // version text l", and an empty version becomes 16 blanks.
        std::string version = row.version.substr(0, 16);
        version.resize(16, ' ');
        EXPECT_EQ(lines[8], "  *                           " + version + "                *");
        // The compared length grows with the address, so the mail of 70 characters must appear in
        // full and not be cut to the box.
        EXPECT_EQ(lines[13].substr(0, 23 + row.mail.size()), "  *         contact  : " + row.mail);
        EXPECT_EQ(lines[14].substr(0, 23 + row.url.size()), "  *         Web site : " + row.url);
        EXPECT_EQ(lines[3], "  *                 CRYSTALLOGRAPHIC CALCULATIONS             *");

        // The CIF title block is filled with the banner: five lines of 59 columns, five empty.
        const auto& cif = Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE;
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(cif[i].back(), '#');
            // The URL starts after 17 columns, so 41 characters and the closing '#' give 17 + 41 +
            // 1 = 59. The URL of 90 characters makes this line wider, and its width is then not
            // checked.
            if (i != 3 || row.url.size() <= 41) {
                EXPECT_EQ(cif[i].size(), 59u) << cif[i];
            }
        }
        EXPECT_EQ(cif[3].substr(0, 17 + row.url.size()), "#                " + row.url);
        EXPECT_EQ(cif[1], "#                   CIF file created by VERNADIn          #");
    }
}

TEST_F(Online_Help_Test, the_cif_block_empties_its_last_lines_and_refilling_gives_the_same_tables) {
    // The old text in slot 7 makes the check below meaningful: the banner has to empty the slot
    // itself, not just find it empty.
    Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE[7] = "old";
    (void)Printed(WRITE_VERNADIN_TITLE);
    for (std::size_t i = 5; i < 10; ++i) EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.CIF_TITLE_LINE[i].empty());
    // Both snapshots are copies, so later fills cannot change them. This one is taken after the
    // banner has filled the title lines; the second is taken once the help and argument tables are
    // filled too, which is why those are compared with "once" and not with "first".
    const Text_Module first = Shared_State().TEXT_MODULE;
    DEF_TITLE_LINES();
    DEF_KEYWORDS_LINES();
    DEF_COMMAND_LINE_ARGUMENTS();
    const Text_Module once = Shared_State().TEXT_MODULE;
    // A second fill must overwrite and not append: if the routine added to HELP_LINES_NB instead
    // of setting it, the counts would differ from the snapshot.
    DEF_KEYWORDS_LINES();
    DEF_COMMAND_LINE_ARGUMENTS();
    EXPECT_EQ(Shared_State().TEXT_MODULE.TITLE_LINE, first.TITLE_LINE);
    EXPECT_EQ(Shared_State().TEXT_MODULE.HELP_LINE, once.HELP_LINE);
    EXPECT_EQ(Shared_State().TEXT_MODULE.HELP_LINES_NB, once.HELP_LINES_NB);
    EXPECT_EQ(Shared_State().TEXT_MODULE.CLA_LINE, once.CLA_LINE);
}

TEST_F(Online_Help_Test, the_introduction_prints_its_60_lines) {
    const std::vector<std::string> lines = Printed(WRITE_HEADER_LINES);
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[2], "   VERNADIn has been created to perform basic crystallographic calculations or");
    EXPECT_EQ(lines[39], std::string(47, ' ') + ".LMK");
    EXPECT_EQ(lines[49], "   Online help can be obtained by typing \"MAN\" or \"HELP\" at the \"Enter input");
    EXPECT_EQ(lines[58], "      d:> vernadin MAN CELL");
    EXPECT_EQ(lines[59], " ");
    // The limit applies after Printed has cut two columns, so a line may take up to 82 columns on
    // the screen.
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

TEST_F(Online_Help_Test, the_command_line_help_has_14_entries_of_70_lines) {
    DEF_COMMAND_LINE_ARGUMENTS();
    // The counts add up to the 70 lines of the test's name. They also bound the indices used
    // below: entry 7 has 7 lines, so cla[7][6] is its last one, and cla[13][3] is the last line of
    // the whole help.
    const std::vector<int> counts = {3, 3, 4, 3, 6, 6, 4, 7, 9, 5, 5, 5, 6, 4};
    EXPECT_EQ(std::vector<int>(Shared_State().TEXT_MODULE.CLA_LINES_NB.begin(), Shared_State().TEXT_MODULE.CLA_LINES_NB.end()), counts);
    const auto& cla = Shared_State().TEXT_MODULE.CLA_LINE;
    EXPECT_EQ(cla[0][0], "   > MAN  :");
    // The manual job writes vernadin_manual.txt: the help names that file.
    EXPECT_EQ(cla[0][1], "       Create 'vernadin_manual.txt' file user's guide (text format).");
    EXPECT_EQ(cla[2][1], "       Create 'vernadin.html' file user's guide (HTML format) and launch the browser");
    // This line is longer than 80 columns, so the limit that the keyword help and the introduction
    // keep does not hold for this table.
    EXPECT_EQ(cla[2][1].size(), 84u);
    // REPORT takes its CIF with the folder it is in.
    EXPECT_EQ(cla[7][6], "         ex : > vernadin report results/mystruct.cif");
    EXPECT_EQ(cla[8][7], std::string(16, ' ') + "in the 'vernadin.ini' setting file in the [DEVICE] and [PROGRAMS]");
    EXPECT_EQ(cla[12][0], "   > DEBUG:");
    EXPECT_EQ(cla[13][3], "       in the 'vernadin.log' file.");

    const std::vector<std::string> lines = Printed(WRITE_VERNADIN_CLA_LINES);
    // One blank line follows each of the 14 entries, giving 70 + 14 = 84. The first entry has 3
    // lines, at indices 0 to 2, so its blank line is at index 3; the blank line of the last entry
    // ends the output, and the final text line stands just before it.
    ASSERT_EQ(lines.size(), 70u + 14u);
    EXPECT_EQ(lines[3], " ");
    EXPECT_EQ(lines.back(), " ");
    EXPECT_EQ(lines[lines.size() - 2], "       in the 'vernadin.log' file.");
}

// Every name of the keyword list leads to its own entry, the help words are 358 and none leads
// to two entries (DIST_MULT and DIST_PLUS lead to DIST's entry, which documents them).
TEST_F(Online_Help_Test, the_word_table_leads_every_word_to_one_entry) {
    // The set is kept across all entries, so a word listed twice fails the insert check whether
    // the repeat is in the same list or in that of another entry.
    std::set<std::string> seen;
    std::size_t total = 0;
    for (const std::string& name : Shared_State().HELP_STRING) {
        SCOPED_TRACE(name);
        EXPECT_EQ(HELP_ENTRY_OF_WORD(name), Help_Index_Of(name));
        std::istringstream list(HELP_WORD_LIST(name));
        for (std::string word; std::getline(list, word, ',');) {
            // The list is split at commas, and one blank after a comma is dropped, so "A, B" gives
            // "A" and "B".
            if (word.front() == ' ') word.erase(0, 1);
            ++total;
            EXPECT_TRUE(seen.insert(word).second) << word;
            EXPECT_EQ(HELP_ENTRY_OF_WORD(word), Help_Index_Of(name)) << word;
            EXPECT_LE(word.size(), 19u);
        }
    }
    EXPECT_EQ(total, 352u + 6u);
    struct Row {
        const char* word;
        int entry;
    };
    // Entries are numbered from 1, which leaves 0 to mean that no entry was found. The last four
    // rows fix what does not match: part of a name ("DENZO", though REF_DENZO is 81), small
    // letters ("cell"), an abbreviation ("CEL") and an empty word.
    for (const Row& row : {Row{"MENDEL", 57}, Row{"OBV_REV", 62}, Row{"REF_DENZO", 81}, Row{"REF_EVAL", 80},
                           Row{"DIST", 31}, Row{"DIST_MULT", 31}, Row{"DIST_PLUS", 31}, Row{"DHA", 32}, Row{"CALC_POS_H", 32}, Row{"QHKL", 66}, Row{"Q_HKL", 66},
                           Row{"SG_SUBGROUP", 100}, Row{"WRITE_Z", 135}, Row{"MAGNETISM", 52},
                           Row{"ATOMIC_RADIUS", 25}, Row{"WRITE_SG", 132}, Row{"ZUNIT", 137}, Row{"HELP", 53},
                           Row{"DENZO", 0}, Row{"cell", 0}, Row{"CEL", 0}, Row{"", 0}})
        EXPECT_EQ(HELP_ENTRY_OF_WORD(row.word), row.entry) << row.word;
}

TEST_F(Online_Help_Test, a_request_prints_each_entry_or_a_not_found_message) {
    DEF_KEYWORDS_LINES();
    // Builds the lines that the help should print for entry k. Entries count from 1 and the tables
    // from 0, hence k - 1. Trailing blanks are cut, and an empty table line is expected as a
    // single blank, the form in which it reaches the screen.
    const auto entry = [](int k) {
        std::vector<std::string> lines;
        for (int i = 0; i < Shared_State().TEXT_MODULE.HELP_LINES_NB[static_cast<std::size_t>(k - 1)]; ++i) {
            std::string line = Shared_State().TEXT_MODULE.HELP_LINE[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i)];
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line.empty() ? " " : line);
        }
        return lines;
    };
    // Two known words give their entries one after the other in the order asked, with nothing
    // added between them.
    Request({"CELL", "WAVE"});
    std::vector<std::string> expected = entry(Shared_State().HELP_INDEX.CELL);
    for (const std::string& line : entry(Shared_State().HELP_INDEX.WAVE)) expected.push_back(line);
    EXPECT_EQ(Printed(HELP_ON_LINE_ENTRIES), expected);

    Request({"FOO", "", "D_HKL"});
    // An unknown word gives three lines (blank, message, blank) and does not end the request, so
    // D_HKL, entry 22, still prints after two failures. The empty word leaves two blanks in its
    // message where the name would stand.
    expected = {" ", " ... unknown FOO keyword ...", " ", " ", " ... unknown  keyword ...", " "};
    for (const std::string& line : entry(22)) expected.push_back(line);
    EXPECT_EQ(Printed(HELP_ON_LINE_ENTRIES), expected);

    // HELP_ARG still holds FOO from the request above, so the empty output shows that a count of
    // zero is respected.
    Request({});
    EXPECT_TRUE(Printed(HELP_ON_LINE_ENTRIES).empty());

    // The whole list: the heading, then every entry in the order of the keyword list.
    Shared_State().KEYWORD_FLAGS.NB_HELP = Keyword_Count;
    // The whole keyword list is requested in its own order. With the count equal to Keyword_Count
    // the output gains the four heading lines, which the shorter requests above do not get.
    Shared_State().KEYWORD_FLAGS.HELP_ARG = Shared_State().HELP_STRING;
    const std::vector<std::string> all = Printed(HELP_ON_LINE_ENTRIES);
    expected = {" ", "  >>> LIST OF VERNADIN KEYWORDS:", "      -------------------------", " "};
    for (const std::string& name : Shared_State().HELP_STRING)
        for (const std::string& line : entry(Help_Index_Of(name))) expected.push_back(line);
    EXPECT_EQ(all, expected);
}

// The WAVE entry names, for each anticathode word, the wavelength the keyword sets: the
// anticathode's K-alpha1 of the table WAVE X_MO takes it from (0.70932 A, not 0.71073).
TEST_F(Online_Help_Test, the_wave_entry_states_the_wavelengths_the_anticathode_words_set) {
    DEF_KEYWORDS_LINES();
    const int k = Shared_State().HELP_INDEX.WAVE;
    // The lines are joined with a newline after each, so a phrase searched for below is found only
    // if it stands on one help line without a break.
    std::string text;
    for (int i = 0; i < Shared_State().TEXT_MODULE.HELP_LINES_NB[static_cast<std::size_t>(k - 1)]; ++i)
        text += Shared_State().TEXT_MODULE.HELP_LINE[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i)] + "\n";
    for (const X_Target& target : Shared_State().X_TARGET) {
        std::ostringstream value;
        // Default stream output drops trailing zeros and keeps at most six significant digits, so
        // the help text must write the value in that form, as in 0.70932.
        value << target.wave[0];
        const std::string label = target.label;
        std::string upper = label;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A label "Mo" with 0.70932 would require the text "X_Mo" or "XMO", each in double quotes,
        // followed by ": wavelength = 0.70932 A".
        const std::string line = "\"X_" + label + "\" or \"X" + upper + "\": wavelength = " + value.str() + " A";
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    EXPECT_EQ(text.find("0.71073 A"), std::string::npos);
}

TEST_F(Online_Help_Test, every_help_entry_has_the_common_frame) {
    DEF_KEYWORDS_LINES();
    // Headers and numbers are paired by position and must stay equally long. MENDEL, the fifth,
    // goes with 57, so its header is looked up in HELP_LINE[56][1].
    const std::vector<std::string> headers = {"ABSENT_HKL", "DIAG", "EQUIV", "LIST_EXTI_RULE", "MENDEL", "OBV_REV",
                                              "REF_D8_VENTURE_Cu", "REF_EVAL", "REF_DENZO", "UB_MAT", "WRITE_SG",
                                              "ZUNIT"};
    const std::vector<int> numbers = {1, 29, 34, 47, 57, 62, 78, 80, 81, 121, 132, 137};
    for (std::size_t i = 0; i < headers.size(); ++i)
        EXPECT_EQ(Shared_State().TEXT_MODULE.HELP_LINE[static_cast<std::size_t>(numbers[i] - 1)][1], "  > " + headers[i] + ":");
    for (std::size_t k = 0; k < static_cast<std::size_t>(Keyword_Count); ++k) {
        SCOPED_TRACE(k + 1);
        const auto& lines = Shared_State().TEXT_MODULE.HELP_LINE[k];
        const int count = Shared_State().TEXT_MODULE.HELP_LINES_NB[k];
        // Five lines are the smallest frame: blank, header, blank, first field, closing blank. The
        // assertion stops the test here because a count of zero would make the index count - 1
        // below wrap round.
        ASSERT_GE(count, 5);
        EXPECT_TRUE(lines[0].empty());
        EXPECT_EQ(lines[1].substr(0, 4), "  > ");
        EXPECT_EQ(lines[1].back(), ':');
        EXPECT_TRUE(lines[2].empty());
        EXPECT_TRUE(lines[static_cast<std::size_t>(count - 1)].empty());
        for (int i = 0; i < count; ++i) EXPECT_LE(lines[static_cast<std::size_t>(i)].size(), 80u);
        // Entries 121 and 123 open with their arguments, while the others open with the type. In
        // the next check rfind with position 0 can match only at the start of the line, so it
        // works as a prefix test.
        const bool matrix = k + 1 == 121 || k + 1 == 123;
        EXPECT_EQ(lines[3].rfind(matrix ? "    . arguments:" : "    . type:", 0), 0u) << lines[3];
    }
    // Index 52 is entry 53, the one that HELP leads to. With 16 lines, the synonyms at index 14
    // are the last text before the closing blank line; entry 124 ends the same way at index 16 of
    // 18.
    EXPECT_EQ(Shared_State().TEXT_MODULE.HELP_LINES_NB[52], 16);
    EXPECT_EQ(Shared_State().TEXT_MODULE.HELP_LINE[52][14], "    . identical keywords:  MAN, HELP");
    EXPECT_EQ(Shared_State().TEXT_MODULE.HELP_LINES_NB[123], 18);
    EXPECT_EQ(Shared_State().TEXT_MODULE.HELP_LINE[123][16], "    . identical keywords:  WAVE, WAVELENGTH, WL, LAMBDA");
    EXPECT_EQ(Shared_State().TEXT_MODULE.HELP_LINE[63][3], "    . type:");
}

// The lines of entry k without their trailing blanks.
std::vector<std::string> Entry_Lines(int k) {
    // Unlike the lambda of the request test, this leaves empty lines empty, because its callers
    // recognise section breaks with empty().
    std::vector<std::string> lines;
    const auto& t = Shared_State().TEXT_MODULE;
    for (int i = 0; i < t.HELP_LINES_NB[static_cast<std::size_t>(k - 1)]; ++i) {
        std::string line = t.HELP_LINE[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i)];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A page of the manual gives the keyword's arguments and examples in field lines (label from
// column 7, value from column 28); a keyword with two forms of arguments gives the second after
// a blank line and an "or" line.
TEST_F(Online_Help_Test, the_pages_give_arguments_and_examples_in_field_lines) {
    DEF_KEYWORDS_LINES();
    const struct {
        const char* keyword;
        bool arguments;  // an argument field (ACTA takes none)
        // The number of "  or" lines on the page, one less than the forms of arguments it gives:
        // MATR has 2 and so three forms.
        int or_forms;
    } pages[] = {
        {"CELL", true, 0},     {"SG", true, 0},     {"BEAM", true, 0},  {"ATOM", true, 0},
        {"FILE", true, 0},     {"GEN_HKL", true, 0}, {"DIST", true, 0},  {"ANG", true, 1},
        {"CONN", true, 0},     {"MATR", true, 2},   {"SYMM", true, 1},  {"USER_MAT", true, 1},
        {"SORT", true, 0},     {"SHELL", true, 0},  {"CHEM", true, 0},  {"ZUNIT", true, 0},
        {"CONT", true, 0},     {"SFAC", true, 0},   {"FIND_HKL_LIST", true, 0}, {"READ_CIF", true, 0},
        {"ACTA", false, 0},    {"CREATE_REPORT", true, 0},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.keyword);
        const std::vector<std::string> lines = Entry_Lines(Help_Index_Of(page.keyword));
        bool arguments = false, examples = false;
        int or_forms = 0;
        // Starts after the blank, header and blank lines of the common frame, which also keeps
        // lines[i - 1] valid below.
        for (std::size_t i = 3; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line == "  or") {
                ++or_forms;
                EXPECT_TRUE(lines[i - 1].empty());
                continue;
            }
            // Blank lines and section headers such as "  > DIST_MULT:" hold no field, so the
            // column rules do not apply to them.
            if (line.empty() || line.starts_with("  > ")) continue;
            ASSERT_GE(line.size(), 28u) << line;
            if (line.starts_with("    . ")) {
                // The label ends with ":" before the value column, the value starts there.
                const std::size_t colon = line.find(':');
                EXPECT_LT(colon, 27u) << line;
                EXPECT_EQ(line.find_first_not_of(' ', colon + 1), 27u) << line;
                // Takes the label from index 6 up to and including the colon. In "    . type:" the
                // colon is at index 10, so 10 - 5 = 5 characters give "type:". Keeping the colon
                // lets the example labels be compared as whole words.
                const std::string label = line.substr(6, colon - 5);
                arguments = arguments || label.find("argument") != std::string::npos;
                examples = examples || label == "example:" || label == "examples:";
            } else {
                // A line that opens no field continues the value above it, so its first 27 columns
                // must be blank.
                EXPECT_EQ(line.compare(0, 27, std::string(27, ' ')), 0) << line;
            }
        }
        EXPECT_EQ(arguments, page.arguments);
        EXPECT_TRUE(examples);
        EXPECT_EQ(or_forms, page.or_forms);
    }

    // DIST documents DIST_MULT and DIST_PLUS in sections of their own after its closing blank
    // line; the help on either word shows that entry.
    const std::vector<std::string> dist = Entry_Lines(Help_Index_Of("DIST"));
    for (const char* section : {"  > DIST_MULT:", "  > DIST_PLUS:"}) {
        SCOPED_TRACE(section);
        const auto at = std::find(dist.begin(), dist.end(), section);
        // The neighbours of the found line are read next, so a missing section has to stop the
        // test before the iterator is used.
        ASSERT_NE(at, dist.end());
        EXPECT_TRUE((at - 1)->empty());
        EXPECT_TRUE((at + 1)->empty());
        EXPECT_EQ(*(at + 2), "    . type:                CALCULATION keyword");
    }
    EXPECT_NE(std::find(dist.begin(), dist.end(), "    . identical keywords:  DIST_MULT, DIST_X, DIST_"), dist.end());
    EXPECT_NE(std::find(dist.begin(), dist.end(), "    . identical keywords:  DIST, DISTANCE, ATOMIC_DISTANCE"), dist.end());
    Request({"DIST_MULT"});
    EXPECT_EQ(Printed(HELP_ON_LINE_ENTRIES).size(), dist.size());

    // FIND_HKL_LIST lists its 33 rules with their numbers, as the reflection search names them.
    const std::vector<std::string> find = Entry_Lines(Help_Index_Of("FIND_HKL_LIST"));
    // The first, the 18th and the last rule are sampled. The rule number is right-aligned in three
    // columns at the start of the value column.
    for (const char* rule : {"  1   h00     h=2n+1  21 .  .", " 18   hkl   h+k=2n+1  C", " 33   hkl    k=2n+1 and l=2n+1"})
        EXPECT_NE(std::find(find.begin(), find.end(), std::string(27, ' ') + rule), find.end()) << rule;
}

TEST_F(Online_Help_Test, the_expert_list_has_23_lines) {
    const std::vector<std::string> lines = Printed(EXPERT_HELP);
    // The exact count is asserted first, so that index 22, the closing blank line, exists when it
    // is read.
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[1], " > List of specific keywords (for experts only) :");
    EXPECT_EQ(lines[14], "  . S_G, GSG, SSG =               SEARCH_GROUP get");
    EXPECT_EQ(lines[21], "  . debug_level_3 =               1/0");
    EXPECT_EQ(lines[22], " ");
}

}  // namespace

namespace {

// The "identical keywords:" lines name only keywords that a keyword line may hold: the help words
// that the keyword reader refuses (typed in a job they end it with "Unknown ... keyword !") still
// lead to their entries but are not offered as synonyms.
TEST_F(Online_Help_Test, identical_keywords_lines_name_accepted_keywords_only) {
    DEF_KEYWORDS_LINES();
    // Collects the synonyms of an entry as one text. Reading starts at the "identical keywords:"
    // field and takes in its continuation lines; it stops at the first line that is too short or
    // has text in its first 27 columns. Cutting 27 columns removes the label, so the result starts
    // with the first keyword.
    auto synonyms = [](int entry) {
        const auto& t = Shared_State().TEXT_MODULE;
        std::string words;
        bool in = false;
        for (int i = 0; i < t.HELP_LINES_NB[static_cast<std::size_t>(entry - 1)]; ++i) {
            const std::string& line = t.HELP_LINE[static_cast<std::size_t>(entry - 1)][static_cast<std::size_t>(i)];
            if (line.find("identical keywords:") != std::string::npos) in = true;
            else if (in && (line.size() < 28 || line.compare(0, 27, std::string(27, ' ')) != 0)) break;
            if (in) words += line.substr(27) + " ";
        }
        return words;
    };
    // Each case holds a help word the keyword reader refuses, the keyword whose entry it leads to,
    // and the text with which that entry's synonyms must begin.
    const struct {
        const char* refused;
        const char* keyword;
        const char* line;
    } cases[] = {
        {"INITIALIZATION", "RESET", "RESET, RAZ, INIT"},
        {"FINDHKL", "FIND_HKL", "FIND_HKL, SEARCH_HKL"},
        {"OUTPUT_BEAM", "WRITE_BEAM", "WRITE_BEAM, WRITE_INCIDENT_BEAM"},
        {"WRITE_UIJ", "WRITE_ADP", "WRITE_ADP"},
        {"SG_INFO_EXTI", "SG_ALL", "SG_ALL, SP_ALL"},
        {"ATOMIC_RADIUS_DATA", "DATA_ATOMIC_RADIUS", "DATA_RADIUS, RADIUS_DATA, DATA_ATOMIC_RADIUS, ATOMIC_RADIUS"},
    };
    for (const auto& c : cases) {
        const int entry = Help_Index_Of(c.keyword);
        EXPECT_EQ(HELP_ENTRY_OF_WORD(c.refused), entry) << c.refused;  // the help still finds it
        const std::string line = synonyms(entry);
        // This is a plain substring search, so a refused word must not be part of an accepted one.
        // "ATOMIC_RADIUS_DATA" qualifies: the accepted list has "ATOMIC_RADIUS" but nowhere with
        // "_DATA" after it.
        EXPECT_EQ(line.find(c.refused), std::string::npos) << line;
        EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
    }
}

}  // namespace
