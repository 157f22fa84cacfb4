#include "refinement/model/model_limits.hpp"

namespace Refinement_Model {

std::string Host_OS_Tag() {
#if defined(_WIN32)
    return "WIN";
#elif defined(__APPLE__)
    return "MAC";
#elif defined(__sun)
    return "SOL";
#else
    return "LIN";
#endif
}

void Read_Dimension_File() { Refinement_Limits = Refinement_Limits_Record{}; }

}  // namespace Refinement_Model
