#pragma once

#include "app/views/inspector/fonts/FontLibrary.hpp"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <memory>

class QLineEdit;

namespace zoetra {

class AnchoredPopover;
class FileChooser;
class FontListView;

/// A font field: the current font's name drawn in its own face; a click opens
/// a searchable list of the project's fonts and the installed families, and
/// "Import Font File…" copies a chosen file into the project. The picker owns
/// no document: it calls `set` with a clicked row's value or an imported
/// file's value, and its owner stores it and gives the stored value back
/// with `setValue`.
///
///   auto* picker = new FontPicker(FontLibrary::shared(), model.fileChooser(),
///                                 [&](const QString& font) { model.setParam(spec, id, font); });
///   picker->setRoot(project.root);
///   picker->setValue(stored);   // on every refresh
class FontPicker : public QAbstractButton {
    Q_OBJECT
public:
    using Set = std::function<void(const QString&)>;

    FontPicker(FontLibrary& library, std::shared_ptr<FileChooser> files, Set set, QWidget* parent = nullptr);
    ~FontPicker() override;

    void setValue(const QString& value);
    const QString& value() const { return value_; }
    /// The open project's folder; none without a project.
    void setRoot(FontLibrary::Root root);

    /// The open list, or none.
    AnchoredPopover* list() const { return popover_; }
    FontListView* listView() const { return listView_; }
    QLineEdit* searchField() const { return search_; }
    /// Asks for a font file and imports it; nothing without a project.
    void importFontFile();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend class FontPickerImport;
    void toggleList();
    void openList();
    void refreshList();
    void choose(const QString& value);
    void importFinished(std::optional<QString> imported);

    FontLibrary& library_;
    std::shared_ptr<FileChooser> files_;
    Set set_;
    QString value_;
    FontLibrary::Root root_;
    QString query_;
    bool hovering_ = false;
    QPointer<AnchoredPopover> popover_;
    QPointer<FontListView> listView_;
    QPointer<QLineEdit> search_;
};

} // namespace zoetra
