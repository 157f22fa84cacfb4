// The site lines of the reader: ATOM orbits split into the orbits of the working group, SUBL
// positions and labels, the bounds on sites and split messages, and the atom report.
#include <cstdio>

#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/units.hpp"
#include "program_test_support.hpp"

namespace {

using modalis_test::Job_Directory;

class Sites : public Job_Directory {
protected:
    // Reads the text as the driver would have it read, with the space group already built
    // from the symbol the text gives (the construction then builds the same group).
    void Read_With_Group(const std::string& symbol, const std::string& text) {
        Write_File("job.smb", text);
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Modalis::State().Space_Group);
        ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error);
        runtime::Open_Options write;
        write.status = runtime::Status::Replace;
        write.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(Modalis::Input_Unit, "job.smb").ok());
        ASSERT_TRUE(runtime::Open(Modalis::Result_Unit, "job.mdl", write).ok());
        int lines = 0;
        for (char c : text) lines += c == '\n';
        testing::internal::CaptureStdout();
        try {
            Modalis::Read_Input_Data(lines);
        } catch (const Modalis::Fatal_End& end) {
            fatal_ = end.what();
        }
        std::fflush(stdout);
        console_ = testing::internal::GetCapturedStdout();
        runtime::Close(Modalis::Result_Unit);
    }

    std::string fatal_;
    std::string console_;
};

std::string Pad(const std::string& text, std::size_t width) {
    return text + std::string(width - text.size(), ' ');
}

// In P2/m with k = (0.1, 0, 0) the group of k is {1, m_y}: a general position (4 atoms) falls
// into two orbits of 2, a position on the mirror and the 2-fold axis (0,0,0) stays whole.
TEST_F(Sites, AtomOrbitsSplitUnderTheGroupOfK) {
    Read_With_Group("P 1 2/m 1",
                    "SPGR P 1 2/m 1\nKVEC 0.1 0 0 DT\nATOM Fe Fe 0.1 0.2 0.3\nATOM Mn Mn 0 0 0\n");
    ASSERT_EQ(fatal_, "") << console_;
    EXPECT_EQ(Modalis::State().Gk_Group.Ngk, 2);
    EXPECT_EQ(Modalis::State().Num_Sites, 3);
    EXPECT_TRUE(Modalis::State().Atoms_Given);
    const auto result = Read_Lines("job.mdl");
    EXPECT_TRUE(Has_Line(result, Pad("   -> The atom site: Fe    is split in  2 orbits", 80)));
    EXPECT_TRUE(Has_Line(result, "   -> The total number of sites has been increased consequently"));
    EXPECT_TRUE(Has_Line(result, " => No. of sites:    3"));
    for (const char* header : {"                 X       Y       Z           for site:  1",
                               "                 X       Y       Z           for site:  3"})
        EXPECT_TRUE(Has_Line(result, header)) << header;
    EXPECT_EQ(LTMD_Numerics::Numerics_Tolerance, LTMD_Numerics::Default_Tolerance);
}

TEST_F(Sites, TenSplitSitesAtMost) {
    std::string text = "SPGR P 1 2/m 1\nKVEC 0.1 0 0 DT\n";
    for (int i = 1; i <= 11; ++i)
        text += "ATOM Fe" + std::to_string(i) + " Fe 0.1 0.2 0." + std::to_string(i + 10) + "\n";
    Read_With_Group("P 1 2/m 1", text);
    EXPECT_EQ(fatal_, " => Too many split atom sites: at most 10 ATOM lines may be split into orbits");
    EXPECT_NE(console_.find(fatal_ + "\n"), std::string::npos);
    EXPECT_EQ(Modalis::State().Num_Sites, 20);
}

TEST_F(Sites, TwoHundredAndFiftySitesAtMost) {
    for (const std::string last : {"ATOM Fe Fe 0.5 0.5 0.5\n", "SUBL Mn 1\nMn1 0.5 0.5 0.5\n"}) {
        SCOPED_TRACE(last);
        std::string text = "SPGR P 1\nKVEC 0 0 0 GM\n";
        for (int i = 0; i < 250; ++i) {
            char line[80];
            std::snprintf(line, sizeof line, "ATOM A%d A %.4f 0.1 0.2\n", i, i / 250.0);
            text += line;
        }
        Write_File("job.smb", text + last);
        const auto run = Run({"job"});
        EXPECT_EQ(run.status, Modalis::Exit_Fatal);
        EXPECT_NE(run.console.find("\n => Too many sites! Diminish the input number of atoms!\n"
                                   " => The number of sites is limited to: 250\n"),
                  std::string::npos)
            << run.console;
        EXPECT_EQ(Modalis::State().Num_Sites, 250);
        // a refused input writes no result file
        EXPECT_FALSE(std::filesystem::exists("job.mdl"));
    }
}

