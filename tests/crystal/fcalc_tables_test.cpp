// Structure-factor work tables and scattering set-up: radiation codes, table shapes,
// multiplicity factors, form factors, anomalous columns, species, failures and reports.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "data/fcalc_test_support.hpp"
#include "platform/runtime/units.hpp"

namespace {

using namespace fcalc_test;
namespace F = LTMD_Fcalc;

// Edge 5 makes Stl easy to check by hand: it is 1/(2d), so (1 0 0) has 1/10 = 0.1 and (3 2 1) has
// sqrt(14)/10, about 0.374. The static cell is built on the first call and shared afterwards.
const Cell_Type& cubic_cell() {
    static const Cell_Type c = cell({5.0f, 5.0f, 5.0f}, {90.0f, 90.0f, 90.0f});
    return c;
}

// X-ray row of a scattering symbol, straight from the table.
Tables::Xray_Form_Factor_Data_Type xray_row(const std::string& key) {
    // Filling the table here keeps the helper independent of whether a set-up routine has already
    // run in this process.
    Tables::Fill_Xray_Scattering_Table();
    for (const auto& r : Tables::XRAY_FORM)
        if (r.Symbol == key) return r;
    // ADD_FAILURE does not stop the test: an unknown key marks it failed, and the caller goes on
    // with a value-initialised row.
    ADD_FAILURE() << key;
    return {};
}

// Rows are asked for by element without charge, so an Fe+3 atom takes its form factor from fe+3
// but its f' and f'' from fe.
Tables::Anomalous_Scattering_Data_Type anomalous_row(const std::string& key) {
    Tables::Fill_Anomalous_Dispersion_Table();
    for (const auto& r : Tables::ANOMALOUS_SCFAC)
        if (r.Symbol == key) return r;
    ADD_FAILURE() << key;
    return {};
}

// Lines written to a unit by `write`.
template <class Write>
std::vector<std::string> report_lines(Write write) {
    // Every call writes to this same path, so the file has to be opened with Replace for a report
    // to hold nothing but its own lines.
    const std::string path = ::testing::TempDir() + "fcalc_tables_report.txt";
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    const int unit = 41;
    // EXPECT is needed here because the ASSERT macros return without a value, which does not
    // compile in a function that returns a vector.
    EXPECT_TRUE(runtime::Open(unit, path, options).ok());
    write(unit);
    // The unit must be closed before the file is read back, otherwise lines still buffered could
    // be absent from the result.
    runtime::Close(unit);
    std::ifstream in(path);
    std::vector<std::string> lines;
    // getline drops the line end, so a blank report line comes back as an empty string and counts
    // in the comparisons and line totals below.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using Fcalc_Tables = Fcalc_Fixture;

// The code is the mode text without leading blanks, in upper case, cut to three characters: "
// ele" and "electrons" both give ELE, while "n" stays N. An unknown code such as FOO is accepted
// at this stage: the tables are marked ready, with AF0 and AFP left at 0.
TEST_F(Fcalc_Tables, RadiationCodeOfTheModeText) {
    struct Row {
        std::optional<std::string_view> mode;
        const char* code;
    };
    const Symmetry_Group_Type g = space_group("P -1");
    const Site_Atom_List_Type atoms = atom_list({atom("Fe1", "Fe", "Fe", {0.1f, 0.2f, 0.3f})});
    const Hkl_Set_Type list = reflection_list(cubic_cell(), {{1, 0, 0}, {1, 1, 1}});
    for (const Row& row : {Row{std::nullopt, "XRA"}, Row{"xray", "XRA"}, Row{"  ele", "ELE"}, Row{"electrons", "ELE"},
                           Row{"nuclear", "NUC"}, Row{"Nuc", "NUC"}, Row{"foo", "FOO"}, Row{"n", "N"}}) {
        SCOPED_TRACE(row.code);
        // Lowering the flag first makes the check after the call prove that this row's call raised
        // it, not the row before.
        F::Fcalc_Tables_Ready = false;
        F::Allocate_Fcalc_Work_Tables(list, atoms, g, row.mode);
        EXPECT_FALSE(F::Fcalc_Error) << F::Fcalc_Error_Message;
        EXPECT_TRUE(F::Fcalc_Tables_Ready);
        EXPECT_EQ(F::Fcalc_Table_Radiation, row.code);
        const std::string code = row.code;
        const bool xray_like = code == "XRA" || code == "ELE";
        EXPECT_EQ(F::AF0(0, 0) != 0.0f, xray_like);
        // No wavelength is passed, so f' is 0 and AFP stays 0 for X-rays too. With a wavelength
        // this column would hold f' and the test for NUC alone would no longer be valid.
        EXPECT_EQ(F::AFP[0] != 0.0f, code == "NUC");
        // HR and HTR are filled whatever the code: operator 2 of P -1 is not in the reduced set.
        EXPECT_EQ(F::HR.Extent1, 1);
        // Indices start at 0: this is the identity operator applied to the second reflection, so
        // (1 1 1) comes back unchanged.
        EXPECT_EQ(F::HR(0, 1), (Vec3<int>{1, 1, 1}));
        // The preparation keeps its code in a variable of its own, apart from the one that
        // describes the work tables.
        F::Prepare_Fcalc_Work(atoms, row.mode);
        EXPECT_EQ(F::Fcalc_Prepare_Radiation, row.code);
    }
}

TEST_F(Fcalc_Tables, ShapesFollowTheListsAndEmptyInputsGiveEmptyTables) {
    const Symmetry_Group_Type g = space_group("P 21 21 21");
    Site_Atom_List_Type atoms = atom_list({atom("O1", "O", "O", {0.1f, 0.2f, 0.3f}), atom("O2", "O", "O", {0.3f, 0.1f, 0.2f})});
    Hkl_Set_Type list = reflection_list(cubic_cell(), {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}});
    F::Allocate_Fcalc_Work_Tables(list, atoms, g);
    // The four tables share one shape, atoms by reflections: two oxygens and three reflections
    // give 2 by 3.
    for (const auto* t : {&F::AF0, &F::TH, &F::Aj, &F::Bj}) {
        EXPECT_EQ(t->Extent1, 2);
        EXPECT_EQ(t->Extent2, 3);
    }
    // P 21 21 21 has four operators and no centre, so none is dropped, unlike P -1 above, where
    // one of two remains.
    EXPECT_EQ(F::HR.Extent1, 4);
    EXPECT_EQ(F::HTR.Extent2, 3);
    EXPECT_EQ(F::AFP.size(), 2);

    // A larger list resizes every table.
    Hkl_Set_Type larger = reflection_list(cubic_cell(), {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 0, 0}, {2, 1, 0}});
    F::Allocate_Fcalc_Work_Tables(larger, atoms, g);
    EXPECT_EQ(F::AF0.Extent2, 5);
    EXPECT_EQ(F::HTR.Extent2, 5);
    // The sum is 2 * 1/2 + 0 * 0 + 0 * 1/2 = 1. The product is stored as it is, not reduced to the
    // range below 1.
    EXPECT_FLOAT_EQ(F::HTR(1, 3), 1.0f);  // h.t of (2 0 0) and -x+1/2,-y,z+1/2

