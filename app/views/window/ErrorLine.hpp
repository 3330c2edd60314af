#pragma once

#include "app/views/kit/IconButton.hpp"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace zoetra {

class EditHistory;
class Notices;

/// The model's latest failure that has no place of its own on screen (a
/// failed edit or history move, a tool server that did not start, a desktop
/// without a code editor or file manager), as one red line across the window
/// with a close button. Closing it clears that failure on the model; a newer
/// failure of any kind replaces the line.
class ErrorLine : public QWidget {
    Q_OBJECT
public:
    ErrorLine(EditHistory& history, Notices& notices, QWidget* parent = nullptr);

    /// Follows the failures of `history` (another project's) from now on: a
    /// history failure on the line gives way to the new history's own.
    void followHistory(EditHistory& history);

    QString text() const;
    IconButton* closeButton() const { return close_; }

private:
    enum class Source { history, tool, desktop };
    void showFailure(Source source, const std::optional<std::string>& failure);
    void dismiss();

    EditHistory* history_;
    QMetaObject::Connection historyErrors_;
    Notices& notices_;
    Source shown_ = Source::history;
    QLabel* label_;
    IconButton* close_;
};

} // namespace zoetra
