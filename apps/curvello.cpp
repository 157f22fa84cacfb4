// The plotter curvello: curvello [file] [width height].
#include "plotter/shell/startup.hpp"

int main(int argc, char** argv) { return Plotter::Plotter_Main(argc, argv); }
