// Structure CIF file: the fixed texts against fixtures laid out by hand from the file's layout,
// the computed lines against lines written by gfortran (data/structure_cif_lines.f90), and the
// refined structure read back by the library's CIF reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/cif_read_structure.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/structure_cif.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "refinement/setup/content_density.hpp"
#include "library/maths/text_trim.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Lines = std::vector<std::string>;

Lines Fixture(const std::string& name) { return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / name); }

void Set_Species(Pattern_Record& pr, int s, const char* name, std::array<float, 9> c, float fp, float fpp) {
    Scattering_Factor_Entry& e = pr.Scattering_Factor[std::size_t(s - 1)];
    e.Name = name;
    e.Coefficients = c;
    e.Dfp = fp;
    e.Dfpp = fpp;
}

struct Atom_Setting {
    const char* label;
    const char* typ;
    std::array<float, 3> x;
    float biso, occ;
    int n_t, species;
};

Atom_Record& Set_Atom(int atom, const Atom_Setting& s) {
    Atom_Record& a = Atom[std::size_t(atom - 1)];
    a.Atom = s.label;
    a.Typ = s.typ;
    for (int i = 0; i < 3; ++i) a.Param[std::size_t(i)] = s.x[std::size_t(i)];
    a.Param[3] = s.biso;
    a.Param[4] = s.occ;
    a.N_t = s.n_t;
    a.Pattern_Species[0][0] = s.species;
    return a;
}

// Parameter k refined to value with uncertainty sigma.
void Refine(int k, float value, float sigma) {
    Parameter_Arrays.VALX[std::size_t(k)] = value;
    Parameter_Arrays.SVALX[std::size_t(k)] = sigma;
}

void Set_Phase(int p, const char* name, const char* group, int laue, std::array<float, 6> cell, int nat) {
    Phase_Record& ph = Phase[std::size_t(p - 1)];
    ph.Phase_Name = name;
    ph.Nat = nat;
    ph.Jbt = 0;
    ph.Laue = laue;
    LTMD_Space_Group_Operations::Set_SpaceGroup(group, ph.Phase_Space_Group);
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({cell[0], cell[1], cell[2]}, {cell[3], cell[4], cell[5]}, ph.Cell, "A");
    Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[std::size_t(p - 1)];
    pp.Direct_Cell = cell;
    pp.Cell_Volume = ph.Cell.Volume;
    pp.Contribution = 1;
}

// A refined X-ray powder job of two phases: PbSO4 (P n m a) with an isotropic, a fixed, an
// anisotropic and a form-factor-model atom; a hexagonal phase whose first site refined to 90 %.
struct Structure_Cif : ::testing::Test {
    test_support::Scratch_Directory dir{"structure_cif"};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Parameter_Arrays.VALX.assign(40, 0.0f);
        Parameter_Arrays.SVALX.assign(40, 0.0f);
        Job.NPATT = 1;
        Job.Nph = 2;
        Job.Cry = 0;
        Job.Title = "PbSO4 and a hexagonal phase";
        Job.N_Refined_Parameters = 27;
        Pattern_Record& pr = Per_Pattern_Block[0];
        pr.Ilo = 0;
        pr.Uni = 0;
        pr.Int = false;
        pr.Lambda1 = 1.54056f;
        pr.NPTS = 5001;
        pr.Thmin = 10.0f;
        pr.Thmax = 110.0f;
        pr.Step = 0.02f;
        pr.Pattern_Value[0] = 0.05f;
        Set_Species(pr, 1, "PB", {31.0617f, 0.6902f, 13.0637f, 2.3576f, 18.442f, 8.618f, 5.9696f, 47.2579f, 13.4118f}, -4.071f, 8.505f);
        Set_Species(pr, 2, "S", {6.9053f, 1.4679f, 5.2034f, 22.2151f, 1.4379f, 0.2536f, 1.5863f, 56.172f, 0.8669f}, 0.319f, 0.557f);
        Set_Species(pr, 3, "O", {3.0485f, 13.2771f, 2.2868f, 5.7011f, 1.5463f, 0.3239f, 0.867f, 32.9089f, 0.2508f}, 0.047f, 0.032f);
        Set_Species(pr, 4, "FE", {11.7695f, 4.7611f, 7.3573f, 0.3072f, 3.5222f, 15.3535f, 2.3045f, 76.8805f, 1.0369f}, -1.179f, 3.204f);
        auto& r = Refinement_Setup::Pattern_Agreement[0];
        r.All.Rp = 5.123f;
        r.All.Rwp = 7.456f;
        r.All.Rexp = 3.21f;
        r.All.Conventional_Rp = 10.5f;
        r.All.Conventional_Rwp = 12.25f;
        r.All.Conventional_Rexp = 6.5f;
        r.All.Chi2 = 5.395f;
        r.Bragg.Chi2 = 6.01f;

