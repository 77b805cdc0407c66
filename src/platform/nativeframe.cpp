/*
 * Sizes a window by talking to the X server directly, past Qt. The frame's widths are read from a
 * property the window manager sets on the window, subtracted from the outer size in device pixels,
 * and the remainder is requested as the client size. At a scale of exactly 1 nothing is sent,
 * since logical and device pixels are then the same. Builds without xcb get an empty function.
 */
#include "nativeframe.h"

#include <QGuiApplication>
#include <QSize>
#include <QWidget>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// xcb allocates replies with malloc and leaves them to the caller to free; a failed request gives
// null, which each caller here tests.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <class Reply> Owned<Reply> owned(Reply *reply)
{
    return Owned<Reply>(reply, &std::free);
}

// Qt asks the window manager to size a scaled window in steps of one logical pixel, which at a
// fractional scale rules out the size wanted; the steps are dropped from the size hints.
void allowAnySize(xcb_connection_t *connection, xcb_window_t id)
{
    const auto hints = owned(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, false, id, XCB_ATOM_WM_NORMAL_HINTS,
                                                XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                               nullptr));
    if (!hints || hints->format != 32 || hints->value_len == 0)
        return;
    auto *fields = static_cast<quint32 *>(xcb_get_property_value(hints.get()));
    constexpr quint32 resizeIncrement = 1 << 6;
    if (!(fields[0] & resizeIncrement))
        return;
    // Only the flag is cleared. The increment fields stay where they are, now ignored, and the
    // other hints are written back unchanged.
    fields[0] &= ~resizeIncrement;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, hints->value_len, fields);
}

} // namespace

void fitNativeOuterSize(QWidget *window, const QSize &outer)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform answers for X11 too, without a connection.
    if (!x11 || !x11->connection() || QGuiApplication::platformName() != u"xcb" ||
        window->devicePixelRatioF() == 1.0)
        return;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    static constexpr char name[] = "_NET_FRAME_EXTENTS";
    const auto atom = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, true, sizeof name - 1, name), nullptr));
    if (!atom || atom->atom == XCB_NONE)
        return;
    const auto extents = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, false, id, atom->atom, XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (!extents || xcb_get_property_value_length(extents.get()) != 4 * sizeof(quint32))
        return;
    // Left, right, top, bottom.
    const auto *frame = static_cast<const quint32 *>(xcb_get_property_value(extents.get()));
    // This comes before the resize, so that the window manager no longer has steps to round the
    // new size to.
    allowAnySize(connection, id);
    const qreal scale = window->devicePixelRatioF();
    // For an outer width of 401 at scale 1.5 with 3 pixels of frame on either side: 601.5 rounds
    // to 602, and less 6 the client width is 596.
    const quint32 size[] = {
        quint32(std::lround(outer.width() * scale)) - frame[0] - frame[1],
        quint32(std::lround(outer.height() * scale)) - frame[2] - frame[3],
    };
    xcb_configure_window(connection, id, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
    // Requests wait in xcb's buffer; without the flush the resize could be held back until
    // something else is sent.
    xcb_flush(connection);
}

#else

void fitNativeOuterSize(QWidget *, const QSize &)
{
}

#endif
