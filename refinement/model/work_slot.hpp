// The working storage of one engine routine, held by the job. The routine keeps its own type
// for it beside its code (the storage's layout is the routine's business alone) and reaches it
// through Get<T>(), which makes it on the first call of the job and returns the same object on
// every later one, so that a routine allocates nothing once the largest case has been seen.
// A slot serves one routine and one type. It is not copied (a job is not either): two jobs
// never hold one storage.
#pragma once

#include <memory>

namespace Refinement_Model {

class Work_Slot {
public:
    Work_Slot() = default;
    Work_Slot(const Work_Slot&) = delete;
    Work_Slot& operator=(const Work_Slot&) = delete;
    Work_Slot(Work_Slot&&) noexcept = default;
    Work_Slot& operator=(Work_Slot&&) noexcept = default;

    template <class T>
    T& Get() {
        if (!storage_) storage_ = Storage(new T(), &Delete<T>);
        return *static_cast<T*>(storage_.get());
    }

private:
    using Storage = std::unique_ptr<void, void (*)(void*)>;
    template <class T>
    static void Delete(void* p) {
        delete static_cast<T*>(p);
    }

    Storage storage_{nullptr, nullptr};
};

}  // namespace Refinement_Model
