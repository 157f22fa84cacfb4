// The refinement's molecule record: allocation and initialisation, and its listing block to the
// column against lines written by gfortran from the same formats and values
// (data/molecule_listing/molecule_listing.f90).
#include "refinement/calc/molecule_record.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Calc;

// Fills a molecule record with fixed values, lists it through a report unit and compares the text
// line by line with stored reference listings. Listed builds the record, Listing writes it on unit
// 7 and returns the lines, and Fixture reads the expected ones. The numbers in Listed are those
// behind the reference files, so changing one makes the comparisons fail until the files are
// produced again. The last two tests check how the record is reset and resized, and the length
// limit of the error text, which is kept in globals.
std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "molecule_listing" / name);
}

// The values the Fortran program sets, in single precision.
Rigid_Body_Molecule Listed(int n, const std::string& name, const std::string& kind, const std::string& thermal) {
    Rigid_Body_Molecule m;
    Init_Rigid_Body_Molecule(m, n);
    m.Molecule_Name = name;
    m.Coordinate_Kind = kind;
    m.Thermal_Kind = thermal;
    for (int k = 1; k <= n; ++k) {
        const auto a = std::size_t(k - 1);
        m.Atom_Label[a] = "C" + std::to_string(k);
        m.Atom_Type[a] = "C";
        for (int i = 1; i <= 3; ++i) {
            m.Atom_Coordinates[a][std::size_t(i - 1)] = 0.37f * float(k) - 0.21f * float(i);
            // The values run through 0 to 3 whatever n is: atom 1 gets 2, 3, 0 and atom 2 gets 3,
            // 0, 1.
            m.Atom_Connectivity[a][std::size_t(i - 1)] = (k + i) % 4;
        }
        m.Atom_Biso[a] = 0.5f + 0.25f * float(k);
        m.Atom_Occupancy[a] = 1.0f / float(k);
    }
    m.Centre = {0.125f, -0.25f, 0.5f};
    m.Orientation_Angles = {90.0f, 35.5f, -120.25f};
    for (int k = 1; k <= 6; ++k) {
        m.TLS_T[std::size_t(k - 1)] = 0.01f * float(k);
        m.TLS_L[std::size_t(k - 1)] = -0.002f * float(k);
    }
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) {
            // Numbers the tensor row by row: element (2, 3) is 0.006 and (3, 2) is 0.008, so a
            // transposed listing cannot match.
            m.TLS_S[std::size_t(i - 1)][std::size_t(j - 1)] = 0.001f * float(3 * (i - 1) + j);
            m.Orientation_Matrix[std::size_t(i - 1)][std::size_t(j - 1)] = 0.1f * float(i) - 0.05f * float(j);
        }
    return m;
}

std::vector<std::string> Listing(const Rigid_Body_Molecule& m, const std::string& name) {
    // Must be set up before the write, because the two meet on unit 7.
    test_support::Report_File out(7, "molecule_listing_" + name);
    Write_Rigid_Body_Molecule(m, 7);
    return test_support::Split_Lines(out.Output());
}

TEST(Molecule_Record, ListingsFollowTheKindAndTheThermalTensors) {
    EXPECT_EQ(Listing(Listed(3, "RGB_C", "Z", "ISO"), "z"), Fixture("zmatrix.txt"));
    Rigid_Body_Molecule c = Listed(5, "Benzene ring", "c", "TLS");
    // Atoms 2 and 4 become dummies between real ones, so both sorts occur in one listing.
    c.Atom_Type[1] = "ZE";
    c.Atom_Type[3] = "ZE";
    EXPECT_EQ(Listing(c, "c"), Fixture("cartesian.txt"));
    EXPECT_EQ(Listing(Listed(2, "RGB_Mo", "S", "T  "), "s"), Fixture("spherical.txt"));
    EXPECT_EQ(Listing(Listed(1, "X", "Q", "ISO"), "q"), Fixture("unknown.txt"));
}

TEST(Molecule_Record, AMoleculeOfDummyAtomsListsNoCentre) {
    Rigid_Body_Molecule m = Listed(2, "D", "F", "ISO");
    m.Atom_Type = {"ZE", "ZE"};
    const std::vector<std::string> lines = Listing(m, "dummies");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Geometrical centre"), std::string::npos);
        // A mean over zero real atoms would be 0/0, which could reach the listing as NaN.
        EXPECT_EQ(line.find("NaN"), std::string::npos);
    }
    // An ASSERT, because with fewer than four lines the unsigned size() - 4 below would wrap round
    // and index out of range.
    ASSERT_GE(lines.size(), 4u);  // still ends with the matrix and its three rows
    EXPECT_NE(lines[lines.size() - 4].find("Euler Matrix of molecule ( D ):"), std::string::npos);
}

TEST(Molecule_Record, InitialisationAndAllocation) {
    Rigid_Body_Molecule m = Listed(4, "RGB_C", "Z", "TLS");
    // Raised here so that the checks below show the initialisation clearing them.
    m.Orientation_Set = m.Connectivity_Set = true;
    Init_Rigid_Body_Molecule(m, 0);
    EXPECT_EQ(m.Atom_Count, 0);
    EXPECT_TRUE(m.Atom_Label.empty() && m.Atom_Type.empty() && m.Atom_Coordinates.empty() && m.Atom_Biso.empty() &&
                m.Atom_Occupancy.empty() && m.Atom_Connectivity.empty());
    EXPECT_TRUE(m.Molecule_Name.empty() && m.Coordinate_Kind.empty() && m.Thermal_Kind.empty());
    EXPECT_FALSE(m.Orientation_Set || m.Connectivity_Set);
    EXPECT_EQ(m.Centre, (Vec3<float>{}));
    EXPECT_EQ(m.Orientation_Matrix, (Mat3<float>{}));
    EXPECT_EQ(m.TLS_S, (Mat3<float>{}));

    // Growing again from the emptied record must give three blank entries, with nothing left from
    // the four atoms set earlier.
    Init_Rigid_Body_Molecule(m, 3);
    EXPECT_EQ(m.Atom_Count, 3);
    EXPECT_EQ(m.Atom_Label, (std::vector<std::string>(3)));
    EXPECT_EQ(m.Atom_Connectivity, (std::vector<std::array<int, 3>>(3)));
    EXPECT_EQ(m.Atom_Occupancy, (std::vector<float>(3, 0.0f)));

    // n <= 0 only frees the arrays; the count stays.
    Allocate_Molecule_Atoms(m, -1);
    EXPECT_EQ(m.Atom_Count, 3);
    EXPECT_TRUE(m.Atom_Coordinates.empty());
    Allocate_Molecule_Atoms(m, 2);
    EXPECT_EQ(m.Atom_Count, 2);
    EXPECT_EQ(m.Atom_Biso.size(), 2u);
}

TEST(Molecule_Record, ErrorMessageIsCutAt132) {
    Molecule_Error_Flag = false;
    Set_Molecule_Error(Refinement_Model::Process_Job, std::string(140, 'x'));
    EXPECT_TRUE(Molecule_Error_Flag);
    EXPECT_EQ(Molecule_Error_Message.size(), 132u);
    // The flag and the text are globals shared by the tests of this process, so they are put back.
    Molecule_Error_Flag = false;
    Molecule_Error_Message.clear();
}

}  // namespace
