// The control-file writer's frame and global blocks: control files read with the reader,
// written anew and read back (the phase part of the fixture put after the written head, since
// the phase blocks are written elsewhere), the destination (.rcf or .new), the file written
// whole, the sequential renumbering of data file names and the header lines.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/rcf_pattern_blocks.hpp"
#include "refinement/setup/content_density.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using Refinement_Output::Write_RCF_Control_File;

std::vector<std::string> Lines(const fs::path& p) { return test_support::Read_Lines(p); }

void Write_Lines(const fs::path& p, const std::vector<std::string>& lines) {
    std::ofstream out(p, std::ios::binary);
    for (const auto& l : lines) out << l << '\n';
}

// Reads <code>.rcf of the current directory into the model; false on a reading error.
bool Read_Control_File(const std::string& code) {
    test_support::Reset_Job_Reading_State(code);
    runtime::Close(RCF_Reader::Control_File_Unit);
    if (!runtime::Open(RCF_Reader::Control_File_Unit, code + ".rcf").ok()) return false;
    RCF_Reader::Read_RCF_Control_File(1);
    runtime::Close(RCF_Reader::Control_File_Unit);
    Answer_Line_Source = nullptr;
    return LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == 0;
}

// The lines from the first phase separator on.
std::vector<std::string> Phase_Part(const std::vector<std::string>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("!-------", 0) == 0) return {lines.begin() + std::ptrdiff_t(i), lines.end()};
    return {};
}

struct Pattern_Snapshot {
    std::vector<int> ints;
    std::vector<float> reals;
    std::vector<std::string> texts;
};

Pattern_Snapshot Snapshot(int npatt) {
    Pattern_Snapshot s;
    s.ints = {Job.NPATT, Job.Nph, Job.Dum, Job.Ias, Job.Nre, Job.Cry, Job.Opt, Job.Aut, Job.Mat, Job.Rcf, Job.NLI,
              Job.Rpa, Job.Sym, Job.Sho, Job.NCY, Job.N_Refined_Parameters};
    s.reals = {Job.Eps, Job.R_at, Job.R_an, Job.R_pr, Job.R_gl};
    for (int i = 0; i < npatt; ++i) {
        const Pattern_Record& r = Per_Pattern_Block[std::size_t(i)];
        s.ints.insert(s.ints.end(), {r.Pattern_Flag, r.Job, r.Npr, r.Nba, r.Nba_Sign, r.Nex, r.Nsc, r.Nor, r.Iwg, r.Ilo,
                                     r.Res, r.Ste, r.Uni, r.Cor, r.Anm, r.Int, r.Ipr, r.Ppl, r.Ioc, r.Ls1, r.Ls2,
                                     r.Ls3, r.Prf, r.Ins, r.Hkl, r.Fou, r.Ana, r.Iabscor, r.MORE, r.Lambda2_UVW,
                                     r.Laue_Sets, r.Inc_Spect, r.Abs_Model, r.Det_Eff, r.Vary_Flag, r.Fix_Flag,
                                     r.N_Background_Profiles});
        s.reals.insert(s.reals.end(), {r.W_PAT, r.Lambda1, r.Lambda2, r.Ratio, r.Bkpos, r.Wdt, r.Cthm, r.muR,
                                       r.AsyLim, r.Rpolarz, r.Second_muR, r.Thmin, r.Step, r.Thmax, r.PSD, r.Sent0,
                                       r.Lambda_min, r.Lambda_max, r.Lambda_norm, r.Background_Filter_Window});
        s.reals.insert(s.reals.end(), r.Pattern_Value.begin(), r.Pattern_Value.end());
        s.reals.insert(s.reals.end(), r.Pattern_Code.begin(), r.Pattern_Code.end());
        s.reals.insert(s.reals.end(), r.Background_Position.begin(), r.Background_Position.end());
        s.reals.insert(s.reals.end(), r.LowT.begin(), r.LowT.end());
        s.reals.insert(s.reals.end(), r.HighT.begin(), r.HighT.end());
        for (int e = 0; e < std::abs(r.Nsc) && e < Max_Scattering_Entries; ++e) {
            const Scattering_Factor_Entry& f = r.Scattering_Factor[std::size_t(e)];
            s.texts.push_back(f.Name);
            s.ints.insert(s.ints.end(), {f.Kind, f.N_Points});
            s.reals.insert(s.reals.end(), {f.Dfp, f.Dfpp});
            s.reals.insert(s.reals.end(), f.Coefficients.begin(), f.Coefficients.end());
            s.reals.insert(s.reals.end(), f.Point_X.begin(), f.Point_X.end());
            s.reals.insert(s.reals.end(), f.Point_Y.begin(), f.Point_Y.end());
        }
        s.texts.insert(s.texts.end(), {r.Data_File_Name, r.Data_File_Extension, r.Resolution_File_Name,
                                       r.Profile_Intensity_File_Name, r.Vary_Line, r.Fix_Line,
                                       r.Histogram_File_Name});
        if (i < int(Reflection_Arrays.WGHT.size())) {
            const Weighting_Scheme& w = Reflection_Arrays.WGHT[std::size_t(i)];
            s.ints.push_back(w.Refine);
            s.reals.insert(s.reals.end(), w.Coefficient, w.Coefficient + 6);
        }
    }
    return s;
}

