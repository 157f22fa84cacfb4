// Fuzz target: extincto's keyword file.
//
// Input: the keyword file.
//
// Checks: the reading never stops the program; texts stay within their fields and the
// reflection file has no folder; an accepted file leaves a legal crystal system and a centred
// answer that agrees with its flag.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/extincto_fuzz.hpp"
#include "tools/extincto/keyword_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    extincto_fuzz::Start_Run();
    fuzz_support::Write_File("job.lmk", fuzz_support::As_Text(data, size));
    Extincto::State().keyword_file = "job.lmk";
    Extincto::Read_Keyword_File();
    const Extincto::Extincto_Conditions& c = Extincto::Conditions();
    FUZZ_CHECK(c.title.size() <= Extincto::Title_Width, "title longer than its field");
    FUZZ_CHECK(c.hkl_file.size() <= Extincto::Hkl_File_Width, "file name longer than its field");
    if (Extincto::State().input_error) return 0;
    FUZZ_CHECK(c.hkl_file.find_first_of("/\\") == std::string::npos, "reflection file keeps a folder");
    FUZZ_CHECK(Extincto::Crystal_System_Item(c.crystal_system) > 0, "accepted an illegal crystal system");
    FUZZ_CHECK((c.centred_answer == 'Y' && c.check_centred) || (c.centred_answer == 'N' && !c.check_centred),
               "centred answer and flag disagree");
    return 0;
}
