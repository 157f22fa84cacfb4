// The listing of the rigid-body group set-up.
#include "refinement/calc/rigid_body_listing.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_products.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

namespace {

using Refinement_Model::Real3;
using Refinement_Model::Real33;

// Below this a distance counts as zero.
constexpr float Zero_Distance = 1.0e-6f;

// The arguments must come in this order: atom label number, x y z, P4, the pair and its distance,
// the three labels and their angle, then RZ. A new field has to be added here and in the call that
// uses this format.
constexpr std::string_view Angle_Line_Format =
    "(' ',i2,3f6.3,f8.3,' D(',i2,'-',i2,') :',f6.3,' (',i2,'-',i2,'-',i2,') :',f8.3,' RZ:',f6.3)";
// Here the literal pieces are arguments: 2(A,I2) takes " D(" and "-" with the two label numbers,
// 2(A,F6.3) takes ") :" with the distance and the RZ caption with its value.
constexpr std::string_view Distance_Line_Format = "(1X,I2,3F6.3,F8.3,2(A,I2),2(A,F6.3))";

void Listing(std::string_view text) { runtime::Write_Line(Refinement_Model::Listing_Unit, text); }
void Screen(std::string_view text) { Refinement_Model::Write_Screen_Message(text); }
void Both(std::string_view text) {
    Screen(text);
    Listing(text);
}

const Refinement_Model::Atom_Record& Atom_Of(Refinement_Model::Refinement_Job& job, int atom) {
    return job.Atom[std::size_t(atom - 1)];
}
// slot counts from 1, as in the P numbers of the model: slot 4 reads Param[3]. Neither number is
// checked here, so callers test the atom first.
float P(Refinement_Model::Refinement_Job& job, int atom, int slot) {
    return Atom_Of(job, atom).Param[std::size_t(slot - 1)];
}
Real3 Position(Refinement_Model::Refinement_Job& job, int atom) {
    return {P(job, atom, 1), P(job, atom, 2), P(job, atom, 3)};
}

// Atom, group and phase numbers count from 1. They must pass these tests before they become an
// index, because number - 1 of a 0 turns into a huge std::size_t.
bool Valid_Atom(int atom) { return atom >= 1 && atom <= Refinement_Model::Max_Atoms; }
bool Valid_Group(int group) { return group >= 1 && group <= Max_Rigid_Body_Groups; }
bool Valid_Phase(int phase) { return phase >= 1 && phase <= Refinement_Model::Max_Phases; }

const Rigid_Body_Group& Group_Of(Refinement_Model::Refinement_Job& job, int group) {
    return job.Rigid_Body_Model.Group[std::size_t(group - 1)];
}

// The 6-character label of an atom; blank for a number outside the atom table.
std::string Label6(Refinement_Model::Refinement_Job& job, int atom) {
    std::string label = Valid_Atom(atom) ? Atom_Of(job, atom).Atom : std::string();
    // Pads a short label and cuts a long one, so the text after it keeps its column.
    label.resize(6, ' ');
    return label;
}

// Gives 0 for a number outside the table, which lets a satellite line ask for the label of its
// second reference atom before knowing whether there is one.
int Label_Number_Of(Refinement_Model::Refinement_Job& job, int atom) {
    return Valid_Atom(atom) ? job.Rigid_Body_Model.Label_Number[std::size_t(atom - 1)] : 0;
}

Real3 Difference(const Real3& a, const Real3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

void Zero_Distance_Line(Refinement_Model::Refinement_Job& job, int atom, int other) {
    Both(" **** The distance (" + Label6(job, atom) + ")-(" + Label6(job, other) + ") is zero ****");
}

// The satellite atom line and the zero-distance lines before it.
void Satellite_Atom_Line(Refinement_Model::Refinement_Job& job, const Real33& A, const Rigid_Body_Group& g, int atom) {
    const Real3 p = Position(job, atom);
    const Real3& q1 = g.Reference_Position[0];
    const Real3& q2 = g.Reference_Position[1];
    const int r1 = g.Reference_Atom[0], r2 = g.Reference_Atom[1];
    const int k = Label_Number_Of(job, atom), k1 = Label_Number_Of(job, r1), k2 = Label_Number_Of(job, r2);
    const float b = P(job, atom, 4);
    const float rz = job.Rigid_Body_Model.Internal_Phi[std::size_t(atom - 1)];

    // Positions are fractional, so a difference gives a true length only after A has taken it to
    // the Cartesian frame.
    const float d1 = LTMD_Vector_Geometry::Transformed_Vector_Length(A, Difference(q1, p));
    if (d1 < Zero_Distance) Zero_Distance_Line(job, atom, r1);
    const std::string distance_line =
        runtime::Format(Distance_Line_Format, k, p, b, " D(", k, "-", k1, ") :", d1, "                      RZ:", rz);
    // One reference atom defines a distance but no angle, and q2 has no atom behind it, so the
    // line ends with the distance.
    if (r2 == 0) {
        Both(distance_line);
        return;
    }
    const float d12 = LTMD_Vector_Geometry::Transformed_Vector_Length(A, Difference(q2, q1));
    // Two coinciding reference atoms leave the angle undefined. The general warning goes to the
    // screen alone, the line naming the pair to both outputs.
    if (d12 < Zero_Distance) {
        Screen(" *** PB of distance in the main chain ***");
        Zero_Distance_Line(job, r2, r1);
    }
    const float d2 = LTMD_Vector_Geometry::Transformed_Vector_Length(A, Difference(q2, p));
    if (d2 < Zero_Distance) Zero_Distance_Line(job, atom, r2);

    // The angle at reference atom 1 by the cosine rule.
    float alpha = 0.0f;
    // Both sides of the angle must be non-zero because they are divisors. The clamp keeps rounding
    // on collinear atoms from pushing the cosine past 1, where the arccosine has no value. With d1
    // = 1, d12 = 1.5 and d2 = 2 the cosine is (1 + 2.25 - 4) / 3 = -0.25, an angle of about 104.5
    // degrees.
    if (d12 >= Zero_Distance && d1 >= Zero_Distance) {
        const float c = std::clamp((d1 * d1 + d12 * d12 - d2 * d2) / (2.0f * d12 * d1), -1.0f, 1.0f);
        alpha = LTMD_Numerics::Arccos_Deg_Single(c);
    }
    // An angle of 0 stands both for one that was not computed and for an atom lying exactly
    // towards reference atom 2; either way the distance line is written.
    if (std::fabs(alpha) > 1.0e-7f)
        Both(runtime::Format(Angle_Line_Format, k, p, b, k, k1, d1, k, k1, k2, alpha, rz));
    else
        Both(distance_line);
}

}  // namespace

void Write_Rigid_Body_Group_Banner() {
    // The flag belongs to the process, not to a job, so a second job in the same run writes no
    // banner.
    if (Refinement_Model::Process_Settings.Rigid_Body_Banner_Written) return;
    Refinement_Model::Process_Settings.Rigid_Body_Banner_Written = true;
    const std::string version = "        Rigid-body-constraints / TLS option  Version 2.0 (January 2005)";
    const std::string credits = "    " + std::string(Rigid_Body_Credits_Line);
    const std::string rule = "    " + std::string(72, '=');
    Screen("");
    Screen(version);
    Screen("");
    Screen(credits);
    Screen(rule);
    Listing("");
    Listing(version);
    Listing("");
    Listing(credits);
    Listing(rule);
    Listing("");
}

void Write_Rigid_Body_Phase_Header(int phase) {
    Screen("");
    Screen(runtime::Format("(A,I2)", "==========> Phase ", phase));
    Listing("");
    Listing(runtime::Format("(A,I2)", " ==========> Phase ", phase));
}

void Write_Centre_Of_Mass_Report(Refinement_Model::Refinement_Job& job, int phase) {
    if (!Valid_Phase(phase)) return;
    const Real33& N = job.Phase[std::size_t(phase - 1)].Orth_Cr_Matrix;
    const int last = std::min(job.Rigid_Body_Model.Group_Counter, Max_Rigid_Body_Groups);
    // The current phase owns the groups after Phase_Group_Base up to Group_Counter; both ends are
    // held within the group table.
    for (int g = std::max(job.Rigid_Body_Model.Phase_Group_Base, 0) + 1; g <= last; ++g) {
        const Rigid_Body_Group& group = Group_Of(job, g);
        // The sign of the option is ignored here, unlike in the group header and atom lines, which
        // need a negative one.
        if (std::abs(group.Group_Option) != Three_Point_Group || group.IPG != 1) continue;
        Real3 c = group.Group_Origin;
        // The origin is fractional and the mass-centre offset Cartesian, so N converts the offset
        // before it is added. In a cubic cell of edge 10, N has 0.1 on its diagonal and an offset
        // of 1.5 along x adds 0.15.
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) c[i] += N[i][j] * group.Mass_Centre_Offset[j];
        Listing("");
        Listing(runtime::Format("(A,I2,A,F8.1,A)", " => Mass of RBG no.: ", g, " is ", group.Group_Mass, " atomic units"));
        Listing(runtime::Format("(A,3F9.4)", " => Fractional coordinates of the Center of Mass:", c));
        Listing("");
    }
}

