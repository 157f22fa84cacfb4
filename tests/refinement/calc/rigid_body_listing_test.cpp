// The rigid-body group listing against lines written by gfortran from the same formats and
// values (data/rigid_body_listing/rigid_body_listing.f90): banner, phase header, centres of
// mass, free atoms, standard, three-point and satellite groups with their zero-distance
// lines; the banner once per execution; positive options and molecule groups list nothing.
#include "refinement/calc/rigid_body_listing.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Calc;
using Refinement_Model::Atom;
using Refinement_Model::Phase;

// Reads one expected file as lines, so index n in the result is line n + 1 of that file. The tests
// below rely on fixed indices into listing.txt.
std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "rigid_body_listing" / name);
}

struct Lines {
    std::vector<std::string> listing, screen;
};

// Runs write with the listing unit and the screen messages captured, then returns both as lines.
// Both capture objects are set up before write is called, and their text is taken while they are
// still alive. Each test passes its own name, which becomes the output name with "_out" added.
template <class F> Lines Written(const std::string& name, F write) {
    test_support::Report_File listing(Refinement_Model::Listing_Unit, name + "_out");
    Refinement_Model::Screen_Message_Capture screen;
    write();
    return {test_support::Split_Lines(listing.Output()), screen.Lines()};
}

// Group numbers count from 1, so G(1) is Group[0]. There is no range check: 0 would wrap to a huge
// index, so pass only numbers of existing groups.
Rigid_Body_Group& G(int g) { return Rigid_Body_Model.Group[std::size_t(g - 1)]; }
// Atom and slot both count from 1. The set-up uses slots 1 to 3 for the position, 6 and 8 for
// flags tested by sign, and 13 to 18 for the six betas.
float& P(int atom, int slot) { return Atom[std::size_t(atom - 1)].Param[std::size_t(slot - 1)]; }

