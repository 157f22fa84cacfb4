// The window kit's message boxes and common dialogs over Qt's.
#include "platform/gui/kit_boxes.hpp"

#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_messages.hpp"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace Gui {
namespace {

// Exit buttons are numbered by place in the box: 1 is Ok or Yes, 2 is No, 3 is Cancel. Message_Box
// tests both the caller's default and a scripted answer here, so a number the box does not show
// never becomes its answer.
bool Box_Has(Box_Buttons buttons, int button)
{
    switch (buttons) {
    case Box_Buttons::Ok: return button == 1;
    case Box_Buttons::Yes_No: return button == 1 || button == 2;
    case Box_Buttons::Yes_No_Cancel: return button >= 1 && button <= 3;
    }
    // Reached only by a value cast into the enum from outside its names: such a box has no buttons
    // at all.
    return false;
}

// The answer for a box closed without pressing a button: the last button of each set, so 2 (No)
// for Yes_No and 3 (Cancel) for Yes_No_Cancel.
int Escape_Answer(Box_Buttons buttons)
{
    switch (buttons) {
    case Box_Buttons::Ok: return 1;
    case Box_Buttons::Yes_No: return 2;
    case Box_Buttons::Yes_No_Cancel: return 3;
    }
    return 1;
}

// Root_Exists must be asked first, because Internal::Root() creates the root window when there is
// none. A hidden root is not used as parent either; the dialogs then open with no parent.
QWidget* Parent_Window()
{
    return Internal::Root_Exists() && Internal::Root().isVisible() ? &Internal::Root() : nullptr;
}

// Empty parts between bars are kept, so descriptions and patterns stay paired by position:
// "A||B|*.b" gives "A", "", "B", "*.b".
std::vector<std::string> Split_Bars(const std::string& text)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // Only a non-empty rest counts, so a closing bar adds no part and an empty text gives an empty
    // list.
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

}  // namespace

// Returns the number of the exit button. With a script installed no window is made: the box is
// recorded with its answer and returns at once.
int Message_Box(const std::string& title, const std::string& text, Box_Buttons buttons, Box_Icon icon,
                int default_button)
{
    // Besides choosing a sensible default, this keeps the index default_button - 1 below inside
    // the list of buttons.
    if (!Box_Has(buttons, default_button))
        default_button = 1;
    int answer = default_button;
    if (Script_Installed()) {
        // A scripted button that this box does not have is passed over and the default stands: 3
        // for a Yes_No box with default 1 answers 1.
        if (const std::optional<Scripted_Answer> scripted = Take_Scripted_Answer();
            scripted && Box_Has(buttons, scripted->exit_button))
            answer = scripted->exit_button;
        Record().boxes.push_back({title, text, static_cast<int>(buttons), static_cast<int>(icon), answer});
        return answer;
    }
    QMessageBox box(Parent_Window());
    box.setWindowTitle(Internal::To_QString(title));
    box.setText(Internal::To_QString(text));
    switch (icon) {
    case Box_Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Box_Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Box_Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Box_Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Box_Icon::Stop: box.setIcon(QMessageBox::Critical); break;
    }
    std::vector<QPushButton*> pressed;  // index = exit button - 1
    if (buttons == Box_Buttons::Ok) {
        pressed.push_back(box.addButton(QMessageBox::Ok));
    } else {
        // The order of adding is the numbering of the answers, Yes 1, No 2, Cancel 3; it must
        // agree with Box_Has and Escape_Answer.
        pressed.push_back(box.addButton(QMessageBox::Yes));
        pressed.push_back(box.addButton(QMessageBox::No));
        if (buttons == Box_Buttons::Yes_No_Cancel)
            pressed.push_back(box.addButton(QMessageBox::Cancel));
    }
    box.setDefaultButton(pressed[static_cast<size_t>(default_button - 1)]);
    box.setEscapeButton(pressed[static_cast<size_t>(Escape_Answer(buttons) - 1)]);
    box.exec();
    // Start from the escape answer, so that a box closed with no button of the list clicked still
    // returns a valid number.
    answer = Escape_Answer(buttons);
    for (size_t i = 0; i < pressed.size(); ++i)
        if (box.clickedButton() == pressed[i])
            answer = static_cast<int>(i) + 1;
    return answer;
}

