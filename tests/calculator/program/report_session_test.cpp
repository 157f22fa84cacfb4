// Whole runs of the structural report: the command-line forms, and REPORT keywords at the
// prompt, each starting from its own arguments; a missing archive is said at the prompt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "tests/calculator/program/session_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;

const std::string Archive = "data_quartz\n_chemical_formula_sum 'O2 Si'\n_cell_length_a 4.9134(2)\n";

class ReportSession : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        Calculator_Test::Write_File("archive.cif", Archive);
        Calculator_Test::Write_File("my_structure.cif", Archive);
    }
};

TEST_F(ReportSession, CommandLineFormsWriteOneFormEach) {
    struct Case {
        std::vector<std::string> args;
        const char* written;
        std::vector<const char*> absent;
    };
    const Case cases[] = {
        {{"REPORT"}, "archive_structural_report.HTML", {"archive_structural_report.TXT", "archive_structural_report.LTX"}},
        {{"REPORT_TEX"}, "archive_structural_report.TXT", {"archive_structural_report.HTML", "archive_structural_report.LTX"}},
        {{"REPORT_LATEX"}, "archive_structural_report.LTX", {"archive_structural_report.HTML", "archive_structural_report.TXT"}},
        {{"REPORT_LONG", "my_structure.cif"}, "my_structure_structural_report.HTML", {"archive_structural_report.HTML"}},
        // A path is taken whole, folders included, relative or absolute; its report is written
        // beside it.
        {{"REPORT", "sub/my.cif"}, "sub/my_structural_report.HTML", {"archive_structural_report.HTML"}},
        {{"REPORT", (fs::current_path() / "sub" / "my.cif").string()}, "sub/my_structural_report.HTML",
         {"archive_structural_report.HTML"}},
        {{"REPORT_TEX", "sub/my,2.cif"}, "sub/my,2_structural_report.TXT", {"archive_structural_report.TXT"}},
    };
    fs::create_directory("sub");
    Calculator_Test::Write_File("sub/my.cif", Archive);
    Calculator_Test::Write_File("sub/my,2.cif", Archive);
    for (const Case& c : cases) {
        for (const char* name : {"archive_structural_report.HTML", "archive_structural_report.TXT",
                                 "archive_structural_report.LTX", "my_structure_structural_report.HTML",
                                 "sub/my_structural_report.HTML", "sub/my,2_structural_report.TXT"})
            fs::remove(name);
        const std::string named = c.args.back();
        EXPECT_EQ(Run(c.args), 0) << named;
        EXPECT_TRUE(fs::exists(c.written)) << named;
        for (const char* name : c.absent) EXPECT_FALSE(fs::exists(name)) << named << " " << name;
    }
}

TEST_F(ReportSession, PromptReportsStartFromTheirOwnArguments) {
    ASSERT_EQ(Run_Prompt("REPORT absent.cif\nREPORT TXT\nREPORT my_structure.cif\n"), 0);
    // The missing archive is said and the prompt goes on.
    Expect_Line(" >>> absent.cif does not exist !");
    EXPECT_TRUE(fs::exists("archive_structural_report.TXT"));
    EXPECT_FALSE(fs::exists("archive_structural_report.HTML"));
    // The third report takes nothing of the second's switches: a bare report is HTML only.
    EXPECT_TRUE(fs::exists("my_structure_structural_report.HTML"));
    EXPECT_FALSE(fs::exists("my_structure_structural_report.TXT"));
    EXPECT_NE(Read_File("my_structure_structural_report.HTML").find("<i>quartz</i>: Crystal structure report"),
              std::string::npos);
}

