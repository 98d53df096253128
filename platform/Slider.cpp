#include "platform/Slider.h"

#include "platform/Look.h"

#include <QEvent>

namespace platform {

Slider::Slider(QWidget *parent) : QSlider(Qt::Horizontal, parent) {
    QSlider::setRange(0, kSteps);
    // Every slider of the application has the theme's track and knob; a night screen styles it again.
    look::styleSlider(this);
    connect(this, &QSlider::valueChanged, this, [this](int position) {
        if (m_programmatic)
            return;
        m_value = fromPosition(position);
        emit userChangedValue(m_value);
    });
}

void Slider::changeEvent(QEvent *event) {
    QSlider::changeEvent(event);
    // A screen that gives the slider a style sheet of its own has it drawn by that sheet over the
    // plain style alone: the look's knob would otherwise be found where the sheet does not draw it.
    if (event->type() == QEvent::StyleChange && testAttribute(Qt::WA_SetStyle) && !styleSheet().isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { setStyle(nullptr); }, Qt::QueuedConnection);
}

double Slider::fromPosition(int position) const {
    return m_min + (m_max - m_min) * position / double(kSteps);
}

void Slider::setMinimumValue(double value) {
    m_min = value;
    if (m_max < m_min)
        m_max = m_min;
    setValue(m_value);
}

void Slider::setMaximumValue(double value) {
    m_max = value;
    if (m_min > m_max)
        m_min = m_max;
    setValue(m_value);
}

void Slider::setValue(double value, bool /*animated*/) {
    m_value = qBound(m_min, value, m_max);
    sync();
}

void Slider::sync() {
    const double span = m_max - m_min;
    const int position = span > 0 ? qRound((m_value - m_min) / span * kSteps) : 0;
    m_programmatic = true;
    QSlider::setValue(position);
    m_programmatic = false;
}

} // namespace platform
