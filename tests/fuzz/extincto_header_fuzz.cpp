// Fuzz target: the header of a reflection file chosen in extincto (powder header lines, or a
// CIF file through the CIF structure reader and the item readers).
//
// Input: the first byte's low bit marks the file as a CIF file; the rest is the file.
//
// Checks: the reading never stops the program; the offered items are items of their lists
// and the cell text fits the header line it came from.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/extincto_fuzz.hpp"
#include "tools/extincto/reflection_file_offer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    extincto_fuzz::Start_Run();
    Extincto::Conditions().cif_file = (data[0] & 1) != 0;
    const std::string name = Extincto::Conditions().cif_file ? "chosen.cif" : "chosen.hkl";
    fuzz_support::Write_File(name, fuzz_support::As_Text(data + 1, size - 1));
    const Extincto::Reflection_File_Offer offer = Extincto::Inspect_Reflection_File(name);
    FUZZ_CHECK(offer.format_item == 0 || offer.format_item == 1 || offer.format_item == 3 || offer.format_item == 4,
               "format item outside its list");
    FUZZ_CHECK(offer.system_item >= 0 && offer.system_item <= 6, "crystal-system item outside its list");
    if (offer.cell_text && !Extincto::Conditions().cif_file)
        FUZZ_CHECK(offer.cell_text->size() <= 150, "cell text longer than its header line");
    return 0;
}
