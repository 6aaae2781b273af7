/*
 * Carries out the toolkit's message, file and about boxes with modal Qt dialogs. Each call builds
 * its dialog on the stack, runs it to the end and turns the result into the toolkit's own answer
 * type, so no dialog outlives its call. Closing a dialog without choosing gives the mildest answer
 * its buttons allow.
 */
#include "app/common/qttoolkit.h"

#include "core/model/titles.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

// Null when no window of the program is active. The dialog then has no parent.
QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A box with a short text is narrow, and the window system then cuts its
// title ("Ke... .0"). The box sizes itself to its layout when shown, so the
// room for the whole title and the title bar's buttons is an empty row of the
// layout; the text label keeps the width the box works out for it.
void fitTitle(QMessageBox &box)
{
    constexpr int TitleBarButtonsWidth = 120;
    // The kind of layout inside a message box is Qt's own matter. If it is not a grid, the box
    // just keeps its usual width.
    auto *grid = qobject_cast<QGridLayout *>(box.layout());
    if (!grid)
        return;
    const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + TitleBarButtonsWidth;
    // The spacer has no height and spans all columns of a new last row, so it widens the box
    // without moving its contents. The layout takes ownership of it.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

QString qtFilterFromBarFilter(const QString &barFilter)
{
    const QStringList parts = barFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs: "A|*.a|B|*.b" becomes "A (*.a);;B (*.b)". A last part without a
    // partner is dropped, and an empty filter gives an empty string.
    for (qsizetype k = 0; k + 1 < parts.size(); k += 2)
        filters << parts.at(k) + QStringLiteral(" (") + parts.at(k + 1) + QLatin1Char(')');
    return filters.join(QStringLiteral(";;"));
}

MsgAnswer QtToolkit::messageBox(const QString &text, MsgButtons buttons, MsgIcon icon,
                                const QString &title)
{
    QMessageBox box(qtIcon(icon), title.isEmpty() ? Titles::PlainTitle() : title, text,
                    QMessageBox::NoButton, dialogParent());
    // Texts name files and quote their contents: never read as markup.
    box.setTextFormat(Qt::PlainText);
    fitTitle(box);
    if (buttons == MsgButtons::Ok) {
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        // The result of exec() is not needed, as closing the box also counts as Ok.
        return MsgAnswer::Ok;
    }
    if (buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Enter and Escape both answer No, so Yes takes a deliberate choice.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    // Reached for the remaining button set, with three answers. Here Enter means Yes and Escape
    // means Cancel.
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    default:
        return MsgAnswer::Cancel;
    }
}

FileDialogAnswer QtToolkit::fileDialog(FileDialogKind kind, const FileDialogSettings &settings)
{
    QFileDialog dialog(dialogParent(), settings.title, settings.initialFolder,
                       qtFilterFromBarFilter(settings.filter));
    const bool save = kind == FileDialogKind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving must accept a name that does not exist yet, and so must opening when the settings
    // allow it.
    dialog.setFileMode(save || !settings.fileMustExist ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    QString suffix = settings.defaultExtension;
    // The settings write the extension with its dot, ".kst", while Qt's suffix is "kst". Qt adds
    // it to names typed without one.
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    QFileDialog::Options options;
    // Qt asks before overwriting by default, so the option is needed only to switch the question
    // off.
    if (!settings.overwritePrompt)
        options |= QFileDialog::DontConfirmOverwrite;
    // Qt's dialogs have no read-only check box, so hideReadOnly needs nothing;
    // ExistingFile also makes the folder of the file exist.
    dialog.setOptions(options);
    // Starts out as cancelled, so the early return below needs no further setting.
    FileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.cancelled = false;
    answer.fileName = dialog.selectedFiles().constFirst();
    return answer;
}

void QtToolkit::aboutBox(const QString &title, const QIcon &picture, const QString &notice,
                         const QStringList &lines)
{
    QDialog dialog(dialogParent());
    dialog.setObjectName(QStringLiteral("aboutBox"));
    dialog.setWindowTitle(title);
    dialog.setWindowIcon(picture);
    auto *layout = new QGridLayout(&dialog);
    auto *image = new QLabel(&dialog);
    image->setPixmap(picture.pixmap(32, 32));
    // The picture takes the left column beside the three rows of text. The button gets a row of
    // its own below them.
    layout->addWidget(image, 0, 0, 3, 1, Qt::AlignTop);
    // This label is rich text because of the bold tags, so the title has to be escaped: "A<B" goes
    // in as "A&lt;B".
    auto *heading = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), &dialog);
    layout->addWidget(heading, 0, 1);
    auto *text = new QLabel(lines.join(QLatin1Char('\n')), &dialog);
    // As plain text the line breaks from the join are kept, and characters such as < show as they
    // are.
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text, 1, 1);
    auto *noticeLabel = new QLabel(notice, &dialog);
    noticeLabel->setTextFormat(Qt::PlainText);
    noticeLabel->setWordWrap(true);
    layout->addWidget(noticeLabel, 2, 1);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok, 3, 1, Qt::AlignRight);
    dialog.exec();
}
