// Reflection export files against lines written by gfortran from the same formats and values
// (data/reflection_exports.f90): every Fou layout and every Hkl layout as a table of cases, the
// intensity list of a profile-matching phase with and without propagation vectors, the .sav
// file appended to an earlier run's; and the grouped intensities, which leave every other
// reflection's stored values as they were.
#include "refinement/output/reflection_exports.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

// Every expected file comes from the test data directory, and tests compare whole vectors of
// lines, so a missing, extra or reordered line fails just as a wrong digit does.
std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / name);
}

// The three reflections of the gfortran program: a satellite of code 1, a code-2 reflection and
// a weak code-1 reflection whose O was floored.
std::vector<Final_Reflection> Reflections() {
    // These values are the input behind the stored fixtures. Changing one here means regenerating
    // the expected lines from the same value in the gfortran program.
    std::vector<Final_Reflection> r(3);
    const int h[] = {1, 2, 0}, k[] = {-2, 0, 0}, l[] = {3, 0, 4}, code[] = {1, 2, 1}, ivk[] = {1, 0, 0}, mlt[] = {4, 2, 2};
    // The first row is the satellite's indices plus the propagation vector set in SetUp: (1, -2,
    // 3) + (0.5, 0, 0.25) = (1.5, -2, 3.25). The other two have Ivk 0, so their real indices equal
    // the integer ones.
    const float hr[3][3] = {{1.5f, -2.0f, 3.25f}, {2.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f}};
    const float pos[] = {35.125f, 40.5f, 45.0f}, hw[] = {0.1234f, 0.15f, 0.2f}, d[] = {2.5f, 2.2f, 2.0f};
    const float lp[] = {12.5f, 10.0f, 8.0f}, ff[] = {156.25f, 90.0f, 0.00004f}, phi[] = {0.7f, 0.0f, 1.2f};
    const float a[] = {10.5f, 9.0f, 0.001f}, b[] = {-6.25f, 1.0f, 0.002f}, corr[] = {0.95f, 1.0f, 1.1f};
    const float icalc[] = {1234.5f, 900.0f, 0.01f}, iobs[] = {1200.25f, 950.0f, 0.0005f};
    const float sig[] = {35.5f, 30.0f, 0.02f}, rho[] = {1.05f, 0.98f, 1.0f}, o[] = {0.8f, 0.9f, 1.0e-8f};
    const float v[] = {0.0004f, 0.0009f, 0.0001f}, fo[] = {11.5f, 9.4f, 0.003f}, fc[] = {12.25f, 9.1f, 0.004f};
    const float sfo[] = {0.35f, 0.3f, 0.001f};
    for (int i = 0; i < 3; ++i) {
        Final_Reflection& x = r[std::size_t(i)];
        // Numbering starts at 1, as for a first phase; the grouped-intensities test adds 3 to u to
        // turn 1 to 3 into 4 to 6.
        x.u = i + 1;
        x.Number = i + 1;
        x.h = h[i], x.k = k[i], x.l = l[i], x.Code = code[i], x.Ivk = ivk[i], x.Mult = mlt[i];
        x.Hr = {hr[i][0], hr[i][1], hr[i][2]};
        x.Position = pos[i], x.Hw = hw[i], x.D = d[i], x.Lp = lp[i], x.F2 = ff[i], x.Phase_Angle = phi[i];
        x.A = a[i], x.B = b[i], x.Corr = corr[i], x.Scale = 0.002f, x.Icalc = icalc[i], x.Iobs = iobs[i];
        // Only the third reflection carries the floored flag, matching its O of 1.0e-8.
        x.Sigma = sig[i], x.Rho = rho[i], x.O = o[i], x.V = v[i], x.O_Floored = i == 2;
        x.Fo = fo[i], x.Fc = fc[i], x.Sigma_Fo = sfo[i];
    }
    return r;
}

