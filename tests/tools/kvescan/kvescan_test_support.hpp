// Shared by kvescan's tests: running the reader on a text, and an independent model of the
// satellite positions (Cartesian reciprocal basis in double precision from the cell, allowed
// parents from the centring translations).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tools/kvescan/kvescan.hpp"

namespace kvescan_test {

using Vec3 = std::array<double, 3>;

// What one reading left: its error flag, the screen and the listing.
struct Reader_Run {
    int flag = -1;
    std::string screen;
    std::string listing;
};

// Writes the text as job.sat in the current directory and reads it with the listing on a
// scratch file; a reading that succeeds is followed by the listing header, as the driver does.
inline Reader_Run Run_Reader(const std::string& text, const std::string& file_name = "job.sat") {
    std::ofstream(file_name, std::ios::binary) << text;
    Kvescan::State().Sat_File_Name = file_name;
    test_support::Report_File listing(Kvescan::Listing_Unit, "kvescan_listing");
    Reader_Run run;
    testing::internal::CaptureStdout();
    Kvescan::Read_Satellite_Input(run.flag);
    if (run.flag == 0) Kvescan::Write_Listing_Header();
    run.screen = testing::internal::GetCapturedStdout();
    run.listing = listing.Output();
    return run;
}

// Reads the text and, when the reading succeeded, runs the search; the screen and listing of
// both.
inline Reader_Run Run_Search(const std::string& text) {
    std::ofstream("job.sat", std::ios::binary) << text;
    Kvescan::State().Sat_File_Name = "job.sat";
    test_support::Report_File listing(Kvescan::Listing_Unit, "kvescan_search_listing");
    Reader_Run run;
    testing::internal::CaptureStdout();
    Kvescan::Read_Satellite_Input(run.flag);
    if (run.flag == 0) {
        Kvescan::Write_Listing_Header();
        Kvescan::Search_Propagation_Vector();
    }
    run.screen = testing::internal::GetCapturedStdout();
    run.listing = listing.Output();
    return run;
}

inline double Dot(const Vec3& u, const Vec3& v) { return u[0] * v[0] + u[1] * v[1] + u[2] * v[2]; }
inline Vec3 Cross(const Vec3& u, const Vec3& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// The reciprocal basis a*, b*, c* (Cartesian, 1/angstrom) of a cell: direct axes a along x, b
// in the xy plane, and a* = b x c / V and so on.
struct Oracle_Cell {
    std::array<Vec3, 3> direct{};
    std::array<Vec3, 3> reciprocal{};
    double volume = 0;
};

inline Oracle_Cell Make_Oracle_Cell(double a, double b, double c, double alpha, double beta, double gamma) {
    const double d = M_PI / 180.0;
    const double ca = std::cos(alpha * d), cb = std::cos(beta * d), cg = std::cos(gamma * d), sg = std::sin(gamma * d);
    Oracle_Cell cell;
    cell.direct[0] = {a, 0, 0};
    cell.direct[1] = {b * cg, b * sg, 0};
    const double cy = c * (ca - cb * cg) / sg;
    cell.direct[2] = {c * cb, cy, std::sqrt(c * c - c * c * cb * cb - cy * cy)};
    cell.volume = Dot(cell.direct[0], Cross(cell.direct[1], cell.direct[2]));
    cell.reciprocal[0] = Cross(cell.direct[1], cell.direct[2]);
    cell.reciprocal[1] = Cross(cell.direct[2], cell.direct[0]);
    cell.reciprocal[2] = Cross(cell.direct[0], cell.direct[1]);
    for (Vec3& v : cell.reciprocal)
        for (double& x : v) x /= cell.volume;
    return cell;
}

// |p a* + q b* + r c*|.
inline double Oracle_Dstar(const Oracle_Cell& cell, double p, double q, double r) {
    Vec3 v{};
    for (int i = 0; i < 3; ++i)
        v[std::size_t(i)] = p * cell.reciprocal[0][std::size_t(i)] + q * cell.reciprocal[1][std::size_t(i)] +
                            r * cell.reciprocal[2][std::size_t(i)];
    return std::sqrt(Dot(v, v));
}

// The centring translations of a lattice code (1 P, 2 R on hexagonal axes, 3 F, 4 I, 5 C, 6 A,
// 7 B); a reflection H is allowed when H . t is an integer for each of them.
inline std::vector<Vec3> Centring_Translations(int code) {
    switch (code) {
        case 2: return {{2.0 / 3, 1.0 / 3, 1.0 / 3}, {1.0 / 3, 2.0 / 3, 2.0 / 3}};
        case 3: return {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}};
        case 4: return {{0.5, 0.5, 0.5}};
        case 5: return {{0.5, 0.5, 0}};
        case 6: return {{0, 0.5, 0.5}};
        case 7: return {{0.5, 0, 0.5}};
        default: return {};
    }
}

inline bool Oracle_Allowed(int code, int h, int k, int l) {
    for (const Vec3& t : Centring_Translations(code)) {
        const double x = h * t[0] + k * t[1] + l * t[2];
        if (std::fabs(x - std::round(x)) > 1e-9) return false;
    }
    return true;
}

// One satellite H + s n k of an allowed parent H (s = +1 or -1, n the order).
struct Satellite {
    double dstar = 0;
    std::array<int, 3> parent{};
    int sign = 1;
    int order = 1;
};

// Every satellite H +- n k (n = 1, and the harmonic order when it is not 0) with d* in
// (dmin, dmax], for the parents of a box wide enough to hold them all.
inline std::vector<Satellite> Oracle_Satellites(const Oracle_Cell& cell, int code, const Vec3& k, int harmonic,
                                                double dmin, double dmax) {
    std::vector<Satellite> out;
    const int box = 30;
    std::vector<int> orders{1};
    if (harmonic != 0 && std::abs(harmonic) != 1) orders.push_back(std::abs(harmonic));
    for (int h = -box; h <= box; ++h)
        for (int kk = -box; kk <= box; ++kk)
            for (int l = -box; l <= box; ++l) {
                if (!Oracle_Allowed(code, h, kk, l)) continue;
                for (int n : orders)
                    for (int s : {1, -1}) {
                        const double d = Oracle_Dstar(cell, h + s * n * k[0], kk + s * n * k[1], l + s * n * k[2]);
                        if (d > dmin && d <= dmax) out.push_back({d, {h, kk, l}, s, n});
                    }
            }
    std::sort(out.begin(), out.end(), [](const Satellite& x, const Satellite& y) { return x.dstar < y.dstar; });
    return out;
}

// The distinct positions of a satellite list (values closer than `merge` count as one peak),
// the first `count` of them.
inline std::vector<double> Distinct_Positions(const std::vector<Satellite>& satellites, double merge,
                                              std::size_t count) {
    std::vector<double> out;
    for (const Satellite& s : satellites) {
        if (!out.empty() && s.dstar - out.back() < merge) continue;
        out.push_back(s.dstar);
        if (out.size() == count) break;
    }
    return out;
}

// 2theta (degrees) of a d* at a wavelength, by Bragg's law.
inline double Two_Theta(double dstar, double lambda) { return 2.0 * std::asin(lambda * dstar / 2.0) * 180.0 / M_PI; }

}  // namespace kvescan_test
