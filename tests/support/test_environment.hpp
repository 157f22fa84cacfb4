// What a fixture changes around a test and puts back after it: the environment variables it
// sets, and a folder named after the test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// A folder "<prefix>_<suite>_<test>_<process>" in the temporary directory for the test that
// runs now (the process number keeps two build trees apart).
inline std::filesystem::path Test_Folder_Path(const std::string& prefix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() / (prefix + "_" + info->test_suite_name() + "_" + info->name() + "_" +
                                                     std::to_string(::getpid()));
}

// The values of the named environment variables (or that they are unset), put back by
// Restore() or when the object goes.
class Kept_Environment {
public:
    explicit Kept_Environment(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            kept_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~Kept_Environment() { Restore(); }
    Kept_Environment(const Kept_Environment&) = delete;
    Kept_Environment& operator=(const Kept_Environment&) = delete;

    void Restore() {
        for (const auto& [name, value] : kept_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        kept_.clear();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

}  // namespace test_support
