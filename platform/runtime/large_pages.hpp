// Large pages for storage that a program writes whole as soon as it has it (a record of tens of
// megabytes, an array value-initialised at its allocation): each page the system backs with
// large pages costs one page fault instead of five hundred.
#pragma once

#include <cstddef>

namespace runtime {

// The size and alignment of one large page.
inline constexpr std::size_t Large_Page_Bytes = std::size_t(2) << 20;

// Offers the whole large pages inside bytes of storage at data for large pages, before the
// storage is first written. Advice only: nothing changes where the system refuses it or the
// storage spans no whole large page; the contents are never affected.
void Offer_Large_Pages(void* data, std::size_t bytes);

}  // namespace runtime
