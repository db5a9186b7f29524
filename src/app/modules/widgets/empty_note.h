#pragma once
// The text an empty grid shows: why it is empty and what to do, centred on
// the grid's viewport. It takes no pointer input, so the grid under it
// still scrolls and can be pulled to refresh.
#include <QLabel>

class QAbstractScrollArea;

class EmptyNote : public QLabel {
    Q_OBJECT
public:
    // A note over `area`'s viewport, hidden until shown.
    explicit EmptyNote(QAbstractScrollArea *area);

    // Shows `text` (hides the note when it is empty).
    void showText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
};
