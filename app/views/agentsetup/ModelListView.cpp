/*
 * Joins the row model, the delegate that paints the rows and the user's clicks and keys. Clicks
 * and the choosing keys both go through choose, which makes the row current and emits chosen;
 * storing the choice is left to whoever listens. In the other direction, edits of the model run
 * followChoice, which compares the chosen row's key with the last one it saw and moves the current
 * row when they differ.
 */
#include "app/views/agentsetup/ModelListView.hpp"

#include "app/views/agentsetup/ModelRowDelegate.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/DrawnRowList.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/Spinner.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>

namespace zoetra {

ModelListView::ModelListView(AgentChoice& agents, QWidget* parent) : QListView(parent), models_(agents)
{
    setModel(&models_);
    setItemDelegate(new ModelRowDelegate(this));
    showAsDrawnRowList(*this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Models"));
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    // The delegate paints nothing for the progress line, so each time that row is inserted it
    // needs a fresh widget.
    connect(&models_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { showProgress(first, last); });
    // The chosen row can change through an insertion, a removal, a move or a changed mark, so all
    // four kinds of edit are followed.
    for (auto edited : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&models_, edited, this, &ModelListView::followChoice);
    connect(&models_, &QAbstractItemModel::rowsMoved, this, &ModelListView::followChoice);
    connect(&models_, &QAbstractItemModel::dataChanged, this, &ModelListView::followChoice);
}

bool ModelListView::choose(int row)
{
    if (row < 0 || row >= models_.rowCount() || models_.at(row).kind != ModelListEntry::Kind::choice)
        return false;
    setCurrentIndex(models_.index(row));
    emit chosen(models_.at(row).modelId);
    return true;
}

void ModelListView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // With a current row these keys stop here, even if choose refuses the row; without one they go
    // on to QListView.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        choose(currentIndex().row());
        return;
    }
    QListView::keyPressEvent(event);
}

void ModelListView::showProgress(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        if (models_.at(row).kind != ModelListEntry::Kind::progress)
            continue;
        const QColor ink = brand::withOpacity(palette().color(QPalette::WindowText), 0.5);
        auto* progress = new QWidget;
        auto* layout = new QHBoxLayout(progress);
        // The margins match the height ModelRowDelegate::sizeHint gives this row: 10 above, 10
        // below and the gap between rows.
        layout->setContentsMargins(10, 10, 10, 10 + ModelRowDelegate::rowGap);
        layout->setSpacing(8);
        auto* spinner = new Spinner;
        spinner->setInk(ink);
        layout->addWidget(spinner);
        layout->addWidget(
            plainLabel(brand::systemFont(12), ink, QString::fromStdString(ModelListModel::progressTitle())));
        layout->addStretch();
        // The view takes ownership of the widget, which is why it is created without a parent.
        setIndexWidget(models_.index(row), progress);
    }
}

void ModelListView::followChoice()
{
    // Only a new choice moves the current row, not a list that loads meanwhile.
    const int chosenRow = models_.chosenRow();
    // An empty key stands for no chosen row. If a search hides the chosen model "a", the key goes
    // from "model:a" to empty; when the search is cleared it changes back, and the row becomes
    // current again.
    const std::string chosenKey = chosenRow < 0 ? std::string() : models_.at(chosenRow).key();
    if (chosenKey == chosenKey_)
        return;
    chosenKey_ = chosenKey;
    if (chosenRow >= 0)
        setCurrentIndex(models_.index(chosenRow));
}

} // namespace zoetra
