// The DATA_XRAYS, DATA_DENSITY, DATA_RADIUS and DATA_WEIGHT tabulations: the tables to the
// column, the plot switches, the seven-pattern X-ray files with their ranges, the single-pattern
// files of the atomic properties, and plot files that cannot be written.
#include "calculator/elements/xray_tabulations.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "calculator/elements/element_table.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Calculator;
using Calculator_Test::Read_Lines;

// The element part and the first value take 29 columns and each further anticathode adds 15, so
// the line is 29 + 6 * 15 = 119 characters long. The table rows must have the same width.
const std::string Header =
    "     Element               Ag             Mo             Cu             Ni             Co             Fe             Cr";

// The text is in the form Report returns, with two leading blanks already removed. The tests
// search for it to prove that a file was announced, and also that it was not.
std::string Announcement(const std::string& name) {
    return "  >>> " + name + " plot file has been created (meant for an outside plotter).";
}

// Directory iteration has no defined order, so the names are sorted before they are compared with
// a literal list: X_rays_mac.cgf comes before X_rays_tics.cgf. The search covers the current
// folder, where the tests also read the plot files by their bare names.
std::vector<std::string> Plot_Files() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        if (entry.path().extension() == ".cgf") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The format must consume exactly one double. An int argument is converted on the way in, so
// Fixed("%10.6f", 96) gives " 96.000000". Text beyond 63 characters would be cut by the buffer.
std::string Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The code under test works on the global Shared_State, so each test starts from a fresh folder, a
// new initialisation and default flags.
class Xray_Tabulations : public ::testing::Test {
  protected:
    // The flags are reset after VERNADIN_INIT so that nothing the initialisation puts there
    // reaches a test. A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test
    // runs without its log.
    void SetUp() override {
        folder_ = std::make_unique<Calculator_Test::Scratch_Folder>();
        VERNADIN_INIT();
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        ASSERT_TRUE(Calculator_Test::Open_Log_File());
    }
    void TearDown() override { folder_.reset(); }
    // The texts passed to WRITE_INFO: the two leading blanks removed, an empty line as "".
    std::vector<std::string> Report() {
        // Several tests call Report more than once and count its lines, so they depend on each
        // call giving just what was logged since the call before.
        std::vector<std::string> lines;
        for (const std::string& line : Calculator_Test::Take_Log(folder_->path()))
            lines.push_back(line == "   " ? std::string() : line.substr(std::min<std::size_t>(2, line.size())));
        return lines;
    }

    std::unique_ptr<Calculator_Test::Scratch_Folder> folder_;
};

TEST_F(Xray_Tabulations, XrayTablesWithoutPlot) {
    WRITE_DATA_XRAYS_AND_FEATURES("xrays");
    const std::vector<std::string> lines = Report();
    ASSERT_EQ(lines.size(), 3u + 96u + 4u + 96u);
    EXPECT_EQ(lines[0], "                    total interaction cross section (in barns)");
    EXPECT_EQ(lines[1], Header);
    EXPECT_EQ(Header.size(), 119u);
    EXPECT_EQ(lines[2], "");
    const std::string first = lines[3];
    EXPECT_EQ(first,
              "    1     H           0.61400        0.62400        0.65500        0.65900        0.66400        0.67000        0.68900");
    EXPECT_EQ(first.size(), Header.size());
    // Each value ends in the column of the last letter of its anticathode.
    for (const std::string label : {"Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr"}) {
        // find gives the index of the first letter, so adding 1 gives the last one. For Ag that is
        // 27 + 1 = 28, where the last digit of 0.61400 stands.
        const std::size_t end = Header.find(label) + 1;
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(first[end]))) << label;
        // Cr ends at index 118, the last character of the row, so there is no following character
        // to look at.
        if (end + 1 < first.size()) {
            EXPECT_EQ(first[end + 1], ' ') << label;
        }
    }
    EXPECT_EQ(lines[98].substr(0, 14), "   96     CM  ");
    EXPECT_EQ(lines[99], "");
    EXPECT_EQ(lines[100], "                    Mass attenuation coefficient (cm2/g)");
    EXPECT_EQ(lines[101], Header);
    EXPECT_EQ(lines[102], "");
    EXPECT_EQ(lines[103],
              "    1     H           0.36700        0.37300        0.39100        0.39400        0.39700        0.40000        0.41200");
    EXPECT_EQ(lines.back().substr(0, 14), "   96     CM  ");
    EXPECT_TRUE(Plot_Files().empty());
}

