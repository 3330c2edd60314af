#pragma once

#include "app/views/kit/Card.hpp"
#include "app/views/kit/IconButton.hpp"

#include <string>

class QLabel;

namespace zoetra {

/// The capsule above the composer's text naming the layer the message will
/// be about: the layer type's symbol and the layer's name in its lane colour,
/// and a button that clears the selection, on the lane colour at 12 %.
class LayerChip : public Card {
    Q_OBJECT
public:
    explicit LayerChip(QWidget* parent = nullptr);

    void setLayer(const std::string& name, const std::string& type);

    const QString& symbol() const { return symbol_; }
    const QColor& color() const { return color_; }
    QString name() const;
    IconButton* removeButton() const { return remove_; }

signals:
    void removeRequested();

private:
    QString symbol_;
    QColor color_;
    QLabel* icon_;
    QLabel* name_;
    IconButton* remove_;
};

} // namespace zoetra
