// The derivative rows of a block's points, formed a tile of points at a time.

#include "refinement/cycle/block_rows.hpp"

#include <algorithm>
#include <array>
#include <cstddef>

#include "refinement/cycle/block_normal_sums.hpp"
#include "refinement/cycle/point_blocks.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

// The tile's reflections in increasing order (they are kept nearly in order: insertion).
void Order_Reflections(Block_Row_Tile& t) {
    t.Order.resize(std::size_t(t.Used));
    for (int a = 0; a < t.Used; ++a) {
        int b = a;
        const int k = t.Keys[std::size_t(a)].K;
        while (b > 0 && t.Keys[std::size_t(t.Order[std::size_t(b - 1)])].K > k) {
            t.Order[std::size_t(b)] = t.Order[std::size_t(b - 1)];
            --b;
        }
        t.Order[std::size_t(b)] = a;
    }
}

// The index of the kept reflection of slot s for reflection k in the tile, a new one when
// there is none.
std::size_t Tile_Reflection_Of(Block_Row_Tile& t, int k, int s, const Reflection_Row_Tag& row) {
    if (t.By_Slot.size() < std::size_t(s)) t.By_Slot.resize(std::size_t(s), 0);
    const int kept = t.By_Slot[std::size_t(s - 1)] - 1;
    if (kept >= 0 && kept < t.Used) {
        const Tile_Reflection_Key& key = t.Keys[std::size_t(kept)];
        if (key.K == k && key.S == s && key.Row == &row) return std::size_t(kept);
    }
    if (t.Reflections.size() <= std::size_t(t.Used)) {
        t.Reflections.resize(std::size_t(t.Used) + 32);
        t.Keys.resize(t.Reflections.size());
    }
    Tile_Reflection_Key& key = t.Keys[std::size_t(t.Used)];
    key.K = k;
    key.S = s;
    key.Row = &row;
    key.Taken = 0;
    key.Taken_Count = 0;
    t.By_Slot[std::size_t(s - 1)] = ++t.Used;
    return std::size_t(t.Used - 1);
}

}  // namespace

void Reset_Row_Tile(Block_Row_Tile& t) {
    t.Used = 0;
    t.Late.clear();
    t.Columns = 0;
    t.Open = -1;
    t.Last = -1;
    t.Open_Late = false;
    t.Direct = false;
}

void Start_Tile_Point(Point_Block_Work& w) {
    Block_Row_Tile& t = w.tile;
    // a column left open belongs to a point that was not recorded: its terms are dropped
    t.Open = -1;
    t.Last = -1;
    t.Open_Late = false;
    t.Direct = false;
}

bool Keep_New_Tile_Terms(const Refinement_Job& job, Point_Block_Work& w, int k, int s, const Reflection_Row_Tag& row,
                         float Iw, const std::array<float, 12>& f) {
    Block_Row_Tile& t = w.tile;
    if (t.Direct || row.npar != w.npar || k < 1 || s < 1) return false;
    if (t.Open_Late) {
        Leave_Tile_Point(job, w);
        return false;
    }
    if (t.Open < 0) {
        if (t.Columns == Tile_Points) Flush_Row_Tile(job, w);
        t.Open = t.Columns++;
        t.Record[std::size_t(t.Open)] = -1;
    }
    const std::size_t kept = Tile_Reflection_Of(t, k, s, row);
    Put_Column_Terms(t.Reflections[kept], t.Keys[kept], t.Open, Iw, f);
    return true;
}

void Keep_Tile_Late_Term(Point_Block_Work& w, int index, float value) {
    Block_Row_Tile& t = w.tile;
    t.Late.push_back({t.Open, index, value});
    t.Open_Late = true;
}

