// The scene-file reader: the file is read whole first (a file that cannot be read changes
// nothing), then the scene is emptied and every line is scanned for its keywords, which fill the
// scene through the owners' operations.
#include "viewers/structure3d/io/scene_reader.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>

#include "viewers/structure3d/io/scene_reader_internal.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/render/frame.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/element_table.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Scenexa {

namespace Reader_Detail {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool Blank(char c) { return c == ' ' || c == '\t'; }
bool Separator(char c) { return Blank(c) || c == ','; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

// What follows a keyword: names (free-format items, or blank-separated words for the atom
// lines), then numbers; a text keyword takes the rest of the line and holds no further keyword.
struct Key_Form {
    std::string_view word;
    Key key;
    int names = 0;
    int numbers = 0;
    bool words = false;      // names as blank-separated words
    bool text = false;       // the rest of the line is a text
    bool follows = false;    // may stand after the items of another keyword
};

constexpr Key_Form Key_Forms[] = {
    {"BOX", Key::Box, 0, 6},
    {"CELL", Key::Cell, 0, 6},
    {"SPACEG", Key::Spaceg, 0, 0, false, true},
    {"SPGR", Key::Spgr, 0, 0, false, true},
    {"GENR", Key::Genr, 0, 0, false, true},
    {"ATOM", Key::Atom, 2, 3, true},
    {"BOND", Key::Bond, 2, 2, false, false, true},
    {"CONN", Key::Conn, 2, 2, false, false, true},
    {"POLY", Key::Poly, 1, 0, false, false, true},
    {"COLOR", Key::Color, 0, 4, false, false, true},
    {"RADIUS", Key::Radius, 0, 1, false, false, true},
    {"NODISPLAY", Key::Nodisplay, 0, 0, false, false, true},
    {"MULTIPLE", Key::Multiple, 0, 0, false, false, true},
    {"EDGE", Key::Edge, 0, 0, false, false, true},
    {"EDGES", Key::Edge, 0, 0, false, false, true},
    {"EDGECOL", Key::Edgecol, 0, 3, false, false, true},
    {"ENVELOP", Key::Envelop, 0, 4, false, false, true},
    {"ENVELOPCOL", Key::Envelopcol, 0, 4, false, false, true},
    {"SCALE", Key::Scale, 0, 1, false, false, true},
    {"GROUP", Key::Group, 0, 0, false, false, true},
    {"BKG", Key::Bkg, 0, 4, false, false, true},
    {"VIEW", Key::View, 0, 3, false, false, true},
    {"SVIEW", Key::View, 0, 3, false, false, true},
    {"ROTXYZ", Key::Rotxyz, 0, 3, false, false, true},
    {"ROTAX", Key::Rotax, 0, 4, false, false, true},
    {"SPHER", Key::Spher, 0, 2, false, false, true},
    {"MOLECULE", Key::Molecule, 0, 0, false, false, true},
    {"ARROW_DISP", Key::Arrow_Disp, 0, 0, false, false, true},
    {"SPHERICAL", Key::Spherical, 0, 0, false, false, true},
    {"MAG_STRUCTURE", Key::Mag_Structure},
    {"END_MAG_STRUCTURE", Key::End_Mag_Structure},
    {"LATTICE", Key::Lattice, 0, 0, false, true},
    {"MAGCENT", Key::Magcent},
    {"K", Key::K, 0, 3},
    {"KVECT", Key::Kvect, 0, 3},
    {"SYMM", Key::Symm, 0, 0, false, true},
    {"MSYM", Key::Msym, 0, 0, false, true},
    {"MATOM", Key::Matom, 2, 3, true},
    {"SKP", Key::Skp, 0, 9},
};

struct Word {
    std::size_t begin = 0, end = 0;
};

// The next blank-separated word at or after pos.
std::optional<Word> Next_Word(std::string_view line, std::size_t pos) {
    while (pos < line.size() && Blank(line[pos])) ++pos;
    if (pos >= line.size()) return std::nullopt;
    Word w{pos, pos};
    while (w.end < line.size() && !Blank(line[w.end])) ++w.end;
    return w;
}

// The keyword a word names: the word itself, or the word up to a ':' or '=' that ends it
// ("Cell:", "K=0.5"); `after` is the offset behind the keyword and its mark.
const Key_Form* Word_Key(std::string_view line, const Word& w, std::size_t& after) {
    std::string upper;
    for (std::size_t i = w.begin; i < w.end; ++i) upper += Upper(line[i]);
    for (const Key_Form& f : Key_Forms) {
        if (upper == f.word) {
            after = w.end;
            return &f;
        }
        if (upper.size() > f.word.size() && upper.starts_with(f.word) &&
            (upper[f.word.size()] == ':' || upper[f.word.size()] == '=')) {
            after = w.begin + f.word.size() + 1;
            return &f;
        }
    }
    return nullptr;
}

// The offset behind the items of a keyword whose arguments start at pos: its names, then as many
// of its numbers as read.
std::size_t Skip_Items(std::string_view line, std::size_t pos, const Key_Form& f) {
    if (f.words) {
        for (int i = 0; i < f.names; ++i) {
            const auto w = Next_Word(line, pos);
            if (!w) return line.size();
            pos = w->end;
        }
    } else if (f.names > 0) {
        Items items(line.substr(pos));
        for (int i = 0; i < f.names; ++i) items.Next();
        pos += items.Position();
    }
    for (int i = 0; i < f.numbers; ++i) {
        Items items(line.substr(pos));
        const auto item = items.Next();
        float v = 0.0f;
        if (!item || !To_Real(*item, v)) break;
        pos += items.Position();
    }
    return pos;
}

}  // namespace

namespace {

enum class Real_Text { Number, Non_Finite, Not_A_Number };

Real_Text Read_Real_Text(std::string_view item, float& value) {
    std::string t(item);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    for (char& c : t)
        if (c == 'd' || c == 'D') c = 'e';
    if (t.empty()) return Real_Text::Not_A_Number;
    // A Fortran real may end in its decimal point ("5.") or start with it (".5").
    double v = 0.0;
    const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (p != t.data() + t.size()) return Real_Text::Not_A_Number;
    // Out of range: too large (1e400) when the exponent is not negative, else too small to hold.
    if (ec == std::errc::result_out_of_range) {
        const std::size_t e = t.find_first_of("eE");
        const bool small = e != std::string::npos && e + 1 < t.size() && t[e + 1] == '-';
        return small ? Real_Text::Not_A_Number : Real_Text::Non_Finite;
    }
    if (ec != std::errc()) return Real_Text::Not_A_Number;
    if (!std::isfinite(v) || std::fabs(v) > 3.0e38) return Real_Text::Non_Finite;
    value = float(v);
    return Real_Text::Number;
}

}  // namespace

bool To_Real(std::string_view item, float& value) { return Read_Real_Text(item, value) == Real_Text::Number; }

bool Non_Finite_Real(std::string_view item) {
    float unused = 0.0f;
    return Read_Real_Text(item, unused) == Real_Text::Non_Finite;
}

bool To_Integer(std::string_view item, int& value) {
    if (!item.empty() && item[0] == '+') item.remove_prefix(1);
    if (item.empty()) return false;
    int v = 0;
    const auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
    if (ec != std::errc() || p != item.data() + item.size()) return false;
    value = v;
    return true;
}

std::optional<std::string> Items::Next() {
    while (pos_ < text_.size() && Separator(text_[pos_])) {
        if (text_[pos_] == ',') {
            ++pos_;
            while (pos_ < text_.size() && Blank(text_[pos_])) ++pos_;
            break;
        }
        ++pos_;
    }
    while (pos_ < text_.size() && Blank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return std::nullopt;
    const char q = text_[pos_];
    std::string item;
    if (q == '\'' || q == '"') {
        const std::size_t close = text_.find(q, pos_ + 1);
        const std::size_t end = close == npos ? text_.size() : close;
        item = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = close == npos ? text_.size() : close + 1;
        return item;
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !Separator(text_[pos_])) ++pos_;
    item = std::string(text_.substr(start, pos_ - start));
    if (pos_ < text_.size() && text_[pos_] == ',') ++pos_;
    return item;
}

bool Items::Real(float& value) {
    const auto item = Next();
    return item && To_Real(*item, value);
}
bool Items::Integer(int& value) {
    const auto item = Next();
    return item && To_Integer(*item, value);
}
bool Items::Name(std::string& value) {
    const auto item = Next();
    if (!item) return false;
    value = *item;
    return true;
}
int Items::Reals(float* values, int n) {
    for (int i = 0; i < n; ++i)
        if (!Real(values[i])) return i;
    return n;
}

std::string_view Tail(std::string_view line, std::size_t offset, std::size_t n) {
    if (offset == npos || offset >= line.size()) return {};
    return line.substr(offset, n);
}

using LTMD_Text_Utilities::Trim_Left_Blanks_And_Tabs;

std::vector<std::string> Words(std::string_view text, std::size_t count, std::size_t length) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (words.size() < count) {
        while (pos < text.size() && Blank(text[pos])) ++pos;
        if (pos >= text.size()) break;
        std::size_t end;
        std::string w;
        if (text[pos] == '"') {
            const std::size_t close = text.find('"', pos + 1);
            end = close == npos ? text.size() : close + 1;
            w = std::string(text.substr(pos + 1, (close == npos ? text.size() : close) - pos - 1));
        } else {
            end = pos;
            while (end < text.size() && !Blank(text[end])) ++end;
            w = std::string(text.substr(pos, end - pos));
        }
        words.push_back(w.substr(0, length));
        pos = end;
    }
    return words;
}

Line_Keys Find_Keys(std::string_view line) {
    Line_Keys keys;
    auto first = Next_Word(line, 0);
    if (!first) return keys;
    std::size_t after = 0;
    const Key_Form* main = Word_Key(line, *first, after);
    std::size_t pos = first->end;
    if (main) {
        keys.headed = true;
        keys.at[std::size_t(main->key)] = after;
        if (main->text) return keys;
        pos = Skip_Items(line, after, *main);
    }
    // The operator-table words may head a table or stand in its first row.
    for (auto w = Next_Word(line, 0); w; w = Next_Word(line, w->end)) {
        std::string upper;
        for (std::size_t i = w->begin; i < w->end; ++i) upper += Upper(line[i]);
        if (upper == "U,V,W" || upper == "MX,MY,MZ" || upper == "SHUB") keys.operator_table = true;
    }
    if (!main) return keys;
    while (auto w = Next_Word(line, pos)) {
        const Key_Form* f = Word_Key(line, *w, after);
        const bool allowed = f && (f->follows || (f->key == Key::Skp && main->key == Key::Matom));
        if (!allowed) {
            pos = w->end;
            continue;
        }
        if (!keys.has(f->key)) keys.at[std::size_t(f->key)] = after;
        pos = Skip_Items(line, after, *f);
        if (pos <= w->begin) pos = w->end;
    }
    return keys;
}

bool Starts_With_Key(std::string_view line, Key key, std::size_t* after) {
    const auto w = Next_Word(line, 0);
    if (!w) return false;
    std::size_t a = 0;
    const Key_Form* f = Word_Key(line, *w, a);
    if (!f || f->key != key) return false;
    if (after) *after = a;
    return true;
}

void Note(std::string text) {
    if (Io_Part().Scene_Read_Messages.size() < Max_Messages) Io_Part().Scene_Read_Messages.push_back(std::move(text));
}

void Extend(Read_State& s, const Vec3f& p) {
    for (std::size_t i = 0; i < 3; ++i) {
        s.low[i] = s.extent_set ? std::min(s.low[i], p[i]) : p[i];
        s.high[i] = s.extent_set ? std::max(s.high[i], p[i]) : p[i];
    }
    s.extent_set = true;
}

void Add_Read_Atom(Read_State& s, const Line_Keys& keys, const std::string& label, const std::string& symbol,
                   const Vec3f& p) {
    Extend(s, p);
    float radius = s.radius;
    if (!keys.has(Key::Radius)) s.radius = radius = Element_Radius(symbol);
    std::optional<Colour4> colour;
    if (keys.has(Key::Color)) colour = Io_Part().Reader_Current_Colour;
    Add_Atom(label, symbol, p, 0.5f, radius, s.hidden, colour);
}

namespace {

// The file's lines, each cut to 256 characters, or nothing when it cannot be read whole.
std::optional<std::vector<std::string>> Read_Lines(const std::string& name) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::vector<std::string> lines;
    std::string line;
    bool cut = false, open_line = false;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        for (std::size_t i = 0; i < got; ++i) {
            const char c = buffer[i];
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                lines.push_back(std::move(line));
                line.clear();
                cut = open_line = false;
                continue;
            }
            open_line = true;
            if (cut) continue;
            if (line.size() < Line_Length) {
                line += c;
            } else if (c != '\r') {
                cut = true;
            }
        }
    }
    if (std::ferror(file.get())) return std::nullopt;
    if (open_line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Prepared(std::string_view raw) {
    std::string line(raw);
    for (char& c : line)
        if (c == '\t' || c == '\0') c = ' ';
    return std::string(Trim_Left_Blanks_And_Tabs(line));
}

std::string Cut(std::string_view text, std::size_t n) {
    return std::string(LTMD_Text_Utilities::Trim_Right_Blanks_And_Tabs(text.substr(0, n)));
}

// The orientation that shows the scene seen along the unit direction u: u is turned onto the
// line of sight (-z on the screen) about the axis z x u. The turn is 180 degrees less the angle
// between z and u, so that u ends pointing away from the viewer whatever its tilt; along -z the
// orientation stays, along +z the scene is turned half round about y.
void Look_Along(const Vec3f& u, Quaternion& q) {
    const Vec3f w{-u[1], u[0], 0.0f};
    const float m = Vector_Length_Real(w);
    if (m > 1.0e-5f) {
        const float turn = 3.14159265358979323846f - std::acos(std::clamp(u[2], -1.0f, 1.0f));
        const float h = std::sin(turn / 2.0f);
        q = {std::cos(turn / 2.0f), h * w[0] / m, h * w[1] / m, 0.0f};
    } else if (u[2] > 0.0f) {
        q = {0.0f, 0.0f, 1.0f, 0.0f};
    }
}

void Read_View_Keywords(Read_State& s, std::string_view line, const Line_Keys& keys) {
    Quaternion& q = *s.view;
    constexpr float Deg = 3.14159265358979323846f / 180.0f;
    if (keys.has(Key::View)) {
        float v[3];
        if (Items(Tail(line, keys.arg(Key::View))).Reals(v, 3) == 3) {
            const float n = Vector_Length_Real({v[0], v[1], v[2]});
            if (n > 1.0e-5f) Look_Along({v[0] / n, v[1] / n, v[2] / n}, q);
        }
    }
    if (keys.has(Key::Rotxyz)) {
        float r[3];
        if (Items(Tail(line, keys.arg(Key::Rotxyz))).Reals(r, 3) == 3) {
            const Quaternion qx{std::cos(r[0] * Deg / 2), std::sin(r[0] * Deg / 2), 0.0f, 0.0f};
            const Quaternion qy{std::cos(r[1] * Deg / 2), 0.0f, std::sin(r[1] * Deg / 2), 0.0f};
            const Quaternion qz{std::cos(r[2] * Deg / 2), 0.0f, 0.0f, std::sin(r[2] * Deg / 2)};
            q = Quaternion_Multiply(Quaternion_Multiply(qz, qy), qx);
        }
    }
    if (keys.has(Key::Rotax)) {
        float r[4];
        if (Items(Tail(line, keys.arg(Key::Rotax))).Reals(r, 4) == 4)
            q = Quaternion_From_Axis_Angle(r[0], {r[1], r[2], r[3]});
    }
    if (keys.has(Key::Spher)) {
        float r[2];
        if (Items(Tail(line, keys.arg(Key::Spher))).Reals(r, 2) == 2) {
            const float st = std::sin(r[0] * Deg);
            Look_Along({st * std::cos(r[1] * Deg), st * std::sin(r[1] * Deg), std::cos(r[0] * Deg)}, q);
        }
    }
}

void Read_Generators(Read_State& s, std::string_view line, const Line_Keys& keys) {
    std::vector<std::string> generators{Cut(Trim_Left_Blanks_And_Tabs(Tail(line, keys.arg(Key::Genr))), Operator_Text_Length)};
    bool dropped = false;
    while (s.next < s.lines.size()) {
        const std::string next = Prepared(s.lines[s.next]);
        std::size_t after = 0;
        if (!Starts_With_Key(next, Key::Genr, &after)) break;
        ++s.next;
        if (generators.size() < Max_Generators) {
            generators.push_back(Cut(Trim_Left_Blanks_And_Tabs(Tail(next, after)), Operator_Text_Length));
        } else {
            dropped = true;
        }
    }
    if (dropped) Note("More than 384 GENR lines: the rest are ignored");
    Set_Scene_Group("  ", generators, int(generators.size()));
    s.first_generator_group = false;
}

// The library cell of the scene's cell, for moments given in spherical form.
void Cell_From_Scene(Read_State& s) {
    Scene_State& scene = Scene_Part();
    if (!scene.Scene_Cell) return;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({scene.Scene_Cell->a, scene.Scene_Cell->b, scene.Scene_Cell->c},
                                     {scene.Scene_Cell->alpha, scene.Scene_Cell->beta, scene.Scene_Cell->gamma}, s.cell);
    s.cell_set = !LTMD_Unit_Cell::Cell_Error_Flag;
}

void Read_Cell(Read_State& s, std::string_view line, const Line_Keys& keys) {
    Scene_State& scene = Scene_Part();
    float v[6];
    if (Items(Tail(line, keys.arg(Key::Cell), Argument_Length)).Reals(v, 6) == 6) {
        Set_Scene_Cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
        if (scene.Scene_Cell) {
            scene.Scene_Cell->hidden = keys.has(Key::Nodisplay);
            scene.Scene_Cell->multiple = keys.has(Key::Multiple);
            // The colour the writer puts on the CELL line comes back with the cell; a line
            // without COLOR leaves the cell's colour as it was.
            if (keys.has(Key::Color)) scene.Scene_Cell->colour = Io_Part().Reader_Current_Colour;
        }
    } else {
        Set_Scene_Cell({10.0f, 10.0f, 10.0f}, {90.0f, 90.0f, 90.0f});
    }
    Cell_From_Scene(s);
}

void Read_Atom(Read_State& s, std::string_view line, const Line_Keys& keys) {
    const auto words = Words(Tail(line, keys.arg(Key::Atom), Argument_Length), 10, 50);
    std::string label = words.size() > 0 ? words[0].substr(0, 10) : std::string();
    std::string symbol = words.size() > 1 ? words[1].substr(0, 2) : std::string();
    // A coordinate or radius that is a number with no finite value (NaN, Inf, 1e39) would give
    // an atom at no place: the line adds nothing, and the previous atom's values are not taken.
    bool non_finite = false;
    for (std::size_t i = 2; i < std::min<std::size_t>(words.size(), 5); ++i) non_finite |= Non_Finite_Real(words[i]);
    if (keys.has(Key::Radius)) {
        const auto radius = Items(Tail(line, keys.arg(Key::Radius))).Next();
        non_finite |= radius && Non_Finite_Real(*radius);
    }
    if (non_finite) {
        Note(" => An atom with a value that is not a finite number is ignored: " + Cut(line, 80));
        return;
    }
    Vec3f& p = s.last_position;
    if (words.size() > 2) To_Real(words[2], p[0]);
    if (words.size() > 3) To_Real(words[3], p[1]);
    if (words.size() < 5 || !To_Real(words[4], p[2])) return;
    ++s.atom_lines;
    Add_Read_Atom(s, keys, label, symbol, p);
}


// The spelling of a chemical symbol that the atoms use: the suite's writers give an atom's
// species as "FE" and its connection rules as "Fe" (or the other way round), and a bond by
// symbols finds its atoms by exact comparison. The name as written when no atom matches.
std::string Symbol_As_Written(std::string symbol) {
    const auto same = [](std::string_view a, std::string_view b) {
        while (!a.empty() && a.back() == ' ') a.remove_suffix(1);
        while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (Upper(a[i]) != Upper(b[i])) return false;
        return true;
    };
    for (const Scene_Atom& atom : Objects_Part().Atom_List)
        if (same(atom.symbol, symbol)) return atom.symbol;
    return symbol;
}

void Read_Bond(Read_State& s, std::string_view line, const Line_Keys& keys, Key key) {
    Items items(Tail(line, keys.arg(key)));
    std::string a, b;
    float dmin = 0.0f, dmax = 0.0f;
    if (!items.Name(a) || !items.Name(b) || !items.Real(dmin) || !items.Real(dmax)) return;
    if (!keys.has(Key::Radius)) s.radius = 1.0f;
    std::optional<Colour4> colour;
    if (keys.has(Key::Color)) colour = Io_Part().Reader_Current_Colour;
    if (key == Key::Bond) {
        Add_Bond_By_Labels(a.substr(0, 10), b.substr(0, 10), dmin, dmax, s.radius, s.hidden, colour);
    } else {
        Scene_Part().Largest_Symbol_Bond_Distance = std::max(Scene_Part().Largest_Symbol_Bond_Distance, dmax);
        Add_Bond_By_Symbols(Symbol_As_Written(a.substr(0, 2)), Symbol_As_Written(b.substr(0, 2)), dmin, dmax, s.radius,
                            s.hidden, colour);
    }
}

void Read_Poly(Read_State& s, std::string_view line, const Line_Keys& keys) {
    std::string label;
    if (!Items(Tail(line, keys.arg(Key::Poly))).Name(label)) return;
    const bool edges = keys.has(Key::Edge) || keys.has(Key::Edgecol);
    float e[3] = {0.0f, 0.0f, 0.0f};
    if (keys.has(Key::Edgecol)) Items(Tail(line, keys.arg(Key::Edgecol))).Reals(e, 3);
    std::optional<Colour4> colour;
    if (keys.has(Key::Color)) colour = Io_Part().Reader_Current_Colour;
    // The edge width is the line's RADIUS; without one the edges keep their default width.
    std::optional<float> width;
    if (keys.has(Key::Radius)) width = s.radius;
    Add_Polyhedra_Definition(label.substr(0, 10), s.hidden, colour, edges, Colour3{e[0], e[1], e[2]}, width);
}

void Process_Line(Read_State& s, std::string line) {
    // A group of MSYM lines ends at the first line that is not one of them.
    if (s.in_msym_group && !Starts_With_Key(line, Key::Msym)) {
        s.in_msym_group = false;
        s.symm_seen = false;
    }
    if (s.pending && !Is_Moment_Line(line)) Hand_Over_Magnetic_Atom(s);
    if (line.empty() || line[0] == '!' || line[0] == '#') return;
    if (line[0] == '{' || line[0] == '}') {
        if (line[0] == '{') {
            s.inside = true;
        } else {
            s.inside = false;
            s.k.clear();
            s.symm.clear();
            s.msym.clear();
            s.nset = 0;
        }
        line = std::string(Trim_Left_Blanks_And_Tabs(std::string_view(line).substr(1)));
    }
    // The items of atoms, cells and moment terms may carry standard uncertainties.
    if (Starts_With_Key(line, Key::Cell) || Starts_With_Key(line, Key::Atom) || Starts_With_Key(line, Key::Matom) ||
        Starts_With_Key(line, Key::Skp))
        line = Blank_Parenthesised_Text(line);
    const Line_Keys keys = Find_Keys(line);

    if (keys.has(Key::Molecule)) Scene_Part().Molecule_Mode = true;
    if (keys.has(Key::Arrow_Disp)) Render_Part().Arrow_Offset = 0.0f;
    if (keys.has(Key::Group)) s.total_moment = true;
    if (keys.has(Key::Spherical)) s.spherical = true;
    // An operator table starts at a line of the block that is no keyword line: a heading or its
    // first row.
    if (keys.operator_table && !keys.headed && s.inside) s.operator_table = true;
    s.hidden = keys.has(Key::Nodisplay);

    if (keys.has(Key::Color)) Items(Tail(line, keys.arg(Key::Color))).Reals(Io_Part().Reader_Current_Colour.data(), 4);
    if (keys.has(Key::Radius)) Items(Tail(line, keys.arg(Key::Radius))).Real(s.radius);
    if (keys.has(Key::Scale) && s.inside) Items(Tail(line, keys.arg(Key::Scale))).Real(s.moment_scale);
    if (s.view) Read_View_Keywords(s, line, keys);

    if (keys.has(Key::Spaceg) || keys.has(Key::Spgr)) {
        const Key k = keys.has(Key::Spaceg) ? Key::Spaceg : Key::Spgr;
        const std::string symbol = Cut(Trim_Left_Blanks_And_Tabs(Tail(line, keys.arg(k))), Operator_Text_Length);
        if (!Set_Scene_Group(symbol)) Note(" => Space group \"" + symbol + "\" is not known: the group is P 1");
    }
    if (keys.has(Key::Genr)) {
        if (s.first_generator_group) Read_Generators(s, line, keys);
        return;
    }
    if (keys.has(Key::Mag_Structure)) s.inside = true;
    if (keys.has(Key::End_Mag_Structure)) {
        s.inside = false;
        s.k.clear();
        s.symm.clear();
        s.msym.clear();
        s.nset = 0;
    }
    if (keys.has(Key::Bkg)) Items(Tail(line, keys.arg(Key::Bkg))).Reals(Render_Part().Background_Colour.data(), 4);
    if (keys.has(Key::Box)) {
        // The limits the box dialog allows hold for a file too: a box of millions of cells
        // would be filled with atoms and bonds until memory runs out.
        float b[6];
        if (Items(Tail(line, keys.arg(Key::Box))).Reals(b, 6) == 6) {
            if (std::all_of(b, b + 6, [](float v) { return std::fabs(v) <= Box_Limit; })) {
                Set_Box_Limits(b[0], b[1], b[2], b[3], b[4], b[5]);
            } else {
                Note(" => BOX limits beyond -50 to 50 are refused: the default box is used");
                Set_Default_Box();
            }
        } else {
            Set_Default_Box();
        }
    }
    if (keys.has(Key::Cell)) Read_Cell(s, line, keys);
    if (keys.has(Key::Atom) && !s.inside) Read_Atom(s, line, keys);
    if (keys.has(Key::Bond)) Read_Bond(s, line, keys, Key::Bond);
    if (keys.has(Key::Poly)) Read_Poly(s, line, keys);
    if (keys.has(Key::Conn)) Read_Bond(s, line, keys, Key::Conn);
    if (s.inside) Read_Magnetic_Block_Line(s, line, keys);
}

}  // namespace

}  // namespace Reader_Detail

