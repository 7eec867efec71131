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

#include <memory>

namespace {

// Records the answers of both kinds of panel.
class AnswerRecorder : public ViewerAlertDelegate, public ViewerAnchorAlertDelegate {
public:
    QStringList answers;
    void alertYesButtonReturn() override { answers.append(QStringLiteral("yes")); }
    void alertOtherReturn() override { answers.append(QStringLiteral("other")); }
    void alertConfirmReturn() override { answers.append(QStringLiteral("confirm")); }
};

struct KeyCase {
    const char *name;
    bool yes, no, confirm;
    Qt::Key key;
    QString answer; // empty: no answer
};

class ViewerAlertTest : public ::testing::Test {
protected:
    void SetUp() override { parent.resize(1000, 700); }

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
        recorder.answers.clear();
        std::unique_ptr<ViewerAlert> a(alert(c.yes, c.no, c.confirm));
        QTest::keyClick(a.get(), c.key);
        EXPECT_EQ(recorder.answers, c.answer.isEmpty() ? QStringList() : QStringList{c.answer}) << c.name;
    }
}

TEST_F(ViewerAlertTest, ButtonsAnswerAndTheCloseButtonSaysOther)
{
    std::unique_ptr<ViewerAlert> a(alert(true, true, false));
    a->yesButton->click();
    a->noButton->click();
    a->closeButton->click();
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
    EXPECT_EQ(ViewerAlert::initWithNibName(QString(), &parent, true, true, false, "t", "m", "", "x"), nullptr);
    {
        std::unique_ptr<ViewerAlert> a(alert(true, true, false));
        {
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
    EXPECT_EQ(FrameGeometry::frame(a.get()), QRectF(305, 275, 392, 152));
    EXPECT_EQ(a->parentWidget(), &parent);
    EXPECT_EQ(a->parentView, &parent);

    std::unique_ptr<ViewerAnchorAlert> anchor(ViewerAnchorAlert::initWithNibName(
        QStringLiteral("ViewerAnchorAlert"), &parent, true, true, false, "t", "note", "move?", "popup_icon_question"));
    EXPECT_EQ(FrameGeometry::frame(anchor.get()), QRectF(305, 255, 392, 192));
    EXPECT_EQ(FrameGeometry::frame(anchor->messageLabelView), QRectF(48, 81, 313, 57));
    EXPECT_EQ(FrameGeometry::frame(anchor->messageLabel2), QRectF(48, 60, 313, 17));
}

TEST_F(ViewerAlertTest, OneLineOrTwoLines)
{
    std::unique_ptr<ViewerAlert> one(alert(false, false, true));
    EXPECT_EQ(FrameGeometry::frame(one->messageLabel1), QRectF(48, 73, 313, 17));
    EXPECT_TRUE(one->messageLabel2->isHidden());
    EXPECT_EQ(one->messageLabel1->font().pointSizeF(), 14.0);

    std::unique_ptr<ViewerAlert> two(alert(true, true, false, QStringLiteral("second")));
    EXPECT_EQ(FrameGeometry::frame(two->messageLabel1), QRectF(48, 81, 313, 17));
    EXPECT_EQ(FrameGeometry::frame(two->messageLabel2), QRectF(48, 60, 313, 17));
    EXPECT_FALSE(two->messageLabel2->isHidden());
    EXPECT_EQ(two->messageLabel2->text(), QStringLiteral("second"));
    EXPECT_EQ(two->messageLabel1->font().pointSizeF(), 13.0);
    EXPECT_EQ(two->messageLabel2->font().pointSizeF(), 13.0);
    EXPECT_TRUE(two->noButton->isVisibleTo(two.get()));
    EXPECT_FALSE(two->confirmButton->isVisibleTo(two.get()));
}

TEST_F(ViewerAlertTest, MessagesAreShownAsPlainText)
{
    const QString markup = QStringLiteral("<b>bold</b> & <i>note</i>");
    std::unique_ptr<ViewerAlert> a(ViewerAlert::initWithNibName(QStringLiteral("ViewerAlert"), &parent, false, false,
                                                                true, markup, markup, markup, "popup_icon_caution"));
    for (QLabel *label : {a->titleLabel, a->messageLabel1, a->messageLabel2}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(label->text(), markup);
    }

    QString longNote;
    for (int i = 0; i < 60; ++i)
        longNote += QStringLiteral("<b>note</b> words that run on ");
    std::unique_ptr<ViewerAnchorAlert> anchor(ViewerAnchorAlert::initWithNibName(
        QStringLiteral("ViewerAnchorAlert"), &parent, true, true, false, "t", longNote, "", "popup_icon_question"));
    EXPECT_EQ(anchor->messageLabel1->toPlainText(), longNote);
    EXPECT_TRUE(anchor->messageLabel1->isReadOnly());
    EXPECT_EQ(anchor->messageLabel1->lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_EQ(anchor->messageLabel1->lineWrapColumnOrWidth(), 313);
    EXPECT_EQ(anchor->messageLabel1->font().pointSizeF(), 14.0);
    EXPECT_TRUE(anchor->messageLabel2->isHidden());
    parent.show();
    QCoreApplication::processEvents();
    EXPECT_GT(anchor->messageLabel1->verticalScrollBar()->maximum(), 0) << "a long note scrolls";
}

} // namespace