// Site numbers of three digits are written whole in the listing and in the block file, as in
// the atom report, never as the asterisks of two columns.
TEST_F(Sites, SiteNumbersFromAHundredOnAreWrittenWhole) {
    std::string text = "SPGR P 1\nKVEC 0 0 0 GM\n";
    for (int i = 0; i < 101; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "ATOM A%d A %.4f 0.1 0.2\n", i, i / 101.0);
        text += line;
    }
    Write_File("job.smb", text);
    const auto run = Run({"job"});
    ASSERT_EQ(run.status, Modalis::Exit_Success) << run.console;
    const auto result = Read_Lines("job.mdl"), block = Read_Lines("job.rfb");
    for (const char* line : {"                 X       Y       Z           for site: 101",
                             "                    Calculation for SITE number: 101"})
        EXPECT_TRUE(Has_Line(result, line)) << line;
    EXPECT_TRUE(Has_Line(block, "                 X       Y       Z           for site: 101"));
    EXPECT_TRUE(Has_Line(block, "    Representation number    :  1 for Site: 101"));
    EXPECT_TRUE(Has_Line(block, "    Representation number    :  1 for Site: 99"));
    for (const auto* lines : {&result, &block})
        for (const std::string& line : *lines) EXPECT_EQ(line.find(": **"), std::string::npos) << line;
}

// A SUBL site of the 16 positions of a general point in P4/mmm: positions and labels as
// listed, and the report's lines up to the operator column.
TEST_F(Sites, SublatticePositionsAndLabels) {
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 4/m m m", group);
    ASSERT_EQ(group.Multiplicity, 16);
    std::string text = "SPGR P 4/m m m\nKVEC 0 0 0 GM\nBASIR AXI\nSUBL Mn 16\n";
    std::vector<Modalis::Vec3<float>> positions;
    for (int n = 0; n < 16; ++n) {
        const auto x = LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(
            group.SYMOP[static_cast<std::size_t>(n)], {0.1f, 0.2f, 0.3f});
        positions.push_back(x);
        char line[80];
        std::snprintf(line, sizeof line, "P%-2d %.1f %.1f %.1f\n", n + 1, x[0], x[1], x[2]);
        text += line;
    }
    Write_File("job.smb", text);
    const auto run = Run({"job"});
    EXPECT_EQ(run.status, Modalis::Exit_Success) << run.console;
    ASSERT_EQ(Modalis::State().Num_Sites, 1);
    ASSERT_EQ(Modalis::State().Site_Atom_Count[0], 16);
    const auto result = Read_Lines("job.mdl");
    EXPECT_TRUE(Has_Line(result, " => Calculation for axial vectors"));
    EXPECT_FALSE(Has_Line(result, " => Warning no BASIR keyword given ... default calculation for polar vectors"));
    std::size_t row = 0;
    while (row < result.size() && result[row] != "                 X       Y       Z           for site:  1") ++row;
    ASSERT_LT(row + 16, result.size());
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i + 1);
        const std::string label = "Mn_" + std::to_string(i + 1);
        EXPECT_EQ(Modalis::State().Site_Labels[0][static_cast<std::size_t>(i)], label);
        const auto& x = Modalis::State().Site_Positions[0][static_cast<std::size_t>(i)];
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(x[c], positions[static_cast<std::size_t>(i)][c]);
        char expected[80];
        std::snprintf(expected, sizeof expected, " -> %-8s: %8.4f%8.4f%8.4f  : ", label.c_str(), x[0], x[1], x[2]);
        const std::string& line = result[row + 1 + static_cast<std::size_t>(i)];
        EXPECT_EQ(line.substr(0, 42), expected);
        EXPECT_EQ(line.size(), 42u + 60u);  // the operator text in its 60 columns
    }
}

}  // namespace
