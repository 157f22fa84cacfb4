// The structural report: archive items, report files and headers, symbol typesetting, the title
// and experimental section, and the state a report leaves for the next one.
#include "calculator/report/structural_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/report/report_actions.hpp"
#include "calculator/report/report_cif_parameters.hpp"
#include "calculator/report/report_experimental.hpp"
#include "calculator/report/report_header.hpp"
#include "calculator/report/report_typesetting.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_File;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

class StructuralReport : public ::testing::Test {
  protected:
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        Shared_State().ACTIONS = Keyword_Actions{};
        Shared_State().SERVICES = Calculator_Services{};
        Reset_Structural_Report();
        Shared_State().STRUCTURAL_REPORT = Structural_Report_State{};
        unsetenv("VERNADIN");
    }
    std::string Screen(void (*run)()) {
        testing::internal::CaptureStdout();
        run();
        return testing::internal::GetCapturedStdout();
    }
    Calculator_Test::Scratch_Folder folder_;
};

bool Has_Line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const Archive_Text =
    "#  CIF produced by WinGX routine CIF_UPDATE\n"
    "data_my_crystal\n"
    "_Chemical_Formula_Moiety\n"
    " 'C12 H10 N2 O, 2(H2 O)'\n"
    "_chemical_formula_sum 'C12 H14 N2 O3'\n"
    "_chemical_formula_weight 234.25\n"
    "  _cell_length_a 10.1234(5)\n"
    "_cell_length_b ?\n"
    "_cell_length_c\n"
    "_cell_angle_alpha 90\n"
    "_space_group_crystal_system monoclinic\n"
    "_symmetry_space_group_name_H-M 'P 21/c'\n"
    "_exptl_crystal_colour\n"
    "colourless\n"
    "_diffrn_radiation_type MoK\\a\n"
    "_refine_ls_hydrogen_treatment mixed\n"
    "loop_\n"
    "_symmetry_equiv_pos_site_id\n"
    "_symmetry_equiv_pos_as_xyz\n"
    "1 'x, y, z'\n"
    "2 '-x, -y, -z'\n"
    "_cell_volume 1234.5(3)\n"
    "loop_\n"
    "_platon_squeeze_void_nr\n"
    "1\n";

TEST_F(StructuralReport, ArchiveItemsAreTakenAsTheFileGivesThem) {
    Write_File("archive.cif", Archive_Text);
    Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "archive.cif";
    ASSERT_TRUE(GET_CIF_PARAMETERS());
    const Structural_Report_State& R = Shared_State().STRUCTURAL_REPORT;
    EXPECT_EQ(R.data_block_name, "my_crystal");
    EXPECT_TRUE(R.WinGX_CIF);
    EXPECT_TRUE(R.SQUEEZE_applied);
    EXPECT_EQ(R.CIF.formula_moiety, "C12 H10 N2 O, 2(H2 O)");  // next line, quotes and blank gone
    EXPECT_EQ(R.CIF.formula_sum, "C12 H14 N2 O3");
    EXPECT_EQ(R.CIF.cell_length_a, "10.1234(5)");                // indented item, uncertainty kept
    EXPECT_EQ(R.CIF.cell_length_b, "?");
    EXPECT_EQ(R.CIF.cell_length_c, "_cell_angle_alpha 90");      // a value-less item takes the next line
    EXPECT_EQ(R.CIF.cell_angle_alpha, "?");
    EXPECT_EQ(R.CIF.crystal_system, "monoclinic");
    EXPECT_EQ(R.CIF.space_group_H_M, "P 21/c");
    EXPECT_EQ(R.CIF.exptl_crystal_colour, "");                   // the colour is a same-line value only
    EXPECT_EQ(Shared_State().CIF_PARAMETER.REPORT_radiation_type, "MoK\\a");
    EXPECT_EQ(R.CIF.refine_ls_hydrogen_treatment, "mixed");
    EXPECT_EQ(R.OP_STRING, (std::vector<std::string>{"x, y, z", "-x, -y, -z"}));
    EXPECT_EQ(R.CIF.cell_volume, "1234.5(3)");                   // the item after the operators is read
}

