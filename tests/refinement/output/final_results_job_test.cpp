// A whole console job through the end-of-run sequence: the PbSO4 X-ray job of the cycle tests
// (one phase, Cu K-alpha1,2, split Voigt-type profile 7, two cycles) with Ioc = 2 and Mat = 1.
// The listing must then hold the phase's final heading, every reflection of both wavelengths,
// the R-factor table and the final parameter list; the Bragg R and RF factors of the table are
// recomputed here from the Iobs and Icalc read back from the listed lines (the moduli with the
// intensity factor and scale of the model), and the weight-fraction block from the model's
// volume, scale and variances, with the control file's ATZ kept as given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/formats/cif_read_structure.hpp"
#include "library/formats/structure_files_state.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/job_driver.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_intensities.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/setup/powder_reflections.hpp"
#include "tests/refinement/output/final_job_support.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

using namespace final_job_support;

struct Listed {
    int h = 0, k = 0, l = 0;
    float position = 0.0f, icalc = 0.0f, iobs = 0.0f;
};

using Final_Results_Job = Final_Job_Test;

TEST_F(Final_Results_Job, ListingAgreesWithItsOwnReflections) {
    test_support::Scratch_Directory dir("final_results_job", true);
    ASSERT_FALSE(Write_Job_Files(dir.path(), "   0   0   2   1   0   0   0   0   0   0   0   0   0   0   0   0   0").empty());
    ASSERT_TRUE(Run_Job());
    const std::vector<std::string> lines = test_support::Read_Lines(dir.path() / (std::string(Code) + ".out"));

    // the phase heading, then the reflection lines up to the table
    std::size_t i = 0;
    while (i < lines.size() && lines[i].rfind(" Pattern#  1 Phase No:   1 Phase name: PbSO4 anglesite", 0) != 0) ++i;
    ASSERT_LT(i, lines.size());
    EXPECT_EQ(lines[i - 1], " " + std::string(110, '-'));
    std::vector<Listed> listed;
    int codes2 = 0;
    for (++i; i < lines.size() && lines[i].find("BRAGG R-Factors") == std::string::npos; ++i) {
        // H10: No, Code, H K L, Mult, Hw, 2theta, Icalc, Iobs, Sigma, HwG, HwL, ETA, d, CORR
        int no = 0, code = 0, mult = 0;
        Listed r;
        float hw = 0.0f, sigma = 0.0f;
        if (lines[i].size() < 100 ||
            !runtime::Read(lines[i], "(1X,I6,I4,3X,3I4,I6,F10.6,F12.3,2F11.1,F11.3)", no, code, r.h, r.k, r.l, mult, hw,
                           r.position, r.icalc, r.iobs, sigma).ok())
            continue;
        EXPECT_EQ(no, int(listed.size()) + 1);
        if (code == 2) ++codes2;
        listed.push_back(r);
    }
    ASSERT_GT(listed.size(), 50u);
    EXPECT_GT(codes2, 10);  // the second wavelength's reflections are listed with Ioc = 2

    // the moduli need the intensity factor of each listed reflection: the phase's reflections
    // in the model's order, matched by indices and listed position
    const auto& ra = Reflection_Arrays;
    const Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
    const float S = pp.Profile_Value[0];
    double dI = 0.0, sI = 0.0, dF = 0.0, sF = 0.0;
    int u = 0;
    for (const Listed& r : listed) {
        for (++u; u <= pp.Reflection_Count; ++u) {
            const Refinement_Output::Reflection_Code c = Refinement_Output::Decode_Reflection_Code(ra.IREFS(u - 1, 0));
            if (c.h == r.h && c.k == r.k && c.l == r.l &&
                runtime::Format("(F12.3)", ra.REFS(u - 1, 1, 0)) == runtime::Format("(F12.3)", r.position))
                break;
        }
        ASSERT_LE(u, pp.Reflection_Count) << r.h << " " << r.k << " " << r.l;
        const double ls = double(ra.REFS(u - 1, 2, 0)) * S;
        dI += std::fabs(double(r.iobs) - r.icalc);
        sI += r.iobs;
        const double fo = std::sqrt(std::fabs(r.iobs / ls)), fc = std::sqrt(std::fabs(r.icalc / ls));
        dF += std::fabs(fo - fc);
        sF += fo;
    }
    const double rb = 100.0 * dI / std::max(1.0, sI), rf = 100.0 * dF / std::max(1.0, sF);

    // the table
    while (i < lines.size() && lines[i].rfind(" => Bragg R-factor:", 0) != 0) ++i;
    ASSERT_LT(i + 1, lines.size());
    float table_rb = 0.0f, vol = 0.0f, svol = 0.0f, fract = 0.0f, sfract = 0.0f, table_rf = 0.0f, atz = 0.0f, b = 0.0f;
    ASSERT_TRUE(runtime::Read(lines[i], "(20X,G10.3,7X,F9.3,1X,F6.3,13X,F7.2,1X,F5.2)", table_rb, vol, svol, fract, sfract).ok())
        << lines[i];
    ASSERT_TRUE(runtime::Read(lines[i + 1], "(14X,G10.3,13X,F16.3,13X,F7.4)", table_rf, atz, b).ok()) << lines[i + 1];
    EXPECT_NEAR(table_rb, rb, 0.01 * rb + 0.005) << lines[i];
    EXPECT_NEAR(table_rf, rf, 0.01 * rf + 0.005) << lines[i + 1];
    EXPECT_NEAR(Refinement_Output::Final_Tables.Bragg_R[0][0], rb, 0.002 * rb);
    EXPECT_GT(rb, 0.1);
    // the last cycle's phase R-factor, computed by the cycle from the same model
    float cycle_rb = -1.0f;
    for (const std::string& line : lines)
        if (line.rfind(" =>    Bragg R-factor:", 0) == 0) runtime::Read(line, "(23X,G10.3)", cycle_rb);
    EXPECT_NEAR(table_rb, cycle_rb, 0.051f);

    // one phase: 100 % whatever its scale and volume, so no deviation (it was sqrt(2 e) 100,
    // e the relative variances of S and V)
    EXPECT_GT(pp.Scale_Variance, 0.0f);
    EXPECT_FLOAT_EQ(fract, 100.0f);
    EXPECT_FLOAT_EQ(sfract, 0.0f);
    EXPECT_NEAR(vol, pp.Cell_Volume, 0.0006);
    EXPECT_NEAR(svol, std::sqrt(pp.Volume_Variance), 0.0006);
    EXPECT_FLOAT_EQ(atz, 1213.0f);  // the control file's ATZ, kept as given
    EXPECT_FLOAT_EQ(b, 1.0f);       // a Brindley coefficient of 0 is taken as 1

    // the same table in the summary, then the final parameter list in the listing
    const std::string summary = test_support::Read_File(dir.path() / (std::string(Code) + ".sum"));
    EXPECT_NE(summary.find(lines[i]), std::string::npos);
    bool parameters = false;
    for (; i < lines.size(); ++i)
        if (lines[i] == "      SYMBOLIC NAMES AND FINAL VALUES AND SIGMA OF REFINED PARAMETERS:") parameters = true;
    EXPECT_TRUE(parameters);
}