// Two fields of which neither is a kind word are refused: the report of an earlier file is not
// built in their place. A name longer than a field of 64 characters is taken whole.
TEST_F(ReportSession, ARefusedReportBuildsNoneAndALongPathIsTakenWhole) {
    Calculator_Test::Write_File("second.cif", "data_second\n_chemical_formula_sum 'O2 Si'\n_cell_length_a 4.9134(2)\n");
    ASSERT_EQ(Run_Prompt("REPORT second.cif FULL\n"), 0);
    Expect_Line(" Warning: Unknown argument for REPORT ...");
    EXPECT_FALSE(fs::exists("archive_structural_report.HTML"));
    EXPECT_FALSE(fs::exists("second_structural_report.HTML"));

    const std::string folder = std::string(40, 'd') + "/" + std::string(40, 'e');
    ASSERT_GT(folder.size() + std::string("/second.cif").size(), 64u);
    fs::create_directories(folder);
    fs::copy_file("second.cif", folder + "/second.cif");
    ASSERT_EQ(Run_Prompt("REPORT " + folder + "/second.cif LONG\n"), 0);
    EXPECT_TRUE(fs::exists(folder + "/second_structural_report.HTML")) << screen_;
    EXPECT_FALSE(fs::exists("archive_structural_report.HTML"));
}

}  // namespace

