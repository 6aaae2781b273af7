#pragma once

#include <QWidget>

class QToolButton;

// A vertical pair of arrow buttons; the upper raises upClick, the lower downClick.
class UpDownControl : public QWidget
{
    Q_OBJECT

public:
    explicit UpDownControl(QWidget *parent = nullptr);

    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }

Q_SIGNALS:
    void upClick();
    void downClick();
    // The control was enabled or disabled.
    void enabledChanged(bool enabled);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QToolButton *m_up;
    QToolButton *m_down;
};