struct Rigid_Body_Listing : ::testing::Test {
    void SetUp() override {
        Refinement_Model::Reset_Model_Defaults(Refinement_Model::Process_Job);
        Refinement_Model::Screen_Message_Flavour = Refinement_Model::Screen_Flavour::Console;
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        // The flag outlives a single test, so without this reset only the first test to write the
        // banner would see it.
        Rigid_Body_Banner_Written = false;

        // The values of rigid_body_listing.f90.
        Phase[0].Cr_Orth_Matrix = {{{7.0f, 0.0f, -1.2f}, {0.0f, 9.0f, 0.0f}, {0.0f, 0.0f, 11.5f}}};
        // The inverse of the matrix above, given as rounded literals: 1/7 = 0.142857, 1.2/(7 *
        // 11.5) = 0.0149, 1/9 = 0.111111 and 1/11.5 = 0.0869565. The two must change together.
        Phase[0].Orth_Cr_Matrix = {{{0.142857f, 0.0f, 0.0149f}, {0.0f, 0.111111f, 0.0f}, {0.0f, 0.0f, 0.0869565f}}};
        const char* labels[14] = {"O", "Fe", "Ow", "C1", "C2", "C3", "N1", "N2", "H1", "H2", "H3", "D1", "M1", "S1"};
        // Values follow from the atom number, so each atom prints differently: C1 (i = 4) gets x =
        // 0.2, y = 0.38 and z = 0.16.
        for (int i = 1; i <= 14; ++i) {
            const auto a = std::size_t(i - 1);
            Atom[a].Atom = labels[a];
            const float fi = float(i);
            P(i, 1) = 0.05f * fi;
            P(i, 2) = 0.5f - 0.03f * fi;
            P(i, 3) = 0.01f * fi * fi;
            P(i, 4) = 0.1f * fi;
            Rigid_Body_Model.Internal_R[a] = 0.11f * fi;
            Rigid_Body_Model.Internal_Theta[a] = 0.2f * fi - 1.0f;
            Rigid_Body_Model.Internal_Phi[a] = 3.0f - 0.37f * fi;
            std::string prefix;
            // Splits "C1" into "C" and 1, and "Fe" into "Fe" and 0. Write_Phase depends on the
            // number to find where a group starts.
            Split_Atom_Label(Atom[a].Atom, prefix, Rigid_Body_Model.Label_Number[a]);
            Rigid_Body_Model.Label_Prefix[a] = prefix;
        }
        // Replaces the 0.01 from the loop, giving the position line a signed value with two digits
        // before the point.
        P(1, 3) = -10.5f;
        for (int s = 1; s <= 3; ++s) P(9, s) = P(4, s);  // H1 on its first reference atom
        // Free atoms: O listed with converted betas, Fe not listed, Ow its position only.
        P(1, 6) = -1.0f;
        P(1, 8) = -1.0f;
        const float betas[6] = {0.00123f, 0.00234f, 0.00345f, -0.0001f, 0.0002f, 0.0f};
        for (int k = 0; k < 6; ++k) P(1, 13 + k) = betas[k];
        P(2, 6) = 1.0f;
        P(2, 8) = -1.0f;
        P(3, 6) = -1.0f;
        P(3, 8) = 1.0f;
        for (int k = 0; k < 6; ++k) P(3, 13 + k) = 0.01f;

        const char* group_labels[7] = {"C", "N", "H", "D", "M", "S", "P"};
        // One option per label above. M with -4 is the molecule group, silent in spite of its
        // negative sign, and P with 3 is silent because it is positive.
        const int options[7] = {-1, -3, -2, -2, -4, -2, 3};
        for (int g = 1; g <= 7; ++g) {
            Rigid_Body_Group& r = G(g);
            const float fg = float(g);
            r.Group_Label = group_labels[g - 1];
            r.Group_Option = options[g - 1];
            r.Group_Origin = {0.1f * fg, -0.05f * fg, 0.3f};
            r.Theta = 0.25f * fg;
            r.Phi = -0.5f * fg;
            r.Chi = 0.125f * fg;
        }
        G(2).IPG = 1;
        G(2).Group_Mass = 28.02f;
        G(2).Mass_Centre_Offset = {0.5f, -0.25f, 1.0f};
        G(7).IPG = 1;
        G(7).Group_Mass = 12.5f;
        G(7).Mass_Centre_Offset = {-1.0f, 2.0f, 0.25f};
        G(1).IPG = 1;  // option 1 with IPG 1: no centre-of-mass lines
        G(1).Group_Mass = 99.0f;
        // Each row is a group and its two reference atoms, all counted from 1. D has 0 for the
        // second atom, so that reference position keeps its default; S names C1 twice, so its two
        // reference positions coincide.
        const int refs[3][3] = {{3, 4, 5}, {4, 6, 0}, {6, 4, 4}};
        for (const auto& r : refs) {
            Rigid_Body_Group& s = G(r[0]);
            s.Reference_Group = 1;
            s.Reference_Atom = {r[1], r[2]};
            // The positions are copied, not linked, so this must come after the atom loop and the
            // later changes to P.
            for (int k = 0; k < 2; ++k)
                if (r[k + 1] > 0)
                    for (int c = 1; c <= 3; ++c) s.Reference_Position[std::size_t(k)][std::size_t(c - 1)] = P(r[k + 1], c);
        }
        Rigid_Body_Model.Phase_Group_Base = 0;
        Rigid_Body_Model.Group_Counter = 7;
    }
    // The model, the banner flag and the job are globals, so they are put back for other tests in
    // the same process.
    void TearDown() override {
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        Rigid_Body_Banner_Written = false;
        Refinement_Model::Reset_Model_Defaults(Refinement_Model::Process_Job);
    }
};

// The steps in the order of the set-up: the group of atom i is given by its first atom.
void Write_Phase() {
    Write_Rigid_Body_Group_Banner();
    Write_Rigid_Body_Phase_Header(1);
    Write_Centre_Of_Mass_Report(Refinement_Model::Process_Job, 1);
    // Zero marks a free atom. Group 7 owns no atom, so no header or atom line is requested for it
    // here.
    const int group_of[14] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 3, 4, 5, 6};
    for (int i = 1; i <= 14; ++i) {
        const int g = group_of[i - 1];
        if (g == 0) {
            Write_Free_Atom_Position(Refinement_Model::Process_Job, i);
            // Conversion is requested for O alone. Fe and Ow are still passed in, which leaves it
            // to the writer to drop their lines.
            Write_Free_Atom_Betas(Refinement_Model::Process_Job, i, i == 1);
            continue;
        }
        // Number 1 marks the first atom of a group, so the header comes once, ahead of its atom
        // lines. Atoms of a group must therefore be consecutive and start at 1.
        if (Rigid_Body_Model.Label_Number[std::size_t(i - 1)] == 1)
            Write_Group_Header(Refinement_Model::Process_Job, 1, g);
        Write_Group_Atom_Line(Refinement_Model::Process_Job, 1, g, i);
    }
}

