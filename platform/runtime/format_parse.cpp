// Parsing of format texts into descriptor programs, with a cache keyed by the text.
#include "platform/runtime/format_internal.hpp"

#include <algorithm>
#include <cctype>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace runtime::detail {

namespace {

// Recursive descent over one format text, used for a single Run. Parse_Items handles one
// parenthesis level and calls itself for a nested group, appending nodes in text order between
// Group_Begin and Group_End. A failure stores its reason in error_ and travels up as false until
// Run turns it into a result.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    std::shared_ptr<Format_Program> Run(Io_Result& result) {
        auto program = std::make_shared<Format_Program>();
        program_ = program.get();
        Skip_Blanks();
        // Only the outermost parenthesis is taken here and it gets no node of its own; Parse_Items
        // at depth 1 consumes the matching ')'.
        if (!Take('(')) return Fail(result, "a format must begin with '('");
        long long steps = 0;
        if (!Parse_Items(1, steps)) return Fail(result, error_);
        // Count stops at Max_Format_Steps + 1, so this test still catches a total that would have
        // been far larger.
        if (steps > Max_Format_Steps)
            return Fail(result, "one pass through it takes more than " + std::to_string(Max_Format_Steps) +
                                    " steps with its repeat counts multiplied out");
        // Whatever follows the closing parenthesis is ignored, as gfortran does.
        for (const Format_Node& node : program_->nodes)
            if (Is_Data(node.edit)) program_->has_data = true;
        return program;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    // Borrowed from the shared_ptr that Run holds, so it is valid only while Run is executing.
    Format_Program* program_ = nullptr;
    std::string error_;

    std::shared_ptr<Format_Program> Fail(Io_Result& result, const std::string& why) {
        // A hostile text may be huge: the message quotes its start only.
        constexpr std::size_t quoted = 60;
        const std::string shown = text_.size() <= quoted ? std::string(text_) : std::string(text_.substr(0, quoted)) + "...";
        result = {Io_Result::Bad_Format, "bad format " + shown + ": " + why};
        return nullptr;
    }

