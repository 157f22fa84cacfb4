// The refinement model's fixed records: the job, the per-pattern block (one record per
// pattern slot), the phases and the shared atom table, with the few run-wide tables that
// belong to none of them. Arrays are held 0-based: pattern p, phase n, atom i, slot s
// (numbered from 1 in files and messages) sit at index p-1, n-1, i-1, s-1.
//
// Where a value exists per phase and per pattern it lives in the pattern's record:
// Per_Pattern_Block[k-1].Phase[n-1]. Copying or moving a pattern is then one record
// assignment, and so is moving a phase's own record (Phase[n-1]).
// Texts are std::string without trailing blanks; the comment gives the length the file
// layout gives them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/high_water_array.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace Refinement_Model {

inline constexpr int Max_Patterns = 80;              // pattern slots (NPATT)
inline constexpr int Max_Phases = 16;                // phase slots (NPHT)
inline constexpr int Max_Atoms = 830;                // atom slots of all phases (NATS)
inline constexpr int Atom_Parameter_Slots = 64;      // parameters per atom (NAT_P)
inline constexpr int Profile_Slots = 1800;           // profile slots per phase and pattern (MPAR)
inline constexpr int Pattern_Parameter_Slots = 300;  // global parameter places per pattern (NGL)
inline constexpr int Background_First_Slot = 13;     // Pattern_Value/Code slot of background point 1 (0-based)

inline constexpr int Max_Operators = 384;            // operators or propagation vectors (N_EQ)
inline constexpr int Max_Magnetic_Matrices = 8;      // NMAGM
inline constexpr int Max_Basis_Functions = 12;       // NBASIS
inline constexpr int Max_Irreducible_Representations = 9;  // over all phases
inline constexpr int Max_Soft_Constraints = 500;     // NCONST, of each kind per phase
inline constexpr int Max_Linear_Restraints = 30;     // N_LINC
inline constexpr int Max_Restraint_Terms = 10;
inline constexpr int Max_Excluded_Regions = 30;
inline constexpr int Max_Background_Points = 277;    // points a file may give
inline constexpr int Background_Position_Slots = 278;  // one more for the point set-up appends
inline constexpr int Max_Scattering_Entries = 16;    // N_SPE, additional factors per pattern
inline constexpr int Max_Scattering_Points = 60;     // N_FORM
inline constexpr int Max_Background_Profiles = 10;
inline constexpr int Correction_Points = 150;        // points of an intensity-correction record
inline constexpr int Max_Command_Lines = 20;
inline constexpr int Max_Symmetry_Lines = 7680;      // stored text lines of a symmetry block
inline constexpr int Max_Centrings = 48;             // lattice (anti)translations, identity included
inline constexpr int Max_Shift_Conditions = 10;
inline constexpr int Max_Size_Conditions = 10;
inline constexpr int Max_Bond_Valence_Ions = 16;
inline constexpr int Max_Domain_Sets = 3;
inline constexpr int Max_Domains = 24;               // room per domain set
inline constexpr int Max_Content_Species = 16;
inline constexpr int Max_Sash_Records = 50;
inline constexpr int Max_Sash_Coefficients = 12;
inline constexpr int Max_Orbital_Frames = 50;
inline constexpr int Max_Displacement_Waves = 6;     // slots up to 64
inline constexpr int Max_Real_Imag_Switches = 12;
inline constexpr int Random_Seed_Count = 8;
inline constexpr int Standard_Profile_Slots = 97;    // fixed profile slots before further ones
inline constexpr int Max_Mode_Amplitudes = Profile_Slots - Standard_Profile_Slots;  // slots 98 on
inline constexpr int Preferred_Orientation_Axes = 5;

using Real3 = std::array<float, 3>;
// A table by profile slot; the large tables of the model keep their written part (a copy or
// reset of a record then costs the slots a job used, not the whole table).
template <class T>
using Profile_Table = LTMD::High_Water_Array<T, Profile_Slots>;
using Real33 = std::array<std::array<float, 3>, 3>;
using Int33 = std::array<std::array<int, 3>, 3>;

// A switch as the file gave it and as the reading left it. The reader turns some switches into
// the ones the run takes (Cry 0 of a Laue job is 1, Irf 0 of a phase of integrated intensities
// 4 and of a magnetic phase -1, Job 0 of a single-crystal calculation 2). A switch the file did
// not give (a pattern or phase the file has not, a phase not in the pattern) has neither.
struct Switch_As_Read {
    std::optional<int> File;
    std::optional<int> Read;
    bool operator==(const Switch_As_Read&) const = default;
};

// ---------------------------------------------------------------------------------------
// Values of one phase in one pattern (stored in the pattern's record).
struct Phase_Pattern_Record {
    // The three profile tables keep how far they have been written (a job uses a few of their
    // slots in a few phase and pattern slots): a reset clears that part only.
    Profile_Table<float> Profile_Value{};
    Profile_Table<float> Profile_Code{};       // codewords of Profile_Value
    Profile_Table<int> Profile_Param_Number{};  // decoded from the codes by set-up

