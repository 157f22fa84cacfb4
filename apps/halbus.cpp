// The reciprocal-space visualiser halbus: halbus [file] (its directory becomes the start).
#include "viewers/reciprocal/ui/halbus_program.hpp"

int main(int argc, char** argv) { return Halbus::HALBUS_MAIN(argc, argv); }
