// The Fourier-map viewer densmap: densmap [file.inp | file.bin | file.asc | file.map].
#include "viewers/densitymaps/ui/densmap_program.hpp"

int main(int argc, char** argv) { return Densmap::Densmap_Main(argc, argv); }
