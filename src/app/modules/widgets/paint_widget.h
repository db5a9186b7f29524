#pragma once
#include <QWidget>

// The coloring screen.
class PaintWidget : public QWidget {
    Q_OBJECT
public:
    // pageImage: the view that shows the page picture (taken over);
    // imageId: the id under which the draft is stored.
    PaintWidget(QWidget *pageImage, int imageId, QWidget *parent = nullptr);
    int imageId() const { return m_imageId; }

private:
    QWidget *m_pageImage;
    int m_imageId;
};
