/*
 * Shows a layer's picture by thumbnail and file name, and lets the user replace it. A click on the
 * button starts a coroutine that waits for the file chooser; its answer goes to `adopt`, which
 * imports the file into the project and passes the resulting path to the `set_` callback. What is
 * shown follows `setValue` alone, so the owner has to hand the new value back through it.
 */
#include "app/views/inspector/AssetField.hpp"

#include "app/model/FileChooser.hpp"
#include "app/model/LayerEdits.hpp"
#include "app/model/ProjectFiles.hpp"
#include "app/model/OpenProject.hpp"
#include "app/views/inspector/ProjectAssets.hpp"
#include "app/views/kit/BrandColors.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/Button.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "kit/core/io/RegularFile.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>

namespace zoetra {
namespace {

constexpr int assetThumbnailSide = 34;

/// The picture at `file`; null when there is none, or no regular file (a pipe would hold the window).
QImage assetPicture(const std::optional<std::filesystem::path>& file)
{
    if (!file)
        return {};
    const auto checked = RegularFile::openIfRegular(*file);
    if (!checked)
        return {};
    // `checked` stays in scope until the read is done, and the reader is given the name it reports
    // instead of the path that was asked for.
    QImageReader reader(QString::fromStdString(checked->openedName().string()));
    // Applies the orientation stored in the picture, so a photo taken sideways shows upright.
    reader.setAutoTransform(true);
    // A file that cannot be decoded gives a null image as well, and so ends in the same
    // placeholder as a missing one.
    return reader.read();
}

/// Asks for a picture, then hands it to the field if the field is still there.
QCoro::Task<void> pickAsset(QPointer<AssetField> field, std::shared_ptr<FileChooser> files)
{
    // The parameters are taken by value and live in the coroutine: the shared pointer keeps the
    // chooser alive while it is open, even if the field is deleted meanwhile.
    QCoro::Task<std::optional<std::filesystem::path>> asking = files->chooseFile("Open", LayerEdits::imageTypes());
    const std::optional<std::filesystem::path> chosen = co_await std::move(asking);
    // Checked after the wait, because `QPointer` turns null if the field was deleted during it.
    if (field && chosen)
        field->adopt(*chosen);
}

} // namespace

AssetThumbnail::AssetThumbnail(QWidget* parent) : QWidget(parent)
{
    setFixedSize(assetThumbnailSide, assetThumbnailSide);
}

void AssetThumbnail::setFile(std::optional<std::filesystem::path> file)
{
    // Just the path is kept; `showsPicture` and each paint read the file anew.
    file_ = std::move(file);
    update();
}

bool AssetThumbnail::showsPicture() const { return !assetPicture(file_).isNull(); }

void AssetThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath square;
    square.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(square, brand::withOpacity(Qt::black, 0.05));
    // The clip is set before the picture is drawn, so its corners are rounded like the
    // background's.
    painter.setClipPath(square);
    const QImage picture = assetPicture(file_);
    if (picture.isNull()) {
        const double side = 14;
        symbols::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), QStringLiteral("photo"),
                       semantic::tertiaryText());
        return;
    }
    // A 1920 x 1080 picture becomes 34 x 19.125 and is centred with about 7.4 pixels free above
    // and below.
    const QSizeF fitted = QSizeF(picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), picture);
}

AssetField::AssetField(const OpenProject& openProject, ProjectFiles& projectFiles, std::shared_ptr<FileChooser> files,
                       const QString& value, Set set, QWidget* parent)
    : QWidget(parent), openProject_(openProject), projectFiles_(projectFiles), files_(std::move(files)), set_(std::move(set)),
      thumbnail_(new AssetThumbnail),
      name_(plainLabel(brand::systemFont(11.5), semantic::primaryText())),
      replace_(new Button(Button::Kind::borderless, QStringLiteral("Replace\u2026")))
{
    // The label's own width is ignored by the layout, so a long file name cannot widen the field.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    replace_->setFont(brand::systemFont(11));
    connect(replace_, &QPushButton::clicked, this, &AssetField::choose);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(name_);
    lines->addWidget(replace_, 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(thumbnail_, 0, Qt::AlignVCenter);
    row->addLayout(lines, 1);
    // Comes last, as it fills the label and the thumbnail created above.
    setValue(value);
}

// Updates the display without calling `set_`, so setting a value from the model does not come back
// as an edit. Without an open project the thumbnail is cleared, while the name still shows.
void AssetField::setValue(const QString& value)
{
    value_ = value;
    name_->setText(shownName());
    const auto& project = openProject_.project();
    thumbnail_->setFile(project ? projectAssets::file(project->root, value.toStdString()) : std::nullopt);
}

QString AssetField::shownName() const
{
    if (value_.isEmpty())
        return QStringLiteral("No image");
    // "assets/photo.png" shows as "photo.png"; a value without a slash shows whole.
    return value_.section(QLatin1Char('/'), -1);
}

void AssetField::choose()
{
    // Does nothing without an open project, which the import needs. The task is detached, so this
    // returns while the chooser is still open.
    if (openProject_.project())
        detach(pickAsset(QPointer(this), files_));
}

void AssetField::adopt(const std::filesystem::path& chosen)
{
    // When the import yields no path, `set_` is not called and the field keeps its value.
    if (const std::optional<std::string> path = projectFiles_.importAsset(chosen))
        set_(QString::fromStdString(*path));
}

} // namespace zoetra