namespace geometry_check {

// Fractional to Cartesian coordinates of a cell (a along x, b in the xy plane).
struct Cell {
    double m[3][3]{};
    Cell(double a, double b, double c, double alpha, double beta, double gamma) {
        const double d = M_PI / 180.0, ca = std::cos(alpha * d), cb = std::cos(beta * d), cg = std::cos(gamma * d),
                     sg = std::sin(gamma * d);
        const double v = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
        m[0][0] = a, m[0][1] = b * cg, m[0][2] = c * cb;
        m[1][1] = b * sg, m[1][2] = c * (ca - cb * cg) / sg;
        m[2][2] = c * v / sg;
    }
    std::array<double, 3> Cartesian(const std::array<double, 3>& f) const {
        std::array<double, 3> x{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) x[i] += m[i][j] * f[j];
        return x;
    }
};

using P = std::array<double, 3>;
P Minus(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P Cross(const P& a, const P& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double Angle(const P& a, const P& b, const P& c) {
    const P u = Minus(a, b), v = Minus(c, b);
    return std::acos(Dot(u, v) / std::sqrt(Dot(u, u) * Dot(v, v))) * 180.0 / M_PI;
}
double Torsion(const P& p0, const P& p1, const P& p2, const P& p3) {
    const P b1 = Minus(p1, p0), b2 = Minus(p2, p1), b3 = Minus(p3, p2);
    const P n1 = Cross(b1, b2), n2 = Cross(b2, b3);
    return std::atan2(Dot(Cross(n1, n2), b2) / std::sqrt(Dot(b2, b2)), Dot(n1, n2)) * 180.0 / M_PI;
}
// The number of a CIF value, its standard uncertainty left out.
double Value(std::string text) {
    if (const auto open = text.find('('); open != std::string::npos) text.erase(open);
    return std::stod(text);
}
// "x+1/2" and the like applied to a point.
double Component(std::string text, const P& f) {
    double value = 0, sign = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ') { ++i; continue; }
        if (c == '+' || c == '-') { sign = c == '-' ? -1 : 1; ++i; continue; }
        if (c == 'x' || c == 'y' || c == 'z') { value += sign * f[std::size_t(c - 'x')]; sign = 1; ++i; continue; }
        std::size_t used = 0;
        double number = std::stod(text.substr(i), &used);
        i += used;
        if (i < text.size() && text[i] == '/') {
            ++i;
            number /= std::stod(text.substr(i), &used);
            i += used;
        }
        value += sign * number;
        sign = 1;
    }
    return value;
}

// One table of the text report: its rows and its list of symmetry transformations.
struct Table {
    std::vector<std::string> rows;
    std::map<int, std::pair<std::string, P>> ops;  // tag -> operator text, translation
};

}  // namespace geometry_check

// The archive (made by scripts/tests/make_report_archive.py with cctbx) holds an oblique C 1 2 1
// structure with a metal on the twofold axis; each equivalent atom of the geometry tables is
// carried by the operator and translation that the report lists for its tag onto the position
// whose distance, angle or torsion the archive gives.
TEST_F(ReportSession, PrintedSymmetryCodesCarryEachAtomOntoItsBondedPosition) {
    using namespace geometry_check;
    fs::copy_file(REFINORA_SOURCE_DIR "/tests/calculator/report/data/c2_archive.cif", "c2.cif");
    ASSERT_EQ(Run_File("REPORT TXT c2.cif\n"), 0);
    const std::vector<std::string> lines = Calculator_Test::Read_Lines("c2_structural_report.TXT");
    std::map<int, Table> tables;
    int current = 0;
    const std::regex title(R"(^  Table (\d)\..*)"), op(R"(^ +#(\d+) +(.*\S) +T = \[ *(-?\d+), *(-?\d+), *(-?\d+)\]$)");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, title)) current = std::stoi(m[1]);
        else if (std::regex_match(line, m, op))
            tables[current].ops[std::stoi(m[1])] = {m[2], {std::stod(m[3]), std::stod(m[4]), std::stod(m[5])}};
        else if (current != 0 && line.find_first_not_of(" -") != std::string::npos && line.find("Symmetry transf") == std::string::npos)
            tables[current].rows.push_back(line);
    }
    const Cell cell(12.345, 6.789, 9.876, 90, 103.45, 90);
    std::map<std::string, P> sites;
    for (const std::string& row : tables[2].rows) {
        const std::vector<std::string> f = Session_Test::Fields(row);
        if (f.size() == 6 && f[0] != "Atom") sites[f[0]] = {Value(f[1]), Value(f[2]), Value(f[3])};
    }
    ASSERT_EQ(sites.size(), 6u);
    // An atom as printed: its label, or its label and "_#" with the tag of its transformation.
    const auto position = [&](const Table& t, const std::string& atom) {
        const auto hash = atom.rfind("_#");
        if (hash == std::string::npos) return cell.Cartesian(sites.at(atom));
        const auto& [text, shift] = t.ops.at(std::stoi(atom.substr(hash + 2)));
        const P f = sites.at(atom.substr(0, hash));
        std::vector<std::string> parts;
        std::stringstream in(text);
        for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
        EXPECT_EQ(parts.size(), 3u) << text;
        P g{};
        for (std::size_t i = 0; i < 3 && i < parts.size(); ++i) g[i] = Component(parts[i], f) + shift[i];
        return cell.Cartesian(g);
    };
    const auto atoms = [](const std::string& row, std::size_t n) {
        const std::vector<std::string> f = Session_Test::Fields(row);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < 2 * n - 1; i += 2) names.push_back(f[i]);
        return std::make_pair(names, Value(f[2 * n]));
    };
    std::size_t tagged = 0;
    const auto count_tags = [&](const std::vector<std::string>& names) {
        for (const std::string& n : names) tagged += n.find("_#") != std::string::npos;
    };
    ASSERT_EQ(tables[4].rows.size(), 8u);
    for (const std::string& row : tables[4].rows) {
        const auto [names, d] = atoms(row, 2);
        const P a = position(tables[4], names[0]), b = position(tables[4], names[1]);
        EXPECT_NEAR(std::sqrt(Dot(Minus(a, b), Minus(a, b))), d, 6e-4) << row;
        count_tags(names);
    }
    ASSERT_EQ(tables[5].rows.size(), 9u);
    for (const std::string& row : tables[5].rows) {
        const auto [names, angle] = atoms(row, 3);
        EXPECT_NEAR(Angle(position(tables[5], names[0]), position(tables[5], names[1]), position(tables[5], names[2])), angle,
                    6e-3) << row;
        count_tags(names);
    }
    ASSERT_EQ(tables[6].rows.size(), 11u);
    for (const std::string& row : tables[6].rows) {
        const auto [names, torsion] = atoms(row, 4);
        EXPECT_NEAR(Torsion(position(tables[6], names[0]), position(tables[6], names[1]), position(tables[6], names[2]),
                            position(tables[6], names[3])),
                    torsion, 0.06) << row;
        count_tags(names);
    }
    // The hydrogen bond: donor, hydrogen, acceptor and its tag, then D-H, H...A, D...A and the angle.
    ASSERT_EQ(tables[7].rows.size(), 1u);
    const std::vector<std::string> f = Session_Test::Fields(tables[7].rows[0]);
    ASSERT_EQ(f.size(), 10u) << tables[7].rows[0];
    const P donor = position(tables[7], f[0]), acceptor = position(tables[7], f[4] + f[5]);
    EXPECT_NEAR(std::sqrt(Dot(Minus(donor, acceptor), Minus(donor, acceptor))), Value(f[8]), 6e-3) << tables[7].rows[0];
    EXPECT_GT(tagged, 20u);  // the check reached the equivalent atoms, not only the atoms themselves
}

