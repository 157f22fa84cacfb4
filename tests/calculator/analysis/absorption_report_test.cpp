// The absorption report and its cross sections: mu of known contents against an independent
// computation (xraylib and periodictable, absorption_oracle.txt written by
// make_absorption_oracle.py), the choice of beam and anticathode, species left out with a
// message, the transmissions of the crystal size, the SADABS note and the CIF blocks.
#include "calculator/analysis/absorption_report.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calculator/analysis/cross_sections.hpp"
#include "calculator/geometry/densities.hpp"
#include "calculator/geometry/species_weight.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;

// One content row of the oracle file: the cell volume, the species with their number of atoms in
// the cell, and the expected mu for each radiation in cm-1, the unit of CIF_DATA.MU. The tests
// pick rows by position, so the order of the rows in the file matters.
struct Oracle_Content {
    std::string name;
    float volume = 0.0f;
    std::vector<std::pair<std::string, float>> atoms;
    double mu_Mo = 0.0, mu_Cu = 0.0, mu_N = 0.0;
};

// Neutron absorption grows with the wavelength, so mu_N holds for a single wavelength. This
// constant has to stay equal to the one the oracle was computed with.
constexpr float Oracle_Neutron_Wave = 1.5f;

// Kept at namespace scope so that the free function installed as the CIF writer can reach it. The
// keys stay in call order, repeats included, and SetUp empties the list before each test.
std::vector<std::string> Cif_Keys;
void Record_Cif_Key(std::string_view key) { Cif_Keys.emplace_back(key); }

// Counts the lines that hold the text, not its occurrences: a line with the text twice adds one,
// because the comparison yields 0 or 1.
int Count(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos;
    return n;
}

bool Has(const std::vector<std::string>& lines, const std::string& part) { return Count(lines, part) > 0; }

// Fixture that replaces the element table by the oracle's rows and the CIF writer by a recorder. A
// test sets a content, then a beam, runs the report, and reads the log texts and the values left
// in the shared state.
class Absorption_Report : public Calculator_Test::Report_Test {
  protected:
    void SetUp() override {
        VERNADIN_INIT();
        Report_Test::SetUp();
        Shared_State().CIF_DATA = Cif_Data{};
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        // The table is emptied first, then each X-ray cross section is set to -1, the value the
        // report treats as absent. Load_Oracle must follow, since it fills just two of the slots.
        // An element or anticathode that the oracle does not cover then shows up as a message
        // instead of a number.
        Shared_State().ATOM = {};
        for (auto& entry : Shared_State().ATOM) entry.TICS.fill(-1.0f);
        Load_Oracle();
        Shared_State().ATOMIC_DATA_FLAGS = {true, true, true, true};
        Cif_Keys.clear();
        Shared_State().SERVICES.WRITE_CIF_FILE = Record_Cif_Key;
    }
    // The shared state outlives the test, so the recorder and the command line flags are withdrawn
    // here. Otherwise the archive flag raised by one test would silence the report in the next.
    void TearDown() override {
        Shared_State().SERVICES.WRITE_CIF_FILE = nullptr;
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        Report_Test::TearDown();
    }

