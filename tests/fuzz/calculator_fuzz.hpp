// Run set-up shared by the fuzz targets of the calculator's file readers: each process works in
// a folder of its own, every run starts from an empty folder and the calculator's start-up
// state, with the screen and the keyboard replaced (nothing is shown, every prompt reads the end
// of input) and the log open on the log unit as the program keeps it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_line.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/readers/readers_actions.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/program_stop.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace calculator_fuzz {

// A new folder of this process (under REFINORA_FUZZ_SCRATCH when set), entered once.
inline void Enter_Own_Folder() { fuzz_support::Enter_Own_Folder("vernadin_fuzz"); }

// Closes every unit but the screen's.
inline void Close_Units() {
    for (int unit = 1; unit <= 499; ++unit)
        if (unit != 6 && runtime::Is_Connected(unit)) (void)runtime::Close(unit);
}

// The files of a new run: the screen and the keyboard replaced and emptied, units closed and the
// folder emptied.
inline void Start_Files() {
    static std::ostringstream screen;
    static std::istringstream keyboard;
    static bool redirected = [] {
        std::cout.rdbuf(screen.rdbuf());
        std::cin.rdbuf(keyboard.rdbuf());
        return true;
    }();
    (void)redirected;
    screen.str({});
    keyboard.str({});
    keyboard.clear();
    std::cin.clear();
    Enter_Own_Folder();
    Close_Units();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// A new log on the log unit, as the program keeps it.
inline void Open_Log() {
    runtime::Open_Options log;
    log.status = runtime::Status::Replace;
    log.access = runtime::Access::Write;
    if (!runtime::Open(Calculator::LOG_UNIT, "vernadin.log", log).ok()) std::abort();
}

// The start of a run: units closed, the folder emptied, the screen and the keyboard replaced,
// the start-up state, the readers' actions installed and the log open.
inline void Start_Run() {
    Start_Files();
    using namespace Calculator;
    static bool started = false;
    if (!started) {
        DEF_TRANSFORMATION_MATRIX();
        started = true;
    }
    VERNADIN_INIT();
    Clear_Keyword_Forms();
    Shared_State().KEYWORD_LINE = {};
    Shared_State().ACTIONS = Keyword_Actions{};
    Shared_State().SERVICES = Calculator_Services{};
    Install_Reader_Actions();
    Open_Log();
}

// What a job or a reader grows in the calculator's record and keeps after it ends (the
// reflection and pattern arrays it allocated, the CIF block it wrote with every line and item
// name, the lines of its reflection listing, the space group with its operator texts, the atoms,
// the SHELX lines and the SQUEEZE lines it read) is given back its start value when it has
// ended, as a new run finds it. An input then ends holding no more than it began with: libFuzzer
// runs an input that ends holding more a second time, looking for a leak (a third of the inputs
// did). Jobs allocate these anew when they need them; the tables a run fills once (keyword forms,
// element data) are kept, as one long run keeps them.
inline void Release_Job_Records() {
    Calculator::Calculator_State& state = Calculator::Shared_State();
    state.HKL_ARRAYS = {};
    state.CGF_DATA = {};
    state.CIF_OUTPUT_BLOCK = {};
    state.Listing_Fragment.reset();
    state.SYMMETRY_DATA.SPG = {};
    state.Atm_list = {};
    state.SHELX_MODULE = {};
    for (std::string& line : state.CIF_DATA.SQUEEZE_LINES) std::string("?").swap(line);
}

// Writes the bytes as the named file.
inline void Write_Input(const std::string& name, std::string_view bytes) { fuzz_support::Write_File(name, bytes); }

inline std::string Read_Whole(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A reader never writes over the file it reads.
inline void Check_Input_Kept(const std::string& name, std::string_view bytes) {
    FUZZ_CHECK(std::filesystem::exists(name), "the reader removed its input file " + name);
    FUZZ_CHECK(Read_Whole(name) == bytes, "the reader changed its input file " + name);
}

// The counts of the calculator's lists stay within their tables, whatever a reader was given.
inline void Check_Counts() {
    using namespace Calculator;
    auto within = [](int count, std::size_t size) { return count >= 0 && std::size_t(count) <= size; };
    FUZZ_CHECK(within(Shared_State().ATOM_LIST_DATA.atom_count, Max_Atoms), "atom count " + std::to_string(Shared_State().ATOM_LIST_DATA.atom_count));
    FUZZ_CHECK(within(Shared_State().CONTENT_DATA.nb_types, Shared_State().CONTENT_DATA.TYPE.size()),
               "species count " + std::to_string(Shared_State().CONTENT_DATA.nb_types));
    FUZZ_CHECK(within(Shared_State().SYMMETRY_DATA.SYMM_OP_count, Max_Symm_Op),
               "operator count " + std::to_string(Shared_State().SYMMETRY_DATA.SYMM_OP_count));
    FUZZ_CHECK(within(Shared_State().SYMMETRY_DATA.CAR_SYMOP_count, Max_Car_Symop),
               "operator text count " + std::to_string(Shared_State().SYMMETRY_DATA.CAR_SYMOP_count));
    FUZZ_CHECK(within(Shared_State().SHELX_MODULE.NB_CAR_SYMOP, Shared_State().SHELX_MODULE.CAR_SYMOP.size()),
               "SHELX operator count " + std::to_string(Shared_State().SHELX_MODULE.NB_CAR_SYMOP));
    FUZZ_CHECK(within(Shared_State().SHELX_MODULE.NB_ELEM_ATM, Shared_State().SHELX_MODULE.ELEM_ATM.size()),
               "SHELX species count " + std::to_string(Shared_State().SHELX_MODULE.NB_ELEM_ATM));
    FUZZ_CHECK(within(Shared_State().SHELX_MODULE.NB_FVAR, Shared_State().SHELX_MODULE.FVAR_VALUE.size()),
               "SHELX FVAR count " + std::to_string(Shared_State().SHELX_MODULE.NB_FVAR));
    FUZZ_CHECK(within(Shared_State().SHELX_MODULE.NB_SHELX_LINE, Shared_State().SHELX_MODULE.SHELX_LINE.size()),
               "SHELX kept line count " + std::to_string(Shared_State().SHELX_MODULE.NB_SHELX_LINE));
    FUZZ_CHECK(within(Shared_State().KEYWORD_FLAGS.NB_FACES, Shared_State().KEYWORD_FLAGS.FACE_INDEX.size()),
               "face count " + std::to_string(Shared_State().KEYWORD_FLAGS.NB_FACES));
    FUZZ_CHECK(within(Shared_State().KEYWORD_FLAGS.NB_HKL, Keyword_Flags::Max_Hkl_List),
               "HKL count " + std::to_string(Shared_State().KEYWORD_FLAGS.NB_HKL));
}

// Reading writes no file: the folder holds only the log and the files the run wrote itself
// (`kept`), and those the reader is asked to write (`allowed`).
inline void Check_No_Files_Written(std::initializer_list<std::string_view> kept,
                                   std::initializer_list<std::string_view> allowed = {}) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored)) {
        const std::string name = entry.path().filename().string();
        bool known = name == "vernadin.log";
        for (std::string_view k : kept) known = known || name == k;
        for (std::string_view a : allowed) known = known || name == a;
        FUZZ_CHECK(known, "reading wrote the file " + name);
    }
}

// Opens an existing file for reading on the unit.
inline void Open_For_Reading(int unit, const std::string& name) {
    if (!runtime::Open(unit, name, runtime::Open_Options{}).ok()) std::abort();
}

}  // namespace calculator_fuzz
