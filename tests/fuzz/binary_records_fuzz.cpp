// Fuzz target: the binary loaders of the space-group record, the cell record and the atom-list
// block, fed with valid records the library wrote and the fuzzer then damaged.
//
// Input: byte 1 chooses the record (low bits: 0 space group, 1 cell, 2 atom list; 0x80 puts
// the cell on a sequential unformatted unit instead of a stream); the rest is the file.
// The file is loaded from a scratch file on a unit. A record loaded without error is written
// to the report of its kind, saved, loaded again and saved again: the two saved files must be
// equal byte for byte, and the counts must match the arrays that hold the entries.
//
// With REFINORA_FUZZ_WRITE_SEEDS=<dir> in the environment, the target writes its seed records
// (built by the library's own constructors and saved by its own writers) into <dir> and stops.
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "library/crystal/atom_lists.hpp"
#include "library/crystal/atom_lists_binary.hpp"
#include "library/crystal/atom_lists_report.hpp"
#include "library/crystal/unit_cell.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/symmetry/space_group.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace sg = LTMD_Space_Group_Operations;
namespace uc = LTMD_Unit_Cell;
namespace al = LTMD_Atom_Lists;

namespace {

constexpr int Data_Unit = 71;
constexpr int Report_Unit = 72;

enum Kind : std::uint8_t { Space_Group_Record = 0, Cell_Record = 1, Atom_List_Record = 2 };
constexpr std::uint8_t Sequential_Flag = 0x80;

// Scratch files of this process: in REFINORA_FUZZ_SCRATCH when set, else in memory where the
// system offers it; removed at exit.
std::filesystem::path scratch_dir() {
    if (const char* dir = std::getenv("REFINORA_FUZZ_SCRATCH"); dir && *dir) return dir;
    return std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                      : std::filesystem::temp_directory_path();
}

std::string scratch(const char* what) {
    static const std::filesystem::path dir = scratch_dir();
    return (dir / ("refinora_fuzz_" + std::to_string(::getpid()) + "_" + what)).string();
}

void remove_scratch() {
    std::error_code ignored;
    for (const char* what : {"in.bin", "first.bin", "second.bin", "report.txt"})
        std::filesystem::remove(scratch(what), ignored);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

runtime::Form form_of(std::uint8_t selector) {
    return (selector & Sequential_Flag) && (selector & 0x7f) % 3 == Cell_Record ? runtime::Form::Unformatted
                                                                                : runtime::Form::Stream;
}

// Connects the unit to a file, runs the work and disconnects.
template <class Work>
void on_unit(const std::string& path, runtime::Form form, bool write, Work work) {
    runtime::Open_Options o;
    o.form = form;
    o.access = write ? runtime::Access::Write : runtime::Access::Read;
    o.status = write ? runtime::Status::Replace : runtime::Status::Old;
    const runtime::Io_Result r = runtime::Open(Data_Unit, path, o);
    FUZZ_CHECK(r.ok(), "cannot open scratch file " + path + ": " + r.message);
    work(Data_Unit);
    runtime::Close(Data_Unit);
}

template <class Work>
void report(Work work) {
    runtime::Open_Options o;
    o.access = runtime::Access::Write;
    o.status = runtime::Status::Replace;
    if (!runtime::Open(Report_Unit, scratch("report.txt"), o).ok()) return;
    work(Report_Unit);
    runtime::Close(Report_Unit);
}

// Loads the file with `load`; when it loads, saves, reloads and saves again, and compares.
template <class Record, class Load, class Save, class Check>
void round_trip(std::string_view file, runtime::Form form, Load load, Save save, Check check) {
    const std::string in = scratch("in.bin"), first = scratch("first.bin"), second = scratch("second.bin");
    write_file(in, file);
    Record record{};
    bool ok = false;
    on_unit(in, form, false, [&](int unit) { load(record, unit, ok); });
    if (!ok) return;
    check(record);
    on_unit(first, form, true, [&](int unit) { save(record, unit); });
    Record again{};
    bool ok_again = false;
    on_unit(first, form, false, [&](int unit) { load(again, unit, ok_again); });
    FUZZ_CHECK(ok_again, "a record saved from a loaded one does not load");
    check(again);
    on_unit(second, form, true, [&](int unit) { save(again, unit); });
    FUZZ_CHECK(read_file(first) == read_file(second), "saving a reloaded record writes other bytes");
}

void check_group(const sg::Symmetry_Group_Type& g) {
    FUZZ_CHECK(g.Num_Lattice_Points >= 0 && g.Num_Lattice_Points <= sg::Max_Centring_Vectors, "lattice points");
    FUZZ_CHECK(g.Centring_Vectors.size() == std::size_t(g.Num_Lattice_Points), "centring vectors");
    FUZZ_CHECK(g.Multiplicity >= 0 && g.Multiplicity <= sg::Max_Operators, "multiplicity");
    FUZZ_CHECK(g.SYMOP.size() == std::size_t(g.Multiplicity) && g.SYMOPSYMB.size() == g.SYMOP.size(), "operators");
    FUZZ_CHECK(g.Wyckoff.Num_Orbits >= 0 && g.Wyckoff.Num_Orbits <= sg::Max_Orbits, "orbits");
    for (int k = 0; k < g.Wyckoff.Num_Orbits; ++k) {
        const int p = g.Wyckoff.Orbits[std::size_t(k)].Num_Positions;
        FUZZ_CHECK(p >= 0 && p <= sg::Max_Orbit_Positions, "orbit positions");
    }
    report([&](int unit) { sg::Write_Space_Group_Report(g, unit); });
    sg::Clear_Space_Group_Error();
}

void check_cell(const uc::Cell_Type& c) {
    report([&](int unit) { uc::Write_Cell_Report(c, unit); });
}

void check_atoms(const al::Site_Atom_List_Type& list) {
    FUZZ_CHECK(list.N_Atoms >= 0 && std::size_t(list.N_Atoms) <= list.Atom.size(),
               "atom count " + std::to_string(list.N_Atoms) + " with " + std::to_string(list.Atom.size()) + " atoms");
    report([&](int unit) { al::Write_Atom_List_Report(list, 1, unit); });
}

// ---- Seed records ----

void save_seed(const std::filesystem::path& dir, const std::string& name, std::uint8_t selector,
               const std::function<void(int)>& save) {
    const std::string path = (dir / (name + ".body")).string();
    on_unit(path, form_of(selector), true, save);
    const std::string body = read_file(path);
    std::filesystem::remove(path);
    std::string seed(1, char(selector));
    seed += body;
    write_file((dir / name).string(), seed);
}

void write_seeds(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    for (const char* symbol : {"P 21/c", "F d -3 m", "R -3 c", "-C 2yc", "P 1", "I 41/a m d:2"}) {
        sg::Symmetry_Group_Type g;
        sg::Set_SpaceGroup(symbol, g);
        std::string name = "group_";
        for (char c : std::string(symbol)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        save_seed(dir, name, Space_Group_Record, [&](int unit) { sg::Save_Space_Group_Record(g, unit); });
    }
    uc::Cell_Type cell;
    uc::SET_CRYSTAL_CELL({5.43f, 8.77f, 10.02f}, {90.0f, 103.4f, 90.0f}, cell, std::nullopt,
                         LTMD::Vec3<float>{0.001f, 0.002f, 0.003f}, LTMD::Vec3<float>{0.0f, 0.01f, 0.0f});
    save_seed(dir, "cell_stream", Cell_Record, [&](int unit) { uc::Save_Cell_Record(cell, unit); });
    save_seed(dir, "cell_sequential", Cell_Record | Sequential_Flag,
              [&](int unit) { uc::Save_Cell_Record(cell, unit); });

    al::Site_Atom_List_Type atoms;
    al::Site_Atom_Type fe;
    fe.Label = "Fe1";
    fe.Chem_Symbol = "Fe";
    fe.Scatt_Symbol = "Fe3+";
    fe.X = {0.125f, 0.25f, 0.5f};
    fe.Occ = 1.0f;
    fe.Biso = 0.4f;
    al::Site_Atom_Type o = fe;
    o.Label = "O1";
    o.Chem_Symbol = "O";
    o.Scatt_Symbol = "O";
    o.Thermal_Type = "aniso";
    o.U_Type = "u_ij";
    o.U = {0.01f, 0.02f, 0.015f, 0.001f, 0.0f, -0.002f};
    o.N_Free = 2;
    o.Free_Var[0] = 1.5f;
    atoms.Atom = {fe, o};
    atoms.N_Atoms = 2;
    save_seed(dir, "atoms_two", Atom_List_Record, [&](int unit) { al::Save_Atom_List_Record(atoms, unit); });
    atoms.Atom.resize(1);
    atoms.N_Atoms = 1;
    save_seed(dir, "atoms_one", Atom_List_Record, [&](int unit) { al::Save_Atom_List_Record(atoms, unit); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("REFINORA_FUZZ_WRITE_SEEDS")) {
        write_seeds(dir);
        std::exit(0);
    }
    (void)scratch("in.bin");  // the directory first, so that it outlives the handler at exit
    std::atexit(remove_scratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 65536) return -1;
    const std::uint8_t selector = data[0];
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    const runtime::Form form = form_of(selector);
    switch ((selector & 0x7f) % 3) {
    case Space_Group_Record:
        round_trip<sg::Symmetry_Group_Type>(
            file, form, [](auto& g, int unit, bool& ok) { sg::Load_Space_Group_Record(g, unit, ok); },
            [](const auto& g, int unit) { sg::Save_Space_Group_Record(g, unit); }, check_group);
        sg::Clear_Space_Group_Error();
        break;
    case Cell_Record:
        round_trip<uc::Cell_Type>(
            file, form, [](auto& c, int unit, bool& ok) { uc::Load_Cell_Record(c, unit, ok); },
            [](const auto& c, int unit) { uc::Save_Cell_Record(c, unit); }, check_cell);
        break;
    default:
        round_trip<al::Site_Atom_List_Type>(
            file, form, [](auto& l, int unit, bool& ok) { al::Load_Atom_List_Record(l, unit, ok); },
            [](const auto& l, int unit) { al::Save_Atom_List_Record(l, unit); }, check_atoms);
        al::Atom_Lists_Error = false;
        al::Atom_Lists_Error_Message.clear();
        break;
    }
    return 0;
}