// Turns "description|patterns" pairs into Qt's form. "Data (*.dat)|*.dat;*.txt|All|*.*" becomes
// "Data (*.dat *.txt);;All (*)". An empty filter gives an empty text.
std::string Qt_File_Filter(const std::string& filter)
{
    const std::vector<std::string> parts = Split_Bars(filter);
    std::string result;
    for (size_t i = 0; i < parts.size(); i += 2) {
        // A description that shows its patterns already ("Data (*.dat)") gets ours instead,
        // since Qt reads the patterns from the last parentheses.
        std::string description = parts[i];
        if (!description.empty() && description.back() == ')')
            if (const auto open = description.rfind('('); open != std::string::npos) {
                description.erase(open);
                while (!description.empty() && description.back() == ' ')
                    description.pop_back();
            }
        // A last description without patterns of its own shows every file.
        const std::string patterns = i + 1 < parts.size() ? parts[i + 1] : std::string("*");
        std::string qt_patterns;
        std::string pattern;
        // Ends the pattern being collected. Empty ones are dropped, so "*.a; *.b" with both
        // separators in a row still gives two patterns.
        auto flush = [&] {
            if (pattern.empty())
                return;
            if (!qt_patterns.empty())
                qt_patterns += ' ';
            // Read as a plain wildcard, "*.*" asks for a dot in the name and would leave out files
            // without an extension.
            qt_patterns += pattern == "*.*" ? "*" : pattern;
            pattern.clear();
        };
        for (const char c : patterns) {
            if (c == ';' || c == ' ')
                flush();
            else
                pattern += c;
        }
        // The last pattern has no separator after it to end it.
        flush();
        if (qt_patterns.empty())
            qt_patterns = "*";
        if (!result.empty())
            result += ";;";
        result += description + " (" + qt_patterns + ")";
    }
    return result;
}

// Returns an empty text when the user cancels or the script has no answer. The record keeps the
// filter as the program wrote it, not in Qt's form.
std::string Open_File_Dialog(const std::string& title, const std::string& filter, const std::string& start_path)
{
    if (Script_Installed()) {
        Record().file_dialogs.emplace_back(title, filter);
        const std::optional<Scripted_Answer> answer = Take_Scripted_Answer();
        return answer ? answer->file : std::string();
    }
    return Internal::To_Std(QFileDialog::getOpenFileName(Parent_Window(), Internal::To_QString(title),
                                                         Internal::To_QString(start_path),
                                                         Internal::To_QString(Qt_File_Filter(filter))));
}

std::vector<std::string> Open_Files_Dialog(const std::string& title, const std::string& filter,
                                           const std::string& start_path)
{
    std::vector<std::string> chosen;
    if (Script_Installed()) {
        Record().file_dialogs.emplace_back(title, filter);
        const std::optional<Scripted_Answer> answer = Take_Scripted_Answer();
        // A scripted list wins over a single file; a single file becomes a list of one, and with
        // neither the result is empty, as after a cancel.
        if (answer && !answer->files.empty())
            chosen = answer->files;
        else if (answer && !answer->file.empty())
            chosen.push_back(answer->file);
        return chosen;
    }
    const QStringList files = QFileDialog::getOpenFileNames(Parent_Window(), Internal::To_QString(title),
                                                            Internal::To_QString(start_path),
                                                            Internal::To_QString(Qt_File_Filter(filter)));
    for (const QString& file : files)
        chosen.push_back(Internal::To_Std(file));
    return chosen;
}

// A scripted folder comes from the answer's `file` field, and unlike the file dialogs this one
// leaves no entry in the record.
std::string Select_Folder_Dialog(const std::string& title, const std::string& start_folder)
{
    if (Script_Installed()) {
        const std::optional<Scripted_Answer> answer = Take_Scripted_Answer();
        return answer ? answer->file : std::string();
    }
    return Internal::To_Std(QFileDialog::getExistingDirectory(Parent_Window(), Internal::To_QString(title),
                                                              Internal::To_QString(start_folder)));
}

