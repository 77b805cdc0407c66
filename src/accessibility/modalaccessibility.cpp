/*
 * Builds the accessible objects for buttons and menu bar commands, and gates their actions on
 * modality. Qt asks modalAwareInterface() for an object's interface; it answers for the kinds
 * handled here and leaves the rest to Qt. A tool's request reaches doAction(), which checks it
 * against actionNames(), and so against takesInput(), before running it inside doFor(). A failure
 * there goes to reportFailure, which both interfaces share and which is set before the factory is
 * installed.
 */
#include "modalaccessibility.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <exception>

namespace {

ReportFailure reportFailure = nullptr;

// A caption as it is read out: without the ampersand that marks its mnemonic.
QString spoken(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Skips an ampersand and keeps the character after it, so "&A && B" is read "A & B". An
        // ampersand at the very end steps past the text, hence the second bounds check.
        if (caption[i] == u'&')
            ++i;
        if (i < caption.size())
            text += caption[i];
    }
    return text;
}

// Does an action a tool asked for, in a window of the program. The tool's request comes in an
// event for no widget, so that the application could not tell whose window a failure belongs to,
// and the tool would get no answer: a failure is reported here, over that window.
template <class Action> void doFor(const QWidget *widget, Action action)
{
    try {
        action();
    } catch (...) {
        reportFailure(std::current_exception(), widget->window());
    }
}

// An option button or a push button.
class ButtonInterface : public QAccessibleWidget
{
public:
    explicit ButtonInterface(QAbstractButton *button)
        : QAccessibleWidget(button,
                            button->isCheckable() ? QAccessible::RadioButton : QAccessible::Button)
    {
        addControllingSignal(button->isCheckable() ? QStringLiteral("toggled(bool)")
                                                   : QStringLiteral("clicked()"));
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return spoken(button()->text());
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        if (auto *push = qobject_cast<QPushButton *>(button()))
            state.defaultButton = push->isDefault();
        return state;
    }

    QStringList actionNames() const override
    {
        // Comes before the base class's names are added, so that a tool cannot move the focus
        // under a modal window either.
        if (!takesInput(widget()))
            return {};
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // Asked anew at the time of the action: a modal window may have opened since the tool read
        // the names.
        if (!actionNames().contains(action))
            return;
        doFor(widget(), [&] {
            // toggle() cannot uncheck the checked button of an exclusive group, so a repeated
            // request there leaves the choice as it is.
            if (action == toggleAction())
                button()->toggle();
            else if (action == pressAction())
                button()->click();
            else
                QAccessibleWidget::doAction(action);
        });
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

// A command right on a menu bar.
class CommandInterface : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    CommandInterface(QMenuBar *bar, QAction *command) : m_bar(bar), m_command(command) {}

    // Both are guarded pointers: a tool may still hold this interface after the bar or the command
    // is deleted.
    bool isValid() const override { return m_bar && m_command; }
    QObject *object() const override { return m_command; }
    QWindow *window() const override { return m_bar->window()->windowHandle(); }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? spoken(m_command->text()) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        // actionGeometry() is relative to the bar, while tools expect screen coordinates: a
        // command at (40, 0) in a bar at (100, 50) is reported at (140, 50).
        return m_bar->actionGeometry(m_command).translated(m_bar->mapToGlobal(QPoint()));
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_bar->isVisible() || !m_command->isVisible();
        state.disabled = !m_command->isEnabled();
        state.focused = m_bar->activeAction() == m_command;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: with two base classes the action part has its own address, and a void
        // pointer to the whole object would be misread.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }
    QStringList actionNames() const override
    {
        if (m_command->isEnabled() && takesInput(m_bar))
            return {pressAction()};
        return {};
    }
    void doAction(const QString &action) override
    {
        if (actionNames().contains(action))
            doFor(m_bar, [this] { m_command->trigger(); });
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QMenuBar> m_bar;
    QPointer<QAction> m_command;
};

QAccessibleInterface *modalAwareInterface(const QString &, QObject *object)
{
    if (qobject_cast<QRadioButton *>(object) || qobject_cast<QPushButton *>(object))
        return new ButtonInterface(static_cast<QAbstractButton *>(object));
    if (auto *command = qobject_cast<QAction *>(object)) {
        // A command that is on no menu bar, only in menus, falls through to null, and Qt's own
        // handling applies.
        for (QObject *user : command->associatedObjects()) {
            if (auto *bar = qobject_cast<QMenuBar *>(user))
                return new CommandInterface(bar, command);
        }
    }
    return nullptr;
}

} // namespace

bool takesInput(const QWidget *widget)
{
    const QWidget *modal = QApplication::activeModalWidget();
    // With a modal box open over a window, a button in the box gets true and one in the window
    // beneath gets false.
    return !modal || modal == widget->window();
}

void installModalAwareAccessibility(ReportFailure report)
{
    reportFailure = report;
    // Qt asks the factory installed last first, so this one goes ahead of those the application
    // object brought.
    QAccessible::installFactory(&modalAwareInterface);
}