// Header and pattern lines of one X-ray file: 6 header lines, 7 patterns of 8 lines and 96
// rows, the end line.
void Check_Xray_File(const std::string& name, const std::string& main, const std::string& unit,
                     std::array<float, X_Anticathode_Count> Atomic_Features_Type::*Q) {
    // Q selects the member array, TICS or CAM, whose values the file must hold, so one set of
    // checks serves both files.
    const std::vector<std::string> file = Read_Lines(name);
    // 6 + 7 * 104 + 1 = 735 lines. A failed ASSERT leaves only this helper, which protects the
    // indexing below, while the calling test carries on.
    ASSERT_EQ(file.size(), 6u + 7u * (8u + 96u) + 1u) << name;
    EXPECT_EQ(file[0], "# MAIN LEGEND TEXT: " + main);
    EXPECT_EQ(file[1], "# X LEGEND TEXT   : Atomic number");
    EXPECT_EQ(file[2], "# Y LEGEND TEXT   : " + unit);
    EXPECT_EQ(file[3], "#   XMIN XMAX     :    0.00  96.10");
    // Every value the file plots (96 elements, 7 anticathodes): the "no value" marker -1 is
    // left out, and so are the entries beyond the plotted elements.
    float low = 1e30f, high = -1e30f;
    for (std::size_t i = 0; i < 96; ++i)
        for (const float v : Shared_State().ATOM[i].*Q) {
            // -1 is exact in a float, so the equality test is reliable. Without the skip a single
            // marker would turn the lower limit into -1.
            if (v == -1.0f) continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    EXPECT_EQ(file[4], "#   YMIN YMAX     :  " + Fixed("%15.5f", low) + " " + Fixed("%15.5f", high));
    EXPECT_EQ(file[5], "# NUMBER OF PATTERNS:      7");
    const char* labels[] = {"Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr"};
    for (std::size_t k = 0; k < 7; ++k) {
        const std::size_t at = 6 + k * 104;
        EXPECT_EQ(file[at], "#" + std::string(70, '-'));
        EXPECT_EQ(file[at + 1], "# >>>>>>>> PATTERN #:      " + std::to_string(k + 1));
        EXPECT_EQ(file[at + 2], std::string("#             TITLE : ") + labels[k]);
        EXPECT_EQ(file[at + 3], "#  NUMBER OF POINTS :       96");
        EXPECT_EQ(file[at + 4], "#            MARKER : 4");
        EXPECT_EQ(file[at + 5], "#              SIZE : 1.5");
        EXPECT_EQ(file[at + 6], "#             STYLE : 1");
        EXPECT_EQ(file[at + 7], "#   DATA: X Y COMM");
        // The step of 95 visits elements 1 and 96 only, the first and last rows of each pattern.
        for (int i = 1; i <= 96; i += 95) {
            const std::string& row = file[at + 7 + std::size_t(i)];
            const float v = (Atom_Entry(i).*Q)[k];
            std::string symbol = Atom_Entry(i).SYMB;
            // Symbols fill four columns: "H" becomes "H   ".
            symbol.resize(4, ' ');
            const std::string comment = symbol + ": " + Fixed("%15.5f", v);
            // The comment is 4 + 2 + 15 = 21 characters long and is filled up to 64 with 43
            // blanks, which belong to the row and are compared too.
            EXPECT_EQ(row, Fixed("%10.6f", i) + " " + Fixed("%15.5f", v) + "     " + comment + std::string(64 - comment.size(), ' '))
                << name << " pattern " << k + 1 << " element " << i;
        }
    }
    EXPECT_EQ(file.back(), "# END OF FILE");
}

TEST_F(Xray_Tabulations, XrayPlotWritesTwoFilesOfSevenPatterns) {
    Shared_State().KEYWORD_FLAGS.DATA_XRAYS_PLOT = true;
    WRITE_DATA_XRAYS_AND_FEATURES("xrays");
    const std::vector<std::string> lines = Report();
    EXPECT_EQ(Plot_Files(), (std::vector<std::string>{"X_rays_mac.cgf", "X_rays_tics.cgf"}));
    Check_Xray_File("X_rays_tics.cgf", "Total X-rays interaction cross section", "barns", &Atomic_Features_Type::TICS);
    Check_Xray_File("X_rays_mac.cgf", "Mass attenuation coefficient", "cm2/g", &Atomic_Features_Type::CAM);
    // These limits are literals, so they hold the file to known numbers independently of the
    // search in Check_Xray_File.
    EXPECT_EQ(Read_Lines("X_rays_tics.cgf")[4], "#   YMIN YMAX     :          0.61400    343000.00000");
    EXPECT_EQ(Read_Lines("X_rays_mac.cgf")[4], "#   YMIN YMAX     :          0.17900       837.00000");
    // Cross sections, their file, then the attenuation table and its file.
    const auto tics = std::find(lines.begin(), lines.end(), Announcement("X_rays_tics.cgf"));
    const auto second = std::find(lines.begin(), lines.end(), "                    Mass attenuation coefficient (cm2/g)");
    const auto mac = std::find(lines.begin(), lines.end(), Announcement("X_rays_mac.cgf"));
    ASSERT_NE(tics, lines.end());
    ASSERT_NE(mac, lines.end());
    // mac is known not to be the end, so the two comparisons together also prove that the second
    // title was found.
    EXPECT_LT(tics, second);
    EXPECT_LT(second, mac);
    // Two files were written, and the flag keeps the name of the later one.
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.plot_file_name, "X_rays_mac.cgf");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Curvello") != std::string::npos; }),
              0);
}

