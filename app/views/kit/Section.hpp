#pragma once

#include <QWidget>

class QLabel;

namespace zoetra {

/// A titled block of a sheet or a settings page: its title in semibold
/// primary text, `gap` above the content.
///
///   column->addWidget(new Section("Resolution", resolutionControl, Section::sheet()));
class Section : public QWidget {
    Q_OBJECT
public:
    /// The title's design size and the room between it and the content.
    struct Look {
        double titleSize = 12;
        int gap = 8;
    };
    /// The sheets' sections: titles in 12, 8 above the content.
    static constexpr Look sheet() { return {12, 8}; }
    /// The settings window's sections: titles in 13, 8 above the content.
    static constexpr Look window() { return {13, 8}; }

    Section(const QString& title, QWidget* content, Look look = sheet(), QWidget* parent = nullptr);

    QLabel* title() const { return title_; }
    QWidget* content() const { return content_; }

private:
    QLabel* title_;
    QWidget* content_;
};

} // namespace zoetra
