#include "app/views/newvideo/NewVideoSheet.hpp"

#include "app/model/AgentAvailability.hpp"
#include "app/model/FileChooser.hpp"
#include "app/model/ProjectMusic.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/BrandTile.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/ColorText.hpp"
#include "app/views/kit/ColorWell.hpp"
#include "app/views/kit/IconButton.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/Section.hpp"
#include "app/views/kit/SegmentedControl.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SeparatorLine.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/newvideo/DisclosureHeader.hpp"
#include "app/views/newvideo/FormatTile.hpp"
#include "app/views/newvideo/PromptField.hpp"
#include "app/views/newvideo/Stepper.hpp"
#include "app/views/newvideo/StyleCard.hpp"
#include "app/views/kit/Sheet.hpp"
#include "kit/core/documents/StylePreset.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr int newVideoInset = 26;
constexpr int newVideoBrandLabelWidth = 60;
constexpr int newVideoNotesMaxLines = 3;

QVBoxLayout* newVideoColumn(int spacing, QWidget* owner = nullptr)
{
    auto* layout = owner ? new QVBoxLayout(owner) : new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* newVideoRow(int spacing, QWidget* owner = nullptr)
{
    auto* layout = owner ? new QHBoxLayout(owner) : new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QPushButton* standardButton(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setAutoDefault(false);
    return button;
}

QString fileNameOf(const std::filesystem::path& file) { return QString::fromStdString(file.filename().string()); }

/// Asks for a file, then hands it to the sheet unless the sheet closed meanwhile.
QCoro::Task<void> askForSheetFile(QPointer<NewVideoSheet> sheet, std::shared_ptr<FileChooser> files,
                                  std::string prompt, std::vector<std::string> extensions,
                                  std::function<void(NewVideoSheet&, std::filesystem::path)> use)
{
    QCoro::Task<std::optional<std::filesystem::path>> asking =
        files->chooseFile(std::move(prompt), std::move(extensions));
    const std::optional<std::filesystem::path> chosen = co_await std::move(asking);
    if (sheet && chosen)
        use(*sheet, *chosen);
}

} // namespace

NewVideoSheet::NewVideoSheet(const AgentAvailability& agentAvailability, CreateVideo createVideo,
                             std::shared_ptr<FileChooser> files, QWidget* parent)
    : QWidget(parent), agentAvailability_(agentAvailability), createVideo_(std::move(createVideo)),
      files_(std::move(files))
{
    // As tall as the screen lets it be, up to its own height: its form scrolls
    // and the footer stays under it.
    setFixedWidth(sheetSize.width());
    setWindowTitle(QStringLiteral("New Video"));
    auto* layout = newVideoColumn(0, this);

    auto* form = new QWidget;
    auto* blocks = newVideoColumn(22, form);
    blocks->setContentsMargins(newVideoInset, newVideoInset, newVideoInset, newVideoInset);
    blocks->addWidget(makeHeader());
    blocks->addWidget(makePrompt());
    blocks->addWidget(makeLengthAndFormat());
    blocks->addWidget(makeStyle());
    blocks->addWidget(makeBrand());
    blocks->addWidget(makeMusic());
    blocks->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setAccessibleName(QStringLiteral("New video"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The form's fields are the stops; the sheet scrolls to the one the keyboard is on.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    layout->addWidget(scroll, 1);

    QFrame* divider = separatorLine(QFrame::HLine);
    layout->addWidget(divider);
    layout->addWidget(makeFooter());

    connect(&agentAvailability_, &AgentAvailability::installationChanged, this, &NewVideoSheet::followAgent);
    followPrompt();
}

QSize NewVideoSheet::sizeHint() const { return sheetSize; }

QWidget* NewVideoSheet::makeHeader()
{
    auto* header = new QWidget;
    auto* row = newVideoRow(12, header);
    row->addWidget(new BrandTile(QStringLiteral("sparkles.rectangle.stack"), 42), 0, Qt::AlignVCenter);
    auto* titles = newVideoColumn(2);
    titles->addWidget(plainLabel(brand::systemFont(18, QFont::DemiBold), semantic::primaryText(),
                                 QStringLiteral("New Video")));
    auto* subtitle = plainLabel(
        brand::systemFont(12), semantic::secondaryText(),
        QStringLiteral("Describe it, and the agent drafts a storyboard you can shape before anything is animated."));
    subtitle->setWordWrap(true);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    return header;
}

QWidget* NewVideoSheet::makePrompt()
{
    prompt_ = new PromptField;
    connect(&prompt_->editor(), &QPlainTextEdit::textChanged, this, [this] {
        fields_.prompt = prompt_->editor().toPlainText().toStdString();
        followPrompt();
    });
    return new Section(QStringLiteral("What's the video about?"), prompt_);
}

QWidget* NewVideoSheet::makeLengthAndFormat()
{
    auto* both = new QWidget;
    auto* row = newVideoRow(28, both);

    auto* length = new QWidget;
    lengthRow_ = newVideoRow(10, length);
    lengthStepper_ = new Stepper(QStringLiteral("Seconds"));
    connect(lengthStepper_, &Stepper::stepped, this,
            [this](int direction) { setLength(newVideo::lengthRange.stepped(fields_.seconds, direction)); });
    lengthRow_->addWidget(lengthStepper_, 0, Qt::AlignVCenter);
    showLength();
    row->addWidget(new Section(QStringLiteral("Length"), length), 0, Qt::AlignTop);

    auto* formats = new QWidget;
    auto* tiles = newVideoRow(8, formats);
    for (const VideoFormat format : allVideoFormats) {
        auto* tile = new FormatTile(format);
        tile->setChecked(format == fields_.format);
        connect(tile, &FormatTile::clicked, this, [this, format] { fields_.format = format; });
        formatTiles_[format] = tile;
        tiles->addWidget(tile);
    }
    row->addWidget(new Section(QStringLiteral("Format"), formats), 0, Qt::AlignTop);
    row->addStretch(1);
    return both;
}

void NewVideoSheet::setLength(double seconds)
{
    fields_.seconds = seconds;
    showLength();
}

void NewVideoSheet::showLength()
{
    const newVideo::LengthSegments segments = newVideo::lengthSegments(fields_.seconds);
    QStringList titles;
    for (const double seconds : segments.seconds)
        titles << QString::fromStdString(newVideo::lengthLabel(seconds));
    if (!lengthPicker_ || lengthTitles_ != titles) {
        auto* picker = new SegmentedControl(titles);
        picker->setAccessibleName(QStringLiteral("Length"));
        picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (lengthPicker_) {
            lengthRow_->replaceWidget(lengthPicker_, picker);
            // The old picker may be the one whose choice brought us here: it goes once that is done.
            lengthPicker_->hide();
            lengthPicker_->deleteLater();
        } else {
            lengthRow_->insertWidget(0, picker, 0, Qt::AlignVCenter);
        }
        lengthPicker_ = picker;
        lengthTitles_ = titles;
        connect(picker, &SegmentedControl::currentIndexChanged, this, [this](int index) {
            const newVideo::LengthSegments shown = newVideo::lengthSegments(fields_.seconds);
            if (index >= 0 && std::size_t(index) < shown.seconds.size())
                setLength(shown.seconds[std::size_t(index)]);
        });
    }
    {
        const QSignalBlocker quiet(lengthPicker_);
        lengthPicker_->setCurrentIndex(int(segments.selected));
    }
    lengthStepper_->setValue(fields_.seconds, newVideo::lengthRange,
                             QString::fromStdString(newVideo::lengthLabel(fields_.seconds)));
}

QWidget* NewVideoSheet::makeStyle()
{
    auto* style = new QWidget;
    auto* column = newVideoColumn(10, style);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    const auto& presets = StylePreset::all();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const StylePreset& preset = presets[i];
        auto* card = new StyleCard(QString::fromStdString(preset.id), QString::fromStdString(preset.name),
                                   QString::fromStdString(preset.summary));
        card->setChecked(preset.id == fields_.style);
        connect(card, &StyleCard::clicked, this, [this, id = preset.id] { fields_.style = id; });
        styleCards_.push_back(card);
        grid->addWidget(card, int(i / 3), int(i % 3));
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);

    styleNotes_ = new QPlainTextEdit;
    styleNotes_->setPlaceholderText(QStringLiteral("Anything else about the look? References, mood, things to avoid\u2026"));
    styleNotes_->setFont(brand::systemFont(13));
    styleNotes_->setTabChangesFocus(true);
    styleNotes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleNotes_->setAccessibleName(QStringLiteral("Style notes"));
    const auto fitNotes = [this] {
        const QFontMetrics metrics(styleNotes_->font());
        const int lines = std::clamp(int(styleNotes_->document()->size().height()), 1, newVideoNotesMaxLines);
        styleNotes_->setFixedHeight(lines * metrics.lineSpacing() + 2 * int(styleNotes_->document()->documentMargin()) +
                                    2 * styleNotes_->frameWidth());
    };
    connect(styleNotes_, &QPlainTextEdit::textChanged, this, [this, fitNotes] {
        fields_.styleNotes = styleNotes_->toPlainText().toStdString();
        fitNotes();
    });
    connect(styleNotes_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            fitNotes);
    fitNotes();
    column->addWidget(styleNotes_);
    return new Section(QStringLiteral("Style"), style);
}

QWidget* NewVideoSheet::makeBrand()
{
    auto* brandGroup = new QWidget;
    auto* column = newVideoColumn(10, brandGroup);
    brandHeader_ = new DisclosureHeader(QStringLiteral("Brand"), QStringLiteral("  optional"));
    column->addWidget(brandHeader_, 0, Qt::AlignLeft);

    brandContent_ = new QWidget;
    auto* rows = newVideoColumn(12, brandContent_);
    const auto brandRow = [&](const QString& label) {
        auto* row = newVideoRow(10);
        auto* title = plainLabel(brand::systemFont(12), semantic::secondaryText(), label);
        title->setMinimumWidth(newVideoBrandLabelWidth);
        row->addWidget(title);
        rows->addLayout(row);
        return row;
    };

    QHBoxLayout* logo = brandRow(QStringLiteral("Logo"));
    logoButton_ = standardButton(QStringLiteral("Choose\u2026"));
    connect(logoButton_, &QPushButton::clicked, this, &NewVideoSheet::chooseLogo);
    logo->addWidget(logoButton_);
    logoRemove_ = new Button(Button::Kind::borderless, QStringLiteral("Remove"));
    connect(logoRemove_, &QPushButton::clicked, this, [this] {
        fields_.logo.reset();
        showBrand();
    });
    logo->addWidget(logoRemove_);
    logo->addStretch(1);

    colorRow_ = brandRow(QStringLiteral("Colours"));
    addColor_ = new IconButton(QStringLiteral("plus.circle"), QStringLiteral("Add colour"));
    addColor_->setSymbolSize(16);
    connect(addColor_, &IconButton::clicked, this, &NewVideoSheet::addBrandColor);
    removeColor_ = new IconButton(QStringLiteral("minus.circle"), QStringLiteral("Remove colour"));
    removeColor_->setSymbolSize(16);
    connect(removeColor_, &IconButton::clicked, this, &NewVideoSheet::removeBrandColor);
    colorRow_->addWidget(addColor_);
    colorRow_->addWidget(removeColor_);
    colorRow_->addStretch(1);

    QHBoxLayout* font = brandRow(QStringLiteral("Font"));
    fontField_ = new QLineEdit;
    fontField_->setFixedWidth(200);
    fontField_->setPlaceholderText(QStringLiteral("e.g. Poppins"));
    fontField_->setAccessibleName(QStringLiteral("Font"));
    connect(fontField_, &QLineEdit::textChanged, this, [this](const QString& text) { fields_.font = text.toStdString(); });
    font->addWidget(fontField_);
    font->addStretch(1);

    brandContent_->setVisible(false);
    column->addWidget(brandContent_);
    connect(brandHeader_, &DisclosureHeader::toggled, brandContent_, &QWidget::setVisible);
    showBrand();
    return brandGroup;
}

void NewVideoSheet::addBrandColor()
{
    if (!newVideo::colorButtons(fields_.colors.size()).plus)
        return;
    const QColor accent = semantic::accent();
    fields_.colors.push_back({accent.redF(), accent.greenF(), accent.blueF()});
    showBrand();
}

void NewVideoSheet::removeBrandColor()
{
    if (fields_.colors.empty())
        return;
    fields_.colors.pop_back();
    showBrand();
}

void NewVideoSheet::showBrand()
{
    logoButton_->setText(fields_.logo ? plainMenuText(fileNameOf(*fields_.logo)) : QStringLiteral("Choose\u2026"));
    logoRemove_->setVisible(fields_.logo.has_value());

    while (colorWells_.size() > fields_.colors.size()) {
        delete colorWells_.back();
        colorWells_.pop_back();
    }
    while (colorWells_.size() < fields_.colors.size()) {
        const std::size_t index = colorWells_.size();
        auto* well = new ColorWell;
        connect(well, &ColorWell::colorPicked, this, [this, index](const QColor& picked) {
            if (index < fields_.colors.size())
                fields_.colors[index] = {picked.redF(), picked.greenF(), picked.blueF()};
        });
        colorRow_->insertWidget(int(index) + 1, well);
        colorWells_.push_back(well);
    }
    for (std::size_t i = 0; i < colorWells_.size(); ++i) {
        const hexColor::RGB& color = fields_.colors[i];
        colorWells_[i]->setColor(QColor::fromRgbF(float(color.red), float(color.green), float(color.blue)));
    }
    const newVideo::ColorButtons buttons = newVideo::colorButtons(fields_.colors.size());
    addColor_->setVisible(buttons.plus);
    removeColor_->setVisible(buttons.minus);
}

QWidget* NewVideoSheet::makeMusic()
{
    auto* music = new QWidget;
    auto* row = newVideoRow(10, music);

    tempoGroup_ = new QWidget;
    auto* tempo = newVideoRow(10, tempoGroup_);
    chooseSong_ = standardButton(QStringLiteral("Choose Song\u2026"));
    chooseSong_->setIcon(symbols::icon(QStringLiteral("waveform.badge.plus"), semantic::primaryText()));
    connect(chooseSong_, &QPushButton::clicked, this, &NewVideoSheet::chooseMusic);
    tempo->addWidget(chooseSong_);
    tempo->addWidget(plainLabel(brand::systemFont(11.5), semantic::secondaryText(), QStringLiteral("or no music, at")));
    tempoStepper_ = new Stepper(QStringLiteral("Tempo"));
    connect(tempoStepper_, &Stepper::stepped, this, [this](int direction) {
        fields_.bpm = newVideo::tempoRange.stepped(fields_.bpm, direction);
        showMusic();
    });
    tempoLabel_ = plainLabel(brand::systemFont(12.5, QFont::Medium), semantic::primaryText());
    tempo->addWidget(tempoLabel_);
    tempo->addWidget(tempoStepper_);
    tempo->addStretch(1);
    row->addWidget(tempoGroup_, 1);

    musicGroup_ = new QWidget;
    auto* chosen = newVideoRow(10, musicGroup_);
    auto* note = new QLabel;
    note->setPixmap(symbols::icon(QStringLiteral("music.note"), semantic::primaryText()).pixmap(14, 14));
    chosen->addWidget(note);
    musicName_ = plainLabel(brand::systemFont(12.5, QFont::Medium), semantic::primaryText());
    chosen->addWidget(musicName_);
    musicRemove_ = new Button(Button::Kind::borderless, QStringLiteral("Remove"));
    connect(musicRemove_, &QPushButton::clicked, this, [this] {
        fields_.music.reset();
        showMusic();
    });
    chosen->addWidget(musicRemove_);
    chosen->addStretch(1);
    musicHint_ = plainLabel(brand::systemFont(11), semantic::tertiaryText(),
                            QStringLiteral("The storyboard is planned on its beats and phrases."));
    chosen->addWidget(musicHint_);
    row->addWidget(musicGroup_, 1);

    showMusic();
    return new Section(QStringLiteral("Music"), music);
}

void NewVideoSheet::showMusic()
{
    const bool chosen = fields_.music.has_value();
    tempoGroup_->setVisible(!chosen);
    musicGroup_->setVisible(chosen);
    musicName_->setText(chosen ? fileNameOf(*fields_.music) : QString());
    const QString tempo = QString::fromStdString(newVideo::tempoLabel(fields_.bpm));
    tempoLabel_->setText(tempo);
    tempoStepper_->setValue(fields_.bpm, newVideo::tempoRange, tempo);
}

QWidget* NewVideoSheet::makeFooter()
{
    auto* footer = new QWidget;
    auto* row = newVideoRow(10, footer);
    row->setContentsMargins(newVideoInset, 16, newVideoInset, 16);
    nameField_ = new QLineEdit;
    nameField_->setFixedWidth(240);
    nameField_->setAccessibleName(QStringLiteral("Project name"));
    connect(nameField_, &QLineEdit::textChanged, this, [this](const QString& text) { fields_.name = text.toStdString(); });
    row->addWidget(nameField_);
    row->addStretch(1);
    cancelButton_ = standardButton(QStringLiteral("Cancel"));
    connect(cancelButton_, &QPushButton::clicked, this, [this] { Sheet::dismiss(this); });
    row->addWidget(cancelButton_);
    // "&&" shows one ampersand rather than marking a mnemonic.
    createButton_ = new Button(Button::Kind::accent, QStringLiteral("Create && Draft Storyboard"));
    createButton_->setDefault(true);
    connect(createButton_, &QPushButton::clicked, this, &NewVideoSheet::create);
    row->addWidget(createButton_);
    return footer;
}

QPlainTextEdit& NewVideoSheet::promptEditor() const { return prompt_->editor(); }

void NewVideoSheet::followPrompt()
{
    if (nameField_)
        nameField_->setPlaceholderText(QString::fromStdString(newVideo::suggestedName(fields_.prompt)));
    followAgent();
}

void NewVideoSheet::followAgent()
{
    const bool agentFound = agentAvailability_.installation().has_value();
    if (createButton_)
        createButton_->setEnabled(newVideo::canCreate(fields_.prompt, agentFound));
}

void NewVideoSheet::create()
{
    if (!newVideo::canCreate(fields_.prompt, agentAvailability_.installation().has_value()))
        return;
    const Brief brief = newVideo::brief(fields_);
    const auto logo = fields_.logo;
    const auto music = fields_.music;
    const CreateVideo createVideo = createVideo_;
    Sheet::dismiss(this);
    createVideo(brief, logo, music);
}

void NewVideoSheet::chooseLogo()
{
    detach(askForSheetFile(this, files_, "Use Logo", {"svg", "png", "jpg", "jpeg", "pdf"},
                           [](NewVideoSheet& sheet, std::filesystem::path file) {
                               sheet.fields_.logo = std::move(file);
                               sheet.showBrand();
                           }));
}

void NewVideoSheet::chooseMusic()
{
    detach(askForSheetFile(this, files_, "Use Song", ProjectMusic::audioTypes(),
                           [](NewVideoSheet& sheet, std::filesystem::path file) {
                               sheet.fields_.music = std::move(file);
                               sheet.showMusic();
                           }));
}

} // namespace zoetra