    int Contribution = 0;   // non-zero: the phase contributes to the pattern
    int Irf = 0;            // how the reflections are obtained; 4: integrated intensities
    Switch_As_Read Irf_As_Read;
    bool Intensity_List_Written = false;  // this run wrote the phase's reflection list (profile matching)
    int Npr = 0;            // peak shape; 0 means the pattern's Npr
    int Jtyp = 0;           // job type, the pattern's Job
    int Nsp_Ref = 0;        // special reflections
    int Ph_Shift = 0;       // peak-shift model switch
    float Brind = 0.0f;     // Brindley coefficient
    float Rmua = 0.0f;
    float Rmub = 0.0f;
    float Rmuc = 0.0f;
    // Preferred-orientation axes; axis 1 is Pr1, Pr2, Pr3 of the phase control line.
    std::array<Real3, Preferred_Orientation_Axes> PO_Axis_Direction{};
    std::array<float, Preferred_Orientation_Axes> PO_Axis_Length2{};  // reciprocal-metric value
    int naxes = 0;
    int N_Int_steps = 0;
    int Num_ScaleFact = 0;
    std::array<float, 6> Direct_Cell{};   // a, b, c, alpha, beta, gamma after the constraints
    // The cell codes the file gives a phase of integrated intensities, whose cell the run does
    // not refine (the reader sets its codes to 0): written back as the file gave them.
    std::array<float, 6> Integrated_Cell_Codes{};
    // On hexagonal axes the cycles refine F of the metric (gamma's slot) with A's parameter;
    // gamma itself stays fixed, and its own code (0) is what the control file gets back.
    bool Gamma_Code_Tied = false;
    int Reflection_Count = 0;             // reflections of the phase in the pattern (set-up)
    float R_Bragg = 0.0f;                 // current R_Bragg of the phase in the pattern
    std::string Reflection_File;          // 512: FILE_HKL file

    // symmetry constraints
    float dlim = 0.0f;  // d-limit of the phase in the pattern (angstrom); 0.001 or less: none

    // profile, scale and constraint report and search set-up
    float Cell_Volume = 0.0f;                 // volume of the pair's cell (angstrom^3)
    std::array<float, 12> Direct_Cell_Limits{};  // (lower, upper) of a, b, c, alpha, beta, gamma
    // final set-up checks
    int Nobs_Integrated = 0;  // observed integrated intensities of the phase in the pattern
    // reflection lists: Reflection_Count is the profile list's NREF; NrefInt the integrated
    // intensities of the phase, in the slots from MaxREFLX downwards
    int NrefInt = 0;
    // integrated-intensity file: its header values and the phase's observation sums
    float Lambda = 0.0f;     // wavelength; time-of-flight clusters: sine of the bank angle
    int Itypdata = 0;        // 0 F2, 1 F (stored as F2), 2 flipping ratios
    int iPow = 0;            // 0 single crystal, 1 F2 from powder, 2 and -2 peak clusters
    int Nobserv = 0;         // observed reflections (F2 >= Rmub sF2, code not 0)
    int Nobserv_fund = 0;    // of them fundamentals and satellites (phases with vectors)
    int Nobserv_sat = 0;
    float SumF = 0.0f;
    float SumF_fund = 0.0f;
    float SumF_sat = 0.0f;
    float SumF2 = 0.0f;
    float SumF2_fund = 0.0f;
    float SumF2_sat = 0.0f;
    float SumF2w = 0.0f;
    float SumF2w_fund = 0.0f;
    float SumF2w_sat = 0.0f;
    float SumR = 0.0f;       // flipping ratios: sum of R and of (R/sR)^2
    float SumRw = 0.0f;
    float MeanVariance = 0.0f;
    float Chi2_Int = 0.0f;   // the phase's current intensity Chi2 (kept by the cycle)
    float RF2 = 0.0f;        // the phase's RF2 of the last agreement pass (percent)
    float RF_Int = 0.0f;     // and its RF and RF2w (percent)
    float RF2w_Int = 0.0f;
    // integrated-intensity file: Iext and the cluster factor's cos2(2theta_monok), K and muR
    int Iext = 0;
    float Cos2_Monochromator = 0.0f;
    float Polarisation_K = 0.0f;
    float MuR = 0.0f;
    // Profile results: the variance of Cell_Volume and of the scale factor after the last cycle
    float Volume_Variance = 0.0f;
    float Scale_Variance = 0.0f;
    bool operator==(const Phase_Pattern_Record&) const = default;
};

// One additional scattering factor of a pattern.
struct Scattering_Factor_Entry {
    std::string Name;   // 4
    float Dfp = 0.0f;
    float Dfpp = 0.0f;
    int Kind = 0;
    std::array<float, 9> Coefficients{};
    int N_Points = 0;   // pairs of the table form, at most 59
    std::array<float, Max_Scattering_Points> Point_X{};
    std::array<float, Max_Scattering_Points> Point_Y{};
    // per-phase scattering data and the Gaussian fit of a table: the values after the
    // coefficients (a1, b1, ... a4, b4, c in Coefficients; a magnetic species' A, a, B, b, C, c,
    // D of <j0> in its first seven)
    float Coefficient_Sum = 0.0f;   // f(0) = a1 + a2 + a3 + a4 + c
    float Atomic_Number = 0.0f;     // Z of an X-ray species
    std::array<std::array<float, 7>, 3> Radial_Coefficients{};  // <j2>, <j4>, <j6> of a magnetic object
    bool operator==(const Scattering_Factor_Entry&) const = default;
};

// What a pattern's instrument resolution file gave beyond the values the pattern record
// holds itself (Dtt1_i, Dtt2_i, Dtt1t_i, Dtt2t_i, TwoThetaBank and the wavelength,
// monochromator and polarisation flags). For energy-dispersive patterns Zero_i, Dtt1_i and
// Dtt2_i hold the energy constants Zero-inst, StE1-inst and StE2-inst.
inline constexpr int Max_Resolution_Entries = 400;  // entries of a table or look-up list

