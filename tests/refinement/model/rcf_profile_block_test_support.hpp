// Shared set-up of the phase profile reader tests: a clean stretch of the model, a control
// file snippet open on unit 1, and a look at the line after the one the reader stopped at.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_further.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "tests/refinement/model/rcf_snippet_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace profile_test {

using namespace Refinement_Model;

// Phases and patterns the tests use; only these are cleared between tests (a whole
// per-pattern block is too large to rebuild for every test).
inline constexpr int Test_Phases = 3;
inline constexpr int Test_Patterns = 3;

inline Phase_Pattern_Record& Slots(int n, int k) {
    return Per_Pattern_Block[std::size_t(k - 1)].Phase[std::size_t(n - 1)];
}
inline float Value(int n, int k, int slot) { return Slots(n, k).Profile_Value[std::size_t(slot - 1)]; }
inline float Code(int n, int k, int slot) { return Slots(n, k).Profile_Code[std::size_t(slot - 1)]; }

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

class Profile_Reader_Test : public ::testing::Test {
protected:
    test_support::Scratch_Directory dir{"rcf_profile"};

    void SetUp() override {
        Job.NPATT = 1;
        Job.Cry = 0;
        Job.Nph = 1;
        for (int k = 1; k <= Test_Patterns; ++k) {
            Pattern_Record& p = Per_Pattern_Block[std::size_t(k - 1)];
            p.Pattern_Value.fill(0.0f);
            p.Pattern_Code.fill(0.0f);
            p.Uni = p.Res = p.Nor = p.Lambda2_UVW = 0;
            for (int n = 1; n <= Test_Phases; ++n) p.Phase[std::size_t(n - 1)] = Phase_Pattern_Record{};
        }
        for (int n = 1; n <= Test_Phases; ++n) {
            Phase[std::size_t(n - 1)] = Phase_Record{};
            Phase[std::size_t(n - 1)].Last_Further_Slot = Standard_Profile_Slots;
        }
        Special_Reflections = Special_Reflection_Table{};
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
        LTMD_Text_Utilities::Reset_FindFMT_State(0);
        // Phase 1 contributes to pattern 1 by default: constant wavelength, pseudo-Voigt.
        Slots(1, 1).Contribution = 1;
        Slots(1, 1).Npr = 7;
        Phase[0].Laue = 1;
    }
    void TearDown() override { runtime::Close(RCF_Reader::Control_File_Unit); }

    // The lines on unit 1, with a last line "NEXT" that the reader must not reach.
    void Open_Lines(const std::vector<std::string>& lines, bool sentinel = true) {
        ASSERT_TRUE(rcf_test::Open_Snippet_File(dir.path() / "snippet.rcf", Joined(lines) + (sentinel ? "NEXT\n" : "")));
    }
    // The line after the reader's stop.
    static std::string Next_Line() {
        std::string line;
        runtime::Read_Line(RCF_Reader::Control_File_Unit, line);
        return line;
    }
    static int Error_Code() { return rcf_test::Error_Code(); }
    static std::vector<std::string> Messages() {
        const auto& s = LTMD_Text_Utilities::FindFMT_State;
        return {s.FindFMT_Message_Lines.begin(), s.FindFMT_Message_Lines.begin() + s.FindFMT_Message_Count};
    }
    static int Line_Number() { return rcf_test::Line_Number(); }
};

}  // namespace profile_test
