// Fuzz target: the Fourier input file (.inp) of densmap.
//
// Input: the whole file. It is written under the run's own folder, read as the Open command
// reads it, written back by the viewer's writer and read again.
//
// Checks: reading never stops the program; at most 800 atoms, labels of at most 4 characters
// and a space-group symbol of at most 12; the file the writer leaves reads without error and
// gives back the grid, the kind, the column positions, the lists, the peaks, the file names,
// the title (read whole from its line) and the atom labels of the first reading.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "viewers/densitymaps/settings/fourier_input.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

void Read(const char* name) {
    const int unit = runtime::Free_Unit();
    if (!runtime::Open(unit, name).ok()) std::abort();
    Densmap::Read_Fourier_Input(unit);
    runtime::Close(unit);
}

void Check_Sizes(const Densmap::Fourier_Input_Data_Type& d) {
    FUZZ_CHECK(d.atoms.N_Atoms >= 0 && d.atoms.N_Atoms <= Densmap::Max_Input_Atoms, "atom count outside 0..800");
    FUZZ_CHECK(static_cast<int>(d.atoms.Atom.size()) == d.atoms.N_Atoms, "atom count and list differ");
    for (const auto& a : d.atoms.Atom) FUZZ_CHECK(a.Label.size() <= 4, "a label longer than 4");
    FUZZ_CHECK(d.space_group_symbol.size() <= 12, "a symbol longer than 12");
    for (int p : d.column_positions) FUZZ_CHECK(p >= 0 && p <= 15, "a column position outside the form line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Enter_Own_Folder("densmap_fuzz");
    std::ofstream("fuzz.inp", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Densmap::Settings_Part().Fourier_Input_Data = Densmap::Fourier_Input_Data_Type{};
    Read("fuzz.inp");
    auto& d = Densmap::Settings_Part().Fourier_Input_Data;
    Check_Sizes(d);
    const Densmap::Fourier_Input_Data_Type first = d;
    if (!Densmap::Write_Fourier_Input_File("again.inp", first)) return 0;
    Read("again.inp");
    Check_Sizes(d);
    FUZZ_CHECK(!d.input_error, "the written file does not read");
    FUZZ_CHECK(d.synthesis_kind == first.synthesis_kind, "the kind does not read back");
    // A record that names no column is written with the default column list.
    const std::array<int, Densmap::Column_Count> none{}, standard{1, 2, 3, 4, 5, 0, 6, 0, 0};
    FUZZ_CHECK(d.column_positions == (first.column_positions == none ? standard : first.column_positions),
               "the columns do not read back");
    FUZZ_CHECK(d.list_mode == first.list_mode, "the lists do not read back");
    FUZZ_CHECK(d.peak_count == first.peak_count && (first.peak_count == 0 || d.scan_peaks_on == 1), "the peaks do not read back");
    FUZZ_CHECK(d.reflections_file == first.reflections_file, "the reflections file does not read back");
    FUZZ_CHECK(d.atoms_file == first.atoms_file, "the atoms file does not read back");
    if (first.grid[0] >= 1 && first.grid[1] >= 1 && first.grid[2] >= 1)
        FUZZ_CHECK(d.grid == first.grid, "the grid does not read back");
    // The default title is the program's own text, with its leading blank and capitals.
    if (!first.title.empty() && first.title != Densmap::Default_Fourier_Title)
        FUZZ_CHECK(d.title == first.title, "the title does not read back: [" + first.title + "] [" + d.title + "]");
    FUZZ_CHECK(d.atoms.N_Atoms == first.atoms.N_Atoms, "the atoms do not read back");
    for (std::size_t i = 0; i < first.atoms.Atom.size(); ++i)
        FUZZ_CHECK(d.atoms.Atom[i].Label == first.atoms.Atom[i].Label, "a label does not read back");
    return 0;
}
