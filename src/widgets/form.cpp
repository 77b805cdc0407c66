#include "form.h"

#include "accessibility/announcement.h"
#include "accessibility/heardtext.h"
#include "screenplace.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <utility>

Form::Form(QWidget *parent) : QMainWindow(parent)
{
}

Form::~Form()
{
    QAccessible::removeActivationObserver(this);
}

void Form::setOuterGeometry(const QRect &geometry)
{
    m_outerGeometry = geometry;
    m_fittedToFrame = false;
    resize(geometry.size());
    move(placeOnScreen().topLeft());
}

void Form::showModal(QWidget *owner)
{
    if (isVisible()) {
        activateWindow();
        return;
    }
    // The owner, not whichever window is active: an assistive tool gives commands while another
    // program is.
    m_covered = owner ? owner->window() : nullptr;
    setWindowModality(Qt::ApplicationModal);
    // It belongs to the window it covers, as a dialog to its owner: the window manager keeps it
    // over that window, and minimises and restores the two together. It keeps its minimise and
    // maximise boxes.
    if (m_covered) {
        if (windowType() != Qt::Dialog)
            setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        create();
        windowHandle()->setTransientParent(m_covered->windowHandle());
    }
    show();
}

void Form::formLoaded()
{
    applyFontHeights();
    // Minimised, a window goes by its icon text (on the accessibility bus too): its title, as on
    // Windows.
    setWindowIconText(windowTitle());
    describeByLabels();
    if (auto *bar = qobject_cast<QMenuBar *>(menuWidget())) {
        auto *toMenuBar = new QShortcut(QKeySequence(Qt::Key_F10), this);
        connect(toMenuBar, &QShortcut::activated, this, &Form::enterMenuBar);
        connect(bar, &QMenuBar::triggered, this, &Form::commandGiven);
        bar->installEventFilter(this);
        // Whatever way the keyboard enters the menu bar, F10 or Qt's own (Alt alone), it goes back
        // where it was.
        connect(qApp, &QApplication::focusChanged, this, [this, bar](QWidget *old, QWidget *now) {
            if (now == bar && old && old != bar && old->window() == this)
                m_focusBeforeMenuBar = old;
        });
    }
}

bool Form::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        // Closed, not minimised (the window system hides a minimised window): the window it
        // covered takes the keyboard again.
        if (m_covered && !event->spontaneous())
            std::exchange(m_covered, nullptr)->activateWindow();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    // Framed before it is activated, where the window manager kept it where it was shown (as it
    // does with one that would leave the screen until it is fitted), with no move to tell.
    case QEvent::WindowActivate:
        fitToFrame();
        announceOnce();
        break;
    // This window lets the keyboard go to one a command opened, or has it back with none over it.
    case QEvent::WindowDeactivate:
    case QEvent::WindowUnblocked:
        giveKeyboardBack();
        break;
    case QEvent::MouseButtonPress:
        // A click on what takes no focus leaves the menu bar too.
        if (menuWidget() && menuWidget()->hasFocus())
            leaveMenuBar();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void Form::keyPressEvent(QKeyEvent *event)
{
    if (isModal() && event->matches(QKeySequence::Cancel))
        close();
    else
        QMainWindow::keyPressEvent(event);
}

bool Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != menuWidget())
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel)) {
        leaveMenuBar();
        return true;
    }
    // Enter on a command is given here, not by the menu bar: entered by Alt, Qt's menu bar gives
    // the keyboard back itself as soon as the command has run, while this window is still active.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        QAction *command = static_cast<QMenuBar *>(watched)->activeAction();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && command &&
            !command->menu() && command->isEnabled()) {
            command->trigger();
            return true;
        }
    }
    // The command lit by F10 stays lit only while the menu bar has the focus.
    if (event->type() == QEvent::FocusOut)
        static_cast<QMenuBar *>(watched)->setActiveAction(nullptr);
    return QMainWindow::eventFilter(watched, event);
}

void Form::enterMenuBar()
{
    auto *bar = static_cast<QMenuBar *>(menuWidget());
    if (bar->actions().isEmpty() || bar->hasFocus())
        return;
    bar->setActiveAction(bar->actions().constFirst());
    bar->setFocus(Qt::MenuBarFocusReason);
}

