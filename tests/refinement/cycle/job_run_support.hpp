// Running a refinement job as the console program does, for tests (and benchmarks) that take
// a job through the real routines from files in the current directory.
#pragma once

#include <optional>
#include <string>

#include "refinement/cycle/job_driver.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace test_support {

// Resets the reading state for `code` and runs its job with `mode` (and the plot request);
// returns the stop the caller's stop hook threw as a `Stop`, nothing when the job ran through.
template <class Stop>
std::optional<Stop> Run_Console_Job(const std::string& code, int mode = 0,
                                    std::optional<int> plot_request = std::nullopt) {
    Reset_Job_Reading_State(code);
    try {
        Refinement_Cycle::Run_Refinement_Job(Refinement_Model::Process_Job, mode, plot_request);
    } catch (const Stop& s) {
        return s;
    }
    return std::nullopt;
}

}  // namespace test_support
