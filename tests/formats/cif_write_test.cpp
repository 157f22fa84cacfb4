// CIF writers: the structure report of every kind and the powder-profile block file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/cif_write.hpp"
#include "library/formats/cif_write_template.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "tests/support/files.hpp"
#include "tests/formats/formats_fixture.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

const std::filesystem::path Data = std::filesystem::path(REFINORA_TEST_DATA) / "cif_write";
// 78 characters in all, the "#" included.
const std::string Rule = "#" + std::string(77, '=');

std::vector<std::string> split_lines(const std::string& bytes) { return formats_test::Split_Lines(bytes); }

std::vector<std::string> file_lines(const std::filesystem::path& path) {
    return split_lines(test_support::Read_File(path));
}

// Matches whole lines exactly, leading and trailing blanks included. The result is signed, with -1
// for a line that is absent, so callers test it before casting it to an index.
std::ptrdiff_t index_of(const std::vector<std::string>& lines, const std::string& line) {
    const auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : it - lines.begin();
}

using formats_test::Structure;

Site_Atom_Type& atom(Structure& s, std::size_t i) { return s.atoms.Atom[i]; }

// P 1 21/c 1 with an isotropic atom on a general position, one on an inversion centre (stored
// occupancy 0.5 = a full site of multiplicity 2) and a partly occupied anisotropic one.
Structure p21c() {
    // Fields not set here keep the record's defaults: O1 stays at the origin, and Fe1 and O1 are
    // written as isotropic. The values are chosen to give short numbers in the report.
    Structure s;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.1234f, 9.8765f, 11.2233f}, {90.0f, 105.432f, 90.0f}, s.cell, "A",
                                     LTMD::Vec3<float>{0.0005f, 0.0006f, 0.0009f}, LTMD::Vec3<float>{0.0f, 0.007f, 0.0f});
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 21/c", s.group);
    LTMD_Atom_Lists::Allocate_Atom_List(3, s.atoms);
    Site_Atom_Type& fe = atom(s, 0);
    fe.Label = "Fe1";
    fe.Chem_Symbol = "Fe";
    fe.Scatt_Symbol = "Fe3+";
    fe.Multiplicity = 4;
    fe.X = {0.1234f, 0.25f, 0.5f};
    fe.X_Std = {0.0005f, 0.0f, 0.0f};
    fe.Occ = 1.0f;
    // 8 pi^2 * 0.01, which is written as a Uiso of 0.01.
    fe.Biso = 0.7895683520871486f;
    Site_Atom_Type& o = atom(s, 1);
    o.Label = "O1";
    o.Chem_Symbol = "O";
    o.Scatt_Symbol = "O";
    o.Multiplicity = 2;
    o.Occ = 0.5f;
    // Uiso = 1.2 / 78.957 = 0.0152, with uncertainty 0.1 / 78.957 = 0.0013, so the report shows
    // 0.0152(13).
    o.Biso = 1.2f;
    o.Biso_Std = 0.1f;
    Site_Atom_Type& mn = atom(s, 2);
    mn.Label = "Mn1";
    mn.Chem_Symbol = "Mn";
    mn.Scatt_Symbol = "Mn";
    mn.Multiplicity = 4;
    mn.X = {0.3012f, 0.4f, 0.1f};
    // Gives 0.3012(12) and 0.10000(10) in the report. The 0 for y means no uncertainty, and y is
    // written without brackets.
    mn.X_Std = {0.0012f, 0.0f, 0.0001f};
    mn.Occ = 0.25f;
    mn.Occ_Std = 0.03f;
    mn.Thermal_Type = "aniso";
    // The six numbers are plain U values in the order 11, 22, 33, 12, 13, 23. The other forms,
    // "beta" and "b_ij", are converted before they are written.
    mn.U_Type = "u_ij";
    mn.U = {0.011f, 0.012f, 0.013f, 0.0f, 0.002f, 0.0f};
    mn.U_Std = {0.001f, 0.001f, 0.001f, 0.0f, 0.001f, 0.0f};
    return s;
}

using formats_test::Stored_Atom;

