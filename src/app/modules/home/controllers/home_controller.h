#pragma once
// The home screen's controller: the five tab labels, the selected-tab state
// and, once ready, the stored language applied.
#include "app/common/mixin/error_handling_mixin.h"
#include "framework/controller.h"

#include <QStringList>

class TabController;

class HomeController : public Controller, public ErrorHandlingMixin {
    Q_OBJECT
public:
    HomeController();
    ~HomeController() override;

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // Built at construction from the keys newest, popular, book, draft,
    // myPages; only
    // their number is used (the screen looks the texts up when it shows them).
    const QStringList &tabs() const { return m_tabs; }
    // Set in onInit, unset before and after onClose.
    TabController *tabController() const { return m_tabController; }

    static const QStringList tabKeys;

private:
    QStringList m_tabs;
    TabController *m_tabController = nullptr;
};
