#include "refinement/setup/content_density.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

std::string Expected(const std::string& name) {
    return test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/content_report/" + name);
}
std::string Scratch(const std::string& name) { return "content_" + name + "_" + std::to_string(::getpid()); }

struct Site {
    const char* label;
    const char* typ;
    float x, y, z, occupancy;
    int n_t = 0;
    float p20 = 0.0f;
};

// Phase p in the group and cell given, its atoms after those of the phases before it.
void Make_Phase(int p, const char* group, LTMD::Vec3<float> lengths, LTMD::Vec3<float> angles,
                const std::vector<Site>& sites, int jbt = 0) {
    Phase_Record& phase = Phase[std::size_t(p - 1)];
    phase.Jbt = jbt;
    phase.Nat = int(sites.size());
    LTMD_Space_Group_Operations::Set_SpaceGroup(group, phase.Phase_Space_Group);
    ASSERT_GT(phase.Phase_Space_Group.Multiplicity, 0) << group;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, phase.Cell, "A");
    std::size_t first = 0;
    for (int n = 1; n < p; ++n) first += std::size_t(Phase[std::size_t(n - 1)].Nat);
    for (std::size_t k = 0; k < sites.size(); ++k) {
        Atom_Record& a = Atom[first + k];
        a = Atom_Record{};
        a.Atom = sites[k].label;
        a.Typ = sites[k].typ;
        a.Param[0] = sites[k].x;
        a.Param[1] = sites[k].y;
        a.Param[2] = sites[k].z;
        a.Param[4] = sites[k].occupancy;
        a.N_t = sites[k].n_t;
        a.Param[19] = sites[k].p20;
    }
}

// The value printed after `head` on the first line of the text that starts with it.
float Value_After(const std::string& text, const std::string& head) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) return std::stof(line.substr(head.size()));
    ADD_FAILURE() << "no line " << head;
    return NAN;
}

constexpr const char* Density_Head = " => The density (volumic mass) of the compound is: ";

class ChemicalContent : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& ph : Phase) ph = Phase_Record{};
        for (auto& a : Atom) a = Atom_Record{};
        Job = Job_Control_Record{};
        Sequential_Mode = 0;
        Site_Occupation_Numbers.clear();
    }
    // The listing and summary of the content step of phase p.
    static std::pair<std::string, std::string> Report(int p) {
        test_support::Report_File listing(7, Scratch("out"));
        test_support::Report_File summary(8, Scratch("sum"));
        Write_Chemical_Content(Process_Job, p);
        return {listing.Output(), summary.Output()};
    }
};

constexpr float Rock_Salt_Occupancy = 4.0f / 192.0f;  // m/M of 4a and 4b in Fm-3m

TEST_F(ChemicalContent, ListingAndSummaryFollowTheLayouts) {
    // Occupancies equal to m/M: mean 1 and the factor 1.0000.
    Make_Phase(1, "F m -3 m", {5.64f, 5.64f, 5.64f}, {90, 90, 90},
               {{"Na1", "NA+1", 0, 0, 0, Rock_Salt_Occupancy}, {"Cl1", "CL-1", 0.5f, 0.5f, 0.5f, Rock_Salt_Occupancy}});
    auto [out, sum] = Report(1);
    EXPECT_EQ(out, Expected("content_rock_salt.out"));
    EXPECT_EQ(sum, Expected("content_rock_salt.sum"));
    EXPECT_FLOAT_EQ(Phase[0].ATZ, 4 * 22.98977f + 4 * 35.453f);

    // Eleven atoms: the lists wrap after ten; every site of P 1 is half occupied (the last a
    // quarter), and the content counts each as it is, not normalised to the first; the last
    // atom's element is not in the table; a given ATZ of 3 is kept.
    SetUp();
    std::vector<Site> sites;
    const char* types[] = {"C", "C", "C", "C", "C", "O", "O", "O", "O", "N", "XX"};
    const char* labels[] = {"C1", "C2", "C3", "C4", "C5", "O1", "O2", "O3", "O4", "N1", "Xx1"};
    for (int k = 0; k < 11; ++k)
        sites.push_back({labels[k], types[k], 0.05f * float(k), 0.03f * float(k), 0.02f * float(k), k == 10 ? 0.25f : 0.5f});
    Make_Phase(1, "P 1", {10, 11, 12}, {90, 90, 90}, sites);
    Phase[0].ATZ = 3.0f;
    std::tie(out, sum) = Report(1);
    EXPECT_EQ(out, Expected("content_partial.out"));
    EXPECT_FLOAT_EQ(Phase[0].ATZ, 3.0f);
    EXPECT_FLOAT_EQ(Site_Occupation_Numbers[0], 0.5f);
    EXPECT_FLOAT_EQ(Site_Occupation_Numbers[10], 0.25f);
}

