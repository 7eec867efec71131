/*
 * Builds the two in-window panels, ViewerAlert and ViewerAnchorAlert, on a parent of 1000 x 700
 * and checks their answers, frames and texts. A click or key on a panel reaches its delegate, here
 * one recorder that serves both kinds and keeps the answers in order. Panels are made through
 * initWithNibName and need setDelegate before they can answer. Most tests never show the parent,
 * so they ask for hidden flags or visibility relative to the panel.
 */
#include "FrameGeometry.h"
#include "OrvelButton.h"
#include "ViewerAlert.h"
#include "ViewerAlertDelegate.h"
#include "ViewerAnchorAlert.h"
#include "ViewerAnchorAlertDelegate.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The design's frame of a message, grown only as far as its font's lines
// need (the design's size is the least, never a clip).
void expectDesignFrame(QLabel *label, const QRectF &design)
{
    const QRectF frame = FrameGeometry::frame(label);
    // The extra height is what the label's font needs beyond the design, and never below zero. If
    // a 17 high design needs 20, it is 3: the height must be 20 and y may be at most 3 less than
    // the design's.
    const qreal grown = std::max<qreal>(0, label->heightForWidth(int(design.width())) - design.height());
    EXPECT_EQ(frame.x(), design.x());
    EXPECT_EQ(frame.width(), design.width());
    EXPECT_EQ(frame.height(), design.height() + grown);
    EXPECT_GE(frame.y(), design.y() - grown);
    EXPECT_LE(frame.y(), design.y());
}

// Records the answers of both kinds of panel.
class AnswerRecorder : public ViewerAlertDelegate, public ViewerAnchorAlertDelegate {
public:
    // Answers pile up in the order given, so comparing the whole list also catches a panel that
    // answers twice.
    QStringList answers;
    void alertYesButtonReturn() override { answers.append(QStringLiteral("yes")); }
    void alertOtherReturn() override { answers.append(QStringLiteral("other")); }
    void alertConfirmReturn() override { answers.append(QStringLiteral("confirm")); }
};

// One panel and one key: the three flags choose which buttons the panel has, and the answer is
// what pressing the key must report.
struct KeyCase {
    const char *name;
    bool yes, no, confirm;
    Qt::Key key;
    QString answer; // empty: no answer
};

class ViewerAlertTest : public ::testing::Test {
protected:
    // The expected panel frames below are worked out from this parent size.
    void SetUp() override { parent.resize(1000, 700); }

    // The caller owns the panel although it is also a child of the parent. Tests hold it in a
    // unique_ptr; deleting it takes it off the parent's list of children, so it is not deleted
    // twice.
    ViewerAlert *alert(bool yes, bool no, bool confirm, const QString &message2 = QString())
    {
        ViewerAlert *a = ViewerAlert::initWithNibName(QStringLiteral("ViewerAlert"), &parent, yes, no, confirm,
                                                      QStringLiteral("title"), QStringLiteral("first"), message2,
                                                      QStringLiteral("popup_icon_question"));
        a->setDelegate(&recorder);
        return a;
    }

    QWidget parent;
    AnswerRecorder recorder;
};

TEST_F(ViewerAlertTest, KeysAnswerAsTheShownButtons)
{
    const KeyCase cases[] = {
        {"confirmOnlyReturn", false, false, true, Qt::Key_Return, QStringLiteral("confirm")},
        {"confirmOnlySpace", false, false, true, Qt::Key_Space, QStringLiteral("confirm")},
        {"confirmOnlyKeypadEnter", false, false, true, Qt::Key_Enter, QStringLiteral("confirm")},
        {"confirmOnlyEscape", false, false, true, Qt::Key_Escape, QStringLiteral("confirm")},
        {"yesNoReturn", true, true, false, Qt::Key_Return, QStringLiteral("yes")},
        {"yesNoSpace", true, true, false, Qt::Key_Space, QStringLiteral("yes")},
        {"yesNoEscape", true, true, false, Qt::Key_Escape, QStringLiteral("other")},
        {"yesNoLetter", true, true, false, Qt::Key_A, QString()},
        {"noButtonsReturn", false, false, false, Qt::Key_Return, QString()},
        {"noButtonsEscape", false, false, false, Qt::Key_Escape, QString()},
    };
    for (const KeyCase &c : cases) {
        // The recorder is shared by the rows, so an answer left from the row before would be
        // counted for this one.
        recorder.answers.clear();
        std::unique_ptr<ViewerAlert> a(alert(c.yes, c.no, c.confirm));
        QTest::keyClick(a.get(), c.key);
        // An empty answer stands for an empty list, so keys that mean nothing to the panel must
        // stay silent. Escape reports "confirm" when that is the sole button, "other" beside yes
        // and no, and nothing without buttons.
        EXPECT_EQ(recorder.answers, c.answer.isEmpty() ? QStringList() : QStringList{c.answer}) << c.name;
    }
}

