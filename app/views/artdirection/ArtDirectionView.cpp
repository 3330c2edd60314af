#include "app/views/artdirection/ArtDirectionView.hpp"

#include "app/model/AppModel.hpp"
#include "app/views/artdirection/ArtDirectionBoard.hpp"
#include "app/views/artdirection/ArtDirectionHeader.hpp"
#include "app/views/artdirection/ArtDirectionPlan.hpp"
#include "app/views/artdirection/ErrorBanner.hpp"
#include "app/views/artdirection/LogoFile.hpp"
#include "app/views/artdirection/NoInitialTextFocus.hpp"
#include "app/views/artdirection/StartingPoint.hpp"
#include "app/views/artdirection/WebsiteImportCard.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/SeparatorLine.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace zoetra {
namespace {

constexpr int artDirectionColumnWidth = 940;

/// Runs the repair turn; its result is not used.
QCoro::Task<void> askForRepair(QPointer<AppModel> model)
{
    if (!model)
        co_return;
    auto turn = model->turns().runTurn(SessionScope::project(), std::string(artDirectionPlan::fixTurnText), false,
                                       std::string(artDirectionPlan::fixTurnLabel));
    co_await turn;
}

WebsiteField::Import websiteImport(AppModel& model)
{
    return [&model](std::string address) { model.importArtDirection(std::move(address)); };
}

} // namespace

ArtDirectionView::ArtDirectionView(AppModel& model, std::shared_ptr<FileChooser> files, QWidget* parent)
    : QWidget(parent), model_(model),
      header_(new ArtDirectionHeader(model.artDirection(), model.timing(), model.agentAvailability(),
                                     [&model] { model.applyArtDirectionToScenes(); }, websiteImport(model))),
      banner_(new ErrorBanner(model.agentAvailability(), [&model] { detach(askForRepair(&model)); })),
      importCard_(new WebsiteImportCard(model.artDirection(), model.agents())),
      startingPoint_(new StartingPoint(model.artDirection(), model.timing(), websiteImport(model))),
      board_(new ArtDirectionBoard(model.artDirection(), model.timing(), files,
                                   std::bind_front(&ProjectFiles::importFont, &model.projectFiles()),
                                   [&model, files] { detach(logoFile::choose(&model, files)); })),
      scroll_(new QScrollArea)
{
    setFixedSize(sheetWidth, sheetHeight);
    setAutoFillBackground(true);
    QPalette paper = palette();
    paper.setColor(QPalette::Window, brand::paper());
    setPalette(paper);

    auto* content = new QWidget;
    content->setMaximumWidth(artDirectionColumnWidth);
    auto* blocks = new QVBoxLayout(content);
    blocks->setContentsMargins(32, 28, 32, 28);
    blocks->setSpacing(34);
    blocks->addWidget(banner_);
    blocks->addWidget(importCard_);
    blocks->addWidget(startingPoint_);
    blocks->addWidget(board_);
    blocks->addStretch(1);

    auto* centred = new QWidget;
    centred->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(centred);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(0);
    centring->addWidget(content, 1);
    centring->addStretch(0);
    scroll_->setWidget(centred);
    scroll_->setWidgetResizable(true);
    scroll_->setAccessibleName(QStringLiteral("Art direction"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->viewport()->setAutoFillBackground(false);
    centred->setAutoFillBackground(false);

    QFrame* divider = separatorLine(QFrame::HLine);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(divider);
    column->addWidget(scroll_, 1);

    new NoInitialTextFocus(this);
    connect(header_, &ArtDirectionHeader::closeRequested, this, &ArtDirectionView::dismissRequested);
    for (auto change : {&ProjectArtDirection::currentChanged, &ProjectArtDirection::errorChanged,
                        &ProjectArtDirection::editedChanged, &ProjectArtDirection::websiteImportChanged})
        connect(&model_.artDirection(), change, this, &ArtDirectionView::refresh);
    for (auto change : {&ProjectTiming::scenesChanged, &ProjectTiming::projectChanged})
        connect(&model_.timing(), change, this, &ArtDirectionView::refresh);
    connect(&model_.agentAvailability(), &AgentAvailability::installationChanged, this, &ArtDirectionView::refresh);
    refresh();
}

void ArtDirectionView::keyPressEvent(QKeyEvent* event)
{
    // A field passes on the Return it has acted on; the dialog would press its default button with it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ArtDirectionView::refresh()
{
    const ProjectArtDirection& art = model_.artDirection();
    const artDirectionPlan::Content content = artDirectionPlan::content(
        art.error().has_value(), art.current().has_value(), art.websiteImport().has_value());
    header_->refresh();
    banner_->setVisible(content.banner);
    if (content.banner)
        banner_->setMessage(QString::fromStdString(*art.error()));
    banner_->followAgent();
    importCard_->setVisible(content.importCard);
    if (content.importCard)
        importCard_->setState(*art.websiteImport());
    startingPoint_->setVisible(content.startingPoint);
    startingPoint_->setWebsiteSectionShown(content.websiteSection);
    board_->setVisible(!content.startingPoint);
    board_->refresh();
}

} // namespace zoetra
