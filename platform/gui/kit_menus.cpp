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
#include <QToolBar>

#include <map>

namespace Gui {
namespace {

// The items live in the root window; guarded pointers forget them when it goes.
struct Menu_Registry {
    std::map<int, QPointer<QAction>> actions;
    std::vector<int> order;  // command numbers in menu order
    QPointer<QToolBar> tool_bar;
    std::vector<QPointer<QLabel>> status_parts;
};

Menu_Registry& Registry()
{
    static auto* registry = new Menu_Registry;  // kept to the end, as the windows are
    return *registry;
}

void Post_Command(int number)
{
    Message message;
    message.kind = Message_Kind::Command;
    message.value = number;
    Post_Message(message);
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
    QObject::connect(action, &QAction::triggered, action, [action, number](bool) {
        // Qt flips a checkable item's mark on a click; the program decides, so put it back.
        if (action->isCheckable()) {
            const bool blocked = action->blockSignals(true);
            action->setChecked(!action->isChecked());
            action->blockSignals(blocked);
        }
        Post_Command(number);
    });
    registry.actions[number] = action;
    registry.order.push_back(number);
    return action;
}

void Add_Items(QMenu& menu, const std::vector<Menu_Item>& items)
{
    for (const Menu_Item& item : items) {
        if (item.text == "-") {
            menu.addSeparator();
            continue;
        }
        if (!item.sub_menu.empty()) {
            QMenu* sub = menu.addMenu(Internal::To_QString(item.text));
            sub->setEnabled(item.enabled);
            Add_Items(*sub, item.sub_menu);
            continue;
        }
        QAction* action = Command_Action(item.number, item.text);
        action->setText(Internal::To_QString(item.text));
        action->setCheckable(item.check);
        action->setChecked(item.check && item.checked);
        action->setEnabled(item.enabled);
        if (!item.short_cut.empty())
            action->setShortcut(QKeySequence(Internal::To_QString(item.short_cut)));
        menu.addAction(action);
    }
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
        if (!it->second.isNull() && !registry.tool_bar.isNull()
            && registry.tool_bar->actions().contains(it->second.data())) {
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
    if (registry.tool_bar.isNull())
        registry.tool_bar = Internal::Root().addToolBar(QStringLiteral("Tools"));
    registry.tool_bar->clear();
    for (const Tool_Button& button : buttons) {
        if (button.number == 0) {
            registry.tool_bar->addSeparator();
            continue;
        }
        QAction* action = Command_Action(button.number, button.text);
        if (!button.tip.empty())
            action->setToolTip(Internal::To_QString(button.tip));
        if (!button.icon_file.empty())
            action->setIcon(QIcon(Internal::To_QString(button.icon_file)));
        registry.tool_bar->addAction(action);
    }
}

void Set_Status_Parts(const std::vector<int>& widths)
{
    Menu_Registry& registry = Registry();
    QStatusBar* bar = Internal::Root().statusBar();
    for (const QPointer<QLabel>& label : registry.status_parts)
        if (!label.isNull()) {
            bar->removeWidget(label.data());
            delete label.data();
        }
    registry.status_parts.clear();
    for (const int width : widths) {
        auto* label = new QLabel;
        if (width > 0) {
            label->setFixedWidth(width);
            bar->addWidget(label, 0);
        } else {
            bar->addWidget(label, 1);
        }
        registry.status_parts.push_back(label);
    }
}

void Set_Status_Text(int part, const std::string& text)
{
    Menu_Registry& registry = Registry();
    if (part < 0 || part >= static_cast<int>(registry.status_parts.size())
        || registry.status_parts[static_cast<size_t>(part)].isNull())
        return;
    registry.status_parts[static_cast<size_t>(part)]->setText(Internal::To_QString(text));
}

std::string Status_Text(int part)
{
    Menu_Registry& registry = Registry();
    if (part < 0 || part >= static_cast<int>(registry.status_parts.size())
        || registry.status_parts[static_cast<size_t>(part)].isNull())
        return {};
    return Internal::To_Std(registry.status_parts[static_cast<size_t>(part)]->text());
}

}  // namespace Gui

namespace Gui::Internal {
QAction* Find_Action(int number) { return Action(number); }
}  // namespace Gui::Internal