// The same job with its export flags on (Ipr -1, Ppl 2, Rpa -1, Hkl 1, Fou 1): every file the
// flags ask for is there when the job ends, written whole (no temporary file is left), and the
// structure CIF reads back to the refined phase with the library's reader; the powder CIF
// holds one point row per point of the pattern outside the excluded regions.
TEST_F(Final_Results_Job, WritesEveryFileItsFlagsAskFor) {
    test_support::Scratch_Directory dir("final_results_job_files", true);
    const std::string control =
        Write_Job_Files(dir.path(), "  -1   2   1   1   0   0   0   0   0   0   0  -1   0   1   1   0   0");
    ASSERT_FALSE(control.empty());
    ASSERT_TRUE(Run_Job());
    const std::string code(Code);
    for (const std::string& name : {code + ".fou", code + ".hkl", code + ".bac", code + ".spr", code + ".cif",
                                    code + "_prof.cif", code + ".vesta", code + "1.scn"}) {
        EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
        EXPECT_TRUE(test_support::No_Temporary_Files(dir.path() / name)) << name;
    }
    // REFINORA_KEEP_CIF=<directory> keeps the CIF files for the strict parser's check
    // (scripts/refinement/check_cif_with_gemmi.py).
    if (const char* keep = std::getenv("REFINORA_KEEP_CIF"); keep && *keep) {
        fs::create_directories(keep);
        for (const std::string& name : {code + ".cif", code + "_prof.cif"})
            fs::copy_file(dir.path() / name, fs::path(keep) / ("final_job_" + name), fs::copy_options::overwrite_existing);
    }
    // the control file and the data file are the job's inputs, untouched
    EXPECT_EQ(test_support::Read_File(dir.path() / (code + ".rcf")), control);

    const std::vector<std::string> cif = test_support::Read_Lines(dir.path() / (code + ".cif"));
    LTMD_Structure_Files::Clear_Structure_File_Error();
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Structure_Files::Read_Cif_Structure(cif, int(cif.size()), cell, group, atoms, std::nullopt, 1);
    ASSERT_FALSE(LTMD_Structure_Files::Structure_File_Error) << LTMD_Structure_Files::Structure_File_Error_Message;
    const Phase_Record& ph = Phase[0];
    const Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(cell.Lengths[i], pp.Direct_Cell[i], 5.1e-5f * pp.Direct_Cell[i]);
    ASSERT_EQ(atoms.N_Atoms, ph.Nat);
    for (int k = 0; k < ph.Nat; ++k) {
        const Atom_Record& a = Atom[std::size_t(k)];
        EXPECT_EQ(atoms.Atom[std::size_t(k)].Label, a.Atom);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(atoms.Atom[std::size_t(k)].X[i], a.Param[i], 5.1e-5f) << a.Atom;
    }

    // the powder CIF's point rows: the points of 10 to 88 degrees (the excluded regions out)
    const std::vector<std::string> prof = test_support::Read_Lines(dir.path() / (code + "_prof.cif"));
    const Pattern_Record& pat = Per_Pattern_Block[0];
    int inside = 0;
    for (int i = 1; i <= pat.NPTS; ++i) {
        const float x = Pattern_Point_Arrays.TXV(i - 1, 0);
        bool excluded = false;
        for (int e = 0; e < pat.Nex; ++e) excluded = excluded || (x >= pat.LowT[std::size_t(e)] && x <= pat.HighT[std::size_t(e)]);
        if (!excluded) ++inside;
    }
    int declared = -1;
    for (const std::string& line : prof)
        if (line.rfind("_pd_proc_number_of_points", 0) == 0) declared = std::stoi(line.substr(25));
    EXPECT_GT(inside, 3000);
    EXPECT_NEAR(declared, inside, 2) << "points inside the excluded regions' edges may count either way";
}

}  // namespace
