// Test fixture of the report: a working group filled by hand, the result file on unit 2 in a
// temporary directory, the comparison tolerance of the input in force.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/modalis/report/irreps_report.hpp"

namespace report_test {

using namespace Modalis;

inline constexpr double Two_Pi = 2.0 * std::numbers::pi;

class Report_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved_tolerance_ = LTMD_Numerics::Numerics_Tolerance;
        LTMD_Numerics::Set_Comparison_Tolerance(Input_Tolerance);
        LTMD_Space_Group_Operations::Current_Hexagonal_Axes = false;
        State().Num_Ops = 0;
        State().Num_Irreps = 0;
        State().Irrep_Dims.fill(0);
        // The irrep tables are megabytes: cleared in place, not through a temporary.
        std::memset(static_cast<void*>(&State().Irrep_Modulus), 0, sizeof State().Irrep_Modulus);
        std::memset(static_cast<void*>(&State().Irrep_Phase), 0, sizeof State().Irrep_Phase);
        std::memset(&State().Irrep_Char_Re, 0, sizeof State().Irrep_Char_Re);
        std::memset(&State().Irrep_Char_Im, 0, sizeof State().Irrep_Char_Im);
        std::memset(&State().Group_Rotations, 0, sizeof State().Group_Rotations);
        std::memset(&State().Group_Translations, 0, sizeof State().Group_Translations);
        State().Op_Determinants.fill(0);
        State().Op_K_Phase.fill(0.0f);
        for (std::string& s : State().Op_Texts) s.clear();
        for (std::string& s : State().Op_Labels) s.clear();
        State().Kvec = {0.0f, 0.0f, 0.0f};
        Clear_Phase_Registry();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("modalis_report_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::create_directories(dir_);
    }

