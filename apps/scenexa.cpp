// The 3D structure viewer scenexa: scenexa [file.scn | file.lmk].
#include "viewers/structure3d/ui/viewer_program.hpp"

int main(int argc, char** argv) { return Scenexa::Viewer_Main(argc, argv); }