// Densities of known structures against Z * (formula mass) / (N_A * V), with IUPAC standard
// atomic weights, and against the measured densities of the minerals.
TEST_F(ChemicalContent, DensityOfKnownStructures) {
    constexpr double N_A = 6.02214076e23;
    const double na = 22.98976928, cl = 35.45, ti = 47.867, o = 15.999, mg = 24.305, fe = 55.845, pb = 207.2,
                 s = 32.06;
    struct Case {
        const char* name;
        const char* group;
        LTMD::Vec3<float> cell;
        std::vector<Site> sites;
        double formula_units, formula_mass, measured;
        const char* occupation_line;  // nullptr: none
    } cases[] = {
        {"halite", "F m -3 m", {5.6402f, 5.6402f, 5.6402f},
         {{"Na1", "NA", 0, 0, 0, Rock_Salt_Occupancy}, {"Cl1", "CL", 0.5f, 0.5f, 0.5f, Rock_Salt_Occupancy}},
         4, na + cl, 2.165, nullptr},
        {"rutile", "P 42/m n m", {4.5937f, 4.5937f, 2.9587f},
         {{"Ti1", "TI+4", 0, 0, 0, 0.125f}, {"O1", "O-2", 0.3048f, 0.3048f, 0, 0.25f}}, 2, ti + 2 * o, 4.25, nullptr},
        // anglesite with Pb half occupied (Occ 0.25 on 4c, m/M = 1/2) and listed first: the
        // others keep their own occupations, 2 Pb + 4 S + 16 O, and the density is that of
        // the cell's content, not of a full Pb site.
        {"anglesite, half Pb", "P n m a", {8.48f, 5.40f, 6.96f},
         {{"Pb", "PB", 0.19f, 0.25f, 0.165f, 0.25f},
          {"S", "S", 0.06f, 0.25f, 0.68f, 0.5f},
          {"O1", "O", 0.91f, 0.25f, 0.59f, 0.5f},
          {"O2", "O", 0.19f, 0.25f, 0.54f, 0.5f},
          {"O3", "O", 0.08f, 0.03f, 0.81f, 1.0f}},
         2, pb + 2 * s + 8 * o, 0.0, "The phase contains sites partially occupied"},
        // a mixed site: Mg and Fe share 4a, their occupancies add up to the full site
        {"magnesiowustite", "F m -3 m", {4.28f, 4.28f, 4.28f},
         {{"Mg1", "MG", 0, 0, 0, 0.5f * Rock_Salt_Occupancy},
          {"Fe1", "FE", 0, 0, 0, 0.5f * Rock_Salt_Occupancy},
          {"O1", "O", 0.5f, 0.5f, 0.5f, Rock_Salt_Occupancy}},
         4, 0.5 * mg + 0.5 * fe + o, 0.0, "The phase contains sites partially occupied"},
    };
    for (const Case& c : cases) {
        SetUp();
        Make_Phase(1, c.group, c.cell, {90, 90, 90}, c.sites);
        const auto [out, sum] = Report(1);
        const double volume = double(c.cell[0]) * c.cell[1] * c.cell[2] * 1e-24;
        const double density = c.formula_units * c.formula_mass / (N_A * volume);
        EXPECT_NEAR(Value_After(out, Density_Head), density, 2e-3) << c.name;
        if (c.measured > 0) {
            EXPECT_NEAR(density, c.measured, 0.01) << c.name;
        }
        if (c.occupation_line != nullptr) {
            EXPECT_NE(out.find(c.occupation_line), std::string::npos) << c.name;
        }
        for (const char* gone : {"FIRST GIVEN SITE", "m/M by", "first site"})
            EXPECT_EQ(out.find(gone), std::string::npos) << c.name << ": " << gone;
        // ATZ is the mass of the cell's content.
        EXPECT_NEAR(Phase[0].ATZ, c.formula_units * c.formula_mass, 0.02 * c.formula_units) << c.name;
    }
    EXPECT_EQ(Atom[0].Mult, 4.0f);  // the mixed site of the last case
}

