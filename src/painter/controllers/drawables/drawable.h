#pragma once
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class QPainter;

// Raised by code paths that exist only to satisfy an interface and must never run.
class UnimplementedError : public std::logic_error {
public:
    explicit UnimplementedError(const std::string &message) : std::logic_error(message) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Something that paints itself on a canvas. Drawables are immutable: a changed
// stroke is a new object, and identity is what the history and the repaint
// test compare, so they are always handled through shared pointers to const.
class Drawable {
public:
    explicit Drawable(bool hidden = false) : m_hidden(hidden) {}
    virtual ~Drawable() = default;
    Drawable(const Drawable &) = delete;
    Drawable &operator=(const Drawable &) = delete;

    bool hidden() const { return m_hidden; }

    // Paints on `canvas`; `size` is the size of the painted area.
    virtual void draw(QPainter &canvas, const QSizeF &size) const = 0;
    // Where draw() can change pixels, in painter coordinates (before the
    // canvas's transform): a null rectangle when nowhere, none when it
    // cannot be told (anywhere). Lets a painter skip what lies outside the
    // area it redraws.
    virtual std::optional<QRectF> paintBounds() const { return std::nullopt; }

private:
    const bool m_hidden;
};

using DrawablePtr = std::shared_ptr<const Drawable>;
using DrawableList = QList<DrawablePtr>;

// The drawables before the last one followed by the last (none when null),
// as one list.
inline DrawableList joinedDrawables(const DrawableList &settled, const DrawablePtr &last)
{
    if (!last)
        return settled;
    DrawableList list;
    list.reserve(settled.size() + 1);
    list.append(settled);
    list.append(last);
    return list;
}