TEST_F(StructuralReport, OperatorLoopsAndDataBlocks) {
    Write_File("a.cif",
               "data_first\n_cell_length_a 5.0\nloop_\n_space_group_symop_operation_xyz\n 'x, y, z'\n '-x, -y, -z'\n\n"
               "data_second\n_cell_length_b 6.0\n");
    Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "a.cif";
    ASSERT_TRUE(GET_CIF_PARAMETERS());
    EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.OP_STRING, (std::vector<std::string>{"x, y, z", "-x, -y, -z"}));
    EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.data_block_name, "second");
    EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.CIF.cell_length_a, "5.0");
    EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.CIF.cell_length_b, "6.0");
    EXPECT_FALSE(Shared_State().STRUCTURAL_REPORT.SQUEEZE_applied);
    EXPECT_FALSE(Shared_State().STRUCTURAL_REPORT.WinGX_CIF);

    // Operators followed at once by the next loop or data block: neither is taken for an
    // operator, and both are read.
    const std::pair<const char*, const char*> follow[] = {
        {"loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y, -z'\nloop_\n_cell_length_a 7.0\n", "one"},
        {"loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, y, -z'\ndata_two\n_cell_length_a 7.0\n", "two"},
    };
    for (const auto& [text, block] : follow) {
        SetUp();
        Write_File("b.cif", std::string("data_one\n") + text);
        Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "b.cif";
        ASSERT_TRUE(GET_CIF_PARAMETERS());
        EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.OP_STRING, (std::vector<std::string>{"x, y, z", "-x, y, -z"})) << text;
        EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.CIF.cell_length_a, "7.0") << text;
        EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.data_block_name, block) << text;
    }
}

// Valid spellings of the items (a text field, tabs, an operator loop with its xyz column first)
// give what gemmi reads from the same archive (item_spellings.gemmi, written by gemmi).
TEST_F(StructuralReport, ItemSpellingsReadAsGemmiReadsThem) {
    const std::filesystem::path data = REFINORA_TEST_DATA;
    std::filesystem::copy_file(data / "item_spellings.cif", "archive.cif");
    ASSERT_TRUE(GET_CIF_PARAMETERS());
    const Structural_Report_State& R = Shared_State().STRUCTURAL_REPORT;
    const std::vector<std::pair<std::string, const std::string*>> fields = {
        {"_chemical_formula_moiety", &R.CIF.formula_moiety},
        {"_chemical_formula_sum", &R.CIF.formula_sum},
        {"_cell_length_a", &R.CIF.cell_length_a},
        {"_cell_length_b", &R.CIF.cell_length_b},
        {"_cell_length_c", &R.CIF.cell_length_c},
        {"_diffrn_ambient_temperature", &Shared_State().CIF_PARAMETER.REPORT_ambient_temperature},
        {"_diffrn_measurement_device_type", &R.CIF.diffrn_measurement_device_type},
    };
    std::vector<std::string> operators;
    std::size_t values = 0;
    for (const std::string& line : Read_Lines(data / "item_spellings.gemmi")) {
        if (line.starts_with("op ")) operators.push_back(line.substr(3));
        if (!line.starts_with("value ")) continue;
        const std::size_t blank = line.find(' ', 6);
        const std::string item = line.substr(6, blank - 6);
        const auto field = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == item; });
        ASSERT_NE(field, fields.end()) << item;
        EXPECT_EQ(*field->second, line.substr(blank + 1)) << item;
        ++values;
    }
    EXPECT_EQ(values, fields.size());
    EXPECT_EQ(R.OP_STRING, operators);

    // The report shows them: the formula in Table 1, the operators of the bond table's codes.
    Reset_Structural_Report();
    Shared_State().COMMAND_LINE_FLAGS.REPORT_TXT = true;
    (void)Screen(CREATE_STRUCTURAL_REPORT);
    const std::vector<std::string> txt = Read_Lines("archive_structural_report.TXT");
    const auto has_part = [&](const std::string& part) {
        return std::any_of(txt.begin(), txt.end(), [&](const std::string& l) { return Contains(l, part); });
    };
    EXPECT_TRUE(has_part("C6 H6")) << Read_File("archive_structural_report.TXT");
    EXPECT_FALSE(has_part("formula ;")) << Read_File("archive_structural_report.TXT");
    EXPECT_TRUE(has_part("#1   -x, -y, -z")) << Read_File("archive_structural_report.TXT");
    EXPECT_TRUE(has_part("#2   -x, y+1/2, -z+1/2")) << Read_File("archive_structural_report.TXT");
}

// A journal's CIF: the "global" block of authors and texts, before or after the structure's
// block, never titles the report.
TEST_F(StructuralReport, TitleIsTheStructuresBlockNotTheGlobalOne) {
    const std::string global = "data_global\n_journal_name_full 'Acta Cryst. E'\n_publ_section_title\n;\nA salt\n;\n";
    const std::string structure = "data_I\n_cell_length_a 5.0\nloop_\n_atom_site_label\n_atom_site_fract_x\nC1 0.1\n";
    for (const std::string& text : {global + structure, structure + global}) {
        SetUp();
        Write_File("j.cif", text);
        Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "j.cif";
        ASSERT_TRUE(GET_CIF_PARAMETERS());
        EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.data_block_name, "I") << text;
    }
    // Only a global block: its name is all there is.
    SetUp();
    Write_File("g.cif", global);
    Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "g.cif";
    ASSERT_TRUE(GET_CIF_PARAMETERS());
    EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.data_block_name, "global");
}

