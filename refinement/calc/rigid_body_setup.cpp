// The rigid-body group set-up of a phase: groups opened at the first atoms, atoms placed from
// their internal coordinates, centres of mass, TLS tensors, the listing and the conversion of
// the U values of free atoms.
#include "refinement/calc/rigid_body_setup.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/rotations.hpp"
#include "library/maths/vector_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/calc/rigid_body_listing.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/tls_displacements.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

using Refinement_Model::Real3;
using Refinement_Model::Real33;

namespace {

Real3 Apply(const Real33& m, const Real3& v) {
    Real3 r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

// Multiplying by the transpose undoes Apply with the same matrix when that matrix is a rotation,
// which saves computing an inverse.
Real3 Apply_Transposed(const Real33& m, const Real3& v) {
    Real3 r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
    return r;
}

// Signed integer part; a value within 0.001 below an integer in magnitude counts as it.
// Values far out of range (and NaN) stay out of range, at +-1000000, rather than wrap or
// become a valid code.
int Integer_Part(float v) {
    // The 0.001 is added away from zero, so the sign does not matter: 2.9995 becomes 3.0005 and
    // gives 3, and -2.9995 gives -3. A code such as 3.01 still gives 3.
    const double t = std::trunc(double(v) + std::copysign(1.0e-3, double(v)));
    // A NaN fails this comparison and the next one, so it ends as +1000000.
    if (std::fabs(t) < 1.0e6) return int(t);
    return t < 0.0 ? -1000000 : 1000000;
}

// Nearest integer of a single-precision value, halves away from zero; far out of range 0.
int Nearest(float v) { return std::fabs(v) < 1.0e6f ? int(std::lround(v)) : 0; }

// A fixed-length text: cut or padded with blanks to n characters.
std::string Padded(std::string_view text, std::size_t n) {
    std::string t(text.substr(0, std::min(text.size(), n)));
    t.resize(n, ' ');
    return t;
}

// Because this never returns, the code after a failed check can rely on the condition that was
// checked.
[[noreturn]] void Stop(std::string_view text) {
    Refinement_Model::Stop_With_Warning(text);
}

// Atom numbers count from 1 through the whole job, not within the phase; the subtraction here
// turns them into array indices.
Refinement_Model::Atom_Record& Atom_At(Refinement_Model::Refinement_Job& job, int atom) {
    return job.Atom[std::size_t(atom - 1)];
}
// Slots are numbered from 1 like the P1, P2 of the comments. The result is a reference, so an
// assignment to P(...) changes the stored parameter itself.
float& P(Refinement_Model::Refinement_Job& job, int atom, int slot) {
    return Atom_At(job, atom).Param[std::size_t(slot - 1)];
}
Real3 Triple(Refinement_Model::Refinement_Job& job, int atom, int first_slot) {
    return {P(job, atom, first_slot), P(job, atom, first_slot + 1), P(job, atom, first_slot + 2)};
}
Rigid_Body_Group& Group_Of(Refinement_Model::Refinement_Job& job, int group) {
    return job.Rigid_Body_Model.Group[std::size_t(group - 1)];
}

// What one set-up of a phase carries from atom to atom.
struct Phase_Setup {
    // Read only when TLS tensors are loaded, so a set-up with full = false can leave it at 0.
    int pattern = 0;
    int phase = 0;
    int atom_count = 0;
    int atom_offset = 0;
    const Real33* A = nullptr;  // Cr_Orth: fractional to Cartesian
    const Real33* N = nullptr;  // Orth_Cr: Cartesian to fractional
    bool full = true;  // the refinement's set-up: TLS tensors and centres of mass too
    // Start of the parameters of the next TLS group; each group loaded moves it on by
    // TLS_Parameter_Count, so the groups take their blocks in the order in which they are opened.
    int tls_slot = TLS_First_Slot;
    int molecule_groups = 0;
    bool some_option_negative = false;
    // Meaningful only while the open group has option 3; Place_Grouped_Atom hands it on in that
    // case alone.
    Real33 frame{};  // the frame of the three-point group opened last
};

void Check_Phase_Size(int atom_count, int atom_offset) {
    // Atom numbers index the per-atom arrays without further checks in the passes below, so the
    // count, the offset and their sum are all bounded here first.
    if (atom_count > Max_Rigid_Body_Atoms || atom_count < 0 || atom_offset < 0 ||
        atom_offset + atom_count > Refinement_Model::Max_Atoms)
        Stop(runtime::Format("(A,I3)", " Number of atoms greater than the maximum:", Max_Rigid_Body_Atoms));
}

// Step 6a for all the phase's atoms at once, so that the satellite search sees the numbers of
// atoms after the one being handled too.
void Split_Phase_Labels(Refinement_Model::Refinement_Job& job, const Phase_Setup& s) {
    for (int j = 1; j <= s.atom_count; ++j) {
        const int i = s.atom_offset + j;
        const auto k = std::size_t(i - 1);
        // The prefix and number stored here decide the role of each atom in both passes, so this
        // has to run before any group is opened.
        if (!Split_Atom_Label(Atom_At(job, i).Atom, job.Rigid_Body_Model.Label_Prefix[k],
                              job.Rigid_Body_Model.Label_Number[k])) {
            Refinement_Model::Write_Screen_Message(" => The atom label \"" + Atom_At(job, i).Atom +
                                                   "\" has no integer after its first digit");
            Stop(" Wrong atom label in a rigid-body phase");
        }
    }
}

// Ties a satellite group to its main group: IPG names the group, P16 the one or two reference
// atoms. The first reference atom becomes the satellite's origin, and the direction from the
// second to the first gives its Theta and Phi.
void Satellite_Reference(Refinement_Model::Refinement_Job& job, Phase_Setup& s, int i, int g) {
    Rigid_Body_Group& group = Group_Of(job, g);
    group.Reference_Group = group.IPG;
    Decode_Reference_Atoms(P(job, i, 16), group.Reference_Atom[0], group.Reference_Atom[1]);
    // The search succeeds only if the first reference atom is met while the named group is the
    // current one, so a right atom with a wrong group number is rejected too.
    const int found = Find_Reference_Group(job, group.Reference_Group, group.Reference_Atom[0],
                                           job.Rigid_Body_Model.Phase_Group_Base, s.atom_count, s.atom_offset);
    // The second reference atom must be an atom of the phase (or 0).
    const int r2 = group.Reference_Atom[1];
    const bool r2_valid = r2 == 0 || (r2 > s.atom_offset && r2 <= s.atom_offset + s.atom_count);
    if (found == 0 || !r2_valid) {
        Refinement_Model::Write_Screen_Message(
            runtime::Format("(A,I2,A)", " => The satellite group No", g, " has not a reference group"));
        Refinement_Model::Write_Screen_Message("   or the reference group is not correct");
        Stop(" Satellite group without ref. group");
    }
    // Groups are placed in atom order, so the main group must come first: its angles, its origin
    // and the new positions of its atoms are read here while the satellite is being opened.
    if (found >= g) Stop("Put Main Group before its satellites");

    group.Reference_Position[0] = Triple(job, group.Reference_Atom[0], 1);
    // The origin is stored in P12 to P14 as well, the slots in which the other groups keep theirs.
    for (int c = 0; c < 3; ++c) P(job, i, 12 + c) = group.Reference_Position[0][std::size_t(c)];
    // Without a second atom there is no direction to derive, so the satellite takes the polar
    // angles of its main group. Its Chi still comes from its own P15.
    if (r2 == 0) {
        const Rigid_Body_Group& main = Group_Of(job, group.Reference_Group);
        group.Theta = main.Theta;
        group.Phi = main.Phi;
    } else {
        group.Reference_Position[1] = Triple(job, r2, 1);
        const Real3& q1 = group.Reference_Position[0];
        const Real3& q2 = group.Reference_Position[1];
        // The difference is fractional and must go through A before angles are taken, since the
        // cell axes need be neither equal nor orthogonal. The group's z axis will point along this
        // vector.
        const Real3 axis = Apply(*s.A, {q1[0] - q2[0], q1[1] - q2[1], q1[2] - q2[2]});
        float r = 0.0f;
        LTMD_Vector_Geometry::Spherical_From_Cartesian(axis, r, group.Theta, group.Phi);
    }
    // The derived angles go back into the parameters, so that P7 and P8 agree with the orientation
    // in use.
    P(job, i, 7) = group.Theta;
    P(job, i, 8) = group.Phi;
    group.Chi = P(job, i, 15);
}

// Loads the tensors of one TLS group from the profile slots of its pattern and phase. A block
// holds six values of T, six of L and nine of S, in that order.
void TLS_Tensors(Refinement_Model::Refinement_Job& job, Phase_Setup& s, Rigid_Body_Group& group) {
    group.TLS_Group_Flag = 1;
    // Checked before any slot is read, because a block that starts beyond the last start slot
    // would run past the end of the array.
    if (s.tls_slot > TLS_Last_Start_Slot) {
        Refinement_Model::Write_Screen_Message("==> Dimension of MPAR = " + std::to_string(Refinement_Model::Profile_Slots) +
                                               " too low ! Dimension required : " +
                                               std::to_string(s.tls_slot + TLS_Parameter_Count));
        Stop("Dimension out of range with TLS option");
    }
    auto& slots = job.Per_Pattern_Block[std::size_t(s.pattern - 1)].Phase[std::size_t(s.phase - 1)].Profile_Value;
    // Slot counter + l (1-based) is index counter + l - 1.
    const auto first = std::size_t(s.tls_slot);
    for (std::size_t k = 0; k < 6; ++k) group.T_Tensor[k] = slots[first + k];
    for (std::size_t k = 0; k < 6; ++k) group.L_Tensor[k] = slots[first + 6 + k];
    for (std::size_t k = 0; k < 9; ++k) group.S_Tensor[k] = slots[first + 12 + k];
    // The trace of S does not change U; S22 is tied to S11 and S33.
    group.S_Tensor[1] = -(group.S_Tensor[0] + group.S_Tensor[2]);
    // Index 13 of the block is the second value of S (12 + 1). Writing it back keeps the stored
    // parameter equal to the tied value: S11 = 0.2 and S33 = -0.05 give S22 = -0.15.
    slots[first + 13] = group.S_Tensor[1];
    s.tls_slot += TLS_Parameter_Count;
}

// Group opening at the atom i whose label number is 1.
void Open_Group(Refinement_Model::Refinement_Job& job, Phase_Setup& s, int i) {
    Rigid_Body_Model_Record& m = job.Rigid_Body_Model;
    // Tested before the counter moves, so the counter never exceeds the size of the group table.
    if (m.Group_Counter + 1 > Max_Rigid_Body_Groups)
        Stop(runtime::Format("(A,I3)", "  Number of groups greater than maximum: ", Max_Rigid_Body_Groups));
    const int g = ++m.Group_Counter;
    Rigid_Body_Group& group = Group_Of(job, g);
    // The entry may still hold a group from an earlier set-up. Clearing it matters most for the
    // mass and the centre of mass, which are summed up atom by atom from zero.
    group = Rigid_Body_Group{};
    group.Group_Label = m.Label_Prefix[std::size_t(i - 1)];

    // Dropping the sign here, before the code is decoded, turns off the listing that a negative
    // option asks for.
    if (std::abs(job.Job.Cry) >= 2) P(job, i, 6) = std::fabs(P(job, i, 6));
    int option = 0;
    Decode_Group_Code(P(job, i, 6), option, group.IPG);
    if (option < 0) s.some_option_negative = true;
    // A first atom without an option is taken as a standard group, and P6 is rewritten so that the
    // parameter says the same.
    if (option == 0) {
        group.Group_Option = Standard_Group;
        P(job, i, 6) = 1.0f;
    } else {
        group.Group_Option = option;
    }
    // This also catches the +-1000000 that Integer_Part returns for values out of range.
    if (std::abs(option) > TLS_Group) {
        Refinement_Model::Write_Screen_Message(runtime::Format("(A,I2,A)", " => Group No", g, " unknown option"));
        Stop(" abs(P6) must be equal to: 1, 2, 3, 4 OR 5");
    }

    switch (std::abs(group.Group_Option)) {
        case Standard_Group:
        case TLS_Group:
            group.Chi = P(job, i, 15);
            // The tensors are loaded only in the refinement's own set-up; otherwise a TLS group is
            // oriented and placed just like a standard one.
            if (s.full && std::abs(group.Group_Option) == TLS_Group) TLS_Tensors(job, s, group);
            group.Theta = P(job, i, 7);
            group.Phi = P(job, i, 8);
            break;
        case Satellite_Group: Satellite_Reference(job, s, i, g); break;
        case Three_Point_Group:
            // This rewrites P6 to option 1 but leaves Group_Option at 3, so the group's atoms are
            // still placed from the frame during this pass.
            if (!Open_Three_Point_Group(job, i, *s.A, group, s.frame)) {
                Refinement_Model::Write_Screen_Message(
                    runtime::Format("(A,I2,A)", " => Group No", g, ": its three points define no frame"));
                Stop(" Option 3 needs three points that are neither coincident nor collinear");
            }
            break;
        case Molecule_Group:
            if (m.Molecule_Group_Counter + 1 > Max_Rigid_Body_Groups)
                Stop(runtime::Format("(A,I3)", "  Number of groups greater than maximum: ", Max_Rigid_Body_Groups));
            ++m.Molecule_Group_Counter;
            m.Molecule_Group_First_Atom[std::size_t(m.Molecule_Group_Counter - 1)] = i;
            // Starts at 0 because the first atom is counted like the others, when
            // Place_Grouped_Atom handles it.
            m.Molecule_Group_Atom_Count[std::size_t(m.Molecule_Group_Counter - 1)] = 0;
            ++s.molecule_groups;
            group.Theta = P(job, i, 7);
            group.Phi = P(job, i, 8);
            group.Chi = P(job, i, 15);
            break;
        default: break;
    }
    // Has to follow the switch, where every option sets its Theta, Phi and Chi, and precede the
    // placing of the first atom, which uses the matrices.
    Set_Group_Rotations(group);
    group.Group_Origin =
        std::abs(group.Group_Option) == Satellite_Group ? group.Reference_Position[0] : Triple(job, i, 12);
}

// Keeps a running mean weighted by mass, so no list of atoms is needed. A carbon (12.01) at x = 0
// followed by a hydrogen (1.0) at x = 1.09 gives 1.09 / 13.01, about 0.084.
void Add_To_Centre_Of_Mass(Refinement_Model::Refinement_Job& job, Rigid_Body_Group& g, const Real3& offset, int atom) {
    std::string symbol = Atom_At(job, atom).Typ.substr(0, 2);
    float mass = 0.0f;
    bool not_found = true;
    Atomic_Mass_Of_Symbol(symbol, mass, not_found);
    if (not_found) {
        Refinement_Model::Write_Screen_Message(" => Undefined atom : " + Padded(Atom_At(job, atom).Typ, 4) +
                                               " in centre of mass calculations");
        Stop(" Problem with IPG=1 option");
    }
    const float total = g.Group_Mass + mass;
    if (total > 0.0f)
        for (std::size_t c = 0; c < 3; ++c) g.Mass_Centre_Offset[c] = (g.Mass_Centre_Offset[c] * g.Group_Mass + offset[c] * mass) / total;
    // Updated last, because the mean of all three components above still needs the mass before
    // this atom.
    g.Group_Mass = total;
}

// Steps d and e for a grouped atom i of the group opened last.
void Place_Grouped_Atom(Refinement_Model::Refinement_Job& job, Phase_Setup& s, int i) {
    Rigid_Body_Model_Record& m = job.Rigid_Body_Model;
    const auto k = std::size_t(i - 1);
    // The counter still stands at the phase's base, so no group has been opened in this phase;
    // going on would add the atom to a group of an earlier phase.
    if (m.Group_Counter <= m.Phase_Group_Base) {
        Refinement_Model::Write_Screen_Message(" =>PB : the group atom \"" + Atom_At(job, i).Atom +
                                               "\" stands before the first atom of its group");
        Stop("  Atoms in a group must have the same label");
    }
    const int g = m.Group_Counter;
    Rigid_Body_Group& group = Group_Of(job, g);
    // An atom can only join the group opened last, so the atoms of a group must follow its first
    // atom without those of another group in between.
    if (m.Label_Prefix[k] != group.Group_Label) {
        Refinement_Model::Write_Screen_Message(" =>PB : Atoms in a group must have the same label i.e \"" +
                                               Padded(group.Group_Label, 2) + "\"");
        Stop("  Atoms in a group must have the same label");
    }
    const int option = std::abs(group.Group_Option);
    // The atoms of a molecule group are only counted here; their positions stay as they are and
    // they enter no centre of mass.
    if (option == Molecule_Group) {
        ++m.Molecule_Group_Atom_Count[std::size_t(m.Molecule_Group_Counter - 1)];
        return;
    }
    Place_Group_Atom(job, i, group, *s.A, *s.N, option == Three_Point_Group ? &s.frame : nullptr);
    if (!s.full) return;

    // A satellite's atoms count in the centre of its main group, at their offsets from the main
    // group's origin: their own offset plus that of the reference atom they hang on.
    const int centre_group = option == Satellite_Group ? group.Reference_Group : g;
    if (centre_group < 1 || centre_group > Max_Rigid_Body_Groups) return;
    Rigid_Body_Group& cg = Group_Of(job, centre_group);
    if (cg.IPG != 1) return;
    Real3 offset = m.Cartesian_Offset[k];
    const int reference = group.Reference_Atom[0];
    // If the reference atom lies at (1, 0, 0) from the main origin and the satellite's atom at (0,
    // 0, 1) from the reference atom, the atom counts at (1, 0, 1).
    if (option == Satellite_Group && reference >= 1 && reference <= int(m.Cartesian_Offset.size()))
        for (std::size_t c = 0; c < 3; ++c) offset[c] += m.Cartesian_Offset[std::size_t(reference - 1)][c];
    Add_To_Centre_Of_Mass(job, cg, offset, i);
}

// Step 9: listing lines of free atoms (with their conversion) and of the groups.
void Second_Pass(Refinement_Model::Refinement_Job& job, const Phase_Setup& s) {
    // Groups are recounted from the same base and at the same label number 1 as in the placement
    // pass, so g meets each group under the number it was opened with.
    int g = job.Rigid_Body_Model.Phase_Group_Base;
    for (int j = 1; j <= s.atom_count; ++j) {
        const int i = s.atom_offset + j;
        const int number = job.Rigid_Body_Model.Label_Number[std::size_t(i - 1)];
        if (number == 0) {
            Write_Free_Atom_Position(job, i);
            // Done for every free atom, listed or not, and before the betas are written, as these
            // are read from the converted P13 to P18.
            const bool converted = Convert_Free_Atom_Displacements(job, i, *s.N);
            Write_Free_Atom_Betas(job, i, converted);
            continue;
        }
        if (number == 1) {
            ++g;
            Write_Group_Header(job, s.phase, g);
        }
        if (g > job.Rigid_Body_Model.Phase_Group_Base) Write_Group_Atom_Line(job, s.phase, g, i);
    }
}

}  // namespace

// The integer part is the option and the next two decimals are IPG: -3.01 gives option -3 and IPG
// 1. The remainder has the sign of the code, hence the absolute value.
void Decode_Group_Code(float p6, int& option, int& ipg) {
    option = Integer_Part(p6);
    ipg = std::abs(Nearest((p6 - float(option)) * 100.0f));
}

// Same scheme as the group code: 12.05 gives atoms 12 and 5, and 12.0 gives 12 and 0, where 0
// means no second atom. Two decimals limit the second number to 99.
void Decode_Reference_Atoms(float p16, int& atom1, int& atom2) {
    atom1 = Integer_Part(p16);
    atom2 = std::abs(Nearest((p16 - float(atom1)) * 100.0f));
}

// Walks through the phase's labels and counts a group at each number 1, starting from group_base.
// It splits the labels itself and so does not depend on stored ones. With group_base 2, the
// phase's first group is number 3.
int Find_Reference_Group(Refinement_Model::Refinement_Job& job, int reference_group, int reference_atom, int group_base,
                         int atom_count, int atom_offset) {
    int n = group_base;
    std::string prefix;
    for (int j = 1; j <= atom_count; ++j) {
        const int i = atom_offset + j;
        // Callers may pass a range that has not been checked; an atom number outside the table
        // ends the search as not found.
        if (i < 1 || i > Refinement_Model::Max_Atoms) return 0;
        int number = 0;
        Split_Atom_Label(Atom_At(job, i).Atom, prefix, number);
        if (number == 1) ++n;
        // Only a group of this phase can be the reference.
        if (n == reference_group && i == reference_atom) return n > group_base ? n : 0;
    }
    return 0;
}

void Internal_Coordinates_By_Kind(int kind, float p9, float p10, float p11, float& r, float& theta, float& phi) {
    using namespace LTMD_Vector_Geometry;
    switch (kind) {
        case 1: Spherical_From_Cartesian({p9, p10, p11}, r, theta, phi); break;
        case 2: {
            // The cylindrical values go through Cartesian ones, so both kinds reach spherical
            // coordinates by the same routine.
            LTMD::Vec3<float> xyz{};
            Cartesian_From_Cylindrical(p9, p10, p11, xyz);
            Spherical_From_Cartesian(xyz, r, theta, phi);
            break;
        }
        default:
            // KIND 0, and kinds that hold no other meaning here, as the search set-up takes them.
            r = p9;
            theta = p10;
            phi = p11;
            break;
    }
}

bool Three_Point_Orientation(const Real3& p1, const Real3& p2, const Real3& p3, const Real33& A, float& theta,
                             float& phi, float& chi, Real33& frame) {
    // The library reports failure through a shared flag. It is cleared first so that an old error
    // is not taken for this one, and again on failure so that it does not reach a later caller.
    LTMD_Distance_Geometry::Clear_Distance_Geometry_Error();
    float t = 0.0f, p = 0.0f, c = 0.0f;
    Real33 f{};
    // The angles are handed over in the order phi, theta, chi, unlike the order of this function's
    // own results.
    LTMD_Distance_Geometry::Orientation_Angles_From_Three_Points(p1, p2, p3, A, p, t, c, &f);
    if (LTMD_Distance_Geometry::Distance_Geometry_Error) {
        LTMD_Distance_Geometry::Clear_Distance_Geometry_Error();
        return false;
    }
    // Frame z along the phase's z: F = Rz(chi) (theta 0) or Ry(pi) Rz(chi) (theta pi); the
    // library returns |chi| there, the sign comes from the second row.
    if (std::fabs(f[2][2] - 1.0f) < 1.0e-5f)
        c = std::atan2(f[1][0], f[0][0]);
    else if (std::fabs(f[2][2] + 1.0f) < 1.0e-5f)
        c = std::atan2(f[1][0], f[1][1]);
    // The results are written only after success, so a failure leaves the caller's angles and
    // frame unchanged.
    theta = t;
    phi = p;
    chi = c;
    frame = f;
    return true;
}

// The three points are the triples at P1, P9 and P12 of the first atom. They must be read before
// that atom is placed, because placing it overwrites P1 to P3 and P9 to P11.
bool Open_Three_Point_Group(Refinement_Model::Refinement_Job& job, int atom, const Real33& A, Rigid_Body_Group& group,
                            Real33& frame) {
    if (!Three_Point_Orientation(Triple(job, atom, 1), Triple(job, atom, 9), Triple(job, atom, 12), A, group.Theta,
                                 group.Phi, group.Chi, frame))
        return false;
    // The angles go where a standard group keeps them, so the next set-up finds the same
    // orientation without the three points.
    P(job, atom, 7) = group.Theta;
    P(job, atom, 8) = group.Phi;
    P(job, atom, 15) = group.Chi;
    // From the next set-up on the group is a standard one.
    P(job, atom, 6) = P(job, atom, 6) < 0.0f ? -1.0f : 1.0f;
    return true;
}

void Place_Group_Atom(Refinement_Model::Refinement_Job& job, int atom, const Rigid_Body_Group& group, const Real33& A,
                      const Real33& N, const Real33* frame) {
    Rigid_Body_Model_Record& m = job.Rigid_Body_Model;
    const auto k = std::size_t(atom - 1);
    // These are references into the model, so the routines called below store the internal
    // coordinates directly.
    float& r = m.Internal_R[k];
    float& theta = m.Internal_Theta[k];
    float& phi = m.Internal_Phi[k];
    if (frame) {
        // In a three-point group the atom's position is the input and its internal coordinates are
        // the result; in the other groups it is the reverse.
        Three_Point_Internal_Coordinates(Triple(job, atom, 1), group.Group_Origin, A, *frame, r, theta, phi);
        P(job, atom, 9) = r;
        P(job, atom, 10) = theta;
        P(job, atom, 11) = phi;
        // P9-P11 now hold spherical coordinates, and the group is a standard one from the next
        // set-up on: a Cartesian or cylindrical KIND would misread them there.
        Atom_At(job, atom).Mag = 0;
    } else {
        Internal_Coordinates_By_Kind(Atom_At(job, atom).Mag, P(job, atom, 9), P(job, atom, 10), P(job, atom, 11), r,
                                     theta, phi);
    }
    // Computed for both cases, since the centre of mass and the satellites need the Cartesian
    // offset from the group's origin.
    m.Cartesian_Offset[k] = Group_Cartesian_Offset(group, r, theta, phi);
    const Real3 x = frame ? Three_Point_Position(group.Group_Origin, N, *frame, r, theta, phi)
                          : Group_Fractional_Position(group, N, m.Cartesian_Offset[k]);
    for (int c = 0; c < 3; ++c) P(job, atom, 1 + c) = x[std::size_t(c)];
}

void Three_Point_Internal_Coordinates(const Real3& xyz, const Real3& origin, const Real33& A, const Real33& frame,
                                      float& r, float& theta, float& phi) {
    // Subtracting in fractional coordinates is enough, as A is linear and the origin is fractional
    // too. The vector is then turned into the group's own axes before its spherical coordinates
    // are taken.
    const Real3 c = Apply(A, {xyz[0] - origin[0], xyz[1] - origin[1], xyz[2] - origin[2]});
    LTMD_Vector_Geometry::Spherical_From_Cartesian(Apply_Transposed(frame, c), r, theta, phi);
}

// Undoes Three_Point_Internal_Coordinates step by step: internal vector, frame, N, then the
// origin. An atom of a three-point group thus comes back to where it stood, up to rounding.
Real3 Three_Point_Position(const Real3& origin, const Real33& N, const Real33& frame, float r, float theta, float phi) {
    const Real3 d = Apply(N, Apply(frame, Internal_Vector(r, theta, phi)));
    return {origin[0] + d[0], origin[1] + d[1], origin[2] + d[2]};
}

std::array<float, 6> Betas_From_U(const std::array<float, 6>& U, const Real33& N) {
    // U is ordered 11, 22, 33, 12, 13, 23; the three mixed values are each used twice to fill the
    // symmetric matrix.
    const Real33 u{{{U[0], U[3], U[4]}, {U[3], U[1], U[5]}, {U[4], U[5], U[2]}}};
    return TLS_Betas(TLS_Reciprocal_Tensor(u, N));
}

bool Convert_Free_Atom_Displacements(Refinement_Model::Refinement_Job& job, int i, const Real33& N) {
    float sum = 0.0f;
    // Absolute values are summed so that terms of opposite sign cannot cancel and make an atom
    // with displacements look empty.
    for (int slot = 13; slot <= 18; ++slot) sum += std::fabs(P(job, i, slot));
    if (sum < 1.0e-7f) return false;
    // P7 of a free atom tells what P13 to P18 hold: 1 stands for U values to be converted, 0 for
    // values left as they are. Any other code stops the run.
    const int kind = Nearest(P(job, i, 7));
    bool converted = false;
    if (kind == 1) {
        std::array<float, 6> u{};
        for (std::size_t c = 0; c < 6; ++c) u[c] = P(job, i, 13 + int(c));
        const std::array<float, 6> beta = Betas_From_U(u, N);
        for (std::size_t c = 0; c < 6; ++c) P(job, i, 13 + int(c)) = beta[c];
        job.Job.Dum = 1;
        converted = true;
    } else if (kind != 0) {
        Refinement_Model::Write_Screen_Message("Error in converting atomic temperature factors");
        Stop("Error in converting atomic temperature factors");
    }
    // Marks the values as betas. Without this the next set-up would convert them a second time.
    P(job, i, 7) = 0.0f;
    return converted;
}

namespace {

// The placement pass of both set-ups (the phase's numbers checked by the caller).
void Place_Phase(Refinement_Model::Refinement_Job& job, Phase_Setup& s) {
    Rigid_Body_Model_Record& m = job.Rigid_Body_Model;
    const int phase = s.phase;
    s.A = &job.Phase[std::size_t(phase - 1)].Cr_Orth_Matrix;
    s.N = &job.Phase[std::size_t(phase - 1)].Orth_Cr_Matrix;

    // The first phase has nothing before it; later phases continue the numbering after the groups
    // of the earlier ones.
    m.Phase_Group_Base = phase == 1 ? 0 : m.Groups_Before_Phase[std::size_t(phase - 1)];
    m.Molecule_Group_Base = 0;
    for (int p = 1; p < phase; ++p) m.Molecule_Group_Base += m.Molecule_Groups_In_Phase[std::size_t(p - 1)];
    // Starting again from the base makes a repeated set-up of the phase reuse the same group
    // numbers instead of adding new ones.
    m.Group_Counter = m.Phase_Group_Base;
    m.Molecule_Group_Counter = m.Molecule_Group_Base;

    // Labels, groups, positions, centres of mass.
    Split_Phase_Labels(job, s);
    for (int j = 1; j <= s.atom_count; ++j) {
        const int i = s.atom_offset + j;
        const auto k = std::size_t(i - 1);
        const int number = m.Label_Number[k];
        if (number == 0) {
            // A free atom has no group origin, so its offset is taken from the origin of the cell.
            m.Cartesian_Offset[k] = Apply(*s.A, Triple(job, i, 1));
            continue;
        }
        // A first atom both opens its group and belongs to it, so it goes on to be placed like the
        // rest.
        if (number == 1) Open_Group(job, s, i);
        Place_Grouped_Atom(job, s, i);
    }
    // The running total is the base of every later phase, not only of the next one: a phase
    // between two rigid-body phases that is no rigid-body phase is never set up, and its
    // successor would otherwise count from 0 and take the groups of the earlier phase.
    for (std::size_t e = std::size_t(phase); e < m.Groups_Before_Phase.size(); ++e) m.Groups_Before_Phase[e] = m.Group_Counter;
    // Stored per phase, because the molecule base of a later phase is the sum of these counts.
    m.Molecule_Groups_In_Phase[std::size_t(phase - 1)] = s.molecule_groups;
}

}  // namespace

// Places the atoms without loading TLS tensors, summing masses or writing the listing. The U
// values of free atoms are still converted, so that later code finds betas after either set-up.
void Place_Rigid_Body_Phase_Atoms(Refinement_Model::Refinement_Job& job, int phase, int atom_count, int atom_offset) {
    if (phase < 1 || phase > Refinement_Model::Max_Phases)
        Stop(runtime::Format("(A,I6)", " Rigid-body set-up of a phase out of range: phase", phase));
    Check_Phase_Size(atom_count, atom_offset);
    Phase_Setup s{.phase = phase, .atom_count = atom_count, .atom_offset = atom_offset, .full = false};
    Place_Phase(job, s);
    for (int j = 1; j <= atom_count; ++j) {
        const int i = atom_offset + j;
        if (job.Rigid_Body_Model.Label_Number[std::size_t(i - 1)] == 0) Convert_Free_Atom_Displacements(job, i, *s.N);
    }
}

void Clear_Rigid_Body_Setups_On_New_Cycle(Refinement_Model::Refinement_Job& job) {
    Rigid_Body_Model_Record& m = job.Rigid_Body_Model;
    // Within one cycle the flags are kept, so repeated calls do not discard a set-up already
    // marked as done.
    if (job.Job.Current_Cycle == m.Remembered_Cycle) return;
    const int phases = std::clamp(job.Job.Nph, 0, Refinement_Model::Max_Phases);
    for (int p = 0; p < phases; ++p) m.Rigid_Body_Setup_Done[std::size_t(p)] = 0;
    m.Remembered_Cycle = job.Job.Current_Cycle;
}

void Reset_Rigid_Body_Setups_For_New_Job(Refinement_Model::Refinement_Job& job) {
    // Cycle numbers from 0 upwards differ from -1, so the first cycle of the new job is seen as a
    // new one even if the last job ended on the same number.
    job.Rigid_Body_Model.Remembered_Cycle = -1;
    job.Rigid_Body_Model.Rigid_Body_Setup_Done.fill(0);
}

// Order matters: the checks come before any indexing, the placement before the reports that read
// its groups, and the second pass last, since it lists the finished positions.
void Set_Up_Rigid_Body_Groups(Refinement_Model::Refinement_Job& job, int pattern, int phase, int atom_count,
                              int atom_offset) {
    Rigid_Body_Model_Record& m = job.Rigid_Body_Model;
    Write_Rigid_Body_Group_Banner();
    m.TLS_Parameter_Start = TLS_First_Slot;
    if (phase < 1 || phase > Refinement_Model::Max_Phases || pattern < 1 || pattern > Refinement_Model::Max_Patterns)
        Stop(runtime::Format("(A,I6,A,I6)", " Rigid-body set-up of a phase or pattern out of range: phase", phase,
                             " pattern", pattern));
    m.Rigid_Body_Setup_Done[std::size_t(phase - 1)] = 1;
    Check_Phase_Size(atom_count, atom_offset);

    Phase_Setup s{.pattern = pattern, .phase = phase, .atom_count = atom_count, .atom_offset = atom_offset};
    if (!Refinement_Model::Process_Settings.Ort_File_Written) Open_Ort_File(job, phase);
    Place_Phase(job, s);

    // The flag is raised while groups are opened, so it can only be tested after the placement.
    if (s.some_option_negative) Write_Rigid_Body_Phase_Header(phase);
    Write_Centre_Of_Mass_Report(job, phase);
    Second_Pass(job, s);
}

}  // namespace Refinement_Calc
