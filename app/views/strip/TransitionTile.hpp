#pragma once

#include <QAbstractButton>

#include <optional>
#include <string>

namespace zoetra {

/// One choice of the transition picker: a 64 × 40 box with the type's symbol
/// over its display name, tinted with the accent while it is the current one.
/// "Cut" is the tile without a type.
class TransitionTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int tileWidth = 64;
    static constexpr int boxHeight = 40;

    TransitionTile(std::optional<std::string> type, QWidget* parent = nullptr);

    const std::optional<std::string>& type() const { return type_; }
    bool current() const { return current_; }
    void setCurrent(bool current);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::string> type_;
    bool current_ = false;
};

} // namespace zoetra
