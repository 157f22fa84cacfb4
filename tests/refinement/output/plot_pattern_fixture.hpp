// The small two-phase pattern with an excluded region that the profile and plot-file tests
// share (the values of data/profile_file/profile_layouts.f90), and a run of a writer on an
// opened unit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace plot_fixture {

using namespace Refinement_Model;

constexpr int Points = 10;
constexpr int Refl = 3;

template <class T>
inline void Shape(Model_Array<T>& a, std::int64_t rows, std::int64_t inner = 1) {
    a.assign(std::size_t(rows * inner), T{});
    a.Rows = rows;
    a.Inner = inner;
    a.Columns = 1;
    a.Allocated = true;
}

inline int Packed(int phase, int code, int h, int k, int l) {
    return phase * (1 << 27) + code * (1 << 24) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128);
}

// The pattern of profile_layouts.f90.
inline void Set_Up_Pattern(int points = Points, int reflections = Refl) {
    Reset_Model_Defaults(Process_Job);
    Job.NPATT = 1;
    Job.Nph = 2;
    Job.Title = "A test pattern";
    Phase[0].Cell.Lengths = {8.47f, 5.39f, 6.95f};
    Phase[0].Cell.Angles = {90.0f, 90.0f, 90.0f};
    Phase[0].Space_Group_Symbol = "P n m a";
    Phase[0].Nvk = 0;
    Phase[1].Nvk = 0;
    Pattern_Record& p = Per_Pattern_Block[0];
    p.NPTS = points;
    p.Uni = 0;
    p.Prf = 3;
    p.Lambda1 = 1.54056f;
    p.Lambda2 = 1.54439f;
    p.Thmin = 10.0f;
    p.Step = 0.5f;
    p.Thmax = 14.5f;
    p.Constant_Step = 1;
    p.Pattern_Value[0] = 0.05f;
    p.Pattern_Value[1] = 0.01f;
    p.Pattern_Value[2] = -0.02f;
    p.Phase[1].Profile_Value[94] = 0.01f;  // Zero_ph of phase 2
    p.Nex = 1;
    p.LowT[0] = 11.0f;
    p.HighT[0] = 12.0f;
    p.Phase[0].Reflection_Count = 2;
    p.Phase[1].Reflection_Count = 1;
    auto& a = Pattern_Point_Arrays;
    for (auto* m : {&a.TXV, &a.Y, &a.YC, &a.BK, &a.VAR}) Shape(*m, std::max(points, 1));
    for (int i = 1; i <= points; ++i) {
        a.TXV[std::size_t(i - 1)] = 10.0f + 0.5f * float(i - 1);
        a.Y[std::size_t(i - 1)] = 100.0f + 13.5f * float(i);
        a.YC[std::size_t(i - 1)] = 95.0f + 12.25f * float(i);
        a.BK[std::size_t(i - 1)] = 20.0f + 0.5f * float(i);
        a.VAR[std::size_t(i - 1)] = 1.0f + float(i);
    }
    auto& r = Reflection_Arrays;
    const int rows = std::max(reflections, Refl);
    Shape(r.IREFS, rows);
    Shape(r.IHKL, rows);
    Shape(r.REFS, rows, 6);
    const int phase[] = {1, 1, 2}, h[] = {1, 1, 2}, k[] = {0, 1, 0}, l[] = {0, 1, -1}, ivk[] = {0, 0, 1};
    const float pos[] = {10.7f, 12.3f, 13.1f};
    for (int j = 0; j < rows; ++j) {
        const int s = j % Refl;
        r.IREFS(j, 0) = Packed(phase[s], s, h[s], k[s], l[s]);
        r.IHKL(j, 0) = ivk[s];
        r.REFS(j, 1, 0) = pos[s] + 0.01f * float(j / Refl);
        r.REFS(j, 3, 0) = 2.0f;
    }
}

// A suite on the pattern above: the arrays shaped by hand are released after each test, so that
// the next test of the program allocates the model's arrays anew.
struct Pattern_Test : ::testing::Test {
    void TearDown() override { Deallocate_Refinement_Arrays(Process_Job); }
};

// Runs a profile writer on unit 17 as the end of the run does and returns the file's lines.
template <class F>
std::vector<std::string> Written(const std::string& name, F write, int unit = 17) {
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    EXPECT_TRUE(runtime::Open(unit, name, o).ok());
    write();
    runtime::Close(unit);
    return test_support::Read_Lines(name);
}

}  // namespace plot_fixture
