// The structure CIF of jobs read from control files and set up as a run does (PbSO4 X-ray, one
// phase; an X-ray and a neutron pattern of two phases): the file reads back, block by block,
// to the cell, the space group and the atoms of the model, within the printed precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/formats/cif_read_structure.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/setup/content_density.hpp"
#include "refinement/setup/run_setup.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Lines = std::vector<std::string>;

const char* const Dimensions = "MaxPOINT = 6000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";

// Reads and sets up the control file in a scratch directory and writes the structure CIF of
// each pattern; returns the files' lines, pattern by pattern.
// A line of the control file may be replaced (line_number 1-based, 0 for none).
std::vector<Lines> Cif_Of_Job(const std::string& rcf, const std::vector<std::string>& data, int line_number = 0,
                              const std::string& line = {}) {
    const std::string code = fs::path(rcf).stem().string();
    test_support::Scratch_Directory dir("structure_cif_job_" + code, true);
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    Lines control = test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / rcf);
    if (line_number >= 1 && std::size_t(line_number) <= control.size()) control[std::size_t(line_number - 1)] = line;
    {
        std::ofstream out(dir.path() / rcf, std::ios::binary);
        for (const std::string& l : control) out << l << "\n";
    }
    for (const std::string& d : data) fs::copy_file(fs::path(REFINORA_RCF_DATA) / d, dir.path() / d);
    test_support::Reset_Job_Reading_State(code);
    Screen_Message_Capture screen;
    runtime::Close(RCF_Reader::Control_File_Unit);
    EXPECT_TRUE(runtime::Open(RCF_Reader::Control_File_Unit, (dir.path() / rcf).string()).ok());
    std::vector<Lines> files;
    try {
        RCF_Reader::Read_RCF_Control_File(Process_Job, 1);
        runtime::Close(RCF_Reader::Control_File_Unit);
        Answer_Line_Source = nullptr;
        runtime::Open_Options o;
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(Listing_Unit, (dir.path() / (code + ".out")).string(), o).ok());
        EXPECT_TRUE(runtime::Open(Summary_Unit, (dir.path() / (code + ".sum")).string(), o).ok());
        EXPECT_EQ(Refinement_Setup::Set_Up_Run_And_Report(Process_Job), Refinement_Setup::Run_Setup_End::Complete);
        for (int n = 1; n <= Job.NPATT; ++n) {
            const std::string name = code + (Job.NPATT > 1 ? "_" + std::to_string(n) : std::string()) + ".cif";
            Refinement_Output::Write_Structure_CIF(Process_Job, name, Job.Nph, n);
            files.push_back(test_support::Read_Lines(dir.path() / name));
            if (const char* keep = std::getenv("REFINORA_KEEP_CIF"); keep && *keep) {
                fs::create_directories(keep);
                fs::copy_file(dir.path() / name, fs::path(keep) / ("job_" + name), fs::copy_options::overwrite_existing);
            }
        }
    } catch (const Refinement_Model::Refinement_Stop&) {
        ADD_FAILURE() << "the reading or the set-up stopped";
    }
    for (int unit : {1, 2, 3, 4, 7, 8, 12, 15, 24, 25, 30}) runtime::Close(unit);
    return files;
}

