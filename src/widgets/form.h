#pragma once

#include <QAccessible>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

class QKeyEvent;

// A window of the program, laid out by its form description (a Qt Designer form).
//
// Its place is given as outer geometry: left and top are the frame's position on the screen,
// width and height the whole window with frame, title bar and menu bar. Where that place does not
// lie inside the available area of the screen, the window is moved into it (see keptInside). Until
// the window system reports a frame (and where it never does) the window's own size is that outer
// size; once it does, the window is resized once so that its frame has the outer size. Components
// sit in the central widget, the client area under the menu bar.
//
// A form description may give a widget the dynamic property "fontHeight": a negative number is
// the character height in pixels without internal leading, as fonts are measured in the designs.
// It may give the window the dynamic property "describedBy", the names of the labels whose texts
// describe it to assistive technology: a screen reader reads them when the window opens. With the
// dynamic property "announcedWhenFirstActive" the description is also announced (see announce())
// the first time the window is active with a screen reader listening, for a screen reader that
// presents the first window of a program without its description.
//
// Keyboard: Escape closes a window shown modally; F10, or Alt alone, takes the focus to the menu
// bar, where the arrow keys move among its commands and Enter gives one; Escape, or a click on
// the window, gives the focus back where it was, and so does a command, once it has run: where it
// has opened a window over this one, only as this one lets the keyboard go, so that the focus given
// back is not heard before the new window; it is there when this window is active again.
class Form : public QMainWindow, private QAccessible::ActivationObserver
{
    Q_OBJECT
    Q_PROPERTY(QRect outerGeometry READ outerGeometry WRITE setOuterGeometry)

public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    QRect outerGeometry() const { return m_outerGeometry; }
    void setOuterGeometry(const QRect &geometry);

    // Shows the window modal to the whole program over the window whose command asked for it, its
    // owner, and returns at once; the owner takes the keyboard back when it closes. Asked for again
    // while it shows, it stays the one window.
    void showModal(QWidget *owner);

protected:
    // To be called by each window once its form description is applied: sets the font heights,
    // names the window by its title when minimised too, describes it by its labels, and gives the
    // menu bar, if there is one, its key.
    void formLoaded();

    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void accessibilityActiveChanged(bool active) override;
    void announceOnce();
    void applyFontHeights();
    void describeByLabels();
    void fitToFrame();
    QRect placeOnScreen() const;
    void enterMenuBar();
    void leaveMenuBar();
    // The keyboard where it was before the menu bar took it.
    void focusWhereItWas();
    void commandGiven();
    void giveKeyboardBack();

    QRect m_outerGeometry;
    QPointer<QWidget> m_covered;
    QPointer<QWidget> m_focusBeforeMenuBar;
    bool m_keyboardBackAfterCommand = false;
    bool m_fittedToFrame = false;
    bool m_announced = false;
};