        Set_Phase(1, "PbSO4 lead sulphate", "P n m a", 3, {8.4797f, 5.3978f, 6.9581f, 90.0f, 90.0f, 90.0f}, 4);
        Phase_Pattern_Record& p1 = pr.Phase[0];
        p1.Profile_Param_Number[5] = 1;  // a
        p1.Profile_Param_Number[6] = 2;  // b
        Refine(1, 8.4797f, 0.00012f);
        Refine(2, 5.3978f, 0.0003f);
        p1.Volume_Variance = 0.0004f;
        p1.R_Bragg = 4.56f;
        p1.Reflection_Count = 421;
        Phase[0].Restraint_Count = {2, 3, 7};
        Atom_Record& pb = Set_Atom(1, {"Pb", "PB", {0.1879f, 0.25f, 0.1673f}, 1.2f, 0.5f, 0, 1});
        pb.Param_Number[0] = 3;
        Refine(3, 0.1879f, 0.0001f);
        pb.Param_Number[3] = 4;
        Refine(4, 1.2f, 0.05f);
        Set_Atom(2, {"S", "S", {0.0654f, 0.25f, 0.6841f}, 0.7896835f, 0.5f, 0, 2});
        Atom_Record& o1 = Set_Atom(3, {"O1", "O", {0.8097f, 0.0272f, 0.3090f}, 0.0f, 0.9f, 2, 3});
        o1.Param_Number[4] = 5;
        Refine(5, 0.9f, 0.01f);
        const std::array<float, 6> beta{0.0030f, 0.0050f, 0.0040f, 0.0002f, -0.0001f, 0.0003f};
        for (std::size_t i = 0; i < 6; ++i) o1.Param[12 + i] = beta[i];
        o1.Param_Number[12] = 6;
        Refine(6, 0.0030f, 0.0002f);
        Atom_Record& o12 = Set_Atom(4, {"O12", "MULT", {0.0f, 0.0f, 0.0f}, 0.0f, 0.5f, 5, 3});
        for (std::size_t i = 0; i < 6; ++i) o12.Param[12 + i] = beta[i];

        Set_Phase(2, "Hexagonal phase", "P 63/m m c", 12, {3.0f, 3.0f, 4.9f, 90.0f, 90.0f, 120.0f}, 2);
        Phase_Pattern_Record& p2 = pr.Phase[1];
        p2.Profile_Param_Number[5] = 7;   // a
        p2.Profile_Param_Number[10] = 8;  // gamma: fixed by the Laue class all the same
        Refine(7, 3.0f, 0.0002f);
        Refine(8, 120.0f, 0.01f);
        p2.R_Bragg = 7.5f;
        p2.Reflection_Count = 57;
        Atom_Record& pb2 = Set_Atom(5, {"Pb2", "PB", {1.0f / 3.0f, 2.0f / 3.0f, 0.25f}, 0.5f, 0.075f, 0, 1});
        pb2.Param_Number[4] = 9;
        Refine(9, 0.075f, 0.003f);
        Set_Atom(6, {"Fe1", "MULT", {0.1f, 0.3f, 0.35f}, 0.4f, 0.45f, 4, 4});
    }
    void TearDown() override {
        Reset_Model_Defaults(Process_Job);
        Parameter_Arrays.VALX.clear();
        Parameter_Arrays.SVALX.clear();
        Refinement_Setup::Pattern_Agreement = {};
        LTMD_Structure_Files::Clear_Structure_File_Error();
    }
    fs::path Path(const std::string& name) const { return dir.path() / name; }
    // Writes the file (listing on unit 7) and returns its lines; the listing goes to `listing`.
    Lines Written(const std::string& name, std::string* listing = nullptr) {
        test_support::Report_File out(7, "structure_cif_listing");
        Refinement_Output::Write_Structure_CIF(Process_Job, Path(name).string(), Job.Nph, 1);
        const std::string text = out.Output();
        if (listing) *listing = text;
        Keep(name);
        return test_support::Read_Lines(Path(name));
    }
    // REFINORA_KEEP_CIF=<directory> keeps a copy of every file written, for the gemmi check.
    void Keep(const std::string& name) const {
        const char* keep = std::getenv("REFINORA_KEEP_CIF");
        if (!keep || !*keep) return;
        fs::create_directories(keep);
        static int written = 0;
        const std::string kept = std::to_string(++written) + "_" + name;
        fs::copy_file(Path(name), fs::path(keep) / kept, fs::copy_options::overwrite_existing);
    }
};

std::size_t Find(const Lines& lines, const std::string& line, std::size_t from = 0) {
    const auto it = std::find(lines.begin() + std::ptrdiff_t(std::min(from, lines.size())), lines.end(), line);
    return std::size_t(it - lines.begin());
}

bool Has(const Lines& lines, const std::string& line) { return Find(lines, line) < lines.size(); }

// Lines of the phase block whose "data_" line starts with `name`, to the next block.
Lines Block(const Lines& lines, const std::string& name) {
    Lines out;
    bool in = false;
    for (const std::string& l : lines) {
        if (l.rfind("data_", 0) == 0) in = l.rfind("data_" + name, 0) == 0;
        if (in) out.push_back(l);
    }
    return out;
}

