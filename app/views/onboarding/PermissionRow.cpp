/*
 * Lays out one permission as a tile, two lines of text and a set of state controls, and turns
 * button presses into signals. All state controls sit in the row from the start, and setGrant()
 * shows the one that fits. The row doesn't change its own grant on a press: whoever receives the
 * signal calls setGrant(). The full detail is kept apart from the label, which holds a version cut
 * to the current width.
 */
#include "app/views/onboarding/PermissionRow.hpp"

#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/PlainToolTip.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/onboarding/AllowedMark.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zoetra {
namespace {

/// The 36-point tile with the row's symbol in lime.
class PermissionTile : public QWidget {
public:
    explicit PermissionTile(QString symbol) : symbol_(std::move(symbol)) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::withOpacity(Qt::white, 0.06));
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
        // The 15-point symbol is centred in the 36-point tile: (36 - 15) / 2 = 10.5.
        symbols::paint(painter, QRectF(10.5, 10.5, 15, 15), symbol_, brand::lime());
    }

private:
    QString symbol_;
};

} // namespace

PermissionRow::PermissionRow(const QString& symbol, const QString& title, QWidget* secondary, QWidget* parent)
    : QWidget(parent), detailLabel_(plainLabel(brand::systemFont(11.5), brand::withOpacity(Qt::white, 0.5))),
      allow_(new Button(Button::Kind::brand, QStringLiteral("Allow"))), allowed_(new AllowedMark),
      openSettings_(new Button(Button::Kind::ghost, QStringLiteral("Open Settings"))),
      unavailable_(plainLabel(brand::systemFont(12, QFont::Medium), brand::withOpacity(Qt::white, 0.5),
                              QStringLiteral("Not available")))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new PermissionTile(symbol));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(plainLabel(brand::systemFont(13.5, QFont::DemiBold), Qt::white, title));
    detailLabel_->setMinimumWidth(60);
    // The label's text no longer counts towards the row's width, so a long path is shortened
    // instead of widening the row; the minimum of 60 still holds.
    detailLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(detailLabel_);
    row->addLayout(texts, 1);
    if (secondary)
        row->addWidget(secondary);
    row->addWidget(allow_);
    row->addWidget(allowed_);
    row->addWidget(openSettings_);
    row->addWidget(unavailable_);

    connect(allow_, &QAbstractButton::clicked, this, &PermissionRow::grantRequested);
    connect(openSettings_, &QAbstractButton::clicked, this, &PermissionRow::settingsRequested);
    // grant_ already starts as unknown; the call is needed to hide the controls of the other
    // states.
    setGrant(Grant::unknown);
}

void PermissionRow::setDetail(const QString& detail)
{
    detail_ = detail;
    showDetail();
}

void PermissionRow::setGrant(Grant grant)
{
    // Remembered so that a repeated `granted` doesn't call enter() again on a mark already
    // showing.
    const bool wasGranted = grant_ == Grant::granted;
    allow_->setVisible(grant == Grant::unknown);
    if (grant != Grant::granted)
        allowed_->hide();
    else if (!wasGranted)
        allowed_->enter();
    openSettings_->setVisible(grant == Grant::denied);
    unavailable_->setVisible(grant == Grant::unavailable);
    grant_ = grant;
}

// Cuts the text again from the full detail, so a wider row gets back what a narrow one had lost.
void PermissionRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showDetail();
}

void PermissionRow::showDetail()
{
    // Before the first layout the label's width may not be meaningful yet, so the minimum is the
    // floor.
    const int width = std::max(detailLabel_->width(), detailLabel_->minimumWidth());
    detailLabel_->setText(detailLabel_->fontMetrics().elidedText(detail_, Qt::ElideMiddle, width));
    detailLabel_->setToolTip(plainToolTip(detail_));
}

} // namespace zoetra
