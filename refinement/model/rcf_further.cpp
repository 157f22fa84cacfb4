// Further parameters of rigid-body phases, special reflections, and the propagation vectors
// of a phase with its chiral fractions.
#include "refinement/model/rcf_further.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/rcf_profile_block_internal.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Model {

void Reserve_Special_Reflections(Refinement_Job& job, int reflections, int nph, int npatt) {
    Special_Reflection_Table& t = job.Special_Reflections;
    const int capacity = std::max({200, reflections, t.Capacity});
    const int phases = std::max(nph, t.Phases);
    const int patterns = std::max(npatt, t.Patterns);
    if (t.Allocated() && capacity == t.Capacity && phases == t.Phases && patterns == t.Patterns) return;

    Special_Reflection_Table grown;
    grown.Capacity = capacity;
    grown.Phases = phases;
    grown.Patterns = patterns;
    try {
        grown.Entry.assign(std::size_t(capacity) * std::size_t(phases) * std::size_t(patterns), {0, 0, 0, 0});
    } catch (const std::bad_alloc&) {
        Report_Allocation_Failure(job, "Special_Reflections", job.Array_Memory_Total);
    }
    for (int k = 1; k <= t.Patterns; ++k)
        for (int n = 1; n <= t.Phases; ++n)
            for (int j = 1; j <= t.Capacity; ++j) grown.At(j, n, k) = t.At(j, n, k);
    job.Array_Memory_Total += 16 * (std::int64_t(grown.Entry.size()) - std::int64_t(t.Entry.size()));
    t = std::move(grown);
}

}  // namespace Refinement_Model