using namespace Reader_Detail;

std::string Blank_Parenthesised_Text(std::string_view text) {
    std::string out(text);
    std::size_t from = 0;
    while (true) {
        const std::size_t open = out.find('(', from);
        if (open == std::string::npos) break;
        const std::size_t close = out.find(')', open + 1);
        if (close == std::string::npos) break;
        std::fill(out.begin() + std::ptrdiff_t(open), out.begin() + std::ptrdiff_t(close) + 1, ' ');
        from = close + 1;
    }
    return out;
}

void Clear_Scene() {
    Set_Scene_Group("P 1");
    Set_Default_Box();
    Delete_All_Atoms();
    Delete_All_Bond_Definitions();
    Delete_All_Magnetic_Atoms();
    Clear_Polyhedra_Definitions();
    Free_Magnetic_Description();
    Io_Part().Scene_Kept_Lines.clear();
}

namespace {

// A comment line or a TITLE line: nothing of the scene, kept whole for the writer.
bool Is_Kept_Line(std::string_view line) {
    if (!line.empty() && (line[0] == '!' || line[0] == '#')) return true;
    constexpr std::string_view Title = "TITLE";
    if (line.size() < Title.size()) return false;
    for (std::size_t i = 0; i < Title.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(line[i])) != Title[i]) return false;
    return line.size() == Title.size() || line[Title.size()] == ' ' || line[Title.size()] == '\t';
}

}  // namespace

