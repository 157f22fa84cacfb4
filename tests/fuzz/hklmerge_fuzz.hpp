// Shared by the fuzz targets of hklmerge's readers: an own folder, a quiet console and the state
// of a new run with the files it writes open on their units.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/numerics_state.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/console/console_messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace hklmerge_fuzz {

// A new folder of this process (under REFINORA_FUZZ_SCRATCH when set), entered once; the
// console lines go to /dev/null.
inline void Enter_Own_Folder() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (const char* dir = std::getenv("REFINORA_FUZZ_SCRATCH"); dir && *dir) base = dir;
    std::string pattern = (base / "hklmerge_fuzz_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    std::filesystem::current_path(buffer.data());
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    Refinement_Console::Install_Console_Messages();
}

inline void Write(const std::string& name, std::string_view text) {
    std::ofstream(name, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// A new run: records reset, the run's tolerance, the listing, .int and .rej files open.
inline void New_Run() {
    for (int unit : {Hklmerge::Control_Unit, Hklmerge::Input_Unit, Hklmerge::Listing_Unit, Hklmerge::Int_Unit,
                     Hklmerge::Rej_Unit})
        runtime::Close(unit);
    Hklmerge::Reset_Run_State();
    LTMD_Numerics::Set_Comparison_Tolerance(Hklmerge::Default_Epsilon);
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    runtime::Open(Hklmerge::Listing_Unit, "run.out", write);
    runtime::Open(Hklmerge::Int_Unit, "run.int", write);
    runtime::Open(Hklmerge::Rej_Unit, "run.rej", write);
}

// Runs a phase that may stop the run.
template <class F>
void Run_Phase(F&& phase) {
    try {
        phase();
    } catch (const Hklmerge::Run_Stopped&) {
    }
}

}  // namespace hklmerge_fuzz