namespace {

// The terms column c of the tile keeps, added to the row `deriv` one reflection after the
// other in increasing order and then the late ones, as the point routine adds them.
void Column_Into_Row(const Refinement_Job& job, Block_Row_Tile& t, int c, float* deriv) {
    const Reflection_Row_Store& store = job.Reflection_Rows_Work;
    Order_Reflections(t);
    for (int o : t.Order) {
        const Tile_Reflection_Key& r = t.Keys[std::size_t(o)];
        if (!(r.Taken >> c & 1u)) continue;
        const std::size_t base = std::size_t(r.S - 1) * std::size_t(store.capacity);
        const float* terms = t.Reflections[std::size_t(o)].Terms.data() + std::size_t(c) * Tile_Column_Stride;
        const float Iw = terms[0];
        const float* value = store.value.data() + base;
        for (int e = 0; e < r.Row->with_role; ++e) {
            const std::size_t m = Profile7_Factor_Of_Role[store.role[base + std::size_t(e)]];
            deriv[store.index[base + std::size_t(e)]] += value[e] * Iw * (m < 12 ? terms[1 + m] : 1.0f);
        }
        const float* plain = value + r.Row->with_role;
        for (int q = 0; q < r.Row->runs; ++q) {
            float* d = deriv + store.run_first[base + std::size_t(q)];
            for (int j = 0; j < store.run_length[base + std::size_t(q)]; ++j) d[j] += plain[j] * Iw * 1.0f;
            plain += store.run_length[base + std::size_t(q)];
        }
    }
    for (const Tile_Late_Term& l : t.Late)
        if (l.Column == c) deriv[l.Index] += l.Value;
}

}  // namespace

void Leave_Tile_Point(const Refinement_Job& job, Point_Block_Work& w) {
    Block_Row_Tile& t = w.tile;
    const int c = t.Open;
    const int last = t.Last;
    t.Open = -1;
    t.Last = -1;
    t.Open_Late = false;
    t.Direct = true;
    // the open point's terms leave the tile; a point recorded from it keeps them there, and
    // its row is formed again here (the point routine's row, for whoever reads it)
    if (c >= 0)
        Column_Into_Row(job, t, c, w.deriv.data());
    else if (last >= 0)
        Column_Into_Row(job, t, last, w.deriv.data());
}

bool Record_Tile_Point(const Refinement_Job& job, Point_Block_Work& w, int npar, int place) {
    Block_Row_Tile& t = w.tile;
    if (t.Open < 0) return false;
    if (npar != w.npar) {
        Leave_Tile_Point(job, w);
        return false;
    }
    t.Record[std::size_t(t.Open)] = place;
    t.Last = t.Open;
    t.Open = -1;
    t.Open_Late = false;
    return true;
}

void Flush_Row_Tile(const Refinement_Job& job, Point_Block_Work& w) {
    Block_Row_Tile& t = w.tile;
    if (t.Open >= 0) Leave_Tile_Point(job, w);
    // the point just recorded: its row is also the block's derivative row, as the point
    // routine leaves it
    const int last_place = t.Last >= 0 ? t.Record[std::size_t(t.Last)] : -1;
    if (t.Columns == 0) {
        Reset_Row_Tile(t);
        return;
    }
    const bool direct = t.Direct;
    const int npar = w.npar;
    const Reflection_Row_Store& store = job.Reflection_Rows_Work;
    t.Values.assign(std::size_t(npar) * Tile_Points, 0.0f);
    float* tile = t.Values.data();
    Order_Reflections(t);
    std::array<std::uint32_t, Tile_Points> taken;  // by column: whether it took the reflection
    for (int o : t.Order) {
        const Tile_Reflection_Key& r = t.Keys[std::size_t(o)];
        const std::size_t base = std::size_t(r.S - 1) * std::size_t(store.capacity);
        const float* value = store.value.data() + base;
        for (std::size_t c = 0; c < taken.size(); ++c) taken[c] = r.Taken >> c & 1u;
        Add_Tile_Reflection(tile, t.Reflections[std::size_t(o)].Terms.data(),
                            r.Taken_Count == t.Columns ? nullptr : taken.data(),
                            store.index.data() + base, value,
                            store.role.data() + base, r.Row->with_role, value + r.Row->with_role,
                            store.run_first.data() + base, store.run_length.data() + base, r.Row->runs);
    }
    for (const Tile_Late_Term& l : t.Late) tile[std::size_t(l.Index) * Tile_Points + std::size_t(l.Column)] += l.Value;
    // the recorded points' rows; the columns past the tile's points hold none
    for (int c = t.Columns; c < Tile_Points; ++c) t.Record[std::size_t(c)] = -1;
    Tile_Rows_Out(tile, npar, t.Record.data(), w.rows.data(), w.active.data());
    if (last_place >= 0)
        std::copy_n(w.rows.data() + std::size_t(last_place) * std::size_t(npar), npar, w.deriv.data());
    Reset_Row_Tile(t);
    t.Direct = direct || last_place >= 0;
}

}  // namespace Refinement_Cycle