struct Instrument_Resolution_Record {
    std::string Title;  // 132, first line of the file the pattern's section came from
    // Resolution parameters of the analytic types, [0] first wavelength, [1] second.
    std::array<float, 2> U_inst{};
    std::array<float, 2> V_inst{};
    std::array<float, 2> W_inst{};
    std::array<float, 2> X_inst{};
    std::array<float, 2> Y_inst{};
    std::array<float, 2> Z_inst{};
    // Look-up list: 2theta or energy of a table entry, d-spacing of a time-of-flight entry.
    int List_Count = 0;
    std::array<float, Max_Resolution_Entries> List_Position{};
    std::array<float, Max_Resolution_Entries> List_Gaussian{};    // HG; sigma^2 for time of flight
    std::array<float, Max_Resolution_Entries> List_Lorentzian{};  // HL; gamma for time of flight
    std::array<float, Max_Resolution_Entries> S_L{};
    std::array<float, Max_Resolution_Entries> D_L{};
    std::array<float, Max_Resolution_Entries> List_Alpha{};
    std::array<float, Max_Resolution_Entries> List_Beta{};
    std::array<float, Max_Resolution_Entries> List_Shift{};  // microseconds
    // time-of-flight conversion and width coefficients
    float Zero_i = 0.0f;
    float Zerot_i = 0.0f;
    float xcross_i = 0.0f;
    float wcross_i = 0.0f;
    float Sig2_i = 0.0f;
    float Sig1_i = 0.0f;
    float Sig0_i = 0.0f;
    float Gamma2_i = 0.0f;
    float Gamma1_i = 0.0f;
    float Gamma0_i = 0.0f;
    float Alpha0_i = 0.0f;
    float Beta0_i = 0.0f;
    float Alpha1_i = 0.0f;
    float Beta1_i = 0.0f;
    float Alpha0t_i = 0.0f;
    float Beta0t_i = 0.0f;
    float Alpha1t_i = 0.0f;
    float Beta1t_i = 0.0f;
    std::array<float, 2> TOF_Range{};  // lower and upper limit of TOFRG
    // what the file gave
    bool Gave_Scan_Range = false;
    bool Gave_Geometry = false;
    bool Gave_Asymmetry = false;
    bool Sigma_Gamma_List = false;
    bool Alpha_Beta_List = false;
    bool Shift_List = false;
    bool operator==(const Instrument_Resolution_Record&) const = default;
};

// Everything the model keeps for one pattern slot.
struct Pattern_Record {
    // Global parameter places: 1 Zero, 2 SyCos/Dtt1/StE1, 3 SySin/Dtt2/StE2, 4-8 Zerot...,
    // 9 Lambda/2ThetaBank, 10-12 P0 Cp Tau, 13 wavelength ratio, 14-290 background heights or
    // coefficients, 291-300 additional background profiles; Laue patterns use them otherwise.
    std::array<float, Pattern_Parameter_Slots> Pattern_Value{};
    std::array<float, Pattern_Parameter_Slots> Pattern_Code{};
    std::array<int, Pattern_Parameter_Slots> Pattern_Param_Number{};
    std::array<Phase_Pattern_Record, Max_Phases> Phase{};

    // NPATT line and job lines
    int Pattern_Flag = 1;     // 1 refined, 0 excluded (NPATT line)
    float W_PAT = 1.0f;       // weight in the global fit
    float Dum_Factor = 0.0f;
    int Job = 0;
    Switch_As_Read Job_As_Read;
    int Npr = 0;
    int Nba = 0;              // absolute value; sign in Nba_Sign
    int Nba_Sign = 0;
    int Nex = 0;
    int Nsc = 0;
    int Nor = 0;
    int Iwg = 0;
    int Ilo = 0;
    int Res = 0;
    int Ste = 0;
    int Uni = 0;              // 0 2theta, 1 time of flight, 2 energy, 10 Laue
    int Cor = 0;
    int Anm = 0;
    bool Int = false;         // integrated intensities
    bool Job_Ilo_Switch = false;
    int Ipr = 0;
    int Ppl = 0;
    int Ioc = 0;
    int Ls1 = 0;
    int Ls2 = 0;
    int Ls3 = 0;
    int Prf = 0;
    int Ins = 0;
    int Hkl = 0;
    int Fou = 0;
    int Ana = 0;
    std::string Data_File_Name;               // 512
    std::string Data_File_Extension;          // 6, with its dot
    std::string Resolution_File_Name;         // 512
    std::string Profile_Intensity_File_Name;  // 512

    // instrument, range and background lines
    float Lambda1 = 0.0f;
    float Lambda2 = 0.0f;
    float Lambda1_Weight = 0.0f;
    float Ratio = 0.0f;
    int Lambda2_UVW = 0;      // 1: a second U, V, W set for Lambda2 follows on the profile lines
    float Bkpos = 0.0f;
    float Wdt = 0.0f;
    float Cthm = 0.0f;
    float Rpolarz = 0.0f;
    float muR = 0.0f;
    float Second_muR = 0.0f;  // 2nd-muR
    float AsyLim = 0.0f;
    int Iabscor = 0;
    int MORE = 0;             // 1 microabsorption line, 2 additional background profiles, 3 both
    float Thmin = 0.0f;
    float Step = 0.0f;
    float Thmax = 0.0f;
    float PSD = 0.0f;
    float Sent0 = 0.0f;
    float Plot_Range_Low = 0.0f;   // 2Th1/TOF1
    float Plot_Range_High = 0.0f;  // 2Th2/TOF2
    std::array<float, Max_Excluded_Regions> LowT{};
    std::array<float, Max_Excluded_Regions> HighT{};
    // Background point positions; heights and codes are Pattern_Value/Pattern_Code(13 + i).
    std::array<float, Background_Position_Slots> Background_Position{};
    float Appended_Background_Height = 0.0f;  // the point set-up appends after the file's points
    bool Background_Refined = false;
    std::array<Scattering_Factor_Entry, Max_Scattering_Entries> Scattering_Factor{};
    std::string Vary_Line;    // 512
    bool Vary_Flag = false;
    std::string Fix_Line;     // 512
    bool Fix_Flag = false;

