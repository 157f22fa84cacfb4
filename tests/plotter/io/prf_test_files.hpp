// Profile files for the plotter's file tests, written in the refinement's layout from a few
// values, so that each test states only what it is about.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Prf_Test {

struct Reflection {
    float position = 0.0f;
    int height = 0;
    int h = 0, k = 0, l = 0, vector = 0;
};

struct Prf_Text {
    std::string title = "A test pattern";
    int phases = 1;
    float lambda1 = 1.54056f, lambda2 = 1.54439f, glb1 = 0.0f, glb8 = 0.0f, glb9 = 0.0f;
    int kind = 0;            // the kind switch of line 2: 0 2theta, 1 time of flight, 2 energy
    bool nine_values = false;  // line 2 carries a further value after the switch
    bool combined = false;   // points and reflections on the same lines
    std::vector<float> x, yobs, ycalc, background;
    std::vector<int> reflection_counts{0}, vector_counts{0};
    std::vector<std::vector<float>> vectors;  // in phase order
    std::vector<std::pair<float, float>> excluded;
    std::vector<Reflection> reflections;
};

inline std::string Line(const char* format, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

inline std::string Point_Line(const Prf_Text& p, std::size_t i) {
    return Line("%12.4f\t%8.3f\t%8.3f\t%8.3f\t%8.3f", p.x[i], p.yobs[i], p.ycalc[i], p.yobs[i] - p.ycalc[i],
                p.background[i]);
}

inline std::string Text(const Prf_Text& p) {
    std::string text = p.title + "\n";
    text += Line("%3d%7d%12.5f%12.5f%12.5f%12.5f%12.5f", p.phases, static_cast<int>(p.x.size()), p.lambda1,
                 p.lambda2, p.glb1, p.glb8, p.glb9);
    // The eight-value form (the refinement's and the calculator's) ends with the kind switch in
    // 5 columns right after glb9; the nine-value form has one more value after it.
    text += Line("%5d", p.kind);
    if (p.nine_values) text += "    0";
    text += "\n";
    const auto counts = [&](std::size_t from, std::size_t to, bool last) {
        for (std::size_t j = from; j < to; ++j) text += Line("%5d", p.reflection_counts[j]);
        for (std::size_t j = from; j < to; ++j) text += Line("%5d", p.vector_counts[j]);
        if (last) text += Line("%5d", static_cast<int>(p.excluded.size()));
        text += "\n";
    };
    if (p.phases <= 8) {
        counts(0, p.reflection_counts.size(), true);
    } else {
        counts(0, 8, false);
        counts(8, p.reflection_counts.size(), true);
    }
    for (const auto& v : p.vectors) text += Line("%10.5f%10.5f%10.5f\n", v[0], v[1], v[2]);
    for (const auto& [low, high] : p.excluded) text += Line("%14.5f%14.5f\n", low, high);
    text += p.combined ? " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tBragg\tPosr\t(hkl)\tK\n"
                       : " 2Theta\tYobs\tYcal\tYobs-Ycal\tBackg\tPosr\t(hkl)\tK\n";
    const auto reflection_tail = [](const Reflection& r) {
        return Line("%8d\t(%3d%3d%3d)\t%3d", r.height, r.h, r.k, r.l, r.vector);
    };
    if (p.combined) {
        for (std::size_t i = 0; i < p.x.size(); ++i) {
            text += Point_Line(p, i);
            if (i < p.reflections.size())
                text += Line("\t%12.4f\t", p.reflections[i].position) + reflection_tail(p.reflections[i]);
            text += "\n";
        }
    } else {
        for (std::size_t i = 0; i < p.x.size(); ++i) text += Point_Line(p, i) + "\n";
        for (const Reflection& r : p.reflections)
            text += Line("%12.4f\t        \t        \t        \t        \t", r.position) + reflection_tail(r) + "\n";
    }
    return text;
}

// A pattern of n points from x0 in steps of 0.5, intensities rising to a top of about top.
inline Prf_Text Pattern(int n, float top = 1000.0f, float x0 = 10.0f) {
    Prf_Text p;
    for (int i = 0; i < n; ++i) {
        p.x.push_back(x0 + 0.5f * static_cast<float>(i));
        p.yobs.push_back(top * static_cast<float>(i + 1) / static_cast<float>(n));
        p.ycalc.push_back(0.9f * top * static_cast<float>(i + 1) / static_cast<float>(n));
        p.background.push_back(10.0f);
    }
    return p;
}

inline void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace Prf_Test
