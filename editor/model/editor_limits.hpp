// The extents of the editor's build of the refinement model. The editor works on the
// refinement program's own records (refinement/model/model_records.hpp) but holds fewer
// patterns: its per-pattern pages, its pattern dialog and its resolution-file reader stop
// at seven. Phases and atoms have the refinement program's limits.
#pragma once

#include "refinement/model/model_records.hpp"

namespace Editor {

inline constexpr int Editor_Max_Patterns = 7;
inline constexpr int Editor_Max_Phases = Refinement_Model::Max_Phases;  // 16
inline constexpr int Editor_Max_Atoms = Refinement_Model::Max_Atoms;    // 830
// The Refinement Information dialog has pages for the first eight phases; phases 9 to 16
// are kept as read and written back unchanged.
inline constexpr int Editor_Phase_Pages = 8;

}  // namespace Editor
