// Tables filled from constants and then read by every thread of a program.
//
// A fill writes only the entries that differ from their constant values, under the table's
// lock: a second fill of a complete table writes nothing, so it can run while other threads
// read the table, and a fill after a caller changed an entry still gives the constant value
// back. The flag `filled` lets a reader that fills on first use test the table without the
// lock; it is set (release) after the last entry is written and cleared when the table is
// released. Releasing a table that another thread reads remains the caller's error: a table
// shared by concurrent jobs is filled and kept, never released in between.
#pragma once

#include <atomic>
#include <mutex>

namespace LTMD_Shared_Table {

struct Table_Guard {
    std::mutex lock;
    std::atomic<bool> filled{false};
};

// Gives `to` the value `from` unless it holds it already; a read alone when nothing changed.
template <class To, class From>
void Set_If_Different(To& to, const From& from) {
    if (!(to == from)) to = from;
}

// True once the table is filled (and not released since): a reader may then use it.
inline bool Is_Filled(const Table_Guard& guard) { return guard.filled.load(std::memory_order_acquire); }

}  // namespace LTMD_Shared_Table
