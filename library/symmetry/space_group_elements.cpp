// Symmetry-element symbols of operators.
#include "library/symmetry/space_group_elements.hpp"

namespace LTMD_Space_Group_Operations {

void Symmetry_Element_Symbol(const Mat3<int>&, const Vec3<float>&, std::string& symbol, std::size_t) {
    Clear_Space_Group_Error();
    symbol.clear();
}
void Symmetry_Element_Symbol_From_Operator(const Symmetry_Operator_Type& op, std::string& symbol, std::size_t length) {
    Symmetry_Element_Symbol(op.Rotation, op.Translation, symbol, length);
}
void Symmetry_Element_Symbol_From_Text(std::string_view, std::string& symbol, std::size_t) { symbol.clear(); }
void Parametric_Point_Text(const Vec3<float>&, const Vec3<float>&, const Vec3<int>&, std::string& text, std::size_t) {
    text.clear();
}
void Operator_Element_Symbol(std::string_view, bool& valid, std::string*, std::size_t) {
    Clear_Space_Group_Error();
    valid = false;
    Set_Space_Group_Error(" Operator check not yet available");
}

}  // namespace LTMD_Space_Group_Operations
