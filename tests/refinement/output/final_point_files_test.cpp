// A finished job of the engine's fixtures (two cycles of PbSO4, X-rays, background polynomial):
// at its end the background file (Ppl 2) and the XYDATA file (Ppl 4) hold the pattern as the
// job left it, and the completed profile is the calculated one plus that background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/broadening/broadening_terms.hpp"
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

// Runs the job of the scratch directory with `final` as its end-of-run routine (which may call
// the real one, installed first with `real_output`); true when the job stopped.
void (*Real_Final_Results)(Refinement_Model::Refinement_Job&, int) = nullptr;
bool Job_Stopped(void (*final)(Refinement_Model::Refinement_Job&, int), bool real_output = false) {
    const Refinement_Cycle::Job_Routine_Table saved = Refinement_Cycle::Job_Routines;
    if (real_output) Refinement_Output::Install_Final_Output_Routines();
    Real_Final_Results = Refinement_Cycle::Job_Routines.Final_Results;
    Refinement_Cycle::Job_Routines.Final_Results = final;
    bool stopped = false;
    {
        Screen_Message_Capture screen;
        stopped = test_support::Run_Console_Job<Refinement_Model::Refinement_Stop>(Code).has_value();
    }
    Refinement_Cycle::Job_Routines = saved;
    for (int u = 1; u <= 40; ++u)
        if (u != 5 && u != 6 && runtime::Is_Connected(u)) runtime::Close(u);
    return stopped;
}

