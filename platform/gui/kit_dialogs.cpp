// Dialogs built from declarative tables: widgets by control kind, typed reads, the three loops.
#include "platform/gui/kit_dialogs.hpp"

#include "platform/gui/kit_internal.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/text_trim.hpp"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace Gui {
namespace {

// A dialog window whose Escape key and close box end it as Cancel would.
class Table_Window : public QDialog {
public:
    // Set by Build to call Rejected with the dialog's number. The number is captured rather than a
    // pointer, so a late call looks the dialog up again instead of touching freed memory.
    std::function<void()> on_reject;
    // QDialog::reject is not called, so Escape or the close box does not hide the window by
    // itself. Rejected decides what happens: a modal loop ends with 2, and a modeless dialog stays
    // open and a Close_Request message is sent.
    void reject() override {
        if (on_reject) on_reject();
    }
};

// Decides who hears of a change. Field, tab and button messages are sent for Modeless alone; a
// Modal dialog answers through its loop's exit code, and a Hidden one stays silent.
enum class Mode { Hidden, Modal, Modeless };

// A control as built: its own copy of the table entry plus borrowed pointers to its widgets. Qt's
// parent and child tree owns the widgets, so the pointers are good until the dialog's window is
// destroyed.
struct Live_Control {
    Control table;
    QWidget* box = nullptr;     // what is shown, enabled and hidden: the control with its caption
    QWidget* widget = nullptr;  // the control itself
    // Null for the other kinds. Its button ids are the 1-based option numbers, so an id can be
    // handed out as an option without conversion.
    QButtonGroup* options = nullptr;  // Radio
    // Maps the caller's identifiers to the tree's items. The tree widget owns the items, so this
    // map has to be emptied whenever the tree is cleared.
    std::map<int, QTreeWidgetItem*> tree_items;
    // What Set_Visible last asked for. Qt's own visibility would not do here, since a control on a
    // tab behind another, or in a window not yet shown, counts as not visible to Qt.
    bool visible = true;
    // Kept beside the widget's own setting because some kinds have no read-only property in Qt;
    // Type_Field checks this flag so that scripted typing respects it too.
    bool read_only = false;
    bool edited = false;  // typed into since the person last left it
    Graphics::Image image;  // Image
};

// One loaded dialog: its copy of the table, its window and its run state. Because the table is
// copied, registering a new table under the same number does not alter a dialog already loaded; it
// has to be loaded again.
struct Live_Dialog {
    Dialog_Table table;
    // The owner of the whole widget tree. When docked, the window also has the dock as its Qt
    // parent, which is why Unload_Dialog destroys the window before the dock.
    std::unique_ptr<Table_Window> window;
    // Null when the table names no tabs, so the tab functions test it before use.
    QTabWidget* tabs = nullptr;
    // Keyed by control number. A std::map keeps its elements in place while others are added, so
    // the references that Build takes stay good as it goes through the table.
    std::map<int, Live_Control> controls;
    Mode mode = Mode::Hidden;
    // Points at a loop that lives on Show_Modal's stack. As a QPointer it turns null when that
    // loop is destroyed, so Pressed and Rejected cannot reach a dead loop.
    QPointer<QEventLoop> loop;  // the modal loop while one runs
    QPointer<QDockWidget> dock;  // holds the dialog inside the root window (Show_In_Root_Window)
    QWidget* scroll = nullptr;   // the scrolled part: the form above the fixed button rows
};

// Tables by dialog number, as checked by Register_Dialog. They outlive the loaded dialogs:
// unloading leaves the table here, and a later load builds from it again.
std::map<int, Dialog_Table> tables;
std::map<int, std::unique_ptr<Live_Dialog>> loaded;
// A count and not a flag, because silent sections nest: Clear_Field calls Put_Items, and each
// holds its own Quiet. With a flag the inner one would end the silence while the outer function
// was still working.
int quiet = 0;  // inside a Put or a Load: the change is the program's, not the person's
bool field_change_messages = true;
// While set, Post appends to this list instead of the message queue. Run_Semi_Modeless points it
// at a local vector just for the time of Type_Answer, so it has to be null again before that
// vector goes.
std::vector<Message>* captured = nullptr;  // scripted typing of a semi-modeless dialog
// The latest grid read that failed. A later good read does not clear it, so a caller can read a
// whole grid and check once at the end; Clear_Grid_Error empties it.
std::optional<Grid_Error> grid_error;

// Silences change messages for its lifetime. Qt emits its change signals for changes made by code
// as well, so without this a Put would come back to the program as if a person had typed. Copying
// is barred because each object must match one increment with one decrement.
struct Quiet {
    Quiet() { ++quiet; }
    ~Quiet() { --quiet; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
};

// Both conversions take std::string as UTF-8, which is what Qt's fromStdString and toStdString
// use.
QString Q(const std::string& text) { return QString::fromStdString(text); }
std::string S(const QString& text) { return text.toStdString(); }

// Returns null for a dialog that is not loaded. Signal handlers hold numbers and come through
// here, so a signal arriving after Unload_Dialog has erased the entry finds nothing and stops.
Live_Dialog* Find(int dialog) {
    auto it = loaded.find(dialog);
    return it == loaded.end() ? nullptr : it->second.get();
}

Live_Control* Find(int dialog, int control) {
    Live_Dialog* d = Find(dialog);
    if (!d) return nullptr;
    auto it = d->controls.find(control);
    return it == d->controls.end() ? nullptr : &it->second;
}

// Also refuses a control of another kind. The callers then static_cast the widget, so the list of
// kinds must match the casts that follow the call.
Live_Control* Find(int dialog, int control, std::initializer_list<Control_Kind> kinds) {
    Live_Control* c = Find(dialog, control);
    if (!c) return nullptr;
    for (Control_Kind k : kinds)
        if (c->table.kind == k) return c;
    return nullptr;
}

void Post(const Message& m) {
    if (captured) captured->push_back(m);
    else Post_Message(m);
}

// The person changed a control: a message when the dialog is shown modeless.
void Changed(int dialog, int control, int column = 0, int row = 0) {
    // Three conditions silence a change: the program made it, field messages are switched off, or
    // the dialog is not modeless. Column and row are 1-based grid positions; 0 and 0 mean that no
    // cell is named.
    if (quiet || !field_change_messages) return;
    Live_Dialog* d = Find(dialog);
    if (!d || d->mode != Mode::Modeless) return;
    Post(Message{Message_Kind::Field_Changed, 0, dialog, control, double(column), double(row)});
}

// A text is reported once, when the person leaves the field after typing into it, not at
// every key.
void Edited(int dialog, int control) {
    // Only marks the field; the message waits for Left. Typing 125 therefore yields one
    // Field_Changed when the field is left, not three.
    if (quiet) return;
    if (Live_Control* c = Find(dialog, control)) c->edited = true;
}

// Does nothing when the field was not typed into since the last time it was left, so tabbing
// through a form reports nothing. The flag is cleared before reporting, which keeps a second leave
// signal for the same edit from sending a second message.
void Left(int dialog, int control) {
    Live_Control* c = Find(dialog, control);
    if (!c || !c->edited) return;
    c->edited = false;
    Changed(dialog, control);
}

// Tells when a multi-line text loses the focus (it has no signal of its own for that).
class Focus_Out_Filter : public QObject {
public:
    Focus_Out_Filter(QObject* parent, std::function<void()> on_leave) : QObject(parent), on_leave_(std::move(on_leave)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        // Returning false passes the event on, so the editor still handles its loss of focus
        // normally; returning true would swallow it.
        if (event->type() == QEvent::FocusOut) on_leave_();
        return false;
    }

private:
    std::function<void()> on_leave_;
};

// Qt counts tabs from 0 and the message from 1, so index 0 is reported as tab 1. The switch for
// field messages has no influence on tab messages.
void Tab_Changed(int dialog, int index) {
    if (quiet) return;
    Live_Dialog* d = Find(dialog);
    if (!d || d->mode != Mode::Modeless) return;
    Post(Message{Message_Kind::Tab_Changed, 0, dialog, index + 1});
}

// In a modal dialog the button's control number becomes the loop's exit code and so the result of
// Show_Modal. In a modeless one it travels as a message and the dialog stays up. During a scripted
// modal run there is no loop, and a press has no effect.
void Pressed(int dialog, int button) {
    Live_Dialog* d = Find(dialog);
    if (!d) return;
    if (d->loop) d->loop->exit(button);
    else if (d->mode == Mode::Modeless) Post(Message{Message_Kind::Button, 0, dialog, button});
}

// Closing a modal dialog answers 2, the number a table's Cancel button is expected to share. A
// modeless dialog is left open, and whoever reads the Close_Request decides.
void Rejected(int dialog) {
    Live_Dialog* d = Find(dialog);
    if (!d) return;
    if (d->loop) d->loop->exit(2);
    else if (d->mode == Mode::Modeless) Post(Message{Message_Kind::Close_Request, 0, dialog, 0});
}

// ---- numbers as a person types them -------------------------------------------------------

Field_Read<long long> Parse_Integer(const std::string& raw) {
    // Blanks and tabs around the number are ignored. A leading plus is dropped because
    // std::from_chars does not accept one.
    std::string text(runtime::Trim_Blanks_And_Tabs(raw));
    if (text.empty()) return {0, Field_State::Empty};
    if (text[0] == '+') text.erase(0, 1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up: "12" gives 12, while "12abc" stops after two characters
    // and is Unreadable. A lone "+" is empty by now and a number too large for long long sets the
    // error, so both are Unreadable as well.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return {0, Field_State::Unreadable};
    return {value, Field_State::Ok};
}

Field_Read<double> Parse_Real(const std::string& raw) {
    std::string text(runtime::Trim_Blanks_And_Tabs(raw));
    if (text.empty()) return {0.0, Field_State::Empty};
    if (text[0] == '+') text.erase(0, 1);
    // Fortran's D exponent ("1.5D-3") reads as E.
    for (char& ch : text)
        if (ch == 'd' || ch == 'D') ch = 'e';
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // With the D turned into e, "1.5D-3" is read as "1.5e-3", which is 0.0015. from_chars also
    // accepts words such as "inf" and "nan"; the finite test turns those into Unreadable.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return {0.0, Field_State::Unreadable};
    return {value, Field_State::Ok};
}

template <class T>
Field_Read<T> In_Range(Field_Read<T> r, const Control& c) {
    // An Empty or Unreadable result passes through unchanged, so a range never hides the earlier
    // reason. An out-of-range value is kept in the result next to its state, and both limits count
    // as inside: with 1 to 10, 10 is Ok and 11 is Out_Of_Range.
    if (r.state != Field_State::Ok) return r;
    const double v = static_cast<double>(r.value);
    if ((c.minimum && v < *c.minimum) || (c.maximum && v > *c.maximum)) r.state = Field_State::Out_Of_Range;
    return r;
}

std::string Format_Integer(long long value, const std::string& format) {
    if (format.empty()) return std::to_string(value);
    // A format pads the number to its width; the padding is trimmed so that the field holds just
    // the number.
    return std::string(runtime::Trim_Blanks_And_Tabs(runtime::Format(format, value)));
}

std::string Format_Real(double value, const std::string& format) {
    if (format.empty()) {
        char buffer[64];
        // Without a format, to_chars writes the shortest text that reads back as the same double:
        // 0.1 becomes "0.1" and not a long row of digits.
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return error == std::errc() ? std::string(buffer, end) : std::string();
    }
    return std::string(runtime::Trim_Blanks_And_Tabs(runtime::Format(format, value)));
}

bool Format_Works(const std::string& format, bool real) {
    // Tries the format on the value 1 and accepts it when it succeeds and gives exactly one
    // record, since a field or cell shows one line. An empty format is good: the number is then
    // written plainly.
    if (format.empty()) return true;
    std::vector<std::string> records;
    const runtime::Io_Result r = real ? runtime::Format_Records(records, format, 1.0)
                                      : runtime::Format_Records(records, format, 1LL);
    return r.ok() && records.size() == 1;
}

// ---- building -----------------------------------------------------------------------------

bool Range_Kind(Control_Kind k) {
    // The kinds that may carry a minimum and maximum. Check_Table refuses a range on others and
    // Set_Range refuses to set one, so the two agree by sharing this test.
    return k == Control_Kind::Integer || k == Control_Kind::Real || k == Control_Kind::Spin ||
           k == Control_Kind::Slider || k == Control_Kind::Progress;
}

// Qt's spin boxes, sliders and bars take int limits, while the table holds doubles. A limit beyond
// int is held at INT_MIN or INT_MAX before the conversion, which would otherwise overflow; one
// inside is rounded, so 2.5 becomes 3.
int Int_Bound(const std::optional<double>& bound, int otherwise) {
    if (!bound) return otherwise;
    if (*bound <= INT_MIN) return INT_MIN;
    if (*bound >= INT_MAX) return INT_MAX;
    return static_cast<int>(std::lround(*bound));
}

// Returns the first problem found, or an empty text for a good table. The building code relies on
// what is checked here: it indexes the tab pages and lays out spans without testing them again.
std::string Check_Table(const Dialog_Table& t) {
    std::set<int> numbers;
    for (const Control& c : t.controls) {
        const std::string which = "Dialog " + std::to_string(t.number) + ", control " + std::to_string(c.number);
        if (!numbers.insert(c.number).second) return which + " appears twice";
        if (c.row < 0 || c.column < 0 || c.column_span < 1) return which + ": bad place in the layout";
        // Tab 0 is the area below the tabs, and 1 up to the number of titles are the pages. With
        // two titles 0, 1 and 2 pass and 3 is refused; Build uses tab - 1 as an index.
        if (c.tab < 0 || c.tab > static_cast<int>(t.tabs.size())) return which + ": no tab " + std::to_string(c.tab);
        if (c.minimum && c.maximum && *c.minimum > *c.maximum) return which + ": minimum above maximum";
        if ((c.minimum || c.maximum) && !Range_Kind(c.kind)) return which + ": a range on a control without one";
        if (c.kind == Control_Kind::Radio && c.items.empty()) return which + ": a radio group without options";
        if (c.kind == Control_Kind::Grid && c.columns.empty()) return which + ": a grid without columns";
        if (c.kind == Control_Kind::Grid && c.rows < 0) return which + ": negative row count";
        if (c.kind == Control_Kind::Integer && !Format_Works(c.format, false)) return which + ": bad format " + c.format;
        if (c.kind == Control_Kind::Real && !Format_Works(c.format, true)) return which + ": bad format " + c.format;
        for (const Grid_Column& g : c.columns) {
            if (g.kind == Cell_Kind::Integer && !Format_Works(g.format, false)) return which + ": bad format " + g.format;
            if (g.kind == Cell_Kind::Real && !Format_Works(g.format, true)) return which + ": bad format " + g.format;
        }
    }
    return {};
}

// Turns a cell's state into Qt's flags. Beyond enabled and selectable, an editable check cell can
// be ticked and an editable text cell typed into. A combo cell gains no flag, because the combo
// widget laid over the cell takes the input.
Qt::ItemFlags Cell_Flags(Cell_Kind kind, Cell_State state) {
    if (state == Cell_State::Disabled) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (state == Cell_State::Editable)
        f |= kind == Cell_Kind::Check ? Qt::ItemIsUserCheckable : (kind == Cell_Kind::Combo ? Qt::NoItemFlags : Qt::ItemIsEditable);
    return f;
}

// The state is stored in the item itself because the flags cannot give it back: an editable combo
// cell and one that is enabled but not editable have the same flags. Get_Cell_State reads this
// role.
constexpr int State_Role = Qt::UserRole + 1;

// Expects the cell's item to exist already, so Make_Rows sets the item first. Changing data and
// flags makes the table emit itemChanged; callers with a wired grid hold a Quiet to keep that from
// being reported.
void Apply_Cell_State(QTableWidget* grid, const Grid_Column& column, int row, int col, Cell_State state) {
    QTableWidgetItem* item = grid->item(row, col);
    item->setData(State_Role, static_cast<int>(state));
    item->setFlags(Cell_Flags(column.kind, state));
    // A combo cell is enabled or disabled through its widget, since the item's flags do not reach
    // a widget placed over the cell.
    if (QWidget* w = grid->cellWidget(row, col)) w->setEnabled(state == Cell_State::Editable);
}

void Make_Rows(int dialog, int control, QTableWidget* grid, const std::vector<Grid_Column>& columns, int rows) {
    // Rows that exist already keep their contents, states and colours; just those from the old
    // count up are filled. Going from 3 rows to 5 creates rows with index 3 and 4. When the count
    // shrinks, setRowCount removes the surplus and the loop does not run.
    const int before = grid->rowCount();
    grid->setRowCount(rows);
    for (int r = before; r < rows; ++r) {
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            auto* item = new QTableWidgetItem;
            if (columns[c].kind == Cell_Kind::Check) item->setCheckState(Qt::Unchecked);
            // Each cell gets an item, text and combo cells too, because the cell functions use the
            // item without creating one. The table takes ownership.
            grid->setItem(r, c, item);
            if (columns[c].kind == Cell_Kind::Combo) {
                auto* combo = new QComboBox;
                for (const std::string& s : columns[c].items) combo->addItem(Q(s));
                // Adding the first entry to an empty combo box selects it, so the choice is
                // cleared to start with no answer. This comes before the signal is connected and
                // is therefore not reported.
                combo->setCurrentIndex(-1);
                QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                                 [dialog, control](int) { Changed(dialog, control); });
                grid->setCellWidget(r, c, combo);
            }
            Apply_Cell_State(grid, columns[c], r, c, Cell_State::Editable);
        }
    }
}

// Without a caption the widget itself is returned, so box and widget are then the same object.
// With one, a borderless box holds label and control, and enabling or hiding the box treats both
// together.
QWidget* With_Caption(const std::string& caption, QWidget* widget, bool above) {
    if (caption.empty()) return widget;
    auto* box = new QWidget;
    QBoxLayout* layout = above ? static_cast<QBoxLayout*>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(Q(caption)));
    layout->addWidget(widget, 1);
    return box;
}