// Every record outside text fields has its single and double quotes balanced before any
// comment, and no item name runs into its value.
void Expect_Balanced_Quotes(const Lines& lines) {
    bool text_field = false;
    for (const std::string& l : lines) {
        if (!l.empty() && l[0] == ';') {
            text_field = !text_field;
            continue;
        }
        if (text_field) continue;
        bool single = false, dbl = false;
        for (std::size_t i = 0; i < l.size(); ++i) {
            const char c = l[i];
            const bool word_start = i == 0 || l[i - 1] == ' ';
            const bool word_end = i + 1 == l.size() || l[i + 1] == ' ';
            if (c == '#' && !single && !dbl && word_start) break;
            if (c == '\'' && !dbl && (single ? word_end : word_start)) single = !single;
            if (c == '"' && !single && (dbl ? word_end : word_start)) dbl = !dbl;
        }
        EXPECT_FALSE(single || dbl) << l;
        const std::size_t quote = l.find('\'');
        if (l.rfind("_", 0) == 0 && quote != std::string::npos) {
            EXPECT_EQ(l[quote - 1], ' ') << l;
        }
    }
    EXPECT_FALSE(text_field);
}

TEST_F(Structure_Cif, GlobalBlockAndClosingLinesAreTheFixedTexts) {
    const Lines lines = Written("job.cif");
    const Lines global = Fixture("structure_cif_global.txt");
    ASSERT_GE(lines.size(), global.size());
    for (std::size_t i = 0; i < global.size(); ++i) {
        if (global[i] == "<dictionary line>") {
            EXPECT_NE(lines[i].find("cif_core.dic"), std::string::npos);
        } else if (global[i] == "<contact line>") {
            // A generic placeholder: no address is built in.
            EXPECT_EQ(lines[i].rfind("#", 0), 0u);
            EXPECT_EQ(lines[i].find('@'), std::string::npos) << lines[i];
        } else if (global[i] == "<title line>") {
            EXPECT_EQ(lines[i], "; 'PbSO4 and a hexagonal phase'");
        } else {
            EXPECT_EQ(lines[i], global[i]) << "line " << i + 1;
        }
    }
    const Lines charset = Fixture("structure_cif_charset.txt");
    ASSERT_GE(lines.size(), charset.size());
    EXPECT_TRUE(std::equal(charset.begin(), charset.end(), lines.end() - std::ptrdiff_t(charset.size())));
    EXPECT_EQ(lines.back().size(), 35u);

    // Each phase block ends with the geometry loops and the closing separators.
    const Lines end = Fixture("structure_cif_block_end.txt");
    for (const char* name : {"PbSO4", "Hexagonal"}) {
        const Lines block = Block(lines, name);
        const std::size_t note = Find(block, end[1]);
        ASSERT_LT(note, block.size()) << name;
        ASSERT_GE(note, 1u);
        EXPECT_TRUE(std::equal(end.begin(), end.end(), block.begin() + std::ptrdiff_t(note - 1))) << name;
    }
    EXPECT_TRUE(test_support::No_Temporary_Files(Path("job.cif")));
    Expect_Balanced_Quotes(lines);
}

TEST_F(Structure_Cif, ComputedLinesMatchTheFortranFormats) {
    const Lines lines = Written("job.cif");
    const Lines expected = Fixture("structure_cif_lines.txt");
    ASSERT_EQ(expected.size(), 28u);
    const Lines b1 = Block(lines, "PbSO4");
    const Lines b2 = Block(lines, "Hexagonal");
    // Species 1 to 3 in the first block, in the order of their first atoms, each once; the
    // second block lists only the species no earlier block listed (Fe), not Pb again.
    const std::size_t pb = Find(b1, expected[0]);
    ASSERT_LT(pb, b1.size());
    for (std::size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(b1[pb + 3 * s], expected[2 * s]);
        EXPECT_EQ(b1[pb + 3 * s + 1], expected[2 * s + 1]);
        EXPECT_EQ(b1[pb + 3 * s + 2], " International_Tables_for_Crystallography_Vol.C(1991)_Tables_6.1.1.4_and_6.1.1.5");
    }
    EXPECT_EQ(b1[pb + 9], " ");
    EXPECT_FALSE(Has(b2, expected[0]));
    EXPECT_TRUE(Has(b2, expected[6]));
    EXPECT_TRUE(Has(b2, expected[7]));
    for (std::size_t i = 8; i < expected.size(); ++i) EXPECT_TRUE(Has(b1, expected[i])) << expected[i];
    // The second block repeats the pattern's factors and gives its own counts.
    for (std::size_t i = 8; i < 16; ++i) EXPECT_TRUE(Has(b2, expected[i])) << expected[i];
    EXPECT_TRUE(Has(b2, "_refine_ls_R_I_factor                 7.5000"));
    EXPECT_TRUE(Has(b2, "_refine_ls_number_reflns                    57"));
    EXPECT_TRUE(Has(b2, "_refine_ls_number_parameters                27"));
    EXPECT_TRUE(Has(b2, "_refine_ls_number_restraints                 0"));
    // A laboratory X-ray pattern has no wavelength line in section 7.
    EXPECT_TRUE(Has(b1, "_diffrn_radiation_type     'X-ray' "));
    EXPECT_EQ(std::count_if(b1.begin(), b1.end(), [](const std::string& l) { return l.rfind("_diffrn_radiation_wavelength", 0) == 0; }), 0);
}

