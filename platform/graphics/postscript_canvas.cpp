// Our PostScript writer: a canvas that writes PostScript Level 2 text (DSC 3.0 comments), for a
// page or an encapsulated figure. Device units are points; PostScript's y axis points up.
#include "platform/graphics/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Graphics {
namespace {

// Text in UTF-8 (or Latin-1 bytes) as Latin-1 bytes for the ISO Latin-1 re-encoded fonts.
std::string To_Latin1(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80) {
            // Joins five bits of the lead byte and six of the next: C3 A9 gives E9. Codes from 256
            // up have no Latin-1 byte and become a question mark.
            unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            out += code < 256 ? char(code) : '?';
            i += 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < text.size()) {
            // One question mark stands for the whole character, so Text_Width counts it once.
            out += '?';
            i += 3;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < text.size()) {
            out += '?';
            i += 4;
        } else {
            out += char(c);  // a Latin-1 byte as it stands
            ++i;
        }
    }
    return out;
}

// A PostScript string literal: parentheses and backslashes escaped, other bytes outside
// printable ASCII as octal escapes.
std::string String_Literal(const std::string& latin1) {
    std::string out = "(";
    for (unsigned char c : latin1) {
        // A bare closing parenthesis could end the literal early, and a bare backslash would start
        // an escape.
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 32 || c > 126) {
            char buf[6];
            // Three digits, padded with zeros, keep a digit that follows in the text from being
            // read as part of the escape: E9 becomes \351.
            std::snprintf(buf, sizeof buf, "\\%03o", unsigned(c));
            out += buf;
        } else {
            out += char(c);
        }
    }
    out += ')';
    return out;
}