    // Empty lists, negative counts and no operators: empty tables, no error.
    Site_Atom_List_Type none = atoms;
    // The Atom array still holds two entries. The count decides the table size, and a negative
    // count acts as 0.
    none.N_Atoms = -3;
    Hkl_Set_Type no_reflections;
    Symmetry_Group_Type no_ops = g;
    no_ops.Num_Ops = 0;
    F::Allocate_Fcalc_Work_Tables(no_reflections, none, no_ops);
    EXPECT_FALSE(F::Fcalc_Error);
    // Allocated tells a table that was set up with no elements from one that was never set up, so
    // it must be true even though Values is empty.
    EXPECT_TRUE(F::AF0.Allocated);
    EXPECT_TRUE(F::AF0.Values.empty() && F::HR.Values.empty() && F::AFP.Values.empty());
}

// The tables carry the factor 2 of a centre at the origin and the number of lattice points:
// I 4/m m m against the same atoms in P 1 multiplies AF0 (X-rays) and AFP (neutrons) by 4.
TEST_F(Fcalc_Tables, MultiplicityFactorsScaleTheScatteringTables) {
    const Symmetry_Group_Type p1 = space_group("P 1");
    const Symmetry_Group_Type i4 = space_group("I 4/m m m");
    const Site_Atom_List_Type atoms = atom_list({atom("Fe1", "Fe", "Fe", {0.1f, 0.2f, 0.3f})});
    const Hkl_Set_Type list = reflection_list(cubic_cell(), {{1, 1, 0}, {2, 0, 0}});
    F::Allocate_Fcalc_Work_Tables(list, atoms, p1, std::nullopt, 1.5406f);
    // The values are copied out because the next call refills the same global tables.
    const float af0 = F::AF0(0, 1), afpp = F::AFPP[0], afp = F::AFP[0];
    // Without a positive f'' the later comparison with 4 * afpp would pass as 0 = 0.
    ASSERT_GT(afpp, 0.0f);
    F::Allocate_Fcalc_Work_Tables(list, atoms, i4, std::nullopt, 1.5406f);
    EXPECT_FLOAT_EQ(F::AF0(0, 1), 4.0f * af0);
    EXPECT_FLOAT_EQ(F::AFPP[0], 4.0f * afpp);
    EXPECT_FLOAT_EQ(F::AFP[0], afp);  // f' sits inside AF0

    F::Allocate_Fcalc_Work_Tables(list, atoms, i4, "NUC");
    // For neutrons AFP holds the scattering length times the multiplicity, 4 * 0.945 = 3.78,
    // whereas for X-rays it holds the unscaled f'.
    EXPECT_FLOAT_EQ(F::AFP[0], 4.0f * 0.945f);
    // AF0 was filled by the X-ray call just before, so a 0 here shows that the neutron set-up does
    // not keep old form factors.
    EXPECT_EQ(F::AF0(0, 1), 0.0f);

    F::Allocate_Fcalc_Work_Tables(list, atoms, i4, "ELE");
    EXPECT_EQ(F::AFPP[0], 0.0f);
    EXPECT_GT(F::AF0(0, 1), 0.0f);
}

