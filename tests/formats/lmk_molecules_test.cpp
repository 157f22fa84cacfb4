// LMK molecules: molecule blocks of a phase, their orientation frames, and molecular crystals
// written by the LMK writer and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/formats/lmk_files.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/molecules/molecule_orientation.hpp"
#include "library/molecules/molecule_records.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Structure_Files;
using LTMD_Molecules::Molecular_Crystal_Record;
using Lines = std::vector<std::string>;

// Lines come back at full length here; unlike the structure entry, nothing is cut at the working
// length.
Lines fixture(const std::string& name) {
    File_Lines_List list;
    Read_File_Lines(std::string(REFINORA_TEST_DATA) + "/lmk/" + name, list);
    return list.Line;
}

// The phase and its molecules, as the molecular-crystal entry reads them.
void read_crystal(const Lines& lines, Molecular_Crystal_Record& crystal) {
    // The phase reader and the molecule reader report through one shared error pair, so it starts
    // clear and a failure found afterwards belongs to this call.
    Clear_Structure_File_Error();
    Site_Atom_List_Type atoms;
    Read_LMK_Phase(lines, int(lines.size()), crystal.Cell, crystal.Space_Group, atoms);
    // A fatal check leaves this helper alone, not the test that called it, so callers test the
    // error pair again themselves. It also keeps the molecule reader from running on a phase that
    // failed.
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    // The free atoms go from the phase reader's list into the crystal record, count and vector
    // together. The molecule reader then adds to the same record and relies on the cell that was
    // read just before.
    crystal.N_Free_Atoms = atoms.N_Atoms;
    crystal.Free_Atoms = atoms.Atom;
    Read_LMK_Molecules(lines, int(lines.size()), crystal);
}

// Fractional to Cartesian: c_i is the sum over j of M_ij x_j. The map has no origin shift, so it
// serves for difference vectors between two points as well as for positions.
Vec3<float> cartesian(const Cell_Type& cell, const Vec3<float>& x) {
    Vec3<float> c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i] += cell.Cr_Orth_cel[i][j] * x[j];
    return c;
}

// The length is taken in double precision so that rounding stays far below the 2e-5 tolerance of
// the comparisons. A zero vector would divide by zero; the callers pass edges and normals of three
// points that are not on one line.
Vec3<double> unit(const Vec3<float>& v) {
    const double n = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    return {v[0] / n, v[1] / n, v[2] / n};
}

class Lmk_Molecules : public ::testing::Test {
protected:
    // Both error pairs are global and outlive a test, so without this a failure provoked in one
    // test would show up in the next.
    void SetUp() override {
        Clear_Structure_File_Error();
        LTMD_Molecules::Clear_Molecule_Error();
    }
};

// The frame orients the molecule whatever the convention of its angles: the polar angles of the
// fixture, and Euler angles (the same block with "E"), whose stored angles then are Euler angles.
TEST_F(Lmk_Molecules, blocks_are_read_and_an_xyz_frame_places_its_molecule) {
    for (const char* angle_type : {"P", "E"}) {
        SCOPED_TRACE(angle_type);
        Lines lines = fixture("molecules.lmk");
        // Guards the replacement below: index 6 must be the first molecule's position line. Its
        // three angles are 0, so an orientation other than 0 can come only from the frame line.
        ASSERT_EQ(lines[6], "0.25 0.25 0.25 0 0 0 P NO");
        lines[6] = std::string("0.25 0.25 0.25 0 0 0 ") + angle_type + " NO";
        Molecular_Crystal_Record crystal;
        read_crystal(lines, crystal);
        ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        EXPECT_EQ(crystal.N_Free_Atoms, 1);
        ASSERT_EQ(crystal.N_Molecules, 2);
        ASSERT_EQ(crystal.Molecules.size(), 2u);

        const auto& water = crystal.Molecules[0];
        EXPECT_EQ(water.Name, "water");
        EXPECT_EQ(water.N_Atoms, 3);
        EXPECT_EQ(water.Coordinate_Type, "C");
        EXPECT_EQ(water.Angle_Type, angle_type);
        EXPECT_TRUE(water.In_Crystal);
        EXPECT_TRUE(water.Orientation_Matrix_Set);
        // Centred at point 3; the polar matrix of the angles is the frame: z along p1 - p3, y
        // normal to the plane of the points.
        EXPECT_EQ(water.Centre, (Vec3<float>{0.25f, 0.25f, 0.25f}));
        // The nine frame numbers are three fractional points in a row. The third is the origin: p1
        // - p3 is (0.25, 0, 0) and p2 - p3 is (0, 0.25, 0).
        const Vec3<float> p1{0.5f, 0.25f, 0.25f}, p2{0.25f, 0.5f, 0.25f}, p3{0.25f, 0.25f, 0.25f};
        Vec3<float> d13{}, d23{};
        for (int k = 0; k < 3; ++k) {
            d13[k] = p1[k] - p3[k];
            d23[k] = p2[k] - p3[k];
        }
        // The edge is made Cartesian before it is normalised. In a cell with oblique axes or
        // unequal lengths, normalising the fractional vector would give a wrong direction.
        const auto z = unit(cartesian(crystal.Cell, d13));
        const auto v = cartesian(crystal.Cell, d23);
        // The cross product z x v is perpendicular to both edges. It has unit length only if v is
        // a unit vector at right angles to z, hence the second normalisation.
        const Vec3<float> y_raw{float(z[1] * v[2] - z[2] * v[1]), float(z[2] * v[0] - z[0] * v[2]), float(z[0] * v[1] - z[1] * v[0])};
        const auto y = unit(y_raw);
        // The matrix is indexed row first, so the molecule's axes are its columns: column 2 holds
        // z and column 1 holds y.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(water.Orientation_Matrix[i][2], z[i], 2e-5) << i;
            EXPECT_NEAR(water.Orientation_Matrix[i][1], y[i], 2e-5) << i;
        }
        // The matrix is built again from the stored angle type and angles and compared exactly,
        // not within a tolerance. Matrix and angles must therefore describe the same orientation
        // in either convention; a record whose angles were left at 0 beside a matrix taken from
        // the frame would fail here.
        Mat3<float> again{};
        LTMD_Molecules::Orientation_Matrix_From_Angles(water.Angle_Type, water.Orientation[0], water.Orientation[1],
                                                       water.Orientation[2], again);
        EXPECT_EQ(again, water.Orientation_Matrix);

        // The second block has no frame: its own centre and angles stay.
        const auto& dimer = crystal.Molecules[1];
        EXPECT_EQ(dimer.Name, "dimer");
        EXPECT_EQ(dimer.Centre, (Vec3<float>{0.5f, 0.5f, 0.5f}));
        EXPECT_EQ(dimer.Orientation, (Vec3<float>{10, 20, 30}));
        EXPECT_EQ(dimer.Angle_Type, "E");
    }
}