TEST_F(Xray_Tabulations, PropertyTablesAndTheirPlotFiles) {
    // The two member pointers let one loop set the right plot switch and read the right property
    // of each kind.
    struct Case {
        std::string kind, header, file, main, y_legend, title;
        bool Keyword_Flags::*plot;
        float Atomic_Features_Type::*field;
    };
    const Case cases[] = {
        {"density", "     Element        density", "atomic_density.cgf", "Atomic density", "density",
         "atomic_density = f(element)", &Keyword_Flags::DATA_DENSITY_PLOT, &Atomic_Features_Type::DENSITY},
        {"radius", "     Element        atomic radius", "atomic_radius.cgf", "Atomic radius", "radius (A)",
         "atomic_radius = f(element)", &Keyword_Flags::DATA_RADIUS_PLOT, &Atomic_Features_Type::RADIUS},
        {"weight", "     Element        weight", "atomic_weight.cgf", "Atomic weight", "weight",
         "atomic_weight = f(element)", &Keyword_Flags::DATA_WEIGHT_PLOT, &Atomic_Features_Type::WEIGHT},
    };
    for (const Case& c : cases) {
        // The reset switches off the plot flag set by the preceding case and clears its file name.
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        WRITE_DATA_XRAYS_AND_FEATURES(c.kind);
        std::vector<std::string> lines = Report();
        ASSERT_EQ(lines.size(), 98u) << c.kind;
        EXPECT_EQ(lines[0], c.header);
        EXPECT_EQ(lines[1], "");
        for (int i = 1; i <= 96; ++i) {
            std::string symbol = Atom_Entry(i).SYMB;
            symbol.resize(4, ' ');
            // Element i stands on line i + 1, after the header and a blank line. The row is 5 + 5
            // + 4 + 10 + 15 = 39 characters long.
            EXPECT_EQ(lines[std::size_t(i + 1)], Fixed("  %3.0f", i) + "     " + symbol + std::string(10, ' ') +
                                                     Fixed("%15.5f", Atom_Entry(i).*c.field))
                << c.kind << " element " << i;
        }
        EXPECT_TRUE(Plot_Files().empty()) << c.kind;

        // c.plot is evaluated before the .* operator, so this sets the flag the case points to.
        Shared_State().KEYWORD_FLAGS.*c.plot = true;
        WRITE_DATA_XRAYS_AND_FEATURES(c.kind);
        lines = Report();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), Announcement(c.file)), 1) << c.kind;
        EXPECT_EQ(Plot_Files(), std::vector<std::string>{c.file});
        const std::vector<std::string> file = Read_Lines(c.file);
        // This file starts with two lines that the X-ray files lack, so its head is 2 + 6 + 8 = 16
        // lines and the main legend is at index 2 instead of 0.
        ASSERT_EQ(file.size(), 16u + 96u + 1u) << c.kind;
        EXPECT_EQ(file[0], "# .CGF (Curvello Graphics file) created by VERNADIN:");
        EXPECT_EQ(file[2], "# MAIN LEGEND TEXT: " + c.main);
        EXPECT_EQ(file[3], "# X LEGEND TEXT   : Atomic number");
        EXPECT_EQ(file[4], "# Y LEGEND TEXT   : " + c.y_legend);
        EXPECT_EQ(file[5], "#   XMIN XMAX     :    0.00  96.10");
        EXPECT_EQ(file[10], "#             TITLE : " + c.title);
        EXPECT_EQ(file[11], "#  NUMBER OF POINTS :       96");
        EXPECT_EQ(file[14], "#             STYLE : 1");
        const std::string last_comment = "CM  : " + Fixed("%15.5f", Atom_Entry(96).*c.field);
        EXPECT_EQ(file[16 + 95], " 96.000000 " + Fixed("%15.5f", Atom_Entry(96).*c.field) + "     " + last_comment +
                                     std::string(64 - last_comment.size(), ' '));
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.plot_file_name, c.file);
        // The next case expects a folder without plot files after its run with the switch off.
        fs::remove(c.file);
    }
    // Curium has no atomic radius: its row and its point are 0.
    EXPECT_EQ(Atom_Entry(96).RADIUS, 0.0f);
}

