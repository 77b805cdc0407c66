/*
 * Checks the parts of the program that can be tried inside the test process: the title taken from
 * a path, the rating group, the label, the notices, window placement, the deferred style icon,
 * held messages and the scale limits. Qt Test calls the private slots, and where a slot has a
 * partner ending in _data it runs once for every row, fetching the columns by name. The rating
 * tests build a fresh window through shownRow(), so no choice or focus carries over from one to
 * the next. The held-message test alone shares state, the list filled by its message handler, and
 * empties it before use.
 */
#include "app/apptitle.h"
#include "app/scalefloor.h"
#include "app/startupguard.h"
#include "support.h"
#include "widgets/label.h"
#include "widgets/messages.h"
#include "widgets/ratinggroup.h"
#include "widgets/screenplace.h"

#include <QLoggingCategory>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>

#include <cerrno>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Declared without a severity, so warnings in it are enabled by default. With Qt's default pattern
// its name is printed before the message.
Q_LOGGING_CATEGORY(lcHeld, "bottle.held")

// What Qt's own message handler would print, as it is told it.
QStringList printed;
// A message handler is a plain function pointer and can capture nothing, which is why the lines go
// to a list outside the class. Formatting with qFormatLogMessage keeps the category in the text,
// so a message passed on under the wrong category would compare unequal.
void keepPrinted(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    printed.append(qFormatLogMessage(type, context, message));
}

} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void applicationTitle_data();
    void applicationTitle();
    void ratingLayout();
    void ratingChoice();
    void ratingWholeCell_data();
    void ratingWholeCell();
    void ratingSetByProgram();
    void ratingEnabling();
    void ratingArrows_data();
    void ratingArrows();
    void ratingTabStop_data();
    void ratingTabStop();
    void labelFitsItsText_data();
    void labelFitsItsText();
    void messageBox();
    void errorBox();
    void windowKeptInside_data();
    void windowKeptInside();
    void menuOverflowIcon();
    void heldMessagesPassedOnAsSaid_data();
    void heldMessagesPassedOnAsSaid();
    void scaleRange_data();
    void scaleRange();

private:
    // A shown rating group of five items in the windows' font.
    struct Row
    {
        // Owns the group as its parent, so destroying the row destroys the group with it.
        QWidget window;
        // Not owned through this pointer, and valid as long as the row lives. Callers must keep
        // the row itself, not just the group.
        RatingGroup *group;
    };
    std::unique_ptr<Row> shownRow();
};

void PlatformTest::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("windows path") << R"(C:\Program Files\Test\BOTTLE.EXE)"
                                  << "Bottle";
    QTest::newRow("unix path") << "/usr/local/bin/bottle"
                               << "bottle";
    // Cut at the first full stop, not the last: a cut at the last would give my.Test.Build.
    QTest::newRow("several full stops") << "/opt/my.Test.Build.exe"
                                        << "my";
    QTest::newRow("all capitals") << "BOTTLE"
                                  << "Bottle";
    // The last separator counts whichever kind it is: here a backslash after a slash.
    QTest::newRow("mixed separators") << R"(D:/games\Half/Bottle.Exe)"
                                      << "Bottle";
    // Nothing stands before the first full stop, so the title is empty, not "hidden".
    QTest::newRow("leading full stop") << "/home/user/.hidden"
                                       << "";
    QTest::newRow("folder only") << "/usr/bin/"
                                 << "";
}

void PlatformTest::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    // The leading :: is needed: inside the class the plain name means this test slot, which hides
    // the free function.
    QCOMPARE(::applicationTitle(path), title);
}

// Gives null when the window is not exposed in time, so callers check the row before they use it.
// The row is made on the heap because it holds a QWidget, which can be neither copied nor moved.
std::unique_ptr<PlatformTest::Row> PlatformTest::shownRow()
{
    auto row = std::make_unique<Row>();
    QFont font(QStringLiteral("MS Sans Serif"));
    // Set in pixels, not points, so that the text's size does not depend on the screen's
    // resolution; the layout test compares exact pixels.
    font.setPixelSize(11);
    row->window.setFont(font);
    row->group = new RatingGroup(&row->window);
    row->group->setGeometry(200, 80, 241, 49);
    row->group->setItems({"1", "2", "3", "4", "5"});
    row->group->setColumns(5);
    row->window.resize(500, 200);
    row->window.show();
    if (!QTest::qWaitForWindowExposed(&row->window))
        return nullptr;
    return row;
}

