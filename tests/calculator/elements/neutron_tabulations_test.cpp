// WRITE_DATA's neutron kinds: the 96-row element table and its three plot files, the b(E)
// listing of a rare-earth nuclide with its wavelengths, the three single plot files and the
// combined file with its Y range, and the dispatch on the kind.
#include "calculator/elements/neutron_tabulations.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

// Runs WRITE_DATA for the neutron kinds and checks both of its outputs: the report lines, taken
// through Texts(), and the .cgf plot files left in the test's folder. A test first sets the
// keyword flags, with Select for a rare-earth nuclide and the plot flags for files, then calls
// WRITE_DATA and reads the result. Taking the texts also clears them, so a second call in the same
// test is judged on its own lines. One test leaves WRITE_DATA aside and checks the
// energy-to-wavelength conversion directly.
class Neutron_Tabulations : public Calculator_Test::Report_Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        Report_Test::SetUp();
    }
    // Puts the shared flags in the state of one chosen nuclide. The index counts from 1 while the
    // arrays count from 0, so Select(6) reads slot 5.
    static void Select(int index) {
        Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
        K.RE_SELECTED = index;
        K.RE_SELECTED_N = K.RE_N[std::size_t(index - 1)];
        K.RE_SELECTED_LABEL = K.RE_LABEL[std::size_t(index - 1)];
        // Clearing the whole array first keeps a nuclide chosen earlier in the same test from
        // staying marked beside the new one.
        K.DATA_NEUTRONS_RE.fill(false);
        K.DATA_NEUTRONS_RE[std::size_t(index - 1)] = true;
        K.DATA_NEUTRONS_RE_ANY = true;
    }
    std::vector<std::string> Cgf_Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            if (entry.path().extension() == ".cgf") names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted before they are compared
        // with a literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
    Lines File(const std::string& name) const { return Calculator_Test::Read_Lines(Folder() / name); }
    // The data rows of a plot file: the lines that do not start with "#".
    static Lines Rows(const Lines& file) {
        Lines rows;
        for (const std::string& line : file)
            if (!line.empty() && line[0] != '#') rows.push_back(line);
        return rows;
    }
};

TEST_F(Neutron_Tabulations, ElementTableWithoutPlot) {
    WRITE_DATA("neutrons");
    const Lines lines = Texts();
    // Four heading lines, then one row for each element from 1 to 96.
    ASSERT_EQ(lines.size(), 4u + 96u);
    EXPECT_EQ(lines[0], "     Element        coherent scattering length (10-12 cm)");
    EXPECT_EQ(lines[2], "                    absorption cross section (in barns) for v=2200m/s");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "    1     H   " + std::string(10, ' ') + "       -0.37390       80.26000        0.33260");
    EXPECT_EQ(lines[99].substr(0, 14), "   96     CM  ");
    // Elements without neutron values are printed as zeros and not left out, which keeps element z
    // at index 3 + z. The cut at column 24 passes over the 14 columns of number and symbol and the
    // 10 blanks after them.
    for (int z : {84, 85, 86, 87, 89})
        EXPECT_EQ(lines[std::size_t(3 + z)].substr(24), "        0.00000        0.00000        0.00000") << z;
    EXPECT_TRUE(Cgf_Files().empty());
}

TEST_F(Neutron_Tabulations, ElementPlotFiles) {
    Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT = true;
    WRITE_DATA("neutrons");
    EXPECT_EQ(Cgf_Files(), (Lines{"neutrons_bcoh.cgf", "neutrons_sea.cgf", "neutrons_sedinc.cgf"}));
    const Lines bcoh = File("neutrons_bcoh.cgf");
    ASSERT_FALSE(bcoh.empty());
    EXPECT_EQ(bcoh.back(), "# END OF FILE");
    const Lines rows = Rows(bcoh);
    ASSERT_EQ(rows.size(), 96u);
    // The label after the two numbers is 21 characters long and is filled with blanks to a fixed
    // width of 64.
    EXPECT_EQ(rows[0], "  1.000000        -0.37390     H   :        -0.37390" + std::string(64 - 21, ' '));
    // Element 84 has no tabulated length but still gets its point at zero, so the plot has no
    // missing abscissa.
    EXPECT_EQ(rows[83].substr(0, 26), " 84.000000         0.00000");
    EXPECT_EQ(Rows(File("neutrons_sea.cgf"))[0].substr(0, 26), "  1.000000         0.33260");
    // Each file is announced as meant for an outside plotter.
    int announced = 0;
    // Each comparison adds 1 or 0, so the sum is the number of announcing lines.
    for (const std::string& line : Texts()) announced += line.find("plot file has been created") != std::string::npos;
    EXPECT_EQ(announced, 3);
}