// The nine numbers are read in free format: signs, D exponents, repeat counts and commas
// place the molecule as the plain numbers of the fixture do.
TEST_F(Lmk_Molecules, xyz_frame_numbers_in_every_free_format_form) {
    const Lines base = fixture("molecules.lmk");
    Molecular_Crystal_Record plain;
    read_crystal(base, plain);
    // Without this guard the comparisons below would prove nothing: a frame that was ignored would
    // leave angles of 0 in both crystals and they would agree.
    ASSERT_NE(plain.Molecules[0].Orientation, (Vec3<float>{0, 0, 0}));
    for (const std::string frame : {"XYZ_FRAME +0.5 0.25 0.25 0.25 +0.5 0.25 0.25 0.25 0.25",
                                    "XYZ_FRAME 0.5D0 2*0.25 0.25 0.5d0 3*0.25 0.25",
                                    "xyz_frame 5E-1,.25,.25,.25,.5,.25,.25,.25,.25 ! the frame"}) {
        Lines lines = base;
        // Index 11 is the frame line of the first block. In the second form 2*0.25 stands for two
        // values and 3*0.25 for three, so its items count 1 + 2 + 1 + 1 + 3 + 1 = 9. The third
        // form also has a lower-case keyword and a comment after the numbers.
        lines[11] = frame;
        Molecular_Crystal_Record c;
        read_crystal(lines, c);
        ASSERT_EQ(c.N_Molecules, 2) << frame;
        EXPECT_EQ(c.Molecules[0].Centre, plain.Molecules[0].Centre) << frame;
        EXPECT_EQ(c.Molecules[0].Orientation, plain.Molecules[0].Orientation) << frame;
        EXPECT_EQ(c.Molecules[0].Orientation_Matrix, plain.Molecules[0].Orientation_Matrix) << frame;
    }
}

