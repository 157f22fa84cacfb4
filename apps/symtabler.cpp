// The space-group operator tool symtabler: no arguments.
#include "tools/symtabler/ui/symtabler_window.hpp"

int main(int argc, char** argv) { return Symtabler::Symtabler_Main(argc, argv); }
