#include "heldkeys.h"

#include <QKeyEvent>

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
    return key->isAutoRepeat() || (key->timestamp() != 0 && key->key() == m_releasedKey &&
                                   key->timestamp() == m_releasedAt);
}
