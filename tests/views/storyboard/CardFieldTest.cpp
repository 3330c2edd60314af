#include "app/views/storyboard/CardField.hpp"

#include "app/views/kit/BrandFonts.hpp"

#include <QBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace zoetra {
namespace {

/// A card field and another field to move the focus to, in an active window.
class CardFieldWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* stack = new QVBoxLayout(&window_);
        stack->addWidget(field_);
        stack->addWidget(elsewhere_);
        window_.resize(260, 160);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        // The window gave the field the focus; each test starts outside it.
        elsewhere_->setFocus();
    }

    /// Focuses the field and replaces its text by typing `text`.
    void type(const QString& text)
    {
        field_->setFocus();
        field_->selectAll();
        QTest::keyClicks(field_, text);
    }

    QWidget window_;
    CardField* field_ = new CardField("Add visual\u2026", brand::systemFont(12));
    QLineEdit* elsewhere_ = new QLineEdit;
    QSignalSpy commits_{field_, &CardField::commitRequested};
};

TEST_F(CardFieldWindow, aReloadWhileTypingKeepsTheDraftAndLeavingStoresIt)
{
    field_->setStored("Stored");
    type("Typed");
    field_->setStored("Reloaded by the agent");
    EXPECT_EQ(field_->toPlainText(), "Typed");
    EXPECT_TRUE(commits_.isEmpty());

    elsewhere_->setFocus();
    ASSERT_EQ(commits_.size(), 1);
    EXPECT_EQ(commits_[0][0].toString(), "Typed");
}

TEST_F(CardFieldWindow, returnCommitsOnlyAChangedText)
{
    field_->setStored("Same");
    field_->setFocus();
    QTest::keyClick(field_, Qt::Key_Return);
    EXPECT_TRUE(commits_.isEmpty()) << "an unchanged Return calls nothing";
    EXPECT_EQ(field_->toPlainText(), "Same") << "and Return starts no new line";

    type("Other");
    QTest::keyClick(field_, Qt::Key_Return);
    ASSERT_EQ(commits_.size(), 1);
    EXPECT_EQ(commits_[0][0].toString(), "Other");
    EXPECT_TRUE(field_->hasFocus());
}

TEST_F(CardFieldWindow, aStoredTextShowsAtOnceWhileNotEditingAndAnEmptiedFieldCommitsTheEmptyText)
{
    field_->setStored("Before");
    field_->setStored("After");
    EXPECT_EQ(field_->toPlainText(), "After");

    field_->setFocus();
    field_->selectAll();
    QTest::keyClick(field_, Qt::Key_Backspace);
    elsewhere_->setFocus();
    ASSERT_EQ(commits_.size(), 1);
    EXPECT_EQ(commits_[0][0].toString(), "");
}

TEST_F(CardFieldWindow, growsWithItsTextFromOneToSixLines)
{
    const int line = QFontMetrics(field_->font()).lineSpacing();
    field_->setStored("One line");
    EXPECT_NEAR(field_->heightForWidth(200), line, 2);
    field_->setStored("1\n2\n3");
    EXPECT_NEAR(field_->heightForWidth(200), 3 * line, 3);
    field_->setStored("1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_NEAR(field_->heightForWidth(200), 6 * line, 3);
}

} // namespace
} // namespace zoetra
