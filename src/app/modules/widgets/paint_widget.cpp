#include "app/modules/widgets/paint_widget.h"

PaintWidget::PaintWidget(QWidget *pageImage, int imageId, QWidget *parent)
    : QWidget(parent), m_pageImage(pageImage), m_imageId(imageId)
{
    if (m_pageImage)
        m_pageImage->setParent(this);
}
