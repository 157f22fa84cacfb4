// Sessions that change each kind of state twice, and the files they leave: vernadin.cif holds the
// last value of every item and loop (read back by gemmi), each structure read has its own block,
// a change of axes to a setting outside the tables installs the group of the new axes (cctbx
// gives the distances, gemmi the file's own contacts), CREATE_INS refuses a group that no
// longer fits the cell, and struct.cif writes the cell, wavelength and cell measurement the job
// holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/program/session_test_support.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Read_File;
using Calculator_Test::Read_Lines;
using Calculator_Test::Write_File;

const fs::path Data = REFINORA_TEST_DATA;
const fs::path Cif_Data = fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "cif" / "data";

constexpr const char* Quartz_Ins =
    "TITL quartz\nCELL 0.71073 4.9134 4.9134 5.4052 90 90 120\nZERR 3 0.0003 0.0003 0.0004 0 0 0\nLATT -1\n"
    "SYMM -Y, X-Y, 2/3+Z\nSYMM -X+Y, -X, 1/3+Z\nSYMM Y, X, -Z\nSYMM X-Y, -Y, 2/3-Z\nSYMM -X, -X+Y, 1/3-Z\n"
    "SFAC SI O\nUNIT 3 6\nSI1   1  0.46970  0.00000  0.66667  10.50000  0.0066\n"
    "O1    2  0.41350  0.26690  0.78540  11.00000  0.0130\nHKLF 4\nEND\n";

class SessionStateCif : public Session_Test::Session {
  protected:
    void SetUp() override {
        unsetenv("VERNADIN");
        unsetenv("CURVELLO");
        if (std::system("/usr/bin/python3 -c 'import gemmi' 2>/dev/null") != 0) GTEST_SKIP() << "gemmi not installed";
    }
    // What a script of the data folder prints (an empty text, reported, when it fails).
    static std::string Script(const std::string& script, const std::vector<std::string>& args) {
        std::vector<std::string> all = {(Data / script).string()};
        all.insert(all.end(), args.begin(), args.end());
        const int status = test_support::Run_Program("/usr/bin/python3", all, "", "script.txt");
        const std::string output = Read_File("script.txt");
        EXPECT_EQ(status, 0) << script << "\n" << output;
        return status == 0 ? output : std::string();
    }
    // "block name" -> value (or "rows N v1|v2") of the CIF as gemmi reads it.
    static std::map<std::string, std::string> Gemmi_Values(const std::string& cif, const std::vector<std::string>& names) {
        std::vector<std::string> args = {cif};
        args.insert(args.end(), names.begin(), names.end());
        std::map<std::string, std::string> values;
        std::istringstream in(Script("cif_values_gemmi.py", args));
        for (std::string block, name, value; in >> block >> name && std::getline(in, value);)
            values[block + " " + name] = value.substr(value.find_first_not_of(' '));
        return values;
    }
    // The lines of a committed oracle output that begin with the key, after the case line.
    static std::string Oracle(const std::string& file, const std::string& name, const std::string& key) {
        std::ifstream in(Data / file);
        bool inside = false;
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("case ")) inside = line == "case " + name;
            else if (inside && line.starts_with(key + " ")) return line.substr(key.size() + 1);
        }
        ADD_FAILURE() << "no " << key << " for " << name << " in " << file;
        return {};
    }
    // Two lists of distances, term by term within the listing's single precision.
    static void Expect_Same_Distances(const std::string& got, const std::string& expected, const std::string& what) {
        std::istringstream a(got), b(expected);
        std::vector<double> x, y;
        for (double d; a >> d;) x.push_back(d);
        for (double d; b >> d;) y.push_back(d);
        ASSERT_EQ(x.size(), y.size()) << what << ": [" << got << "] against [" << expected << "]";
        for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], y[i], 2e-5) << what << " #" << i;
    }
    // The distances the last CONN listing gives from O1 to the atom, sorted, 5 decimals.
    std::string Listed_Distances(const std::string& other) const {
        const std::size_t last = screen_.rfind("Distances less than");
        std::vector<double> found;
        std::istringstream in(screen_.substr(last == std::string::npos ? 0 : last));
        for (std::string line; std::getline(in, line);) {
            const std::string pair = "( O1  )-( " + other;
            const std::size_t at = line.find(pair);
            if (at == std::string::npos) continue;
            found.push_back(std::stod(line.substr(line.find(':', at) + 1)));
        }
        std::sort(found.begin(), found.end());
        std::string text;
        for (double d : found) text += (text.empty() ? "" : " ") + Session_Test::F(d, 0, 5);
        return text;
    }
};