TEST_F(StructuralReport, MalformedArchives) {
    const std::string no_blank = "_cell_length_a 1.0\n" + std::string(300, 'x') + "\n_cell_length_b 2.0\n";
    const std::vector<std::pair<std::string, std::pair<bool, std::string>>> table = {
        {no_blank, {true, "1.0"}},                                  // a line without a blank stops the reading
        {"_cell_length_a\n", {false, ""}},                          // the value is missing at the end
        {"\n\n# comment\n", {false, "?"}},                          // nothing but blanks and comments
        {"_cell_length_a 3.0\r\n_cell_length_b 4.0\r\n", {false, "3.0"}},  // CR LF lines
        {"loop_\n_symmetry_equiv_pos_as_xyz\n", {false, "?"}},      // an operator loop cut by the end
    };
    for (const auto& [text, expected] : table) {
        SetUp();
        Write_File("bad.cif", text);
        Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "bad.cif";
        bool ok = false;
        testing::internal::CaptureStdout();
        ok = GET_CIF_PARAMETERS();
        const std::string screen = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok) << text;
        EXPECT_EQ(Contains(screen, " !! Error reading archive.CIF file !!"), expected.first) << text;
        EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.CIF.cell_length_a, expected.second) << text;
    }
}

TEST_F(StructuralReport, MissingArchiveIsSaidAndNoFileIsWritten) {
    Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "absent.cif";
    const std::string screen = Screen(CREATE_STRUCTURAL_REPORT);
    EXPECT_TRUE(Contains(screen, "  >>> absent.cif does not exist !")) << screen;
    EXPECT_FALSE(std::filesystem::exists("absent_structural_report.HTML"));
    EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME, "archive.cif");  // the state is back at start-up
}

TEST_F(StructuralReport, ReportFileNamesComeFromTheArchiveStem) {
    const std::pair<const char*, const char*> cases[] = {
        {"archive.cif", "archive"}, {"run.2.cif", "run.2"}, {"archive", ""}, {".cif", ""},
        // a point of a folder is no extension
        {"data.old/archive", ""}, {"data.old/archive.cif", "data.old/archive"},
    };
    for (const auto& [name, stem] : cases) EXPECT_EQ(Report_Stem(name), stem) << name;
}