void Write_Free_Atom_Position(Refinement_Model::Refinement_Job& job, int atom) {
    // The range test must come first, since P indexes the atom table. A P6 of zero or more
    // suppresses the line.
    if (!Valid_Atom(atom) || P(job, atom, 6) >= 0.0f) return;
    Both(runtime::Format("(1X,A,3F6.3,A,F6.3)", Label6(job, atom), Position(job, atom), "  Biso:", P(job, atom, 4)));
}

void Write_Free_Atom_Betas(Refinement_Model::Refinement_Job& job, int atom, bool converted) {
    if (!Valid_Atom(atom)) return;
    const auto& param = Atom_Of(job, atom).Param;
    float sum = 0.0f;
    // Magnitudes are summed so that terms of opposite sign cannot cancel: 0.01 and -0.01 give
    // 0.02, not 0. These are P13 to P18; in a main group's first atom P13 and P14 hold origin
    // coordinates, so the sum has this meaning for free atoms only.
    for (std::size_t s = 12; s < 18; ++s) sum += std::fabs(param[s]);
    if (sum < 1.0e-7f || param[7] >= 0.0f) return;
    // The flag only adds the message. No conversion happens here, and the values printed below are
    // those already stored.
    if (converted) {
        const std::string line =
            runtime::Format("(3A)", "==> Converting ", "Uij", " factors into Betaij factors");
        Listing(line);
        Screen(line);
    }
    const std::string line = runtime::Format("(A,6F10.5)", " Betaij: ", param[12], param[13], param[14], param[15],
                                             param[16], param[17]);
    Listing(line);
    Screen(line);
}

