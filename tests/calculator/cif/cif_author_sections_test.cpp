// The author, address and text sections of a deposition CIF, and a whole file made of them
// (author section, SQUEEZE block, text section) that check_written_cif.py reads with gemmi's
// strict parser. REFINORA_WRITE_CIF_SAMPLE=1 rewrites that sample.
#include "calculator/cif/cif_author_sections.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/cif/cif_blocks_frame.hpp"
#include "calculator/cif/cif_squeeze.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

const std::string Rule = "#----------------------------------------------------------------------------#";

// Drives the section writers through a real file: each helper hands a writer to Written, which
// opens the file on unit 42, runs the writer, closes the unit and returns the lines. Settings,
// flags and services live in Shared_State, which outlasts a single test, so SetUp puts the inputs
// back to a known start and TearDown takes the service hook out.
class CifAuthorSections : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        VERNADIN_INIT();
        // The journal template test ends with ARG_ARCHIVE_CIF set; left standing, it would turn
        // data_vernadin into data_global for the next test in the same process.
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        auto& s = Shared_State().SETTINGS_DATA;
        // EmptySettingsStillMakeCifValues starts from these blanks, and its line indices hold only
        // while the address has a single part.
        s.USER_name = s.USER_first_name = s.USER_address = s.USER_email = s.USER_web = "";
    }
    // GoogleTest runs this after a failed ASSERT or a skip as well, so the block writer installed
    // by the whole-template test does not stay behind for later tests.
    void TearDown() override { Shared_State().SERVICES.WRITE_CIF_FILE = nullptr; }
    // The lines the routine writes on unit 42, opened on the named file.
    static Lines Written(const std::function<void()>& write, const std::string& file = "out.cif") {
        runtime::Open_Options options;
        // Replace lets one test call the helper repeatedly under the same name: each call starts
        // the file anew, so line indices count from the current output alone.
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        // ASSERT_TRUE needs a function that returns void, so a failed open is only recorded here
        // and the helper goes on.
        EXPECT_TRUE(runtime::Open(42, file, options).ok());
        write();
        (void)runtime::Close(42);
        // The file is read after the unit is closed, when everything the routine wrote has reached
        // it.
        return Calculator_Test::Read_Lines(file);
    }
    static Lines Address(std::string_view address) {
        // The view can be captured by reference because Written runs the callback before it
        // returns.
        return Written([&] { WRITE_CIF_ADDRESS(42, address); });
    }
    static Lines Author() {
        return Written([] { WRITE_CIF_AUTHOR(42); });
    }
    static Lines Text() {
        return Written([] { WRITE_CIF_TEXT(42); });
    }
};

// Every comma splits, so n commas give n + 1 lines between the two semicolons that delimit a CIF
// text field, and blanks around a part are trimmed. "Lab, Town," gives three parts with the last
// one empty; ",," gives three empty ones. An address without text still keeps one line in the
// field.
TEST_F(CifAuthorSections, AddressPartsGoOnTheirOwnLinesFromColumnSix) {
    struct Case {
        const char* address;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"", {";", "     ", ";"}},
        {"  Institut Lavoisier   ", {";", "     Institut Lavoisier", ";"}},
        {"Dept. of Chemistry ,  1 Main Street,Springfield   ",
         {";", "     Dept. of Chemistry", "     1 Main Street", "     Springfield", ";"}},
        {"Lab, Town,", {";", "     Lab", "     Town", "     ", ";"}},
        {",,", {";", "     ", "     ", "     ", ";"}},
    };
    // WRITE_CIF drops the trailing blanks, so an empty part is an empty line.
    for (const Case& c : cases) {
        Lines expected = c.lines;
        for (std::string& line : expected)
            if (line.find_first_not_of(' ') == std::string::npos) line.clear();
        EXPECT_EQ(Address(c.address), expected) << c.address;
    }
}

// The surname comes first and loses its trailing blanks: "Dupont   " and "Marie" become 'Dupont,
// Marie'. Name and address appear twice, once for the contact author and once as the single row of
// the author loop, so a change to either format shows in both places.
TEST_F(CifAuthorSections, AuthorSectionHoldsTheUserAndTheJournalTemplate) {
    auto& s = Shared_State().SETTINGS_DATA;
    s.USER_name = "Dupont   ";
    s.USER_first_name = "Marie";
    s.USER_email = "marie.dupont@example.org";
    s.USER_address = "Lab, Town";
    const Lines address = {";", "     Lab", "     Town", ";"};
    Lines expected = {"",
                      "data_vernadin",
                      "",
                      "#",
                      Rule,
                      "#                      AUTHORS DETAILS                                       #",
                      Rule,
                      "#",
                      "#   >> Person making the deposition :",
                      "",
                      "",
                      "_publ_contact_author_name          'Dupont, Marie'",
                      "_publ_contact_author_email          marie.dupont@example.org",
                      "_publ_contact_author_address"};
    expected.insert(expected.end(), address.begin(), address.end());
    // The list holds C strings, hence Rule.c_str(); the pointers stay valid because Rule is a
    // constant that lives as long as the program.
    for (const char* line : {"", "#", Rule.c_str(),
                             "#                      PUBLICATION DETAILS                                   #",
                             Rule.c_str(), "#", "#     Provide these details if the structure has been published,",
                             "#     accepted or submitted for publication", "#",
                             "#     The CCDC journal deposition number, eg. 182/357,",
                             "#     should be included only if it has been assigned by the journal", "", "loop_",
                             "_publ_author_name", "_publ_author_address", "", "     'Dupont, Marie'"})
        expected.push_back(line);
    expected.insert(expected.end(), address.begin(), address.end());
    for (const char* line : {"", "_journal_name_full                 'private communication'",
                             "_journal_volume                    ?", "_journal_page_first                ?",
                             "_journal_page_last                 ?", "_journal_year                      ?",
                             "_ccdc_journal_depnumber            ?", "", Rule.c_str()})
        expected.push_back(line);
    EXPECT_EQ(Author(), expected);

    // The archive flag changes the name of the data block. Index 1 is that line, after the empty
    // line that opens the section.
    Shared_State().COMMAND_LINE_FLAGS.ARG_ARCHIVE_CIF = true;
    EXPECT_EQ(Author()[1], "data_global");
}