    // pattern globals
    float Detector_2Theta = 0.0f;
    float Dtt1_Effective = 0.0f;
    float Dtt2_Effective = 0.0f;
    float Dtt1t_Effective = 0.0f;
    float Dtt2t_Effective = 0.0f;
    int N_Background_Profiles = 0;
    std::array<std::string, Max_Background_Profiles> Background_Profile_Codes{};  // 9 each
    float Background_Filter_Window = 0.0f;

    // Laue and single-crystal lines
    int Laue_Sets = 0;
    int Inc_Spect = 0;
    int Abs_Model = 0;
    int Det_Eff = 0;
    float Delta_SinT_Lamb = 0.0f;
    float Lambda_min = 0.0f;
    float Lambda_max = 0.0f;
    float Lambda_norm = 0.0f;
    std::string Histogram_File_Name;  // 80
    bool Multiphase_Flag = false;

    // data and results of the pattern
    int NPTS = 0;
    float Sample_Temperature = 0.0f;
    float SCOR = 0.0f;           // factor on the pattern's standard deviations
    float Reduced_Chi2 = 0.0f;
    float Variance_Scale = 0.0f; // factor on the variances computed from the counts
    // intensity-correction record
    int Cor_Kind = 0;
    int Cor_Variable = 0;
    int Cor_Points = 0;
    std::array<float, Correction_Points> Cor_Abscissa{};
    std::array<float, Correction_Points> Cor_Value{};

    // resolution-file values the pattern globals add (0 without a resolution file)
    float Dtt1_i = 0.0f;
    float Dtt2_i = 0.0f;
    float Dtt1t_i = 0.0f;
    float Dtt2t_i = 0.0f;
    float TwoThetaBank = 0.0f;  // keyword TWOTH: the bank's 2theta
    // The bank's 2theta in degrees: the resolution file's where the reader takes it from there
    // (Res 1, 5, 6), else the angle the control file gave (TwoThetaBank is 0 without a file).
    float Bank_Two_Theta() const { return Res == 1 || Res == 5 || Res == 6 ? TwoThetaBank : Detector_2Theta; }

    // instrument block: what the pattern's resolution file gave (its values win over the file's)
    bool Resolution_Gave_Wavelength = false;
    bool Resolution_Gave_Monochromator = false;
    bool Resolution_Gave_Polarisation = false;

    // resolution file: the rest of what it gave
    Instrument_Resolution_Record Resolution{};

    // per-phase scattering data: entries of Scattering_Factor in use, the pattern's own first
    int Species_Count = 0;
    // pattern conditions report
    bool Background_From_File = false;  // the background is read from the pattern's .bac file
    int Xray_Pattern = 0;               // 1: X-ray data (powder job 0, or calculation job 2)
    // final set-up checks
    int Calculation_Mode = 0;  // 0..18, chosen by the optimisation report
    // observed data: what the pattern's data file gave (Sample_Temperature is its Tsample)
    int Constant_Step = 1;        // 1: abscissa of point i is Thmin + (i-1) Step; 0: TXV holds them
    float Variance_Ratio = 1.0f;  // mean VAR/Y of the data read
    int Numor = 0;                // run number the file gives
    float Ymax = 0.0f;            // largest observed intensity
    // end of the run: the plot range of the completed profile (largest of the calculated-plus-
    // background and observed values, smallest background), for the plot-file writers
    float Pattern_Maximum = 0.0f;
    float Pattern_Minimum = 0.0f;
    // end of the run, Ins -11: counting time over the mean time of each point, by which the
    // monitor rescaling brought the observed and calculated profiles back to raw counts; the
    // writers after it scale the background of point i by the same factor. Empty otherwise.
    std::vector<float> Monitor_Scale;
    float Range_Min = 0.0f;       // abscissa range given by the resolution file, 0 when none
    float Range_Max = 0.0f;
    // agreement factors: the points the refinement cycle counts while it builds the profile
    int Cycle_Points = 0;        // N: non-excluded points whose KR is not MaxREFLX
    int Cycle_Bragg_Points = 0;  // N_B: those of them with Bragg contributions
    // integrated-intensity file of a time-of-flight cluster phase: sin(theta) of the bank
    float Bank_Sine = 0.0f;
    // pattern parameters and observed data: column of the anomalous-dispersion table
    int Anode_Index = 0;  // 1..5 Cr, Fe, Cu, Mo, Ag for X-ray and electron patterns; 0 otherwise
    // cycle background: the background is computed anew every cycle (set once per run)
    bool Background_Recomputed = false;
    // Point profile: the reflection window of the point being computed (0, 0 none)
    int Point_Window_First = 0;
    int Point_Window_Last = 0;
    // Cycle reflections: magnetic part of F2 per reflection (index k-1) of Jbt +-10 and +-15 phases
    std::vector<float> Magnetic_F2;
    // Equal when every field is (a reset slot is compared with a fresh one).
    bool operator==(const Pattern_Record&) const = default;
};

// The factor of point i (from 1) of a monitor-rescaled pattern, 1 for any other point.
inline float Monitor_Scale_Of_Point(const Pattern_Record& pattern, int i) {
    const std::size_t k = std::size_t(i - 1);
    return k < pattern.Monitor_Scale.size() ? pattern.Monitor_Scale[k] : 1.0f;
}

