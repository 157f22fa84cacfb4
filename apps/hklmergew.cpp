// The data-reduction front-end hklmergew: hklmergew [control file .hkm].
#include "platform/gui/kit_application.hpp"
#include "platform/runtime/program_usage.hpp"
#include "tools/hklmergew/ui/hklmergew_program.hpp"

namespace {

// Opens the front-end's form on a state that main owns, unless a usage request or the lack of a
// display ends the run first.
constexpr runtime::Program_Usage Usage{
    "hklmergew",
    "the window front-end of hklmerge",
    "hklmergew                     an empty form\n"
    "hklmergew file.hkm            edits that control file (its folder becomes current)",
    "reads:  code.hkm, the .out, .int and .rej files hklmerge writes\n"
    "writes: code.hkm; Run starts hklmerge on it",
};

}  // namespace

int main(int argc, char** argv) {
    if (const auto answered = runtime::Answer_Usage_Request(argc, argv, Usage)) return *answered;
    if (!Gui::Require_Display("hklmergew", argc, argv)) return 1;
    // Lives in main's frame and is lent by reference, so it stays valid until Hklmergew_Main has
    // returned.
    Hklmergew::Hklmergew_State state;
    return Hklmergew::Hklmergew_Main(argc, argv, state);
}