TEST_F(CifAuthorSections, EmptySettingsStillMakeCifValues) {
    const Lines lines = Author();
    // No name known: the unknown value, not the text ", ".
    EXPECT_EQ(lines[11], "_publ_contact_author_name          ?");
    // An e-mail address that is not known is the unknown value, not a missing one.
    EXPECT_EQ(lines[12], "_publ_contact_author_email          ?");
    EXPECT_EQ((Lines{lines.begin() + 14, lines.begin() + 17}), (Lines{";", "", ";"}));
    // The author row sits at 33 only with a three-line address field before it. "Lab, Town" makes
    // that field four lines long and moves the row to 34.
    EXPECT_EQ(lines[33], "     ?");
    EXPECT_EQ(lines.size(), 46u);  // 40 lines and two address fields of three

    // The start-up "?" of the settings counts as no name; one known name stands alone.
    Shared_State().SETTINGS_DATA.USER_name = "?";
    Shared_State().SETTINGS_DATA.USER_first_name = "?";
    EXPECT_EQ(Author()[11], "_publ_contact_author_name          ?");
    // The first name is still "?" here, so the surname must appear without a comma or a question
    // mark after it.
    Shared_State().SETTINGS_DATA.USER_name = "Smith";
    EXPECT_EQ(Author()[11], "_publ_contact_author_name          'Smith'");
}

// A value stays bare unless CIF syntax would misread it. An apostrophe inside calls for double
// quotes, a blank would end a bare value, a leading underscore would make it a data name, and a
// leading data_ would open a new data block. The names need quotes in each case because of the
// blank after the comma.
TEST_F(CifAuthorSections, NamesAndAddressesWithQuotesStayOneCifValue) {
    struct Case {
        std::string name, email;
        std::string name_value, email_value;
    };
    const std::vector<Case> cases = {
        {"O'Brien", "ob@example.org", "\"O'Brien, Ann\"", "ob@example.org"},
        {"Smith", "my mail", "'Smith, Ann'", "'my mail'"},
        {"Smith", "_x@example.org", "'Smith, Ann'", "'_x@example.org'"},
        {"Smith", "data_me@example.org", "'Smith, Ann'", "'data_me@example.org'"},
    };
    for (const Case& c : cases) {
        Shared_State().SETTINGS_DATA.USER_name = c.name;
        Shared_State().SETTINGS_DATA.USER_first_name = "Ann";
        Shared_State().SETTINGS_DATA.USER_email = c.email;
        const Lines lines = Author();
        EXPECT_EQ(lines[11], "_publ_contact_author_name          " + c.name_value) << c.name;
        EXPECT_EQ(lines[12], "_publ_contact_author_email          " + c.email_value) << c.email;
    }
}

// The section has 33 lines; a mixed treatment adds two and a SQUEEZE result adds four, so both
// together give 39. The treatment is matched by its beginning and with its case: "mixedXYZ" counts
// as mixed, while "Mixed" and " mixed" do not.
TEST_F(CifAuthorSections, TextSectionNamesTheHydrogenTreatmentAndTheSqueezeCorrection) {
    const std::string mixed1 = "Except XXX linked atoms there were introduced in the structural model";
    const std::string squeeze1 = "The contribution of the disordered solvents to the calculated structure factors";
    struct Case {
        const char* treatment;
        bool squeeze;
        std::size_t count;
        bool mixed_lines;
    };
    const std::vector<Case> cases = {
        {"constr", false, 33, false}, {"mixed", false, 35, true},   {"mixedXYZ", false, 35, true},
        {"Mixed", false, 33, false},  {"", false, 33, false},       {" mixed", false, 33, false},
        {"constr", true, 37, false},  {"mixed", true, 39, true},
    };
    for (const Case& c : cases) {
        // Both inputs are set in every round, so no case inherits the treatment or the SQUEEZE
        // flag of the one before.
        Shared_State().CIF_PARAMETER.refine_ls_hydrogen_treatment = c.treatment;
        Shared_State().CIF_DATA.SQUEEZE_found = c.squeeze;
        const Lines lines = Text();
        EXPECT_EQ(lines.size(), c.count) << c.treatment << c.squeeze;
        // std::find compares whole lines, so an added indent or a changed line break fails here
        // even if the words are the same.
        EXPECT_EQ(std::find(lines.begin(), lines.end(), mixed1) != lines.end(), c.mixed_lines) << c.treatment;
        EXPECT_EQ(std::find(lines.begin(), lines.end(), squeeze1) != lines.end(), c.squeeze) << c.treatment;
        // This index is the same in all cases, which means the optional lines must come after it.
        // The closing semicolon is therefore counted from the end.
        EXPECT_EQ(lines[23], "_publ_section_exptl_refinement");
        EXPECT_EQ(lines[lines.size() - 5], ";");
    }
}