// AF0 from the coefficients: X-rays c + f' + sum a exp(-b s^2); electrons by Mott-Bethe with its
// forward limit at s = 0 (the 000 reflection).
TEST_F(Fcalc_Tables, FormFactorsFromTheCoefficients) {
    const Symmetry_Group_Type p1 = space_group("P 1");
    const Site_Atom_List_Type atoms = atom_list({atom("Fe1", "Fe", "Fe+3", {0.0f, 0.0f, 0.0f}),
                                                 atom("O1", "O", "O", {0.5f, 0.0f, 0.0f})});
    const Hkl_Set_Type list = reflection_list(cubic_cell(), {{0, 0, 0}, {1, 0, 0}, {3, 2, 1}});
    const auto fe = xray_row("fe+3");
    const auto o = xray_row("o");
    const auto fe_anomalous = anomalous_row("fe");
    // Reference value computed in double precision straight from the table row, independent of the
    // library's own Gaussian sum.
    auto f0 = [](const Tables::Xray_Form_Factor_Data_Type& r, double s) {
        double f = r.C;
        for (int m = 0; m < 4; ++m) f += r.A[m] * std::exp(-r.B[m] * s * s);
        return f;
    };
    // 0.71 is nearest to the Mo line, hence column 3 of Dfp and Dfpp below. In P 1 the
    // multiplicity is 1, so the tables hold plain per-atom values.
    F::Allocate_Fcalc_Work_Tables(list, atoms, p1, std::nullopt, 0.71f);
    for (int j = 0; j < 3; ++j) {
        const double s = list.Ref[j].Stl;
        EXPECT_NEAR(F::AF0(0, j), f0(fe, s) + fe_anomalous.Dfp[3], 1e-5);
        EXPECT_NEAR(F::AF0(1, j), f0(o, s) + anomalous_row("o").Dfp[3], 1e-5);
        EXPECT_FLOAT_EQ(F::AF0(0, j), F::Gaussian_Form_Factor(list.Ref[j].Stl, fe.A, fe.B, fe.C) + F::AFP[0]);
    }
    EXPECT_FLOAT_EQ(F::AFPP[0], fe_anomalous.Dfpp[3]);

    F::Allocate_Fcalc_Work_Tables(list, atoms, p1, "ELE");
    ASSERT_FALSE(F::Fcalc_Error);
    double limit = 0.0;
    // For small s each term a exp(-b s^2) is about a - a b s^2. With sum a + c equal to Z, (Z -
    // f0) / s^2 therefore tends to sum a b. For oxygen that sum is about 82.55, so AF0 is about
    // 1.976.
    for (int m = 0; m < 4; ++m) limit += double(o.A[m]) * o.B[m];
    EXPECT_NEAR(F::AF0(1, 0), 0.023934 * limit, 1e-5);
    // The loop starts at 1 because the 000 reflection has s = 0 and the quotient below would
    // divide by zero.
    for (int j = 1; j < 3; ++j) {
        const double s2 = double(list.Ref[j].Stl) * list.Ref[j].Stl;
        // The tolerance is relative because dividing by s^2 enlarges rounding errors: at (1 0 0)
        // s^2 is 0.01, so an error in Z - f0 grows a hundredfold.
        EXPECT_NEAR(F::AF0(1, j), 0.023934 * (8.0 - f0(o, list.Ref[j].Stl)) / s2, 2e-5 * F::AF0(1, j));
        EXPECT_NEAR(F::AF0(0, j), 0.023934 * (26.0 - f0(fe, list.Ref[j].Stl)) / s2, 2e-5 * F::AF0(0, j));
    }
    // This matters most for Fe+3 at 000: its coefficients sum to about 23, so Z - f0 is about 3
    // and a plain division by s^2 = 0 would give infinity.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_TRUE(std::isfinite(F::AF0(i, j)));
}

