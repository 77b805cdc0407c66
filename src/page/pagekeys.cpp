/*
 * Picks the widget that a key pressed in the page's mirror is for and translates the browser's key
 * event into Qt's terms; PageMirror sends the result to that widget.
 */
#include "pagekeys.h"

#include "accessibility/modalaccessibility.h"

#include <QApplication>
#include <QWidget>

#include <string>
#include <utility>

using emscripten::val;

QWidget *keyboardWidget()
{
    QWidget *keyboard = QApplication::focusWidget();
    if (!keyboard)
        keyboard = QApplication::activeWindow();
    QWidget *modal = QApplication::activeModalWidget();
    // A modal window with no focus widget yet gets the key itself.
    if (modal && keyboard && !takesInput(keyboard))
        return modal->focusWidget() ? modal->focusWidget() : modal;
    return keyboard;
}

std::optional<PassedKey> passedKey(const val &event)
{
    if (event["ctrlKey"].as<bool>() || event["altKey"].as<bool>() || event["metaKey"].as<bool>())
        return std::nullopt;
    const std::string name = event["key"].as<std::string>();
    // Qt's digit keys are consecutive: "7" gives Qt::Key_0 + 7, Qt::Key_7, with "7" as its text.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return PassedKey{Qt::Key_0 + (name[0] - '0'), {}, QString::fromStdString(name)};
    // Ahead of the table, whose "Tab" would match with Shift held too.
    if (name == "Tab" && event["shiftKey"].as<bool>())
        return PassedKey{Qt::Key_Backtab, Qt::ShiftModifier, {}};
    static const std::pair<const char *, Qt::Key> named[] = {
        {"Tab", Qt::Key_Tab},          {"Escape", Qt::Key_Escape}, {"ArrowLeft", Qt::Key_Left},
        {"ArrowRight", Qt::Key_Right}, {"ArrowUp", Qt::Key_Up},    {"ArrowDown", Qt::Key_Down}};
    for (const auto &[page, qt] : named) {
        if (name == page)
            return PassedKey{qt, {}, {}};
    }
    return std::nullopt;
}
