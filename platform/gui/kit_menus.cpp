// The window kit's menus, tool bar and status bar.
#include "platform/gui/kit_menus.hpp"

#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_messages.hpp"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <QEvent>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <map>

namespace Gui {
namespace {

// A click on the action posts command number for the window (0 the root window). Qt flips a
// checkable item's mark on a click; the program decides, so the mark is put back.
void Post_Command_When_Triggered(QAction* action, int window, int number)
{
    QObject::connect(action, &QAction::triggered, action, [action, window, number](bool) {
        if (action->isCheckable()) {
            const bool blocked = action->blockSignals(true);
            action->setChecked(!action->isChecked());
            action->blockSignals(blocked);
        }
        Message message;
        message.kind = Message_Kind::Command;
        message.window = window;
        message.value = number;
        Post_Message(message);
    });
}

// The items live in the root window; guarded pointers forget them when it goes.
struct Menu_Registry {
    std::map<int, QPointer<QAction>> actions;
    std::vector<int> order;  // command numbers in menu order
    QPointer<QToolBar> tool_bar;         // the first bar: Set_Tool_Bar's, or a numbered one
    QPointer<QToolBar> second_tool_bar;  // a numbered bar under the first
    std::map<int, std::vector<Tool_Button>> numbered_bars;
    int shown_first = 0, shown_second = 0;
    // A bar whose buttons do not fit the root window's width wraps onto further rows, each a
    // line of its own below the bar: each bar's buttons and separators in order, the rows after
    // its first, whether it is shown, and the width they were laid out for.
    std::vector<QPointer<QAction>> tool_bar_actions, second_tool_bar_actions;
    std::vector<QPointer<QToolBar>> tool_bar_rows, second_tool_bar_rows;
    bool tool_bar_shown = false, second_tool_bar_shown = false;
    int wrapped_width = -1;
    QPointer<QObject> width_watch;  // lays the bars out again when the root window's width changes
};

// The width a label needs to show its text whole.
int Text_Width(const QLabel& label)
{
    if (label.text().isEmpty())
        return 0;
    const QMargins margins = label.contentsMargins();
    return label.fontMetrics().horizontalAdvance(label.text()) + margins.left() + margins.right() +
           2 * std::max(label.margin(), 0) + 4;
}

// The parts of a status bar, a child of the bar (it goes with it). Parts set by fraction get
// their widths again whenever the bar is resized and whenever a part's text changes.
class Status_Parts : public QObject {
public:
    std::vector<QPointer<QLabel>> labels;
    std::vector<double> fractions;  // empty: widths in pixels, fixed

    explicit Status_Parts(QStatusBar* bar) : QObject(bar), bar_(bar) { bar->installEventFilter(this); }

    void Set(const std::vector<double>& sizes, bool by_fraction)
    {
        for (const QPointer<QLabel>& label : labels)
            if (!label.isNull()) {
                bar_->removeWidget(label.data());
                delete label.data();
            }
        labels.clear();
        fractions = by_fraction ? sizes : std::vector<double>{};
        for (const double size : sizes) {
            auto* label = new QLabel;
            if (size > 0) {
                if (!by_fraction)
                    label->setFixedWidth(static_cast<int>(size));
                bar_->addWidget(label, 0);
            } else {
                // A stretched part of a bar shared by fraction takes what the others leave,
                // down to nothing, instead of being laid under them.
                if (by_fraction)
                    label->setMinimumWidth(1);
                bar_->addWidget(label, 1);
            }
            labels.push_back(label);
        }
        Apply_Fractions();
    }