    // The element rows of the oracle go into the element table (symbol, Z, weight and cross
// sections); the contents are kept.
    void Load_Oracle() {
        std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "absorption_oracle.txt");
        ASSERT_TRUE(in) << "absorption_oracle.txt";
        // The first word of a line tells its kind: E for an element, C for a content. Lines with
        // another first word are skipped.
        for (std::string line; std::getline(in, line);) {
            std::istringstream f(line);
            std::string tag;
            f >> tag;
            if (tag == "E") {
                std::string symbol;
                int z = 0;
                float weight = 0, b = 0, inc = 0, abs = 0, mo = 0, cu = 0;
                f >> symbol >> z >> weight >> b >> inc >> abs >> mo >> cu;
                Atomic_Features_Type& e = Atom_Entry(z);
                e.SYMB = U_CASE(symbol);  // the species are identified by the table's symbols
                e.Z = z;
                e.WEIGHT = weight;
                e.B_COH = b, e.SIG_INC = inc, e.SIG_ABS = abs;
                // The slot numbers are those of X_TARGET: 1 is molybdenum and 2 is copper. The
                // other anticathodes keep the -1 from SetUp, which the test of all seven relies
                // on.
                e.TICS[1] = mo, e.TICS[2] = cu;
            } else if (tag == "C") {
                Oracle_Content c;
                int species = 0;
                f >> c.name >> c.volume >> species;
                // The species count comes before the symbol and number pairs, and the three mu
                // values follow them, so a wrong count would shift all that is read after it on
                // the line.
                for (int i = 0; i < species; ++i) {
                    std::string symbol;
                    float count = 0;
                    f >> symbol >> count;
                    c.atoms.emplace_back(symbol, count);
                }
                f >> c.mu_Mo >> c.mu_Cu >> c.mu_N;
                contents_.push_back(c);
            }
        }
        // The tests index this list directly (0 quartz, 1 halite, 2 nickel), so a short or changed
        // file has to be noticed here.
        ASSERT_EQ(contents_.size(), 4u);
    }

    // A content with its cell volume, identified and with its atomic densities, as the content
    // keywords leave it; the log is emptied afterwards.
    void Content(const std::vector<std::pair<std::string, float>>& atoms, float volume) {
        Shared_State().CONTENT_DATA.nb_types = int(atoms.size());
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            Shared_State().CONTENT_DATA.TYPE[i] = atoms[i].first;
            Shared_State().CONTENT_DATA.NUMBER[i] = atoms[i].second;
        }
        // These parameters alone would give 1000 A3. The volume is set separately and need not
        // match them; the expected mu values rest on the volume.
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {10, 10, 10, 90, 90, 90};
        Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = volume;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = true;
        // Identification gives each species its atomic number in NUM_ATOM, where 0 means not
        // identified. Both calls write to the log, which is why it is emptied before the test goes
        // on.
        ATOMIC_IDENTIFICATION();
        ATOMIC_DENSITY_CALCULATION();
        (void)Log();
    }
    // The target is an index into X_TARGET; a negative one states a wavelength without an
    // anticathode. All selections are cleared first so that one from an earlier case cannot
    // survive. KEYWORD_WAVE is not raised, so a test that goes through ABSORPTION_ROUTINE has to
    // do it.
    void X_Ray_Beam(int target, float wavelength) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM = Shared_State().KEYWORD_FLAGS.X_rays = true;
        Shared_State().KEYWORD_FLAGS.neutrons = Shared_State().KEYWORD_FLAGS.electrons = false;
        for (X_Target& t : Shared_State().X_TARGET) t.selected = false;
        Shared_State().CELL_AND_BEAM_DATA.wavelength = wavelength;
        Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED = target >= 0;
        if (target >= 0) Shared_State().X_TARGET[std::size_t(target)].selected = true;
    }
    // The anticathode selection is left as it was; the neutron flag alone decides the branch of
    // the report.
    void Neutron_Beam(float wavelength) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_BEAM = Shared_State().KEYWORD_FLAGS.neutrons = true;
        Shared_State().KEYWORD_FLAGS.X_rays = Shared_State().KEYWORD_FLAGS.electrons = false;
        Shared_State().CELL_AND_BEAM_DATA.wavelength = wavelength;
    }

    std::vector<Oracle_Content> contents_;
};