void Expect_Same(const Pattern_Snapshot& a, const Pattern_Snapshot& b, const std::string& what) {
    ASSERT_EQ(a.ints.size(), b.ints.size()) << what;
    for (std::size_t k = 0; k < a.ints.size(); ++k) EXPECT_EQ(a.ints[k], b.ints[k]) << what << " integer " << k;
    ASSERT_EQ(a.reals.size(), b.reals.size()) << what;
    for (std::size_t k = 0; k < a.reals.size(); ++k)
        EXPECT_NEAR(a.reals[k], b.reals[k], 6e-4f * std::max(1.0f, std::abs(a.reals[k]))) << what << " real " << k;
    EXPECT_EQ(a.texts, b.texts) << what;
}

struct Fixture_Case {
    const char* code;
    std::vector<const char*> files;  // besides <code>.rcf
};

class Rcf_Round_Trip : public ::testing::TestWithParam<Fixture_Case> {};

// Written and read again, every item of the global and pattern blocks comes back as it was read.
TEST_P(Rcf_Round_Trip, GlobalAndPatternBlocksReadBackUnchanged) {
    const Fixture_Case& c = GetParam();
    test_support::Scratch_Directory dir(std::string("rcfw_") + c.code, true);
    fs::copy_file(fs::path(REFINORA_RCF_DATA) / (std::string(c.code) + ".rcf"), dir.path() / (std::string(c.code) + ".rcf"));
    for (const char* f : c.files) fs::copy_file(fs::path(REFINORA_RCF_DATA) / f, dir.path() / f);
    const std::string code = c.code;
    {
        // A title beginning with COMM keeps a one-pattern file in its own layout, so that the
        // fixture's phase part still fits the written head.
        std::vector<std::string> lines = Lines(dir.path() / (code + ".rcf"));
        lines[0] = "COMM " + lines[0];
        Write_Lines(dir.path() / (code + ".rcf"), lines);
    }
    ASSERT_TRUE(Read_Control_File(code));
    const int npatt = Job.NPATT;
    const Pattern_Snapshot before = Snapshot(npatt);
    const std::vector<std::string> original = Lines(dir.path() / (code + ".rcf"));

    Job.Rcf = 1;
    Refinement_Setup::Sequential_Mode = 0;
    Write_RCF_Control_File();
    // the model the later output uses is as it was (signs and bank angle put back)
    Expect_Same(before, Snapshot(npatt), code + " model after writing");

    std::vector<std::string> written = Lines(dir.path() / (code + ".rcf"));
    ASSERT_FALSE(written.empty());
    EXPECT_FALSE(fs::exists(dir.path() / (code + ".rcf.tmp")));
    for (const auto& l : Phase_Part(original)) written.push_back(l);
    Write_Lines(dir.path() / (code + ".rcf"), written);
    std::string text;
    for (const auto& l : written) text += l + "\n";
    ASSERT_TRUE(Read_Control_File(code)) << "read back:\n" << text;
    Expect_Same(before, Snapshot(npatt), code + " read back");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Rcf_Round_Trip,
                         ::testing::Values(Fixture_Case{"xray_one_phase", {"xray_one_phase.dat"}},
                                           Fixture_Case{"profile_matching", {"profile_matching.dat"}},
                                           Fixture_Case{"xray_neutron_two_phases",
                                                        {"xray_neutron_x.dat", "xray_neutron_n.dat"}},
                                           Fixture_Case{"laue_single_crystal", {"laue_set1.int", "laue_set2.int"}},
                                           Fixture_Case{"single_crystal", {}}),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
