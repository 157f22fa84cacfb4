// A program's state is one record: the program's main makes it and installs it for the run
// (Record_Scope), and the program's windows and routines reach it through Current_Record.
// Resetting the state is assigning a newly made record. Where no main installed one (a test
// that builds only part of a program), the routines work on a start record made on first use.
#pragma once

#include <tuple>

namespace runtime {

template <class Record>
Record*& Installed_Record() {
    static Record* installed = nullptr;
    return installed;
}

template <class Record>
Record& Current_Record() {
    Record*& installed = Installed_Record<Record>();
    if (installed == nullptr) {
        static Record start;
        installed = &start;
    }
    return *installed;
}

// Installs a record for the lifetime of the scope (the program's main, or a test), then puts
// back the one installed before.
template <class Record>
class Record_Scope {
public:
    explicit Record_Scope(Record& record) : previous_(Installed_Record<Record>()) {
        Installed_Record<Record>() = &record;
    }
    ~Record_Scope() { Installed_Record<Record>() = previous_; }
    Record_Scope(const Record_Scope&) = delete;
    Record_Scope& operator=(const Record_Scope&) = delete;

private:
    Record* previous_;
};

// Installs the parts of a record made of several (one per group of a program, each reached
// through its own Current_Record) for the lifetime of the scope, then puts back those installed
// before.
template <class... Parts>
class Parts_Scope {
public:
    explicit Parts_Scope(Parts&... parts) : scopes_(parts...) {}

private:
    std::tuple<Record_Scope<Parts>...> scopes_;
};

}  // namespace runtime
