#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

// The common part of the settings hub's dialogs: a view shown in a frameless
// application-modal window that the modal service runs. Every change in a
// dialog is saved at once, so ending the run is all that closing does.
class ModalViewController : public QObject {
    Q_OBJECT
public:
    ~ModalViewController() override;

    // The colour of every dialog's title bar.
    static constexpr quint32 TitleBarColor = 0x282E38;

    QWidget *view() const { return m_view; }
    QWidget *parentView() const { return m_parentView; }
    // The window of the running or last run, null before the first run.
    QDialog *window() const { return m_window; }

    // Runs the dialog modally; returns when the run has ended.
    void show();
    // Removes the view, closes the window and ends the modal run.
    void close();
    // The dialog's close button: ends the run and tells the hub. Escape
    // closes the dialog the same way.
    virtual void closeButtonPress() = 0;

protected:
    ModalViewController(QWidget *onView, const QSize &windowSize, const QRect &viewFrame);
    // Ends the modal run, leaving the view in place.
    void stopModal();

    QWidget *m_view = nullptr;

private:
    QPointer<QWidget> m_parentView;
    QPointer<QDialog> m_window;
    QSize m_windowSize;
    QRect m_viewFrame;
};
