#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class OrvelButton;
class QLabel;

// What the two in-viewer panels share: a 392-point-wide panel laid over a
// viewer's view with a title bar, a white body, an icon, a second message
// line and the yes, no, confirm and close buttons. The panel never removes
// itself; the viewer that receives the answer does.
class ViewerAlertPanel : public QWidget {
    Q_OBJECT

public:
    QPointer<QWidget> parentView;
    QWidget *titleView = nullptr;
    QWidget *backGroundView = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *messageLabel2 = nullptr;
    OrvelButton *closeButton = nullptr;
    OrvelButton *confirmButton = nullptr;
    OrvelButton *yesButton = nullptr;
    OrvelButton *noButton = nullptr;
    QLabel *warningImage = nullptr;

    // The button actions; each sends its answer to the delegate, when there is one.
    void yesButtonPress();
    void noButtonPress();
    void confirmButtonPress();
    void cancleButtonPress();

    // The named interface fonts: "System Regular" is the application font
    // at 13 points, "System 14" at 14 points.
    static QFont namedFont(const QString &name, qreal pointSize);

protected:
    enum class Answer { Yes, Other, Confirm };

    // Builds the panel (the nib's views and their look) at `height` points
    // on `onView`, centred with the given downward offset of its origin.
    ViewerAlertPanel(QWidget *onView, int height, int originOffsetY);

    // Lays out the title, buttons and icon; the subclasses place the messages.
    void setUpContent(bool yes, bool no, bool confirm, const QString &title, const QString &message2,
                      const QString &imageName);

    virtual void answer(Answer answer) = 0;

private:
    void awakeFromNib();
};