// ---------------------------------------------------------------------------------------
// Soft constraints of a phase.
struct Distance_Constraint_Record {
    std::array<std::string, 2> Dist_Labels{};   // 4 each
    int Dist_Operator = 0;
    Real3 Dist_Translation{};
    float Dist_Value = 0.0f;
    float Dist_Sigma = 0.0f;
    std::array<int, 2> Dist_Atoms{};
    // Restraints: the distance of the last cycle (angstrom)
    float Dist_Calc = 0.0f;
    bool operator==(const Distance_Constraint_Record&) const = default;
};

struct Angle_Constraint_Record {
    std::array<std::string, 3> Angle_Labels{};  // 4 each
    std::array<int, 2> Angle_Operators{};
    std::array<float, 6> Angle_Translations{};
    float Angle_Value = 0.0f;
    float Angle_Sigma = 0.0f;
    std::array<int, 3> Angle_Atoms{};
    // Restraints: the angle of the last cycle (degrees)
    float Angle_Calc = 0.0f;
    bool operator==(const Angle_Constraint_Record&) const = default;
};

struct Moment_Constraint_Record {
    std::string Moment_Name;  // 2
    float Moment_Value = 0.0f;
    float Moment_Sigma = 0.0f;
    bool operator==(const Moment_Constraint_Record&) const = default;
};

// Size condition: n1 h + n2 k + n3 l = n n4 +/- n5, with the sign pattern hkl_cond.
struct Size_Condition_Record {
    std::array<int, 3> hkl_cond{};
    std::array<float, 5> n{};
    bool operator==(const Size_Condition_Record&) const = default;
};

// Multiple-cell transformation with its origin in the old cell.
// Cells compare field by field (a phase slot's cell record is compared with it).
inline bool operator==(const LTMD_Unit_Cell::Cell_Type& a, const LTMD_Unit_Cell::Cell_Type& b) {
    return a.Lengths == b.Lengths && a.Angles == b.Angles && a.Extra_1 == b.Extra_1 && a.Extra_2 == b.Extra_2 &&
           a.Lengths_Std == b.Lengths_Std && a.Angles_Std == b.Angles_Std && a.RLengths == b.RLengths &&
           a.RAngles == b.RAngles && a.GD == b.GD && a.GR == b.GR && a.Cr_Orth_cel == b.Cr_Orth_cel &&
           a.Orth_Cr_cel == b.Orth_Cr_cel && a.BL_M == b.BL_M && a.BL_Minv == b.BL_Minv && a.Volume == b.Volume &&
           a.RVolume == b.RVolume && a.Cart_Frame == b.Cart_Frame;
}

struct Cell_Transform_Record {
    Real33 M{};
    Real3 T{};
    bool operator==(const Cell_Transform_Record&) const = default;
};

// Everything the model keeps for one phase slot that is not per pattern.
struct Phase_Record {
    // phase name, commands, control lines
    std::string Phase_Name;
    int N_Command_Lines = 0;
    std::array<std::string, Max_Command_Lines> Command_Lines{};
    int Nat = 0;
    int Dis = 0;
    int Ang = 0;
    int Mom_Constraints = 0;  // number of soft moment constraints
    int Jbt = 0;
    int Isy = 0;
    int Str = 0;
    int Furth = 0;
    float ATZ = 0.0f;
    bool ATZ_Given = false;   // the control file's ATZ is kept for the quantitative analysis
    int Nvk = 0;              // absolute value
    char Minus_K_Distinct = ' ';  // 'Y' when Nvk was given negative, else 'N'
    int More = 0;
    int Jvi = 0;
    int Jdi = 0;
    int Hel = 0;
    int Sol = 0;
    int Mom = 0;              // switch of the further-switches line
    int Ter = 0;
    int N_Domains = 0;
    bool Mag_Merge = false;
    bool Eff_Moment = false;
    bool Save_Mag_Strf = false;
    bool Content_Given = false;
    int Layer_Axis = 0;
    int Layer_Order = 0;
    int Domain_Slot = 0;          // 1..3, 0 none
    std::string Space_Group_Symbol;  // 20
    int Symbol_Kind = 0;
    int Magnetic_Symmetry_Given = 0;
    int N_Centring = 0;
    std::array<std::array<float, 4>, Max_Centrings> Centring_Translations{};
    int Intensity_Multiplier = 0;
    float Structure_Factor_Multiplier = 0.0f;
    LTMD_Space_Group_Operations::Symmetry_Group_Type Phase_Space_Group{};
    int Phase_Scattering_Count = 0;
    // bond-valence data
    float Max_dst = 0.0f;
    float Max_dst_angles = 0.0f;
    std::string BVS_Word;     // 3, upper case
    int N_cations = 0;
    int N_anions = 0;
    float Tolerance = 0.0f;
    std::array<std::string, Max_Bond_Valence_Ions> Cation_Names{};  // 4 each
    std::array<std::string, Max_Bond_Valence_Ions> Anion_Names{};   // 4 each

