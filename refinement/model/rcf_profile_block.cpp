// Profile parameters of a phase: per contributing pattern the scale, half-width, cell,
// asymmetry and preferred-orientation lines with their codewords, the microstructure and
// further lines, the cell constraints, and the special reflections; then the phase's
// propagation vectors.
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/cell_constraints.hpp"
#include "refinement/model/rcf_profile_block_internal.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/phase_kind.hpp"

namespace RCF_Reader {

using namespace Refinement_Model;

bool Read_Slot_Line(Refinement_Job& job, std::string_view descriptor, Phase_Pattern_Record& slots, const Slot_List& list,
                    Slot_Table table) {
    std::array<float, Max_Line_Reals> items{};
    if (!Read_Numbers(job, descriptor, std::span<float>(items.data(), descriptor.size()))) return false;
    std::size_t i = 0;
    for (int s : list.Slots()) {
        (table == Slot_Table::Value ? Slot_Value(slots, s) : Slot_Code(slots, s)) = items[i++];
    }
    return true;
}

bool Read_Slot_Pair(Refinement_Job& job, std::string_view descriptor, Phase_Pattern_Record& slots, const Slot_List& list) {
    return Read_Slot_Line(job, descriptor, slots, list, Slot_Table::Value) &&
           Read_Slot_Line(job, descriptor, slots, list, Slot_Table::Code);
}

namespace {

// What one phase's block in one pattern depends on.
struct Pattern_Pass {
    int n = 0, k = 0;
    Phase_Record& phase;
    Phase_Pattern_Record& slots;
    Pattern_Record& pattern;
    bool integrated = false;  // integrated intensities: |Irf| = 4 or Cry = 4
    bool tof = false;         // time-of-flight pattern
    int npr = 0;
};

// Step 1 and 2: scale line and its codes.
bool Read_Scale_Lines(Refinement_Job& job, Pattern_Pass& p) {
    if (p.integrated) {
        p.phase.Strain_Model = 0;
        const Slot_List slots{1, 2, 3, 4, 5, 12};
        std::array<float, 6> v{};
        if (p.phase.N_Domains == 0) {
            if (!Read_Numbers(job, "ffffffi", v, p.slots.Num_ScaleFact)) return false;
        } else if (!Read_Numbers(job, "ffffff", v)) {
            return false;
        }
        std::size_t i = 0;
        for (int s : slots.Slots()) Slot_Value(p.slots, s) = v[i++];
        return Read_Slot_Line(job, "ffffff", p.slots, slots, Slot_Table::Code);
    }
    const Slot_List slots{1, 17, 2, 18, 19, 20};
    std::array<float, 6> v{};
    if (!Read_Numbers(job, "ffffffi", v, p.phase.Strain_Model)) return false;
    std::size_t i = 0;
    for (int s : slots.Slots()) Slot_Value(p.slots, s) = v[i++];
    // What the profile does not use is set aside for the run; the editor keeps the file's values.
    const bool run = Values_Made_Ready_For_The_Run();
    float& shape1 = Slot_Value(p.slots, 17);
    if (run && (p.npr < 4 || p.npr == 7)) shape1 = 0.0f;
    else if (run && p.npr == 5) shape1 = std::max(shape1, 0.00001f);
    if (!Read_Slot_Line(job, "ffffff", p.slots, slots, Slot_Table::Code)) return false;
    if (run && p.npr < 4)
        for (int s : {17, 18, 19, 20}) Slot_Code(p.slots, s) = 0.0f;
    return true;
}

// Step 3: further scale factors or domain fractions (integrated intensities), six a pair,
// at most 24 in all.
bool Read_Further_Scale_Lines(Refinement_Job& job, Pattern_Pass& p) {
    const int count = std::max(p.slots.Num_ScaleFact, p.phase.N_Domains);
    if (count > 6 && !Read_Slot_Pair(job, "ffffff", p.slots, Slot_List::Run(20, 6))) return false;
    if (count > 12 && !Read_Slot_Pair(job, "ffffff", p.slots, Slot_List::Run(26, 6))) return false;
    if (count > 18 && !Read_Slot_Pair(job, "ffffff", p.slots, {32, 33, 34, 36, 37, 38})) return false;
    return true;
}

// Steps 5 and 6: half-width (or extinction) line and its codes.
bool Read_Half_Width_Lines(Refinement_Job& job, Pattern_Pass& p) {
    std::array<float, 7> v{};
    if (p.integrated) {
        p.phase.Size_Model = 0;
        if (!Read_Numbers(job, "fffffffi", v, p.phase.Ext_Model)) return false;
        for (int i = 0; i < 7; ++i) Slot_Value(p.slots, 13 + i) = v[std::size_t(i)];
        if (!Read_Slot_Line(job, "fffffff", p.slots, Slot_List::Run(13, 7), Slot_Table::Code)) return false;
        if (Values_Made_Ready_For_The_Run() && p.phase.Ext_Model == 0 && std::fabs(Slot_Code(p.slots, 13)) > 0.001f)
            p.phase.Ext_Model = 1;
        return true;
    }
    const Slot_List slots{3, 4, 5, 15, 16, 34, 51};
    if (!Read_Numbers(job, "fffffffi", v, p.phase.Size_Model)) return false;
    float sum = 0.0f;
    std::size_t i = 0;
    for (int s : slots.Slots()) {
        Slot_Value(p.slots, s) = v[i];
        sum += std::fabs(v[i++]);
    }
    if (sum < 0.000001f && p.pattern.Res == 0) {
        Set_RCF_Error(RCF_Reader_Error,
                      {" Zero half-width parameters for phase" + Right_Aligned(p.n, 2) +
                           " and NO resolution-file provided! ",
                       " Please provide a resolution file (Res/=0) or give appropriate values for U,V,W,X,Y .."});
        return false;
    }
    return Read_Slot_Line(job, "fffffff", p.slots, slots, Slot_Table::Code);
}

// Step 8, reflection-file part: a phase whose reflections come from a file takes that file's
// cell (second line, after "CELL:") when it differs from the control file's by more than 4
// (lengths and angles summed alike).
bool Check_Reflection_File_Cell(Pattern_Pass& p) {
    const std::string name(LTMD_Text_Utilities::Trim_Blanks(p.slots.Reflection_File));
    const int unit = runtime::Free_Unit();
    if (unit < 1 || !runtime::Open(unit, name).ok()) {
        Refuse_File_Value(" => Error opening the file " + runtime::Input_Open_Failure(name) + " when checking cell parameters");
        return false;
    }
    std::string first, second;
    const bool two_lines = runtime::Read_Line(unit, first).ok() && runtime::Read_Line(unit, second).ok();
    runtime::Close(unit);
    if (!two_lines) return true;  // a file of fewer than two lines gives no cell
    const std::size_t at = second.find("CELL:");
    if (at == std::string::npos) return true;
    std::array<float, 6> cell{};
    if (!runtime::Read_List(std::string_view(second).substr(at + 5), cell).ok()) return true;
    float difference = 0.0f;
    for (int i = 0; i < 6; ++i) difference += std::fabs(cell[std::size_t(i)] - Slot_Value(p.slots, 6 + i));
    if (difference > 4.0f)
        for (int i = 0; i < 6; ++i) Slot_Value(p.slots, 6 + i) = cell[std::size_t(i)];
    return true;
}

// Steps 8 and 9: cell line (with the remark after "#" kept from pattern 1) and its codes.
bool Read_Cell_Lines(Refinement_Job& job, Pattern_Pass& p) {
    if (!Read_Slot_Line(job, "ffffff", p.slots, Slot_List::Run(6, 6), Slot_Table::Value)) return false;
    if (const std::size_t hash = job.Current_Line.find('#'); hash != std::string::npos && p.k == 1)
        p.phase.Cell_Info =
            std::string(LTMD_Text_Utilities::Trim_Right(std::string_view(job.Current_Line).substr(hash, 80)));
    if (Phase_Kind_Of(p.phase) == Phase_Kind::Reflection_File &&
        !LTMD_Text_Utilities::Trim_Blanks(p.slots.Reflection_File).empty() &&
        !Check_Reflection_File_Cell(p))
        return false;
    return Read_Slot_Line(job, "ffffff", p.slots, Slot_List::Run(6, 6), Slot_Table::Code);
}

// Step 11: asymmetry and preferred-orientation line of the profile mode.
bool Read_Asymmetry_Lines(Refinement_Job& job, Pattern_Pass& p) {
    if (p.npr != 7) return Read_Slot_Pair(job, "ffffff", p.slots, {12, 13, 14, 35, 36, 37});
    if (!Read_Slot_Pair(job, "ffffffff", p.slots, {12, 13, 14, 35, 36, 37, 41, 42})) return false;
    if (p.tof)
        for (int s : {14, 35, 36, 37, 41, 42}) Slot_Value(p.slots, s) = Slot_Code(p.slots, s) = 0.0f;
    return true;
}

// Step 14: the preferred-orientation model of the pattern.
bool Read_Preferred_Orientation(Refinement_Job& job, Pattern_Pass& p) {
    const int nor = p.pattern.Nor;
    // A zero Pref1 (or direction weight) is the run's 1.
    const bool run = Values_Made_Ready_For_The_Run();
    if (nor == 1) {
        if (run && Slot_Value(p.slots, 12) < 0.00001f) Slot_Value(p.slots, 12) = 1.0f;
        return true;
    }
    if (nor != 2 && nor != 3) return true;
    if (!Read_Numbers(job, "ii", p.slots.naxes, p.slots.N_Int_steps)) return false;
    if (nor == 3 && p.slots.N_Int_steps == 0) p.slots.N_Int_steps = 20;
    if (p.slots.naxes > 5) {
        Set_RCF_Error(-2, {"  Maximum 5 preferred orientation directions"});
        return false;
    }
    for (int a = 1; a <= p.slots.naxes; ++a) {
        auto& direction = p.slots.PO_Axis_Direction[std::size_t(a - 1)];
        float mdr = 0.0f, fraction = 0.0f;
        if (!Read_Numbers(job, "fffffff", direction, mdr, Slot_Code(p.slots, 83 + 2 * a), fraction,
                          Slot_Code(p.slots, 84 + 2 * a)))
            return false;
        Slot_Value(p.slots, 83 + 2 * a) = run && mdr < 0.00001f ? 1.0f : mdr;
        Slot_Value(p.slots, 84 + 2 * a) = fraction;
    }
    // The last fraction follows from the others. Axis 1 is Pr1, Pr2, Pr3 of the phase.
    if (p.slots.naxes >= 1) Slot_Code(p.slots, 84 + 2 * p.slots.naxes) = 0.0f;
    return true;
}

// Step 16: additional shape parameters, value and code pairs on one line.
bool Read_Additional_Shape(Refinement_Job& job, Pattern_Pass& p) {
    return Read_Numbers(job, "ffff", Slot_Value(p.slots, 41), Slot_Code(p.slots, 41), Slot_Value(p.slots, 42),
                        Slot_Code(p.slots, 42));
}

// Q(u) = A u1^2 + B u2^2 + C u3^2 + D u2 u3 + E u1 u3 + F u1 u2 of the metric slots.
float Metric_Length2(const Phase_Pattern_Record& r, float u1, float u2, float u3) {
    const auto m = [&](int slot) { return r.Profile_Value[std::size_t(slot - 1)]; };
    return m(6) * u1 * u1 + m(7) * u2 * u2 + m(8) * u3 * u3 + m(9) * u2 * u3 + m(10) * u1 * u3 +
           m(11) * u1 * u2;
}

// Step 19: crystal-system constraints, the direct cell kept, the cell slots replaced by the
// reciprocal-metric coefficients A..F, and the squared reciprocal lengths of the axes.
bool Apply_Cell_Constraints(Refinement_Job& job, Pattern_Pass& p) {
    for (int i = 0; i < 6; ++i) job.Job.Working_Cell[std::size_t(i)] = Slot_Value(p.slots, 6 + i);
    CELL_const(job, p.n, p.k);
    if (LTMD_Unit_Cell::Cell_Error_Flag) {
        Refuse_File_Value(" The cell of phase " + std::to_string(p.n) + " in pattern " + std::to_string(p.k) +
                          " is not valid:" + LTMD_Unit_Cell::Cell_Error_Message);
        return false;
    }
    for (int i = 0; i < 6; ++i) p.slots.Direct_Cell[std::size_t(i)] = job.Job.Working_Cell[std::size_t(i)];
    const auto& q = job.Job.Reciprocal_Metric;
    const float metric[6] = {q[0][0], q[1][1], q[2][2], q[1][2], q[0][2], q[0][1]};
    for (int i = 0; i < 6; ++i) Slot_Value(p.slots, 6 + i) = metric[i];

    const auto& pr = p.slots.PO_Axis_Direction[0];  // Pr1, Pr2, Pr3
    p.slots.PO_Axis_Length2[0] = Metric_Length2(p.slots, pr[0], pr[1], pr[2]);
    for (auto* axis : {&p.phase.Strain_Axis, &p.phase.Size_Axis, &p.phase.Shift_Axis})
        (*axis)[3] = Metric_Length2(p.slots, (*axis)[0], (*axis)[1], (*axis)[2]);
    if (p.pattern.Nor == 2 || p.pattern.Nor == 3) {
        for (int a = 1; a <= std::min(p.slots.naxes, 5); ++a) {
            const auto& u = p.slots.PO_Axis_Direction[std::size_t(a - 1)];
            p.slots.PO_Axis_Length2[std::size_t(a - 1)] = Metric_Length2(p.slots, u[0], u[1], u[2]);
        }
    }
    return true;
}

// Steps 1 to 20 for phase n in pattern k.
bool Read_Pattern_Profile(Refinement_Job& job, int n, int k) {
    Pattern_Record& pattern = job.Per_Pattern_Block[std::size_t(k - 1)];
    Phase_Pattern_Record& slots = pattern.Phase[std::size_t(n - 1)];
    Phase_Record& phase = job.Phase[std::size_t(n - 1)];
    Pattern_Pass p{n, k, phase, slots, pattern};
    p.integrated = std::abs(slots.Irf) == 4 || job.Job.Cry == 4;
    p.tof = pattern.Uni == 1;
    p.npr = slots.Npr;

    if (!Read_Scale_Lines(job, p)) return false;
    if (p.integrated && !Read_Further_Scale_Lines(job, p)) return false;
    if (Phase_Kind_Of(phase) == Phase_Kind::Profile_Matching && p.tof)
        Slot_Value(slots, 17) = Slot_Code(slots, 17) = 0.0f;
    if (!Read_Half_Width_Lines(job, p)) return false;
    if (!p.integrated && (p.npr == 11 || p.tof) && !Read_Slot_Pair(job, "fffff", slots, Slot_List::Run(46, 5)))
        return false;
    if (!Read_Cell_Lines(job, p)) return false;
    if (p.integrated) {
        // The run does not refine the cell of integrated intensities: its codes are kept apart
        // for the writer and set to 0. The editor keeps them where they are.
        if (Values_Made_Ready_For_The_Run())
            for (int s = 6; s <= 11; ++s) {
                slots.Integrated_Cell_Codes[std::size_t(s - 6)] = Slot_Code(slots, s);
                Slot_Code(slots, s) = 0.0f;
            }
        if (!Read_Slot_Pair(job, "fffff", slots, Slot_List::Run(35, 5))) return false;
    } else {
        if (!Read_Asymmetry_Lines(job, p)) return false;
        if (p.tof && p.npr == 10 && !Read_Slot_Pair(job, "ffffff", slots, Slot_List::Run(60, 4))) return false;
        if (slots.Ph_Shift != 0 && !Read_Slot_Pair(job, "fff", slots, {95, 96, 97})) return false;
        if (!Read_Preferred_Orientation(job, p)) return false;
    }
    if (pattern.Lambda2_UVW == 1 && !Read_Slot_Pair(job, "fff", slots, {43, 44, 45})) return false;
    if ((p.npr == 4 || p.npr > 7) && !Read_Additional_Shape(job, p)) return false;
    if (!Read_Microstructure_Lines(job, n, k)) return false;
    if (!Read_Further_Parameters(job, n, k)) return false;
    if (!Apply_Cell_Constraints(job, p)) return false;
    return Read_Special_Reflections(job, n, k);
}

}  // namespace

void Read_Phase_Profile_Block(Refinement_Job& job, int n) {
    for (int k = 1; k <= job.Job.NPATT; ++k) {
        if (job.Per_Pattern_Block[std::size_t(k - 1)].Phase[std::size_t(n - 1)].Contribution == 0) continue;
        if (!Read_Pattern_Profile(job, n, k)) return;
    }
    Read_Propagation_Vectors(job, n);
}

}  // namespace RCF_Reader
