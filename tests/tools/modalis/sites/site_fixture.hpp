// Test support for the modalis site routines: a working group taken from a space group of the
// library (optionally only the operators that keep k), a result file on its unit, and the
// console captured.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/units.hpp"
#include "tools/modalis/sites/site_analysis.hpp"

namespace Site_Test {

using Modalis::Mat3;
using Modalis::Vec3;

inline int Determinant(const Mat3<int>& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

// G is a vector of the reciprocal lattice of the space group of the run: integer components
// and an integer product with every centring vector.
inline bool Is_Reciprocal_Vector(const std::array<double, 3>& g) {
    for (const double v : g)
        if (std::fabs(v - std::round(v)) > 1e-5) return false;
    const auto& group = Modalis::State().Space_Group;
    for (int h = 1; h < group.Num_Lattice_Points && h < int(group.Centring_Vectors.size()); ++h) {
        const auto& c = group.Centring_Vectors[std::size_t(h)];
        const double p = g[0] * c[0] + g[1] * c[1] + g[2] * c[2];
        if (std::fabs(p - std::round(p)) > 1e-5) return false;
    }
    return true;
}

// k R equals k modulo the reciprocal lattice (k a row vector): R belongs to the group of k.
inline bool Keeps_K(const Mat3<int>& r, const Vec3<float>& k) {
    std::array<double, 3> diff{};
    for (std::size_t j = 0; j < 3; ++j) {
        double kr = 0.0;
        for (std::size_t i = 0; i < 3; ++i) kr += double(k[i]) * r[i][j];
        diff[j] = kr - double(k[j]);
    }
    return Is_Reciprocal_Vector(diff);
}

// The space group `symbol` of the library as the working group: its operators without the
// centring copies (those k keeps when `little_group`), texts, labels and determinants;
// k and whether k is equivalent to -k.
inline void Load_Working_Group(const std::string& symbol, const Vec3<float>& k = {}, bool little_group = false) {
    using namespace Modalis;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, State().Space_Group);
    ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
    State().Lattice_Letter = State().Space_Group.Lattice_Type.empty() ? 'P' : State().Space_Group.Lattice_Type[0];
    State().Kvec = k;
    State().K_Equiv_Minus_K = Keeps_K({{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, k);
    const int reduced = State().Space_Group.Multiplicity / std::max(State().Space_Group.Num_Lattice_Points, 1);
    State().Num_Ops = 0;
    for (int n = 0; n < reduced; ++n) {
        const auto& op = State().Space_Group.SYMOP[std::size_t(n)];
        if (little_group && !Keeps_K(op.Rotation, k)) continue;
        const std::size_t i = std::size_t(State().Num_Ops++);
        State().Group_Rotations[i] = op.Rotation;
        State().Group_Translations[i] = op.Translation;
        LTMD_Space_Group_Operations::Operator_Text_From_Matrix(op.Rotation, op.Translation, State().Op_Texts[i]);
        State().Op_Determinants[i] = Determinant(op.Rotation);
        char label[16];
        std::snprintf(label, sizeof label, "SYMM_K(%2d)", State().Num_Ops);
        State().Op_Labels[i] = label;
    }
}

// Lattice translations of the working lattice: integer vectors and the centring vectors.
inline bool Is_Translation(const Vec3<float>& d) {
    using namespace Modalis;
    const int points = std::max(1, State().Space_Group.Num_Lattice_Points);
    for (int h = 0; h < points; ++h) {
        Vec3<float> c{};
        if (h > 0) c = State().Space_Group.Centring_Vectors[std::size_t(h)];
        bool integer = true;
        for (std::size_t i = 0; i < 3; ++i) {
            const double v = double(d[i]) - double(c[i]);
            integer = integer && std::fabs(v - std::round(v)) < 1e-4;
        }
        if (integer) return true;
    }
    return false;
}

inline Vec3<float> Apply(const Mat3<int>& r, const Vec3<float>& t, const Vec3<float>& x) {
    Vec3<float> y{};
    for (std::size_t i = 0; i < 3; ++i) y[i] = float(r[i][0] * x[0] + r[i][1] * x[1] + r[i][2] * x[2] + t[i]);
    return y;
}

inline double Distance(const Vec3<float>& a, const Vec3<float>& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

// Clears what the site routines read and write, opens the result file on its unit and sets
// the tolerance of the input reading; everything is put back afterwards.
class Site_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace Modalis;
        saved_tolerance_ = LTMD_Numerics::Numerics_Tolerance;
        LTMD_Numerics::Set_Comparison_Tolerance(Input_Tolerance);
        State().Num_Ops = 0;
        State().Num_Irreps = 0;
        State().Num_Sites = 0;
        State().Site_Atom_Count = {};
        State().Site_Positions = {};
        for (auto& site : State().Site_Op_Pair_Text) site.fill(std::string());
        for (auto& site : State().Site_Op_Text) site.fill(std::string());
        for (auto& site : State().Site_Labels) site.fill(std::string());
        State().Phase_Signs = {};
        State().Irrep_Dims = {};
        State().Irrep_Char_Re = {};
        State().Irrep_Char_Im = {};
        State().Polar_Vectors = 1;
        State().Kvec = {};
        State().K_Equiv_Minus_K = true;
        State().Lattice_Letter = 'P';
        State().Space_Group = {};
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = (std::filesystem::temp_directory_path() /
                 ("modalis_sites_" + std::to_string(::getpid()) + "_" + name + ".mdl"))
                    .string();
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(Modalis::Result_Unit, path_, options).ok());
    }

    void TearDown() override {
        runtime::Close(Modalis::Result_Unit);
        std::filesystem::remove(path_);
        LTMD_Numerics::Set_Comparison_Tolerance(saved_tolerance_);
    }

    // The lines written to the result file so far (the unit is closed and opened again for
    // appending).
    std::vector<std::string> Result_Lines() {
        runtime::Close(Modalis::Result_Unit);
        std::vector<std::string> lines;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        runtime::Open_Options options;
        options.status = runtime::Status::Old;
        options.access = runtime::Access::Write;
        options.append = true;
        EXPECT_TRUE(runtime::Open(Modalis::Result_Unit, path_, options).ok());
        return lines;
    }

    void Capture_Console() { ::testing::internal::CaptureStdout(); }
    std::string Console_Text() {
        std::cout.flush();
        runtime::Flush(runtime::Output_Unit);
        return ::testing::internal::GetCapturedStdout();
    }

    // Site `site` with the given atoms, in the order given.
    static void Set_Site(int site, const std::vector<Vec3<float>>& atoms) {
        using namespace Modalis;
        State().Site_Atom_Count[std::size_t(site - 1)] = int(atoms.size());
        for (std::size_t a = 0; a < atoms.size(); ++a) State().Site_Positions[std::size_t(site - 1)][a] = atoms[a];
        State().Num_Sites = std::max(State().Num_Sites, site);
    }

private:
    float saved_tolerance_ = 0.0f;
    std::string path_;
};

}  // namespace Site_Test
