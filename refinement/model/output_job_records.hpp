// Records of the end of a job that the job holds (refinement_job.hpp): the results per pattern
// and phase that the final output keeps to its end.
#pragma once

#include <array>
#include "refinement/model/model_record_types.hpp"

namespace Refinement_Output {

// Results per pattern and phase ([pattern-1][phase-1]), cleared at the start of the final
// output and kept to its end (the analysis, the sequential record and the tables read them).
struct Final_Result_Tables {
    using Table = std::array<std::array<float, Refinement_Model::Max_Phases>, Refinement_Model::Max_Patterns>;
    Table Bragg_R{};
    Table Bragg_Chi2{};
    Table Sum_Iobs{};
    Table Rf{};
};

}  // namespace Refinement_Output
