#include "app/views/stage/InlineTextEditor.hpp"

#include "app/model/LayerEdits.hpp"
#include "app/model/Selection.hpp"
#include "app/model/WindowState.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Field.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SoftShadow.hpp"
#include "app/views/stage/TextEditorPlacement.hpp"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>

#include <cmath>

namespace zoetra {
namespace {

/// Room around the field: 14 left and right, 10 above and below.
constexpr int paddingX = 14;
constexpr int paddingY = 10;
/// Room around the box for its shadow.
constexpr int shadowRoom = 14;
constexpr double boxRadius = 10;

} // namespace

InlineTextEditor::InlineTextEditor(LayerEdits& edits, const Selection& selection, WindowState& windowState,
                                   LayerRef layer, QWidget* stage)
    : QWidget(stage), edits_(edits), windowState_(windowState), layer_(std::move(layer)), field_(new QTextEdit(this))
{
    field_->setAcceptRichText(false);
    Field::plain(field_);
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field_->setLineWrapMode(QTextEdit::WidgetWidth);
    field_->setFont(brand::systemFont(17, QFont::Medium));
    field_->setPlaceholderText(QStringLiteral("Text"));
    field_->setAccessibleName(QStringLiteral("Layer text"));
    field_->document()->setDocumentMargin(0);
    QTextOption centred = field_->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    field_->document()->setDefaultTextOption(centred);
    field_->installEventFilter(this);
    stage->installEventFilter(this);

    if (const auto spec = edits_.textParam(layer_))
        if (const JSONValue value = edits_.value(*spec, layer_); value.isString())
            field_->setPlainText(QString::fromStdString(value.asString()));
    // Typing goes on from the end of the loaded text.
    field_->moveCursor(QTextCursor::End);
    connect(field_, &QTextEdit::textChanged, this, &InlineTextEditor::textEdited);
    place(selection.rect());
    show();
    field_->setFocus(Qt::OtherFocusReason);
}

void InlineTextEditor::place(std::optional<QRectF> rect)
{
    rect_ = rect;
    relayout();
}

void InlineTextEditor::relayout()
{
    const QSizeF stage = parentWidget()->size();
    const double width = textEditorPlacement::fittedWidth(rect_, stage);
    field_->document()->setTextWidth(width - 2 * paddingX);
    const int fieldHeight = static_cast<int>(std::ceil(field_->document()->size().height()));
    const QRectF frame = textEditorPlacement::frame(rect_, stage, QSizeF(width, fieldHeight + 2 * paddingY));
    setGeometry(frame.adjusted(-shadowRoom, -shadowRoom, shadowRoom, shadowRoom).toAlignedRect());
    field_->setGeometry(shadowRoom + paddingX, shadowRoom + paddingY, static_cast<int>(width) - 2 * paddingX,
                        fieldHeight);
}

void InlineTextEditor::textEdited()
{
    const auto spec = edits_.textParam(layer_);
    const std::string text = field_->toPlainText().toStdString();
    if (spec && edits_.value(*spec, layer_) != JSONValue(text))
        edits_.setParam(*spec, layer_, JSONValue(text));
    relayout();
}

bool InlineTextEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        relayout();
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Closing keeps what was typed: every keystroke is written already.
            windowState_.endTextEdit();
            return true;
        }
    }
    return false;
}

void InlineTextEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    paintSoftShadow(painter, box, boxRadius, 0.12, 10, QPointF(0, 4));
    QPainterPath face;
    face.addRoundedRect(box, boxRadius, boxRadius);
    painter.fillPath(face, semantic::regularMaterial());
    QPainterPath border;
    border.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), boxRadius - 0.75, boxRadius - 0.75);
    painter.strokePath(border, QPen(semantic::accent(), 1.5));
}

} // namespace zoetra
