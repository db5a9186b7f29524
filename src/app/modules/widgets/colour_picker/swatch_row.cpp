/*
 * Draws round colour buttons and lays them out as a line or grid that can act as a single Tab
 * stop. m_swatches keeps each swatch once made, and the first m_count of them are in use;
 * setColours() reuses, adds or hides swatches, then setCurrent() marks the matching ones and
 * updateStops() decides which take Tab. In roving mode m_entry is the index of that one stop, and
 * eventFilter() moves it along with the keyboard focus. A click comes out as picked with the
 * swatch's colour.
 */
#include "app/modules/widgets/colour_picker/swatch_row.h"

#include "app/modules/widgets/colour_picker/colour_slider.h"
#include "framework/translation_service.h"

#include <QAccessible>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

ColourSwatch::ColourSwatch(const QColor &colour, QWidget *parent, int diameter)
    : QAbstractButton(parent), m_diameter(diameter)
{
    AccessibleWidgets::install();
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // Tab focus only: a click picks the colour without taking the keyboard focus.
    setFocusPolicy(Qt::TabFocus);
    setColour(colour);
}

void ColourSwatch::setColour(const QColor &colour, const QString &name)
{
    m_colour = colour;
    m_name = name;
    // A see-through colour gets its alpha as two leading digits: red with alpha 128 is #80ff0000.
    const QString hex = colour.alpha() == 255 ? colour.name() : colour.name(QColor::HexArgb);
    setToolTip(name.isEmpty() ? hex : QStringLiteral("%1 (%2)").arg(name, hex.toUpper()));
    setAccessibleName(name.isEmpty() ? describe(colour) : name);
    // A named colour's hex is its description (else the tool tip would be
    // read out, the name twice).
    setAccessibleDescription(name.isEmpty() ? QString() : describe(colour));
    update();
}

// The text a reader hears: the hex alone for an opaque colour, otherwise the hex with its opacity,
// where an alpha of 128 is given as 50%.
QString ColourSwatch::describe(const QColor &colour)
{
    const QString hex = colour.name(QColor::HexRgb).toUpper();
    if (colour.alpha() == 255)
        return hex;
    return tr_("colorWithOpacity")
        .arg(hex, QString::number(qRound(colour.alphaF() * 100)) + QLatin1Char('%'));
}

void ColourSwatch::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    // The state in this event says which flags changed, not their new values, so checked is set
    // for deselecting too.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

// Only the circle reacts, not the corners of the square widget. At a width of 28 the limit is 14 *
// 14 = 196, while the corner (0, 0) lies at 14 * 14 + 14 * 14 = 392.
bool ColourSwatch::hitButton(const QPoint &pos) const
{
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= width() * width() / 4.0;
}

void ColourSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A selected or focused swatch shrinks inside a ring of the text colour.
    const bool ringed = m_selected || hasFocus();
    const QRectF dot =
        ringed ? r.adjusted(5, 5, -5, -5)
               : r.adjusted(isDown() ? 2 : 0, isDown() ? 2 : 0, isDown() ? -2 : 0, isDown() ? -2 : 0);
    p.setPen(Qt::NoPen);
    // The checkerboard goes under the dot first, so that a translucent colour shows it through.
    if (m_colour.alpha() < 255) {
        p.setBrush(ColourSlider::checkerBrush());
        p.drawEllipse(dot);
    }
    p.setBrush(m_colour);
    p.setPen(QPen(QColor(0, 0, 0, 0x1F), 1));
    p.drawEllipse(dot);
    if (ringed) {
        p.setBrush(Qt::NoBrush);
        // Focus decides the ring's colour when a swatch is both focused and selected.
        p.setPen(QPen(
            hasFocus() ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText), 2));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    }
}

SwatchRow::SwatchRow(QWidget *parent) : AccessibleGroup(parent)
{
    // The cast is unchecked and relies on the base class having made a QHBoxLayout.
    auto *row = static_cast<QHBoxLayout *>(layout());
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(12);
    row->addLayout(m_grid);
    row->addStretch(1);
}

