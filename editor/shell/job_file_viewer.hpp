// What the job-file viewer offers beside the declarations of editor_state.hpp: the files of a
// view entry, the showing of a file, the model's preview text and the PostScript of a print.
#pragma once

#include <string>
#include <vector>

#include "refinement/model/refinement_job.hpp"

namespace Editor {

inline constexpr const char* Viewer_Title = "External Tabex Text Editor";

// The files that match the job code, "*", "." and the extension (the job's own file and the
// per-pattern files that continue its name), case-insensitive in the extension: the job's own
// file first, then the others by name.
std::vector<std::string> Job_Files(const std::string& extension);

// Shows a file in the outside editor of the settings (started by argument vector and waited
// for) or, without one, in the built-in viewer until its window is closed. False, after a
// message, when the file cannot be shown.
bool Show_Text_File(const std::string& file);

// Writes the job's model as Save writes it into the file (named with ".rcf") and puts the model back
// as it was; an empty text, or what went wrong.
std::string Write_Model_Copy(Refinement_Model::Refinement_Job& job, const std::string& file);

// A text file as PostScript pages (A4 portrait, Courier): the document's text.
std::string Text_File_PostScript(const std::vector<std::string>& lines, const std::string& title);

}  // namespace Editor