TEST_F(Structure_Cif, SymmetryAndCellTexts) {
    const Lines lines = Written("job.cif");
    const Lines b1 = Block(lines, "PbSO4");
    EXPECT_EQ(b1[0], "data_PbSO4_lead_sulphate           ");
    EXPECT_TRUE(Has(b1, "# 6. POWDER SPECIMEN AND CRYSTAL DATA"));
    EXPECT_TRUE(Has(b1, "_symmetry_cell_setting                Orthorhombic"));
    EXPECT_TRUE(Has(b1, "_symmetry_space_group_name_H-M       'P n m a'"));
    const std::size_t loop = Find(b1, "    _symmetry_equiv_pos_as_xyz   #<--must include 'x,y,z'");
    ASSERT_LT(loop + 9, b1.size());
    const auto& g = Phase[0].Phase_Space_Group;
    ASSERT_EQ(g.Multiplicity, 8);
    EXPECT_EQ(b1[loop + 1], "'x,y,z'");
    for (int k = 0; k < 8; ++k) EXPECT_EQ(b1[loop + 1 + std::size_t(k)], "'" + g.SYMOPSYMB[std::size_t(k)] + "'");
    EXPECT_EQ(b1[loop + 9], " ");
    EXPECT_TRUE(Has(b1, "_cell_length_a                       8.47970(12)"));
    EXPECT_TRUE(Has(b1, "_cell_length_b                       5.3978(3)"));
    EXPECT_TRUE(Has(b1, "_cell_length_c                       6.95810"));
    EXPECT_TRUE(Has(b1, "_cell_angle_alpha                    90.00000"));

    // Hexagonal: b repeats a's text, gamma has no uncertainty even with a parameter number.
    const Lines b2 = Block(lines, "Hexagonal");
    EXPECT_EQ(b2[0], "data_Hexagonal_phase               ");
    EXPECT_TRUE(Has(b2, "_cell_length_a                       3.00000(20)"));
    EXPECT_TRUE(Has(b2, "_cell_length_b                       3.00000(20)"));
    EXPECT_TRUE(Has(b2, "_cell_angle_gamma                    120.00000"));
}

TEST_F(Structure_Cif, AtomRowsAndTypeSymbols) {
    std::string listing;
    const Lines lines = Written("job.cif", &listing);
    const Lines b1 = Block(lines, "PbSO4");
    EXPECT_TRUE(Has(b1, " Pb  0.18790(10)  0.25000  0.16730  0.0152(6)  1.00000 Uiso Pb    "));
    // Biso 0.7896835 unrefined is U 0.01000 without uncertainty.
    EXPECT_TRUE(Has(b1, " S  0.06540  0.25000  0.68410  0.01000  1.00000 Uiso S     "));
    // Form-factor model type: the element from the label, a digit dropped.
    const auto row_of = [&](const Lines& b, const std::string& label) {
        for (const std::string& l : b)
            if (l.rfind(" " + label + " ", 0) == 0) return l;
        return std::string();
    };
    const std::string o12 = row_of(b1, "O12");
    EXPECT_NE(o12.find(" Uani O     "), std::string::npos) << o12;
    EXPECT_EQ(o12.size() - o12.rfind("O     "), 6u);
    const std::string o1 = row_of(b1, "O1");
    EXPECT_NE(o1.find(" 0.900(10) Uani O     "), std::string::npos) << o1;
    // Anisotropic loop: O1 only (O12 has N_t 5), ending with its own type symbol.
    const std::size_t aniso = Find(b1, "    _atom_site_aniso_type_symbol");
    ASSERT_LT(aniso + 1, b1.size());
    EXPECT_EQ(b1[aniso + 1].rfind(" O1  0.", 0), 0u) << b1[aniso + 1];
    EXPECT_EQ(b1[aniso + 1].substr(b1[aniso + 1].size() - 8), "  O     ");
    EXPECT_EQ(b1[aniso + 2], " ");
    EXPECT_TRUE(Has(b1, "    _atom_site_aniso_label "));
    EXPECT_TRUE(Has(b1, "    _atom_site_aniso_U_11  "));

    const Lines b2 = Block(lines, "Hexagonal");
    // The first site refined to 90 % (Occ 0.075 on 2c of a group of 24) stays at 0.90, and the
    // general Fe1 (Occ 0.45) at 0.45: no atom is rescaled by the first one.
    EXPECT_NE(row_of(b2, "Fe1").find(" 0.45000 Uiso Fe    "), std::string::npos) << row_of(b2, "Fe1");
    EXPECT_NE(row_of(b2, "Pb2").find(" 0.90(4) Uiso Pb    "), std::string::npos) << row_of(b2, "Pb2");
    EXPECT_EQ(Find(b2, "    _atom_site_aniso_type_symbol"), b2.size());
    EXPECT_EQ(listing.find("first site"), std::string::npos) << listing;
    EXPECT_TRUE(Has(b2, "# The occupancies are chemical occupancies: 1 for a fully occupied site."));
}