void SwatchRow::setNames(const QStringList &names)
{
    // Stops at the shorter of the two, so swatches without a new name keep their old one. Going
    // through setColour() renews the tool tip and description as well.
    for (qsizetype i = 0; i < m_count && i < names.size(); ++i) {
        ColourSwatch *swatch = m_swatches.at(i);
        swatch->setColour(swatch->colour(), names.at(i));
    }
}

void SwatchRow::setSwatchSize(int diameter, int spacing)
{
    m_diameter = diameter;
    m_grid->setSpacing(spacing);
    // Hidden swatches are resized too, since setColours() may show them again without setting
    // their size.
    for (ColourSwatch *swatch : std::as_const(m_swatches)) {
        swatch->m_diameter = diameter;
        swatch->setFixedSize(swatch->sizeHint());
    }
}

void SwatchRow::setColumns(int columns)
{
    // 0 means a single line of any length, and negative numbers are treated as 0.
    m_columns = std::max(0, columns);
    place();
}

void SwatchRow::setRoving(bool roving)
{
    m_roving = roving;
    updateStops();
}

void SwatchRow::setColours(const QList<QColor> &colours, const QStringList &names)
{
    bool made = false;
    for (qsizetype i = 0; i < colours.size(); ++i) {
        const QString name = i < names.size() ? names.at(i) : QString();
        // Reusing a swatch keeps its keyboard focus and its place in the Tab order.
        if (i < m_swatches.size()) {
            m_swatches.at(i)->setColour(colours.at(i), name);
            continue;
        }
        auto *swatch = new ColourSwatch(colours.at(i), this, m_diameter);
        // The constructor sets the colour without a name, so the name is given here.
        swatch->setColour(colours.at(i), name);
        swatch->installEventFilter(this);
        // The colour is read at the click, not captured, because a later setColours() may give
        // this swatch another one.
        connect(swatch, &ColourSwatch::clicked, this, [this, swatch] { emit picked(swatch->colour()); });
        m_swatches.append(swatch);
        made = true;
    }
    m_count = colours.size();
    // Other colours: Tab comes to the first (or the chosen one, below),
    // unless the keyboard is in the row now.
    if (!hasFocusInside())
        m_entry = 0;
    // Covers all swatches ever made: going from 16 colours to 5 hides the last 11, and going back
    // shows them again.
    for (qsizetype i = 0; i < m_swatches.size(); ++i)
        m_swatches.at(i)->setVisible(i < m_count);
    if (made) {
        place();
        // Made after the widgets that follow the row: put them back in the
        // Tab order right after it. Qt orders only widgets that take focus.
        const Qt::FocusPolicy own = focusPolicy();
        // The row takes focus for a moment, just so that it can be the starting point of the Tab
        // order; its own policy returns after the loop.
        setFocusPolicy(Qt::TabFocus);
        QWidget *previous = this;
        for (ColourSwatch *swatch : std::as_const(m_swatches)) {
            // Roving may have left a swatch with NoFocus, which would drop it from the ordering.
            // The setCurrent() call at the end restores the right policies through updateStops().
            swatch->setFocusPolicy(Qt::TabFocus);
            setTabOrder(previous, swatch);
            previous = swatch;
        }
        setFocusPolicy(own);
    }
    // The colours under the mark have changed, so the match is made again. It needs the new
    // m_count and therefore comes last.
    setCurrent(m_current);
}

void SwatchRow::place()
{
    for (qsizetype i = 0; i < m_swatches.size(); ++i) {
        ColourSwatch *swatch = m_swatches.at(i);
        // A swatch gives up its old cell before it gets a new one; for one made just now this does
        // nothing.
        m_grid->removeWidget(swatch);
        const int line = m_columns > 0 ? int(i) / m_columns : 0;
        const int column = m_columns > 0 ? int(i) % m_columns : int(i);
        m_grid->addWidget(swatch, line, column);
    }
}

