#include "heldkeys.h"

#include <QKeyEvent>

#include <utility>

namespace {
// Longer than any keyboard waits before it repeats a key held down (a second at most on Windows,
// 660 ms by default on X), and far shorter than a person takes to press a key again after a
// window has opened or closed.
constexpr quint64 longestRepeatDelay = 1500;
} // namespace

bool HeldKeys::isRepeat(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (event->type() == QEvent::KeyRelease) {
        m_releasedKey = key->key();
        m_releasedAt = key->timestamp();
        return false;
    }
    const quint64 at = key->timestamp();
    const int pressedBefore = std::exchange(m_pressedKey, key->key());
    const quint64 pressedBeforeAt = std::exchange(m_pressedAt, at);
    if (at == 0)
        return key->isAutoRepeat();
    if (key->isAutoRepeat())
        return key->key() == pressedBefore && at - pressedBeforeAt <= longestRepeatDelay;
    return key->key() == m_releasedKey && at == m_releasedAt;
}