// Declared ahead because Build_Control uses it to apply a default option, while its body stands
// with the other option code.
void Select_Option(Live_Control& c, int option);

// The widget of each kind of control, with its signals wired to the dialog's handlers:
// lc.widget is the control, lc.box what the layout holds (the control with its caption).
void Build_Line_Edit(const Control& c, int dn, int cn, Live_Control& lc) {
    // The default text goes in through the constructor, before the signals are connected, so a new
    // field does not count as edited.
    auto* edit = new QLineEdit(Q(c.default_value));
    if (c.fixed_pitch) edit->setFont(Internal::Fixed_Font());
    QObject::connect(edit, &QLineEdit::textChanged, edit, [dn, cn](const QString&) { Edited(dn, cn); });
    // Qt emits editingFinished on Return as well as on loss of focus, so either of them reports
    // the edit; the edited flag keeps the pair from reporting twice.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [dn, cn]() { Left(dn, cn); });
    if (!c.format.empty()) {
        // Formats a zero to learn how many characters the format yields, then makes the field at
        // least that wide plus one. A format that gives 8 characters makes room for 9 digits.
        const int width = static_cast<int>(c.kind == Control_Kind::Real ? runtime::Format(c.format, 0.0).size()
                                                                        : runtime::Format(c.format, 0LL).size());
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(width + 1, QChar('0'))));
    }
    lc.widget = edit;
    lc.box = With_Caption(c.label, edit, false);
}

void Build_Spin(const Control& c, int dn, int cn, Live_Control& lc) {
    auto* spin = new QSpinBox;
    // The range is set before the value: a new QSpinBox allows just 0 to 99 and would pull a
    // larger default down to 99. A missing limit opens that side to the end of int.
    spin->setRange(Int_Bound(c.minimum, INT_MIN), Int_Bound(c.maximum, INT_MAX));
    if (!c.default_value.empty()) spin->setValue(static_cast<int>(Parse_Integer(c.default_value).value));
    QObject::connect(spin, &QSpinBox::textChanged, spin, [dn, cn](const QString&) { Edited(dn, cn); });
    QObject::connect(spin, &QSpinBox::editingFinished, spin, [dn, cn]() { Left(dn, cn); });
    lc.widget = spin;
    lc.box = With_Caption(c.label, spin, false);
}

