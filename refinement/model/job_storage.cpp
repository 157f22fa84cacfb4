/*
 * Allocates raw storage, constructs the job record in it, and has the pointer's deleter undo the
 * two steps in reverse order.
 */
#include "refinement/model/job_storage.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/runtime/large_pages.hpp"

namespace Refinement_Model {

Job_Pointer Make_Refinement_Job() {
    constexpr std::size_t page = runtime::Large_Page_Bytes;
    // Rounded up to whole pages because aligned_alloc wants a multiple of the alignment.
    const std::size_t bytes = (sizeof(Refinement_Job) + page - 1) / page * page;
    void* storage = std::aligned_alloc(page, bytes);
    if (storage == nullptr) throw std::bad_alloc();
    runtime::Offer_Large_Pages(storage, bytes);
    try {
        return Job_Pointer(new (storage) Refinement_Job());
    } catch (...) {
        // No Job_Pointer owns the storage yet when the constructor throws.
        std::free(storage);
        throw;
    }
}

void Job_Storage_Release::operator()(Refinement_Job* job) const {
    if (job == nullptr) return;
    job->~Refinement_Job();
    std::free(job);
}

}  // namespace Refinement_Model