// P 63/m m c with ions, a partly occupied site and an anisotropic atom given as betas.
Structure hexagonal_ions() {
    Structure s;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({3.2094f, 3.2094f, 5.2108f}, {90.0f, 90.0f, 120.0f}, s.cell, "A",
                                     LTMD::Vec3<float>{0.0001f, 0.0001f, 0.0003f}, LTMD::Vec3<float>{});
    // The group has to be built before the atoms, because Stored_Atom and the uncertainty scaling
    // below take their multiplicities from it.
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 63/m m c", s.group);
    s.atoms.N_Atoms = 3;
    s.atoms.Atom = {Stored_Atom(s.group, "Mg1", "Mg2+", {1.0f / 3.0f, 2.0f / 3.0f, 0.25f}, 1.0f, 0.0f),
                    Stored_Atom(s.group, "O1", "O2-", {0.0f, 0.0f, 0.0f}, 0.8f, 0.65f),
                    Stored_Atom(s.group, "Fe1", "Fe3+", {1.0f / 3.0f, 2.0f / 3.0f, 0.75f}, 0.2f, 0.0f)};
    // Stored occupancies are per general position, so the uncertainty needs the same factor as the
    // value. The origin has multiplicity 2 in a group of 24: 0.02 * 2 / 24 = 0.00167, and the
    // writer turns it back into 0.02.
    s.atoms.Atom[1].Occ_Std = 0.02f * float(s.atoms.Atom[1].Multiplicity) / float(s.group.Multiplicity);
    s.atoms.Atom[1].Biso_Std = 0.05f;
    // U11 = U22 = 2 U12 = 0.0100, U33 = 0.0200 as betas: 2 pi^2 U_ij a*_i a*_j.
    Site_Atom_Type& mg = s.atoms.Atom[0];
    mg.Thermal_Type = "aniso";
    mg.U_Type = "beta";
    // In the order 11, 22, 33, 12, 13, 23. U12 is half of U11, as hexagonal symmetry demands for
    // this site.
    const std::array<float, 6> u = {0.01f, 0.01f, 0.02f, 0.005f, 0.0f, 0.0f};
    // Needs the reciprocal lengths, so the cell must be set before this line.
    mg.U = formats_test::Beta_Of(u, s.cell);
    mg.U_Std = formats_test::Beta_Of({0.0005f, 0.0005f, 0.0005f, 0.0f, 0.0f, 0.0f}, s.cell);
    s.atoms.Atom[2].Biso = 0.5f;
    return s;
}

// F m -3 m (192 operators): Na on 4a and Cl on 4b.
Structure rock_salt() {
    // The cell is given without uncertainties, and 192 operators make this the longest operator
    // list among the structures here.
    Structure s;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({5.6402f, 5.6402f, 5.6402f}, {90.0f, 90.0f, 90.0f}, s.cell, "A");
    LTMD_Space_Group_Operations::Set_SpaceGroup("F m -3 m", s.group);
    s.atoms.N_Atoms = 2;
    s.atoms.Atom = {Stored_Atom(s.group, "Na1", "Na1+", {0.0f, 0.0f, 0.0f}, 1.0f, 1.6f),
                    Stored_Atom(s.group, "Cl1", "Cl1-", {0.5f, 0.5f, 0.5f}, 1.0f, 1.2f)};
    return s;
}

// The written CIFs kept beside the tests (a strict outside CIF parser is run on them), each
// named by its structure and kind.
struct Written_Cif {
    // The structure is held as a function, so a test builds a fresh one each time and cannot
    // change what another test sees. The code is the text from which the data_ line is made.
    std::string file;
    Structure (*structure)();
    int kind;
    std::string code;
};

// A new entry needs a file of the same name in the data directory, since the test that walks this
// list compares the two.
const std::vector<Written_Cif>& written_cifs() {
    static const std::vector<Written_Cif> cifs = {
        {"structure_only_p21c.cif", p21c, Cif_Report_Structure_Only, "FeS2_300K"},
        {"single_crystal_p21c.cif", p21c, Cif_Report_Single_Crystal, "p21c_aniso"},
        {"powder_hexagonal_ions.cif", hexagonal_ions, Cif_Report_Powder, "hexagonal_ions"},
        {"structure_only_rock_salt.cif", rock_salt, Cif_Report_Structure_Only, "NaCl"},
    };
    return cifs;
}

// The error state is global: clearing it before a test guards against an error left by earlier
// code, clearing it afterwards protects the next test.
class Cif_Write : public ::testing::Test {
protected:
    void SetUp() override { Clear_Structure_File_Error(); }
    void TearDown() override { Clear_Structure_File_Error(); }
    std::filesystem::path file(const std::string& name) const { return dir_.path() / name; }
    // Writes to the same file on each call, so a later report replaces an earlier one, and returns
    // the lines read back from disk. The check inside does not end the test: after a failed write
    // the lines returned may be missing or old.
    std::vector<std::string> report(int kind, const Structure& s, const std::string& code = "FeS2_300K") {
        const auto path = file("report.cif");
        Write_Cif_Structure_Report(path.string(), kind, code, s.cell, s.group, s.atoms);
        EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        return file_lines(path);
    }

private:
    test_support::Scratch_Directory dir_{"cif_write"};
};