void Build_Combo(const Control& c, int dn, int cn, Live_Control& lc) {
    auto* combo = new QComboBox;
    for (const std::string& s : c.items) combo->addItem(Q(s));
    combo->setCurrentIndex(-1);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [dn, cn](int) { Changed(dn, cn); });
    lc.widget = combo;
    lc.box = With_Caption(c.label, combo, false);
}

void Build_List(const Control& c, int dn, int cn, Live_Control& lc) {
    auto* list = new QListWidget;
    for (const std::string& s : c.items) list->addItem(Q(s));
    QObject::connect(list, &QListWidget::currentRowChanged, list, [dn, cn](int) { Changed(dn, cn); });
    lc.widget = list;
    lc.box = With_Caption(c.label, list, true);
}

void Build_Check(const Control& c, int dn, int cn, Live_Control& lc) {
    auto* check = new QCheckBox(Q(c.label));
    // Only the text "1", with blanks or tabs around it allowed, ticks the box; an empty default or
    // any other text leaves it clear. Scripted entries in Type_Field follow the same rule.
    check->setChecked(runtime::Trim_Blanks_And_Tabs(c.default_value) == "1");
    QObject::connect(check, &QCheckBox::toggled, check, [dn, cn](bool) { Changed(dn, cn); });
    lc.widget = lc.box = check;
}

void Build_Radio(const Control& c, int dn, int cn, Live_Control& lc) {
    auto* group = new QGroupBox(Q(c.label));
    auto* layout = new QVBoxLayout(group);
    lc.options = new QButtonGroup(group);
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        auto* option = new QRadioButton(Q(c.items[i]));
        layout->addWidget(option);
        // Ids start at 1, so option numbers fit straight in, and the -1 that Qt gives for nothing
        // checked cannot be mistaken for an option.
        lc.options->addButton(option, static_cast<int>(i) + 1);
    }
    QObject::connect(lc.options, &QButtonGroup::idToggled, group, [dn, cn](int, bool on) {
        // Moving from one option to another toggles two buttons, one off and one on. Reporting
        // just the one that goes on gives a single message for each choice.
        if (on) Changed(dn, cn);
    });
    lc.widget = lc.box = group;
}

void Build_Slider(const Control& c, int dn, int cn, Live_Control& lc) {
    auto* slider = new QSlider(Qt::Horizontal);
    // Without limits in the table the slider runs from 0 to 100. The range comes before the
    // default value, which Qt would otherwise hold inside the range in force at that moment.
    slider->setRange(Int_Bound(c.minimum, 0), Int_Bound(c.maximum, 100));
    if (!c.default_value.empty()) slider->setValue(static_cast<int>(Parse_Integer(c.default_value).value));
    QObject::connect(slider, &QSlider::valueChanged, slider, [dn, cn](int) { Changed(dn, cn); });
    lc.widget = slider;
    lc.box = With_Caption(c.label, slider, false);
}

void Build_Push_Button(const Control& c, int dn, int cn, Live_Control& lc, bool is_default) {
    auto* button = new QPushButton(Q(c.label));
    // Buttons in a QDialog are auto-default by nature: the one with the focus takes over the
    // Return key. With that off, Return stays with the table's default button.
    button->setAutoDefault(false);
    button->setDefault(is_default);
    QObject::connect(button, &QPushButton::clicked, button, [dn, cn](bool) { Pressed(dn, cn); });
    lc.widget = lc.box = button;
}

void Build_Grid(const Control& c, int dn, int cn, Live_Control& lc) {
    // Starts with no rows so that Make_Rows sees each one as new and fills it with items and combo
    // boxes.
    auto* grid = new QTableWidget(0, static_cast<int>(c.columns.size()));
    QStringList titles;
    for (const Grid_Column& g : c.columns) titles << Q(g.title);
    grid->setHorizontalHeaderLabels(titles);
    for (std::size_t i = 0; i < c.columns.size(); ++i)
        if (c.columns[i].width > 0)
            grid->setColumnWidth(static_cast<int>(i),
                                 grid->fontMetrics().horizontalAdvance(QString(c.columns[i].width + 1, QChar('0'))));
    // Comes before itemChanged is connected, so creating the cells is not reported as changes.
    Make_Rows(dn, cn, grid, c.columns, c.rows);
    // Room for the titles and a few rows whatever the dialog's other controls need.
    grid->setMinimumHeight(grid->horizontalHeader()->sizeHint().height() +
                           5 * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth());
    QObject::connect(grid, &QTableWidget::itemChanged, grid, [dn, cn](QTableWidgetItem* item) {
        // Reports the cell 1-based: the top left one is column 1, row 1. Combo cells do not pass
        // here; their own signal from Make_Rows reports the grid without naming a cell.
        Changed(dn, cn, item ? item->column() + 1 : 0, item ? item->row() + 1 : 0);
    });
    lc.widget = grid;
    lc.box = With_Caption(c.label, grid, true);
}

void Build_Tree(const Control& c, int dn, int cn, Live_Control& lc) {
    auto* tree = new QTreeWidget;
    tree->setHeaderHidden(true);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [dn, cn](QTreeWidgetItem*, QTreeWidgetItem*) { Changed(dn, cn); });
    lc.widget = tree;
    lc.box = With_Caption(c.label, tree, true);
}

