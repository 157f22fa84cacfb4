// Writes numor files block by block in the layout the numor readers take: a marker of ten
// capital letters, a count line of ten 8-column integers, descriptive lines, then data lines
// (F: five reals of 16 columns, I: ten integers of 8 columns, J: eight integers of 10 columns,
// A: the text in lines of 80 characters).
#pragma once

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace numor_fixture {

inline std::string Count_Line(std::vector<int> values) {
    values.resize(10, 0);
    std::string line;
    char buffer[32];
    for (int v : values) {
        std::snprintf(buffer, sizeof buffer, "%8d", v);
        line += buffer;
    }
    return line;
}

struct Numor_Writer {
    std::vector<std::string> lines;

    void Marker(char letter) { lines.push_back(std::string(10, letter) + std::string(70, ' ')); }
    void Add_Text(const std::vector<std::string>& text) { lines.insert(lines.end(), text.begin(), text.end()); }

    void R(int numor, int third = 0, const std::vector<std::string>& text = {}) {
        Marker('R');
        lines.push_back(Count_Line({numor, int(text.size()), third}));
        Add_Text(text);
    }
    void A(const std::string& text, const std::vector<std::string>& descriptive = {}) {
        Marker('A');
        lines.push_back(Count_Line({int(text.size()), int(descriptive.size())}));
        Add_Text(descriptive);
        for (std::size_t i = 0; i < text.size(); i += 80) lines.push_back(text.substr(i, 80));
    }
    // Values written in exponent form (eight significant digits), exact for single precision.
    void F(const std::vector<double>& values, const std::vector<std::string>& descriptive = {},
           int declared = -1) {
        Marker('F');
        lines.push_back(Count_Line({declared >= 0 ? declared : int(values.size()), int(descriptive.size())}));
        Add_Text(descriptive);
        std::string line;
        char buffer[40];
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "%16.8E", values[i]);
            line += buffer;
            if (i % 5 == 4) lines.push_back(std::move(line)), line.clear();
        }
        if (!line.empty()) lines.push_back(line);
    }
    void Integers(char letter, const std::vector<int>& values, int per_line, int width, int declared,
                  const std::vector<std::string>& descriptive) {
        Marker(letter);
        lines.push_back(Count_Line({declared >= 0 ? declared : int(values.size()), int(descriptive.size())}));
        Add_Text(descriptive);
        std::string line;
        char buffer[40];
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "%*d", width, values[i]);
            line += buffer;
            if (int(i % std::size_t(per_line)) == per_line - 1) lines.push_back(std::move(line)), line.clear();
        }
        if (!line.empty()) lines.push_back(line);
    }
    void I(const std::vector<int>& values, int declared = -1, const std::vector<std::string>& descriptive = {}) {
        Integers('I', values, 10, 8, declared, descriptive);
    }
    void J(const std::vector<int>& values, int declared = -1, const std::vector<std::string>& descriptive = {}) {
        Integers('J', values, 8, 10, declared, descriptive);
    }
    void S(int frame) {
        Marker('S');
        lines.push_back(Count_Line({frame, 0, 0, 0, 0, 0}));
    }

    void Write(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        for (const auto& line : lines) out << line << '\n';
    }
};

}  // namespace numor_fixture
