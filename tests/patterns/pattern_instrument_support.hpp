// Test support for the pattern readers: a fixture file written from a text, opened on a free
// unit, read by the reader under test and closed again.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "library/patterns/pattern_record.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

namespace pattern_tests {

using LTMD_Diffraction_Patterns::Diffraction_Pattern;

inline void Write_Text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Writes text to a scratch file, reads it with reader(unit, pattern) into pattern and closes
// the unit. The unit must be closed afterwards whatever the reader did.
template <class Reader>
void Read_From_Text(Reader reader, const std::string& text, Diffraction_Pattern& pattern, const std::string& name = "fixture.dat") {
    test_support::Scratch_Directory dir("patterns_read");
    const auto path = dir.path() / name;
    Write_Text(path, text);
    const int unit = runtime::Free_Unit();
    ASSERT_GT(unit, 0);
    ASSERT_TRUE(runtime::Open(unit, path.string()).ok());
    reader(unit, pattern);
    runtime::Close(unit);
}

template <class Reader>
Diffraction_Pattern Read_Text(Reader reader, const std::string& text, const std::string& name = "fixture.dat") {
    Diffraction_Pattern pattern;
    Read_From_Text(reader, text, pattern, name);
    return pattern;
}

// X(i) = X_Min + (i - 1) Step for every point, and the arrays cover Point_Count.
inline void Expect_Constant_Step_Abscissae(const Diffraction_Pattern& p) {
    ASSERT_GE(p.X.size(), static_cast<std::size_t>(p.Point_Count));
    for (int i = 0; i < p.Point_Count; ++i)
        EXPECT_FLOAT_EQ(p.X[static_cast<std::size_t>(i)], p.X_Min + static_cast<float>(i) * p.Step) << "point " << i + 1;
}

// One malformed-input row: a file and the message the reader must give.
struct Malformed_Case {
    const char* what;
    std::string text;
    std::string message;
};

template <class Reader>
void Expect_Messages(Reader reader, const std::vector<Malformed_Case>& cases) {
    for (const Malformed_Case& c : cases) {
        SCOPED_TRACE(c.what);
        LTMD_Diffraction_Patterns::Clear_Pattern_Error();
        Diffraction_Pattern p;
        Read_From_Text(reader, c.text, p);
        EXPECT_TRUE(LTMD_Diffraction_Patterns::Pattern_Error_Flag);
        EXPECT_EQ(LTMD_Diffraction_Patterns::Pattern_Error_Message, c.message);
        // Whatever was filled stays inside the arrays.
        EXPECT_LE(p.X.size(), p.Y.size());
    }
}

}  // namespace pattern_tests
