// The molecule groups of a rigid-body phase: from the atom parameters to atom positions.
#include "refinement/calc/molecule_groups.hpp"

#include <array>
#include <cmath>
#include <string>

#include "library/geometry/rotations.hpp"
#include "library/maths/vector_rotations.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/calc/molecule_conversions.hpp"
#include "refinement/calc/molecule_record.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

namespace {

// The atom parameters hold angles in radians, while the molecule record and its conversions use
// degrees.
constexpr float Degrees_Per_Radian = 57.29577951308232f;

// Atom and slot both count from 1, so P(job, 1, 12) reads Param[11] of Atom[0].
float P(Refinement_Model::Refinement_Job& job, int atom, int slot) {
    return job.Atom[std::size_t(atom - 1)].Param[std::size_t(slot - 1)];
}
float& P_Ref(Refinement_Model::Refinement_Job& job, int atom, int slot) {
    return job.Atom[std::size_t(atom - 1)].Param[std::size_t(slot - 1)];
}

// The working copy of step 6, kept between calls so that a set-up allocates nothing once warm.
Rigid_Body_Molecule& Placed_Copy(Refinement_Model::Refinement_Job& job) { return job.Molecule_Placed_Copy; }

// Groups whose failure to place has been reported; cleared when the group places again.
std::array<bool, Max_Molecule_Groups>& Failure_Reported(Refinement_Model::Refinement_Job& job) {
    return job.Molecule_Failure_Reported;
}

// The group's record from the current parameter values (its Z-matrix description).
void Fill_Group_Record(Refinement_Model::Refinement_Job& job, Rigid_Body_Molecule& m, int first, int count) {
    // Storage is remade only when the atom count changes, so repeated set-ups of the same group
    // reuse it.
    if (m.Atom_Count != count || int(m.Atom_Coordinates.size()) != count) Allocate_Molecule_Atoms(m, count);
    std::string prefix;
    int number = 0;
    Split_Atom_Label(job.Atom[std::size_t(first - 1)].Atom, prefix, number);
    job.Rigid_Body_Model.Label_Prefix[std::size_t(first - 1)] = prefix;
    job.Rigid_Body_Model.Label_Number[std::size_t(first - 1)] = number;
    // Padding to two characters and then dropping trailing blanks gives a name for any prefix
    // length: "C" gives RGB_C and "ABC" gives RGB_AB.
    std::string two = prefix;
    two.resize(2, ' ');
    m.Molecule_Name = "RGB_" + two;
    while (!m.Molecule_Name.empty() && m.Molecule_Name.back() == ' ') m.Molecule_Name.pop_back();

    m.Connectivity_Set = true;
    m.Coordinate_Kind = "Z";
    m.Thermal_Kind = "ISO";
    m.Centre = {P(job, first, 12), P(job, first, 13), P(job, first, 14)};
    // The first atom's slots carry values of the whole group: 12 to 14 the centre, and 8, 7 and 15
    // the orientation angles. In the other atoms slots 7 and 8 are reference numbers instead.
    const float phi = P(job, first, 8), theta = P(job, first, 7), chi = P(job, first, 15);
    m.Orientation_Angles = {phi * Degrees_Per_Radian, theta * Degrees_Per_Radian, chi * Degrees_Per_Radian};
    // The matrix is built from the radian values as stored; only the copy in Orientation_Angles is
    // in degrees.
    m.Orientation_Matrix = LTMD_Distance_Geometry::Euler_Matrix_From_Angles(phi, theta, chi);
    m.Orientation_Set = true;
    for (int k = 0; k < count; ++k) {
        const int i = first + k;
        const auto a = static_cast<std::size_t>(k);
        const Refinement_Model::Atom_Record& at = job.Atom[std::size_t(i - 1)];
        m.Atom_Label[a] = at.Atom;
        m.Atom_Type[a] = at.Typ;
        m.Atom_Coordinates[a] = {P(job, i, 9), P(job, i, 10) * Degrees_Per_Radian, P(job, i, 11) * Degrees_Per_Radian};
        m.Atom_Biso[a] = P(job, i, 4);
        m.Atom_Occupancy[a] = P(job, i, 5);
        // References are stored as floats, so they are rounded: 2.9999 gives 3, where plain
        // truncation would give 2.
        m.Atom_Connectivity[a] = {int(std::lround(P(job, i, 6))), int(std::lround(P(job, i, 7))),
                                  int(std::lround(P(job, i, 8)))};
    }
    // Undoes what the loop read for the first atom, whose slots 7 and 8 are orientation angles and
    // not references.
    m.Atom_Connectivity[0] = {0, 0, 0};
}

// Reports a group once for a run of failures, since the set-up repeats every cycle. The text uses
// the message left by the conversion, so it must be called before that message is replaced.
void Report_Failure(Refinement_Model::Refinement_Job& job, int group) {
    bool& reported = Failure_Reported(job)[std::size_t(group - 1)];
    if (reported) return;
    reported = true;
    const std::string text =
        " => Molecule group " + std::to_string(group) + " not placed: " + job.Molecule_Error_Message;
    Refinement_Model::Write_Screen_Message(text);
    if (runtime::Is_Connected(Refinement_Model::Listing_Unit)) runtime::Write_Line(Refinement_Model::Listing_Unit, text);
}

}  // namespace