    // Each part its share of the bar's width. A part whose text needs more (a prompt longer
    // than its share) takes, the first part first: the room the stretched parts leave, what
    // the other parts do not need of theirs, the stretched parts' room, and last what the
    // parts after it need; so that its text is read whole and no neighbour is laid over it.
    // The stretched parts then take what the parts by fraction do not need for their texts.
    // The parts together are never wider than the bar (a stretched part shrinks, cutting its
    // own text, rather than pushing the others over each other).
    void Apply_Fractions()
    {
        const int width = bar_->width();
        const size_t count = std::min(fractions.size(), labels.size());
        std::vector<int> share(count, 0), need(count, 0);
        // The bar's own margins and size grip, and the spacing beside each part.
        const int room = width - Bar_Overhead - Part_Spacing * static_cast<int>(labels.size());
        int stretched = 0;  // what the stretched parts' texts need
        for (size_t i = 0; i < labels.size(); ++i) {
            if (labels[i].isNull())
                continue;
            if (i < count && fractions[i] > 0) {
                share[i] = std::max(1, static_cast<int>(std::lround(fractions[i] * width)));
                need[i] = Text_Width(*labels[i]);
            } else {
                stretched += Text_Width(*labels[i]);
            }
        }
        const auto used = [&] {
            int sum = 0;
            for (const int w : share)
                sum += w;
            return sum;
        };
        // Takes up to `missing` from part j down to `floor`; what it took.
        const auto take = [&](size_t j, int floor, int missing) {
            const int given = std::clamp(share[j] - std::max(floor, 1), 0, missing);
            share[j] -= given;
            return given;
        };
        for (size_t i = 0; i < count; ++i) {
            int missing = need[i] - share[i];
            if (fractions[i] <= 0 || missing <= 0)
                continue;
            const int before = share[i];
            int got = std::clamp(room - stretched - used(), 0, missing);
            for (size_t j = count; j-- > 0 && got < missing;)
                if (j != i && fractions[j] > 0)
                    got += take(j, need[j], missing - got);
            share[i] = before + got;
            got = std::clamp(room - used(), 0, missing - got);
            share[i] += got;
            missing = need[i] - share[i];
            for (size_t j = count; j-- > i + 1 && missing > 0;)
                if (fractions[j] > 0) {
                    const int given = take(j, 1, missing);
                    share[i] += given;
                    missing -= given;
                }
        }
        // The stretched parts' texts from what the parts by fraction do not need.
        for (size_t j = count; j-- > 0 && room - used() < stretched;)
            if (fractions[j] > 0)
                take(j, need[j], stretched - (room - used()));
        // Shares that together pass the bar (a narrow window): the last parts give way.
        for (size_t j = count; j-- > 0 && used() > room;)
            if (fractions[j] > 0)
                take(j, need[j], used() - room);
        for (size_t j = count; j-- > 1 && used() > room;)
            if (fractions[j] > 0)
                take(j, 1, used() - room);
        for (size_t i = 0; i < count; ++i)
            if (fractions[i] > 0 && !labels[i].isNull())
                labels[i]->setFixedWidth(share[i]);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == bar_ && event->type() == QEvent::Resize && !fractions.empty())
            Apply_Fractions();
        return QObject::eventFilter(watched, event);
    }

private:
    // What the bar's layout takes besides its parts: its margins and size grip, and the
    // spacing beside each part.
    static constexpr int Bar_Overhead = 24, Part_Spacing = 8;
    QStatusBar* bar_;
};

Status_Parts* Parts_Of(QStatusBar* bar, bool create)
{
    if (bar == nullptr)
        return nullptr;
    Status_Parts* parts = nullptr;
    for (QObject* child : bar->children())
        if ((parts = dynamic_cast<Status_Parts*>(child)) != nullptr)
            break;
    if (parts == nullptr && create)
        parts = new Status_Parts(bar);
    return parts;
}

void Set_Bar_Parts(QStatusBar* bar, const std::vector<double>& sizes, bool by_fraction)
{
    if (Status_Parts* parts = Parts_Of(bar, true))
        parts->Set(sizes, by_fraction);
}

QLabel* Part_Label(QStatusBar* bar, int part)
{
    Status_Parts* parts = Parts_Of(bar, false);
    if (parts == nullptr || part < 0 || part >= static_cast<int>(parts->labels.size()))
        return nullptr;
    return parts->labels[static_cast<size_t>(part)].data();
}

// Shows the text in the part; a part of a width in pixels widens to hold the whole text, so
// that a caption set for one font is not clipped under another ("Space grou"), and the parts
// set by fraction share the bar again, so that a long prompt is read whole beside the others.
void Show_Part_Text(QStatusBar* bar, int part, const std::string& text)
{
    QLabel* label = Part_Label(bar, part);
    if (label == nullptr)
        return;
    const QString shown = Internal::To_QString(text);
    if (label->text() == shown)
        return;
    label->setText(shown);
    Status_Parts* parts = Parts_Of(bar, false);
    if (parts == nullptr)
        return;
    if (!parts->fractions.empty()) {
        parts->Apply_Fractions();
        return;
    }
    if (label->minimumWidth() != label->maximumWidth())
        return;
    const int needed = Text_Width(*label);
    if (needed > label->maximumWidth())
        label->setFixedWidth(needed);
}

std::vector<int> Part_Widths(QStatusBar* bar)
{
    std::vector<int> widths;
    Status_Parts* parts = Parts_Of(bar, false);
    if (parts == nullptr)
        return widths;
    for (const QPointer<QLabel>& label : parts->labels)
        widths.push_back(label.isNull() ? 0 : label->width());
    return widths;
}

// The root window's status bar for reading: none once the windows are taken down.
QStatusBar* Root_Status_Bar() { return Internal::Root_Exists() ? Internal::Root().statusBar() : nullptr; }

std::vector<double> As_Sizes(const std::vector<int>& widths) { return {widths.begin(), widths.end()}; }

Menu_Registry& Registry()
{
    static auto* registry = new Menu_Registry;  // kept to the end, as the windows are
    return *registry;
}

QAction* Command_Action(int number, const std::string& text)
{
    Menu_Registry& registry = Registry();
    if (const auto found = registry.actions.find(number); found != registry.actions.end()) {
        if (!found->second.isNull())
            return found->second.data();
        registry.actions.erase(found);
        std::erase(registry.order, number);
    }
    auto* action = new QAction(Internal::To_QString(text), &Internal::Root());
    Post_Command_When_Triggered(action, 0, number);
    registry.actions[number] = action;
    registry.order.push_back(number);
    return action;
}

// Fills a menu from its items: "-" is a separator, an item with a sub-menu a sub-menu filled
// the same way, any other item the action that make_action puts in the menu, given the item's
// check state, enabled state and short cut.
template <class Make_Action>
void Add_Menu_Items(QMenu& menu, const std::vector<Menu_Item>& items, const Make_Action& make_action)
{
    for (const Menu_Item& item : items) {
        if (item.text == "-") {
            menu.addSeparator();
            continue;
        }
        if (!item.sub_menu.empty()) {
            QMenu* sub = menu.addMenu(Internal::To_QString(item.text));
            sub->setEnabled(item.enabled);
            Add_Menu_Items(*sub, item.sub_menu, make_action);
            continue;
        }
        QAction* action = make_action(menu, item);
        action->setCheckable(item.check);
        action->setChecked(item.check && item.checked);
        action->setEnabled(item.enabled);
        if (!item.short_cut.empty())
            action->setShortcut(QKeySequence(Internal::To_QString(item.short_cut)));
    }
}

void Add_Items(QMenu& menu, const std::vector<Menu_Item>& items)
{
    Add_Menu_Items(menu, items, [](QMenu& into, const Menu_Item& item) {
        QAction* action = Command_Action(item.number, item.text);
        action->setText(Internal::To_QString(item.text));
        into.addAction(action);
        return action;
    });
}

bool On_A_Tool_Bar(QAction* action)
{
    const Menu_Registry& registry = Registry();
    for (const std::vector<QPointer<QAction>>* actions : {&registry.tool_bar_actions, &registry.second_tool_bar_actions})
        if (std::find(actions->begin(), actions->end(), action) != actions->end())
            return true;
    return false;
}

// The buttons of a bar in rows that fit the width (in pixels, the bar's frame and handle
// included): a row is broken before a separator where one lets the row fit, else between two
// buttons; a button wider than the width has a row of its own.
std::vector<std::vector<QAction*>> Rows_Within(QToolBar& bar, const std::vector<QPointer<QAction>>& actions, int width)
{
    bar.clear();
    for (const QPointer<QAction>& action : actions)
        if (!action.isNull())
            bar.addAction(action.data());
    const QStyle* style = bar.style();
    const int frame = style->pixelMetric(QStyle::PM_ToolBarHandleExtent, nullptr, &bar)
                      + 2 * (style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, &bar)
                             + style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, &bar));
    const int spacing = std::max(style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, &bar), 0);
    const auto extent = [&bar, spacing](QAction* action) {
        const QWidget* widget = bar.widgetForAction(action);
        return (widget != nullptr ? widget->sizeHint().width() : 0) + spacing;
    };
    // The groups between separators, each with the separator before it (none for the first).
    struct Group {
        QAction* separator = nullptr;
        std::vector<QAction*> buttons;
        int extent = 0;
    };
    std::vector<Group> groups(1);
    for (QAction* action : bar.actions()) {
        if (action->isSeparator()) {
            groups.push_back({action, {}, 0});
            continue;
        }
        groups.back().buttons.push_back(action);
        groups.back().extent += extent(action);
    }
    std::vector<std::vector<QAction*>> rows(1);
    int used = frame;
    for (const Group& group : groups) {
        const int separator = group.separator != nullptr ? extent(group.separator) : 0;
        if (!rows.back().empty() && used + separator + group.extent > width) {
            rows.emplace_back();
            used = frame;
        }
        if (!rows.back().empty() && group.separator != nullptr) {
            rows.back().push_back(group.separator);
            used += separator;
        }
        for (QAction* button : group.buttons) {
            if (!rows.back().empty() && used + extent(button) > width) {
                rows.emplace_back();
                used = frame;
            }
            rows.back().push_back(button);
            used += extent(button);
        }
    }
    return rows;
}

