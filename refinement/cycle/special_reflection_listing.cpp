// The five profile parameters of each special reflection of a phase in a pattern, listed with
// their deviations. The parameters sit after the phase's further parameters; the count of
// special reflections runs on over the phases of the pattern (phase q's first reflection
// follows the last one of phase q - 1), as the reflection routines address them.
#include <algorithm>
#include <array>
#include <cstddef>

#include "platform/runtime/format.hpp"
#include "refinement/cycle/profile_extra_blocks.hpp"
#include "refinement/cycle/profile_results.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;

constexpr int TOF_Uni = 1;
constexpr int Parameters_Per_Reflection = 5;

}  // namespace

void Write_Special_Reflection_Block(Refinement_Job& job, int pattern, int phase, bool listing, bool) {
    if (!listing || pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pair = pat.Phase[std::size_t(phase - 1)];
    if (pair.Nsp_Ref == 0) return;
    runtime::Write(Listing_Unit, "(/,/,A,/,A)", " => Parameters of special reflections selected by the user:",
                   "   h   k   l  nvk      D-HG^2      Sigma       D-HL       Sigma       Shift       Sigma"
                   "     Del_U/sig1    Sigma     Del_Y/gam2    Sigma");

    int earlier = 0;
    for (int q = 1; q < phase; ++q) earlier += std::max(0, pat.Phase[std::size_t(q - 1)].Nsp_Ref);
    // Only reflections the table holds and whose slots lie inside the phase's vector are listed.
    Special_Reflection_Table& table = job.Special_Reflections;
    int count = std::max(0, pair.Nsp_Ref);
    if (!table.Allocated() || phase > table.Phases || pattern > table.Patterns) count = 0;
    count = std::min(count, table.Capacity);
    const int base = job.Phase[std::size_t(phase - 1)].Last_Further_Slot;
    const char* format = pat.Uni == TOF_Uni ? "(3I4,I5,2F12.3,8F12.5)" : "(3I4,I5,10F12.5)";
    const Profile_Results_Work& work = Last_Profile_Results(job);
    std::array<float, 2 * Parameters_Per_Reflection> numbers{};
    for (int j = 1; j <= count; ++j) {
        const long long first = base + 1LL + Parameters_Per_Reflection * (static_cast<long long>(earlier) + j - 1);
        if (first < 1 || first + Parameters_Per_Reflection - 1 > Profile_Slots) break;
        for (int k = 0; k < Parameters_Per_Reflection; ++k) {
            const std::size_t s = std::size_t(first - 1 + k);
            numbers[std::size_t(2 * k)] = pair.Profile_Value[s];
            numbers[std::size_t(2 * k + 1)] = work.Profile_Slot_Sigmas[s];
        }
        runtime::Write(Listing_Unit, format, table.At(j, phase, pattern), numbers);
    }
}

}  // namespace Refinement_Cycle
