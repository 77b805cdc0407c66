/*
 * Gives a main window an outer size that includes its frame, and a modal show that blocks. The
 * frame is unknown until the window is shown, so setOuterGeometry() first sizes the client area,
 * and event() calls fitToFrame() until a differing frame allows one correction. Hiding the window
 * ends showModal()'s loop.
 */
#include "form.h"

#include <QEvent>
#include <QEventLoop>

Form::Form(QWidget *parent) : QMainWindow(parent)
{
}

void Form::setOuterGeometry(const QRect &geometry)
{
    m_outerGeometry = geometry;
    m_fittedToFrame = false;
    resize(geometry.size());
    move(geometry.topLeft());
}

void Form::showModal()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    // Lets event() quit this loop; cleared afterwards because the loop lives on the stack.
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
}

void Form::formLoaded()
{
    applyFontHeights();
}

bool Form::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Hide:
        // A minimised window is hidden by the window system, not closed.
        if (m_modalLoop && !event->spontaneous())
            m_modalLoop->quit();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        fitToFrame();
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

void Form::applyFontHeights()
{
    // Parents come before their children, so a child's own height wins over an inherited one.
    QList<QWidget *> widgets = findChildren<QWidget *>();
    widgets.prepend(this);
    for (QWidget *widget : widgets) {
        const QVariant height = widget->property("fontHeight");
        if (!height.isValid())
            continue;
        QFont font = widget->font();
        // Heights are negative here: -11 gives 11 pixels.
        font.setPixelSize(-height.toInt());
        widget->setFont(font);
    }
}

void Form::fitToFrame()
{
    if (m_fittedToFrame || !isVisible())
        return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    if (frame == client)
        return;
    // Set first, since resize() and move() can bring events back here.
    m_fittedToFrame = true;
    const QSize outer = m_outerGeometry.size();
    // Outer width 400 with a frame 8 wider than the client gives 392.
    resize(outer.width() - (frame.width() - client.width()),
           outer.height() - (frame.height() - client.height()));
    move(m_outerGeometry.topLeft());
}
