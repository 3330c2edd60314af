#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QLineEdit;

namespace zoetra {

class Button;
class ProjectArtDirection;

/// An address field with an "Import" button that starts a website import.
/// Prominent (the starting point) or compact (the header's popover, with a
/// heading). The address goes to `importFrom` exactly as typed; `done` runs as
/// soon as the import has started. While an import reads or writes, neither
/// the button nor Return starts another.
///
///   auto* field = new WebsiteField(model.artDirection(), importFrom, false, [&] { popover->close(); });
class WebsiteField : public QWidget {
    Q_OBJECT
public:
    /// The address field's example, an imaginary brand's own domain.
    static constexpr const char* placeholder = "northwind-coffee.com";

    /// The model's website import, started with an address.
    using Import = std::function<void(std::string address)>;

    WebsiteField(const ProjectArtDirection& art, Import importFrom, bool prominent, std::function<void()> done = {},
                 QWidget* parent = nullptr);

    /// Starts the import when the rules allow it.
    void start();

    QLineEdit& addressField() const { return *address_; }
    Button& importButton() const { return *import_; }

private:
    void followRules();

    const ProjectArtDirection& art_;
    Import importFrom_;
    std::function<void()> done_;
    QLineEdit* address_;
    Button* import_;
};

} // namespace zoetra
