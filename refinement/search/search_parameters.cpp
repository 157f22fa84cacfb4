// The reference lists of the search parameters and the operations that move, collect and set
// them on the model.
#include "refinement/search/search_parameters.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Search {

using namespace Refinement_Model;

namespace {

// Halvings after which a domain move that still goes the wrong way is dropped. A float step
// reaches 0 in fewer (2^128 down to 2^-149), so the bound only makes the end explicit.
constexpr int Max_Domain_Halvings = 300;

std::string Number(long long n) { return std::to_string(n); }

// Ends the program: the lists cannot describe the search.
void Stop_Search(const std::string& text) { Show_Stop_Warning(text, 1); }

// IANA holds one mark per parameter number while a sweep over the carriers runs. Both users clear
// it first, since a mark left from an earlier sweep would make a first carrier look like a
// repeated one.
void Clear_Work_Flags(Refinement_Job& job) { std::fill(job.Parameter_Arrays.IANA.begin(), job.Parameter_Arrays.IANA.end(), 0); }

// Places a reference of search parameter l: the first at place l, a further one at the next
// running place. False (after the stop warning) when the list is full.
bool Place_Reference(std::span<int> list, int capacity, const char* list_name, int phase, int parameter, int l,
                     int& found, int& running, int reference) {
    // Places count from 1. With 3 parameters, running starts at 3: if parameter 1 has three
    // carriers they take places 1, 4 and 5, and a second carrier of parameter 2 then takes place
    // 6.
    int place = l;
    if (found > 0) {
        if (running >= capacity) {
            Stop_Search(" Search parameter " + Number(parameter) + " of phase " + Number(phase) +
                        ": its constrained partners need more than the " + Number(capacity) +
                        " places of the " + list_name + " reference list");
            return false;
        }
        place = ++running;
    }
    list[std::size_t(place)] = reference;
    ++found;
    return true;
}

// The atom quantity of an atom reference, nullptr when the reference points outside the table.
Atom_Record* Referenced_Atom_Record(Refinement_Job& job, int reference, int& kind) {
    // Undoes the packing 65 * atom + kind: 135 gives atom 2, kind 5. An empty place, 0, gives atom
    // 0 and so nullptr.
    const int atom = Referenced_Atom(reference);
    kind = Referenced_Kind(reference);
    if (atom < 1 || atom > Max_Atoms || kind < 1 || kind > Atom_Parameter_Slots) return nullptr;
    return &job.Atom[std::size_t(atom - 1)];
}

void Move_Atom_Reference(Refinement_Job& job, int reference, float step) {
    int kind = 0;
    if (Atom_Record* a = Referenced_Atom_Record(job, reference, kind)) {
        const auto k = std::size_t(kind - 1);
        a->Param[k] += a->Code[k] * step;
    }
}

// A position is itself the reference here, counted from 1; anything outside the profile slots
// moves nothing.
void Move_Phase_Pattern_Reference(Phase_Pattern_Record& r, int position, float step) {
    if (position < 1 || position > Profile_Slots) return;
    const auto f = std::size_t(position - 1);
    r.Profile_Value[f] += r.Profile_Code[f] * step;
}

// How far x lies outside [0, 1] (0 inside).
float Outside_Unit_Interval(float x) { return x < 0.0f ? -x : (x > 1.0f ? x - 1.0f : 0.0f); }

// The domain move: the dependent population (last domain, component 2 with chirality domains,
// component 1 without) gives what the moved one takes, so their sum is kept.
void Move_Domain_Reference(Refinement_Job& job, int phase, int reference, float& step, bool& reduced) {
    reduced = false;
    Magnetic_Domain_Set_Record* set = Phase_Domain_Set(job, phase);
    if (!set) return;
    const int n = Domain_Count(*set);
    if (n < 1 || reference < 1 || reference > 2 * n) return;
    // References 1 to n mean component 1 of that domain, n + 1 to 2n component 2. With n = 3,
    // reference 5 is component 2 of domain 2.
    const int domain = reference <= n ? reference : reference - n;
    const std::size_t component = reference <= n ? 0 : 1;
    float& moved = set->Domain[std::size_t(domain - 1)].Population[component];
    const float multiplier = set->Domain[std::size_t(domain - 1)].Population_Code[component];
    float& dependent = set->Domain[std::size_t(n - 1)].Population[set->Chirality ? 1 : 0];
    // The dependent population cannot give to itself, so a reference to it moves nothing and
    // leaves step as it was.
    if (&moved == &dependent) return;
    // Tested before the halving because comparisons with NaN are false: a NaN would pass as inside
    // the interval and be written into both populations.
    if (!std::isfinite(step) || !std::isfinite(multiplier)) {
        step = 0.0f;
        reduced = true;
        return;
    }
    // A dependent population already outside [0, 1] cannot be brought inside by halving: the
    // move is dropped. Dropping both ways keeps a rejected move's undo exact.
    const float last = dependent;
    if (Outside_Unit_Interval(last) > 0.0f) {
        step = 0.0f;
        reduced = true;
        return;
    }
    // With last 0.25, multiplier 1 and step 0.75 the trial values are -0.5, -0.125 and 0.0625, so
    // step ends at 0.1875. The caller gets this step back and needs it, not the one it asked for,
    // to undo the move.
    for (int halvings = 0; Outside_Unit_Interval(last - multiplier * step) > 0.0f; ++halvings) {
        step = halvings < Max_Domain_Halvings ? 0.5f * step : 0.0f;
        reduced = true;
    }
    const float a = multiplier * step;
    dependent = last - a;
    moved += a;
}

}  // namespace

