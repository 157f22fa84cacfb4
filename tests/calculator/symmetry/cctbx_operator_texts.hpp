// Operators written as x,y,z texts ("-x+1/2,x-y,z+1", "y+3/4,...") read into an integer
// rotation and a real translation, independently of the calculator's own readers, and compared
// as sets modulo lattice translations. For the fixtures written from cctbx.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace Calculator_Test {

struct Xyz_Operator {
    std::array<std::array<int, 3>, 3> rotation{};
    std::array<double, 3> translation{};
};

// Reads one row text such as "-x+y+1/2" or "0.25+z"; false when a character is not understood.
inline bool Read_Xyz_Row(const std::string& row, std::array<int, 3>& coefficients, double& constant) {
    coefficients = {0, 0, 0};
    constant = 0.0;
    std::size_t i = 0;
    while (i < row.size()) {
        int sign = 1;
        if (row[i] == '+' || row[i] == '-') {
            sign = row[i] == '-' ? -1 : 1;
            ++i;
        }
        if (i >= row.size()) return false;
        std::size_t end = i;
        while (end < row.size() && (std::isdigit(static_cast<unsigned char>(row[end])) || row[end] == '.' ||
                                    row[end] == '/'))
            ++end;
        double number = 1.0;
        bool has_number = end > i;
        if (has_number) {
            const std::string text = row.substr(i, end - i);
            const std::size_t slash = text.find('/');
            number = slash == std::string::npos ? std::stod(text)
                                                : std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
            i = end;
            if (i < row.size() && row[i] == '*') ++i;
        }
        if (i < row.size() && row[i] >= 'x' && row[i] <= 'z') {
            coefficients[static_cast<std::size_t>(row[i] - 'x')] += sign * static_cast<int>(std::lround(number));
            ++i;
        } else if (has_number) {
            constant += sign * number;
        } else {
            return false;
        }
    }
    return true;
}

inline bool Read_Xyz_Operator(std::string text, Xyz_Operator& op) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    std::istringstream split(text);
    std::string row;
    std::size_t r = 0;
    while (std::getline(split, row, ',')) {
        if (r >= 3 || !Read_Xyz_Row(row, op.rotation[r], op.translation[r])) return false;
        ++r;
    }
    return r == 3;
}

inline std::vector<Xyz_Operator> Read_Xyz_List(const std::string& list, char separator = ';') {
    std::vector<Xyz_Operator> ops;
    std::istringstream split(list);
    for (std::string text; std::getline(split, text, separator);) {
        Xyz_Operator op;
        if (Read_Xyz_Operator(text, op)) ops.push_back(op);
    }
    return ops;
}

inline double Distance_To_Integer(double v) { return std::fabs(v - std::floor(v + 0.5)); }

using Lattice_Translations = std::vector<std::array<double, 3>>;

// Same rotation, translations equal within the tolerance, or (modulo integers when asked)
// differing by an integer vector or by an integer vector plus one of the centring translations.
inline bool Same_Operator(const Xyz_Operator& a, const Xyz_Operator& b, bool modulo_integers,
                          const Lattice_Translations& centrings = {}, double tolerance = 2e-3) {
    if (a.rotation != b.rotation) return false;
    auto differ_by = [&](const std::array<double, 3>& c) {
        for (std::size_t i = 0; i < 3; ++i) {
            const double d = a.translation[i] - b.translation[i] - c[i];
            if ((modulo_integers ? Distance_To_Integer(d) : std::fabs(d)) > tolerance) return false;
        }
        return true;
    };
    if (differ_by({0.0, 0.0, 0.0})) return true;
    return modulo_integers && std::any_of(centrings.begin(), centrings.end(), differ_by);
}

// Every operator of each list has its match in the other one (modulo integers and the centring
// translations when asked), and both lists have the same number of distinct operators.
inline bool Same_Operator_Set(const std::vector<Xyz_Operator>& a, const std::vector<Xyz_Operator>& b,
                              bool modulo_integers, const Lattice_Translations& centrings = {}) {
    auto same = [&](const Xyz_Operator& x, const Xyz_Operator& y) {
        return Same_Operator(x, y, modulo_integers, centrings);
    };
    auto distinct = [&](const std::vector<Xyz_Operator>& list) {
        std::vector<Xyz_Operator> kept;
        for (const Xyz_Operator& op : list)
            if (std::none_of(kept.begin(), kept.end(), [&](const Xyz_Operator& k) { return same(k, op); }))
                kept.push_back(op);
        return kept;
    };
    const std::vector<Xyz_Operator> da = distinct(a), db = distinct(b);
    if (da.size() != db.size()) return false;
    for (const Xyz_Operator& op : da)
        if (std::none_of(db.begin(), db.end(), [&](const Xyz_Operator& k) { return same(k, op); })) return false;
    return true;
}

inline std::string Xyz_Text(const Xyz_Operator& op) {
    std::ostringstream out;
    for (std::size_t r = 0; r < 3; ++r) {
        if (r) out << ',';
        for (std::size_t c = 0; c < 3; ++c)
            if (op.rotation[r][c]) out << (op.rotation[r][c] > 0 ? "+" : "") << op.rotation[r][c] << "xyz"[c];
        if (op.translation[r] != 0.0) out << (op.translation[r] > 0 ? "+" : "") << op.translation[r];
    }
    return out.str();
}

inline std::string Xyz_Texts(const std::vector<Xyz_Operator>& ops) {
    std::string all;
    for (const Xyz_Operator& op : ops) all += Xyz_Text(op) + "; ";
    return all;
}

}  // namespace Calculator_Test
