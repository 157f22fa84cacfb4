// Error pair of the visualiser-export module.
#include "library/export/visualiser_export.hpp"

#include "library/maths/error_pair.hpp"

namespace LTMD_Visualiser_Export {

// Hands both variables of the pair to one call, so neither is left out here.
void Clear_Visualiser_Export_Error() {
    LTMD_Error_Pairs::Clear_Error_Pair(Visualiser_Export_Error, Visualiser_Export_Error_Message);
}

void Set_Visualiser_Export_Error(std::string_view message) {
    // Only setting takes new text, so only this call passes a length.
    LTMD_Error_Pairs::Set_Error_Pair(Visualiser_Export_Error, Visualiser_Export_Error_Message, message,
                                     Error_Message_Length);
}

}  // namespace LTMD_Visualiser_Export