// Each content is run with all three radiations on one shared state, so this also shows that
// nothing of the previous radiation leaks into the next.
TEST_F(Absorption_Report, MuOfKnownContentsAgreesWithAnIndependentComputation) {
    for (const Oracle_Content& c : contents_) {
        SCOPED_TRACE(c.name);
        Content(c.atoms, c.volume);
        const struct {
            const char* radiation;
            int target;
            double expected, tolerance;
        } cases[] = {
            // Same cross sections, other mixing rule (mass fractions and density): float rounding.
            {"Mo", 1, c.mu_Mo, 2e-4},
            {"Cu", 2, c.mu_Cu, 2e-4},
            // Tabulated total scattering against 4 pi b^2 + incoherent, 1/v from 1.798 A.
            {"neutrons", -1, c.mu_N, 5e-3},
        };
        for (const auto& r : cases) {
            SCOPED_TRACE(r.radiation);
            if (r.target >= 0)
                X_Ray_Beam(r.target, Shared_State().X_TARGET[std::size_t(r.target)].wave[0]);
            else
                Neutron_Beam(Oracle_Neutron_Wave);
            ABSORPTION_CALCULATION();
            // The tolerance is relative: for an expected mu of 10 cm-1 it allows 0.002 with X-rays
            // and 0.05 with neutrons.
            EXPECT_NEAR(Shared_State().CIF_DATA.MU, r.expected, r.tolerance * r.expected);
            // Reading the texts also empties the log, so the count of one below holds for this
            // radiation by itself.
            const auto lines = Texts();
            EXPECT_FALSE(Has(lines, "left out of mu"));
            EXPECT_EQ(Count(lines, "> mu:"), 1);
        }
    }
}

// A cell, a wavelength and a content are needed: without one the routine says so and shows no
// mu or F000 (a content of no atom would show zeros as results); a job counts the refusal.
TEST_F(Absorption_Report, RoutineRefusesAMissingCellWavelengthOrContent) {
    // Each case withholds one of the three requirements and compares the whole log. Only the
    // missing content raises the counter of refused calculations.
    const struct {
        bool cell, wave, content;
        std::vector<std::string> lines;
        int refused;
    } cases[] = {
        {false, true, true,
         {" Cell parameters are mandatory for a absorption coefficient calculation. Please enter CELL keyword to "
          "input cell parameters.",
          ""},
         0},
        {true, false, true,
         {" Wavelength value of incident beam is mandatory for a absorption coefficient calculation. Please enter "
          "WAVE keyword to input incident wavelength.",
          ""},
         0},
        {true, true, false,
         {" Cell content is mandatory for an absorption coefficient calculation. Please enter CHEM (with ZUNIT), "
          "CONT or SFAC and UNIT keywords to input the cell content.",
          ""},
         1},
    };
    for (const auto& c : cases) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = c.cell;
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = c.wave;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = c.content;
        // A content may come from any of these keywords, so the other two are lowered and
        // KEYWORD_CONT alone decides the case.
        Shared_State().KEYWORD_FLAGS.KEYWORD_SFAC = Shared_State().KEYWORD_FLAGS.KEYWORD_CHEM = false;
        Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
        Shared_State().COMMAND_LINE_FLAGS.REFUSED_CALCULATIONS = 0;
        // Marker values: they must survive, which shows that the routine returns before the
        // calculation, which would reset MU.
        Shared_State().CIF_DATA.MU = 3.0f;
        Shared_State().CONTENT_DATA.MOLECULE.F000 = 7.0f;
        ABSORPTION_ROUTINE();
        EXPECT_EQ(Texts(), c.lines);
        EXPECT_EQ(Shared_State().CIF_DATA.MU, 3.0f);
        EXPECT_EQ(Shared_State().CONTENT_DATA.MOLECULE.F000, 7.0f);
        EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.REFUSED_CALCULATIONS, c.refused);
    }
}

TEST_F(Absorption_Report, RoutineIdentifiesTheContentAndReports) {
    const Oracle_Content& quartz = contents_[0];
    Content(quartz.atoms, quartz.volume);
    // The atomic numbers set by Content are wiped. If the routine did not identify the species
    // itself, both would be left out and mu would be 0 instead of the quartz value.
    Shared_State().CONTENT_DATA.NUM_ATOM = {};
    X_Ray_Beam(1, Shared_State().X_TARGET[1].wave[0]);
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    ABSORPTION_ROUTINE();
    EXPECT_NEAR(Shared_State().CIF_DATA.MU, quartz.mu_Mo, 2e-4 * quartz.mu_Mo);
    const auto lines = Texts();
    // Content has emptied the log, so this text can only come from the densities computed inside
    // the routine.
    EXPECT_TRUE(Has(lines, "Atomic density"));
    EXPECT_EQ(Count(lines, "----  Wavelength Ka_"), 1);
}

