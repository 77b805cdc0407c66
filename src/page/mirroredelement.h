#pragma once

#include <QAccessible>

#include <emscripten/val.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QAccessibleInterface;

// One widget of the program as an HTML element of the page's mirror (see PageMirror), made from its
// accessible interface (role, name, description, states), not from its layout: a window as a
// section named by its title (a region, or where it is shown modally a dialog, a message box an
// alert dialog) with, for a dialog, a button for its frame's close box; a text as a paragraph (a
// status region where its form gives it the dynamic property "live"); a named picture as an image;
// an option group as a radio group; option buttons, push buttons and menu commands as buttons out
// of the page's tab order; a menu bar.
//
// It keeps what it last wrote, and writes only what has changed: a screen reader may read out a
// change that changes nothing.
class MirroredElement
{
public:
    using Elements = std::unordered_map<QAccessible::Id, MirroredElement>;

    // The element of a node that is mirrored (see isMirrored()), not yet in the page.
    MirroredElement(QAccessibleInterface *node, QAccessible::Id id);
    // The root the mirrored windows are put into.
    explicit MirroredElement(emscripten::val element);

    // What holds widgets without being one to the user (the central area, a picture nobody
    // named) is left out of the mirror; what it holds is not.
    static bool isMirrored(QAccessibleInterface *node);
    // The node whose element a page's element is, or is in; null for one outside the mirror.
    static QAccessibleInterface *mirrored(const emscripten::val &target);

    // Brings the element up to date with its node.
    void describe(QAccessibleInterface *node);
    // Puts the elements of what it holds into it in order, where that is not what it held before.
    void arrange(const std::vector<QAccessible::Id> &children, const Elements &elements);

    // The element in the page.
    emscripten::val html;
    // A dialog's close box, as its frame has one: after what the window holds.
    emscripten::val closeBox = emscripten::val::null();

private:
    void setAttribute(const char *name, const std::optional<std::string> &value);
    void setText(const std::string &text);

    std::map<std::string, std::string> m_attributes;
    std::string m_text;
    std::vector<QAccessible::Id> m_children;
};
