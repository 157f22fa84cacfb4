// Another process that holds the lock of a job's control file (runtime::Lock_Job_File) while
// the object lives, as a second run of the job would: a test checks that a run is refused
// meanwhile.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/runtime/whole_file.hpp"

namespace test_support {

class Job_Lock_Holder {
public:
    explicit Job_Lock_Holder(const std::string& control_file) {
        int locked[2], release[2];
        if (::pipe(locked) != 0) return;
        if (::pipe(release) != 0) {
            ::close(locked[0]);
            ::close(locked[1]);
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            // the child keeps only its own ends, so that the parent's close ends its wait
            ::close(locked[0]);
            ::close(release[1]);
            char byte = runtime::Lock_Job_File(control_file).empty() ? 'y' : 'n';
            if (::write(locked[1], &byte, 1) != 1 || ::read(release[0], &byte, 1) < 0) ::_exit(2);
            ::_exit(0);
        }
        ::close(locked[1]);
        ::close(release[0]);
        release_ = release[1];
        char byte = 0;
        holding_ = pid_ > 0 && ::read(locked[0], &byte, 1) == 1 && byte == 'y';
        ::close(locked[0]);
    }
    ~Job_Lock_Holder() { Release(); }
    Job_Lock_Holder(const Job_Lock_Holder&) = delete;
    Job_Lock_Holder& operator=(const Job_Lock_Holder&) = delete;

    // Whether the other process took the lock.
    bool Holding() const { return holding_; }

    // The other process lets the lock go and ends.
    void Release() {
        if (release_ >= 0) ::close(release_);
        release_ = -1;
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        holding_ = false;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

}  // namespace test_support
