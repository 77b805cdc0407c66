#include "platform.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QString>

#include <windows.h>

namespace {

// The state a key was in before its last press, as Windows gives it with the press's message (bit
// 30 of its lParam: set where the key was down already, for the keyboard's repeats). Qt makes the
// message's key event once the message has passed here.
class KeyStates : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const auto *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) {
            m_lastPressed = quint32(msg->wParam);
            m_wasUp = (msg->lParam & (1 << 30)) == 0;
        }
        return false;
    }

    bool wasUp(quint32 virtualKey) const { return virtualKey == m_lastPressed && m_wasUp; }

private:
    quint32 m_lastPressed = 0;
    bool m_wasUp = false;
};

KeyStates keyStates;

} // namespace

namespace Platform {

QString cannotStartBeforeConnecting(int, char **)
{
    return {};
}

QString displayUnnamedByQt(int, char **)
{
    return {};
}

void prepareSession()
{
}

void endStartup()
{
}

void adapt(QApplication &application)
{
    application.installNativeEventFilter(&keyStates);
}

bool keyWasUp(const QKeyEvent &press)
{
    return keyStates.wasUp(press.nativeVirtualKey());
}

// Qt's UI Automation provider reports a change of state for check boxes alone: the chosen item is
// reported as selected, for a screen reader to say so.
void reportChoice(QAbstractButton *chosen)
{
    QAccessibleEvent selected(chosen, QAccessible::SelectionAdd);
    QAccessible::updateAccessibility(&selected);
}

} // namespace Platform