// No beam keyword is raised and no anticathode is selected: the report then assumes X-rays and
// writes one block for each anticathode.
TEST_F(Absorption_Report, BeamNotStatedListsEverySevenAnticathodes) {
    const Oracle_Content& quartz = contents_[0];
    Content(quartz.atoms, quartz.volume);
    Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED = false;
    ABSORPTION_CALCULATION();
    const auto lines = Texts();
    // Guards the access to lines[1] below; a shorter log ends the test here.
    ASSERT_GE(lines.size(), 7u);
    // The heading's texts are 52 characters long.
    EXPECT_EQ(lines[1], "         Absorption coefficient calculation  (mu)   ");
    EXPECT_TRUE(Has(lines, "  > Incident beam radiation: X_rays"));
    EXPECT_FALSE(Has(lines, "not tabulated"));
    for (const char* label : {"Ag", "Mo", "Cu", "Ni", "Co", "Fe", "Cr"})
        EXPECT_EQ(Count(lines, std::string("      ----  Wavelength Ka_") + label + " = "), 1) << label;
    EXPECT_TRUE(Has(lines, "      ----  Wavelength Ka_Mo =    0.70932 A"));
    EXPECT_EQ(Count(lines, " Atom      Z       nb of at.   Total cross section (barns)"), 7);
    EXPECT_EQ(Count(lines, "   > mu:   "), 7);
    EXPECT_EQ(Count(lines, "Crystallographic Internationales Tables vol.C"), 7);
    // F(000) once, from the atomic numbers: 3 Si and 6 O.
    EXPECT_EQ(Count(lines, "   >> F000 =     90.0"), 1);
    // 3 x 14 for silicon and 6 x 8 for oxygen give 42 + 48 = 90. The value is written once
    // although there are seven blocks, as it does not depend on the anticathode.
    EXPECT_FLOAT_EQ(Shared_State().CONTENT_DATA.MOLECULE.F000, 90.0f);
    // Only Mo and Cu hold cross sections here: the other five leave both species out.
    EXPECT_EQ(Count(lines, "left out of mu"), 10);
    EXPECT_TRUE(Has(lines, "   !! Si: no total X-ray cross section for Ka_Ag in the element table: left out of mu !!"));
    // The last block, Cr, leaves its coefficient: none of its species counts.
    EXPECT_EQ(Shared_State().CIF_DATA.MU, 0.0f);
}

TEST_F(Absorption_Report, UntabulatedXRayWavelengthFallsBackToMolybdenumOnce) {
    const Oracle_Content& halite = contents_[1];
    Content(halite.atoms, halite.volume);
    // A wavelength of 1 A with no anticathode selected: the report has no cross sections for it
    // and has to choose for itself.
    X_Ray_Beam(-1, 1.0f);
    ABSORPTION_CALCULATION();
    auto lines = Texts();
    EXPECT_TRUE(Has(lines, "        !! Xrays cross section are not tabulated for the current wavelength (   1.00000 A)"));
    EXPECT_TRUE(Has(lines, "           Molybdenum wavelength values will be used !!"));
    EXPECT_EQ(Count(lines, "----  Wavelength Ka_"), 1);
    EXPECT_TRUE(Has(lines, "----  Wavelength Ka_Mo"));
    EXPECT_NEAR(Shared_State().CIF_DATA.MU, halite.mu_Mo, 2e-4 * halite.mu_Mo);
    // The fallback is stored as a selection in the shared state, which is what keeps the second
    // report from repeating the message. The wavelength entered stays at 1 A and is not replaced
    // by that of molybdenum.
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED && Shared_State().X_TARGET[1].selected);
    EXPECT_FLOAT_EQ(Shared_State().CELL_AND_BEAM_DATA.wavelength, 1.0f);
    // A second report uses molybdenum without the message.
    ABSORPTION_CALCULATION();
    lines = Texts();
    EXPECT_FALSE(Has(lines, "not tabulated"));
    EXPECT_EQ(Count(lines, "----  Wavelength Ka_Mo"), 1);
    // With the screen output off the message is all that is written; the results still come.
    X_Ray_Beam(-1, 1.0f);
    Shared_State().KEYWORD_FLAGS.ON_SCREEN = false;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    // Zeroed so that the value checked below must come from this third report and not from the two
    // before.
    Shared_State().CIF_DATA.MU = 0.0f;
    ABSORPTION_CALCULATION();
    lines = Texts();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("not tabulated"), std::string::npos);
    EXPECT_NEAR(Shared_State().CIF_DATA.MU, halite.mu_Mo, 2e-4 * halite.mu_Mo);
    // The list is not cleared within this test, so the equality also shows that the two reports
    // made before KEYWORD_CREATE_CIF was raised wrote no block.
    EXPECT_EQ(Cif_Keys, (std::vector<std::string>{"F000", "ABSORPTION"}));
}

