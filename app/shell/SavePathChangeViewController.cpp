/*
 * Shows the default and the current books folder and lets the reader switch between the default
 * and another one. Both buttons end in changeFolder, which tests the folder, has CoreDataManager
 * store it and then updates the label, or shows an alert. The folder in force is read from the
 * manager each time it is needed, so the label after a refusal tells what is really stored.
 */
#include "SavePathChangeViewController.h"

#include "AlertPanelParts.h"
#include "AlertService.h"
#include "ColorPalette.h"
#include "CoreDataManager.h"
#include "Localized.h"
#include "OpenPanelService.h"
#include "OrvelButton.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryFile>

SavePathChangeViewController *SavePathChangeViewController::initWithNibName(const QString &nibName, QWidget *onView)
{
    // A null name gives no dialog, so a caller that may pass one must check the answer. An empty,
    // non-null name is accepted.
    if (nibName.isNull())
        return nullptr;
    return new SavePathChangeViewController(onView);
}

SavePathChangeViewController::SavePathChangeViewController(QWidget *onView)
    : ModalViewController(onView, QSize(440, 290), QRect(0, 0, 440, 267))
{
    // Widgets first: awakeFromNib skins them and writes the paths into the two labels.
    buildUI();
    awakeFromNib();
}

void SavePathChangeViewController::buildUI()
{
    QWidget *v = m_view;
    titleView = new QWidget(v);
    titleView->setGeometry(0, 0, 440, 44);
    QLabel *title = AlertPanelParts::plainLabel(titleView, 15, Qt::white, true);
    title->setGeometry(20, 0, 300, 44);
    title->setText(Localized::string(QStringLiteral("savePathTitle")));
    closeButton = new OrvelButton(titleView);
    closeButton->setGeometry(402, 10, 24, 24);
    lineView = new QWidget(v);
    lineView->setGeometry(0, 44, 440, 2);

    const QColor ink = colorWithHexValue(0x282E38, 1.0);
    QLabel *basicTitle = AlertPanelParts::plainLabel(v, 13, ink, true);
    basicTitle->setGeometry(24, 64, 392, 20);
    basicTitle->setText(Localized::string(QStringLiteral("basicSavePathTitle")));
    basicSavePathLabel = AlertPanelParts::plainLabel(v, 12, colorWithHexValue(AlertPanelParts::SecondaryTextColor, 1.0));
    basicSavePathLabel->setGeometry(24, 88, 392, 36);
    basicSavePathLabel->setWordWrap(true);
    QLabel *currentTitle = AlertPanelParts::plainLabel(v, 13, ink, true);
    currentTitle->setGeometry(24, 134, 392, 20);
    currentTitle->setText(Localized::string(QStringLiteral("currentSavePathTitle")));
    currentSavePathLabel = AlertPanelParts::plainLabel(v, 12, colorWithHexValue(AlertPanelParts::SecondaryTextColor, 1.0));
    currentSavePathLabel->setGeometry(24, 158, 392, 36);
    currentSavePathLabel->setWordWrap(true);
    basicPathButton = new OrvelButton(v);
    basicPathButton->setGeometry(100, 215, 110, 30);
    otherPathnoButton = new OrvelButton(v);
    otherPathnoButton->setGeometry(230, 215, 110, 30);

    connect(closeButton, &QAbstractButton::clicked, this, [this] { closeButtonPress(); });
    connect(basicPathButton, &QAbstractButton::clicked, this, [this] { basicPathButtonPress(); });
    connect(otherPathnoButton, &QAbstractButton::clicked, this, [this] { otherPathnoButtonPress(); });
}

void SavePathChangeViewController::awakeFromNib()
{
    AlertPanelParts::setFill(m_view, colorWithHexValue(0xFFFFFF, 1.0));
    AlertPanelParts::setFill(titleView, colorWithHexValue(TitleBarColor, 1.0));
    AlertPanelParts::setFill(lineView, colorWithHexValue(0x0000A5, 1.0));
    AlertPanelParts::skinButton(basicPathButton, QStringLiteral("gnb_button_resetdefault"));
    AlertPanelParts::skinButton(closeButton, QStringLiteral("popup_button_close"));
    AlertPanelParts::skinButton(otherPathnoButton, QStringLiteral("gnb_button_changeother"));

    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // Read once, at construction. The hub makes a new dialog for each opening, so the labels start
    // from the values of that moment.
    baseSavePath = manager.m_BookDataBasePath();
    currentSavePath = manager.m_BookDataPath();
    if (currentSavePath.isEmpty())
        currentSavePath = baseSavePath;
    basicSavePathLabel->setText(baseSavePath);
    currentSavePathLabel->setText(currentSavePath);
}

// Asks the manager instead of the currentSavePath member, which basicPathButtonPress sets before
// the change has been accepted.
QString SavePathChangeViewController::folderInForce()
{
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    const QString current = manager.m_BookDataPath();
    return current.isEmpty() ? manager.m_BookDataBasePath() : current;
}

// Whether a file can be made in the folder: the permission bits do not tell
// for a read-only file system or for the super-user, a try does.
static bool acceptsFiles(const QString &folder)
{
    // The template places the probe in the folder under test, with the X's replaced to give an
    // unused name. QTemporaryFile removes the file when it goes out of scope, so a successful try
    // leaves nothing in the folder.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".paxel-probe-XXXXXX")));
    return probe.open();
}

bool SavePathChangeViewController::changeFolder(const QString &folder)
{
    const QFileInfo info(folder);
    CoreDataManager &manager = CoreDataManager::sharedInstance();
    // The tests stop at the first failure and the store comes last, so the manager is not asked to
    // change anything for a folder that is missing, not writable or refuses the probe. Its own
    // false answer is treated as a refusal too.
    if (info.isDir() && info.isWritable() && acceptsFiles(folder) && manager.changeUserBookPath(folder)) {
        currentSavePathLabel->setText(folder);
        return true;
    }
    // The label may already show the refused folder, since basicPathButtonPress writes it ahead of
    // the try, so it is set back here. The alert names the folder but gives the same message
    // whichever test failed.
    currentSavePathLabel->setText(folderInForce());
    AlertRequest request;
    request.messageText = Localized::string(QStringLiteral("SavePathUnusableMessage"));
    request.informativeText = folder;
    request.critical = true;
    AlertService::shared().runModal(request);
    return false;
}

void SavePathChangeViewController::basicPathButtonPress()
{
    // The label shows the default at once; if changeFolder refuses it, the label goes back to the
    // folder in force.
    currentSavePath = CoreDataManager::sharedInstance().m_BookDataBasePath();
    currentSavePathLabel->setText(currentSavePath);
    changeFolder(currentSavePath);
}

void SavePathChangeViewController::otherPathnoButtonPress()
{
    OpenPanelRequest request;
    request.title = Localized::string(QStringLiteral("savePathTitle"));
    request.canChooseFiles = false;
    request.canChooseDirectories = true;
    // The chooser opens where the books go now, not in the program's
    // working folder.
    request.directory = folderInForce();
    // An empty answer changes nothing. Were there several folders, each would be tried in turn,
    // and the last one accepted would stay in force.
    const QStringList folders = OpenPanelService::shared().runModal(request, window());
    for (const QString &folder : folders)
        changeFolder(folder);
}

void SavePathChangeViewController::closeButtonPress()
{
    // Ends the run first, since the delegate may release this dialog while it handles the call.
    stopModal();
    if (SavePathChangeViewControllerDelegate *d = delegate())
        d->closeButtonReturn();
}
