#pragma once

namespace zoetra {

/// Shows screen readers each `Stepper` as one spin button: named by its own
/// name, holding the value its owner shows (read as the label beside it reads
/// it, "120 BPM"), within its range and step, and set through the reader's
/// value as a step of the stepper would. Installed by the stepper itself,
/// once, after its Tab stop.
void describeSteppers();

} // namespace zoetra
