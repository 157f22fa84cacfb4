// Records of the structure-factor calculation that a job holds (refinement_job.hpp): the
// molecules of the molecule groups, the rigid-body model of the Jbt 4 phases and the inputs of
// the rigid-body gradients.
#pragma once

#include <array>
#include <limits>
#include <string>
#include <vector>
#include "library/crystal/fcalc_vector.hpp"
#include "library/maths/arrays.hpp"
#include "refinement/model/model_record_types.hpp"
#include "refinement/model/work_slot.hpp"

namespace Refinement_Calc {

using LTMD::Mat3;
using LTMD::Vec3;

struct Rigid_Body_Molecule {
    std::string Molecule_Name;     // 80
    int Atom_Count = 0;            // extent of every per-atom array
    bool Orientation_Set = false;  // Orientation_Matrix has been computed
    bool Connectivity_Set = false; // Atom_Connectivity may be used as it stands
    // Meaning of Atom_Coordinates: "C" Cartesian (molecule frame, angstrom), "F" fractional,
    // "S" spherical (r, theta, phi), "Z" Z-matrix (distance, bond angle, torsion angle);
    // angles in degrees.
    std::string Coordinate_Kind;   // 1
    std::string Thermal_Kind;      // 3: "T", "L", "S" in positions 1, 2, 3 list that tensor
    Vec3<float> Centre{};              // fractional origin of the molecule's frame
    Vec3<float> Orientation_Angles{};  // PHI, THE, CHI of Orientation_Matrix, degrees
    std::array<float, 6> TLS_T{};      // T11 T22 T33 T12 T13 T23
    std::array<float, 6> TLS_L{};      // L11 L22 L33 L12 L13 L23
    Mat3<float> TLS_S{};               // S(i, j)
    // Molecule frame to the crystal's Cartesian frame: Rz(PHI) Ry(THE) Rz(CHI).
    Mat3<float> Orientation_Matrix{};
    // Per atom, all of extent Atom_Count (empty: not allocated).
    std::vector<std::string> Atom_Label;             // 6
    std::vector<std::string> Atom_Type;              // 4; "ZE" atoms stay out of the centre
    std::vector<Vec3<float>> Atom_Coordinates;
    std::vector<float> Atom_Biso;
    std::vector<float> Atom_Occupancy;
    std::vector<std::array<int, 3>> Atom_Connectivity;  // N1, N2, N3 (0: none)
};

// Records of the molecule groups, numbered over all phases like the groups themselves.
inline constexpr int Max_Molecule_Groups = 90;

// What Rigid_Body_Structure_Factors leaves for the derivative step of the current reflection:
// A and B before the intensity factor m, m^2, and per global atom j (1-based, the arrays hold
// Max_Atoms + 2 rows): u_j = w_j f_j, the position sums Xs(k) = sum Re(O) T sin(phi) h'_k and
// Xc(k) = sum Re(O) T cos(phi) h'_k (Xc 0 unless Cen is 1), and for TLS atoms the 21 sums DTc
// and DTs of the TLS exponent derivatives. A TLS atom's displacement depends on where it sits
// in its group (its TLS vector r), so it also moves with the group's angles and internal
// coordinates: DRc(c) = sum dE/dr_c T cos(phi) and DRs(c) = sum dE/dr_c T sin(phi) (DRs 0
// unless Cen is 1) carry that, with dE/dr from TLS_Exponent_Position_Gradient; left at 0
// they leave the TLS displacement out of the geometric derivatives.
struct Rigid_Body_Gradient_Inputs {
    static constexpr int Rows = Refinement_Model::Max_Atoms + 2;
    float A = 0.0f, B = 0.0f, Intensity_Factor = 0.0f;
    std::array<float, Rows> u{};
    std::array<std::array<float, 3>, Rows> Xs{}, Xc{};
    std::array<std::array<float, 21>, Rows> DTc{}, DTs{};
    std::array<std::array<float, 3>, Rows> DRc{}, DRs{};
};

inline constexpr int Max_Rigid_Body_Groups = 90;  // groups of all phases together
inline constexpr int Max_Rigid_Body_Atoms = 830;   // atoms of one rigid-body phase
// TLS parameter l of a phase sits in its profile slot 97 + l; the k-th TLS group starts at
// 97 + 21 (k - 1), which may not exceed 1779 so that its 21 slots end at or below 1800.
inline constexpr int TLS_First_Slot = 97;
inline constexpr int TLS_Last_Start_Slot = 1779;

// One rigid-body group. Angles in radians, lengths in Angstrom.
struct Rigid_Body_Group {
    std::string Group_Label;  // 2, the Label_Prefix of the first atom
    int Group_Option = 0;     // -5..5, 0 replaced by 1
    int IPG = 0;              // |two decimals of P6| x 100; 1 asks for the centre of mass
    int Reference_Group = 0;  // option 2: the main group
    std::array<int, 2> Reference_Atom{};  // option 2: atom numbers over all phases (2nd may be 0)
    std::array<Refinement_Model::Real3, 2> Reference_Position{};  // their fractional positions
    float Theta = 0.0f;
    float Phi = 0.0f;
    float Chi = 0.0f;
    Refinement_Model::Real3 Group_Origin{};              // fractional
    Refinement_Model::Real33 Rotation_Theta_Phi{};       // Rz(Phi) Ry(Theta)
    Refinement_Model::Real33 Rotation_Chi{};             // Rz(Chi)
    Refinement_Model::Real33 Rotation_Matrix{};          // Rz(Phi) Ry(Theta) Rz(Chi)
    Refinement_Model::Real33 dRotation_dTheta{};
    Refinement_Model::Real33 dRotation_dPhi{};
    Refinement_Model::Real33 dRotation_dChi{};
    float Group_Mass = 0.0f;                             // atomic units (IPG 1)
    Refinement_Model::Real3 Mass_Centre_Offset{};        // Cartesian, from the origin (IPG 1)
    std::array<float, 6> T_Tensor{};  // T11 T22 T33 T12 T13 T23, Angstrom^2 (option 5)
    std::array<float, 6> L_Tensor{};  // L11 L22 L33 L12 L13 L23, radian^2
    std::array<float, 9> S_Tensor{};  // S11 S22 S33 S12 S13 S23 S21 S31 S32, radian x Angstrom
    int TLS_Group_Flag = 0;           // 1 for a TLS group
};

struct Rigid_Body_Model_Record {
    // Groups of all phases, group g at index g - 1; a phase's groups are Phase_Group_Base + 1
    // to Phase_Group_Base + its count.
    std::array<Rigid_Body_Group, Max_Rigid_Body_Groups> Group{};

