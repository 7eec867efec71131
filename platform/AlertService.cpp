#include "AlertService.h"

#include "Localized.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

QPointer<QWidget> &defaultWindowSlot()
{
    static QPointer<QWidget> window;
    return window;
}

// The widest an alert's explanation is laid out before it wraps.
constexpr int ExplanationWidth = 420;
// Room a window manager's title bar takes beside the title: its icon and
// its three buttons.
constexpr int TitleBarControls = 4 * 32;

// Alerts as Qt message boxes; a sheet is a window-modal box on its window.
class MessageBoxAlertService : public AlertService {
public:
    int runModal(const AlertRequest &request) override
    {
        QMessageBox box;
        prepare(box, request);
        box.exec();
        return answerOf(box);
    }

    void beginSheet(const AlertRequest &request, QWidget *window, std::function<void(int)> completion) override
    {
        if (!window)
            window = AlertService::defaultWindow();
        auto *box = new QMessageBox(window);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
        prepare(*box, request);
        QObject::connect(box, &QMessageBox::finished, box, [box, completion = std::move(completion)](int) {
            if (completion)
                completion(answerOf(*box));
        });
        box->open();
    }

private:
    static void prepare(QMessageBox &box, const AlertRequest &request)
    {
        box.setIcon(request.critical ? QMessageBox::Critical : QMessageBox::Warning);
        // Every alert of the program is titled with its name, as the in-window
        // panels are; the box would otherwise show the process name.
        box.setWindowTitle(Localized::string(QStringLiteral("appTitle")));
        // Texts may come from the store: never read them as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(request.messageText);
        box.setInformativeText(request.informativeText);
        // A short message alone ("찾을 수 없음") would make a box narrower than
        // its title bar needs, and the window manager would cut the program's
        // name: the message takes at least that width.
        if (auto *message = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            const int titleBar = QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) + TitleBarControls;
            message->setMinimumWidth(qMax(message->minimumWidth(), titleBar));
        }
        // Qt gives a wrapping explanation the width of a guess that leaves
        // Korean text, with its few spaces, in a column of a few syllables:
        // it takes the width of its longest line, up to a usual reading width.
        if (auto *explanation = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"))) {
            const QFontMetrics metrics = explanation->fontMetrics();
            int longest = 0;
            for (const QString &line : request.informativeText.split(u'\n'))
                longest = qMax(longest, metrics.horizontalAdvance(line));
            // A line laid out to the pixel may still break: a character's room to spare.
            explanation->setMinimumWidth(qMin(longest + metrics.averageCharWidth(), ExplanationWidth));
        }
        // With no button named, Qt's own confirmation, translated as its
        // other dialogs are.
        const QStringList titles = request.buttons.isEmpty()
            ? QStringList{QCoreApplication::translate("QPlatformTheme", "OK")}
            : request.buttons;
        for (int i = 0; i < titles.size(); ++i) {
            QPushButton *b = box.addButton(titles.at(i), QMessageBox::ActionRole);
            b->setProperty("_alertIndex", i);
            if (i == 0)
                box.setDefaultButton(b);
        }
    }

    static int answerOf(const QMessageBox &box)
    {
        const QAbstractButton *clicked = box.clickedButton();
        const int index = clicked ? clicked->property("_alertIndex").toInt() : 0;
        return FirstButtonReturn + index;
    }
};

} // namespace

AlertService &AlertService::real()
{
    static MessageBoxAlertService service;
    return service;
}

int ScriptedAlertService::nextAnswer()
{
    return answers.isEmpty() ? FirstButtonReturn : answers.takeFirst();
}

int ScriptedAlertService::runModal(const AlertRequest &request)
{
    shown.append(request);
    return nextAnswer();
}

void ScriptedAlertService::beginSheet(const AlertRequest &request, QWidget *, std::function<void(int)> completion)
{
    shown.append(request);
    const int answer = nextAnswer();
    if (completion)
        completion(answer);
}

void AlertService::setDefaultWindow(QWidget *window)
{
    defaultWindowSlot() = window;
}

QWidget *AlertService::defaultWindow()
{
    if (QWidget *window = defaultWindowSlot())
        return window;
    return QApplication::activeWindow();
}