TEST_F(Absorption_Report, NeutronReportTableAndPathsWithoutACoefficient) {
    const Oracle_Content& nickel = contents_[2];
    Content(nickel.atoms, nickel.volume);
    // At 3952/2200 A the absorption at the wavelength is the 2200 m/s value.
    Neutron_Beam(3952.0f / 2200.0f);
    ABSORPTION_CALCULATION();
    auto lines = Texts();
    EXPECT_TRUE(Has(lines, "  > Incident beam radiation: neutrons"));
    EXPECT_TRUE(Has(lines, "             Wavelength (A):   1.796364"));
    EXPECT_TRUE(Has(lines, "     neutron velocity (m/s): 2200.00"));
    // The coherent cross section is 4 pi b^2. With b in 1e-12 cm the square is already in barns:
    // 12.566 x 1.0609 = 13.332 for nickel.
    const float coh = 4.0f * 3.14159f * 1.03f * 1.03f;
    char row[128];
    // The last two columns are the tabulated absorption and the one at the wavelength; both are
    // 4.49 because their ratio is 1 at this velocity.
    std::snprintf(row, sizeof row, "  Ni          28    4.00          %8.3f          %8.3f          %8.3f          %8.3f",
                  coh, 5.2, 4.49, 4.49);
    EXPECT_TRUE(Has(lines, row)) << row;
    EXPECT_TRUE(Has(lines, "  Neutron cross-sections values (in barns) are extracted from:"));
    EXPECT_FALSE(Has(lines, "F000"));

    // Paths that end before a mu is computed, checked by the number of lines written. A wavelength
    // of 0 has no velocity, so the neutron case stops with a message.
    const struct {
        const char* what;
        bool electrons;
        float wavelength;
        std::size_t line_count;
    } cases[] = {
        {"electrons: the heading only", true, 0.02f, 7},
        {"neutrons of no wavelength: heading, beam lines and the message", false, 0.0f, 7 + 3 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.electrons) {
            Shared_State().KEYWORD_FLAGS.neutrons = Shared_State().KEYWORD_FLAGS.X_rays = false;
            Shared_State().KEYWORD_FLAGS.electrons = true;
        } else {
            Neutron_Beam(c.wavelength);
        }
        // Values of an earlier report are planted to show that the calculation clears them even
        // when it gives no coefficient. This differs from a refusal by ABSORPTION_ROUTINE, which
        // leaves MU untouched.
        Shared_State().CIF_DATA.MU = 12.0f, Shared_State().CIF_DATA.T_MIN = 0.5f, Shared_State().CIF_DATA.T_MAX = 0.6f;
        ABSORPTION_CALCULATION();
        lines = Texts();
        EXPECT_EQ(lines.size(), c.line_count);
        EXPECT_FALSE(Has(lines, "> mu:"));
        EXPECT_EQ(Shared_State().CIF_DATA.MU, 0.0f);
        EXPECT_EQ(Shared_State().CIF_DATA.T_MIN, 0.0f);
        EXPECT_EQ(Shared_State().CIF_DATA.T_MAX, 0.0f);
    }
    // The variable still holds the log of the last case, so the neutron case has to stay last in
    // the table.
    EXPECT_TRUE(Has(lines, "   !! The neutron wavelength must be positive: no cross sections !!"));
}

