// What the profile-parameters and size-strain dialogs share: value/code cells that remember
// what they showed, so that OK keeps the model's value of every cell the person left as it
// was (a display format never rounds a value nobody edited).
#pragma once
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace Editor {

class Shown_Cells {
public:
    // The value cell (column, row) with its status colour and, in column + 1, the code's box.
    void Put(int dialog, int grid, int column, int row, float value, float code, const std::string& format);
    // A value cell without a code.
    void Put_Plain(int dialog, int grid, int column, int row, float value, const std::string& format);
    // Reads the cell into value: the shown value when the text is as shown, else the number
    // typed. False (and value untouched) when the cell is empty or no number.
    bool Read(int dialog, int grid, int column, int row, float& value) const;
    // Whether the cell still shows what was put there: the same text and, for a cell with a
    // code, the same state of its box.
    bool Unchanged(int dialog, int grid, int column, int row) const;
    // Re-shows a value cell with the status word ("refin" or "fixed"), which ticks or clears
    // its box; an unreadable cell is skipped. Returns whether the cell was re-shown.
    bool Reshow(int dialog, int grid, int column, int row, const std::string& status);
    void Clear() { cells_.clear(); }

    // OK of a dialog in which two cells can show the same model value (a time-of-flight shape
    // parameter, a size coefficient of two models): a cell read later takes the value only
    // where it was edited itself, so that an edit in the other cell is kept.
    void Begin_Reading() { edited_.clear(); }
    // Reads the cell into value and its box into code (as Get_Code_Check_Box), unless the
    // cell is unchanged and another cell of the same value was edited in this reading. False
    // when the cell is empty or no number.
    bool Read_Value_And_Code(int dialog, int grid, int column, int row, float& value, float& code);
    // Whether a cell edited in this reading has set the value; Mark_Edited records one.
    bool Edited_In_Reading(const float& value) const { return edited_.count(&value) != 0; }
    void Mark_Edited(const float& value) { edited_.insert(&value); }

private:
    struct Shown {
        std::string text;
        float value = 0.0f;
        std::string format;
        int ticked = -1;  // the box as shown (0 or 1); -1 for a cell without a code
    };
    std::map<std::tuple<int, int, int, int>, Shown> cells_;
    std::set<const float*> edited_;
};

}  // namespace Editor
