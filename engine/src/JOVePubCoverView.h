#pragma once

#include "JOVBaseView.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <memory>

class JOVePubContent;
class QLabel;
class QProgressBar;

// The panel that covers the engine's page area while a book opens or is
// laid out again: the reading theme's background, and a title, cover
// image, progress bar and loading indicator that stay hidden unless asked
// for. Its frames are bottom-left based.
class JOVePubCoverView : public JOVBaseView {
    Q_OBJECT

public:
    Q_INVOKABLE explicit JOVePubCoverView(QWidget *parent = nullptr);

    // Lays itself out from its window's content area.
    void setOrientation() override;
    // Held without copying; the title shows its Title, the image its thumbnail.
    void setContent(const std::shared_ptr<JOVePubContent> &content);
    const std::shared_ptr<JOVePubContent> &content() const { return m_content; }
    // Progress 0 to 1; at 1 or more the cover hides itself. Nothing once the
    // inner panel is gone.
    void setPercent(float percent);
    // clear: black text on white; otherwise the two hex colours.
    void setThemeInfo(const QString &textColor, const QString &backColor, bool clear);
    void setUseFixedSize(bool useFixedSize, int pageType, double width, double height);
    void SetEngineViewMargin(double top, double left);
    void setStrTheme(const QString &theme) { m_strTheme = theme; }
    const QString &strTheme() const { return m_strTheme; }
    bool isCoverView() const { return !uCoverView.isNull(); }
    void removeCoverView();

    // The bar's value, 0 to 1.
    double progress() const { return m_progress; }
    QColor backgroundColor() const { return m_background; }
    // The background alone, as the pages' background changes under it.
    void setBackgroundColor(const QColor &color);
    QColor titleColor() const { return m_titleColor; }

    // The colour of a hex text ("ffd700", with or without "#"); black when unreadable.
    static QColor colorOfHex(const QString &hex);

    int m_nDeviceWidth = 0;
    int m_nDeviceHeight = 0;
    bool m_UseFixedSize = false;
    double m_UseFixedWidth = 0;
    double m_UseFixedHeight = 0;
    double m_UseViewTopMargin = 0;
    double m_UseViewLeftMargin = 0;
    int m_PageType = 1;

    QPointer<QProgressBar> uLoadingAcitivty;
    QPointer<QWidget> uCoverView;
    QPointer<QLabel> uTitleLabel;
    QPointer<QLabel> uCoverImgView;
    QPointer<QProgressBar> uProgressView;

private:
    void applyColours();

    std::shared_ptr<JOVePubContent> m_content;
    QString m_strTheme;
    double m_progress = 0;
    QColor m_background = Qt::white;
    QColor m_titleColor = Qt::black;
};

Q_DECLARE_METATYPE(JOVePubCoverView *)
