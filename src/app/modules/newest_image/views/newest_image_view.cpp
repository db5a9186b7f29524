#include "app/modules/newest_image/views/newest_image_view.h"

#include "app/modules/newest_image/controllers/newest_image_controller.h"
#include "framework/dependency_container.h"

NewestImageView::NewestImageView(QWidget *parent) : QWidget(parent)
{
    lookUp<NewestImageController>();
}
