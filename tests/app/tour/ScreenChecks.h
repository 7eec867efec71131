#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

// What the screen tour looks for in one state of the program, checked on the
// widgets that are shown and on the pixels the display really shows.
namespace ScreenChecks {

// One fault found in one state.
struct Finding {
    QString size;    // "1280x800"
    QString state;   // "library-grid"
    QString check;   // "covered", "contrast", …
    QString widget;  // what it is, where
    QString value;   // what was measured
};

// A text a widget paints itself (no label holds it), in the widget's
// coordinates.
struct PaintedText {
    QString what;
    QPointer<QWidget> owner;
    QRect box;
    QString text;
    QColor nominal;
};

// What a state expects beyond the general checks.
struct Expectations {
    // Controls the state must show (a null entry is a control that does not
    // exist at all, reported under its name).
    QList<QPair<QString, QPointer<QWidget>>> shown;
    // Panels or menus opened by a button: each must be shown and lie
    // wholly inside the main window.
    QList<QPair<QString, QPointer<QWidget>>> panels;
    // Bars that must say what they are: each shows some text (a title, a
    // column name).
    QList<QPair<QString, QPointer<QWidget>>> titled;
    // Views that hide what lies under them (a viewer over the library):
    // nothing of the screens below shows through.
    QList<QPair<QString, QPointer<QWidget>>> opaque;
    // Texts painted by the widgets themselves, checked like labels.
    QList<PaintedText> paintedTexts;
    // Texts that must be drawn in the look's colour (a pane's title): the
    // colour the screen shows, not the one the widget claims, is compared.
    struct Ink {
        QString name;
        QPointer<QWidget> widget;
        QColor colour;
    };
    QList<Ink> inks;
    // Faults of the state found while reaching it ("the menu did not
    // appear"), reported as they stand.
    QStringList notes;
};

// What the pixels of a text's box say: the background is the colour most of
// the box shows, the text is the colour of the glyphs' cores (the ink colour
// farthest from the background that enough pixels share).
struct TextColours {
    QColor background;
    QColor text;
    double ratio = 1.0;
    bool ink = false;  // any glyph pixels at all
};
TextColours sampleText(const QImage &image, const QRect &box, const QColor &nominal = QColor());

// Runs every check over the shown widgets of the main window and of the
// windows over it, on a grab of the screen.
class Checker {
public:
    explicit Checker(QWidget *mainWindow);

    // The screen as it stands, the main window's part of it.
    QImage grab() const;
    // Checks the state; adds what it finds; answers the grab it checked.
    QImage check(const QString &size, const QString &state, const Expectations &expectations);

    QList<Finding> findings;

    static QString describe(const QWidget *widget);

private:
    struct TextItem {
        QWidget *owner = nullptr;
        QString text;
        QRect box;  // global
        QColor nominal;
        QString what;
        bool tight = true;  // the box holds the text only (not a whole cell)
    };

    QList<QWidget *> windows() const;
    QList<QWidget *> shownWidgets() const;
    void checkControls(const QList<QWidget *> &widgets, const Expectations &expectations);
    void checkTexts(const QList<QWidget *> &widgets, const QImage &image, const Expectations &expectations);
    void checkChoices(const QList<QWidget *> &widgets);
    void checkOpaque(const QList<QWidget *> &widgets, const QImage &image, const Expectations &expectations);
    void checkTables(const QList<QWidget *> &widgets);
    void checkInks(const QImage &image, const Expectations &expectations);
    void checkWindows(const Expectations &expectations);
    QList<TextItem> textItems(QWidget *widget) const;
    void checkText(TextItem &item, const QImage &image, QList<TextItem> &shown);
    void add(const QString &check, const QString &widget, const QString &value);

    QPointer<QWidget> m_main;
    QRect m_mainRect;    // global
    QRect m_screenRect;  // global
    QString m_size;
    QString m_state;
};

// Whether the widget takes the reader's input (buttons, fields, sliders,
// lists).
bool takesInput(const QWidget *widget);
// Whether a sibling stacked above the widget or one of its parents covers
// (almost) all of that parent and lies over it: a blocking layer, a viewer
// over the tab screen, a panel's backdrop. What lies under one is out of
// reach on purpose.
bool behindLayer(const QWidget *widget);

} // namespace ScreenChecks
