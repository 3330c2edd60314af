#include "app/views/chat/ComposerEditor.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"

#include <QAbstractTextDocumentLayout>

#include <algorithm>
#include <cmath>

namespace zoetra {

ComposerEditor::ComposerEditor(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setAccessibleName(QStringLiteral("Message"));
    setTabChangesFocus(true);
    setFont(brand::systemFont(14));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, semantic::tertiaryText());
    setPalette(palette);
    setTabChangesFocus(true);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ComposerEditor::fitText);
    fitText();
}

int ComposerEditor::heightFor(double documentHeight)
{
    return std::clamp(static_cast<int>(std::ceil(documentHeight)), minimumTextHeight, maximumTextHeight);
}

void ComposerEditor::fitText() { setFixedHeight(heightFor(document()->size().height())); }

} // namespace zoetra