// Checks the cells against fixed pixels: they start at x = 8, 54, 100, 146 and 192, and the last
// ends at 238, inside the group's width of 241.
void PlatformTest::ratingLayout()
{
    const auto row = shownRow();
    QVERIFY(row);
    QVERIFY(row->group->title().isEmpty());
    for (int i = 0; i < 5; ++i) {
        QRadioButton *button = row->group->button(i);
        QCOMPARE(button->text(), QString::number(i + 1));
        QCOMPARE(button->geometry(), QRect(8 + 46 * i, 14, 46, 31));
        // The button's wanted width must fit its cell, or the number would be cut off.
        QVERIFY(button->sizeHint().width() <= button->width());
    }
}

// Ratings passed to chooseRating() count from 1 and item indexes from 0, so rating 3 is index 2.
void PlatformTest::ratingChoice()
{
    const auto row = shownRow();
    QVERIFY(row);
    RatingGroup *group = row->group;
    // Neither an index nor -1, the value for no choice, so a handler that never ran cannot be
    // taken for one that did.
    int seenIndex = -2;
    QSignalSpy changed(group, &RatingGroup::selectionChanged);
    connect(group, &RatingGroup::selectionChanged, this, [&] { seenIndex = group->itemIndex(); });

    chooseRating(group, 3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(seenIndex, 2); // already updated when the event is raised

    chooseRating(group, 3);
    QCOMPARE(changed.count(), 1); // the item already chosen: no event

    chooseRating(group, 5);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(group->itemIndex(), 4);

    // The keyboard chooses too: Space on another focused item.
    group->button(0)->setFocus();
    // Sent to the window, not to the button, so the key reaches the item through the keyboard
    // focus as a real one does.
    QTest::keyClick(row->window.windowHandle(), Qt::Key_Space);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(group->itemIndex(), 0);
    QVERIFY(group->button(0)->isChecked());
}

void PlatformTest::ratingWholeCell_data()
{
    // Where in rating 3's cell (46 x 31) a click falls, from its top left corner.
    QTest::addColumn<QPoint>("at");
    QTest::newRow("on the number") << QPoint(22, 15);
    QTest::newRow("right of the number") << QPoint(40, 15);
    QTest::newRow("top left corner") << QPoint(0, 0);
    // The last pixel inside: a cell of 46 x 31 runs from (0, 0) to (45, 30).
    QTest::newRow("bottom right corner") << QPoint(45, 30);
}

void PlatformTest::ratingWholeCell()
{
    QFETCH(QPoint, at);
    const auto row = shownRow();
    QVERIFY(row);
    QRadioButton *three = row->group->button(2);
    // Keeps the rows in step with the cell size: a point outside the button would test something
    // else.
    QVERIFY(three->rect().contains(at));
    QTest::mouseClick(three, Qt::LeftButton, {}, at);
    QCOMPARE(row->group->itemIndex(), 2);
}

// Changes made through setItemIndex() are silent; the signal is for the user's choices alone.
void PlatformTest::ratingSetByProgram()
{
    const auto row = shownRow();
    QVERIFY(row);
    RatingGroup *group = row->group;
    QSignalSpy changed(group, &RatingGroup::selectionChanged);

    QCOMPARE(group->itemIndex(), -1);
    group->setItemIndex(3);
    QVERIFY(group->button(3)->isChecked());
    group->setItemIndex(-1);
    QCOMPARE(group->itemIndex(), -1);
    // Looked at button by button because Qt's exclusive radio buttons normally refuse to have the
    // checked one unchecked, so an index of -1 alone would not prove that the row looks empty.
    for (int i = 0; i < 5; ++i)
        QVERIFY(!group->button(i)->isChecked());
    QCOMPARE(changed.count(), 0);

    // Cleared by the program, the same item can be chosen again by the user.
    chooseRating(group, 4);
    group->setItemIndex(-1);
    chooseRating(group, 4);
    // Two choices of the same rating give two events because the index was cleared between them.
    // Without the clearing the second would be no event, as in ratingChoice().
    QCOMPARE(changed.count(), 2);
}

void PlatformTest::ratingEnabling()
{
    const auto row = shownRow();
    QVERIFY(row);
    RatingGroup *group = row->group;
    QSignalSpy changed(group, &RatingGroup::selectionChanged);

    group->setEnabled(false);
    for (int i = 0; i < 5; ++i)
        QVERIFY(!group->button(i)->isEnabled());
    chooseRating(group, 2);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(group->itemIndex(), -1);

    group->setEnabled(true);
    // The same kind of click now counts, which shows that the earlier silence came from the group
    // being disabled and not from a click that missed.
    chooseRating(group, 2);
    QCOMPARE(changed.count(), 1);
}

void PlatformTest::ratingArrows_data()
{
    // An arrow key pressed on a rating, and the rating it moves the keyboard to, choosing none: it
    // stops at the ends, so that a key held to reach one stays there.
    QTest::addColumn<int>("key");
    // Both columns hold ratings from 1 to 5; the test subtracts 1 to get the button.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("Right") << int(Qt::Key_Right) << 3 << 4;
    QTest::newRow("Left") << int(Qt::Key_Left) << 3 << 2;
    QTest::newRow("Down") << int(Qt::Key_Down) << 1 << 2;
    QTest::newRow("Up") << int(Qt::Key_Up) << 5 << 4;
    QTest::newRow("Right on the last") << int(Qt::Key_Right) << 5 << 5;
    QTest::newRow("Down on the last") << int(Qt::Key_Down) << 5 << 5;
    QTest::newRow("Left on the first") << int(Qt::Key_Left) << 1 << 1;
    QTest::newRow("Up on the first") << int(Qt::Key_Up) << 1 << 1;
}

void PlatformTest::ratingArrows()
{
    QFETCH(int, key);
    QFETCH(int, from);
    QFETCH(int, to);
    const auto row = shownRow();
    QVERIFY(row);
    row->group->button(from - 1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row->window.windowHandle(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), row->group->button(to - 1));
    // Moving must not choose. Qt's own exclusive radio buttons are checked as the arrow keys reach
    // them, so this fails if their default handling comes through.
    QCOMPARE(row->group->itemIndex(), -1);
}

void PlatformTest::ratingTabStop_data()
{
    // How rating 4 is chosen while the keyboard is in the row (a click, its digit) or elsewhere
    // (an assistive tool's toggle): Tab back into the row lands on it.
    QTest::addColumn<QString>("way");
    QTest::newRow("a click") << u"click"_s;
    QTest::newRow("its digit") << u"digit"_s;
    QTest::newRow("an assistive tool") << u"assistive tool"_s;
}

void PlatformTest::ratingTabStop()
{
    QFETCH(QString, way);
    const auto row = shownRow();
    QVERIFY(row);
    RatingGroup *group = row->group;
    // Made after the rating buttons, so it follows them in the tab order and Tab from it wraps
    // round to the row.
    auto *elsewhere = new QPushButton(u"Нажми"_s, &row->window);
    // A child added to a window already shown stays hidden until it is shown itself, and a hidden
    // button could not take the focus.
    elsewhere->show();
    QRadioButton *four = group->button(3);
    if (way == u"click") {
        chooseRating(group, 4);
    } else if (way == u"digit") {
        // The digit is typed as a key, so the keyboard must be in the row first.
        group->focusTabStop(Qt::TabFocusReason);
        QTest::keyClick(row->window.windowHandle(), Qt::Key_4, {});
    } else {
        // Puts the keyboard outside the row before the toggle, so the choice is made without the
        // focus ever having been on rating 4.
        elsewhere->setFocus(Qt::TabFocusReason);
        pressByAccessibility(accessible(four));
    }
    QCOMPARE(group->itemIndex(), 3);
    // Done for all three ways, so the Tab that follows starts from the same place.
    elsewhere->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row->window.windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), four);
}