    void Skip_Blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    // Next significant character in upper case, or '\0' at the end. It also moves pos_ onto that
    // character, which is why callers may read text_[pos_] or advance pos_ by one straight
    // afterwards.
    char Peek() {
        Skip_Blanks();
        return pos_ < text_.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_]))) : '\0';
    }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    bool Bad(const std::string& why) {
        error_ = why;
        return false;
    }
    // An unsigned number (blanks inside are insignificant), or -1 when none follows. A number
    // past every bound comes back as Too_Large, which each bound refuses.
    static constexpr int Too_Large = Max_Format_Repeat + Max_Format_Field + 1;
    int Number() {
        if (!std::isdigit(static_cast<unsigned char>(Peek()))) return -1;
        long long value = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (text_[pos_] - '0');
            // Clamping inside the loop keeps the product from overflowing while the remaining
            // digits are still consumed.
            if (value > Too_Large) value = Too_Large;
            ++pos_;
        }
        return static_cast<int>(value);
    }
    // Whether a number of the format is within its bound; sets the error otherwise.
    bool Within(int value, int bound, const char* what) {
        // An absent number (-1) passes, so whether a number is required has to be checked
        // separately.
        if (value <= bound) return true;
        return Bad(std::string(what) + " larger than " + std::to_string(bound));
    }

    void Add(Format_Node node) { program_->nodes.push_back(std::move(node)); }

    // Adds to `steps` what one pass through the items costs, saturating above the bound so
    // that repeat counts multiplied out cannot overflow.
    static void Count(long long& steps, long long cost) {
        steps = std::min(steps + cost, Max_Format_Steps + 1);
    }

    // Returns true once the ')' of its own level is consumed. Commas are simply skipped, so they
    // may be missing or doubled; one is still needed between two numbers, because Number reads
    // through blanks and takes "1 2" as 12.
    bool Parse_Items(int depth, long long& steps) {
        while (true) {
            char c = Peek();
            if (c == '\0') return Bad("missing ')'");
            if (c == ',') {
                ++pos_;
                continue;
            }
            if (c == ')') {
                ++pos_;
                return true;
            }
            if (c == '\'' || c == '"') {
                // Literals are handled before any sign or count is read, so a repeat count in
                // front of a quote ends up refused as an unexpected character.
                if (!Parse_Literal()) return false;
                Count(steps, std::max<long long>(1, static_cast<long long>(program_->nodes.back().text.size())));
                continue;
            }
            int sign = 1;
            const bool has_sign = c == '-' || c == '+';
            if (has_sign) {
                sign = c == '-' ? -1 : 1;
                ++pos_;
            }
            const int count = Number();
            if (has_sign && count < 0) return Bad("sign without a number");
            c = Peek();
            // P must be tested before the repeat count rules, since its number is a scale factor
            // that may be zero or negative. "1P2F8.3" gives a Scale node with n = 1, then an F
            // node with repeat 2.
            if (count >= 0 && c == 'P') {
                ++pos_;
                if (!Within(count, Max_Format_Field, "scale factor")) return false;
                Format_Node node;
                node.edit = Edit::Scale;
                node.n = sign * count;
                Add(node);
                Count(steps, 1);
                continue;
            }
            if (sign < 0) return Bad("a negative number is only allowed before P");
            // For X the number is a distance, not a repeat, so 0X is accepted here and its upper
            // bound is checked in Parse_Descriptor.
            if (count == 0 && c != 'X') return Bad("repeat count of zero");
            if (c != 'X' && !Within(count, Max_Format_Repeat, "repeat count")) return false;
            const int repeat = count < 0 ? 1 : count;
            if (c == '(') {
                ++pos_;
                // The outermost parentheses count as depth 1. The limit also bounds the recursion,
                // and with it the stack a deeply nested text can use.
                if (depth >= Max_Format_Nesting)
                    return Bad("parentheses nested more than " + std::to_string(Max_Format_Nesting) + " deep");
                const std::size_t begin = program_->nodes.size();
                // Each top-level group overwrites this, so the last one wins; with no group it
                // stays 0. In "(I3,2(F5.1),A)" the nodes are I, Group_Begin, F, Group_End, A, and
                // reversion is 1. It points at Group_Begin itself, so that Next_Data opens the
                // group again with its repeat of 2.
                if (depth == 1) program_->reversion = begin;
                Format_Node open;
                open.edit = Edit::Group_Begin;
                open.repeat = repeat;
                Add(open);
                // The contents are counted apart from the enclosing total so that they can be
                // multiplied. For "3(I2,X)" inner becomes 2, and the group adds 1 + 3 * (2 + 1) =
                // 10 steps.
                long long inner = 0;
                if (!Parse_Items(depth + 1, inner)) return false;
                Format_Node close;
                close.edit = Edit::Group_End;
                Add(close);
                // Each repeat meets the contents and the closing parenthesis.
                Count(steps, 1 + static_cast<long long>(repeat) * (inner + 1));
                continue;
            }
            if (c == '/') {
                ++pos_;
                Format_Node node;
                node.edit = Edit::Slash;
                node.repeat = repeat;
                Add(node);
                Count(steps, repeat);
                continue;
            }
            if (c == ':') {
                ++pos_;
                Format_Node node;
                node.edit = Edit::Colon;
                Add(node);
                Count(steps, 1);
                continue;
            }
            if (!std::isalpha(static_cast<unsigned char>(c))) return Bad(std::string("unexpected '") + c + "'");
            // Both values are passed because repeat is already 1 when no count was given, while
            // count stays -1 and lets control descriptors refuse an explicit one.
            if (!Parse_Descriptor(count, repeat)) return false;
            // Parse_Descriptor adds exactly one node when it succeeds, so back() is the descriptor
            // just read.
            const Format_Node& node = program_->nodes.back();
            const bool moves = node.edit == Edit::X || node.edit == Edit::TR || node.edit == Edit::TL;
            // X, TR and TL cost the columns they move, at least 1 even for a distance of zero;
            // others cost their repeat.
            Count(steps, moves ? std::max(1, node.n) : node.repeat);
        }
    }

    // Expects pos_ on the opening quote, where Peek left it. Characters are read directly rather
    // than through Peek, so blanks and letter case survive.
    bool Parse_Literal() {
        const char quote = text_[pos_++];
        Format_Node node;
        node.edit = Edit::Literal;
        while (true) {
            if (pos_ >= text_.size()) return Bad("unterminated literal");
            const char ch = text_[pos_++];
            if (ch == quote) {
                // A doubled quote stands for one quote character: 'it''s' yields it's.
                if (pos_ < text_.size() && text_[pos_] == quote) {
                    node.text.push_back(quote);
                    ++pos_;
                    continue;
                }
                break;
            }
            node.text.push_back(ch);
        }
        Add(node);
        return true;
    }

    bool Parse_Descriptor(int count, int repeat) {
        const char c = Peek();
        ++pos_;
        Format_Node node;
        node.repeat = repeat;
        auto control = [&](Edit edit) {
            if (count >= 0) return Bad("repeat count before a control descriptor");
            node.edit = edit;
            Add(node);
            return true;
        };
        auto position = [&](Edit edit) {
            if (count >= 0) return Bad("repeat count before a tab descriptor");
            node.edit = edit;
            node.n = Number();
            // Columns for T count from 1, so T0 is refused, while TL0 and TR0 are accepted as
            // moves of nothing.
            if (node.n < 0 || (edit == Edit::T && node.n == 0)) return Bad("tab position required");
            if (!Within(node.n, Max_Format_Field, "tab position")) return false;
            Add(node);
            return true;
        };
        switch (c) {
            case 'X':
                if (!Within(count, Max_Format_Field, "X position")) return false;
                node.edit = Edit::X;
                // The leading number becomes the distance: 5X is one node with n = 5 and repeat 1,
                // and a bare X moves one column.
                node.n = count < 0 ? 1 : count;
                node.repeat = 1;
                Add(node);
                return true;
            case 'T':
                if (Take('L')) return position(Edit::TL);
                if (Take('R')) return position(Edit::TR);
                return position(Edit::T);
            case 'S':
                if (Take('P')) return control(Edit::Sign_Plus);
                if (Take('S')) return control(Edit::Sign_Suppress);
                return control(Edit::Sign_Default);
            case 'B':
                if (Take('N')) return control(Edit::Blank_Null);
                if (Take('Z')) return control(Edit::Blank_Zero);
                return Bad("unknown descriptor B");
            case 'I': node.edit = Edit::I; break;
            case 'F': node.edit = Edit::F; break;
            case 'D': node.edit = Edit::D; break;
            case 'G': node.edit = Edit::G; break;
            case 'A': node.edit = Edit::A; break;
            case 'L': node.edit = Edit::L; break;
            case 'E':
                // The two-letter forms are tried first; otherwise the N or S would be left behind
                // to be read as something else.
                node.edit = Take('N') ? Edit::EN : Take('S') ? Edit::ES : Edit::E;
                break;
            default:
                return Bad(std::string("unknown descriptor ") + c);
        }
        // May be -1 here; the switch further down decides which descriptors can go without a
        // width.
        node.w = Number();
        if (!Within(node.w, Max_Format_Field, "field width")) return false;
        if (Peek() == '.') {
            ++pos_;
            node.d = Number();
            if (node.d < 0) return Bad("digits required after '.'");
            if (!Within(node.d, Max_Format_Field, "digit count")) return false;
        }
        const bool real = node.edit == Edit::F || node.edit == Edit::E || node.edit == Edit::EN ||
                          node.edit == Edit::ES || node.edit == Edit::D || node.edit == Edit::G;
        // Only these kinds take an exponent width, and only after '.d': E10.3E2 gives w = 10, d =
        // 3, e = 2. After F or D an E is left alone and starts the next descriptor.
        if ((node.edit == Edit::E || node.edit == Edit::EN || node.edit == Edit::ES || node.edit == Edit::G) &&
            node.d >= 0 && Peek() == 'E') {
            ++pos_;
            node.e = Number();
            if (node.e <= 0) return Bad("exponent digits required after E");
            if (!Within(node.e, Max_Format_Field, "exponent digit count")) return false;
        }
        switch (node.edit) {
            case Edit::A:
                if (node.d >= 0) return Bad("A takes no digits");
                // An absent width is -1 and allowed for A; only an explicit zero is refused.
                if (node.w == 0) return Bad("A needs a positive width");
                break;
            case Edit::L:
                if (node.w <= 0 || node.d >= 0) return Bad("L needs a positive width");
                break;
            case Edit::I:
                if (node.w < 0) return Bad("I needs a width");
                break;
            default:
                if (real) {
                    if (node.w < 0) return Bad("a width is required");
                    if (node.w == 0 && node.edit != Edit::F && node.edit != Edit::G)
                        return Bad("zero width only for F, G and I");
                    // G0 is the one real form that may omit its digits.
                    if (node.d < 0 && !(node.edit == Edit::G && node.w == 0)) return Bad("digits required ('.d')");
                }
                break;
        }
        Add(node);
        return true;
    }
};

}  // namespace

