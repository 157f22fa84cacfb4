// The solution store of the searches: storing a configuration at a rank, loading the best one
// into the model and drawing random configurations inside the boxes.
#include "refinement/search/configuration_store.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "library/random/random_generators.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/limited_angles.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/search/search_parameters.hpp"

namespace Refinement_Search {

using namespace Refinement_Model;

namespace {

// Keeps the best configurations of a search ranked in SOLUC, with their costs beside them, and
// moves values between that store and the model. Storing, loading and random drawing share one
// pattern: clear the IANA flags, walk the search carriers, and treat the first carrier of a
// parameter differently from the others tied to it. When values are set, the first carrier leaves
// its change in SHF and the rest follow by their multipliers, so the flags must be cleared before
// each walk.
constexpr int Listing_Group = 8;

// Parameter numbers the store's work arrays and SOLUC hold.
int Store_Parameter_Limit(const Refinement_Job& job) {
    // A parameter number must fit both the search's own limit and the rows of SOLUC; an empty
    // store gives 0, and then no carrier takes part.
    return std::min(Search_Parameter_Limit(job), int(std::max<std::int64_t>(job.Parameter_Arrays.SOLUC.Rows, 0)));
}
// Whether the store holds row k (1-based).
bool Row_Held(const Refinement_Job& job, int k) { return k >= 1 && k <= Max_Solutions && k <= job.Parameter_Arrays.SOLUC.Columns; }

// Both numbers are 1-based. Parameters run along the rows of SOLUC and ranks along its columns, so
// what is called row k here is column k - 1. Callers check both ranges first.
float& Stored(Refinement_Job& job, int c, int k) { return job.Parameter_Arrays.SOLUC(c - 1, k - 1); }

// IANA is scratch space: a 1 means the parameter was already met in the current walk.
void Clear_Work_Flags(Refinement_Job& job) { std::fill(job.Parameter_Arrays.IANA.begin(), job.Parameter_Arrays.IANA.end(), 0); }

// A carrier takes part when it carries a search parameter the work arrays hold.
bool Taking_Part(const Refinement_Job& job, const Search_Carrier& c, int limit) {
    // The range is tested first because it protects the index into NUMPAR.
    return c.Number >= 1 && c.Number <= limit && job.Parameter_Arrays.NUMPAR[std::size_t(c.Number - 1)] != 0;
}

// The stored values of row k on the screen, eight search parameters a line: their numbers (I9
// each), then their values (F9.4 each; angles held in radians in degrees).
void List_Row(Refinement_Job& job, int k) {
    const Parameter_Arrays_Record& a = job.Parameter_Arrays;
    const int nre = std::clamp(job.Job.Nre, 0, int(a.ILI.size()));
    const int limit = Store_Parameter_Limit(job);
    std::array<int, Listing_Group> numbers{};
    std::array<float, Listing_Group> values{};
    for (int start = 0; start < nre; start += Listing_Group) {
        // The last line may be shorter: 11 parameters give lines of 8 and 3.
        const int n = std::min(Listing_Group, nre - start);
        for (int j = 0; j < n; ++j) {
            const int c = a.ILI[std::size_t(start + j)];
            numbers[std::size_t(j)] = c;
            // The conversion takes the 1-based place in the ILI list, not the parameter number. A
            // number outside the store is shown from 0.
            values[std::size_t(j)] = Limited_Value_As_Given(job, start + j + 1, (c >= 1 && c <= limit) ? Stored(job, c, k) : 0.0f);
        }
        Write_Screen_Message(runtime::Format("(8I9)", std::span<const int>(numbers.data(), std::size_t(n))));
        Write_Screen_Message(runtime::Format("(8F9.4)", std::span<const float>(values.data(), std::size_t(n))));
    }
}

}  // namespace

int Kept_Solution_Count(const Refinement_Job& job) { return std::clamp(job.Job.Nsolu, 0, Max_Solutions); }

void Store_Configuration(Refinement_Job& job, int pattern, int rank, int configuration, int phase, int offset, int nat, float cost,
                         int listing) {
    // The notice is tied to configuration 1 so that it does not repeat with each one stored.
    if (configuration == 1 && job.Job.Nsolu > Max_Solutions)
        Write_Screen_Message("Nsolu = " + std::to_string(job.Job.Nsolu) + ": the search keeps the " +
                             std::to_string(Max_Solutions) + " best configurations only");
    Clear_Work_Flags(job);
    if (!Row_Held(job, rank)) return;
    const int kept = std::min(Kept_Solution_Count(job), int(job.Parameter_Arrays.SOLUC.Columns));
    // Works from the last kept rank upward so that no column is overwritten before it is copied.
    // With 5 kept and rank 2, 4 goes to 5, 3 to 4 and 2 to 3; the old fifth is lost. Costs move in
    // step with the values.
    for (int j = kept; j > rank; --j) {
        job.Solution_Costs[std::size_t(j)] = job.Solution_Costs[std::size_t(j - 1)];
        const auto from = job.Parameter_Arrays.SOLUC.Column(j - 2);
        std::copy(from.begin(), from.end(), job.Parameter_Arrays.SOLUC.Column(j - 1).begin());
    }
    job.Solution_Costs[std::size_t(rank)] = cost;

    const int limit = Store_Parameter_Limit(job);
    auto& iana = job.Parameter_Arrays.IANA;
    For_Each_Search_Carrier(job, pattern, phase, offset, nat, true, [&](Search_Carrier& c) {
        // Only the first carrier of a parameter is stored; the tied ones are recovered through
        // their multipliers when the row is loaded.
        if (!Taking_Part(job, c, limit) || iana[std::size_t(c.Number - 1)] != 0) return;
        Stored(job, c.Number, rank) = c.Value;
        iana[std::size_t(c.Number - 1)] = 1;
    });

    if (listing == 0) return;
    if (configuration != 1) Write_Screen_Message_Values(" -> Parameters of configuration no.: ", configuration, 0.0f, 1);
    List_Row(job, rank);
}

// Loads rank 1 into the carriers. If the store holds 0.30 and the first carrier is 0.25, SHF
// becomes 0.05, and a carrier tied with multiplier -1 goes from 0.75 to 0.70.
void Set_Configuration_Parameters(Refinement_Job& job, int pattern, int phase, int offset, int nat) {
    Clear_Work_Flags(job);
    if (!Row_Held(job, 1)) return;
    const int limit = Store_Parameter_Limit(job);
    Parameter_Arrays_Record& a = job.Parameter_Arrays;
    For_Each_Search_Carrier(job, pattern, phase, offset, nat, true, [&](Search_Carrier& c) {
        if (!Taking_Part(job, c, limit)) return;
        const auto ic = std::size_t(c.Number - 1);
        if (a.IANA[ic] == 0) {
            const float value = Stored(job, c.Number, 1);
            a.SHF[ic] = value - c.Value;
            c.Value = value;
            a.IANA[ic] = 1;
        } else {
            c.Value += c.Multiplier * a.SHF[ic];
        }
    });
}

void Seed_Search_Random_Numbers(Refinement_Job& job) {
    // A first seed of 0 means none was given. The one chosen here is never 0, so later calls keep
    // it.
    if (job.Job.Random_Seeds[0] == 0) {
        Refinement_Cycle::Init_Random_Seed(job.Job.Random_Seeds);
        const auto drawn = LTMD_Random_Generators::Random_Seeds();
        int seed = drawn[drawn.size() - 1] != 0 ? drawn[drawn.size() - 1] : drawn[0];
        if (seed == 0) seed = 1;
        job.Job.Random_Seeds.fill(seed);
        constexpr int listing_unit = 7;
        runtime::Write(listing_unit, "(A,I12)", " => Seed of the random numbers (from the clock): ", seed);
    }
    // Seeds again from the stored values, so a run started with the listed seed draws the same
    // sequence. Each call restarts that sequence.
    Refinement_Cycle::Init_Random_Seed(job.Job.Random_Seeds);
}

void Set_Random_Configuration(Refinement_Job& job, int pattern, int phase, int offset, int nat) {
    Clear_Work_Flags(job);
    // SOLUC is not touched here, so its row count does not limit the parameters.
    const int limit = Search_Parameter_Limit(job);
    Parameter_Arrays_Record& a = job.Parameter_Arrays;
    For_Each_Search_Carrier(job, pattern, phase, offset, nat, false, [&](Search_Carrier& c) {
        if (!Taking_Part(job, c, limit)) return;
        const auto ic = std::size_t(c.Number - 1);
        if (a.IANA[ic] == 0) {
            // One number is drawn per parameter, at its first carrier, so the order of the walk
            // fixes which draw it gets. Limits of 0.2 and 0.6 with a draw of 0.25 give 0.3.
            const float u = LTMD_Random_Generators::Uniform_Random_Draw();
            const float value = a.VLIM1[ic] + (a.VLIM2[ic] - a.VLIM1[ic]) * u;
            a.SHF[ic] = value - c.Value;
            c.Value = value;
            a.IANA[ic] = 1;
        } else {
            c.Value += c.Multiplier * a.SHF[ic];
        }
    });
}

}  // namespace Refinement_Search