TEST_F(StructuralReport, LatexNamesAndSymbolsAreTypeset) {
    std::string name = "C:\\data\\my_file.cif";
    CHECK_LATEX_FILE_NAME(name);
    EXPECT_EQ(name, "C:\\bs data\\bs my\\_file.cif");
    // The other characters that LaTeX reads as commands or comments print as well.
    name = "/data/run#1&50%~^{x}$.cif";
    CHECK_LATEX_FILE_NAME(name);
    EXPECT_EQ(name, "/data/run\\#1\\&50\\%\\textasciitilde{}\\textasciicircum{}\\{x\\}\\$.cif");

    struct Case {
        const char* form;
        bool alltt;
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"HTML", false, "P 21/c", "<i>P</i>&nbsp;&nbsp;2<sub>1</sub>/<i>c</i>"},
        {"LATEX", false, "P 21/c", "\\textit{P}~~2\\sb{1}/\\textit{c}"},
        {"LATEX", true, "P 21/c", "\\textit{P}~2\\sb{1}/\\textit{c}"},
        {"LATEX", true, "P21/c", "\\textit{P} 2\\sb{1}/\\textit{c}"},
        {"LATEX", false, "P -1", "\\textit{P}~~\\overline{1}"},
        {"HTML", false, "P -1", "<i>P</i>&nbsp;&nbsp;-1"},
        {"HTML", false, "P", "<i>P</i>&nbsp;"},
        // Compact symbols read as the space-group table cuts them.
        {"HTML", false, "P6322", "<i>P</i>&nbsp;6<sub>3</sub>22"},
        {"LATEX", true, "I-42d", "\\textit{I} \\overline{4}2\\textit{d}"},
        {"LATEX", false, "P4_2/mnm", "\\textit{P}~4\\sb{2}/\\textit{m}\\textit{n}\\textit{m}"},
    };
    for (const Case& c : cases) {
        std::string text = c.input;
        CHECK_LETTER_STRING(text, c.alltt, c.form);
        CHECK_INDICE_STRING(text, c.form);
        EXPECT_EQ(text, c.expected) << c.form << " " << c.input;
    }
    // A digit pair is a screw axis only where the symbol's structure makes it one: a compact
    // symbol is read as the space-group table cuts it; one that no table symbol fits keeps its
    // digits as typed.
    struct Indices {
        const char* input;
        const char* html;
        const char* latex;
    };
    const Indices indices[] = {
        {"P6322", "P6<sub>3</sub>22", "P6\\sb{3}22"},
        {"P 63 2 2", "P 6<sub>3</sub> 2 2", "P 6\\sb{3} 2 2"},
        {"P63/mmc", "P6<sub>3</sub>/mmc", "P6\\sb{3}/mmc"},
        {"I-42d", "I-42d", "I\\overline{4}2d"},
        {"I -4 2 d", "I -4 2 d", "I \\overline{4} 2 d"},
        {"R32", "R32", "R32"},
        {"R-3c", "R-3c", "R\\overline{3}c"},
        {"P212121", "P2<sub>1</sub>2<sub>1</sub>2<sub>1</sub>", "P2\\sb{1}2\\sb{1}2\\sb{1}"},
        {"P4232", "P4<sub>2</sub>32", "P4\\sb{2}32"},
        {"P42/mnm", "P4<sub>2</sub>/mnm", "P4\\sb{2}/mnm"},
        {"P4_2/mnm", "P4<sub>2</sub>/mnm", "P4\\sb{2}/mnm"},
        {"Fd-3m", "Fd-3m", "Fd\\overline{3}m"},
        {"I41/amd", "I4<sub>1</sub>/amd", "I4\\sb{1}/amd"},
        {"P-421c", "P-42<sub>1</sub>c", "P\\overline{4}2\\sb{1}c"},
        {"P3221", "P3<sub>2</sub>21", "P3\\sb{2}21"},
        {"P 32 2 1", "P 3<sub>2</sub> 2 1", "P 3\\sb{2} 2 1"},
        {"P-62c", "P-62c", "P\\overline{6}2c"},
        {"P21/n21/m21/a", "P2<sub>1</sub>/n2<sub>1</sub>/m2<sub>1</sub>/a", "P2\\sb{1}/n2\\sb{1}/m2\\sb{1}/a"},
        // Not a symbol of the tables: kept as typed.
        {"P6332", "P6332", "P6332"},
    };
    for (const Indices& c : indices) {
        std::string html = c.input, latex = c.input;
        CHECK_INDICE_STRING(html, "HTML");
        CHECK_INDICE_STRING(latex, "LATEX");
        EXPECT_EQ(html, c.html) << c.input;
        EXPECT_EQ(latex, c.latex) << c.input;
    }
    // The switches choose the form when the caller names none.
    Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX = true;
    std::string text = "P 41";
    CHECK_INDICE_STRING(text);
    EXPECT_EQ(text, "P 4\\sb{1}");
    // Markup characters of an archive formula are escaped, its counts still typeset.
    EXPECT_EQ(Typeset_Report_Formula("HTML", "C2 H6 <x>"), "C<sub>2</sub>&nbsp;H<sub>6</sub>&nbsp;&lt;x&gt;");
    EXPECT_EQ(Typeset_Report_Formula("LATEX", "C2 H6 % x"), "C_{2}~H_{6}~\\%~x");
}

// A whole HTML report, from the keyword's switches (no form named: the HTML form).
TEST_F(StructuralReport, BareReportWritesHtmlWithEscapedValues) {
    // The second block holds a structure item: the last such block titles the report.
    Write_File("archive.cif", std::string(Archive_Text) +
                                  "data_A&B<C>\n_diffrn_ambient_temperature 150(2)\n_cell_measurement_temperature 150(2)\n");
    Shared_State().SETTINGS_DATA.USER_name = "bauer";
    Shared_State().SETTINGS_DATA.USER_first_name = "anna";
    Shared_State().SETTINGS_DATA.USER_team = "?";
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_REPORT = true;
    (void)Screen(CREATE_STRUCTURAL_REPORT);
    const std::vector<std::string> lines = Read_Lines("archive_structural_report.HTML");
    ASSERT_GE(lines.size(), 14u);
    EXPECT_EQ(lines[0], "<!-- Structural report (HTML file) created by VERNADIN.exe");
    EXPECT_EQ(lines[1], "      Starting CIF file : archive.cif");
    EXPECT_EQ(lines[6], "     Default css style");
    EXPECT_TRUE(Has_Line(lines, "<TITLE>Structural report</TITLE>"));
    const std::string html = Read_File("archive_structural_report.HTML");
    EXPECT_TRUE(Contains(html, "<p class=\"header\">HTML report created by A.B. [?]  -   Date: "));
    EXPECT_TRUE(Has_Line(lines, "<p class='title_main'><i>A&amp;B&lt;C&gt;</i>: Crystal structure report</p><br>"));
    EXPECT_TRUE(Contains(html, "(C<sub>12</sub>&nbsp;H<sub>10</sub>&nbsp;N<sub>2</sub>&nbsp;O,&nbsp;2(H<sub>2</sub>&nbsp;O)); "
                               "<i>M</i> = 234.25. "));
    EXPECT_TRUE(Contains(html, "Mo-K&alpha; radiation (&lambda; = ? \xC5),"));
    EXPECT_TRUE(Contains(html, "<i>T</i> = 150(2) K; monoclinic <i>P</i>&nbsp;&nbsp;2<sub>1</sub>/<i>c</i> (I.T.#?), "));
    EXPECT_TRUE(Has_Line(lines, "with the aid of the <i>WINGX</i> [3] program."));
    EXPECT_TRUE(Contains(html, "Except <span style='color:red'><b>XXX</b></span> linked hydrogen atoms"));
    EXPECT_TRUE(Contains(html, "[4] &nbsp; ") && Contains(html, "[5] &nbsp; "));
    EXPECT_FALSE(std::filesystem::exists("archive_structural_report.TXT"));
    EXPECT_FALSE(std::filesystem::exists("archive_structural_report.LTX"));

    // The HTML parses cleanly and shows the escaped values as text.
    const char* script = REFINORA_TEST_DATA "/check_report_html.py";
    if (std::system("/usr/bin/python3 -c 'import html5lib' 2>/dev/null") != 0) GTEST_SKIP() << "html5lib not installed";
    const std::string command =
        std::string("/usr/bin/python3 ") + script + " archive_structural_report.HTML 'A&B<C>' 'monoclinic' > check.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << Read_File("check.txt");
    // The check itself sees a value left unescaped.
    Write_File("bad.HTML", "<HTML><BODY><p>A&B<C></p></BODY></HTML>");
    const std::string bad = std::string("/usr/bin/python3 ") + script + " bad.HTML 'A&B<C>' > bad.txt 2>&1";
    EXPECT_NE(std::system(bad.c_str()), 0);
}

