#pragma once

#include "app/views/kit/IconButton.hpp"

#include <QWidget>

#include <string>

class QLabel;

namespace zoetra {

/// The capsule above the composer's text naming the layer the message will
/// be about: the layer type's symbol and the layer's name in its lane colour,
/// and a button that clears the selection.
class LayerChip : public QWidget {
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor color_;
    QLabel* icon_;
    QLabel* name_;
    IconButton* remove_;
};

} // namespace zoetra
