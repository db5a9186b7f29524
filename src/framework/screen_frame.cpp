#include "framework/screen_frame.h"

#include "framework/dependency_container.h"
#include "framework/dialog_scrim.h"
#include "framework/loading_overlay.h"
#include "framework/notice_service.h"
#include "framework/router.h"

#include <QStackedWidget>

namespace {
ScreenFrame *s_frame = nullptr;
}

ScreenFrame::ScreenFrame(QWidget *parent) : QWidget(parent)
{
    s_frame = this;
    m_pages = new QStackedWidget(this);
    m_router = new Router(this);
    m_notices = new NoticeService(this);
    m_loading = new LoadingOverlay(this);
}

ScreenFrame::~ScreenFrame()
{
    // Controllers die with the frame; pages may still refer to them until
    // they are deleted as our children, so close them first.
    DependencyContainer::instance().reset();
    if (s_frame == this)
        s_frame = nullptr;
}

ScreenFrame *ScreenFrame::instance() { return s_frame; }

void ScreenFrame::raiseLayers()
{
    for (QObject *child : children()) {
        if (auto *scrim = qobject_cast<DialogScrim *>(child))
            scrim->raise();
    }
    if (m_notices->currentBar())
        m_notices->currentBar()->raise();
    m_loading->raise();
}

void ScreenFrame::resizeEvent(QResizeEvent *)
{
    m_pages->setGeometry(rect());
    for (QObject *child : children()) {
        if (auto *scrim = qobject_cast<DialogScrim *>(child))
            scrim->setGeometry(rect());
    }
    m_loading->setGeometry(rect());
}
