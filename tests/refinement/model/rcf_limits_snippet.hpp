// A piece of a control file on unit 1 for the tests of the closing readers, with the model
// put back to a known state around it.
#pragma once

#include <fstream>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "tests/refinement/model/rcf_snippet_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace rcf_test {
// Its own inline namespace: the other reading tests of the same test program have a Snippet
// (and model reset) of their own.
inline namespace limit_blocks {

// Job, the first patterns and phases blank, the parameter tables of the standard limits,
// and the reading state cleared.
inline void Blank_Model() {
    using namespace Refinement_Model;
    static const Job_Control_Record blank_job;
    static const Pattern_Record blank_pattern;
    static const Phase_Record blank_phase;
    Job = blank_job;
    for (int k = 0; k < 3; ++k) Per_Pattern_Block[std::size_t(k)] = blank_pattern;
    for (int n = 0; n < 3; ++n) Phase[std::size_t(n)] = blank_phase;
    Refinement_Limits = Refinement_Limits_Record{};
    const auto p = std::size_t(Refinement_Limits.MaxPARAM);
    auto& a = Parameter_Arrays;
    a.NAMPAR.assign(p, std::string());
    a.ILI.assign(p, 0);
    a.NUMPAR.assign(p, 0);
    a.JPOUT.assign(p, 0);
    a.VLIM1.assign(p, 0.0f);
    a.VLIM2.assign(p, 0.0f);
    a.VX.assign(p, 0.0f);
    a.DVX.assign(p, 0.0f);
    Profile_Intensity_Data = Profile_Intensity_Record{};
    LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    LTMD_Text_Utilities::Reset_FindFMT_State(0);
    RCF_Reader::Debug_Listing_Unit = 0;
}

// The text written to a scratch file and opened on unit 1; closed when the object goes.
class Snippet {
public:
    Snippet(const std::string& name, const std::string& text) : dir_("rcf_" + name) {
        ok_ = Open_Snippet_File(dir_.path() / "job.rcf", text);
    }
    ~Snippet() { runtime::Close(RCF_Reader::Control_File_Unit); }
    bool Opened() const { return ok_; }
    const std::filesystem::path& Directory() const { return dir_.path(); }

    // The next line of the file, read past the reader (to see where it stopped).
    static std::string Next_Line() { return Next_Control_Line("<end of file>"); }

private:
    test_support::Scratch_Directory dir_;
    bool ok_ = false;
};

// The message lines joined by '|'.
inline std::string Messages() { return Joined_Messages("|", true); }

}  // namespace limit_blocks
}  // namespace rcf_test
