#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class VCenterTextFieldCell;

// One row of the reading settings' font list (230 x 30): the font's name,
// and a check mark before it when the row is the chosen one.
class FontListPopUpTableCell : public QWidget {
    Q_OBJECT
public:
    explicit FontListPopUpTableCell(QWidget *parent = nullptr);

    void setFontName(const QString &name);
    const QString &fontName() const { return fontName_; }
    // The name is drawn in that family at 12 points.
    void setTextFiledFont(const QString &family);
    // The chosen row shows the check mark and moves its name 20 px right.
    void setSelected(bool selected);
    bool isSelected() const { return isSelected_; }

    VCenterTextFieldCell *FontNameTextField = nullptr;
    QLabel *checkMarkImgView = nullptr;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString fontName_ = QStringLiteral("");
    bool isSelected_ = false;
};
