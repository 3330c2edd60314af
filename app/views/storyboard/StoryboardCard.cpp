/*
 * Builds the widgets of one scene's card once, then fills them from the model each time present()
 * is called. The constructor stacks the picture over the text area and lays an outline over both.
 * Edits, openings, duplications and deletions leave the card as calls on the concerns, keyed by
 * the scene id, and the card takes up new model state when present() runs again. The pointer
 * entering or leaving drives a single animation, whose values reach the outside through
 * hoverProgress() and hoverProgressChanged().
 */
#include "app/views/storyboard/StoryboardCard.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/ColorText.hpp"
#include "app/views/kit/RoundedEdges.hpp"
#include "app/views/kit/RowPasses.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/NumberBadge.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/storyboard/CardField.hpp"
#include "app/views/storyboard/CardLook.hpp"
#include "app/views/storyboard/CardPicture.hpp"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>

namespace zoetra {
namespace {

// Shared by the card's fill, the keyboard stop and the outline's stroke and mask, so that their
// corners coincide.
constexpr double cardCorner = 14;
/// How deep the outline reaches in from the card's edge, its smoothing included.
constexpr int outlineDepth = 2;

/// The card's border, laid over the picture so that it runs round the whole card.
class CardOutline : public QWidget {
public:
    explicit CardOutline(QWidget* card) : QWidget(card)
    {
        // The outline covers the whole card, so without this it would take the clicks meant for
        // the picture and the fields below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No layout holds the outline, so it learns the card's size from the card's own resize
        // events.
        card->installEventFilter(this);
    }
    void setChanged(bool changed)
    {
        changed_ = changed;
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            // The outline is its only drawing: a repaint of the picture's middle leaves it out.
            setMask(roundedEdges(rect(), cardCorner, outlineDepth));
        }
        // The event is only observed: returning true would keep the resize from the card itself.
        return false;
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A border 1 wide is drawn along a path 0.5 inside the edge with a corner radius of 13.5,
        // so the outer side of the stroke meets the card's edge at radius 14. Drawn on the edge
        // itself, half of the stroke would be cut off.
        const cardLook::Border border = cardLook::border(changed_);
        // Stroked inside the edge: the pen's middle runs half its width in.
        const double half = border.width / 2;
        painter.setPen(QPen(border.color, border.width));
        painter.setBrush(Qt::NoBrush);
        // The picture's working light beneath repaints the edge on every frame.
        paintInRowPasses(painter, event->rect(), [&] {
            painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), cardCorner - half,
                                    cardCorner - half);
        });
    }

private:
    bool changed_ = false;
};

