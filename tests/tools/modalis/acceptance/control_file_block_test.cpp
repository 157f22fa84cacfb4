// End to end: every block of lines that modalis writes for the control file is read by the
// refinement's reader of a phase's magnetic symmetry block (basis functions, Isy = -2), and
// what the reader takes agrees with the run: operators, counts, the BASR/BASI numbers, and
// the lattice of the space-group line, which comes from the group (also one given by GEN).
#include <memory>

#include "acceptance_support.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_magnetic_symmetry.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "tests/refinement/model/rcf_snippet_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tools/modalis/basis/basis_functions.hpp"

namespace {

using namespace modalis_acceptance;
namespace sg = LTMD_Space_Group_Operations;
namespace model = Refinement_Model;

struct Block_Case {
    const char* name;
    const char* input;  // after the TITLE line
    char lattice;       // first character of the space-group line
    int lattice_points;
};

// The generators of I 41/a m d (origin choice 2) with the body centring.
const std::vector<Block_Case> Cases = {
    {"Pnma X", "SPGR P n m a\nKVEC 0.5 0 0 X\nBASIR AXI\nATOM Mn Mn 0 0 0\nATOM Co Co 0.1 0.2 0.3\n", 'P', 1},
    {"P21/c incommensurate, complex functions",
     "SPGR P 21/c\nKVEC 0 0.3123 0 LD\nBASIR AXI\nATOM Mn Mn 0.1 0.2 0.3\n", 'P', 1},
    {"I41/amd M from its symbol", "SPGR I 41/a m d\nKVEC 0 0 1 M\nBASIR AXI\nATOM Fe Fe 0 0 0\n", 'I', 2},
    {"I41/amd M from generators",
     "GEN -x+1/2,-y,z+1/2; -y+1/4,x+3/4,z+1/4; x,-y,-z; -x,-y,-z; x+1/2,y+1/2,z+1/2\n"
     "KVEC 0 0 1 M\nBASIR AXI\nATOM Fe Fe 0 0 0\n",
     'I', 2},
    {"Fm-3m X", "SPGR F m -3 m\nKVEC 1 0 0 X\nBASIR AXI\nATOM Ni Ni 0.25 0.25 0.25\n", 'F', 4},
    {"R-3c T: 12c and general position", "SPGR R -3 c\nKVEC 0 0 1.5 T\nBASIR AXI\nATOM Fe Fe 0 0 0.3\nATOM Co Co 0.1 0.2 0.3\n", 'R', 3},
    {"P63/mmc Gamma", "SPGR P 63/m m c\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Mn Mn 0.17 0.34 0.25\n", 'P', 1},
    // Twelve real functions: BASR lines of some 300 characters, longer than 256.
    {"P213 R, general position", "SPGR P 21 3\nKVEC 0.5 0.5 0.5 R\nBASIR AXI\nATOM Mn Mn 0.1 0.2 0.3\n", 'P', 1},
};

// The phase records as a fresh control file would hold them before its phase is read.
void Reset_Records() {
    static const auto job = std::make_unique<model::Job_Control_Record>();
    static const auto phase = std::make_unique<model::Phase_Record>();
    model::Job = *job;
    for (auto& p : model::Phase) p = *phase;
    model::Job.NPATT = 1;
    model::Job.Single_Pattern_Layout = true;
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    LTMD_Text_Utilities::Reset_FindFMT_State(0);
    RCF_Reader::Debug_Listing_Unit = 0;
}

// The rotation a signed reference-rotation index stands for.
Int33 Reference_Matrix(int index) {
    if (index == 0) return {};
    Int33 m = sg::Reference_Rotations[std::size_t(std::abs(index) - 1)].Rotation;
    if (index < 0)
        for (auto& row : m)
            for (int& v : row) v = -v;
    return m;
}

class Control_File_Block : public Job_Test {
protected:
    void TearDown() override {
        runtime::Close(RCF_Reader::Control_File_Unit);
        Job_Test::TearDown();
    }
};

TEST_F(Control_File_Block, ReadsWithTheRefinementReader) {
    for (const Block_Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const Job_Result run = Run_Job(std::string("TITLE acceptance\n") + c.input);
        ASSERT_EQ(run.status, Modalis::Exit_Success) << run.console;
        ASSERT_FALSE(Modalis::State().Space_Group.Lattice_Type.empty());
        EXPECT_EQ(Modalis::State().Lattice_Letter, Modalis::State().Space_Group.Lattice_Type.front());
        EXPECT_EQ(Modalis::State().Lattice_Letter, c.lattice);
        const std::vector<Rfb_Site> sites = Parse_Block_File(Read_Lines("job.rfb"));
        ASSERT_FALSE(sites.empty());
        for (const Rfb_Site& site : sites) {
            const int s = site.site;
            const int na = Modalis::State().Site_Atom_Count[std::size_t(s - 1)];
            for (const Rfb_Block& block : site.blocks) {
                SCOPED_TRACE("site " + std::to_string(s) + " irrep " + std::to_string(block.irrep));
                ASSERT_GE(block.rcf_lines.size(), 5u);
                const std::string& symbol_line = block.rcf_lines.front();
                EXPECT_EQ(symbol_line.front(), c.lattice) << symbol_line;
                // The phase block takes the symbol from the first 20 columns of its line.
                const std::string symbol(LTMD_Text_Utilities::Trim_Blanks(symbol_line.substr(0, 20)));
                std::string rest;
                for (std::size_t i = 1; i < block.rcf_lines.size(); ++i) rest += block.rcf_lines[i] + "\n";

                Reset_Records();
                auto& ph = model::Phase[0];
                ph.Jbt = 1;
                ph.Isy = -2;
                ASSERT_TRUE(rcf_test::Open_Snippet_File(folder_ / "block.rcf", rest));
                RCF_Reader::Read_Magnetic_Symmetry_Block(Refinement_Model::Process_Job, 1, symbol);
                ASSERT_EQ(rcf_test::Error_Code(), 0) << rcf_test::Joined_Messages();
                EXPECT_EQ(rcf_test::Next_Control_Line("<end>"), "<end>");
                // The control file's unit is the one modalis reads its input on.
                runtime::Close(RCF_Reader::Control_File_Unit);

                EXPECT_EQ(ph.Nsym, na);
                EXPECT_EQ(ph.N_Bas, block.functions);
                EXPECT_EQ(ph.MagMat, -1);
                EXPECT_EQ(ph.Structure_Factor_Multiplier, float(c.lattice_points));
                for (int f = 0; f < ph.N_Bas; ++f) EXPECT_EQ(ph.Coefficient_Kind[std::size_t(f)], 0);
                for (int a = 0; a < na; ++a) {
                    const std::string& text = Modalis::State().Site_Op_Text[std::size_t(s - 1)][std::size_t(a)];
                    Int33 r{};
                    std::array<float, 3> t{};
                    sg::Read_Operator_Text(text, 1, r, &t);
                    ASSERT_FALSE(sg::Space_Group_Error) << text;
                    EXPECT_EQ(Reference_Matrix(ph.Operator_Rotation[std::size_t(a)]), r) << "atom " << a + 1 << ": " << text;
                    for (int i = 0; i < 3; ++i)
                        EXPECT_NEAR(ph.Operator_Translation[std::size_t(a)][i], t[i], 1e-6) << text;
                    for (int f = 0; f < block.functions; ++f)
                        for (int i = 0; i < 3; ++i) {
                            const Complex z = block.values[std::size_t(a)][std::size_t(f)][std::size_t(i)];
                            EXPECT_FLOAT_EQ(model::Job.Basis_Real[0][std::size_t(a)][std::size_t(f)][i], float(z.real()));
                            EXPECT_FLOAT_EQ(model::Job.Basis_Imag[0][std::size_t(a)][std::size_t(f)][i], float(z.imag()));
                        }
                }
            }
        }
        // The functions of the last block written are still those of the state.
        const Rfb_Block& last = sites.back().blocks.back();
        ASSERT_EQ(last.functions, Modalis::State().Basis_Count);
        for (std::size_t a = 0; a < last.values.size(); ++a)
            for (int f = 0; f < last.functions; ++f)
                for (int i = 0; i < 3; ++i) {
                    const std::complex<float> z = Modalis::State().Basis_Functions[std::size_t(f)][3 * a + std::size_t(i)];
                    EXPECT_NEAR(last.values[a][std::size_t(f)][std::size_t(i)].real(), z.real(), 6e-5);
                    EXPECT_NEAR(last.values[a][std::size_t(f)][std::size_t(i)].imag(), z.imag(), 6e-5);
                }
    }
}

}  // namespace
