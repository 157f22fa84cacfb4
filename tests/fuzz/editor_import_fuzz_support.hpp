// What the fuzz targets of the editor's structure imports share: the scratch folder the bytes are
// written to (with a small dimension file, as the editor reads one at start-up), the fresh model
// each input starts from, and the invariants of the imported model.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/shell/editor_state.hpp"
#include "library/messages/messages.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace fuzz_support {

// A scratch folder of this process for the import of one kind of file ("cif", "shelx", ...),
// made the current folder, holding the dimension file; returns the path "structure<extension>"
// in it, which every input is written to. Call once per process.
inline std::filesystem::path Make_Import_Scratch_File(const std::string& kind, const std::string& extension) {
    auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_editor_" + kind + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "refinora.dim") << "MaxPOINT = 200 !\nMaxREFLX = 50 !\nMaxPARAM = 20 !\nMaxOVERL = 10 !\n";
    std::filesystem::current_path(dir);
    return dir / ("structure" + extension);
}

// One input: the bytes written to the scratch file, the model with no phase (reset to its
// defaults on the first input; the import resets it itself) and the job code set to the
// scratch file's stem, then `import()` run and the model
// checked: one phase in one pattern (or the model left as it was), at most 830 atoms, texts
// within their lengths.
template <class Import>
int Run_Structure_Import(const std::uint8_t* data, std::size_t size, const std::filesystem::path& scratch_file, Import import) {
    using namespace Refinement_Model;
    const std::string_view text = As_Text(data, size);
    std::ofstream(scratch_file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Recorded_Boxes.clear();
    // The model is reset once per process here: every import resets it itself before it fills
    // it (the editor's reset), so a second full reset per input only doubled the work.
    static const bool reset = [] {
        Reset_Model_Defaults(Refinement_Model::Process_Job);
        return true;
    }();
    (void)reset;
    Job.Nph = 0;
    Editor::Shell_Part().File_State.Job_Code = (scratch_file.parent_path() / "structure").string();

    import();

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

}  // namespace fuzz_support