void Form::leaveMenuBar()
{
    auto *bar = static_cast<QMenuBar *>(menuWidget());
    bar->setActiveAction(nullptr);
    if (bar->hasFocus())
        focusWhereItWas();
}

void Form::focusWhereItWas()
{
    if (m_focusBeforeMenuBar)
        m_focusBeforeMenuBar->setFocus(Qt::MenuBarFocusReason);
    else
        focusNextChild();
}

void Form::commandGiven()
{
    auto *bar = static_cast<QMenuBar *>(menuWidget());
    bar->setActiveAction(nullptr);
    if (!bar->hasFocus())
        return;
    // The menu bar is told of a command before the command itself: what it does is known only
    // after.
    m_keyboardBackAfterCommand = true;
    QMetaObject::invokeMethod(this, &Form::giveKeyboardBack, Qt::QueuedConnection);
}

void Form::giveKeyboardBack()
{
    if (!m_keyboardBackAfterCommand)
        return;
    // A window the command opened over this one takes the keyboard soon: given back now, the
    // focus would be heard first.
    const QWidget *modal = QApplication::activeModalWidget();
    if (isActiveWindow() && modal && modal != this)
        return;
    m_keyboardBackAfterCommand = false;
    // Not where the command moved it itself.
    if (focusWidget() != menuWidget())
        return;
    // Where this window is no longer active, unheard: Qt gives it the focus as it is active again.
    focusWhereItWas();
}

void Form::announceOnce()
{
    if (m_announced || !property("announcedWhenFirstActive").toBool() || !isActiveWindow())
        return;
    // A screen reader's bridge that comes up after the window is active (as it does for the
    // program's first window) is waited for.
    if (!QAccessible::isActive()) {
        QAccessible::installActivationObserver(this);
        return;
    }
    m_announced = true;
    QAccessible::removeActivationObserver(this);
    announce(this, accessibleDescription());
}

void Form::accessibilityActiveChanged(bool active)
{
    // Told before the bridge is ready to send anything.
    if (active)
        QMetaObject::invokeMethod(this, &Form::announceOnce, Qt::QueuedConnection);
}

void Form::applyFontHeights()
{
    // Parents come before their children, so a child's own height wins over an inherited one.
    QList<QWidget *> widgets = findChildren<QWidget *>();
    widgets.prepend(this);
    for (QWidget *widget : widgets) {
        const QVariant height = widget->property("fontHeight");
        if (!height.isValid())
            continue;
        QFont font = widget->font();
        font.setPixelSize(-height.toInt());
        widget->setFont(font);
    }
}

void Form::describeByLabels()
{
    // A label whose text a screen reader would read otherwise than the design means it (see
    // heardText()) is named by the text as meant; what is drawn stays as designed.
    for (QLabel *label : findChildren<QLabel *>()) {
        const QString heard = heardText(label->text());
        if (heard != label->text())
            label->setAccessibleName(heard);
    }
    QStringList texts;
    const QStringList labels = property("describedBy").toString().split(u' ', Qt::SkipEmptyParts);
    for (const QString &name : labels) {
        if (const auto *label = findChild<QLabel *>(name))
            texts.append(heardText(label->text()));
    }
    if (!texts.isEmpty())
        setAccessibleDescription(texts.join(u'\n'));
}

void Form::fitToFrame()
{
    if (m_fittedToFrame || !isVisible())
        return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    if (frame == client)
        return;
    m_fittedToFrame = true;
    const QSize outer = m_outerGeometry.size();
    resize(outer.width() - (frame.width() - client.width()),
           outer.height() - (frame.height() - client.height()));
    move(placeOnScreen().topLeft());
}

QRect Form::placeOnScreen() const
{
    // Without a screen (all of them gone) there is nothing to keep inside.
    const QScreen *onScreen = screen();
    if (!onScreen)
        return m_outerGeometry;
    QRect area = onScreen->availableGeometry();
    // At a scale, Qt gives the frame round a window in whole logical pixels, rounded, and may
    // take it for a fraction of a pixel narrower than it is: a window that has to be moved is
    // kept a logical pixel inside the area, so that none of its frame is off the screen.
    if (devicePixelRatioF() != 1.0 && !area.contains(m_outerGeometry))
        area -= QMargins(1, 1, 1, 1);
    return keptInside(m_outerGeometry, area);
}