// The anomalous column is that of the nearest K-alpha1 line, in the order Cr, Fe, Cu, Mo, Ag.
TEST_F(Fcalc_Tables, WavelengthSelectsTheNearestTubeLine) {
    const Site_Atom_List_Type atoms = atom_list({atom("Co1", "Co", "Co", {0.0f, 0.0f, 0.0f})});
    const auto co = anomalous_row("co");
    struct Row {
        float wavelength;
        int column;
    };
    // 1.75 lies between two lines: it is about 0.19 from Fe (1.936) and 0.21 from Cu (1.541), so
    // Fe wins. 1001 is about 998.7 from Cr (2.290), just inside the limit of 1000, and still takes
    // the Cr column.
    for (const Row& row : {Row{1.5406f, 2}, Row{0.71f, 3}, Row{1.75f, 1}, Row{2.0f, 1}, Row{2.5f, 0},
                           Row{0.3f, 4}, Row{1001.0f, 0}}) {
        F::Prepare_Fcalc_Work(atoms, std::nullopt, row.wavelength);
        EXPECT_FLOAT_EQ(F::Single_AFP[0], co.Dfp[row.column]) << row.wavelength;
        EXPECT_FLOAT_EQ(F::Single_AFPP[0], co.Dfpp[row.column]) << row.wavelength;
    }
    // The last row left the Cr values behind, so the zeros show that a call without a wavelength
    // clears the columns.
    F::Prepare_Fcalc_Work(atoms);
    EXPECT_EQ(F::Single_AFP[0], 0.0f);
    EXPECT_EQ(F::Single_AFPP[0], 0.0f);
}

