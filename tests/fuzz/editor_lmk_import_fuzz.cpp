// Fuzz target: the editor's import of a keyword (LMK) structure file into a new control-file model.
//
// Input bytes: the file's bytes, written to a scratch file that the importer reads by the job
// code.
//
// Checks: the import returns whatever the bytes (no crash, hang, runaway allocation or
// undefined behaviour); the model then holds one phase in one pattern (or is left as it was),
// with at most 830 atoms and texts within their lengths.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/dialogs/section_dialogs.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/profiles/messages.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& Scratch_File() {
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_editor_lmk_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "refinora.dim") << "MaxPOINT = 200 !\nMaxREFLX = 50 !\nMaxPARAM = 20 !\nMaxOVERL = 10 !\n";
        std::filesystem::current_path(dir);
        return dir / "structure.lmk";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace Refinement_Model;
    const std::string_view text = fuzz_support::As_Text(data, size);
    std::ofstream(Scratch_File(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Recorded_Boxes.clear();
    Reset_Model_Defaults();
    Job.Nph = 0;
    Editor::File_State.Job_Code = (Scratch_File().parent_path() / "structure").string();

    Editor::Import_Lmk_Structure(Scratch_File().string());

    FUZZ_CHECK(Job.Nph == 0 || Job.Nph == 1, "one phase, or the model left alone");
    FUZZ_CHECK(Phase[0].Nat >= 0 && Phase[0].Nat <= Max_Atoms, "at most 830 atoms");
    FUZZ_CHECK(Job.Title.size() <= 150, "title of 150 characters");
    FUZZ_CHECK(Phase[0].Phase_Name.size() <= 164, "phase name of 164 characters");
    FUZZ_CHECK(Phase[0].Space_Group_Symbol.size() <= 20, "symbol of 20 characters");
    for (int j = 0; j < Phase[0].Nat; ++j) {
        FUZZ_CHECK(Atom[std::size_t(j)].Atom.size() <= 6, "labels of 6 characters");
        FUZZ_CHECK(Atom[std::size_t(j)].Typ.size() <= 4, "types of 4 characters");
    }
    return 0;
}
