// modalis: the banner the console and the result file open with.
#include "tools/modalis/program/program_steps.hpp"

#include "library/maths/text_trim.hpp"

namespace Modalis {

namespace {

// "+++ " + this + "+++" is the version line without its three leading blanks.
std::string Version_Content() { return "PROGRAM:Modalis (" + std::string(Version_Text) + ")"; }

}  // namespace

std::string Banner_Version_Line() { return "   +++ " + Version_Content() + "+++"; }

std::string Banner_Frame_Line() {
    // One "+" more than the version line holds after its three blanks.
    return "   " + std::string(Banner_Version_Line().size() - 3 + 1, '+');
}

std::string Banner_Author_Line() {
    const std::string authors = "Refinora developers, Latimod group";
    const std::size_t width = Version_Content().size();
    const std::size_t left = (width - authors.size()) / 2;
    return "   +++ " +
           LTMD_Text_Utilities::Fixed_Length(std::string(left, ' ') + authors, width) + "+++";
}

}  // namespace Modalis
