// Helpers of the peak-shape tests: integration over the whole line and the reference tables.
#pragma once

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Profile_Test_Support {

// Integral of f over the real line by x = centre + scale tan(theta) and the midpoint rule on
// (-pi/2, pi/2): Lorentzian tails map onto a bounded integrand, so nothing is cut off.
inline double integrate_line(const std::function<double(double)>& f, double centre, double scale, int points = 40000) {
    const double pi = 3.141592653589793;
    const double h = pi / points;
    double sum = 0.0;
    for (int i = 0; i < points; ++i) {
        const double theta = -pi / 2 + (i + 0.5) * h;
        const double c = std::cos(theta);
        sum += f(centre + scale * std::tan(theta)) * scale / (c * c);
    }
    return sum * h;
}

// Rows of numbers of a reference table under tests/peak_shapes/data; lines starting with '#' skipped.
inline std::vector<std::vector<double>> read_table(const std::string& name) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/" + name);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::vector<double> row;
        double v;
        while (words >> v) row.push_back(v);
        rows.push_back(row);
    }
    return rows;
}

// Central difference of f at x with step h.
inline double central_difference(const std::function<double(double)>& f, double x, double h) {
    return (f(x + h) - f(x - h)) / (2.0 * h);
}

}  // namespace Profile_Test_Support
