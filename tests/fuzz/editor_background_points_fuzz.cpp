// Fuzz target: the editor's reader of background points files (.bgr).
//
// Input bytes: the file itself, written to a scratch file.
//
// Checks: the reader returns whatever the bytes (no crash, hang or undefined behaviour);
// the count it gives never exceeds the points the model holds; the places after the last
// background height are never written.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/refinement/refinement_dialogs.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace rm = Refinement_Model;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_bgr_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d / "points.bgr";
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    rm::Pattern_Record& p = rm::Per_Pattern_Block[0];
    const float sentinel = 12345.0f;
    p.Pattern_Value[std::size_t(13 + rm::Max_Background_Points)] = sentinel;
    int count = 0;
    const int status = Editor::Read_Background_Points_File(Refinement_Model::Process_Job, file.string(), 1, count);
    if (status != 0 || std::abs(count) > rm::Max_Background_Points) std::abort();
    if (p.Pattern_Value[std::size_t(13 + rm::Max_Background_Points)] != sentinel) std::abort();
    return 0;
}
