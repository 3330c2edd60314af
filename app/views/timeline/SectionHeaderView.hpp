#pragma once

#include "app/views/timeline/LayerSections.hpp"

#include <QWidget>

namespace zoetra {

/// The 22-point header above a section of layer rows: its symbol, its title in
/// capitals and its detail, on a faint band of the primary colour.
class SectionHeaderView : public QWidget {
    Q_OBJECT
public:
    explicit SectionHeaderView(LayerSections::Header header, QWidget* parent = nullptr);

    const LayerSections::Header& header() const { return header_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LayerSections::Header header_;
};

} // namespace zoetra