struct Reflection_Exports : ::testing::Test {
    // As a member it is built before SetUp and destroyed after TearDown, so the units are closed
    // before the directory object goes. The tests name their files without a path.
    test_support::Scratch_Directory dir{"output_reflection_exports", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        // A fresh record for each test keeps the Pattern_File_Numbering that one test switches on
        // from changing the file names expected by the next.
        Job_File_State = Job_File_State_Record{};
        // The limits are set before the arrays are allocated. Eight reflections cover the six of
        // the two-phase test and leave two rows belonging to no phase.
        Refinement_Limits.MaxPOINT = 8;
        Refinement_Limits.MaxREFLX = 8;
        Refinement_Limits.MaxPARAM = 4;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "rex";
        Job.Nph = 1;
        Phase_Record& ph = Phase[0];
        ph.Phase_Name = "Lead sulphate anglesite, a name of more than thirty characters";
        ph.Space_Group_Symbol = "P n m a";
        ph.ATZ = 1213.0f;
        ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.25f};
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Numor = 1234;
        p.Sample_Temperature = 295.5f;
        p.Lambda1 = 1.54056f;
        // Must agree with the number of reflections that Reflections() returns.
        p.Phase[0].Reflection_Count = 3;
        p.Phase[0].Direct_Cell = {8.479f, 5.397f, 6.958f, 90.0f, 90.0f, 90.0f};
        Reflection_Arrays.ICOD(0, 0) = 7;
    }
    void TearDown() override {
        // Block closes its own unit; closing both again here covers a test that ends before
        // reaching that point.
        runtime::Close(Fourier_File_Unit);
        runtime::Close(Reflection_File_Unit);
        Deallocate_Refinement_Arrays(Process_Job);
        Reset_Model_Defaults(Process_Job);
    }
    // The phase's block of the exports, with units 9 and 10 opened as the driver opens them.
    static std::vector<std::string> Block(int unit, const std::string& name) {
        runtime::Open_Options o;
        // Replace starts the file afresh on each call, so Block returns the lines of one case
        // only, although all cases of a test share one file name.
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(unit, name, o).ok());
        Begin_Reflection_Exports(Process_Job, 1, 1);
        for (const Final_Reflection& r : Reflections()) Write_Reflection_Export_Lines(Process_Job, 1, 1, r);
        End_Reflection_Exports(Process_Job, 1, 1);
        // Closed before reading back, so that the complete output is in the file.
        runtime::Close(unit);
        return test_support::Read_Lines(name);
    }
};

TEST_F(Reflection_Exports, EveryFouLayout) {
    struct Case {
        int fou, jbt;
    };
    // The order is that of the blocks in the fixture: a new case needs its lines at the same place
    // there. The last two repeat layouts -2 and 3 with Jbt 2 instead of 0.
    const Case cases[] = {{1, 0},  {-1, 0}, {2, 0},  {7, 0},  {-2, 0}, {3, 0}, {-3, 0},
                          {4, 0},  {-4, 0}, {6, 0},  {-6, 0}, {5, 0},  {-2, 2}, {3, 2}};
    std::vector<std::string> all;
    for (const Case& c : cases) {
        Per_Pattern_Block[0].Fou = c.fou;
        Phase[0].Jbt = c.jbt;
        for (const std::string& line : Block(Fourier_File_Unit, "rex.fou")) all.push_back(line);
    }
    EXPECT_EQ(all, Fixture("fou_layouts.txt"));
}