QFont captionFont()
{
    QFont font = brand::systemFont(9, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

StoryboardCard::StoryboardCard(const StoryboardConcerns& concerns, std::string sceneId, QWidget* parent)
    : Card({.fill = semantic::windowBackground(), .radius = cardCorner}, parent), concerns_(concerns),
      sceneId_(std::move(sceneId)), picture_(new CardPicture)
{
    setAttribute(Qt::WA_Hover);
    auto* stop = new KeyboardStop(*this, QAccessible::ListItem,
                                  [this] { concerns_.navigation.openSceneForEditing(sceneId_); });
    stop->setCornerRadius(cardCorner);
    hover_.setDuration(150);
    hover_.setEasingCurve(QEasingCurve::OutQuad);
    connect(&hover_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { followHover(value.toDouble()); });
    connect(picture_, &CardPicture::openRequested, this,
            [this] { concerns_.navigation.openSceneForEditing(sceneId_); });

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(picture_);
    stack->addWidget(makeTextArea());
    // Made last and raised, because siblings higher in the stacking order draw on top; lower down,
    // the picture would cover the border.
    outline_ = new CardOutline(this);
    outline_->raise();
}

// Sets purpose_ and fields_ and, through makeHeaderRow(), number_, title_ and length_. present()
// uses them without a null check, so this has to run in the constructor. The area is returned
// without a parent and is adopted by the card's layout.
QWidget* StoryboardCard::makeTextArea()
{
    auto* area = new QWidget;
    auto* stack = new QVBoxLayout(area);
    stack->setContentsMargins(14, 14, 14, 14);
    stack->setSpacing(10);
    stack->addWidget(makeHeaderRow());

    purpose_ = plainLabel(brand::systemFont(11), semantic::secondaryText());
    purpose_->setWordWrap(true);
    // Room for two lines and one pixel more, 29 at a line spacing of 14; a longer purpose is cut
    // off there.
    purpose_->setMaximumHeight(QFontMetrics(purpose_->font()).lineSpacing() * 2 + 1);
    stack->addWidget(purpose_);

    // No card is known yet, so only the keys and labels are taken here; present() brings the
    // texts. It pairs them with these editors by position, so cardLook::fields() has to give the
    // same fields in the same order with and without a card.
    for (const cardLook::Field& field : cardLook::fields(std::nullopt)) {
        auto* labelled = new QVBoxLayout;
        labelled->setSpacing(3);
        QLabel* caption = plainLabel(captionFont(), semantic::tertiaryText());
        caption->setText(cardLook::caption(field.label));
        auto* editor = new CardField(cardLook::placeholder(field.label), brand::systemFont(12));
        // Named as its caption reads, in plain words ("On screen"), not by its placeholder.
        editor->setAccessibleName(QString::fromStdString(field.label));
        // The key is copied into the handler, since `field` refers into a list that is gone once
        // the loop ends.
        connect(editor, &CardField::commitRequested, this, [this, key = field.key](const QString& text) {
            concerns_.storyboardRequests.editCard(sceneId_, key, text.toStdString());
        });
        labelled->addWidget(caption);
        labelled->addWidget(editor);
        stack->addLayout(labelled);
        fields_.emplace_back(field.key, editor);
    }
    return area;
}

QWidget* StoryboardCard::makeHeaderRow()
{
    auto* row = new QWidget;
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(8);

    number_ = new NumberBadge;

    title_ = new CardField(QStringLiteral("Title"), brand::systemFont(14, QFont::DemiBold), CardDraft::Blank::refused);
    connect(title_, &CardField::commitRequested, this, [this](const QString& text) {
        concerns_.storyboardRequests.editCard(sceneId_, "title", text.toStdString());
    });

    length_ = plainLabel(brand::systemFont(11, QFont::Medium), semantic::secondaryText());

    items->addWidget(number_, 0, Qt::AlignVCenter);
    items->addWidget(title_, 1, Qt::AlignVCenter);
    items->addSpacing(4);
    items->addWidget(length_, 0, Qt::AlignVCenter);
    return row;
}

void StoryboardCard::present(const boardContent::Entry& entry)
{
    const auto scene = std::find_if(concerns_.openProject.scenes().begin(), concerns_.openProject.scenes().end(),
                                    [&](const ResolvedScene& candidate) { return candidate.sceneId == sceneId_; });
    // When the project no longer holds the scene, the card keeps what it last showed.
    if (scene == concerns_.openProject.scenes().end())
        return;
    changed_ = cardLook::changed(entry.card);
    // outline_ is declared as a plain QWidget because CardOutline is known only in this file. The
    // cast relies on the constructor putting nothing else there.
    static_cast<CardOutline*>(outline_)->setChanged(changed_);
    const auto& thumbnails = concerns_.builds.thumbnails();
    const auto thumbnail = thumbnails.find(sceneId_);
    // A scene without a thumbnail hands over a null image, along with its size and background
    // colour.
    picture_->present({scene->width, scene->height, colorText::color(QString::fromStdString(scene->background)),
                       thumbnail == thumbnails.end() ? QImage() : thumbnail->second,
                       cardLook::badge(concerns_.generation.scenes().contains(sceneId_), entry.card),
                       concerns_.turns.isWorking(sceneId_)});

    // Entries count from 0, the badge from 1.
    number_->setText(QString::number(entry.index + 1));
    const QString title = QString::fromStdString(cardLook::title(entry.card, concerns_.openProject.sceneName(sceneId_)));
    title_->setStored(title);
    setAccessibleName(title);
    length_->setText(QString::fromStdString(cardLook::lengthText(scene->duration)));
    const std::optional<std::string> purpose = entry.card ? entry.card->purpose : std::nullopt;
    // A hidden label takes no room in the layout, so a card without a purpose closes the gap.
    purpose_->setVisible(purpose.has_value());
    purpose_->setText(QString::fromStdString(purpose.value_or("")));
    const std::vector<cardLook::Field> texts = cardLook::fields(entry.card);
    // Position `at` must mean the same field in both lists: fields_ was filled from
    // cardLook::fields() without a card, and a longer list here would run past its end.
    for (std::size_t at = 0; at < texts.size(); ++at)
        fields_[at].second->setStored(QString::fromStdString(texts[at].text));
}

CardField* StoryboardCard::field(const std::string& key) const
{
    for (const auto& [fieldKey, editor] : fields_)
        if (fieldKey == key)
            return editor;
    return nullptr;
}

QString StoryboardCard::numberText() const { return number_->text(); }

QString StoryboardCard::lengthText() const { return length_->text(); }

QMenu* StoryboardCard::makeMenu()
{
    // The card is only the menu's parent, so each menu made lives as long as the card unless the
    // caller deletes it sooner, as contextMenuEvent() arranges.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Edit Scene"), this, [this] { concerns_.navigation.openSceneForEditing(sceneId_); });
    menu->addAction(QStringLiteral("Duplicate"), this, [this] { concerns_.sceneEdits.duplicateScene(sceneId_); });
    menu->addSeparator();
    QAction* remove =
        menu->addAction(QStringLiteral("Delete"), this, [this] { concerns_.sceneEdits.deleteScene(sceneId_); });
    // The only scene left cannot be deleted from here: with two scenes the command is enabled,
    // with one it is not. This is settled when the menu is made, not while it is open.
    remove->setEnabled(concerns_.openProject.scenes().size() >= 2);
    return menu;
}

void StoryboardCard::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // popup() returns at once, with the menu still open, so the menu has to be on the heap and
    // delete itself on closing.
    menu->popup(event->globalPos());
}

void StoryboardCard::enterEvent(QEnterEvent* event)
{
    Card::enterEvent(event);
    setHovering(true);
}

void StoryboardCard::leaveEvent(QEvent* event)
{
    Card::leaveEvent(event);
    setHovering(false);
}

void StoryboardCard::setHovering(bool hovering)
{
    // A repeated state must not restart a running animation.
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    hover_.stop();
    // Starts from wherever the last run stopped: leaving at 0.4 on the way in eases from 0.4 back
    // to 0 instead of jumping to 1 first. Before the first run there is no current value, so the
    // opposite end of the range is used, 0 when entering.
    hover_.setStartValue(hover_.currentValue().isValid() ? hover_.currentValue() : QVariant(hovering ? 0.0 : 1.0));
    hover_.setEndValue(hovering ? 1.0 : 0.0);
    motion::start(hover_, this);
}

void StoryboardCard::followHover(double progress)
{
    // Stored before the signal, so that a listener calling hoverProgress() reads the new value.
    hoverProgress_ = progress;
    emit hoverProgressChanged();
}

} // namespace zoetra
