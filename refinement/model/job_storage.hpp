// The storage of a program's job record. The record holds every slot of the model (some 40 MB)
// and its construction writes all of it; on storage offered for large pages the writes take a
// few dozen page faults instead of some ten thousand.
#pragma once

#include <memory>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// Ends the record and frees its storage.
struct Job_Storage_Release {
    void operator()(Refinement_Job* job) const;
};
using Job_Pointer = std::unique_ptr<Refinement_Job, Job_Storage_Release>;

// A freshly constructed record (as new Refinement_Job() gives it) on storage aligned to the
// large pages and offered for them; where the system has no large pages the record lives on
// ordinary pages. Throws std::bad_alloc when the storage cannot be had.
Job_Pointer Make_Refinement_Job();

}  // namespace Refinement_Model
