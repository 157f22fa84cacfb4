// Unit tables: which table of connected files the unit routines of a thread use.
#pragma once

namespace runtime {

namespace detail {
struct Unit_Slots;
}

// A table of units 1 to Max_Unit and the files connected to them. The process has one, which
// every thread uses unless it has installed another with a Unit_Table_Scope: a job driver gives
// each job its own table, so that two jobs on two threads each write their own listing on unit
// 7. Unit 6 is standard output in every table. A table that ends closes the files still
// connected to it (the process's own lives until the program ends).
struct Unit_Table {
    Unit_Table();
    ~Unit_Table();
    Unit_Table(const Unit_Table&) = delete;
    Unit_Table& operator=(const Unit_Table&) = delete;
    detail::Unit_Slots* slot_table;  // owned; made and freed with the table
};

// Makes the calling thread use `table` for every unit routine until the scope ends, then the
// table it used before. Scopes on one thread end in the reverse order of their start.
class Unit_Table_Scope {
public:
    explicit Unit_Table_Scope(Unit_Table& table);
    ~Unit_Table_Scope();
    Unit_Table_Scope(const Unit_Table_Scope&) = delete;
    Unit_Table_Scope& operator=(const Unit_Table_Scope&) = delete;

private:
    Unit_Table* outer_;
};

// The table the calling thread uses: the one of its innermost scope, else the process's.
Unit_Table& Current_Unit_Table();

}  // namespace runtime
