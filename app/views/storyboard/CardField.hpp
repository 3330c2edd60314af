#pragma once

#include "app/views/storyboard/CardDraft.hpp"

#include <QTextEdit>

#include <optional>
#include <utility>

namespace zoetra {

/// One editable text of a storyboard card: a borderless plain-text field that
/// grows with its text from 1 to 6 lines and shows its placeholder while
/// empty. The user edits a draft (see `CardDraft`); Return, or leaving the
/// field, asks for the draft to be stored when it differs from the stored
/// text. Alt+Return starts a new line.
///
///   auto* visual = new CardField("Add visual…", brand::systemFont(12));
///   connect(visual, &CardField::commitRequested,
///           [&](const QString& text) { requests.editCard(id, "visual", text.toStdString()); });
///   visual->setStored(card.visual);   // after every reload
class CardField : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int maxLines = 6;

    CardField(const QString& placeholder, const QFont& font, CardDraft::Blank blank = CardDraft::Blank::allowed,
              QWidget* parent = nullptr);

    /// The model's text; it replaces the draft unless the field has focus.
    void setStored(const QString& text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// The user finished an edit that changed the text. The receiver stores it
    /// (the model reloads, and `setStored` follows) before it returns.
    void commitRequested(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void finishEditing();
    /// Puts the draft on screen when the user did not type it.
    void showDraft();

    CardDraft draft_;
    /// The last width measured and the height it gave, until the text changes.
    mutable std::optional<std::pair<int, int>> measured_;
};

} // namespace zoetra