// Heights of 5 and 400 lie on either side of what the text needs, so the label has to grow in one
// row and shrink in the other, with and without wrapping.
void PlatformTest::labelFitsItsText_data()
{
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<int>("designedHeight");

    QTest::newRow("wrapped, designed far too low") << true << 5;
    QTest::newRow("wrapped, designed far too high") << true << 400;
    QTest::newRow("one line, designed far too low") << false << 5;
    QTest::newRow("one line, designed far too high") << false << 400;
}

void PlatformTest::labelFitsItsText()
{
    QFETCH(bool, wordWrap);
    QFETCH(int, designedHeight);

    const QString text = QStringLiteral("Оцените от 1 до 5 четыре утверждения о бутылке, одно за "
                                        "другим, и программа скажет, кто вы");
    QWidget window;
    window.resize(600, 500);
    auto *label = new Label(&window);
    label->setText(text);
    label->setWordWrap(wordWrap);
    label->setGeometry(10, 10, 150, designedHeight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Read from the shown label, so the expected size is worked out in the font it really has.
    const QFontMetrics metrics = label->fontMetrics();
    if (wordWrap) {
        // The designed width stays; the height is that of the lines the text wraps to.
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, 150, 10'000), Qt::TextWordWrap, text);
        // The 10,000 in the measuring rectangle is only room to wrap in; boundingRect() gives back
        // the height the lines take.
        QCOMPARE(label->width(), 150);
        // Guards the case itself: if the text fitted on one line, the wrapped rows would prove
        // nothing about wrapping.
        QVERIFY2(wrapped.height() > 2 * metrics.height(), "the text wraps to several lines");
        QVERIFY2(qAbs(label->height() - wrapped.height()) <= 2,
                 qPrintable(QStringLiteral("%1 high for %2 of text")
                                .arg(label->height())
                                .arg(wrapped.height())));
    } else {
        // The text's own size.
        const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
        // Here the designed width of 150 is given up as well as the height. Two pixels either way
        // are allowed.
        QVERIFY2(qAbs(label->width() - textSize.width()) <= 2 &&
                     qAbs(label->height() - textSize.height()) <= 2,
                 qPrintable(QStringLiteral("%1 × %2 for %3 × %4 of text")
                                .arg(label->width())
                                .arg(label->height())
                                .arg(textSize.width())
                                .arg(textSize.height())));
    }
}

void PlatformTest::messageBox()
{
    showMessage(QStringLiteral("Конец теста"), QString(), nullptr);
    // The cast gives null both when nothing modal is shown and when it is some other widget, so
    // one check covers both.
    auto *box = qobject_cast<QMessageBox *>(modalShown());
    QVERIFY2(box, "the message box did not show");
    verifyNotice(box, u"Конец теста"_s);
    QCOMPARE(box->windowModality(), Qt::ApplicationModal);
    const QPoint offCentre =
        box->frameGeometry().center() - box->screen()->availableGeometry().center();
    // The distance is the horizontal and vertical offsets added together: (1, 1) passes, (2, 1)
    // does not.
    QVERIFY2(offCentre.manhattanLength() <= 2, "the box sits in the middle of the screen");
    // Dismissed, it goes.
    const QPointer<QMessageBox> shown = box;
    QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
    // Waits, because the box may be deleted only once the event loop runs again. The QPointer
    // turns null at that moment; the plain pointer must not be used after the click.
    QTRY_VERIFY2(!shown, "the dismissed box was not deleted");
}

void PlatformTest::errorBox()
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Нажми"), &window);
    button->resize(100, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ThrowOnPress thrower;
    // An event filter sees the press before the button does. It is declared after the window, so
    // it is destroyed first, and Qt drops a destroyed filter by itself.
    button->installEventFilter(&thrower);
    QSignalSpy clicked(button, &QPushButton::clicked);

    QTest::mouseClick(button, Qt::LeftButton);
    auto *box = qobject_cast<QMessageBox *>(modalShown());
    QVERIFY2(box, "the error box did not show");
    QCOMPARE(box->text(), u"Сбой при нажатии");
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->windowTitle(), QCoreApplication::applicationName());
    // Sent to the box's own window, so Enter has to reach its button through the focus.
    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    QVERIFY2(!QApplication::activeModalWidget(), "the error box did not close after Enter");

    // The program goes on: the next press works as usual.
    QTest::mouseClick(button, Qt::LeftButton);
    // One click signal for two presses: the one that failed never became a click.
    QCOMPARE(clicked.count(), 1);
}

