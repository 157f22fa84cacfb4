// Bounded line reading: the characters of a line are taken a piece at a time up to the limit,
// so that no line of any length is held whole.
#include "platform/runtime/bounded_lines.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <istream>
#include <streambuf>
#include <vector>

#include "platform/runtime/input_files.hpp"

namespace runtime {

namespace {

std::atomic<Long_Line_Stop> Installed_Stop{nullptr};

// Gathers the characters of a line in a piece on the stack and appends whole pieces, so that
// the line grows a piece at a time, never past its limit and one character.
class Line_Pieces {
public:
    explicit Line_Pieces(std::string& line) : line_(line) { line_.clear(); }
    std::size_t Size() const { return line_.size() + held_; }
    void Add(char c) {
        piece_[held_++] = c;
        if (held_ == piece_.size()) Flush();
    }
    // The line as read: a CR before the line end dropped, a line over the limit cut to it.
    Line_Read Finish(bool ended, std::size_t limit) {
        Flush();
        if (ended && !line_.empty() && line_.back() == '\r') line_.pop_back();
        if (line_.size() <= limit) return Line_Read::Line;
        line_.resize(limit);
        return Line_Read::Too_Long;
    }

private:
    void Flush() {
        line_.append(piece_.data(), held_);
        held_ = 0;
    }
    std::string& line_;
    std::array<char, 4096> piece_{};
    std::size_t held_ = 0;
};

}  // namespace

Line_Read Read_Bounded_Line(std::FILE* file, std::string& line, std::size_t limit) {
    // The characters go to a buffer of the thread's, grown as a line needs (never past the
    // limit and two characters) and kept from line to line, then into the line at once.
    thread_local std::vector<char> held(4096);
    std::size_t n = 0;
    bool any = false, ended = false, over = false;
    ::flockfile(file);
    for (int c; (c = getc_unlocked(file)) != EOF;) {
        any = true;
        if (c == '\n') {
            ended = true;
            break;
        }
        // A CR that ends a line of limit characters comes before its LF: limit + 1 characters
        // are held, and one more that is no line end makes the line too long.
        if (n > limit) {
            over = true;
            break;
        }
        if (n == held.size()) held.resize(std::min(held.size() * 2, limit + 2));
        held[n++] = char(c);
    }
    ::funlockfile(file);
    if (!any) return Line_Read::End;
    if (ended && n > 0 && held[n - 1] == '\r') --n;
    const Line_Read read = over || n > limit ? Line_Read::Too_Long : Line_Read::Line;
    line.assign(held.data(), std::min(n, limit));
    // a buffer grown for a line of megabytes is not kept for the lines after it
    if (held.size() > (std::size_t(1) << 20)) {
        held.assign(4096, '\0');
        held.shrink_to_fit();
    }
    return read;
}

Line_Read Read_Bounded_Line(std::istream& in, std::string& line, std::size_t limit) {
    Line_Pieces pieces(line);
    bool any = false, ended = false;
    std::streambuf* buffer = in.rdbuf();
    if (buffer && in.good()) {
        using traits = std::char_traits<char>;
        for (int c; pieces.Size() <= limit + 1 && (c = buffer->sbumpc()) != traits::eof();) {
            any = true;
            if (c == '\n') {
                ended = true;
                break;
            }
            pieces.Add(char(c));
        }
    }
    if (!any) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return Line_Read::End;
    }
    return pieces.Finish(ended, limit);
}

bool Skip_Rest_Of_Line(std::istream& in) {
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return false;
    for (int c; (c = buffer->sbumpc()) != std::char_traits<char>::eof();)
        if (c == '\n') return true;
    return false;
}

std::string Long_Line_Text(std::string_view file, long long line, std::size_t limit) {
    return "Line " + std::to_string(line) + " of " + Quoted_Input(file) + " is longer than " + std::to_string(limit) +
           " characters: the file is not read";
}

void Set_Long_Line_Stop(Long_Line_Stop stop) { Installed_Stop.store(stop); }

void Stop_On_Long_Line(const std::string& text) {
    if (const Long_Line_Stop stop = Installed_Stop.load()) stop(text);
}

Long_Line_Stop_Scope::Long_Line_Stop_Scope(Long_Line_Stop stop) : previous_(Installed_Stop.exchange(stop)) {}

Long_Line_Stop_Scope::~Long_Line_Stop_Scope() { Installed_Stop.store(previous_); }

}  // namespace runtime
