#include "app/modules/search/views/search_view.h"

#include "app/modules/search/controllers/search_controller.h"
#include "framework/dependency_container.h"

SearchView::SearchView(QWidget *parent) : QWidget(parent)
{
    lookUp<SearchController>();
}
