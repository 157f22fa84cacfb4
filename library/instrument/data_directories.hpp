// Directories of the institute's raw data and of unpacked files, chosen from the environment,
// and the built-in default instruments (a Laue and a four-circle diffractometer).
#pragma once

#include <array>
#include <optional>
#include <string>

namespace LTMD_Instrument_Data {

// Paths end in "\" (either separator serves on this platform); held without trailing blanks.
// Both start at the built-in local default until a setter runs.
inline constexpr const char* Default_Data_Directory = "c:\\diffraction_Windows\\qxfdata\\";
inline std::string Data_Directory = Default_Data_Directory;
inline std::string Temp_Directory = Default_Data_Directory;
inline bool Data_Directory_Exists = false;
inline bool Temp_Directory_Exists = false;

// The network share of the institute's raw data, used when QXFDATA gives no directory: a
// deployment setting, blank unless the installation sets it.
inline std::string Data_Network_Share;

// Data_Directory from QXFDATA (else the network share), Temp_Directory from TEMP, else TMP,
// else USERPROFILE; "\" appended when missing; each flag tells whether its directory exists
// (a blank path counts as missing).
void Set_Data_Directories();
void Set_Raw_Data_Directory();
void Set_Temporary_Directory();

// Loads a built-in instrument into the current instrument and sets its orientation: the Laue
// diffractometer when laue is present (its value is not read), the four-circle one otherwise.
// wavelength_limits (minimum, maximum) serve the Laue instrument, 0.7 and 5.5 when absent.
void Set_Default_Instrument(std::optional<bool> laue = std::nullopt,
                            std::optional<std::array<float, 2>> wavelength_limits = std::nullopt);

}  // namespace LTMD_Instrument_Data
