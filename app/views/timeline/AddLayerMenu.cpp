#include "app/views/timeline/AddLayerMenu.hpp"

#include "app/model/LayerEdits.hpp"
#include "app/model/OpenProject.hpp"
#include "app/model/Selection.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/Looks.hpp"
#include "app/views/kit/MenuFocus.hpp"
#include "app/views/kit/PlainTitle.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "app/views/timeline/AddLayerMenuPlan.hpp"

#include <QMenu>

namespace zoetra {

AddLayerMenu::AddLayerMenu(const OpenProject& openProject, const Selection& selection, LayerEdits& edits, QWidget* parent)
    : QToolButton(parent), openProject_(openProject), selection_(selection), edits_(edits), menu_(new QMenu(this))
{
    setText(QStringLiteral("Add"));
    setIcon(symbols::icon(QStringLiteral("plus"), semantic::primaryText()));
    setIconSize(QSize(10, 10));
    setFont(brand::systemFont(11, QFont::DemiBold));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setToolTip(QString::fromUtf8(addLayerMenu::toolTip));
    looks::setOutlined(*this);
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KeyboardStop::onButton(*this);
    setMenu(menu_);
    menuFocus::startOnItem(*menu_);
    connect(menu_, &QMenu::aboutToShow, this, &AddLayerMenu::rebuildMenu);
    connect(&openProject, &OpenProject::changed, this, [this](const ProjectChange& change) {
        if (change.project())
            refresh();
        if (change.layerTypes)
            rebuildMenu();
    });
    connect(&selection, &Selection::sceneIdChanged, this, &AddLayerMenu::refresh);
    refresh();
    rebuildMenu();
}

void AddLayerMenu::refresh() { setEnabled(selection_.scene() != nullptr); }

void AddLayerMenu::rebuildMenu()
{
    using addLayerMenu::Action;
    menu_->clear();
    const addLayerMenu::Plan plan = addLayerMenu::plan(openProject_.addableLayerTypes().project);
    const auto add = [this](const addLayerMenu::Entry& entry) {
        QAction* action = menu_->addAction(symbols::icon(QString::fromStdString(entry.symbol), semantic::primaryText()),
                                           plainMenuText(QString::fromStdString(entry.title)));
        connect(action, &QAction::triggered, this, [this, entry] {
            switch (entry.action) {
            case Action::text:
                edits_.addText(addLayerMenu::newText);
                break;
            case Action::image:
                edits_.addImage();
                break;
            case Action::rectangle:
                edits_.addShape("rectangle");
                break;
            case Action::ellipse:
                edits_.addShape("ellipse");
                break;
            case Action::projectType:
                edits_.addLayer(entry.type, {});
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
