#include "ImageViewerAlert.h"

#include "KeyCodes.h"
#include "Localized.h"
#include "ViewerAlert.h"

#include <QApplication>

namespace {

// Turns the viewer alert's answers into the image viewers' answers.
class PanelAnswer : public QObject, public ViewerAlertDelegate {
public:
    PanelAnswer(QObject *parent, std::function<void(ImageViewerAlert::Answer)> fn)
        : QObject(parent)
        , m_fn(std::move(fn))
    {
    }
    void alertYesButtonReturn() override { send(ImageViewerAlert::Yes); }
    void alertOtherReturn() override { send(ImageViewerAlert::Other); }
    void alertConfirmReturn() override { send(ImageViewerAlert::Confirm); }

private:
    void send(ImageViewerAlert::Answer answer)
    {
        if (m_fn)
            m_fn(answer);
    }

    std::function<void(ImageViewerAlert::Answer)> m_fn;
};

} // namespace

ImageViewerAlert *ImageViewerAlert::make(QWidget *onView, bool yesButton, bool noButton, bool confirmButton,
                                         const QString &message1, const QString &message2, const QString &image,
                                         Handler handler)
{
    auto *alert = new ImageViewerAlert;
    alert->m_handler = std::move(handler);
    alert->m_message1 = message1;
    alert->m_message2 = message2;
    alert->m_yes = yesButton;
    alert->m_no = noButton;
    alert->m_confirm = confirmButton;
    ViewerAlert *panel = ViewerAlert::initWithNibName(QStringLiteral("ViewerAlert"), onView, yesButton, noButton,
                                                      confirmButton, Localized::string(QStringLiteral("appTitle")),
                                                      message1, message2, image);
    alert->m_view = panel;
    if (panel)
        panel->setDelegate(new PanelAnswer(panel, [alert](Answer answer) { alert->answer(answer); }));
    return alert;
}

ImageViewerAlert::~ImageViewerAlert()
{
    close();
}

void ImageViewerAlert::keyDown(int keyCode)
{
    switch (keyCode) {
    case KeyCodes::Return:
    case KeyCodes::KeypadEnter:
    case KeyCodes::Space:
        answer(m_yes ? Yes : m_confirm ? Confirm : Other);
        break;
    case KeyCodes::Escape:
        answer(Other);
        break;
    default:
        break;
    }
}

void ImageViewerAlert::answer(Answer answer)
{
    // The handler may delete this alert; keep what it needs on the stack.
    Handler handler = m_handler;
    if (handler)
        handler(answer);
}

void ImageViewerAlert::close()
{
    if (m_view) {
        // The alert took the keyboard when it came up; the viewer it lies
        // over takes it back, so the arrows turn pages again at once, as
        // after any of the viewer's panels closes.
        QWidget *keyboard = m_view->window()->focusWidget();
        QWidget *viewer = m_view->parentWidget();
        const bool hadKeyboard = viewer && keyboard && (keyboard == m_view || m_view->isAncestorOf(keyboard));
        if (hadKeyboard)
            viewer->setFocus();
        m_view->hide();
        // Hiding a panel that still held the keyboard hands it on along the
        // window's chain, possibly to the screen under the viewer.
        if (hadKeyboard && QApplication::focusWidget() != viewer)
            viewer->setFocus();
        m_view->deleteLater();
        m_view = nullptr;
    }
}
