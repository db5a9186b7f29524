#pragma once
// What a screen reader is told of the frame's layers: a dialog's layer is a
// modal dialog, named after its content (its accessible name, else its first
// text: the title); a layer beneath a dialog (the pages, a dialog under
// another) is not showing and has no children, so nothing behind a dialog
// can be reached or read.
namespace FrameAccessibility {
// Makes Qt ask for these (once per process; cheap to repeat).
void install();
} // namespace FrameAccessibility