TEST_F(Absorption_Report, SpeciesWithoutCrossSectionsAreLeftOutWithAMessage) {
    // Ni without a Mo value, an unknown symbol, and Cl, whose neutron data are removed.
    const Oracle_Content& halite = contents_[1];
    Atom_Entry(28).TICS[1] = -1.0f;
    Content({{"Na", 4}, {"Ni", 2}, {"Cl", 4}}, halite.volume);
    X_Ray_Beam(1, Shared_State().X_TARGET[1].wave[0]);
    ABSORPTION_CALCULATION();
    auto lines = Texts();
    EXPECT_TRUE(Has(lines, "   !! Ni: no total X-ray cross section for Ka_Mo in the element table: left out of mu !!"));
    EXPECT_EQ(Count(lines, "left out of mu"), 1);
    // Nickel adds nothing and the volume is that of halite, so mu must equal the halite value as
    // if nickel were not in the content.
    EXPECT_NEAR(Shared_State().CIF_DATA.MU, halite.mu_Mo, 2e-4 * halite.mu_Mo);

    Content({{"Na", 4}, {"Xq", 2}, {"Cl", 4}}, halite.volume);
    // Identification stops at the first unknown symbol. Cl comes after Xq and is therefore left
    // out too, although the table knows it; only the 4 Na before it count.
    EXPECT_EQ(Shared_State().CONTENT_DATA.NUM_ATOM[1], 0);
    X_Ray_Beam(1, Shared_State().X_TARGET[1].wave[0]);
    ABSORPTION_CALCULATION();
    lines = Texts();
    EXPECT_TRUE(Has(lines, "   !! Xq: species not identified: left out of mu !!"));
    EXPECT_TRUE(Has(lines, "   !! Cl: species not identified: left out of mu !!"));
    // Barns divided by A3 give cm-1 directly, since both units carry the factor 1e-24. Hence
    // number of atoms / volume x cross section needs no conversion.
    EXPECT_NEAR(Shared_State().CIF_DATA.MU, 4.0 / halite.volume * Atom_Entry(11).TICS[1], 1e-3);

    // Element rows are kept for 201 species: the 202nd is left out.
    Content(std::vector<std::pair<std::string, float>>(202, {"Na", 1.0f}), halite.volume);
    X_Ray_Beam(1, Shared_State().X_TARGET[1].wave[0]);
    ABSORPTION_CALCULATION();
    lines = Texts();
    EXPECT_EQ(Count(lines, "left out of mu"), 1);
    EXPECT_TRUE(Has(lines, "   !! Na: beyond the 201 species that can be identified: left out of mu !!"));
    // The expected value counts 201 sodium atoms, not 202, so the species past the limit must add
    // nothing to mu.
    EXPECT_NEAR(Shared_State().CIF_DATA.MU, 201.0 / halite.volume * Atom_Entry(11).TICS[1], 1e-3 * Shared_State().CIF_DATA.MU);

    Atomic_Features_Type& cl = Atom_Entry(17);
    // Three zeros together stand for missing neutron data. The row is changed in the shared table,
    // after the X-ray cases are done.
    cl.B_COH = cl.SIG_INC = cl.SIG_ABS = 0.0f;
    Content({{"Na", 4}, {"Cl", 4}}, halite.volume);
    Neutron_Beam(1.5f);
    ABSORPTION_CALCULATION();
    lines = Texts();
    EXPECT_TRUE(Has(lines, "   !! Cl: no neutron cross sections in the element table: left out of mu !!"));
    const Atomic_Features_Type& na = Atom_Entry(11);
    // Sodium alone: coherent, incoherent and absorption parts are added. Absorption is scaled from
    // 2200 m/s to 1.5 A by 1.5 x 2200 / 3952 = 0.835.
    const double na_mu = 4.0 / halite.volume *
                         (4 * 3.14159 * na.B_COH * na.B_COH + na.SIG_INC + na.SIG_ABS * 1.5 * 2200.0 / 3952.0);
    EXPECT_NEAR(Shared_State().CIF_DATA.MU, na_mu, 1e-4 * na_mu);
}

