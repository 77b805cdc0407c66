#include "heldkeys.h"

#include "platform/platform.h"

#include <QKeyEvent>

namespace {
// Longer than any keyboard waits before it repeats a key held down (a second at most on Windows,
// 660 ms by default on X), and far shorter than a person takes to press a key again after a
// window has opened or closed.
constexpr quint64 longestRepeatDelay = 1500;
} // namespace

bool HeldKeys::isRepeat(const QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    const quint64 at = key->timestamp();
    if (type == QEvent::KeyRelease) {
        m_releasedKey = key->key();
        m_releasedAt = at;
        return false;
    }
    if (at == 0) {
        m_pressedKey = key->key();
        m_pressedAt = 0;
        return key->isAutoRepeat();
    }
    // The copies of one press: the same key at the same time, marked alike. (Qt on Wayland makes
    // the repeats itself, each at the time of the press they repeat, and marks them.)
    if (key->key() == m_pressedKey && at == m_pressedAt && key->isAutoRepeat() == m_pressMarked)
        return m_pressIsRepeat;
    if (key->isAutoRepeat())
        m_pressIsRepeat = !Platform::keyWasUp(*key) && key->key() == m_pressedKey &&
                          at - m_pressedAt <= longestRepeatDelay;
    else
        m_pressIsRepeat = key->key() == m_releasedKey && at == m_releasedAt;
    m_pressedKey = key->key();
    m_pressedAt = at;
    m_pressMarked = key->isAutoRepeat();
    return m_pressIsRepeat;
}
