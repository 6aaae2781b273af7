/*
 * Lets a query veto each close, telling it who asked.
 */
#include "app/common/windowunload.h"

#include <QCloseEvent>
#include <QWidget>

void WindowUnload::unload(QWidget &window)
{
    // close() delivers its event before returning, so closeEvent sees this flag.
    m_unloading = true;
    window.close();
    m_unloading = false;
}

void WindowUnload::closeEvent(QCloseEvent *event, const Query &query) const
{
    bool cancel = false;
    query(cancel, m_unloading ? ByCode : ByUser);
    if (cancel)
        event->ignore();
    else
        event->accept();
}
