// Support for hklmergew's tests: a scratch folder entered for each test, files written and
// read whole, and the window kit started headless when a test needs it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"
#include "tools/hklmergew/reduction_setup.hpp"

namespace Hklmergew_Test {

namespace fs = std::filesystem;

using test_support::Read_File;
using test_support::Read_Lines;
using test_support::Write_File;

// A newline follows each line, the last one too, so {"a", "b"} becomes "a\nb\n" and an empty list
// gives an empty text instead of a lone newline.
inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The fixtures of hklmerge's own tests: reflection files with their control files.
inline fs::path Hklmerge_Data() { return fs::path(REFINORA_TEST_DATA).parent_path().parent_path() / "hklmerge" / "data"; }

// Being an inline variable, it can sit in a header that several test sources include and still be
// one object for the whole test program.
inline const Hklmergew::Mat3<float> Unit = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// A record that uses every line of the file.
inline Hklmergew::Reduction_Setup Full_Setup() {
    using namespace Hklmergew;
    // Each optional value is set together with its _Given flag, since a value without its flag
    // would count as left out. A member added to the record needs a line here and another in
    // Expect_Same, or its loss would go unnoticed.
    Reduction_Setup s;
    s.Title = "twinned crystal at 2 K";
    // The blank is deliberate test data: a reader that stopped at the first blank would return
    // "data/run".
    s.Input_File = "data/run 12.hkl";
    s.Cell_Lengths = {7.1f, 9.3f, 6.4f};
    s.Cell_Angles = {90.0f, 104.0f, 90.0f};
    s.Cell_Given = true;
    s.Space_Group = "P 1 21/c 1";
    s.Wavelength = 1.2f;
    s.Wavelength_Given = true;
    s.Data_Format = 4;
    s.Transformation = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    s.Transformation_Given = true;
    s.Friedel = false;
    s.Scale = 0.05f;
    s.Scale_Given = true;
    s.Powder = true;
    s.Epsilon = 0.02f;
    s.Epsilon_Given = true;
    s.Warning_Threshold = 0.3f;
    s.Warning_Threshold_Given = true;
    s.Propagation_Vector = {0.5f, 0.0f, -0.25f};
    s.Propagation_Vector_Given = true;
    s.Average_K_Domains = true;
    s.Twin = true;
    // The "!" starts a comment line elsewhere in a control file; inside a name it has to survive
    // as ordinary text.
    s.Twin_Name = "turned about c ! three domains";
    s.Diffractometer = "D9";
    s.Twin_Type = 1;
    s.Twin_Space_Group = "P 21 21 21";
    s.Twin_Space_Group_Given = true;
    // The count has to agree with the matrices filled in below, indices 0 to 2.
    s.Number_Of_Domains = 3;
    s.Twin_Matrices[0] = Unit;
    s.Twin_Matrices[1] = {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}};
    s.Twin_Matrices[2] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}}};
    s.UB_Matrix = {{{0.1f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.3f}}};
    s.UB_Matrix_Given = true;
    s.UB_Transformation = Unit;
    s.UB_Transformation_Given = true;
    return s;
}

inline void Expect_Same(const Hklmergew::Reduction_Setup& a, const Hklmergew::Reduction_Setup& b) {
    EXPECT_EQ(a.Title, b.Title);
    EXPECT_EQ(a.Input_File, b.Input_File);
    EXPECT_EQ(a.Cell_Lengths, b.Cell_Lengths);
    EXPECT_EQ(a.Cell_Angles, b.Cell_Angles);
    EXPECT_EQ(a.Cell_Given, b.Cell_Given);
    EXPECT_EQ(a.Space_Group, b.Space_Group);
    EXPECT_EQ(a.Wavelength, b.Wavelength);
    EXPECT_EQ(a.Wavelength_Given, b.Wavelength_Given);
    EXPECT_EQ(a.Data_Format, b.Data_Format);
    EXPECT_EQ(a.Transformation, b.Transformation);
    EXPECT_EQ(a.Transformation_Given, b.Transformation_Given);
    EXPECT_EQ(a.Friedel, b.Friedel);
    EXPECT_EQ(a.Scale, b.Scale);
    EXPECT_EQ(a.Scale_Given, b.Scale_Given);
    EXPECT_EQ(a.Powder, b.Powder);
    EXPECT_EQ(a.Epsilon, b.Epsilon);
    EXPECT_EQ(a.Epsilon_Given, b.Epsilon_Given);
    EXPECT_EQ(a.Warning_Threshold, b.Warning_Threshold);
    EXPECT_EQ(a.Warning_Threshold_Given, b.Warning_Threshold_Given);
    EXPECT_EQ(a.Propagation_Vector, b.Propagation_Vector);
    EXPECT_EQ(a.Propagation_Vector_Given, b.Propagation_Vector_Given);
    EXPECT_EQ(a.Average_K_Domains, b.Average_K_Domains);
    EXPECT_EQ(a.Twin, b.Twin);
    EXPECT_EQ(a.Twin_Name, b.Twin_Name);
    EXPECT_EQ(a.Diffractometer, b.Diffractometer);
    EXPECT_EQ(a.Twin_Type, b.Twin_Type);
    EXPECT_EQ(a.Twin_Space_Group, b.Twin_Space_Group);
    EXPECT_EQ(a.Twin_Space_Group_Given, b.Twin_Space_Group_Given);
    EXPECT_EQ(a.Number_Of_Domains, b.Number_Of_Domains);
    EXPECT_EQ(a.Twin_Matrices, b.Twin_Matrices);
    EXPECT_EQ(a.UB_Matrix, b.UB_Matrix);
    EXPECT_EQ(a.UB_Matrix_Given, b.UB_Matrix_Given);
    EXPECT_EQ(a.UB_Transformation, b.UB_Transformation);
    EXPECT_EQ(a.UB_Transformation_Given, b.UB_Transformation_Given);
}

// Each test works in a folder of its own, entered at the start and left at the end; the
// record, the status word and the library's recorded boxes start afresh.
class Scratch_Folder : public ::testing::Test {
protected:
    // The starting folder is noted before anything can fail: when the ASSERT below leaves this
    // method early, GoogleTest still calls TearDown, which needs start_.
    void SetUp() override {
        start_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "hklmergew_test_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, hence the writable string; afterwards
        // pattern holds the name of the folder that was really made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::current_path(folder_);
        // These records belong to the process, not to the fixture, so without the resets a test
        // would see what an earlier one in the same run left behind.
        Hklmergew::Clear_Reduction_Setup();
        Hklmergew::Reduction_Part().Command_Status = 0;
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
    }
    // The test's folder is left before it is removed. The error_code form of remove_all keeps a
    // failed clean-up from throwing.
    void TearDown() override {
        fs::current_path(start_);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // The texts of the message boxes the library showed, in order.
    static std::vector<std::string> Box_Texts() {
        // The texts are copied, so the list stays valid after the recorded boxes are reset.
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes) texts.push_back(box.text);
        return texts;
    }

    // Working directory from before the test, to which TearDown returns.
    fs::path start_;
    // Set once mkdtemp has succeeded; it stays empty otherwise, and remove_all then finds nothing
    // to delete.
    fs::path folder_;
};

}  // namespace Hklmergew_Test
