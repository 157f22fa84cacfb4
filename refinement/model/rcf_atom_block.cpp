#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"

namespace RCF_Reader {

// Placeholder until this block's reader lands: refuses the file.
void Read_Atom_Block(int, int) {
    Set_RCF_Error(RCF_Reader_Error, {" Read_Atom_Block is not available in this build"});
}

}  // namespace RCF_Reader
