#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <functional>
#include <string>

class QVBoxLayout;

namespace zoetra {
class SettingsStore;
class TurningChevron;

/// The header of a section: its title and a chevron that points down while
/// the section is open; a click anywhere on it toggles the section.
class SectionToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit SectionToggle(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    const TurningChevron& chevron() const { return *chevron_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TurningChevron* chevron_;
};

/// A collapsible section of an inspector: a header with the title (and an
/// optional accessory at its right end), then the content, built only while
/// the section is open. The open state is the user's setting
/// "inspector.section.<title>" (open when absent), so it holds for every
/// layer and scene and across launches, and two sections of one title open
/// and close together.
///
///   auto* transform = new InspectorSection("Transform", services.settings,
///                                          [&] { return new TransformFields(model, layerId); });
///   if (auto* fields = transform->contentAs<TransformFields>())   // null while closed
///       fields->refresh();
class InspectorSection : public QWidget {
    Q_OBJECT
public:
    using MakeContent = std::function<QWidget*()>;

    InspectorSection(const QString& title, SettingsStore& settings, MakeContent makeContent,
                     QWidget* trailing = nullptr, QWidget* parent = nullptr);

    /// "inspector.section." followed by the title.
    static std::string settingsKey(const QString& title);

    const QString& title() const { return title_; }
    bool isOpen() const { return content_ != nullptr; }
    /// Stores the state at once and builds or drops the content, here and in
    /// every other section of this title over the same settings.
    void setOpen(bool open);
    SectionToggle* toggle() const { return toggle_; }
    /// The content, or null while the section is closed.
    QWidget* content() const { return content_; }
    template <typename View> View* contentAs() const { return static_cast<View*>(content_); }

private:
    void present(bool open);

    QString title_;
    SettingsStore& settings_;
    MakeContent makeContent_;
    SectionToggle* toggle_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
};

} // namespace zoetra