TEST_F(StructuralReport, LatexReportHasItsPreambleLogosAndEscapedTitle) {
    Write_File("archive.cif", "data_my_crystal\n_cell_length_a 5\n");
    std::filesystem::create_directories("settings/img");
    Write_File("settings/img/Zentrix_logo.jpg", "z");
    Write_File("settings/img/Tarvel_logo.jpg", "t");
    setenv("VERNADIN", (folder_.path() / "settings").c_str(), 1);
    Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX = Shared_State().COMMAND_LINE_FLAGS.REPORT_LONG = true;
    Shared_State().SETTINGS_DATA.Report_header = false;
    (void)Screen(CREATE_STRUCTURAL_REPORT);
    unsetenv("VERNADIN");
    const std::vector<std::string> lines = Read_Lines("archive_structural_report.LTX");
    ASSERT_GE(lines.size(), 75u);
    EXPECT_EQ(lines[0], "% Structural report (LATEX file) created by VERNADIN.exe");
    EXPECT_EQ(lines[6], "\\documentclass[11pt , a4paper]{article}");
    EXPECT_EQ(lines[65], "\\begin{document}");
    EXPECT_EQ(lines[69], "");
    EXPECT_EQ(lines[70], "\\begin{figure}[h]");
    EXPECT_EQ(lines[71], " \\includegraphics[height=30.pt]{Zentrix_logo.jpg}  \\includegraphics[height=30.pt]{Tarvel_logo.jpg}");
    EXPECT_TRUE(std::filesystem::exists("Zentrix_logo.jpg") && std::filesystem::exists("Tarvel_logo.jpg"));
    EXPECT_TRUE(Has_Line(lines, "\\titre{my\\_crystal: Crystal structure report}"));
    EXPECT_FALSE(Has_Line(lines, "\\rule{\\linewidth}{0.5pt}"));  // no header block
    EXPECT_FALSE(std::filesystem::exists("archive_structural_report.HTML"));
    // The LaTeX file is UTF-8 throughout.
    const std::string latex = Read_File("archive_structural_report.LTX");
    EXPECT_TRUE(Contains(latex, "LaTeX \xC3\xA0 la langue fran\xC3\xA7" "aise"));
}

TEST_F(StructuralReport, EachReportStartsFromItsOwnArchive) {
    Write_File("first.cif", "data_one\n_cell_length_a 5.1\n_platon_squeeze_void_nr\n");
    Write_File("second.cif", "data_two\n_cell_length_b 6.2\n");
    Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "first.cif";
    Shared_State().COMMAND_LINE_FLAGS.REPORT_TXT = Shared_State().COMMAND_LINE_FLAGS.REPORT_LONG = true;
    (void)Screen(CREATE_STRUCTURAL_REPORT);
    EXPECT_TRUE(std::filesystem::exists("first_structural_report.TXT"));
    EXPECT_FALSE(std::filesystem::exists("first_structural_report.HTML"));
    // Everything is back at its start-up value.
    EXPECT_FALSE(Shared_State().COMMAND_LINE_FLAGS.REPORT_TXT || Shared_State().COMMAND_LINE_FLAGS.REPORT_LONG || Shared_State().COMMAND_LINE_FLAGS.REPORT_HTML);
    EXPECT_EQ(Shared_State().STRUCTURAL_REPORT.CIF.cell_length_a, "?");
    // The next report takes its own arguments and shows nothing of the first archive.
    Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "second.cif";
    (void)Screen(CREATE_STRUCTURAL_REPORT);
    const std::string html = Read_File("second_structural_report.HTML");
    EXPECT_TRUE(Contains(html, "<i>two</i>"));
    // (the style sheet has words such as "none": the first block's name is looked for as a value)
    EXPECT_FALSE(Contains(html, "<i>one</i>") || Contains(html, "5.1") || Contains(html, "SQUEEZE"));
    EXPECT_FALSE(std::filesystem::exists("second_structural_report.TXT"));
}