    // magnetic symmetry block
    int Nsym = 0;
    int Cen = 0;
    int Laue = 0;             // Laue class 1..14
    int MagMat = 0;           // also Ireps for Isy = -2
    int DepMat = 0;
    int N_Bas = 0;
    std::array<int, Max_Basis_Functions> Coefficient_Kind{};  // 0 real, 1 imaginary
    int N_Symmetry_Lines = 0;
    LTMD::High_Water_Array<std::string, Max_Symmetry_Lines> Symmetry_Lines{};  // as read, up to 512 characters
    std::array<int, Max_Operators> Operator_Rotation{};   // signed reference-rotation index
    std::array<Real3, Max_Operators> Operator_Translation{};
    std::array<std::array<int, Max_Operators>, Max_Magnetic_Matrices> Moment_Matrix{};
    std::array<std::array<float, Max_Operators>, Max_Magnetic_Matrices> Moment_Phase{};
    std::array<std::array<int, Max_Operators>, Max_Magnetic_Matrices> Shift_Matrix{};
    std::array<std::array<float, Max_Operators>, Max_Magnetic_Matrices> Shift_Phase{};
    std::array<int, Max_Operators + 1> Time_Reversal{};
    bool Operators_Fixed = false;

    // profile block
    int Strain_Model = 0;     // Strain-Model
    int Size_Model = 0;       // Size-Model
    int Ext_Model = 0;        // Ext-Model
    std::string Cell_Info;    // 80
    LTMD_Unit_Cell::Cell_Type Cell{};
    bool Cell_Stored = false;
    std::array<float, 4> Strain_Axis{};  // three components and the derived fourth
    std::array<float, 4> Size_Axis{};
    std::array<float, 4> Shift_Axis{};
    // size, strain and shift lines
    int ModS = 0;
    int N_Shift_Conditions = 0;
    std::array<std::array<int, 5>, Max_Shift_Conditions> Shift_Conditions{};
    int N_Size_Conditions = 0;
    std::array<Size_Condition_Record, Max_Size_Conditions> Size_Conditions{};
    int Zero_hkl_Size_Conditions = 0;
    // further parameters and propagation vectors
    Profile_Table<std::string> Further_Parameter_Name{};  // 14 each, by profile slot
    int Last_Further_Slot = 0;
    std::array<Real3, Max_Operators> Propagation_Vectors{};
    std::array<Real3, Max_Operators> Propagation_Vector_Codes{};
    std::array<Real3, Max_Operators> Propagation_Vector_Param_Numbers{};
    int K_Not_Minus_K = 0;       // -1 when some vector k is not equivalent to -k
    bool Chiral_Fractions_Given = false;

    // atom block
    Cell_Transform_Record Cell_Transform{};
    // Indexed by propagation vector 0 to N_EQ (0: the vector-free contribution).
    std::array<bool, Max_Operators + 1> Moment_Kvec_Used{};
    std::array<bool, Max_Operators + 1> Displacement_Kvec_Used{};

    // soft constraints
    LTMD::High_Water_Array<Distance_Constraint_Record, Max_Soft_Constraints> Distance_Constraint{};
    LTMD::High_Water_Array<Angle_Constraint_Record, Max_Soft_Constraints> Angle_Constraint{};
    LTMD::High_Water_Array<Moment_Constraint_Record, Max_Soft_Constraints> Moment_Constraint{};

    // symmetry-mode amplitudes (all of these stay with their slot)
    int N_vector_modes = 0;
    int N_Amplitudes = 0;
    std::array<int, Max_Mode_Amplitudes> Amplitude_Flags{};
    float Max_Amplitude = 0.0f;
    bool Max_Amplitude_Given = false;

    // refinement codewords (set by their decoding)
    bool Phase_Without_Refined_Pattern = false;  // contributes to no refined pattern
    int Atom_Line_Level = 0;                     // 0..3: how much of the atom lines is in use
    bool Phase_Without_Atom_Codes = false;       // no atom (or further) parameter is refined
    // atom report
    std::array<int, Max_Operators + 1> Kvector_In_Use{};  // by propagation vector: 1 when an atom uses it

    // profile report and propagation vectors
    std::array<int, Max_Operators> K_Is_Minus_K_Vector{};  // per vector: 1 when k is equivalent to -k
    int Shift_General_Count = 0;  // peak-shift conditions with m1 = m2 = m3 = 0
    Real33 Cr_Orth_Matrix{};      // the cell's crystal-to-Cartesian matrix
    Real33 Orth_Cr_Matrix{};      // its inverse
    Real33 Orth_Cr_Transpose{};   // transpose of the inverse
    // final set-up checks
    int Refined_Atom_Parameter_Count = 0;        // refined parameter numbers first met in its atoms
    // integrated-intensity file: the orientation matrix it gives, row i column j = UB(i,j)
    Real33 UB_Matrix{};
    bool Has_UB_Matrix = false;
    // Restraints of the last cycle by kind (0 distances, 1 angles, 2 moments): the number
    // applied, the mean of (Delta/sigma)^2 over them and the root-mean-square Delta
    std::array<int, 3> Restraint_Count{};
    std::array<float, 3> Restraint_Mean_Weighted{};
    std::array<float, 3> Restraint_Rms{};
    bool operator==(const Phase_Record&) const = default;
};

// ---------------------------------------------------------------------------------------
// One slot of the shared atom table.
struct Atom_Record {
    std::string Atom;          // label, 6
    std::string Typ;           // 4
    std::string Atom_Comment;  // 80, from the "#" on
    std::array<float, Atom_Parameter_Slots> Param{};
    std::array<float, Atom_Parameter_Slots> Code{};
    std::array<int, Atom_Parameter_Slots> Param_Number{};  // decoded from the codes by set-up
    int In = 0;
    int Fin = 0;
    int N_t = 0;
    int Spc = 0;
    int Mag = 0;               // rigid bodies: KIND
    int Vek = 0;               // rigid bodies: DEG
    int Nki = 0;
    std::array<int, Max_Displacement_Waves> Dep{};
    std::array<int, Max_Displacement_Waves> Dvek{};
    float Mult = 0.0f;         // site multiplicity
    // per pattern: nuclear/X-ray and magnetic species index
    std::array<std::array<int, 2>, Max_Patterns> Pattern_Species{};
    // atom report
    float Atom_Covalent_Radius = 0.0f;
    bool operator==(const Atom_Record&) const = default;
};

