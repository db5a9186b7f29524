#include "framework/controller.h"

#include <QPointer>
#include <QTimer>

Controller::Controller(QObject *parent) : QObject(parent) {}

Controller::~Controller() = default;

void Controller::onInit()
{
    // "After the next frame": a zero timer runs once the event loop has
    // processed what is already queued, layout and paint requests included.
    QTimer::singleShot(0, this, [this] {
        if (!m_closed)
            onReady();
    });
}
