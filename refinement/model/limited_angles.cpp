/*
 * Rescales what the job stores for a limited parameter and turns its values from radians back into
 * degrees. A position l in the limits list leads through ILI to a parameter number p, and each
 * array is indexed by one or the other. Positions outside the list change nothing.
 */
#include "refinement/model/limited_angles.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "refinement/model/model_arrays.hpp"

namespace Refinement_Model {

namespace {

constexpr float Degrees_Per_Radian = 57.29577951308232f;

// Clamped to the array sizes, so a negative or too large Nre cannot index past them; released
// arrays give 0.
int Limited_Count(const Refinement_Job& job) {
    const Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    return std::clamp(job.Job.Nre, 0, int(std::min(pa.ILI.size(), pa.VL_Ch.size())));
}

}  // namespace

bool Is_Structure_Search(const Refinement_Job& job) {
    const int cry = std::abs(job.Job.Cry);
    return cry == 2 || cry == 3;
}

void Scale_Limited_Entry(Refinement_Job& job, int l, float factor) {
    Parameter_Arrays_Record& pa = job.Parameter_Arrays;
    if (l < 1 || l > Limited_Count(job)) return;
    const std::size_t i = std::size_t(l - 1);
    const int p = pa.ILI[i];
    if (p >= 1) {
        // With l = 2 and ILI[1] = 5, the value is VALX[5], the limits are VLIM1[4] and VLIM2[4],
        // and the step is DVX[1].
        const std::size_t n = std::size_t(p);
        if (n < pa.VALX.size()) pa.VALX[n] *= factor;
        if (n < pa.SVALX.size()) pa.SVALX[n] *= factor;
        if (n - 1 < pa.VLIM1.size()) pa.VLIM1[n - 1] *= factor;
        if (n - 1 < pa.VLIM2.size()) pa.VLIM2[n - 1] *= factor;
    }
    if (i < pa.DVX.size()) pa.DVX[i] *= factor;
}

bool Limited_Entry_In_Radians(const Refinement_Job& job, int l) {
    return l >= 1 && l <= Limited_Count(job) && job.Parameter_Arrays.VL_Ch[std::size_t(l - 1)] != 0;
}

float Limited_Value_As_Given(const Refinement_Job& job, int l, float value) {
    return Limited_Entry_In_Radians(job, l) ? value * Degrees_Per_Radian : value;
}

float Parameter_Value_As_Given(const Refinement_Job& job, int p, float value) {
    if (p < 1) return value;
    for (int l = 1; l <= Limited_Count(job); ++l)
        if (job.Parameter_Arrays.ILI[std::size_t(l - 1)] == p) return Limited_Value_As_Given(job, l, value);
    return value;
}

}  // namespace Refinement_Model