std::string Save_File_Dialog(const std::string& title, const std::string& filter, const std::string& start_path,
                             const std::string& default_extension)
{
    std::string chosen;
    if (Script_Installed()) {
        Record().file_dialogs.emplace_back(title, filter);
        const std::optional<Scripted_Answer> answer = Take_Scripted_Answer();
        chosen = answer ? answer->file : std::string();
    } else {
        // The static getSaveFileName takes no default suffix, so the dialog is built as an object.
        QFileDialog dialog(Parent_Window(), Internal::To_QString(title), Internal::To_QString(start_path),
                           Internal::To_QString(Qt_File_Filter(filter)));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        if (!default_extension.empty())
            dialog.setDefaultSuffix(Internal::To_QString(default_extension));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = Internal::To_Std(dialog.selectedFiles().front());
        return chosen;
    }
    // Only scripted answers get here; in the real dialog setDefaultSuffix does this work. With
    // extension "dat", "out" becomes "out.dat" and "run.1/out" becomes "run.1/out.dat", since only
    // the file name is looked at, while "out.txt" stays.
    if (!chosen.empty() && !default_extension.empty() && QFileInfo(Internal::To_QString(chosen)).suffix().isEmpty())
        chosen += "." + default_extension;
    return chosen;
}

std::string Choose_Colour(const std::string& initial)
{
    if (Script_Installed()) {
        const std::optional<Scripted_Answer> answer = Take_Scripted_Answer();
        return answer ? answer->colour : std::string();
    }
    const QColor colour = QColorDialog::getColor(QColor(Internal::To_QString(initial)), Parent_Window());
    // A cancelled dialog gives an invalid colour, hence the empty text. Otherwise the form is
    // "#rrggbb", without alpha; a scripted colour is returned as written.
    return colour.isValid() ? Internal::To_Std(colour.name(QColor::HexRgb)) : std::string();
}

// Fonts travel as "family,size". An initial text without a comma is ignored and the dialog starts
// from the application's font.
std::string Choose_Font(const std::string& initial)
{
    if (Script_Installed()) {
        const std::optional<Scripted_Answer> answer = Take_Scripted_Answer();
        return answer ? answer->font : std::string();
    }
    QFont start = QApplication::font();
    // The last comma separates the size, so a family name may itself contain commas.
    if (const auto comma = initial.rfind(','); comma != std::string::npos) {
        start.setFamily(Internal::To_QString(initial.substr(0, comma)));
        bool ok = false;
        const double size = QString::fromStdString(initial.substr(comma + 1)).toDouble(&ok);
        // An unreadable, zero or negative size keeps the application font's size; the family is
        // still taken.
        if (ok && size > 0)
            start.setPointSizeF(size);
    }
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, start, Parent_Window());
    // getFont hands back the starting font on a cancel, so only this flag tells a cancel from a
    // choice.
    if (!ok)
        return {};
    // Sizes are returned as whole points, halves rounded up: 10.5 gives 11 and 10.4 gives 10.
    return Internal::To_Std(font.family()) + "," + std::to_string(static_cast<int>(font.pointSizeF() + 0.5));
}

// The answer can be dropped: with the Ok button alone, pressing it and closing the box both give
// 1.
void Information_Box(std::string_view text) {
    Message_Box("Information Message", std::string(text), Box_Buttons::Ok, Box_Icon::Information);
}
void Warning_Box(std::string_view text) {
    Message_Box("Warning Message", std::string(text), Box_Buttons::Ok, Box_Icon::Exclamation);
}
void Error_Box(std::string_view text) {
    Message_Box("Error Message", std::string(text), Box_Buttons::Ok, Box_Icon::Exclamation);
}
// Returns 1 for Yes and 2 for No. Yes is the default button, while closing the box counts as No;
// under a script without a usable answer the result is therefore 1.
int Question_Box(std::string_view text, std::string_view title) {
    return Message_Box(std::string(title), std::string(text), Box_Buttons::Yes_No, Box_Icon::Question, 1) == 1 ? 1 : 2;
}
// Answers by the same rules as Question_Box; only the icon differs.
int Alert_Box(std::string_view text, std::string_view title) {
    return Message_Box(std::string(title), std::string(text), Box_Buttons::Yes_No, Box_Icon::Stop, 1) == 1 ? 1 : 2;
}

}  // namespace Gui
