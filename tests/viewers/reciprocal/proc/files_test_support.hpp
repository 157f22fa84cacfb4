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
    Shared_State().ERR_HALB = Shared_State().ED_DATA = Shared_State().ANGLE_DATA = false;
    Shared_State().N_CELLS = 0;
    Shared_State().CELLS = {};
    Shared_State().DMIN = Default_Dmin;
    Shared_State().WAVELENGTH = Default_Wavelength;
    Shared_State().GEOMETRY = -1;
    Shared_State().TITLE.clear();
    Shared_State().LAUE_CLASS.clear();
    Shared_State().RADIATION.clear();
    Shared_State().RADIATION_CODE.clear();
    Shared_State().HKL_OBS = {};
    Shared_State().HKL_CALC = {};
    Shared_State().N_ANGLE_REFL = 0;
    Shared_State().MEASURED_POINTS.clear();
    Shared_State().ANGLE_RECORDS.clear();
    Shared_State().N_ED_PLANES = 0;
    Shared_State().ED_PLANES = {};
    Shared_State().CAMERA_CONSTANT = 1.0f;
    Shared_State().ANGULAR_TOLERANCE = 0.5f;
    Shared_State().RECIPROCAL_LENGTH_TOLERANCE = 0.002f;
    Shared_State().MAX_UNINDEXED = 0;
}

}  // namespace Halbus_Test
