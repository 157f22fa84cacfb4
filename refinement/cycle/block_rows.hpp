// The derivative rows of a block's points, formed a tile of points at a time.
//
// At a point, profile 7's terms from a reflection's stored row (its chain factors and the
// weight Iw) are kept with the reflection, in the point's column of the tile, instead of being
// added to the point's row at once; the background's terms of the point follow them. When the
// tile closes, each kept reflection adds its terms to all the tile's points that took it, the
// reflections in increasing order, and then the background's terms: every entry of a point's
// row receives the same additions in the same order as when the point routine adds them one
// reflection after the other, so the rows keep their bits, while the additions run across the
// points of the tile, a vector at a time. A point whose row the routine writes directly (a
// reflection without a stored row, another profile, another point routine) leaves the tile:
// its kept terms go into its row first, in order, and it is recorded as before.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

struct Point_Block_Work;

inline constexpr int Tile_Points = 8;

// The factor (0..11, 12 for 1) each role takes from profile 7's twelve.
inline constexpr std::array<unsigned char, std::size_t(Profile_Role::Count)> Profile7_Factor_Of_Role = [] {
    using R = Profile_Role;
    std::array<unsigned char, std::size_t(R::Count)> m{};
    m.fill(12);
    for (R r : {R::Width, R::Width_Second, R::GauSiz, R::Own_Gauss, R::Own_Tan2}) m[std::size_t(r)] = 0;
    m[std::size_t(R::Strain)] = 1;
    m[std::size_t(R::X)] = 2;
    for (R r : {R::Y, R::Own_Lorentz, R::Own_Size}) m[std::size_t(r)] = 3;
    m[std::size_t(R::Size)] = 4;
    m[std::size_t(R::Cell)] = 5;
    m[std::size_t(R::Xi)] = 6;
    m[std::size_t(R::Position)] = 7;
    m[std::size_t(R::Own_Position)] = 7;
    m[std::size_t(R::S_L)] = 8;
    m[std::size_t(R::D_L)] = 9;
    m[std::size_t(R::Asy_Fa)] = 10;
    m[std::size_t(R::Asy_Fb)] = 11;
    return m;
}();

// The floats of one column's kept terms: its weight and profile 7's twelve factors, in one
// 64-byte line.
inline constexpr int Tile_Column_Stride = 16;

// One reflection's kept terms in a tile, column by column: by column its weight
// (Terms[c x Tile_Column_Stride]) and profile 7's twelve factors (Terms[c x Tile_Column_Stride
// + 1 + f]). A point keeping a reflection writes one line.
struct alignas(64) Tile_Reflection {
    std::array<float, Tile_Column_Stride * Tile_Points> Terms{};
};

// Which reflection (k, slot s, stored row) the tile keeps at the same index, and the columns
// that took it (bit c of Taken for column c), apart from the terms: the few bytes a point
// reads of every reflection it keeps share lines.
struct Tile_Reflection_Key {
    int K = 0;
    int S = 0;
    const Reflection_Row_Tag* Row = nullptr;
    int Taken_Count = 0;
    std::uint32_t Taken = 0;
};

// A term the point adds to entry Index of its row after its reflections' terms.
struct Tile_Late_Term {
    int Column = 0;
    int Index = 0;
    float Value = 0.0f;
};

struct Block_Row_Tile {
    std::vector<Tile_Reflection> Reflections;
    std::vector<Tile_Reflection_Key> Keys;  // by reflection, as Reflections
    int Used = 0;
    std::vector<int> By_Slot;  // by slot (0-based): 1 + the index of its last reflection in the tile
    std::vector<Tile_Late_Term> Late;
    std::array<int, Tile_Points> Record{};  // by column: the point's place among the block's rows, -1 none
    int Columns = 0;
    int Npar = 0;          // the block's parameter count
    int Open = -1;         // the current point's column, -1 none
    int Last = -1;         // the column of the point just recorded, until the next point starts
    bool Open_Late = false;  // the current point's column holds late terms
    bool Direct = false;   // the current point's row is written directly
    std::vector<float> Values;  // npar x Tile_Points: the tile's rows, parameter by parameter
    std::vector<int> Order;
};

// A new point of the block: the column of the previous one is closed.
void Start_Tile_Point(Point_Block_Work& w);

// Keeps profile 7's terms of reflection k in slot s (stored row `row`, weight Iw, the twelve
// factors f) for the current point; false when the point's row is written directly (the
// caller adds them itself). Keep_Tile_Terms takes the common case here (the point has its
// column and the reflection is kept in the tile) and the others to Keep_New_Tile_Terms.
bool Keep_New_Tile_Terms(const Refinement_Model::Refinement_Job& job, Point_Block_Work& w, int k, int s,
                         const Reflection_Row_Tag& row, float Iw, const std::array<float, 12>& f);

inline void Put_Column_Terms(Tile_Reflection& r, Tile_Reflection_Key& key, int column, float Iw,
                             const std::array<float, 12>& f) {
    float* terms = r.Terms.data() + std::size_t(column) * Tile_Column_Stride;
    terms[0] = Iw;
    for (std::size_t j = 0; j < 12; ++j) terms[1 + j] = f[j];
    key.Taken |= std::uint32_t(1) << column;
    ++key.Taken_Count;
}

inline bool Keep_Tile_Terms(const Refinement_Model::Refinement_Job& job, Point_Block_Work& w, Block_Row_Tile& t,
                            int k, int s, const Reflection_Row_Tag& row, float Iw, const std::array<float, 12>& f) {
    if (t.Open >= 0 && !t.Open_Late && row.npar == t.Npar && s >= 1 && std::size_t(s) <= t.By_Slot.size()) {
        const int kept = t.By_Slot[std::size_t(s - 1)] - 1;
        if (kept >= 0 && kept < t.Used) {
            Tile_Reflection_Key& key = t.Keys[std::size_t(kept)];
            if (key.K == k && key.S == s && key.Row == &row) {
                Put_Column_Terms(t.Reflections[std::size_t(kept)], key, t.Open, Iw, f);
                return true;
            }
        }
    }
    return Keep_New_Tile_Terms(job, w, k, s, row, Iw, f);
}

// True when the current point has kept terms: its later terms go to Keep_Tile_Late_Term.
inline bool Tile_Point_Open(const Block_Row_Tile& t) { return t.Open >= 0; }
void Keep_Tile_Late_Term(Point_Block_Work& w, int index, float value);

// The current point's kept terms into the block's derivative row, in order (or, between a
// point recorded from the tile and the next point, that point's row formed again there); the
// row is then written directly.
void Leave_Tile_Point(const Refinement_Model::Refinement_Job& job, Point_Block_Work& w);

// Records the current point at place `place` among the block's rows when its row is the
// tile's (formed when the tile closes); false when it is in the derivative row.
bool Record_Tile_Point(const Refinement_Model::Refinement_Job& job, Point_Block_Work& w, int npar, int place);

// Closes the tile: the rows of its recorded points, and the parameters they move.
void Flush_Row_Tile(const Refinement_Model::Refinement_Job& job, Point_Block_Work& w);

// Empties the tile.
void Reset_Row_Tile(Block_Row_Tile& t);

}  // namespace Refinement_Cycle
