#include "app/modules/home/views/home_view.h"

#include "app/modules/home/controllers/home_controller.h"
#include "framework/dependency_container.h"

HomeView::HomeView(QWidget *parent) : QWidget(parent)
{
    lookUp<HomeController>();
}
