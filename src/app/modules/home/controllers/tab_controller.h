#pragma once
// The selected-tab state shared by the home screen's tab strip and its tab
// pages: the selected index (0 at creation) and the animated position of the
// selection marker moving towards it.
#include <QObject>

class QVariantAnimation;

class TabController : public QObject {
    Q_OBJECT
public:
    explicit TabController(int length, QObject *parent = nullptr);
    ~TabController() override;

    int length() const { return m_length; }
    int index() const { return m_index; }
    int previousIndex() const { return m_previousIndex; }
    // Where the marker is now, in tabs (1.5: halfway between tabs 1 and 2).
    qreal animationValue() const { return m_value; }

    // Selects `index` (clamped); the marker moves there over animationMs.
    void animateTo(int index);

    static constexpr int animationMs = 300;

signals:
    void indexChanged(int index);
    void animationValueChanged(qreal value);

private:
    int m_length;
    int m_index = 0;
    int m_previousIndex = 0;
    qreal m_value = 0;
    QVariantAnimation *m_animation;
};
