#pragma once

#include "app/views/newvideo/NewVideoPlan.hpp"

#include "app/views/kit/IconButton.hpp"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zoetra {

class AgentAvailability;
class ColorWell;
class DisclosureHeader;
class FileChooser;
class FormatTile;
class PromptField;
class SegmentedControl;
class Stepper;
class StyleCard;

/// The sheet where every new video begins: the description, length, frame
/// format, style, optional brand (logo, up to four colours, font), music or a
/// tempo, and the project's name. "Create & Draft Storyboard" turns them into
/// the project's brief, closes the sheet and hands the brief, the logo and the
/// music to the opening operation, which makes the project and asks the agent
/// for a storyboard. The sheet writes nothing until then; its fields start afresh
/// with every sheet. Create waits for a described video and a found agent.
class NewVideoSheet : public QWidget {
    Q_OBJECT
public:
    /// Makes the project from the brief, the logo and the music, opens it and asks for its storyboard.
    using CreateVideo = std::function<void(Brief brief, std::optional<std::filesystem::path> logo,
                                           std::optional<std::filesystem::path> music)>;

    NewVideoSheet(const AgentAvailability& agentAvailability, CreateVideo createVideo,
                  std::shared_ptr<FileChooser> files, QWidget* parent = nullptr);

    static constexpr QSize sheetSize{680, 760};
    /// `sheetSize`; on a screen with less room the form scrolls above the footer.
    QSize sizeHint() const override;

    const newVideo::Fields& fields() const { return fields_; }

    /// Builds the brief, closes the sheet and starts the video.
    void create();
    void chooseLogo();
    void chooseMusic();

    QPlainTextEdit& promptEditor() const;
    QLineEdit& nameField() const { return *nameField_; }
    QPushButton& createButton() const { return *createButton_; }
    QPushButton& cancelButton() const { return *cancelButton_; }
    SegmentedControl& lengthPicker() const { return *lengthPicker_; }
    /// The length picker's segment titles, in order.
    const QStringList& lengthTitles() const { return lengthTitles_; }
    Stepper& lengthStepper() const { return *lengthStepper_; }
    FormatTile& formatTile(VideoFormat format) const { return *formatTiles_.at(format); }
    const std::vector<StyleCard*>& styleCards() const { return styleCards_; }
    QPlainTextEdit& styleNotesField() const { return *styleNotes_; }
    DisclosureHeader& brandHeader() const { return *brandHeader_; }
    QWidget& brandContent() const { return *brandContent_; }
    QPushButton& logoButton() const { return *logoButton_; }
    QPushButton& logoRemoveButton() const { return *logoRemove_; }
    const std::vector<ColorWell*>& colorWells() const { return colorWells_; }
    IconButton& addColorButton() const { return *addColor_; }
    IconButton& removeColorButton() const { return *removeColor_; }
    QLineEdit& fontField() const { return *fontField_; }
    QPushButton& chooseSongButton() const { return *chooseSong_; }
    Stepper& tempoStepper() const { return *tempoStepper_; }
    QLabel& tempoLabel() const { return *tempoLabel_; }
    QLabel& musicName() const { return *musicName_; }
    QPushButton& musicRemoveButton() const { return *musicRemove_; }
    QLabel& musicHint() const { return *musicHint_; }

private:
    QWidget* makeHeader();
    QWidget* makePrompt();
    QWidget* makeLengthAndFormat();
    QWidget* makeStyle();
    QWidget* makeBrand();
    QWidget* makeMusic();
    QWidget* makeFooter();
    void setLength(double seconds);
    void showLength();
    void addBrandColor();
    void removeBrandColor();
    void showBrand();
    void showMusic();
    void followPrompt();
    void followAgent();

    const AgentAvailability& agentAvailability_;
    CreateVideo createVideo_;
    std::shared_ptr<FileChooser> files_;
    newVideo::Fields fields_;

    PromptField* prompt_ = nullptr;
    QHBoxLayout* lengthRow_ = nullptr;
    SegmentedControl* lengthPicker_ = nullptr;
    QStringList lengthTitles_;
    Stepper* lengthStepper_ = nullptr;
    std::map<VideoFormat, FormatTile*> formatTiles_;
    std::vector<StyleCard*> styleCards_;
    QPlainTextEdit* styleNotes_ = nullptr;
    DisclosureHeader* brandHeader_ = nullptr;
    QWidget* brandContent_ = nullptr;
    QPushButton* logoButton_ = nullptr;
    QPushButton* logoRemove_ = nullptr;
    QHBoxLayout* colorRow_ = nullptr;
    std::vector<ColorWell*> colorWells_;
    IconButton* addColor_ = nullptr;
    IconButton* removeColor_ = nullptr;
    QLineEdit* fontField_ = nullptr;
    QWidget* tempoGroup_ = nullptr;
    QWidget* musicGroup_ = nullptr;
    QPushButton* chooseSong_ = nullptr;
    Stepper* tempoStepper_ = nullptr;
    QLabel* tempoLabel_ = nullptr;
    QLabel* musicName_ = nullptr;
    QPushButton* musicRemove_ = nullptr;
    QLabel* musicHint_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* createButton_ = nullptr;
};

} // namespace zoetra
