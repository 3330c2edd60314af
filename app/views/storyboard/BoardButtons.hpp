#pragma once

#include <QPushButton>

namespace zoetra::boardButtons {

/// A button in the prominent style: white on the accent colour, with the
/// symbol before the title; `large` for the bigger control size.
QPushButton* prominent(const QString& title, const QString& symbol = {}, bool large = false);

} // namespace zoetra::boardButtons