// The calculation is called directly, past the check of the routine that would refuse a missing
// content. With no species the sum is 0, and the planted 4.0 must be replaced.
TEST_F(Absorption_Report, EmptyContentGivesHeadingsAndNoCoefficient) {
    Content({}, 100.0f);
    X_Ray_Beam(1, Shared_State().X_TARGET[1].wave[0]);
    Shared_State().CIF_DATA.MU = 4.0f;
    ABSORPTION_CALCULATION();
    const auto lines = Texts();
    EXPECT_TRUE(Has(lines, " Atom      Z       nb of at.   Total cross section (barns)"));
    EXPECT_TRUE(Has(lines, "   > mu:      0.00000 cm-1"));
    EXPECT_EQ(Shared_State().CIF_DATA.MU, 0.0f);
}

// Tests of the output step alone: mu is planted in CIF_DATA and WRITE_MU is called without a
// content or a beam.
class Write_Mu : public Absorption_Report {
  protected:
    // The three dimensions and the radius are in mm. The dimensions may come in any order, as
    // WRITE_MU looks for the smallest and the largest.
    void Size(float a, float b, float c, float req) {
        Shared_State().CELL_AND_BEAM_DATA.SIZE = {a, b, c};
        Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_REQ = req;
        Shared_State().KEYWORD_FLAGS.KEYWORD_SIZE = true;
    }
};

TEST_F(Write_Mu, TransmissionsOfTheCrystalSize) {
    Shared_State().CIF_DATA.MU = 10.0f;
    // With 10 cm-1 = 1 mm-1 the exponents are the lengths in mm: the largest, 0.3, gives the
    // minimum exp(-0.3) = 0.7408, the smallest, 0.1, the maximum exp(-0.1) = 0.9048.
    Size(0.2f, 0.3f, 0.1f, 0.1127f);
    // The argument decides whether the source of the cross sections is cited: "no" leaves the
    // citation out, "yes" writes it.
    WRITE_MU("no");
    const auto lines = Texts();
    EXPECT_TRUE(Has(lines, "   > mu:     10.00000 cm-1"));
    EXPECT_TRUE(Has(lines, "              1.00000 mm-1"));
    EXPECT_TRUE(Has(lines, "   > <R>   :    0.11270 mm"));
    EXPECT_TRUE(Has(lines, "   > mu*<R>:    0.11270"));
    EXPECT_TRUE(Has(lines, "    . Min of transmission (for x =   0.3000 mm) =     0.7408"));
    EXPECT_TRUE(Has(lines, "    . Max of transmission (for x =   0.1000 mm) =     0.9048"));
    EXPECT_NEAR(Shared_State().CIF_DATA.T_MIN, std::exp(-0.3), 1e-6);
    EXPECT_NEAR(Shared_State().CIF_DATA.T_MAX, std::exp(-0.1), 1e-6);
    EXPECT_FALSE(Has(lines, "extracted from"));
    EXPECT_TRUE(Cif_Keys.empty());
}

