#pragma once

#include "app/views/onboarding/PermissionsRules.hpp"

#include <QWidget>

class QLabel;

namespace zoetra {

/// One preset of how much the agent may do alone, as a card that is clicked
/// as a whole: its title with a mark (lime check when highlighted, faint
/// circle otherwise) over its text, on the raised ink with a lime edge when
/// highlighted.
class AutonomyCard : public QWidget {
    Q_OBJECT
public:
    explicit AutonomyCard(permissionsRules::Autonomy autonomy, QWidget* parent = nullptr);

    permissionsRules::Autonomy autonomy() const { return autonomy_; }
    void setHighlighted(bool highlighted);
    bool highlighted() const { return highlighted_; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    permissionsRules::Autonomy autonomy_;
    bool highlighted_ = false;
    QLabel* mark_;
};

} // namespace zoetra
