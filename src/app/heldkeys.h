#pragma once

#include <QtGlobal>

class QEvent;

// Tells a key held down from a key pressed again: whether a key press is the keyboard's repeat of
// a key held down. It is to be shown every key event the program gets, in their order, at each
// receiver. A press from the window system comes first as a shortcut override (a shortcut's, such
// as F10's, as no more), then as the press, each to its window before the widget with the
// keyboard: the events of one key at one time, marked alike, are one press, with one answer.
//
// Qt marks the repeats (QKeyEvent::isAutoRepeat). On Wayland it makes them itself, each at the
// time of the press it repeats. On X it marks them not always: the server repeats a key as a
// release and a press of the same time, and Qt, which looks for that press only as the release
// comes, takes the two for a real release and a new press when the press comes a moment later. A
// press at the very time of the same key's release is taken for a repeat here too. Qt on Windows
// marks a press as a repeat where it missed the key's release (under Wine, as a window closes on
// the press before the release): such a press is a new one where the window system says the key
// was up until then (Platform::keyWasUp: Windows does); and, where it says nothing, as a keyboard
// repeats only the key pressed last, where it comes after another key's, or longer after the same
// key's last press than any keyboard waits before it repeats a key. What is not told where the
// window system says nothing: a key pressed again within that wait, with no other key between,
// after a release Qt missed is taken for a repeat. (Events made by the program itself have no
// time, and are taken as Qt marks them.)
class HeldKeys
{
public:
    bool isRepeat(const QEvent *event);

private:
    int m_releasedKey = 0;
    quint64 m_releasedAt = 0;
    int m_pressedKey = 0;
    quint64 m_pressedAt = 0;
    bool m_pressMarked = false;
    bool m_pressIsRepeat = false;
};
