// Data directories from the environment and the built-in default instruments.
#include "library/instrument/data_directories.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string_view>

#include "platform/runtime/directory_date_time.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Instrument_Data {

namespace {

// The value of an environment variable without surrounding blanks; blank when it is not set.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    // getenv gives a null pointer for an unset name, so it is tested before a string is built from
    // it. A variable that holds only blanks comes out empty too, and the setters below then fall
    // back just as for an unset one.
    return value ? std::string(LTMD_Text_Utilities::Trim_Blanks(value)) : std::string();
}

// An empty path stays empty: with a separator added it would become "\" and no longer read as no
// directory.
void End_With_Separator(std::string& path) {
    if (!path.empty() && path.back() != '\\') path.push_back('\\');
}

}  // namespace

void Set_Raw_Data_Directory() {
    Data_Directory = Environment("QXFDATA");
    // When the share is blank as well, the path ends up empty and the built-in default is not
    // restored.
    if (Data_Directory.empty()) Data_Directory = std::string(LTMD_Text_Utilities::Trim_Blanks(Data_Network_Share));
    End_With_Separator(Data_Directory);
    // Tested last, so that the flag describes the final path, separator included.
    Data_Directory_Exists = LTMD_Directory_Date_Time::Directory_Exists(Data_Directory);
}

void Set_Temporary_Directory() {
    // Each variable is consulted only while the path is still empty, so the order of these lines
    // is the order of preference.
    Temp_Directory = Environment("TEMP");
    if (Temp_Directory.empty()) Temp_Directory = Environment("TMP");
    if (Temp_Directory.empty()) Temp_Directory = Environment("USERPROFILE");
    // None of the three is set on most systems of this platform: its own scratch folder
    // ($TMPDIR or /tmp) serves, rather than no scratch folder and no numor found.
    if (Temp_Directory.empty()) {
        // With an error code the call reports failure instead of throwing; the path then stays
        // empty.
        std::error_code ec;
        const std::filesystem::path system = std::filesystem::temp_directory_path(ec);
        if (!ec) Temp_Directory = system.string();
    }
    End_With_Separator(Temp_Directory);
    Temp_Directory_Exists = LTMD_Directory_Date_Time::Directory_Exists(Temp_Directory);
}

void Set_Data_Directories() {
    Set_Raw_Data_Directory();
    Set_Temporary_Directory();
}

void Set_Default_Instrument(std::optional<bool> laue, std::optional<std::array<float, 2>> wavelength_limits) {
    Current_Instrm_Record& in = Current_Instrm;
    // Presence alone decides: an argument of false also selects the Laue instrument.
    const bool is_laue = laue.has_value();
    in.det_offsets = {0.0f, 0.0f, 0.0f};
    in.num_disp = 0;
    // Every slot is cleared, not just those in use, so no name, limit or offset of a previously
    // loaded instrument survives.
    for (int i = 0; i < Max_Displacement_Motors; ++i) {
        in.disp_names[std::size_t(i)].clear();
        in.disp_limits[std::size_t(i)] = {0.0f, 0.0f};
        in.disp_offsets[std::size_t(i)] = 0.0f;
    }
    // Motors: names and limits; their offsets are kept.
    in.num_ang = 4;
    // Slots from the fifth on stay blank with zero limits; the first four are filled below.
    for (int i = 0; i < Max_Angular_Motors; ++i) {
        in.ang_names[std::size_t(i)].clear();
        in.ang_limits[std::size_t(i)] = {0.0f, 0.0f};
    }
    in.ang_names[0] = is_laue ? "Gamma" : "2Theta";
    in.ang_limits[0] = is_laue ? std::array<float, 2>{2.0f, 175.0f} : std::array<float, 2>{2.0f, 130.0f};
    in.ang_names[1] = "Omega";
    in.ang_limits[1] = {1.0f, 49.0f};
    in.ang_names[2] = "Chi";
    in.ang_limits[2] = {77.0f, 202.0f};
    in.ang_names[3] = "Phi";
    in.ang_limits[3] = {-180.0f, 180.0f};
    in.setting = {{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    in.bl_frame = "z-up";
    in.dist_units = "mm";
    in.angl_units = "deg";
    in.det_type = "Flat_rect";
    in.ipsd = 2;
    in.dist_samp_detr = 488.0f;
    // Value for the four-circle case; the Laue branch replaces it with 2.0.
    float wavelength = 0.71f;
    if (is_laue) {
        in.info = "Default Laue diffractrometer";
        in.name = "LaueDiff";
        in.geom = "Laue";
        in.igeom = 3;
        // Size over pixel count gives 0.1 in both directions: 256 / 2560 and 198 / 1980.
        in.horiz_size = 256.0f;
        in.vert_size = 198.0f;
        in.horiz_pixels = 2560;
        in.vert_pixels = 1980;
        in.anode_gap = 0.0f;
        in.cathode_gap = 0.0f;
        const std::array<float, 2> limits = wavelength_limits.value_or(std::array<float, 2>{0.7f, 5.5f});
        in.wave_min = limits[0];
        in.wave_max = limits[1];
        wavelength = 2.0f;
    } else {
        in.info = "Default 4-cercles diffractrometer";
        in.name = "4C-Diff";
        // Cut to the length allowed for the geometry text; a shorter text passes whole.
        in.geom = std::string("4C-Diff High-Chi, Eulerian cradle").substr(0, Instrm_Geom_Length);
        in.igeom = 2;
        // Here a pixel measures 64 / 32 = 2 in both directions.
        in.horiz_size = 64.0f;
        in.vert_size = 64.0f;
        in.horiz_pixels = 32;
        in.vert_pixels = 32;
        in.anode_gap = 2.0f;
        in.cathode_gap = 2.0f;
    }
    // Must follow the branches, which set the pixel counts: 2560 x 1980 values of 1.0 for Laue, 32
    // x 32 otherwise.
    in.alphas.Allocate(in.horiz_pixels, in.vert_pixels, 1.0f);
    // The built-in orientation, listed column by column.
    constexpr float ub_columns[9] = {-0.0989455f, 0.0671905f, -0.1005396f, 0.0045075f, -0.1487497f,
                                     -0.0642365f, -0.1588914f, -0.0460609f, 0.0607861f};
    LTMD::Mat3<float> ub{};
    // Column j starts at element 3j, so ub[0][1] takes element 3 (0.0045075) and ub[2][0] takes
    // element 2 (-0.1005396). Swapping the indices would load the transposed matrix.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) ub[std::size_t(i)][std::size_t(j)] = ub_columns[3 * j + i];
    Set_Current_UB_Matrix(wavelength, ub);
    // Raised last, once the record and its orientation have been filled.
    Current_Instrm_Set = true;
}

}  // namespace LTMD_Instrument_Data
