// The bond-valence front-end nexalogui: nexalogui [input file] (its folder becomes current).
#include "tools/nexalogui/ui/nexalogui_program.hpp"

int main(int argc, char** argv) { return Nexalogui::Gnexalo_Main(argc, argv); }
