#pragma once

#include <QSlider>

namespace platform {

// A horizontal slider over a range of real numbers. The value always lies inside the range:
// setting one outside it takes the nearest end.
class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget *parent = nullptr);

    double minimumValue() const { return m_min; }
    double maximumValue() const { return m_max; }
    void setMinimumValue(double value);
    void setMaximumValue(double value);

    double value() const { return m_value; }
    // By program: no userChangedValue signal (as a phone's slider sends none for this).
    void setValue(double value, bool animated = false);

protected:
    void changeEvent(QEvent *event) override;

signals:
    // The user moved the slider.
    void userChangedValue(double value);

private:
    static constexpr int kSteps = 1000;
    void sync();
    double fromPosition(int position) const;

    double m_min = 0;
    double m_max = 1;
    double m_value = 0;
    bool m_programmatic = false;
};

} // namespace platform
