#pragma once

#include <QWidget>

namespace zoetra {

/// The up-and-down chevrons that end a picker's well, 8 wide, in tertiary text.
class FieldChevron : public QWidget {
    Q_OBJECT
public:
    explicit FieldChevron(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zoetra
