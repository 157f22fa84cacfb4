/*
 * Checks, character for character, the listing blocks that describe an atom's spherical harmonics
 * or its scattering density model. The tests fill the global atom and job records, run a writer
 * while a report file is open on unit 7, and compare the captured text with lines spelled out
 * here. Data are found in two steps: the atom number leads to the atom's type and species, and the
 * species to its entry in the Job tables. Numbers passed to the writers count from 1 and the
 * arrays from 0, so atom 3 of species 2 is Atom[2] with entry [1].
 */
#include "refinement/setup/density_blocks.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

// The process number keeps test processes running side by side from sharing a scratch file.
std::string Scratch() { return "density_blocks_" + std::to_string(::getpid()); }

// The last line gets its newline too, as in the listing, so joined pieces can be appended to one
// another directly.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

class DensityBlocks : public ::testing::Test {
protected:
    // The loops below also call this by hand before each case, since the records are global and
    // fields set for one case would otherwise reach the next.
    void SetUp() override {
        for (auto& a : Atom) a = Atom_Record{};
        Job = Job_Control_Record{};
    }
    // Atom 3 of the given type, species 2.
    static Atom_Record& Make_Atom(const char* typ) {
        // Returned by reference so that a test can change the species afterwards.
        Atom[2].Typ = typ;
        Atom[2].Spc = 2;
        return Atom[2];
    }
    // The output is read while the report file is still in scope; the next call can then open unit
    // 7 afresh.
    template <class Call>
    static std::string Listing(Call call) {
        test_support::Report_File listing(7, Scratch());
        call();
        return listing.Output();
    }
};

TEST_F(DensityBlocks, HarmonicBlockByKind) {
    const std::string matrix = Joined({"  Transformation matrix to local cartesian axes: ",
                                       "                   0.0000    1.0000    0.0000",
                                       "                  -1.0000    0.0000    0.0000",
                                       "                   0.0000    0.0000    0.5000"});
    struct Case {
        const char* kind;
        int n;
        // The expected index line, built from the values the loop stores: for klj entry k holds
        // (2k, k+1), so the twelfth, k = 11, prints as 22 12.
        std::string indices;
    } cases[] = {
        {"ylmp", 3, "  Indices of ylmp (l,m,p):   0  0  1    2  2  1    4  0  1  \n"},
        // twelve entries fill one line and start no other
        {"klj", 12,
         "  Indices of Klj (l,j):   0  1    2  2    4  3    6  4    8  5   10  6   12  7   14  8   16  9   18 10"
         "   20 11   22 12  \n"},
        {"xyz", 3, ""},  // a kind without indices
    };
    for (const Case& c : cases) {
        SetUp();
        Make_Atom("SASH");
        Sash_Record& s = Job.Sash[1];
        s.Sash_Type = c.kind;
        s.Ncoef = c.n;
        s.Sash_Matrix = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 0.5f}}};
        // The xyz case gets indices as well, so its empty expectation shows that the kind, not
        // missing data, suppresses the line.
        for (int k = 0; k < c.n; ++k)
            s.Sash_Index[std::size_t(k)] = std::string(c.kind) == "ylmp" ? std::array<int, 3>{2 * k, k == 1 ? 2 : 0, 1}
                                                                         : std::array<int, 3>{2 * k, k + 1, 0};
        // The kind is padded to four characters and the count right-aligned in three, giving "  3"
        // and " 12". A kind longer than four letters would make the unsigned subtraction wrap.
        const std::string head = std::string("  Symmetry Adapted Spherical Harmonics: ") + c.kind +
                                 std::string(4 - std::string(c.kind).size(), ' ') + "   Number of coefficients: " +
                                 (c.n < 10 ? "  " : " ") + std::to_string(c.n) + "\n";
        EXPECT_EQ(Listing([] { Write_Harmonic_Block(Process_Job, 3); }), head + matrix + c.indices) << c.kind;
    }
}

