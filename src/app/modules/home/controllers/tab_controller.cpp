/*
 * Keeps the selected tab and glides a marker value towards it. animateTo changes the index at
 * once, while the value follows over the animation.
 */
#include "app/modules/home/controllers/tab_controller.h"

#include <QVariantAnimation>

TabController::TabController(int length, QObject *parent)
    : QObject(parent), m_length(qMax(1, length)), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(animationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toReal();
        emit animationValueChanged(m_value);
    });
}

TabController::~TabController() = default;

void TabController::animateTo(int index)
{
    index = qBound(0, index, m_length - 1);
    if (index == m_index)
        return;
    m_previousIndex = m_index;
    m_index = index;
    m_animation->stop();
    // Starts from the marker's present place: interrupted at 1.5, it moves on from 1.5 without a
    // jump.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(qreal(index));
    m_animation->start();
    emit indexChanged(index);
}
