#pragma once

#include <QStyledItemDelegate>

// Paints one search result row, 50 points high: the page ("%dp") and the
// snippet in white with the first case-insensitive occurrence of the
// searched text in 0x0E88DD. The snippet comes from the book and is drawn
// as plain text with text formats, never as markup. A hovered row is
// 0x4E6685, a selected one 0x384A5D.
class SearchTableCellView : public QStyledItemDelegate {
    Q_OBJECT

public:
    enum Role { PageRole = Qt::UserRole + 1, SnippetRole };

    explicit SearchTableCellView(QObject *parent = nullptr);

    // The text searched for, coloured in every row.
    void setSearchText(const QString &text) { m_searchText = text; }

    // The snippet as shown: trimmed, every "\r" and then every "\n" a space.
    static QString displaySnippet(const QString &snippet);
    // The page label: "%dp" of the 1-based page.
    static QString pageLabel(int pageIndex);
    // The colour of the searched text on a row of the given background:
    // 0x0E88DD, lightened on the chosen and pointed-at rows until it reads.
    static QColor matchColor(const QColor &background);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QString m_searchText;
};
