#pragma once

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace zoetra {
class FileChooser;
class ProjectFiles;
class OpenProject;

/// The picture an image field shows: the file fitted into a 34-point rounded
/// square, read from disk at every paint, or the "photo" symbol when there
/// is no such picture.
class AssetThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit AssetThumbnail(QWidget* parent = nullptr);

    /// The picture's file; none shows the symbol.
    void setFile(std::optional<std::filesystem::path> file);
    /// True when the file is there and reads as a picture.
    bool showsPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<std::filesystem::path> file_;
};

/// A picture of the project: the thumbnail, the file name ("No image" when
/// none) and "Replace…", which asks for a picture through the open panels,
/// imports it into the project's assets folder under its own name (an
/// existing file of that name is kept, not replaced) and sets
/// "assets/<name>". An import that fails sets nothing and leaves its
/// message in the history's error. Without an open project "Replace…" does nothing.
/// The stored path is read only when each of its components is a safe name.
///
///   auto* image = new AssetField(openProject, projectFiles, files, src,
///                                [&](const QString& path) { edits.setParam(spec, id, path); });
class AssetField : public QWidget {
    Q_OBJECT
public:
    using Set = std::function<void(const QString&)>;

    AssetField(const OpenProject& openProject, ProjectFiles& projectFiles, std::shared_ptr<FileChooser> files,
               const QString& value, Set set, QWidget* parent = nullptr);

    /// The stored path, relative to the project folder; empty for none.
    void setValue(const QString& value);
    const QString& value() const { return value_; }
    QPushButton* replaceButton() const { return replace_; }
    AssetThumbnail* thumbnail() const { return thumbnail_; }
    QString shownName() const;

    /// Imports the picked file and sets its project path, unless the project
    /// closed meanwhile or the import failed.
    void adopt(const std::filesystem::path& chosen);

private:
    void choose();

    const OpenProject& openProject_;
    ProjectFiles& projectFiles_;
    std::shared_ptr<FileChooser> files_;
    QString value_;
    Set set_;
    AssetThumbnail* thumbnail_;
    QLabel* name_;
    QPushButton* replace_;
};

} // namespace zoetra
