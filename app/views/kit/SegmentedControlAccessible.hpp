#pragma once

namespace zoetra {

/// Shows screen readers each `SegmentedControl` as a tab list whose tabs are
/// its segments: each named by its title, the chosen one selected, and each
/// chosen by the reader's press action. Installed by the control itself, once.
void describeSegmentedControls();

} // namespace zoetra
