#pragma once

#include "OrvelFileCautionAlert.h"
#include "ProgramInfoViewController.h"
#include "SavePathChangeViewController.h"
#include "SynchroSettingViewController.h"
#include "UserBookAddViewController.h"
#include "UserBookImporter.h"
#include "WeakDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class SettingMenuButton;
class SettingsView;

class SettingsViewDelegate {
public:
    virtual ~SettingsViewDelegate() = default;
    virtual void SettingsViewRemoved(SettingsView *sender) = 0;
    virtual void reloadBookshelfFromSettings(SettingsView *sender) = 0;
};

// The settings hub: entries for the viewer and synchronisation settings, the
// books folder, the import of the reader's own files and the about panel.
// It runs the import itself, one file per step, while the import panel is up.
class SettingsView : public QWidget,
                     public SynchroSettingViewControllerDelegate,
                     public SavePathChangeViewControllerDelegate,
                     public ProgramInfoViewControllerDelegate,
                     public UserBookAddViewControllerDelegate,
                     public OrvelFileCautionAlertDelegate {
    Q_OBJECT
public:
    explicit SettingsView(QWidget *parent = nullptr);
    ~SettingsView() override;

    void setDelegate(SettingsViewDelegate *delegate) { m_delegate.set(delegate); }
    SettingsViewDelegate *delegate() const { return m_delegate.get(); }
    // The import manager files are handed to; without one nothing is added.
    void setImporter(UserBookImporter *importer) { m_importer = importer; }

    void awakeFromNib();

    // Entry actions.
    void synchroSettingViewCall();
    void savePathChangeViewCall();
    void programInfoViewCall();
    void userBookAddViewCall();
    void SNSManagementViewCall() {}

    // The dialogs' and the caution alert's answers.
    void closeButtonReturn() override;
    void alertClose() override;
    // Closes the open dialogs; answers how many, plus 1 while an import
    // panel is up (the import keeps the hub).
    int forceClose();
    bool progressStatus() const { return isCancel; }

    // Import steps.
    void startUserBookAddProcess();
    void _DoUserBookAddProcess(const QString &filePath);
    void updateUserBookAddViewUI(const QVariantMap &report = QVariantMap());
    void _completedUserBookAddProcess();
    bool _addUserEpubFile(const QString &filePath);
    bool _addUserPdfFile(const QString &filePath);
    bool _addUserCpubFile(const QString &filePath);
    bool _addUserTextFile(const QString &filePath);

    // Seconds between two files; tests set 0.
    static void setImportStepInterval(double seconds);
    static double importStepInterval();

    QPointer<SynchroSettingViewController> synchroSettingViewController;
    QPointer<SavePathChangeViewController> savePathChangeViewController;
    QPointer<ProgramInfoViewController> programInfoViewController;
    QPointer<UserBookAddViewController> userBookAddViewController;
    QPointer<OrvelFileCautionAlert> fileWarningAlert;

    QStringList reqList;
    int userBookCount = 0;
    qint32 progressNum = 0;
    bool isCancel = false;

    QWidget *backGroudView = nullptr;
    SettingMenuButton *synchroSettingViewCallButton = nullptr;
    SettingMenuButton *savePathChangeViewCallButton = nullptr;
    SettingMenuButton *userBookAddViewCallButton = nullptr;
    SettingMenuButton *SNSManagementViewCallButton = nullptr;
    SettingMenuButton *programInfoViewCallButton = nullptr;
    QWidget *synchroSettingView = nullptr;
    QWidget *savePathChangeView = nullptr;
    QWidget *userBookAddView = nullptr;
    QWidget *SNSManagementView = nullptr;
    QWidget *programInfoView = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildUI();
    template <class Dialog>
    void runDialog(QPointer<Dialog> &slot);
    void removeImportPanel();
    // The end of one file's step: counts it or keeps its refusal, then the
    // next file after the step interval.
    void endImportStep(const QString &filePath, const UserBookImporter::Answer &answer);
    // The import's progress report as the panel shows it: the file named,
    // the files to import, those imported and their share.
    QVariantMap importReport(const QString &fileName) const;
    void showImportReport(const QVariantMap &report);
    // One alert at the end of a batch naming every refused file and why.
    void tellRefusedFiles();
    // Shows the caution alert for a file the import refused (once, raised
    // again when it is still up).
    void showFileCautionAlert();
    // The view dialogs and panels are placed on: the hub's window.
    QWidget *contentView();
    // The hub that hid itself for an import asks to go once the import and
    // its caution alert are over, taking the host's backdrop with it.
    void leaveWhenImportIsOver();

    WeakDelegate<SettingsViewDelegate> m_delegate;
    UserBookImporter *m_importer = nullptr;
    bool m_importing = false;
    bool m_hiddenForImport = false;
    QStringList m_refusedFiles;
};
