// The restraints file, the CIF geometry loops and the listing of the search with uncertainties,
// against fixtures laid out field by field, and their failure and capacity rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/geometry/distance_geometry.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Distance_Geometry;
namespace fs = std::filesystem;

const fs::path Data = REFINORA_TEST_DATA;

// Trimming is a choice because some outputs are compared with their trailing blanks. Without it
// each line is kept as written, apart from its newline.
std::vector<std::string> lines_of(const std::string& text, bool trim) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string s;
    while (std::getline(in, s)) {
        // A line of blanks becomes empty: npos + 1 wraps to 0 and everything is erased.
        if (trim) s.erase(s.find_last_not_of(' ') + 1);
        out.push_back(s);
    }
    return out;
}

// Line by line, so that a difference names its line.
void expect_same_lines(const std::string& got, const std::string& expected, bool trim) {
    const auto g = lines_of(got, trim), e = lines_of(expected, trim);
    // Stops at the shorter text; the size check after the loop reports surplus or missing lines.
    for (std::size_t i = 0; i < std::min(g.size(), e.size()); ++i) EXPECT_EQ(g[i], e[i]) << "line " << i + 1;
    EXPECT_EQ(g.size(), e.size());
}

// A directory of its own for each test, the working directory while it runs.
struct Scratch_Directory : test_support::Scratch_Directory {
    // The tests name their output by relative paths, so this object must exist before the first
    // write and outlive the last read.
    explicit Scratch_Directory(const std::string& name) : test_support::Scratch_Directory("distance_" + name, true) {}
};

struct Model {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
};

// The label is a borrowed pointer, so the string behind it must live until model() has run. Both x
// and sx are fractions of the cell edges, not lengths in A.
struct Site {
    const char* label;
    LTMD::Vec3<float> x;
    LTMD::Vec3<float> sx;
};

Model model(const char* group, LTMD::Vec3<float> lengths, LTMD::Vec3<float> angles, LTMD::Vec3<float> lengths_std,
            const std::vector<Site>& sites) {
    Model m;
    // Cell lengths come with their uncertainties, and the cell angles are taken as exact. The
    // lengths' uncertainties enter the uncertainty of each distance.
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, m.cell, std::nullopt, lengths_std, LTMD::Vec3<float>{});
    LTMD_Space_Group_Operations::Set_SpaceGroup(group, m.group);
    LTMD_Atom_Lists::Allocate_Atom_List(int(sites.size()), m.atoms);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        m.atoms.Atom[i].Label = sites[i].label;
        m.atoms.Atom[i].X = sites[i].x;
        m.atoms.Atom[i].X_Std = sites[i].sx;
    }
    return m;
}

// Si1 on the inversion centre with two oxygen atoms at 1.5 A along a and b.
Model silicon_oxygen() {
    // O1 at 0.75 lies at -0.25 x 6 = -1.5 A after a shift by one cell, and its inverted image at
    // +1.5 A. O2 does the same along b, so Si1 has four neighbours.
    return model("P -1", {6, 6, 10}, {90, 90, 90}, {0.002f, 0.001f, 0.001f},
                 {{"Si1", {0, 0, 0}, {0, 0, 0}},
                  {"O1", {0.75f, 0, 0}, {0.001f, 0.002f, 0.003f}},
                  {"O2", {0, 0.25f, 0}, {0.001f, 0.002f, 0.003f}}});
}

class Restraints : public ::testing::Test {
protected:
    // The error state is shared by the namespace and would otherwise carry over from a test that
    // provokes a failure.
    void SetUp() override { Clear_Distance_Geometry_Error(); }
};

