#include "app/views/artdirection/WebsiteField.hpp"

#include "app/model/ProjectArtDirection.hpp"
#include "app/views/artdirection/WebsiteImportPlan.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/Card.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zoetra {
namespace {

/// The rounded well around the globe and the address, primary at 5 %, at
/// least `height` high (taller when the address's text needs it).
Card* websiteAddressBox(QLineEdit* field, int height)
{
    auto* box = new Card({.fill = brand::withOpacity(semantic::primaryText(), 0.05), .radius = 8});
    box->setMinimumHeight(height);
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* globe = new QLabel;
    globe->setPixmap(symbols::icon(QStringLiteral("globe"), semantic::tertiaryText()).pixmap(14, 14));
    globe->setFixedSize(14, 14);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(6);
    row->addWidget(globe);
    row->addWidget(field);
    return box;
}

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
    address_->setAccessibleName(QStringLiteral("Website address"));
    address_->setFrame(false);
    QPalette colours = address_->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::PlaceholderText, semantic::tertiaryText());
    address_->setPalette(colours);
    import_->setSymbol(QStringLiteral("arrow.down.circle.fill"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(websiteAddressBox(address_, prominent ? 40 : 30), 1);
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
