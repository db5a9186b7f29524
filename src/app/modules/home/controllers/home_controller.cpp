/*
 * Translates the tab labels at construction and, in onInit, makes a TabController sized by their
 * number.
 */
#include "app/modules/home/controllers/home_controller.h"

#include "app/helper/device_helper.h"
#include "app/modules/home/controllers/tab_controller.h"
#include "framework/translation_service.h"

// The order matters: HomeView::showTab picks the page by index, so a key moved here needs its case
// moved there.
const QStringList HomeController::tabKeys = {QStringLiteral("newest"), QStringLiteral("popular"),
                                             QStringLiteral("book"), QStringLiteral("draft"),
                                             QStringLiteral("myPages")};

HomeController::HomeController()
{
    for (const QString &key : tabKeys)
        m_tabs.append(tr_(key));
}

HomeController::~HomeController() = default;

void HomeController::onInit()
{
    Controller::onInit();
    m_tabController = new TabController(int(m_tabs.size()), this);
}

void HomeController::onReady()
{
    // The stored language (or the system's) becomes current; every screen
    // re-reads its texts.
    TranslationService::instance().updateLocale(DeviceHelper::getCurrentLocale());
}

void HomeController::onClose()
{
    // Deleted ahead of its parent; the cleared pointer keeps tabController() from handing out a
    // dead object.
    delete m_tabController;
    m_tabController = nullptr;
}
