/*
 * Turns one node of Qt's accessible tree into an HTML element and keeps it in step with the node.
 * The node's role is reduced to a Kind, from which follow the element's tag, its ARIA role and the
 * attributes describe() writes. arrange() then puts the elements of the node's children in their
 * order inside it. Attributes, text and child order last written are remembered, so that an update
 * touches the page only where something changed. Ids lead the other way: mirrored() reads one back
 * from an element to find its node.
 */
#include "mirroredelement.h"

#include "accessibility/modalaccessibility.h"

#include <QAccessibleInterface>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <optional>

using emscripten::val;

namespace {

// No other element of the page may have an id that starts so: mirrored() reads what follows as a
// number.
const char *const idPrefix = "mirrored-";

// The frame's close box, named as a desktop's title bar names it.
const char *const closeBoxName = "Закрыть";

// What a widget is in the mirror.
enum class Kind { Held, Window, Text, Picture, Group, Option, Button, MenuBar, Command };

Kind kindOf(const QAccessibleInterface *node)
{
    switch (node->role()) {
    case QAccessible::Window:
    case QAccessible::Dialog:
    case QAccessible::AlertMessage:
        return Kind::Window;
    case QAccessible::StaticText:
        return Kind::Text;
    case QAccessible::Graphic:
        // A picture that nobody has named is decoration.
        return node->text(QAccessible::Name).isEmpty() ? Kind::Held : Kind::Picture;
    case QAccessible::Grouping:
        return Kind::Group;
    case QAccessible::RadioButton:
        return Kind::Option;
    case QAccessible::Button:
        return Kind::Button;
    case QAccessible::MenuBar:
        return Kind::MenuBar;
    case QAccessible::MenuItem:
        return Kind::Command;
    default:
        return Kind::Held;
    }
}

// The tag is chosen once, as the element is created; describe() can change the role later, but not
// the tag.
const char *tagOf(Kind kind)
{
    switch (kind) {
    case Kind::Window:
        return "section";
    case Kind::Text:
        return "p";
    case Kind::Option:
    case Kind::Button:
    case Kind::Command:
        return "button";
    default:
        return "div";
    }
}

// Looks at direct children only; one radio button among them is enough. A child may be null and is
// passed over.
bool holdsOptions(QAccessibleInterface *group)
{
    for (int i = 0; i < group->childCount(); ++i) {
        const QAccessibleInterface *item = group->child(i);
        if (item && item->role() == QAccessible::RadioButton)
            return true;
    }
    return false;
}

// No value means no role attribute: a button's tag already says what it is, and a plain text needs
// none. A window that is not modal is a region, even where Qt calls it a dialog.
std::optional<std::string> roleOf(Kind kind, QAccessibleInterface *node)
{
    const auto *widget = qobject_cast<const QWidget *>(node->object());
    switch (kind) {
    case Kind::Window:
        if (node->role() == QAccessible::AlertMessage)
            return "alertdialog";
        return widget && widget->isModal() ? "dialog" : "region";
    case Kind::Text:
        // Screen readers announce a status by themselves when its text changes.
        if (node->object()->property("live").toBool())
            return "status";
        return std::nullopt;
    case Kind::Picture:
        return "img";
    case Kind::Group:
        return holdsOptions(node) ? "radiogroup" : "group";
    case Kind::Option:
        return "radio";
    case Kind::MenuBar:
        return "menubar";
    case Kind::Command:
        return "menuitem";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> given(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

// An attribute that is there or not; one that says "true" or is left out.
std::optional<std::string> flag(bool set)
{
    if (set)
        return "";
    return std::nullopt;
}

std::optional<std::string> truth(bool set)
{
    if (set)
        return "true";
    return std::nullopt;
}

// Whether each line of a text is one of the texts shown inside a node.
bool shownWithin(QAccessibleInterface *node, const QString &text)
{
    QStringList shown;
    // The nodes still to visit, the node itself first. They are taken from the back, so the texts
    // are not gathered in reading order, which does not matter as they are only searched.
    std::vector<QAccessibleInterface *> inside{node};
    while (!inside.empty()) {
        QAccessibleInterface *next = inside.back();
        inside.pop_back();
        if (next->role() == QAccessible::StaticText)
            shown.append(next->text(QAccessible::Name));
        for (int i = 0; i < next->childCount(); ++i) {
            if (QAccessibleInterface *child = next->child(i))
                inside.push_back(child);
        }
    }
    // "A\n\nB" gives the lines A and B, and each must equal a whole shown text: one label reading
    // "A\nB" matches neither.
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    return std::all_of(lines.begin(), lines.end(),
                       [&](const QString &line) { return shown.contains(line); });
}

std::optional<std::string> descriptionOf(Kind kind, QAccessibleInterface *node)
{
    const QString description = node->text(QAccessible::Description);
    // A dialog whose description is its own text would be read twice as it opens: the page's
    // screen readers read a dialog's text themselves.
    const auto *window = qobject_cast<const QWidget *>(node->object());
    if (kind == Kind::Window && window && window->isModal() &&
        node->role() != QAccessible::AlertMessage && shownWithin(node, description))
        return std::nullopt;
    return given(description);
}

} // namespace

// The new element stands nowhere in the page until arrange() of its parent puts it there.
MirroredElement::MirroredElement(QAccessibleInterface *node, QAccessible::Id id)
    : html(val::global("document").call<val>("createElement", val(tagOf(kindOf(node)))))
{
    html.set("id", idPrefix + std::to_string(id));
}

// Takes the element as it is and gives it no id for mirrored() to find.
MirroredElement::MirroredElement(val element) : html(std::move(element))
{
}

bool MirroredElement::isMirrored(QAccessibleInterface *node)
{
    return kindOf(node) != Kind::Held;
}

QAccessibleInterface *MirroredElement::mirrored(const val &target)
{
    // closest() tries the target itself, then its ancestors. The close box has no id, so an event
    // on it leads to its dialog's node.
    const val element = target.call<val>("closest", std::string("[id^=") + idPrefix + "]");
    if (element.isNull())
        return nullptr;
    // "mirrored-12" loses the prefix's 9 characters, and "12" becomes the id 12. Qt answers null
    // for an id it no longer knows.
    const std::string id = element["id"].as<std::string>().substr(std::string(idPrefix).size());
    return QAccessible::accessibleInterface(static_cast<QAccessible::Id>(std::stoul(id)));
}

void MirroredElement::describe(QAccessibleInterface *node)
{
    const Kind kind = kindOf(node);
    const QAccessible::State state = node->state();
    const std::optional<std::string> name = given(node->text(QAccessible::Name));
    setAttribute("role", roleOf(kind, node));
    setAttribute("aria-description", descriptionOf(kind, node));
    switch (kind) {
    case Kind::Window: {
        const auto *window = qobject_cast<const QWidget *>(node->object());
        setAttribute("aria-label", name);
        setAttribute("aria-modal", truth(window && window->isModal()));
        // An inert element and all inside it can be neither focused nor read, as fits a window
        // that takes no input.
        setAttribute("inert", flag(window && !takesInput(window)));
        setAttribute("tabindex", "-1");
        // The frame is the page platform's, out of the accessible tree: a dialog's close box is
        // the mirror's own button (a message box has its buttons).
        if (closeBox.isNull() && roleOf(kind, node) == "dialog") {
            closeBox = val::global("document").call<val>("createElement", val("button"));
            closeBox.call<void>("setAttribute", val("type"), val("button"));
            closeBox.call<void>("setAttribute", val("tabindex"), val("-1"));
            closeBox.set("textContent", std::string(closeBoxName));
            html.call<void>("append", closeBox);
        }
        break;
    }
    case Kind::Text:
        setText(name.value_or(std::string()));
        break;
    case Kind::Picture:
    case Kind::MenuBar:
        setAttribute("aria-label", name);
        break;
    case Kind::Group:
        setAttribute("aria-label", name);
        setAttribute("aria-disabled", truth(state.disabled));
        break;
    case Kind::Option:
        // Written as "false" too, not left out as truth() would: a radio must say whether it is
        // checked.
        setAttribute("aria-checked", state.checked ? "true" : "false");
        [[fallthrough]];
    case Kind::Button:
    case Kind::Command:
        setAttribute("type", "button");
        // Out of the page's tab order: Tab in the mirror goes to Qt, which moves the page's focus.
        setAttribute("tabindex", "-1");
        setAttribute("disabled", flag(state.disabled));
        setText(name.value_or(std::string()));
        break;
    case Kind::Held:
        break;
    }
}

// An element is moved only if it is not in its place already, as moving the element that has the
// page's focus would take the focus away. A close box stays after them.
void MirroredElement::arrange(const std::vector<QAccessible::Id> &children,
                              const Elements &elements)
{
    if (children == m_children)
        return;
    // Needs an entry in elements for every child. From 7, 8, 9 to 7, 9: 7 stays, 9 goes in before
    // 8, and 8 is left for the loop below.
    for (size_t position = 0; position < children.size(); ++position) {
        const val &element = elements.at(children[position]).html;
        const val there = html["children"][position];
        if (!there.strictlyEquals(element))
            html.call<void>("insertBefore", element, there.isUndefined() ? val::null() : there);
    }
    // The list of children is live: after a removal the next one stands at the same position, so
    // only passing the close box moves on.
    for (size_t position = children.size(); position < html["children"]["length"].as<size_t>();) {
        const val there = html["children"][position];
        if (there.strictlyEquals(closeBox))
            ++position;
        else
            there.call<void>("remove");
    }
    m_children = children;
}

// No value takes the attribute away. An empty value is still a value: "disabled" written as ""
// disables a button, and only removing it enables the button again.
void MirroredElement::setAttribute(const char *name, const std::optional<std::string> &value)
{
    const auto written = m_attributes.find(name);
    if (value && (written == m_attributes.end() || written->second != *value)) {
        html.call<void>("setAttribute", std::string(name), *value);
        m_attributes[name] = *value;
    } else if (!value && written != m_attributes.end()) {
        html.call<void>("removeAttribute", std::string(name));
        m_attributes.erase(written);
    }
}

void MirroredElement::setText(const std::string &text)
{
    if (m_text != text) {
        html.set("textContent", text);
        m_text = text;
    }
}
