#pragma once

#include <emscripten/val.h>

class QString;

// A live region of the page's, visually hidden, that a screen reader reads out politely whenever
// it is given words: the page's way to say what the program announces (see PageMirror).
class PageAnnouncer
{
public:
    // Put into the page after the given element, and seen as it is seen (by a screen reader
    // alone).
    explicit PageAnnouncer(const emscripten::val &after);

    void say(const QString &text);
    // Out of the page, for good.
    void remove();

private:
    emscripten::val m_region;
    bool m_marked = false;
};