TEST_F(DensityBlocks, ScatteringDensityBlockByModel) {
    const std::string rotation = Joined({"   Rotation to local cartesian axes: ",
                                         "                -> Angle:  45.0000    -> Axis:   0.0000  0.0000  1.0000"});
    struct Case {
        const char* typ;
        // Chooses how the local axes are described: by the line of atoms, or by a rotation angle
        // and axis.
        bool by_atoms;
        std::vector<std::string> lines;
    } cases[] = {
        {"MULT", true,
         {"   Scattering density approximated by multipolar development ", "   List of 32 coefficients read:",
          "       A(00+), Zed(s1), B(00+), Zed(s2), A(11+), A(11-), A(10+)",
          "       Zed(1),  A(22+), A(22-),  A(21+), A(21-), A(20+), Zed(2)",
          "       A(33+),  A(33-), A(32+),  A(32-), A(31+), A(31-), A(30-)",
          "       Zed(3),  A(44+), A(44-),  A(43+), A(43-), A(42+), A(42-)", "       A(41+),  A(41-), A(40+),  Zed(4)",
          "   Exponents of Slater Functions (ns1,ns2,n1,n2,n3,n4):  3  4  5  6  7  8",
          "   Local cartesian axes obtained from the following info: ",
          "   -> V1 V2  Atoms 1->4 :  Cu1 O1 O2 O3"}},
        {"DIPO", false,
         {"   Scattering density from a p-orbital (l=1) ", "   List of 6+1 coefficients read:",
          "       Occ, A(11+), A(11-), Phi(11-), A(10+), Phi(10+), Zeff", "   Radial Model (n):  3"}},
        {"QUAD", false,
         {"   Scattering density from a d-orbital (l=2) ", "   List of 10+1 coefficients read:",
          "            Occ, A(22+),   A(22-), Phi(22-), A(21+), Phi(21+), A(21-)",
          "       Phi(21-), A(20+), Phi(20+), Zeff", "   Radial Model (n):  3"}},
        {"HXAP", false,
         {"   Scattering density from a f-orbital (l=3) ", "   List of 14+1 coefficients read:",
          "       Occ,      A(33+),   A(33-), Phi(33-),   A(32+), Phi(32+),   A(32-)",
          "       Phi(32-), A(31+), Phi(31+),   A(31-), Phi(31-),   A(30+), Phi(30+)", "       Zeff",
          "   Radial Model (n):  3"}},
        {"DISP", false,
         {"   Scattering density from a hybrid sp-orbital ", "   List of 8+1 coefficients read:",
          "            Occ,  A(11+),   A(11-), Phi(11-),   A(10+), Phi(10+),   A(00+)",
          "       Phi(00+), Zeff(p),  Zeff(s)", "   Radial Model (np, ns):  3  4"}},
    };
    for (const Case& c : cases) {
        SetUp();
        Make_Atom(c.typ);
        Orbital_Frame_Record& f = Job.Orbital_Frame[1];
        // Six different values show which exponents a model prints: MULT lists all six, DISP the
        // first two (3 and 4), the other three models only the first.
        f.Radial_Exponents = {3, 4, 5, 6, 7, 8};
        f.Local_Frame_By_Atoms = c.by_atoms;
        // The atoms line and the rotation are both filled in every case, so only the flag decides
        // which one is printed.
        f.Local_Frame_Atoms_Line = " Cu1 O1 O2 O3";
        f.Local_Frame_Angle = 45.0f;
        f.Local_Frame_Axis = {0, 0, 1};
        EXPECT_EQ(Listing([] { Write_Scattering_Density_Block(Process_Job, 3); }), Joined(c.lines) + (c.by_atoms ? "" : rotation))
            << c.typ;
    }
}

// Types must match exactly, in case and in length. Species 0 and 51 are paired with types that do
// write for species 2, so there only the species can be the reason for silence.
TEST_F(DensityBlocks, OtherTypesAndSpeciesOutsideTheTablesWriteNothing) {
    struct Case {
        const char* typ;
        int spc;
    } cases[] = {{"FE", 2}, {"mult", 2}, {"SAS", 2}, {"MULTI", 2}, {"SASH", 0}, {"DIPO", 0}, {"SASH", 51}, {"QUAD", 51}};
    for (const Case& c : cases) {
        SetUp();
        Make_Atom(c.typ).Spc = c.spc;
        EXPECT_EQ(Listing([] {
                      Write_Harmonic_Block(Process_Job, 3);
                      Write_Scattering_Density_Block(Process_Job, 3);
                  }),
                  "")
            << c.typ << " " << c.spc;
    }
    // The atom numbers just below and just above the valid range 1 to Max_Atoms.
    EXPECT_EQ(Listing([] { Write_Harmonic_Block(Process_Job, 0); Write_Scattering_Density_Block(Process_Job, Max_Atoms + 1); }), "");
}

// The atom report's hook writes whichever block the atom's type calls for.
TEST_F(DensityBlocks, AtomHookWritesTheBlockOfTheType) {
    for (const char* typ : {"SASH", "MULT", "DISP", "FE"}) {
        SetUp();
        Make_Atom(typ);
        Job.Sash[1].Sash_Type = "ylmp";
        Job.Sash[1].Ncoef = 1;
        // At most one of the two writers prints for a given type, so running both in turn gives
        // the text expected of the hook.
        const std::string alone = Listing([] {
            Write_Harmonic_Block(Process_Job, 3);
            Write_Scattering_Density_Block(Process_Job, 3);
        });
        EXPECT_EQ(Listing([] { Write_Atom_Density_Blocks(Process_Job, 1, 3); }), alone) << typ;
        // Without this check the comparison above would also pass if the hook and both writers
        // printed nothing.
        EXPECT_EQ(alone.empty(), std::string(typ) == "FE") << typ;
    }
}

}  // namespace
