#include "ViewerTOCViewController.h"

#include "ColorPalette.h"
#include "Dispatch.h"
#include "OrvelButton.h"
#include "ViewerTOCViewTableCell.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>

#include <poppler-qt6.h>

namespace {

void fillBackground(QWidget *widget, quint32 color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colorWithHexValue(color, 1.0));
    palette.setColor(QPalette::Base, colorWithHexValue(color, 1.0));
    widget->setPalette(palette);
}

} // namespace

ViewerTOCViewController::ViewerTOCViewController(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    tocMainView = new QWidget(this);
    fillBackground(tocMainView, 0x617A97);
    tocMainView->setObjectName(QStringLiteral("tocMainView"));
    tocMainView->setStyleSheet(QStringLiteral("QWidget#tocMainView { border: 1px solid #2B394A; }"));
    titleView = new QWidget(tocMainView);
    fillBackground(titleView, 0x0E88DD);
    m_closeButton = new OrvelButton(titleView);
    m_closeButton->setNormalImageName(QStringLiteral("menu_scraplist_button_close_normal"));
    m_closeButton->setPressedImageName(QStringLiteral("menu_scraplist_button_close_click"));
    m_closeButton->setHoverImageName(QStringLiteral("menu_scraplist_button_close_rollover"));
    m_closeButton->setFocusedImageName(QStringLiteral("menu_scraplist_button_close_focus"));
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    connect(m_closeButton, &OrvelButton::clicked, this, &ViewerTOCViewController::dismiss);

    m_model = new QStandardItemModel(this);
    m_outlineView = new QTreeView(tocMainView);
    m_outlineView->setModel(m_model);
    m_outlineView->setHeaderHidden(true);
    m_outlineView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_outlineView->setItemDelegate(new ViewerTOCViewTableCell(m_outlineView));
    m_outlineView->setUniformRowHeights(false);
    m_outlineView->setFocusPolicy(Qt::NoFocus);
    fillBackground(m_outlineView->viewport(), 0x617A97);
    connect(m_outlineView, &QTreeView::clicked, this, &ViewerTOCViewController::selectEntry);

    // The tree opens fully once the panel has been started.
    QPointer<ViewerTOCViewController> self(this);
    Dispatch::main([self] {
        if (self)
            self->m_outlineView->expandAll();
    });
}

QList<ViewerTOCViewController::Entry> ViewerTOCViewController::entriesFromOutline(
    const QVector<Poppler::OutlineItem> &outline)
{
    QList<Entry> entries;
    for (const Poppler::OutlineItem &item : outline) {
        Entry entry;
        entry.title = item.name();
        const auto destination = item.destination();
        entry.page = destination ? std::max(0, destination->pageNumber()) : 0;
        entry.uri = item.uri();
        if (item.hasChildren())
            entry.children = entriesFromOutline(item.children());
        entries << entry;
    }
    return entries;
}

void ViewerTOCViewController::fill(QStandardItem *parent, const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        auto *item = new QStandardItem(entry.title);
        item->setData(entry.page, ViewerTOCViewTableCell::PageRole);
        item->setData(entry.uri, ViewerTOCViewTableCell::UriRole);
        item->setEditable(false);
        parent->appendRow(item);
        fill(item, entry.children);
    }
}

void ViewerTOCViewController::doStartWithSourceData(const QList<Entry> &sourceData, int currentPageNumber)
{
    setFocus();
    m_currentPage = currentPageNumber;
    m_model->clear();
    fill(m_model->invisibleRootItem(), sourceData);

    // Descend from the root: at each level the entry whose span holds the
    // current page; the remembered page carries over to the next level.
    int remembered = 0;
    QModelIndex node;
    m_indexObject = QModelIndex();
    m_indexPage = 0;
    for (;;) {
        const int count = m_model->rowCount(node);
        if (count == 0)
            break;
        int chosen = -1;
        for (int i = 0; i < count; ++i) {
            const int p = m_model->index(i, 0, node).data(ViewerTOCViewTableCell::PageRole).toInt();
            if (remembered <= m_currentPage && m_currentPage < p) {
                m_indexPage = remembered;
                chosen = std::max(0, i - 1);
                break;
            }
            if (i == count - 1 && p <= m_currentPage) {
                m_indexPage = p;
                chosen = i;
                break;
            }
            remembered = p;
        }
        if (chosen < 0)
            break;
        node = m_model->index(chosen, 0, node);
        m_indexObject = node;
    }
    updateMarks();
    updateHeights();
    m_outlineView->expandAll();
}

QModelIndex ViewerTOCViewController::markedIndex() const
{
    if (m_indexObject.isValid() && m_indexObject.data(ViewerTOCViewTableCell::PageRole).toInt() == m_indexPage)
        return m_indexObject;
    return QModelIndex();
}

void ViewerTOCViewController::updateMarks()
{
    const QModelIndex marked = markedIndex();
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int i = 0; i < m_model->rowCount(parent); ++i) {
            const QModelIndex index = m_model->index(i, 0, parent);
            m_model->setData(index, index == marked, ViewerTOCViewTableCell::MarkedRole);
            walk(index);
        }
    };
    walk(QModelIndex());
}

void ViewerTOCViewController::updateHeights()
{
    if (!m_selectedObject.isValid() && m_model->rowCount() > 0)
        m_selectedObject = m_model->index(0, 0);
    const bool selectedHasChildren = m_selectedObject.isValid() && m_model->hasChildren(m_selectedObject);
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int i = 0; i < m_model->rowCount(parent); ++i) {
            const QModelIndex index = m_model->index(i, 0, parent);
            const int height = m_model->hasChildren(index) ? 49 : (selectedHasChildren ? 30 : 49);
            m_model->setData(index, height, ViewerTOCViewTableCell::HeightRole);
            walk(index);
        }
    };
    walk(QModelIndex());
}

void ViewerTOCViewController::selectEntry(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_selectedObject = index;
    m_indexObject = index;
    const QString uri = index.data(ViewerTOCViewTableCell::UriRole).toString();
    const int page = index.data(ViewerTOCViewTableCell::PageRole).toInt();
    m_indexPage = page;
    updateMarks();
    ViewerTOCViewControllerDelegate *delegate = m_delegate.get();
    if (!uri.isEmpty()) {
        if (delegate)
            delegate->doPDFAction(uri, this);
        return;
    }
    // An entry without a destination page, or one outside the book, moves
    // nowhere.
    if (page < 1 || (m_pageCount > 0 && page > m_pageCount))
        return;
    m_currentPage = page;
    if (delegate)
        delegate->gotoPDFPageNumber(page, this);
}

void ViewerTOCViewController::dismiss()
{
    if (ViewerTOCViewControllerDelegate *delegate = m_delegate.get())
        delegate->viewerTOCViewDidClose(this);
}

void ViewerTOCViewController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    event->ignore();
}

void ViewerTOCViewController::resizeEvent(QResizeEvent *)
{
    const int w = 320;
    const int h = std::max(200, height() - 120);
    tocMainView->setGeometry(width() - w - 20, 60, w, h);
    titleView->setGeometry(0, 0, w, 40);
    m_closeButton->setGeometry(w - 36, 6, 28, 28);
    m_outlineView->setGeometry(1, 40, w - 2, h - 41);
}