// The atom lines of a report: those after the atom-site header up to the first blank line.
std::vector<std::string> atom_site_rows(const std::vector<std::string>& lines) {
    // Starts after the name of the last column. The blank line that ends the table holds one
    // space, not nothing, so the loop compares with " "; in a structure-only report without
    // anisotropic atoms the end of the file ends it.
    std::vector<std::string> rows;
    std::ptrdiff_t i = index_of(lines, "    _atom_site_type_symbol");
    if (i < 0) return rows;
    for (std::size_t k = std::size_t(i) + 1; k < lines.size() && lines[k] != " "; ++k) rows.push_back(lines[k]);
    return rows;
}

// Works like atom_site_rows for the anisotropic loop. A report without that loop gives an empty
// list, which the tests use as "no anisotropic atoms".
std::vector<std::string> aniso_rows(const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    std::ptrdiff_t i = index_of(lines, "    _atom_site_aniso_type_symbol");
    if (i < 0) return rows;
    for (std::size_t k = std::size_t(i) + 1; k < lines.size() && lines[k] != " "; ++k) rows.push_back(lines[k]);
    return rows;
}

TEST(Cif_Write_Template, blocks_are_written_for_the_kinds_of_the_report_table) {
    // Kinds 0, 1, 2 of blocks 1 to 21.
    const std::vector<std::string> table = {"--x", "x--", "-x-", "xx-", "xxx", "xx-", "xxx", "xx-", "x--", "-x-", "xx-",
                                            "-x-", "xx-", "-x-", "x--", "xx-", "-x-", "x--", "xx-", "xxx", "xx-"};
    // Stops the test here if the sizes differ, since the loop below indexes both tables with the
    // same number.
    ASSERT_EQ(Cif_Report_Blocks.size(), table.size());
    for (std::size_t b = 0; b < table.size(); ++b) {
        EXPECT_EQ(Cif_Report_Blocks[b].Number, int(b) + 1);
        // Character k of an entry stands for kind k: "--x" is a block for kind 2 alone, "xx-" one
        // for kinds 0 and 1, "xxx" one for all three.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Cif_Report_Blocks[b].Kinds[k], table[b][k] == 'x') << "block " << b + 1;
    }
}

TEST(Cif_Write_Template, character_set_lines_and_profile_block) {
    ASSERT_EQ(Cif_Character_Set_Lines.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Cif_Character_Set_Lines[i].size(), 78u);
    // The quotation mark is added on its own between two pieces. The line ends in a blank that
    // belongs to it, so trimming would break the comparison.
    EXPECT_EQ(Cif_Character_Set_Lines[3], std::string("# !@#$%^&*()_+{}:") + '"' + "~<>?|\\-=[];'`,./ ");
    EXPECT_EQ(Cif_Profile_Block_Lines.size(), 15u);  // 14 lines, then the character-set lines
}

