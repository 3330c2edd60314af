#include "app/views/settings/MotionSettings.hpp"

#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Motion.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "kit/support/SettingsStore.hpp"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zoetra {

MotionSettings::MotionSettings(SettingsStore& settings, QWidget* parent)
    : QWidget(parent), settings_(settings), reduceMotion_(new QCheckBox(QStringLiteral("Reduce motion")))
{
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(20, 20, 20, 20);
    form->setSpacing(6);
    reduceMotion_->setFont(brand::systemFont(13));
    reduceMotion_->setChecked(motion::reduced());
    form->addWidget(reduceMotion_);
    auto* help = plainLabel(brand::systemFont(11.5), semantic::secondaryText(),
                            QStringLiteral("Steps, cards, banners and chevrons take their new place at once instead "
                                           "of sliding, fading or springing there."));
    help->setWordWrap(true);
    help->setContentsMargins(24, 0, 0, 0);
    form->addWidget(help);
    form->addStretch();
    connect(reduceMotion_, &QCheckBox::toggled, this, [this](bool reduce) {
        storeSetting(settings_, std::string(reduceMotionKey), reduce);
        motion::setReduced(reduce);
    });
}

void MotionSettings::applyStored(const SettingsStore& settings)
{
    motion::setReduced(settings.boolean(std::string(reduceMotionKey)).value_or(false));
}

} // namespace zoetra
