// A private folder for the reading tests of halbus, the files written into it, and the
// messages shown while reading.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace Halbus_Test {

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "halbus_files_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) std::abort();
        path_ = buffer.data();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~Folder() {
        std::filesystem::current_path(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    static void Write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_, previous_;
};

// Messages of the error boxes shown since the last call.
inline std::vector<std::string> Take_Errors() {
    std::vector<std::string> texts;
    for (const auto& box : LTMD_Messages::Recorded_Boxes)
        if (box.kind == LTMD_Messages::Box_Kind::Error) texts.push_back(box.text);
    LTMD_Messages::Recorded_Boxes.clear();
    return texts;
}

// The state a new program run starts with, for what the readers set or keep.
inline void Reset_State() {
    using namespace Halbus;
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Recorded_Boxes.clear();
    ERR_HALB = ED_DATA = ANGLE_DATA = false;
    N_CELLS = 0;
    CELLS = {};
    DMIN = Default_Dmin;
    WAVELENGTH = Default_Wavelength;
    GEOMETRY = -1;
    TITLE.clear();
    LAUE_CLASS.clear();
    RADIATION.clear();
    RADIATION_CODE.clear();
    HKL_OBS = {};
    HKL_CALC = {};
    N_ANGLE_REFL = 0;
    MEASURED_POINTS.clear();
    ANGLE_RECORDS.clear();
    N_ED_PLANES = 0;
    ED_PLANES = {};
    CAMERA_CONSTANT = 1.0f;
    ANGULAR_TOLERANCE = 0.5f;
    RECIPROCAL_LENGTH_TOLERANCE = 0.002f;
    MAX_UNINDEXED = 0;
}

}  // namespace Halbus_Test
