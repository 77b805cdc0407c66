#include "modality.h"

#include <QApplication>
#include <QWidget>

bool isBlockedByModal(const QWidget *widget)
{
    // Every modal window of the program is modal to the whole program.
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != widget->window();
}
