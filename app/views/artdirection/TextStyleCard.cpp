#include "app/views/artdirection/TextStyleCard.hpp"

#include "app/views/artdirection/BoardCard.hpp"
#include "app/views/artdirection/BoardFields.hpp"
#include "app/views/artdirection/GrowingTextField.hpp"
#include "app/views/artdirection/RemoveButton.hpp"
#include "app/views/artdirection/TextStyleSample.hpp"
#include "app/views/kit/fonts/FontLibrary.hpp"
#include "app/views/kit/fonts/FontListView.hpp"
#include "app/views/kit/fonts/FontPicker.hpp"
#include "app/views/kit/fonts/WeightPicker.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/DraftField.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace zoetra {
namespace {

/// The sample: "Aa" over the sentence, on stone at 45 %, 250 × 120.
class TextStyleSamplePanel : public QWidget {
public:
    TextStyleSamplePanel() { setFixedSize(250, 120); }

    void setFonts(QFont specimen, QFont sentence)
    {
        specimen_ = std::move(specimen);
        sentence_ = std::move(sentence);
        update();
    }
    const QFont& specimen() const { return specimen_; }
    const QFont& sentence() const { return sentence_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::withOpacity(brand::stone(), 0.45));
        painter.drawRoundedRect(QRectF(rect()), 9, 9);

        const QFontMetricsF specimenMetrics(specimen_);
        const QFontMetricsF sentenceMetrics(sentence_);
        const double inner = width() - 32.0;
        const double total = specimenMetrics.height() + 4 + sentenceMetrics.height();
        const double top = (height() - total) / 2;
        painter.setPen(brand::ink());
        painter.setFont(specimen_);
        painter.drawText(QPointF(16, top + specimenMetrics.ascent()), QString::fromUtf8(textStyleSample::specimen));
        painter.setFont(sentence_);
        // One line at most: cut with an ellipsis rather than wrapped.
        const QString sentence =
            sentenceMetrics.elidedText(QString::fromUtf8(textStyleSample::sentence), Qt::ElideRight, inner);
        painter.drawText(QPointF(16, top + specimenMetrics.height() + 4 + sentenceMetrics.ascent()), sentence);
    }

private:
    QFont specimen_;
    QFont sentence_;
};

/// A field in a rounded well at primary 5 %, 26 high as the pickers' faces are
/// (taller when the field's text needs it).
Card* fieldWell(QWidget* field)
{
    auto* well = new Card({.fill = brand::withOpacity(semantic::primaryText(), 0.05), .radius = 6});
    well->setMinimumHeight(26);
    well->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(well);
    row->setContentsMargins(7, 0, 7, 0);
    row->addWidget(field);
    return well;
}

TextStyleSamplePanel& samplePanel(QWidget* sample) { return *static_cast<TextStyleSamplePanel*>(sample); }

} // namespace

TextStyleCard::TextStyleCard(FontLibrary& fonts, std::shared_ptr<FileChooser> files,
                             FontPicker::Import importFont, QWidget* parent)
    : BoardCard(parent), fonts_(fonts), sample_(new TextStyleSamplePanel),
      role_(boardFields::lineField(QStringLiteral("Role, e.g. Headlines"), brand::systemFont(14, QFont::DemiBold))),
      font_(new FontPicker(fonts, std::move(files), std::move(importFont),
                           [this](const QString& font) {
                               ArtDirection::TextStyle style = style_;
                               style.font = font.toStdString();
                               edit(std::move(style));
                           })),
      weight_(new WeightPicker([this](double weight) {
          ArtDirection::TextStyle style = style_;
          style.weight = weight;
          edit(std::move(style));
      })),
      size_(boardFields::lineField(QStringLiteral("120px"), brand::systemFont(12))),
      tracking_(boardFields::lineField(QStringLiteral("-0.02em"), brand::systemFont(12))),
      notes_(new GrowingTextField(QStringLiteral("Notes \u2014 when to use it, case, leading\u2026"), brand::systemFont(12),
                                  1, 3)),
      remove_(makeRemoveButton())
{
    notes_->setTextColor(semantic::secondaryText());
    role_->setAccessibleName(QStringLiteral("Role"));
    size_->setAccessibleName(QStringLiteral("Size"));
    tracking_->setAccessibleName(QStringLiteral("Tracking"));
    notes_->setAccessibleName(QStringLiteral("Notes"));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(role_, 1);
    header->addWidget(remove_);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(boardFields::captioned(QStringLiteral("Font"), font_), 0, 0);
    grid->addWidget(boardFields::captioned(QStringLiteral("Weight"), weight_), 0, 1);
    grid->addWidget(boardFields::captioned(QStringLiteral("Size"), fieldWell(size_)), 1, 0);
    grid->addWidget(boardFields::captioned(QStringLiteral("Tracking"), fieldWell(tracking_)), 1, 1);

    auto* fields = new QVBoxLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setSpacing(10);
    fields->addLayout(header);
    fields->addLayout(grid);
    fields->addWidget(notes_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(18);
    row->addWidget(sample_, 0, Qt::AlignTop);
    row->addLayout(fields, 1);

    const auto textEdit = [this](std::string ArtDirection::TextStyle::*field) {
        return [this, field](const QString& text) {
            ArtDirection::TextStyle style = style_;
            style.*field = text.toStdString();
            edit(std::move(style));
        };
    };
    connect(role_, &DraftField::draftEdited, this, textEdit(&ArtDirection::TextStyle::role));
    connect(size_, &DraftField::draftEdited, this, textEdit(&ArtDirection::TextStyle::size));
    connect(tracking_, &DraftField::draftEdited, this, textEdit(&ArtDirection::TextStyle::tracking));
    connect(notes_, &GrowingTextField::edited, this, textEdit(&ArtDirection::TextStyle::notes));
    connect(remove_, &IconButton::clicked, this, &TextStyleCard::removeRequested);
}

void TextStyleCard::setStyle(const ArtDirection::TextStyle& style, const std::optional<std::filesystem::path>& root)
{
    style_ = style;
    const QString font = QString::fromStdString(style.font);
    family_ = fonts_.previewFamily(font, root);
    role_->setValue(QString::fromStdString(style.role));
    font_->setRoot(root);
    font_->setValue(font);
    weight_->setValue(style.weight);
    size_->setValue(QString::fromStdString(style.size));
    tracking_->setValue(QString::fromStdString(style.tracking));
    notes_->setValue(QString::fromStdString(style.notes));
    samplePanel(sample_).setFonts(textStyleSample::specimenFont(family_, style.weight, QString::fromStdString(style.size)),
                                  textStyleSample::sentenceFont(family_, style.weight));
}

QFont TextStyleCard::specimenFont() const { return samplePanel(sample_).specimen(); }

QFont TextStyleCard::sentenceFont() const { return samplePanel(sample_).sentence(); }

QRect TextStyleCard::sampleBox() const { return sample_->geometry(); }

void TextStyleCard::edit(ArtDirection::TextStyle style) { emit styleEdited(style); }

void TextStyleCard::enterEvent(QEnterEvent* event)
{
    BoardCard::enterEvent(event);
    remove_->setOpacity(1);
}

void TextStyleCard::leaveEvent(QEvent* event)
{
    BoardCard::leaveEvent(event);
    remove_->setOpacity(0);
}

} // namespace zoetra
