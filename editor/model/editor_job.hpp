// The job the editor's window edits: the document of its control file.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>


#include "platform/runtime/program_record.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Editor {

// The editor edits one control file per process: the job of the program's record
// (Editor_State::Model, editor/editor_record.hpp), which the program's main installs for the
// run. Where no main installed one (a test of one dialog), a start job made on first use.
inline Refinement_Model::Refinement_Job& Editor_Job() {
    return runtime::Current_Record<Refinement_Model::Refinement_Job>();
}

// The classical single-pattern layout marks its title with a leading "COMM " (or a title that
// is "COMM" alone). A "COMM" inside a word or later in the title ("Fe3O4 COMMENSURATE phase")
// is the user's text.
inline bool Title_Has_Comm_Prefix(std::string_view title) { return title.starts_with("COMM ") || title == "COMM"; }
inline std::string Title_Without_Comm(const std::string& title) {
    return Title_Has_Comm_Prefix(title) ? title.substr(std::min<std::size_t>(title.size(), 5)) : title;
}

// The title line the refinement reads holds 150 characters: in the single-pattern layout the
// "COMM " before the user's text leaves room for 145 of them.
inline constexpr std::size_t Title_Line_Length = 150;
inline constexpr std::size_t Comm_Title_Text_Length = Title_Line_Length - 5;
inline const char* Comm_Title_Too_Long_Message() {
    return "The title holds at most 145 characters in the single-pattern layout (its line begins "
           "with \"COMM \" and the refinement reads 150): shorten it";
}

}  // namespace Editor