TEST_F(Neutron_Tabulations, RareEarthListing) {
    Select(6);  // Gd_155
    WRITE_DATA("neutrons_RE");
    const Lines lines = Texts();
    // Six heading lines and one row per tabulated energy, 90 for this nuclide; the first data row
    // is therefore at index 6.
    ASSERT_EQ(lines.size(), 6u + 90u);
    EXPECT_EQ(lines[0], "     Element : Gd_155");
    EXPECT_EQ(lines[4], "            E(ev)     l(A)     Re(b)     Im(b)       |b|");
    EXPECT_EQ(lines[6].substr(0, 26), "     1     0.001     9.045");
    EXPECT_TRUE(Cgf_Files().empty());
    Select(8);  // Dy_164: 11 rows
    WRITE_DATA("neutrons_RE");
    // The count is 17 and not 113 because the first listing was already taken by the earlier
    // Texts() call.
    EXPECT_EQ(Texts().size(), 6u + 11u);
}

TEST_F(Neutron_Tabulations, Wavelengths) {
    struct Case {
        float e, lambda;
    };
    // The wavelength in angstrom is 9.045 divided by the square root of the energy in meV: 0.010
    // eV is 10 meV, and 9.045 / 3.162 gives 2.860.
    for (const Case& c : {Case{0.010f, 2.860f}, {0.050f, 1.279f}, {0.500f, 0.405f}, {0.001f, 9.045f}}) {
        EXPECT_NEAR(Neutron_Wavelength(c.e), c.lambda, 0.0005f) << c.e;
        // The kinetic energy E = h^2 / (2 m lambda^2) computed back from the wavelength.
        const double h = 6.62607015e-34, m = 1.67492750e-27, eV = 1.602176634e-19;
        // Angstrom to metre, since the constants above are in SI units.
        const double lambda_m = double(Neutron_Wavelength(c.e)) * 1.0e-10;
        // Dividing by eV turns joules into electronvolts; the allowed difference is 0.1 % of the
        // energy, so it scales across the cases.
        EXPECT_NEAR(h * h / (2.0 * m * lambda_m * lambda_m) / eV, double(c.e), 0.001 * c.e) << c.e;
    }
}

TEST_F(Neutron_Tabulations, ThreeRareEarthPlotFiles) {
    Select(8);
    Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT = true;
    WRITE_DATA("neutrons_RE");
    // In the sorted list the capitals of Im and Re come before the small m of mod, which is not
    // the order in which the files are announced.
    EXPECT_EQ(Cgf_Files(), (Lines{"neutrons_Dy_164_Im.cgf", "neutrons_Dy_164_Re.cgf", "neutrons_Dy_164_mod.cgf"}));
    const Lines mod = File("neutrons_Dy_164_mod.cgf");
    EXPECT_EQ(Rows(mod).size(), 11u);
    bool legend = false;
    for (const std::string& line : mod) legend |= line == "# MAIN LEGEND TEXT: Neutron coherent scattering length for Dy_164";
    EXPECT_TRUE(legend);
    const std::string first = Rows(File("neutrons_Dy_164_Re.cgf"))[0];
    // The first tabulated energy of this nuclide is 0.050 eV, and its label carries the wavelength
    // 1.279 that the conversion gives for it.
    EXPECT_NE(first.find("E(ev)=    0.050, l(A)=    1.279, b= "), std::string::npos) << first;
    EXPECT_NE(first.find(" 10^-12cm"), std::string::npos);
    // The order in which they were announced: modulus, real, imaginary part.
    Lines announced;
    for (const std::string& line : Texts())
        if (line.find("plot file has been created") != std::string::npos) announced.push_back(line);
    ASSERT_EQ(announced.size(), 3u);
    EXPECT_NE(announced[0].find("_mod.cgf"), std::string::npos);
    EXPECT_NE(announced[1].find("_Re.cgf"), std::string::npos);
    EXPECT_NE(announced[2].find("_Im.cgf"), std::string::npos);
}