int Search_Parameter_Limit(Refinement_Job& job) {
    const Parameter_Arrays_Record& a = job.Parameter_Arrays;
    // The smallest array decides, so a number b from 1 to the limit can index each of them at b -
    // 1. A negative MaxPARAM is raised to 0 first, as the unsigned cast would turn it into a huge
    // bound.
    const std::size_t held = std::min({a.IANA.size(), a.SHF.size(), a.DERIV.size(), a.DVX.size(), a.NUMPAR.size(),
                                       a.VLIM1.size(), a.VLIM2.size()});
    return int(std::min<std::size_t>(held, std::size_t(std::max(job.Refinement_Limits.MaxPARAM, 0))));
}

// Looks for each parameter number among the atoms, then the phase-pattern positions, then the
// domains, and stops at the first kind that carries it. Count records the result: positive for
// atom references, negative for the other two kinds, 0 when nothing carries the number.
void Build_Search_References(Refinement_Job& job, int pattern, int phase, int nat, int offset, int nre, Search_Reference_Lists& lists) {
    // Zero means "no reference" to Apply_Search_Parameter_Shift, so entries from an earlier build
    // must not survive.
    lists.Atom.fill(0);
    lists.Phase_Pattern.fill(0);
    lists.Domain.fill(0);
    lists.Count.fill(0);
    lists.Nre = 0;
    if (nre > Max_Search_Parameters) {
        Stop_Search(" " + Number(nre) + " search parameters: the search moves at most " +
                    Number(Max_Search_Parameters));
        return;
    }
    const int parameters = std::clamp(nre, 0, int(job.Parameter_Arrays.ILI.size()));
    lists.Nre = parameters;
    if (phase < 1 || phase > Max_Phases) return;
    // The offset is clamped first so that the upper bound for atoms cannot be negative. With
    // offset Max_Atoms - 10 and nat 20, 10 atoms are searched.
    const int first = std::clamp(offset, 0, Max_Atoms);
    const int atoms = std::clamp(nat, 0, Max_Atoms - first);
    Magnetic_Domain_Set_Record* set = Phase_Domain_Set(job, phase);
    const int domains = set ? Domain_Count(*set) : 0;

    // Places 1 to parameters are reserved for first references. The counter for further ones is
    // shared by the three lists and runs on from one parameter to the next.
    int running = parameters;
    for (int l = 1; l <= parameters; ++l) {
        const int p = job.Parameter_Arrays.ILI[std::size_t(l - 1)];
        if (p < 1) continue;  // no quantity carries number 0 as a parameter
        int found = 0;
        for (int i = 1; i <= atoms; ++i) {
            const Atom_Record& a = job.Atom[std::size_t(first + i - 1)];
            for (int k = 1; k <= Atom_Parameter_Slots; ++k) {
                if (a.Param_Number[std::size_t(k - 1)] != p) continue;
                if (!Place_Reference(lists.Atom, Max_Atom_References, "atom", phase, p, l, found, running,
                                     Atom_Reference(first + i, k)))
                    return;
            }
        }
        if (found > 0) {
            lists.Count[std::size_t(l)] = found;
            continue;
        }
        if (pattern >= 1 && pattern <= Max_Patterns) {
            const Phase_Pattern_Record& r = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
            for (int f = 1; f <= Profile_Slots; ++f) {
                if (r.Profile_Param_Number[std::size_t(f - 1)] != p) continue;
                if (!Place_Reference(lists.Phase_Pattern, Max_Other_References, "phase-pattern", phase, p, l, found,
                                     running, f))
                    return;
            }
        }
        if (found > 0) {
            lists.Count[std::size_t(l)] = -found;
            continue;
        }
        for (int d = 1; d <= domains; ++d) {
            const Magnetic_Domain_Record& m = set->Domain[std::size_t(d - 1)];
            for (int j = 0; j < 2; ++j) {
                if (Domain_Parameter_Number(m.Population_Param_Number[std::size_t(j)]) != p) continue;
                if (!Place_Reference(lists.Domain, Max_Other_References, "domain", phase, p, l, found, running,
                                     j == 0 ? d : domains + d))
                    return;
            }
        }
        lists.Count[std::size_t(l)] = -found;
    }
}