// Watches the root window's width: the bars are laid out again once it is shown or resized.
class Width_Watch : public QObject {
public:
    explicit Width_Watch(QObject* root) : QObject(root) { root->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Lays the root window's bars out in rows that fit its width: each bar keeps its first row
// and wraps the rest onto rows of their own below it, the first bar's rows above the second
// bar.
void Wrap_Root_Bars()
{
    Menu_Registry& registry = Registry();
    QMainWindow& root = Internal::Root();
    if (registry.width_watch.isNull())
        registry.width_watch = new Width_Watch(&root);
    for (std::vector<QPointer<QToolBar>>* rows : {&registry.tool_bar_rows, &registry.second_tool_bar_rows}) {
        for (const QPointer<QToolBar>& row : *rows)
            if (!row.isNull()) {
                root.removeToolBar(row.data());
                row->deleteLater();
            }
        rows->clear();
    }
    // Before the window is shown its width is not yet its own: one row each until then.
    const int width = root.isVisible() ? root.width() : QWIDGETSIZE_MAX;
    registry.wrapped_width = root.isVisible() ? width : -1;
    const auto wrap = [&](QToolBar* bar, const std::vector<QPointer<QAction>>& actions,
                          std::vector<QPointer<QToolBar>>& made, bool shown, bool first) {
        if (bar == nullptr)
            return;
        std::vector<std::vector<QAction*>> rows = Rows_Within(*bar, actions, width);
        if (!shown)
            rows.resize(1);  // a hidden bar keeps its buttons together
        bar->clear();
        for (QAction* action : rows.front())
            bar->addAction(action);
        for (std::size_t k = 1; k < rows.size(); ++k) {
            auto* row = new QToolBar(bar->windowTitle(), &root);
            row->setMovable(bar->isMovable());
            for (QAction* action : rows[k])
                row->addAction(action);
            if (first && !registry.second_tool_bar.isNull()) {
                root.insertToolBar(registry.second_tool_bar.data(), row);
                root.insertToolBarBreak(registry.second_tool_bar.data());
            } else {
                root.addToolBarBreak();
                root.addToolBar(row);
            }
            row->show();
            made.push_back(row);
        }
    };
    wrap(registry.tool_bar.data(), registry.tool_bar_actions, registry.tool_bar_rows, registry.tool_bar_shown, true);
    wrap(registry.second_tool_bar.data(), registry.second_tool_bar_actions, registry.second_tool_bar_rows,
         registry.second_tool_bar_shown, false);
}

bool Width_Watch::eventFilter(QObject* watched, QEvent* event)
{
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == parent()) {
        const int width = static_cast<QWidget*>(watched)->width();
        if (width != Registry().wrapped_width)
            QMetaObject::invokeMethod(this, [width] {
                if (Internal::Root().width() == width && width != Registry().wrapped_width)
                    Wrap_Root_Bars();
            }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

// Fills one of the root window's bars (made on first use) with buttons that share the menu
// items' actions by number; actions: the bar's buttons and separators in order.
void Fill_Root_Bar(QPointer<QToolBar>& bar, std::vector<QPointer<QAction>>& actions,
                   const std::vector<Tool_Button>& buttons, const char* name)
{
    if (bar.isNull())
        bar = Internal::Root().addToolBar(QString::fromLatin1(name));
    bar->clear();
    for (const Tool_Button& button : buttons) {
        if (button.number == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = Command_Action(button.number, button.text);
        // The button shares the menu item's action but shows its own text (the menu's where
        // it has none): a bar's "Fit on" and "Fit off" stand for two items both called
        // "Enable" and "Disabled" in their sub-menus.
        action->setIconText(Internal::To_QString(button.text));
        if (!button.tip.empty())
            action->setToolTip(Internal::To_QString(button.tip));
        if (!button.icon_file.empty())
            action->setIcon(QIcon(Internal::To_QString(button.icon_file)));
        bar->addAction(action);
    }
    const QList<QAction*> filled = bar->actions();
    actions.assign(filled.begin(), filled.end());
    bar->show();
}

QAction* Child_Action(int window, int number)
{
    QToolBar* bar = Internal::Child_Tool_Bar(window, false);
    if (bar == nullptr)
        return nullptr;
    for (QAction* action : bar->actions())
        if (!action->isSeparator() && action->data().toInt() == number)
            return action;
    return nullptr;
}

QAction* Action(int number)
{
    const auto found = Registry().actions.find(number);
    return found == Registry().actions.end() ? nullptr : found->second.data();
}

}  // namespace

Menu_Item Menu_Command(int number, const std::string& text, const std::string& short_cut, bool enabled)
{
    Menu_Item item;
    item.number = number;
    item.text = text;
    item.short_cut = short_cut;
    item.enabled = enabled;
    return item;
}

Menu_Item Menu_Check(int number, const std::string& text, bool checked, const std::string& short_cut, bool enabled)
{
    Menu_Item item = Menu_Command(number, text, short_cut, enabled);
    item.check = true;
    item.checked = checked;
    return item;
}

Menu_Item Menu_Sub(const std::string& text, std::vector<Menu_Item> items)
{
    Menu_Item item;
    item.text = text;
    item.sub_menu = std::move(items);
    return item;
}

Menu_Item Menu_Separator()
{
    Menu_Item item;
    item.text = "-";
    return item;
}

void Set_Menu(const std::vector<Menu_Item>& bar)
{
    Menu_Registry& registry = Registry();
    QMenuBar* menu_bar = Internal::Root().menuBar();
    menu_bar->clear();
    // Actions of the old menus go too, except those the tool bar still shows.
    for (auto it = registry.actions.begin(); it != registry.actions.end();) {
        if (!it->second.isNull() && On_A_Tool_Bar(it->second.data())) {
            ++it;
            continue;
        }
        delete it->second.data();
        std::erase(registry.order, it->first);
        it = registry.actions.erase(it);
    }
    for (const Menu_Item& item : bar) {
        if (!item.sub_menu.empty()) {
            QMenu* menu = menu_bar->addMenu(Internal::To_QString(item.text));
            menu->setEnabled(item.enabled);
            Add_Items(*menu, item.sub_menu);
            continue;
        }
        if (item.text == "-")
            continue;
        QAction* action = Command_Action(item.number, item.text);
        action->setText(Internal::To_QString(item.text));
        action->setEnabled(item.enabled);
        menu_bar->addAction(action);
    }
    // A bar made after the window was shown would stay hidden: it shows with the window.
    menu_bar->setVisible(!bar.empty());
}

void Set_Menu_Checked(int number, bool checked)
{
    if (QAction* action = Action(number)) {
        if (!action->isCheckable())
            action->setCheckable(true);
        const bool blocked = action->blockSignals(true);
        action->setChecked(checked);
        action->blockSignals(blocked);
    }
}

bool Menu_Checked(int number)
{
    QAction* action = Action(number);
    return action != nullptr && action->isChecked();
}

void Set_Menu_Enabled(int number, bool enabled)
{
    if (QAction* action = Action(number))
        action->setEnabled(enabled);
}

bool Menu_Enabled(int number)
{
    QAction* action = Action(number);
    return action != nullptr && action->isEnabled();
}

bool Menu_Item_Exists(int number) { return Action(number) != nullptr; }

void Set_Menu_Text(int number, const std::string& text)
{
    if (QAction* action = Action(number)) {
        action->setIconText(QString());  // a button of the number shows the new text too
        action->setText(Internal::To_QString(text));
    }
}

std::string Menu_Text(int number)
{
    const QAction* action = Action(number);
    return action == nullptr ? std::string() : Internal::To_Std(action->text());
}

std::vector<Menu_State> Menu_States()
{
    std::vector<Menu_State> states;
    for (const int number : Registry().order) {
        const QAction* action = Action(number);
        if (action == nullptr)
            continue;
        states.push_back({number, Internal::To_Std(action->text()), action->isChecked(), action->isEnabled()});
    }
    return states;
}

void Set_Tool_Bar(const std::vector<Tool_Button>& buttons)
{
    Menu_Registry& registry = Registry();
    Fill_Root_Bar(registry.tool_bar, registry.tool_bar_actions, buttons, "Tools");
    if (!registry.second_tool_bar.isNull())
        registry.second_tool_bar->hide();
    registry.shown_first = registry.shown_second = 0;
    registry.tool_bar_shown = true;
    registry.second_tool_bar_shown = false;
    Wrap_Root_Bars();
}

void Register_Tool_Bar(int number, const std::vector<Tool_Button>& buttons)
{
    Menu_Registry& registry = Registry();
    registry.numbered_bars[number] = buttons;
    if (number != 0 && (number == registry.shown_first || number == registry.shown_second))
        Show_Tool_Bars(registry.shown_first, registry.shown_second);
}

bool Show_Tool_Bars(int first, int second)
{
    Menu_Registry& registry = Registry();
    const auto table = [&registry](int number) -> const std::vector<Tool_Button>* {
        const auto found = registry.numbered_bars.find(number);
        return number == 0 || found == registry.numbered_bars.end() ? nullptr : &found->second;
    };
    const std::vector<Tool_Button>* first_buttons = table(first);
    const std::vector<Tool_Button>* second_buttons = table(second);
    Fill_Root_Bar(registry.tool_bar, registry.tool_bar_actions,
                  first_buttons ? *first_buttons : std::vector<Tool_Button>{}, "Tools");
    registry.tool_bar->setVisible(first_buttons != nullptr);
    if (registry.second_tool_bar.isNull()) {
        Internal::Root().addToolBarBreak();
        registry.second_tool_bar = Internal::Root().addToolBar(QStringLiteral("More tools"));
    }
    Fill_Root_Bar(registry.second_tool_bar, registry.second_tool_bar_actions,
                  second_buttons ? *second_buttons : std::vector<Tool_Button>{}, "More tools");
    registry.second_tool_bar->setVisible(second_buttons != nullptr);
    registry.shown_first = first_buttons ? first : 0;
    registry.shown_second = second_buttons ? second : 0;
    registry.tool_bar_shown = first_buttons != nullptr;
    registry.second_tool_bar_shown = second_buttons != nullptr;
    Wrap_Root_Bars();
    return (first == 0 || first_buttons) && (second == 0 || second_buttons);
}

std::vector<int> Shown_Tool_Bars() { return {Registry().shown_first, Registry().shown_second}; }

void Set_Child_Tool_Bar(int window, const std::vector<Tool_Button>& buttons)
{
    QToolBar* bar = Internal::Child_Tool_Bar(window);
    if (bar == nullptr)
        return;
    bar->clear();
    for (const Tool_Button& button : buttons) {
        if (button.number == 0) {
            bar->addSeparator();
            continue;
        }
        auto* action = new QAction(Internal::To_QString(button.text), bar);
        action->setData(button.number);
        if (!button.tip.empty())
            action->setToolTip(Internal::To_QString(button.tip));
        if (!button.icon_file.empty())
            action->setIcon(QIcon(Internal::To_QString(button.icon_file)));
        const int number = button.number;
        Post_Command_When_Triggered(action, window, number);
        bar->addAction(action);
    }
    bar->show();
}

namespace {

// A child window's menu items: actions of its own menu bar, found by number.
QAction* Child_Menu_Action(int window, int number)
{
    QMenuBar* bar = Internal::Child_Menu_Bar(window, false);
    if (bar == nullptr)
        return nullptr;
    for (QAction* action : bar->findChildren<QAction*>())
        if (!action->isSeparator() && action->menu() == nullptr && action->data().toInt() == number)
            return action;
    return nullptr;
}

void Add_Child_Items(QMenu& menu, const std::vector<Menu_Item>& items, int window, std::vector<int>& order)
{
    Add_Menu_Items(menu, items, [window, &order](QMenu& into, const Menu_Item& item) {
        QAction* action = into.addAction(Internal::To_QString(item.text));
        action->setData(item.number);
        Post_Command_When_Triggered(action, window, item.number);
        order.push_back(item.number);
        return action;
    });
}

// Menu order of each child window's items (its bar's actions are searched by number).
std::map<int, std::vector<int>>& Child_Menu_Orders()
{
    static auto* orders = new std::map<int, std::vector<int>>;
    return *orders;
}

}  // namespace

void Set_Child_Menu(int window, const std::vector<Menu_Item>& bar_items)
{
    QMenuBar* bar = Internal::Child_Menu_Bar(window);
    if (bar == nullptr)
        return;
    bar->clear();
    std::vector<int>& order = Child_Menu_Orders()[window];
    order.clear();
    for (const Menu_Item& item : bar_items) {
        QMenu* menu = bar->addMenu(Internal::To_QString(item.text));
        menu->setEnabled(item.enabled);
        Add_Child_Items(*menu, item.sub_menu, window, order);
    }
    bar->show();
}

void Set_Child_Menu_Checked(int window, int number, bool checked)
{
    if (QAction* action = Child_Menu_Action(window, number)) {
        action->setCheckable(true);
        const bool blocked = action->blockSignals(true);
        action->setChecked(checked);
        action->blockSignals(blocked);
    }
}

void Set_Child_Menu_Enabled(int window, int number, bool enabled)
{
    if (QAction* action = Child_Menu_Action(window, number))
        action->setEnabled(enabled);
}

std::vector<Menu_State> Child_Menu_States(int window)
{
    std::vector<Menu_State> states;
    const auto found = Child_Menu_Orders().find(window);
    if (found == Child_Menu_Orders().end())
        return states;
    for (const int number : found->second)
        if (const QAction* action = Child_Menu_Action(window, number))
            states.push_back({number, Internal::To_Std(action->text()), action->isChecked(), action->isEnabled()});
    return states;
}

void Set_Child_Tool_Enabled(int window, int number, bool enabled)
{
    if (QAction* action = Child_Action(window, number))
        action->setEnabled(enabled);
}

void Set_Child_Tool_Checked(int window, int number, bool checked)
{
    if (QAction* action = Child_Action(window, number)) {
        action->setCheckable(true);
        const bool blocked = action->blockSignals(true);
        action->setChecked(checked);
        action->blockSignals(blocked);
    }
}

std::vector<Menu_State> Child_Tool_States(int window)
{
    std::vector<Menu_State> states;
    QToolBar* bar = Internal::Child_Tool_Bar(window, false);
    if (bar == nullptr)
        return states;
    for (const QAction* action : bar->actions())
        if (!action->isSeparator())
            states.push_back({action->data().toInt(), Internal::To_Std(action->text()), action->isChecked(),
                              action->isEnabled()});
    return states;
}

void Set_Status_Parts(const std::vector<int>& widths)
{
    Set_Bar_Parts(Internal::Root().statusBar(), As_Sizes(widths), false);
}

void Set_Status_Text(int part, const std::string& text)
{
    Show_Part_Text(Root_Status_Bar(), part, text);
}

std::string Status_Text(int part)
{
    const QLabel* label = Part_Label(Root_Status_Bar(), part);
    return label == nullptr ? std::string() : Internal::To_Std(label->text());
}

void Set_Status_Parts_Fractions(const std::vector<double>& fractions)
{
    Set_Bar_Parts(Internal::Root().statusBar(), fractions, true);
}

std::vector<int> Status_Part_Widths()
{
    return Part_Widths(Root_Status_Bar());
}

void Set_Child_Status_Parts(int window, const std::vector<int>& widths)
{
    Set_Bar_Parts(Internal::Child_Status_Bar(window), As_Sizes(widths), false);
}

void Set_Child_Status_Parts_Fractions(int window, const std::vector<double>& fractions)
{
    Set_Bar_Parts(Internal::Child_Status_Bar(window), fractions, true);
}

void Set_Child_Status_Text(int window, int part, const std::string& text)
{
    Show_Part_Text(Internal::Child_Status_Bar(window, false), part, text);
}

std::string Child_Status_Text(int window, int part)
{
    const QLabel* label = Part_Label(Internal::Child_Status_Bar(window, false), part);
    return label == nullptr ? std::string() : Internal::To_Std(label->text());
}

std::vector<int> Child_Status_Part_Widths(int window)
{
    return Part_Widths(Internal::Child_Status_Bar(window, false));
}

}  // namespace Gui

namespace Gui::Internal {
QAction* Find_Action(int number) { return Action(number); }
}  // namespace Gui::Internal
