// Stand-ins for the OpenGL surface until it is built: no surface can be attached.
#include "platform/gui/gl_surface.hpp"

namespace Gui {

bool Attach_GL_Surface(int, int, GL_Surface_Callbacks, std::string* error) {
    if (error) *error = "OpenGL surfaces are not available";
    return false;
}
void Release_GL_Surface(int, int) {}
bool GL_Surface_Attached(int, int) { return false; }
bool Make_GL_Current(int, int) { return false; }
void Swap_GL_Surface(int, int) {}
void Update_GL_Surface(int, int) {}
int GL_Surface_Width(int, int) { return 0; }
int GL_Surface_Height(int, int) { return 0; }
Graphics::Image Grab_GL_Surface(int, int) { return {}; }
Graphics::Image Export_GL_Surface(int, int, int, int, const std::function<void()>&, std::string* error) {
    if (error) *error = "OpenGL surfaces are not available";
    return {};
}

}  // namespace Gui