TEST_F(Reflection_Exports, EveryHklLayout) {
    struct Case {
        int hkl, job, uni, nvk;
    };
    // Layout 1 is taken through the four combinations of Uni and Nvk, then with Job 2 and 4;
    // layouts 4 and 5 run with and without a propagation vector. Each case sets all four fields,
    // so nothing carries over from the one before.
    const Case cases[] = {{1, 0, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  {1, 2, 0, 0},
                          {1, 4, 0, 0}, {2, 0, 0, 0}, {-2, 0, 0, 0}, {3, 0, 0, 0}, {-3, 0, 0, 0},
                          {4, 0, 0, 1}, {4, 0, 0, 0}, {5, 0, 0, 1},  {5, 0, 0, 0}, {6, 0, 0, 0}};
    std::vector<std::string> all;
    for (const Case& c : cases) {
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Hkl = c.hkl;
        p.Job = c.job;
        p.Uni = c.uni;
        Phase[0].Nvk = c.nvk;
        for (const std::string& line : Block(Reflection_File_Unit, "rex.hkl")) all.push_back(line);
    }
    EXPECT_EQ(all, Fixture("hkl_layouts.txt"));

    // Hkl 10 writes nothing to an open unit.
    Per_Pattern_Block[0].Hkl = 10;
    // The unit is opened with Replace, so the lines of the last layout are gone and an empty
    // result means that this call wrote none.
    EXPECT_TRUE(Block(Reflection_File_Unit, "rex.hkl").empty());
}

TEST_F(Reflection_Exports, IntensityListOfAProfileMatchingPhase) {
    struct Case {
        int jbt, nvk;
        const char* fixture;
    };
    for (const Case& c : {Case{2, 0, "phase_list_jbt2.txt"}, Case{-2, 1, "phase_list_jbt-2.txt"}}) {
        Phase[0].Jbt = c.jbt;
        Phase[0].Nvk = c.nvk;
        // Both passes write the same name. Without the removal, the file left by the first would
        // fail the second's check that nothing exists before the end call.
        fs::remove("rex1.hkl");
        Begin_Reflection_Exports(Process_Job, 1, 1);
        for (const Final_Reflection& r : Reflections()) Write_Reflection_Export_Lines(Process_Job, 1, 1, r);
        EXPECT_FALSE(fs::exists("rex1.hkl"));  // written whole: in place once complete
        End_Reflection_Exports(Process_Job, 1, 1);
        EXPECT_EQ(test_support::Read_Lines("rex1.hkl"), Fixture(c.fixture));
    }
    // A multi-pattern job names it by the pattern too.
    Job_File_State.Pattern_File_Numbering = true;
    // No reflection is written between the two calls, yet the file must appear: the begin and end
    // calls alone create it.
    Begin_Reflection_Exports(Process_Job, 1, 1);
    End_Reflection_Exports(Process_Job, 1, 1);
    EXPECT_TRUE(fs::exists("rex1_1.hkl"));
}

TEST_F(Reflection_Exports, GroupedIntensitiesLeaveOtherReflectionsAlone) {
    // Phase 2 holds reflections 4 to 6; the rows of phase 1 (1 to 3) must keep their values.
    Job.Nph = 2;
    // Phase 2 starts as a copy of phase 1, its per-pattern record included, so it too has a count
    // of 3; only Jbt and Jvi differ.
    Phase[1] = Phase[0];
    Phase[1].Jbt = 2;
    Phase[1].Jvi = 11;
    Per_Pattern_Block[0].Phase[1] = Per_Pattern_Block[0].Phase[0];
    auto& ra = Reflection_Arrays;
    // Each row gets its own values, exact in a float, so a write to the wrong row shows under
    // plain equality. Row 5, for instance, holds 5.5, 105 and 6.
    for (int row = 0; row < 8; ++row) {
        ra.FHASEN(row, 0) = 0.5f + float(row);
        ra.FOBS(row, 0) = 100.0f + float(row);
        ra.SIGM(row, 0) = 1.0f + float(row);
    }
    Screen_Message_Capture screen;
    test_support::Report_File listing(7, "grouped_listing");
    Begin_Reflection_Exports(Process_Job, 1, 2);
    // Taken by value because u is changed: 1, 2, 3 become 4, 5, 6, which are rows 3 to 5 counted
    // from zero.
    for (Final_Reflection r : Reflections()) {
        r.u += 3;
        Write_Reflection_Export_Lines(Process_Job, 1, 2, r);
    }
    End_Reflection_Exports(Process_Job, 1, 2);
    // The check covers all eight rows, so the rows of phase 2 itself and the two unused ones must
    // be unchanged as well.
    for (int row = 0; row < 8; ++row) {
        EXPECT_EQ(ra.FHASEN(row, 0), 0.5f + float(row));
        EXPECT_EQ(ra.FOBS(row, 0), 100.0f + float(row));
        EXPECT_EQ(ra.SIGM(row, 0), 1.0f + float(row));
    }
    EXPECT_TRUE(fs::exists("rex2_cltr.int"));
}

TEST_F(Reflection_Exports, SavFileAppendsHeadingLinesAndEndMark) {
    Job.Rpa = 2;
    Job.Title = "COMM Saved results of a profile-matching run";
    Phase[0].Jbt = 2;
    Per_Pattern_Block[0].Plot_Range_Low = 30.0f;
    Per_Pattern_Block[0].Plot_Range_High = 40.0f;
    { std::ofstream("rex.sav") << "an earlier run\n-100\n"; }
    // The calls follow the layout of the file: heading, the phase's block, then the close. The
    // earlier run's lines are already on disk, since the stream that wrote them ended with its own
    // scope.
    Write_Sav_Heading(Process_Job, 1);
    Begin_Reflection_Exports(Process_Job, 1, 1);
    for (const Final_Reflection& r : Reflections()) Write_Reflection_Export_Lines(Process_Job, 1, 1, r);
    End_Reflection_Exports(Process_Job, 1, 1);
    Close_Sav_File(Process_Job, 1);
    // The fixture begins with the earlier run's lines, so overwriting instead of appending would
    // fail here.
    EXPECT_EQ(test_support::Read_Lines("rex.sav"), Fixture("sav_appended.txt"));
    EXPECT_TRUE(test_support::No_Temporary_Files("rex.sav"));
}

}  // namespace
