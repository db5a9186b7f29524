#include "framework/screen_frame.h"

#include "framework/dependency_container.h"
#include "framework/dialog_scrim.h"
#include "framework/first_frame.h"
#include "framework/focus_ring.h"
#include "framework/frame_accessibility.h"
#include "framework/loading_overlay.h"
#include "framework/notice_service.h"
#include "framework/page_stack.h"
#include "framework/router.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTimer>

namespace {
ScreenFrame *s_frame = nullptr;
}

ScreenFrame::ScreenFrame(QWidget *parent) : QWidget(parent)
{
    s_frame = this;
    FrameAccessibility::install();
    m_pages = new PageStack(this);
    m_router = new Router(this);
    m_notices = new NoticeService(this);
    m_loading = new LoadingOverlay(this);
    m_focusRing = new FocusRing(this);
    // Deferred work waits for our first paint; a frame that is never shown
    // lets it go after a second.
    FirstFrame::setPending();
    installEventFilter(this);
    QTimer::singleShot(1000, this, &FirstFrame::markPassed);
}

bool ScreenFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Paint && !FirstFrame::hasPassed())
        QTimer::singleShot(0, this, &FirstFrame::markPassed); // once this paint is done
    return QWidget::eventFilter(watched, event);
}

ScreenFrame::~ScreenFrame()
{
    // Controllers die with the frame; pages may still refer to them until
    // they are deleted as our children, so close them first.
    DependencyContainer::instance().reset();
    if (s_frame == this)
        s_frame = nullptr;
    FirstFrame::markPassed();
}

ScreenFrame *ScreenFrame::instance()
{
    return s_frame;
}

void ScreenFrame::raiseLayers()
{
    m_router->raiseLayers();
    if (m_notices->currentBar())
        m_notices->currentBar()->raise();
    m_loading->raise();
    m_focusRing->raise();
}

void ScreenFrame::restyleDialogs()
{
    const QString sheet = dialogStyleSheet();
    for (QObject *child : children()) {
        if (auto *scrim = qobject_cast<DialogScrim *>(child))
            scrim->setStyleSheet(sheet);
    }
}

void ScreenFrame::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_notices->isBarShown()) {
        m_notices->closeCurrent();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScreenFrame::resizeEvent(QResizeEvent *)
{
    m_pages->setGeometry(rect());
    m_router->layoutLayers();
    m_loading->setGeometry(rect());
}