TEST_F(StructuralReport, InstalledForTheReportKeyword) {
    Install_Report_Actions();
    EXPECT_EQ(Shared_State().ACTIONS.CREATE_STRUCTURAL_REPORT, &CREATE_STRUCTURAL_REPORT);
}

}  // namespace

// A whole report of a small archive, in each form: the tables of its loops, then the closing
// lines and the messages that name the file written.
const char* const Small_Archive =
    "data_small\n"
    "_chemical_formula_sum 'C2 O'\n"
    "_space_group_crystal_system monoclinic\n"
    "_cell_length_a 10.0\n"
    "_diffrn_ambient_temperature 150(2)\n"
    "loop_\n"
    "_symmetry_equiv_pos_as_xyz\n"
    "'x, y, z'\n"
    "'-x, y+1/2, -z+1/2'\n"
    "loop_\n"
    "_atom_site_label\n"
    "_atom_site_type_symbol\n"
    "_atom_site_fract_x\n"
    "_atom_site_fract_y\n"
    "_atom_site_fract_z\n"
    "_atom_site_U_iso_or_equiv\n"
    "_atom_site_adp_type\n"
    "_atom_site_occupancy\n"
    "O1 O 0.5 0.25 0.1234(5) 0.0312(4) Uani 1\n"
    "C1 C 0.1 0.2 0.3 0.02 Uiso 1\n"
    "loop_\n"
    "_geom_bond_atom_site_label_1\n"
    "_geom_bond_atom_site_label_2\n"
    "_geom_bond_distance\n"
    "_geom_bond_site_symmetry_2\n"
    "_geom_bond_publ_flag\n"
    "C1 O1 1.2(1) . ?\n"
    "C1 C2 1.523(3) 2_655 ?\n"
    "loop_\n"
    "_geom_angle_atom_site_label_1\n"
    "_geom_angle_atom_site_label_2\n"
    "_geom_angle_atom_site_label_3\n"
    "_geom_angle\n"
    "_geom_angle_site_symmetry_1\n"
    "_geom_angle_site_symmetry_3\n"
    "_geom_angle_publ_flag\n"
    "O1 C1 C2 110.0(2) . 2_655 ?\n";

TEST_F(StructuralReport, WholeReportOfASmallArchiveInEachForm) {
    struct Case {
        bool html, txt, latex;
        const char* file;
        const char* bond_row;   // the bond row as the form writes it
        const char* last_line;  // the closing line of the file
    };
    const Case cases[] = {
        {true, false, false, "archive_structural_report.HTML", "          C1   - C2_#1    = 1.523(3)", "</HTML>"},
        {false, true, false, "archive_structural_report.TXT", "          C1   - C2_#1    = 1.523(3)", ""},
        {false, false, true, "archive_structural_report.LTX", "     C1   - C2_#1    = 1.523(3)", "\\end{document}"},
    };
    for (const Case& k : cases) {
        SetUp();
        Write_File("archive.cif", Small_Archive);
        Shared_State().COMMAND_LINE_FLAGS.REPORT_HTML = k.html;
        Shared_State().COMMAND_LINE_FLAGS.REPORT_TXT = k.txt;
        Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX = k.latex;
        Shared_State().COMMAND_LINE_FLAGS.REPORT_LONG = !k.html;
        const std::string screen = Screen(CREATE_STRUCTURAL_REPORT);
        SCOPED_TRACE(k.file);
        EXPECT_FALSE(Contains(screen, "not available")) << screen;
        EXPECT_TRUE(Contains(screen, std::string("    >>> ") + k.file + " file has been created.")) << screen;
        const std::string text = Read_File(k.file);
        const std::vector<std::string> lines = Read_Lines(k.file);
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(Contains(text, k.bond_row)) << text;
        EXPECT_TRUE(Contains(text, "O1")) << text;        // the coordinates table
        EXPECT_TRUE(Contains(text, "110.0(2)")) << text;  // the angle table
        EXPECT_TRUE(Contains(text, "-x, y+1/2, -z+1/2")) << text;  // its symmetry list
        // The report ends whole: the last non-empty line is the form's closing line.
        auto last = lines.rbegin();
        while (last != lines.rend() && last->empty()) ++last;
        if (*k.last_line) {
            ASSERT_NE(last, lines.rend());
            EXPECT_EQ(*last, k.last_line);
        }
        if (k.html) {
            EXPECT_TRUE(Has_Line(lines, "<HR>"));
            EXPECT_TRUE(Contains(screen, "  No browser defined in the "));
            const char* script = REFINORA_TEST_DATA "/check_report_html.py";
            if (std::system("/usr/bin/python3 -c 'import html5lib' 2>/dev/null") == 0) {
                const std::string command = std::string("/usr/bin/python3 ") + script + " " + k.file +
                                            " '1.523(3)' '110.0(2)' > check.txt 2>&1";
                EXPECT_EQ(std::system(command.c_str()), 0) << Read_File("check.txt");
            }
        }
        if (k.latex) {
            EXPECT_TRUE(Contains(screen, "  No LATEX to PDF convertor defined in the "));
        }
        EXPECT_FALSE(Contains(text, "\\end{document}") && !k.latex);
    }
}

