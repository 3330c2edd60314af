#pragma once

class QLabel;

namespace zoetra {

/// The up-and-down chevrons that end a picker's well: a label 8 × 10 with
/// the 8-point symbol 1 down, in tertiary text, letting clicks through to
/// the picker.
QLabel* fieldChevron();

} // namespace zoetra
