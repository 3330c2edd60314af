#pragma once

#include <QSplitter>

namespace zoetra {

/// A splitter whose handles are one-pixel lines in the separator colour. Each
/// handle fills itself from a palette of its own: a style sheet or a palette
/// on the splitter would reach every field and button inside its panes.
class SeparatorSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit SeparatorSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace zoetra
