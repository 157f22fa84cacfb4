// Whole-field numbers and the parts of a file name used by the reflection keyword groups.
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/keywords/matrix_arguments.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ReflectionKeywordFields, NumbersAreReadFromTheWholeField) {
    struct Case {
        std::string field;
        std::optional<float> real;
        std::optional<int> integer;
    };
    // A number counts only when it fills its field: one leading sign passes, while "+-1", "5X" and
    // "1/2" do not. A point or an exponent rules out the integer, so "5." is real only. 1E99 is
    // past the range of a float, and 99999999999 fits a float but not a 32-bit int.
    const std::vector<Case> cases = {
        {"3", 3.0f, 3},         {"-2", -2.0f, -2},     {"+4", 4.0f, 4},        {"2.5", 2.5f, std::nullopt},
        {".5", 0.5f, std::nullopt}, {"5.", 5.0f, std::nullopt}, {"1e-2", 0.01f, std::nullopt},
        {"1.5E+1", 15.0f, std::nullopt}, {"5X", std::nullopt, std::nullopt}, {"1/2", std::nullopt, std::nullopt},
        {"2*3", std::nullopt, std::nullopt}, {"4,5", std::nullopt, std::nullopt}, {"NAN", std::nullopt, std::nullopt},
        {"INF", std::nullopt, std::nullopt}, {"1E99", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt}, {"99999999999", 99999999999.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // -7 appears in no row, so it shows whether a refused field left the output argument
        // alone. "2.5" sets real to 2.5, yet integer must still be -7.
        float real = -7.0f;
        int integer = -7;
        EXPECT_EQ(Calculator::Read_Real_Field(c.field, real), c.real.has_value());
        EXPECT_FLOAT_EQ(real, c.real.value_or(-7.0f));
        EXPECT_EQ(Calculator::Read_Integer_Field(c.field, integer), c.integer.has_value());
        EXPECT_EQ(integer, c.integer.value_or(-7));
    }
}

TEST(ReflectionKeywordFields, ExtensionIsAfterTheLastPointOfTheName) {
    struct Case {
        std::string path, extension, stem;
    };
    // A point counts only behind the last / or \, so "./run.2/x" has no extension and its stem is
    // the whole path. "x." has an empty extension too, but its stem loses the point.
    const std::vector<Case> cases = {
        {"DATA.HKL", "HKL", "DATA"},
        {"my.data.cif", "cif", "my.data"},
        {"./run.2/x", "", "./run.2/x"},
        {"./run.2/x.hkl", "hkl", "./run.2/x"},
        {"C:\\run.2\\x", "", "C:\\run.2\\x"},
        {"C:\\run\\x.raw", "raw", "C:\\run\\x"},
        {"x.", "", "x"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Calculator::File_Extension(c.path), c.extension);
        EXPECT_EQ(Calculator::File_Stem(c.path), c.stem);
    }
}

}  // namespace
