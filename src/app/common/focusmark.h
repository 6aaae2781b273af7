#pragma once

#include <QWidget>

// A frame in the highlight colour around a widget while it has the keyboard
// focus, drawn over the widget's edge (the widget's own style may show
// nothing while its current item is selected, or only after Tab).
// Transparent for the mouse; owned by the widget it marks.
class FocusMark : public QWidget
{
    Q_OBJECT

public:
    explicit FocusMark(QWidget *marked);

    // The width of the frame in pixels.
    static constexpr int Width = 2;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QWidget *m_marked;
};
