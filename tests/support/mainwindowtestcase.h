#pragma once

#include "mainwindowfixture.h"

#include <QObject>

#include <memory>

// A base for test classes of the main window: a fresh MainWindowFixture
// before every test function, shut down after it, and short ways to its parts.
class MainWindowTestCase : public QObject
{
    Q_OBJECT

protected:
    Application *app() const { return m_fixture->app(); }
    frmMain *form() const { return m_fixture->form(); }
    ContentTree *tree() const { return m_fixture->tree(); }

    std::unique_ptr<MainWindowFixture> m_fixture;

private Q_SLOTS:
    // QtTest calls these by name; a test class that declares its own init or
    // cleanup replaces them and must make or drop m_fixture itself.
    void init();
    void cleanup();
};
