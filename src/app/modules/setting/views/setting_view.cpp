#include "app/modules/setting/views/setting_view.h"

#include "app/modules/setting/controllers/setting_controller.h"
#include "framework/dependency_container.h"

SettingView::SettingView(QWidget *parent) : QWidget(parent)
{
}