void Read_Scene_File(std::string_view file_name, Quaternion* view) {
    Scene_State& scene = Scene_Part();
    std::string name(file_name.substr(0, std::min<std::size_t>(file_name.size(), 512)));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
    // The whole file is read before the scene is touched: a file that cannot be opened or read
    // leaves the scene as it was.
    auto lines = name.empty() ? std::nullopt : Read_Lines(name);
    if (!lines) return;

    Io_Part().Scene_Read_Messages.clear();
    Render_Part().Arrow_Offset = -0.5f;
    scene.Molecule_Mode = false;
    scene.Largest_Symbol_Bond_Distance = 1.9f;
    Clear_Scene();
    // A scene opened (the read that takes the file's view: Open and the command line's file)
    // starts from no rotation and the default background and cell colour, so that a file
    // without BKG or a cell colour does not show those of the scene before it; Reload and
    // continuous reading of the same file keep the colours chosen meanwhile unless the file
    // gives its own.
    if (view) {
        *view = No_Rotation;
        Render_Part().Background_Colour = Render_State{}.Background_Colour;
        if (scene.Scene_Cell) scene.Scene_Cell->colour = Scene_Cell_Type{}.colour;
    }

    Io_Part().Scene_Kept_Lines.clear();
    for (const std::string& raw : *lines)
        if (Is_Kept_Line(raw)) Io_Part().Scene_Kept_Lines.emplace_back(LTMD_Text_Utilities::Trim_Right_Blanks_And_Tabs(raw));

    Read_State s;
    s.lines = std::move(*lines);
    s.view = view;
    Cell_From_Scene(s);
    while (s.next < s.lines.size()) {
        std::string line = Prepared(s.lines[s.next]);
        ++s.next;
        Process_Line(s, std::move(line));
    }
    Hand_Over_Magnetic_Atom(s);
    if (scene.Molecule_Mode && s.extent_set) Set_Box_Limits(s.low[0], s.high[0], s.low[1], s.high[1], s.low[2], s.high[2]);
}

}  // namespace Scenexa
