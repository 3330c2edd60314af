#include "app/views/timeline/AddLayerMenu.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/timeline/AddLayerMenuPlan.hpp"

#include <QMenu>

namespace zoetra {
namespace {

/// A small bordered button at its natural size, without the menu's arrow.
constexpr const char* addLayerMenuLook =
    "QToolButton { border: 1px solid rgba(0, 0, 0, 38); border-radius: 5px; background: white;"
    " padding: 1px 7px 1px 5px; color: rgba(0, 0, 0, 217); }"
    "QToolButton:pressed { background: rgba(0, 0, 0, 18); }"
    "QToolButton:disabled { color: rgba(0, 0, 0, 66); background: rgba(255, 255, 255, 128); }"
    "QToolButton::menu-indicator { image: none; width: 0; }";

} // namespace

AddLayerMenu::AddLayerMenu(AppModel& model, QWidget* parent)
    : QToolButton(parent), model_(model), menu_(new QMenu(this))
{
    setText(QStringLiteral("Add"));
    setIcon(symbols::icon(QStringLiteral("plus"), semantic::primaryText()));
    setIconSize(QSize(10, 10));
    setFont(brand::systemFont(11, QFont::DemiBold));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setToolTip(QString::fromUtf8(addLayerMenu::toolTip));
    setStyleSheet(QString::fromUtf8(addLayerMenuLook));
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KeyboardStop::onButton(*this);
    setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, &AddLayerMenu::rebuildMenu);
    connect(&model.timing(), &ProjectTiming::scenesChanged, this, &AddLayerMenu::refresh);
    connect(&model.selection(), &Selection::sceneIdChanged, this, &AddLayerMenu::refresh);
    connect(&model.timing(), &ProjectTiming::layerTypesChanged, this, &AddLayerMenu::rebuildMenu);
    refresh();
    rebuildMenu();
}

void AddLayerMenu::refresh() { setEnabled(model_.selectedScene() != nullptr); }

void AddLayerMenu::rebuildMenu()
{
    using addLayerMenu::Action;
    menu_->clear();
    const addLayerMenu::Plan plan = addLayerMenu::plan(model_.timing().addableLayerTypes().project);
    const auto add = [this](const addLayerMenu::Entry& entry) {
        QAction* action = menu_->addAction(symbols::icon(QString::fromStdString(entry.symbol), semantic::primaryText()),
                                           plainMenuText(QString::fromStdString(entry.title)));
        connect(action, &QAction::triggered, this, [this, entry] {
            switch (entry.action) {
            case Action::text:
                model_.addLayer("Text", {{"text", JSONValue(addLayerMenu::newText)}});
                break;
            case Action::image:
                model_.addImage();
                break;
            case Action::rectangle:
                model_.addShape("rectangle");
                break;
            case Action::ellipse:
                model_.addShape("ellipse");
                break;
            case Action::projectType:
                model_.addLayer(entry.type, {});
                break;
            }
        });
    };
    for (const addLayerMenu::Entry& entry : plan.builtIn)
        add(entry);
    if (plan.project.empty())
        return;
    menu_->addSection(QString::fromUtf8(addLayerMenu::projectHeading));
    for (const addLayerMenu::Entry& entry : plan.project)
        add(entry);
}

} // namespace zoetra
