// Fixed and dynamic arrays shared by the mathematics modules.
#pragma once

#include <array>
#include <cassert>
#include <complex>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace LTMD {

// A 3-vector and a 3x3 matrix; m[i][j] is row i, column j (0-based in memory).
template <class T> using Vec3 = std::array<T, 3>;
template <class T> using Mat3 = std::array<std::array<T, 3>, 3>;

using Complex_sp = std::complex<float>;
using Complex_dp = std::complex<double>;

// A dense matrix of any shape, stored by rows; a(i, j) is row i, column j, 0-based.
// A matrix "with no rows or no columns" is valid and empty.
template <class T>
struct Matrix {
    int rows = 0;
    int cols = 0;
    std::vector<T> data;

    Matrix() = default;
    Matrix(int r, int c, T value = T{}) : rows(r), cols(c), data(std::size_t(r) * std::size_t(c), value) {}
    Matrix(std::initializer_list<std::initializer_list<T>> init) {
        rows = int(init.size());
        cols = rows ? int(init.begin()->size()) : 0;
        data.reserve(std::size_t(rows) * std::size_t(cols));
        for (const auto& row : init) {
            assert(int(row.size()) == cols);
            data.insert(data.end(), row.begin(), row.end());
        }
    }

    // Indices are checked in Debug builds only (assert); Release keeps the bare access.
    T& operator()(int i, int j) {
        assert(i >= 0 && i < rows && j >= 0 && j < cols);
        return data[std::size_t(i) * std::size_t(cols) + std::size_t(j)];
    }
    const T& operator()(int i, int j) const {
        assert(i >= 0 && i < rows && j >= 0 && j < cols);
        return data[std::size_t(i) * std::size_t(cols) + std::size_t(j)];
    }
    bool empty() const { return rows == 0 || cols == 0; }
};

}  // namespace LTMD
