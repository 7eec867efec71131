#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>


// How the image viewers make their alerts. Every alert of the PDF and comic
// viewers is built by `make` as a viewer alert; the viewers keep the answer
// handler and the texts, which is all they and their tests rely on.
class ImageViewerAlert {
public:
    enum Answer { Yes = 0, Other = 1, Confirm = 2 };
    using Handler = std::function<void(Answer)>;

    // An alert over `onView` with the title key "appTitle" looked up, the
    // two messages as given and the named image. The handler runs on the
    // reader's answer; the alert stays until `close`.
    static ImageViewerAlert *make(QWidget *onView, bool yesButton, bool noButton, bool confirmButton,
                                  const QString &message1, const QString &message2, const QString &image,
                                  Handler handler);
    ~ImageViewerAlert();

    QString message1() const { return m_message1; }
    QString message2() const { return m_message2; }
    bool hasYesButton() const { return m_yes; }
    bool hasNoButton() const { return m_no; }
    bool hasConfirmButton() const { return m_confirm; }
    QWidget *view() const { return m_view; }

    // Hands a key to the alert by its key code: Return, keypad Enter and
    // Space answer yes (or confirm), Escape answers no.
    void keyDown(int keyCode);
    // The reader's answer, as the alert's buttons give it.
    void answer(Answer answer);
    // Removes the alert's view (later, so that a close from inside its own
    // answer is safe).
    void close();

private:
    ImageViewerAlert() = default;

    QPointer<QWidget> m_view;
    Handler m_handler;
    QString m_message1;
    QString m_message2;
    bool m_yes = false;
    bool m_no = false;
    bool m_confirm = false;
};