void SwatchRow::setCurrent(const QColor &colour)
{
    m_current = colour;
    int chosen = -1;
    for (qsizetype i = 0; i < m_swatches.size(); ++i) {
        ColourSwatch *swatch = m_swatches.at(i);
        // Comparing rgba() lets a colour held as HSV match the same one held as RGB, while a
        // different opacity is no match. Duplicates are all ringed, the first becoming the Tab
        // stop, and an invalid colour rings none.
        const bool selected = i < m_count && colour.isValid() && swatch->colour().rgba() == colour.rgba();
        swatch->setSelected(selected);
        if (selected && chosen < 0)
            chosen = int(i);
    }
    // Tab comes to the chosen swatch, unless the keyboard is in the row now.
    if (chosen >= 0 && !hasFocusInside())
        m_entry = chosen;
    updateStops();
}

bool SwatchRow::hasFocusInside() const
{
    // isAncestorOf() is false for the row itself, so only focus on something within it counts.
    const QWidget *focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus);
}

void SwatchRow::updateStops()
{
    // The row may have shrunk: with 5 swatches left, an entry of 9 would leave no visible Tab
    // stop.
    if (m_entry >= m_count)
        m_entry = 0;
    for (qsizetype i = 0; i < m_swatches.size(); ++i) {
        const bool stop = !m_roving || i == m_entry;
        m_swatches.at(i)->setFocusPolicy(stop ? Qt::TabFocus : Qt::NoFocus);
    }
}

bool SwatchRow::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer is only looked up in the list; an object that is no swatch of this row gives -1
    // and goes on to the base class.
    const int at = int(m_swatches.indexOf(static_cast<ColourSwatch *>(watched)));
    // Focus that arrives other than by the keys below still moves the Tab stop to that swatch.
    if (at >= 0 && event->type() == QEvent::FocusIn && m_roving && at != m_entry) {
        m_entry = at;
        updateStops();
    } else if (at >= 0 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrows on the keypad carry KeypadModifier and count as plain ones; combinations such as
        // Ctrl with an arrow are left alone.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            const int to = neighbour(at, key->key());
            if (to >= 0) {
                if (to != at) {
                    // Set before setFocus(), so the FocusIn this causes finds the entry already in
                    // place and does nothing more.
                    m_entry = to;
                    updateStops();
                    m_swatches.at(to)->setFocus(Qt::TabFocusReason);
                }
                // Also swallowed at an edge, where the target is the swatch itself, since
                // QAbstractButton would use the arrow to move the focus in its own way.
                return true;
            }
        }
    }
    return AccessibleGroup::eventFilter(watched, event);
}

// Gives the index a key leads to, `from` itself when there is nowhere to go, or -1 for a key the
// row does not handle.
int SwatchRow::neighbour(int from, int key) const
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int last = int(m_count) - 1;
    if (last < 0)
        return -1;
    switch (key) {
    case Qt::Key_Left:
        // In a right-to-left layout the next index lies to the left, so the step changes sign.
        return std::clamp(from + (rightToLeft ? 1 : -1), 0, last);
    case Qt::Key_Right:
        return std::clamp(from + (rightToLeft ? -1 : 1), 0, last);
    case Qt::Key_Up:
        return m_columns > 0 ? (from - m_columns >= 0 ? from - m_columns : from) : -1;
    case Qt::Key_Down:
        // With 16 swatches in 8 columns, Down from 3 goes to 11, but from 10 it would reach 18,
        // past the last index 15, and stays. A single line has no Up or Down and leaves these keys
        // to others.
        return m_columns > 0 ? (from + m_columns <= last ? from + m_columns : from) : -1;
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return last;
    default:
        return -1;
    }
}

void SwatchRow::changeEvent(QEvent *event)
{
    // Swatches named by their hex say "opacity" in the new language.
    if (event->type() == QEvent::LanguageChange) {
        // Swatches with a given name are skipped; their owner renews them through setNames().
        for (ColourSwatch *swatch : std::as_const(m_swatches)) {
            if (swatch->m_name.isEmpty())
                swatch->setAccessibleName(ColourSwatch::describe(swatch->colour()));
        }
    }
    AccessibleGroup::changeEvent(event);
}
