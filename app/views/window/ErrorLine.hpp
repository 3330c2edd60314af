#pragma once

#include "app/views/kit/IconButton.hpp"

#include <QWidget>

#include <optional>
#include <string>

class QLabel;

namespace zoetra {

class EditHistory;
class Notices;
class OpenProject;

/// The model's latest failure that has no place of its own on screen (a
/// failed edit or history move, a tool server that did not start, a desktop
/// without a code editor or file manager, a folder that did not open or a
/// project that no longer loads while another one is on screen, agent notes
/// of the opened project that were left as they were), as one red
/// line across the window with a close button. Closing it clears that
/// failure on the model; a newer failure of any kind replaces the line.
/// Without a project on screen, the stage shows a load failure itself.
class ErrorLine : public QWidget {
    Q_OBJECT
public:
    ErrorLine(EditHistory& history, OpenProject& openProject, Notices& notices, QWidget* parent = nullptr);

    /// Follows the failures of another project's session from now on: a
    /// failure of the session left gives way to the new session's own.
    void followSession(EditHistory& history, OpenProject& openProject);

    QString text() const;
    IconButton* closeButton() const { return close_; }

private:
    enum class Source { history, load, tool, desktop, notes };
    void showFailure(Source source, const std::optional<std::string>& failure);
    void showLoadFailure();
    void dismiss();

    EditHistory* history_;
    OpenProject* openProject_;
    QMetaObject::Connection historyErrors_;
    QMetaObject::Connection loadErrors_;
    Notices& notices_;
    Source shown_ = Source::history;
    QLabel* label_;
    IconButton* close_;
};

} // namespace zoetra
