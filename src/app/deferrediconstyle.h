#pragma once

#include <QProxyStyle>

// The platform's own style, except that the icons of the overflow buttons of menu bars and tool
// bars are made when first drawn or measured, not when asked for.
//
// Where Qt falls short: a menu bar asks for the icon of its overflow button when it is made, and
// Qt's styles read that icon from picture files without naming their format, which loads every
// image format plugin there is to ask whether it can read them; all that at start, for a button
// that shows only when the menus do not fit in the bar.
class DeferredIconStyle : public QProxyStyle
{
    Q_OBJECT

public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
