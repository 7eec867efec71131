#include "ImageViewerAlert.h"

#include "KeyCodes.h"
#include "Localized.h"
#include "OrvelAccountMagamentAlert.h"


namespace {

// Turns the general panel's answer codes into the viewers' answers.
class PanelAnswer : public QObject, public OrvelAccountMagamentAlertDelegate {
public:
    PanelAnswer(QObject *parent, std::function<void(qint64)> fn)
        : QObject(parent)
        , m_fn(std::move(fn))
    {
    }
    void alertButtonReturn(qint64 code) override
    {
        if (m_fn)
            m_fn(code);
    }

private:
    std::function<void(qint64)> m_fn;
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
    OrvelAccountMagamentAlert *panel = OrvelAccountMagamentAlert::initWithNibName(
        QStringLiteral("ViewerAlert"), onView, yesButton, noButton, confirmButton, QString(),
        Localized::string(QStringLiteral("appTitle")), message1, message2, image);
    alert->m_view = panel;
    if (panel) {
        auto *answer = new PanelAnswer(panel, [alert](qint64 code) {
            alert->answer(code == OrvelAccountMagamentAlert::Yes       ? Yes
                          : code == OrvelAccountMagamentAlert::Confirm ? Confirm
                                                                       : Other);
        });
        panel->setDelegate(answer);
    }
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
        m_view->hide();
        m_view->deleteLater();
        m_view = nullptr;
    }
}