// A wavelength that no tube line stands for takes no line's f' and f'': one that is not a
// finite positive number is an error, one 1000 angstrom or more from every line is used
// without the corrections.
TEST_F(Fcalc_Tables, WavelengthOutsideEveryTubeLineTakesNoColumn) {
    const Site_Atom_List_Type atoms = atom_list({atom("Fe1", "Fe", "Fe", {0.0f, 0.0f, 0.0f})});
    const Symmetry_Group_Type p1 = space_group("P 1");
    // At s = 0 each exponential is 1, so the form factor is the plain sum of the four a
    // coefficients and c.
    const float f0_000 = [] {
        const auto fe = xray_row("fe");
        return fe.A[0] + fe.A[1] + fe.A[2] + fe.A[3] + fe.C;
    }();
    struct Row {
        float wavelength;
        bool error;
    };
    // The last row sits just past the limit: 1002.5 is about 1000.2 from the Cr line, the longest
    // of the five, so no column is taken, yet the wavelength is still accepted.
    const Row rows[] = {{std::numeric_limits<float>::quiet_NaN(), true},
                        {std::numeric_limits<float>::infinity(), true},
                        {-1.5406f, true},
                        {0.0f, true},
                        {10000.0f, false},
                        {1002.5f, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wavelength);
        F::Prepare_Fcalc_Work(atoms, std::nullopt, row.wavelength);
        EXPECT_EQ(bool(F::Fcalc_Error), row.error);
        if (row.error) {
            EXPECT_NE(F::Fcalc_Error_Message.find("is not a finite positive number of angstroms"), std::string::npos)
                << F::Fcalc_Error_Message;
        }
        EXPECT_EQ(F::Single_AFP[0], 0.0f);
        EXPECT_EQ(F::Single_AFPP[0], 0.0f);

        Hkl_Set_Type list = reflection_list(cubic_cell(), {{0, 0, 0}});
        F::Allocate_Fcalc_Work_Tables(list, atoms, p1, std::nullopt, row.wavelength);
        EXPECT_EQ(bool(F::Fcalc_Error), row.error);
        // Rows that end in an error have no usable tables, so the sums below run for accepted
        // wavelengths only.
        if (row.error) continue;
        EXPECT_EQ(F::AFP[0], 0.0f);
        EXPECT_EQ(F::AFPP[0], 0.0f);
        F::Fcalc_Reflection_List(atoms, p1, list, std::nullopt, row.wavelength);
        ASSERT_FALSE(F::Fcalc_Error);
        EXPECT_NEAR(list.Ref[0].F_Calc, f0_000, 1e-3);  // F(000) of one Fe atom, no dispersion
    }
    const std::vector<std::string> far = report_lines([&](int u) { F::Prepare_Fcalc_Work(atoms, std::nullopt, 5000.0f, u); });
    // The head takes four lines, so the notice is the fifth, index 4. The assertion stops the test
    // before that index could run past a shorter report.
    ASSERT_GE(far.size(), 5u);
    EXPECT_EQ(far[4], "  Wavelength far from every tabulated line, anomalous dispersion corrections not applied");
}

// X-ray species are rows of the form-factor table; neutron species chemical symbols.
TEST_F(Fcalc_Tables, SpeciesOfTheAtoms) {
    const Site_Atom_List_Type atoms = atom_list({atom("Fe1", "Fe", "Fe", {0.0f, 0.0f, 0.0f}),
                                                 atom("Fe2", "Fe", "FE", {0.5f, 0.0f, 0.0f}),
                                                 atom("Fe3", "Fe", "Fe+3", {0.0f, 0.5f, 0.0f}),
                                                 atom("O1", "O", "O", {0.0f, 0.0f, 0.5f})});
    F::Prepare_Fcalc_Work(atoms);
    ASSERT_FALSE(F::Fcalc_Error);
    EXPECT_EQ(F::Species_Count, 3);
    // Species are numbered from 1 in order of first appearance. "Fe" and "FE" share number 1
    // because case is ignored, and Fe+3 is a species of its own.
    EXPECT_EQ(F::Atom_Species, (std::vector<int>{1, 1, 2, 3}));
    // The species arrays count from 0, so species 2 is found at index 1.
    EXPECT_FLOAT_EQ(F::Species_C[1], xray_row("fe+3").C);
    // Fe+3 keeps 26: this is the atomic number, not the number of electrons of the ion.
    EXPECT_EQ(F::Species_Z, (std::vector<float>{26.0f, 26.0f, 8.0f}));

    // Neutrons leave the species tables alone.
    F::Prepare_Fcalc_Work(atom_list({atom("Ni1", "Ni", "Ni", {0.0f, 0.0f, 0.0f})}), "NUC");
    // The count still describes the X-ray call above, while the per-atom arrays have already
    // shrunk to the single Ni atom.
    EXPECT_EQ(F::Species_Count, 3);
    EXPECT_EQ(F::Single_AFP.size(), 1);
}

