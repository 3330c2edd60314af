#pragma once

#include <QWidget>

#include <memory>

class QKeyEvent;
class QScrollArea;

namespace zoetra {

class AgentAvailability;
class AgentChoice;
class AgentTurns;
class ArtDirectionBoard;
class ArtDirectionHeader;
class ArtDirectionRequests;
class ErrorBanner;
class FileChooser;
class ProjectArtDirection;
class ProjectFiles;
class OpenProject;
class StartingPoint;
class WebsiteImportCard;

/// The art direction sheet, 1000 × 780 where the screen holds it and shorter
/// where it does not (its column scrolls): the header over a scrolling column of
/// the error banner (while the file cannot be read), the website import's
/// card (while an import is present), and then either the starting point
/// (no art direction and no error) or the board. It follows the model on
/// every change and keeps no copy of the art direction; it opens with no text
/// field focused. Return in a field commits that field and nothing else: it
/// never reaches a default button of the dialog around the sheet. It asks to be
/// closed through `dismissRequested`.
///
///   sheet->setContentFactory([&] { return new ArtDirectionView(concerns, files); });
class ArtDirectionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 1000;
    static constexpr int sheetHeight = 780;
    /// The shortest it gets: the header over a few lines of its column.
    static constexpr int shortestHeight = 360;

    /// What the sheet draws and calls.
    struct Concerns {
        ProjectArtDirection& artDirection;
        ArtDirectionRequests& requests;
        const OpenProject& openProject;
        ProjectFiles& projectFiles;
        const AgentAvailability& agentAvailability;
        const AgentChoice& agents;
        /// The turn that repairs an unreadable file.
        AgentTurns& turns;
    };

    ArtDirectionView(Concerns concerns, std::shared_ptr<FileChooser> files, QWidget* parent = nullptr);

    QSize sizeHint() const override { return {sheetWidth, sheetHeight}; }

    ArtDirectionHeader& header() const { return *header_; }
    ErrorBanner& errorBanner() const { return *banner_; }
    WebsiteImportCard& importCard() const { return *importCard_; }
    StartingPoint& startingPoint() const { return *startingPoint_; }
    ArtDirectionBoard& board() const { return *board_; }
    QScrollArea& scrollArea() const { return *scroll_; }

signals:
    void dismissRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refresh();

    Concerns concerns_;
    ArtDirectionHeader* header_;
    ErrorBanner* banner_;
    WebsiteImportCard* importCard_;
    StartingPoint* startingPoint_;
    ArtDirectionBoard* board_;
    QScrollArea* scroll_;
};

} // namespace zoetra