// Occupancies on special sites of R -3 c, as a control file gives them (occupancy times m / M,
// five decimals): Al on 12c (0.33333, 1/3 to five digits) and O on 18e (0.5). Each is a full
// site: Al1 is 0.33333 x 36 / 12 = 0.99999, which its source's five digits do not tell from 1;
// the type symbols are written in their usual case (Al, not AL).
// U_iso_or_equiv of an anisotropic atom is a third of the Cartesian trace: in the hexagonal
// cell the mean of U11, U22 and U33 is not it. The atom's B 0.4 joins its betas, as the
// calculation applies both: U is the betas' tensor (U_eq 0.00158 alone) plus the isotropic
// one of U = 0.4 / 8 pi^2, U12 = U cos(gamma*) = U / 2 here. Values from cctbx:
// adptbx.u_star_as_u_cif of beta / 2 pi^2 plus adptbx.u_iso_as_u_cif, and u_star_as_u_iso of
// their sum; with B 0 the tensor is the betas' alone.
TEST_F(Structure_Cif, EquivalentUOfAnObliqueCellIsTheCartesianTrace) {
    Atom_Record& fe = Atom[5];
    fe.N_t = 2;
    const std::array<float, 6> beta{0.006f, 0.005f, 0.0007f, 0.0025f, 0.0003f, 0.0006f};
    for (std::size_t i = 0; i < 6; ++i) fe.Param[12 + i] = beta[i];
    const Lines b2 = Block(Written("job.cif"), "Hexagonal");
    const auto row = std::find_if(b2.begin(), b2.end(), [](const std::string& l) { return l.rfind(" Fe1 ", 0) == 0; });
    ASSERT_NE(row, b2.end());
    EXPECT_NE(row->find("  0.00664 "), std::string::npos) << *row;
    EXPECT_NE(row->find(" Uani Fe    "), std::string::npos) << *row;
    const std::size_t aniso = Find(b2, "    _atom_site_aniso_type_symbol");
    ASSERT_LT(aniso + 1, b2.size());
    EXPECT_EQ(b2[aniso + 1].rfind(" Fe1  0.00712  0.00678  0.00592  0.00339  0.00019  0.00039", 0), 0u) << b2[aniso + 1];

    fe.Param[3] = 0.0f;
    const Lines alone = Block(Written("job.cif"), "Hexagonal");
    const std::size_t at = Find(alone, "    _atom_site_aniso_type_symbol");
    ASSERT_LT(at + 1, alone.size());
    EXPECT_EQ(alone[at + 1].rfind(" Fe1  0.00205  0.00171  0.00085  0.00085  0.00019  0.00039", 0), 0u) << alone[at + 1];
}

TEST_F(Structure_Cif, SpecialSiteOccupanciesKeepTheDigitsOfTheirSource) {
    Set_Phase(2, "Corundum", "R -3 c", 12, {4.7602f, 4.7602f, 12.9933f, 90.0f, 90.0f, 120.0f}, 2);
    Set_Atom(5, {"Al1", "AL", {0.0f, 0.0f, 0.35216f}, 0.3f, 0.33333f, 0, 1}).Param_Number[4] = 0;  // fixed
    Set_Atom(6, {"O1", "O", {0.30624f, 0.0f, 0.25f}, 0.4f, 0.5f, 0, 3});
    const Lines b = Block(Written("corundum.cif"), "Corundum");
    ASSERT_FALSE(b.empty());
    const auto row_of = [&](const std::string& label) {
        for (const std::string& l : b)
            if (l.rfind(" " + label + " ", 0) == 0) return l;
        return std::string();
    };
    EXPECT_NE(row_of("Al1").find(" 1.00000 Uiso Al    "), std::string::npos) << row_of("Al1");
    EXPECT_NE(row_of("O1").find(" 1.00000 Uiso O     "), std::string::npos) << row_of("O1");
    // A site 90 % full stays at 0.9, and a third of the Al site (0.11111 x 3 = 0.33333) keeps
    // the digits its source gives: no coarser decimal lies within them.
    Set_Atom(5, {"Al1", "AL", {0.0f, 0.0f, 0.35216f}, 0.3f, 0.11111f, 0, 1}).Param_Number[4] = 0;
    Set_Atom(6, {"O1", "O", {0.30624f, 0.0f, 0.25f}, 0.4f, 0.45f, 0, 3});
    const Lines partial = Block(Written("partial.cif"), "Corundum");
    const std::string o1 = [&] {
        for (const std::string& l : partial)
            if (l.rfind(" O1 ", 0) == 0) return l;
        return std::string();
    }();
    EXPECT_NE(o1.find(" 0.90000 Uiso O     "), std::string::npos) << o1;
    const std::string al1 = [&] {
        for (const std::string& l : partial)
            if (l.rfind(" Al1 ", 0) == 0) return l;
        return std::string();
    }();
    EXPECT_NE(al1.find(" 0.33333 Uiso Al    "), std::string::npos) << al1;
}

