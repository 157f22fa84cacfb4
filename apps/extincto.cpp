// extincto, the space-group checker: extincto [keyword file] (see tools/extincto).
#include "tools/extincto/ui/extincto_program.hpp"

int main(int argc, char** argv) { return Extincto::Extincto_Main(argc, argv); }
