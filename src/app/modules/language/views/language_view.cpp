#include "app/modules/language/views/language_view.h"

#include "app/modules/language/controllers/language_controller.h"
#include "framework/dependency_container.h"

LanguageView::LanguageView(QWidget *parent) : QWidget(parent)
{
    lookUp<LanguageController>();
}