TEST_F(Rigid_Body_Listing, PhaseAgainstGfortran) {
    const Lines r = Written("rigid_body_listing", Write_Phase);
    // Compares whole vectors, so a missing, extra or reordered line fails as well as a changed
    // character.
    EXPECT_EQ(r.listing, Fixture("listing.txt"));
    EXPECT_EQ(r.screen, Fixture("screen.txt"));
}

TEST_F(Rigid_Body_Listing, BannerOncePerExecution) {
    Lines first = Written("rigid_body_banner_1", [] { Write_Rigid_Body_Group_Banner(); });
    // Must be an ASSERT, since the next line reads index 3.
    ASSERT_EQ(first.listing.size(), 6u);
    EXPECT_EQ(first.listing[3].size(), 4u + 72u);
    EXPECT_EQ(first.screen.size(), 5u);
    // No set-up runs between the two calls, so the flag left by the first one silences the second.
    const Lines second = Written("rigid_body_banner_2", [] { Write_Rigid_Body_Group_Banner(); });
    EXPECT_TRUE(second.listing.empty());
    EXPECT_TRUE(second.screen.empty());
}

TEST_F(Rigid_Body_Listing, PositiveOptionsAndMoleculeGroupsListNothing) {
    // Groups 5 and 7 need no change: their options, -4 and 3, are already silent ones.
    G(1).Group_Option = 1;
    G(3).Group_Option = 2;
    const Lines r = Written("rigid_body_quiet", [] {
        for (int g : {1, 3, 5, 7}) {
            Write_Group_Header(Refinement_Model::Process_Job, 1, g);
            Write_Group_Atom_Line(Refinement_Model::Process_Job, 1, g, 4);
        }
        // Out of range numbers are ignored, not read past the tables.
        Write_Group_Header(Refinement_Model::Process_Job, 0, 1);
        Write_Group_Header(Refinement_Model::Process_Job, 1, Max_Rigid_Body_Groups + 1);
        Write_Group_Atom_Line(Refinement_Model::Process_Job, 1, 1, 0);
        Write_Free_Atom_Position(Refinement_Model::Process_Job, Refinement_Model::Max_Atoms + 1);
    });
    EXPECT_TRUE(r.listing.empty());
    EXPECT_TRUE(r.screen.empty());
}

TEST_F(Rigid_Body_Listing, FreeAtomBetasWithoutConversion) {
    // P7 was 0: the betas alone; all six zero: nothing, even with P8 negative.
    const Lines r = Written("rigid_body_betas", [] {
        Write_Free_Atom_Betas(Refinement_Model::Process_Job, 1, false);
        Write_Free_Atom_Betas(Refinement_Model::Process_Job, 2, false);
    });
    ASSERT_EQ(r.listing.size(), 1u);
    // The same betas line as in the full phase, where O was written with conversion, so the flag
    // must not alter this line.
    EXPECT_EQ(r.listing[0], Fixture("listing.txt")[18]);
}

TEST_F(Rigid_Body_Listing, TlsGroupHeaderCarriesItsReportBeforeTheColumns) {
    G(1).Group_Option = -5;
    G(1).TLS_Group_Flag = 1;
    G(1).T_Tensor = {0.0123f, 0.0234f, 0.0345f, 0.0f, 0.0f, 0.0f};
    Refinement_Model::Job.Current_Cycle = 1;
    Refinement_Model::Job.NCY = 3;
    const Lines r = Written("rigid_body_tls", [] { Write_Group_Header(Refinement_Model::Process_Job, 1, 1); });
    const std::vector<std::string> listing = Fixture("listing.txt");
    // The option -1 header of the same group, then the TLS report, then the column line.
    ASSERT_GE(r.listing.size(), 5u);
    EXPECT_EQ(r.listing[0], listing[20]);
    EXPECT_EQ(r.listing[1], listing[21]);
    EXPECT_EQ(r.listing[2], listing[22]);
    // rfind with position 0 matches only at the start of the line, so the numbers after the text
    // are not compared.
    EXPECT_EQ(r.listing[3].rfind(" ==> TLS option: coord. of centre of mass:", 0), 0u) << r.listing[3];
    // The column line is taken from the back because the length of the TLS report is not fixed
    // here; five lines is the least possible, with three of header, one of report and one of
    // columns.
    EXPECT_EQ(r.listing.back(), listing[23]);
}

}  // namespace