TEST(Final_Point_Files, BackgroundAndXydataFilesOfAFinishedJob) {
    test_support::Scratch_Directory dir("final_point_files", true);
    const fs::path data = fs::path(REFINORA_RCF_DATA) / ".." / "cycle" / "data" / "two_cycle";
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    for (const char* ext : {".dat", ".rcf"})
        fs::copy_file(data / (std::string(Code) + ext), dir.path() / (std::string(Code) + ext));
    ASSERT_FALSE(Job_Stopped(Point_Files_At_The_End));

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

// A variable counting time job (Ins -11): the same PbSO4 counts written as (time, counts) pairs
// with times alternating 1 and 2, raw counts = y t / mean(t). The refinement works on counts
// normalised to the mean time; the profile file and the powder CIF written at the end show the
// raw counts, and their calculated profile and background must be on that same scale.
struct Normalised {
    std::vector<float> y, ycal, bk;
    std::vector<int> raw;
};
Normalised& normalised() {
    static Normalised n;
    return n;
}
void Capture_Then_Finish(Refinement_Model::Refinement_Job& job, int max_phases) {
    Normalised& n = normalised();
    const int points = Per_Pattern_Block[0].NPTS;
    n.y.clear(), n.ycal.clear(), n.bk.clear();
    for (int i = 1; i <= points; ++i) {
        const float b = Refinement_Broadening::Point_Background(job, i, 1);
        n.y.push_back(Pattern_Point_Arrays.Y(i - 1, 0));
        n.ycal.push_back(Pattern_Point_Arrays.YC(i - 1, 0) + b);
        n.bk.push_back(b);
    }
    Real_Final_Results(job, max_phases);
}

// The leading value of a CIF number with its su, "159(13)" -> 159 and 13.
void Value_And_Su(const std::string& text, double& value, double& su) {
    const std::size_t open = text.find('(');
    value = std::stod(text.substr(0, open));
    su = open == std::string::npos ? 0.0 : std::stod(text.substr(open + 1));
}

TEST(Final_Point_Files, CountingTimeJobWritesObservedAndCalculatedOnTheRawScale) {
    test_support::Scratch_Directory dir("final_point_files_ins11", true);
    const fs::path data = fs::path(REFINORA_RCF_DATA) / ".." / "cycle" / "data" / "two_cycle";
    std::ofstream(dir.path() / "refinora.dim", std::ios::binary) << Dimensions;
    // Control file: Prf 3, Ins -11, Rpa -1 on the output line.
    std::vector<std::string> rcf = test_support::Read_Lines(data / (std::string(Code) + ".rcf"));
    for (std::size_t k = 0; k + 1 < rcf.size(); ++k)
        if (rcf[k].rfind("!Ipr Ppl", 0) == 0) {
            std::istringstream in(rcf[k + 1]);
            std::vector<int> v;
            for (int x; in >> x;) v.push_back(x);
            ASSERT_GE(v.size(), 12u);
            v[9] = 3, v[10] = -11, v[11] = -1;
            char field[8];
            rcf[k + 1].clear();
            for (int x : v) std::snprintf(field, sizeof field, "%4d", x), rcf[k + 1] += field;
        }
    {
        std::ofstream out(dir.path() / (std::string(Code) + ".rcf"), std::ios::binary);
        for (const std::string& line : rcf) out << line << "\n";
    }
    // Data file: the free-format counts as time/count pairs.
    {
        std::ifstream in(data / (std::string(Code) + ".dat"));
        double start = 0, step = 0, end = 0;
        in >> start >> step >> end;
        std::vector<double> y;
        for (double v; in >> v;) y.push_back(v);
        const std::size_t n = y.size();
        ASSERT_EQ(n, 4001u);
        double mean = 0.0;
        for (std::size_t i = 0; i < n; ++i) mean += i % 2 == 0 ? 1.0 : 2.0;
        mean /= double(n);
        std::ofstream out(dir.path() / (std::string(Code) + ".dat"), std::ios::binary);
        out << "PbSO4 counting times 1 and 2\nt2\nt3\nt4\n   10.00    0.02   90.00\n";
        Normalised& s = normalised();
        s.raw.clear();
        char pair[32];
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i % 2 == 0 ? 1.0 : 2.0;
            s.raw.push_back(int(std::lround(y[i] * t / mean)));
            std::snprintf(pair, sizeof pair, "%6.1f%10d", t, s.raw.back());
            out << pair << (i % 5 == 4 || i + 1 == n ? "\n" : "");
        }
    }
    ASSERT_FALSE(Job_Stopped(Capture_Then_Finish, true));
    const Normalised& s = normalised();
    ASSERT_EQ(s.y.size(), 4001u);
    // The pairs were read as normalised counts: times 1 and 2 give factors 3/2 and 3/4.
    EXPECT_NEAR(s.y[0] / float(s.raw[0]), 1.5, 1e-3);
    EXPECT_NEAR(s.y[1] / float(s.raw[1]), 0.75, 1e-3);
    const float bmin = *std::min_element(s.bk.begin(), s.bk.end());

    // Profile file: Yobs is the raw count, Ycal stands to it as the refinement's pair did, and
    // the background (written a quarter of its smallest value lower) follows Ycal's factor. The
    // intensities have one decimal here; a point on the wrong scale is off by a third.
    const std::vector<std::string> prf = test_support::Read_Lines(std::string(Code) + ".prf");
    std::size_t first = 0;
    while (first < prf.size() && prf[first].find("Yobs") == std::string::npos) ++first;
    ASSERT_LT(first + 4001, prf.size());
    for (int i = 0; i < 4001; ++i) {
        const std::vector<double> v = Numbers(prf[first + 1 + std::size_t(i)]);
        ASSERT_EQ(v.size(), 5u) << "point " << i + 1;
        const double yobs = v[1], ycal = v[2], backg = v[4] + bmin / 4.0;
        EXPECT_NEAR(yobs, s.raw[std::size_t(i)], 1e-3) << "point " << i + 1;
        const double scale = ycal / s.ycal[std::size_t(i)];
        EXPECT_NEAR(yobs, s.y[std::size_t(i)] * scale, 0.15) << "point " << i + 1;
        EXPECT_NEAR(backg, s.bk[std::size_t(i)] * scale, 0.15) << "point " << i + 1;
        EXPECT_GE(ycal + 0.1, backg) << "point " << i + 1;
    }

    // Powder CIF: observed (with its su), calculated and background of each point written.
    std::string cif_name;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().ends_with("_prof.cif")) cif_name = e.path().string();
    ASSERT_FALSE(cif_name.empty());
    const std::vector<std::string> cif = test_support::Read_Lines(cif_name);
    std::size_t k = 0;
    while (k < cif.size() && cif[k].find("_pd_proc_intensity_bkg_calc") == std::string::npos) ++k;
    int rows = 0;
    for (++k; k < cif.size(); ++k) {
        std::istringstream in(cif[k]);
        int id = 0;
        double x = 0, yobs = 0, su = 0, ycal = 0, bkg = 0;
        std::string obs;
        if (!(in >> id >> x >> obs >> ycal >> bkg)) {
            if (rows > 0) break;
            continue;
        }
        ASSERT_TRUE(id >= 1 && id <= 4001) << cif[k];
        Value_And_Su(obs, yobs, su);
        const std::size_t i = std::size_t(id - 1);
        const double scale = ycal / s.ycal[i];
        // the value is rounded to the last digit of its su
        const double rounding = 0.5 + 0.06 * su;
        EXPECT_NEAR(yobs, s.raw[i], rounding) << "point " << id;
        EXPECT_NEAR(yobs, s.y[i] * scale, rounding + 0.1) << "point " << id;
        EXPECT_NEAR(bkg, s.bk[i] * scale, 1e-3 * bkg) << "point " << id;
        EXPECT_GE(ycal, bkg) << "point " << id;
        // the refinement's variance of a normalised count, (tbar/t) y, taken to the raw scale is
        // the variance of the count itself: su = sqrt(count), and (Yobs - Ycal) / su stays as it was
        EXPECT_NEAR(su, std::sqrt(double(s.raw[i])), 0.6 + 0.03 * su) << "point " << id;
        ++rows;
    }
    EXPECT_GT(rows, 3800);
    Deallocate_Refinement_Arrays(Process_Job);
}

}  // namespace