    void TearDown() override {
        runtime::Close(Result_Unit);
        LTMD_Numerics::Numerics_Tolerance = saved_tolerance_;
        LTMD_Space_Group_Operations::Current_Hexagonal_Axes = false;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Appends operator n = Num_Ops + 1 from its "x,y,z" text; its label is SYMM_K(n).
    void Add_Op(std::string_view text) {
        const std::size_t n = std::size_t(State().Num_Ops++);
        LTMD_Space_Group_Operations::Read_Operator_Text(text, 1, State().Group_Rotations[n], &State().Group_Translations[n]);
        State().Op_Labels[n] = runtime::Format("(a,i2,a)", "SYMM_K(", int(n) + 1, ")");
    }

    void Add_Op(const Mat3<int>& rotation, const Vec3<float>& translation) {
        const std::size_t n = std::size_t(State().Num_Ops++);
        State().Group_Rotations[n] = rotation;
        State().Group_Translations[n] = translation;
        State().Op_Labels[n] = runtime::Format("(a,i2,a)", "SYMM_K(", int(n) + 1, ")");
    }

    // Matrix element (r, c) (1-based) of irrep j at operator n.
    static void Set_Entry(int n, int j, int r, int c, float modulus, float phase) {
        State().Irrep_Modulus[std::size_t(n - 1)][std::size_t(j - 1)][std::size_t(r - 1)][std::size_t(c - 1)] = modulus;
        State().Irrep_Phase[std::size_t(n - 1)][std::size_t(j - 1)][std::size_t(r - 1)][std::size_t(c - 1)] = phase;
    }

    // Runs the report into the result file and returns its lines.
    std::vector<std::string> Run_Report() {
        return Capture([] { Write_Little_Group_Irreps(); });
    }

    template <class F>
    std::vector<std::string> Capture(F&& action) {
        const std::string path = (dir_ / "job.mdl").string();
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(Result_Unit, path, options).ok());
        try {
            action();
        } catch (...) {
            runtime::Close(Result_Unit);
            throw;
        }
        runtime::Close(Result_Unit);
        std::vector<std::string> lines;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Index of the first line equal to `line` at or after `from`, or -1.
    static int Find_Line(const std::vector<std::string>& lines, std::string_view line, int from = 0) {
        for (int i = from; i < int(lines.size()); ++i)
            if (lines[std::size_t(i)] == line) return i;
        return -1;
    }

    // Index of the first line that starts with `prefix` at or after `from`, or -1.
    static int Find_Prefix(const std::vector<std::string>& lines, std::string_view prefix, int from = 0) {
        for (int i = from; i < int(lines.size()); ++i)
            if (std::string_view(lines[std::size_t(i)]).substr(0, prefix.size()) == prefix) return i;
        return -1;
    }

    // Matrix of irrep j (1-based) at operator n (1-based) as complex numbers.
    static std::complex<double> Entry(int n, int j, int r, int c) {
        const float m = State().Irrep_Modulus[std::size_t(n - 1)][std::size_t(j - 1)][std::size_t(r - 1)][std::size_t(c - 1)];
        const float p = State().Irrep_Phase[std::size_t(n - 1)][std::size_t(j - 1)][std::size_t(r - 1)][std::size_t(c - 1)];
        return std::polar(double(m), Two_Pi * double(p));
    }

    // The reduced operators and the corrected matrices form a projective representation with
    // the factor of the translations: D(g) D(h) = exp(2 pi i k.(t_g + R_g t_h - t_gh)) D(gh),
    // gh being the operator of the list with the rotation R_g R_h.
    static void Expect_Projective_Law(double tolerance = 1e-5) {
        for (int g = 1; g <= State().Num_Ops; ++g) {
            for (int h = 1; h <= State().Num_Ops; ++h) {
                const auto& rg = State().Group_Rotations[std::size_t(g - 1)];
                const auto& rh = State().Group_Rotations[std::size_t(h - 1)];
                Mat3<int> rgh{};
                for (int a = 0; a < 3; ++a)
                    for (int b = 0; b < 3; ++b)
                        for (int c = 0; c < 3; ++c) rgh[a][b] += rg[a][c] * rh[c][b];
                int gh = 0;
                for (int n = 1; n <= State().Num_Ops; ++n)
                    if (State().Group_Rotations[std::size_t(n - 1)] == rgh) gh = n;
                ASSERT_GT(gh, 0) << "the operators are not closed: " << g << " x " << h;
                double kt = 0.0;
                for (int a = 0; a < 3; ++a) {
                    double t = State().Group_Translations[std::size_t(g - 1)][std::size_t(a)] -
                               State().Group_Translations[std::size_t(gh - 1)][std::size_t(a)];
                    for (int c = 0; c < 3; ++c) t += rg[a][c] * State().Group_Translations[std::size_t(h - 1)][std::size_t(c)];
                    kt += State().Kvec[std::size_t(a)] * t;
                }
                const std::complex<double> factor = std::polar(1.0, Two_Pi * kt);
                for (int j = 1; j <= State().Num_Irreps; ++j) {
                    const int d = State().Irrep_Dims[std::size_t(j - 1)];
                    for (int r = 1; r <= d; ++r) {
                        for (int c = 1; c <= d; ++c) {
                            std::complex<double> product = 0.0;
                            for (int l = 1; l <= d; ++l) product += Entry(g, j, r, l) * Entry(h, j, l, c);
                            EXPECT_NEAR(std::abs(product - factor * Entry(gh, j, r, c)), 0.0, tolerance)
                                << "irrep " << j << ", operators " << g << " x " << h << ", entry " << r << c;
                        }
                    }
                }
            }
        }
    }

    // Orthogonality of the characters left by the report: sum over G_k of chi_i conj(chi_j)
    // equals the order of G_k when i = j and 0 otherwise.
    static void Expect_Character_Orthogonality(double tolerance = 1e-4) {
        for (int i = 0; i < State().Num_Irreps; ++i) {
            for (int j = 0; j < State().Num_Irreps; ++j) {
                std::complex<double> sum = 0.0;
                for (int n = 0; n < State().Num_Ops; ++n)
                    sum += std::complex<double>(State().Irrep_Char_Re[std::size_t(i)][std::size_t(n)],
                                                State().Irrep_Char_Im[std::size_t(i)][std::size_t(n)]) *
                           std::complex<double>(State().Irrep_Char_Re[std::size_t(j)][std::size_t(n)],
                                                -State().Irrep_Char_Im[std::size_t(j)][std::size_t(n)]);
                EXPECT_NEAR(std::abs(sum - (i == j ? double(State().Num_Ops) : 0.0)), 0.0, tolerance)
                    << "irreps " << i + 1 << " and " << j + 1;
            }
        }
    }

private:
    float saved_tolerance_ = 0.0f;
    std::filesystem::path dir_;
};

}  // namespace report_test