TEST_F(Write_Mu, TableOfPathLengthsWithoutSizeAndRadiusBelowItsLimit) {
    Shared_State().CIF_DATA.MU = 10.0f;
    Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSMISSION = true;
    Shared_State().KEYWORD_FLAGS.NB_DIM_TRANSMISSION = 2;
    // Path lengths in mm for the table: at 1 mm-1 they give exp(-0.5) = 0.6065 and exp(-1) =
    // 0.3679. Without a crystal size T_MIN stays at 0.
    Shared_State().KEYWORD_FLAGS.DIM_TRANSMISSION[0] = 0.5f;
    Shared_State().KEYWORD_FLAGS.DIM_TRANSMISSION[1] = 1.0f;
    WRITE_MU("yes");
    auto lines = Texts();
    EXPECT_TRUE(Has(lines, "      dimension (mm)             transmission coefficient"));
    const std::string ten(10, ' '), twenty(20, ' ');
    EXPECT_TRUE(Has(lines, ten + " 0.5000" + twenty + "    0.6065"));
    EXPECT_TRUE(Has(lines, ten + " 1.0000" + twenty + "    0.3679"));
    EXPECT_FALSE(Has(lines, "Min of transmission"));
    EXPECT_EQ(Shared_State().CIF_DATA.T_MIN, 0.0f);
    EXPECT_TRUE(Has(lines, "  Xrays total interaction cross sections values (in barns) are extracted from:"));

    Shared_State().KEYWORD_FLAGS.KEYWORD_TRANSMISSION = false;
    // A radius of 0.0006 mm is too small for the <R> lines to be written, yet the transmissions
    // from the dimensions still appear.
    Size(0.0005f, 0.0005f, 0.0005f, 0.0006f);
    WRITE_MU("no");
    lines = Texts();
    EXPECT_FALSE(Has(lines, "<R>"));
    EXPECT_TRUE(Has(lines, "Min of transmission"));
}

TEST_F(Write_Mu, SadabsRatioNoteAndTheArchiveJob) {
    // WRITE_MU takes the ratio from the comment line of import.cif in the working folder, so the
    // file has to exist before the call.
    Calculator_Test::Write_File(Folder() / "import.cif",
                                "data_x\n# Ratio of minimum to maximum apparent transmission: 0.800000\n");
    Shared_State().CIF_DATA.MU = 10.0f;
    Size(0.1f, 0.2f, 0.3f, 0.11f);
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_REF_APEX = Shared_State().KEYWORD_FLAGS.KEYWORD_REF_D8_VENTURE_MO = true;
    WRITE_MU("no");
    const auto lines = Texts();
    EXPECT_TRUE(Has(lines, "   Tmax and Tmin values correspond to EXPECTED values calculated from crystal size."));
    EXPECT_TRUE(Has(lines, "   'relative-correction-factor'. In such a case, Tmax should be given as"));
    // Tmax is exp(-0.1) = 0.9048 from the smallest dimension, and 0.8 x 0.9048 = 0.7239.
    EXPECT_TRUE(Has(lines, "    Tmin = Tmax *   0.8000 =   0.7239"));
    EXPECT_FLOAT_EQ(Shared_State().CIF_DATA.SADABS_ratio, 0.8f);
    EXPECT_EQ(Cif_Keys, (std::vector<std::string>{"ABSORPTION", "SADABS", "SADABS"}));

    // The archive job: nothing on the screen, T_MIN from the ratio, and no block of the
    // archive's own (ABSORPTION, SADABS, TMIN, TMAX) written a second time.
    Cif_Keys.clear();
    Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE = true;
    WRITE_MU("no");
    EXPECT_TRUE(Texts().empty());
    // The ratio replaces the crystal size for the minimum: 0.7239 here, where the largest
    // dimension would give exp(-0.3) = 0.7408.
    EXPECT_NEAR(Shared_State().CIF_DATA.T_MIN, 0.8 * std::exp(-0.1), 1e-6);
    EXPECT_TRUE(Cif_Keys.empty());

    // Without a ratio the archive keeps the expected transmissions.
    std::filesystem::remove(Folder() / "import.cif");
    // The ratio read earlier stays in the shared state, so removing the file is not enough. The
    // value -999 marks that no ratio is known.
    Shared_State().CIF_DATA.SADABS_ratio = -999.0f;
    WRITE_MU("no");
    EXPECT_NEAR(Shared_State().CIF_DATA.T_MIN, std::exp(-0.3), 1e-6);
    EXPECT_TRUE(Cif_Keys.empty());
}

}  // namespace
