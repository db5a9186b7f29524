#include "app/common/mixin/error_handling_mixin.h"

#include "app/common/util/app_snackbar_util.h"
#include "framework/first_frame.h"
#include "framework/notice_service.h"
#include "framework/translation_service.h"
#include "platform/connectivity_service.h"

#include <QObject>

ErrorHandlingMixin::ErrorHandlingMixin() : m_connectivity(ConnectivityService::instance())
{
}

void ErrorHandlingMixin::checkNetwork(QObject *context, std::function<void(bool)> done,
                                      std::function<void(const QString &)> failed) const
{
    // Nothing of the first check (backend plugin, request) stands before the
    // window's first frame.
    ConnectivityService *connectivity = m_connectivity;
    FirstFrame::after(context,
                      [connectivity, context, done = std::move(done), failed = std::move(failed)]() mutable {
                          connectivity->checkConnectivity(
                              context,
                              [done = std::move(done)](ConnectivityService::Kind kind) {
                                  if (kind != ConnectivityService::Kind::None) {
                                      done(true);
                                      return;
                                  }
                                  noteOffline();
                                  done(false);
                              },
                              std::move(failed));
                      });
}

void ErrorHandlingMixin::noteOffline()
{
    // A notice on screen or waiting already tells the user enough; the
    // offline notice is left out, not queued behind it.
    NoticeService *notices = NoticeService::instance();
    if (notices && !notices->isShowing())
        AppSnackBarUtil::errorSnackBar(tr_("networkError"));
}