// Each kind of state changed twice: the file holds the last one, once, as gemmi reads it.
TEST_F(SessionStateCif, EveryItemAndLoopCarriesItsLastValue) {
    fs::copy_file(Data / "p21c.hkl", "p21c.hkl");
    {
        std::vector<std::string> rows = Read_Lines("p21c.hkl");
        std::string small;
        for (std::size_t i = 0; i < 40; ++i) small += rows[i] + "\n";
        Write_File("small.hkl", small + "   0   0   0    0.00    0.00\n");
    }
    const struct {
        const char* name;
        const char* job;
        std::map<std::string, std::string> expected;
    } cases[] = {
        // F000 of Si8O16 is 8 x 14 + 16 x 8; mu at 0.71073 A as the screen says, 18.73069 cm-1.
        {"content and wavelength",
         "ACTA\nCELL 5.4307\nWAVE 1.5406\nCONT Si 8\nCONT Si 8 O 16\nMU\nWAVE 0.71073\nMU\nEND\n",
         {{"_exptl_crystal_F_000", "240.0"}, {"_exptl_absorpt_coefficient_mu", "1.873"},
          {"_diffrn_radiation_wavelength", "0.71073"}}},
        // The second reflection file (40 reflections) and the second group; MATR b,a,-c turns
        // the cell 5 6 7 into 6 5 7 and P n m a into P m n b.
        {"reflections, group and axes",
         "ACTA\nCELL 5 6 7 90 100 90\nSPGR P 21/c\nFILE p21c.hkl\nFILE small.hkl\nSPGR P n m a\n"
         "MATR 0 1 0 1 0 0 0 0 -1\nEND\n",
         {{"_diffrn_reflns_number", "40"}, {"_space_group_name_H-M_alt", "P m n b"}, {"_cell_length_a", "6.00000"},
          {"_cell_length_b", "5.00000"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("vernadin.cif");
        ASSERT_EQ(Run_File(c.job), 0);
        Session_Test::Expect_Each_Item_Once_Per_Block(Read_Lines("vernadin.cif"));
        std::vector<std::string> names;
        for (const auto& [name, value] : c.expected) names.push_back(name);
        const std::map<std::string, std::string> read = Gemmi_Values("vernadin.cif", names);
        for (const auto& [name, value] : c.expected) EXPECT_EQ(read.count("vernadin " + name) ? read.at("vernadin " + name) : "none", value) << name;
    }
    // The screen says the same reflection count.
    EXPECT_TRUE(Screen_Has("40")) << screen_;
}

// ACTA after the structure's keywords: vernadin.cif holds what the same job writes with ACTA
// first, the cell, group, wavelength, Z, formula, size, F000 and mu, as gemmi reads them, and
// READ_CIF reads the file back. The lines are compared without comments and blanks, in any
// order: where ACTA stands only changes where the atom loop comes.
TEST_F(SessionStateCif, ActaAfterTheStructureKeywordsWritesTheStateTheyLeft) {
    const std::vector<std::string> job = {
        "CELL 4.9134(3) 4.9134(3) 5.4052(4) 90 90 120", "SPGR P 32 2 1", "WAVE 1.5406",
        "ATOM Si1 Si 0.4697 0.0000 0.66667 0.45", "ATOM O1  O  0.4135 0.2669 0.78577 0.80 0.9",
        "ZUNIT 3", "CHEM Si O1.8", "SIZE 0.1 0.2 0.3", "LIST_ATOMS", "MU"};
    const auto run = [&](std::size_t acta) {
        std::string text;
        for (std::size_t i = 0; i <= job.size(); ++i) {
            if (i == acta) text += "ACTA\n";
            if (i < job.size()) text += job[i] + "\n";
        }
        fs::remove("vernadin.cif");
        EXPECT_EQ(Run_File(text + "END\n"), 0);
        std::vector<std::string> lines;
        // Blanks aside: the operators may be written "x, y, z" or "x,y,z".
        for (std::string line : Read_Lines("vernadin.cif")) {
            std::erase(line, ' ');
            if (!line.empty() && !line.starts_with("#")) lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::vector<std::string> first = run(0);
    const std::vector<std::string> names = {"_cell_length_a", "_space_group_name_H-M_alt", "_diffrn_radiation_wavelength",
                                            "_cell_formula_units_Z", "_chemical_formula_weight", "_exptl_crystal_size_max",
                                            "_exptl_crystal_F_000", "_exptl_absorpt_coefficient_mu"};
    // F000 3 (14 + 1.8 x 8); mu as the screen says, 93.37 cm-1.
    const std::map<std::string, std::string> expected = {
        {"vernadin _cell_length_a", "4.91340(30)"}, {"vernadin _space_group_name_H-M_alt", "P 32 2 1"},
        {"vernadin _diffrn_radiation_wavelength", "1.54060"}, {"vernadin _cell_formula_units_Z", "3.0"},
        {"vernadin _chemical_formula_weight", "56.88"}, {"vernadin _exptl_crystal_size_max", "0.300"},
        {"vernadin _exptl_crystal_F_000", "85.2"}, {"vernadin _exptl_absorpt_coefficient_mu", "9.337"}};
    EXPECT_EQ(Gemmi_Values("vernadin.cif", names), expected);
    const struct {
        const char* name;
        std::size_t acta;
    } cases[] = {{"after the cell, group and wavelength", 3}, {"after the content and size", 8}, {"last", job.size()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.acta), first);
        Session_Test::Expect_Each_Item_Once_Per_Block(Read_Lines("vernadin.cif"));
        EXPECT_EQ(Gemmi_Values("vernadin.cif", names), expected);
    }
    fs::rename("vernadin.cif", "late.cif");
    EXPECT_EQ(Run_File("READ_CIF late.cif\nEND\n"), 0) << screen_;
    EXPECT_FALSE(Screen_Has("missing"));
}

// READ_INS after a cell: the structure's formula goes to its own block, not the cell's.
TEST_F(SessionStateCif, TheFormulaReadByReadInsGoesToTheStructuresBlock) {
    Write_File("q.ins", Quartz_Ins);
    ASSERT_EQ(Run_File("ACTA\nCELL 5 6 7\nREAD_INS q.ins\nEND\n"), 0);
    const std::map<std::string, std::string> read =
        Gemmi_Values("vernadin.cif", {"_chemical_formula_sum", "_cell_length_a", "_atom_site_label"});
    EXPECT_EQ(read.count("vernadin _chemical_formula_sum"), 0u);
    EXPECT_EQ(read.count("q _chemical_formula_sum"), 1u);
    EXPECT_EQ(read.count("q _atom_site_label"), 1u);
    EXPECT_EQ(read.at("vernadin _cell_length_a"), "5.00000");
}

// A change of axes to a setting outside the tables: every later distance, and the file's own
// contacts (gemmi on its cell, operators and atoms), are cctbx's for the structure in the new
// axes (data/new_axes_cctbx.py), and the file's bond rows agree with its structure.
TEST_F(SessionStateCif, TheGroupOfNewAxesOutsideTheTablesActsOnTheNewCoordinates) {
    const struct {
        const char* name;
        const char* job;
        const char* group;
    } cases[] = {
        {"R3_reverse", "CELL 6 6 8 90 90 120\nSPGR R 3\n", "R 3 (-a,-b,c)"},
        {"P4n_turned", "CELL 6 6 8 90 90 90\nSPGR P 4/n\n", "P 4/n (b,-a,c)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove("vernadin.cif");
        const std::string matrix = std::string(c.name) == "R3_reverse" ? "MATR R_OBV R_REV\n" : "MATR 0 1 0 -1 0 0 0 0 1\n";
        ASSERT_EQ(Run_File(std::string("ACTA\n") + c.job + "ATOM O1 O 0.1 0.2 0.3\nATOM N1 N 0.3 0.1 0.05\nCONN O1 3.0\n" +
                           matrix + "CONN O1 3.0\nEND\n"),
                  0);
        EXPECT_TRUE(Screen_Has(std::string("  > New Space group: ") + c.group + " (a setting outside the tables)")) << screen_;
        for (const std::string other : {"O1", "N1"}) {
            const std::string expected = Oracle("new_axes_cctbx.txt", c.name, "distances O1-" + other);
            Expect_Same_Distances(Listed_Distances(other), expected, "screen O1-" + other);
            std::istringstream contacts(Script("cif_contacts_gemmi.py", {"vernadin.cif", "O1"}));
            std::string file;
            for (std::string line; std::getline(contacts, line);)
                if (line.starts_with("distances O1-" + other + " ")) file = line.substr(14 + other.size());
            Expect_Same_Distances(file, expected, "file O1-" + other);
        }
        EXPECT_EQ(test_support::Run_Program("/usr/bin/python3",
                                            {REFINORA_SOURCE_DIR "/scripts/formats/check_cif_geometry_rows.py", "vernadin.cif"},
                                            "", "rows.txt"),
                  0)
            << Read_File("rows.txt");
    }
}

// The same change of axes in a keyword file read whole (menu choice 2): the fixed order runs CONN
// after MATR, and the group of the new axes acts on the new coordinates there too.
TEST_F(SessionStateCif, AFileReadWholeInstallsTheGroupOfNewAxesOutsideTheTables) {
    ASSERT_EQ(Run_Menu_File("CELL 6 6 8 90 90 120\nSPGR R 3\nATOM O1 O 0.1 0.2 0.3\nATOM N1 N 0.3 0.1 0.05\n"
                            "MATR R_OBV R_REV\nCONN O1 3.0\nEND\n"),
              0);
    EXPECT_TRUE(Screen_Has("  > New Space group: R 3 (-a,-b,c) (a setting outside the tables)")) << screen_;
    for (const std::string other : {"O1", "N1"})
        Expect_Same_Distances(Listed_Distances(other), Oracle("new_axes_cctbx.txt", "R3_reverse", "distances O1-" + other),
                              "screen O1-" + other);
}

// CREATE_INS after axes that make a new lattice (quartz, a a+2b c, determinant 2): the hexagonal
// group does not fit the orthohexagonal cell, so no file is written and the job ends with status
// 1, naming SPGR; once the group of the new cell is given (C 2 2 21) the file is written.
TEST_F(SessionStateCif, CreateInsRefusesTheGroupOfTheOldCellAfterANewLattice) {
    fs::copy_file(Cif_Data / "gemmi_quartz_unknowns.cif", "quartz.cif");
    EXPECT_EQ(Run_File("READ_CIF quartz.cif\nMATR a a+2b c\nCREATE_INS\nEND\n"), 1);
    EXPECT_FALSE(fs::exists("quartz_CIF.INS"));
    EXPECT_TRUE(Screen_Has("does not fit the current cell (changed by MATR): give the group of this cell with SPGR")) << screen_;
    EXPECT_EQ(Run_File("READ_CIF quartz.cif\nMATR a a+2b c\nSPGR C 2 2 21\nCREATE_INS\nEND\n"), 0);
    EXPECT_TRUE(fs::exists("quartz_CIF.INS"));
}

// The atom list after the same change of axes counts no sites with the old group: its
// multiplicities (6 and 6 for the hexagonal operators on the new coordinates) are no site's,
// and the list says why and names SPGR. With the group of the new cell given by SPGR, the sites
// are counted in it: in C 2 2 21, Si1 (x,0,0) lies on the two-fold axis along a (Wyckoff 4a)
// and O1 in the general position (8c), by hand from the group's positions.
TEST_F(SessionStateCif, ListAtomsCountsNoSitesWithTheGroupOfTheOldCell) {
    fs::copy_file(Cif_Data / "gemmi_quartz_unknowns.cif", "quartz.cif");
    ASSERT_EQ(Run_File("READ_CIF quartz.cif\nMATR a a+2b c\nLIST_ATOMS\nEND\n"), 0);
    const std::string list = screen_.substr(screen_.find("> ATOMS LIST:"));
    EXPECT_NE(list.find("Multiplicities unknown: the space group P 32 2 1 does not fit the current cell (changed by "
                        "MATR): give its group with SPGR"),
              std::string::npos)
        << list;
    EXPECT_EQ(list.find("Mult\n"), std::string::npos) << list;
    EXPECT_EQ(list.find("1.00000      6"), std::string::npos) << list;

    ASSERT_EQ(Run_File("READ_CIF quartz.cif\nMATR a a+2b c\nSPGR C 2 2 21\nLIST_ATOMS\nEND\n"), 0);
    const std::string counted = screen_.substr(screen_.find("> ATOMS LIST:"));
    EXPECT_EQ(counted.find("Multiplicities unknown"), std::string::npos) << counted;
    const struct {
        const char* label;
        int multiplicity;
    } sites[] = {{"Si1", 4}, {"O1", 8}};
    for (const auto& site : sites) {
        std::istringstream rows(counted);
        int found = -1;
        for (std::string row; std::getline(rows, row);) {
            std::istringstream fields(row);
            std::vector<std::string> f;
            for (std::string w; fields >> w;) f.push_back(w);
            if (f.size() == 10 && f[1] == site.label) found = std::stoi(f[9]);
        }
        EXPECT_EQ(found, site.multiplicity) << site.label << "\n" << counted;
    }
}

// struct.cif writes what the job holds: the cell typed with its esds and the wavelength of WAVE;
// after READ_CIF of an import.cif, its wavelength, reflections used and theta range.
TEST_F(SessionStateCif, StructCifWritesTheCellAndWavelengthTheJobHolds) {
    ASSERT_EQ(Run_File("CELL 5.4307(3) 5.4307(3) 5.4307(3) 90 90 90\nWAVE 1.5406\nSPGR F d -3 m\nCHEM Si\nZUNIT 8\n"
                       "CREATE_SOLVE\nEND\n"),
              0);
    std::map<std::string, std::string> read =
        Gemmi_Values("struct.cif", {"_cell_length_a", "_cell_angle_gamma", "_cell_measurement_wavelength"});
    EXPECT_EQ(read["vernadin _cell_length_a"], "5.43070(30)");
    EXPECT_EQ(read["vernadin _cell_angle_gamma"], "90.0000");
    EXPECT_EQ(read["vernadin _cell_measurement_wavelength"], "1.54060");
    fs::remove("struct.cif");
    fs::copy_file(Cif_Data / "gemmi_import.cif", "import.cif");
    (void)Run_File("READ_CIF import.cif\nSOLVE\nEND\n");  // an import.cif holds no atoms: status 1
    read = Gemmi_Values("struct.cif", {"_cell_length_a", "_cell_measurement_wavelength", "_cell_measurement_reflns_used",
                                       "_cell_measurement_theta_min", "_cell_measurement_theta_max"});
    EXPECT_EQ(read["vernadin _cell_length_a"], "7.5120(3)");
    EXPECT_EQ(read["vernadin _cell_measurement_wavelength"], "0.71073");
    EXPECT_EQ(read["vernadin _cell_measurement_reflns_used"], "4821");
    EXPECT_EQ(read["vernadin _cell_measurement_theta_min"], "2.61");
    EXPECT_EQ(read["vernadin _cell_measurement_theta_max"], "27.48");
}

// The cell esds after a change of axes are those of the new axes in vernadin.cif and on the
// ZERR line, in a keyword file run line by line and read whole: MATR c a b gives a' = c its 0.3,
// b' = a its 0.1, c' = b its 0.2.
TEST_F(SessionStateCif, TheCellEsdsFollowTheAxesOfAChangeOfAxes) {
    const std::string job = "ACTA\nCELL 5.0(1) 6.0(2) 7.0(3) 90 90 90\nSPGR P 21 21 21\nATOM C1 C 0.1 0.2 0.3 1\n"
                            "ZUNIT 4\nMATR c a b\nCREATE_INS\nEND\n";
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "read whole" : "line by line");
        ASSERT_EQ(whole ? Run_Menu_File(job) : Run_File(job), 0) << screen_;
        std::map<std::string, std::string> items;
        for (const std::string& line : Read_Lines("vernadin.cif")) {
            const std::vector<std::string> f = Session_Test::Fields(line);
            if (f.size() == 2 && f[0].starts_with("_cell_length_")) items[f[0]] = f[1];
        }
        EXPECT_EQ(items["_cell_length_a"], "7.00000(30000)");
        EXPECT_EQ(items["_cell_length_b"], "5.00000(10000)");
        EXPECT_EQ(items["_cell_length_c"], "6.00000(20000)");
        const std::string ins = Read_File("vernadin.ins");
        EXPECT_NE(ins.find("ZERR     4.00   0.3000   0.1000   0.2000"), std::string::npos) << ins;
    }
}

}  // namespace
