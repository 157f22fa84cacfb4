// Patterns whose observations are integrated intensities rather than a profile: monochromatic
// single-crystal intensities and flipping ratios, Laue intensities with the incident spectrum,
// detector efficiency and extinction. Their routines plug into the tables of the run set-up
// (Refinement_Setup::Reflection_Services) and of the refinement cycle
// (Refinement_Cycle::Cycle_Routines); the installers below put them there.
#pragma once

namespace Refinement_Intensities {

// Every routine of the group into the set-up's and the cycle's tables; the program calls it
// once before the job runs (through Refinement_Output::Install_Final_Output_Routines).
void Install_Intensity_Routines();

// The installers of the group's parts, each in the file of its routines.
// Single-crystal intensities and flipping ratios with derivatives, and their simulations.
void Install_Single_Crystal_Routines();
// Agreement factors of integrated-intensity patterns and the intensity file.
void Install_Intensity_Agreement_Routines();
// Laue intensity reader, the observed-wavelength histogram, Laue agreement and correction file.
void Install_Laue_Reading_Routines();
// Laue intensities with the incident spectrum, extinction and detector efficiency.
void Install_Laue_Intensity_Routines();

}  // namespace Refinement_Intensities
