// Tables filled from constants and then read by every thread of a program.
//
// A fill writes only the entries that differ from their constant values, under the table's
// lock: a second fill of a complete table writes nothing, so it can run while other threads
// read the table, and a fill after a caller changed an entry still gives the constant value
// back. The flag `filled` lets a reader that fills on first use test the table without the
// lock; it is set (release) after the last entry is written and cleared when the table is
// released.
//
// Tables that the library's routines fill, read and release around one call (the scattering
// and bond-valence tables) also note which threads filled them: a release by one thread frees
// the storage only when no other thread has filled the table and not released it yet, so one
// job's release does not free the table another job is reading; the last release frees it.
// A single thread sees the plain meaning: after its release the table is not allocated.
// Emptying or changing a table by hand while other threads read it remains the caller's error.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace LTMD_Shared_Table {

struct Table_Guard {
    std::mutex lock;
    std::atomic<bool> filled{false};
    std::vector<std::thread::id> users;  // threads that filled the table and have not released it
};

// Under the guard's lock: notes the calling thread as a user of the table.
inline void Note_User(Table_Guard& guard) {
    const std::thread::id me = std::this_thread::get_id();
    if (std::find(guard.users.begin(), guard.users.end(), me) == guard.users.end()) guard.users.push_back(me);
}

// Under the guard's lock: the calling thread is no user any more; true when no other thread
// is, so that the storage may be freed.
inline bool Last_User_Leaves(Table_Guard& guard) {
    std::erase(guard.users, std::this_thread::get_id());
    return guard.users.empty();
}

// Gives `to` the value `from` unless it holds it already; a read alone when nothing changed.
template <class To, class From>
void Set_If_Different(To& to, const From& from) {
    if (!(to == from)) to = from;
}

// True once the table is filled (and not released since): a reader may then use it.
inline bool Is_Filled(const Table_Guard& guard) { return guard.filled.load(std::memory_order_acquire); }

// For the readers that load a table on first use: fills it when it is not filled (or was
// emptied by a caller).
template <class Table, class Fill>
void Fill_When_Needed(const Table& table, const Table_Guard& guard, Fill fill) {
    if (!Is_Filled(guard) || table.empty()) fill();
}

// Under the guard's lock: frees the table's storage, so that it reads as not allocated.
template <class Record>
void Free_Storage(std::vector<Record>& table, Table_Guard& guard) {
    guard.filled.store(false, std::memory_order_release);
    std::vector<Record>().swap(table);
}

// Takes the guard's lock and frees the table's storage.
template <class Record>
void Release(std::vector<Record>& table, Table_Guard& guard) {
    const std::lock_guard<std::mutex> hold(guard.lock);
    Free_Storage(table, guard);
}

}  // namespace LTMD_Shared_Table
