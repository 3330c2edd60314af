#include "app/views/onboarding/StepHeader.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Eyebrow.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr int headerDetailWidth = 540;

void setHeaderTextColour(QWidget& widget, const QColor& colour)
{
    QPalette palette = widget.palette();
    palette.setColor(widget.foregroundRole(), colour);
    widget.setPalette(palette);
}

} // namespace

StepHeader::StepHeader(int number, const QString& title, const QString& detail, QWidget* parent)
    : QWidget(parent), title_(new QLabel(title)), detail_(new QLabel(detail))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* eyebrow = new Eyebrow(eyebrowText(number), brand::lime());
    setHeaderTextColour(*eyebrow, brand::withOpacity(Qt::white, 0.55));
    layout->addWidget(eyebrow, 0, Qt::AlignHCenter);

    QFont titleFont = brand::systemFont(34, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -1.1);
    title_->setFont(titleFont);
    title_->setTextFormat(Qt::PlainText);
    setHeaderTextColour(*title_, Qt::white);
    layout->addWidget(title_, 0, Qt::AlignHCenter);

    detail_->setFont(brand::systemFont(14));
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    detail_->setAlignment(Qt::AlignHCenter);
    detail_->setFixedWidth(headerDetailWidth);
    // The lines wrap within the width; the header never gives up one of them.
    detail_->setFixedHeight(detail_->heightForWidth(headerDetailWidth));
    title_->setFixedHeight(title_->sizeHint().height());
    setHeaderTextColour(*detail_, brand::withOpacity(Qt::white, 0.55));
    layout->addWidget(detail_, 0, Qt::AlignHCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString StepHeader::eyebrowText(int number) { return QStringLiteral("Step %1 of 3").arg(number); }

QString StepHeader::title() const { return title_->text(); }

QString StepHeader::detail() const { return detail_->text(); }

} // namespace zoetra