TEST_F(Xray_Tabulations, OtherKindsPrintNothing) {
    // The kind must match in full and in case: "Xrays" and "weights" differ from accepted kinds by
    // one letter.
    for (const char* kind : {"neutrons", "Xrays", "weights", ""}) {
        WRITE_DATA_XRAYS_AND_FEATURES(kind);
        EXPECT_TRUE(Report().empty()) << kind;
    }
    // Trailing blanks of the kind do not count.
    WRITE_DATA_XRAYS_AND_FEATURES("weight   ");
    EXPECT_EQ(Report().size(), 98u);
}

TEST_F(Xray_Tabulations, PlotFileThatCannotBeWrittenIsReportedAndTheTableGoesOn) {
    // A folder already bearing the file's name makes creation fail without relying on access
    // rights.
    fs::create_directory("X_rays_tics.cgf");
    fs::create_directory("atomic_weight.cgf");
    Shared_State().KEYWORD_FLAGS.DATA_XRAYS_PLOT = true;
    Shared_State().KEYWORD_FLAGS.DATA_WEIGHT_PLOT = true;
    WRITE_DATA_XRAYS_AND_FEATURES("xrays");
    WRITE_DATA_XRAYS_AND_FEATURES("weight");
    const std::vector<std::string> lines = Report();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  !! X_rays_tics.cgf cannot be created."), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), Announcement("X_rays_tics.cgf")), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "                    Mass attenuation coefficient (cm2/g)"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), Announcement("X_rays_mac.cgf")), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  !! atomic_weight.cgf cannot be created."), lines.end());
    // The failed write must leave the obstacle in place and no temporary file beside it.
    EXPECT_TRUE(fs::is_directory("X_rays_tics.cgf"));
    EXPECT_TRUE(test_support::No_Temporary_Files("X_rays_tics.cgf"));
    EXPECT_TRUE(test_support::No_Temporary_Files("atomic_weight.cgf"));
}

}  // namespace
