// The data-reduction front-end hklmergew: hklmergew [control file .hkm].
#include "tools/hklmergew/ui/hklmergew_program.hpp"

int main(int argc, char** argv) { return Hklmergew::Hklmergew_Main(argc, argv); }
