#pragma once

#include "app/views/kit/Card.hpp"
#include "app/views/onboarding/PermissionsPlan.hpp"

class QLabel;

namespace zoetra {

/// One preset of how much the agent may do alone, as a card that is clicked
/// as a whole: its title with a mark (lime check when highlighted, faint
/// circle otherwise) over its text, on the raised ink with a lime ring when
/// highlighted.
class AutonomyCard : public Card {
    Q_OBJECT
public:
    explicit AutonomyCard(permissionsPlan::Autonomy autonomy, QWidget* parent = nullptr);

    permissionsPlan::Autonomy autonomy() const { return autonomy_; }
    void setHighlighted(bool highlighted);
    bool highlighted() const { return selected(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    permissionsPlan::Autonomy autonomy_;
    QLabel* mark_;
};

} // namespace zoetra