void Build_Text_Box(const Control& c, int dn, int cn, Live_Control& lc) {
    auto* text = new QPlainTextEdit(Q(c.default_value));
    if (c.fixed_pitch) {
        text->setFont(Internal::Fixed_Font());
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    QObject::connect(text, &QPlainTextEdit::textChanged, text, [dn, cn]() { Edited(dn, cn); });
    // The filter is a child of the editor and is freed with it.
    text->installEventFilter(new Focus_Out_Filter(text, [dn, cn]() { Left(dn, cn); }));
    lc.widget = text;
    lc.box = With_Caption(c.label, text, true);
}

void Build_Image(const Control& c, Live_Control& lc) {
    auto* picture = new QLabel;
    picture->setAlignment(Qt::AlignCenter);
    lc.widget = picture;
    lc.box = With_Caption(c.label, picture, true);
}

void Build_Progress(const Control& c, Live_Control& lc) {
    auto* bar = new QProgressBar;
    bar->setRange(Int_Bound(c.minimum, 0), Int_Bound(c.maximum, 100));
    // Without a default the bar is set to its minimum; a new QProgressBar stands below its
    // minimum, which Qt treats as not started and shows without a percentage.
    bar->setValue(c.default_value.empty() ? bar->minimum() : static_cast<int>(Parse_Integer(c.default_value).value));
    lc.widget = bar;
    lc.box = With_Caption(c.label, bar, false);
}

void Build_Control(Live_Dialog& d, Live_Control& lc) {
    // A reference to the copy inside lc, not to the caller's table. Signal handlers capture the
    // two numbers by value and keep neither reference.
    const Control& c = lc.table;
    const int dn = d.table.number;
    const int cn = c.number;
    switch (c.kind) {
    case Control_Kind::Label:
        lc.widget = lc.box = new QLabel(Q(c.label));
        break;
    case Control_Kind::Text:
    case Control_Kind::Integer:
    case Control_Kind::Real:
        Build_Line_Edit(c, dn, cn, lc);
        break;
    case Control_Kind::Spin:
        Build_Spin(c, dn, cn, lc);
        break;
    case Control_Kind::Combo:
        Build_Combo(c, dn, cn, lc);
        break;
    case Control_Kind::List:
        Build_List(c, dn, cn, lc);
        break;
    case Control_Kind::Check:
        Build_Check(c, dn, cn, lc);
        break;
    case Control_Kind::Radio:
        Build_Radio(c, dn, cn, lc);
        break;
    case Control_Kind::Slider:
        Build_Slider(c, dn, cn, lc);
        break;
    case Control_Kind::Push_Button:
        Build_Push_Button(c, dn, cn, lc, cn == d.table.default_button);
        break;
    case Control_Kind::Grid:
        Build_Grid(c, dn, cn, lc);
        break;
    case Control_Kind::Tree:
        Build_Tree(c, dn, cn, lc);
        break;
    case Control_Kind::Text_Box:
        Build_Text_Box(c, dn, cn, lc);
        break;
    case Control_Kind::Image:
        Build_Image(c, lc);
        break;
    case Control_Kind::Progress:
        Build_Progress(c, lc);
        break;
    }
    // Named by number, so that a person's tools (and tests) can find a control.
    lc.widget->setObjectName(QString("control_%1").arg(cn));
    // Default options are applied here, after the widget is complete and its signals are
    // connected, so the Quiet held by Build keeps them unreported. A default of "2" picks the
    // second item.
    if (c.kind == Control_Kind::Combo || c.kind == Control_Kind::List || c.kind == Control_Kind::Radio)
        if (!c.default_value.empty()) Select_Option(lc, static_cast<int>(Parse_Integer(c.default_value).value));
}

// The rows at the foot of the form (below the tabs) that hold push buttons only: they stay
// below the scrolled part, always in view. None when the form holds nothing else.
std::set<int> Button_Rows(const Dialog_Table& table) {
    // Only controls on tab 0 count. Suppose rows 0 to 3 where row 1 holds a button beside a field
    // and rows 2 and 3 hold buttons alone: the result is rows 2 and 3.
    std::map<int, bool> only_buttons;  // row -> all its controls are push buttons
    for (const Control& c : table.controls)
        if (c.tab == 0) {
            auto [row, fresh] = only_buttons.try_emplace(c.row, true);
            row->second = row->second && c.kind == Control_Kind::Push_Button;
        }
    std::set<int> rows;
    // Walks from the lowest row upwards and stops at the first one holding something else, so a
    // row of buttons in the middle of the form scrolls with its neighbours.
    for (auto row = only_buttons.rbegin(); row != only_buttons.rend() && row->second; ++row) rows.insert(row->first);
    // If the form has no tabs and each row is a button row, nothing would be left to scroll, so
    // the set is emptied and the buttons go into the form itself.
    if (rows.size() == only_buttons.size() && table.tabs.empty()) rows.clear();
    return rows;
}

// A radio group's options laid out in rows of four instead of one below the other: what a form
// too tall for the screen does first with its long lists of options.
void Gather_Options(Live_Control& c) {
    const QList<QAbstractButton*> options = c.options->buttons();
    if (options.size() <= 4) return;
    // A widget can have one layout at a time, so the old one goes first. Deleting a layout leaves
    // its widgets alive as children of the group box, ready to be placed again.
    delete c.widget->layout();
    auto* grid = new QGridLayout(c.widget);
    // Option ids are k + 1, and k gives the place: the sixth option has k = 5, so it lands in row
    // 1, column 1, under the second one.
    for (int k = 0; k < options.size(); ++k)
        if (QAbstractButton* option = c.options->button(k + 1)) grid->addWidget(option, k / 4, k % 4);
    c.widget->updateGeometry();
}

// A form taller than the room it has lays its long radio groups out in rows; what is still
// too tall scrolls.
void Fit_Form(Live_Dialog& d) {
    // Called when the dialog is built and again when it is docked, because the room may differ
    // between a window of its own and the root window.
    QWidget* form = static_cast<QScrollArea*>(d.scroll)->widget();
    if (form->minimumSizeHint().height() > Internal::Form_Room_Height(d.scroll)) {
        for (auto& [number, lc] : d.controls)
            if (lc.table.kind == Control_Kind::Radio) Gather_Options(lc);
        // The layouts measure the gathered groups afresh.
        for (QLayout* layout : d.window->findChildren<QLayout*>()) layout->invalidate();
    }
    Internal::Refit_Form_Scroll(d.scroll);
}

std::unique_ptr<Live_Dialog> Build(const Dialog_Table& table) {
    // Held through the whole build: default options are selected after the signals are connected
    // and would otherwise count as a person's choices.
    Quiet q;
    auto d = std::make_unique<Live_Dialog>();
    d->table = table;
    d->window = std::make_unique<Table_Window>();
    d->window->setWindowTitle(Q(table.title));
    const int dn = table.number;
    // Captures the number and not the Live_Dialog, like the other handlers, so that nothing
    // depends on where the object lives.
    d->window->on_reject = [dn]() { Rejected(dn); };
    // The form (tabs and controls) scrolls when the screen has no room for it; the push
    // buttons of its last rows stay below it.
    auto* outer = new QVBoxLayout(d->window.get());
    auto* form = new QWidget;
    auto* form_layout = new QVBoxLayout(form);
    form_layout->setContentsMargins(0, 0, 0, 0);
    std::vector<QGridLayout*> pages;
    if (!table.tabs.empty()) {
        d->tabs = new QTabWidget;
        for (const std::string& title : table.tabs) {
            auto* page = new QWidget;
            pages.push_back(new QGridLayout(page));
            d->tabs->addTab(page, Q(title));
        }
        QObject::connect(d->tabs, &QTabWidget::currentChanged, d->tabs, [dn](int index) { Tab_Changed(dn, index); });
        form_layout->addWidget(d->tabs);
    }
    auto* below = new QGridLayout;
    form_layout->addLayout(below);
    auto* buttons = new QGridLayout;
    const std::set<int> button_rows = Button_Rows(table);
    for (const Control& c : table.controls) {
        Live_Control& lc = d->controls[c.number];
        lc.table = c;
        Build_Control(*d, lc);
        // Three grids share the controls: the page of a tab, the fixed button rows, and the part
        // below the tabs. Each control keeps its own row number in whichever grid it lands; the
        // rows left empty there take no room beyond the spacing.
        QGridLayout* layout = c.tab != 0 ? pages[c.tab - 1] : button_rows.count(c.row) ? buttons : below;
        layout->addWidget(lc.box, c.row, c.column, 1, c.column_span);
    }
    d->scroll = Internal::Make_Form_Scroll(form);
    outer->addWidget(d->scroll, 1);
    // The button grid becomes part of the window only when it holds something. Otherwise it has no
    // parent to free it and is deleted here.
    if (!button_rows.empty()) outer->addLayout(buttons);
    else delete buttons;
    // Needs the finished form inside its scroll area to measure it, and may regroup the radio
    // options; the window is therefore sized afterwards.
    Fit_Form(*d);
    d->window->adjustSize();
    return d;
}

Live_Dialog* Ensure_Loaded(int dialog) {
    // A dialog already loaded keeps what its fields hold. Load_Dialog would build it afresh, so it
    // is called only when there is none.
    if (Live_Dialog* d = Find(dialog)) return d;
    return Load_Dialog(dialog) ? Find(dialog) : nullptr;
}

// ---- options ------------------------------------------------------------------------------

void Select_Option(Live_Control& c, int option) {
    // Option numbers start at 1. For a combo box or list, a number outside the range clears the
    // choice, so with three items 3 selects index 2 while 0 or 4 selects nothing. Messages depend
    // on whether the caller holds a Quiet.
    switch (c.table.kind) {
    case Control_Kind::Combo: {
        auto* combo = static_cast<QComboBox*>(c.widget);
        combo->setCurrentIndex(option >= 1 && option <= combo->count() ? option - 1 : -1);
        break;
    }
    case Control_Kind::List: {
        auto* list = static_cast<QListWidget*>(c.widget);
        list->setCurrentRow(option >= 1 && option <= list->count() ? option - 1 : -1);
        break;
    }
    case Control_Kind::Radio:
        if (QAbstractButton* b = c.options->button(option)) {
            b->setChecked(true);
        } else if (QAbstractButton* on = c.options->checkedButton()) {
            // An exclusive group does not let its checked button be switched off, so exclusivity
            // is lifted for that one step and put back straight after.
            c.options->setExclusive(false);
            on->setChecked(false);
            c.options->setExclusive(true);
        }
        break;
    default:
        break;
    }
}

// ---- cells --------------------------------------------------------------------------------

struct Cell {
    // A located grid cell. The pointers are borrowed from the loaded dialog and the table widget,
    // so it is meant for use within one call: unloading the dialog or removing the row leaves them
    // dangling.
    QTableWidget* grid = nullptr;
    const Grid_Column* column = nullptr;
    QTableWidgetItem* item = nullptr;
    int row = 0, col = 0;  // 0-based
};

// The one place where the callers' 1-based row and column become Qt's 0-based ones. Row 1, column
// 1 gives index 0, 0; a position outside the grid, a missing dialog or a control of another kind
// gives nothing.
std::optional<Cell> Find_Cell(int dialog, int control, int row, int column) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Grid});
    if (!c) return std::nullopt;
    auto* grid = static_cast<QTableWidget*>(c->widget);
    if (row < 1 || row > grid->rowCount() || column < 1 || column > grid->columnCount()) return std::nullopt;
    return Cell{grid, &c->table.columns[column - 1], grid->item(row - 1, column - 1), row - 1, column - 1};
}

bool Text_Cell(const Cell& cell) {
    // The kinds whose content is the item's own text. Integer and real cells hold text as well and
    // are parsed when read.
    return cell.column->kind == Cell_Kind::Text || cell.column->kind == Cell_Kind::Integer ||
           cell.column->kind == Cell_Kind::Real;
}

template <class T>
Field_Read<T> Cell_Read(Field_Read<T> r, int dialog, int control, int row, int column, const std::string& text) {
    // Records a failed read, Empty included, together with its position and text. The result
    // passes through unchanged, so a caller may use the returned state or look at Grid_Last_Error
    // later.
    if (r.state != Field_State::Ok) grid_error = Grid_Error{dialog, control, row, column, text, r.state};
    return r;
}

// ---- typing as a person -------------------------------------------------------------------

void Type_Keys(QWidget* target, const std::string& text) {
    // sendEvent delivers each key at once, so the target has handled the whole text when this
    // returns and its value can be read straight away.
    const QString chars = Q(text);
    for (QChar ch : chars) {
        int key = Qt::Key_unknown;
        QString typed(ch);
        if (ch == QChar('\n')) {
            key = Qt::Key_Return;
            // Return arrives as a carriage return, as it does from a keyboard, not as the newline
            // in the script.
            typed = QString("\r");
        } else if (ch.unicode() >= 0x20 && ch.unicode() < 0x7f) {
            // Qt's key codes for printable ASCII equal the capital letter's code: "a" is sent as
            // key 0x41 with the text "a". Other characters go as an unknown key, and their text
            // alone carries them.
            key = ch.toUpper().unicode();
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed);
        QCoreApplication::sendEvent(target, &release);
    }
}

