// Reflection lists of the run set-up: for every pattern a phase takes part in, the working
// profile values, the reflection list read or generated, the clipped plot range, the phase's
// scattering data and initial magnetic form factors, the optional listing and the
// multiplicities; after the last phase the wavelength histogram of Laue patterns and the
// second decoding of the codes.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Setup {

// Services of parts of the program that are called here but live elsewhere. Each is a
// pointer the owning part (or a test) sets. The defaults of those not available in this
// build stop the run with a message naming the service (Stop_Unavailable_Service), except
// the flipping-ratio simulation, which only adjusts starting scales: its default gives
// ratios of 1 (no rescaling) with a screen line saying so.
struct Reflection_List_Services {
    // Single-crystal generation (Cry = 4): pattern, MaxREFLX, phase and the phase's
    // orientation matrix when it has one.
    void (*Generate_Single_Crystal)(Refinement_Model::Refinement_Job& job, int pattern, int max_reflections, int phase,
                                    std::optional<Refinement_Model::Real33> ub);
    // Integrated intensities of a phase in a pattern that is not Laue data (|Irf| = 4).
    void (*Read_Integrated_Intensities)(Refinement_Model::Refinement_Job& job, int pattern, int phase);
    // Laue intensities of a phase (|Irf| = 4 in a pattern with Uni = 10).
    void (*Read_Laue_Intensities)(Refinement_Model::Refinement_Job& job, int pattern, int phase);
    // The wavelength histogram of the Laue patterns, after the last phase.
    void (*Build_Wavelength_Histogram)(Refinement_Model::Refinement_Job& job);
    // Magnetic form factor of an atom (1-based slot) at s^2; index the negated magnetic
    // form-factor index of the atom for the pattern.
    float (*Magnetic_Form_Factor)(Refinement_Model::Refinement_Job& job, int pattern, int index, int atom, float s2);
    // Orbital or multipole form factor of an atom's model at s^2.
    float (*Orbital_Form_Factor)(Refinement_Model::Refinement_Job& job, int pattern, int atom, float s2);
    // Per phase, observed over calculated intensity sums of the significant reflections of
    // the pattern's integrated-intensity phases.
    std::array<float, Refinement_Model::Max_Phases> (*Simulate_Flipping_Ratios)(Refinement_Model::Refinement_Job& job, int pattern);
};
Reflection_List_Services& Reflection_Services();
// The services the program's parts install once, before its jobs (they start at the
// defaults). An installer sets its entries here and then calls Reset_Reflection_Services.
Reflection_List_Services& Installed_Reflection_Services();
// Back to the installed services: every job starts from them (without installers, the
// defaults).
void Reset_Reflection_Services();

// The stop of a service that this build does not provide: the screen line names it and the
// run stops through Show_Stop_Warning.
[[noreturn]] void Stop_Unavailable_Service(std::string_view service);

// Anode wavelengths (angstrom) of the anomalous-dispersion columns Cr, Fe, Cu, Mo, Ag.
inline constexpr std::array<float, 5> Anode_Wavelengths{2.28962f, 1.93597f, 1.54051f, 0.70926f, 0.556363f};

// Step 1: the working U, V, W (second wavelength: slots 43-45 when the pattern has a second
// set), X and Y (profile function 7) of pattern n and the working cell, from phase p.
void Set_Working_Profile_Values(Refinement_Model::Refinement_Job& job, int n, int p);

// Step 2: reads or generates the reflection list of phase p in pattern n by Cry and Irf. An
// Irf outside -4 .. 4 stops the run (" Illegal IRF value ").
void Obtain_Phase_Reflection_List(Refinement_Model::Refinement_Job& job, int n, int p);

// Step 3: the plot range of pattern n clipped to its measured range, outside the excluded
// regions at its two ends.
void Clip_Plot_Range(Refinement_Model::Refinement_Job& job, int n);

// Step 4: the anomalous-dispersion column (1 .. 5) the scattering data of phase p in pattern
// n use: from the wavelength of the phase's intensity data for X-ray and electron
// integrated intensities and single-crystal calculations (Cry 4: the phase's wavelength, else
// that of the single-crystal line), else the pattern's Anode_Index (capped at 5).
int Scattering_Anode_Index(Refinement_Model::Refinement_Job& job, int n, int p);

// Step 6: the initial magnetic form factors of the atoms of phase p with an orbital or
// multipole model, to the listing (unit 7).
void Write_Initial_Magnetic_Form_Factors(Refinement_Model::Refinement_Job& job, int n, int p);

// Step 7: the reflections of phase p in pattern n on the listing (unit 7), numbered by their
// position in the pattern's list, a header before every position 1, 61, 121 ...
void Write_Reflection_Listing(Refinement_Model::Refinement_Job& job, int n, int p);

// Step 8: the Lorentz factor REFS(r,3) of every reflection of phase p in pattern n times its
// multiplicity.
void Apply_Multiplicities(Refinement_Model::Refinement_Job& job, int n, int p);

// First and last position (1-based) of the reflections of phase p in pattern n.
std::array<int, 2> Phase_Reflection_Range(Refinement_Model::Refinement_Job& job, int n, int p);

// Steps 1 to 8 for phase p in every pattern it contributes to. The scattering data are loaded
// after the list is read or generated, so that the anode column of integrated intensities is
// that of the wavelength their file gives; only a profile-matching phase with atoms that
// generates its list loads them before, for the first intensities of its reflections.
void Set_Up_Phase_Reflections(Refinement_Model::Refinement_Job& job, int p);

// After the last phase: the wavelength histogram when some pattern has Uni = 10, then the
// codes decoded a second time. false when the decoding counted an error: the screen shows the
// warning and the set-up must end; otherwise the phases without atom codes are flagged.
bool Check_Codes_After_Reflections(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Setup
