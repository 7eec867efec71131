#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

// One memo icon in the page margin: paints its image and, on a left-button
// release over it, sends its action with itself as the sender.
class JOVePubMemoView : public QWidget {
    Q_OBJECT
    // The id of the memo the icon stands for (read by the engine view's memo action).
    Q_PROPERTY(QString SelectAnnotationId READ SelectAnnotationId WRITE setSelectAnnotationId)

public:
    explicit JOVePubMemoView(QWidget *parent = nullptr);

    QString SelectAnnotationId() const { return m_selectAnnotationId; }
    void setSelectAnnotationId(const QString &id) { m_selectAnnotationId = id; }

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    // The image's name, kept for whoever asks which one is shown.
    void setImageName(const QString &name) { m_imageName = name; }
    QString imageName() const { return m_imageName; }

    // Target and action: nothing is sent without one.
    void setAction(std::function<void(QObject *)> action) { m_action = std::move(action); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_selectAnnotationId;
    QString m_imageName;
    QImage m_image;
    std::function<void(QObject *)> m_action;
};
