#pragma once

#include "ModalViewController.h"
#include "WeakDelegate.h"

class OrvelButton;
class QLabel;

class SavePathChangeViewControllerDelegate {
public:
    virtual ~SavePathChangeViewControllerDelegate() = default;
    virtual void closeButtonReturn() = 0;
};

// The books folder dialog: shows the default and the current books folder
// and makes the default or another folder the one later downloads and
// imports go to. Books already installed stay where they are.
class SavePathChangeViewController : public ModalViewController {
    Q_OBJECT
public:
    static SavePathChangeViewController *initWithNibName(const QString &nibName, QWidget *onView);

    void setDelegate(SavePathChangeViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    SavePathChangeViewControllerDelegate *delegate() const { return m_delegate.get(); }

    void basicPathButtonPress();
    void otherPathnoButtonPress();
    void closeButtonPress() override;

    QString baseSavePath;
    QString currentSavePath;

    QWidget *titleView = nullptr;
    QWidget *lineView = nullptr;
    QLabel *basicSavePathLabel = nullptr;
    QLabel *currentSavePathLabel = nullptr;
    OrvelButton *closeButton = nullptr;
    OrvelButton *basicPathButton = nullptr;
    OrvelButton *otherPathnoButton = nullptr;

private:
    explicit SavePathChangeViewController(QWidget *onView);
    void buildUI();
    void awakeFromNib();
    // Makes the folder the current books folder; a folder that cannot take
    // books, or one the data manager could not store, is refused with an
    // alert and the label keeps the folder in force.
    bool changeFolder(const QString &folder);
    // The folder books go to now: the current one, else the default.
    static QString folderInForce();

    WeakDelegate<SavePathChangeViewControllerDelegate> m_delegate;
};
