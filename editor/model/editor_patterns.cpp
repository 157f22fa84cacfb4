/*
 * Takes one pattern out of the job and reports failure as a message text; a sole pattern only has
 * its count cleared, without a call to the model's delete.
 */
#include "editor/model/editor_patterns.hpp"

#include "refinement/model/model_records.hpp"
#include "refinement/model/pattern_operations.hpp"

namespace Editor {

using Refinement_Model::Refinement_Job;

std::string Remove_Pattern(Refinement_Job& job, int n) {
    using Status = Refinement_Model::Pattern_Operation_Status;
    const std::string head = "=> Error deleting Pattern #" + std::to_string(n) + ": ";
    if (n < 1 || n > job.Job.NPATT) return head + "there is no such pattern";
    if (job.Job.NPATT == 1) {
        job.Job.NPATT = 0;
        return {};
    }
    switch (Refinement_Model::Delete_Pattern_From_Model(job, n)) {
        case Status::Done:
            // NPATT drops only after Done, so a failed delete leaves the count as it was.
            --job.Job.NPATT;
            return {};
        case Status::No_Memory:
            return head + "not enough memory to resize the pattern arrays";
        default:
            return head + "the pattern arrays cannot be decreased";
    }
}

}  // namespace Editor
