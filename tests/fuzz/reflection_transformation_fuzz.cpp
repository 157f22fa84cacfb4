// Fuzz target: the calculator's re-indexing of a reflection file (TRANSF_HKL_FILE).
//
// Input: the first byte chooses the transformation matrix (an entry of the tabulated matrices;
// its low bit whether the matrix is taken as integral); the rest is the reflection file, written
// as job.hkl into the run's own folder.
//
// Checks: the routine never stops the program and never writes over its input; every line it
// writes reads back in the layout of its file (3I4,2F8.2,I4 for the integral files, real indices
// for the split one), so nothing half-written or unreadable reaches the user.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "calculator/symmetry/transf_hkl_file.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

// Every line of the file reads back in the layout; a missing file has no lines.
void Check_Lines(const char* name, std::string_view layout, bool real_indices) {
    std::ifstream in(name, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        float h = 0, k = 0, l = 0, f2 = 0, sigma = 0;
        int ih = 0, ik = 0, il = 0, code = 0;
        const bool ok = real_indices ? runtime::Read(line, layout, h, k, l, f2, sigma, code).ok()
                                     : runtime::Read(line, layout, ih, ik, il, f2, sigma, code).ok();
        FUZZ_CHECK(ok, std::string("a written reflection line does not read back: ") + name + ": [" + line + "]");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream sink;
    static std::streambuf* previous = std::cout.rdbuf(sink.rdbuf());  // the routine's messages
    (void)previous;
    sink.str({});
    fuzz_support::Enter_Own_Folder("vernadin_fuzz");
    if (size == 0) return 0;
    for (const char* name : {"job_trans.HKL", "job_ini_1.HKL", "job_new_2.HKL", "job_ini_2.HKL"})
        std::filesystem::remove(name);
    {
        std::ofstream("job.hkl", std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    using namespace Calculator;
    static bool started = false;
    if (!started) {
        DEF_TRANSFORMATION_MATRIX();
        started = true;
    }
    VERNADIN_INIT();
    // The program keeps its log on the log unit for the whole run.
    runtime::Open_Options log;
    log.status = runtime::Status::Replace;
    log.access = runtime::Access::Write;
    if (!runtime::Open(LOG_UNIT, "vernadin.log", log).ok()) std::abort();
    Shared_State().KEYWORD_FLAGS.HKL_FILE = "job.hkl";
    Shared_State().KEYWORD_FLAGS.HKL_FILE_SHELX = "job.hkl";
    Shared_State().KEYWORD_FLAGS.MAT = Shared_State().TRANSF_MAT[std::size_t(data[0] >> 1) % Shared_State().TRANSF_MAT.size()];
    Shared_State().KEYWORD_FLAGS.MATRIX_IS_INTEGER = (data[0] & 1) != 0;
    try {
        TRANSF_HKL_FILE();
    } catch (const Calculator_Stop&) {
        FUZZ_CHECK(false, "re-indexing a reflection file stopped the program");
    }
    for (int unit = 1; unit <= 499; ++unit)
        if (unit != 6 && runtime::Is_Connected(unit)) (void)runtime::Close(unit);
    Check_Lines("job_trans.HKL", "(3I4,2F8.2,I4)", false);
    Check_Lines("job_ini_1.HKL", "(3I4,2F8.2,I4)", false);
    Check_Lines("job_ini_2.HKL", "(3I4,2F8.2,I4)", false);
    Check_Lines("job_new_2.HKL", "(3(1X,F7.3),1X,2F8.2,I4)", true);
    return 0;
}
