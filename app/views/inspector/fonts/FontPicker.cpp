/*
 * Shows the current font's name in a button and, on a click, builds a popover with a search field,
 * the font list and an import row. Typing changes the query and refills the list. A clicked row or
 * an imported file ends in `choose`, which closes the popover and hands the value to the owner's
 * callback. The shown value changes when the owner calls `setValue`, not on the click itself. The
 * import runs as a detached coroutine that may outlast the picker.
 */
#include "app/views/inspector/fonts/FontPicker.hpp"

#include "app/model/FileChooser.hpp"
#include "app/views/inspector/fonts/FontListView.hpp"
#include "app/views/inspector/fonts/FontPickerList.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoetra {
namespace {

// The same height as the weight picker's hint, so the two fields line up in one row.
constexpr int fontPickerHeight = 26;
constexpr int fontPickerListWidth = 280;
constexpr int fontPickerListHeight = 380;

/// The search row: a magnifying glass and a borderless field on a light well.
QWidget* fontSearchRow(QLineEdit* field)
{
    auto* well = new QFrame;
    well->setObjectName(QStringLiteral("fontSearchWell"));
    // The style is tied to the object name, so the tint and the rounding stay on the well and
    // don't spread to the widgets inside it.
    well->setStyleSheet(QStringLiteral("#fontSearchWell { background: rgba(0, 0, 0, 13); border-radius: 7px; }"));
    auto* row = new QHBoxLayout(well);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    auto* glass = new QLabel;
    glass->setPixmap(symbols::icon(QStringLiteral("magnifyingglass"), semantic::tertiaryText()).pixmap(13, 13));
    row->addWidget(glass);
    field->setFrame(false);
    field->setPlaceholderText(QStringLiteral("Search fonts"));
    field->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(field, 1);
    // The well has no parent yet; the layout the caller adds it to takes it over.
    return well;
}

QToolButton* fontImportButton()
{
    auto* button = new QToolButton;
    button->setText(QStringLiteral("Import Font File…"));
    button->setIcon(symbols::icon(QStringLiteral("plus"), semantic::primaryText()));
    button->setIconSize(QSize(12, 12));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

const std::vector<std::string>& fontFileTypes()
{
    // Static, so the reference stays valid while the file dialog is open and the import is
    // suspended.
    static const std::vector<std::string> types{"ttf", "otf", "woff", "woff2"};
    return types;
}

} // namespace

/// Asks for a font file and copies it into the project, unless the picker is gone meanwhile.
class FontPickerImport {
public:
    // The parameters are taken by value because the coroutine goes on after its caller has
    // returned: it keeps the chooser alive, works with the folder that was open when the import
    // began, and learns through the QPointer whether the picker still exists.
    static QCoro::Task<void> run(QPointer<FontPicker> picker, std::shared_ptr<FileChooser> files,
                                 std::filesystem::path root)
    {
        QCoro::Task<std::optional<std::filesystem::path>> asking = files->chooseFile("Import", fontFileTypes());
        const std::optional<std::filesystem::path> chosen = co_await std::move(asking);
        // Tested after the wait, since the picker can be destroyed while the dialog is up. A
        // cancelled dialog also ends here, so `importFinished` isn't called and the list isn't
        // opened again.
        if (!picker || !chosen)
            co_return;
        // Stays empty when the import throws a filesystem error, which is how `importFinished`
        // knows of the failure.
        std::optional<QString> imported;
        try {
            imported = FontLibrary::importFont(*chosen, root);
        } catch (const std::filesystem::filesystem_error&) {
            // A failed import changes nothing and says nothing: the list stays as it was.
        }
        // Nothing suspends between the test of `picker` and this call, so that test still holds.
        picker->importFinished(imported);
    }
};

// The library is kept by reference and must outlive the picker, while the chooser is shared with
// any import still running.
FontPicker::FontPicker(FontLibrary& library, std::shared_ptr<FileChooser> files, Set set, QWidget* parent)
    : QAbstractButton(parent), library_(library), files_(std::move(files)), set_(std::move(set))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &FontPicker::toggleList);
}

// The popover needs no clean-up here: it is a child of the picker or, once moved into a window,
// deletes itself when its anchor is destroyed.
FontPicker::~FontPicker() = default;

void FontPicker::setValue(const QString& value)
{
    // Owners call this on every refresh, so an unchanged value must not rebuild an open list.
    if (value == value_)
        return;
    value_ = value;
    setText(library_.displayName(value_, root_));
    refreshList();
    update();
}

void FontPicker::setRoot(FontLibrary::Root root)
{
    if (root == root_)
        return;
    root_ = std::move(root);
    // The display name is looked up with the project folder, so the same value may read
    // differently under another root.
    setText(library_.displayName(value_, root_));
    refreshList();
    update();
}

QSize FontPicker::sizeHint() const { return {160, fontPickerHeight}; }

void FontPicker::enterEvent(QEnterEvent*)
{
    hovering_ = true;
    update();
}

void FontPicker::leaveEvent(QEvent*)
{
    hovering_ = false;
    update();
}

void FontPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath well;
    well.addRoundedRect(QRectF(rect()), 6, 6);
    // Black at 13 of 255 is about 5 % opaque, and 19 of 255 under the pointer about 7.5 %.
    painter.fillPath(well, QColor(0, 0, 0, hovering_ ? 19 : 13));

    constexpr double chevron = 8;
    // At the hinted 160 by 26 the chevron's box starts at x = 145, y = 9. The name then gets 145 -
    // 4 - 7 = 134 pixels, from 7 to 141, and is elided beyond that.
    const QRectF chevronBox(width() - 7 - chevron, (height() - chevron) / 2, chevron, chevron);
    symbols::paint(painter, chevronBox, QStringLiteral("chevron.up.chevron.down"), semantic::tertiaryText());
    QFont face = brand::systemFont(12.5);
    // Replaces just the family; the size stays that of the system font.
    face.setFamilies({library_.previewFamily(value_, root_)});
    painter.setFont(face);
    painter.setPen(semantic::primaryText());
    const QRectF name(7, 0, chevronBox.left() - 4 - 7, height());
    painter.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(name.width())));
}

void FontPicker::toggleList()
{
    if (popover_ && popover_->isVisible()) {
        popover_->close();
        return;
    }
    openList();
}

void FontPicker::openList()
{
    // A closed popover is deleted from the event loop, so the old one can still be here when the
    // list opens again.
    if (popover_)
        popover_->deleteLater();
    popover_ = new AnchoredPopover(this);
    // Each opening builds a new popover. When the old one is deleted, the QPointers to it, its
    // list and its search field become null, which `refreshList` relies on.
    popover_->setAttribute(Qt::WA_DeleteOnClose);
    popover_->setContentsMargins(0, 0, 0, 0);
    // The popover may still come out lower than this: it reduces its height when the screen has no
    // room above or below the picker.
    popover_->setFixedSize(fontPickerListWidth, fontPickerListHeight);

    // The query outlives the popover, so the list opens again with the last search still applied.
    search_ = new QLineEdit(query_);
    search_->setFont(brand::systemFont(13));
    connect(search_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        query_ = typed;
        refreshList();
    });
    auto* searchRow = new QWidget;
    auto* searchFrame = new QVBoxLayout(searchRow);
    searchFrame->setContentsMargins(10, 10, 10, 10);
    searchFrame->addWidget(fontSearchRow(search_));

    listView_ = new FontListView(library_);
    // `choose` closes the popover while the list is still emitting; that works because closing
    // defers the deletion to the event loop.
    connect(listView_, &FontListView::chosen, this, &FontPicker::choose);
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the rows keep their width when a search makes the list short.
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller->setWidgetResizable(true);
    scroller->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* listColumn = new QWidget;
    auto* listLayout = new QVBoxLayout(listColumn);
    listLayout->setContentsMargins(0, 0, 0, 8);
    listLayout->setSpacing(0);
    listLayout->addWidget(listView_);
    // Takes the spare height below a short list, so its rows stay at the top.
    listLayout->addStretch(1);
    scroller->setWidget(listColumn);

    auto* divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 26);"));

    auto* import = fontImportButton();
    import->setFont(brand::systemFont(13));
    connect(import, &QToolButton::clicked, this, &FontPicker::importFontFile);
    auto* importRow = new QWidget;
    auto* importFrame = new QHBoxLayout(importRow);
    importFrame->setContentsMargins(10, 10, 10, 10);
    importFrame->addWidget(import);

    // Adding the rows to this layout makes them children of the popover, and they are deleted with
    // it.
    auto* stack = new QVBoxLayout(popover_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(searchRow);
    stack->addWidget(scroller, 1);
    stack->addWidget(divider);
    stack->addWidget(importRow);
    // Filled before it opens, so the list is never shown empty first.
    refreshList();
    popover_->open();
    // Comes after `open`, which moves the focus itself to the first field that accepts it.
    search_->setFocus();
}

void FontPicker::refreshList()
{
    // With the list closed there is nothing to fill; `openList` calls this again with the query,
    // value and root of that time.
    if (!listView_)
        return;
    // Without a project the fonts are `nullopt` rather than an empty list, which keeps "no
    // project" apart from "a project without fonts".
    fontPickerList::Input input{root_ ? std::optional(library_.projectFonts(*root_)) : std::nullopt,
                                &library_.system(), query_, value_, library_.displayName(value_, root_)};
    listView_->setItems(fontPickerList::items(input), root_);
}

void FontPicker::choose(const QString& value)
{
    // An import may arrive here after the file dialog has already closed and deleted the popover.
    if (popover_)
        popover_->close();
    set_(value);
}

void FontPicker::importFontFile()
{
    if (!root_)
        return;
    // The task isn't kept, so the picker can neither cancel it nor wait for it; its result comes
    // back through `importFinished`.
    detach(FontPickerImport::run(QPointer(this), files_, *root_));
}

void FontPicker::importFinished(std::optional<QString> imported)
{
    if (imported) {
        choose(*imported);
        return;
    }
    // The file dialog may have closed the list on its way up: a failed import shows it again.
    if (!popover_ || !popover_->isVisible())
        openList();
}

} // namespace zoetra
