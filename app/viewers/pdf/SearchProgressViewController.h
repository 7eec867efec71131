#pragma once

#include "SearchProgressViewControllerDelegate.h"
#include "WeakDelegate.h"

#include <QPointer>
#include <QWidget>

class OrvelButton;
class QLabel;
class QProgressBar;

// The small sheet over the search panel that shows how far a find has come.
// Its cancel button and Escape stop watching (the find goes on), its close
// button closes it.
class SearchProgressViewController : public QWidget {
    Q_OBJECT

public:
    explicit SearchProgressViewController(QWidget *parent = nullptr);

    void setDelegate(SearchProgressViewControllerDelegate *delegate) { m_delegate.set(delegate); }

    double max() const;
    void setMax(double value);
    double min() const;
    void setMin(double value);
    double value() const;
    void setValue(double value);

    void stop();
    void close();

    QPointer<QLabel> titleLabel;
    QPointer<QProgressBar> progressBar;
    QPointer<QWidget> titleView;
    QPointer<QWidget> seperatorView;
    QPointer<OrvelButton> closeButton;
    QPointer<OrvelButton> cancelButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    WeakDelegate<SearchProgressViewControllerDelegate> m_delegate;
};