void Set_Molecule_Group_Positions(Refinement_Model::Refinement_Job& job, int phase) {
    if (phase < 1 || phase > Refinement_Model::Max_Phases) return;
    Rigid_Body_Model_Record& model = job.Rigid_Body_Model;
    // Groups are numbered through all phases, so the groups of earlier phases are counted first.
    // With 2 groups in phase 1 and 3 in phase 2, phase 2 starts from base 2 and handles groups 3,
    // 4 and 5.
    int base = 0;
    for (int p = 1; p < phase; ++p) base += model.Molecule_Groups_In_Phase[std::size_t(p - 1)];
    model.Molecule_Group_Base = base;
    model.Molecule_Group_Counter = base;
    const bool list = job.Job.Current_Cycle == 1;
    const int unit = Refinement_Model::Listing_Unit;

    for (int g = 0; g < model.Molecule_Groups_In_Phase[std::size_t(phase - 1)]; ++g) {
        const int m = ++model.Molecule_Group_Counter;
        // Tested before the number is used as an index; Failure_Reported has just
        // Max_Molecule_Groups entries.
        if (m > Max_Molecule_Groups) return;
        const int first = model.Molecule_Group_First_Atom[std::size_t(m - 1)];
        const int count = model.Molecule_Group_Atom_Count[std::size_t(m - 1)];
        // An empty group or one reaching past the atom array is skipped but keeps its number,
        // because the counter has already advanced.
        if (first < 1 || count < 1 || first + count - 1 > Refinement_Model::Max_Atoms) continue;

        Rigid_Body_Molecule& record = job.Group_Molecules[std::size_t(m - 1)];
        Fill_Group_Record(job, record, first, count);
        Rigid_Body_Molecule& w = Placed_Copy(job);
        // The record keeps its Z-matrix description while this copy goes on to Cartesian and then
        // fractional. It is separate from the work copy that the conversion itself overwrites.
        w = record;
        if (list) Write_Rigid_Body_Molecule(w, unit);

        // The caller's error state is kept; this conversion's own verdict is tested.
        std::string& message = job.Molecule_Saved_Error_Message;
        const bool flag = job.Molecule_Error_Flag;
        message = job.Molecule_Error_Message;
        job.Molecule_Error_Flag = false;
        Molecule_Zmatrix_to_Cartesian(job, w);
        // After a failure the flag and message stay set for the caller, and the group's atoms keep
        // their earlier positions and offsets. A later group that succeeds restores this state, so
        // the failure is not lost.
        if (job.Molecule_Error_Flag) {
            Report_Failure(job, m);
            continue;
        }
        job.Molecule_Error_Flag = flag;
        job.Molecule_Error_Message = message;
        Failure_Reported(job)[std::size_t(m - 1)] = false;
        if (list) Write_Rigid_Body_Molecule(w, unit);

        // Must run before the change to fractional, which overwrites these Cartesian coordinates.
        // The offset is turned into the crystal's orientation but leaves out Centre, while the
        // spherical values stay in the molecule's own frame.
        for (int k = 0; k < count; ++k) {
            const auto i = static_cast<std::size_t>(first + k - 1);
            const Vec3<float>& x = w.Atom_Coordinates[std::size_t(k)];
            Vec3<float>& offset = model.Cartesian_Offset[i];
            for (std::size_t r = 0; r < 3; ++r)
                offset[r] = w.Orientation_Matrix[r][0] * x[0] + w.Orientation_Matrix[r][1] * x[1] +
                            w.Orientation_Matrix[r][2] * x[2];
            LTMD_Vector_Geometry::Spherical_From_Cartesian(x, model.Internal_R[i], model.Internal_Theta[i],
                                                           model.Internal_Phi[i]);
        }
        Molecule_Cartesian_to_Fractional(w, job.Phase[std::size_t(phase - 1)].Cell);
        // Positions go to slots 1 to 3, which Fill_Group_Record does not read. Repeated calls
        // therefore start from the same description and do not build on their own results.
        for (int k = 0; k < count; ++k)
            for (int r = 0; r < 3; ++r)
                P_Ref(job, first + k, r + 1) = w.Atom_Coordinates[std::size_t(k)][std::size_t(r)];
        if (list) Write_Rigid_Body_Molecule(w, unit);
    }
}

}  // namespace Refinement_Calc
