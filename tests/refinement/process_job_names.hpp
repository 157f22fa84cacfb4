#pragma once
// The old names of the job's members, for the tests that still set up and read the program's
// one job through them. The engine's routines are handed the job they work on; a test passes
// `Refinement_Model::Process_Job`.
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {
}  // namespace Refinement_Model
