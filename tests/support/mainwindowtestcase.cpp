/*
 * Builds and drops the window fixture around each test function.
 */
#include "mainwindowtestcase.h"

void MainWindowTestCase::init()
{
    m_fixture = std::make_unique<MainWindowFixture>();
}

void MainWindowTestCase::cleanup()
{
    m_fixture.reset();
}
