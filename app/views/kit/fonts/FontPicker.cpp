#include "app/views/kit/fonts/FontPicker.hpp"

#include "app/model/FileChooser.hpp"
#include "app/views/kit/fonts/FieldChevron.hpp"
#include "app/views/kit/fonts/FontListView.hpp"
#include "app/views/kit/fonts/FontPickerList.hpp"
#include "app/views/kit/AnchoredPopover.hpp"
#include "app/views/kit/BrandFonts.hpp"
#include "app/views/kit/KeyboardStop.hpp"
#include "app/views/kit/PlainLabel.hpp"
#include "app/views/kit/SemanticColors.hpp"
#include "app/views/kit/SeparatorLine.hpp"
#include "app/views/kit/SymbolIcons.hpp"
#include "kit/support/TaskSleep.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoetra {
namespace {

constexpr int fontPickerListWidth = 280;
constexpr int fontPickerListHeight = 380;

/// The search row: a magnifying glass and a borderless field on a light well.
QWidget* fontSearchRow(QLineEdit* field)
{
    auto* well = new Field(Field::lineHeight);
    QHBoxLayout* row = well->row();
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(6);
    auto* glass = new QLabel;
    glass->setPixmap(symbols::icon(QStringLiteral("magnifyingglass"), semantic::tertiaryText()).pixmap(13, 13));
    row->addWidget(glass);
    field->setPlaceholderText(QStringLiteral("Search fonts"));
    field->setAccessibleName(QStringLiteral("Search fonts"));
    row->addWidget(Field::plain(field), 1);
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
    static const std::vector<std::string> types{"ttf", "otf", "woff", "woff2"};
    return types;
}

} // namespace

/// Asks for a font file and imports it, unless the picker is gone meanwhile.
class FontPickerImport {
public:
    static QCoro::Task<void> run(QPointer<FontPicker> picker, std::shared_ptr<FileChooser> files)
    {
        QCoro::Task<std::optional<std::filesystem::path>> asking = files->chooseFile("Import", fontFileTypes());
        const std::optional<std::filesystem::path> chosen = co_await std::move(asking);
        if (!picker || !chosen)
            co_return;
        const std::optional<std::string> imported = picker->import_(*chosen);
        picker->importFinished(imported ? std::optional(QString::fromStdString(*imported)) : std::nullopt);
    }
};

FontPicker::FontPicker(FontLibrary& library, std::shared_ptr<FileChooser> files, Import import, Set set,
                       QWidget* parent)
    : Field(lineHeight, parent), library_(library), files_(std::move(files)), import_(std::move(import)),
      set_(std::move(set)),
      name_(plainLabel(brand::systemFont(12.5), semantic::primaryText()))
{
    setCursor(Qt::PointingHandCursor);
    new KeyboardStop(*this, QAccessible::ButtonMenu, [this] { toggle(); });
    // Named by what it picks; what it holds is its description.
    setAccessibleName(QStringLiteral("Font"));
    // The click that closes the list outside it must not open it again.
    setAttribute(Qt::WA_NoMouseReplay);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row()->addWidget(name_, 1);
    row()->addWidget(fieldChevron());
}

FontPicker::~FontPicker() = default;

void FontPicker::setValue(const QString& value)
{
    if (value == value_)
        return;
    value_ = value;
    showValue();
}

void FontPicker::setRoot(FontLibrary::Root root)
{
    if (root == root_)
        return;
    root_ = std::move(root);
    showValue();
}

AnchoredPopover* FontPicker::list() const { return popover_; }

FontListView* FontPicker::listView() const { return listView_; }

QLineEdit* FontPicker::searchField() const { return search_; }

QString FontPicker::shownName() const { return name_->text(); }

QString FontPicker::shownFamily() const { return name_->font().families().value(0); }

void FontPicker::showValue()
{
    QFont face = brand::systemFont(12.5);
    face.setFamilies({library_.previewFamily(value_, root_)});
    name_->setFont(face);
    name_->setText(library_.displayName(value_, root_));
    setAccessibleDescription(name_->text());
    refreshList();
}

bool FontPicker::eventFilter(QObject* watched, QEvent* event)
{
    // The field's own destruction passes events through here, while it is no
    // longer a QLineEdit: the pointer to it is read for a key press only.
    if (event->type() == QEvent::KeyPress && watched == search_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && listView_) {
        listView_->focusFirstRow();
        return true;
    }
    return Field::eventFilter(watched, event);
}

void FontPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        toggle();
}

void FontPicker::toggle()
{
    if (popover_ && popover_->isVisible()) {
        popover_->close();
        return;
    }
    openList();
}

void FontPicker::openList()
{
    if (popover_)
        popover_->deleteLater();
    popover_ = new AnchoredPopover(this);
    popover_->setAttribute(Qt::WA_DeleteOnClose);
    popover_->setContentsMargins(0, 0, 0, 0);
    popover_->setFixedSize(fontPickerListWidth, fontPickerListHeight);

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
    connect(listView_, &FontListView::chosen, this, &FontPicker::choose);
    // Down from the search field goes on to the first font.
    search_->installEventFilter(this);

    QFrame* divider = separatorLine(QFrame::HLine);
    divider->setFixedHeight(1);

    auto* import = fontImportButton();
    import->setFont(brand::systemFont(13));
    connect(import, &QToolButton::clicked, this, &FontPicker::importFontFile);
    auto* importRow = new QWidget;
    auto* importFrame = new QHBoxLayout(importRow);
    importFrame->setContentsMargins(10, 10, 10, 10);
    importFrame->addWidget(import);

    auto* stack = new QVBoxLayout(popover_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(searchRow);
    stack->addWidget(listView_, 1);
    stack->addWidget(divider);
    stack->addWidget(importRow);
    refreshList();
    popover_->open();
    search_->setFocus();
}

void FontPicker::refreshList()
{
    if (!listView_)
        return;
    fontPickerList::Input input{root_ ? std::optional(library_.projectFonts(*root_)) : std::nullopt,
                                &library_.system(), query_, value_, library_.displayName(value_, root_)};
    listView_->setItems(fontPickerList::items(input), root_);
}

void FontPicker::choose(const QString& value)
{
    if (popover_)
        popover_->close();
    set_(value);
}

void FontPicker::importFontFile()
{
    if (!root_)
        return;
    detach(FontPickerImport::run(QPointer(this), files_));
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
