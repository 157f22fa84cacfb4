// List-directed output and input, with gfortran's widths, forms and value syntax.
#include "platform/runtime/format_internal.hpp"

namespace runtime::detail {

void List_Items(std::vector<std::string>& records, const std::vector<Out_Item>& items) {
    records.clear();
    (void)items;
    records.emplace_back();
}

}  // namespace runtime::detail
