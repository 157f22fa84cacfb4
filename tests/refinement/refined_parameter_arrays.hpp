// The parameter arrays of a job sized for a test that calls the cycle's routines directly.
#pragma once

#include <cstddef>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace test_support {

// The parameter arrays of a job with `count` refined parameters, all shifts zero.
inline void Size_Parameter_Arrays(int count) {
    using namespace Refinement_Model;
    auto& a = Parameter_Arrays;
    const auto P = std::size_t(count);
    a.VX.assign(P, 0.0f);
    a.DVX.assign(P, 0.0f);
    a.VALX.assign(P + 1, 0.0f);
    a.SVALX.assign(P + 1, 0.0f);
    a.NUMPAR.assign(P, 0);
    a.IANA.assign(P, 0);
    a.SHF.assign(P, 0.0f);
    a.JPOUT.assign(P, 0);
    a.VLIM1.assign(P, 0.0f);
    a.VLIM2.assign(P, 0.0f);
    a.RJAC.assign(P * P, 0.0f);
    a.RJAC.Rows = count;
    a.RJAC.Columns = count;
    Job.N_Refined_Parameters = count;
}

}  // namespace test_support