// ---------------------------------------------------------------------------------------
// Run-wide tables.
struct Linear_Restraint_Record {
    std::string Identifier;   // 8
    int N_Coeff = 0;
    float Restraint_Value = 0.0f;
    float Restraint_Sigma = 0.0f;
    std::array<float, Max_Restraint_Terms> Restraint_Coeff{};
    std::array<int, Max_Restraint_Terms> Param_Number{};
    // Cycle results: the value the cycle's restraint step calculated from VALX
    float Restraint_Calc = 0.0f;
};

struct Content_Species_Record {
    std::string Symbol;  // 2
    int Count = 0;
    int Z = 0;
};

struct Cell_Content_Record {
    int N_Species = 0;
    std::array<Content_Species_Record, Max_Content_Species> Species{};
};

struct Magnetic_Domain_Record {
    Int33 Matrix{};
    Real3 Translation{};
    std::array<float, 2> Population{};
    std::array<float, 2> Population_Code{};
    std::array<float, 2> Population_Param_Number{};
};

struct Magnetic_Domain_Set_Record {
    int N_Domains = 0;
    bool Chirality = false;
    bool Twin = false;
    bool Translations = false;
    std::array<Magnetic_Domain_Record, Max_Domains> Domain{};
};

struct Sash_Record {
    std::string Sash_Type;  // 4, lower case: "ylmp" or "klj"
    int Ncoef = 0;
    std::array<std::array<int, 3>, Max_Sash_Coefficients> Sash_Index{};
    Real33 Sash_Matrix{};
};

struct Orbital_Frame_Record {
    std::array<int, 6> Radial_Exponents{};
    bool Local_Frame_By_Atoms = false;
    std::string Local_Frame_Atoms_Line;  // 80
    float Local_Frame_Angle = 0.0f;      // kept over a reset
    Real3 Local_Frame_Axis{};            // kept over a reset
    // profile report: rotation to the local Cartesian frame, row k = local axis k
    Real33 Local_Frame_Matrix{};
    // local frames
    Real33 Local_Frame_Rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};  // crystal to local frame, axis k in column k
};

// The numerical peak profile of the run (profile function 8): Points abscissae in units of the
// peak's FWHM and, per tabulated profile, a value and a second value at each point (profile j,
// point i at index i + Max_Points * j). Profiles counts the tabulated profiles as the file gives
// it (below 2: one profile, used unchanged); Positions the peak positions they belong to.
struct Numerical_Profile_Record {
    static constexpr int Max_Points = 150;
    static constexpr int Max_Profiles = 150;
    bool Read = false;  // read once per run, by the first pattern that uses it
    int Points = 0;
    int Profiles = 0;
    std::vector<float> Positions;
    std::vector<float> Abscissa;
    std::vector<float> Value;
    std::vector<float> Second_Value;
};

// The output switches as the file gave them, kept where a data file named on the command line
// set them for the run (fewer outputs): the control file written after that run gives the
// user's own values back. Its Rcf 1 and Rpa -2 are written as the run has them, so that a
// series chains its jobs. Pattern holds patterns 1 to NPATT.
struct Pattern_Output_Switches {
    int Ipr = 0, Ppl = 0, Ioc = 0, Ls1 = 0, Ls3 = 0, Hkl = 0, Fou = 0, Ana = 0;
};
struct Output_Switches_As_Read {
    bool Kept = false;
    int Mat = 0, Sym = 0, Sho = 0;
    std::vector<Pattern_Output_Switches> Pattern;
};

// The reference Chi2 of a control file without a "! Current global Chi2" header line.
inline constexpr float No_Reference_Chi2 = 1.0e8f;

struct Job_Control_Record {
    std::string Title;
    std::string Control_File_Code;     // 512, the control file's name without extension
    std::string Date_Time_Text;        // 70
    bool Single_Pattern_Layout = false;
    bool Command_Line_Data_File = false;
    bool Multi_Pattern_Mode = false;
    int NPATT = 1;
    float Reference_Chi2 = No_Reference_Chi2;
    int Plot_Pattern = 0;
    bool Plot_Request_Read = false;  // the file gave the "Pattern to plot" line
    int Nph = 0;
    int Dum = 0;
    int Ias = 0;
    int Nre = 0;
    int Cry = 0;
    Switch_As_Read Cry_As_Read;
    bool Opt = false;
    bool Aut = false;
    int Mat = 0;
    int Rcf = 0;
    int NLI = 0;
    int Rpa = 0;
    int Sym = 0;
    int Sho = 0;
    Output_Switches_As_Read Output_Switches_Read;
    int Read_Significant_Digits = 0;  // the most a real value of the file was read with
    int NCY = 0;
    float Eps = 0.0f;
    float R_at = 0.0f;
    float R_an = 0.0f;
    float R_pr = 0.0f;
    float R_gl = 0.0f;
    int N_Refined_Parameters = 0;
    bool Stop_On_Divergence = false;
    bool Restraints_Present = false;
    bool Intensity_Data_Present = false;
    bool Domains_Present = false;
    bool Modes_Used = false;
    bool Codes_Decoded = false;