// Fills a control from a scripted entry as the person would: typing replaces what the field
// held, a check box is clicked when it must change, an option is picked by number. A grid
// entry is "row,column,text"; a tree entry the identifier of the item to select.
void Type_Field(int dialog, Live_Control& c, const std::string& value) {
    // Runs without a Quiet on purpose of effect: the signals it causes are handled as a person's
    // input, so a modeless dialog reports the entries.
    if (c.read_only) return;
    switch (c.table.kind) {
    case Control_Kind::Text:
    case Control_Kind::Integer:
    case Control_Kind::Real: {
        auto* edit = static_cast<QLineEdit*>(c.widget);
        if (!edit->isEnabled() || edit->isReadOnly()) return;
        // Selecting the old text lets the first key replace it. An empty value sends no key, so
        // the selection is deleted explicitly instead.
        edit->selectAll();
        if (value.empty()) edit->del();
        Type_Keys(edit, value);
        // Key events sent directly do not move the focus, so no leave signal follows; calling Left
        // here reports the finished entry.
        Left(dialog, c.table.number);
        break;
    }
    case Control_Kind::Text_Box: {
        auto* text = static_cast<QPlainTextEdit*>(c.widget);
        if (!text->isEnabled()) return;
        text->selectAll();
        // textCursor returns a copy, but removing through that copy edits the document itself, so
        // the text does go.
        if (value.empty()) text->textCursor().removeSelectedText();
        Type_Keys(text, value);
        Left(dialog, c.table.number);
        break;
    }
    case Control_Kind::Spin: {
        auto* spin = static_cast<QSpinBox*>(c.widget);
        if (!spin->isEnabled()) return;
        spin->selectAll();
        Type_Keys(spin, value);
        Left(dialog, c.table.number);
        break;
    }
    case Control_Kind::Check: {
        auto* check = static_cast<QCheckBox*>(c.widget);
        // Clicks once and only when the wanted state differs from the present one. Going through
        // click raises the same signals as a person's click.
        if (check->isEnabled() && check->isChecked() != (runtime::Trim_Blanks_And_Tabs(value) == "1")) check->click();
        break;
    }
    case Control_Kind::Combo:
    case Control_Kind::List:
        if (c.box->isEnabled()) Select_Option(c, static_cast<int>(Parse_Integer(value).value));
        break;
    case Control_Kind::Radio: {
        // A disabled option cannot be clicked.
        const int option = static_cast<int>(Parse_Integer(value).value);
        // A number without a button passes this test and reaches Select_Option, which then clears
        // the group; a number whose option is disabled is ignored.
        const QAbstractButton* b = c.options->button(option);
        if (c.box->isEnabled() && (!b || b->isEnabled())) Select_Option(c, option);
        break;
    }
    case Control_Kind::Slider:
        if (c.widget->isEnabled()) static_cast<QSlider*>(c.widget)->setValue(static_cast<int>(Parse_Integer(value).value));
        break;
    case Control_Kind::Tree:
        if (c.widget->isEnabled()) Tree_Select(dialog, c.table.number, static_cast<int>(Parse_Integer(value).value));
        break;
    case Control_Kind::Grid: {
        const auto first = value.find(',');
        // Only the first two commas separate, so the text may contain more: "2,3,a,b" means row 2,
        // column 3 and the text "a,b". An entry with fewer than two commas is ignored.
        const auto second = first == std::string::npos ? first : value.find(',', first + 1);
        if (second == std::string::npos) return;
        const int row = static_cast<int>(Parse_Integer(value.substr(0, first)).value);
        const int column = static_cast<int>(Parse_Integer(value.substr(first + 1, second - first - 1)).value);
        const std::string text = value.substr(second + 1);
        auto cell = Find_Cell(dialog, c.table.number, row, column);
        if (!cell || !(cell->item->flags() & Qt::ItemIsEnabled) || !c.widget->isEnabled()) return;
        if (cell->column->kind == Cell_Kind::Check) {
            // A check cell that is not editable lacks this flag and keeps its mark, as it would
            // under a person's click.
            if (cell->item->flags() & Qt::ItemIsUserCheckable)
                cell->item->setCheckState(runtime::Trim_Blanks_And_Tabs(text) == "1" ? Qt::Checked : Qt::Unchecked);
        } else if (cell->column->kind == Cell_Kind::Combo) {
            auto* combo = static_cast<QComboBox*>(cell->grid->cellWidget(cell->row, cell->col));
            const int option = static_cast<int>(Parse_Integer(text).value);
            if (combo->isEnabled()) combo->setCurrentIndex(option >= 1 && option <= combo->count() ? option - 1 : -1);
        } else if (cell->item->flags() & Qt::ItemIsEditable) {
            cell->item->setText(Q(text));
        }
        break;
    }
    case Control_Kind::Label:
    case Control_Kind::Push_Button:
    case Control_Kind::Progress:
    case Control_Kind::Image:
        break;
    }
}

void Type_Answer(int dialog, const Scripted_Answer& answer) {
    // Each control is looked up again before its entry. Entries for controls that are missing,
    // hidden by Set_Visible, or disabled directly or through a parent are skipped without notice,
    // because a person could not fill them either.
    for (const auto& [control, value] : answer.fields) {
        Live_Control* c = Find(dialog, control);
        if (c && c->box->isEnabledTo(nullptr) && c->visible) Type_Field(dialog, *c, value);
    }
}

}  // namespace

// ---- tables and loading -------------------------------------------------------------------

bool Register_Dialog(const Dialog_Table& table, std::string* error) {
    // The error text is written in both cases, so success empties it. A refused table leaves one
    // registered earlier under that number in place; an accepted one replaces it.
    const std::string problem = Check_Table(table);
    if (error) *error = problem;
    if (!problem.empty()) return false;
    tables[table.number] = table;
    return true;
}

bool Dialog_Registered(int dialog) { return tables.count(dialog) != 0; }

std::vector<int> Registered_Dialogs() {
    std::vector<int> numbers;
    // The map is ordered, so the numbers come out ascending.
    for (const auto& [number, table] : tables) numbers.push_back(number);
    return numbers;
}

std::optional<Dialog_Table> Registered_Table(int dialog) {
    const auto found = tables.find(dialog);
    if (found == tables.end()) return std::nullopt;
    return found->second;
}

