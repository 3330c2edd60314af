#pragma once

#include <QSplitter>

namespace zoetra {

/// A splitter whose handles are one-pixel lines in the separator colour. The
/// handles paint themselves: a style sheet on the splitter would restyle every
/// field and button inside its panes.
class SeparatorSplitter : public QSplitter {
    Q_OBJECT
public:
    explicit SeparatorSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};

} // namespace zoetra