    // Per atom of the shared atom table (atom i at index i - 1).
    std::array<std::string, Refinement_Model::Max_Atoms> Label_Prefix;  // 2
    std::array<int, Refinement_Model::Max_Atoms> Label_Number{};
    // Spherical coordinates in the group frame (angstrom, radians).
    std::array<float, Refinement_Model::Max_Atoms> Internal_R{};
    std::array<float, Refinement_Model::Max_Atoms> Internal_Theta{};
    std::array<float, Refinement_Model::Max_Atoms> Internal_Phi{};
    // Grouped atom: its rotated internal vector from the group origin; free atom: its
    // Cartesian position (angstrom).
    std::array<LTMD::Vec3<float>, Refinement_Model::Max_Atoms> Cartesian_Offset{};

    // Per phase (phase p at index p - 1).
    std::array<int, Refinement_Model::Max_Phases> Rigid_Body_Setup_Done{};  // 1 once set up this cycle
    // The cycle number of the last set-up, shared by the refinement's and the searches'
    // rigid-body structure factors: when the job's cycle number differs, every rigid-body
    // phase is set up again once.
    int Remembered_Cycle = -1;
    // Groups of phases 1 to p - 1; the set-up of phase p writes its running total into p + 1.
    std::array<int, Refinement_Model::Max_Phases + 1> Groups_Before_Phase{};
    int Phase_Group_Base = 0;  // Groups_Before_Phase of the phase being set up
    int Group_Counter = 0;     // number of the last group created
    int TLS_Parameter_Start = TLS_First_Slot;

