#pragma once

class PainterController;
class QWidget;

// Finds the controller of the painter view that encloses a widget.
namespace PainterControllerWidget {
// The controller of the nearest QuilloPainter at or above `widget`; throws
// std::logic_error when there is none (a programming error).
PainterController *of(const QWidget *widget);
} // namespace PainterControllerWidget