    // search control
    int Nconfg = 0;           // Monte Carlo configurations; NCyclM for simulated annealing
    int Nsolu = 0;
    int Num_Ref = 0;
    int Nscalef = 0;
    float T_ini = 0.0f;
    float Anneal = 0.0f;
    float Accept = 0.0f;
    bool Accept_Negative = false;
    int NumTemps = 0;
    int NumThCyc = 0;
    int InitConf = 0;
    std::array<int, Random_Seed_Count> Random_Seeds{};
    int NAlgor = 0;
    int ISwap = 0;
    int Var_Real_Imag = 0;    // Var-Real/Imag
    std::array<int, Max_Real_Imag_Switches> Real_Imag_Switch{};

    // single-crystal parameters
    float Lambda = 0.0f;
    int itypd = 0;
    int ipow = 0;
    float Polarp = 0.0f;
    float Polarm = 0.0f;
    Real33 UB_matrix{};
    bool UB_Given = false;

    // linear restraints
    std::array<Linear_Restraint_Record, Max_Linear_Restraints> Linear_Restraint{};

    // tables shared by the phases
    Cell_Content_Record Cell_Content{};
    std::array<Magnetic_Domain_Set_Record, Max_Domain_Sets> Magnetic_Domain_Set{};
    int Sash_Count = 0;
    std::array<Sash_Record, Max_Sash_Records> Sash{};
    int Orbital_Frame_Count = 0;
    std::array<Orbital_Frame_Record, Max_Orbital_Frames> Orbital_Frame{};
    // Basis functions by irreducible representation (numbered across phases), operator and
    // basis function.
    std::array<std::array<std::array<Real3, Max_Basis_Functions>, Max_Operators>,
               Max_Irreducible_Representations> Basis_Real{};
    std::array<std::array<std::array<Real3, Max_Basis_Functions>, Max_Operators>,
               Max_Irreducible_Representations> Basis_Imag{};

    // working cell shared with the cell constraints
    std::array<float, 6> Working_Cell{};
    Real33 Reciprocal_Metric{};  // upper triangle

    // numerical profile file
    Numerical_Profile_Record Numerical_Profile{};

    // pattern conditions report
    std::string Job_Description;  // 132, the last job-type line written

    // propagation vectors: which vectors of the phase being set up are used
    std::array<bool, Max_Operators> K_Used{};
    // agreement factors: kept by the refinement cycle from its last normal-matrix inversion
    float Condition_Value = 0.0f;    // integrated-intensity files: Inuc of the last file read (its polarisations are Polarp,
    // Polarm); the single-crystal extinction's warning line (120) and its flag
    int Inuc = 0;
    std::string Warning_Line;
    bool Warning_Flag = false;
    // Refinement cycle: the cycle being run, its global Chi2 and sum of weighted residuals,
    // and the per-phase set-up flags of the structure-factor routines (cleared every cycle)
    int Current_Cycle = 0;
    float Current_Chi2 = 0.0f;
    float Weighted_Residual_Sum = 0.0f;
    std::array<bool, Max_Phases> Phase_Setup_Done{};
    std::array<bool, Max_Phases> Mode_Setup_Done{};
    // Restraints: sum over the linear restraints of w (target - value)^2
    float Linear_Restraint_Sum = 0.0f;
};

// Special reflections: h, k, l, nvk of reflection j of phase n in pattern k. Made the first
// time a block needs it (empty = not made).
struct Special_Reflection_Table {
    int Capacity = 0;   // reflections per phase and pattern
    int Phases = 0;
    int Patterns = 0;
    std::vector<std::array<int, 4>> Entry;
    bool Allocated() const { return !Entry.empty(); }
    std::array<int, 4>& At(int j, int n, int k) {  // 1-based j, n, k
        return Entry[static_cast<std::size_t>(j - 1) +
                     static_cast<std::size_t>(Capacity) *
                         (static_cast<std::size_t>(n - 1) +
                          static_cast<std::size_t>(Phases) * static_cast<std::size_t>(k - 1))];
    }
};

// Names of the Laue intensity files, Rows x 80 patterns (empty = not made).
struct Laue_File_Name_Table {
    int Rows = 0;
    std::vector<std::string> Name;  // 80 each
    bool Allocated() const { return !Name.empty(); }
    std::string& At(int j, int k) {  // 1-based set j, pattern k
        return Name[static_cast<std::size_t>(j - 1) +
                    static_cast<std::size_t>(Rows) * static_cast<std::size_t>(k - 1)];
    }
};

// Profile-intensity data of the run.
struct Profile_Intensity_Point {
    float yobs = 0.0f;
    float sigma2 = 0.0f;
    float ycal = 0.0f;
    float backg = 0.0f;
    float Abscissa = 0.0f;
    int N_Contrib = 0;
    int Reflection_Low = 0;
    int Reflection_High = 0;
    std::vector<float> Contributions;
};

struct Profile_Intensity_Record {
    int Npoi = 0;
    int Neff = 0;
    float Sum_Yobs = 0.0f;
    float Mean_Sigma2 = 0.0f;
    std::vector<Profile_Intensity_Point> Points;
};

// Polarisation vectors of the symmetry modes: vector j of phase n in row j, column n.
struct Mode_Vector_Record {
    int Nm = 0;
    std::string Atm;    // 6
    std::string Irrep;  // 12
    float Vx = 0.0f;
    float Vy = 0.0f;
    float Vz = 0.0f;
    float Coeff = 0.0f;
};

struct Mode_Vector_Store {
    int Rows = 0;
    int Columns = 0;
    std::vector<Mode_Vector_Record> Entry;
    bool Allocated() const { return !Entry.empty(); }
    Mode_Vector_Record& At(int j, int n) {  // 1-based vector j, phase n
        return Entry[static_cast<std::size_t>(j - 1) +
                     static_cast<std::size_t>(Rows) * static_cast<std::size_t>(n - 1)];
    }
};

}  // namespace Refinement_Model
