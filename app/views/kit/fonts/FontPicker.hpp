#pragma once

#include "app/views/kit/Field.hpp"
#include "app/views/kit/fonts/FontLibrary.hpp"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace zoetra {

class AnchoredPopover;
class FileChooser;
class FontListView;

/// A font field: the current font's name drawn in its own face; a click opens
/// a searchable list of the project's fonts and the installed families, and
/// "Import Font File…" hands a chosen file to `import`, which brings it into
/// the project. The picker owns no document: it calls `set` with a clicked
/// row's value or an imported file's value, and its owner stores it and gives
/// the stored value back with `setValue`.
///
///   auto* picker = new FontPicker(FontLibrary::shared(), services.files,
///                                 std::bind_front(&ProjectFiles::importFont, &model.projectFiles()),
///                                 [&](const QString& font) { model.layerEdits().setParam(spec, id, font); });
///   picker->setRoot(project.root);
///   picker->setValue(stored);   // on every refresh
class FontPicker : public Field {
    Q_OBJECT
public:
    using Set = std::function<void(const QString&)>;
    /// Brings a chosen font file into the project; the value that names it
    /// there, or none when it could not.
    using Import = std::function<std::optional<std::string>(const std::filesystem::path&)>;

    FontPicker(FontLibrary& library, std::shared_ptr<FileChooser> files, Import import, Set set,
               QWidget* parent = nullptr);
    ~FontPicker() override;

    void setValue(const QString& value);
    const QString& value() const { return value_; }
    /// The open project's folder; none without a project.
    void setRoot(FontLibrary::Root root);
    /// The name the field shows.
    QString shownName() const;
    /// The family the field draws the name with.
    QString shownFamily() const;

    /// Opens the list, or closes it when open.
    void toggle();

    /// The open list, or none.
    AnchoredPopover* list() const;
    FontListView* listView() const;
    QLineEdit* searchField() const;
    /// Asks for a font file and imports it; nothing without a project.
    void importFontFile();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FontPickerImport;
    void showValue();
    void openList();
    void refreshList();
    void choose(const QString& value);
    void importFinished(std::optional<QString> imported);

    FontLibrary& library_;
    std::shared_ptr<FileChooser> files_;
    Import import_;
    Set set_;
    QString value_;
    FontLibrary::Root root_;
    QString query_;
    QLabel* name_;
    QPointer<AnchoredPopover> popover_;
    QPointer<FontListView> listView_;
    QPointer<QLineEdit> search_;
};

} // namespace zoetra
