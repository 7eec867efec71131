#include "ViewerTOCViewController.h"

#include "ColorPalette.h"
#include "Dispatch.h"
#include "ImageViewerChrome.h"
#include "Localized.h"
#include "OrvelButton.h"
#include "ViewerPanelScrollBar.h"
#include "ViewerTOCViewTableCell.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>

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
    titleLabel = ImageViewerChrome::panelTitle(titleView, QStringLiteral("ViewerTOCTitle"));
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
    // The mark shows the chosen entry; a selection block of the list's own
    // would only stand beside it in the indentation.
    m_outlineView->setSelectionMode(QAbstractItemView::NoSelection);
    m_outlineView->setStyleSheet(ViewerPanelScrollBar::styleSheet());
    fillBackground(m_outlineView->viewport(), 0x617A97);
    connect(m_outlineView, &QTreeView::clicked, this, &ViewerTOCViewController::selectEntry);

    // The tree opens fully once the panel has been started.
    QPointer<ViewerTOCViewController> self(this);
    Dispatch::main([self] {
        if (self)
            self->m_outlineView->expandAll();
    });
}

QList<QStandardItem *> ViewerTOCViewController::makeRows(const QList<Entry> &entries, int leafHeight)
{
    // Built apart from the model, which then takes the whole tree in one
    // insertion: a long outline costs no per-row signals to the tree view.
    QList<QStandardItem *> rows;
    rows.reserve(entries.size());
    for (const Entry &entry : entries) {
        auto *item = new QStandardItem(entry.title);
        item->setData(entry.page, ViewerTOCViewTableCell::PageRole);
        item->setData(entry.uri, ViewerTOCViewTableCell::UriRole);
        item->setData(entry.children.isEmpty() ? leafHeight : 49, ViewerTOCViewTableCell::HeightRole);
        item->setEditable(false);
        if (!entry.children.isEmpty())
            item->appendRows(makeRows(entry.children, leafHeight));
        rows << item;
    }
    return rows;
}

void ViewerTOCViewController::doStartWithSourceData(const QList<Entry> &sourceData, int currentPageNumber)
{
    setFocus();
    m_currentPage = currentPageNumber;
    m_model->clear();
    m_markedRow = QPersistentModelIndex();
    // Row heights: expandable rows 49 points; the others 30 when the entry
    // asked about first (the first one) has children, else 49.
    const int leafHeight = !sourceData.isEmpty() && !sourceData.first().children.isEmpty() ? 30 : 49;
    // Inserted as the model's one column: unlike appendRows, this hands the
    // model to every nested entry too, without which a section's change of
    // mark would never reach the tree and its old mark stayed drawn.
    m_model->invisibleRootItem()->appendColumn(makeRows(sourceData, leafHeight));
    m_selectedObject = m_model->rowCount() > 0 ? QPersistentModelIndex(m_model->index(0, 0)) : QPersistentModelIndex();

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
    // Only the row losing the mark and the row gaining it change.
    const QModelIndex marked = markedIndex();
    if (m_markedRow == marked)
        return;
    if (m_markedRow.isValid())
        m_model->setData(m_markedRow, false, ViewerTOCViewTableCell::MarkedRole);
    if (marked.isValid())
        m_model->setData(marked, true, ViewerTOCViewTableCell::MarkedRole);
    m_markedRow = marked;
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
    const QRect box = ImageViewerChrome::sidePanelBox(size(), 320);
    const int w = box.width();
    const int h = box.height();
    tocMainView->setGeometry(box);
    titleView->setGeometry(0, 0, w, 40);
    titleLabel->setGeometry(12, 0, w - 60, 40);
    m_closeButton->setGeometry(w - 36, 6, 28, 28);
    m_outlineView->setGeometry(1, 40, w - 2, h - 41);
}
