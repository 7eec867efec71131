#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QWidget>

class HoverStrips;
class OrvelButton;
#include "OrvelIndicatorView.h"
class QLabel;
class QPushButton;
class TarnoCounterButton;
class ViewerPageSlider;

// The controls around the pages of the PDF and comic viewers, built in
// code on the viewer's root view with the outlet names as members: header
// tool bar, footer with slider and page fields, side arrows, settings panel
// with the five theme buttons and the pairing check box, history buttons,
// hint view, blocking overlay, hover strips, full-screen layout and the
// loading overlay. The viewer connects the controls to its actions; this
// class only builds, lays out and restyles them.
class ImageViewerChrome : public QObject {
    Q_OBJECT

public:
    struct Options {
        // The outline and search buttons (the PDF viewer's).
        bool outlineButton = true;
        bool searchButton = true;
        // The comic viewer's controls: the reading-direction toggle with
        // its overlay, the thumbnail panel button and the side strip.
        bool pageOrderButton = false;
        bool thumbnailButton = false;
        // The left arrow's focus image.
        QString leftArrowFocusImage = QStringLiteral("contents_button_preview_normal");
    };

    // The tool bar's height and the foot's (slider and page history).
    static constexpr int HeaderHeight = 60;
    static constexpr int FooterHeight = 50;

    ImageViewerChrome(QWidget *rootView, const Options &options, QObject *parent = nullptr);
    ~ImageViewerChrome() override;

    // The theme colours 1 to 5; invalid for any other number.
    static QColor themeColor(int theme);
    // A side panel's name (the localized text of `key`) on its blue title
    // bar, in dark text: white reads there at 3.8:1.
    static QLabel *panelTitle(QWidget *titleView, const QString &key);
    // A side panel's box on a viewer of `viewer`'s size: below the tool bar,
    // `footRoom` above the foot, and against the right edge: a strip left
    // beside it shows the page and the page's scroller through.
    static QRect sidePanelBox(const QSize &viewer, int width, int footRoom = FooterHeight);

    // Places the page area and the bars for the root's size: 60 points
    // for the header and 50 for the footer while the header shows, none
    // without it.
    void layout();
    QRect pageAreaRect() const;

    void configControlImages();
    // Only the way back to the library, for a book that could not be loaded.
    void configBackButtonImages();
    // Front and back images of the page-mode buttons; tag 1 on the mode shown.
    void togglePageModeButtons(int pageMode);
    // Resets every theme button and selects the button of `theme` (1-5).
    void selectThemeButton(int theme);
    void setCheckBox(bool on);
    bool checkBoxOn() const { return m_checkBoxOn; }
    // The history button for a page: the back button with `back`, else the
    // forward button.
    void onPageHistoryUI(bool back, int page);
    // The blocking overlay and its close-all button.
    void setOverlayVisible(bool visible);
    void showSettingView();
    void closeSettingView();
    // The loading overlay, centred on the root.
    void setContentsLoadingUI(bool on);
    bool isLoading() const { return m_indicator; }
    // Full-screen looks; `fullScreen` hides the header behind its strip.
    void applyFullScreen(bool fullScreen);
    void setHeaderShown(bool shown);
    bool headerShown() const { return m_headerShown; }

    // Hover strips: the footer, the side arrows and (in full screen) the header.
    void setTrackingAreas(bool fullScreen);
    void addHeaderTrackingArea();
    void removeHeaderTrackingArea();
    void removeTrackingAreas();
    HoverStrips *hoverStrips() const { return m_hover; }

    // The page-order button's image for a reading direction (1 right to
    // left); the page-order overlay with its three pictures, and hiding it.
    void setPageOrderImages(int direction);
    void showViewOrderBack(const QString &one, const QString &two, const QString &center);
    void hideViewOrderBack();

    QPointer<QWidget> rootView;
    QPointer<QWidget> headView;
    QPointer<QWidget> headerTrackingView;
    QPointer<QWidget> footView;
    QPointer<QWidget> trackingFootView;
    QPointer<QWidget> pageView;
    QPointer<QWidget> leftArrowBaseView;
    QPointer<QWidget> rightArrowBaseView;
    QPointer<OrvelButton> leftArrowButton;
    QPointer<OrvelButton> rightArrowButton;
    QPointer<QWidget> toolTopView;
    QPointer<QWidget> viewerSettingView;
    QPointer<QWidget> viewerSettingTitleView;
    QPointer<QLabel> viewerSettingTitle;
    QPointer<QLabel> bookMarkImageView;
    QPointer<QWidget> uBlockActionBaseAlertView;
    QPointer<QPushButton> allMenuClosedButton;
    QPointer<OrvelButton> showBookshelfButton;
    QPointer<OrvelButton> changeToSinglePageModeButton;
    QPointer<OrvelButton> changeToTwoPageModeButton;
    QPointer<OrvelButton> expandButton;
    QPointer<OrvelButton> shrinkButton;
    QPointer<TarnoCounterButton> scalePopupMenuButton;
    QPointer<OrvelButton> tocButton;
    QPointer<OrvelButton> scrapButton;
    QPointer<OrvelButton> searchButton;
    QPointer<OrvelButton> settingsButton;
    QPointer<OrvelButton> bookMarkButton;
    QPointer<OrvelButton> showFullScreenButton;
    QPointer<OrvelButton> showToolbarButton;
    QPointer<QLineEdit> currentPageTextField;
    QPointer<QLineEdit> totalPageTextField;
    QPointer<OrvelButton> colorOptionButtons[5];
    QPointer<QPushButton> checkBoxButton;
    QPointer<QLabel> pageSetupLabel;
    QPointer<QPushButton> prevHistoryButton;
    QPointer<QPushButton> nextHistoryButton;
    QPointer<ViewerPageSlider> pageSlider;
    QPointer<QPushButton> toolTopCloseButton;
    // The comic viewer's name for the bookmark list button.
    QPointer<OrvelButton> syncButton;
    QPointer<OrvelButton> togglePageOrderButton;
    QPointer<OrvelButton> thumbnailButton;
    QPointer<QWidget> sideBar;
    QPointer<QWidget> viewOrderBackView;
    QPointer<QLabel> viewOrderBackOneView;
    QPointer<QLabel> viewOrderBackTwoView;
    QPointer<QLabel> viewOrderBackCenterView;

signals:
    // The pairing label was clicked (it toggles like the check box).
    void pageSetupLabelClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OrvelButton *toolButton(QWidget *parent, const QString &stem = QString());
    static void setBackground(QWidget *widget, const QColor &color);
    // The colour of the widget's text (and of a frame's line).
    static void setTextColor(QWidget *widget, const QColor &color);

    Options m_options;
    HoverStrips *m_hover = nullptr;
    QPointer<OrvelIndicatorView> m_indicator;
    bool m_checkBoxOn = false;
    bool m_fullScreen = false;
    bool m_headerShown = true;
};
