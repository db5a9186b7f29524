#include "app/modules/draft_image/views/draft_image_view.h"

#include "app/modules/draft_image/controllers/draft_image_controller.h"
#include "framework/dependency_container.h"

DraftImageView::DraftImageView(QWidget *parent) : QWidget(parent)
{
    lookUp<DraftImageController>();
}
