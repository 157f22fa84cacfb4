// Large pages for storage that a program writes whole as soon as it has it (a record of tens of
// megabytes, an array value-initialised at its allocation): each page the system backs with
// large pages costs one page fault instead of five hundred.
#pragma once

#include <cstddef>
#include <new>

namespace runtime {

// The size and alignment of one large page.
inline constexpr std::size_t Large_Page_Bytes = std::size_t(2) << 20;

// Offers the whole large pages inside bytes of storage at data for large pages, before the
// storage is first written. Advice only: nothing changes where the system refuses it or the
// storage spans no whole large page; the contents are never affected.
void Offer_Large_Pages(void* data, std::size_t bytes);

// An allocator for containers that are written whole once they are sized: a request of a large
// page or more is aligned to the large pages and offered for them, a smaller one is an
// ordinary request. Elements are constructed as by the standard allocator.
template <class T>
struct Large_Page_Allocator {
    using value_type = T;

    Large_Page_Allocator() noexcept = default;
    template <class U>
    Large_Page_Allocator(const Large_Page_Allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < Large_Page_Bytes) return static_cast<T*>(::operator new(bytes));
        void* data = ::operator new(bytes, std::align_val_t(Large_Page_Bytes));
        Offer_Large_Pages(data, bytes);
        return static_cast<T*>(data);
    }
    // The unsized forms: clang does not declare the sized ones unless sized deallocation is on.
    void deallocate(T* data, std::size_t n) noexcept {
        if (n * sizeof(T) < Large_Page_Bytes)
            ::operator delete(data);
        else
            ::operator delete(data, std::align_val_t(Large_Page_Bytes));
    }

    template <class U>
    bool operator==(const Large_Page_Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace runtime
