// Helpers of the export writers' tests: a little-endian field reader and a fixture: the module's error pair cleared around each test and a
// scratch directory of its own, named after the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "library/export/visualiser_export.hpp"
#include "tests/support/files.hpp"

namespace export_test {

// Little-endian fields of a file read into a string, assembled from single bytes whatever the
// byte order of the machine.
inline std::uint32_t u32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(b.at(at + std::size_t(k)));
    return v;
}
inline std::int32_t i32(const std::string& b, std::size_t at) { return static_cast<std::int32_t>(u32(b, at)); }
inline float f32(const std::string& b, std::size_t at) {
    const std::uint32_t v = u32(b, at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}
inline double f64(const std::string& b, std::size_t at) {
    const std::uint64_t v = (std::uint64_t(u32(b, at + 4)) << 32) | u32(b, at);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

class Export_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        LTMD_Visualiser_Export::Clear_Visualiser_Export_Error();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_.emplace(std::string(info->test_suite_name()) + "_" + info->name());
    }
    void TearDown() override {
        LTMD_Visualiser_Export::Clear_Visualiser_Export_Error();
        dir_.reset();
    }
    // A file name in the scratch directory.
    std::string base(const std::string& name) const { return (dir_->path() / name).string(); }
    std::optional<test_support::Scratch_Directory> dir_;
};

}  // namespace export_test