TEST_F(Structure_Cif, ReadsBackToTheRefinedStructure) {
    const Lines lines = Written("job.cif");
    int offset = 0;
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        LTMD_Structure_Files::Clear_Structure_File_Error();
        LTMD_Unit_Cell::Cell_Type cell;
        LTMD_Space_Group_Operations::Symmetry_Group_Type group;
        LTMD_Atom_Lists::Site_Atom_List_Type atoms;
        LTMD_Structure_Files::Read_Cif_Structure(lines, int(lines.size()), cell, group, atoms, std::nullopt, p);
        ASSERT_FALSE(LTMD_Structure_Files::Structure_File_Error) << LTMD_Structure_Files::Structure_File_Error_Message;
        const Phase_Record& ph = Phase[std::size_t(p - 1)];
        const auto& pp = Per_Pattern_Block[0].Phase[std::size_t(p - 1)];
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(cell.Lengths[std::size_t(i)], pp.Direct_Cell[std::size_t(i)], 1e-4f);
            EXPECT_NEAR(cell.Angles[std::size_t(i)], pp.Direct_Cell[std::size_t(3 + i)], 1e-4f);
        }
        EXPECT_EQ(group.Multiplicity, ph.Phase_Space_Group.Multiplicity);
        EXPECT_EQ(group.SYMOPSYMB, ph.Phase_Space_Group.SYMOPSYMB);
        ASSERT_EQ(atoms.N_Atoms, ph.Nat);
        for (int k = 0; k < ph.Nat; ++k) {
            const Atom_Record& a = Atom[std::size_t(offset + k)];
            const auto& r = atoms.Atom[std::size_t(k)];
            SCOPED_TRACE(a.Atom);
            EXPECT_EQ(r.Label, a.Atom);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(r.X[i], a.Param[i], 5.1e-5f);
            // The reader gives occupancy times m/M: the control file's own.
            EXPECT_NEAR(r.Occ, a.Param[4], 5e-3f * a.Param[4]);
            if (a.N_t == 2 || a.N_t == 3) {
                ASSERT_EQ(r.U_Type, "beta");
                for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(r.U[i], a.Param[12 + i], 2e-5f) << i;
            } else if (a.N_t == 5) {
                const auto u = LTMD_Unit_Cell::U_From_Beta({a.Param[12], a.Param[13], a.Param[14], a.Param[15],
                                                            a.Param[16], a.Param[17]}, ph.Cell);
                EXPECT_NEAR(r.Biso, 78.95683520871486f * (u[0] + u[1] + u[2]) / 3.0f, 78.957f * 5e-6f);
            } else {
                EXPECT_NEAR(r.Biso, a.Param[3], 78.957f * 5.1e-5f);
            }
        }
        offset += ph.Nat;
    }

    // gemmi and cctbx read each phase's block back: cell, group and atoms, with the isotropic
    // atoms' U (Biso / 8 pi^2).
    std::vector<std::string> blocks;
    for (const std::string& line : lines)
        if (line.starts_with("data_") && !line.starts_with("data_global"))
            blocks.emplace_back(LTMD_Text_Utilities::Trim_Right(line.substr(5)));
    ASSERT_EQ(blocks.size(), 2u);
    offset = 0;
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        const Phase_Record& ph = Phase[std::size_t(p - 1)];
        test_support::Cif_Read_Back structure;
        structure.block = blocks[std::size_t(p - 1)];
        for (std::size_t i = 0; i < 6; ++i) structure.cell[i] = Per_Pattern_Block[0].Phase[std::size_t(p - 1)].Direct_Cell[i];
        for (int k = 0; k < ph.Phase_Space_Group.Multiplicity; ++k)
            structure.operators.push_back(ph.Phase_Space_Group.SYMOPSYMB[std::size_t(k)]);
        for (int k = 0; k < ph.Nat; ++k) {
            const Atom_Record& a = Atom[std::size_t(offset + k)];
            std::optional<double> u;
            if (a.N_t == 0) u = a.Param[3] / 78.95683520871486;
            structure.atoms.push_back({a.Atom, a.Param[0], a.Param[1], a.Param[2], u});
        }
        offset += ph.Nat;
        const auto read_back = test_support::Check_Cif_Read_Back(Path("job.cif"), structure);
        EXPECT_EQ(read_back.status, 0) << read_back.output;
    }
}

// The set-up's content report and the exported occupancies are one: the report's numbers are
// the CIF occupancies in per cent, whether the first site is full (phase 1) or 90 % full
// (phase 2, where a report normalised to the first site would give 1/0.9 of them).
TEST_F(Structure_Cif, ContentReportIsTheExportedOccupancies) {
    for (int p = 1; p <= 2; ++p) {
        SCOPED_TRACE(p);
        test_support::Report_File listing(7, "structure_cif_content");
        test_support::Report_File summary(8, "structure_cif_content_sum");
        Refinement_Setup::Write_Chemical_Content(Process_Job, p);
        const Lines out = test_support::Split_Lines(listing.Output());
        const std::size_t head = Find(out, " => The normalized site occupation numbers in % are: ");
        ASSERT_LT(head + 1, out.size());
        const int offset = p == 1 ? 0 : Phase[0].Nat;
        const float first = Refinement_Output::Structure_CIF_Occupancy(Process_Job, p, offset + 1).Value;
        EXPECT_NEAR(first, p == 1 ? 1.0f : 0.9f, 1e-6f);
        // Ten entries to a line of 5X,F8.4,A1,A6,A3 (23 columns).
        const std::string& row = out[head + 1];
        for (int k = 0; k < Phase[std::size_t(p - 1)].Nat; ++k) {
            const float percent = std::stof(row.substr(std::size_t(23 * k + 5), 8));
            const auto occ = Refinement_Output::Structure_CIF_Occupancy(Process_Job, p, offset + k + 1);
            EXPECT_NEAR(percent, 100.0f * occ.Value, 1e-3f) << k;
        }
    }
}

