#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"

namespace RCF_Reader {

// Placeholder until this block's reader lands: refuses the file.
void Read_Soft_Constraints(int) {
    Set_RCF_Error(RCF_Reader_Error, {" Read_Soft_Constraints is not available in this build"});
}

}  // namespace RCF_Reader
