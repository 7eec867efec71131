#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class EbookAppPopupMessage;
class OrvelButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

// The start-up notice over the main view: a title, a scrolling body, a
// button that opens the notice's link and two that close it. The texts come
// from the store and are shown as plain text. Closing calls the close
// handler, which removes and releases the popup.
class EbookAppPopUpViewController : public QObject {
    Q_OBJECT
public:
    // Creates the popup centred on the parent view and adds it there; no
    // popup without a nib name.
    static EbookAppPopUpViewController *initWithNibName(const QString &nibName, QWidget *parentView,
                                                        const std::shared_ptr<EbookAppPopupMessage> &info,
                                                        std::function<void()> closeHandler);
    ~EbookAppPopUpViewController() override;

    QWidget *view() const { return m_view; }
    const std::shared_ptr<EbookAppPopupMessage> &message() const { return m_message; }

    // Opens the link when it is an http, https or mailto address, then closes.
    void onClickOk();
    void onCancel();
    void onClose();

    static constexpr int kWidth = 460;
    static constexpr int kHeight = 400;

    QLabel *labelTitle = nullptr;
    QLabel *labelContents = nullptr;
    QScrollArea *scrollView = nullptr;
    QWidget *contentsView = nullptr;
    QWidget *bottomView = nullptr;
    OrvelButton *btnExit = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    EbookAppPopUpViewController(const std::shared_ptr<EbookAppPopupMessage> &info, std::function<void()> closeHandler);
    void viewDidLoad();
    void close();

    QPointer<QWidget> m_view;
    std::shared_ptr<EbookAppPopupMessage> m_message;
    std::function<void()> closeClosure;
};
