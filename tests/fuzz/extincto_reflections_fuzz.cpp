// Fuzz target: extincto's reflection reader in its five layouts, and the judgement and absence
// test that read the list.
//
// Input: the first byte chooses the layout (low bits: 0 SHELX fixed columns, 1 free format,
// 2 CIF loop, 3 powder intensities) and bit 2 the CIF flag of the name; the rest is the file.
//
// Checks: the reading never stops the program; the count stays within the list, which holds
// at least 100 entries and one more than the file's lines; the largest intensity is at least
// every intensity read; the good count stays within the list.
#include <cstddef>
#include <cstdint>

#include "library/symmetry/space_group_constructor.hpp"
#include "tests/fuzz/extincto_fuzz.hpp"
#include "tools/extincto/absence_search.hpp"
#include "tools/extincto/reflection_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    extincto_fuzz::Start_Run();
    const int layout = data[0] & 3;
    Extincto::Extincto_Conditions& c = Extincto::Conditions();
    c.powder = layout == 3;
    c.hkl_kind = layout == 3 ? 0 : layout;
    c.cif_file = (data[0] & 4) != 0;
    c.hkl_file = c.cif_file ? "data.cif" : "data.hkl";
    fuzz_support::Write_File(c.hkl_file, fuzz_support::As_Text(data + 1, size - 1));
    Extincto::Observed_Reflection_List list;
    float imax = -1.0f;
    const bool read = Extincto::Read_Observed_Reflections(list, imax, [] { return true; });
    FUZZ_CHECK(list.n >= 0 && list.n <= int(list.reflections.size()), "count outside the list");
    if (!read) return 0;
    FUZZ_CHECK(list.reflections.size() >= 100, "list smaller than 100 entries");
    for (int i = 0; i < list.n; ++i)
        FUZZ_CHECK(!(list.reflections[std::size_t(i)].intensity > imax), "an intensity above the largest");
    const int good = Extincto::Judge_Reflections(list, {});
    FUZZ_CHECK(good >= 0 && good <= list.n, "good count outside the list");
    static const LTMD_Space_Group_Operations::Symmetry_Group_Type group = [] {
        LTMD_Space_Group_Operations::Symmetry_Group_Type g;
        LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", g);
        return g;
    }();
    int absences = -1;
    Extincto::Group_Is_Possible(list, group, 0.03f * imax, c.powder, absences);
    FUZZ_CHECK(absences >= 0 && absences <= list.n, "absence count outside the list");
    return 0;
}