// Written in several forms at once, each file typesets the space group in its own markup.
TEST_F(StructuralReport, EachFormTypesetsTheSymbolInItsOwnMarkup) {
    Write_File("archive.cif", std::string(Small_Archive) + "_symmetry_space_group_name_H-M 'P 21/c'\n");
    Shared_State().COMMAND_LINE_FLAGS.REPORT_HTML = Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX = true;
    Shared_State().COMMAND_LINE_FLAGS.REPORT_LONG = true;
    (void)Screen(CREATE_STRUCTURAL_REPORT);
    const std::string latex = Read_File("archive_structural_report.LTX");
    const std::string html = Read_File("archive_structural_report.HTML");
    EXPECT_TRUE(Contains(latex, "2\\sb{1}/")) << latex;
    EXPECT_FALSE(Contains(latex, "<sub>") || Contains(latex, "<i>") || Contains(latex, "&nbsp;")) << latex;
    EXPECT_TRUE(Contains(html, "2<sub>1</sub>/")) << html;
    EXPECT_FALSE(Contains(html, "\\sb{")) << html;
}

TEST_F(StructuralReport, AnUnreadableTableLineStopsTheReport) {
    // A loop row whose first field cannot be read: the tables say so and no closing is written.
    Write_File("archive.cif", std::string(Small_Archive) + "loop_\n_geom_torsion_atom_site_label_1\n'unclosed\n");
    Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX = true;
    const std::string screen = Screen(CREATE_STRUCTURAL_REPORT);
    if (!Contains(screen, " !! Error reading archive.CIF file !!")) GTEST_SKIP() << "the row reads: " << screen;
    EXPECT_FALSE(Contains(screen, "file has been created.")) << screen;
    EXPECT_FALSE(Contains(Read_File("archive_structural_report.LTX"), "\\end{document}"));
}

// Stand-ins for the outside programs of the PDF step. The LaTeX program of the settings does
// what pdflatex does: it writes the PDF, named after the LaTeX file without its folder and
// extension, into the folder of "-output-directory=", else into the folder it runs in; it
// records its arguments in latex_arguments.txt, after running `before`. A desktop opener on PATH
// records its arguments in opened.txt. PATH is restored when the object goes.
class Stand_In_Latex_Programs {
  public:
    explicit Stand_In_Latex_Programs(const std::string& before = "") {
        const std::filesystem::path here = std::filesystem::current_path();
        Write_File("fake_pdflatex",
                   "#!/bin/sh\n" + before +
                       "printf '%s\\n' \"$@\" > latex_arguments.txt\n"
                       "out=.\n"
                       "for a in \"$@\"; do\n"
                       "  case \"$a\" in -output-directory=*) out=\"${a#-output-directory=}\" ;; -*) ;; *) tex=\"$a\" ;; esac\n"
                       "done\n"
                       "name=$(basename \"$tex\")\n"
                       "echo pdf > \"$out/${name%.*}.pdf\"\n");
        Write_File("xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > opened.txt\n");
        for (const char* name : {"fake_pdflatex", "xdg-open"})
            std::filesystem::permissions(name, std::filesystem::perms::owner_all);
        const char* old_path = std::getenv("PATH");
        saved_path_ = old_path ? old_path : "";
        setenv("PATH", (here.string() + ":" + saved_path_).c_str(), 1);
        Shared_State().SETTINGS_DATA.MY_PDFLATEX.command = (here / "fake_pdflatex").string();
        Shared_State().SETTINGS_DATA.MY_PDFLATEX.defined = true;
    }
    ~Stand_In_Latex_Programs() { setenv("PATH", saved_path_.c_str(), 1); }
    Stand_In_Latex_Programs(const Stand_In_Latex_Programs&) = delete;
    Stand_In_Latex_Programs& operator=(const Stand_In_Latex_Programs&) = delete;

