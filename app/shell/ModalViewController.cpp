#include "ModalViewController.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "ModalService.h"

#include "PanelKeys.h"

#include <QDialog>
#include <QKeyEvent>

namespace {

// The dialogs' window. Its buttons are no push buttons, so the window
// presses the focused one for Return and Enter itself; Escape (and any other
// way the window is dismissed) goes through the dialog's close button, so
// that the hub forgets the dialog as the button would have it.
class ModalWindow : public QDialog {
public:
    explicit ModalWindow(ModalViewController *controller)
        : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_controller(controller)
    {
    }

    void reject() override
    {
        if (m_controller)
            m_controller->closeButtonPress();
        else
            QDialog::reject();
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (PanelKeys::pressFocusedButton(this, event)) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    QPointer<ModalViewController> m_controller;
};

} // namespace

ModalViewController::ModalViewController(QWidget *onView, const QSize &windowSize, const QRect &viewFrame)
    : m_view(new QWidget), m_parentView(onView), m_windowSize(windowSize), m_viewFrame(viewFrame)
{
    m_view->setAttribute(Qt::WA_StyledBackground, true);
    m_view->resize(viewFrame.size());
}

ModalViewController::~ModalViewController()
{
    delete m_view;
    delete m_window.data();
}

void ModalViewController::show()
{
    if (!m_window) {
        m_window = new ModalWindow(this);
        m_window->setWindowModality(Qt::ApplicationModal);
        m_window->setFixedSize(m_windowSize);
        // The view sits at the window's bottom; the strip above it continues
        // the dialogs' dark title bar instead of showing the window's grey.
        AlertPanelParts::setFill(m_window, colorWithHexValue(TitleBarColor, 1.0));
    }
    m_view->setParent(m_window);
    // The view's frame is given from the window's bottom-left corner.
    m_view->setGeometry(FrameGeometry::fromBottomLeft(QRectF(m_viewFrame), m_windowSize.height()));
    m_view->show();
    ModalService::shared().runModal(*m_window);
    if (m_window) {
        m_window->hide();
        m_window->close();
    }
}

void ModalViewController::close()
{
    m_view->hide();
    m_view->setParent(nullptr);
    stopModal();
    if (m_window)
        m_window->close();
}

void ModalViewController::stopModal()
{
    if (m_window && m_window->isVisible())
        m_window->done(QDialog::Rejected);
}