// Every phase block of the file against the model.
void Expect_Read_Back(const Lines& lines, int pattern) {
    int offset = 0;
    for (int p = 1; p <= Job.Nph; ++p) {
        SCOPED_TRACE("pattern " + std::to_string(pattern) + " phase " + std::to_string(p));
        LTMD_Structure_Files::Clear_Structure_File_Error();
        LTMD_Unit_Cell::Cell_Type cell;
        LTMD_Space_Group_Operations::Symmetry_Group_Type group;
        LTMD_Atom_Lists::Site_Atom_List_Type atoms;
        LTMD_Structure_Files::Read_Cif_Structure(lines, int(lines.size()), cell, group, atoms, std::nullopt, p);
        ASSERT_FALSE(LTMD_Structure_Files::Structure_File_Error) << LTMD_Structure_Files::Structure_File_Error_Message;
        const Phase_Record& ph = Phase[std::size_t(p - 1)];
        const auto& pp = Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(p - 1)];
        // A phase without a part in the pattern shows its own cell.
        for (std::size_t i = 0; i < 3; ++i) {
            const float length = pp.Contribution != 0 ? pp.Direct_Cell[i] : ph.Cell.Lengths[i];
            const float angle = pp.Contribution != 0 ? pp.Direct_Cell[3 + i] : ph.Cell.Angles[i];
            EXPECT_GT(length, 0.0f);
            EXPECT_NEAR(cell.Lengths[i], length, 5.1e-5f * length);
            EXPECT_NEAR(cell.Angles[i], angle, 1e-3f);
        }
        EXPECT_EQ(group.SYMOPSYMB, ph.Phase_Space_Group.SYMOPSYMB);
        ASSERT_EQ(atoms.N_Atoms, ph.Nat);
        for (int k = 0; k < ph.Nat; ++k) {
            const Atom_Record& a = Atom[std::size_t(offset + k)];
            const auto& r = atoms.Atom[std::size_t(k)];
            SCOPED_TRACE(a.Atom);
            EXPECT_EQ(r.Label, a.Atom);
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(r.X[i], a.Param[i], 5.1e-5f);
            EXPECT_NEAR(r.Occ, a.Param[4], 5.1e-5f + 5e-3f * a.Param[4]);
            if (a.N_t == 2 || a.N_t == 3) {
                ASSERT_EQ(r.U_Type, "beta");
                // the betas with the atom's B, which the calculation applies together with them
                const auto iso = LTMD_Unit_Cell::Beta_From_Biso(a.Param[3], ph.Cell);
                const auto u = LTMD_Unit_Cell::U_From_Beta({a.Param[12] + iso[0], a.Param[13] + iso[1], a.Param[14] + iso[2],
                                                            a.Param[15] + iso[3], a.Param[16] + iso[4], a.Param[17] + iso[5]},
                                                           ph.Cell);
                const auto back = LTMD_Unit_Cell::U_From_Beta(r.U, ph.Cell);
                for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(back[i], u[i], 5.1e-5f) << i;
            } else if (a.N_t == 0 || a.N_t == 1 || a.N_t == 4) {
                EXPECT_NEAR(r.Biso, a.Param[3], 78.957f * 5.1e-5f);
            }
        }
        offset += ph.Nat;
    }
}

struct Structure_Cif_Job : ::testing::Test {
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        LTMD_Structure_Files::Clear_Structure_File_Error();
    }
};

TEST_F(Structure_Cif_Job, OnePhaseXrayJobReadsBack) {
    const std::vector<Lines> files = Cif_Of_Job("xray_one_phase.rcf", {"xray_one_phase.dat"});
    ASSERT_EQ(files.size(), 1u);
    Expect_Read_Back(files[0], 1);
}

// PbSO4's three atoms all on 4c of P n m a (m 4 of 8). With Pb's Occ 0.25 its site is half
// occupied, and S and O1 (Occ 0.5) stay full: no atom is scaled by the first. With Occ 0.5 the
// file is as before, every site full.
TEST_F(Structure_Cif_Job, PartlyOccupiedFirstAtomScalesNoOtherAtom) {
    struct Case {
        const char* pb_occ;
        float pb, s, o1;
    } cases[] = {{"0.25000", 0.5f, 1.0f, 1.0f}, {"0.50000", 1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pb_occ);
        const std::vector<Lines> files =
            Cif_Of_Job("xray_one_phase.rcf", {"xray_one_phase.dat"}, 41,
                       std::string("Pb     PB       0.18790  0.25000  0.16710  1.38000   ") + c.pb_occ +
                           "   0   0   0    0    #heavy atom");
        ASSERT_EQ(files.size(), 1u);
        const auto occupancy = [&](const std::string& label) {
            const std::size_t loop = std::size_t(std::find(files[0].begin(), files[0].end(), "    _atom_site_occupancy") -
                                                 files[0].begin());
            for (std::size_t i = loop; i < files[0].size(); ++i) {
                std::istringstream row(files[0][i]);
                std::vector<std::string> words{std::istream_iterator<std::string>(row), {}};
                if (words.size() > 5 && words[0] == label) return std::stof(words[5]);
            }
            return -1.0f;
        };
        EXPECT_FLOAT_EQ(occupancy("Pb"), c.pb);
        EXPECT_FLOAT_EQ(occupancy("S"), c.s);
        EXPECT_FLOAT_EQ(occupancy("O1"), c.o1);
        Expect_Read_Back(files[0], 1);
    }
}