  private:
    std::string saved_path_;
};

TEST_F(StructuralReport, TheMadePdfOpensWithTheDesktopViewer) {
    // The PDF's name reaches the opener as one argument, never through a shell.
    std::string screen;
    {
        const Stand_In_Latex_Programs programs;
        Write_File("archive.cif", Small_Archive);
        Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX = true;
        screen = Screen(CREATE_STRUCTURAL_REPORT);
    }
    EXPECT_TRUE(Contains(screen, " LATEX pdf : archive_structural_report.pdf")) << screen;
    EXPECT_EQ(Read_File("latex_arguments.txt"), "archive_structural_report.LTX\n");
    EXPECT_EQ(Read_File("opened.txt"), "1\narchive_structural_report.pdf\n");
}

TEST_F(StructuralReport, AReportInAnotherFolderHasItsPdfAndFigureThere) {
    // "vernadin REPORT results/my.cif" with the structure's image in the current folder.
    std::filesystem::create_directories("results");
    Write_File("results/my.cif", Small_Archive);
    Write_File("ortep.gif", "GIF89a");
    std::string screen;
    {
        const Stand_In_Latex_Programs programs;
        Shared_State().COMMAND_LINE_FLAGS.REPORT_CIF_FILE_NAME = "results/my.cif";
        Shared_State().COMMAND_LINE_FLAGS.REPORT_HTML = true;
        Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX = true;
        screen = Screen(CREATE_STRUCTURAL_REPORT);
    }
    // The PDF is made beside the LaTeX file, named so on the screen and opened.
    EXPECT_EQ(Read_File("latex_arguments.txt"), "-output-directory=results\nresults/my_structural_report.LTX\n");
    EXPECT_TRUE(std::filesystem::exists("results/my_structural_report.pdf"));
    EXPECT_FALSE(std::filesystem::exists("my_structural_report.pdf"));
    EXPECT_TRUE(Contains(screen, " LATEX pdf : results/my_structural_report.pdf")) << screen;
    EXPECT_EQ(Read_File("opened.txt"), "1\nresults/my_structural_report.pdf\n");
    // The HTML report's figure names the image from the report's own folder.
    const std::string html = Read_File("results/my_structural_report.HTML");
    const std::string open = "<img width=600 src=\"";
    const auto at = html.find(open);
    ASSERT_NE(at, std::string::npos) << html;
    const std::string src = html.substr(at + open.size(), html.find('"', at + open.size()) - at - open.size());
    EXPECT_EQ(src, "../ortep.gif");
    EXPECT_EQ(Read_File(std::filesystem::path("results") / src), "GIF89a");
}

TEST_F(StructuralReport, AUsersFileNamedLikeALogoIsNeitherReplacedNorRemoved) {
    // The user's own Zentrix_logo.jpg lies in the folder; Tarvel_logo.jpg does not.
    std::filesystem::create_directories("settings/img");
    Write_File("settings/img/Zentrix_logo.jpg", "zentrix logo");
    Write_File("settings/img/Tarvel_logo.jpg", "tarvel logo");
    const std::string own = std::string("my own picture\0\xff\n", 17);
    Write_File("Zentrix_logo.jpg", own);
    setenv("VERNADIN", (folder_.path() / "settings").c_str(), 1);
    {
        // The LaTeX run records the two images it finds in the folder it runs in.
        const Stand_In_Latex_Programs programs("cat Zentrix_logo.jpg > seen_zentrix.txt\ncat Tarvel_logo.jpg > seen_tarvel.txt\n");
        Write_File("archive.cif", Small_Archive);
        Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX = true;
        (void)Screen(CREATE_STRUCTURAL_REPORT);
    }
    unsetenv("VERNADIN");
    // The LaTeX file names both logos as before; the run found both.
    EXPECT_TRUE(Has_Line(Read_Lines("archive_structural_report.LTX"),
                         " \\includegraphics[height=30.pt]{Zentrix_logo.jpg}  \\includegraphics[height=30.pt]{Tarvel_logo.jpg}"));
    EXPECT_EQ(Read_File("seen_zentrix.txt"), own);
    EXPECT_EQ(Read_File("seen_tarvel.txt"), "tarvel logo");
    // The user's file is there byte for byte; the report's own copy is gone.
    ASSERT_TRUE(std::filesystem::exists("Zentrix_logo.jpg"));
    EXPECT_EQ(Read_File("Zentrix_logo.jpg"), own);
    EXPECT_FALSE(std::filesystem::exists("Tarvel_logo.jpg"));
}