TEST_F(Structure_Cif, TitleLineByPatternCountAndCommentMark) {
    struct Case {
        int npatt;
        const char* title;
        const char* line;
    } cases[] = {{1, "PbSO4 at room temperature", "; 'PbSO4 at room temperature'"},
                 {1, "COMM PbSO4", "; ' PbSO4'"},
                 {2, "COMM PbSO4 two banks", "; ' PbSO4 two banks'"},
                 {2, "COMM", "; ''"},
                 // "COMM" as the first letters of a word is no mark: the title stays whole
                 {1, "COMMENSURATE phase of Fe3O4", "; 'COMMENSURATE phase of Fe3O4'"},
                 {2, "COMMercial PbSO4, two banks", "; 'COMMercial PbSO4, two banks'"},
                 {2, "PbSO4 two banks", "; 'PbSO4 two banks'"}};
    for (const Case& c : cases) {
        Job.NPATT = c.npatt;
        Job.Title = c.title;
        const Lines lines = Written("title.cif");
        EXPECT_TRUE(Has(lines, c.line)) << c.title;
    }
}

// Radiation lines by the phase's radiation and the pattern's geometry; every one valid CIF.
TEST_F(Structure_Cif, RadiationByKindAndGeometry) {
    struct Case {
        int jtyp, ilo, uni;
        std::vector<std::string> lines;
        bool wavelength, tof, proc_range;
    } cases[] = {
        {0, 3, 0, {"_diffrn_source          'Synchrotron' ", "_diffrn_radiation_type  ?  # Put here the name of the beam-line and site "}, true, false, true},
        {4, 0, 0, {"_diffrn_source                   'Electron Microscope' ", "_diffrn_radiation_type           'Electrons' ",
                   "_diffrn_source_type  ?  # Put here the type of electron microscope and site"}, true, false, true},
        {1, 0, 1, {"_diffrn_source           'spallation source'", "_diffrn_radiation_type   'TOF Neutron Diffraction' "}, false, true, false},
        {1, 0, 2, {"_diffrn_source           'nuclear reactor' ",
                   "_diffrn_radiation_type   'Constant Wavelength Neutron Diffraction' "}, true, false, false},
    };
    // Without a resolution file the bank's angle is the control file's (TwoThetaBank, which a
    // resolution file sets, stays 0): the item once gave 0.0000 for such a job.
    Per_Pattern_Block[0].Res = 0;
    Per_Pattern_Block[0].Detector_2Theta = 145.0f;
    Per_Pattern_Block[0].TwoThetaBank = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jtyp * 100 + c.ilo * 10 + c.uni);
        Per_Pattern_Block[0].Phase[0].Jtyp = c.jtyp;
        Per_Pattern_Block[0].Ilo = c.ilo;
        Per_Pattern_Block[0].Uni = c.uni;
        const Lines b = Block(Written("radiation.cif"), "PbSO4");
        for (const std::string& l : c.lines) EXPECT_TRUE(Has(b, l)) << l;
        EXPECT_EQ(Has(b, "_diffrn_radiation_wavelength           1.54056"), c.wavelength);
        EXPECT_EQ(Has(b, "_pd_meas_2theta_fixed             145.0000"), c.tof);
        EXPECT_EQ(Has(b, "_pd_proc_wavelength                    1.540560"), c.proc_range);
        Expect_Balanced_Quotes(b);
    }
    // With a resolution file that gives the bank (Res 1) its angle is the one written.
    Per_Pattern_Block[0].Res = 1;
    Per_Pattern_Block[0].TwoThetaBank = 150.0f;
    Per_Pattern_Block[0].Uni = 1;
    EXPECT_TRUE(Has(Block(Written("bank.cif"), "PbSO4"), "_pd_meas_2theta_fixed             150.0000"));
    Per_Pattern_Block[0].Res = 0;
    // A neutron phase lists scattering lengths, one line per species.
    Per_Pattern_Block[0].Phase[0].Jtyp = 1;
    Per_Pattern_Block[0].Scattering_Factor[0].Dfp = 0.9405f;
    const Lines b = Block(Written("neutron.cif"), "PbSO4");
    EXPECT_TRUE(Has(b, "    _atom_type_scat_length_neutron      "));
    EXPECT_TRUE(Has(b, "Pb     0.94050 V.F._Sears_Neutron_News_3_26_(1992)"));
}

TEST_F(Structure_Cif, SingleCrystalFormLeavesRefinementItemsUnfilled) {
    Job.Cry = 1;
    const Lines b = Block(Written("crystal.cif"), "PbSO4");
    EXPECT_TRUE(Has(b, "# 6. CRYSTAL DATA"));
    EXPECT_TRUE(Has(b, "_exptl_crystal_F_000                 ?"));
    EXPECT_TRUE(Has(b, "_refine_ls_R_I_factor                ?"));
    EXPECT_TRUE(Has(b, "_refine_ls_number_reflns             ?"));
    EXPECT_TRUE(Has(b, "_computing_data_reduction            'HKLMERGE (LTMD-v.1)'"));
    EXPECT_TRUE(Has(b, "?   ?   ?"));
    for (const std::string& l : b) EXPECT_NE(l.rfind("_pd_", 0), 0u) << l;
    // A pattern of integrated intensities in a powder job takes the same form.
    Job.Cry = 0;
    Per_Pattern_Block[0].Int = true;
    EXPECT_TRUE(Has(Block(Written("integrated.cif"), "PbSO4"), "# 6. CRYSTAL DATA"));
}