// A count that follows an element symbol goes between tildes, the CIF mark for a subscript, and
// the blanks inside the formula go. In "2(H2 O)" the first 2 is a multiplier and stays plain,
// while the one after H becomes ~2~. An empty formula leaves no blank at the end of the sentence;
// "?" is kept as it is.
TEST_F(CifAuthorSections, AbstractTypesetsTheMoietyFormula) {
    struct Case {
        const char* moiety;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"C12 H10 N2 O, 2(H2 O)", "The molecule of the title compound C~12~H~10~N~2~O,2(H~2~O)"},
        {"", "The molecule of the title compound"},
        {"?", "The molecule of the title compound ?"},
    };
    for (const Case& c : cases) {
        Shared_State().CIF_PARAMETER.chemical_formula_moiety = c.moiety;
        const Lines lines = Text();
        EXPECT_EQ((Lines{lines.begin() + 6, lines.begin() + 10}),
                  (Lines{"_publ_section_abstract", ";", c.line, ";"})) << c.moiety;
    }
}

// A deposition template as the archive completion writes it: the author section, the SQUEEZE
// block of a PLATON result file, the text section.
TEST_F(CifAuthorSections, WholeTemplateMatchesTheSampleCheckedByGemmi) {
    auto& s = Shared_State().SETTINGS_DATA;
    s.USER_name = "O'Brien";
    s.USER_first_name = "Ann";
    s.USER_email = "ann.obrien@example.org";
    s.USER_address = "School of Chemistry, University of Somewhere ,  Dublin 4, Ireland";
    Shared_State().CIF_PARAMETER.chemical_formula_moiety = "C12 H10 N2 O, 2(H2 O)";
    Shared_State().CIF_PARAMETER.refine_ls_hydrogen_treatment = "mixed";
    // The result file has to exist before READ_SQUEEZE_FILE is called below.
    Calculator_Test::Write_File("platon.sqf",
                                "# SQUEEZE RESULTS (APPEND TO CIF)\n"
                                "loop_\n"
                                "  _platon_squeeze_void_nr\n"
                                "  _platon_squeeze_void_average_x\n"
                                "  _platon_squeeze_void_average_y\n"
                                "  _platon_squeeze_void_average_z\n"
                                "  _platon_squeeze_void_volume\n"
                                "  _platon_squeeze_void_count_electrons\n"
                                "  _platon_squeeze_void_content\n"
                                "   1  0.000  0.500  0.250       412       98 ' '\n"
                                "_platon_squeeze_details\n"
                                ";\n"
                                "Two disordered molecules of water per void.\n"
                                ";\n");
    // Nothing in this test asks for the SQUEEZE block by name. READ_SQUEEZE_FILE runs between the
    // two sections, and this hook gives the services the real block writer.
    Shared_State().SERVICES.WRITE_CIF_FILE = WRITE_CIF_FILE_BLOCKS;
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    // The block writer takes only a key, so the file must be open on CIF_OUTPUT_UNIT, not on the
    // 42 that Written uses.
    ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "written.cif", options).ok());
    WRITE_CIF_AUTHOR(CIF_OUTPUT_UNIT);
    READ_SQUEEZE_FILE("");
    // Must follow the reading of the SQUEEZE file, because SQUEEZE_found decides whether the text
    // section gets its four extra lines.
    WRITE_CIF_TEXT(CIF_OUTPUT_UNIT);
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    ASSERT_TRUE(Shared_State().CIF_DATA.SQUEEZE_found);

    const std::filesystem::path sample = std::filesystem::path(REFINORA_TEST_DATA) / "author_sections_sample.cif";
    // The null test comes first because a std::string must not be built from a null pointer. Any
    // value other than "1" leaves the sample alone.
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        // Without overwrite_existing, copy_file reports an error when the sample is already there.
        std::filesystem::copy_file("written.cif", sample, std::filesystem::copy_options::overwrite_existing);
        // Leaves the test at once: comparing the output with its own fresh copy would prove
        // nothing, and the run is reported as skipped, not passed.
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(Calculator_Test::Read_Lines("written.cif"), Calculator_Test::Read_Lines(sample));
}

}  // namespace
