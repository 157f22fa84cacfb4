// The searches' set-up of rigid-body phases and their structure factors without derivatives.
//
// F = sum_atoms Occ exp(-B s^2) (f + i f'') sum_operators T exp(2 pi i (h'.x + h.t)), h' = hR,
// with T = exp(-h'^T beta h') for a free atom and T = 1 for a grouped atom. With the operator
// sums C and S of each atom, A = sum f w C, B = sum f w S, A'' = sum f'' w C, B'' = sum f'' w S
// and F(h) = (A - B'') + i (B + A''); the powder value is the Friedel average
// (|F(h)|^2 + |F(-h)|^2) / 2 = A^2 + B^2 + A''^2 + B''^2.
#include "refinement/calc/search_rigid_body.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/fcalc_vector.hpp"
#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/rotations.hpp"
#include "library/maths/vector_rotations.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/calc/commensurate_cell.hpp"
#include "refinement/calc/molecule_groups.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/tls_displacements.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Calc {

using Refinement_Model::Real3;
using Refinement_Model::Real33;

namespace {

namespace fk = LTMD_Fcalc::detail;
using Refinement_Model::Atom_Record;
using Refinement_Model::Job;
using Refinement_Model::Max_Atoms;
using Refinement_Model::Max_Phases;
using Refinement_Model::Show_Stop_Warning;
using Refinement_Model::Write_Screen_Message;

float& P(int atom, int slot) { return Refinement_Model::Atom[std::size_t(atom - 1)].Param[std::size_t(slot - 1)]; }

Real3 Apply(const Real33& m, const Real3& v) {
    Real3 out{};
    for (std::size_t i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return out;
}

Real3 Apply_Transpose(const Real33& m, const Real3& v) {
    Real3 out{};
    for (std::size_t i = 0; i < 3; ++i) out[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
    return out;
}

[[noreturn]] void Stop(std::string_view text) {
    Show_Stop_Warning(text, 1);
    std::abort();  // not reached: a stop does not return
}

// The 2-character label as the messages show it, padded with blanks.
std::string Two_Characters(const std::string& text) {
    std::string out = text.substr(0, std::min<std::size_t>(text.size(), 2));
    out.resize(2, ' ');
    return out;
}

[[noreturn]] void Stop_Label_Mismatch(const std::string& group_label) {
    Write_Screen_Message(" =>PB : Atoms in a group must have the same label i.e \"" + Two_Characters(group_label) + "\"");
    Stop("  Atoms in a group must have the same label");
}

[[noreturn]] void Stop_Satellite_Without_Reference(int group) {
    Write_Screen_Message(runtime::Format("(A,I2,A)", " => The satellite group No", group, " has not a reference group"));
    Write_Screen_Message("   or the reference group is not correct");
    Stop(" Satellite group without ref. group");
}

// The running state of one phase's set-up.
struct Setup_Pass {
    int phase = 0, nat = 0, offset = 0;
    const Real33* A = nullptr;  // Cr_Orth: fractional to Cartesian
    const Real33* N = nullptr;  // Orth_Cr: Cartesian to fractional
    int molecule_groups = 0;    // option-4 groups of the phase
    Real33 frame{};             // the frame of the option-3 group being set up
};

Rigid_Body_Group& Group(int g) { return Rigid_Body_Model.Group[std::size_t(g - 1)]; }

// Option 2: the main group and its reference atoms, found when the group opens. The reference
// atom 1 must be an atom of the phase in the group numbered Reference_Group, which comes before
// this one; reference atom 2, when not 0, any atom of the table.
void Open_Satellite_Group(Setup_Pass& s, int g, int i) {
    Rigid_Body_Group& grp = Group(g);
    auto& model = Rigid_Body_Model;
    grp.Reference_Group = grp.IPG;
    const float p16 = P(i, 16);
    const long ref1 = std::lround(p16);
    const long ref2 = std::lround((p16 - float(ref1)) * 100.0f);
    grp.Reference_Atom = {int(ref1), int(ref2)};
    int n = model.Phase_Group_Base;
    bool found = false;
    for (int j = 1; j <= s.nat; ++j) {
        const int k = s.offset + j;
        if (model.Label_Number[std::size_t(k - 1)] == 1) ++n;
        if (n == grp.Reference_Group && k == ref1) {
            found = true;
            break;
        }
    }
    if (!found || ref2 < 0 || ref2 > Max_Atoms) Stop_Satellite_Without_Reference(g);
    if (n >= g) Stop("Put Main Group before its satellites");
    const int r1 = int(ref1), r2 = int(ref2);
    grp.Reference_Position[0] = {P(r1, 1), P(r1, 2), P(r1, 3)};
    for (int m = 0; m < 3; ++m) P(i, 12 + m) = grp.Reference_Position[0][std::size_t(m)];
    if (r2 == 0) {
        grp.Theta = Group(grp.Reference_Group).Theta;
        grp.Phi = Group(grp.Reference_Group).Phi;
    } else {
        grp.Reference_Position[1] = {P(r2, 1), P(r2, 2), P(r2, 3)};
        const Real3& p1 = grp.Reference_Position[0];
        const Real3& p2 = grp.Reference_Position[1];
        const Real3 axis = Apply(*s.A, {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]});
        float r = 0.0f;
        LTMD_Vector_Geometry::Spherical_From_Cartesian(axis, r, grp.Theta, grp.Phi);
    }
    P(i, 7) = grp.Theta;
    P(i, 8) = grp.Phi;
    grp.Chi = P(i, 15);
}

// Option 3: the orientation of the frame of the three points (P1-P3), (P9-P11), (P12-P14) of
// the first atom; the angles are written back and P6 becomes +-1, so that the next set-up
// treats the group as a standard one.
void Open_Three_Point_Group(Setup_Pass& s, int g, int i) {
    Rigid_Body_Group& grp = Group(g);
    LTMD_Distance_Geometry::Distance_Geometry_Error = false;
    LTMD_Distance_Geometry::Distance_Geometry_Error_Message.clear();
    float phi = 0.0f, theta = 0.0f, chi = 0.0f;
    LTMD_Distance_Geometry::Orientation_Angles_From_Three_Points({P(i, 1), P(i, 2), P(i, 3)}, {P(i, 9), P(i, 10), P(i, 11)},
                                                                 {P(i, 12), P(i, 13), P(i, 14)}, *s.A, phi, theta, chi,
                                                                 &s.frame);
    if (LTMD_Distance_Geometry::Distance_Geometry_Error) {
        // Coincident or collinear points leave the angles undefined: no group can be built.
        Write_Screen_Message(runtime::Format("(A,I2,A)", " => Group No", g, " : its three points define no orientation"));
        Stop(LTMD_Distance_Geometry::Distance_Geometry_Error_Message);
    }
    P(i, 8) = phi;
    P(i, 7) = theta;
    P(i, 15) = chi;
    grp.Phi = phi;
    grp.Theta = theta;
    grp.Chi = chi;
    P(i, 6) = P(i, 6) < 0.0f ? -1.0f : 1.0f;
}

// A new group at atom i (Label_Number 1).
void Open_Group(Setup_Pass& s, int i, const std::string& prefix) {
    auto& model = Rigid_Body_Model;
    const int g = model.Group_Counter + 1;
    if (g > Max_Rigid_Body_Groups)
        Stop(runtime::Format("(A,I3)", "  Number of groups greater than maximum: ", Max_Rigid_Body_Groups));
    model.Group_Counter = g;
    Rigid_Body_Group& grp = Group(g);
    grp.Group_Label = prefix;
    // A search lists no group: the listing request (a negative P6) is dropped for good.
    if (std::abs(Job.Cry) >= 2) P(i, 6) = std::fabs(P(i, 6));
    const Rigid_Body_Option_Code code = Rigid_Body_Option_From_P6(P(i, 6));
    grp.IPG = code.IPG;
    grp.Chi = 0.0f;
    grp.Group_Mass = 0.0f;
    grp.Mass_Centre_Offset = {0.0f, 0.0f, 0.0f};
    if (code.Option == 0) {
        grp.Group_Option = Standard_Group;
        P(i, 6) = 1.0f;
    } else {
        grp.Group_Option = code.Option;
    }
    if (code.Option < -5 || code.Option > 5) {
        Write_Screen_Message(runtime::Format("(A,I2,A)", " => Group No", g, " unknown option"));
        Stop(" abs(P6) must be equal to: 1, 2, 3, 4 OR 5");
    }
    switch (std::abs(grp.Group_Option)) {
        case Satellite_Group:
            Open_Satellite_Group(s, g, i);
            break;
        case Three_Point_Group:
            Open_Three_Point_Group(s, g, i);
            break;
        case Molecule_Group: {
            const int m = ++model.Molecule_Group_Counter;
            if (m > Max_Rigid_Body_Groups)
                Stop(runtime::Format("(A,I3)", "  Number of groups greater than maximum: ", Max_Rigid_Body_Groups));
            model.Molecule_Group_First_Atom[std::size_t(m - 1)] = i;
            model.Molecule_Group_Atom_Count[std::size_t(m - 1)] = 0;
            ++s.molecule_groups;
            grp.Theta = P(i, 7);
            grp.Phi = P(i, 8);
            grp.Chi = P(i, 15);
            break;
        }
        default:  // standard and TLS groups
            grp.Chi = P(i, 15);
            grp.Theta = P(i, 7);
            grp.Phi = P(i, 8);
            break;
    }
    Set_Group_Rotations(grp);
    if (std::abs(grp.Group_Option) == Satellite_Group) grp.Group_Origin = grp.Reference_Position[0];
    else grp.Group_Origin = {P(i, 12), P(i, 13), P(i, 14)};
}

// A grouped atom i of the group opened last: its internal coordinates and its position.
void Place_Group_Atom(Setup_Pass& s, int i, const std::string& prefix) {
    auto& model = Rigid_Body_Model;
    const int g = model.Group_Counter;
    // An atom numbered above 1 before the first group of its phase belongs to no group.
    if (g <= model.Phase_Group_Base) Stop_Label_Mismatch("");
    Rigid_Body_Group& grp = Group(g);
    if (prefix != grp.Group_Label) Stop_Label_Mismatch(grp.Group_Label);
    const int option = std::abs(grp.Group_Option);
    if (option == Molecule_Group) {
        const int m = model.Molecule_Group_Counter;
        if (m >= 1 && m <= Max_Rigid_Body_Groups) ++model.Molecule_Group_Atom_Count[std::size_t(m - 1)];
        return;
    }
    const std::size_t a = std::size_t(i - 1);
    float& r = model.Internal_R[a];
    float& theta = model.Internal_Theta[a];
    float& phi = model.Internal_Phi[a];
    Real3 x{};
    if (option == Three_Point_Group) {
        // The atom's own position seen in the frame of the three points.
        const Real3& o = grp.Group_Origin;
        const Real3 c = Apply(*s.A, {P(i, 1) - o[0], P(i, 2) - o[1], P(i, 3) - o[2]});
        LTMD_Vector_Geometry::Spherical_From_Cartesian(Apply_Transpose(s.frame, c), r, theta, phi);
        P(i, 9) = r;
        P(i, 10) = theta;
        P(i, 11) = phi;
        model.Cartesian_Offset[a] = Group_Cartesian_Offset(grp, r, theta, phi);
        x = Group_Fractional_Position(grp, *s.N, Apply(s.frame, Internal_Vector(r, theta, phi)));
    } else {
        const Atom_Record& at = Refinement_Model::Atom[a];
        Rigid_Body_Internal_Coordinates(at.Mag, P(i, 9), P(i, 10), P(i, 11), r, theta, phi);
        model.Cartesian_Offset[a] = Group_Cartesian_Offset(grp, r, theta, phi);
        x = Group_Fractional_Position(grp, *s.N, model.Cartesian_Offset[a]);
    }
    for (int m = 0; m < 3; ++m) P(i, 1 + m) = x[std::size_t(m)];
}

// What the loaded atom arrays belong to.
struct Atom_Key {
    int cycle = 0, pattern = 0, phase = 0, nat = -1, offset = -1;
    bool operator==(const Atom_Key&) const = default;
};

// Work storage of the structure factors, grown to the largest phase met and never released.
struct Work_Storage {
    fk::Atom_Arrays atoms;
    std::vector<float> occ, biso, af, fpp, w;
    std::vector<int> species;  // the atoms' record numbers for the pattern, 0 for none
    fk::Derivative_Sums sums;
    std::vector<float> terms;  // Operator_Stride per operator
    int loaded = 0;            // atoms loaded last; the entries past them are zero
    Atom_Key key;
};
Work_Storage Work;

template <class T>
void Grow(std::vector<T>& v, std::size_t n) {
    if (v.size() < n) v.resize(n);
}

// Positions, displacement and record numbers of the phase's atoms n (0-based global numbers
// offset .. offset + n - 1) into the kernel's arrays, padded with weightless atoms.
void Load_Atoms(int pattern, int n, int offset) {
    using namespace Refinement_Model;
    const std::size_t col = std::size_t(pattern - 1);
    const int padded = fk::padded_count(n);
    const std::size_t room = std::size_t(padded + fk::Atom_Padding);
    fk::Atom_Arrays& at = Work.atoms;
    for (auto* v : {&at.x, &at.y, &at.z, &at.aniso, &Work.occ, &Work.biso, &Work.af, &Work.fpp, &Work.w,
                    &Work.sums.sc, &Work.sums.ss})
        Grow(*v, room);
    for (auto& v : at.beta) Grow(v, room);
    Grow(Work.species, room);
    Grow(at.block_aniso, room / fk::Atom_Padding);
    std::fill(at.block_aniso.begin(), at.block_aniso.begin() + std::ptrdiff_t(room / fk::Atom_Padding), 0);
    at.any_aniso = false;
    for (int j = 0; j < n; ++j) {
        const std::size_t u = std::size_t(j);
        const int global = offset + j;
        const Atom_Record& a = Atom[std::size_t(global)];
        at.x[u] = a.Param[0];
        at.y[u] = a.Param[1];
        at.z[u] = a.Param[2];
        // Grouped atoms carry no displacement tensor here: their P13-P18 hold other values.
        const bool free = Rigid_Body_Model.Label_Number[std::size_t(global)] == 0;
        bool aniso = false;
        for (std::size_t m = 0; m < 6; ++m) {
            const float beta = free ? a.Param[12 + m] : 0.0f;
            at.beta[m][u] = (m < 3 ? 1.0f : 2.0f) * beta;
            aniso = aniso || beta != 0.0f;
        }
        at.aniso[u] = aniso ? 1.0f : 0.0f;
        if (aniso) {
            at.any_aniso = true;
            at.block_aniso[u / fk::Atom_Padding] = 1;
        }
        Work.occ[u] = a.Param[4];
        Work.biso[u] = a.Param[3];
        const int species = a.Pattern_Species[col][0];
        Work.species[u] = species > 0 && species <= Max_Scattering_Entries ? species : 0;
    }
    // Padding atoms past the phase's atoms: at the origin with no weight. Entries past those
    // loaded last are still zero (the arrays grow with zeros).
    for (int j = n; j < Work.loaded; ++j) {
        const std::size_t u = std::size_t(j);
        at.x[u] = at.y[u] = at.z[u] = at.aniso[u] = 0.0f;
        for (auto& b : at.beta) b[u] = 0.0f;
        Work.occ[u] = Work.biso[u] = Work.af[u] = Work.fpp[u] = 0.0f;
        Work.species[u] = 0;
    }
    Work.loaded = n;
    at.n = n;
    at.padded = padded;
}

}  // namespace

void Clear_Rigid_Body_Setups_On_New_Cycle() {
    auto& model = Rigid_Body_Model;
    if (Job.Current_Cycle == model.Remembered_Cycle) return;
    const int phases = std::clamp(Job.Nph, 0, Max_Phases);
    for (int p = 0; p < phases; ++p) model.Rigid_Body_Setup_Done[std::size_t(p)] = 0;
    model.Remembered_Cycle = Job.Current_Cycle;
}

Rigid_Body_Option_Code Rigid_Body_Option_From_P6(float p6) {
    Rigid_Body_Option_Code code;
    // Values far outside the options (and NaN) stay outside them rather than wrap.
    const long o = std::clamp(std::lround(p6), -1000000L, 1000000L);
    code.Option = int(o);
    code.IPG = int(std::min(std::labs(std::lround((p6 - float(o)) * 100.0f)), 1000000L));
    return code;
}

void Rigid_Body_Internal_Coordinates(int kind, float p9, float p10, float p11, float& r, float& theta, float& phi) {
    if (kind == 1) {
        LTMD_Vector_Geometry::Spherical_From_Cartesian({p9, p10, p11}, r, theta, phi);
    } else if (kind == 2) {
        LTMD::Vec3<float> c{};
        LTMD_Vector_Geometry::Cartesian_From_Cylindrical(p9, p10, p11, c);
        LTMD_Vector_Geometry::Spherical_From_Cartesian(c, r, theta, phi);
    } else {
        r = p9;
        theta = p10;
        phi = p11;
    }
}

void Convert_Free_Atom_U_To_Betas(int atom, const Real33& N) {
    float sum = 0.0f;
    for (int m = 13; m <= 18; ++m) sum += std::fabs(P(atom, m));
    if (sum < 1.0e-7f) return;
    const long k = std::lround(P(atom, 7));
    if (k == 1) {
        const float u11 = P(atom, 13), u22 = P(atom, 14), u33 = P(atom, 15);
        const float u12 = P(atom, 16), u13 = P(atom, 17), u23 = P(atom, 18);
        const Real33 U = {{{u11, u12, u13}, {u12, u22, u23}, {u13, u23, u33}}};
        const std::array<float, 6> beta = TLS_Betas(TLS_Reciprocal_Tensor(U, N));
        for (int m = 0; m < 6; ++m) P(atom, 13 + m) = beta[std::size_t(m)];
        Job.Dum = 1;
    } else if (k != 0) {
        Write_Screen_Message("Error in converting atomic temperature factors");
        Stop("Error in converting atomic temperature factors");
    }
    P(atom, 7) = 0.0f;
}

void Set_Rigid_Body_Positions_For_Search(int phase, int nat, int offset) {
    auto& model = Rigid_Body_Model;
    if (phase < 1 || phase > Max_Phases) return;
    const std::size_t p = std::size_t(phase - 1);
    model.Rigid_Body_Setup_Done[p] = 1;
    if (nat > Max_Rigid_Body_Atoms || offset < 0 || offset + std::max(nat, 0) > Max_Atoms)
        Stop(runtime::Format("(A,I3)", " Number of atoms greater than the maximum:", Max_Rigid_Body_Atoms));
    const Refinement_Model::Phase_Record& ph = Refinement_Model::Phase[p];
    Setup_Pass s;
    s.phase = phase;
    s.nat = std::max(nat, 0);
    s.offset = offset;
    s.A = &ph.Cr_Orth_Matrix;
    s.N = &ph.Orth_Cr_Matrix;

    model.Phase_Group_Base = model.Groups_Before_Phase[p];
    int molecule_base = 0;
    for (std::size_t q = 0; q < p; ++q) molecule_base += model.Molecule_Groups_In_Phase[q];
    model.Molecule_Group_Base = molecule_base;
    model.Group_Counter = model.Phase_Group_Base;
    model.Molecule_Group_Counter = molecule_base;

    // The label rule first for every atom of the phase: a satellite looks its reference up
    // by the atoms' group numbers.
    for (int j = 1; j <= s.nat; ++j) {
        const std::size_t a = std::size_t(offset + j - 1);
        const std::string& label = Refinement_Model::Atom[a].Atom;
        if (!Split_Atom_Label(label, model.Label_Prefix[a], model.Label_Number[a])) {
            Write_Screen_Message(" => The atom label " + label + " has no number after its first digit");
            Stop(" Wrong label of an atom in a rigid-body phase: " + label);
        }
    }
    for (int j = 1; j <= s.nat; ++j) {
        const int i = offset + j;
        const std::size_t a = std::size_t(i - 1);
        const int number = model.Label_Number[a];
        if (number == 0) {
            model.Cartesian_Offset[a] = Apply(*s.A, {P(i, 1), P(i, 2), P(i, 3)});
            Convert_Free_Atom_U_To_Betas(i, *s.N);
            continue;
        }
        if (number == 1) Open_Group(s, i, model.Label_Prefix[a]);
        Place_Group_Atom(s, i, model.Label_Prefix[a]);
    }
    model.Groups_Before_Phase[p + 1] = model.Group_Counter;
    model.Molecule_Groups_In_Phase[p] = s.molecule_groups;
}

float Search_Rigid_Body_Structure_Factors(int pattern, int reflection, int phase, int nsym, int nat, int offset,
                                          int cen, const std::array<float, 3>& h, float s2) {
    using namespace Refinement_Model;
    if (phase < 1 || phase > Max_Phases || pattern < 1 || pattern > Max_Patterns) return 0.0f;
    Clear_Rigid_Body_Setups_On_New_Cycle();
    const bool setup_ran = Rigid_Body_Model.Rigid_Body_Setup_Done[std::size_t(phase - 1)] != 1;
    if (setup_ran) {
        Set_Rigid_Body_Positions_For_Search(phase, nat, offset);
        if (Rigid_Body_Model.Molecule_Groups_In_Phase[std::size_t(phase - 1)] != 0) Set_Molecule_Group_Positions(phase);
    }

    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    const Pattern_Record& pat = Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
    offset = std::clamp(offset, 0, Max_Atoms);
    const int n = std::clamp(nat, 0, Max_Atoms - offset);
    nsym = std::clamp(nsym, 0, Max_Operators);
    const bool acentric = cen == 1;
    const std::size_t col = std::size_t(pattern - 1);

    // h' = hR and h.t of every operator.
    Grow(Work.terms, std::size_t(std::max(nsym, 1)) * fk::Operator_Stride);
    for (int k = 1; k <= nsym; ++k) {
        const auto r = Signed_Reference_Rotation(ph.Operator_Rotation[std::size_t(k - 1)]);
        const Real3& t = ph.Operator_Translation[std::size_t(k - 1)];
        float hr[3];
        for (std::size_t j = 0; j < 3; ++j) hr[j] = h[0] * r[0][j] + h[1] * r[1][j] + h[2] * r[2][j];
        const float ht = h[0] * t[0] + h[1] * t[1] + h[2] * t[2];
        fk::Set_Operator_Terms(hr[0], hr[1], hr[2], ht, Work.terms.data() + std::size_t(k - 1) * fk::Operator_Stride);
    }

    // The atoms, read once per configuration (cycle number) and whenever a set-up ran.
    const Atom_Key key{Job.Current_Cycle, pattern, phase, n, offset};
    if (setup_ran || !(key == Work.key)) Load_Atoms(pattern, n, offset);
    Work.key = key;
    const fk::Atom_Arrays& at = Work.atoms;
    const int padded = at.padded;

    // Form factors of the pattern's records, each formed once per call (bit j of `formed`).
    static_assert(Max_Scattering_Entries < 32);
    std::array<Record_Form_Factor_Value, Max_Scattering_Entries + 1> record;
    unsigned formed = 0;
    for (int j = 0; j < n; ++j) {
        const std::size_t u = std::size_t(j);
        const int species = Work.species[u];
        Record_Form_Factor_Value f;  // no record (index 0 or negative): f = 1, f'' = 0
        if (species > 0) {
            if (!(formed & (1u << species))) {
                record[std::size_t(species)] = Record_Form_Factor(pattern, pat, pp.Jtyp, species, s2);
                formed |= 1u << species;
            }
            f = record[std::size_t(species)];
        }
        Work.af[u] = f.f;
        Work.fpp[u] = f.fpp;
    }

    float a = 0.0f, b = 0.0f, a2 = 0.0f, b2 = 0.0f;  // A, B, A'', B''
    if (n > 0) {
        fk::Temperature_Row(Work.occ.data(), Work.biso.data(), padded, s2, Work.w.data());
        const fk::Atom_Amplitudes amplitudes{Work.af.data(), Work.fpp.data(), Work.w.data()};
        const fk::Amplitude_Sums sums = fk::Derivative_Sums_Row(fk::View_Of(at), Work.terms.data(), nsym, !acentric,
                                                                false, false, amplitudes, Work.sums);
        a = sums.a1;
        b = sums.b1;
        a2 = sums.a2;
        b2 = sums.b2;
    }

    auto& arrays = Reflection_Arrays;
    const float amplitude = ph.Structure_Factor_Multiplier;
    const bool stored = reflection >= 1 && reflection <= arrays.ASFA.Rows && pattern <= arrays.ASFA.Columns &&
                        reflection <= arrays.BSFA.Rows && pattern <= arrays.BSFA.Columns;
    const std::size_t row = std::size_t(reflection - 1);
    if (pp.Irf == 3 || pp.Irf == -4) {
        // The stored part of the structure factor is added; ASFA and BSFA keep it.
        if (stored && amplitude != 0.0f) {
            a += arrays.ASFA(row, col) / amplitude;
            b += arrays.BSFA(row, col) / amplitude;
        }
    } else if (stored) {
        arrays.ASFA(row, col) = amplitude * (a - b2);
        arrays.BSFA(row, col) = amplitude * (b + a2);
    }

    float f2 = a * a + b * b + a2 * a2 + b2 * b2;
    // Single-crystal data: |F(h)|^2 itself.
    if (std::abs(pp.Irf) == 4 && std::abs(pp.iPow) < 2) f2 += 2.0f * (a2 * b - b2 * a);
    return float(ph.Intensity_Multiplier) * f2;
}

}  // namespace Refinement_Calc