TEST_F(Restraints, ListingRestraintsFileAndCifMatchTheirLayouts) {
    Scratch_Directory dir("layouts");
    const Model m = silicon_oxygen();
    test_support::Report_File listing(72, "distance_layout_listing");
    test_support::Report_File cif(73, "distance_layout_cif");
    // The units are, in order, the listing, the restraints file and the CIF loops. The first and
    // third are opened by the test, while the routine connects and releases the second itself.
    Write_Restraints_File(1.6f, 1.6f, m.cell, m.group, m.atoms, 72, 74, 73, "si_o.trcf   ");
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    // The listing is compared without trailing blanks, the CIF text with them.
    expect_same_lines(listing.Output(), test_support::Read_File(Data / "distance_restraints_p-1.lis"), true);
    expect_same_lines(cif.Output(), test_support::Read_File(Data / "distance_restraints_p-1.cif"), false);
    // The file is named without the trailing blanks and written with its own trailing blanks.
    EXPECT_EQ(test_support::Read_File("si_o.trcf"), test_support::Read_File(Data / "distance_restraints_p-1.trcf"));
    EXPECT_TRUE(test_support::No_Temporary_Files("si_o.trcf"));
    // The unit must be free again after the call, or a later file on the same number would clash
    // with it.
    EXPECT_FALSE(runtime::Is_Connected(74));
    // The table keeps all four neighbours of Si1, each with its operator and translation.
    const Coordination_Table_Type& t = Coordination_Table;
    ASSERT_EQ(t.COORD_NUM[0], 4);
    // Partners are atom numbers counted from 1. Operator 1 is the identity and 2 the inversion, so
    // each oxygen appears once under each.
    const int partner[] = {2, 2, 3, 3}, op[] = {1, 2, 1, 2};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(t.N_COOATM(0, n), partner[n]);
        EXPECT_EQ(t.N_SYMOP(0, n), op[n]);
        EXPECT_FLOAT_EQ(t.DIST(0, n), 1.5f);
    }
    // The identity needs 0.75 - 1 = -0.25, the inversion -0.75 + 1 = 0.25; the translation is the
    // one applied after the operator.
    EXPECT_EQ(t.NEIGHB_TRANSL(0, 0), (LTMD::Vec3<float>{-1, 0, 0}));
    EXPECT_EQ(t.NEIGHB_TRANSL(0, 1), (LTMD::Vec3<float>{1, 0, 0}));
    // The position gives 0.001 x 6 = 0.006 A and the cell edge 0.25 x 0.002 = 0.0005 A. Added in
    // quadrature this is 0.0060208. For O2 the terms are 0.012 and 0.00025, which give 0.0120026.
    EXPECT_NEAR(t.DIST_SIG(0, 0), 0.0060208f, 1e-6f);
    EXPECT_NEAR(t.DIST_SIG(0, 2), 0.0120026f, 1e-6f);
}

// Parts of a restraints file: its lines from the one beginning with `from` to the one before
// the one beginning with `to` (to the end when empty).
std::vector<std::string> section(const std::string& file, const std::string& from, const std::string& to) {
    std::vector<std::string> out;
    bool on = false;
    for (const std::string& s : lines_of(file, true)) {
        // The line that opens the section is not tested against the end marker, so it is part of
        // the result even if both prefixes fit it. If no line begins with the first prefix, the
        // result is empty.
        if (!on && s.rfind(from, 0) == 0) on = true;
        else if (on && !to.empty() && s.rfind(to, 0) == 0) break;
        if (on) out.push_back(s);
    }
    return out;
}