bool Load_Dialog(int dialog) {
    auto it = tables.find(dialog);
    // Widgets need a QApplication; with none, or with a core application alone, loading fails
    // instead of letting Qt abort the process.
    if (it == tables.end() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // Dialogs still loaded when the application ends are freed while it still exists: widgets
    // must not outlive it.
    static QCoreApplication* freed_with = nullptr;
    // Qt runs its post routines once as an application ends, so the routine is registered again
    // for the next application and not once per load.
    if (freed_with != QCoreApplication::instance()) {
        freed_with = QCoreApplication::instance();
        qAddPostRoutine([]() {
            while (!loaded.empty()) Unload_Dialog(loaded.begin()->first);
        });
    }
    // Loading a loaded dialog starts it over: the old window and the contents of its fields go
    // before the new one is built.
    Unload_Dialog(dialog);
    loaded[dialog] = Build(it->second);
    return true;
}

void Unload_Dialog(int dialog) {
    auto it = loaded.find(dialog);
    if (it == loaded.end()) return;
    // Takes ownership out of the map before the entry is erased, so the object lives until the end
    // of this function although Find no longer sees it.
    std::unique_ptr<Live_Dialog> d = std::move(it->second);
    loaded.erase(it);  // first, so that signals sent while the widgets go find no dialog
    // If the dialog is unloaded while shown modally, its loop is told to end with 2, the same
    // answer as a closed dialog. Show_Modal then looks the dialog up again before touching it.
    if (d->loop) d->loop->exit(2);
    Quiet q;
    // Goes before the dock: destroying the window takes it out of its Qt parent. The other way
    // round, the dock would delete the window as its child and the unique_ptr would then delete it
    // a second time.
    d->window.reset();
    delete d->dock.data();  // emptied above: the dialog was the dialog module's to free
}

bool Dialog_Loaded(int dialog) { return Find(dialog) != nullptr; }

bool Set_Dialog_Title(int dialog, const std::string& title) {
    Live_Dialog* d = Find(dialog);
    if (!d) return false;
    d->window->setWindowTitle(Q(title));
    return true;
}

// ---- the loops ----------------------------------------------------------------------------

int Show_Modal(int dialog) {
    Live_Dialog* d = Ensure_Loaded(dialog);
    // 0 means that the dialog could not be loaded, for lack of a table or an application.
    if (!d) return 0;
    if (Script_Installed()) {
        Record().dialogs_shown.push_back(dialog);
        // Marking it Modal keeps the scripted typing from sending field messages, as in a real
        // modal run. No window is shown and no loop is started.
        d->mode = Mode::Modal;
        const std::optional<Scripted_Answer> answer = Take_Scripted_Answer();
        // The answer when the script has none left. An answer's own exit button is returned as
        // given, without a check that the dialog has such a button.
        int button = d->table.default_button;
        if (answer) {
            Type_Answer(dialog, *answer);
            button = answer->exit_button;
        }
        if (Live_Dialog* still = Find(dialog)) still->mode = Mode::Hidden;
        return button;
    }
    QEventLoop loop;
    d->loop = &loop;
    d->mode = Mode::Modal;
    d->window->setWindowModality(Qt::ApplicationModal);
    d->window->show();
    Internal::Keep_On_Screen(*d->window);
    // Runs until Pressed, Rejected or Unload_Dialog calls exit, and returns the number they
    // passed.
    const int button = loop.exec();
    // Looked up again because a handler may have unloaded the dialog while the loop ran, and d
    // would then point to freed memory.
    if (Live_Dialog* still = Find(dialog)) {
        still->loop = nullptr;
        still->mode = Mode::Hidden;
        still->window->hide();
        // Modality is undone so that a later Show_Modeless of the same window does not block the
        // others.
        still->window->setWindowModality(Qt::NonModal);
    }
    return button;
}

bool Show_Modeless(int dialog) {
    Live_Dialog* d = Ensure_Loaded(dialog);
    if (!d) return false;
    d->mode = Mode::Modeless;
    // Under a script the window itself is not shown, but the mode is Modeless, so scripted entries
    // do raise messages.
    if (Script_Installed()) Record().dialogs_shown.push_back(dialog);
    else {
        d->window->show();
        Internal::Keep_On_Screen(*d->window);
    }
    return true;
}

bool Show_In_Root_Window(int dialog) {
    Live_Dialog* d = Ensure_Loaded(dialog);
    if (!d) return false;
    d->mode = Mode::Modeless;
    // The dock is made once and reused: Hide_Dialog just hides it, and the next call shows it
    // again.
    if (d->dock.isNull()) {
        QMainWindow& root = Internal::Root();
        auto* dock = new QDockWidget(&root);
        dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        // An empty widget in place of the title bar takes the bar away, and having no features
        // keeps the person from closing, moving or floating the dock.
        dock->setTitleBarWidget(new QWidget(dock));
        // A QDialog is a window by its flags; as a plain widget it can sit inside the dock.
        d->window->setWindowFlags(Qt::Widget);
        dock->setWidget(d->window.get());
        Internal::Set_Form_Docked(d->scroll, true);
        Fit_Form(*d);
        root.addDockWidget(Qt::TopDockWidgetArea, dock);
        d->dock = dock;
    }
    d->window->show();
    d->dock->show();
    if (Script_Installed()) Record().dialogs_shown.push_back(dialog);
    return true;
}

void Hide_Dialog(int dialog) {
    if (Live_Dialog* d = Find(dialog)) {
        d->mode = Mode::Hidden;
        d->window->hide();
        // A dialog shown in the root window takes its place above the client area with it.
        if (!d->dock.isNull()) d->dock->hide();
    }
}

// Shows the dialog modeless and passes messages to the handler until one returns a number other
// than 0, which is the result. Without a handler, a button press in this dialog ends it with the
// button's number. A dialog that cannot be loaded gives 0.
int Run_Semi_Modeless(int dialog, const std::function<int(const Message&)>& handler) {
    if (!Show_Modeless(dialog)) return 0;
    const auto handle = [&](const Message& m) {
        if (handler) return handler(m);
        return m.kind == Message_Kind::Button && m.dialog == dialog ? m.value : 0;
    };
    int button = 0;
    // The scripted person fills the dialog from the next answer and presses its button; when
    // the dialog stays open after that press (a refused entry) and nothing else is scripted
    // to happen, the person fills it again from the answer after.
    bool answered = false;
    const auto take_answer = [&] {
        answered = false;
        if (const std::optional<Scripted_Answer> answer = Take_Scripted_Answer()) {
            answered = true;
            std::vector<Message> first;
            // The changes caused by typing are gathered here instead of going through the queue,
            // so they are handled in order, ahead of the button press and of messages already
            // waiting.
            captured = &first;
            Type_Answer(dialog, *answer);
            captured = nullptr;
            // An exit button of 0 means that the scripted person fills in the fields and presses
            // nothing.
            if (answer->exit_button != 0) first.push_back(Message{Message_Kind::Button, 0, dialog, answer->exit_button});
            for (const Message& m : first)
                if ((button = handle(m)) != 0) break;
        }
    };
    if (Script_Installed()) take_answer();
    while (button == 0 && answered && Script_Installed() && Peek_Message().kind == Message_Kind::None) take_answer();
    while (button == 0) {
        const Message m = Get_Message();
        button = handle(m);
        // The handler sees a close request first, and the dialog closes here only if the handler
        // returned 0. A request for this dialog then ends the loop with 2; one for another dialog
        // or window does not.
        if (button == 0 && m.kind == Message_Kind::Close_Request) {
            if (m.dialog == dialog) {
                button = 2;
            } else if (m.dialog == 0 && m.window == 0) {
                // A close request that names neither a dialog nor a window is not for this loop
                // alone. It is put back so that the reader after this one sees it too.
                Post_Message(m);
                button = 2;
            }
        }
    }
    Hide_Dialog(dialog);
    return button;
}

bool Field_Change_Messages() { return field_change_messages; }

void Set_Field_Change_Messages(bool on) { field_change_messages = on; }

// ---- fields -------------------------------------------------------------------------------

bool Put_Text(int dialog, int control, const std::string& text) {
    // For a check box or push button this sets the caption and leaves the tick alone; Put_Check
    // sets that. The text goes into number fields as it stands, without a check, and is judged
    // when it is read.
    Live_Control* c = Find(dialog, control,
                           {Control_Kind::Label, Control_Kind::Text, Control_Kind::Integer, Control_Kind::Real,
                            Control_Kind::Text_Box, Control_Kind::Check, Control_Kind::Push_Button});
    if (!c) return false;
    Quiet q;
    switch (c->table.kind) {
    case Control_Kind::Label: static_cast<QLabel*>(c->widget)->setText(Q(text)); break;
    case Control_Kind::Text_Box: static_cast<QPlainTextEdit*>(c->widget)->setPlainText(Q(text)); break;
    case Control_Kind::Check:
    case Control_Kind::Push_Button: static_cast<QAbstractButton*>(c->widget)->setText(Q(text)); break;
    default: static_cast<QLineEdit*>(c->widget)->setText(Q(text)); break;
    }
    return true;
}

Field_Read<std::string> Get_Text(int dialog, int control) {
    Live_Control* c = Find(dialog, control);
    if (!c) return {{}, Field_State::Missing};
    switch (c->table.kind) {
    case Control_Kind::Label: return {S(static_cast<QLabel*>(c->widget)->text())};
    case Control_Kind::Text:
    case Control_Kind::Integer:
    case Control_Kind::Real: return {S(static_cast<QLineEdit*>(c->widget)->text())};
    case Control_Kind::Text_Box: return {S(static_cast<QPlainTextEdit*>(c->widget)->toPlainText())};
    case Control_Kind::Spin: return {S(static_cast<QSpinBox*>(c->widget)->cleanText())};
    case Control_Kind::Check:
    case Control_Kind::Push_Button: return {S(static_cast<QAbstractButton*>(c->widget)->text())};
    case Control_Kind::Combo: {
        auto* combo = static_cast<QComboBox*>(c->widget);
        // Nothing chosen is Empty and not an empty text, so a caller can tell it from an item
        // whose text is blank.
        if (combo->currentIndex() < 0) return {{}, Field_State::Empty};
        return {S(combo->currentText())};
    }
    case Control_Kind::List: {
        auto* list = static_cast<QListWidget*>(c->widget);
        if (!list->currentItem()) return {{}, Field_State::Empty};
        return {S(list->currentItem()->text())};
    }
    default: return {{}, Field_State::Missing};
    }
}

bool Put_Integer(int dialog, int control, long long value) {
    Live_Control* c = Find(dialog, control,
                           {Control_Kind::Integer, Control_Kind::Text, Control_Kind::Spin, Control_Kind::Slider,
                            Control_Kind::Progress});
    if (!c) return false;
    Quiet q;
    // The Qt widgets here take int, so a larger value is held at the ends of int instead of
    // wrapping round; the widget then applies its own range. A text field shows the full value and
    // does not use the clamped one.
    const int clamped = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
    switch (c->table.kind) {
    case Control_Kind::Spin: static_cast<QSpinBox*>(c->widget)->setValue(clamped); break;
    case Control_Kind::Slider: static_cast<QSlider*>(c->widget)->setValue(clamped); break;
    case Control_Kind::Progress: static_cast<QProgressBar*>(c->widget)->setValue(clamped); break;
    default: static_cast<QLineEdit*>(c->widget)->setText(Q(Format_Integer(value, c->table.format))); break;
    }
    return true;
}

Field_Read<long long> Get_Integer(int dialog, int control) {
    Live_Control* c = Find(dialog, control);
    if (!c) return {0, Field_State::Missing};
    switch (c->table.kind) {
    case Control_Kind::Integer:
    case Control_Kind::Text:
        return In_Range(Parse_Integer(S(static_cast<QLineEdit*>(c->widget)->text())), c->table);
    case Control_Kind::Spin: {
        auto* spin = static_cast<QSpinBox*>(c->widget);
        // A spin box keeps its last good value while its text is half typed: report the text.
        if (!spin->hasAcceptableInput()) {
            // With a range of 10 to 99 and "5" in the box, the input is not acceptable but reads
            // as a number, so the answer is 5 with Out_Of_Range. Text that is empty or no number
            // keeps the state Parse_Integer gave it.
            const Field_Read<long long> r = Parse_Integer(S(spin->cleanText()));
            return {r.value, r.state == Field_State::Ok ? Field_State::Out_Of_Range : r.state};
        }
        return {spin->value()};
    }
    case Control_Kind::Slider: return {static_cast<QSlider*>(c->widget)->value()};
    case Control_Kind::Progress: return {static_cast<QProgressBar*>(c->widget)->value()};
    default: return {0, Field_State::Missing};
    }
}

bool Put_Real(int dialog, int control, double value, const std::string& format) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Real, Control_Kind::Text});
    if (!c) return false;
    // A format passed in the call wins over the table's. It is tried before anything is written,
    // so a bad one leaves the field as it was.
    const std::string& f = format.empty() ? c->table.format : format;
    if (!Format_Works(f, true)) return false;
    Quiet q;
    static_cast<QLineEdit*>(c->widget)->setText(Q(Format_Real(value, f)));
    return true;
}

Field_Read<double> Get_Real(int dialog, int control) {
    // Also reads an integer field, so a whole number typed there can be taken as a real.
    Live_Control* c = Find(dialog, control, {Control_Kind::Real, Control_Kind::Integer, Control_Kind::Text});
    if (!c) return {0.0, Field_State::Missing};
    return In_Range(Parse_Real(S(static_cast<QLineEdit*>(c->widget)->text())), c->table);
}

bool Put_Check(int dialog, int control, bool ticked) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Check});
    if (!c) return false;
    Quiet q;
    static_cast<QCheckBox*>(c->widget)->setChecked(ticked);
    return true;
}

Field_Read<bool> Get_Check(int dialog, int control) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Check});
    if (!c) return {false, Field_State::Missing};
    return {static_cast<QCheckBox*>(c->widget)->isChecked()};
}

bool Put_Option(int dialog, int control, int option) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Combo, Control_Kind::List, Control_Kind::Radio});
    // 0 is allowed and clears the choice. Numbers above the count are refused here, whereas
    // Select_Option would quietly clear the choice.
    if (!c || option < 0) return false;
    int count = static_cast<int>(c->table.items.size());
    // Combo boxes and lists are counted from the widget; a radio group's options come from the
    // table and do not change after building.
    if (c->table.kind == Control_Kind::Combo) count = static_cast<QComboBox*>(c->widget)->count();
    if (c->table.kind == Control_Kind::List) count = static_cast<QListWidget*>(c->widget)->count();
    if (option > count) return false;
    Quiet q;
    Select_Option(*c, option);
    return true;
}

Field_Read<int> Get_Option(int dialog, int control) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Combo, Control_Kind::List, Control_Kind::Radio});
    if (!c) return {0, Field_State::Missing};
    int option = 0;
    switch (c->table.kind) {
    case Control_Kind::Combo: option = static_cast<QComboBox*>(c->widget)->currentIndex() + 1; break;
    case Control_Kind::List: option = static_cast<QListWidget*>(c->widget)->currentRow() + 1; break;
    // checkedId is -1 when no option is on; raising it to 0 gives the same "nothing chosen" as the
    // other two kinds, whose index of -1 becomes 0.
    default: option = std::max(c->options->checkedId(), 0); break;
    }
    return {option, option == 0 ? Field_State::Empty : Field_State::Ok};
}

bool Put_Items(int dialog, int control, const std::vector<std::string>& items) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Combo, Control_Kind::List});
    if (!c) return false;
    Quiet q;
    QStringList list;
    for (const std::string& s : items) list << Q(s);
    if (c->table.kind == Control_Kind::Combo) {
        auto* combo = static_cast<QComboBox*>(c->widget);
        combo->clear();
        combo->addItems(list);
        // Filling an empty combo box selects its first entry; clearing that leaves no choice, as
        // after building. A caller wanting one calls Put_Option afterwards.
        combo->setCurrentIndex(-1);
    } else {
        auto* w = static_cast<QListWidget*>(c->widget);
        w->clear();
        w->addItems(list);
    }
    c->table.items = items;
    return true;
}

