// The error pair every library module keeps: a flag and a message of at most a given
// length, held without trailing blanks. Each module owns its own pair (its flag and its
// message variable); these helpers are the one way to set, clear, save and restore one. The
// pairs are thread_local: a routine sets the pair of the thread that called it, so that a job
// on its own thread sees its own errors and no other job's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"

namespace LTMD_Error_Pairs {

// Sets the pair: the flag true, the message cut at length and stripped of trailing blanks.
inline void Set_Error_Pair(bool& flag, std::string& message, std::string_view text, std::size_t length) {
    flag = true;
    message.assign(LTMD_Text_Utilities::Trim_Right(text.substr(0, length)));
}

inline void Clear_Error_Pair(bool& flag, std::string& message) {
    flag = false;
    message.clear();
}

// Keeps a copy of a pair and puts it back when the scope ends, for routines that call
// others which clear or set the pair but must leave the caller's pair as it was.
class Saved_Error_Pair {
public:
    Saved_Error_Pair(bool& flag, std::string& message) : flag_(flag), message_(message), saved_flag_(flag), saved_message_(message) {}
    Saved_Error_Pair(const Saved_Error_Pair&) = delete;
    Saved_Error_Pair& operator=(const Saved_Error_Pair&) = delete;
    ~Saved_Error_Pair() {
        if (!released_) {
            flag_ = saved_flag_;
            message_ = std::move(saved_message_);
        }
    }
    // Keeps whatever the pair holds now instead of restoring the saved copy.
    void Release() { released_ = true; }
    bool Saved_Flag() const { return saved_flag_; }
    const std::string& Saved_Message() const { return saved_message_; }

private:
    bool& flag_;
    std::string& message_;
    bool saved_flag_;
    std::string saved_message_;
    bool released_ = false;
};

}  // namespace LTMD_Error_Pairs
