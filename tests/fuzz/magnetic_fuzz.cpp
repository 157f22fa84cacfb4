// Fuzz target: the magnetic-structure readers (magnetic CIF files and the magnetic block of LMK
// keyword files).
//
// Input bytes: a byte choosing the reader (bit 0: the LMK magnetic block instead of a magnetic
// CIF file; bit 1: the LMK reader also builds the Shubnikov group and the domains), then text:
// the file (written to a scratch file for the CIF reader, held as lines for the LMK reader).
//
// Checks: the readers return whatever the text (no crash, hang or undefined behaviour); when
// no error is reported, an atom list's count equals its array, and a magnetic group's operator
// tables hold its multiplicity.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/formats/structure_files_state.hpp"
#include "library/magnetic/magnetic_lmk.hpp"
#include "library/magnetic/magnetic_records.hpp"
#include "library/magnetic/mcif_read.hpp"
#include "library/magnetic/shubnikov.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace ms = LTMD_Magnetic_Symmetry;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Byte_Reader in(data, size);
    const std::uint8_t flags = in.Byte();
    const std::string_view text = in.Rest();
    ms::Clear_Magnetic_Error();
    LTMD_Atom_Lists::Magnetic_Site_List_Type atoms;
    if (flags & 1) {
        LTMD_Structure_Files::File_Lines_List lines;
        for (std::string& line : fuzz_support::Split_Lines(text, 400)) lines.Line.push_back(std::move(line));
        lines.N_Lines = static_cast<int>(lines.Line.size());
        if (lines.N_Lines == 0) return 0;
        int first = 1, last = lines.N_Lines;
        ms::Magnetic_Structure_Record structure;
        ms::Shubnikov_Group_Record group;
        ms::Magnetic_Domain_Set domains;
        const bool full = (flags & 2) != 0;
        ms::Read_Lmk_Magnetic_Block(lines, first, last, structure, atoms, full ? &group : nullptr,
                                    full ? &domains : nullptr);
        if (ms::Magnetic_Error) return 0;
        FUZZ_CHECK(atoms.N_Atoms >= 0 && atoms.N_Atoms <= static_cast<int>(atoms.Atom.size()),
                   "magnetic atom count beyond the array");
        return 0;
    }
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_magnetic_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string file = (dir / "input.mcif").string();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    LTMD_Unit_Cell::Cell_Type cell;
    ms::Magnetic_Space_Group_Type group;
    ms::Read_Magnetic_CIF_File(file, cell, group, atoms);
    if (ms::Magnetic_Error) return 0;
    const auto m = static_cast<std::size_t>(group.Multiplicity);
    FUZZ_CHECK(group.Multiplicity >= 0 && group.Operators.size() >= m && group.Magnetic_Operators.size() >= m,
               "magnetic operator tables shorter than the multiplicity " + std::to_string(group.Multiplicity));
    FUZZ_CHECK(atoms.N_Atoms >= 0 && atoms.N_Atoms <= static_cast<int>(atoms.Atom.size()),
               "magnetic atom count beyond the array");
    return 0;
}
