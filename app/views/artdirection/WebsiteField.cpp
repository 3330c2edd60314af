#include "app/views/artdirection/WebsiteField.hpp"

#include "app/model/ProjectArtDirection.hpp"
#include "app/views/artdirection/WebsiteImportPlan.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace zoetra {
namespace {

/// The rounded well around the globe and the address, primary at 5 %.
class WebsiteAddressBox : public QWidget {
public:
    explicit WebsiteAddressBox(QLineEdit* field, int height)
    {
        setFixedHeight(height);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10 + 14 + 6, 0, 10, 0);
        row->addWidget(field);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = semantic::primaryText();
        fill.setAlphaF(0.05f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        symbols::paint(painter, QRectF(10, (height() - 14) / 2.0, 14, 14), QStringLiteral("globe"),
                       semantic::tertiaryText());
    }
};

} // namespace

WebsiteField::WebsiteField(const ProjectArtDirection& art, Import importFrom, bool prominent,
                           std::function<void()> done, QWidget* parent)
    : QWidget(parent), art_(art), importFrom_(std::move(importFrom)), done_(std::move(done)), address_(new QLineEdit),
      import_(new Button(Button::Kind::brand, QStringLiteral("Import"),
                         prominent ? Button::Size::large : Button::Size::regular))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (!prominent) {
        column->addWidget(plainLabel(brand::systemFont(13, QFont::DemiBold), semantic::primaryText(),
                                     QStringLiteral("Import from a website")));
        QLabel* explanation = plainLabel(
            brand::systemFont(11.5), semantic::secondaryText(),
            QStringLiteral("Replaces the palette, type and logo; the agent writes the mood and rules to match."));
        explanation->setWordWrap(true);
        column->addWidget(explanation);
    }

    address_->setFont(brand::systemFont(prominent ? 15 : 13));
    address_->setPlaceholderText(QString::fromUtf8(placeholder));
    address_->setAccessibleName(address_->placeholderText());
    address_->setFrame(false);
    QPalette colours = address_->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::PlaceholderText, semantic::tertiaryText());
    address_->setPalette(colours);
    import_->setSymbol(QStringLiteral("arrow.down.circle.fill"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(new WebsiteAddressBox(address_, prominent ? 40 : 30), 1);
    row->addWidget(import_, 0, Qt::AlignVCenter);
    column->addLayout(row);

    connect(address_, &QLineEdit::returnPressed, this, &WebsiteField::start);
    connect(import_, &QAbstractButton::clicked, this, &WebsiteField::start);
    connect(address_, &QLineEdit::textChanged, this, &WebsiteField::followRules);
    connect(&art_, &ProjectArtDirection::websiteImportChanged, this, &WebsiteField::followRules);
    followRules();
}

void WebsiteField::start()
{
    const std::string address = address_->text().toStdString();
    if (!websiteImportPlan::canStart(address, art_.websiteImport()))
        return;
    importFrom_(address);
    if (done_)
        done_();
}

void WebsiteField::followRules()
{
    import_->setEnabled(websiteImportPlan::canStart(address_->text().toStdString(), art_.websiteImport()));
}

} // namespace zoetra