TEST_F(Structure_Cif, BlockNamesStayOneUniqueWord) {
    // Cut to 30 characters, then made unique with the phase number.
    Phase[0].Phase_Name = "PbSO4 lead sulphate, a name longer than thirty characters";
    Phase[1].Phase_Name = Phase[0].Phase_Name;
    const Lines lines = Written("names.cif");
    EXPECT_TRUE(Has(lines, "data_PbSO4_lead_sulphate,_a_name_lo"));
    EXPECT_TRUE(Has(lines, "data_PbSO4_lead_sulphate,_a_name_lo_2"));
    // A name that is data_global's own is made unique the same way.
    Phase[0].Phase_Name = "GLOBAL";
    EXPECT_TRUE(Has(Written("global.cif"), "data_GLOBAL_1                      "));
    // No phase at all: one block for phase number 0 with unknown symmetry.
    Job.Nph = 0;
    const Lines none = Written("none.cif");
    const Lines b = Block(none, "phase_0");
    ASSERT_FALSE(b.empty());
    EXPECT_TRUE(Has(b, "_symmetry_space_group_name_H-M       ?"));
    EXPECT_TRUE(Has(b, " ?"));
    EXPECT_EQ(Find(b, "loop_", Find(b, "# 9. ATOMIC COORDINATES AND DISPLACEMENT PARAMETERS")),
              Find(b, "    _geom_bond_atom_site_label_1  ") - 1);
    Expect_Balanced_Quotes(none);
}

// Coordinates of a structure refined by mode amplitudes take their uncertainties from the
// amplitudes through the polarisation vectors; an atom no vector names has none.
TEST_F(Structure_Cif, ModeAmplitudeUncertainties) {
    Phase[0].Jbt = 6;
    Phase[0].N_vector_modes = 2;
    Mode_Vector_Table.Rows = 2;
    Mode_Vector_Table.Columns = 2;
    Mode_Vector_Table.Entry.assign(4, Mode_Vector_Record{});
    Mode_Vector_Table.At(1, 1) = {1, "S", "GM1+", 0.3f, 0.0f, 0.4f, 1.0f};
    Mode_Vector_Table.At(2, 1) = {2, "S", "GM2+", 0.0f, 0.0f, 1.0f, 0.5f};
    auto& pp = Per_Pattern_Block[0].Phase[0];
    pp.Profile_Param_Number[std::size_t(Standard_Profile_Slots)] = 10;      // amplitude 1
    pp.Profile_Param_Number[std::size_t(Standard_Profile_Slots + 1)] = 11;  // amplitude 2
    Refine(10, 0.2f, 0.001f);
    Refine(11, 0.1f, 0.002f);
    const Lines b = Block(Written("modes.cif"), "PbSO4");
    // x: 0.3 * 0.001; z: sqrt((0.4 * 0.001)^2 + (1 * 0.5 * 0.002)^2) = 0.00108
    EXPECT_TRUE(Has(b, " S  0.0654(3)  0.25000  0.6841(11)  0.01000  1.00000 Uiso S     "));
    EXPECT_TRUE(Has(b, " Pb  0.18790  0.25000  0.16730  0.0152(6)  1.00000 Uiso Pb    "));
    Mode_Vector_Table = Mode_Vector_Store{};
}

// An atom of no displacement kind keeps its U column as the unknown value, so that the row
// holds as many values as the loop declares.
TEST_F(Structure_Cif, UnknownDisplacementKindKeepsItsColumn) {
    Atom[1].N_t = 7;
    const Lines b = Block(Written("kind.cif"), "PbSO4");
    EXPECT_TRUE(Has(b, " S  0.06540  0.25000  0.68410  ?  1.00000 . S     "));
}

TEST_F(Structure_Cif, RewritingReplacesTheFile) {
    Written("again.cif");
    Phase[0].Phase_Name = "Second";
    const Lines lines = Written("again.cif");
    EXPECT_TRUE(Has(lines, "data_Second                        "));
    EXPECT_FALSE(Has(lines, "data_PbSO4_lead_sulphate           "));
    // A file that cannot be created leaves nothing behind and stops nothing.
    Refinement_Output::Write_Structure_CIF(Process_Job, (dir.path() / "missing" / "x.cif").string(), 2, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

// A CIF of the user's under the job's CIF name is kept under a backup name, and the screen says
// so; a CIF the program wrote is replaced as it is.
TEST_F(Structure_Cif, AForeignCifIsKeptUnderABackupName) {
    const std::string theirs = "data_mine\n_cell_length_a 5.0\n";
    std::ofstream(Path("pbso4.cif"), std::ios::binary) << theirs;
    std::ofstream(Path("pbso4.cif.bak"), std::ios::binary) << "older backup\n";
    testing::internal::CaptureStdout();
    const Lines lines = Written("pbso4.cif");
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Has(lines, "###      Refinora-generated CIF output file  (version: May 2011)           ###"));
    EXPECT_EQ(test_support::Read_File(Path("pbso4.cif.bak2")), theirs);
    EXPECT_EQ(test_support::Read_File(Path("pbso4.cif.bak")), "older backup\n");
    EXPECT_NE(screen.find("was not written by Refinora: it is kept as " + Path("pbso4.cif.bak2").string()), std::string::npos)
        << screen;
    // the program's own file is replaced without a backup
    Written("pbso4.cif");
    EXPECT_FALSE(fs::exists(Path("pbso4.cif.bak3")));
}

}  // namespace
