// Grid stream files of the maps.
#include "library/geometry/bond_valence_map_io.hpp"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace LTMD_Bond_Valence::detail {

// Writes the map as a binary stream: header integers, an 80-byte title record, the grid shape, the
// cell and then the values. Integers and floats alike go through i32, which shifts out the low
// byte first, so the byte order is the same on any machine.
void Write_Map_Grid(const std::vector<float>& grid, int nx, int ny, int nz, const LTMD_Unit_Cell::Cell_Type& cell,
                    const std::string& title, const std::string& name) {
    std::ofstream out(name + ".pgrid", std::ios::binary | std::ios::trunc);
    // A file that cannot be opened is skipped without raising an error.
    if (!out) return;
    auto i32 = [&](std::int32_t v) {
        unsigned char b[4] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>((v >> 8) & 0xff),
                              static_cast<unsigned char>((v >> 16) & 0xff), static_cast<unsigned char>((v >> 24) & 0xff)};
        out.write(reinterpret_cast<const char*>(b), 4);
    };
    auto f32 = [&](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        i32(static_cast<std::int32_t>(u));
    };
    i32(3); i32(0); i32(0); i32(0);
    // Cut or padded to 79 characters plus a newline, exactly the 80 bytes written below.
    std::string t = title.substr(0, 79);
    t.resize(79, ' ');
    t.push_back('\n');
    out.write(t.data(), 80);
    i32(1); i32(0); i32(1); i32(3);
    i32(nx); i32(ny); i32(nz); i32(nx * ny * nz);
    for (int k = 0; k < 3; ++k) f32(cell.Lengths[k]);
    for (int k = 0; k < 3; ++k) f32(cell.Angles[k]);
    for (float v : grid) f32(v);
}

}  // namespace LTMD_Bond_Valence::detail
