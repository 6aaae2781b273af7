#pragma once

#include <QWidget>

class QTabBar;

// A tab strip with its page area: the tabs on top, a framed page below.
// Rebuilding the tabs from code raises no click.
class TabStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TabStrip(QWidget *parent = nullptr);

    void removeAllTabs();
    void addTab(const QString &caption);
    int tabCount() const;
    QString tabCaption(int index) const; // 1-based
    // 1-based index of the selected tab, 0 when there is none.
    int selectedIndex() const;
    void setSelectedIndex(int index); // from code: raises no click
    QTabBar *tabBar() const { return m_bar; }

Q_SIGNALS:
    void click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTabBar *m_bar;
    int m_quiet = 0;
};
