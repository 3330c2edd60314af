#pragma once

#include <QToolButton>

class QMenu;

namespace zoetra {

/// The "…" button of an inspector header: a borderless 22-point button that
/// opens its menu on press, without the menu arrow.
class EllipsisMenu : public QToolButton {
    Q_OBJECT
public:
    explicit EllipsisMenu(QWidget* parent = nullptr);

    /// The menu it opens; items are added by the owner.
    QMenu* items() const { return menu(); }
};

} // namespace zoetra