// Columns are the window's outer rectangle, the area to keep it in, and where it must end up. The
// size is the same before and after in all rows: a window is moved, not resized.
void PlatformTest::windowKeptInside_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");

    const QRect screen(0, 0, 800, 600);
    QTest::newRow("inside") << QRect(204, 153, 300, 200) << screen << QRect(204, 153, 300, 200);
    QTest::newRow("filling it") << QRect(0, 0, 800, 600) << screen << QRect(0, 0, 800, 600);
    QTest::newRow("off the left") << QRect(-40, 100, 300, 200) << screen << QRect(0, 100, 300, 200);
    QTest::newRow("off the top") << QRect(100, -30, 300, 200) << screen << QRect(100, 0, 300, 200);
    // The right edge would be at 900, so the window moves left to 800 - 300 = 500.
    QTest::newRow("off the right")
        << QRect(600, 100, 300, 200) << screen << QRect(500, 100, 300, 200);
    QTest::newRow("off the bottom")
        << QRect(100, 500, 300, 200) << screen << QRect(100, 400, 300, 200);
    QTest::newRow("off a corner") << QRect(700, -50, 300, 200) << screen << QRect(500, 0, 300, 200);
    // A window that cannot fit is lined up with the area's left edge and runs over on the right.
    // The same goes for the top when it is too high, so its top left corner stays in view.
    QTest::newRow("wider than the area")
        << QRect(100, 100, 900, 200) << screen << QRect(0, 100, 900, 200);
    QTest::newRow("higher than the area")
        << QRect(-20, 100, 300, 700) << screen << QRect(0, 0, 300, 700);
    QTest::newRow("larger than the area")
        << QRect(204, 153, 1000, 800) << screen << QRect(0, 0, 1000, 800);
    // A second screen right of and below the first, its area less a panel at its top.
    const QRect second(1280, 24, 1024, 744);
    QTest::newRow("second screen, inside")
        << QRect(1400, 100, 300, 200) << second << QRect(1400, 100, 300, 200);
    QTest::newRow("second screen, off its left and top")
        << QRect(204, 0, 300, 200) << second << QRect(1280, 24, 300, 200);
    // The area ends at 1280 + 1024 = 2304 and 24 + 744 = 768, which gives 2304 - 300 = 2004 and
    // 768 - 200 = 568.
    QTest::newRow("second screen, off its right and bottom")
        << QRect(2200, 700, 300, 200) << second << QRect(2004, 568, 300, 200);
    QTest::newRow("second screen, larger")
        << QRect(1300, 30, 1100, 800) << second << QRect(1280, 24, 1100, 800);
}

