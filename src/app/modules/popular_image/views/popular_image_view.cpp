#include "app/modules/popular_image/views/popular_image_view.h"

#include "app/modules/popular_image/controllers/popular_image_controller.h"
#include "framework/dependency_container.h"

PopularImageView::PopularImageView(QWidget *parent) : QWidget(parent)
{
    lookUp<PopularImageController>();
}
