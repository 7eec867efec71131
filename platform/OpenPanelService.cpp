#include "OpenPanelService.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QTreeView>

namespace {

QPointer<QWidget> &defaultWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

class FileDialogOpenPanelService : public OpenPanelService {
public:
    QStringList runModal(const OpenPanelRequest &request, QWidget *parent) override
    {
        QFileDialog dialog(parent);
        prepare(dialog, request);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    }

    void beginSheet(const OpenPanelRequest &request, QWidget *window,
                    std::function<void(const QStringList &)> completion) override
    {
        if (!window)
            window = OpenPanelService::defaultWindow();
        auto *dialog = new QFileDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        prepare(*dialog, request);
        QObject::connect(dialog, &QFileDialog::finished, dialog,
                         [dialog, completion = std::move(completion)](int result) {
                             if (completion)
                                 completion(result == QDialog::Accepted ? dialog->selectedFiles() : QStringList());
                         });
        dialog->open();
    }

private:
    // The chooser's date column is narrower than its dates in a short
    // format, which then show cut in the middle: it is opened wide enough
    // for the longest date of the locale the file model writes them in, and
    // the names take what is left, so that no column lies past the list's
    // edge (also when the chooser brings back the columns of its last use).
    static void fitDateColumn(QFileDialog &dialog)
    {
        auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!details || !details->header())
            return;
        QHeaderView *header = details->header();
        const int nameColumn = 0;
        const int sizeColumn = 1;
        const int kindColumn = 2;
        const int dateColumn = 3;
        const QDateTime longest(QDate(2000, 12, 28), QTime(22, 22, 22));
        const QString text = QLocale::system().toString(longest, QLocale::ShortFormat);
        const int margins = 4 * details->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, details) + 8;
        header->resizeSection(dateColumn, details->fontMetrics().horizontalAdvance(text) + margins);
        // A size ("157.05 KiB") and a kind ("PDF 문서") cut in the middle
        // say nothing: those two columns follow what they hold.
        header->setSectionResizeMode(sizeColumn, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(kindColumn, QHeaderView::ResizeToContents);
        header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    }

    static void prepare(QFileDialog &dialog, const OpenPanelRequest &request)
    {
        fitDateColumn(dialog);
        dialog.setWindowTitle(request.title);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        if (!request.prompt.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, request.prompt);
        if (!request.directory.isEmpty())
            dialog.setDirectory(request.directory);
        if (request.canChooseDirectories && !request.canChooseFiles) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly);
            return;
        }
        dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (!request.allowedFileTypes.isEmpty()) {
            QStringList patterns;
            for (const QString &type : request.allowedFileTypes)
                patterns << QStringLiteral("*.") + type;
            dialog.setNameFilter(patterns.join(u' '));
        }
    }
};

} // namespace

OpenPanelService &OpenPanelService::real()
{
    static FileDialogOpenPanelService service;
    return service;
}

QStringList ScriptedOpenPanelService::nextChoice(const OpenPanelRequest &request)
{
    shown.append(request);
    return choices.isEmpty() ? QStringList() : choices.takeFirst();
}

QStringList ScriptedOpenPanelService::runModal(const OpenPanelRequest &request, QWidget *)
{
    return nextChoice(request);
}

void ScriptedOpenPanelService::beginSheet(const OpenPanelRequest &request, QWidget *,
                                          std::function<void(const QStringList &)> completion)
{
    const QStringList chosen = nextChoice(request);
    if (completion)
        completion(chosen);
}

void OpenPanelService::setDefaultWindow(QWidget *window)
{
    defaultWindowSlot() = window;
}

QWidget *OpenPanelService::defaultWindow()
{
    if (QWidget *window = defaultWindowSlot())
        return window;
    return QApplication::activeWindow();
}