TEST_F(Lmk_Molecules, lines_that_change_nothing_and_blocks_that_fail) {
    const Lines base = fixture("molecules.lmk");
    Molecular_Crystal_Record crystal;
    read_crystal(base, crystal);
    const auto before = crystal.Molecules;

    // A phase without MOLE lines leaves the molecules as they were; so does phase 2 of a file
    // with one phase.
    Read_LMK_Molecules(Lines{"CELL 5 5 5 90 90 90", "SPGR P 1", "! MOLEX 1 a C"}, 3, crystal);
    EXPECT_EQ(crystal.Molecules, before);
    EXPECT_FALSE(Structure_File_Error);

    // An XYZ_FRAME with eight numbers, or with collinear points, changes nothing.
    for (const std::string frame : {"XYZ_FRAME 0.5 0.25 0.25 0.25 0.5 0.25 0.25 0.25",
                                    "XYZ_FRAME 0 0 0 0.5 0 0 1 0 0", "XYZ_FRAME 1.2.3 0 0 1 0 0 0 0 0"}) {
        // The second frame puts its points at x = 0, 0.5 and 1 on one line, so they span no plane
        // and the cross product is zero. In the third, 1.2.3 is no number.
        Lines lines = base;
        lines[11] = frame;
        Molecular_Crystal_Record c;
        read_crystal(lines, c);
        ASSERT_EQ(c.N_Molecules, 2) << frame;
        // Centre and angles are those of the block's own position line, which shows that a
        // rejected frame is dropped whole. It is no error: the molecule stays in the list and the
        // pair stays clear.
        EXPECT_EQ(c.Molecules[0].Centre, (Vec3<float>{0.25f, 0.25f, 0.25f})) << frame;
        EXPECT_EQ(c.Molecules[0].Orientation, (Vec3<float>{0, 0, 0})) << frame;
        EXPECT_FALSE(Structure_File_Error) << frame;
    }

    // An empty value between two commas is no number: the frame changes nothing.
    {
        Lines lines = base;
        // Eight numbers, an empty place and a last number. A reader that skipped the empty place
        // would count nine and accept the frame.
        lines[11] = "XYZ_FRAME 0.5 0.25 0.25 0.25 0.5 0.25 0.25 0.25,, 0.25";
        Molecular_Crystal_Record c;
        read_crystal(lines, c);
        ASSERT_EQ(c.N_Molecules, 2);
        EXPECT_EQ(c.Molecules[0].Centre, (Vec3<float>{0.25f, 0.25f, 0.25f}));
        EXPECT_EQ(c.Molecules[0].Orientation, (Vec3<float>{0, 0, 0}));
    }

    // A title, comment or phase line mentioning MOLE adds no molecule.
    Lines titled = base;
    // The inserted title pushes the blocks down by one line, so they have to be found by their
    // keyword and not by position. It also contains the letters MOLE, which must not start a
    // block.
    titled.insert(titled.begin() + 2, "TITLE MOLECULES OF WATER");
    titled.push_back("! MOLE lines end here");
    Molecular_Crystal_Record t;
    read_crystal(titled, t);
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_EQ(t.N_Molecules, 2);

    // A second block that fails: one molecule stays and the error tells why.
    Lines broken = base;
    // Index 13 is the position line of the second block. It now has five numbers where three for
    // the centre and three for the angles are needed, and no angle type.
    broken[13] = "0.5 0.5 0.5 10 20";
    Molecular_Crystal_Record b;
    read_crystal(broken, b);
    EXPECT_TRUE(Structure_File_Error);
    // The cause is found by the molecule module, which has its own error pair; the LMK reader
    // passes that text on unchanged in the structure-file pair.
    EXPECT_EQ(Structure_File_Error_Message, LTMD_Molecules::Molecule_Error_Message);
    EXPECT_FALSE(Structure_File_Error_Message.empty());
    // Blocks read before the failing one are kept, and the failing block leaves no half-filled
    // entry behind.
    EXPECT_EQ(b.N_Molecules, 1);
    EXPECT_EQ(b.Molecules.size(), 1u);
    EXPECT_EQ(b.Molecules[0].Name, "water");
}

TEST_F(Lmk_Molecules, molecular_crystal_written_reads_back) {
    Molecular_Crystal_Record crystal;
    read_crystal(fixture("molecules.lmk"), crystal);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;

    test_support::Scratch_Directory dir("lmk_molecules");
    const auto path = (dir.path() / "crystal.lmk").string();
    {
        // The writer's file lives in its own scope, so it is closed and gone before the path is
        // read. The commit is asserted because reading back after a failed one would test the
        // wrong content.
        runtime::Whole_File file;
        ASSERT_TRUE(file.Open(path));
        Write_LMK_Molecular_Crystal(file.Unit(), crystal, "molecules");
        ASSERT_TRUE(file.Commit());
    }
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    File_Lines_List list;
    Read_File_Lines(path, list);
    Molecular_Crystal_Record back;
    // The text goes through the same two readers as the fixture did, so whatever the writer leaves
    // out or misplaces appears as a difference between the two records.
    read_crystal(list.Line, back);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;

    EXPECT_EQ(back.Space_Group.IT_Number, 14);
    ASSERT_EQ(back.N_Free_Atoms, 1);
    EXPECT_EQ(back.Free_Atoms[0].Scatt_Symbol, "Cl-");
    ASSERT_EQ(back.N_Molecules, crystal.N_Molecules);
    for (int k = 0; k < crystal.N_Molecules; ++k) {
        const auto& a = crystal.Molecules[std::size_t(k)];
        const auto& b = back.Molecules[std::size_t(k)];
        SCOPED_TRACE(a.Name);
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.Coordinate_Type, a.Coordinate_Type);
        EXPECT_EQ(b.Angle_Type, a.Angle_Type);
        EXPECT_EQ(b.Thermal_Type, a.Thermal_Type);
        ASSERT_EQ(b.N_Atoms, a.N_Atoms);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.Centre[i], a.Centre[i], 5e-6);
            // The tolerance grows with the angle: 30 degrees allows 1.5e-4, while angles below 1
            // degree keep 5e-6. A fixed bound would ask more of large single-precision values than
            // of small ones.
            EXPECT_NEAR(b.Orientation[i], a.Orientation[i], 5e-6 * std::max(1.0f, std::fabs(a.Orientation[i])));
        }
        for (std::size_t j = 0; j < std::size_t(a.N_Atoms); ++j) {
            EXPECT_EQ(b.Atom_Label[j], a.Atom_Label[j]);
            EXPECT_EQ(b.Atom_Species[j], a.Atom_Species[j]);
            EXPECT_EQ(b.Atom_Connectivity[j], a.Atom_Connectivity[j]);
            EXPECT_FLOAT_EQ(b.Atom_Biso[j], a.Atom_Biso[j]);
            EXPECT_FLOAT_EQ(b.Atom_Occupancy[j], a.Atom_Occupancy[j]);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.Atom_Coordinates[j][i], a.Atom_Coordinates[j][i], 5e-6);
        }
    }
}

