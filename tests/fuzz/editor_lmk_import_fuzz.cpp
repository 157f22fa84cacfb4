// Fuzz target: the editor's import of a keyword (LMK) structure file into a new control-file model.
//
// Input bytes: the file's bytes, written to a scratch file that the importer reads by the job
// code.
//
// Checks: the import returns whatever the bytes (no crash, hang, runaway allocation or
// undefined behaviour); the model then holds one phase in one pattern (or is left as it was),
// with at most 830 atoms and texts within their lengths.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "editor/dialogs/section_dialogs.hpp"
#include "tests/fuzz/editor_import_fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path scratch_file = fuzz_support::Make_Import_Scratch_File("lmk", ".lmk");
    return fuzz_support::Run_Structure_Import(data, size, scratch_file, [] {
        Editor::Import_Lmk_Structure(Refinement_Model::Process_Job, scratch_file.string());
    });
}
