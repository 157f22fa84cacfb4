// Files written whole: the run-time's temporary file renamed over its target once complete,
// under the name the export and geometry writers use.
#pragma once

#include "platform/runtime/whole_file.hpp"

namespace LTMD_File_Output {

using Whole_File = runtime::Whole_File;

}  // namespace LTMD_File_Output
