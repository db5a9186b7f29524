#include "framework/controller.h"

#include "framework/first_frame.h"

#include <QPointer>
#include <QTimer>

Controller::Controller(QObject *parent) : QObject(parent) {}

Controller::~Controller() = default;

void Controller::onInit()
{
    // "After the next frame": at start-up that is the window's first paint;
    // later a zero timer runs once what is already queued has been handled.
    FirstFrame::after(this, [this] {
        if (!m_closed)
            onReady();
    });
}
