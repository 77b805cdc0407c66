#include "pageannouncer.h"

#include <QChar>
#include <QString>

using emscripten::val;

PageAnnouncer::PageAnnouncer(const val &after)
    : m_region(val::global("document").call<val>("createElement", val("div")))
{
    m_region.set("id", "announcement");
    m_region.call<void>("setAttribute", val("style"),
                        after.call<val>("getAttribute", val("style")));
    m_region.call<void>("setAttribute", val("aria-live"), val("polite"));
    m_region.call<void>("setAttribute", val("aria-atomic"), val("true"));
    after["parentNode"].call<void>("insertBefore", m_region, after["nextSibling"]);
}

void PageAnnouncer::say(const QString &text)
{
    // A live region is read out when its text changes: the same words said again differ from the
    // last by a no-break space at the end, which a screen reader does not say.
    m_marked = !m_marked;
    const QString said = m_marked ? text + QChar(0x00a0) : text;
    m_region.set("textContent", said.toStdString());
}

void PageAnnouncer::remove()
{
    m_region.call<void>("remove");
}