namespace {

// Hash of a format text that a lookup can take as a view, so that finding a parsed format
// makes no copy of its text: readers look one up for every line or field they read.
struct Format_Text_Hash {
    using is_transparent = void;
    // Lookup by view needs this hash and std::equal_to<> both to be transparent. Stored strings
    // are hashed through the same view, so equal texts get equal hashes.
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace

// Tries this thread's last format, then the shared table, then parses. `result` is written only on
// failure, and failed texts are not cached, so each attempt parses them again and reports the
// error anew.
std::shared_ptr<const Format_Program> Parse_Format(std::string_view text, Io_Result& result) {
    // The format this thread used last: a reader of a file's lines uses one format for every
    // line, and finds it here without the hash and the lock of the shared table. The text's
    // storage is kept from format to format, so that switching makes no allocation once it has
    // grown to the longest text.
    thread_local std::string last_text;
    thread_local std::shared_ptr<const Format_Program> last_program;
    // The null test matters on a new thread, where an empty text would otherwise match the still
    // empty last_text and return nullptr without an error in `result`.
    if (last_program && text == last_text) return last_program;
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const Format_Program>, Format_Text_Hash, std::equal_to<>>
        cache;
    std::shared_ptr<const Format_Program> program;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = cache.find(text);
        // The pointer is copied under the lock because another thread may clear the table as soon
        // as it is released.
        if (it != cache.end()) program = it->second;
    }
    if (!program) {
        // Parsing runs outside the lock so other threads are not held up. Two threads may parse
        // the same text at once; emplace keeps the first program and the other thread goes on with
        // its own equal one.
        program = Parser(text).Run(result);
        if (!program) return nullptr;
        std::lock_guard<std::mutex> lock(mutex);
        // Clearing drops only the table's references; programs still held by a statement or as a
        // thread's last format live on.
        if (cache.size() > 4096) cache.clear();  // texts built at run time must not grow it forever
        cache.emplace(std::string(text), program);
    }
    // Text before program: if this copy runs out of memory, the old text and old program still
    // belong together.
    last_text.assign(text);
    last_program = program;
    return program;
}

}  // namespace runtime::detail