// The start of a parameter's further references is not stored but follows from place, so calls
// must take the parameters in list order, beginning with place = Nre. The reference at place l
// tells which list, and so which kind of quantity, is meant.
void Apply_Search_Parameter_Shift(Refinement_Job& job, int pattern, int phase, int l, int& place, Search_Reference_Lists& lists,
                                  float& step, bool& reduced) {
    reduced = false;
    if (l < 1 || l > lists.Nre || phase < 1 || phase > Max_Phases) return;
    const int count = lists.Count[std::size_t(l)];
    if (const int r = lists.Atom[std::size_t(l)]; r != 0) {
        Move_Atom_Reference(job, r, step);
        if (count >= 2) {
            // Further references occupy place + 1 to place + count - 1: with place 3 and count 3
            // these are 4 and 5, and place becomes 5 for the next parameter. The bounds keep the
            // reads inside the list whatever place the caller passes.
            const int last = std::min(place + count - 1, Max_Atom_References);
            for (int j = std::max(place + 1, 1); j <= last; ++j) Move_Atom_Reference(job, lists.Atom[std::size_t(j)], step);
            place += count - 1;
        }
        return;
    }
    if (const int r = lists.Phase_Pattern[std::size_t(l)]; r != 0) {
        if (pattern < 1 || pattern > Max_Patterns) return;
        Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
        Move_Phase_Pattern_Reference(pp, r, step);
        // Counts of phase-pattern references are stored negative, so the size is taken before it
        // is used as a length.
        const int m = std::abs(count);
        if (m >= 2) {
            const int last = std::min(place + m - 1, Max_Other_References);
            for (int j = std::max(place + 1, 1); j <= last; ++j)
                Move_Phase_Pattern_Reference(pp, lists.Phase_Pattern[std::size_t(j)], step);
            place += m - 1;
        }
        return;
    }
    if (count == 0) return;
    // Only a domain move can change step or set reduced; the other two kinds apply step as given.
    Move_Domain_Reference(job, phase, lists.Domain[std::size_t(l)], step, reduced);
}

void Collect_Parameter_Values(Refinement_Job& job, int pattern, int phase, int offset, int nat) {
    Clear_Work_Flags(job);
    const int limit = Search_Parameter_Limit(job);
    auto& iana = job.Parameter_Arrays.IANA;
    auto& dvx = job.Parameter_Arrays.DVX;
    For_Each_Search_Carrier(job, pattern, phase, offset, nat, true, [&](Search_Carrier& c) {
        const int b = c.Number;
        // Number 0 and numbers beyond the work arrays are passed over, and a marked number keeps
        // its first value. DVX entries of numbers that no carrier holds stay unchanged.
        if (b < 1 || b > limit || iana[std::size_t(b - 1)] != 0) return;
        iana[std::size_t(b - 1)] = 1;
        dvx[std::size_t(b - 1)] = c.Value;
    });
}

// The first carrier takes v itself, whatever its multiplier, and its shift then drives the others.
// Going from 0.25 to 0.5 gives a shift of 0.25, so a partner at 0.75 with multiplier -1 becomes
// 0.5.
void Set_Parameter_By_Number(Refinement_Job& job, int pattern, int phase, int offset, int nat, int b, float v) {
    Clear_Work_Flags(job);
    if (b < 1 || b > Search_Parameter_Limit(job)) return;
    const auto ib = std::size_t(b - 1);
    Parameter_Arrays_Record& a = job.Parameter_Arrays;
    For_Each_Search_Carrier(job, pattern, phase, offset, nat, true, [&](Search_Carrier& c) {
        if (c.Number != b) return;
        if (a.IANA[ib] == 0) {
            // The old value and the shift must be saved before the assignment, because c.Value
            // refers to the model quantity itself.
            a.DERIV[ib] = c.Value;
            a.SHF[ib] = v - c.Value;
            c.Value = v;
            a.IANA[ib] = 1;
        } else {
            c.Value += c.Multiplier * a.SHF[ib];
        }
    });
}

}  // namespace Refinement_Search
