// Reading one fixed-column record of interleaved groups (counter and intensity pairs,
// abscissa, intensity and sigma triplets), as the observed-pattern formats lay them out.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/runtime/format.hpp"

namespace Refinement_Setup {
namespace detail {

template <std::size_t I, class A, class B>
auto& Pair_Item(A* a, B* b) {
    if constexpr (I % 2 == 0)
        return a[I / 2];
    else
        return b[I / 2];
}

template <std::size_t I, class A, class B, class C>
auto& Triplet_Item(A* a, B* b, C* c) {
    if constexpr (I % 3 == 0)
        return a[I / 3];
    else if constexpr (I % 3 == 1)
        return b[I / 3];
    else
        return c[I / 3];
}

template <class A, class B, std::size_t... I>
runtime::Io_Result Read_Pairs(int unit, std::string_view format, A* a, B* b, std::index_sequence<I...>) {
    return runtime::Read(unit, format, Pair_Item<I>(a, b)...);
}

template <class Source, class A, class B, class C, std::size_t... I>
runtime::Io_Result Read_Triplets(Source source, std::string_view format, A* a, B* b, C* c, std::index_sequence<I...>) {
    return runtime::Read(source, format, Triplet_Item<I>(a, b, c)...);
}

}  // namespace detail

// Reads the next record of the unit as a[0], b[0], a[1], b[1], ... (G groups). A record shorter
// than the layout reads as padded with blanks, so its missing fields come back as 0.
template <std::size_t G, class A, class B>
runtime::Io_Result Read_Interleaved(int unit, std::string_view format, A (&a)[G], B (&b)[G]) {
    return detail::Read_Pairs(unit, format, a, b, std::make_index_sequence<2 * G>{});
}

// The same for groups of three: a[0], b[0], c[0], a[1], ...
template <std::size_t G, class A, class B, class C>
runtime::Io_Result Read_Interleaved(int unit, std::string_view format, A (&a)[G], B (&b)[G], C (&c)[G]) {
    return detail::Read_Triplets(unit, format, a, b, c, std::make_index_sequence<3 * G>{});
}

// Groups of three read from a record already taken from the file.
template <std::size_t G, class A, class B, class C>
runtime::Io_Result Read_Interleaved_Text(std::string_view text, std::string_view format, A (&a)[G], B (&b)[G], C (&c)[G]) {
    return detail::Read_Triplets(text, format, a, b, c, std::make_index_sequence<3 * G>{});
}

}  // namespace Refinement_Setup
