#pragma once

#include "app/views/kit/Card.hpp"

namespace zoetra {

/// The dark rounded card of the welcome flow's steps: the content with 16 of
/// padding on the brand's raised ink, corner radius 14, a faint white edge
/// and a deep shadow below. The caller sets its width.
class Panel : public Card {
    Q_OBJECT
public:
    explicit Panel(QWidget* content, QWidget* parent = nullptr);
};

} // namespace zoetra
