// Test fixture of the phase-block readers: a control-file snippet open on unit 1, and a
// model holding the job values that the phase block relies on.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "tests/refinement/model/rcf_snippet_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace rcf_phase_test {

namespace model = Refinement_Model;

class Phase_Block_Test : public ::testing::Test {
protected:
    Phase_Block_Test() : dir_("rcf_phase_block") {}

    void SetUp() override {
        // Fresh records copied from the heap: the records are too large for stack temporaries.
        static const auto job = std::make_unique<model::Job_Control_Record>();
        static const auto phase = std::make_unique<model::Phase_Record>();
        static const auto in_pattern = std::make_unique<model::Phase_Pattern_Record>();
        model::Job = *job;
        for (auto& p : model::Phase) p = *phase;
        for (int k = 0; k < 3; ++k) {
            auto& pattern = model::Per_Pattern_Block[std::size_t(k)];
            for (auto& pp : pattern.Phase) pp = *in_pattern;
            pattern.Job = 0;
            pattern.Npr = 5;
            pattern.Ipr = 0;
            pattern.Int = false;
        }
        model::Job.NPATT = 1;
        model::Job.Single_Pattern_Layout = true;
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
        LTMD_Text_Utilities::Reset_FindFMT_State(0);
        RCF_Reader::Debug_Listing_Unit = 0;
    }

    void TearDown() override { runtime::Close(RCF_Reader::Control_File_Unit); }

    // Writes the snippet and opens it on unit 1; the reading starts at its first line.
    void Open_Snippet(const std::string& text) {
        ASSERT_TRUE(rcf_test::Open_Snippet_File(dir_.path() / "snippet.rcf", text));
        LTMD_Text_Utilities::Reset_FindFMT_State(0);
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    }

    // A file beside the snippet (reflection files of FILE_HKL).
    std::string Write_Side_File(const std::string& name, const std::string& text) {
        const auto path = dir_.path() / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
        return path.string();
    }

    static void Multi_Pattern(int npatt) {
        model::Job.NPATT = npatt;
        model::Job.Single_Pattern_Layout = false;
    }

    static int Error_Code() { return rcf_test::Error_Code(); }
    static int Line_Number() { return rcf_test::Line_Number(); }
    static std::string Message(int i) {
        const auto& s = LTMD_Text_Utilities::FindFMT_State;
        return i < s.FindFMT_Message_Count ? s.FindFMT_Message_Lines[std::size_t(i)] : std::string();
    }
    // Every message line, one after the other (for failure output and substring checks).
    static std::string Messages() { return rcf_test::Joined_Messages("\n"); }

    static model::Phase_Record& Ph(int n) { return model::Phase[std::size_t(n - 1)]; }
    static model::Phase_Pattern_Record& In(int n, int k) {
        return model::Per_Pattern_Block[std::size_t(k - 1)].Phase[std::size_t(n - 1)];
    }

private:
    test_support::Scratch_Directory dir_;
};

}  // namespace rcf_phase_test