namespace RCF_Reader {

using namespace Refinement_Model;

bool Read_Further_Parameters(Refinement_Job& job, int n, int k) {
    Phase_Record& phase = job.Phase[std::size_t(n - 1)];
    if (phase.Furth == 0 || Phase_Kind_Of(phase) != Phase_Kind::Rigid_Body) return true;
    if (phase.Furth < 0 || 97 + phase.Furth > Profile_Slots) {
        // Furth was given on the phase's control line, read before the profile block.
        Set_RCF_Error(RCF_Reader_Error,
                      {" Number of further parameters of phase " + std::to_string(n) + " (" +
                           std::to_string(phase.Furth) + ") outside 0 to " + std::to_string(Profile_Slots - 97),
                       " => Please check Furth on the control line of phase " + std::to_string(n)});
        return false;
    }
    Phase_Pattern_Record& slots = job.Per_Pattern_Block[std::size_t(k - 1)].Phase[std::size_t(n - 1)];
    for (int i = 1; i <= phase.Furth; ++i) {
        std::string name;
        if (!Read_Numbers(job, "9ff", name, Slot_Value(slots, 97 + i), Slot_Code(slots, 97 + i))) return false;
        phase.Further_Parameter_Name[std::size_t(96 + i)] = std::string(LTMD_Text_Utilities::Trim_Right(name));
    }
    phase.Last_Further_Slot = 97 + phase.Furth;
    return true;
}

bool Read_Special_Reflections(Refinement_Job& job, int n, int k) {
    Pattern_Record& pattern = job.Per_Pattern_Block[std::size_t(k - 1)];
    const int count = pattern.Phase[std::size_t(n - 1)].Nsp_Ref;
    if (count == 0) return true;
    // The count is checked against the profile slots its reflections take before the table is
    // grown for it: a count of a billion is refused, not allocated first.
    long long s0 = job.Phase[std::size_t(n - 1)].Last_Further_Slot;
    for (int p = 1; p < n; ++p) s0 += 5LL * std::max(pattern.Phase[std::size_t(p - 1)].Nsp_Ref, 0);
    if (count > 0 && s0 + 5LL * count > Profile_Slots) {
        // Nsp_Ref was given on the phase's own lines, read before the profile block.
        Set_RCF_Error(RCF_Reader_Error,
                      {" Special reflections of phase " + std::to_string(n) + " in pattern " + std::to_string(k) +
                           " need profile slots up to " + std::to_string(s0 + 5LL * count) + " (at most " +
                           std::to_string(Profile_Slots) + ")",
                       " => Please check Nsp_Ref on the control line of phase " + std::to_string(n) + " for pattern " +
                           std::to_string(k)});
        return false;
    }
    Reserve_Special_Reflections(job, count, job.Job.Nph, job.Job.NPATT);
    if (count < 0) return true;
    Phase_Pattern_Record& slots = pattern.Phase[std::size_t(n - 1)];
    for (int j = 1; j <= count; ++j) {
        std::array<float, 10> v{};
        if (!Read_Numbers(job, "iiiiffffffffff", job.Special_Reflections.At(j, n, k), v)) return false;
        const int s = int(s0) + 5 * (j - 1);
        for (int i = 0; i < 5; ++i) {
            Slot_Value(slots, s + 1 + i) = v[std::size_t(2 * i)];
            Slot_Code(slots, s + 1 + i) = v[std::size_t(2 * i + 1)];
        }
    }
    return true;
}

namespace {

// The chiral fractions that may follow the vectors of a magnetic phase: the line after the
// last codes line is read as it stands; one containing "Chiral", in any case (a comment the
// user may write as he likes), opens one "ff" line per pattern (slot 39), any other line is
// given back to the file for the next reader.
bool Read_Chiral_Fractions(Refinement_Job& job, int n) {
    Phase_Record& phase = job.Phase[std::size_t(n - 1)];
    std::string line;
    if (!runtime::Read_Line(Control_File_Unit, line).ok()) {
        phase.Chiral_Fractions_Given = false;  // the file may end here
        return true;
    }
    if (LTMD_Text_Utilities::Lower_Case_Copy(line).find("chiral") == std::string::npos) {
        phase.Chiral_Fractions_Given = false;
        runtime::Backspace(Control_File_Unit);
        return true;
    }
    LTMD_Text_Utilities::Advance_FindFMT_Line_Count(1);
    for (int p = 1; p <= job.Job.NPATT; ++p) {
        Phase_Pattern_Record& slots = job.Per_Pattern_Block[std::size_t(p - 1)].Phase[std::size_t(n - 1)];
        if (!Read_Numbers(job, "ff", Slot_Value(slots, 39), Slot_Code(slots, 39))) return false;
    }
    return true;
}

// A line of the propagation vectors that could not be read: what the phase's Nvk asks for is
// named, with the end of the file, or among the reader's own messages on the line found (before
// the last, which names that line).
bool Refuse_Vector_Lines(int n, int nvk) {
    const std::string wanted = " => Nvk = " + std::to_string(nvk) + " of phase " + std::to_string(n) + " asks for " +
                               std::to_string(nvk) + " propagation vector" + (nvk > 1 ? "s" : "") +
                               ", each a line kx ky kz followed by a line of its three codes";
    auto& state = LTMD_Text_Utilities::FindFMT_State;
    if (state.FindFMT_Error_Code == -1)
        Set_RCF_Error(RCF_Reader_Error, {" => The RCF file ends before the propagation vectors of phase " +
                                             std::to_string(n) + " are read (line " +
                                             std::to_string(state.FindFMT_Line_Number) + ")",
                                         wanted});
    else
        Insert_RCF_Error_Line_Before_Last(wanted);
    return false;
}

}  // namespace

bool Read_Propagation_Vectors(Refinement_Job& job, int n) {
    Phase_Record& phase = job.Phase[std::size_t(n - 1)];
    const int nvk = std::abs(phase.Nvk);
    if (nvk == 0) return true;
    if (nvk > int(phase.Propagation_Vectors.size())) {
        Refuse_File_Value(" Number of propagation vectors of phase " + std::to_string(n) + " (" + std::to_string(nvk) +
                          ") above " + std::to_string(phase.Propagation_Vectors.size()));
        return false;
    }
    for (int v = 0; v < nvk; ++v) {
        if (!Read_Numbers(job, "fff", phase.Propagation_Vectors[std::size_t(v)]) ||
            !Read_Numbers(job, "fff", phase.Propagation_Vector_Codes[std::size_t(v)]))
            return Refuse_Vector_Lines(n, nvk);
    }
    if (Phase_Kind_Of(phase) != Phase_Kind::Magnetic) return true;

    phase.Chiral_Fractions_Given = false;
    const std::string& lattice = phase.Phase_Space_Group.Lattice_Type;
    for (int v = 0; v < nvk && !phase.Chiral_Fractions_Given; ++v)
        if (!LTMD_Propagation_Vectors::K_Minus_K_Equivalence_Test(phase.Propagation_Vectors[std::size_t(v)], lattice))
            phase.Chiral_Fractions_Given = true;
    if (phase.Chiral_Fractions_Given) {
        if (nvk == 1 && phase.Minus_K_Distinct != 'Y') {
            Set_RCF_Error(-2, {"  K is not equivalent to -K and you have provided only a single vector: put Nvk=-1!"});
            return false;
        }
        if (!Read_Chiral_Fractions(job, n)) return false;
    }
    for (int p = 1; p <= job.Job.NPATT; ++p) {
        int& irf = job.Per_Pattern_Block[std::size_t(p - 1)].Phase[std::size_t(n - 1)].Irf;
        if (irf == 0) irf = -1;
    }
    return true;
}

}  // namespace RCF_Reader