// The LaTeX report of an archive whose data-block name, file name, working folder, atom labels
// and values hold the characters that LaTeX reads as commands compiles to a PDF.
TEST_F(ReportSession, LatexReportCompilesWithMarkupCharactersInNamesAndValues) {
    if (std::system("command -v pdflatex > /dev/null 2>&1 && kpsewhich fancybox.sty footmisc.sty francais.ldf "
                    "hyperref.sty | wc -l | grep -q 4") != 0)
        GTEST_SKIP() << "pdflatex with the packages of the report is not installed";
    std::string cif = Read_File(REFINORA_SOURCE_DIR "/tests/calculator/report/data/c2_archive.cif");
    const auto replace = [&cif](const std::string& from, const std::string& to) {
        for (std::size_t at = cif.find(from); at != std::string::npos; at = cif.find(from, at + to.size()))
            cif.replace(at, from.size(), to);
    };
    replace("data_cu_complex#1&50%", "data_x_y%z&#~^\\q{}$");
    replace("monoclinic", "monoclinic_&%#");
    replace("MoK\\a", "'Cu K\\a_%&'");
    replace("_diffrn_ambient_temperature       150(2)", "_diffrn_ambient_temperature       150(2)%&#_~^\\x");
    replace("173.62", "173.62_%&#~^\\y{");
    replace("805.0(2)", "805.0(2)_%&#~^\\v");
    replace("12.3450(20)", "12.3450(20)~^\\a}");
    replace("'dark blue'", "'dark_blue&%#~^\\z}'");
    replace("'C4 H2 Cu N2 O2'", "'C4 H2 Cu_% N2 O2, 2(H2 O)&#~^\\'");
    replace("O1 ", "O1_%&#\\~^{} ");
    const fs::path folder = "odd#dir%1&x_y~";
    fs::create_directories(folder / "settings");
    Calculator_Test::Write_File((folder / "s#1&50%.cif").string(), cif);
    // The general experimental text, then the device paragraph of the benchtop diffractometer.
    Calculator_Test::Write_File((folder / "settings" / "vernadin.ini").string(), "[DEVICE]\n diffracto = X2S\n");
    for (const bool benchtop : {false, true}) {
        if (benchtop) setenv("VERNADIN", fs::absolute(folder / "settings").c_str(), 1);
        const fs::path kept = fs::current_path();
        fs::current_path(folder);
        fs::remove("report.pdf");
        const int status = Run_File("REPORT LATEX s#1&50%.cif\n");
        fs::copy_file("s#1&50%_structural_report.LTX", "report.tex", fs::copy_options::overwrite_existing);
        const bool device = Read_File("report.tex").find("SMART X2S benchtop crystallographic system") != std::string::npos;
        const int tex = std::system("pdflatex -interaction=nonstopmode -halt-on-error -no-shell-escape report.tex > tex.txt 2>&1");
        const std::string log = Read_File("tex.txt");
        fs::current_path(kept);
        unsetenv("VERNADIN");
        EXPECT_EQ(status, 0);
        EXPECT_EQ(device, benchtop);
        EXPECT_EQ(tex, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        EXPECT_TRUE(fs::exists(folder / "report.pdf")) << benchtop;
    }
}
