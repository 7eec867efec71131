#pragma once

#include "TarnoMenu.h"
#include "TarnoMenuBaseView.h"
#include "TarnoMenuItem.h"
#include "WeakDelegate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class TarnoMenuController;

// What the owner of a drop-down list hears; both optional.
class TarnoMenuControllerDelegate {
public:
    virtual ~TarnoMenuControllerDelegate() = default;
    virtual void menuItem(TarnoMenuItem *item, int index, TarnoMenuController *sender);
    virtual void tarnoMenuControllerShouldRemove(TarnoMenuController *sender);
};

// A drop-down list hung under a button of a screen: a transparent base view
// over the whole parent view holds the list, which takes the keyboard. The
// owner adds the titles in display order, marks its current choice, and is
// told the choice (after the item's blink) or the dismissal. A controller is
// used once; the owner drops it (deleteLater) when told.
class TarnoMenuController : public QObject,
                            public TarnoMenuBaseViewDelegate,
                            public TarnoMenuItemDelegate,
                            public TarnoMenuDelegate {
    Q_OBJECT
public:
    // No controller without a nib name. The list opens at once, its top-left
    // corner at the button's bottom-left corner.
    static TarnoMenuController *initWithNibName(const QString &nibName, QWidget *onView, QWidget *forButton,
                                                bool viewer);
    ~TarnoMenuController() override;

    virtual void addMenuItem(const QString &title);
    // Marks the item and unmarks the others of its group (the items between
    // separators); an index outside the list changes nothing.
    void selectItemAtIndex(int index);
    void highlightItemAtIndex(int index);
    TarnoMenuItem *highlightedMenuItem() const;

    void setDelegate(TarnoMenuControllerDelegate *delegate) { m_delegate.set(delegate); }
    TarnoMenuControllerDelegate *delegate() const { return m_delegate.get(); }
    void setTag(qint64 tag) { m_tag = tag; }
    qint64 tag() const { return m_tag; }
    QWidget *menuOwner() const { return m_menuOwner; }

    TarnoMenuBaseView *view() const { return m_view; }
    TarnoMenu *menuView() const { return m_menuView; }
    QList<TarnoMenuItem *> itemViews() const { return m_itemViews; }
    QStringList titles() const { return m_titles; }
    bool isViewer() const { return m_isViewer; }

    void highlightMenuItemUp(TarnoMenu *menu) override;
    void highlightMenuItemDown(TarnoMenu *menu) override;
    void selectMenuItem(TarnoMenu *menu) override;
    void cancelMenu(TarnoMenu *menu) override;
    void tarnoMenuItemSelected(TarnoMenuItem *item) override;
    void tarnoMenuBaseViewRemoved(TarnoMenuBaseView *view) override;

    // The width a title measures in a text field of the system font.
    static int measuredTitleWidth(const QString &title, int pixelSize);

protected:
    TarnoMenuController(QWidget *onView, QWidget *forButton, bool viewer);
    // Sets the list's frame, keeping its top edge and keeping it inside the
    // base view's right edge.
    void setMenuSize(int width, int height);
    void appendItem(TarnoMenuItem *item);
    void removeBaseView();

    QStringList m_titles;
    QList<TarnoMenuItem *> m_itemViews;
    QPointer<QWidget> m_parentView;
    QPointer<TarnoMenu> m_menuView;
    QPointer<TarnoMenuBaseView> m_view;
    bool m_isViewer = false;

private:
    WeakDelegate<TarnoMenuControllerDelegate> m_delegate;
    qint64 m_tag = 0;
    QPointer<QWidget> m_menuOwner;
};
