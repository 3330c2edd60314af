#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace zoetra {

/// A symbol followed by a short text, both in the secondary style: the
/// transport's "Bar 2 · Beat 1" and the whole video's scene name.
class SymbolLabel : public QWidget {
    Q_OBJECT
public:
    explicit SymbolLabel(QWidget* parent = nullptr);

    void setContent(const QString& symbol, const QString& text);
    QString symbol() const { return symbol_; }
    QString text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QString text_;
};

} // namespace zoetra