// Matches parts of the family name without regard to case, and falls back to Helvetica. Each name
// returned here needs its "-L1" entry in the prolog that Finish writes, since Text looks the font
// up under that name.
std::string Font_Name(const Text_Style& style) {
    std::string f = style.family;
    std::transform(f.begin(), f.end(), f.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // "sans-serif" contains "serif" as well, so it has to be ruled out here.
    bool serif = f.find("serif") != std::string::npos && f.find("sans") == std::string::npos;
    if (f.find("times") != std::string::npos || serif) {
        if (style.bold && style.italic) return "Times-BoldItalic";
        if (style.bold) return "Times-Bold";
        if (style.italic) return "Times-Italic";
        return "Times-Roman";
    }
    std::string base = (f.find("courier") != std::string::npos || f.find("mono") != std::string::npos) ? "Courier" : "Helvetica";
    const std::string oblique = "Oblique";
    if (style.bold && style.italic) return base + "-Bold" + oblique;
    if (style.bold) return base + "-Bold";
    if (style.italic) return base + "-" + oblique;
    return base;
}

// Collects the page body in out_ as the drawing calls come, and Finish puts the header and trailer
// round it. Callers measure y downwards from the top; each coordinate is flipped as height_ - y
// when written. One gsave level stays open during the whole body, and Clip and No_Clip replace it,
// so other methods must balance their own gsave and grestore.
class PostScript_Canvas final : public Canvas {
public:
    PostScript_Canvas(double width, double height) : width_(width), height_(height) { out_.reserve(1 << 16); }
    double Width() const override { return width_; }
    double Height() const override { return height_; }

    void Set_Colour(Colour colour) override {
        colour_ = colour;
        Emit_Colour();
    }
    void Set_Line(double width, Line_Style style) override {
        // Width 0 is valid and means the thinnest line the device can draw.
        line_width_ = std::max(width, 0.0);
        style_ = style;
        Emit_Line();
    }
    void Polyline(const Point* p, std::size_t n) override {
        if (n < 2) return;
        out_ += "newpath ";
        Move(p[0]);
        for (std::size_t i = 1; i < n; ++i) Line(p[i]);
        out_ += "stroke\n";
    }
    void Segments(const Point* p, std::size_t n) override {
        if (n < 2) return;
        out_ += "newpath\n";
        // Points are taken in pairs and an odd last one is dropped. All the pairs share one path
        // and one stroke.
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            Move(p[i]);
            Line(p[i + 1]);
        }
        out_ += "stroke\n";
    }
    void Polygon(const Point* p, std::size_t n) override {
        if (n < 3) return;
        out_ += "newpath ";
        Move(p[0]);
        for (std::size_t i = 1; i < n; ++i) Line(p[i]);
        out_ += "closepath fill\n";
    }
    void Rectangle(double x0, double y0, double x1, double y1, bool filled) override {
        Point r[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        out_ += "newpath ";
        Move(r[0]);
        for (int i = 1; i < 4; ++i) Line(r[i]);
        out_ += filled ? "closepath fill\n" : "closepath stroke\n";
    }
    void Marker(double x, double y, Marker_Kind kind, double size) override {
        double h = size / 2;
        // Markers are drawn with solid lines whatever the current style; the grestore at the end
        // brings the dash pattern back.
        out_ += "gsave [] 0 setdash newpath ";
        switch (kind) {
        // The radius is a sixth of the size but at least 0.25 points, so small dots stay visible:
        // size 1 would give 0.17.
        case Marker_Kind::Dot: Arc(x, y, std::max(h / 3, 0.25)); out_ += "fill"; break;
        case Marker_Kind::Plus:
            Move({x - h, y}); Line({x + h, y}); Move({x, y - h}); Line({x, y + h}); out_ += "stroke"; break;
        case Marker_Kind::Cross:
            Move({x - h, y - h}); Line({x + h, y + h}); Move({x - h, y + h}); Line({x + h, y - h}); out_ += "stroke"; break;
        case Marker_Kind::Star:
            // The diagonals reach 0.7 * h each way, about 0.99 * h in length, which matches the
            // upright arms.
            Move({x - h, y}); Line({x + h, y}); Move({x, y - h}); Line({x, y + h});
            Move({x - 0.7 * h, y - 0.7 * h}); Line({x + 0.7 * h, y + 0.7 * h});
            Move({x - 0.7 * h, y + 0.7 * h}); Line({x + 0.7 * h, y - 0.7 * h}); out_ += "stroke"; break;
        case Marker_Kind::Square: case Marker_Kind::Filled_Square:
            Move({x - h, y - h}); Line({x + h, y - h}); Line({x + h, y + h}); Line({x - h, y + h}); out_ += "closepath "; break;
        case Marker_Kind::Circle: case Marker_Kind::Filled_Circle: Arc(x, y, h); out_ += "closepath "; break;
        case Marker_Kind::Triangle: case Marker_Kind::Filled_Triangle:
            // The apex is at y - h, which is upwards in the caller's coordinates.
            Move({x - h, y + h}); Line({x + h, y + h}); Line({x, y - h}); out_ += "closepath "; break;
        case Marker_Kind::Diamond: case Marker_Kind::Filled_Diamond:
            Move({x - h, y}); Line({x, y - h}); Line({x + h, y}); Line({x, y + h}); out_ += "closepath "; break;
        }
        // Dot, Plus, Cross and Star have already painted their paths above. The closed shapes have
        // only built theirs, and the choice between outline and filled is made here.
        switch (kind) {
        case Marker_Kind::Square: case Marker_Kind::Circle: case Marker_Kind::Triangle: case Marker_Kind::Diamond:
            out_ += "stroke"; break;
        case Marker_Kind::Filled_Square: case Marker_Kind::Filled_Circle: case Marker_Kind::Filled_Triangle:
        case Marker_Kind::Filled_Diamond:
            out_ += "fill"; break;
        default: break;
        }
        out_ += " grestore\n";
    }
    // Moves the origin to the anchor point, turns about it, then shifts the text by its alignment.
    // The string is written twice, once for the interpreter to measure and once to show, so
    // horizontal alignment does not rest on the estimate in Text_Width.
    void Text(double x, double y, const std::string& text, const Text_Style& style) override {
        if (text.empty()) return;
        std::string s = String_Literal(To_Latin1(text));
        double size = std::max(style.height, 0.5);
        // Vertical placement from the standard fonts' proportions (cap height ~0.72 em,
        // descender ~0.21 em).
        double dy = 0;
        // The shift is applied after the flip, so positive is up: at size 10, Top puts the
        // baseline 7.2 points below the anchor.
        switch (style.align_v) {
        case Align_V::Baseline: dy = 0; break;
        case Align_V::Bottom: dy = 0.21 * size; break;
        case Align_V::Middle: dy = -0.36 * size; break;
        case Align_V::Top: dy = -0.72 * size; break;
        }
        out_ += "gsave ";
        Number(x); Number(height_ - y);
        out_ += "translate ";
        // Must follow the translate, or the text would swing about the page corner instead of its
        // anchor.
        if (style.angle != 0) { Number(style.angle); out_ += "rotate "; }
        out_ += "/" + Font_Name(style) + "-L1 findfont ";
        Number(size);
        out_ += "scalefont setfont ";
        out_ += s;
        out_ += " stringwidth pop ";
        // Multiplies the width that stringwidth left on the stack: centred text 40 points wide
        // starts 20 to the left of the anchor.
        double factor = style.align_h == Align_H::Left ? 0 : style.align_h == Align_H::Centre ? -0.5 : -1.0;
        Number(factor);
        out_ += "mul ";
        Number(dy);
        out_ += "moveto " + s + " show grestore\n";
    }
    double Text_Width(const std::string& text, const Text_Style& style) override {
        // Average advance of the standard fonts; PostScript measures exactly when it shows.
        double per = Font_Name(style).rfind("Courier", 0) == 0 ? 0.6 : 0.55;
        // Counts converted bytes, so an accented letter that takes two bytes in UTF-8 counts once.
        // Three letters at height 10 give 18 in Courier and 16.5 in the other fonts.
        return per * std::max(style.height, 0.5) * double(To_Latin1(text).size());
    }
    void Clip(double x0, double y0, double x1, double y1) override {
        // A PostScript clip can only shrink the one in force, so the old state is dropped before a
        // new rectangle is set. That also loses the colour and line settings, which are written
        // again from the members.
        out_ += "grestore gsave\n";
        Emit_Colour();
        Emit_Line();
        Point r[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        out_ += "newpath ";
        Move(r[0]);
        for (int i = 1; i < 4; ++i) Line(r[i]);
        // The clip operator leaves its path current; newpath clears it.
        out_ += "closepath clip newpath\n";
    }
    // Also valid with no Clip before it, since Finish opens the level that this grestore closes.
    void No_Clip() override {
        out_ += "grestore gsave\n";
        Emit_Colour();
        Emit_Line();
    }
    void Draw_Image(double x0, double y0, double x1, double y1, const Image& image) override {
        // Refuses an empty image or one with too few pixels. The product is taken in size_t so
        // that large sides do not overflow int.
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() < std::size_t(image.width) * std::size_t(image.height))
            return;
        double left = std::min(x0, x1), right = std::max(x0, x1);
        double bottom = std::max(y0, y1), top = std::min(y0, y1);
        out_ += "gsave ";
        // The image operator fills a unit square, so the origin goes to the lower left corner and
        // the scale stretches the square to the target rectangle. The corners may come in any
        // order.
        Number(left); Number(height_ - bottom); out_ += "translate ";
        Number(right - left); Number(bottom - top); out_ += "scale\n";
        // The negative height in the matrix puts the first row of pixels at the top: y = 1 in the
        // unit square maps to row 0.
        out_ += std::to_string(image.width) + " " + std::to_string(image.height) + " 8 [" +
                std::to_string(image.width) + " 0 0 -" + std::to_string(image.height) + " 0 " +
                std::to_string(image.height) + "]\ncurrentfile /ASCIIHexDecode filter false 3 colorimage\n";
        static const char hex[] = "0123456789abcdef";
        std::size_t column = 0;
        for (std::uint32_t p : image.pixels) {
            // Transparent pixels over white, as on a page.
            double a = double(p >> 24) / 255.0;
            for (int shift : {16, 8, 0}) {
                // Blends with white by the alpha in the top byte: a component of 0 at alpha 128
                // gives 127, written as 7f.
                unsigned v = unsigned(std::lround(double((p >> shift) & 0xFF) * a + 255.0 * (1 - a)));
                out_ += hex[v >> 4];
                out_ += hex[v & 15];
            }
            // Twelve pixels of six digits make lines of 72 characters.
            if (++column == 12) { out_ += '\n'; column = 0; }
        }
        // The > marks the end of the hex data; what follows is read as program text again.
        out_ += ">\ngrestore\n";
    }

    // Call it once the drawing is complete, as it wraps what out_ holds at that moment. An
    // encapsulated figure goes into another page, so it gets no page setup and no showpage.
    std::string Finish(bool encapsulated) {
        std::string head;
        // Whole numbers are rounded up so that the box cuts nothing off: 419.53 becomes 420. The
        // HiRes line keeps the fraction.
        int w = int(std::ceil(width_)), h = int(std::ceil(height_));
        head += encapsulated ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-3.0\n";
        head += "%%BoundingBox: 0 0 " + std::to_string(w) + " " + std::to_string(h) + "\n";
        char buf[96];
        std::snprintf(buf, sizeof buf, "%%%%HiResBoundingBox: 0 0 %.3f %.3f\n", width_, height_);
        head += buf;
        head += "%%Creator: Refinora graphics\n%%LanguageLevel: 2\n";
        if (!encapsulated) head += "%%Pages: 1\n";
        head += "%%EndComments\n%%BeginProlog\n";
        // The standard fonts re-encoded with ISO Latin-1 (under the name with "-L1").
        head += "/ReEncode { exch findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
                "  /Encoding ISOLatin1Encoding def currentdict end definefont pop } bind def\n";
        for (const char* f : {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
                              "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic",
                              "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"})
            head += "/" + std::string(f) + "-L1 /" + f + " ReEncode\n";
        head += "%%EndProlog\n";
        if (!encapsulated) {
            head += "%%BeginSetup\n";
            std::snprintf(buf, sizeof buf, "<< /PageSize [%d %d] >> setpagedevice\n", w, h);
            head += buf;
            head += "%%EndSetup\n%%Page: 1 1\n";
        }
        // These settings match the initial values of the members, so the state is the same whether
        // or not a Clip writes them out first.
        head += "save\ngsave\n0 setgray 0 setlinewidth 0 setlinecap 0 setlinejoin\n";
        // Closes the gsave that the header, or the last Clip or No_Clip, left open, and then the
        // outer save.
        std::string tail = "grestore\nrestore\n";
        if (!encapsulated) tail += "showpage\n";
        tail += "%%Trailer\n%%EOF\n";
        return head + out_ + tail;
    }

private:
    // Writes one operand with at most two decimals and a space after it. NaN and infinity become
    // 0, since their printed forms are not PostScript numbers.
    void Number(double v) {
        char buf[32];
        if (!std::isfinite(v)) v = 0;
        int n = std::snprintf(buf, sizeof buf, "%.2f", v);
        // Trim trailing zeros: "12.50" -> "12.5", "3.00" -> "3".
        while (n > 0 && buf[n - 1] == '0') --n;
        // The point stops the trimming loop, so 100.00 ends as 100 and keeps its own zeros.
        if (n > 0 && buf[n - 1] == '.') --n;
        // Small negative values such as -0.004 print as -0.00 and are trimmed to -0; the sign is
        // dropped.
        if (n == 2 && buf[0] == '-' && buf[1] == '0') { buf[0] = '0'; n = 1; }
        out_.append(buf, std::size_t(n));
        out_ += ' ';
    }
    void Move(Point p) { Number(p.x); Number(height_ - p.y); out_ += "moveto "; }
    void Line(Point p) { Number(p.x); Number(height_ - p.y); out_ += "lineto\n"; }
    // Expects an empty path, as Marker leaves it: with a current point, arc would first draw a
    // line to the start of the circle.
    void Arc(double x, double y, double r) {
        Number(x); Number(height_ - y); Number(r);
        out_ += "0 360 arc ";
    }
    void Emit_Colour() {
        // Brings 0 to 255 down to PostScript's 0 to 1. Alpha is not written, so lines, fills and
        // text come out opaque.
        Number(colour_.red / 255.0); Number(colour_.green / 255.0); Number(colour_.blue / 255.0);
        out_ += "setrgbcolor\n";
    }
    void Emit_Line() {
        Number(line_width_);
        out_ += "setlinewidth ";
        // Dashes grow with the line but count its width as at least 1. A dashed line of width 0
        // gets [4.00 2.00], where a plain product would give all zeros, which setdash rejects.
        double u = std::max(line_width_, 1.0);
        char buf[96];
        switch (style_) {
        case Line_Style::Solid: out_ += "[] 0 setdash\n"; break;
        case Line_Style::Dashed: std::snprintf(buf, sizeof buf, "[%.2f %.2f] 0 setdash\n", 4 * u, 2 * u); out_ += buf; break;
        case Line_Style::Dotted: std::snprintf(buf, sizeof buf, "[%.2f %.2f] 0 setdash\n", u, 2 * u); out_ += buf; break;
        case Line_Style::Dash_Dot:
            std::snprintf(buf, sizeof buf, "[%.2f %.2f %.2f %.2f] 0 setdash\n", 4 * u, 2 * u, u, 2 * u); out_ += buf; break;
        }
    }

    double width_, height_;
    Colour colour_{0, 0, 0, 255};
    double line_width_ = 0;
    Line_Style style_ = Line_Style::Solid;
    std::string out_;
};

}  // namespace

// Sides below one point are raised to 1, and an empty drawing gives a blank document. The canvas
// lives only for this call, so the drawing must not keep a reference to it.
std::string PostScript_Document(double width, double height, bool encapsulated, const Drawing& drawing) {
    PostScript_Canvas canvas(std::max(width, 1.0), std::max(height, 1.0));
    if (drawing) drawing(canvas);
    return canvas.Finish(encapsulated);
}

}  // namespace Graphics
