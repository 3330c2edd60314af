#pragma once

#include <QPlainTextEdit>

namespace zoetra {

/// A borderless plain-text field that grows downwards with its text between
/// a least and a most number of lines, showing its placeholder while empty.
/// Every keystroke is reported at once (`edited`); nothing waits for Return
/// or the loss of focus. While the field has focus the user's text stays as
/// typed; a value set meanwhile shows once the field is left.
///
///   auto* mood = new GrowingTextField("Calm, precise…", brand::systemFont(24), 2, 6);
///   connect(mood, &GrowingTextField::edited, [&](const QString& text) { bind.set(text.toStdString()); });
///   mood->setValue(QString::fromStdString(bind.get()));   // on every change of the model
class GrowingTextField : public QPlainTextEdit {
    Q_OBJECT
public:
    GrowingTextField(const QString& placeholder, const QFont& font, int minimumLines, int maximumLines,
                     QWidget* parent = nullptr);

    void setValue(const QString& value);
    /// Draws the text (not the placeholder) in `color`.
    void setTextColor(const QColor& color);

    int minimumLines() const { return minimumLines_; }
    int maximumLines() const { return maximumLines_; }
    /// The lines the field's height makes room for at `width`.
    int shownLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void edited(const QString& text);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The text's lines when wrapped at `width`.
    int wrappedLines(int width) const;
    void showValue();

    int minimumLines_;
    int maximumLines_;
    QString value_;
    bool showing_ = false;
};

} // namespace zoetra