void PlatformTest::windowKeptInside()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    // Works on rectangles alone, so the rows can describe a second screen without one being there.
    QCOMPARE(keptInside(outer, area), placed);
}

// The overflow button shows the platform style's icon, though the icon is made only when wanted.
void PlatformTest::menuOverflowIcon()
{
    QWidget window;
    auto *bar = new QMenuBar(&window);
    for (int i = 1; i <= 6; ++i)
        bar->addMenu(u"Меню %1"_s.arg(i));
    // Too narrow for six menus, which makes the bar put the rest behind its overflow button.
    bar->setFixedWidth(120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolButton *overflow = nullptr;
    for (QToolButton *button : bar->findChildren<QToolButton *>()) {
        // The bar's tool button can exist while hidden, so being found is not enough.
        if (button->isVisible())
            overflow = button;
    }
    QVERIFY2(overflow, "the menus that do not fit are not behind an overflow button");
    const auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
    QVERIFY2(style, "the program's style is not the one that defers icons");
    const QStyle *platformStyle = style->baseStyle();
    // Makes a new icon at every call, so one that has been read at some size does not affect a
    // later comparison.
    const auto platformIcon = [platformStyle] {
        return platformStyle->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    };
    // Two null icons would compare equal below and prove nothing.
    QVERIFY(!platformIcon().isNull());
    // The shown button's icon has the platform's picture at the button's size.
    const QSize shown = overflow->iconSize();
    QCOMPARE(overflow->icon().pixmap(shown).size(), platformIcon().pixmap(shown).size());
    // From Qt 6.8 on, an icon's picture at one size can differ by a shade with the sizes it was
    // read at before (the button reads it at 10 x 16 first), and its sizes are as its style named
    // them until read (16 x 16 for a picture of 16 x 10): pixels and sizes are compared on two
    // icons read alike.
    const QIcon deferred = style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon platforms = platformIcon();
    // Both icons are read at the same sizes in the same order, and their size lists are compared
    // only after that.
    for (const int size : {8, 16, 32, 128})
        QCOMPARE(deferred.pixmap(size).toImage(), platforms.pixmap(size).toImage());
    QCOMPARE(deferred.availableSizes(), platforms.availableSizes());
}

void PlatformTest::heldMessagesPassedOnAsSaid_data()
{
    // The ways Qt says something while the program starts: a plain warning (the default
    // category), one with the system's reason (no category at all: how QStandardPaths says it
    // cannot make the runtime folder), and one in a category of its own.
    QTest::addColumn<int>("way");
    // The numbers pick the branch of the say lambda in the test.
    QTest::newRow("a warning") << 0;
    QTest::newRow("with the system's reason") << 1;
    QTest::newRow("in a category") << 2;
}

// Held while the program connects, and passed on once it stands: printed as Qt prints them.
void PlatformTest::heldMessagesPassedOnAsSaid()
{
    QFETCH(int, way);
    // One lambda says the message both times, so its source position is the same too and cannot
    // make the two printings differ.
    const auto say = [way] {
        if (way == 0) {
            qWarning("QStandardPaths: a warning");
        } else if (way == 1) {
            // Set directly before the call, because qErrnoWarning() takes the system's reason from
            // errno and any call between could change it.
            errno = ENOENT;
            qErrnoWarning("QStandardPaths: error creating runtime directory '%s'", "/none/x");
        } else {
            qCWarning(lcHeld, "a warning of its own");
        }
    };
    const QtMessageHandler before = qInstallMessageHandler(&keepPrinted);
    // Puts the earlier handler back on every way out, a failed check included, since those return
    // from the function early.
    const auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });
    // The list outlives a row, so leftovers from the one before must go first.
    printed.clear();
    say();
    // Takes the reference printing and empties the list in one step, so the check inside the
    // guard's scope starts from nothing.
    const QStringList asQtSaysIt = std::exchange(printed, {});
    QCOMPARE(asQtSaysIt.size(), 1);
    char name[] = "tst_platform";
    // Ends with a null pointer, as the argument list given to main() does.
    char *argv[] = {name, nullptr};
    {
        StartupGuard guard(1, argv);
        say();
        QVERIFY2(printed.isEmpty(), "passed on while held");
        guard.release();
    }
    // Compared after the guard has been released and destroyed, so a message lost, changed or
    // printed twice would show.
    QCOMPARE(printed, asQtSaysIt);
}

