// Bounded line reading: the characters of a line are taken a piece at a time up to the limit,
// so that no line of any length is held whole.
#include "platform/runtime/bounded_lines.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <istream>
#include <streambuf>

#include "platform/runtime/input_files.hpp"

namespace runtime {

namespace {

std::atomic<Long_Line_Stop> Installed_Stop{nullptr};

// The characters of the current line are looked for in the stream's own buffer, a buffer at a
// time: on glibc the bounds of a FILE's read buffer are the two fields through which its
// getc_unlocked macro reads, so taking characters by moving the first of them leaves the stream
// exactly as a getc per character would (ftell, fseek, ungetc and a later getc all agree).
// Elsewhere, and whenever the buffer is empty, a getc_unlocked refills it.
struct Buffered_Chars {
    const char* begin;
    std::size_t size;
};

Buffered_Chars Held_Chars(std::FILE* file) {
#if defined(__GLIBC__)
    if (file->_IO_read_ptr < file->_IO_read_end)
        return {file->_IO_read_ptr, std::size_t(file->_IO_read_end - file->_IO_read_ptr)};
#else
    (void)file;
#endif
    return {nullptr, 0};
}

void Take_Chars(std::FILE* file, std::size_t n) {
#if defined(__GLIBC__)
    file->_IO_read_ptr += n;
#else
    (void)file;
    (void)n;
#endif
}

}  // namespace

Line_Read Read_Bounded_Line(std::FILE* file, std::string& line, std::size_t limit) {
    // A CR that ends a line of limit characters comes before its LF: limit + 1 characters are
    // held, and one more that is no line end makes the line too long (it is taken, so that no
    // more than two characters past the limit are read).
    const std::size_t room = limit + 1;
    line.clear();
    bool any = false, ended = false, over = false;
    ::flockfile(file);
    while (!ended && !over) {
        if (const Buffered_Chars held = Held_Chars(file); held.size > 0) {
            any = true;
            const std::size_t open = room - line.size();
            const std::size_t look = std::min(held.size, open + 1);
            const void* lf = std::memchr(held.begin, '\n', look);
            if (lf) {
                const std::size_t k = std::size_t(static_cast<const char*>(lf) - held.begin);
                line.append(held.begin, k);
                Take_Chars(file, k + 1);
                ended = true;
            } else if (look > open) {
                line.append(held.begin, open);
                Take_Chars(file, open + 1);
                over = true;
            } else {
                line.append(held.begin, look);
                Take_Chars(file, look);
            }
            continue;
        }
        const int c = getc_unlocked(file);
        if (c == EOF) break;
        any = true;
        if (c == '\n') ended = true;
        else if (line.size() == room) over = true;
        else line.push_back(char(c));
    }
    ::funlockfile(file);
    if (!any) return Line_Read::End;
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    if (!over && line.size() <= limit) return Line_Read::Line;
    line.resize(limit);
    return Line_Read::Too_Long;
}

Line_Read Read_Bounded_Line(std::istream& in, std::string& line, std::size_t limit) {
    // The stream's own getline finds the line end a buffer at a time; it is asked for at most a
    // piece at a time, so that a line is never held past its limit and two characters.
    line.clear();
    if (!in.good()) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return Line_Read::End;
    }
    const std::size_t room = limit + 1;
    std::array<char, 4096> piece;
    bool any = false, ended = false;
    for (;;) {
        const std::size_t want = std::min(piece.size(), room - line.size() + 1);
        // getline stores at most want - 1 characters; a line end just after them is taken too
        in.getline(piece.data(), std::streamsize(want));
        const std::size_t got = std::size_t(in.gcount());
        if (got > 0) any = true;
        if (!in.fail() && !in.eof()) {
            // the line end was taken (it is counted in gcount, not stored)
            line.append(piece.data(), got - 1);
            ended = true;
            break;
        }
        if (in.eof()) {
            // the input ended: a last line without its line end, or nothing at all
            line.append(piece.data(), got);
            break;
        }
        // want - 1 characters stored and no line end yet
        line.append(piece.data(), got);
        in.clear(in.rdstate() & ~std::ios::failbit);
        if (line.size() >= room) {
            // one character more that is no line end makes the line too long
            const int c = in.rdbuf()->sbumpc();
            if (c == '\n') ended = true;
            else if (c == std::char_traits<char>::eof()) in.setstate(std::ios::eofbit);
            else {
                line.resize(limit);
                return Line_Read::Too_Long;
            }
            break;
        }
    }
    if (!any) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return Line_Read::End;
    }
    // a last line without its line end reads as a line: the stream stays usable for the caller's
    // next call, which then meets the end
    if (in.eof() && !ended) in.clear(in.rdstate() & ~std::ios::failbit);
    if (ended && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() <= limit) return Line_Read::Line;
    line.resize(limit);
    return Line_Read::Too_Long;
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