TEST_F(Fcalc_Tables, MissingScatteringDataAreReported) {
    const Symmetry_Group_Type p1 = space_group("P 1");
    const Hkl_Set_Type list = reflection_list(cubic_cell(), {{1, 0, 0}});
    struct Row {
        const char* chem;
        const char* scatt;
        const char* mode;
        const char* message;
    };
    // Messages pad the symbol to four characters: lower case for form factors, upper case for
    // neutrons. Thus "q" is followed by four blanks, three of padding and one separator.
    for (const Row& row : {Row{"Fe", "Fe5+", "XRA", "The Species fe5+ was not found"},
                           Row{"Q", "Q", "ELE", "The Species q    was not found"},
                           Row{"Po", "Po", "NUC", "The Fermi Length of Species PO   was not found"},
                           Row{"Qq", "Qq", "NUC", "The Fermi Length of Species QQ   was not found"}}) {
        SCOPED_TRACE(row.message);
        const Site_Atom_List_Type atoms = atom_list({atom("O1", "O", "O", {0.0f, 0.0f, 0.0f}),
                                                     atom("X1", row.chem, row.scatt, {0.5f, 0.0f, 0.0f})});
        // The flag starts low so that the check below shows a failed set-up does not raise it.
        F::Fcalc_Tables_Ready = false;
        F::Allocate_Fcalc_Work_Tables(list, atoms, p1, row.mode);
        EXPECT_TRUE(F::Fcalc_Error);
        EXPECT_EQ(F::Fcalc_Error_Message, row.message);
        EXPECT_FALSE(F::Fcalc_Tables_Ready);
        // The atom without data keeps a zero entry. In the neutron rows AF0 is not used at all, so
        // the check holds there too.
        EXPECT_EQ(F::AF0(1, 0), 0.0f);
        if (std::string(row.mode) == "NUC") {
            EXPECT_FLOAT_EQ(F::AFP[0], 0.5803f);  // atoms before it keep b
        }
        F::Prepare_Fcalc_Work(atoms, row.mode);
        // Since a set-up routine clears the error on entry, this text comes from the preparation
        // itself and is not left over from the allocation.
        EXPECT_EQ(F::Fcalc_Error_Message, row.message);
        EXPECT_FALSE(F::Fcalc_Tables_Ready);
    }
    // A set-up routine clears the flag on entry.
    F::Prepare_Fcalc_Work(atom_list({atom("O1", "O", "O", {0.0f, 0.0f, 0.0f})}));
    EXPECT_FALSE(F::Fcalc_Error);
    EXPECT_TRUE(F::Fcalc_Error_Message.empty());

    // Set-up routines called on tables smaller than the lists refuse instead of writing past them.
    F::Tabulate_Xray_Form_Factors(reflection_list(cubic_cell(), {{1, 0, 0}, {2, 0, 0}}),
                                  atom_list({atom("O1", "O", "O", {0.0f, 0.0f, 0.0f})}));
    // The tables still have the one reflection of the last loop row, while this list has two, so
    // the second column does not exist.
    EXPECT_TRUE(F::Fcalc_Error);
}

