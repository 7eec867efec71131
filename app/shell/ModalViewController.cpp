#include "ModalViewController.h"

#include "AlertPanelParts.h"
#include "ColorPalette.h"
#include "FrameGeometry.h"
#include "ModalService.h"

#include <QDialog>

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
        m_window = new QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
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
