// Leak checking of test programs that start an X display and OpenGL: what the system's own
// libraries keep until exit (D-Bus's connection cache, Mesa's software driver) is not ours,
// and the check itself is not reliable beside the driver's threads (below).
// Include in one source file of a test program only: it defines the sanitizer's hook.
#pragma once

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

// Read by the leak sanitizer at exit; unused in a build without it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

// The leak check at exit stops every thread of the program to scan their stacks; with Mesa's
// software rasteriser threads alive that scan has crashed the checker itself now and then
// ("Tracer caught signal 11"), failing a test that passed. A program that draws with OpenGL is
// therefore not leak-checked; the address checks stay on. Unused in a build without it.
extern "C" int __lsan_is_turned_off()
{
    return 1;
}

namespace test_support {

// Mesa unloads its driver when the last display closes, orphaning what the driver still held
// (reported as leaks from an unknown library). Call once the drawing is done, before the
// application object goes: it keeps every loaded OpenGL driver in memory until exit.
inline void Keep_Gl_Drivers_Loaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos)
                static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace test_support
