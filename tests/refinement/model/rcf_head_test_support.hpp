// Control-file snippets on unit 1 for the tests of the head, instrument and Laue readers.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_head.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/setup_services.hpp"
#include "tests/refinement/model/rcf_snippet_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace rcf_test {
// Its own inline namespace: the other reading tests of the same test program have a Snippet
// (and model reset) of their own.
inline namespace head_blocks {

// The model as a fresh program has it, the reading state cleared.
inline void Clear_Model() {
    using namespace Refinement_Model;
    Job = Job_Control_Record{};
    for (auto& r : Per_Pattern_Block) r = Pattern_Record{};
    Reflection_Arrays.WGHT.assign(Max_Patterns, Weighting_Scheme{});
    LTMD_Text_Utilities::FindFMT_State = LTMD_Text_Utilities::FindFMT_State_Record{};
    RCF_Reader::Close_Debug_Listing(Refinement_Model::Process_Job);
    Job_Error = false;
    Job_Error_Message.clear();
    Answer_Line_Source = [] { return std::string(); };
}

// A scratch directory (the current directory while it lives) holding the control file
// "job.rcf", open on unit 1; other files are written next to it with Write.
class Snippet {
public:
    Snippet(const std::string& name, const std::string& text)
        : dir_(std::make_unique<test_support::Scratch_Directory>("rcf_" + name, true)) {
        LTMD_Text_Utilities::FindFMT_State = LTMD_Text_Utilities::FindFMT_State_Record{};
        opened_ = Open_Snippet_File(dir_->path() / "job.rcf", text);
    }
    ~Snippet() {
        runtime::Close(RCF_Reader::Control_File_Unit);
        RCF_Reader::Close_Debug_Listing(Refinement_Model::Process_Job);
    }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(dir_->path() / file, std::ios::binary) << text;
    }
    bool opened() const { return opened_; }
    const std::filesystem::path& path() const { return dir_->path(); }

private:
    std::unique_ptr<test_support::Scratch_Directory> dir_;
    bool opened_ = false;
};

// The message lines joined by new lines.
inline std::string Messages() { return Joined_Messages("\n"); }

inline Refinement_Model::Pattern_Record& Pattern(int p) { return Refinement_Model::Per_Pattern_Block[std::size_t(p - 1)]; }

}  // namespace head_blocks
}  // namespace rcf_test
