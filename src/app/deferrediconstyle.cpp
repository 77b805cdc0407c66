/*
 * Hands out a placeholder for the overflow buttons' icons and has the base style make the real one
 * on first use. DeferredIconStyle::standardIcon() wraps a DeferredIcon in a QIcon; painting,
 * measuring and null checks on it then go through icon(), which makes the real icon once and keeps
 * it.
 */
#include "deferrediconstyle.h"

#include <QIconEngine>
#include <QPointer>

namespace {

// An icon that the style makes when it is first needed. These icons depend on nothing but the
// application's layout direction, which Qt's styles read when making them.
class DeferredIcon : public QIconEngine
{
public:
    DeferredIcon(const QStyle *style, QStyle::StandardPixmap standardIcon)
        : m_style(style), m_standardIcon(standardIcon)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QIconEngine *clone() const override { return new DeferredIcon(*this); }

private:
    const QIcon &icon()
    {
        // If the style is deleted before the first use, the icon stays empty and nothing is drawn;
        // once made, the icon is returned without asking the style again.
        if (!m_made && m_style) {
            m_icon = m_style->standardIcon(m_standardIcon);
            m_made = true;
        }
        return m_icon;
    }

    QPointer<const QStyle> m_style;
    QStyle::StandardPixmap m_standardIcon;
    bool m_made = false;
    QIcon m_icon;
};

} // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                      const QWidget *widget) const
{
    const bool overflowButton = standardIcon == SP_ToolBarHorizontalExtensionButton ||
                                standardIcon == SP_ToolBarVerticalExtensionButton;
    // A request with an option is answered at once, since the option may affect the result. The
    // placeholder gets the base style: asking this style again without an option would yield
    // another placeholder, endlessly.
    if (overflowButton && !option)
        return QIcon(new DeferredIcon(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
