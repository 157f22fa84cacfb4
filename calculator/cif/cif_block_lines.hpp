// The line shapes of the CIF block writer: padded item names, fixed-point fields, banners.
// Every line goes to the CIF output unit as one record.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Calculator::Cif_Lines {

// The text blank-padded on the right to width characters (a longer text is kept whole).
std::string Padded(std::string_view text, std::size_t width);
// A real in Fw.d and an integer in Iw, right-aligned; asterisks when the value does not fit.
std::string F(float value, int w, int d);
std::string I(long long value, int w);
// "?" right-aligned in a field of w columns: the value of a number that is not known.
std::string Unknown_Field(int w);
// A real as a value of a loop row: Fw.d when it fits with a blank before it, otherwise one blank
// and as many columns as the value needs, so that two values of a row never run together;
// "?" in w columns for a value that is not a number.
std::string Loop_F(float value, int w, int d);

// One record: the text without its trailing blanks; Raw keeps them.
void Put(std::string_view text);
void Put_Raw(std::string_view text);
// While one lives, the records are collected into the lines instead of written (the outermost
// one collects: a block written inside another joins its lines).
class Collect_Lines {
  public:
    explicit Collect_Lines(std::vector<std::string>& lines);
    ~Collect_Lines();
    Collect_Lines(const Collect_Lines&) = delete;
    Collect_Lines& operator=(const Collect_Lines&) = delete;

  private:
    bool outer_;
};
void Empty();
void Blank();  // one blank
// The dash rule of 78 characters, and the three-line banner with the title from column 21.
inline constexpr std::string_view Dash_Line =
    "#----------------------------------------------------------------------------#";
void Banner(std::string_view title);
// The padded name followed by the trimmed value ("?" for a blank value).
void Item(std::string_view name, std::size_t width, std::string_view value);
// The padded name followed by a number field.
void Number(std::string_view name, std::size_t width, const std::string& field);
// The name padded to c - 1 columns, "?" in column c.
void Unknown(std::string_view name, std::size_t c);
// The name padded to width on its own line (trailing blanks kept), the value on the next line
// after indent blanks ("?" for a blank value).
void Split(std::string_view name, std::size_t width, std::string_view value, std::size_t indent);
// A value between apostrophes when it holds none; otherwise between double quotes, or as a text
// field when it holds both, so that CIF readers take it whole (Cif_Quoted_Text, cif_values.hpp).
std::string Quoted(std::string_view value);
// One line of a file copied into a text field, without its trailing blanks: a line that begins
// with ";" would close the field, so it gets a leading blank.
std::string Text_Field_Line(std::string_view line);

}  // namespace Calculator::Cif_Lines