TEST_F(Cif_Write, structure_only_report_is_laid_out_column_by_column) {
    const std::vector<std::string> lines = report(Cif_Report_Structure_Only, p21c());
    const std::vector<std::string> expected = file_lines(Data / "structure_only_p21c.cif");
    // The loop indexes both lists, so a difference in length has to end the test first.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// Set REFINORA_CIF_WRITE_FIXTURES to a directory to write the files there afresh.
TEST_F(Cif_Write, written_cifs_kept_beside_the_tests_are_what_the_writer_writes) {
    // Unset and empty mean the same: the files go to the scratch directory.
    const char* regenerate = std::getenv("REFINORA_CIF_WRITE_FIXTURES");
    for (const Written_Cif& w : written_cifs()) {
        SCOPED_TRACE(w.file);
        const Structure s = w.structure();
        // With the variable set, the files are written to the named directory but still compared
        // with those in the data directory. Writing to another place therefore fails the test
        // where the output has changed, while writing into the data directory itself compares a
        // file with itself.
        const auto path = regenerate && *regenerate ? std::filesystem::path(regenerate) / w.file : file(w.file);
        Write_Cif_Structure_Report(path.string(), w.kind, w.code, s.cell, s.group, s.atoms);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        // Compares whole files as bytes, so line ends and trailing blanks count as well.
        EXPECT_EQ(test_support::Read_File(path), test_support::Read_File(Data / w.file));
    }
}

TEST_F(Cif_Write, each_kind_opens_closes_and_heads_section_6_as_its_form) {
    // The opening is compared line by line from the top of the file. The names in present and
    // absent are prefixes of lines, so an item's value or trailing blanks do not matter.
    struct Case {
        int kind;
        std::vector<std::string> opening;
        std::string heading;
        std::vector<std::string> present, absent;  // item names, at the start of a line
    };
    const std::vector<Case> cases = {
        {0,
         {std::string(78, '#'), "###    CIF submission form for molecular structure report (Acta Cryst. C)  ###",
          std::string(78, '#'), " ", Rule, "data_global", Rule, " ", "# PROCESSING SUMMARY (IUCr Office Use Only)"},
         "# 6. CRYSTAL DATA",
         {"_exptl_crystal_F_000", "_diffrn_standards_decay_%", "_reflns_number_gt", "_journal_coeditor_code"},
         {"_pd_spec_mounting", "_pd_instr_location", "_pd_meas_scan_method", "_pd_block_diffractogram_id"}},
        {1,
         {"data_global", "# PROCESSING SUMMARY (IUCr Office Use Only)"},
         "# 6. POWDER SPECIMEN AND CRYSTAL DATA",
         {"_pd_spec_mounting", "_pd_instr_location", "_pd_meas_scan_method", "_pd_block_diffractogram_id",
          "_journal_coeditor_code"},
         {"_exptl_crystal_F_000", "_diffrn_standards_decay_%", "_reflns_number_gt", "###"}},
        {2,
         {std::string(66, '#'), "###    CIF file from Latimod, contains only structural data    ###",
          std::string(66, '#'), " ", "data_FeS2_300K", " ", " ", Rule, " ", "# 6. CRYSTAL DATA"},
         "# 6. CRYSTAL DATA",
         {"_symmetry_cell_setting", "_cell_volume"},
         {"data_global", "_cell_formula_units_Z", "_journal_year", "_geom_special_details"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        const std::vector<std::string> lines = report(c.kind, p21c());
        // Guards the loop below, which reads as many lines as the opening has.
        ASSERT_GT(lines.size(), c.opening.size());
        for (std::size_t i = 0; i < c.opening.size(); ++i) EXPECT_EQ(lines[i], c.opening[i]) << "line " << i + 1;
        EXPECT_GE(index_of(lines, c.heading), 0);
        const auto starts = [&](const std::string& name) {
            // rfind with position 0 can match only at the start, so this is a prefix test and not
            // a search through the line.
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(name, 0) == 0; });
        };
        for (const std::string& name : c.present) EXPECT_TRUE(starts(name)) << name;
        for (const std::string& name : c.absent) EXPECT_FALSE(starts(name)) << name;
        // The structure block is the same in every kind.
        EXPECT_EQ(index_of(lines, "data_FeS2_300K") >= 0, true);
        // The three atoms of p21c() are all in the atom table, and Mn1, the one anisotropic atom,
        // is also in the second loop.
        EXPECT_EQ(atom_site_rows(lines).size(), 3u);
        EXPECT_EQ(aniso_rows(lines).size(), 1u);
        if (c.kind == 2) {
            // A structure-only report ends with the last anisotropic row. The two longer forms go
            // on and close with the four character-set lines.
            EXPECT_EQ(lines.back().rfind(" Mn1 ", 0), 0u);
        } else {
            ASSERT_GE(lines.size(), 4u);
            for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[lines.size() - 4 + i], Cif_Character_Set_Lines[i]);
        }
        // No line is empty: a blank line is a single space.
        for (const std::string& l : lines) EXPECT_FALSE(l.empty());
    }
}

TEST_F(Cif_Write, fixed_text_keeps_its_columns_rules_and_section_numbers) {
    for (int kind : {0, 1}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const std::vector<std::string> lines = report(kind, p21c());
        // The "?" is in column 38 for the journal item, 13 + 24 + 1, and in column 35 for the
        // formula, 21 + 13 + 1. These are the two columns allowed further down.
        EXPECT_GE(index_of(lines, "_journal_year" + std::string(24, ' ') + "?"), 0);
        EXPECT_GE(index_of(lines, "_chemical_formula_sum" + std::string(13, ' ') + "?"), 0);
        // Every rule is 78 characters except the one after the requested category, one longer.
        const std::ptrdiff_t category =
            index_of(lines, "_publ_requested_category             ?   # Acta C: one of CI/CM/CO/FI/FM/FO");
        ASSERT_GE(category, 0);
        // Pins the one rule of 79 characters. The loop below leaves this line out, because it
        // would fail the comparison with the usual 78.
        EXPECT_EQ(lines[std::size_t(category) + 1], "#" + std::string(78, '='));
        int rules = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind("#==", 0) == 0 && i != std::size_t(category) + 1) {
                EXPECT_EQ(lines[i], Rule) << "line " << i + 1;
                ++rules;
            }
        // Without this a report that had lost its rules would pass, since the loop would have
        // nothing to compare.
        EXPECT_GT(rules, 10);
        // Section numbers run 1, 3, 4, ..., 10 in file order.
        std::vector<int> sections;
        // Matches a number, a full stop and a title that starts with a capital, which keeps other
        // "#" comments out of the list.
        const std::regex heading("^# ([0-9]+)\\. [A-Z].*");
        for (const std::string& l : lines) {
            std::smatch m;
            if (std::regex_match(l, m, heading)) sections.push_back(std::stoi(m[1]));
        }
        // The form goes from 1 to 3, so the missing 2 is expected. The vector keeps file order,
        // and a section moved to another place fails too.
        EXPECT_EQ(sections, (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10}));
        // Items waiting for a value have "?" in column 38 or 35.
        const std::regex item("^(_[^ ]+) +\\?$");
        for (const std::string& l : lines) {
            std::smatch m;
            if (std::regex_match(l, m, item)) {
                EXPECT_TRUE(l.size() == 38 || l.size() == 35) << l;
            }
        }
    }
}