    // Molecule groups, numbered over all phases in phase order.
    std::array<int, Refinement_Model::Max_Phases> Molecule_Groups_In_Phase{};
    int Molecule_Group_Base = 0;     // molecule groups of the phases before the one handled
    int Molecule_Group_Counter = 0;  // the last molecule group handled
    std::array<int, Max_Rigid_Body_Groups> Molecule_Group_First_Atom{};  // atom number over all phases
    std::array<int, Max_Rigid_Body_Groups> Molecule_Group_Atom_Count{};  // first atom included
};

// Objects (by global atom number) whose orientation can be kept per cycle.
inline constexpr int Max_Cached_Objects = 100;

// The orientation M = Rz(phi) Ry(theta) Rz(chi) of a shaped object and its derivatives with
// respect to the three angles.
struct Object_Orientation {
    std::array<std::array<double, 3>, 3> m{};
    std::array<std::array<std::array<double, 3>, 3>, 3> dm{};  // d M / d phi, d theta, d chi
    std::array<float, 3> angles{};
};

// The orientations of the shaped objects, filled on the first call of a cycle for each object,
// and whether the listing's banner of the objects has been written.
struct Object_Cache {
    std::array<bool, Max_Cached_Objects> filled{};
    std::array<Object_Orientation, Max_Cached_Objects> object{};
    int cycle = std::numeric_limits<int>::min();
    bool banner_written = false;
};

// The cone axis of a conical magnetic phase and its derivatives per degree of Phi and Theta,
// formed at the per-phase set-up.
struct Cone_Axis {
    float phi = 0.0f, theta = 0.0f;  // radians
    Refinement_Model::Real3 e{}, de_phi{}, de_theta{};
};

// Per atom of a multi-helical phase, formed at the set-up: the helix vectors along the unit
// cell axes, the unit vectors u and v carried the same way, and the derivatives of R and I with
// respect to Chi, Phi and Theta (per degree).
struct Helix {
    Refinement_Model::Real3 r{}, i{}, u{}, v{};
    std::array<Refinement_Model::Real3, 3> dr{}, di{};
};

// D(atom, amplitude, .) of one atom and one refined amplitude of a symmetry-mode phase.
struct Amplitude_Term {
    int amplitude = 0;  // 1-based amplitude number
    Refinement_Model::Real3 d{};
};

// What the set-up of one symmetry-mode phase keeps until the next set-up.
struct Mode_Phase_State {
    std::vector<Refinement_Model::Real3> position;  // displaced position per atom of the phase
    std::vector<Amplitude_Term> terms;              // the atoms' terms, atom after atom
    std::vector<int> first;  // per atom the index of its first term; one more entry at the end
};

// What the atom arrays of the searches' rigid-body structure factors were loaded for.
struct Search_Rigid_Body_Atom_Key {
    int cycle = 0, pattern = 0, phase = 0, nat = -1, offset = -1;
    bool operator==(const Search_Rigid_Body_Atom_Key&) const = default;
};

// Work storage of the searches' rigid-body structure factors, grown to the largest phase met
// and never released; the atom arrays are loaded once per configuration (cycle number) and
// whenever a set-up ran, and are read by the reflections that follow.
struct Search_Rigid_Body_Work_Storage {
    LTMD_Fcalc::detail::Atom_Arrays atoms;
    std::vector<float> occ, biso, af, fpp, w;
    std::vector<int> species;  // the atoms' record numbers for the pattern, 0 for none
    LTMD_Fcalc::detail::Derivative_Sums sums;
    std::vector<float> terms;  // Operator_Stride per operator
    int loaded = 0;            // atoms loaded last; the entries past them are zero
    Search_Rigid_Body_Atom_Key key;
};

// What the structure-factor routines keep from one call to the next: the objects' orientations
// of the cycle, the cone axes of the conical phases, the helices of the multi-helical atoms and
// the displaced positions of the symmetry-mode phases, and the atom arrays of the searches'
// rigid-body structure factors.
struct Structure_Factor_State_Record {
    Object_Cache Cache;
    std::array<Cone_Axis, Refinement_Model::Max_Phases> Axes{};
    std::array<Helix, Refinement_Model::Max_Atoms> Helices{};
    std::array<Mode_Phase_State, Refinement_Model::Max_Phases> State{};
    Search_Rigid_Body_Work_Storage Search_Rigid_Body_Work;
};

// The working storage of the structure-factor routines, one slot per routine: each holds that
// routine's work arrays (grown to the largest phase met and never released), filled on every
// call before they are read.
struct Structure_Factor_Work_Record {
    Refinement_Model::Work_Slot Nuclear;
    Refinement_Model::Work_Slot Magnetic;
    Refinement_Model::Work_Slot Modulated;
    Refinement_Model::Work_Slot Rigid_Body;
    Refinement_Model::Work_Slot Rigid_Body_Derivatives;
    Refinement_Model::Work_Slot Flipping_Ratios;
    Refinement_Model::Work_Slot Basis_Function_Magnetic;
    Refinement_Model::Work_Slot Conical_Magnetic;
    Refinement_Model::Work_Slot Multi_Helical_Magnetic;
    Refinement_Model::Work_Slot Symmetry_Mode;
    Refinement_Model::Work_Slot Object_Form_Factors;
};

}  // namespace Refinement_Calc
