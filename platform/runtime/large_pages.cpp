#include "platform/runtime/large_pages.hpp"

#include <sys/mman.h>

#include <cstdint>

namespace runtime {

void Offer_Large_Pages(void* data, std::size_t bytes) {
    if (data == nullptr) return;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + Large_Page_Bytes - 1) / Large_Page_Bytes * Large_Page_Bytes;
    const std::uintptr_t last = (begin + bytes) / Large_Page_Bytes * Large_Page_Bytes;
    if (last <= first) return;
    // A system without large pages, or one that refuses the advice, keeps ordinary pages.
    (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace runtime