void Write_Group_Header(Refinement_Model::Refinement_Job& job, int phase, int group) {
    if (!Valid_Phase(phase) || !Valid_Group(group)) return;
    const Rigid_Body_Group& g = Group_Of(job, group);
    const int option = g.Group_Option;
    // The magnitude of the option gives the kind of group and a negative sign turns its listing
    // on. Molecule groups get no header in either case.
    if (option >= 0 || option == -Molecule_Group) return;
    const auto label = runtime::Fixed(g.Group_Label, 2);

    if (option == -Satellite_Group) {
        const int r1 = g.Reference_Atom[0];
        // The line has room for two labels, so a satellite with a single reference atom shows that
        // atom twice.
        const int r2 = g.Reference_Atom[1] == 0 ? r1 : g.Reference_Atom[1];
        Both(runtime::Format("(A,A2,A,I2,A,A,A,A,A,I2)", " ==> Satellite group ", label, " Nr ", group,
                             "  -> reference atoms : (", Label6(job, r1), ",", Label6(job, r2), ") of group Nr ",
                             g.Reference_Group));
    } else {
        const std::string line = runtime::Format("(1X,A,A2,A,I2)", "==> Standard option : rigid-body group ", label,
                                                 " Nr ", group);
        Screen("");
        Screen(line);
        Listing("");
        Listing(line);
        if (option == -Three_Point_Group) Both(" ==> Generating spherical coordinates");
    }

    Both(runtime::Format("(A,A2,A,3F6.3,3(A,F6.3))", " ", label, " :", g.Group_Origin, "    Theta :", g.Theta,
                         "  Phi :", g.Phi, "  Chi :", g.Chi));
    if (option == -TLS_Group) {
        const Refinement_Model::Job_Control_Record& control = job.Job;
        Write_TLS_Report(group, g.Group_Label, g.T_Tensor, g.L_Tensor, g.S_Tensor, g.Mass_Centre_Offset, g.Group_Origin,
                         job.Phase[std::size_t(phase - 1)].Orth_Cr_Matrix, control.Current_Cycle, control.NCY);
    }
    // Satellite atom lines carry their own D( and RZ: captions, so these column titles would not
    // fit them.
    if (option != -Satellite_Group) {
        const std::string columns = " Nr   X     Y     Z     Biso      D     Alpha     Rz";
        Listing(columns);
        Screen(columns);
    }
}

void Write_Group_Atom_Line(Refinement_Model::Refinement_Job& job, int phase, int group, int atom) {
    // The tests on the option match those of the group header, so atom lines appear for the same
    // groups as headers do; change them together.
    if (!Valid_Phase(phase) || !Valid_Group(group) || !Valid_Atom(atom)) return;
    const Rigid_Body_Group& g = Group_Of(job, group);
    const int option = g.Group_Option;
    if (option >= 0 || option == -Molecule_Group) return;
    if (option == -Satellite_Group) {
        Satellite_Atom_Line(job, job.Phase[std::size_t(phase - 1)].Cr_Orth_Matrix, g, atom);
        return;
    }
    const auto i = std::size_t(atom - 1);
    // 4F8.3 covers P4 and the three internal coordinates, which fall under Biso, D, Alpha and Rz
    // of the header.
    Both(runtime::Format("(1X,I2,3F6.3,4F8.3)", job.Rigid_Body_Model.Label_Number[i], Position(job, atom),
                         P(job, atom, 4), job.Rigid_Body_Model.Internal_R[i], job.Rigid_Body_Model.Internal_Theta[i],
                         job.Rigid_Body_Model.Internal_Phi[i]));
}

}  // namespace Refinement_Calc
