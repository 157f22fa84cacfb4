// Fields of the general and pattern dialogs that give back what they were given: a value
// shown through a narrow edit format ("(f8.3)" of 0.0041) is kept as the model holds it when
// the person leaves its text as shown, and read from the text only when it was edited.
// Spinners get a range wide enough for the model's value, so that showing never clamps it.
#pragma once

#include <map>
#include <string>
#include <tuple>

namespace Editor {

class Shown_Fields {
public:
    explicit Shown_Fields(int dialog) : dialog_(dialog) {}
    int Dialog() const { return dialog_; }

    // Real field or grid cell (row, column from 1) shown with the format; its text is kept.
    void Put_Real(int control, float value, const std::string& format);
    void Put_Cell_Real(int control, int row, int column, float value, const std::string& format);
    // True with the value unchanged when the text is as shown, or with the value read from an
    // edited text; false (value untouched) when the edited text is empty, no number or out of
    // the field's range.
    bool Get_Real(int control, float& value) const;
    bool Get_Cell_Real(int control, int row, int column, float& value) const;

    // The field's text is the dialog's own from now on (a value it filled in): read it.
    void Forget(int control) { shown_.erase({control, 0, 0}); }

    // An integer spinner over [minimum, maximum], widened to take the value.
    void Put_Spin(int control, int value, int minimum, int maximum);
    bool Get_Spin(int control, int& value) const;

private:
    int dialog_;
    std::map<std::tuple<int, int, int>, std::string> shown_;
};

}  // namespace Editor