bool Set_Range(int dialog, int control, double minimum, double maximum) {
    Live_Control* c = Find(dialog, control);
    if (!c || !Range_Kind(c->table.kind) || minimum > maximum) return false;
    Quiet q;
    // Stored in the table as well, because text fields have no range in Qt: for them Get_Integer
    // and Get_Real compare against these values at the next read. What the field holds now is not
    // altered.
    c->table.minimum = minimum;
    c->table.maximum = maximum;
    const int lo = Int_Bound(minimum, 0), hi = Int_Bound(maximum, 0);
    switch (c->table.kind) {
    case Control_Kind::Spin: static_cast<QSpinBox*>(c->widget)->setRange(lo, hi); break;
    case Control_Kind::Slider: static_cast<QSlider*>(c->widget)->setRange(lo, hi); break;
    case Control_Kind::Progress: static_cast<QProgressBar*>(c->widget)->setRange(lo, hi); break;
    default: break;
    }
    return true;
}

bool Clear_Field(int dialog, int control) {
    Live_Control* c = Find(dialog, control);
    if (!c) return false;
    Quiet q;
    switch (c->table.kind) {
    case Control_Kind::Text:
    case Control_Kind::Integer:
    case Control_Kind::Real: static_cast<QLineEdit*>(c->widget)->clear(); break;
    case Control_Kind::Text_Box: static_cast<QPlainTextEdit*>(c->widget)->clear(); break;
    case Control_Kind::Label: static_cast<QLabel*>(c->widget)->clear(); break;
    case Control_Kind::Combo:
    case Control_Kind::List: return Put_Items(dialog, control, {});
    case Control_Kind::Tree:
        // The tree deletes its items on clear, so the identifiers are dropped with them; they may
        // then be used again in Tree_Insert.
        c->tree_items.clear();
        static_cast<QTreeWidget*>(c->widget)->clear();
        break;
    case Control_Kind::Grid: {
        // The rows, cell states and colours stay; just the contents go back to unticked, unchosen
        // or blank. The combo lookups rely on Make_Rows having placed a widget in each combo cell.
        auto* grid = static_cast<QTableWidget*>(c->widget);
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int col = 0; col < grid->columnCount(); ++col) {
                const Cell_Kind kind = c->table.columns[col].kind;
                if (kind == Cell_Kind::Check) grid->item(r, col)->setCheckState(Qt::Unchecked);
                else if (kind == Cell_Kind::Combo) static_cast<QComboBox*>(grid->cellWidget(r, col))->setCurrentIndex(-1);
                else grid->item(r, col)->setText({});
            }
        break;
    }
    default: return false;
    }
    return true;
}

bool Set_Enabled(int dialog, int control, bool enabled) {
    Live_Control* c = Find(dialog, control);
    if (!c) return false;
    // Applied to the box, so a caption in front of the control is greyed together with it.
    c->box->setEnabled(enabled);
    return true;
}

bool Is_Enabled(int dialog, int control) {
    Live_Control* c = Find(dialog, control);
    // Asks whether the control or a parent was disabled, so a control inside a disabled parent
    // counts as disabled too.
    return c && c->box->isEnabledTo(nullptr);
}

bool Set_Option_Enabled(int dialog, int control, int option, bool enabled) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Radio});
    if (!c) return false;
    QAbstractButton* b = c->options->button(option);
    if (!b) return false;
    b->setEnabled(enabled);
    return true;
}

bool Is_Option_Enabled(int dialog, int control, int option) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Radio});
    if (!c) return false;
    QAbstractButton* b = c->options->button(option);
    // The option and its whole group each have a say: an enabled option in a disabled group is
    // reported as disabled.
    return b && b->isEnabledTo(nullptr) && c->box->isEnabledTo(nullptr);
}

bool Set_Visible(int dialog, int control, bool visible) {
    Live_Control* c = Find(dialog, control);
    if (!c) return false;
    c->visible = visible;
    c->box->setVisible(visible);
    return true;
}

bool Is_Visible(int dialog, int control) {
    Live_Control* c = Find(dialog, control);
    return c && c->visible;
}

bool Set_Read_Only(int dialog, int control, bool read_only) {
    Live_Control* c = Find(dialog, control);
    if (!c) return false;
    c->read_only = read_only;
    // The widget's actual class decides, not the table's kind, so text, integer and real fields
    // share the first branch. Lists and trees are item views too, but the test for Grid sends them
    // to the last branch.
    if (auto* edit = dynamic_cast<QLineEdit*>(c->widget)) {
        edit->setReadOnly(read_only);
    } else if (auto* text = dynamic_cast<QPlainTextEdit*>(c->widget)) {
        text->setReadOnly(read_only);
    } else if (auto* spin = dynamic_cast<QAbstractSpinBox*>(c->widget)) {
        spin->setReadOnly(read_only);
    } else if (auto* grid = dynamic_cast<QAbstractItemView*>(c->widget); grid && c->table.kind == Control_Kind::Grid) {
        grid->setEditTriggers(read_only ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                              QAbstractItemView::AnyKeyPressed);
        grid->setAttribute(Qt::WA_TransparentForMouseEvents, read_only);
    } else {
        // Kinds without a read-only look of their own keep their look and take no mouse or keys.
        c->widget->setAttribute(Qt::WA_TransparentForMouseEvents, read_only);
        c->widget->setFocusPolicy(read_only ? Qt::NoFocus : Qt::StrongFocus);
    }
    return true;
}

bool Is_Read_Only(int dialog, int control) {
    Live_Control* c = Find(dialog, control);
    return c && c->read_only;
}

bool Put_Image(int dialog, int control, const Graphics::Image& image) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Image});
    if (!c) return false;
    // An image is taken only when its size is positive and the pixel count equals width times
    // height: 4 by 3 needs 12 pixels. Otherwise the picture is cleared, and the call still
    // succeeds, so an empty image serves to remove one.
    const bool whole = image.width > 0 && image.height > 0 &&
                       image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    c->image = whole ? image : Graphics::Image{};
    auto* picture = static_cast<QLabel*>(c->widget);
    if (!whole) {
        picture->clear();
        return true;
    }
    // This QImage borrows the pixels and does not own them, with rows of width times 4 bytes. The
    // copy made below is independent, so replacing the stored image later cannot disturb the
    // pixmap.
    const QImage view(reinterpret_cast<const uchar*>(c->image.pixels.data()), c->image.width, c->image.height,
                      c->image.width * 4, QImage::Format_ARGB32);
    picture->setPixmap(QPixmap::fromImage(view.copy()));
    return true;
}

Graphics::Image Dialog_Image(int dialog, int control) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Image});
    return c ? c->image : Graphics::Image{};
}

Graphics::Image Dialog_Picture(int dialog) {
    auto found = loaded.find(dialog);
    if (found == loaded.end() || !found->second->window) return {};
    QWidget* window = found->second->window.get();
    // The window may never have been shown, so its form is laid out and the window sized before
    // grab draws it; grab works without the window being on the screen.
    Internal::Lay_Out_Now(static_cast<QScrollArea*>(found->second->scroll)->widget());
    window->adjustSize();
    return Internal::Image_From_QImage(window->grab().toImage());
}

bool Put_Image_File(int dialog, int control, const std::string& path, int max_width, int max_height) {
    if (!Find(dialog, control, {Control_Kind::Image})) return false;
    QImage picture(Internal::To_QString(path));
    if (picture.isNull()) return false;
    // Shrinks and does not enlarge, and only when both limits are above 0. The proportions stay:
    // 800 by 600 within 400 by 400 becomes 400 by 300.
    if (max_width > 0 && max_height > 0 && (picture.width() > max_width || picture.height() > max_height))
        picture = picture.scaled(max_width, max_height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Put_Image(dialog, control, Internal::Image_From_QImage(picture));
}

bool Set_Current_Tab(int dialog, int tab) {
    Live_Dialog* d = Find(dialog);
    if (!d || !d->tabs || tab < 1 || tab > d->tabs->count()) return false;
    Quiet q;
    d->tabs->setCurrentIndex(tab - 1);
    return true;
}

int Current_Tab(int dialog) {
    Live_Dialog* d = Find(dialog);
    // 0 when the dialog is not loaded or has no tabs; otherwise the tab's number from 1.
    return d && d->tabs ? d->tabs->currentIndex() + 1 : 0;
}

bool Set_Tab_Enabled(int dialog, int tab, bool enabled) {
    Live_Dialog* d = Find(dialog);
    if (!d || !d->tabs || tab < 1 || tab > d->tabs->count()) return false;
    Quiet q;
    d->tabs->setTabEnabled(tab - 1, enabled);
    return true;
}

bool Is_Tab_Enabled(int dialog, int tab) {
    Live_Dialog* d = Find(dialog);
    return d && d->tabs && tab >= 1 && tab <= d->tabs->count() && d->tabs->isTabEnabled(tab - 1);
}

// ---- trees --------------------------------------------------------------------------------

bool Tree_Insert(int dialog, int control, int parent, int identifier, const std::string& label) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Tree});
    // 0 is refused as an identifier because it already has meanings: as a parent it stands for the
    // top level, and from Tree_Selected it means that nothing is selected. An identifier in use is
    // refused too.
    if (!c || identifier == 0 || c->tree_items.count(identifier)) return false;
    QTreeWidgetItem* item = nullptr;
    Quiet q;
    if (parent == 0) {
        item = new QTreeWidgetItem(static_cast<QTreeWidget*>(c->widget));
    } else {
        auto it = c->tree_items.find(parent);
        // The parent has to be inserted before its children; an unknown one adds nothing.
        if (it == c->tree_items.end()) return false;
        item = new QTreeWidgetItem(it->second);
        it->second->setExpanded(true);
    }
    item->setText(0, Q(label));
    c->tree_items[identifier] = item;
    return true;
}

bool Tree_Select(int dialog, int control, int identifier) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Tree});
    if (!c) return false;
    auto it = c->tree_items.find(identifier);
    if (it == c->tree_items.end()) return false;
    // Made without a Quiet, unlike the Put functions: Type_Field selects through this call, and in
    // a modeless dialog the new selection is then reported like a person's.
    static_cast<QTreeWidget*>(c->widget)->setCurrentItem(it->second);
    return true;
}

int Tree_Selected(int dialog, int control) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Tree});
    if (!c) return 0;
    QTreeWidgetItem* current = static_cast<QTreeWidget*>(c->widget)->currentItem();
    // The map runs from identifier to item, so the way back is a search. With no current item the
    // pointer is null, matches none of the stored ones, and the result is 0.
    for (const auto& [identifier, item] : c->tree_items)
        if (item == current) return identifier;
    return 0;
}