void PlatformTest::scaleRange_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("shown");
    QTest::newRow("1") << qreal(1) << true;
    QTest::newRow("the smallest, 0.5") << qreal(0.5) << true;
    QTest::newRow("under it") << qreal(0.49) << false;
    // The test window, 608 x 484 with its frame, on a screen of 7680 x 4320.
    QTest::newRow("the largest, 4320 / 484") << qreal(4320) / 484 << true;
    // 4320 / 484 is about 8.926, so 8.93 is just over. The height sets the limit, as the width
    // would allow 7680 / 608, about 12.63.
    QTest::newRow("over it") << qreal(8.93) << false;
    QTest::newRow("infinite") << std::numeric_limits<qreal>::infinity() << false;
    // Needs a row of its own: comparisons such as less-than and greater-than are false for it, so
    // a plain test against both limits could let it through.
    QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << false;
}

void PlatformTest::scaleRange()
{
    QFETCH(qreal, scale);
    QFETCH(bool, shown);
    const QString why = whyScaleUnusable(scale);
    // An empty answer means the scale can be used; otherwise it is the reason, printed if the
    // check fails.
    QVERIFY2(why.isEmpty() == shown, qPrintable(why));
}

// The class is declared in a source file, so the output of moc for it is included here, after the
// definition it refers to.
BOTTLE_TEST_MAIN(PlatformTest)
#include "tst_platform.moc"
