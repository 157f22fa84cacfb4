// A finished job of the engine's fixtures (two cycles of PbSO4, X-rays, background polynomial):
// at its end the background file (Ppl 2) and the XYDATA file (Ppl 4) hold the pattern as the
// job left it, and the completed profile is the calculated one plus that background.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "tests/refinement/cycle/job_run_support.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

const char* const Code = "pbso4_two_cycles";
const char* const Dimensions = "MaxPOINT = 8000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";

// What the end of the job saw before the point files and the completion.
struct Seen {
    std::vector<float> txv, y, yc, bk, var;
    float zero = 0.0f;
    int points = 0;
};
Seen& seen() {
    static Seen s;
    return s;
}

void Point_Files_At_The_End(Refinement_Model::Refinement_Job&, int) {
    Seen& s = seen();
    Pattern_Record& p = Per_Pattern_Block[0];
    s.points = p.NPTS;
    s.zero = p.Pattern_Value[0] + p.Resolution.Zero_i;
    const auto& pa = Pattern_Point_Arrays;
    auto column = [&](const Model_Array<float>& a) {
        return std::vector<float>(a.Column(0).begin(), a.Column(0).begin() + p.NPTS);
    };
    s.txv = column(pa.TXV), s.y = column(pa.Y), s.yc = column(pa.YC), s.bk = column(pa.BK), s.var = column(pa.VAR);
    p.Ppl = 2;
    Refinement_Output::Write_Pattern_Point_File(Process_Job, 1);
    fs::rename(std::string(Code) + ".bac", "ppl2.bac");
    p.Ppl = 4;
    Refinement_Output::Write_Pattern_Point_File(Process_Job, 1);
    Refinement_Output::Complete_Calculated_Profile(Process_Job, 1);
}

std::vector<double> Numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

TEST(Final_Point_Files, BackgroundAndXydataFilesOfAFinishedJob) {
    test_support::Scratch_Directory dir("final_point_files", true);
    const fs::path data = fs::path(REFINORA_RCF_DATA) / ".." / "cycle" / "data" / "two_cycle";
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    for (const char* ext : {".dat", ".rcf"})
        fs::copy_file(data / (std::string(Code) + ext), dir.path() / (std::string(Code) + ext));
    const Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    Refinement_Cycle::Job_Routines.Final_Results = Point_Files_At_The_End;
    bool stopped = false;
    {
        Screen_Message_Capture screen;
        stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(Code).has_value();
    }
    Refinement_Cycle::Job_Routines = saved;
    for (int u = 1; u <= 40; ++u)
        if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
    ASSERT_FALSE(stopped);

    const Seen& s = seen();
    ASSERT_EQ(s.points, 4001);  // 10 to 90 degrees in steps of 0.02
    // Background file: the range without the zero shift, then the rounded background ten a line.
    const std::vector<std::string> bac = test_support::Read_Lines("ppl2.bac");
    ASSERT_EQ(bac.size(), 1u + (4001u + 9u) / 10u);
    const std::vector<double> head = Numbers(bac[0].substr(0, 48));
    ASSERT_EQ(head.size(), 3u);
    EXPECT_NEAR(head[0], 10.0 - s.zero, 1e-5);
    EXPECT_NEAR(head[1], 0.02, 1e-6);
    EXPECT_NEAR(head[2], 90.0 - s.zero, 1e-5);
    EXPECT_EQ(bac[0].substr(48, 17), "  Background of: ");
    std::vector<double> counts;
    for (std::size_t j = 1; j < bac.size(); ++j)
        for (double v : Numbers(bac[j])) counts.push_back(v);
    ASSERT_EQ(counts.size(), 4001u);
    double total = 0.0;
    for (int i = 0; i < 4001; ++i) {
        EXPECT_EQ(counts[std::size_t(i)], std::lround(s.bk[std::size_t(i)])) << "point " << i + 1;
        total += counts[std::size_t(i)];
    }
    EXPECT_GT(total, 0.0);

    // XYDATA: six heading lines, then x - zero, Y - YC (difference plus background), sigma.
    const std::vector<std::string> xy = test_support::Read_Lines(std::string(Code) + ".bac");
    ASSERT_EQ(xy.size(), 6u + 4001u);
    EXPECT_EQ(xy[0], "XYDATA");
    for (int i = 0; i < 4001; i += 97) {
        const std::vector<double> v = Numbers(xy[std::size_t(6 + i)]);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_NEAR(v[0], s.txv[std::size_t(i)] - s.zero, 6e-5);
        EXPECT_NEAR(v[1], s.y[std::size_t(i)] - s.yc[std::size_t(i)], 6e-3);
        EXPECT_NEAR(v[2], std::sqrt(s.var[std::size_t(i)]), 6e-3);
    }

    // The completed profile and the plot range.
    float top = 0.0f;
    for (int i = 0; i < 4001; ++i) {
        EXPECT_EQ(Pattern_Point_Arrays.YC(i, 0), s.yc[std::size_t(i)] + s.bk[std::size_t(i)]);
        top = std::max({top, s.y[std::size_t(i)], s.yc[std::size_t(i)] + s.bk[std::size_t(i)]});
    }
    EXPECT_EQ(Per_Pattern_Block[0].Pattern_Maximum, top);
    Deallocate_Refinement_Arrays(Process_Job);
}

}  // namespace
