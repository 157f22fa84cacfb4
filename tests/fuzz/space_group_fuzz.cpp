// Fuzz target: space-group symbols in every mode of Set_SpaceGroup, and operator texts.
//
// Input, one item per line:
//   line 1  the mode: empty for none (chosen from the symbol), else its text ("HMS", "hal",
//           "GEN", "FIX", "xyz"...); a leading '!' adds force_hall, a "#n" after the mode
//           passes n as the generator count (else the number of generator lines);
//   line 2  the symbol (Hermann-Mauguin, Hall, number or lattice letter);
//   line 3+ generator or operator texts.
// Every generator line is also read alone by Read_Operator_Text.
//
// On success the record must describe a group: counts that agree, operators of determinant
// +-1, identity first, every operator text reading back as its operator, and (outside "FIX",
// where the caller's list is taken as it is) the operators closed under products modulo the
// integer translations, without repeats.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "library/symmetry/space_group.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace sg = LTMD_Space_Group_Operations;
using fuzz_support::Invariant_Failed;

namespace {

int determinant(const LTMD::Mat3<int>& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Distance of a - b from the nearest integer, per component, largest of the three.
float translation_distance(const LTMD::Vec3<float>& a, const LTMD::Vec3<float>& b) {
    float worst = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = a[i] - b[i];
        worst = std::max(worst, std::fabs(d - std::round(d)));
    }
    return worst;
}

std::string describe(const sg::Symmetry_Group_Type& g) {
    return "symbol '" + g.HM_Symbol + "' hall '" + g.Hall_Symbol + "' mult " + std::to_string(g.Multiplicity) +
           " num_ops " + std::to_string(g.Num_Ops) + " centric " + std::to_string(g.Centric_Code) + " points " +
           std::to_string(g.Num_Lattice_Points);
}

constexpr float Translation_Tolerance = 2e-3f;

void check_operator_text(const std::string& text) {
    LTMD::Mat3<int> rotation{};
    LTMD::Vec3<float> translation{};
    sg::Read_Operator_Text(text, 1, rotation, &translation, true);
    const bool checked_ok = !sg::Space_Group_Error;
    if (checked_ok) {
        // The check refuses singular rotations only: "2x" stays readable for Wyckoff texts.
        const int d = determinant(rotation);
        FUZZ_CHECK(d != 0, "operator '" + text + "' accepted with a singular rotation");
        bool finite = true;
        for (float t : translation) finite = finite && std::isfinite(t);
        // Translations are written in fixed-width fields (a value too wide for them comes out as
        // asterisks, as a Fortran field would), so only translations of a few cells read back.
        if (finite && std::fabs(translation[0]) <= 2.0f && std::fabs(translation[1]) <= 2.0f &&
            std::fabs(translation[2]) <= 2.0f) {
            // The written text reads back as the same rotation.
            std::string written;
            sg::Operator_Text_From_Matrix(rotation, translation, written);
            LTMD::Mat3<int> again{};
            LTMD::Vec3<float> again_t{};
            sg::Read_Operator_Text(written, 1, again, &again_t, true);
            FUZZ_CHECK(!sg::Space_Group_Error, "'" + text + "' written as '" + written + "' does not read back: " +
                                                   sg::Space_Group_Error_Message);
            FUZZ_CHECK(again == rotation, "'" + text + "' written as '" + written + "' reads another rotation");
        }
    }
    // The unchecked form (Wyckoff texts) accepts more but must not fail where the checked one passed.
    LTMD::Mat3<int> loose{};
    LTMD::Vec3<float> loose_t{};
    sg::Read_Operator_Text(text, 1, loose, &loose_t, false);
    if (checked_ok) FUZZ_CHECK(!sg::Space_Group_Error, "'" + text + "' passes the checked read only");
}

void check_group(const sg::Symmetry_Group_Type& g, bool fixed_list) {
    const std::string what = describe(g);
    FUZZ_CHECK(g.Multiplicity >= 1 && g.Multiplicity <= sg::Max_Operators, what);
    FUZZ_CHECK(g.SYMOP.size() == std::size_t(g.Multiplicity), what);
    FUZZ_CHECK(g.SYMOPSYMB.size() == std::size_t(g.Multiplicity), what);
    FUZZ_CHECK(g.Num_Lattice_Points >= 1 && g.Num_Lattice_Points <= sg::Max_Centring_Vectors, what);
    FUZZ_CHECK(g.Centring_Vectors.size() == std::size_t(g.Num_Lattice_Points), what);
    FUZZ_CHECK(g.Centric_Code >= 0 && g.Centric_Code <= 2, what);
    FUZZ_CHECK(g.Num_Ops >= 1 && g.Num_Ops <= g.Multiplicity, what);

    for (int i = 0; i < g.Multiplicity; ++i) {
        const auto& op = g.SYMOP[std::size_t(i)];
        const int d = determinant(op.Rotation);
        FUZZ_CHECK(d == 1 || d == -1, what + ": operator " + std::to_string(i + 1) + " '" +
                                          g.SYMOPSYMB[std::size_t(i)] + "' has determinant " + std::to_string(d));
        LTMD::Mat3<int> r{};
        LTMD::Vec3<float> t{};
        sg::Read_Operator_Text(g.SYMOPSYMB[std::size_t(i)], 1, r, &t, true);
        FUZZ_CHECK(!sg::Space_Group_Error, what + ": text '" + g.SYMOPSYMB[std::size_t(i)] +
                                               "' does not read: " + sg::Space_Group_Error_Message);
        FUZZ_CHECK(r == op.Rotation && translation_distance(t, op.Translation) < Translation_Tolerance,
                   what + ": text '" + g.SYMOPSYMB[std::size_t(i)] + "' is not operator " + std::to_string(i + 1));
    }
    if (fixed_list) return;

    FUZZ_CHECK(g.Multiplicity == g.Num_Ops * (g.Centric_Code == 1 ? 1 : 2) * g.Num_Lattice_Points, what);
    const auto& first = g.SYMOP.front();
    const LTMD::Mat3<int> identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    FUZZ_CHECK(first.Rotation == identity && translation_distance(first.Translation, {0, 0, 0}) < Translation_Tolerance,
               what + ": first operator '" + g.SYMOPSYMB.front() + "'");

    // Operators grouped by rotation: the products and the repeats are looked up there.
    std::map<LTMD::Mat3<int>, std::vector<LTMD::Vec3<float>>> by_rotation;
    for (const auto& op : g.SYMOP) {
        auto& list = by_rotation[op.Rotation];
        for (const auto& t : list)
            FUZZ_CHECK(translation_distance(t, op.Translation) >= Translation_Tolerance,
                       what + ": an operator is listed twice");
        list.push_back(op.Translation);
    }
    auto product_listed = [&](const sg::Symmetry_Operator_Type& ab) {
        const auto it = by_rotation.find(ab.Rotation);
        if (it == by_rotation.end()) return false;
        for (const auto& t : it->second)
            if (translation_distance(t, ab.Translation) < Translation_Tolerance) return true;
        return false;
    };
    auto missing = [&](const sg::Symmetry_Operator_Type& ab, bool) {
        std::string text;
        sg::Operator_Text_From_Matrix(ab.Rotation, ab.Translation, text);
        Invariant_Failed(__FILE__, __LINE__, "closed under products", what + ": product '" + text + "' missing");
    };
    // Pure translations first, then every product.
    for (const auto& a : g.SYMOP)
        for (const auto& b : g.SYMOP) {
            const sg::Symmetry_Operator_Type ab = sg::Operator_Product(a, b);
            if (ab.Rotation == identity && !product_listed(ab)) return missing(ab, true);
        }
    for (const auto& a : g.SYMOP)
        for (const auto& b : g.SYMOP) {
            const sg::Symmetry_Operator_Type ab = sg::Operator_Product(a, b);
            if (!product_listed(ab)) return missing(ab, false);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return -1;
    const std::vector<std::string> lines = fuzz_support::Split_Lines(fuzz_support::As_Text(data, size), 400);
    std::string mode_line = lines.empty() ? std::string() : lines[0];
    const std::string symbol = lines.size() > 1 ? lines[1] : std::string();
    std::vector<std::string> generators(lines.size() > 2 ? lines.begin() + 2 : lines.end(), lines.end());

    std::optional<bool> force_hall;
    if (!mode_line.empty() && mode_line[0] == '!') {
        force_hall = true;
        mode_line.erase(0, 1);
    }
    std::optional<int> count;
    if (const auto hash = mode_line.find('#'); hash != std::string::npos) {
        const long n = std::strtol(mode_line.c_str() + hash + 1, nullptr, 10);
        count = static_cast<int>(std::clamp<long>(n, -1000000, 1000000));
        mode_line.erase(hash);
    } else if (!generators.empty()) {
        count = static_cast<int>(generators.size());
    }
    std::optional<std::string_view> mode;
    if (!mode_line.empty()) mode = mode_line;
    std::optional<std::span<const std::string>> texts;
    if (!generators.empty()) texts = std::span<const std::string>(generators);

    for (const auto& text : generators) check_operator_text(text);

    sg::Symmetry_Group_Type group;
    sg::Set_SpaceGroup(symbol, group, texts, count, mode, force_hall);
    if (!sg::Space_Group_Error) {
        std::string upper = mode_line.substr(0, 3);
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        check_group(group, upper == "FIX");
    }
    sg::Clear_Space_Group_Error();
    return 0;
}
