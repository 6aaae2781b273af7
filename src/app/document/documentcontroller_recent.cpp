// Recent projects (File > Open recent) and the folder the file dialogs
// start in.
#include "app/document/documentcontroller.h"

#include "app/document/recentprojects.h"
#include "core/model/messagesink.h"
#include "core/model/titles.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

QString DocumentController::dialogFolder() const
{
    // The saved project's folder, else where the program was started: not
    // the program's folder, and not where a run's "cd" has moved to.
    if (!pstrFileName.isEmpty())
        return QFileInfo(pstrFileName).absolutePath();
    return m_startFolder;
}

void DocumentController::setRecentMenu(QMenu *menu)
{
    pobjFormMnuFileRecent = menu;
    fillRecentMenu();
}

void DocumentController::rememberRecent(const QString &path)
{
    RecentProjects::add(QFileInfo(path).absoluteFilePath());
    fillRecentMenu();
}

void DocumentController::fillRecentMenu()
{
    QMenu *menu = pobjFormMnuFileRecent;
    if (!menu)
        return;
    menu->clear();
    const QStringList paths = RecentProjects::list();
    for (qsizetype n = 0; n < paths.size(); ++n) {
        const QString &path = paths.at(n);
        // "&1 /full/path.kst": a number key for each entry; an ampersand
        // of the path is shown as it is.
        QString shown = path;
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *action =
            menu->addAction(QStringLiteral("&%1 %2").arg(QString::number(n + 1), shown));
        action->setObjectName(QStringLiteral("mnuFileRecent%1").arg(n + 1));
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    menu->setEnabled(!paths.isEmpty());
}

void DocumentController::openRecent(const QString &path)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        // Gone since it was used: it leaves the list, and the user is told.
        RecentProjects::remove(path);
        fillRecentMenu();
        Messages::show(QStringLiteral("The project %1 no longer exists; it was removed from the "
                                      "recent projects.")
                           .arg(path),
                       MsgButtons::Ok, MsgIcon::Exclamation, Titles::ApplicationTitle());
        return;
    }
    FileOpen(path);
}
