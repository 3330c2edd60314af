#pragma once

#include <QPushButton>

namespace zoetra {

/// The platform's prominent push button, for the one action a card or the
/// composer leads to: filled with the accent colour, white title.
QPushButton* prominentButton(const QString& title, QWidget* parent = nullptr);

} // namespace zoetra
