// Test set-up for the atom-block readers: a snippet of a control file on unit 1, the model
// cleared, the screen lines captured.
#pragma once

#include <fstream>
#include <string>

#include "library/maths/text_findfmt.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/model/rcf_snippet_state.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace rcf_test {
// Its own inline namespace: the other reading tests of the same test program have a Snippet
// (and model reset) of their own.
inline namespace atom_blocks {

inline void Clear_Model() {
    using namespace Refinement_Model;
    Job = Job_Control_Record{};
    Job.Nph = 1;
    for (auto& p : Phase) p = Phase_Record{};
    for (auto& a : Atom) a = Atom_Record{};
    for (auto& ph : Per_Pattern_Block[0].Phase) ph = Phase_Pattern_Record{};
    Mode_Vector_Table = Mode_Vector_Store{};
}

// The snippet written to a scratch file and opened on the control-file unit, the reading
// state reset; unit 1 is closed again when the object goes.
class Snippet {
public:
    Snippet(const std::string& name, const std::string& text) : dir_(name) {
        opened_ = Open_Snippet_File(dir_.path() / "snippet.rcf", text);
        LTMD_Text_Utilities::Reset_FindFMT_State(0);
        LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code = 0;
    }
    ~Snippet() { runtime::Close(RCF_Reader::Control_File_Unit); }
    bool Opened() const { return opened_; }

private:
    test_support::Scratch_Directory dir_;
    bool opened_ = false;
};

// All message lines of the reading state in one text, one per line.
inline std::string Error_Text() { return Joined_Messages("\n"); }

// The next line of the file after the reader stopped (to check where it stopped).
inline std::string Next_Line() { return Next_Control_Line("<end>"); }

}  // namespace atom_blocks
}  // namespace rcf_test