std::optional<std::string> Tree_Item_Text(int dialog, int control, int identifier) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Tree});
    if (!c) return std::nullopt;
    auto it = c->tree_items.find(identifier);
    if (it == c->tree_items.end()) return std::nullopt;
    return S(it->second->text(0));
}

bool Set_Tree_Expanded(int dialog, int control, int identifier, bool expanded) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Tree});
    if (!c) return false;
    auto it = c->tree_items.find(identifier);
    if (it == c->tree_items.end()) return false;
    Quiet q;
    it->second->setExpanded(expanded);
    return true;
}

bool Tree_Expanded(int dialog, int control, int identifier) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Tree});
    if (!c) return false;
    auto it = c->tree_items.find(identifier);
    return it != c->tree_items.end() && it->second->isExpanded();
}

// ---- grids --------------------------------------------------------------------------------

bool Set_Grid_Rows(int dialog, int control, int rows) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Grid});
    if (!c || rows < 0) return false;
    // New combo cells and their states are set up with signals connected, so the silence covers
    // the whole change.
    Quiet q;
    Make_Rows(dialog, control, static_cast<QTableWidget*>(c->widget), c->table.columns, rows);
    return true;
}

int Grid_Rows(int dialog, int control) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Grid});
    // -1 tells a missing grid from one that exists with 0 rows.
    return c ? static_cast<QTableWidget*>(c->widget)->rowCount() : -1;
}

bool Set_Grid_Row_Label(int dialog, int control, int row, const std::string& label) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Grid});
    if (!c) return false;
    auto* grid = static_cast<QTableWidget*>(c->widget);
    if (row < 1 || row > grid->rowCount()) return false;
    grid->setVerticalHeaderItem(row - 1, new QTableWidgetItem(Q(label)));
    return true;
}

bool Set_Cell_State(int dialog, int control, int row, int column, Cell_State state) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell) return false;
    Quiet q;
    Apply_Cell_State(cell->grid, *cell->column, cell->row, cell->col, state);
    return true;
}

std::optional<Cell_State> Get_Cell_State(int dialog, int control, int row, int column) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell) return std::nullopt;
    // Reads the state that Apply_Cell_State stored; Make_Rows stores Editable for each new cell,
    // so there is a value from the start.
    return static_cast<Cell_State>(cell->item->data(State_Role).toInt());
}

bool Set_Grid_Column_Title(int dialog, int control, int column, const std::string& title) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Grid});
    if (!c) return false;
    auto* grid = static_cast<QTableWidget*>(c->widget);
    if (column < 1 || column > grid->columnCount()) return false;
    // The table takes ownership of the new header item and frees the one it replaces.
    Quiet q;
    grid->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(Q(title)));
    return true;
}

std::optional<std::string> Grid_Column_Title(int dialog, int control, int column) {
    Live_Control* c = Find(dialog, control, {Control_Kind::Grid});
    if (!c) return std::nullopt;
    auto* grid = static_cast<QTableWidget*>(c->widget);
    if (column < 1 || column > grid->columnCount()) return std::nullopt;
    QTableWidgetItem* header = grid->horizontalHeaderItem(column - 1);
    return header ? S(header->text()) : std::string();
}

namespace {
// Colours are packed with red in the lowest byte, then green, then blue, which is not Qt's own
// order. Red 10, green 20, blue 30 is 10 + 256 * 20 + 65536 * 30 = 1971210. Kit_Rgb does the
// reverse and drops any transparency.
QColor Kit_Colour(int rgb) { return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff); }
int Kit_Rgb(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }
}  // namespace

bool Set_Cell_Colour(int dialog, int control, int row, int column, int text_rgb, int background_rgb) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || !cell->item) return false;
    Quiet q;
    // A negative number takes the colour away so that the cell goes back to the table's own; 0 is
    // a real colour, black.
    if (text_rgb < 0) cell->item->setData(Qt::ForegroundRole, QVariant());
    else cell->item->setForeground(QBrush(Kit_Colour(text_rgb)));
    if (background_rgb < 0) cell->item->setData(Qt::BackgroundRole, QVariant());
    else cell->item->setBackground(QBrush(Kit_Colour(background_rgb)));
    return true;
}

std::optional<int> Cell_Text_Colour(int dialog, int control, int row, int column) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || !cell->item) return std::nullopt;
    const QVariant v = cell->item->data(Qt::ForegroundRole);
    // -1 stands for a cell without a colour of its own, which can be handed back to
    // Set_Cell_Colour with the same meaning. A cell that does not exist gives no value at all.
    if (!v.isValid()) return -1;
    return Kit_Rgb(v.value<QBrush>().color());
}

bool Put_Cell_Text(int dialog, int control, int row, int column, const std::string& text) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || !Text_Cell(*cell)) return false;
    Quiet q;
    cell->item->setText(Q(text));
    return true;
}

bool Put_Cell_Integer(int dialog, int control, int row, int column, long long value) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || !Text_Cell(*cell)) return false;
    Quiet q;
    // The column's format is used just when the column is of integer kind. In a text or real
    // column the number is written plainly, because a real column's format is meant for real
    // values.
    cell->item->setText(Q(Format_Integer(value, cell->column->kind == Cell_Kind::Integer ? cell->column->format : "")));
    return true;
}

bool Put_Cell_Real(int dialog, int control, int row, int column, double value, const std::string& format) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || !Text_Cell(*cell)) return false;
    // The call's format comes first, then that of a real column. For other columns it stays empty,
    // which Format_Real takes as the shortest exact text.
    const std::string& f = !format.empty() ? format : cell->column->kind == Cell_Kind::Real ? cell->column->format : format;
    if (!Format_Works(f, true)) return false;
    Quiet q;
    cell->item->setText(Q(Format_Real(value, f)));
    return true;
}

bool Put_Cell_Check(int dialog, int control, int row, int column, bool ticked) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || cell->column->kind != Cell_Kind::Check) return false;
    Quiet q;
    cell->item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool Put_Cell_Option(int dialog, int control, int row, int column, int option) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || cell->column->kind != Cell_Kind::Combo) return false;
    Quiet q;
    auto* combo = static_cast<QComboBox*>(cell->grid->cellWidget(cell->row, cell->col));
    // A number outside the items clears the choice and still returns true, whereas Put_Option
    // refuses a number above the count.
    combo->setCurrentIndex(option >= 1 && option <= combo->count() ? option - 1 : -1);
    return true;
}

Field_Read<std::string> Get_Cell_Text(int dialog, int control, int row, int column) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell) return Cell_Read<std::string>({{}, Field_State::Missing}, dialog, control, row, column, {});
    if (cell->column->kind == Cell_Kind::Combo) {
        auto* combo = static_cast<QComboBox*>(cell->grid->cellWidget(cell->row, cell->col));
        // A combo cell without a choice is Empty but is not recorded as a grid error, since
        // leaving it open is a plain answer. A missing cell or a check cell is recorded.
        if (combo->currentIndex() < 0) return {{}, Field_State::Empty};
        return {S(combo->currentText())};
    }
    if (cell->column->kind == Cell_Kind::Check)
        return Cell_Read<std::string>({{}, Field_State::Missing}, dialog, control, row, column, {});
    return {S(cell->item->text())};
}

Field_Read<long long> Get_Cell_Integer(int dialog, int control, int row, int column) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || !Text_Cell(*cell))
        return Cell_Read<long long>({0, Field_State::Missing}, dialog, control, row, column, {});
    const std::string text = S(cell->item->text());
    // Unlike Get_Integer there is no range test, so the states are Ok, Empty and Unreadable. A
    // blank cell is recorded as an error like an unreadable one; a caller that allows blanks has
    // to look at the state.
    return Cell_Read(Parse_Integer(text), dialog, control, row, column, text);
}

Field_Read<double> Get_Cell_Real(int dialog, int control, int row, int column) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || !Text_Cell(*cell)) return Cell_Read<double>({0.0, Field_State::Missing}, dialog, control, row, column, {});
    const std::string text = S(cell->item->text());
    return Cell_Read(Parse_Real(text), dialog, control, row, column, text);
}

Field_Read<bool> Get_Cell_Check(int dialog, int control, int row, int column) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || cell->column->kind != Cell_Kind::Check)
        return Cell_Read<bool>({false, Field_State::Missing}, dialog, control, row, column, {});
    return {cell->item->checkState() == Qt::Checked};
}

Field_Read<int> Get_Cell_Option(int dialog, int control, int row, int column) {
    auto cell = Find_Cell(dialog, control, row, column);
    if (!cell || cell->column->kind != Cell_Kind::Combo)
        return Cell_Read<int>({0, Field_State::Missing}, dialog, control, row, column, {});
    // Index plus one gives the option number, so no choice, index -1, becomes 0 and is returned as
    // Empty.
    const int option = static_cast<QComboBox*>(cell->grid->cellWidget(cell->row, cell->col))->currentIndex() + 1;
    return {option, option == 0 ? Field_State::Empty : Field_State::Ok};
}

std::optional<Grid_Error> Grid_Last_Error() { return grid_error; }
void Clear_Grid_Error() { grid_error.reset(); }

}  // namespace Gui

namespace Gui::Internal {

// Takes the first entry afresh each time, because Unload_Dialog erases from the map and would
// invalidate an iterator held across the call.
void Unload_All_Dialogs() {
    while (!loaded.empty()) Unload_Dialog(loaded.begin()->first);
}

// Returns the picture's own widget, without its caption. The dialog still owns it, so the pointer
// is good until the dialog is unloaded or loaded again. On failure it returns null and writes the
// cause to reason, if given; on success reason is left as it was.
QWidget* Image_Control_Widget(int dialog, int control, std::string* reason) {
    const auto say = [reason](std::string text) -> QWidget* {
        if (reason) *reason = std::move(text);
        return nullptr;
    };
    if (!Find(dialog)) return say("Dialog " + std::to_string(dialog) + " is not loaded");
    Live_Control* c = Find(dialog, control);
    if (!c) return say("Dialog " + std::to_string(dialog) + " has no control " + std::to_string(control));
    if (c->table.kind != Control_Kind::Image)
        return say("Control " + std::to_string(control) + " of dialog " + std::to_string(dialog) +
                   " is not an Image control");
    return c->widget;
}

}  // namespace Gui::Internal