TEST_F(ChemicalContent, GivenAtzIsKeptOnlyOutsideSequentialRuns) {
    struct Case {
        float given;
        int sequential;
        bool kept;
    } cases[] = {{0.0f, 0, false}, {1.5f, 0, false}, {2.0f, 0, true}, {250.0f, 0, true}, {2.0f, 1, false}};
    for (const Case& c : cases) {
        SetUp();
        Make_Phase(1, "F m -3 m", {5.64f, 5.64f, 5.64f}, {90, 90, 90},
                   {{"Na1", "NA", 0, 0, 0, Rock_Salt_Occupancy}, {"Cl1", "CL", 0.5f, 0.5f, 0.5f, Rock_Salt_Occupancy}});
        Phase[0].ATZ = c.given;
        Sequential_Mode = c.sequential;
        const auto [out, sum] = Report(1);
        const float computed = 4 * 22.98977f + 4 * 35.453f;
        EXPECT_FLOAT_EQ(Phase[0].ATZ, c.kept ? c.given : computed) << c.given << " " << c.sequential;
        EXPECT_EQ(out.find(" => The given value of ATZ is") != std::string::npos, c.kept) << c.given;
    }
}

TEST_F(ChemicalContent, ElementAndMassFactorByFormFactorKind) {
    struct Case {
        int n_t;
        const char* typ;
        const char* label;
        float p20;
        const char* line;
        float mass;
    } cases[] = {
        {1, "MFE3", "Fe1", 0, "      -> Atom: MFE3,  Chemical element: FE  Atomic Mass:    55.8470", 55.847f},
        {0, "O2-", "O1", 0, "      -> Atom: O2- ,  Chemical element: O   Atomic Mass:    15.9994", 15.9994f},
        {2, "fe", "X1", 0, "      -> Atom: fe  ,  Chemical element: FE  Atomic Mass:    55.8470", 55.847f},
        {4, "MULT", "Ni1", 0.3f, "      -> Atom: MULT,  Chemical element: NI  Atomic Mass:    58.7000", 58.7f},
        {4, "DIPO", "Cu1", 0.5f, "      -> Atom: DIPO,  Chemical element: CU  Atomic Mass:    31.7730", 31.773f},
        {0, "QQ", "Q1", 0, "      -> Atom: QQ  ,  Chemical element: QQ  Atomic Mass:     0.0000", 0.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        Make_Phase(1, "P 1", {5, 5, 5}, {90, 90, 90}, {{c.label, c.typ, 0.1f, 0.2f, 0.3f, 1.0f, c.n_t, c.p20}});
        float mass = -1, atz = -1;
        {
            test_support::Report_File listing(7, Scratch("mass"));
            Phase_Mass_Factor(Process_Job, 1, mass, atz, true);
            EXPECT_EQ(listing.Output(), std::string(c.line) + "\n") << c.typ;
        }
        EXPECT_NEAR(mass, c.mass, 1e-4f) << c.typ;
        EXPECT_NEAR(atz, c.mass, 1e-4f) << c.typ;
        // Without print the mass factor writes nothing.
        test_support::Report_File silent(7, Scratch("silent"));
        Phase_Mass_Factor(Process_Job, 1, mass, atz);
        EXPECT_EQ(silent.Output(), "") << c.typ;
    }
}

TEST_F(ChemicalContent, LayerCoordinatesAreFractionsBeforeTheMultiplicities) {
    // z = 2.5 A along c = 10 A is z = 0.25 (site 2g of P4/mmm); taken as a fraction it would be
    // z = 0.5 (site 1b) and double the content.
    Make_Phase(1, "P 4/m m m", {4, 4, 10}, {90, 90, 90}, {{"Fe1", "FE", 0, 0, 2.5f, 2.0f / 16.0f}});
    Phase[0].Layer_Axis = 3;
    const auto [out, sum] = Report(1);
    EXPECT_FLOAT_EQ(Atom[0].Param[2], 0.25f);
    EXPECT_EQ(Atom[0].Mult, 2.0f);
    EXPECT_FLOAT_EQ(Site_Occupation_Numbers[0], 1.0f);

    // A rigid-body phase: the origin of each body (held by the atom numbered 1) is divided,
    // nothing else.
    SetUp();
    Make_Phase(1, "P 1", {8, 9, 10}, {90, 90, 90}, {{"C1", "C", 0.1f, 0.2f, 0.3f, 1}, {"C2", "C", 0.1f, 0.2f, 0.3f, 1}}, 4);
    Phase[0].Layer_Axis = 1;
    Atom[0].Param[11] = Atom[1].Param[11] = 4.0f;
    Report(1);
    EXPECT_FLOAT_EQ(Atom[0].Param[11], 0.5f);
    EXPECT_FLOAT_EQ(Atom[1].Param[11], 4.0f);
    EXPECT_FLOAT_EQ(Atom[0].Param[0], 0.1f);
}

TEST_F(ChemicalContent, EmptyFirstSiteAndPhasesWithoutContent) {
    // A first site of occupancy 0 is an empty site like any other: it adds nothing, the others
    // keep their occupations, finite numbers throughout.
    Make_Phase(1, "P 1", {5, 5, 5}, {90, 90, 90}, {{"Fe1", "FE", 0, 0, 0, 0.0f}, {"O1", "O", 0.5f, 0.5f, 0.5f, 1.0f}});
    auto [out, sum] = Report(1);
    EXPECT_EQ(out.find("first site"), std::string::npos) << out;
    EXPECT_NE(out.find("   0.0000 FE   +   1.0000 O      "), std::string::npos) << out;
    EXPECT_FLOAT_EQ(Phase[0].ATZ, 15.9994f);
    for (const char* bad : {"Infinity", "NaN", "*"}) EXPECT_EQ(out.find(bad), std::string::npos) << bad << "\n" << out;
    EXPECT_NEAR(Value_After(out, Density_Head), 15.9994 * 1.66058 / 125.0, 1e-3);

    // The mixed first site empty too: still guarded.
    SetUp();
    Make_Phase(1, "P 1", {5, 5, 5}, {90, 90, 90}, {{"Fe1", "FE", 0, 0, 0, 0.0f}, {"Mg1", "MG", 0, 0, 0, 0.0f}});
    float mass = 0, atz = 0;
    Phase_Mass_Factor(Process_Job, 1, mass, atz);
    EXPECT_EQ(mass, 0.0f);
    EXPECT_EQ(atz, 0.0f);

    // No atoms, or a kind of phase without content (magnetic only, profile matching): nothing.
    struct Case {
        int jbt, nat;
    } cases[] = {{0, 0}, {1, 1}, {-1, 1}, {2, 1}, {3, 1}, {5, 1}};
    for (const Case& c : cases) {
        SetUp();
        Make_Phase(1, "P 1", {5, 5, 5}, {90, 90, 90}, {{"Fe1", "FE", 0, 0, 0, 1.0f}}, c.jbt);
        Phase[0].Nat = c.nat;
        Phase[0].ATZ = 1.0f;
        std::tie(out, sum) = Report(1);
        EXPECT_EQ(out, "") << c.jbt;
        EXPECT_EQ(sum, "") << c.jbt;
        EXPECT_EQ(Phase[0].ATZ, 1.0f) << c.jbt;
    }
}

// The second phase's atoms follow the first's in the shared table.
TEST_F(ChemicalContent, SecondPhaseUsesItsOwnAtoms) {
    Make_Phase(1, "P 1", {5, 5, 5}, {90, 90, 90}, {{"C1", "C", 0, 0, 0, 1}, {"C2", "C", 0.5f, 0, 0, 1}});
    Make_Phase(2, "F m -3 m", {5.64f, 5.64f, 5.64f}, {90, 90, 90},
               {{"Na1", "NA", 0, 0, 0, Rock_Salt_Occupancy}, {"Cl1", "CL", 0.5f, 0.5f, 0.5f, Rock_Salt_Occupancy}});
    Site_Occupation_Numbers = {0.5f, 7.0f};  // left over from another phase
    const auto [out, sum] = Report(2);
    EXPECT_NE(out.find("   4.0000 NA   +   4.0000 CL   "), std::string::npos) << out;
    EXPECT_NE(sum.find(" => The density (volumic mass) of phase 2 is: "), std::string::npos);
    EXPECT_EQ(Atom[2].Mult, 4.0f);
    EXPECT_EQ(Atom[0].Mult, 0.0f);
    EXPECT_EQ(Site_Occupation_Numbers, (std::vector<float>{1.0f, 1.0f}));
}

}  // namespace
