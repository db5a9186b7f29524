#pragma once
// The pieces every screen builds alike: the theme's screen colours, filled
// buttons, dialog cards and titles, and the spinner (framework/spinner.h, as
// the loading overlay draws it too). Screens take these from here rather than
// restating colours and style sheets.
#include "config/theme/app_theme.h"
#include "framework/spinner.h"

#include <QColor>
#include <QHBoxLayout>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace UiKit {
// The current theme's screen colours: screenBackground, ink, inkMuted,
// darkFill, safeFill, destructiveFill.
const ThemeTokens &colours();

// A button filled with `fill`, white text of size 14, at least 40 high, with
// corners of `radius` (20: fully round ends); darker while hovered or pressed.
QPushButton *filledButton(const QString &text, const QColor &fill, QWidget *parent, int radius = 20);

// The object name that the dialog style sheet gives the dialog look (surface
// colour, corner radius 5).
inline constexpr char dialogCardName[] = "dialogCard";
// A dialog's card: a frame with the dialog look, for Router::openDialog().
QFrame *dialogCard(QWidget *parent = nullptr);
// Gives a frame of one's own (a dialog class) the same look.
void makeDialogCard(QFrame *card);
// A dialog's title: bold, `pixelSize` high.
QLabel *dialogTitle(const QString &text, int pixelSize, QWidget *parent);
// Lays out a question dialog in `card` (given the dialog look): its title,
// its wrapped description, and beneath them the row, right-aligned, that
// the caller fills with its buttons.
QHBoxLayout *questionCard(QFrame *card, const QString &title, const QString &description);

// A spinner of the given radius in the theme's dark fill.
Spinner *spinner(qreal radius, QWidget *parent);
} // namespace UiKit
