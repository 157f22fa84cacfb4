// Windows and the screen: the room a window has, dialog forms that scroll when the screen is
// too small for them, and windows kept on the screen.
#include "platform/gui/kit_internal.hpp"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace Gui::Internal {
namespace {

// What a desktop's frame takes around a window: the title bar above, the borders around.
constexpr int Frame_Width = 16, Frame_Height = 48;
// What the root window's layout puts round its parts beyond their own sizes: the frame of a
// dock, the margins of the tool bar area.
constexpr int Root_Layout_Height = 24;

// The scrolled part of a dialog: as large as its form where the screen has room, else cut to
// the room left beside the dialog's other parts (its button rows), with scroll bars.
class Form_Scroll : public QScrollArea {
public:
    bool docked = false;  // inside the root window, which shares its room with other parts

    explicit Form_Scroll(QWidget* form)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setWidget(form);
        form->installEventFilter(this);
        // The dialog grows with its window where the form would (a grid, a text box), as it did
        // without the scrolled part.
        const Qt::Orientations grows = form->layout() != nullptr ? form->layout()->expandingDirections() : Qt::Orientations();
        setSizePolicy(grows & Qt::Horizontal ? QSizePolicy::Expanding : QSizePolicy::Preferred,
                      grows & Qt::Vertical ? QSizePolicy::Expanding : QSizePolicy::Preferred);
        Update_Scroll_Bars();
    }

    QSize sizeHint() const override { return Bounded(widget()->sizeHint()); }

    // As small as the form allows, so that a dialog that fits never scrolls. The dock that
    // holds a form inside the root window lays it out a pixel short of its least height: the
    // pixel is asked for too, or the form's last line would be cut.
    QSize minimumSizeHint() const override
    {
        return Bounded(widget()->minimumSizeHint() + QSize(0, docked ? 1 : 0));
    }

    // The screen's room less what the dialog shows beside the form, and, inside the root
    // window, less the root window's bars and the least its child windows' area takes.
    QSize Room() const;

    // Scroll bars only where the form is larger than the room: a form that fits shows none,
    // also where a dock lays it out a pixel short of its size.
    void Update_Scroll_Bars()
    {
        const QSize room = Room(), form = widget()->minimumSizeHint();
        setVerticalScrollBarPolicy(form.height() > room.height() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(form.width() > room.width() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }

    // The dialog, and the dock that holds it inside the root window, measure it again.
    void Tell_Holders()
    {
        updateGeometry();
        if (QWidget* dialog = parentWidget())
            dialog->updateGeometry();
    }

protected:
    // A form that grows or shrinks (rows, controls shown or hidden) changes the dialog's size.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget() && event->type() == QEvent::LayoutRequest) {
            Update_Scroll_Bars();
            Tell_Holders();
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    QSize Bounded(const QSize& form) const
    {
        const QSize room = Room();
        QSize shown = form;
        if (shown.height() > room.height()) {
            shown.setHeight(room.height());
            shown.rwidth() += verticalScrollBar()->sizeHint().width();
        }
        if (shown.width() > room.width()) {
            shown.setWidth(room.width());
            shown.setHeight(std::min(shown.height() + horizontalScrollBar()->sizeHint().height(), room.height()));
        }
        return shown;
    }
};

QSize Form_Scroll::Room() const
{
    // What the dialog shows beside the form: its margins and its button rows.
    int beside = 0, across = 0;
    if (const QWidget* dialog = parentWidget(); dialog != nullptr && dialog->layout() != nullptr) {
        const QLayout* outer = dialog->layout();
        const QMargins margins = outer->contentsMargins();
        beside = margins.top() + margins.bottom();
        across = margins.left() + margins.right();
        for (int k = 0; k < outer->count(); ++k)
            if (QLayoutItem* item = outer->itemAt(k); item->widget() != this)
                beside += item->sizeHint().height() + std::max(outer->spacing(), 0);
    }
    // Inside the root window, also its bars and the least its child windows' area takes.
    if (const auto* root = qobject_cast<const QMainWindow*>(window()); docked && root != nullptr) {
        beside += Root_Layout_Height + root->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, root);
        if (const QWidget* menu = root->menuWidget(); menu != nullptr && !menu->isHidden())
            beside += menu->sizeHint().height();
        for (const QToolBar* bar : root->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (!bar->isHidden() && bar->orientation() == Qt::Horizontal)
                beside += bar->sizeHint().height();
        if (const auto* status = root->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly); status && !status->isHidden())
            beside += status->sizeHint().height();
        if (const QWidget* central = root->centralWidget())
            beside += central->minimumSizeHint().height();
    }
    return (Screen_Room(this) - QSize(across, beside)).expandedTo(QSize(100, 100));
}

}  // namespace

QSize Screen_Room(const QWidget* widget)
{
    const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - QSize(Frame_Width, Frame_Height);
}

QWidget* Make_Form_Scroll(QWidget* form) { return new Form_Scroll(form); }

void Lay_Out_Now(QWidget* widget)
{
    for (QWidget* w = widget; w != nullptr; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* form = dynamic_cast<Form_Scroll*>(w))
            Refit_Form_Scroll(form);
        if (QLayout* layout = w->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
}

int Form_Room_Height(const QWidget* scroll)
{
    const auto* form = dynamic_cast<const Form_Scroll*>(scroll);
    return form != nullptr ? form->Room().height() : QWIDGETSIZE_MAX;
}

void Set_Form_Docked(QWidget* scroll, bool docked)
{
    if (auto* form = dynamic_cast<Form_Scroll*>(scroll)) {
        form->docked = docked;
        Refit_Form_Scroll(scroll);
    }
}

void Refit_Form_Scroll(QWidget* scroll)
{
    if (auto* form = dynamic_cast<Form_Scroll*>(scroll)) {
        form->Update_Scroll_Bars();
        form->Tell_Holders();
    }
}

void Keep_On_Screen(QWidget& window)
{
    // The offscreen platform draws into memory: its windows are on no screen a person sees and
    // keep the sizes the program gives them.
    if (!window.isWindow() || window.testAttribute(Qt::WA_DontShowOnScreen) ||
        QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    const QScreen* screen = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect free = screen->availableGeometry();
    const QSize room = Screen_Room(&window);
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(std::min(window.width(), room.width()), std::min(window.height(), room.height()));
    // The frame (title bar and borders) stays inside the free area; before the desktop has
    // framed the window its frame is the window.
    const QRect frame = window.frameGeometry();
    QPoint corner = frame.topLeft();
    corner.setX(std::max(free.left(), std::min(corner.x(), free.right() + 1 - frame.width())));
    corner.setY(std::max(free.top(), std::min(corner.y(), free.bottom() + 1 - frame.height())));
    if (corner != frame.topLeft())
        window.move(corner);
}

}  // namespace Gui::Internal
