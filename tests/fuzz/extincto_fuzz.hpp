// Shared by the fuzz targets of extincto's readers: an own folder, quiet message boxes, the
// starting conditions of a new run, and writing the input as a file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "library/profiles/messages.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/extincto/extincto_state.hpp"

namespace extincto_fuzz {

// A new folder of this process (under REFINORA_FUZZ_SCRATCH when set), entered once; boxes are
// only recorded and the screen unit goes nowhere.
inline void Start_Run() {
    static bool done = false;
    if (!done) {
        done = true;
        std::filesystem::path base = std::filesystem::temp_directory_path();
        if (const char* dir = std::getenv("REFINORA_FUZZ_SCRATCH"); dir && *dir) base = dir;
        std::string pattern = (base / "extincto_fuzz_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) std::abort();
        std::filesystem::current_path(buffer.data());
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    }
    LTMD_Messages::Reset_Headless_Messages();
    Extincto::State = {};
    Extincto::Set_Starting_Conditions();
}

inline void Write(const std::string& name, std::string_view text) {
    std::ofstream(name, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

}  // namespace extincto_fuzz
