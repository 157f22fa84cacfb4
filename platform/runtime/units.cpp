// Placeholder so the run-time library has a translation unit until units are built.
#include "platform/runtime/units.hpp"
