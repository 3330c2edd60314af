#include "app/views/kit/LightAppearance.hpp"

#include "app/views/kit/SemanticColors.hpp"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

namespace zoetra {
namespace {

QPalette lightPalette()
{
    QPalette palette;
    const QColor text(0, 0, 0, 217);
    palette.setColor(QPalette::Window, semantic::windowBackground());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, semantic::controlBackground());
    palette.setColor(QPalette::AlternateBase, QColor(244, 245, 245));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, semantic::tertiaryText());
    palette.setColor(QPalette::Button, QColor(250, 250, 250));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, semantic::accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, semantic::accent());
    palette.setColor(QPalette::ToolTipBase, QColor(255, 255, 240));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Light, Qt::white);
    palette.setColor(QPalette::Midlight, QColor(227, 227, 227));
    palette.setColor(QPalette::Mid, QColor(184, 184, 184));
    palette.setColor(QPalette::Dark, QColor(160, 160, 160));
    palette.setColor(QPalette::Shadow, QColor(0, 0, 0, 64));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, semantic::tertiaryText());
    return palette;
}

} // namespace

void useLightAppearance(QApplication& application)
{
    application.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    application.setPalette(lightPalette());
}

} // namespace zoetra