TEST_F(Fcalc_Tables, ScatteringReports) {
    const Site_Atom_List_Type atoms = atom_list({atom("Fe1", "Fe", "Fe+3", {0.0f, 0.0f, 0.0f}),
                                                 atom("Fe2", "Fe", "Fe+3", {0.5f, 0.0f, 0.0f}),
                                                 atom("O1", "O", "O", {0.0f, 0.0f, 0.5f})});
    const std::vector<std::string> xray_head = {
        "", "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS", "  ===================================================",
        ""};
    const std::vector<std::string> missing = {"  Missed lambda, anomalous dipersion corrections not applied   ",
                                              "  The default wavelength is that of Cu-Kalpha1 spectral line  "};
    // The row labelled Fe carries the fe+3 coefficients; the charge is not printed. The three
    // atoms give two rows because both iron atoms are one species.
    const std::vector<std::string> xray_table = {
        "",
        "   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  Dfp  Dfpp ",
        "",
        "   Number of chemically different species:   2",
        "",
        "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c      Dfp     Dfpp",
        "     Fe 11.17640  4.61470  7.38630  0.30050  3.39480 11.67290  0.07240 38.55660  0.97070 -1.17900  3.20400",
        "     O   3.04850 13.27710  2.28680  5.70110  1.54630  0.32390  0.86700 32.90890  0.25080  0.04700  0.03200",
        "",
        "",
        ""};
    auto concat = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    // 1.54 is nearest to the Cu line, which supplies the Dfp and Dfpp values printed in the last
    // two columns.
    EXPECT_EQ(report_lines([&](int u) { F::Prepare_Fcalc_Work(atoms, std::nullopt, 1.54f, u); }),
              concat({xray_head, xray_table}));

    std::vector<std::string> no_lambda_table = xray_table;
    // The first 88 characters are the label, 7 wide, and nine coefficients of 9 characters each: 7
    // + 81 = 88. What follows is Dfp and Dfpp, which are 0 without a wavelength. Entries 6 and 7
    // are the two species rows, so a change to the lines above them shifts these indices.
    no_lambda_table[6] = no_lambda_table[6].substr(0, 88) + "  0.00000  0.00000";
    no_lambda_table[7] = no_lambda_table[7].substr(0, 88) + "  0.00000  0.00000";
    EXPECT_EQ(report_lines([&](int u) { F::Prepare_Fcalc_Work(atoms, std::nullopt, std::nullopt, u); }),
              concat({xray_head, missing, no_lambda_table}));

    const Symmetry_Group_Type p1 = space_group("P 1");
    const Hkl_Set_Type list = reflection_list(cubic_cell(), {{1, 0, 0}});
    const std::vector<std::string> electron = {
        "",
        "  INFORMATION FROM TABULATED X-RAY SCATTERING FACTORS (For Electron Diffraction)",
        "  ==============================================================================",
        "",
        "",
        "   ATOMIC SCATTERING FACTOR COEFFICIENTS: {A(i),B(i),I=1,4},C  and Atomic Number ",
        "",
        "   Number of chemically different species:   2",
        "",
        "   Atom     a1       b1       a2       b2       a3       b3       a4       b4        c       Z",
        "     Fe 11.17640  4.61470  7.38630  0.30050  3.39480 11.67290  0.07240 38.55660  0.97070     26",
        "     O   3.04850 13.27710  2.28680  5.70110  1.54630  0.32390  0.86700 32.90890  0.25080      8",
        "",
        "",
        ""};
    // No wavelength is given here either, but the electron report carries no notice about it, and
    // the atomic number takes the place of Dfp and Dfpp.
    EXPECT_EQ(report_lines([&](int u) { F::Allocate_Fcalc_Work_Tables(list, atoms, p1, "ele", std::nullopt, u); }),
              electron);

    const std::vector<std::string> neutron = {
        "",
        "  INFORMATION FROM TABULATED NEUTRON SCATTERING FACTORS",
        "  ===================================================",
        "",
        "  FERMI LENGTHS ",
        "   Number of chemically different species:   2",
        "",
        "   Atom     Fermi Length [10^(-12) cm]",
        "     FE         0.945000",
        "     O          0.580300",
        "",
        "",
        ""};
    // Neutron rows go by chemical symbol, so both Fe+3 atoms appear as the single row FE.
    EXPECT_EQ(report_lines([&](int u) { F::Prepare_Fcalc_Work(atoms, "NUC", std::nullopt, u); }), neutron);

    // A missing species still gives the head and the table of the species found (X-rays).
    const Site_Atom_List_Type bad = atom_list({atoms.Atom[2], atom("X1", "Xx", "Xx", {0.0f, 0.0f, 0.0f})});
    // This writes into the tables that the electron call sized for three atoms and one reflection.
    // They are large enough for these two atoms, so the error comes from Xx and not from the size
    // check.
    const auto lines = report_lines([&](int u) { F::Tabulate_Xray_Form_Factors(list, bad, std::nullopt, u); });
    EXPECT_TRUE(F::Fcalc_Error);
    // Four head lines, two for the absent wavelength, and ten for the table: the eleven lines of
    // the two-species table less one species row.
    EXPECT_EQ(lines.size(), 4u + 2u + 10u);
}

}  // namespace