TEST_F(Structure_Cif_Job, TwoPatternsTwoPhasesReadBack) {
    // With the automatic numbering, so that the set-up completes (pattern 2's zero is fixed).
    const std::vector<Lines> files = Cif_Of_Job("xray_neutron_two_phases.rcf", {"xray_neutron_x.dat", "xray_neutron_n.dat"},
                                                5, "   2   0   0   0   0   0   1");
    ASSERT_EQ(files.size(), 2u);
    for (int n = 1; n <= 2; ++n) Expect_Read_Back(files[std::size_t(n - 1)], n);
    // The neutron pattern lists scattering lengths, the X-ray one Cromer-Mann coefficients.
    const auto has = [](const Lines& l, const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
    EXPECT_TRUE(has(files[0], "    _atom_type_scat_Cromer_Mann_a1 ") != has(files[1], "    _atom_type_scat_Cromer_Mann_a1 "));
}

// Every setting of a group with two origins (both origins, every orientation the table has,
// and the symbols written without the bar, "F d 3 m"), given as PbSO4's group: the file names
// the group so that the name alone is the group of its operators, to gemmi (whose small
// structure takes the bare "F d -3 m" for origin 1 and built the spinel of origin 2 with 16, 16
// and 8 Mg, Al and O per cell for 8, 16 and 32) and to cctbx; both read the operators too, and
// the suite's own reader reads the file back to the model.
TEST_F(Structure_Cif_Job, EveryOriginChoiceIsNamedAsItsOperators) {
    namespace data = LTMD_Group_Symbols_Data;
    data::Fill_Group_Settings_Table_When_Needed();
    std::vector<std::string> symbols;
    for (const data::Space_Group_Symbol_Data_Type& row : data::SPGR_INFO)
        if (!row.Setting_Code.empty() && (row.Setting_Code[0] == '1' || row.Setting_Code[0] == '2'))
            symbols.emplace_back(LTMD_Text_Utilities::Trim_Right(row.HM_Symbol));
    ASSERT_GE(symbols.size(), 48u);  // 24 groups of two origins
    test_support::Scratch_Directory dir("structure_cif_origins", true);  // the reader's own files land here
    std::vector<std::string> args{REFINORA_SOURCE_DIR "/scripts/formats/check_cif_read_back.py"};
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        SCOPED_TRACE(symbols[k]);
        std::string line = symbols[k];
        line.resize(25, ' ');
        const std::vector<Lines> files = Cif_Of_Job("xray_one_phase.rcf", {"xray_one_phase.dat"}, 39, line + "<--Space group symbol");
        ASSERT_EQ(files.size(), 1u);
        Expect_Read_Back(files[0], 1);
        const fs::path cif = dir.path() / ("origin_" + std::to_string(k) + ".cif");
        {
            std::ofstream out(cif, std::ios::binary);
            for (const std::string& l : files[0]) out << l << "\n";
        }
        test_support::Cif_Read_Back expected;
        const auto& cell = Per_Pattern_Block[0].Phase[0].Direct_Cell;
        for (std::size_t i = 0; i < 6; ++i) expected.cell[i] = cell[i];
        const auto& g = Phase[0].Phase_Space_Group;
        for (int i = 0; i < g.Multiplicity; ++i)
            expected.operators.emplace_back(LTMD_Text_Utilities::Trim_Right(g.SYMOPSYMB[std::size_t(i)]));
        for (int a = 0; a < Phase[0].Nat; ++a) {
            const Atom_Record& atom = Atom[std::size_t(a)];
            expected.atoms.push_back({std::string(LTMD_Text_Utilities::Trim_Right(atom.Atom)), atom.Param[0], atom.Param[1],
                                      atom.Param[2], std::nullopt});
        }
        expected.named = true;
        test_support::Write_Cif_Read_Back_Expectation(cif.string() + ".expect", expected);
        args.push_back(cif.string());
        args.push_back(cif.string() + ".expect");
        Deallocate_Refinement_Arrays(Process_Job);
    }
    const fs::path out = dir.path() / "read_back.txt";
    EXPECT_EQ(test_support::Run_Program("/usr/bin/python3", args, "", out.string()), 0) << test_support::Read_File(out);
}

}  // namespace