TEST_F(Lmk_Molecules, bad_input_table) {
    const std::string head = "CELL 10 10 10 90 90 90\nSPGR P 1\n";
    std::string junk;
    // The step 53 is odd, so 256 steps pass through every byte value once and 400 steps cover them
    // all. Line ends, zero bytes and bytes above 127 are among them, and the line ends split the
    // junk into several lines.
    for (int k = 0; k < 400; ++k) junk.push_back(char((k * 53 + 7) % 256));
    struct Case {
        std::string name;
        std::string text;
        bool error;
        int molecules;
    };
    // Two kinds of damage are told apart. A block that cannot be read sets the error and adds no
    // molecule, while a bad frame after a complete block keeps the molecule without an error. The
    // count 2000000000 still fits a 32-bit int, so it is not caught as an overflow when the number
    // is read and must be refused before storage of that size is asked for.
    const std::vector<Case> cases = {
        {"empty", "", false, 0},
        {"truncated header", head + "MOLEX 3", true, 0},
        {"truncated block", head + "MOLEX 2 w C\n0 0 0 0 0 0 P NO\n0 0 0 0 0 0\nO1 O 0 0 0", true, 0},
        {"long line", head + "MOLEX 1 w C\n" + std::string(10000, '1') + "\n0 0 0 0 0 0\nO1 O 0 0 0", true, 0},
        {"junk", head + "MOLE " + junk, true, 0},
        {"dotted frame", head + "MOLEX 1 w C\n0 0 0 0 0 0 P NO\n0 0 0 0 0 0\nO1 O 0 0 0 0 0 0 1 1\nXYZ_FRAME 1.2.3 0 0 1 0 0 0 0 0",
         false, 1},
        {"open parenthesis", head + "MOLEX 1 w C\n0 0 5( 0 0 0 P NO\n0 0 0 0 0 0\nO1 O 0 0 0", true, 0},
        {"nan frame", head + "MOLEX 1 w C\n0 0 0 0 0 0 P NO\n0 0 0 0 0 0\nO1 O 0 0 0 0 0 0 1 1\nXYZ_FRAME nan 0 0 1 0 0 0 0 0",
         false, 1},
        {"huge count", head + "MOLEX 2000000000 w C\n0 0 0 0 0 0 P NO\n0 0 0 0 0 0\nO1 O 0 0 0", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Lines lines;
        std::size_t start = 0;
        // An empty text gives no line at all. Otherwise the loop runs once more when start equals
        // the size, so a text ending in '\n' would get a last empty line.
        while (!c.text.empty() && start <= c.text.size()) {
            const auto end = c.text.find('\n', start);
            std::string l = c.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            lines.push_back(l.substr(0, std::min<std::size_t>(l.size(), Working_Line_Length)));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        Molecular_Crystal_Record crystal;
        // The phase reader is not called here, so the cell that turns a frame into Cartesian axes
        // is set directly, with the same values as the CELL line of the head.
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({10, 10, 10}, {90, 90, 90}, crystal.Cell, "A");
        Clear_Structure_File_Error();
        Read_LMK_Molecules(lines, int(lines.size()), crystal);
        EXPECT_EQ(Structure_File_Error, c.error) << Structure_File_Error_Message;
        EXPECT_EQ(crystal.N_Molecules, c.molecules);
        EXPECT_EQ(crystal.Molecules.size(), std::size_t(c.molecules));
    }
}

}  // namespace