TEST_F(ViewerAlertTest, ButtonsAnswerAndTheCloseButtonSaysOther)
{
    std::unique_ptr<ViewerAlert> a(alert(true, true, false));
    a->yesButton->click();
    a->noButton->click();
    a->closeButton->click();
    // The no button and the close button report the same answer, so a delegate cannot tell them
    // apart.
    EXPECT_EQ(recorder.answers, (QStringList{"yes", "other", "other"}));

    std::unique_ptr<ViewerAnchorAlert> anchor(ViewerAnchorAlert::initWithNibName(
        QStringLiteral("ViewerAnchorAlert"), &parent, true, true, false, QStringLiteral("t"), QStringLiteral("note"),
        QStringLiteral("move?"), QStringLiteral("popup_icon_question")));
    anchor->setDelegate(&recorder);
    recorder.answers.clear();
    anchor->yesButton->click();
    anchor->closeButton->click();
    EXPECT_EQ(recorder.answers, (QStringList{"yes", "other"}));
}

TEST_F(ViewerAlertTest, PanelWithoutDelegateOrNibAnswersNothing)
{
    // An empty nib name yields null rather than an empty panel, so callers must check the result
    // before using it.
    EXPECT_EQ(ViewerAlert::initWithNibName(QString(), &parent, true, true, false, "t", "m", "", "x"), nullptr);
    {
        std::unique_ptr<ViewerAlert> a(alert(true, true, false));
        {
            // This delegate dies while its panel lives on. The panel is given null before the
            // click, so the click finds nobody to answer; the fixture's recorder was replaced
            // earlier and stays empty.
            AnswerRecorder gone;
            a->setDelegate(&gone);
        }
        a->setDelegate(nullptr);
        a->yesButton->click();
    }
    EXPECT_TRUE(recorder.answers.isEmpty());
}

TEST_F(ViewerAlertTest, FramesOnAThousandBySevenHundredParent)
{
    std::unique_ptr<ViewerAlert> a(alert(false, false, true));
    // Both coordinates are one more than exact centring gives: (1000 - 392) / 2 is 304 and (700 -
    // 152) / 2 is 274. The taller anchor panel follows suit, with (700 - 192) / 2 = 254 becoming
    // 255.
    EXPECT_EQ(FrameGeometry::frame(a.get()), QRectF(305, 275, 392, 152));
    EXPECT_EQ(a->parentWidget(), &parent);
    EXPECT_EQ(a->parentView, &parent);

    std::unique_ptr<ViewerAnchorAlert> anchor(ViewerAnchorAlert::initWithNibName(
        QStringLiteral("ViewerAnchorAlert"), &parent, true, true, false, "t", "note", "move?", "popup_icon_question"));
    EXPECT_EQ(FrameGeometry::frame(anchor.get()), QRectF(305, 255, 392, 192));
    // The anchor panel's note sits in a view of fixed size, so that frame is compared exactly,
    // while the second message may grow with its font.
    EXPECT_EQ(FrameGeometry::frame(anchor->messageLabelView), QRectF(48, 81, 313, 57));
    expectDesignFrame(anchor->messageLabel2, QRectF(48, 60, 313, 17));
}

TEST_F(ViewerAlertTest, OneLineOrTwoLines)
{
    std::unique_ptr<ViewerAlert> one(alert(false, false, true));
    // A lone message is set in 14 points at y 73. With a second message both drop to 13 points and
    // share the space, the first at 81 and the second at 60, so an empty second text changes the
    // first label's place and size too.
    expectDesignFrame(one->messageLabel1, QRectF(48, 73, 313, 17));
    EXPECT_TRUE(one->messageLabel2->isHidden());
    EXPECT_EQ(one->messageLabel1->font().pointSizeF(), 14.0);

    std::unique_ptr<ViewerAlert> two(alert(true, true, false, QStringLiteral("second")));
    expectDesignFrame(two->messageLabel1, QRectF(48, 81, 313, 17));
    expectDesignFrame(two->messageLabel2, QRectF(48, 60, 313, 17));
    EXPECT_FALSE(two->messageLabel2->isHidden());
    EXPECT_EQ(two->messageLabel2->text(), QStringLiteral("second"));
    EXPECT_EQ(two->messageLabel1->font().pointSizeF(), 13.0);
    EXPECT_EQ(two->messageLabel2->font().pointSizeF(), 13.0);
    EXPECT_TRUE(two->noButton->isVisibleTo(two.get()));
    EXPECT_FALSE(two->confirmButton->isVisibleTo(two.get()));
}

