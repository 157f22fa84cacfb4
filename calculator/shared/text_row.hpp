// A fixed row of texts, for tables whose elements are rows of texts (operator components,
// accent forms, centroid lists). A plain std::array of std::array of std::string would do, but
// clang 14 fails to compile the value-initialisation of such nested arrays in C++20; a row with
// a constructor of its own avoids that and indexes the same way: table[i][j].
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>

namespace Calculator {

template <std::size_t N>
struct Text_Row {
    std::array<std::string, N> text;

    Text_Row() {}
    Text_Row(std::initializer_list<std::string> values) {
        std::size_t i = 0;
        for (const std::string& v : values)
            if (i < N) text[i++] = v;
    }
    std::string& operator[](std::size_t i) { return text[i]; }
    const std::string& operator[](std::size_t i) const { return text[i]; }
    static constexpr std::size_t size() { return N; }
    auto begin() { return text.begin(); }
    auto end() { return text.end(); }
    auto begin() const { return text.begin(); }
    auto end() const { return text.end(); }
    void fill(const std::string& value) { text.fill(value); }
    bool operator==(const Text_Row&) const = default;
};

}  // namespace Calculator