TEST_F(Cif_Write, data_line_names_the_block_from_the_code) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "data_?"},          {"   ", "data_?"},
        {"FeS2_300K", "data_FeS2_300K"}, {"  lead  ", "data_lead"},
        {"Si diamond", "data_Si_diamond"}, {"\tSi\tat 300 K\r", "data_Si_at_300_K"}};
    // Index 4 is the data_ line of a structure-only report, after three banner lines and a blank
    // one. White space at both ends of the code is dropped and blanks or tabs inside become
    // underscores, so "\tSi\tat 300 K\r" gives "Si_at_300_K". A code with nothing left becomes
    // "?".
    for (const auto& [code, line] : cases) EXPECT_EQ(report(2, p21c(), code)[4], line) << "code '" << code << "'";
}

// The written value is the stored occupancy times group multiplicity over site multiplicity. It
// depends on that atom alone and is not scaled so that the first atom becomes 1.
TEST_F(Cif_Write, occupancy_is_written_per_site_without_rescaling_to_the_first_atom) {
    struct Case {
        std::string what;
        float occ;
        int multiplicity;
        bool built_group;
        std::string occupancy;
    };
    // Worked out for the rows: 0.5 * 4 / 2 = 1 for the inversion centre and 0.5 * 4 / 4 = 0.5 for
    // the general position. When either multiplicity is 0 the ratio has no meaning, and the stored
    // number is written unchanged.
    const std::vector<Case> cases = {
        {"inversion centre of P 21/c, a full site", 0.5f, 2, true, " 1.00000"},
        {"lone first atom half occupied stays half", 0.5f, 4, true, " 0.50000"},
        {"fresh record without multiplicity: as stored", 0.3f, 0, true, " 0.30000"},
        {"group without operators: as stored", 0.3f, 2, false, " 0.30000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Structure s = p21c();
        s.atoms.N_Atoms = 1;
        s.atoms.Atom.resize(1);
        atom(s, 0).Occ = c.occ;
        atom(s, 0).Multiplicity = c.multiplicity;
        // A default group has no operators and no symbol, which the checks at the end of the loop
        // look for.
        if (!c.built_group) s.group = Symmetry_Group_Type{};
        const std::vector<std::string> lines = report(2, s);
        const std::vector<std::string> rows = atom_site_rows(lines);
        ASSERT_EQ(rows.size(), 1u);
        // Searching for the occupancy together with " Uiso" ties the number to its column, so an
        // equal coordinate cannot satisfy the check.
        EXPECT_NE(rows[0].find(c.occupancy + " Uiso"), std::string::npos) << rows[0];
        if (!c.built_group) {
            const std::ptrdiff_t header = index_of(lines, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
            ASSERT_GE(header, 0);
            // The operator loop keeps its header and has no rows: the blank line follows at once.
            EXPECT_EQ(lines[std::size_t(header) + 1], " ");
            EXPECT_GE(index_of(lines, "_symmetry_space_group_name_H-M       ''"), 0);
        }
    }
    // Two half atoms sharing the first site keep their halves.
    Structure s = p21c();
    atom(s, 0).Occ = 0.5f;
    // Copies the whole record, position and multiplicity included, so both atoms sit on one site.
    // Only the label is changed afterwards.
    atom(s, 1) = atom(s, 0);
    atom(s, 1).Label = "Fe2";
    const std::vector<std::string> rows = atom_site_rows(report(2, s));
    // Mn1 is still in the list as the third atom.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0].find(" 0.50000 Uiso"), std::string::npos);
    EXPECT_NE(rows[1].find(" 0.50000 Uiso"), std::string::npos);
}

// U_ij as betas, as U and as B give the same anisotropic row.
TEST_F(Cif_Write, anisotropic_values_from_every_u_type_agree) {
    Structure s = p21c();
    // Has to be a copy, not a reference: the next statement replaces the elements of the list this
    // atom comes from.
    const Site_Atom_Type u = atom(s, 2);
    s.atoms.Atom.assign(3, u);
    const float two_pi2 = 19.7392088f, eight_pi2 = 78.9568352f;
    // Maps the storage order 11, 22, 33, 12, 13, 23 to pairs of axes, which picks the two
    // reciprocal lengths for each beta.
    const std::array<std::array<int, 2>, 6> ij = {{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};
    Site_Atom_Type& beta = atom(s, 1);
    beta.U_Type = "beta";
    Site_Atom_Type& b = atom(s, 2);
    b.U_Type = "b_ij";
    for (int k = 0; k < 6; ++k) {
        // beta_ij = 2 pi^2 U_ij a*_i a*_j, while B_ij = 8 pi^2 U_ij does not depend on the cell.
        // Uncertainties take the same factor as their values in both forms.
        const float f = two_pi2 * s.cell.RLengths[ij[k][0]] * s.cell.RLengths[ij[k][1]];
        beta.U[k] = u.U[k] * f;
        beta.U_Std[k] = u.U_Std[k] * f;
        b.U[k] = u.U[k] * eight_pi2;
        b.U_Std[k] = u.U_Std[k] * eight_pi2;
    }
    const std::vector<std::string> rows = aniso_rows(report(2, s));
    ASSERT_EQ(rows.size(), 3u);
    // An uncertainty of 0.001 is written with two digits, 0.0110(10), and a value without one gets
    // five decimals. The three atoms share a label and an element, so the rows can be compared
    // whole.
    EXPECT_EQ(rows[0], " Mn1  0.0110(10)  0.0120(10)  0.0130(10)  0.00000  0.0020(10)  0.00000  Mn  ");
    EXPECT_EQ(rows[1], rows[0]);
    EXPECT_EQ(rows[2], rows[0]);
}

TEST_F(Cif_Write, ueq_is_one_third_of_the_cartesian_trace) {
    // Ueq = trace(A N U N A^T) / 3 with A the crystal-to-Cartesian matrix and N = diag(a*, b*, c*),
    // here computed in double precision from the cell parameters.
    const double a = 7.1234, b = 9.8765, c = 11.2233, beta = 105.432 * M_PI / 180.0;
    // The volume and reciprocal lengths of a monoclinic cell, where the two right angles drop out
    // of the general formulas.
    const double V = a * b * c * std::sin(beta);
    const double as = b * c / V, bs = a * c * std::sin(beta) / V, cs = a * b / V;
    // The x axis lies along a, so c has a component of c cos(beta) on it. This is the term that
    // makes the result differ from the mean of the diagonal.
    const double A[3][3] = {{a, 0.0, c * std::cos(beta)}, {0.0, b, 0.0}, {0.0, 0.0, c * std::sin(beta)}};
    const double U[3][3] = {{0.011, 0.0, 0.002}, {0.0, 0.012, 0.0}, {0.002, 0.0, 0.013}};
    const double n[3] = {as, bs, cs};
    double trace = 0.0;
    // The index i runs over the Cartesian axes, k and l over the crystal axes. Only the diagonal
    // of the product is summed, since the trace needs nothing else.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) trace += A[i][k] * n[k] * U[k][l] * n[l] * A[i][l];
    const double ueq = trace / 3.0;
    // By hand: (U11 + U33 + 2 U13 cos(beta)) / sin^2(beta) = (0.024 - 0.00106) / 0.9292 = 0.02468;
    // adding U22 = 0.012 and dividing by 3 gives 0.01223.
    EXPECT_NEAR(ueq, 0.012228, 5e-6);
    // The report's Mn1 row gives 0.0122(10), not the mean of the diagonal 0.0120(10).
    const std::vector<std::string> rows = atom_site_rows(report(2, p21c()));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[2].find(" 0.0122(10) "), std::string::npos) << rows[2];
}

// A value that cannot be given is written as "?" or "." and never left out. The rows of a CIF loop
// are split by counting values, so one missing word would shift all that follow.
TEST_F(Cif_Write, undefined_displacements_and_texts_keep_every_column) {
    Structure s = p21c();
    atom(s, 0).Thermal_Type = "none";   // neither isotropic nor anisotropic
    atom(s, 1).Label.clear();           // no label
    atom(s, 1).Scatt_Symbol.clear();    // no scattering symbol
    atom(s, 2).U_Type = "none";         // anisotropic without a known form of U
    const std::vector<std::string> lines = report(2, s);
    const std::vector<std::string> rows = atom_site_rows(lines);
    ASSERT_EQ(rows.size(), 3u);
    // "?" stands for the unknown U and "." for the displacement type that does not apply; the row
    // still has eight values.
    EXPECT_EQ(rows[0], " Fe1  0.1234(5)  0.25000  0.50000 ?  1.00000 . Fe3+");
    EXPECT_EQ(rows[1], " ?  0.00000  0.00000  0.00000  0.0152(13)  1.00000 Uiso ?   ");
    // Without a known form of U neither the equivalent U nor the six components can be worked out,
    // but the atom is still marked Uani and keeps its row in the anisotropic loop.
    EXPECT_EQ(rows[2], " Mn1  0.3012(12)  0.40000  0.10000(10) ?  0.25(3) Uani Mn  ");
    EXPECT_EQ(aniso_rows(lines), (std::vector<std::string>{" Mn1 ? ? ? ? ? ?  Mn  "}));
}

TEST_F(Cif_Write, isotropic_or_empty_lists_have_no_anisotropic_loop) {
    Structure s = p21c();
    s.atoms.N_Atoms = 2;  // Fe1 and O1 only; the array holds one atom more
    std::vector<std::string> lines = report(2, s);
    EXPECT_EQ(atom_site_rows(lines).size(), 2u);
    EXPECT_LT(index_of(lines, "    _atom_site_aniso_label "), 0);
    // With no anisotropic loop after it, the last row of the atom table is the last line of the
    // file.
    EXPECT_EQ(lines.back(), " O1  0.00000  0.00000  0.00000  0.0152(13)  1.00000 Uiso O   ");

    // A count beyond the array writes the atoms the array holds.
    s.atoms.N_Atoms = 7;
    // Now the count is 7 and the array holds 1, the reverse of the case above. The smaller of the
    // two decides how many rows are written.
    s.atoms.Atom.resize(1);
    EXPECT_EQ(atom_site_rows(report(2, s)).size(), 1u);

    s.atoms = Site_Atom_List_Type{};
    lines = report(2, s);
    // Without atoms the table keeps its header, and in this kind nothing follows it.
    EXPECT_EQ(lines.back(), "    _atom_site_type_symbol");
    lines = report(0, s);
    EXPECT_LT(index_of(lines, "loop_") , index_of(lines, "    _atom_site_type_symbol"));
    // In the long form the header is followed directly by the blank line that closes the table.
    EXPECT_EQ(lines[std::size_t(index_of(lines, "    _atom_site_type_symbol")) + 1], " ");
}

// Numbers that are not finite or do not fit their texts still give rows of eight values.
TEST_F(Cif_Write, non_finite_and_huge_values_keep_the_rows_whole) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The sets are not-a-number, infinities, magnitudes near the limits of float, and zeros or
    // tiny values, with -0 and a denormal among them. The four numbers of a set are spread over
    // the fields below, so a value and its uncertainty can differ in kind.
    const std::vector<std::array<float, 4>> cases = {
        {nan, nan, nan, nan}, {inf, -inf, inf, inf}, {1e30f, 1e-30f, -1e30f, 3e38f}, {-0.0f, 1e-8f, 0.0f, 1e-45f}};
    for (const auto& v : cases) {
        Structure s = p21c();
        for (Site_Atom_Type& a : s.atoms.Atom) {
            a.X = {v[0], v[1], v[2]};
            a.X_Std = {v[3], v[1], v[0]};
            a.Occ = v[2];
            a.Occ_Std = v[3];
            a.Biso = v[0];
            a.Biso_Std = v[3];
            a.U.fill(v[1]);
            a.U_Std.fill(v[3]);
        }
        // The cell gets the same numbers, so that its items too must be written without an error
        // being reported.
        s.cell.Volume = v[2];
        s.cell.Lengths[0] = v[0];
        s.cell.Lengths_Std[0] = v[3];
        const std::vector<std::string> lines = report(2, s);
        const std::vector<std::string> rows = atom_site_rows(lines);
        ASSERT_EQ(rows.size(), 3u);
        for (const std::string& row : rows) {
            std::istringstream words(row);
            // Counts words separated by white space. Eight shows that no number was left out,
            // joined to its neighbour or split by a blank. The anisotropic rows also have eight:
            // label, six components and element.
            EXPECT_EQ(std::distance(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()), 8)
                << row;
        }
        for (const std::string& row : aniso_rows(lines)) {
            std::istringstream words(row);
            EXPECT_EQ(std::distance(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()), 8)
                << row;
        }
    }
}

TEST_F(Cif_Write, volume_is_written_in_fourteen_columns) {
    Structure s = p21c();
    s.cell.Volume = 157.46521f;
    const std::vector<std::string> lines = report(2, s);
    // The value is set to the right of a 14-column field with four decimals: six blanks and the
    // eight characters of 157.4652. The 19 blanks before it belong to the item's name column.
    EXPECT_GE(index_of(lines, "_cell_volume" + std::string(19, ' ') + std::string(6, ' ') + "157.4652"), 0);
}

TEST_F(Cif_Write, profile_block_file_is_laid_out_line_by_line) {
    const auto path = file("profile.cif");
    Write_Cif_Profile_Block(path.string(), 1);
    EXPECT_FALSE(Structure_File_Error);
    const std::vector<std::string> lines = file_lines(path);
    EXPECT_EQ(lines, file_lines(Data / "profile_block_1.cif"));
    // 14 fixed lines and the four character-set lines.
    ASSERT_EQ(lines.size(), 18u);

    // The number 0 means no identifier and gives "?". Others are set to the right in three columns
    // after seven blanks, so 1 has nine blanks before it, -5 has eight and 123 has seven. A longer
    // number starts in the same column as 123 and runs on to the right.
    const std::vector<std::pair<int, std::string>> ids = {{0, "_pd_block_id      ?"},
                                                          {1, "_pd_block_id" + std::string(9, ' ') + "1"},
                                                          {123, "_pd_block_id" + std::string(7, ' ') + "123"},
                                                          {-5, "_pd_block_id" + std::string(8, ' ') + "-5"},
                                                          {-99, "_pd_block_id" + std::string(7, ' ') + "-99"},
                                                          // Longer numbers are written whole.
                                                          {1000, "_pd_block_id" + std::string(7, ' ') + "1000"},
                                                          {-100, "_pd_block_id" + std::string(7, ' ') + "-100"},
                                                          {-2147483647, "_pd_block_id" + std::string(7, ' ') + "-2147483647"}};
    for (const auto& [number, line] : ids) {
        Write_Cif_Profile_Block(path.string(), number);
        EXPECT_FALSE(Structure_File_Error) << number;
        const std::vector<std::string> written = file_lines(path);
        ASSERT_EQ(written.size(), 18u);
        // The identifier is on the third line. The file is written again under the same name for
        // each number.
        EXPECT_EQ(written[2], line) << number;
    }
}

TEST_F(Cif_Write, profile_block_replaces_a_report_of_the_same_name) {
    const auto path = file("same.cif");
    const Structure s = p21c();
    Write_Cif_Structure_Report(path.string(), 1, "x", s.cell, s.group, s.atoms);
    // Makes sure the first file is much longer than the 18 lines to come, so that leftovers of it
    // would show.
    ASSERT_GT(file_lines(path).size(), 100u);
    // Blanks at the end of the name are dropped, so this is the same file as above. Exactly 18
    // lines afterwards mean that the report was replaced, not extended or partly overwritten.
    Write_Cif_Profile_Block(path.string() + "  ", 0);
    EXPECT_FALSE(Structure_File_Error);
    EXPECT_EQ(file_lines(path).size(), 18u);
}

TEST_F(Cif_Write, failures_are_reported_and_leave_earlier_files_as_they_were) {
    const Structure s = p21c();
    const auto existing = file("existing.cif");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the first call.
    std::ofstream(existing) << "earlier\n";
    const auto directory = file("a_directory");
    std::filesystem::create_directory(directory);
    const std::string missing = (file("no_such_dir") / "x.cif").string();

    struct Case {
        std::string what;
        std::function<void()> call;
        std::string message;
    };
    // A missing directory and a target that is itself a directory have different messages, one for
    // opening and one for writing. The two unknown kinds use the name of a file that could be
    // written, so the kind alone is at fault. The kind -1 row must stay last: the check after the
    // loop expects its message.
    const std::vector<Case> cases = {
        {"report in a missing directory",
         [&] { Write_Cif_Structure_Report(missing, 0, "x", s.cell, s.group, s.atoms); },
         "Error opening the file: " + missing},
        {"profile in a missing directory", [&] { Write_Cif_Profile_Block(missing + " ", 1); },
         "Error opening the file: " + missing},
        {"report over a directory",
         [&] { Write_Cif_Structure_Report(directory.string(), 2, "x", s.cell, s.group, s.atoms); },
         "Error writing the file: " + directory.string()},
        {"profile over a directory", [&] { Write_Cif_Profile_Block(directory.string(), 1); },
         "Error writing the file: " + directory.string()},
        {"kind 3", [&] { Write_Cif_Structure_Report(existing.string(), 3, "x", s.cell, s.group, s.atoms); },
         "Unknown CIF report kind: 3"},
        {"kind -1", [&] { Write_Cif_Structure_Report(existing.string(), -1, "x", s.cell, s.group, s.atoms); },
         "Unknown CIF report kind: -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed before each case, because a message left by the one before could hide a call that
        // reports nothing.
        Clear_Structure_File_Error();
        c.call();
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_EQ(Structure_File_Error_Message, c.message);
        // Checked after all cases, though only the unknown kinds name this file: a refused kind
        // must not have emptied it.
        EXPECT_EQ(test_support::Read_File(existing), "earlier\n");
        EXPECT_TRUE(std::filesystem::is_directory(directory));
        EXPECT_FALSE(std::filesystem::exists(missing));
        // A write that fails at the directory must not leave a half-made temporary file beside it.
        EXPECT_TRUE(test_support::No_Temporary_Files(directory.string()));
    }
    // A successful call leaves an earlier message standing.
    Write_Cif_Profile_Block(existing.string(), 2);
    EXPECT_TRUE(Structure_File_Error);
    EXPECT_EQ(Structure_File_Error_Message, "Unknown CIF report kind: -1");
    // The write itself went through in spite of the standing error: the writer does not look at
    // the flag first, unlike the reader, which stops at one set earlier.
    EXPECT_EQ(file_lines(existing).size(), 18u);
}

}  // namespace