TEST_F(Neutron_Tabulations, CombinedRareEarthFile) {
    struct Case {
        int index;
        const char* file;
        const char* limits;
        std::size_t n;
    };
    // The limits cover all three curves together and are in 10^-12 cm, a tenth of the tabulated
    // fm. For nuclide 12 the lower one is the imaginary part at the peak, -191.11 fm, and the
    // upper one the modulus there, 192.60 fm.
    for (const Case& c : {Case{1, "neutrons_Sm_nat.cgf", "#   YMIN YMAX     :         -0.91000         1.08200", 50},
                          {12, "neutrons_Yb_168.cgf", "#   YMIN YMAX     :        -19.11100        19.26000", 40}}) {
        Select(c.index);
        Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT = true;
        Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT_ALL = true;
        WRITE_DATA("neutrons_RE_ALL");
        const Lines file = File(c.file);
        ASSERT_GT(file.size(), 12u) << c.file;
        EXPECT_EQ(file[0], "# .CGF (Curvello Graphics file) created by VERNADIN:");
        EXPECT_EQ(file[8], c.limits);
        EXPECT_EQ(file[9], "# NUMBER OF PATTERNS: 3");
        EXPECT_EQ(file[10], "#" + std::string(80, '-'));
        EXPECT_EQ(file[11], "# >>>>>>>> PATTERN #:      1");
        // The count is right-aligned in eight columns, so 50 follows six blanks.
        EXPECT_EQ(file[13], "#  NUMBER OF POINTS : " + std::string(8 - std::to_string(c.n).size(), ' ') +
                                std::to_string(c.n));
        // Real part, imaginary part and modulus share the energy grid, so the file has three times
        // n data rows.
        EXPECT_EQ(Rows(file).size(), 3 * c.n);
        EXPECT_EQ(file.back(), "# END OF FILE");
        int separators = 0;
        for (const std::string& line : file) separators += line == "#" + std::string(80, '-');
        // One rule per pattern; the one at index 10 opens the first.
        EXPECT_EQ(separators, 3);
        std::filesystem::remove(Folder() / c.file);
    }
}

TEST_F(Neutron_Tabulations, PlotFileThatCannotBeWrittenIsAMessage) {
    // A folder that already bears the name of the plot file makes creating that file fail without
    // any change of permissions.
    std::filesystem::create_directory(Folder() / "neutrons_bcoh.cgf");
    Shared_State().KEYWORD_FLAGS.DATA_NEUTRONS_PLOT = true;
    WRITE_DATA("neutrons");
    const Lines lines = Texts();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  !! neutrons_bcoh.cgf cannot be created."), lines.end());
    // The other two files are still written.
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "neutrons_sea.cgf"));
}

TEST_F(Neutron_Tabulations, KindsAreMatchedExactly) {
    // Capitals, a missing final letter, an empty kind and an unknown one must all leave the log
    // empty, not even a message.
    for (const char* kind : {"NEUTRONS", "neutron", "", "other"}) {
        WRITE_DATA(kind);
        EXPECT_TRUE(Log().empty()) << kind;
    }
    // Trailing blanks do not count as part of the kind; the full table of 4 + 96 lines comes out.
    WRITE_DATA("neutrons   ");
    EXPECT_EQ(Texts().size(), 100u);
    // Whatever the kind, the tables are filled and the plot arrays hold 100 points.
    EXPECT_TRUE(Shared_State().ATOMIC_DATA_FLAGS.XRAYS_DATA_DEFINED);
    EXPECT_EQ(Shared_State().CGF_DATA.CGF_data_X.size(), 100u);
    // No nuclide chosen yet: the heading alone.
    WRITE_DATA("neutrons_RE");
    EXPECT_EQ(Texts().size(), 6u);
}

}  // namespace