TEST_F(Restraints, EmptyListAndNoAnglesWriteOnlyWhatIsDue) {
    Scratch_Directory dir("empty");
    // Not const, because the cases below change the number of atoms in it.
    Model m = silicon_oxygen();
    // The angle cutoff has two effects. Above 0.001 the help headings appear, one per atom, but
    // angle lines and the CIF angle loop also need bonds within the cutoff. At 0.0011 there are
    // therefore three headings and no angle, as the bonds are 1.5 A long.
    struct Case {
        const char* name;
        int atoms;
        float dangl;
        int help_headings, afix, cif_angle_loops;
    };
    const Case cases[] = {
        {"empty list", 0, 1.6f, 0, 0, 0},
        {"angles off at 0.001", 3, 0.001f, 0, 0, 0},
        {"angles on just above", 3, 0.0011f, 3, 0, 0},
        {"angles on", 3, 1.6f, 3, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lowering the count makes the list empty for the search while its arrays stay allocated;
        // the next case raises it again to 3.
        m.atoms.N_Atoms = c.atoms;
        test_support::Report_File cif(75, std::string("distance_empty_") + std::to_string(c.atoms));
        // Without a file name the output goes to LTMD_Restraints.trcf, which each case replaces.
        Write_Restraints_File(1.6f, c.dangl, m.cell, m.group, m.atoms, std::nullopt, 76, 75);
        ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
        const std::string file = test_support::Read_File("LTMD_Restraints.trcf");
        const std::string out = cif.Output();
        int headings = 0;
        for (const std::string& s : lines_of(file, true))
            headings += s.rfind("=> Help for possible angle restraints around atom", 0) == 0;
        EXPECT_EQ(headings, c.help_headings);
        // The empty end marker takes everything down to the end of the file, so surplus text after
        // the angle lines would be noticed too.
        const auto tail = section(file, "=> Total number of possible angle restraints:", "");
        ASSERT_FALSE(tail.empty());
        // One is subtracted for the line with the total, which begins the section.
        EXPECT_EQ(int(tail.size()) - 1, c.afix);
        // The loop must be absent, not just empty, when there are no angles, because a CIF loop
        // needs at least one row.
        EXPECT_EQ(out.find("_geom_angle_publ_flag") != std::string::npos, c.cif_angle_loops == 1);
        EXPECT_EQ(out.find("_geom_bond_publ_flag") != std::string::npos, c.atoms > 0);
        if (c.atoms == 0) {
            // An empty list still gives a complete file with its three totals at zero, and the CIF
            // text ends with the rule below its heading.
            EXPECT_NE(file.find("=> Total number of independent distances:     0\n"), std::string::npos);
            EXPECT_NE(file.find("=> Total number of independent distance restraints:     0\n"), std::string::npos);
            EXPECT_NE(file.find("=> Total number of possible angle restraints:     0\n"), std::string::npos);
            EXPECT_EQ(lines_of(out, false).back(), "#=============================================================================#");
        }
    }
}

TEST_F(Restraints, TooManyNeighboursKeepsAnEarlierFileAndWritesNoLoops) {
    Scratch_Directory dir("overflow");
    // One atom in a cubic P1 cell of 0.6 A with dmax 4 A: the table has 1000 slots, the sphere
    // holds some 1240 images of the atom.
    Model m = model("P 1", {0.6f, 0.6f, 0.6f}, {90, 90, 90}, {0, 0, 0}, {{"Na1", {0, 0, 0}, {0, 0, 0}}});
    {
        // The inner block closes the stream, so the old content is on disk before the routine
        // runs.
        std::ofstream old("kept.trcf");
        old << "earlier file\n";
    }
    test_support::Report_File cif(77, "distance_overflow_cif");
    Write_Restraints_File(4.0f, 4.0f, m.cell, m.group, m.atoms, std::nullopt, 78, 77, "kept.trcf");
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_EQ(Distance_Geometry_Error_Message, " => Too many distances around atom:  Na1");
    // The slots follow from the cutoff: (4 / 0.4)^3 = 1000, the same rule as in the plain search.
    EXPECT_EQ(Coordination_Table.MAX_NEIGHB, 1000);
    EXPECT_EQ(Coordination_Table.COORD_NUM[0], 0);
    // Output goes to a temporary file that takes the final name on success. A search that fails
    // must leave the old file and no temporary one.
    EXPECT_EQ(test_support::Read_File("kept.trcf"), "earlier file\n");
    EXPECT_TRUE(test_support::No_Temporary_Files("kept.trcf"));
    EXPECT_FALSE(runtime::Is_Connected(78));
    const std::string out = cif.Output();
    // The CIF heading goes straight to its unit before the search can fail, so it stays; the bond
    // loop must not follow it.
    EXPECT_NE(out.find("MOLECULAR GEOMETRY"), std::string::npos);
    EXPECT_EQ(out.find("loop_\n   _geom_bond"), std::string::npos);
}

// The file gets the name as asked for: a user's file whose name differs only in letter case is
// another file and stays as it was.
TEST_F(Restraints, FileOfTheSameNameInAnotherCaseIsLeftAlone) {
    Scratch_Directory dir("case");
    const Model m = silicon_oxygen();
    {
        // Needs a file system that tells upper from lower case; elsewhere both names would mean
        // one file and the checks below could not hold.
        std::ofstream mine("Mine.TRCF");
        mine << "my own notes\n";
    }
    Write_Restraints_File(1.6f, 1.6f, m.cell, m.group, m.atoms, std::nullopt, 79, std::nullopt, "mine.trcf");
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    EXPECT_EQ(test_support::Read_File("Mine.TRCF"), "my own notes\n");
    ASSERT_TRUE(fs::exists("mine.trcf"));
    // Checks that the new file has real content and is not just present.
    EXPECT_NE(test_support::Read_File("mine.trcf").find("restraints"), std::string::npos);
}

TEST_F(Restraints, UnopenableFileIsReported) {
    Scratch_Directory dir("unopenable");
    const Model m = silicon_oxygen();
    // The directories do not exist and are not created, so opening fails. The message must carry
    // the path as it was given.
    Write_Restraints_File(1.6f, 1.6f, m.cell, m.group, m.atoms, std::nullopt, 79, std::nullopt, "no/such/dir/r.trcf");
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_EQ(Distance_Geometry_Error_Message, " => Error opening the restraints file: no/such/dir/r.trcf");
    EXPECT_FALSE(runtime::Is_Connected(79));
}

TEST_F(Restraints, FullDiskKeepsAnEarlierFile) {
    Scratch_Directory dir("full_disk");
    const Model m = silicon_oxygen();
    {
        std::ofstream old("r.trcf");
        old << "earlier file\n";
    }
    // No file can be created: the temporary file is never made.
    {
        test_support::Failing_Opens no_file;
        // If the simulated failure were not in force, the calls would succeed and the test would
        // say nothing about a full disk.
        ASSERT_TRUE(no_file.active());
        Write_Restraints_File(1.6f, 1.6f, m.cell, m.group, m.atoms, std::nullopt, 82, std::nullopt, "r.trcf");
    }
    EXPECT_TRUE(Distance_Geometry_Error);
    EXPECT_EQ(Distance_Geometry_Error_Message, " => Error opening the restraints file: r.trcf");
    // Read after the block has ended, since reading the file needs an open that works.
    EXPECT_EQ(test_support::Read_File("r.trcf"), "earlier file\n");
    EXPECT_FALSE(runtime::Is_Connected(82));
    // Every write refused (a full disk): the earlier file stays, no temporary file is left.
    {
        test_support::Failing_Writes full;
        ASSERT_TRUE(full.active());
        // Clears the first failure, so that the flag and message checked below come from the
        // second call.
        Clear_Distance_Geometry_Error();
        Write_Restraints_File(1.6f, 1.6f, m.cell, m.group, m.atoms, std::nullopt, 82, std::nullopt, "r.trcf");
    }
    EXPECT_TRUE(Distance_Geometry_Error);
    // Here the file could be opened and the writing failed, and the message says so; the case
    // before reports the opening.
    EXPECT_EQ(Distance_Geometry_Error_Message, " => Error writing the restraints file: r.trcf");
    EXPECT_EQ(test_support::Read_File("r.trcf"), "earlier file\n");
    // The temporary file did exist this time, so it has to be removed on failure.
    EXPECT_TRUE(runtime::Temporary_Files_Of("r.trcf").empty());
    EXPECT_FALSE(runtime::Is_Connected(82));
}

TEST_F(Restraints, FullTablesKeepTheirLimitsAndAreReported) {
    Scratch_Directory dir("full");
    // 60 atoms scattered in a P1 cell: far more than 500 distinct distances within 6 A.
    std::mt19937 rng(7);
    // The seed is fixed, but the standard leaves the distribution's arithmetic to the library, so
    // the positions may differ between platforms. The checks below rest on the limits, not on how
    // many distances were found.
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<Site> sites;
    std::vector<std::string> labels;
    // All labels are stored before the first pointer to one is taken. Adding labels later could
    // move the strings and leave the sites with dangling pointers.
    for (int i = 0; i < 60; ++i) labels.push_back("C" + std::to_string(i + 1));
    for (int i = 0; i < 60; ++i) sites.push_back({labels[std::size_t(i)].c_str(), {u(rng), u(rng), u(rng)}, {0.001f, 0.001f, 0.001f}});
    Model m = model("P 1", {9, 10, 11}, {90, 90, 90}, {0, 0, 0}, sites);
    test_support::Report_File cif(80, "distance_full_cif");
    // A 6 A sphere has 905 A^3 and the cell 990 A^3, so an atom has about 55 neighbours. That
    // makes some 1640 distinct pairs, beyond both the 500 restraints and the 1500 CIF bonds.
    Write_Restraints_File(6.0f, 2.0f, m.cell, m.group, m.atoms, std::nullopt, 81, 80);
    ASSERT_TRUE(Distance_Geometry_Error);
    // Unlike too many neighbours around one atom, a full table is reported but the file is still
    // written, with the entries that fitted.
    EXPECT_EQ(Distance_Geometry_Error_Message.rfind(" => Tables full, lines lost (found/kept): distance restraints ", 0), 0u)
        << Distance_Geometry_Error_Message;
    EXPECT_NE(Distance_Geometry_Error_Message.find("/500"), std::string::npos);
    EXPECT_NE(Distance_Geometry_Error_Message.find("CIF bonds "), std::string::npos);
    EXPECT_NE(Distance_Geometry_Error_Message.find("/1500"), std::string::npos);
    const std::string file = test_support::Read_File("LTMD_Restraints.trcf");
    // The total is the number of entries kept, so it agrees with the DFIX lines that follow.
    EXPECT_NE(file.find("=> Total number of independent distances:   500\n"), std::string::npos);
    const auto dfix = section(file, "=> Total number of independent distance restraints:", "");
    int n_dfix = 0;
    for (const std::string& s : dfix) n_dfix += s.rfind("DFIX ", 0) == 0;
    EXPECT_EQ(n_dfix, 500);
    int bonds = 0;
    bool in_bonds = false;
    for (const std::string& s : lines_of(cif.Output(), false)) {
        // This tag is the last of the loop's header. Counting starts on the line after it and ends
        // at the first blank line.
        if (s == "   _geom_bond_publ_flag") in_bonds = true;
        else if (in_bonds && s.empty()) break;
        else if (in_bonds) ++bonds;
    }
    EXPECT_EQ(bonds, 1500);
}

// Translation components outside -5..4 do not fit the one-digit fields of the CIF site codes,
// which show asterisks; the restraint record holds the whole translation.
TEST_F(Restraints, FarTranslationsFillTheirSiteDigitsWithAsterisks) {
    Scratch_Directory dir("far");
    // Inversion turns x into 3.02, and a shift by -6 gives -2.98, which is 0.04 x 50 = 2 A away.
    // For y, -4.5 + 9 = 4.5, and for z, 6.5 - 13 = -6.5, so both coincide with the atom.
    const Model m = model("P -1", {50, 8, 8}, {90, 90, 90}, {0, 0, 0}, {{"Xe1", {-3.02f, 4.5f, -6.5f}, {0, 0, 0}}});
    test_support::Report_File cif(90, "distance_far_cif");
    Write_Restraints_File(3.0f, 0.0f, m.cell, m.group, m.atoms, std::nullopt, 91, 90);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    EXPECT_EQ(Coordination_Table.NEIGHB_TRANSL(0, 0), (LTMD::Vec3<float>{-6, 9, -13}));
    const auto out = lines_of(cif.Output(), false);
    EXPECT_EQ(out.back().substr(0, 12), "Xe1   Xe1   ");
    // Each digit is 5 plus the translation. Here that gives -1, 14 and -8, none of which is a
    // single digit, so all three become asterisks while the operator number 2 stays.
    EXPECT_EQ(out.back().substr(23), "   2_*** ?");
    const std::string file = test_support::Read_File("LTMD_Restraints.trcf");
    EXPECT_NE(file.find("  Xe1   Xe1    -1  -6.00000   9.00000 -13.00000      2.0000 0.0000"), std::string::npos);
}

// Two bonds of one length are two restraints unless their atoms are the same: labels that
// share their first characters (Si1011 with O10111 and with O10112) name different atoms.
TEST_F(Restraints, BondsOfOneLengthBetweenDifferentAtomsAreKeptApart) {
    // The longer labels in a case differ in their last character alone, so comparing shortened
    // labels would merge the two bonds into one.
    struct Case {
        const char* centre;
        const char* first;
        const char* second;
    };
    const Case cases[] = {{"Si1", "O1", "O2"}, {"Si1011", "O10111", "O10112"}, {"Si10111", "O101111", "O101112"}};
    for (const Case& c : cases) {
        // A new directory in each round, so that a file left by the round before cannot be read by
        // mistake.
        Scratch_Directory dir("kept_apart");
        const Model m = model("P 1", {6, 6, 6}, {90, 90, 90}, {0, 0, 0},
                              {{c.centre, {0.5f, 0.5f, 0.5f}, {0.001f, 0.001f, 0.001f}},
                               {c.first, {0.75f, 0.5f, 0.5f}, {0.001f, 0.001f, 0.001f}},
                               {c.second, {0.25f, 0.5f, 0.5f}, {0.001f, 0.001f, 0.001f}}});
        // Both bonds are 0.25 x 6 = 1.5 A long. The two outer atoms are 3 A apart, beyond the
        // cutoff, and add no third restraint.
        Write_Restraints_File(2.0f, 0.0f, m.cell, m.group, m.atoms, std::nullopt, 91, std::nullopt);
        ASSERT_FALSE(Distance_Geometry_Error) << c.centre << ": " << Distance_Geometry_Error_Message;
        const auto dfix = section(test_support::Read_File("LTMD_Restraints.trcf"),
                                  "=> Total number of independent distance restraints", "=> Total number of possible");
        ASSERT_EQ(dfix.size(), 4u) << c.centre;  // the count, two DFIX lines and a blank line
        EXPECT_EQ(dfix[0], "=> Total number of independent distance restraints:     2") << c.centre;
        // The uncertainty joins both atoms: each gives 0.001 x 6 = 0.006 A, and sqrt(2) x 0.006 =
        // 0.00849. The cell adds nothing, as its uncertainties are zero here.
        EXPECT_EQ(dfix[1], "DFIX   1.50000  0.00849  " + std::string(c.centre) + "  " + c.first) << c.centre;
        EXPECT_EQ(dfix[2], "DFIX   1.50000  0.00849  " + std::string(c.centre) + "  " + c.second) << c.centre;
    }
}

// The CIF bond and angle loops name atoms of the structure by their whole labels, however long.
TEST_F(Restraints, CifGeometryLoopsNameTheAtomsByTheirWholeLabels) {
    Scratch_Directory dir("cif_labels");
    // The labels differ in pairs by their last character, so a shortened one would match no site.
    const std::vector<Site> sites = {{"Si1012", {0.12f, 0.23f, 0.34f}, {0.001f, 0.001f, 0.001f}},
                                     {"O10121", {0.31f, 0.08f, 0.41f}, {0.001f, 0.001f, 0.001f}},
                                     {"O10122", {0.0f, 0.31f, 0.44f}, {0.001f, 0.001f, 0.001f}},
                                     {"Si1013", {0.71f, 0.36f, 0.12f}, {0.001f, 0.001f, 0.001f}}};
    const Model m = model("P 1 21/c 1", {5.3f, 7.1f, 8.9f}, {90, 101.3f, 90}, {0, 0, 0}, sites);
    test_support::Report_File cif(92, "distance_cif_labels");
    Write_Restraints_File(2.0f, 2.0f, m.cell, m.group, m.atoms, std::nullopt, 91, 92);
    ASSERT_FALSE(Distance_Geometry_Error) << Distance_Geometry_Error_Message;
    auto is_label = [&](const std::string& word) {
        return std::any_of(sites.begin(), sites.end(), [&](const Site& x) { return word == x.label; });
    };
    int bonds = 0, angles = 0;
    // Holds the kind of loop the current rows belong to; it carries over from the tag lines to the
    // data rows below them.
    std::string loop;
    for (const std::string& line : lines_of(cif.Output(), true)) {
        // On an empty line find_first_not_of gives npos; the minimum turns that into the line's
        // length, and the result is an empty string rather than an exception.
        const std::string s = line.substr(std::min(line.size(), line.find_first_not_of(' ')));
        // Every tag line sets the kind anew, so a loop with other tags clears it and its rows are
        // skipped.
        if (!s.empty() && s[0] == '_')
            loop = s.rfind("_geom_bond", 0) == 0 ? "bond" : s.rfind("_geom_angle", 0) == 0 ? "angle" : "";
        if (loop.empty() || s.empty() || s[0] == '_' || s[0] == '#' || s.rfind("loop_", 0) == 0) continue;
        std::istringstream words(s);
        std::string w1, w2, w3;
        words >> w1 >> w2 >> w3;
        EXPECT_TRUE(is_label(w1)) << s;
        EXPECT_TRUE(is_label(w2)) << s;
        // Only angle rows have a third atom; in a bond row the third word is not a label.
        if (loop == "angle") EXPECT_TRUE(is_label(w3)) << s;
        ++(loop == "angle" ? angles : bonds);
    }
    // Without these two checks the test would pass on output with no rows at all.
    EXPECT_GT(bonds, 0);
    EXPECT_GT(angles, 0);
}

}  // namespace