TEST_F(ViewerAlertTest, LongMessagesShowWhole)
{
    // Each message as tall as its wrapped text, inside the panel and clear
    // of the title bar, the buttons and the other message.
    const QString longText = QStringLiteral("이 책의 파일을 열 수 없습니다. 파일이 손상되었거나 지원하지 않는 형식일 수 "
                                            "있습니다. 서재에서 책을 지운 다음 다시 내려받거나 가져와 주세요.");
    // Covers one wrapped text, a wrapped text beside a short one, and two wrapped texts, which
    // need the most room.
    const struct {
        const char *what;
        QString first, second;
    } cases[] = {{"one long message", longText, QString()},
                 {"long first of two", longText, QStringLiteral("계속 하시겠습니까?")},
                 {"two long", longText, longText}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ViewerAlert> a(ViewerAlert::initWithNibName(QStringLiteral("ViewerAlert"), &parent, true, true,
                                                                    false, "t", c.first, c.second,
                                                                    "popup_icon_question"));
        for (QLabel *message : {a->messageLabel1, a->messageLabel2}) {
            // A message without text has a hidden label, whose geometry says nothing about the
            // layout.
            if (message->isHidden())
                continue;
            const QRect frame = message->geometry();
            EXPECT_TRUE(message->wordWrap()) << "a long message runs on to further lines";
            EXPECT_GE(frame.height(), message->heightForWidth(frame.width()));
            EXPECT_TRUE(a->rect().contains(frame));
            for (QWidget *other : a->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                // Skips the message itself, hidden widgets and any sibling that encloses the
                // message completely; what remains must not touch it.
                if (other == message || other->isHidden() || other->geometry().contains(frame))
                    continue;  // the body it lies on
                EXPECT_FALSE(other->geometry().intersects(frame)) << other->metaObject()->className();
            }
        }
        // The panel may grow to hold long texts, but not past its parent.
        EXPECT_TRUE(parent.rect().contains(a->geometry()));
    }
}

TEST_F(ViewerAlertTest, MessagesAreShownAsPlainText)
{
    const QString markup = QStringLiteral("<b>bold</b> & <i>note</i>");
    std::unique_ptr<ViewerAlert> a(ViewerAlert::initWithNibName(QStringLiteral("ViewerAlert"), &parent, false, false,
                                                                true, markup, markup, markup, "popup_icon_caution"));
    for (QLabel *label : {a->titleLabel, a->messageLabel1, a->messageLabel2}) {
        // The format is checked beside the text because a label returns the string it was given in
        // either format; the text alone would not show that tags are displayed literally.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), markup);
    }

    QString longNote;
    for (int i = 0; i < 60; ++i)
        longNote += QStringLiteral("<b>note</b> words that run on ");
    std::unique_ptr<ViewerAnchorAlert> anchor(ViewerAnchorAlert::initWithNibName(
        QStringLiteral("ViewerAnchorAlert"), &parent, true, true, false, "t", longNote, "", "popup_icon_question"));
    // Tags come back from toPlainText only if the note was set as plain text; read as HTML, they
    // would have been consumed.
    EXPECT_EQ(anchor->messageLabel1->toPlainText(), longNote);
    EXPECT_TRUE(anchor->messageLabel1->isReadOnly());
    EXPECT_EQ(anchor->messageLabel1->lineWrapMode(), QTextEdit::FixedPixelWidth);
    // Lines wrap at 313 pixels, the width of the view around the note, so a long note scrolls
    // vertically and does not run out sideways.
    EXPECT_EQ(anchor->messageLabel1->lineWrapColumnOrWidth(), 313);
    EXPECT_EQ(anchor->messageLabel1->font().pointSizeF(), 14.0);
    EXPECT_TRUE(anchor->messageLabel2->isHidden());
    // The scroll bar gets its range once the text is laid out at its real size, so the parent is
    // shown and pending events are handled before the range is read.
    parent.show();
    QCoreApplication::processEvents();
    EXPECT_GT(anchor->messageLabel1->verticalScrollBar()->maximum(), 0) << "a long note scrolls";
}

} // namespace
