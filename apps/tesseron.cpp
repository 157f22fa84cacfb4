// The toolbar tesseron: tesseron [file] (its directory becomes the working directory).
#include "tools/tesseron/ui/toolbar_program.hpp"

int main(int argc, char** argv) { return Tesseron::Toolbar_Main(argc, argv); }
